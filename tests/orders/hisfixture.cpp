/*
 * Sets up two databases for the order tests, the program's own and a second one for the hospital
 * system, and links them by handing the second connection to the data module. The constructor
 * stops at the first failure and keeps its text, so a test has to ask isValid() before using
 * anything else. Statements on the second database go through his(), insert() and value().
 */
#include "tests/orders/hisfixture.h"

#include "orders/hisschema.h"

#include "core/db/tdatabase.h"
#include "core/datamodule/tdmod.h"

#include <QSqlError>
#include <QSqlQuery>

const QString HisFixture::InpatientNo = QStringLiteral("Z001");
const QString HisFixture::Doctor = QStringLiteral("张医生");

// Schema::None leaves the second database without tables, as HisSchema::create() makes them.
HisFixture::HisFixture() : m_his(TestDatabase::Schema::None)
{
    if (!m_program.isValid()) {
        m_error = m_program.error();
        return;
    }
    if (!m_his.isValid()) {
        m_error = m_his.error();
        return;
    }
    QSqlDatabase db = m_his.connection();
    if (!HisSchema::create(db, false, &m_error))
        return;
    DMod->ADoCon_Interface.Hold(db);
    DMod->Person->GZKH = QStringLiteral("D1");
    DMod->Person->Name = Doctor;
    DMod->Person->DeptNo = QStringLiteral("01");
    DMod->Person->DeptName = QStringLiteral("内科");
    // The doctor belongs to department 01, whereas the patient's TagReciveUnitID is 02, so both
    // departments must exist.
    if (!m_program.database().exec(
            QStringLiteral("insert into Emr_KB (BH, KSMC) values ('01', '内科'), ('02', '外科')")))
        m_error = m_program.database().error();
    else if (!m_program.database().exec(
                 QStringLiteral("insert into EMR_DOC_EMR_INFO (ZhuYuanNo, RuYuanCount, PeopleName, Sex, NianLing_Sui, "
                                "BingQu, ChuangHao, TagReciveUnitID) values (:zyh, :n, '王五', '男', 56, '一病区', '12', "
                                "'02')"),
                 {{QStringLiteral(":zyh"), InpatientNo}, {QStringLiteral(":n"), Admission}}))
        m_error = m_program.database().error();
}

HisFixture::~HisFixture()
{
    // Guards against the data module not being there.
    if (DMod)
        DMod->ADoCon_Interface.Close();
}

bool HisFixture::isValid() const
{
    return m_error.isEmpty();
}

QString HisFixture::error() const
{
    return m_error;
}

bool HisFixture::isServer() const
{
    return !m_his.isSqlite();
}

ConnectionSettings HisFixture::hisSettings() const
{
    return m_his.settings();
}

bool HisFixture::his(const QString &statement, const QVariantList &values)
{
    QSqlQuery query(m_his.connection());
    bool ok = false;
    if (values.isEmpty()) {
        ok = query.exec(statement);
    } else {
        query.prepare(statement);
        for (const QVariant &v : values)
            query.addBindValue(v);
        ok = query.exec();
    }
    if (ok)
        return true;
    // The text stays after later statements succeed, so one failure makes isValid() false for
    // good.
    m_error = query.lastError().text();
    qWarning("%s: %s", qPrintable(statement), qPrintable(m_error));
    return false;
}

// keys() and values() of a map both follow key order, so columns and marks match: {B: 2, A: 1}
// gives "(A, B) values (?, ?)" bound to 1, 2. Table and column names go into the statement as they
// are.
bool HisFixture::insert(const QString &table, const QVariantMap &values)
{
    QStringList marks;
    for (int i = 0; i < values.size(); ++i)
        marks << QStringLiteral("?");
    return his(QStringLiteral("insert into %1 (%2) values (%3)")
                   .arg(table, values.keys().join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
               values.values());
}

QVariant HisFixture::value(const QString &statement, const QVariantList &values)
{
    return TestDatabase::valueOn(m_his.connection(), statement, values);
}

QVariant HisFixture::time(const QDateTime &value) const
{
    return TDataBase::DateTimeValue(m_his.connection(), value);
}

void HisFixture::unlink()
{
    // The destructor calls Close() again after this, so closing twice has to be possible.
    DMod->ADoCon_Interface.Close();
}
