#pragma once

#include "admindesk/dictionaries/normstore.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TDataBase;

namespace admindesk {

// "常用诊疗规范编辑": one treatment norm, new or read from its row, filed under a unit of either kind.
// Ends with OK after a save.
class Tfm_zlgfedt : public QDialog {
    Q_OBJECT
public:
    // normId 0 adds a norm, preset with the unit given.
    Tfm_zlgfedt(QWidget *owner, TDataBase &db, int normId, int presetUnit = 0);

private:
    void buildForm();
    void saveClick();

    TDataBase &m_db;
    NormStore m_store;
    int m_normId;

    QComboBox *DBLookupComboBox1 = nullptr; // 类型:
    QLineEdit *DBEdit1 = nullptr;           // 名称:
    QPlainTextEdit *DBMemo1 = nullptr;
    QPushButton *Button1 = nullptr;         // 保  存
    QPushButton *Button2 = nullptr;         // 退  出
};

}
