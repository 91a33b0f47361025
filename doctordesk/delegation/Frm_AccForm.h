#pragma once

#include <QDialog>
#include <QList>
#include <QString>

class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// "病人授权管理界面": the signed-in doctor's in-hospital admissions and every doctor by department;
// saving grants each ticked admission to exactly the ticked doctors (rows of EMR_SQBRB).
// Admissions are told apart by inpatient number and admission count, doctors by card, so namesakes
// are never granted together; only the user's own grants are ever replaced or removed.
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

    struct data {
        int RuYuanCount = 0;
        QString ZhuYuanNo;
        QString Name;
    };
    struct data1 {
        QString DeptNo;
        QString Card;
        QString Name;
    };

private:
    // With search only the numbers that begin with the text of edt.
    void LoadPatients(bool search = false);
    void LoadDoctors();
    void MarkGrantedPatients();
    void ShowGrantedDoctors(const QString &zhuYuanNo, int ruYuanCount);
    // False when a statement failed (the database layer has said so); nothing is then changed.
    bool SaveGrants(const QList<data> &patients, const QList<data1> &doctors);
    bool RemoveGrants(const QList<data> &patients);
    bool HasOwnGrant(const data &patient);
    QList<data> tickedPatients() const;
    QList<data1> tickedDoctors() const;
    QTreeWidgetItem *addDepartment(const QString &deptNo, const QString &name);
    void addDoctor(QTreeWidgetItem *department, const QString &card, const QString &name);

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
