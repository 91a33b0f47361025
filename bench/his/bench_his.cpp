// The HIS links over a HIS database of each back end: doctordesk's department refresh of 300 HIS
// admissions (half of them new, half changed) with 100,000 admissions on each side, and admindesk's
// import of 5,000 HIS users without a mapped password. The server figures need EMR_TEST_PG.
#include "admindesk/his/thisinterface.h"
#include "bench/support/benchdatabase.h"
#include "bench/support/benchfigure.h"
#include "core/config/configmanage.h"
#include "core/db/outsidedatabase.h"
#include "core/db/tdatabase.h"
#include "core/profile/programprofile.h"
#include "patients/his/thisinterface.h"
#include "platform/inifile.h"
#include "platform/messageservice.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <cstdio>

namespace {

constexpr int admissions = 100000;
// The first 300 HIS rows belong to the refreshed department; load gives half of that number, 150,
// to the EMR side as already held.
constexpr int department = 300;
constexpr int users = 5000;

// The connection is passed by value, but copies of a QSqlDatabase share one connection. A failure
// prints the statement with the driver's text and returns false, so callers can chain steps with
// || and &&.
bool run(QSqlDatabase db, const QString &statement)
{
    QSqlQuery query(db);
    if (query.exec(statement))
        return true;
    std::fprintf(stderr, "%s: %s\n", qPrintable(statement), qPrintable(query.lastError().text()));
    return false;
}

// HIS: 100,000 admissions, 300 of department 01; EMR: 100,000 admissions of other departments and
// 150 of the 300 with another bed, so that the refresh adds 150 and updates 150.
bool load(QSqlDatabase his, QSqlDatabase emr)
{
    if (!run(his, "create table HIS_ZYDJ (ZYH varchar(50), CS integer, XM varchar(50), XB varchar(10), KS varchar(50), "
                  "CH varchar(30), ZT varchar(10), YS varchar(50))")
        || !run(his, "create table HIS_RY (RYDM varchar(50), XM varchar(50))"))
        return false;
    // All HIS rows go in under one transaction, since a commit per row would dominate the load
    // time.
    if (!his.transaction())
        return false;
    QSqlQuery h(his);
    h.prepare("insert into HIS_ZYDJ values (?, 1, ?, '1', ?, ?, '0', 'D1')");
    for (int i = 0; i < admissions; ++i) {
        h.addBindValue(QString("H%1").arg(i, 6, 10, QLatin1Char('0')));
        h.addBindValue(QString("病人%1").arg(i));
        // Row 7 becomes H000007 in department 01 with bed 7; from row 300 on the department is 99,
        // which the refresh of 01 does not ask for.
        h.addBindValue(i < department ? "01" : "99");
        h.addBindValue(QString::number(i % 60));
        if (!bench::loadExec(h))
            return false;
    }
    QSqlQuery u(his);
    u.prepare("insert into HIS_RY values (?, ?)");
    for (int i = 0; i < users; ++i) {
        u.addBindValue(QString("U%1").arg(i, 5, 10, QLatin1Char('0')));
        u.addBindValue(QString("用户%1").arg(i));
        if (!bench::loadExec(u))
            return false;
    }
    // The indexes are created after the rows, which is cheaper than maintaining them during
    // 100,000 inserts, and analyze comes last so that the planner's statistics describe the full
    // tables.
    if (!his.commit() || !run(his, "create index his_zydj_zyh on HIS_ZYDJ (ZYH)")
        || !run(his, "create index his_zydj_ks on HIS_ZYDJ (KS)") || !run(his, "analyze"))
        return false;
    if (!emr.transaction())
        return false;
    QSqlQuery e(emr);
    e.prepare("insert into EMR_DOC_EMR_INFO (ZhuYuanNo, RuYuanCount, PeopleName, Sex, TagReciveUnitID, ChuangHao, "
              "PeopleEmrState, ZhuZhiYiShengUid) values (?, 1, ?, '男', ?, ?, '在院', 'D1')");
    for (int i = 0; i < admissions; ++i) {
        // The first 150 rows repeat HIS numbers in department 01 with the bed X, which the HIS
        // side does not use. Row 149 is H000149, while row 150 is E000150 in department 98, so
        // H000150 to H000299 are missing here and have to be added by the refresh.
        const bool held = i < department / 2;
        e.addBindValue(held ? QString("H%1").arg(i, 6, 10, QLatin1Char('0')) : QString("E%1").arg(i, 6, 10, QLatin1Char('0')));
        e.addBindValue(QString("病人%1").arg(i));
        e.addBindValue(held ? "01" : "98");
        e.addBindValue(held ? QString("X") : QString::number(i % 60));
        if (!bench::loadExec(e))
            return false;
    }
    if (!emr.commit())
        return false;
    // Tells the interface which HIS column feeds each EMR column. These are updates, so the
    // setting rows must already exist; an update that matches no row still succeeds and would
    // leave its column unmapped.
    for (const char *column : {"ZhuYuanNo", "RuYuanCount", "PeopleName", "Sex", "TagReciveUnitID", "ChuangHao",
                               "PeopleEmrState", "ZhuZhiYiShengUid"}) {
        // This string is a HIS column name and hides the connection parameter of the same name. YS
        // is the fallback of the chain, so a column added to the list without its own branch would
        // silently be mapped to YS.
        const QString his = QString(column) == "ZhuYuanNo" ? "ZYH" : QString(column) == "RuYuanCount" ? "CS"
            : QString(column) == "PeopleName" ? "XM" : QString(column) == "Sex" ? "XB"
            : QString(column) == "TagReciveUnitID" ? "KS" : QString(column) == "ChuangHao" ? "CH"
            : QString(column) == "PeopleEmrState" ? "ZT" : "YS";
        if (!run(emr, QString("update Emr_HisInterfaceSet set yourtable = 'HIS_ZYDJ', yourfiled = '%1' "
                              "where emrtable = 'EMR_DOC_EMR_INFO' and filedname = '%2'").arg(his, column)))
            return false;
    }
    // Maps the user table's code and name to HIS_RY, then refreshes the EMR statistics once all
    // rows are in place.
    return run(emr, "update Emr_HisInterfaceSet set yourtable = 'HIS_RY', yourfiled = 'RYDM' where emrtable = 'EMR_YHB' "
                    "and filedname = 'GZKH'")
        && run(emr, "update Emr_HisInterfaceSet set yourtable = 'HIS_RY', yourfiled = 'XM' where emrtable = 'EMR_YHB' "
                    "and filedname = 'XM'")
        && run(emr, "analyze");
}

// A failed statement or an empty result gives -1, which none of the checks in measure accepts.
int count(QSqlDatabase db, const QString &statement)
{
    QSqlQuery query(db);
    return query.exec(statement) && query.next() ? query.value(0).toInt() : -1;
}

// Prepares both databases, times the department refresh and the user import, and checks the rows
// after each. A figure is reported only when both checks pass, so wrong results never appear as
// timings.
bool measure(const QString &backend)
{
    // The HIS database first: the program folder stays the module's.
    TestDatabase his(backend, TestDatabase::Schema::None);
    bench::ModuleDatabase m(backend);
    if (!m.isValid() || !his.isValid()) {
        std::fprintf(stderr, "%s: %s%s\n", qPrintable(backend), qPrintable(m.error()), qPrintable(his.error()));
        return false;
    }
    TestDatabase &main = m.database();
    TDMod &module = m.module();
    ResetConfiguration();
    const ConnectionSettings outside = his.settings();
    IniFile &ini = GetIniFile();
    // The link settings follow the back end under test. For SQLite the database entry is a file
    // path in the HIS database's folder, otherwise it is the server's database name.
    ini.WriteString("SQL_LINK", "Driver_s", main.isSqlite() ? "QSQLITE" : "QPSQL");
    ini.WriteString("SQL_LINK", "Server_s", outside.Server);
    ini.WriteString("SQL_LINK", "Database_s", main.isSqlite() ? QDir(his.folder()).filePath("emr.mdb") : outside.Database);
    ini.WriteString("SQL_LINK", "User_s", outside.User);
    ResetConfiguration();
    if (!m.isConnected() || !load(his.connection(), main.connection()))
        return false;
    // Hands over a plain pointer; the module's smart pointer keeps ownership, so the database must
    // stay alive while the person uses it.
    module.Person->SetDataBase(module.DataBase.get());

    QElapsedTimer timer;
    timer.start();
    {
        OutsideDatabase hisLink(his.connection());
        THisInterface link(*module.DataBase, hisLink);
        // Adding runs before updating: the 150 missing admissions come in first, then the 150 held
        // ones lose their bed X. The inner block puts construction and destruction of the links
        // into the measured time.
        link.ImportNewPatients("01", nullptr);
        link.UpdatePatients("01", nullptr);
    }
    const double refresh = timer.nsecsElapsed() / 1e6;
    // 150 held plus 150 added must make 300 in department 01, and no bed X may remain, since HIS
    // beds run from 0 to 59. The first count proves the adding and the second the updating.
    if (count(main.connection(), "select count(*) from EMR_DOC_EMR_INFO where TagReciveUnitID = '01'") != department
        || count(main.connection(), "select count(*) from EMR_DOC_EMR_INFO where ChuangHao = 'X'") != 0) {
        std::fprintf(stderr, "the refresh wrote the wrong rows\n");
        return false;
    }
    // Restarted after the checks, so the two count queries do not weigh on the import figure.
    timer.restart();
    bool imported = false;
    {
        // A different class from the one above despite the shared name; the namespace selects
        // admindesk's version.
        admindesk::THisInterface link(*module.DataBase);
        imported = link.ImportTable(2, false);
    }
    const double import = timer.nsecsElapsed() / 1e6;
    // A lower bound instead of an exact count, so users already present in the table do not fail
    // the check.
    if (!imported || count(main.connection(), "select count(*) from EMR_YHB") < users) {
        std::fprintf(stderr, "the user import failed\n");
        return false;
    }
    const QByteArray name = backend == QLatin1String("sqlite") ? "sqlite" : "postgresql";
    // Both results are stored before they are combined, so the second figure is reported even when
    // the first misses its limit.
    const bool a = bench::reportFigure(("his_department_refresh_300_of_100000_ms_" + name).constData(), refresh, "ms", 1000);
    const bool b = bench::reportFigure(("his_admin_import_5000_users_ms_" + name).constData(), import, "ms", 3000);
    return a && b;
}

}

int main(int argc, char **argv)
{
    // Must be set before QApplication is constructed, because Qt chooses its platform plugin
    // there; with offscreen no display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ProgramProfile::setCurrent(ProgramProfile::forProgram(QStringLiteral("doctordesk")));
    MessageService::setResponder([](const MessageRequest &request) {
        std::fprintf(stderr, "message: %s\n", qPrintable(request.text));
        return MessageButton::Ok;
    });
    return bench::onEachBackend(measure);
}
