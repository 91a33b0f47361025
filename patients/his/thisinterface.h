#pragma once

#include "core/db/hisfieldmap.h"
#include "core/db/sqlsession.h"
#include "core/db/sqlstatement.h"

#include <QSet>
#include <QString>

class QProgressBar;
class TQuery;
class TDataBase;

// doctordesk's link to the HIS by the column map of EMR_DOC_EMR_INFO (Emr_HisInterfaceSet), over
// the data module's HIS link: imports the department's new HIS admissions and brings the
// department's admissions that are not discharged up to date. Each call reads the HIS before it
// writes; a failing HIS read or a refused map is shown and the call writes nothing; a rejected row is
// shown and skipped and the other rows are committed.
class THisInterface {
public:
    THisInterface(TDataBase &emr, SqlSession &his);

    // bar may be null.
    void ImportNewPatients(const QString &deptNo, QProgressBar *bar);
    void UpdatePatients(const QString &deptNo, QProgressBar *bar);

    // The map of EMR_DOC_EMR_INFO; false (shown) when it is refused or lacks a required column.
    bool GetFieldMap(HisFieldMap *map);

    // HIS codes as the EMR keeps them: state "1" "出院", "0" "在院"; sex "1", "3" "男", "2", "4" "女";
    // an empty text for any other code.
    static QString StateText(const QString &code);
    static QString SexText(const QString &code);

private:
    bool readHis(const QString &statement, const SqlParams &params, TQuery &query);
    // The admission keys the EMR holds of the inpatient numbers of the HIS rows.
    bool readHeldKeys(TQuery &his, QSet<QString> *keys);
    // One write of the EMR inside the caller's transaction, behind a savepoint: a rejected row leaves
    // the transaction usable and the other rows can still commit. Nothing is shown.
    bool runPart(TQuery &query, const QString &statement, const SqlParams &params);
    void showRejected(const QString &text);

    TDataBase &m_emr;
    SqlSession &m_his;
};
