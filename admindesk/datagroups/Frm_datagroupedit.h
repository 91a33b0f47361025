#pragma once

#include "admindesk/datagroups/datagroupstore.h"

#include <QDialog>
#include <QString>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class TDMod;

namespace admindesk {

// "数据组设置": a new data group, or one group with its kind text ("自定义" or "默认"): a default
// group only takes its use flag. "保存" keeps the dialog open.
class Tfm_datagroupedit : public QDialog {
    Q_OBJECT
public:
    explicit Tfm_datagroupedit(QWidget *owner);
    Tfm_datagroupedit(QWidget *owner, const QString &kindText, const QString &id);

private:
    Tfm_datagroupedit(QWidget *owner, TDMod &module, const QString &kindText, const QString &id);
    void buildForm();
    void fillParents(const QString &parent);
    void saveClick();
    void cancelClick();

    DataGroupStore m_store;
    const QString m_id;
    const QString m_kindText;

    QLineEdit *edt_id = nullptr;
    QLineEdit *edt_name = nullptr;
    QComboBox *cb_parent = nullptr;
    QLineEdit *edt_parentid = nullptr;
    QCheckBox *chk_use = nullptr;
    QPushButton *btn_save = nullptr;
    QPushButton *btn_cancel = nullptr;
    QPushButton *btn_exit = nullptr;
};

}
