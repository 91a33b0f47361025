#pragma once

#include "core/datamodule/documentcontext.h"

#include <QDialog>
#include <QString>

class PageEditor;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class QWidget;

// "快速设置关键字": splits a text into the options of a new keyword, stores it and inserts it at
// the editor's caret as one tagged item.
class Tfm_QuickSetKey : public QDialog {
    Q_OBJECT
public:
    // When keyNo is given, OK first deletes that keyword's rows.
    // context: its database must be there.
    Tfm_QuickSetKey(QWidget *owner, const DocumentContext &context, const QString &keyNo, PageEditor *editor);

    // The text to split, also the keyword's name.
    void SetText(const QString &text);
    // Option lines and default content items from the text at the split characters.
    void Split();
    // The kind the type box and the choice box give; -1 when no kind is chosen.
    int Kind() const;

private:
    void okClick();
    QStringList optionLines() const;

    DocumentContext m_context;
    TDataBase &m_db;
    QString m_keyNo;
    PageEditor *m_editor;
    QLineEdit *m_text;
    QLineEdit *m_splitChars;
    QComboBox *m_kind;
    QPlainTextEdit *m_lines;
    QComboBox *m_default;
    QComboBox *m_separator;
    QRadioButton *m_single;
    QRadioButton *m_multi;
};
