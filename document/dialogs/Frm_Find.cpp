/*
 * Searches the captions of a tree that belongs to the opener, one hit for each press of the search
 * button. The tree's current item is the only search position kept: a hit becomes current, and the
 * next press starts behind it.
 */
#include "document/dialogs/Frm_Find.h"

#include "core/access/cemrerror.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

Tfm_Find::Tfm_Find(QWidget *owner, QTreeWidget *tree) : QDialog(owner), m_tree(tree)
{
    setObjectName(QStringLiteral("fm_Find"));
    setWindowTitle(QStringLiteral("查找"));
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Button1 = new QPushButton(QStringLiteral("查找"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setDefault(true);
    Button2 = new QPushButton(QStringLiteral("取消"), this);
    Button2->setObjectName(QStringLiteral("Button2"));

    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("查找内容:"), this));
    row->addWidget(Edit1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addLayout(buttons);
    setMinimumWidth(300);

    connect(Button1, &QPushButton::clicked, this, &Tfm_Find::FindNext);
    // Hiding keeps the dialog object, so the typed text is still there when it is shown again.
    connect(Button2, &QPushButton::clicked, this, &QDialog::hide);
}

void Tfm_Find::FindNext()
{
    const QString text = Edit1->text();
    // Trimming serves the blank test alone; the search uses the text as typed, so spaces around a
    // word have to match too.
    if (text.trimmed().isEmpty()) {
        CEmrError::ShowError(QStringLiteral("错误："), QStringLiteral("请输入查找内容！"));
        return;
    }
    QTreeWidgetItemIterator it(m_tree);
    if (QTreeWidgetItem *current = m_tree->currentItem()) {
        it = QTreeWidgetItemIterator(current);
        // Steps past the current node, else a second press would find it again: with nodes A1, B,
        // A2 and A1 current, "A" finds A2.
        ++it;
    }
    for (; *it; ++it) {
        if ((*it)->text(0).contains(text, Qt::CaseSensitive)) {
            m_tree->setCurrentItem(*it);
            m_tree->scrollToItem(*it);
            return;
        }
    }
    CEmrError::ShowError(QStringLiteral("提示："), QStringLiteral("数据已到最后！"));
}
