#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <optional>

class TDataBase;

// The statements of warddesk's main window: the patient panel's admission row, the admission of a
// barcode or of a reminder row, and the deletion of a nursing record.
namespace WardStore {

// The EMR_DOC_EMR_INFO row of the patient panel.
struct PatientInfo {
    QString PeopleName;
    QString Sex;
    QString ZhuZhiYiShengName;
    QString ZhuYuanNo;
    QString BingQu;
    QString BingAnHao;
    QString ChuangHao;
    QDateTime RuYuanDate;
    QString RuYuanZhenDuan;
    QString ruyuancount;
    QByteArray photo;
};
// The row of the admission (number and count) in the department; nothing when there is none.
std::optional<PatientInfo> ReadPatient(TDataBase &db, const QString &zhuYuanNo, const QString &ruYuanCount,
                                       const QString &deptNo);

// What makes an admission current.
struct Admission {
    QString ZhuYuanNo;
    QString RuYuanCount;
    QString PeopleName;
    QString Sex;
    bool GuiDang = false;
};
// The newest admission of the department that carries the barcode; nothing for an unknown barcode or
// one of another department.
std::optional<Admission> AdmissionByBarcode(TDataBase &db, const QString &barcode, const QString &deptNo);
// The admission of number and count; nothing when there is no such row.
std::optional<Admission> ReadAdmission(TDataBase &db, const QString &zhuYuanNo, const QString &ruYuanCount);

enum class Deletion { Deleted, Missing, Failed };
// Deletes the nursing record of the admission by its number.
Deletion DeleteNursingRecord(TDataBase &db, const QString &recordNo, const QString &zhuYuanNo,
                             const QString &ruYuanCount);

} // namespace WardStore
