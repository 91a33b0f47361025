/*
 * Gives the application's own folder, or the one set by setPath until an empty path is set.
 */
#include "platform/programfolder.h"

#include <QCoreApplication>
#include <QDir>

namespace {
QString &overridden()
{
    static QString folder;
    return folder;
}
}

QString ProgramFolder::path()
{
    if (!overridden().isEmpty())
        return overridden();
    return QCoreApplication::applicationDirPath();
}

QString ProgramFolder::file(const QString &name)
{
    // QDir returns an absolute name as it is.
    return QDir(path()).filePath(name);
}

void ProgramFolder::setPath(const QString &folder)
{
    overridden() = folder;
}
