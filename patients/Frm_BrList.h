#pragma once

#include "patients/his/hisdischarge.h"
#include "patients/patientlistquery.h"
#include "core/profile/patientlistsettings.h"
#include "patients/troomdate.h"

#include <QVector>
#include <QWidget>

class AdmissionActions;
class CPerson;
class TDMod;
struct DocumentContext;
struct ProgramProfile;
class BedCardDelegate;
class BedCardModel;
class QComboBox;
class QDateTime;
class OptionalDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QListView;
class QMenu;
class QModelIndex;
class QPushButton;

// "病人列表": the admissions a user works on as bed cards, the filters of the list query, the
// department and doctor choice and the buttons of the patient actions. A click on a card makes it
// the data module's current patient and emits patientChanged(); connect with Qt::DirectConnection
// where the host must have acted when the click returns.
class Tfm_BrList : public QWidget {
    Q_OBJECT
public:
    using TRoomDate = ::TRoomDate;

    // A click makes the patient current in module; the list is as the profile's patient list says.
    Tfm_BrList(QWidget *owner, TDMod &module, const ProgramProfile &profile);
    ~Tfm_BrList() override;

    void LoadPatients();
    void FillListView();
    void RefreshList();
    // Whether the HIS charge system has discharged the current patient, and when.
    HisDischarge QueryHisDischarge(QDateTime *when);

    const QVector<TRoomDate> &Rows() const { return m_rows; }
    int SortMode() const { return m_sortMode; }

    QPushButton *suiImageButton1 = nullptr;  // 添加病人
    QPushButton *suiImageButton7 = nullptr;  // 编辑病人
    QPushButton *suiImageButton4 = nullptr;  // 删除病人
    QPushButton *suiImageButton3 = nullptr;  // 病人出院 / 病人反出院
    QPushButton *suiImageButton2 = nullptr;  // 病人转科
    QPushButton *btn_GuiDan = nullptr;       // 病历归档 / 患者归档 / 患者反归档
    QPushButton *suiImageButton10 = nullptr; // 导入患者
    QPushButton *suiImageButton11 = nullptr; // 患者导出
    QPushButton *suiImageButton5 = nullptr;  // 高级查询
    QPushButton *suiImageButton6 = nullptr;  // 开始查询
    QPushButton *suiImageButton8 = nullptr;  // 取消查询 (nursedesk 在院病人)
    QLineEdit *suiEdit1 = nullptr;           // bed
    QLineEdit *Edit1 = nullptr;              // inpatient number
    QLineEdit *Edit2 = nullptr;              // name
    QComboBox *ComboBox1 = nullptr;          // state
    QLabel *Label11 = nullptr;               // count
    QComboBox *cb_sort = nullptr;            // recorddesk, warddesk
    QComboBox *cb_bq = nullptr;              // recorddesk
    QFrame *pnl_advanced = nullptr;
    QLineEdit *edt_Ban = nullptr;
    QLineEdit *Edit3 = nullptr;
    QComboBox *cb_doc = nullptr;
    QComboBox *ComboBox2 = nullptr;
    QComboBox *cb_kb = nullptr;
    QComboBox *cb_ksid = nullptr;
    OptionalDateEdit *RzDateTimeEdit1 = nullptr;
    OptionalDateEdit *RzDateTimeEdit2 = nullptr;
    OptionalDateEdit *RzDateTimeEdit3 = nullptr;
    OptionalDateEdit *RzDateTimeEdit4 = nullptr;
    QListView *ListView1 = nullptr;
    QMenu *PopupMenu1 = nullptr;

signals:
    void patientChanged();
    void patientCleared();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildForm();
    QWidget *buildTopBar();
    QWidget *buildAdvancedPanel();
    void fillDoctorLists(const QString &deptNo);
    void fillDepartmentLists();
    PatientListFilter readFilter() const;
    PatientListUser user() const;
    void clearAdvancedFilters();
    void clearDates();
    std::unique_ptr<AdmissionActions> actions() const;
    bool requirePatient() const;
    // nursedesk's guard: the attending doctor or a rights group that may edit (or delete).
    bool nurseMayChange(bool deleting) const;
    void clearCurrentPatient();

    void ListView1Click(const QModelIndex &index);
    void cb_kbClick(int index);
    void cb_docClick(int index);
    void ComboBox2Click(int index);
    void suiImageButton1Click();
    void suiImageButton7Click();
    void suiImageButton4Click();
    void suiImageButton3Click();
    void suiImageButton2Click();
    void btn_GuiDanClick();
    // The patient exchange dialog in import or export mode; an import refreshes the list.
    void openPatientExchange(bool importMode);
    void suiImageButton5Click();
    void suiImageButton8Click();
    void sortBy(int mode);

    CPerson &person() const;
    // What the forms this list opens work with: the module's, with the list's profile.
    DocumentContext context() const;

    TDMod &m_module;
    const ProgramProfile &m_profile;
    PatientListSettings m_settings;
    QVector<TRoomDate> m_rows;
    int m_sortMode = 0;
    int m_departmentIndex = 0;
    bool m_shown = false;
    BedCardModel *m_model = nullptr;
    BedCardDelegate *m_delegate = nullptr;
};
