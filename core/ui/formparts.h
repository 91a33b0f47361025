// Building blocks the maintenance forms share: a row of named command buttons, their fields and a
// read-only grid of whole rows. Header only, like namedwidget.h.
#pragma once

#include "core/ui/namedwidget.h"

#include <QAbstractItemView>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

// A right-aligned row of command buttons; none of them is pressed by Enter in another control.
class CommandRow : public QHBoxLayout {
public:
    explicit CommandRow(QWidget *form) : m_form(form) { addStretch(); }

    QPushButton *add(const char *name, const char *caption)
    {
        auto *button = makeNamed<QPushButton>(m_form, QString::fromLatin1(name), QString::fromUtf8(caption));
        button->setAutoDefault(false);
        addWidget(button);
        return button;
    }

private:
    QWidget *m_form;
};

// A line edit of a form's fields: at most length characters (0: no limit of its own), read-only
// for fields the form fills itself.
inline QLineEdit *makeField(QWidget *parent, const char *name, int length, bool readOnly = false)
{
    auto *field = makeNamed<QLineEdit>(parent, QString::fromLatin1(name));
    if (length > 0)
        field->setMaxLength(length);
    field->setReadOnly(readOnly);
    // Wide enough for a date and time.
    field->setMinimumWidth(160);
    return field;
}

// A grid the user reads and moves in but never edits: one whole row selected at a time.
inline QTableView *makeRowGrid(QWidget *parent, const QString &name)
{
    auto *grid = makeNamed<QTableView>(parent, name);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->verticalHeader()->hide();
    return grid;
}
