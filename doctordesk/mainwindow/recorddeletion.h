#pragma once

#include "doctordesk/mainwindow/tmydate.h"

#include <QString>

class OperationLog;
class TDataBase;

// Deletes one doctor's record of an admission together with what hangs on it: its log row, its change
// trail (EMR_KeyHistory) and, for a template-copy record, the admission's data groups. All of it in one
// transaction: a failed step leaves every row as it was.
namespace RecordDeletion {

enum class Result { Deleted, Missing, Failed };

struct Admission {
    QString zhuYuanNo;
    QString ruYuanCount;
};

struct Operator {
    QString name;
    QString card;
};

// The log row is written on log (module "病历编辑"). Missing: the admission has no such record; nothing
// changed.
Result Delete(TDataBase &db, OperationLog &log, const Admission &admission, const TMydate &record,
              const Operator &by);

} // namespace RecordDeletion
