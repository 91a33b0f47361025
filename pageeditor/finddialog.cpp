/*
 * Builds the find or replace dialog in code and hands its searches to the page editor, which does
 * the matching and the editing. The check boxes are read afresh on each click and turned into
 * QTextDocument find flags. Replacing one match works on the editor's current selection and then
 * moves on through the same search as the find button, so the selection links one click to the
 * next.
 */
#include "pageeditor/finddialog.h"

#include "pageeditor/pageeditor.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

FindDialog::FindDialog(PageEditor *editor, bool replace, QWidget *parent) : QDialog(parent), m_editor(editor)
{
    setObjectName(QStringLiteral("FindDialog"));
    setWindowTitle(replace ? QStringLiteral("替换") : QStringLiteral("查找"));
    auto *form = new QFormLayout;
    m_find = new QLineEdit(this);
    m_find->setObjectName(QStringLiteral("edt_find"));
    m_find->setText(editor->selectedText());
    form->addRow(QStringLiteral("查找内容:"), m_find);
    m_replace = new QLineEdit(this);
    m_replace->setObjectName(QStringLiteral("edt_replace"));
    // The replace field exists in both modes, so m_replace can be read without a null check; in
    // find mode it is only hidden.
    if (replace)
        form->addRow(QStringLiteral("替换为:"), m_replace);
    else
        m_replace->hide();
    m_case = new QCheckBox(QStringLiteral("区分大小写"), this);
    m_words = new QCheckBox(QStringLiteral("全字匹配"), this);
    m_backward = new QCheckBox(QStringLiteral("向上查找"), this);
    auto *buttons = new QDialogButtonBox(this);
    QPushButton *next = buttons->addButton(QStringLiteral("查找下一个"), QDialogButtonBox::ActionRole);
    next->setObjectName(QStringLiteral("btn_findnext"));
    next->setDefault(true);
    connect(next, &QPushButton::clicked, this, &FindDialog::findNext);
    if (replace) {
        QPushButton *one = buttons->addButton(QStringLiteral("替换"), QDialogButtonBox::ActionRole);
        one->setObjectName(QStringLiteral("btn_replace"));
        connect(one, &QPushButton::clicked, this, &FindDialog::replaceOne);
        QPushButton *all = buttons->addButton(QStringLiteral("全部替换"), QDialogButtonBox::ActionRole);
        all->setObjectName(QStringLiteral("btn_replaceall"));
        connect(all, &QPushButton::clicked, this, &FindDialog::replaceAll);
    }
    QPushButton *close = buttons->addButton(QStringLiteral("关闭"), QDialogButtonBox::RejectRole);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_case);
    layout->addWidget(m_words);
    layout->addWidget(m_backward);
    layout->addWidget(buttons);
}

QString FindDialog::findText() const
{
    return m_find->text();
}

void FindDialog::findNext()
{
    QTextDocument::FindFlags flags;
    if (m_case->isChecked())
        flags |= QTextDocument::FindCaseSensitively;
    if (m_words->isChecked())
        flags |= QTextDocument::FindWholeWords;
    if (m_backward->isChecked())
        flags |= QTextDocument::FindBackward;
    if (!m_editor->find(m_find->text(), flags))
        QApplication::beep();
}

void FindDialog::replaceOne()
{
    // The selection is replaced only when it equals the search text, so the first click on
    // unrelated text just finds. With "cat" sought and "Cat" selected, the text is replaced unless
    // the case box is checked.
    if (m_editor->hasSelection() && m_editor->selectedText().compare(
            m_find->text(), m_case->isChecked() ? Qt::CaseSensitive : Qt::CaseInsensitive) == 0)
        m_editor->insertText(m_replace->text());
    findNext();
}

void FindDialog::replaceAll()
{
    QTextDocument::FindFlags flags;
    if (m_case->isChecked())
        flags |= QTextDocument::FindCaseSensitively;
    if (m_words->isChecked())
        flags |= QTextDocument::FindWholeWords;
    // The backward box has no part in the flags passed here; only case and whole words are.
    m_editor->replaceAll(m_find->text(), m_replace->text(), flags);
}
