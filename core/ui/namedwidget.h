// A widget made with its object name, by which the forms' code, their settings and their tests
// find it. Header only: any form may use it without linking the core's dialogs.
#pragma once

#include <QString>
#include <QWidget>
#include <utility>

// A new W of `parent`, named `name`; `args` are what W's constructor takes before its parent
// (a button's caption, an edit box's text).
template <typename W, typename... Args>
W *makeNamed(QWidget *parent, const QString &name, Args &&...args)
{
    auto *widget = new W(std::forward<Args>(args)..., parent);
    widget->setObjectName(name);
    return widget;
}
