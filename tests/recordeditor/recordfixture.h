#pragma once

#include "tests/support/editorworld.h"

#include <QByteArray>
#include <QString>

// doctordesk signed in on a fresh database of the current back end, with one admitted patient
// chosen, the operation log and the codec library in place, and the small rows the record editor
// tests build their cases from.
class RecordWorld : public EditorWorld {
public:
    static inline const QString Doctor = QStringLiteral("1001");
    static inline const QString DoctorName = QStringLiteral("王医生");
    static inline const QString Patient = QStringLiteral("Z100");

    RecordWorld();

    // An admission; the attending doctor's card and the patient's department.
    bool addPatient(const QString &zyh, int count, const QString &doctorCard,
                    const QString &dept = QStringLiteral("01"), const QString &name = QStringLiteral("张三"));
    bool addTemplate(int gsbh, const QString &name, int item, bool copies = false, int sort = 0,
                     const QByteArray &body = QByteArray(), const QByteArray &xml = QByteArray());
    // A record of table EMR_BGBLB or EMR_NURSEHULI for the chosen patient.
    bool addRecord(const QString &table, int bh, int item, const QString &name, const QByteArray &body,
                   const QByteArray &xml = QByteArray(), const QString &zyh = Patient, int count = 1);
    bool setAutoSave(bool on, int minutes);

    static QByteArray zlib(const QByteArray &bytes);
};
