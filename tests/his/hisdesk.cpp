/*
 * Starts a program run, sets up a second database that plays the HIS, and gives tests helpers to
 * fill and read both sides. The constructor goes in a fixed order: program, outside database, ini
 * entries, configuration reset, connection, tables. A failure on the way is kept in m_error, and
 * that is what isValid() reports. The helpers for the outside side share one named connection,
 * which the destructor closes before the fixtures are destroyed.
 */
#include "tests/his/hisdesk.h"

#include "core/access/cperson.h"
#include "core/config/configmanage.h"
#include "core/datamodule/tdmod.h"
#include "core/db/outsideconnection.h"
#include "core/db/tdatabase.h"
#include "core/db/tquery.h"
#include "platform/inifile.h"
#include "platform/programfolder.h"
#include "platform/secretbox.h"

#include <QDir>
#include <QTest>
#include <QSqlError>
#include <QSqlQuery>

namespace {

// The connection is looked up by this name wherever it is needed, so no QSqlDatabase member has to
// be released before closing. It is separate from ADoCon_Interface, the program's own link.
const QString outsideName = QStringLiteral("hisdesk_setup");

// Both HIS tables get the same columns. %2 occurs twice and is filled in both places, so RYRQ and
// CYRQ share a type: text on SQLite, a timestamp of whole seconds otherwise.
QString tableStatement(const QString &name, bool sqlite)
{
    const QString time = sqlite ? QStringLiteral("text") : QStringLiteral("timestamp(0)");
    return QStringLiteral("create table %1 (ZYH varchar(50), CS integer, XM varchar(50), XB varchar(10), "
                          "KS varchar(50), CH varchar(80), ZT varchar(50), YS varchar(50), RYRQ %2, CYRQ %2)")
        .arg(name, time);
}

}

// The back end comes from the "backend" column of the running test row, so an object can be built
// only inside a test function whose data has that QString column. On an early return m_error is
// set and the outside database may be missing; check isValid() before using anything else.
HisDesk::HisDesk(const QString &program, MessageButton answer)
    : m_program(*static_cast<QString *>(QTest::qData("backend", qMetaTypeId<QString>())), program,
                ProgramFixture::NoSkin, answer)
{
    if (!m_program.isValid()) {
        m_error = m_program.error();
        return;
    }
    m_sqlite = m_program.database().isSqlite();
    // DMod is used unchecked here, which is why the validity check has to come first.
    DMod->Person->GZKH = QStringLiteral("D1");
    DMod->Person->Name = QStringLiteral("张医生");
    DMod->Person->DeptNo = QStringLiteral("01");
    DMod->Person->DeptName = QStringLiteral("内科");
    QSqlDatabase db;
    if (isSqlite()) {
        // m_file is the full path, used to create the file; the settings below carry just the file
        // name.
        m_file = QDir(m_program.database().folder()).filePath(QStringLiteral("his.db"));
        {
            // Opening the connection creates the database file. The inner block destroys the
            // handle before removeDatabase(), since Qt warns about a connection still in use when
            // a QSqlDatabase copy is alive.
            QSqlDatabase make = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("hisdesk_make"));
            make.setDatabaseName(m_file);
            make.open();
            make.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("hisdesk_make"));
        m_outside = {QString(), QStringLiteral("his.db"), QString(), QString()};
        GetIniFile().WriteString(QStringLiteral("SQL_LINK"), QStringLiteral("Driver_s"), QStringLiteral("QSQLITE"));
    } else {
        m_server = std::make_unique<TestDatabase>(QStringLiteral("postgresql"), TestDatabase::Schema::None);
        // The outside database's fixture takes the program folder; the program keeps its own.
        ProgramFolder::setPath(m_program.database().folder());
        ResetConfiguration();
        if (!m_server->isValid()) {
            m_error = m_server->error();
            return;
        }
        m_outside = m_server->settings();
        // From here on m_outside holds the protected form, and the ini file, the connection below
        // and configureInterface() all receive that form. The plain text contains a quote and a
        // semicolon, characters with a meaning in connection strings.
        m_outside.Password = SecretBox::protect(QStringLiteral("his'pass;word"));
        GetIniFile().WriteString(QStringLiteral("SQL_LINK"), QStringLiteral("Driver_s"), QStringLiteral("QPSQL"));
    }
    IniFile &ini = GetIniFile();
    ini.WriteString(QStringLiteral("SQL_LINK"), QStringLiteral("Server_s"), m_outside.Server);
    ini.WriteString(QStringLiteral("SQL_LINK"), QStringLiteral("Database_s"), m_outside.Database);
    ini.WriteString(QStringLiteral("SQL_LINK"), QStringLiteral("User_s"), m_outside.User);
    ini.WriteString(QStringLiteral("SQL_LINK"), QStringLiteral("Password_s"), m_outside.Password);
    // Comes after the last ini entry, so that what was configured before is dropped once driver
    // and settings are complete.
    ResetConfiguration();
    QString error;
    if (!OpenOutsideConnection(db, outsideName, isSqlite() ? QStringLiteral("QSQLITE") : QStringLiteral("QPSQL"),
                               m_outside, &error)) {
        m_error = error;
        return;
    }
    const bool sqlite = isSqlite();
    // The order matters at the end: V_BRXX selects from ZY_BRXX, so the table must exist first.
    // When a statement fails, outsideExec() has already stored the error, and the return leaves
    // the object invalid.
    for (const QString &statement :
         {QStringLiteral("create table JK_LX (BH varchar(50), LX varchar(10), JKLX varchar(50), SQL text, SQL_WHERE text)"),
          QStringLiteral("create table JK_CON (JKLX varchar(50), DBLX varchar(50), SERVER varchar(200), "
                         "DATANAME varchar(200), USID varchar(100), PASS text, connectstring text)"),
          QStringLiteral("create table JK_DZ (JKBH varchar(50), ZDMC varchar(50), DZZD varchar(200))"),
          tableStatement(QStringLiteral("ZY_BRXX"), sqlite), tableStatement(QStringLiteral("HIS_ZYDJ"), sqlite),
          QStringLiteral("create view V_BRXX as select * from ZY_BRXX")}) {
        if (!outsideExec(statement))
            return;
    }
}

// Closes the program's HIS link first, then the setup connection, whose prepared statements are
// dropped before it closes. DMod can be null if the program never came up. The members go after
// this body in reverse order, m_server before m_program, so both connections are closed while
// their databases still exist.
HisDesk::~HisDesk()
{
    if (DMod)
        DMod->ADoCon_Interface.Close();
    TQuery::ForgetPrepared(outsideName);
    QSqlDatabase db = QSqlDatabase::database(outsideName, false);
    CloseOutsideConnection(db, outsideName);
}

// linkHis(), outsideExec() and emr() write m_error too and nothing clears it, so a helper that
// fails later also turns the object invalid for good.
bool HisDesk::isValid() const
{
    return m_error.isEmpty();
}

QString HisDesk::error() const
{
    return m_error;
}

bool HisDesk::isSqlite() const
{
    return m_sqlite;
}

// Opens the program's link with the same driver and settings as the setup connection. Needs a
// valid object, since DMod is used unchecked.
bool HisDesk::linkHis()
{
    QString error;
    if (DMod->ADoCon_Interface.Open(isSqlite() ? QStringLiteral("QSQLITE") : QStringLiteral("QPSQL"), m_outside,
                                    &error))
        return true;
    m_error = error;
    return false;
}

// Values are bound by position to the ? marks; with no values the statement runs directly, without
// preparing. If preparing fails, exec() is skipped and lastError() still tells why. The warning
// puts the statement into the test log even where a caller checks just the bool.
bool HisDesk::outsideExec(const QString &statement, const QVariantList &values)
{
    QSqlQuery query(QSqlDatabase::database(outsideName, false));
    bool ok = false;
    if (values.isEmpty()) {
        ok = query.exec(statement);
    } else {
        ok = query.prepare(statement);
        for (const QVariant &v : values)
            query.addBindValue(v);
        ok = ok && query.exec();
    }
    if (!ok) {
        m_error = statement + QStringLiteral(": ") + query.lastError().text();
        qWarning("%s", qPrintable(m_error));
    }
    return ok;
}

// Unlike outsideExec(), takes named parameters such as :s and runs on the program's own database.
bool HisDesk::emr(const QString &statement, const SqlParams &params)
{
    if (m_program.database().exec(statement, params))
        return true;
    m_error = m_program.database().error();
    qWarning("%s", qPrintable(m_error));
    return false;
}

// The column name is pasted into the SQL, so it must be a plain column name; number and count are
// bound. The two date columns are read through AsDateTime, so that callers can compare a QDateTime
// on either back end. A null date gives an empty QVariant.
QVariant HisDesk::emrValue(const QString &zyh, int count, const QString &column)
{
    TQuery query;
    query.Run(m_program.database().connection(),
              QStringLiteral("select ") + column + QStringLiteral(" from EMR_DOC_EMR_INFO where ZhuYuanNo = :z and RuYuanCount = :n"),
              {{QStringLiteral(":z"), zyh}, {QStringLiteral(":n"), count}}, true);
    if (column.compare(QLatin1String("ChuYuanDate"), Qt::CaseInsensitive) == 0
        || column.compare(QLatin1String("RuYuanDate"), Qt::CaseInsensitive) == 0)
        return query.IsNull(column) ? QVariant() : QVariant(query.AsDateTime(column));
    return query.Value(column);
}

// The condition goes straight behind "where", so an empty string would be a syntax error; the
// default "1 = 1" counts the whole table.
int HisDesk::emrCount(const QString &condition)
{
    TQuery query;
    query.Run(m_program.database().connection(),
              QStringLiteral("select count(*) as n from EMR_DOC_EMR_INFO where ") + condition, {}, true);
    return query.AsInteger(QStringLiteral("n"));
}

// An invalid time becomes NULL, which is how addHis() stores an admission that isn't discharged
// yet.
QVariant HisDesk::outsideTime(const QDateTime &value) const
{
    if (!value.isValid())
        return QVariant();
    return TDataBase::DateTimeValue(QSqlDatabase::database(outsideName, false), value);
}

// The ten values follow the column list by position, so both must change together. A null state is
// written as NULL, while an empty but non-null one stays an empty text.
bool HisDesk::addHis(const QString &table, const Admission &a)
{
    return outsideExec(QStringLiteral("insert into ") + table
                           + QStringLiteral(" (ZYH, CS, XM, XB, KS, CH, ZT, YS, RYRQ, CYRQ) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                       {a.zyh, a.count, a.name, a.sex, a.dept, a.bed, a.state.isNull() ? QVariant() : QVariant(a.state),
                        a.doctor, outsideTime(a.admitted), outsideTime(a.discharged)});
}

bool HisDesk::configureInterface()
{
    // Pairs the aliases of the BRXX select below with the columns of V_BRXX, for example
    // PEOPLENAME with XM. A field added here needs its alias in that select as well.
    const struct {
        const char *zdmc, *dzzd;
    } fields[] = {{"ZHUYUANNO", "ZYH"},  {"RUYUANCOUNT", "CS"},      {"PEOPLENAME", "XM"},
                  {"SEX", "XB"},         {"TAGRECIVEUNITID", "KS"},  {"CHUANGHAO", "CH"},
                  {"PEOPLEEMRSTATE", "ZT"}, {"ZHUZHIYISHENGUID", "YS"}, {"RUYUANDATE", "RYRQ"},
                  {"CHUYUANDATE", "CYRQ"}};
    // The rows hang together by their keys: 'B1' ties JK_LX to JK_DZ, and 'HIS' ties JK_LX to its
    // JK_CON row. The 'A0' row goes in first, so a reader that took the first JK_CON row instead
    // of the matching one would get the wrong kind. The chain stops at the first failure.
    bool ok = emr(QStringLiteral("insert into EMR_InterfaceConfig (BH, InterfaceName, Server, DataBase, \"user\", "
                                 "PassWord, ZT) values ('09', 'JK', :s, :d, :u, :p, 1)"),
                  {{QStringLiteral(":s"), m_outside.Server},
                   {QStringLiteral(":d"), m_outside.Database},
                   {QStringLiteral(":u"), m_outside.User},
                   {QStringLiteral(":p"), m_outside.Password}})
        && outsideExec(QStringLiteral("insert into JK_LX values ('B1', 'BRXX', 'HIS', ?, 'where 1 = 1')"),
                       {QStringLiteral("select ZYH as ZHUYUANNO, CS as RUYUANCOUNT, XM as PEOPLENAME, XB as SEX, "
                                       "CH as CHUANGHAO, ZT as PEOPLEEMRSTATE, YS as ZHUZHIYISHENGUID, KS as TAGRECIVEUNITID, "
                                       "RYRQ as RUYUANDATE, CYRQ as CHUYUANDATE from V_BRXX")})
        && outsideExec(QStringLiteral("insert into JK_CON (JKLX, DBLX, SERVER) values ('A0', 'Other', '')"))
        && outsideExec(QStringLiteral("insert into JK_CON (JKLX, DBLX, SERVER) values ('HIS', 'SQL Server', '')"));
    for (const auto &field : fields)
        ok = ok && outsideExec(QStringLiteral("insert into JK_DZ values ('B1', ?, ?)"),
                               {QString::fromLatin1(field.zdmc), QString::fromLatin1(field.dzzd)});
    return ok;
}

// Updates rows and inserts none, so Emr_HisInterfaceSet must already have one for each column. An
// update that matches no row is no SQL error, so true doesn't prove that a mapping was changed.
// PeopleName, for instance, ends up pointing at XM of HIS_ZYDJ.
bool HisDesk::mapAdmissions()
{
    const struct {
        const char *column, *his;
    } map[] = {{"ZhuYuanNo", "ZYH"}, {"RuYuanCount", "CS"},     {"PeopleName", "XM"},       {"Sex", "XB"},
               {"TagReciveUnitID", "KS"}, {"ChuangHao", "CH"}, {"PeopleEmrState", "ZT"}, {"ZhuZhiYiShengUid", "YS"},
               {"RuYuanDate", "RYRQ"}, {"ChuYuanDate", "CYRQ"}};
    bool ok = true;
    for (const auto &row : map)
        ok = ok && emr(QStringLiteral("update Emr_HisInterfaceSet set yourtable = 'HIS_ZYDJ', yourfiled = :f "
                                      "where emrtable = 'EMR_DOC_EMR_INFO' and filedname = :c"),
                       {{QStringLiteral(":f"), QString::fromLatin1(row.his)}, {QStringLiteral(":c"), QString::fromLatin1(row.column)}});
    return ok;
}
