#pragma once

#include "core/datamodule/documentcontext.h"
#include "core/db/sqlstatement.h"

#include <QDialog>
#include <QByteArray>
#include <QHash>
#include <QStringList>
#include <functional>
#include <memory>

class PluginLibrary;
class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

// "病人登记": a new admission (empty inpatient number) or the current admission of that number for
// editing. Accepted only after a successful save.
class Tfm_BrDj : public QDialog {
    Q_OBJECT
public:
    // The context's admission count is the one a change of zhuYuanNo edits.
    Tfm_BrDj(QWidget *owner, const DocumentContext &context, const QString &zhuYuanNo);
    ~Tfm_BrDj() override;

    // The camera of the program that has one: takes a photo as BMP bytes, false when none was taken.
    // While it is set the nurse registration offers "摄  像".
    using CameraHook = std::function<bool(QWidget *owner, QByteArray *photo)>;
    static void SetCameraHook(CameraHook hook);

    // ZHAGE from the three age texts: each part that is neither empty nor "0" with its unit.
    static QString AgeText(const QString &years, const QString &months, const QString &days);

    // The fields by column name (text fields, choices and dates), for the save and for tests.
    QWidget *Field(const QString &column) const { return m_fields.value(column.toLower()); }

    QTabWidget *pgc_pages;
    QLineEdit *edt_ZhuYuanNo;
    QLineEdit *edt_PeopleName;
    QRadioButton *rb_man;
    QRadioButton *rb_woman;
    QComboBox *cb_ks;
    QComboBox *cb_doctor;
    QComboBox *cb_gzkh = nullptr;     // nursedesk
    QLineEdit *edt_CSNY;
    QLineEdit *edt_Sui;
    QLineEdit *edt_Yue;
    QLineEdit *edt_Tian;
    QCheckBox *chk_OnlyAge;
    QLineEdit *edt_UnitName;
    QLineEdit *edt_RuYuanCount;
    QLabel *lbl_RuYuanCount;
    QDateTimeEdit *dt_RuYuanDate;
    QDateTimeEdit *dt_BingShiCaiJiDate;
    QLineEdit *edt_RuYuanZhenDuan;
    QPushButton *btn_icd;
    QLineEdit *edt_JiGuan;
    QLabel *lbl_photo = nullptr;        // nursedesk
    QPushButton *btn_photo = nullptr;   // nursedesk "选  取"
    QPushButton *btn_camera = nullptr;  // nursedesk "摄  像", shown with a camera hook
    QPushButton *btn_save;
    QPushButton *btn_exit;

    // Esc, the title-bar close and "退出": with something typed since the window opened, asks first.
    void reject() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildForm();
    void fillLists();
    void loadAdmission();
    void departmentChanged();
    void numberChanged();
    void identityChanged();
    void birthDateLeft();
    void choosePhoto();
    void takePhoto();
    void showPhoto();
    void icdClick();
    void saveClick();
    bool checkInput();
    SqlParams columns() const;
    bool nurse() const;

    const DocumentContext m_context;
    QString m_zhuYuanNo;
    bool m_nurse;
    QString m_count;
    QHash<QString, QWidget *> m_fields;
    std::unique_ptr<PluginLibrary> m_reader;
    bool m_readerChecked = false;
    QByteArray m_photo;
    QString m_photoType;
    QStringList m_opened;   // what the boxes held when the window opened
};
