/*
 * Keeps two process-wide lists, one of commands and one of pages, in the order they were added;
 * duplicates stay.
 */
#include "frame/placeholderextensions.h"

namespace {
QList<PlaceholderExtensions::Command> &commandList()
{
    // Created on the first call, so an entry can be added at any point of the start-up without
    // depending on the order in which globals are initialised.
    static QList<PlaceholderExtensions::Command> list;
    return list;
}

QList<PlaceholderExtensions::Page> &pageList()
{
    static QList<PlaceholderExtensions::Page> list;
    return list;
}
}

void PlaceholderExtensions::addCommand(const QString &name, const QString &caption,
                                       std::function<void(QWidget *window)> run, const QString &right)
{
    commandList().append({name, caption, std::move(run), right});
}

void PlaceholderExtensions::addPage(const QString &name, const QString &caption,
                                    std::function<QWidget *(QWidget *window)> make)
{
    pageList().append({name, caption, std::move(make)});
}

// Gives the live list, not a copy: later additions show through the reference, and clear empties
// it.
const QList<PlaceholderExtensions::Command> &PlaceholderExtensions::commands()
{
    return commandList();
}

const QList<PlaceholderExtensions::Page> &PlaceholderExtensions::pages()
{
    return pageList();
}

void PlaceholderExtensions::clear()
{
    commandList().clear();
    pageList().clear();
}
