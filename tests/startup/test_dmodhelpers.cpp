/*
 * Tests the data module's helpers and the form, serial code, outside database and message
 * functions around it. The tests on a backend share one path: a TestDatabase gets its tables and
 * rows, StartedModule writes the matching configuration and starts a TDMod, and the helper's
 * result is compared with what the table should give. A MessageRecorder stands in where the
 * messages shown, or their absence, are part of the result. Table-driven tests take their rows
 * from the _data function of the same name, whose column names must match the QFETCH names.
 */
#include "core/access/cemrerror.h"
#include "core/datamodule/tdmod.h"
#include "core/db/outsidedatabase.h"
#include "core/db/serialcodes.h"
#include "core/db/tdatabase.h"
#include "core/db/tquery.h"
#include "tests/startup/programsetup.h"
#include "tests/support/messagerecorder.h"
#include "tests/support/testdatabase.h"
#include "core/widgets/formhelpers.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPixmap>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QtTest>

// Lets a MessageButton travel through a QTest column and QFETCH, which pass values by way of Qt's
// meta-type system.
Q_DECLARE_METATYPE(MessageButton)

namespace {

// A started data module on the fixture's database.
struct StartedModule {
    // The configuration is written before Start, so that the module connects to the fixture's
    // database and not to one left configured by an earlier test. The fixture is taken by
    // reference and has to outlive this object.
    explicit StartedModule(TestDatabase &t)
    {
        ProgramSetup::ForDatabase(t, QStringLiteral("recorddesk"));
        result = dmod.Start();
    }
    // As a member, dmod is built before the constructor body runs. TDMod's constructor therefore
    // still sees the state from before ForDatabase, and Start is the first call to see the new
    // one.
    TDMod dmod;
    int result = -1;
};

}

class TestDModHelpers : public QObject {
    Q_OBJECT

    QTemporaryDir m_runtime;

private slots:
    // QtTest runs this before the first test function, so the runtime folder is set before a
    // module starts. The folder is a member of the test object because it has to last through all
    // the tests; QTemporaryDir deletes it at the end.
    void initTestCase()
    {
        ProgramSetup::UsePrivateRuntimeFolder(m_runtime);
    }

    void getAge_data()
    {
        QTest::addColumn<QDate>("birth");
        QTest::addColumn<QDate>("today");
        QTest::addColumn<bool>("yearsOnly");
        QTest::addColumn<int>("years");
        QTest::addColumn<int>("months");
        QTest::addColumn<int>("days");
        // The expected values follow from adding whole months to the birthday, cut to the last day
        // of a shorter month, and then counting days. From 31 January 2000, 26 years and 1 month
        // lead to 28 February 2026, and 30 March is 30 days later. In leap year 2024 the count
        // starts at 29 February and gives 30 as well.
        QTest::newRow("30 March, born on the 31st") << QDate(2000, 1, 31) << QDate(2026, 3, 30) << false << 26 << 1 << 30;
        QTest::newRow("30 March of a leap year, born on the 31st") << QDate(2000, 1, 31) << QDate(2024, 3, 30) << false << 24 << 1 << 30;
        QTest::newRow("1 March, born on 31 January") << QDate(2000, 1, 31) << QDate(2026, 3, 1) << false << 26 << 1 << 1;
        // 31 March plus one month is cut to 30 April, so the month is already complete and no days
        // are left.
        QTest::newRow("last day of a shorter month") << QDate(2000, 3, 31) << QDate(2000, 4, 30) << false << 0 << 1 << 0;
        // 25 years lead to 2 June 2025 and 11 months to 2 May 2026; from there to 1 June are 30
        // days.
        QTest::newRow("day before the birthday") << QDate(2000, 6, 2) << QDate(2026, 6, 1) << false << 25 << 11 << 30;
        // With years only, months and days come back as 0 and not as the 11 and 30 of the row
        // above.
        QTest::newRow("day before the birthday, years only") << QDate(2000, 6, 2) << QDate(2026, 6, 1) << true << 25 << 0 << 0;
        QTest::newRow("birthday, years only") << QDate(2000, 6, 2) << QDate(2026, 6, 2) << true << 26 << 0 << 0;
        // 15 December to 10 January is less than a month: 16 days to the 31st and 10 more make 26,
        // with no year counted although the calendar year changed.
        QTest::newRow("borrowing across the year end") << QDate(2000, 12, 15) << QDate(2001, 1, 10) << false << 0 << 0 << 26;
        // In a year without 29 February the birthday falls on the 28th, so the year is complete
        // that day and 1 March is one day past it.
        QTest::newRow("born 29 February, 28 February") << QDate(2000, 2, 29) << QDate(2001, 2, 28) << false << 1 << 0 << 0;
        QTest::newRow("born 29 February, 1 March") << QDate(2000, 2, 29) << QDate(2001, 3, 1) << false << 1 << 0 << 1;
        QTest::newRow("born 29 February, leap day") << QDate(2000, 2, 29) << QDate(2004, 2, 29) << false << 4 << 0 << 0;
        QTest::newRow("born today") << QDate(2026, 5, 5) << QDate(2026, 5, 5) << false << 0 << 0 << 0;
        // A birth date in the future gives zeros, not negative numbers.
        QTest::newRow("born after today") << QDate(2027, 1, 1) << QDate(2026, 5, 5) << false << 0 << 0 << 0;
    }

    void getAge()
    {
        QFETCH(QDate, birth);
        QFETCH(QDate, today);
        QFETCH(bool, yearsOnly);
        QFETCH(int, years);
        QFETCH(int, months);
        QFETCH(int, days);
        // The current day is handed in, so the rows give the same result whenever the test runs.
        const TDMod::Age age = TDMod::GetAge(birth, yearsOnly, today);
        QCOMPARE(age.Years, years);
        QCOMPARE(age.Months, months);
        QCOMPARE(age.Days, days);
    }

    void nextSerial_data()
    {
        // This column comes first, and the rows below put the backend name before their own
        // values. The order of the columns and of the << values has to stay the same.
        TestDatabase::addBackendColumn();
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<bool>("withDate");
        QTest::addColumn<int>("digits");
        QTest::addColumn<QString>("expected");
        struct Case {
            const char *name;
            QStringList codes;
            bool withDate;
            int digits;
            const char *expected;
        };
        // All cases are asked for 18 December 2026. With a date, the codes that count are 20261218
        // followed by digits, and the next one is their highest number plus 1. The comparison is
        // by number: as text 202612189 sorts after 2026121810, yet 10 beats 9 and the result ends
        // in 11. A bare 20261218 or a tail such as 0007x does not count. digits is a least width
        // filled with zeros, so 10 with digits 1 or 0 still becomes 11, uncut.
        const QList<Case> cases = {
            {"empty table, with date", {}, true, 4, "202612180001"},
            {"after 9, with date", {"202612180008", "202612180009"}, true, 4, "202612180010"},
            {"numbers, not text order", {"202612189", "2026121810"}, true, 1, "2026121811"},
            {"a new day starts at 1", {"202612170042"}, true, 4, "202612180001"},
            {"the next day's codes do not count", {"202612190042", "20261219"}, true, 4, "202612180001"},
            {"codes sorting between the days", {"2026121:", "20261218", "202612180007x"}, true, 4, "202612180001"},
            {"non-numeric part of the day", {"20261218abc"}, true, 3, "20261218001"},
            {"with date, no padding", {}, true, 0, "202612181"},
            {"empty table", {}, false, 4, "0001"},
            {"non-numeric text", {"abc"}, false, 4, "0001"},
            {"numbers among text", {"0009", "0010", "abc"}, false, 4, "0011"},
            {"no padding", {"9", "10"}, false, 0, "11"},
            {"no padding, empty table", {}, false, 0, "1"},
        };
        // Each case runs on each backend, and the backend's name in front keeps the row names
        // distinct.
        for (const QString &backend : TestDatabase::backendNames())
            for (const Case &c : cases)
                QTest::newRow(qPrintable(backend + QStringLiteral(": ") + QLatin1String(c.name)))
                    << backend << c.codes << c.withDate << c.digits << QString::fromLatin1(c.expected);
    }

    void nextSerial()
    {
        QFETCH(QStringList, codes);
        QFETCH(bool, withDate);
        QFETCH(int, digits);
        QFETCH(QString, expected);
        TestDatabase t;
        QVERIFY2(t.isValid(), qPrintable(t.error()));
        QVERIFY(t.exec(QStringLiteral("create table shell_serial (code varchar(50) not null unique)")));
        for (const QString &code : codes)
            QVERIFY(t.exec(QStringLiteral("insert into shell_serial (code) values (:c)"), {{QStringLiteral(":c"), code}}));
        // The recorder is made before the module starts, so a message shown during Start would
        // also fail the count at the end.
        MessageRecorder messages;
        StartedModule module(t);
        // Checked before NextSerial, so that a failed start is reported as such and not as a wrong
        // serial code.
        QCOMPARE(module.result, int(TDMod::Started));
        QCOMPARE(module.dmod.NextSerial(QStringLiteral("shell_serial"), QStringLiteral("code"), digits, withDate,
                                        QDate(2026, 12, 18)),
                 expected);
        QCOMPARE(messages.count(), 0);
    }

    void insertWithNextSerial_data()
    {
        TestDatabase::addBackendRows();
    }

    void insertWithNextSerial()
    {
        TestDatabase t;
        QVERIFY2(t.isValid(), qPrintable(t.error()));
        QVERIFY(t.exec(QStringLiteral("create table shell_serial (code varchar(50) not null unique, mc varchar(20))")));
        MessageRecorder messages;
        StartedModule module(t);
        // The :serial placeholder is filled by SerialCodes::Insert with the code it works out; the
        // callers below bind only :mc. The statement has to contain that placeholder for the code
        // to reach the table.
        const QString insert = QStringLiteral("insert into shell_serial (code, mc) values (:serial, :mc)");
        TDataBase &db = *module.dmod.DataBase;
        const QString first = SerialCodes::Insert(db, QStringLiteral("shell_serial"), QStringLiteral("code"), 4, true,
                                                  insert, {{QStringLiteral(":mc"), QStringLiteral("甲")}});
        // The same call again must find the row stored by the first one and go from 0001 to 0002.
        // The column is unique, so a repeated code could not be stored.
        const QString second = SerialCodes::Insert(db, QStringLiteral("shell_serial"), QStringLiteral("code"), 4, true,
                                                   insert, {{QStringLiteral(":mc"), QStringLiteral("乙")}});
        // Unlike NextSerial above, Insert is given no date here, so the expected prefix comes from
        // the current day.
        const QString day = QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
        QCOMPARE(first, day + QStringLiteral("0001"));
        QCOMPARE(second, day + QStringLiteral("0002"));
        TQuery query;
        // Looks the row up by the returned code: finding 乙 there shows that the returned code is
        // the one stored, with the values of the second call.
        QCOMPARE(module.dmod.DataBase->ExecSql(query, QStringLiteral("select mc from shell_serial where code = :c"),
                                               {{QStringLiteral(":c"), second}}),
                 1);
        QCOMPARE(query.AsString(QStringLiteral("mc")), QStringLiteral("乙"));
        QCOMPARE(messages.count(), 0);
    }

    void hospitalName_data()
    {
        TestDatabase::addBackendRows();
    }

    void hospitalName()
    {
        TestDatabase t;
        QVERIFY2(t.isValid(), qPrintable(t.error()));
        // The name is stored with blanks on both sides, so the first comparison also shows that
        // GetHospitalName trims them.
        QVERIFY(t.exec(QStringLiteral("update EMR_HOSPITALSET set hospital = :h"), {{QStringLiteral(":h"), QStringLiteral("  某医院  ")}}));
        MessageRecorder messages;
        StartedModule module(t);
        TDMod &dmod = module.dmod;
        QCOMPARE(dmod.GetHospitalName(), QStringLiteral("某医院"));
        QVERIFY(dmod.SetHospitalName(QStringLiteral("人民医院")));
        QCOMPARE(dmod.GetHospitalName(), QStringLiteral("人民医院"));

        // With the table empty, reading gives an empty name, and SetHospitalName has to add a row
        // because there is none to update.
        QVERIFY(t.exec(QStringLiteral("delete from EMR_HOSPITALSET")));
        QCOMPARE(dmod.GetHospitalName(), QString());
        QVERIFY(dmod.SetHospitalName(QStringLiteral("中心医院")));
        QCOMPARE(dmod.GetHospitalName(), QStringLiteral("中心医院"));
        // Counts over the fixture's own connection, so the row is seen from outside the module.
        // More than one row would mean that setting the name adds rows instead of replacing the
        // value.
        QSqlQuery count(t.connection());
        QVERIFY(count.exec(QStringLiteral("select count(*) from EMR_HOSPITALSET")) && count.next());
        QCOMPARE(count.value(0).toInt(), 1);
        QCOMPARE(messages.count(), 0);
    }

    void fillCodeList_data()
    {
        TestDatabase::addBackendRows();
    }

    void fillCodeList()
    {
        TestDatabase t;
        QVERIFY2(t.isValid(), qPrintable(t.error()));
        QVERIFY(t.exec(QStringLiteral("create table shell_code (dm varchar(10), mc varchar(50), zt integer)")));
        // The rows go in out of code order and one has zt 0, so that both the sorting by dm and
        // the condition show in the result.
        const QList<QVariantList> rows = {{"03", "外科", 1}, {"01", "内科", 1}, {"02", "停用科", 0}};
        for (const QVariantList &row : rows)
            QVERIFY(t.exec(QStringLiteral("insert into shell_code values (:dm, :mc, :zt)"),
                           {{QStringLiteral(":dm"), row[0]}, {QStringLiteral(":mc"), row[1]}, {QStringLiteral(":zt"), row[2]}}));
        StartedModule module(t);
        QComboBox list;
        // An entry from before the fill. It has to be gone afterwards, as index 0 is expected to
        // hold the first row of the table.
        list.addItem(QStringLiteral("stale"));
        TDataBase &db = *module.dmod.DataBase;
        QCOMPARE(FormHelpers::FillCodeList(db, &list, QStringLiteral("shell_code"), QStringLiteral("dm"), QStringLiteral("mc"),
                                           QStringLiteral("zt = :zt"), {{QStringLiteral(":zt"), 1}}),
                 2);
        // The visible text is the mc column, and the dm code is kept as item data, where a form
        // can read it back for the selected entry.
        QCOMPARE(list.itemText(0), QStringLiteral("内科"));
        QCOMPARE(list.itemData(0).toString(), QStringLiteral("01"));
        QCOMPARE(list.itemText(1), QStringLiteral("外科"));
        QCOMPARE(list.itemData(1).toString(), QStringLiteral("03"));
        // Without a condition the row with zt 0 counts too, which makes 3.
        QCOMPARE(FormHelpers::FillCodeList(db, &list, QStringLiteral("shell_code"), QStringLiteral("dm"), QStringLiteral("mc")), 3);
    }

    // An exchange file is a value of its own with the runner of every outside connection.
    void exchangeFileRunner()
    {
        QTemporaryDir folder;
        ProgramSetup::ForKind(folder.path(), QStringLiteral("doctordesk"), 3);
        TDMod dmod;
        const QString path = folder.filePath(QStringLiteral("export.emr"));
        // Creates the file with no content, so OpenFile is given an existing but empty file to
        // work on.
        QFile made(path);
        QVERIFY(made.open(QIODevice::WriteOnly));
        made.close();
        OutsideDatabase exchange;
        QVERIFY(exchange.OpenFile(path, OutsideDatabase::FileAccess::ReadWrite));
        MessageRecorder messages;
        TQuery query;
        // ExecSql gives 0 for statements that return no rows, such as this one and the insert, and
        // 1 for the select that finds one row.
        QCOMPARE(exchange.ExecSql(query, QStringLiteral("create table t (a integer unique)"), {}, false), 0);
        QCOMPARE(exchange.ExecSql(query, QStringLiteral("insert into t values (:a)"), {{QStringLiteral(":a"), 7}}, false), 0);
        QCOMPARE(exchange.ExecSql(query, QStringLiteral("select a from t")), 1);
        QCOMPARE(query.AsInteger(QStringLiteral("a")), 7);
        QCOMPARE(messages.count(), 0);

        // A failing execution gives 0 without a message; a statement that cannot be prepared says so.
        QCOMPARE(exchange.ExecSql(query, QStringLiteral("insert into t values (:a)"), {{QStringLiteral(":a"), 7}}, false), 0);
        // The second 7 breaks the unique column. The result is 0, just as for the insert that
        // worked, so a caller has to ask Failed() to tell them apart.
        QVERIFY(query.Failed());
        QCOMPARE(messages.count(), 0);
        QCOMPARE(exchange.ExecSql(query, QStringLiteral("select nothing from missing_table")), 0);
        // The whole list is compared, so the statement on the missing table must give exactly one
        // message.
        QCOMPARE(messages.captions(), QStringList{QStringLiteral("提示")});
    }

    void newGuid()
    {
        const QString a = TDMod::NewGuid();
        // The form is 32 upper-case hex digits, without the braces and hyphens that QUuid puts
        // into its usual text.
        QVERIFY(QRegularExpression(QStringLiteral("^[0-9A-F]{32}$")).match(a).hasMatch());
        QVERIFY(a != TDMod::NewGuid());
    }

    void enterToTab_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("moves");
        // 13 is the carriage return character, a different number from Qt::Key_Return and
        // Qt::Key_Enter, so each of the three needs its own row.
        QTest::newRow("13") << 13 << true;
        QTest::newRow("Return") << int(Qt::Key_Return) << true;
        QTest::newRow("Enter") << int(Qt::Key_Enter) << true;
        QTest::newRow("A") << int(Qt::Key_A) << false;
        QTest::newRow("Tab itself") << int(Qt::Key_Tab) << false;
    }

    void enterToTab()
    {
        QFETCH(int, key);
        QFETCH(bool, moves);
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *first = new QLineEdit(&window);
        auto *second = new QLineEdit(&window);
        layout->addWidget(first);
        layout->addWidget(second);
        window.show();
        window.activateWindow();
        // Keyboard focus needs an active window; without this wait the focus checks below could
        // fail for reasons outside EnterToTab.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        first->setFocus();
        QTRY_VERIFY(first->hasFocus());
        QCOMPARE(FormHelpers::EnterToTab(&window, key), moves);
        // Runs the queued events first, so that a focus move made through the event queue is seen
        // as well.
        QCoreApplication::processEvents();
        QCOMPARE(second->hasFocus(), moves);
    }

    void setTreeIcons()
    {
        QTemporaryDir folder;
        ProgramSetup::ForKind(folder.path(), QStringLiteral("doctordesk"), 3);
        TDMod dmod;
        // Twelve icons, because the highest index checked below is 11. Steps of 30 degrees give
        // each its own hue from 0 to 330.
        for (int i = 0; i < 12; ++i) {
            QPixmap pixmap(16, 16);
            pixmap.fill(QColor::fromHsv(i * 30, 255, 255));
            dmod.ico16.append(QIcon(pixmap));
        }
        QTreeWidget tree;
        auto *top = new QTreeWidgetItem(&tree, {QStringLiteral("top")});
        auto *middle = new QTreeWidgetItem(top, {QStringLiteral("middle")});
        auto *deep = new QTreeWidgetItem(middle, {QStringLiteral("deep")});
        auto *deeper = new QTreeWidgetItem(deep, {QStringLiteral("deeper")});
        FormHelpers::SetTreeIcons(&tree, dmod.ico16);
        // The icon depends on the depth: 11 for the top level, 8 for the second, 0 for the third
        // and the one below it. Copies of a QIcon share its cache key, so equal keys mean that the
        // very icon of the list was set.
        QCOMPARE(top->icon(0).cacheKey(), dmod.ico16[11].cacheKey());
        QCOMPARE(middle->icon(0).cacheKey(), dmod.ico16[8].cacheKey());
        QCOMPARE(deep->icon(0).cacheKey(), dmod.ico16[0].cacheKey());
        QCOMPARE(deeper->icon(0).cacheKey(), dmod.ico16[0].cacheKey());
    }

    void ansiToWideKeepsLongTexts()
    {
        // The 300 characters take 900 bytes in UTF-8, and the "end" behind them is lost if the
        // conversion stops at a buffer's size.
        const QString text = QString(300, QChar(0x75c5)) + QStringLiteral("end");
        QCOMPARE(TDMod::AnsiToWide(text.toLocal8Bit()), text);
        QCOMPARE(TDMod::AnsiToWide(QByteArray()), QString());
    }

    void messageService_data()
    {
        QTest::addColumn<MessageButton>("answer");
        QTest::addColumn<bool>("confirmed");
        QTest::newRow("是") << MessageButton::Yes << true;
        QTest::newRow("否") << MessageButton::No << false;
        // A box closed without a choice answers None, which must count as a refusal, not as
        // consent.
        QTest::newRow("closed") << MessageButton::None << false;
    }

    void messageService()
    {
        QFETCH(MessageButton, answer);
        QFETCH(bool, confirmed);
        MessageRecorder messages(answer);
        QCOMPARE(CEmrError::Confirm(QStringLiteral("提示："), QStringLiteral("删除吗？")), confirmed);
        CEmrError::ShowError(QStringLiteral("错误："), QStringLiteral("出错了"));
        QCOMPARE(messages.count(), 2);
        // Requests are kept in the order they were made: the question is at 0 and the error at 1.
        const MessageRequest question = messages.requests().at(0);
        QCOMPARE(question.caption, QStringLiteral("提示："));
        QCOMPARE(question.icon, MessageIcon::Information);
        QCOMPARE(question.buttons, (QList<MessageButton>{MessageButton::Yes, MessageButton::No}));
        const MessageRequest error = messages.requests().at(1);
        QCOMPARE(error.caption, QStringLiteral("错误："));
        QCOMPARE(error.text, QStringLiteral("出错了"));
        QCOMPARE(error.icon, MessageIcon::Warning);
        QCOMPARE(error.buttons, QList<MessageButton>{MessageButton::Ok});
    }
};

// Creates the application object that the widget tests need before a widget is built.
QTEST_MAIN(TestDModHelpers)
#include "test_dmodhelpers.moc"
