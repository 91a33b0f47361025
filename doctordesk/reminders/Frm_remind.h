#pragma once

#include "qcdatagram/qcinbox.h"

#include <QDateTime>
#include <QDialog>
#include <QList>
#include <QString>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;
class QTreeWidget;

// "工作提醒": the signed-in doctor's records still to write within their time limits, the
// department's discharged admissions still to archive, and the quality-control messages about the
// doctor's records, with their filters, sorting and confirmation of receipt.
class Tfm_remind : public QDialog {
    Q_OBJECT
public:
    explicit Tfm_remind(QWidget *owner = nullptr);

    void FillWriteReminders();
    void FillArchiveReminders();
    void SearchMessages();

    void suiPageControl1Change(int index);
    void suiButton1Click();
    void suiButton2Click();
    void suiButton3Click();
    void dbgrdh1TitleBtnClick(int column);
    void dbgrdh1DblClick();

    // The grid's columns, in the order shown.
    enum MessageColumn { PatientName, RecordName, Item, Content, Sender, SentAt, Confirmed, ReceivedAt };

private:
    QWidget *makeWritePage();
    QWidget *makeArchivePage();
    QWidget *makeMessagePage();
    void fillItemChoices();
    void showMessages();
    void sortMessages();
    void showMessageRow(int row);

    QString m_card;
    QString m_deptNo;
    QList<QcInbox::Message> m_messages;
    int m_sortColumn = -1;
    bool m_sortDescending = false;

    QTabWidget *suiPageControl1;
    QTreeWidget *ListView2;
    QTreeWidget *ListView1;
    QPushButton *suiButton1;
    QPushButton *suiButton2;
    QPushButton *suiButton3;
    QPushButton *suiButton4;
    QLineEdit *edt_Name;
    QComboBox *AdvComboBox1;
    QLineEdit *AdvEdit1;
    QComboBox *AdvComboBox2;
    QDateEdit *AdvDateTimePicker1;
    QDateEdit *AdvDateTimePicker2;
    QPushButton *btn1;
    QTableWidget *dbgrdh1;
    QLabel *lbl_count;
};
