#pragma once

#include <QAction>
#include <QMenu>

class EditorActions;

// The menu building the record editor and the nursing editor share.

// Adds to a menu an action with an object name and a caption that runs a command while `owner` lives.
class MenuEntry
{
public:
    explicit MenuEntry(QObject *owner) : m_owner(owner) {}

    template <typename Run>
    QAction *operator()(QMenu *menu, const char *name, const QString &caption, Run run) const
    {
        QAction *a = menu->addAction(caption);
        a->setObjectName(QLatin1String(name));
        QObject::connect(a, &QAction::triggered, m_owner, run);
        return a;
    }

private:
    QObject *m_owner;
};

// Adds to a menu the editor action of an object name, where the editor's action set has one.
class StockEntry
{
public:
    explicit StockEntry(const EditorActions *actions) : m_actions(actions) {}

    void operator()(QMenu *menu, const char *name) const;

private:
    const EditorActions *m_actions;
};
