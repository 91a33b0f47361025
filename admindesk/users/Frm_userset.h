#pragma once

#include "core/access/rightsgroupstore.h"
#include "core/access/userstore.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class RightsPanel;
class TDataBase;

// "用户设置": the users of the whole suite grouped by department, each with its fields, the
// departments whose records he may browse, his rights and, derived from them, the programs he may
// sign in at.
class Tfm_userSet : public QDialog {
    Q_OBJECT
public:
    explicit Tfm_userSet(QWidget *owner);

    // The card of the selected user node; "0" when no user is selected.
    QString SelectedCard() const;
    // Selects (and loads) the first node carrying the card; false when none does.
    bool SelectUserNode(const QString &card);

private:
    void LoadUserTree();
    void LoadUser(const QString &card);
    // Every right is ticked for the built-in administrator and with allRights (group 10).
    void LoadUserRights(const QString &card, bool allRights);
    void SyncSelectAll(int group);
    void ClearInput();
    void setEditing(bool editing);
    void showNurseButton();
    UserStore::User formUser() const;
    bool save();

    void tv1Click();
    void cbb5Click();
    void suiButton1Click(); // 增加
    void suiButton2Click(); // 修改
    void suiButton3Click(); // 保存
    void suiButton5Click(); // 删除
    void suiButton6Click(); // 口令设置
    void suiButton8Click(); // 护士管床

    TDataBase &m_db;
    UserStore m_users;
    RightsGroupStore m_groups;
    QString m_operator;       // the signed-in user's card
    QString m_administrator;  // the built-in administrator's card
    bool m_adding = false;

    QLineEdit *AdvEdit1;      // search
    QPushButton *suiButton9;  // 查询
    QTreeWidget *tv1;
    QLineEdit *edt_gzkh, *edt_xm, *edt_lxdh, *edt_zz;
    QComboBox *cbb_xb, *cbb1, *cbb2, *cbb3, *cbb4, *cbb5;
    QCheckBox *chk_zt;
    QListWidget *lst_viewkb;
    RightsPanel *m_panel;
    QPushButton *suiButton1, *suiButton2, *suiButton3, *suiButton4, *suiButton5, *suiButton6, *suiButton7,
        *suiButton8;
};
