#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class TDataBase;

// "用户设置": one user of the station, new (empty card) or the user of the card. Department, position
// and title are chosen from their tables, the rights group from the station's groups. Closes with OK
// once the user is stored.
class Tfm_usersetsub : public QDialog {
    Q_OBJECT
public:
    Tfm_usersetsub(QWidget *owner, const QString &card);

    QLineEdit *ed_card;      // "工作卡号"
    QLineEdit *ed_name;      // "姓  名"
    QComboBox *cb_sex;       // "性   别"
    QComboBox *cb_dept;      // "科  室"
    QComboBox *cb_position;  // "职   位"
    QComboBox *cb_title;     // "职  称"
    QLineEdit *ed_phone;     // "联系电话"
    QLineEdit *ed_address;   // "住    址"
    QComboBox *cb_group;     // "权限组"
    QCheckBox *chk_enabled;  // "是否启用"
    QPushButton *bu_ok;      // "确  定"
    QPushButton *bu_cancel;  // "取  消"

private:
    void fillLists();
    void load();
    void bu_okClick();

    TDataBase &m_db;
    QString m_card;
};
