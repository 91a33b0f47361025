#pragma once

#include "core/access/rightsgroupstore.h"

#include <QDialog>

class QLineEdit;
class QListWidget;
class QPushButton;
class RightsPanel;
class TDataBase;

// "权限管理": the rights groups (EMR_QXZ) with the rights each pre-ticks for a user (EMR_QXZQX).
class Tfm_PowerGroup : public QDialog {
    Q_OBJECT
public:
    explicit Tfm_PowerGroup(QWidget *owner);
    // The number of the group whose rights the panel shows; 0 for none.
    int CurrentGroup() const { return m_current; }

private:
    void fillGroups();
    void loadGroup(int row);
    void setEditing(bool editing);
    int selectedNumber() const;
    void reportFailure();

    void suiButton1Click(); // 新增
    void suiButton2Click(); // 修改
    void suiButton4Click(); // 保存
    void suiButton5Click(); // 取消
    void suiButton3Click(); // 删除
    void suiButton7Click(); // 保存权限

    TDataBase &m_db;
    RightsGroupStore m_store;
    RightsPanel *m_panel;
    QListWidget *AdvSmoothListBox1;
    QLineEdit *AdvEdit1;
    QPushButton *suiButton1, *suiButton2, *suiButton3, *suiButton4, *suiButton5, *suiButton6, *suiButton7;
    int m_current = 0;
    bool m_adding = false;
};
