#pragma once

#include <QDialog>

class QDateEdit;
class QPushButton;
class QTableWidget;
class TDataBase;

namespace recorddesk {

// "解锁日志": the unlocks of the whole days from "开始日期" to "截止日期".
class Tfm_JSRZ : public QDialog {
    Q_OBJECT
public:
    Tfm_JSRZ(QWidget *owner, TDataBase &db);

    // "查询".
    void Query();

    QDateEdit *DateTimePicker1;
    QDateEdit *DateTimePicker2;
    QPushButton *Button1;
    QTableWidget *DBGrid1;

private:
    TDataBase &m_db;
};

} // namespace recorddesk
