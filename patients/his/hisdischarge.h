#pragma once

#include <QString>
#include <functional>

class QDateTime;
class TDataBase;

// The HIS charge system's answer to whether an admission is discharged there.
enum class HisDischarge {
    NotDischarged = 0,
    Discharged = 1, // with the HIS discharge time
    Failed = 3      // a message has been shown
};

// Asks the HIS over the patient interface "BRXX" whether the admission is discharged there.
HisDischarge QueryHisDischarge(TDataBase &emr, const QString &zhuYuanNo, const QString &ruYuanCount,
                               QDateTime *when);

// The discharge time of an admission: the time dialog (askTime) on the local file or without a 'JK'
// row; otherwise the HIS question (query) decides, asking the user where the HIS and the EMR may
// differ. False when the discharge is to end without change.
bool ChooseDischargeTime(TDataBase &emr, int conKind, const std::function<HisDischarge(QDateTime *)> &query,
                         const std::function<bool(QDateTime *)> &askTime, QDateTime *when);
