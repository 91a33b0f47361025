/*
 * Lists the standard outlines of Emr_DaGangNormal with a check box each and hands back the id of
 * the one checked at OK. The constructor fills the list, each item keeping its id under
 * Qt::UserRole, and connects the signals only afterwards. From then on itemChanged moves the
 * single check mark, and okClick copies the checked id before it accepts, so ChosenId() stays
 * empty until the dialog was accepted.
 */
#include "admindesk/templates/Frm_DaDanglist.h"

#include "core/access/cemrerror.h"
#include "core/db/tdatabase.h"
#include "core/db/tquery.h"
#include "core/ui/namedwidget.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace admindesk {

Tfm_DaDanglist::Tfm_DaDanglist(QWidget *owner, const QString &preselected, TDataBase &db) : QDialog(owner)
{
    setObjectName(QStringLiteral("fm_DaDanglist"));
    setWindowTitle(QStringLiteral("大纲列表"));
    setModal(true);
    resize(320, 400);
    CheckListBox1 = makeNamed<QListWidget>(this, QStringLiteral("CheckListBox1"));
    btn_ok = makeNamed<QPushButton>(this, QStringLiteral("btn_ok"), QStringLiteral("确  定"));
    btn_cancel = makeNamed<QPushButton>(this, QStringLiteral("btn_cancel"), QStringLiteral("取  消"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btn_ok);
    buttons->addWidget(btn_cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(CheckListBox1, 1);
    layout->addLayout(buttons);

    TQuery query;
    db.ExecSql(query, QStringLiteral("select id, normaldagangname from Emr_DaGangNormal order by id"));
    bool checked = false;
    // A failed query ends the loop at once and leaves the list empty, so OK can then only show its
    // message.
    for (query.First(); !query.Failed() && !query.Eof(); query.Next()) {
        auto *item = new QListWidgetItem(query.AsString(QStringLiteral("normaldagangname")), CheckListBox1);
        item->setData(Qt::UserRole, query.AsString(QStringLiteral("id")));
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // Two outlines may share a name; `checked` lets only the first of them take the mark.
        const bool mark = !checked && !preselected.isEmpty() && item->text() == preselected;
        item->setCheckState(mark ? Qt::Checked : Qt::Unchecked);
        if (mark) {
            checked = true;
            CheckListBox1->setCurrentItem(item);
        }
    }
    // Connected after the filling, because setData and setCheckState on a listed item emit
    // itemChanged, and the handler would check each item as it was added.
    connect(CheckListBox1, &QListWidget::itemChanged, this, &Tfm_DaDanglist::itemChanged);
    connect(btn_ok, &QPushButton::clicked, this, &Tfm_DaDanglist::okClick);
    connect(btn_cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void Tfm_DaDanglist::itemChanged(QListWidgetItem *changed)
{
    // The setCheckState calls below emit itemChanged again; without this flag the handler would
    // call itself for each of them.
    if (m_checking)
        return;
    m_checking = true;
    for (int i = 0; i < CheckListBox1->count(); ++i)
        CheckListBox1->item(i)->setCheckState(Qt::Unchecked);
    // Checked again whatever the user did to it, so clicking the checked item cannot clear it.
    changed->setCheckState(Qt::Checked);
    CheckListBox1->setCurrentItem(changed);
    m_checking = false;
}

void Tfm_DaDanglist::okClick()
{
    for (int i = 0; i < CheckListBox1->count(); ++i) {
        if (CheckListBox1->item(i)->checkState() == Qt::Checked) {
            m_chosen = CheckListBox1->item(i)->data(Qt::UserRole).toString();
            accept();
            return;
        }
    }
    CEmrError::ShowError(QStringLiteral("提示"), QStringLiteral("请选择大纲"));
}

}
