/*
 * Adds and changes admissions in EMR_DOC_EMR_INFO. Create and Update follow the same path: open a
 * transaction, check what forbids the change, write the row, write the operation log, commit. Any
 * failure or refusal on the way returns before the commit, so the row is not committed without its
 * log entry where a log is in use. The numbering mode decides which checks apply. Column names are
 * taken from the parameter names and become SQL text, while the values are bound.
 */
#include "patients/registration.h"

#include "core/access/cemrerror.h"
#include "core/db/querybuilders.h"
#include "core/db/tdatabase.h"
#include "core/access/temrrz.h"
#include "core/db/tquery.h"
#include "core/db/writelock.h"

#include <QStringList>

namespace {

const QString error = QStringLiteral("错误：");

// Used for the log text only; columns without a PeopleName give an empty name and do not stop the
// operation.
QString nameOf(const SqlParams &columns)
{
    for (const SqlParam &p : columns)
        if (p.name.compare(QStringLiteral(":PeopleName"), Qt::CaseInsensitive) == 0)
            return p.value.toString();
    return {};
}

} // namespace

Registration::Registration(TDataBase &db, TEmrRz *log, const QString &userName, const QString &userCard,
                           Numbering numbering)
    : m_db(db), m_log(log), m_userName(userName), m_userCard(userCard), m_numbering(numbering)
{
}

QString Registration::DischargedName(const QString &zhuYuanNo)
{
    TQuery q;
    // The ascending count is what makes the row read below the earliest discharged admission.
    if (m_db.ExecSql(q, QStringLiteral("select PeopleName from EMR_DOC_EMR_INFO where ZhuYuanNo = :zyh"
                                       " and PeopleEmrState = '出院' order by RuYuanCount"),
                     {{QStringLiteral(":zyh"), zhuYuanNo}}) == 0)
        return {};
    return q.AsString(QStringLiteral("PeopleName"));
}

bool Registration::refuse(const QString &caption, const QString &text)
{
    // The result is always false, so that a caller can show the message and give up in one return
    // statement.
    CEmrError::ShowError(caption, text);
    return false;
}

bool Registration::log(const QString &operation, const SqlParams &columns, const QString &zhuYuanNo)
{
    // Having no log counts as success. Otherwise the entry names the patient with the number in
    // brackets, and a failed entry makes the caller give up its change.
    return !m_log || m_log->WriteLog(operation, nameOf(columns) + QLatin1Char('(') + zhuYuanNo + QLatin1Char(')'),
                                     m_userName, m_userCard);
}

bool Registration::Create(const QString &zhuYuanNo, const SqlParams &columns, const QString &deptNo, QString *count)
{
    TDataBase::Transaction transaction(m_db);
    if (!transaction.Active())
        return false;
    // The lock comes before the checks. Without it two seats could both find the number free, or
    // compute the same next count, and both insert. The number is part of the lock's name, so
    // registrations of different numbers do not wait for each other.
    if (!HoldWriteLock(m_db, QStringLiteral("EMR_DOC_EMR_INFO:") + zhuYuanNo))
        return false;
    TQuery q;
    const SqlParams number{{QStringLiteral(":zyh"), zhuYuanNo}};
    int next = 1;
    if (m_numbering == Numbering::TypedCount) {
        m_db.ExecSql(q, QStringLiteral("select count(*) as n from EMR_DOC_EMR_INFO where ZhuYuanNo = :zyh"), number);
        if (q.Failed())
            return false;
        if (q.AsInteger(QStringLiteral("n")) > 0)
            return refuse(error, QStringLiteral("已存在此住院号!"));
        // The count is read here, so the pointer must be valid. Text that is not a whole number
        // becomes 0.
        next = count->trimmed().toInt();
    } else {
        // Only an admission still "在院" blocks a new one; discharged ones are expected when a
        // patient returns. The next count below is taken over all admissions of the number,
        // whatever their state.
        m_db.ExecSql(q, QStringLiteral("select count(*) as n from EMR_DOC_EMR_INFO where ZhuYuanNo = :zyh"
                                       " and PeopleEmrState = '在院'"),
                     number);
        if (q.Failed())
            return false;
        if (q.AsInteger(QStringLiteral("n")) > 0)
            return refuse(error, QStringLiteral("住院号为") + zhuYuanNo + QStringLiteral(" 的患者还未出院，不能重复入院！"));
        next = m_db.NextNumber(q, QStringLiteral("select RuYuanCount from EMR_DOC_EMR_INFO where ZhuYuanNo = :zyh"),
                               QStringLiteral("RuYuanCount"), number);
        if (q.Failed())
            return false;
    }
    // The names here and the parameters below start with the same four columns in the same order,
    // and the loop extends both together, so the value list fits the column list. The caller's
    // columns must not repeat any of the four, or the insert would name a column twice.
    QStringList names{QStringLiteral("ZhuYuanNo"), QStringLiteral("RuYuanCount"), QStringLiteral("TagReciveUnitID"),
                      QStringLiteral("PeopleEmrState")};
    SqlParams params{{QStringLiteral(":ZhuYuanNo"), zhuYuanNo}, {QStringLiteral(":RuYuanCount"), next},
                     {QStringLiteral(":TagReciveUnitID"), deptNo}, {QStringLiteral(":PeopleEmrState"), QStringLiteral("在院")}};
    for (const SqlParam &p : columns) {
        names << p.name.mid(1);
        params << p;
    }
    QStringList placeholders;
    for (const SqlParam &p : params)
        placeholders << p.name;
    m_db.ExecSql(q,
                 QStringLiteral("insert into EMR_DOC_EMR_INFO (") + names.join(QStringLiteral(", ")) +
                     QStringLiteral(") values (") + placeholders.join(QStringLiteral(", ")) + QLatin1Char(')'),
                 params, false);
    // The order matters: nothing is logged after a failed insert and nothing is committed after a
    // failed log entry. The caller's count is replaced only after the commit, so it keeps its old
    // text on failure.
    if (q.Failed() || !log(QStringLiteral("新增"), columns, zhuYuanNo) || !transaction.Commit())
        return false;
    *count = QString::number(next);
    return true;
}

bool Registration::Update(const QString &zhuYuanNo, const QString &count, const QString &newZhuYuanNo,
                          const SqlParams &columns)
{
    TDataBase::Transaction transaction(m_db);
    if (!transaction.Active())
        return false;
    TQuery q;
    // The row is found by its old number and count, even when the number itself is being changed.
    const SqlParams key{{QStringLiteral(":zyh"), zhuYuanNo}, {QStringLiteral(":count"), QueryBuilders::integerKey(count)}};
    // An unchanged number skips the checks, since the admission's own row would be counted as a
    // duplicate.
    if (newZhuYuanNo != zhuYuanNo) {
        if (m_numbering == Numbering::TypedCount) {
            m_db.ExecSql(q, QStringLiteral("select count(*) as n from EMR_DOC_EMR_INFO where ZhuYuanNo = :zyh"),
                         {{QStringLiteral(":zyh"), newZhuYuanNo}});
            if (q.Failed())
                return false;
            if (q.AsInteger(QStringLiteral("n")) > 0)
                return refuse(error, QStringLiteral("已存在此住院号!"));
        } else {
            m_db.ExecSql(q, QStringLiteral("select count(*) as n from EMR_DOC_EMR_INFO where ZhuYuanNo = :zyh"),
                         {{QStringLiteral(":zyh"), newZhuYuanNo}});
            if (q.Failed())
                return false;
            if (q.AsInteger(QStringLiteral("n")) > 0)
                return refuse(error, QStringLiteral("住院号为") + newZhuYuanNo +
                                         QStringLiteral(" 的患者已存在，不能重复登记！"));
            // Rows of any of these would be orphaned by the new number.
            m_db.ExecSql(q, QStringLiteral(
                                "select (select count(*) from EMR_BGBLB where ZYH = :zyh and RuYuanCount = :count)"
                                " + (select count(*) from EMR_NURSEHULI where zyh = :zyh and ruyuancount = :count)"
                                " + (select count(*) from EMR_DataGroupInfo where ZhuYuanNo = :zyh and RuYuanCount = :count)"
                                " + (select count(*) from Emr_TwdDate where Zyh = :zyh and ruyuancount = :count)"
                                " + (select count(*) from EMR_SQBRB where ZYH = :zyh and ruyuancount = :count) as n"),
                         key);
            if (q.Failed())
                return false;
            // The five counts are added up, so a single dependent row in any of the tables is
            // enough: 0 + 0 + 2 + 0 + 0 gives 2 and refuses the change.
            if (q.AsInteger(QStringLiteral("n")) > 0)
                return refuse(QStringLiteral("错误"), QStringLiteral("该病人已经存在病历，不允许更改住院号"));
        }
    }
    // The new number has its own parameter because the statement needs both: :newzyh to set and
    // :zyh to find the row. Caller columns must therefore not be named zyh, count or newzyh.
    QStringList sets{QStringLiteral("ZhuYuanNo = :newzyh")};
    SqlParams params = key;
    params.append({QStringLiteral(":newzyh"), newZhuYuanNo});
    for (const SqlParam &p : columns) {
        sets << p.name.mid(1) + QStringLiteral(" = ") + p.name;
        params << p;
    }
    m_db.ExecSql(q,
                 QStringLiteral("update EMR_DOC_EMR_INFO set ") + sets.join(QStringLiteral(", ")) +
                     QStringLiteral(" where ZhuYuanNo = :zyh and RuYuanCount = :count"),
                 params, false);
    // The entry carries the new number, the one under which the admission is found after the
    // commit.
    if (q.Failed() || !log(QStringLiteral("修改"), columns, newZhuYuanNo))
        return false;
    return transaction.Commit();
}
