#pragma once

#include "core/datamodule/documentcontext.h"

#include <QDialog>
#include <QString>

class PageEditor;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTreeWidget;
class QWidget;

// "关键字属性": creates a keyword, or re-edits one under a new number, storing its rows and
// inserting it at the editor's caret as one tagged item.
class TF_BAMBKEY : public QDialog {
    Q_OBJECT
public:
    // The six kind names of the type box, in its order.
    static const QStringList &KindNames();

    // context: its database must be there.
    TF_BAMBKEY(QWidget *owner, const DocumentContext &context, const QString &keyNo, PageEditor *editor);

    // The kind the type box and the choice box give: 0 to 6, 0 when nothing is chosen.
    int Kind() const;
    // Fills name, kind, default content and options from the basic element of id.
    void TakeBasicElement(int id);

private:
    void load();
    void libraryClick();
    void okClick();
    QStringList options() const;

    DocumentContext m_context;
    TDataBase &m_db;
    QString m_keyNo;
    PageEditor *m_editor;
    QTabWidget *m_pages;
    QComboBox *m_kind;
    QRadioButton *m_single;
    QRadioButton *m_multi;
    QRadioButton *m_ignore;
    QRadioButton *m_must;
    QComboBox *m_field;
    QLineEdit *m_name;
    QComboBox *m_default;
    QComboBox *m_separator;
    QComboBox *m_timeFormat;
    QTreeWidget *m_options;
};
