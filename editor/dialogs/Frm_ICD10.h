#pragma once

#include "editor/dialogs/icd10store.h"
#include "editor/dialogs/ticd10kind.h"
#include "core/profile/programprofile.h"

#include <QDialog>
#include <QList>
#include <QString>

class Icd10CodeModel;
class QGroupBox;
class QLineEdit;
class QPushButton;
struct DocumentContext;
class QRadioButton;
class QStackedWidget;
class QTableView;
class QTreeWidget;
class QWidget;

// "ICD_10编码": the ICD-10 dictionary (look-up and, where the program allows, entry of codes) and
// the picker another window opens to take one code. Works on the database object of its opener's context.
class Tfm_ICD10 : public QDialog {
    Q_OBJECT
public:
    // Dictionary mode, on the context's database and as its profile says.
    Tfm_ICD10(QWidget *owner, const DocumentContext &context);
    // Picker mode for the named opener ("病历编辑", "子模板设计", …). After the modal result OK the
    // opener reads ResultText and ResultCode.
    Tfm_ICD10(QWidget *owner, const DocumentContext &context, const QString &caller);

    QString ResultText;
    QString ResultCode;

    QList<TICD10kind> Kinds;
    bool IsNew = false;
    bool IsEditing = false;
    int CurKindID = 0;
    QString CurBigKindCode;

private:
    Tfm_ICD10(QWidget *owner, const DocumentContext &context, const QString &caller, bool picker);
    void buildForm();
    void LoadKindTree();
    void SetButtonState(int state);
    void RunFilter();
    void showCodes(QVector<Icd10Code> codes);
    int currentRow() const;
    bool needNode(bool required);
    void enterEntry();
    void leaveEntry();
    QLineEdit *entryBox(int field) const;

    void TreeView1Change();
    void suiEdit1Change();
    void btn_AddClick();
    void btn_edtClick();
    void btn_delClick();
    void btn_SaveClick();
    void btn_cancleClick();
    void DBGrid1DblClick();
    void suiButton1Click();

    const ProgramProfile::Icd10Form m_form;
    const QString m_caller;
    const bool m_picker;
    Icd10Store m_store;
    int m_editId = -1;
    const QList<QIcon> *m_icons = nullptr;

    QTreeWidget *TreeView1 = nullptr;
    QTableView *DBGrid1 = nullptr;
    Icd10CodeModel *m_codes = nullptr;
    QWidget *RzToolbar1 = nullptr;
    QPushButton *btn_Add = nullptr;
    QPushButton *btn_edt = nullptr;
    QPushButton *btn_del = nullptr;
    QPushButton *btn_Save = nullptr;
    QPushButton *btn_cancle = nullptr;
    QPushButton *btn_query = nullptr;
    QStackedWidget *m_boxes = nullptr;
    QLineEdit *suiEdit1 = nullptr;
    QLineEdit *suiEdit2 = nullptr;
    QLineEdit *suiEdit3 = nullptr;
    QLineEdit *m_entry[3] = {nullptr, nullptr, nullptr};
    QGroupBox *RadioGroup1 = nullptr;
    QRadioButton *m_insertName = nullptr;
    QRadioButton *m_insertCode = nullptr;
    QPushButton *suiButton1 = nullptr;
    QPushButton *suiButton2 = nullptr;
};
