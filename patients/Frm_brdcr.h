#pragma once

#include "core/datamodule/documentcontext.h"

#include <QDialog>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <memory>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTreeWidget;
class QWidget;
class PatientFileStore;
class TDataBase;
class TQuery;

// "患者导出导入": chosen admissions with all their records into a ".br" file, deleted afterwards on
// request, and the admissions of such files into the database for the signed-in user, through
// PatientFileStore. nurse: the nurse station's form (fewer columns, no doctor filter, no deletion).
class Tfm_BrDCR : public QDialog {
    Q_OBJECT
public:
    // The context's database and user; without a database the form lists and writes nothing.
    Tfm_BrDCR(QWidget *owner, const DocumentContext &context, bool importMode, bool nurse = false);
    ~Tfm_BrDCR() override;

    using Admission = QPair<QString, QString>; // inpatient number, admission count

    void FillPatientList();
    void suiButton3Click();
    void suiButton5Click();
    // 0 written, 1 failed, 2 cancelled.
    int ExportToFile(TQuery &admissions, QProgressBar *progress);
    using FileAdmission = QPair<QString, Admission>; // patient file, admission in it
    // Asks every replace question first, then writes the admissions to replace or add in one
    // transaction, each whole or not at all; the number written. failed: the admissions refused by
    // the checks of their rows, "name（why）", and by the database.
    int ImportAdmissions(const QList<FileAdmission> &admissions, QProgressBar *progress, QStringList *failed);
    // Whether an existing admission may be replaced: asks while askReplace holds; false skips it.
    bool ReplaceExistingPatient(const QString &zhuYuanNo, const QString &count, bool exists);

private:
    void buildForm();
    TDataBase &database() const;
    QList<Admission> checkedAdmissions() const;
    void exportChecked();
    void importChecked();
    void deleteExported(const QList<Admission> &admissions);
    const DocumentContext m_context;
    bool m_importMode;
    bool m_nurse;
    bool m_askReplace = true;
    std::unique_ptr<PatientFileStore> m_store;

    QWidget *Panel3;
    QLineEdit *edt_BinAnno;
    QLineEdit *Edit1;
    QLineEdit *Edit2;
    QLineEdit *RzDateTimeEdit1;
    QLineEdit *RzDateTimeEdit2;
    QLineEdit *suiEdit1;
    QComboBox *ComboBox1;
    QLineEdit *RzDateTimeEdit3;
    QLineEdit *RzDateTimeEdit4;
    QComboBox *cbbgzkh;
    QPushButton *btnquery;
    QTreeWidget *ListView1;
    QProgressBar *ProgressBar1;
    QPushButton *suiButton1;
    QPushButton *suiButton2;
    QPushButton *suiButton5;
    QCheckBox *chkdel;
    QPushButton *suiButton3;
    QPushButton *suiButton4;
};
