#pragma once

#include "editor/dialogs/icd10store.h"
#include "editor/dialogs/ticd10kind.h"

#include <QDialog>
#include <QList>
#include <QString>
#include <QVector>
#include <functional>

class QAction;
class QLineEdit;
class QPushButton;
class QTableView;
class QTreeWidget;
class TDataBase;
class TextRowsModel;
class TDMod;

namespace admindesk {

// "ICD_10编码": admindesk's editor of the ICD-10 dictionary: big kinds, kinds and codes. In picker
// mode "确定" hands the current code to the opener.
class Tfm_ICD10 : public QDialog {
    Q_OBJECT
public:
    explicit Tfm_ICD10(QWidget *owner);
    // Picker mode for the named opener; after the modal result OK it reads ResultText and ResultCode.
    Tfm_ICD10(QWidget *owner, const QString &caller);

    QString ResultText;
    QString ResultCode;
    QList<TICD10kind> Kinds; // every kind row in stored order

    // Builds the category tree again, keeping the chosen node where it still is.
    void LoadTree();
    void SearchCodes();

private:
    Tfm_ICD10(QWidget *owner, bool picker);
    void buildForm();
    void showCodes(QVector<Icd10Code> codes);
    void TreeView1Change();
    void categoryCommand(int command);
    void bbDeleteNodeClick();
    void dxBarButton2Click();
    void dxBarButton6Click();
    void dxBarButton3Click();
    void suiButton1Click();
    void relist();

    TDataBase &m_db;
    TDMod *m_module;
    const bool m_picker;
    Icd10Store m_store;
    QVector<Icd10Code> m_codes;
    std::function<void()> m_listing; // lists the codes shown now again

    QTreeWidget *TreeView1 = nullptr;
    QTableView *DBGridEh1 = nullptr;
    TextRowsModel *m_model = nullptr;
    QLineEdit *AdvEdit1 = nullptr; // 编码：
    QLineEdit *AdvEdit2 = nullptr; // 名称：
    QPushButton *Button3 = nullptr; // 查询
    QPushButton *Button2 = nullptr; // 退  出
    QPushButton *suiButton1 = nullptr; // 确定
};

}
