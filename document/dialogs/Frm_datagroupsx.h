#pragma once

#include "core/datamodule/documentcontext.h"

#include <QDialog>

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TDoc;

// "典型病例属性": the header of a typical case before it is saved or changed.
class Tfm_datagroupsx : public QDialog {
    Q_OBJECT
public:
    Tfm_datagroupsx(QWidget *owner, TDoc &doc);

    bool NameExists(const QString &name, int kind, const QString &department) const;

    bool EditMode = false;  // a stored case is changed: its name is not checked again

    QComboBox *cb_keshi;
    QLineEdit *adv_mbname;
    QLineEdit *adv_py;
    QLineEdit *adv_peoplename;
    QLineEdit *adv_hospitalname;
    QGroupBox *rg_sex;
    QRadioButton *rg_sex0;
    QRadioButton *rg_sex1;
    QRadioButton *rg_sex2;
    QGroupBox *rg_fw;
    QRadioButton *rg_fw0;
    QRadioButton *rg_fw1;
    QPushButton *btn_ok;
    QPushButton *btn_close;

private:
    void keshiChanged();
    void okClick();

    TDoc &m_doc;
    DocumentContext m_context;
};
