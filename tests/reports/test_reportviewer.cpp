/*
 * Drives the report viewer form as a user would: fields are filled, buttons clicked, and the
 * lists, labels, message texts and PDF files compared. Most tests take the same path: a
 * ProgramFixture supplies the program database and folder, makeStandIns builds the three SQLite
 * files there, addLinks registers them, and then the form is constructed. That order matters
 * because the constructor already reports interfaces it cannot use. Expected dates are counted
 * back from today, so the rows stay inside or outside the default search period whenever the tests
 * run. The layout test needs none of this and works on a report built in memory.
 */
#include "core/datamodule/tdmod.h"
#include "core/config/configmanage.h"
#include "pageeditor/model/documentstream.h"
#include "editor/reports/Frm_BGmain.h"
#include "editor/reports/labreportlayout.h"
#include "platform/inifile.h"
#include "pageeditor/model/pagedocument.h"
#include "pageeditor/pageeditor.h"
#include "tests/support/programfixture.h"
#include "tests/support/testfiles.h"

#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QProcess>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTextCursor>
#include <QTextDocument>
#include <QTreeWidget>
#include <QtTest>

// The report viewer over stand-in SQLite LIS, PACS and interface databases in the program folder,
// its configuration rows on both back ends: the two forms of the base condition, bound values, refused
// configuration, the end day, distinct reports, colours, the printed layouts and jobs.
class TestReportViewer : public QObject {
    Q_OBJECT
private slots:
    void labSearch_data();
    void labSearch();
    void refusedConfiguration_data();
    void refusedConfiguration();
    // QtTest calls the slot with the _data suffix first; the tests without columns of their own
    // take just the backend rows.
    void notEnabled_data() { TestDatabase::addBackendRows(); }
    void notEnabled();
    void driverSetting_data();
    void driverSetting();
    void labReport_data() { TestDatabase::addBackendRows(); }
    void labReport();
    void labLayout();
    void labPrint_data() { TestDatabase::addBackendRows(); }
    void labPrint();
    void examination_data() { TestDatabase::addBackendRows(); }
    void examination();
};

namespace {

// The one message expected for a refused laboratory configuration, whichever setting is at fault.
const QString lisFailed = QStringLiteral("对不起，您的系统参数不正确或者尚未开通查看LIS报告单的功能！");

// Binds the values to the question marks in order. A failed prepare or exec gives false, so
// callers can chain calls with && and stop at the first failure; a failed exec also logs the
// statement with the driver's error.
bool run(QSqlDatabase &db, const QString &statement, const QVariantList &values = {})
{
    QSqlQuery query(db);
    if (!query.prepare(statement))
        return false;
    for (const QVariant &v : values)
        query.addBindValue(v);
    if (!query.exec()) {
        qWarning("%s: %s", qPrintable(statement), qPrintable(query.lastError().text()));
        return false;
    }
    return true;
}

// One SQLite file of the program folder, built by the statements.
bool makeFile(const QString &folder, const QString &name, const std::function<bool(QSqlDatabase &)> &fill)
{
    // The result is kept outside the block because the handle must be destroyed before
    // removeDatabase. The queries made by fill must be gone by then too, which holds as run keeps
    // its query local.
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "standin_" + name);
        db.setDatabaseName(QDir(folder).filePath(name));
        ok = db.open() && fill(db);
        db.close();
    }
    QSqlDatabase::removeDatabase("standin_" + name);
    return ok;
}

// Gives the text form used in the date columns and in the list entries, for example "2026-12-19
// 09:30:00". Year first and fixed widths make text order equal to time order.
QString stamp(const QDate &day, const QString &time)
{
    return day.toString("yyyy-MM-dd") + " " + time;
}

// What makeStandIns writes into the interface database. The defaults give a working setup, so a
// test changes just the setting it is about.
struct Interfaces {
    // Stored as it stands for the laboratory reports; for the examinations it matters only whether
    // it is empty.
    QString where;              // SQL_WHERE of both kinds
    QString labSql = "select * from JY_RESULT";
    // Stored as the column that stands for the role BLH in the laboratory result.
    QString patientColumn = "BLH";
    QString table = "JY_RESULT";
};

// Builds jk.db with the interface descriptions, lis.db with laboratory results and pacs.db with
// examination reports, and returns true only when all three succeeded. The tables are created
// without a check for existing ones, so a second call in the same folder fails.
bool makeStandIns(ProgramFixture &f, const Interfaces &config)
{
    const QString folder = f.database().folder();
    const QDate today = QDate::currentDate();
    const bool own = !config.where.isEmpty();
    // A base condition is appended to the default statement as well as stored in SQL_WHERE: "WHERE
    // SBMC <> 'X'" gives "select * from JY_RESULT WHERE SBMC <> 'X'". A statement set by the test
    // is kept unchanged, so a refused one reaches the viewer exactly as written.
    const QString labSql = own && config.labSql == "select * from JY_RESULT" ? "select * from JY_RESULT " + config.where
                                                                             : config.labSql;
    // The laboratory condition cannot be reused here because JC_BG has no SBMC column, so any base
    // condition switches on this fixed one, which drops report P3.
    const QString examWhere = own ? QString("WHERE JCXM <> 'X'") : QString();
    const QString examSql = "select BGBH, JCXM, ZDRQ, BGNR from JC_BG " + examWhere;
    const bool jk = makeFile(folder, "jk.db", [&](QSqlDatabase &db) {
        bool ok = run(db, "create table JK_LX (BH text, LX text, JKLX text, SQL text, SQL_WHERE text)")
            && run(db, "create table JK_DZ (JKBH text, ZDMC text, DZZD text)")
            && run(db, "create table JK_TABLE (JKBH text, JK_TABLE text)")
            && run(db, "insert into JK_LX values ('1', 'JYBG', '', ?, ?)", {labSql, config.where})
            && run(db, "insert into JK_LX values ('2', 'JCBG', '', ?, ?)", {examSql, examWhere})
            && run(db, "insert into JK_TABLE values ('1', ?)", {config.table});
        // Role and column have the same name in these rows, hence the second value is bound twice.
        // The BLH row of the laboratory follows separately since its column is configurable.
        for (const auto &role : {std::pair{"1", "BRXM"}, {"1", "JYSJ"}, {"2", "BRXM"}, {"2", "ZDRQ"}})
            ok = ok && run(db, "insert into JK_DZ values (?, ?, ?)", {role.first, role.second, role.second});
        return ok && run(db, "insert into JK_DZ values ('1', 'BLH', ?)", {config.patientColumn})
            && run(db, "insert into JK_DZ values ('2', 'BLH', 'BLH')")
            && run(db, "insert into JK_DZ values ('1', 'DYSX', 'XH')");
    });
    // Each row is one measured item, and rows with the same JYH make up one report.
    const bool lis = makeFile(folder, "lis.db", [&](QSqlDatabase &db) {
        bool ok = run(db, "create table JY_RESULT (JYH text, JYSJ text, BLH text, BRXM text, SBMC text, SJKS text, "
                          "YBLX text, XB text, SJSJ text, SJYS text, NL text, BCH text, ZD text, MC text, JG text, "
                          "DW text, CKZ text, TSXX text, JYCZY text, SHR text, XH integer)");
        // The seven rows give five reports. R1 has three items stored in the order 2, 1, 3, so
        // sorting by XH is visible, and it is dated this afternoon to test that the end day counts
        // in full. R3 lies ten days back, outside the default period. R4 belongs to another
        // patient, and R5 has the instrument X that the base condition removes.
        const struct {
            const char *jyh;
            int daysAgo;
            const char *time, *blh, *name, *instrument, *item, *value, *hint;
            int order;
        } rows[] = {
            {"R1", 0, "15:00:00", "Z001", "张三", "血常规仪", "白细胞", "12.5", "↑", 2},
            {"R1", 0, "15:00:00", "Z001", "张三", "血常规仪", "红细胞", "3.1", "↓", 1},
            {"R1", 0, "15:00:00", "Z001", "张三", "血常规仪", "血小板", "200", "", 3},
            {"R2", 3, "08:30:00", "Z001", "张三", "生化仪", "血糖", "5.6", "", 1},
            {"R3", 10, "09:00:00", "Z001", "张三", "生化仪", "血脂", "1.2", "", 1},
            {"R4", 1, "10:00:00", "Z002", "李四", "生化仪", "血糖", "7.0", "↑", 1},
            {"R5", 1, "11:00:00", "Z001", "张三", "X", "旧仪器", "1", "", 1},
        };
        // The fourth bound value is the sampling or request column SJSJ, set to 07:00 on the
        // report's own day so that it differs from the report time.
        for (const auto &r : rows)
            ok = ok && run(db, "insert into JY_RESULT values (?, ?, ?, ?, ?, '内科', '血液', '男', ?, '王医生', '45', "
                               "'12', '发热', ?, ?, '', '', ?, '赵检验', '钱审核', ?)",
                           {r.jyh, stamp(today.addDays(-r.daysAgo), r.time), r.blh, r.name, r.instrument,
                            stamp(today.addDays(-r.daysAgo), "07:00:00"), r.item, r.value, r.hint, r.order});
        return ok;
    });
    // The body is saved in the program's own stream format, which lets the viewer load P1 and lets
    // the test compare its text. P2 gets bytes in another format to reach the message for reports
    // that cannot be displayed.
    PageDocument document;
    QTextCursor(document.area(EditorArea::Body)).insertText("胸部CT：未见异常");
    const QByteArray body = DocumentStream::save(document);
    const bool pacs = makeFile(folder, "pacs.db", [&](QSqlDatabase &db) {
        return run(db, "create table JC_BG (BGBH text, BLH text, BRXM text, JCXM text, ZDRQ text, BGNR blob)")
            && run(db, "insert into JC_BG values ('P1', 'Z001', '张三', '胸部CT', ?, ?)", {stamp(today, "15:00:00"), body})
            && run(db, "insert into JC_BG values ('P2', 'Z001', '张三', '心电图', ?, ?)",
                   {stamp(today.addDays(-2), "09:00:00"), QByteArray("{\\rtf1 not ours}")})
            && run(db, "insert into JC_BG values ('P3', 'Z001', '张三', 'X', ?, ?)", {stamp(today, "10:00:00"), body});
    });
    // The outside files are SQLite whatever backend holds the program's own tables, so the driver
    // for outside connections is set here; driverSetting later removes or replaces this entry.
    GetIniFile().WriteString("SQL_LINK", "Driver_r", "QSQLITE");
    return jk && lis && pacs;
}

// Registers the three files in the program database, on the backend of the current row. The two
// flags switch off the interface database and the laboratory; PACS stays on.
bool addLinks(ProgramFixture &f, bool jk = true, bool lis = true)
{
    TestDatabase &t = f.database();
    // The column name user is quoted because it is a reserved word in PostgreSQL. Server stays
    // empty, and the database is a bare file name to be found in the program folder.
    const QString insert = QStringLiteral("insert into EMR_InterfaceConfig (BH, InterfaceName, Server, DataBase, "
                                          "\"user\", PassWord, ZT) values (:bh, :name, '', :file, 'reader', :password, :zt)");
    const auto row = [&](const char *bh, const char *name, const char *file, const char *password, bool on) {
        return t.exec(insert, {{QStringLiteral(":bh"), QString::fromLatin1(bh)}, {QStringLiteral(":name"), QString::fromLatin1(name)},
                               {QStringLiteral(":file"), QString::fromLatin1(file)},
                               {QStringLiteral(":password"), QString::fromLatin1(password)}, {QStringLiteral(":zt"), on ? 1 : 0}});
    };
    // PACS alone carries a password, in plain form, so that driverSetting can search the error
    // text for it.
    return row("01", "PACS", "pacs.db", "plain-secret", true) && row("02", "LIS", "lis.db", "", lis)
           && row("03", "JK", "jk.db", "", jk);
}

// Returns the texts of the top-level entries sorted, so comparisons do not depend on the order in
// the tree; the expected list has to be sorted the same way. The form must have a tree with this
// object name.
QStringList nodes(QWidget *form, const char *list)
{
    auto *tree = form->findChild<QTreeWidget *>(list);
    QStringList texts;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        texts << tree->topLevelItem(i)->text(0);
    texts.sort();
    return texts;
}

// The button's slots run before click returns, so messages and lists can be compared on the next
// line.
void click(QWidget *form, const char *button)
{
    form->findChild<QPushButton *>(button)->click();
}

}

// Crosses seven searches with each backend. The expected entries have the form instrument(date
// time), one per report however many items it has.
void TestReportViewer::labSearch_data()
{
    TestDatabase::addBackendColumn();
    QTest::addColumn<QString>("where");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("anyDate");
    QTest::addColumn<QStringList>("found");
    const QString today = QDate::currentDate().toString("yyyy-MM-dd");
    const QString threeAgo = QDate::currentDate().addDays(-3).toString("yyyy-MM-dd");
    const QString oneAgo = QDate::currentDate().addDays(-1).toString("yyyy-MM-dd");
    const QString tenAgo = QDate::currentDate().addDays(-10).toString("yyyy-MM-dd");
    const QString r1 = "血常规仪(" + today + " 15:00:00)";
    const QString r2 = "生化仪(" + threeAgo + " 08:30:00)";
    const QString r3 = "生化仪(" + tenAgo + " 09:00:00)";
    const QString r4 = "生化仪(" + oneAgo + " 10:00:00)";
    const QString r5 = "X(" + oneAgo + " 11:00:00)";
    // With the number alone, the default period finds R1, R2 and R5, and any date adds R3. Number
    // and name of different patients find nothing, which shows that both conditions apply
    // together. The name with quotes would match every row if it were pasted into the statement
    // rather than bound. The base condition is given once in capitals and once in small letters,
    // as both must be recognised.
    const struct {
        const char *tag, *where, *number, *name;
        bool anyDate;
        QStringList found;
    } cases[] = {
        {"number, last week with the end day", "", "Z001", "", false, {r1, r2, r5}},
        {"number, any date", "", "Z001", "", true, {r1, r2, r3, r5}},
        {"name", "", "", "李四", false, {r4}},
        {"number and name", "", "Z001", "李四", false, {}},
        {"quoted name matches nothing", "", "", "x' or '1'='1", true, {}},
        {"base condition, number", "WHERE SBMC <> 'X'", "Z001", "", false, {r1, r2}},
        {"base condition, name", "where SBMC <> 'X'", "", "张三", true, {r1, r2, r3}},
    };
    for (const QString &backend : TestDatabase::backendNames())
        for (const auto &c : cases)
            QTest::newRow(qPrintable(backend + ": " + c.tag))
                << backend << QString(c.where) << QString(c.number) << QString(c.name) << c.anyDate << c.found;
}

// Runs the same number, name and date choice through the laboratory search and then the
// examination search.
void TestReportViewer::labSearch()
{
    QFETCH(QString, where);
    QFETCH(QString, number);
    QFETCH(QString, name);
    QFETCH(bool, anyDate);
    QFETCH(QStringList, found);
    // Declared before the form so that it is destroyed after it; the form uses the fixture's
    // database and messages.
    ProgramFixture f("doctordesk");
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    Interfaces config;
    config.where = where;
    QVERIFY(makeStandIns(f, config));
    QVERIFY(addLinks(f));

    // The patient number passed here must appear in both number fields. Rows that search by name
    // alone overwrite it with an empty text below.
    TBG_Fmain form(nullptr, TDMod::DocumentContextOf(DMod), "Z001");
    QCOMPARE(f.messages().count(), 0);
    QCOMPARE(form.findChild<QLineEdit *>("ed_jyblh")->text(), QStringLiteral("Z001"));
    QCOMPARE(form.findChild<QLineEdit *>("ed_jcblh")->text(), QStringLiteral("Z001"));
    form.findChild<QLineEdit *>("ed_jyblh")->setText(number);
    form.findChild<QLineEdit *>("ed_jyxm")->setText(name);
    form.findChild<QCheckBox *>("cb_jybxrq")->setChecked(anyDate);
    click(&form, "JYDCX");
    QCOMPARE(f.messages().texts(), QStringList());
    // nodes returns sorted texts, so the expected list is sorted too.
    found.sort();
    QCOMPARE(nodes(&form, "tv_jyls"), found);

    // the examination list under the same base condition
    form.findChild<QLineEdit *>("ed_jcblh")->setText(number.isEmpty() ? QString() : number);
    form.findChild<QLineEdit *>("ed_jcxm")->setText(name);
    form.findChild<QCheckBox *>("cb_jcbxrq")->setChecked(anyDate);
    click(&form, "JCDCX");
    QCOMPARE(f.messages().texts(), QStringList());
    // P3 is dated today, so the period cannot hide it. It is missing when a base condition is set,
    // when neither a number nor any date is chosen, or when the name is another patient's or the
    // quoted one.
    const bool withX = where.isEmpty() && (anyDate || !number.isEmpty()) && name != "李四" && !name.startsWith("x'");
    // X sorts before the Chinese names, so P3 comes first whenever it is listed. An empty list
    // joins to an empty text and counts as not found.
    QCOMPARE(nodes(&form, "tv_jcls").join(",").startsWith("X("), withX);
}

// Each case spoils one setting and leaves the others at working values, so a failure points to the
// setting that was let through.
void TestReportViewer::refusedConfiguration_data()
{
    TestDatabase::addBackendColumn();
    QTest::addColumn<QString>("labSql");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("where");
    // Even a column name in double quotes, which SQLite itself would accept, is refused: a plain
    // name is required. In the last case makeStandIns also appends the condition, so the statement
    // reads "select * from JY_RESULT or 1=1".
    const struct {
        const char *tag, *sql, *column, *table, *where;
    } cases[] = {
        {"column with a statement", "select * from JY_RESULT", "BLH = BLH or 1=1 --", "JY_RESULT", ""},
        {"column quoted", "select * from JY_RESULT", "\"BLH\"", "JY_RESULT", ""},
        {"table list with a statement", "select * from JY_RESULT", "BLH", "JY_RESULT; delete from JY_RESULT", ""},
        {"not a select", "delete from JY_RESULT", "BLH", "JY_RESULT", ""},
        {"two statements", "select * from JY_RESULT; delete from JY_RESULT", "BLH", "JY_RESULT", ""},
        {"comment", "select * from JY_RESULT /* x */", "BLH", "JY_RESULT", ""},
        {"base condition not a where", "select * from JY_RESULT", "BLH", "JY_RESULT", "or 1=1"},
    };
    for (const QString &backend : TestDatabase::backendNames())
        for (const auto &c : cases)
            QTest::newRow(qPrintable(backend + ": " + c.tag))
                << backend << QString(c.sql) << QString(c.column) << QString(c.table) << QString(c.where);
}

// A refused setting must give one message and an empty list, and must leave the laboratory table
// as it was.
void TestReportViewer::refusedConfiguration()
{
    QFETCH(QString, labSql);
    QFETCH(QString, column);
    QFETCH(QString, table);
    QFETCH(QString, where);
    ProgramFixture f("doctordesk");
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    Interfaces config;
    config.labSql = labSql;
    config.patientColumn = column;
    config.table = table;
    config.where = where;
    QVERIFY(makeStandIns(f, config));
    QVERIFY(addLinks(f));

    TBG_Fmain form(nullptr, TDMod::DocumentContextOf(DMod), "Z001");
    click(&form, "JYDCX");
    // The comparison covers messages since the form was constructed, so construction itself must
    // stay silent and the click must report exactly once.
    QCOMPARE(f.messages().texts(), QStringList{lisFailed});
    QCOMPARE(nodes(&form, "tv_jyls"), QStringList());
    // The table is counted over a separate connection, independent of what the viewer opened.
    QSqlDatabase lis = QSqlDatabase::addDatabase("QSQLITE", "check");
    lis.setDatabaseName(QDir(f.database().folder()).filePath("lis.db"));
    QVERIFY(lis.open());
    QSqlQuery count(lis);
    QVERIFY(count.exec("select count(*) from JY_RESULT") && count.next());
    // Seven is the number of rows makeStandIns inserted; a delete that got through would lower it.
    QCOMPARE(count.value(0).toInt(), 7);
    // The query, then the connection handle, have to let go before removeDatabase, just as in
    // makeFile.
    count = QSqlQuery();
    lis.close();
    lis = QSqlDatabase();
    QSqlDatabase::removeDatabase("check");
}

// With the interface database and the laboratory off but PACS on, the constructor and the
// examination search give the general message, while the laboratory search names its own
// interface.
void TestReportViewer::notEnabled()
{
    ProgramFixture f("doctordesk");
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    QVERIFY(makeStandIns(f, {}));
    QVERIFY(addLinks(f, false, false));
    TBG_Fmain form(nullptr, TDMod::DocumentContextOf(DMod), "Z001");
    QCOMPARE(f.messages().texts(), QStringList{"接口未启用"});
    // Messages accumulate in the fixture, so they are cleared before each step to compare that
    // step alone.
    f.messages().clear();
    click(&form, "JYDCX");
    QCOMPARE(f.messages().texts(), QStringList{"Lis接口未启用"});
    f.messages().clear();
    click(&form, "JCDCX");
    QCOMPARE(f.messages().texts(), QStringList{"接口未启用"});
    f.messages().clear();
    // Changes the fields first so that the button has something to reset: the laboratory number
    // still holds Z001 from the constructor, and the name is filled here.
    form.findChild<QLineEdit *>("ed_jcblh")->clear();
    form.findChild<QLineEdit *>("ed_jyxm")->setText("张三");
    click(&form, "RzButton3");
    QCOMPARE(form.findChild<QLineEdit *>("ed_jyblh")->text(), QString());
    QCOMPARE(form.findChild<QLineEdit *>("ed_jyxm")->text(), QString());
    form.show();
    // The key press has to reach an active window, otherwise F6 might not trigger the form's
    // shortcut.
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QTest::keyClick(&form, Qt::Key_F6);
    QVERIFY(!form.isVisible());
}

// The two rows cover the fallback to Driver_s and the precedence of Driver_r when both entries
// exist.
void TestReportViewer::driverSetting_data()
{
    TestDatabase::addBackendColumn();
    QTest::addColumn<QString>("driverR");   // "" leaves Driver_r out
    QTest::addColumn<bool>("opens");
    for (const QString &backend : TestDatabase::backendNames()) {
        QTest::newRow(qPrintable(backend + ": Driver_s when Driver_r is missing")) << backend << QString() << true;
        QTest::newRow(qPrintable(backend + ": Driver_r before Driver_s")) << backend << QString("QPSQL") << false;
    }
}

// Driver_s is SQLite in both rows, so the outcome depends on Driver_r alone.
void TestReportViewer::driverSetting()
{
    QFETCH(QString, driverR);
    QFETCH(bool, opens);
    ProgramFixture f("doctordesk");
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    QVERIFY(makeStandIns(f, {}));
    QVERIFY(addLinks(f));
    // A server address on the PACS row must not disturb SQLite, which opens the file by name.
    QVERIFY(f.database().exec("update EMR_InterfaceConfig set Server = '127.0.0.1,1' where BH = '01'"));
    GetIniFile().WriteString("SQL_LINK", "Driver_s", "QSQLITE");
    if (driverR.isEmpty()) {
        // The entry has to be absent, not merely empty, so its line is cut from the file's text.
        // makeStandIns wrote exactly this line, and the check afterwards confirms that it is gone.
        const QString ini = GetIniFile().fileName();
        QByteArray text = TestFiles::readAll(ini);
        text.replace("Driver_r=QSQLITE", "");
        TestFiles::writeAll(ini, text);
        QVERIFY(!GetIniFile().ValueExists("SQL_LINK", "Driver_r"));
    } else {
        GetIniFile().WriteString("SQL_LINK", "Driver_r", driverR);
    }
    TBG_Fmain form(nullptr, TDMod::DocumentContextOf(DMod), "Z001");
    if (!opens) {
        QCOMPARE(f.messages().count(), 2); // the interface database, then "接口未启用"
        QCOMPARE(f.messages().texts().last(), QStringLiteral("接口未启用"));
        f.messages().clear();
        click(&form, "JCDCX");
        // The examination search reports the failed connection once, without the password stored
        // on the PACS row, and lists nothing.
        QCOMPARE(f.messages().count(), 1);
        QVERIFY(!f.messages().texts().first().contains("plain-secret"));
        QCOMPARE(nodes(&form, "tv_jcls"), QStringList());
        return;
    }
    QCOMPARE(f.messages().count(), 0);
    click(&form, "JCDCX");
    QCOMPARE(f.messages().count(), 0);
    // P1, P2 and P3 are all at most two days old, so the default period lists all three.
    QCOMPARE(nodes(&form, "tv_jcls").size(), 3);
}

// Opens one report from the list and checks its header labels, the item order and the colours of
// the values.
void TestReportViewer::labReport()
{
    ProgramFixture f("doctordesk");
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    QVERIFY(makeStandIns(f, {}));
    QVERIFY(addLinks(f));
    TBG_Fmain form(nullptr, TDMod::DocumentContextOf(DMod), "Z001");
    click(&form, "JYDCX");
    auto *tree = form.findChild<QTreeWidget *>("tv_jyls");
    QTreeWidgetItem *r1 = tree->findItems("血常规仪", Qt::MatchStartsWith).value(0);
    // value(0) gives null when nothing matches, so this check must come before the item is used.
    QVERIFY(r1);
    QCOMPARE(r1->checkState(0), Qt::Unchecked);
    // The slot works on the current entry; it is called directly as no mouse click takes place.
    tree->setCurrentItem(r1);
    form.tv_jylsClick();

    QCOMPARE(form.findChild<QLabel *>("lb_BRXM")->text(), QStringLiteral("张三"));
    QCOMPARE(form.findChild<QLabel *>("lb_SBMC")->text(), QStringLiteral("血常规仪"));
    QCOMPARE(form.findChild<QLabel *>("lb_ZD")->text(), QStringLiteral("发热"));
    auto *grid = form.findChild<QTableWidget *>("grid_jy");
    QCOMPARE(grid->rowCount(), 3);
    QStringList order;
    for (int row = 0; row < 3; ++row)
        order << grid->item(row, 0)->text();
    // Stored as 2, 1, 3 and shown by XH as 1, 2, 3.
    QCOMPARE(order, (QStringList{"红细胞", "白细胞", "血小板"}));
    // Row 0 has the down arrow and is sky blue, row 1 has the up arrow and is red, and row 2 has
    // no hint, so its foreground brush stays unset.
    QCOMPARE(grid->item(0, 1)->foreground().color(), QColor(0x87, 0xCE, 0xEB));
    QCOMPARE(grid->item(1, 1)->foreground().color(), QColor(Qt::red));
    QCOMPARE(grid->item(2, 1)->foreground().style(), Qt::NoBrush);

    click(&form, "JCDCX");
    // Opening the laboratory report again after an examination search shows that the second search
    // does not disturb the first list or its data. The pointer r1 is reused, so that list must not
    // be rebuilt in between.
    tree->setCurrentItem(r1);
    form.tv_jylsClick();
    QCOMPARE(grid->item(0, 0)->text(), QStringLiteral("红细胞"));
}

// Checks the printed layout without a form or database, from a fixed report and a fixed print
// time.
void TestReportViewer::labLayout()
{
    LabReportLayout::Report report;
    report.header = {{"BRXM", "张三"}, {"XB", "男"}, {"ZD", "发热"}, {"SBMC", "血常规仪"}};
    // Sixty items are enough to need a second page; only the first has a hint.
    for (int i = 0; i < 60; ++i)
        report.results << QStringList{QStringLiteral("项目%1").arg(i), "1.0", "g/L", "0-2", i == 0 ? "↑" : ""};
    report.examiner = "赵检验";
    report.checker = "钱审核";
    const QDateTime at(QDate(2026, 12, 19), QTime(9, 30));
    const auto pages = LabReportLayout::Pages(report, "人民医院检验报告单", at);
    QVERIFY(pages.size() >= 2);
    QStringList first;
    for (const auto &t : pages.first())
        first << t.text;
    // contains compares whole texts, so each label must match to the character, including whether
    // its colon is the full-width or the ASCII one. The print date comes from the fixed time
    // above.
    for (const char *expected : {"人民医院检验报告单", "姓名：", "张三", "性别:", "男", "年龄：", "病历号：", "送检科室：",
                                    "申请医生:", "病床号：", "样本类型:", "检验仪器:", "血常规仪", "申请时间:", "检验时间：",
                                    "临床诊断:", "发热", "检测项目", "测试值", "单位", "参考值", "提示", "项目0", "↑",
                                    "第1页", "打印日期：2026-12-19 09:30:00", "检验医生：赵检验", "核对医生：钱审核"})
        QVERIFY2(first.contains(QString::fromUtf8(expected)), expected);
    // The title must be the first text of the page and centred.
    QCOMPARE(pages.first().first().flags & Qt::AlignHCenter, int(Qt::AlignHCenter));
    QStringList last;
    for (const auto &t : pages.last())
        last << t.text;
    // Items are numbered from 0, so item 59 is the last one and belongs on the last page, whose
    // page number equals the count of pages.
    QVERIFY(last.contains("项目59"));
    QVERIFY(last.contains(QStringLiteral("第%1页").arg(pages.size())));
    // Checks the bounds for each text of each page, middle pages included, so a column or line
    // running off the edge is caught.
    for (const auto &page : pages)
        for (const auto &t : page)
            QVERIFY(t.mm.left() >= 10 && t.mm.right() <= 200 && t.mm.top() >= 10 && t.mm.bottom() <= 287);
}

// Follows printing through its outcomes: nothing checked, three reports in one file, and a target
// that cannot be written.
void TestReportViewer::labPrint()
{
    ProgramFixture f("doctordesk");
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    QVERIFY(makeStandIns(f, {}));
    QVERIFY(addLinks(f));
    TBG_Fmain form(nullptr, TDMod::DocumentContextOf(DMod), "Z001");
    // Any date brings in R3, which makes four reports for this patient: R1, R2, R3 and R5.
    form.findChild<QCheckBox *>("cb_jybxrq")->setChecked(true);
    click(&form, "JYDCX");
    click(&form, "PrintJYD");
    QCOMPARE(f.messages().texts(), QStringList{"请先选择要打印的报告"});

    auto *tree = form.findChild<QTreeWidget *>("tv_jyls");
    QCOMPARE(tree->topLevelItemCount(), 4);
    QStringList jobs;
    const QString folder = f.database().folder();
    // Printing to a PDF file needs no installed printer and leaves a result that can be read back.
    form.Printer()->setOutputFormat(QPrinter::PdfFormat);
    const QString file = QDir(folder).filePath("labs.pdf");
    form.Printer()->setOutputFileName(file);
    // Collects the report number from each signal, which shows what is printed and in which order.
    connect(&form, &TBG_Fmain::labReportPrinting, this, [&](const QString &jyh) { jobs << jyh; });
    QStringList checked;
    // The fourth entry stays unchecked and must not be printed. Each entry keeps its report number
    // under Qt::UserRole.
    for (int i = 0; i < 3; ++i) {
        tree->topLevelItem(i)->setCheckState(0, Qt::Checked);
        checked << tree->topLevelItem(i)->data(0, Qt::UserRole).toString();
    }
    click(&form, "PrintJYD");
    QCOMPARE(jobs, checked);
    // The three checked reports are all in the one file, each with its own title.
    QVERIFY(TestFiles::readAll(file).startsWith("%PDF"));
    QProcess text;
    // Relies on the external pdftotext tool; without it the wait fails and so does the test.
    text.start("pdftotext", {"-layout", file, "-"});
    QVERIFY(text.waitForFinished(30000));
    const QString printed = QString::fromUtf8(text.readAllStandardOutput());
    // The three reports are short, so the title is expected once for each.
    QCOMPARE(printed.count(QStringLiteral("检验报告单")), 3);
    // No list entry was clicked in this test, yet a report is on show after printing; the last
    // step depends on that.
    QCOMPARE(form.findChild<QLabel *>("lb_JYSJ")->text().isEmpty(), false);

    // A print that cannot start says so.
    f.messages().clear();
    // The three entries are still checked, so this click gets as far as starting the print.
    form.Printer()->setOutputFileName("/nonexistent-folder/labs.pdf");
    click(&form, "PrintJYD");
    QCOMPARE(f.messages().texts(), QStringList{QStringLiteral("打印未能开始，请检查打印机的设置")});

    // A search that lists nothing takes the report shown before away with its list.
    form.findChild<QLineEdit *>("ed_jyblh")->setText("NOBODY");
    // Any date is still chosen, so the empty result comes from the number alone.
    click(&form, "JYDCX");
    QCOMPARE(tree->topLevelItemCount(), 0);
    QVERIFY(form.findChild<QLabel *>("lb_JYSJ")->text().isEmpty());
}

// Covers the examination list, a report that can be displayed and one that cannot, and printing
// that leaves the shown document unchanged.
void TestReportViewer::examination()
{
    ProgramFixture f("doctordesk");
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    QVERIFY(makeStandIns(f, {}));
    QVERIFY(addLinks(f));
    TBG_Fmain form(nullptr, TDMod::DocumentContextOf(DMod), "Z001");
    click(&form, "JCDCX");
    const QString today = QDate::currentDate().toString("yyyy-MM-dd");
    QStringList expected{"X(" + today + " 10:00:00)",
                         "心电图(" + QDate::currentDate().addDays(-2).toString("yyyy-MM-dd") + " 09:00:00)",
                         "胸部CT(" + today + " 15:00:00)"};
    expected.sort();
    QCOMPARE(nodes(&form, "tv_jcls"), expected);
    auto *tree = form.findChild<QTreeWidget *>("tv_jcls");
    auto *view = form.findChild<PageEditor *>("rve");
    QVERIFY(view->isReadOnly());

    // The report that cannot be displayed is opened first, so the next one also proves that the
    // notice disappears again.
    tree->setCurrentItem(tree->findItems("心电图", Qt::MatchStartsWith).value(0));
    form.tv_jclsClick();
    QCOMPARE(view->document()->area(EditorArea::Body)->toPlainText(), QString());
    QCOMPARE(form.findChild<QLabel *>("lb_format")->text(), QStringLiteral("该报告单格式不能显示"));

    tree->setCurrentItem(tree->findItems("胸部CT", Qt::MatchStartsWith).value(0));
    form.tv_jclsClick();
    QCOMPARE(view->document()->area(EditorArea::Body)->toPlainText(), QStringLiteral("胸部CT：未见异常"));
    QCOMPARE(form.findChild<QLabel *>("lb_format")->text(), QString());

    // Content and page setup are recorded before printing, so that any change left behind by the
    // print shows up in the comparison afterwards.
    const QByteArray before = DocumentStream::save(*view->document());
    const PageSetup setupBefore = view->document()->pageSetup();
    const QString pdf = QDir(f.database().folder()).filePath("pacs.pdf");
    form.Printer()->setOutputFormat(QPrinter::PdfFormat);
    form.Printer()->setOutputFileName(pdf);
    QString jobName;
    // The handler is set up before the click, because the click does not return until the print
    // dialog is closed. It reads the job name while the dialog is open and then accepts it.
    auto answer = whenShown("PrintDialog1", [&](QWidget *dialog) {
        jobName = form.Printer()->docName();
        static_cast<QDialog *>(dialog)->accept();
    });
    click(&form, "Print");
    QCOMPARE(jobName, QStringLiteral("PACS报告单"));
    QVERIFY(TestFiles::readAll(pdf).startsWith("%PDF"));
    QCOMPARE(DocumentStream::save(*view->document()), before);
    QVERIFY(view->document()->pageSetup() == setupBefore);
    QVERIFY(view->isReadOnly());
    // Viewing and printing must leave no files in the Data folder; a folder that does not exist
    // gives an empty list as well.
    QVERIFY(QDir(QDir(f.database().folder()).filePath("Data")).entryList(QDir::Files).isEmpty());
}

QTEST_MAIN(TestReportViewer)
#include "test_reportviewer.moc"
