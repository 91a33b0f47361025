#pragma once

#include <QDialog>

class QPushButton;
class QTableView;
class TextRowsModel;
class TDataBase;

// "口令设置": every user of the station in a grid. "设置口令" opens the work-password dialog for the
// chosen user's card. "新增", "修改" and "删除" change the users, each after the administrator password,
// since they also put users into rights groups.
class Tfm_userSet : public QDialog {
    Q_OBJECT
public:
    explicit Tfm_userSet(QWidget *owner = nullptr);

    // Reads the users again.
    void Reload();
    // The card of the chosen row; empty without one.
    QString CurrentCard() const;

    void bu_configClick();
    void suiButton1Click(); // new user
    void suiButton2Click(); // change user
    void suiButton3Click(); // delete user

    QTableView *DBGrid1;
    QPushButton *bu_config;  // "设置口令"
    QPushButton *bu_exit;    // "退出"
    QPushButton *suiButton1; // "新增"
    QPushButton *suiButton2; // "修改"
    QPushButton *suiButton3; // "删除"

private:
    bool unlocked();

    TDataBase &m_db;
    TextRowsModel *m_users;
};
