#pragma once

#include <QString>

class SqlSession;

// The admission's EMR_YZ row held by the order window: read when the window opens, stored at every
// save (inserted the first time), never on another path.
class OrderHistory {
public:
    // On the HIS connection his. False when the statement failed (its message is shown).
    bool Load(SqlSession &his, const QString &inpatientNo, int admissionCount);
    // False with *error set when the row could not be written.
    bool Store(SqlSession &his, QString *error);

    QString ZYH;
    int LOGNO = 0;
    QString BS;
    bool Stored = false; // the row exists in EMR_YZ
};
