#pragma once

#include "lookups/drugstore.h"

#include <QDialog>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TDataBase;

namespace admindesk {

// "药品信息编辑": one drug of the library, new in a directory or read from its row. "保  存" ends
// with OK; "保存后新增" stores and starts the next new drug of the directory.
class Tfm_YaoPinListEdt : public QDialog {
    Q_OBJECT
public:
    // drugId 0 adds a drug to the directory.
    Tfm_YaoPinListEdt(QWidget *owner, TDataBase &db, int drugId, int directoryId);

    // A drug was stored, whatever the dialog's result.
    bool Saved() const { return m_saved; }

private:
    void buildForm();
    bool store();
    void saveClick();
    void saveAndNewClick();

    TDataBase &m_db;
    DrugStore m_store;
    int m_drugId;
    const int m_directoryId;
    bool m_saved = false;

    QLineEdit *DBAdvEdit1 = nullptr;      // 名  称：
    QLineEdit *DBAdvEdit2 = nullptr;      // 拼  音：
    QPlainTextEdit *DBMemo1 = nullptr;
    QPushButton *Button1 = nullptr;       // 保  存
    QPushButton *Button3 = nullptr;       // 保存后新增
    QPushButton *Button2 = nullptr;       // 退  出
};

}
