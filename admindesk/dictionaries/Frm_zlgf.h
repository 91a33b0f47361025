#pragma once

#include "admindesk/dictionaries/normstore.h"

#include <QDialog>
#include <QVector>
#include <functional>

class QComboBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTableView;
class TDataBase;
class TextRowsModel;

namespace admindesk {

// "常见疾病诊疗规范": admindesk's editor of the treatment norms: the units of the chosen kind, the
// norms of the current unit or of a search, and the chosen norm's text.
class Tfm_zlgf : public QDialog {
    Q_OBJECT
public:
    explicit Tfm_zlgf(QWidget *owner);
    Tfm_zlgf(QWidget *owner, TDataBase &db);

    void SearchNorms();

private:
    void buildForm();
    // Reads the units of the chosen kind; the one of `currentId` (the first when 0) becomes current.
    void loadUnits(int currentId = 0);
    int currentUnit() const; // its index in m_units, -1 without one
    void unitChanged();
    void relist();
    void showNorms(QVector<NormStore::Norm> norms);
    void showContent();
    void bsAddNodeClick();
    void bbRenameNodeClick();
    void bbDeleteNodeClick();
    void editNorm(bool isNew);
    void dxBarButton3Click();

    TDataBase &m_db;
    NormStore m_store;
    QVector<NormStore::Unit> m_units;
    QVector<NormStore::Norm> m_norms;
    std::function<void()> m_listing;

    QComboBox *cb_kind = nullptr;
    QListWidget *dxDBTreeView1 = nullptr;
    QTableView *DBGridEh1 = nullptr;
    TextRowsModel *m_model = nullptr;
    QPlainTextEdit *DBMemo1 = nullptr;
    QLineEdit *AdvEdit1 = nullptr;   // 名称：
    QPushButton *Button3 = nullptr;  // 查询
    QPushButton *Button1 = nullptr;  // 复  制
    QPushButton *Button2 = nullptr;  // 退  出
};

}
