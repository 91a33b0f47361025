/*
 * Writes admission rows into the test database and reads back which admissions a query returns.
 * Tests fill an AdmissionRow, store it with addAdmission() and compare the result of
 * admissionKeys() with the keys they expect.
 */
#include "tests/patients/admissionrows.h"

#include "core/db/tdatabase.h"
#include "tests/support/testdatabase.h"
#include "core/db/tquery.h"

bool addAdmission(TestDatabase &t, const AdmissionRow &a)
{
    const QSqlDatabase c = t.connection();
    // The value for an unset time comes from the same conversion as the set ones, made for this
    // connection.
    const QVariant noTime = TDataBase::DateTimeValue(c, QDateTime());
    // The sex is fixed to 男. An archived value left unset is stored as 0, and doctorName has no
    // constructor parameter, so a test that needs it sets the member first.
    return t.exec(QStringLiteral("insert into EMR_DOC_EMR_INFO (ZhuYuanNo, RuYuanCount, PeopleName, PeopleEmrState,"
                                 " TagReciveUnitID, ZhuZhiYiShengUid, ZhuZhiYiShengName, ChuangHao, RuYuanDate,"
                                 " ChuYuanDate, GuiDang, RuYuanZhenDuan, BingAnHao, Sex)"
                                 " values (:zyh, :count, :name, :state, :dept, :doctor, :dname, :bed, :in, :out,"
                                 " :gd, :diag, :bah, '男')"),
                  {{QStringLiteral(":zyh"), a.zyh}, {QStringLiteral(":count"), a.count},
                   {QStringLiteral(":name"), a.name}, {QStringLiteral(":state"), a.state},
                   {QStringLiteral(":dept"), a.dept}, {QStringLiteral(":doctor"), a.doctor},
                   {QStringLiteral(":dname"), a.doctorName}, {QStringLiteral(":bed"), a.bed},
                   {QStringLiteral(":in"), a.in.isValid() ? TDataBase::DateTimeValue(c, a.in) : noTime},
                   {QStringLiteral(":out"), a.out.isValid() ? TDataBase::DateTimeValue(c, a.out) : noTime},
                   {QStringLiteral(":gd"), a.archived.isValid() ? a.archived : QVariant(0)},
                   {QStringLiteral(":diag"), a.diagnosis}, {QStringLiteral(":bah"), a.caseNo}});
}

// Keys keep the order of the statement and duplicates stay; admission 2 of Z1 gives "Z1/2", no
// rows give an empty list.
QStringList admissionKeys(TestDatabase &t, const QString &statement)
{
    TQuery q;
    t.db().ExecSql(q, statement);
    QStringList keys;
    for (q.First(); !q.Eof(); q.Next())
        keys << q.AsString(QStringLiteral("ZhuYuanNo")) + QLatin1Char('/') + q.AsString(QStringLiteral("RuYuanCount"));
    return keys;
}
