#pragma once

#include <QHash>
#include <QKeySequence>
#include <functional>
#include <QObject>
#include <QPointer>

class PageEditor;
class QAction;
class QMenu;

// The stock editing actions of the page editor, as the editor forms put them on their tool
// bars and menus: font, paragraph, list, table, clipboard, find and preview commands. Each
// action has the object name the forms look it up by and its Chinese caption; all act on
// the editor set with setEditor.
class EditorActions : public QObject
{
    Q_OBJECT
public:
    explicit EditorActions(QObject *parent = nullptr);

    void setEditor(PageEditor *editor);
    PageEditor *editor() const { return m_editor; }

    // The action named `objectName` (for example "rvActionFontBold1"), or null.
    QAction *action(const QString &objectName) const;
    QList<QAction *> actions() const { return m_ordered; }

    // What the forms' font boxes call: the font name or size for the selection (or for typing).
    void applyFontName(const QString &name);
    void applyFontSize(double points);

    // Menus built of the actions, captioned as the editor forms caption them.
    QMenu *fontMenu(QWidget *parent) const;
    QMenu *paragraphMenu(QWidget *parent) const;
    QMenu *tableMenu(QWidget *parent) const;
    QMenu *editMenu(QWidget *parent) const;

private:
    QAction *add(const char *name, const QString &text, const std::function<void()> &run,
                 const QKeySequence &shortcut = {}, bool checkable = false);
    void updateStates();
    void changeCells(const std::function<void(class QTextTableCellFormat &)> &change);
    bool selectedCells(class QTextTable **table, int *row, int *column, int *rows, int *columns) const;
    // True (with a beep) when the editor is read-only or a cell of the block holds protected text.
    bool cellsLocked(class QTextTable *table, int row, int column, int rows, int columns) const;
    // Bullets and numbering toggle; a style chosen in the list dialog is set as it is.
    void toggleList(int style, bool chosen = false);
    void changeCase();
    void insertTableDialog();

    QPointer<PageEditor> m_editor;
    QHash<QString, QAction *> m_actions;
    QList<QAction *> m_ordered;
    QString m_lastFind;
};
