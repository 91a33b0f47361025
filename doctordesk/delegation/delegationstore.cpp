/*
 * Reads and writes the grant rows of EMR_SQBRB and supplies the patients and doctors the form
 * lists. The list queries walk their rows with Seek and copy them into the caller's list, which is
 * emptied before it is filled. Save and Remove share RemoveOwn and each run it inside a
 * transaction that ends with Commit. In a grant row SQYSID is the granter's card and
 * ZhuZhiYiShengUid the card of the doctor who receives the grant, whereas in EMR_DOC_EMR_INFO the
 * latter column holds the attending doctor.
 */
#include "doctordesk/delegation/delegationstore.h"

#include "core/db/querybuilders.h"
#include "core/db/tdatabase.h"
#include "core/db/tquery.h"

namespace DelegationStore {

namespace {

const QString kGranter = QStringLiteral(":granter");

// The values that pick out one granter's rows of one admission. The names must match the
// placeholders in the statements of RemoveOwn, GrantedCards and HasGrant.
SqlParams admissionParams(const QString &granter, const Admission &admission)
{
    return {{QStringLiteral(":zyh"), admission.zhuYuanNo},
            {QStringLiteral(":count"), admission.ruYuanCount},
            {kGranter, granter}};
}

// Reads the row the query stands on, so callers in a loop must Seek first, and their select has to
// contain KBBH, GZKH and XM.
Doctor doctorAt(TQuery &query)
{
    return {query.AsString(QStringLiteral("KBBH")), query.AsString(QStringLiteral("GZKH")),
            query.AsString(QStringLiteral("XM"))};
}

// Deletes one admission at a time and stops at the first failure. It opens no transaction itself,
// so the caller must hold one to keep a partial removal from lasting. An empty list gives true.
bool RemoveOwn(TDataBase &db, const QString &granter, const QList<Admission> &admissions)
{
    for (const Admission &admission : admissions) {
        TQuery query;
        db.ExecSql(query,
                   QStringLiteral("delete from EMR_SQBRB where ZYH = :zyh and ruyuancount = :count"
                                  " and SQYSID = :granter"),
                   admissionParams(granter, admission), false);
        if (query.Failed())
            return false;
    }
    return true;
}

} // namespace

bool InHospital(TDataBase &db, const QString &card, QList<Admission> *admissions, const QString *prefix)
{
    QString statement = QStringLiteral("select PeopleName as xm, ZhuYuanNo, RuYuanCount from EMR_DOC_EMR_INFO"
                                       " where ZhuZhiYiShengUid = :card and PeopleEmrState = :state");
    SqlParams params{{QStringLiteral(":card"), card}, {QStringLiteral(":state"), QStringLiteral("在院")}};
    if (prefix) {
        // The escape character named here has to be the one prefixPattern uses. Condition and
        // parameter are added together, and before the order clause.
        statement += QStringLiteral(" and ZhuYuanNo like :prefix escape '\\'");
        params.append({QStringLiteral(":prefix"), QueryBuilders::prefixPattern(*prefix)});
    }
    statement += QStringLiteral(" order by ZhuYuanNo, RuYuanCount");
    TQuery query;
    const int rows = db.ExecSql(query, statement, params);
    admissions->clear();
    for (int row = 0; row < rows; ++row) {
        query.Seek(row);
        admissions->append({query.AsString(QStringLiteral("ZhuYuanNo")), query.AsInteger(QStringLiteral("RuYuanCount")),
                            query.AsString(QStringLiteral("xm"))});
    }
    return !query.Failed();
}

// Loads both tables and matches them in memory, which keeps departments without users; an inner
// join would lose them. Within a department the doctors stay in card order, and a user whose KBBH
// fits no department appears nowhere. The work is departments times users, so 30 and 400 make
// 12000 comparisons.
bool Departments(TDataBase &db, QList<Department> *departments)
{
    departments->clear();
    TQuery users;
    const int userRows = db.ExecSql(users, QStringLiteral("select KBBH, XM, GZKH from EMR_YHB order by GZKH"));
    if (users.Failed())
        return false;
    TQuery rows;
    const int deptRows = db.ExecSql(rows, QStringLiteral("select BH, KSMC from EMR_KB order by BH"));
    if (rows.Failed())
        return false;
    for (int d = 0; d < deptRows; ++d) {
        rows.Seek(d);
        Department department{rows.AsString(QStringLiteral("BH")), rows.AsString(QStringLiteral("KSMC")), {}};
        for (int u = 0; u < userRows; ++u) {
            users.Seek(u);
            if (users.AsString(QStringLiteral("KBBH")) == department.deptNo)
                department.doctors.append(doctorAt(users));
        }
        departments->append(department);
    }
    return true;
}

// An empty text groups all joined users in one pass; any other text returns at most one
// department, the one of the first match.
bool DoctorsNamed(TDataBase &db, const QString &text, QList<Department> *departments)
{
    departments->clear();
    TQuery users;
    if (text.isEmpty()) {
        const int rows = db.ExecSql(
            users, QStringLiteral("select y.KBBH, y.XM, y.GZKH, k.KSMC from EMR_YHB y join EMR_KB k on y.KBBH = k.BH"
                                  " order by y.KBBH, y.GZKH"));
        for (int row = 0; row < rows; ++row) {
            users.Seek(row);
            const Doctor doctor = doctorAt(users);
            // Opens a new entry when the department number changes, which works because the rows
            // are ordered by KBBH. Rows of departments 1, 1, 2 give two entries, the first with
            // two doctors.
            if (departments->isEmpty() || departments->last().deptNo != doctor.deptNo)
                departments->append({doctor.deptNo, users.AsString(QStringLiteral("KSMC")), {}});
            departments->last().doctors.append(doctor);
        }
        return !users.Failed();
    }
    const int rows = db.ExecSql(
        users, QStringLiteral("select KBBH, XM, GZKH from EMR_YHB where XM like :name escape '\\' order by KBBH, GZKH"),
        {{QStringLiteral(":name"), QueryBuilders::prefixPattern(text)}});
    if (rows == 0)
        return !users.Failed();
    // Taken from the first row, before any Seek; the order by KBBH puts the lowest number there.
    // With matches in departments 3, 3 and 5, the result is department 3 with two doctors.
    const QString deptNo = users.AsString(QStringLiteral("KBBH"));
    TQuery name;
    // A number unknown to EMR_KB is no failure: the list stays empty and the call succeeds.
    if (db.ExecSql(name, QStringLiteral("select KSMC from EMR_KB where BH = :bh"), {{QStringLiteral(":bh"), deptNo}}) == 0)
        return !name.Failed();
    Department department{deptNo, name.AsString(QStringLiteral("KSMC")), {}};
    for (int row = 0; row < rows; ++row) {
        users.Seek(row);
        if (users.AsString(QStringLiteral("KBBH")) == deptNo)
            department.doctors.append(doctorAt(users));
    }
    departments->append(department);
    return true;
}

// Gives one entry per grant row, so an admission granted to three doctors appears three times.
// MarkGrantedPatients puts them in a set, where repeats do no harm.
bool GrantedBy(TDataBase &db, const QString &granter, QList<Admission> *admissions)
{
    TQuery query;
    const int rows = db.ExecSql(query, QStringLiteral("select ZYH, ruyuancount from EMR_SQBRB where SQYSID = :granter"),
                                {{kGranter, granter}});
    admissions->clear();
    for (int row = 0; row < rows; ++row) {
        query.Seek(row);
        admissions->append({query.AsString(QStringLiteral("ZYH")), query.AsInteger(QStringLiteral("ruyuancount")), {}});
    }
    return !query.Failed();
}

bool GrantedCards(TDataBase &db, const QString &granter, const Admission &admission, QStringList *cards)
{
    TQuery query;
    const int rows = db.ExecSql(query,
                                QStringLiteral("select ZhuZhiYiShengUid from EMR_SQBRB where ZYH = :zyh"
                                               " and ruyuancount = :count and SQYSID = :granter"),
                                admissionParams(granter, admission));
    cards->clear();
    for (int row = 0; row < rows; ++row) {
        query.Seek(row);
        cards->append(query.AsString(QStringLiteral("ZhuZhiYiShengUid")));
    }
    return !query.Failed();
}

// Sorting by department name first is what lets ShowGrantedDoctors build its nodes in one pass. A
// doctor who got the admission from two granters is listed twice, and a grant whose KBBH is not in
// EMR_KB is left out by the join.
bool Grantees(TDataBase &db, const Admission &admission, QList<Grantee> *grantees)
{
    TQuery query;
    const int rows = db.ExecSql(
        query,
        QStringLiteral("select s.ZhuZhiYiSheng, k.KSMC from EMR_SQBRB s join EMR_KB k on s.KBBH = k.BH"
                       " where s.ZYH = :zyh and s.ruyuancount = :count order by k.KSMC, s.ZhuZhiYiSheng"),
        {{QStringLiteral(":zyh"), admission.zhuYuanNo}, {QStringLiteral(":count"), admission.ruYuanCount}});
    grantees->clear();
    for (int row = 0; row < rows; ++row) {
        query.Seek(row);
        grantees->append({query.AsString(QStringLiteral("KSMC")), query.AsString(QStringLiteral("ZhuZhiYiSheng"))});
    }
    return !query.Failed();
}

bool HasGrant(TDataBase &db, const QString &granter, const Admission &admission)
{
    TQuery query;
    return db.ExecSql(query,
                      QStringLiteral("select ZYH from EMR_SQBRB where ZYH = :zyh and ruyuancount = :count"
                                     " and SQYSID = :granter"),
                      admissionParams(granter, admission))
           > 0;
}

// Clears the granter's old rows, then inserts each pairing: 2 admissions and 3 doctors make 6
// rows. With no doctors it only withdraws. Each card should come once, as tickedDoctors ensures,
// since a repeated one is inserted again.
bool Save(TDataBase &db, const QString &granter, const QList<Admission> &admissions, const QList<Doctor> &doctors)
{
    TDataBase::Transaction transaction(db);
    if (!transaction.Active() || !RemoveOwn(db, granter, admissions))
        return false;
    for (const Doctor &doctor : doctors) {
        for (const Admission &admission : admissions) {
            TQuery query;
            db.ExecSql(query,
                       QStringLiteral("insert into EMR_SQBRB (SQYSID, XM, ZYH, ruyuancount, ZhuZhiYiSheng,"
                                      " ZhuZhiYiShengUid, KBBH) values (:granter, :xm, :zyh, :count, :doctor,"
                                      " :doctorcard, :kbbh)"),
                       {{kGranter, granter},
                        {QStringLiteral(":xm"), admission.name},
                        {QStringLiteral(":zyh"), admission.zhuYuanNo},
                        {QStringLiteral(":count"), admission.ruYuanCount},
                        {QStringLiteral(":doctor"), doctor.name},
                        {QStringLiteral(":doctorcard"), doctor.card},
                        {QStringLiteral(":kbbh"), doctor.deptNo}},
                       false);
            if (query.Failed())
                return false;
        }
    }
    return transaction.Commit();
}

bool Remove(TDataBase &db, const QString &granter, const QList<Admission> &admissions)
{
    TDataBase::Transaction transaction(db);
    // The order of the && chain matters: nothing is deleted without an active transaction, and
    // nothing is committed unless all deletes succeeded.
    return transaction.Active() && RemoveOwn(db, granter, admissions) && transaction.Commit();
}

} // namespace DelegationStore
