#pragma once

#include "doctordesk/delegation/delegationstore.h"

#include <QDialog>
#include <QList>
#include <QString>

class QLineEdit;
class TDataBase;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// "病人授权管理界面": the signed-in doctor's in-hospital admissions and every doctor by department;
// saving grants each ticked admission to exactly the ticked doctors (rows of EMR_SQBRB).
// Admissions are told apart by inpatient number and admission count, doctors by card, so namesakes
// are never granted together; only the user's own grants are ever replaced or removed. It takes the
// suite's database and the signed-in doctor when it is made; its statements are DelegationStore's.
class TAccForm : public QDialog {
    Q_OBJECT
public:
    explicit TAccForm(QWidget *owner = nullptr);

    void btn2Click();
    void btn3Click();
    void RzCheckTreeClick();
    void btnClick();
    void btn4Click();

    // The tree item roles: an admission's inpatient number and count, a doctor's card and department.
    enum Role { ZhuYuanNoRole = Qt::UserRole, RuYuanCountRole, CardRole, DeptRole };

private:
    // With search only the numbers that begin with the text of edt.
    void LoadPatients(bool search = false);
    void ShowDepartments(const QList<DelegationStore::Department> &departments);
    void MarkGrantedPatients();
    void ShowGrantedDoctors(const DelegationStore::Admission &admission);
    QList<DelegationStore::Admission> tickedPatients() const;
    QList<DelegationStore::Doctor> tickedDoctors() const;

    TDataBase &m_db;
    QString m_card;

    QLineEdit *edt;
    QPushButton *btn2;
    QLineEdit *edt_t;
    QPushButton *btn3;
    QTreeWidget *RzCheckTree;
    QTreeWidget *tv;
    QTreeWidget *RzCheckTree1;
    QPushButton *btn;
    QPushButton *btn4;
    QPushButton *btn1;
};
