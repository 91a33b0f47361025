#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

class TDataBase;

// The statements of the nurse station's main window: the admission of a card or barcode, the patient
// panel's row and the deletion of a record.
namespace StationRecords {

struct Admission {
    QString zhuYuanNo;
    QString ruYuanCount;
    QString name;
    QString doctorCard; // ZhuZhiYiShengUid
    bool archived = false;
};
// The newest admission whose Barcode is the text; none when there is none (or the statement failed).
std::optional<Admission> ByBarcode(TDataBase &db, const QString &barcode);

struct Panel {
    QString name, sex, doctor, zhuYuanNo, ward, caseNo, bed, diagnosis;
    QDateTime admitted;
};
// The panel's values of one admission; none without its row.
std::optional<Panel> ReadPanel(TDataBase &db, const QString &zhuYuanNo, const QString &ruYuanCount);

// Deletes the EMR_BGBLB record of the inpatient number; false when the statement failed or deleted
// nothing.
bool DeleteRecord(TDataBase &db, const QString &recordNo, const QString &zhuYuanNo);

} // namespace StationRecords
