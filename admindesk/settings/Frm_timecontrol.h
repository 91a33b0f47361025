#pragma once

#include "admindesk/settings/timelimitstore.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;
class QWidget;
class TDMod;

// "病历时限控制": the hours within which a business item's record is due after admission or
// discharge, one limit per item; the archiving limit is shown on a page that takes no input.
class Tfm_timecontrol : public QDialog {
    Q_OBJECT
public:
    explicit Tfm_timecontrol(QWidget *owner = nullptr);
    Tfm_timecontrol(QWidget *owner, TDMod &module);

    void suiButton1Click();
    void suiButton2Click();
    void suiPageControl1Change(int page);

    QTabWidget *suiPageControl1;
    QWidget *suiTabSheet1;
    QTableWidget *DBGridEh1;
    QWidget *Panel3;
    QComboBox *DBLookupComboBox1;  // item names, the item's id as data
    QLineEdit *adv_sx;
    QComboBox *cb_event;
    QPushButton *suiButton1;  // "保存"
    QPushButton *suiButton2;  // "删除"
    QPushButton *suiButton5;  // "退出"
    QWidget *suiTabSheet2;
    QLineEdit *AdvEdit1;
    QPushButton *suiButton3;  // "确定"
    QPushButton *suiButton4;  // "退出"

private:
    void buildLimitsPage();
    void buildArchivingPage();
    void readLimits();
    void readBusinessItems();

    TimeLimitStore m_store;
    QList<TimeLimitStore::Limit> m_limits;
};
