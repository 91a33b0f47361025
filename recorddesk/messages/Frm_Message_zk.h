#pragma once

#include <QDialog>

class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QcMessageSender;
class TDataBase;

// "质控消息": a quality-control message about one record to the doctor who attends its admission.
// The user picks an item and ticks rule texts; "发送" stores one message row per ticked text and
// announces each to the computer where the doctor is signed in.
class Tfm_Message_zk : public QDialog {
    Q_OBJECT
public:
    // sender announces the stored rows; card is the signed-in user's.
    Tfm_Message_zk(QWidget *owner, TDataBase &db, QcMessageSender &sender, const QString &recordNo, int ruYuanCount,
                   const QString &zhuYuanNo, const QString &card);

    // The chosen item's rule texts, none ticked.
    void AdvDBLookupComboBox1Change();
    // "发送".
    void btnClick();

    QLineEdit *AdvEdit1;              // 病人姓名
    QLineEdit *AdvEdit2;              // 病历名称
    QComboBox *AdvDBLookupComboBox1;  // 质控项目
    QListWidget *chklst1;             // 质控内容
    QPushButton *btn;
    QPushButton *btn2;

private:
    TDataBase &m_db;
    QcMessageSender &m_sender;
    QString m_zhuYuanNo;
    int m_recordNo = 0;
    int m_count = 0;
    QString m_card;       // the signed-in user
    QString m_receiver;   // the attending doctor
};
