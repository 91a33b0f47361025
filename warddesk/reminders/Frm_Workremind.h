#pragma once

#include "warddesk/reminders/workremind.h"

#include <QDialog>
#include <QList>
#include <QString>

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TDataBase;

// "工作提醒": for the admissions of the signed-in user, every document a ward rule asks for and the
// admission does not have yet, with the rule's requirement and the hours left. "选择" ends it with
// the chosen row's admission in ZhuYuanNo and RuYuanCount.
class Tfm_Workremind : public QDialog {
    Q_OBJECT
public:
    // The list's columns, in the order shown.
    enum Column { Name, Bed, Number, Work, Requirement, Event, EventTime, Remaining, ColumnCount };

    explicit Tfm_Workremind(QWidget *owner = nullptr);

    void LoadPatients();
    void LoadRules();
    void BuildList();

    void RzBmpButton1Click();
    void RzBmpButton5Click();
    void RzBmpButton7Click();

    // Valid after OK: the chosen row's admission.
    QString ZhuYuanNo;
    QString RuYuanCount;

    QTreeWidget *AdvListView1;
    QPushButton *RzBmpButton1; // "刷新"
    QPushButton *RzBmpButton5; // "选择"
    QPushButton *RzBmpButton7; // "关闭"

private:
    // The row of the patient and the rule, not yet in the list.
    QTreeWidgetItem *AddRow(const WorkRemind::SickInfo &patient, int rule, const QDateTime &now);

    TDataBase &m_db;
    QString m_card;
    QList<WorkRemind::SickInfo> m_patients;
    QList<WorkRemind::TZhiKongYq> m_rules;
};
