#pragma once

#include "admindesk/templates/templatesetstore.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace admindesk {

// "设置": a department's template set. Templates found by business item and name are moved into
// the set, ordered and stored by "确  定"; nothing is stored before.
class Tfm_MbSet : public QDialog {
    Q_OBJECT
public:
    explicit Tfm_MbSet(QWidget *owner);
    Tfm_MbSet(QWidget *owner, TDataBase &db);

    // The templates of the chosen business item whose names contain the filter.
    void Search();

private:
    void buildForm();
    void departmentChanged();
    void addClick();
    void revokeClick();
    void move(int step);
    void okClick();

    TemplateSetStore m_store;

    QComboBox *cb_ks = nullptr;      // "科室:"
    QComboBox *cb_ywhd = nullptr;    // "类别:"
    QLineEdit *edt_mbmc = nullptr;   // "模板名称"
    QPushButton *btn_query = nullptr;
    QListWidget *lb_found = nullptr;
    QListWidget *lb_set = nullptr;
    QPushButton *btn_add = nullptr;
    QPushButton *btn_revoke = nullptr;
    QPushButton *btn_all = nullptr;
    QPushButton *btn_none = nullptr;
    QPushButton *btn_up = nullptr;
    QPushButton *btn_down = nullptr;
    QPushButton *btn_ok = nullptr;
    QPushButton *btn_exit = nullptr;
};

}
