/*
 * Changes one admission, picked by inpatient number and admission count, in the database. The
 * write methods build their SQL, bound parameters and log text, then hand them to run, which
 * executes them and the log row in one transaction. Lookups go through read, outside it. Delete
 * first asks whether nursing data hangs on the admission and calls run when there is none.
 */
#include "patients/admissionactions.h"

#include "core/db/admissionrow.h"
#include "core/db/tdatabase.h"
#include "core/access/temrrz.h"
#include "core/db/tquery.h"

namespace {

SqlParams keyParams(const QString &zhuYuanNo, const QString &count)
{
    return AdmissionRow::KeyParams(zhuYuanNo, count);
}

// Log text for one admission: number 1234 with count 2 gives "住院号 1234(2)".
QString keyText(const QString &zhuYuanNo, const QString &count)
{
    return QStringLiteral("住院号 ") + zhuYuanNo + QLatin1Char('(') + count + QLatin1Char(')');
}

} // namespace

AdmissionActions::AdmissionActions(TDataBase &db, TEmrRz *log, const QString &userName, const QString &userCard)
    : m_db(db), m_log(log), m_userName(userName), m_userCard(userCard)
{
}

// An admission without a row and a failed read both come back as an empty string, so callers can't
// tell them apart.
QString AdmissionActions::read(const QString &column, const QString &zhuYuanNo, const QString &count)
{
    TQuery q;
    if (AdmissionRow::Read(m_db, q, column, zhuYuanNo, count) == 0)
        return {};
    return q.AsString(column);
}

QString AdmissionActions::PeopleName(const QString &zhuYuanNo, const QString &count)
{
    return read(QStringLiteral("PeopleName"), zhuYuanNo, count);
}

QString AdmissionActions::DoctorCard(const QString &zhuYuanNo, const QString &count)
{
    return read(QStringLiteral("ZhuZhiYiShengUid"), zhuYuanNo, count);
}

// Each early return leaves before Commit, so statements already run do not stay. True means that
// nothing failed, not that a row was changed: an update whose keys match no row is no failure.
bool AdmissionActions::run(const QList<SqlStatement> &statements, const QString &operation, const QString &content)
{
    TDataBase::Transaction transaction(m_db);
    if (!transaction.Active())
        return false;
    for (const SqlStatement &s : statements) {
        TQuery q;
        m_db.ExecSql(q, s, false);
        if (q.Failed())
            return false;
    }
    // The log row is written before the commit, so change and log entry stand or fall together;
    // without a log the statements are committed alone.
    if (m_log && !m_log->WriteLog(operation, content, m_userName, m_userCard))
        return false;
    return transaction.Commit();
}

bool AdmissionActions::Discharge(const QString &zhuYuanNo, const QString &count, const QDateTime &when)
{
    QDateTime second = when;
    // Drops the milliseconds: 14:05:09.730 is stored as 14:05:09.
    second.setTime(QTime(when.time().hour(), when.time().minute(), when.time().second()));
    SqlParams params = keyParams(zhuYuanNo, count);
    params.append({QStringLiteral(":when"), m_db.DateTimeValue(second)});
    return run({{QStringLiteral("update EMR_DOC_EMR_INFO set PeopleEmrState = '出院', ChuYuanDate = :when"
                                " where ZhuYuanNo = :zyh and RuYuanCount = :count"),
                 params}},
               QStringLiteral("修改"), QStringLiteral("出院 ") + keyText(zhuYuanNo, count));
}

// State and date are reset together, so an admission that is "在院" again carries no discharge date.
bool AdmissionActions::UndoDischarge(const QString &zhuYuanNo, const QString &count)
{
    return run({{QStringLiteral("update EMR_DOC_EMR_INFO set PeopleEmrState = '在院', ChuYuanDate = null"
                                " where ZhuYuanNo = :zyh and RuYuanCount = :count"),
                 keyParams(zhuYuanNo, count)}},
               QStringLiteral("修改"), QStringLiteral("反出院 ") + keyText(zhuYuanNo, count));
}

bool AdmissionActions::SetArchived(const QString &zhuYuanNo, const QString &count, bool archived,
                                   const QString &logText)
{
    SqlParams params = keyParams(zhuYuanNo, count);
    params.append({QStringLiteral(":flag"), archived ? 1 : 0});
    return run({{QStringLiteral("update EMR_DOC_EMR_INFO set GuiDang = :flag"
                                " where ZhuYuanNo = :zyh and RuYuanCount = :count"),
                 params}},
               QStringLiteral("修改"), logText);
}

AdmissionActions::DeleteResult AdmissionActions::Delete(const QString &zhuYuanNo, const QString &count)
{
    // Nursing records and chart days would reappear under the number's next admission, which gets
    // the same count again.
    TQuery q;
    const SqlParams params = keyParams(zhuYuanNo, count);
    // Adds both counts into one number: 2 nursing records and 3 chart days give n = 5, and n is 0
    // only when neither table holds a row of the admission.
    m_db.ExecSql(q, QStringLiteral("select (select count(*) from EMR_NURSEHULI where ZYH = :zyh and RuYuanCount = :count)"
                                   " + (select count(*) from Emr_TwdDate where Zyh = :zyh and ruyuancount = :count)"
                                   " as n"),
                 params);
    // Tested before n is read, so that a failed count isn't taken for an admission without nursing
    // data.
    if (q.Failed())
        return DeleteResult::Failed;
    if (q.AsInteger(QStringLiteral("n")) > 0)
        return DeleteResult::HasNursingRecords;
    // Four tables lose their rows of the admission together: if the third delete fails, the first
    // two are undone as well.
    const bool done = run(
        {{QStringLiteral("delete from EMR_DOC_EMR_INFO where ZhuYuanNo = :zyh and RuYuanCount = :count"), params},
         {QStringLiteral("delete from EMR_BGBLB where ZYH = :zyh and RuYuanCount = :count"), params},
         {QStringLiteral("delete from EMR_DataGroupInfo where zhuyuanno = :zyh and ruyuancount = :count"), params},
         {QStringLiteral("delete from EMR_SQBRB where ZYH = :zyh and ruyuancount = :count"), params}},
        QStringLiteral("删除"), keyText(zhuYuanNo, count));
    return done ? DeleteResult::Deleted : DeleteResult::Failed;
}

bool AdmissionActions::Transfer(const QString &zhuYuanNo, const QString &count, const QString &deptNo,
                                const QString &doctorCard, const QString &doctorName, const QString &logText)
{
    // :card is bound once and used twice in the statement: TagReciveDoctorUid and ZhuZhiYiShengUid
    // hold the same card after a transfer.
    SqlParams params = keyParams(zhuYuanNo, count);
    params << SqlParam{QStringLiteral(":dept"), deptNo} << SqlParam{QStringLiteral(":card"), doctorCard}
           << SqlParam{QStringLiteral(":doctor"), doctorName};
    return run({{QStringLiteral("update EMR_DOC_EMR_INFO set TagReciveUnitID = :dept, TagReciveDoctorUid = :card,"
                                " ZhuZhiYiShengUid = :card, ZhuZhiYiShengName = :doctor"
                                " where ZhuYuanNo = :zyh and RuYuanCount = :count"),
                 params}},
               QStringLiteral("修改"), logText);
}
