/*
 * Shows a dialog listing the documents still owed for the signed-in user's admissions. A refresh
 * loads patients and rules into members, and BuildList then crosses them, keeping the pairs found
 * in the missing set. AddRow turns each kept pair into a row and stores the admission count on it.
 * Choosing a row copies its admission into the public result fields and accepts the dialog.
 */
#include "warddesk/reminders/Frm_Workremind.h"

#include "core/access/cperson.h"
#include "core/datamodule/tdmod.h"
#include "core/ui/namedwidget.h"
#include "frame/admissiontime.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Both values sit on column 0 of a row. The rule is stored as an index into m_rules, so it fits
// only the rule list the row was built from.
constexpr int kRuleRole = Qt::UserRole;
constexpr int kCountRole = Qt::UserRole + 1;

} // namespace

// DMod, its DataBase and its Person must exist before the dialog is created, since the
// initializers dereference them. The database is held by reference and has to outlive the dialog;
// the card is read once, here.
Tfm_Workremind::Tfm_Workremind(QWidget *owner)
    : QDialog(owner), m_db(*DMod->DataBase), m_card(DMod->Person->GZKH)
{
    setObjectName(QStringLiteral("fm_Workremind"));
    setWindowTitle(QStringLiteral("工作提醒"));
    resize(780, 480);

    AdvListView1 = makeNamed<QTreeWidget>(this, QStringLiteral("AdvListView1"));
    AdvListView1->setRootIsDecorated(false);
    AdvListView1->setUniformRowHeights(true);
    AdvListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    AdvListView1->setSelectionMode(QAbstractItemView::SingleSelection);
    AdvListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    AdvListView1->setStyleSheet(QStringLiteral("QTreeView::item { border-right: 1px solid #d8d8d8;"
                                               " border-bottom: 1px solid #d8d8d8; }"));
    QFont font(QStringLiteral("宋体"));
    font.setPixelSize(15);
    AdvListView1->setFont(font);
    AdvListView1->setHeaderLabels({QStringLiteral("姓名"), QStringLiteral("床位"), QStringLiteral("住院号"),
                                   QStringLiteral("工作内容"), QStringLiteral("要求"), QStringLiteral("事件名称"),
                                   QStringLiteral("事件时间"), QStringLiteral("剩余时间")});
    const int widths[ColumnCount] = {80, 80, 80, 100, 150, 80, 85, 85};
    for (int column = 0; column < ColumnCount; ++column)
        AdvListView1->setColumnWidth(column, widths[column]);

    auto button = [this](const char *name, const QString &caption, QStyle::StandardPixmap picture) {
        auto *b = makeNamed<QPushButton>(this, QLatin1String(name), caption);
        b->setIcon(style()->standardIcon(picture));
        // Push buttons in a QDialog are auto-default unless told otherwise, and Enter pressed in
        // the list could then trigger one of them.
        b->setAutoDefault(false);
        return b;
    };
    RzBmpButton1 = button("RzBmpButton1", QStringLiteral("刷新"), QStyle::SP_BrowserReload);
    RzBmpButton5 = button("RzBmpButton5", QStringLiteral("选择"), QStyle::SP_DialogApplyButton);
    RzBmpButton7 = button("RzBmpButton7", QStringLiteral("关闭"), QStyle::SP_DialogCloseButton);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(RzBmpButton1);
    buttons->addWidget(RzBmpButton5);
    buttons->addWidget(RzBmpButton7);
    buttons->addStretch(1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(AdvListView1, 1);

    connect(RzBmpButton1, &QPushButton::clicked, this, &Tfm_Workremind::RzBmpButton1Click);
    connect(RzBmpButton5, &QPushButton::clicked, this, &Tfm_Workremind::RzBmpButton5Click);
    connect(RzBmpButton7, &QPushButton::clicked, this, &Tfm_Workremind::RzBmpButton7Click);

    // Runs last because the refresh writes into AdvListView1, which must already exist.
    RzBmpButton1Click();
}

void Tfm_Workremind::LoadPatients()
{
    m_patients = WorkRemind::Patients(m_db, m_card);
}

void Tfm_Workremind::LoadRules()
{
    m_rules = WorkRemind::Rules(m_db);
}

void Tfm_Workremind::BuildList()
{
    // Cleared before the early return, so a refresh that finds no patients or no rules leaves an
    // empty list rather than old rows.
    AdvListView1->clear();
    if (m_patients.isEmpty() || m_rules.isEmpty())
        return;
    // Fetched once for the whole list, so the nested loops only do set lookups: 20 patients and 30
    // rules mean 600 lookups, not 600 statements.
    const QSet<QString> missing = WorkRemind::MissingDocuments(m_db, m_card);
    // Taken once, so the remaining hours of all rows are measured from the same moment.
    const QDateTime now = QDateTime::currentDateTime();
    QList<QTreeWidgetItem *> rows;
    for (const WorkRemind::SickInfo &patient : std::as_const(m_patients))
        for (int rule = 0; rule < m_rules.size(); ++rule)
            if (missing.contains(WorkRemind::PairKey(patient.ZhuYuanNo, patient.ruyuancount, m_rules.at(rule).zkdocNo)))
                rows.append(AddRow(patient, rule, now));
    // The rows have no parent until this call, which hands them to the tree; the next clear()
    // deletes them.
    AdvListView1->addTopLevelItems(rows);
}

// The caller owns the returned row until it is added to the tree. The rule must be a valid index
// into m_rules.
QTreeWidgetItem *Tfm_Workremind::AddRow(const WorkRemind::SickInfo &patient, int rule, const QDateTime &now)
{
    const WorkRemind::TZhiKongYq &r = m_rules.at(rule);
    const QDateTime event = WorkRemind::EventDate(r, patient);
    auto *row = new QTreeWidgetItem;
    row->setText(Name, patient.PeopleName);
    row->setText(Bed, patient.ChuangHao);
    row->setText(Number, patient.ZhuYuanNo);
    row->setText(Work, r.zkdoc);
    row->setText(Requirement, WorkRemind::Requirement(r));
    row->setText(Event, r.event);
    row->setText(EventTime, AdmissionTimeText(event));
    row->setText(Remaining, WorkRemind::RemainingHours(r, event, now));
    row->setData(0, kRuleRole, rule);
    // No column shows the admission count, yet the inpatient number alone does not identify an
    // admission, so the count travels with the row for RzBmpButton5Click.
    row->setData(0, kCountRole, patient.ruyuancount);
    return row;
}

void Tfm_Workremind::RzBmpButton1Click()
{
    // Both loads come before BuildList, which works from the members they fill.
    LoadPatients();
    LoadRules();
    BuildList();
}

void Tfm_Workremind::RzBmpButton5Click()
{
    const QList<QTreeWidgetItem *> chosen = AdvListView1->selectedItems();
    // Without a selection the dialog stays open and the result fields are left untouched.
    if (chosen.isEmpty())
        return;
    ZhuYuanNo = chosen.first()->text(Number);
    RuYuanCount = QString::number(chosen.first()->data(0, kCountRole).toInt());
    accept();
}

void Tfm_Workremind::RzBmpButton7Click()
{
    reject();
}
