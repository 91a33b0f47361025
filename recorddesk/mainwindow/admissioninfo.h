#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QImage>
#include <QString>

class TDataBase;

// The values of one admission that recorddesk's patient panel shows, and the look-ups that make an
// admission current.
struct AdmissionInfo {
    bool found = false;
    QString name;
    QString sex;
    QString doctor;
    QString zhuYuanNo;
    QString ward;
    QString caseNo;
    QString bed;
    QDateTime admitted;
    QString diagnosis;
    QString ruYuanCount;
    bool archived = false;
    QByteArray photo;
};

namespace AdmissionInfoStore {

// The admission of that count; the latest admission of the number when the count is no number.
AdmissionInfo Read(TDataBase &db, const QString &zhuYuanNo, const QString &ruYuanCount);
// The newest admission whose barcode is the text as given; found false when there is none.
AdmissionInfo ByBarcode(TDataBase &db, const QString &barcode);
// "yyyy-MM-dd HH:mm", the date alone at midnight; "" for no time.
QString AdmittedText(const QDateTime &admitted);
// The stored photo by its content (JPEG, BMP, ...); else the card portrait of the sex (a man for "男").
QImage Picture(const QByteArray &photo, const QString &sex);

} // namespace AdmissionInfoStore
