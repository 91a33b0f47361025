/*
 * Runs the reminder form against a seeded database and checks what its lists, grid and message
 * boxes show, after testing the time helpers on plain values. A form test builds a ProgramFixture,
 * sets the signed-in user with start, inserts its rows and only then constructs Tfm_remind,
 * because the lists are already filled when the constructor returns. Widgets are then found by
 * object name and driven by clicks or signals. The helpers rows and gridRows flatten what is shown
 * into strings, so an expected result covers content and order together.
 */
#include "doctordesk/reminders/Frm_remind.h"
#include "frame/remainingtime.h"
#include "core/datamodule/tdmod.h"
#include "core/db/tdatabase.h"
#include "core/db/tquery.h"
#include "tests/support/programfixture.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>
#include <QtTest>

// Work reminders: the remaining-time text, and on both back ends the records still to write (rules by
// discharge, records of the same admission), the admissions to archive and the quality-control
// messages with their filters, sorting and confirmation.
class TestReminders : public QObject {
    Q_OBJECT
private slots:
    void remainingTime_data();
    void remainingTime();
    void limitHours_data();
    void limitHours();
    void wallClock_data();
    void wallClock();
    // The data function supplies one row per back end, so the same body and the same expected rows
    // must hold on each of them.
    void writeReminders_data() { TestDatabase::addBackendRows(); }
    void writeReminders();
    void archiveReminders_data() { TestDatabase::addBackendRows(); }
    void archiveReminders();
    void archiveLimitMissing_data() { TestDatabase::addBackendRows(); }
    void archiveLimitMissing();
    void archiving_data() { TestDatabase::addBackendRows(); }
    void archiving();
    void messageFilters_data();
    void messageFilters();
    void messageSorting_data() { TestDatabase::addBackendRows(); }
    void messageSorting();
    void confirming_data();
    void confirming();
};

namespace {

// A fixed present moment is passed to RemainingTimeText, so its expected texts don't depend on
// when the test runs.
const QDateTime kNow(QDate(2026, 3, 10), QTime(12, 0));

// Must run before the form is constructed, since what the form lists depends on this user and
// department. The expected results show two scopes: records to write need both doctor D1 and
// department 01, while admissions to archive go by department alone.
ProgramFixture *start(ProgramFixture &f)
{
    f.module().Person->GZKH = QStringLiteral("D1");
    f.module().Person->DeptNo = QStringLiteral("01");
    return &f;
}

// An invalid time becomes a null variant, so passing {} for a date stores SQL null. Valid times go
// through DateTimeValue of the connection in use.
QVariant at(ProgramFixture &f, const QDateTime &value)
{
    return value.isValid() ? f.db().DateTimeValue(value) : QVariant(QMetaType(QMetaType::QString));
}

// The card number fills the doctor's id and also builds the doctor's name, so "D1" appears in the
// archive list as "医生D1". The pair of zyh and count identifies a stay: the same patient number may
// be added again with a higher count.
bool addAdmission(ProgramFixture &f, const QString &zyh, int count, const QString &name, const QString &card,
                  const QString &dept, const QString &state, const QDateTime &admitted, const QDateTime &discharged,
                  int archived = 0)
{
    return f.database().exec(
        "insert into EMR_DOC_EMR_INFO (ZhuYuanNo, RuYuanCount, PeopleName, ZhuZhiYiShengUid, ZhuZhiYiShengName,"
        " TagReciveUnitID, PeopleEmrState, RuYuanDate, ChuYuanDate, GuiDang)"
        " values (:z, :c, :n, :card, :dn, :dept, :s, :in, :out, :g)",
        {{":z", zyh}, {":c", count}, {":n", name}, {":card", card}, {":dn", "医生" + card}, {":dept", dept},
         {":s", state}, {":in", at(f, admitted)}, {":out", at(f, discharged)},
         {":g", archived}});
}

// Empty cells are kept, so trailing bars matter: "Z1|甲|1|死亡记录|出院之后||" is seven cells whose last
// two are empty. Check marks are not part of the text and need their own checks.
QStringList rows(QTreeWidget *list)
{
    QStringList result;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        QStringList cells;
        for (int c = 0; c < list->columnCount(); ++c)
            cells << list->topLevelItem(i)->text(c);
        result << cells.join('|');
    }
    return result;
}

// Takes the first two columns, patient and record name, in displayed order. Both cells must hold
// an item, because item() returns null for an unset cell.
QStringList gridRows(QWidget &form)
{
    auto *grid = form.findChild<QTableWidget *>("dbgrdh1");
    QStringList result;
    for (int row = 0; row < grid->rowCount(); ++row)
        result << grid->item(row, 0)->text() + "/" + grid->item(row, 1)->text();
    return result;
}

} // namespace

void TestReminders::remainingTime_data()
{
    QTest::addColumn<double>("limit");
    QTest::addColumn<qint64>("secondsAgo");
    QTest::addColumn<QString>("text");
    // 48 h is 2880 minutes and 47:30 is 2850, which leaves 30. Below one hour the hour part is
    // dropped, whereas a limit that has run out is written in full as 0小时0分钟 and doesn't go
    // negative.
    QTest::newRow("48 h, 47:30 ago") << 48.0 << qint64(47 * 3600 + 30 * 60) << "30分钟";
    QTest::newRow("48 h, 2 h ago") << 48.0 << qint64(2 * 3600) << "46小时0分钟";
    QTest::newRow("48 h, 50 h ago") << 48.0 << qint64(50 * 3600) << "0小时0分钟";
    QTest::newRow("0.5 h, 10 min ago") << 0.5 << qint64(600) << "20分钟";
    QTest::newRow("hours and minutes") << 6.0 << qint64(57 * 60) << "5小时3分钟";
    // Elapsed time is cut to whole minutes before it is subtracted: 59 seconds count as 0, leaving
    // the full 60 minutes. Subtracting seconds first would leave 59:01 and show 59 minutes.
    QTest::newRow("part minute elapsed counts whole") << 1.0 << qint64(59) << "1小时0分钟";
    // What is left is rounded down too: 0.999 h is 59.94 minutes and shows as 59.
    QTest::newRow("fraction of a minute left") << 0.999 << qint64(0) << "59分钟";
    QTest::newRow("just run out") << 1.0 << qint64(3600) << "0小时0分钟";
    // An event one hour in the future has negative elapsed time, which adds to the limit: 120 + 60
    // = 180 minutes.
    QTest::newRow("event ahead leaves more") << 2.0 << qint64(-3600) << "3小时0分钟";
}

void TestReminders::remainingTime()
{
    QFETCH(double, limit);
    QFETCH(qint64, secondsAgo);
    QFETCH(QString, text);
    QCOMPARE(RemainingTimeText(limit, kNow.addSecs(-secondsAgo), kNow), text);
}

// The absent cases must yield an empty optional and not 0, since a limit of 0 hours would read as
// already run out. Text that parses as a number is accepted, but empty or other text counts as no
// limit.
void TestReminders::limitHours_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("present");
    QTest::addColumn<double>("hours");
    QTest::newRow("integer") << QVariant(48) << true << 48.0;
    QTest::newRow("numeric text") << QVariant("0.50") << true << 0.5;
    QTest::newRow("null") << QVariant(QMetaType(QMetaType::Double)) << false << 0.0;
    QTest::newRow("missing") << QVariant() << false << 0.0;
    QTest::newRow("no number") << QVariant("两天") << false << 0.0;
    QTest::newRow("empty") << QVariant("") << false << 0.0;
}

void TestReminders::limitHours()
{
    QFETCH(QVariant, value);
    QFETCH(bool, present);
    QFETCH(double, hours);
    const std::optional<double> limit = LimitHours(value);
    QCOMPARE(limit.has_value(), present);
    if (present)
        QCOMPARE(*limit, hours);
}

// An empty expected text stands for an invalid time. A bare day becomes midnight, and an
// impossible day such as 30 February is rejected, not rolled over into March.
void TestReminders::wallClock_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("shown");
    QTest::newRow("timestamp") << QVariant(QDateTime(QDate(2026, 3, 10), QTime(8, 30, 5))) << "2026-03-10 08:30:05";
    QTest::newRow("text") << QVariant("2026-03-10 23:59:59") << "2026-03-10 23:59:59";
    QTest::newRow("day only") << QVariant("2026-03-10") << "2026-03-10 00:00:00";
    QTest::newRow("date value") << QVariant(QDate(2026, 3, 10)) << "2026-03-10 00:00:00";
    QTest::newRow("null") << QVariant(QMetaType(QMetaType::QDateTime)) << "";
    QTest::newRow("no date") << QVariant("明天") << "";
    QTest::newRow("no day") << QVariant("2026-02-30 08:00:00") << "";
}

void TestReminders::wallClock()
{
    QFETCH(QVariant, value);
    QFETCH(QString, shown);
    const QDateTime time = WallClock(value);
    QCOMPARE(time.isValid() ? time.toString("yyyy-MM-dd HH:mm:ss") : QString(), shown);
    // The clock reading stays as given and is only labelled UTC. UTC has no daylight saving, so
    // the difference between two such times equals the difference between the readings.
    if (time.isValid())
        QCOMPARE(time.timeSpec(), Qt::UTC);
}

void TestReminders::writeReminders()
{
    ProgramFixture f;
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    start(f);
    const QDateTime now = QDateTime::currentDateTime();
    TestDatabase &t = f.database();
    // Two rules count from admission and two from discharge. The last has a null SX, which must
    // still produce a reminder, but with empty limit and remaining-time cells.
    QVERIFY2(t.exec("insert into EMR_BlWriteControl (BH, SXXM, SXYWYNO, SX, Event) values"
                    " ('000001', '首次病程记录', 101, 8, '入院之后'), ('000002', '入院记录', 102, 24, '入院之后'),"
                    " ('000003', '出院记录', 103, 24, '出院之后'), ('000004', '死亡记录', 104, null, '出院之后')"),
             qPrintable(t.error()));
    // Z1's second stay has its admission note; the first-course note of its first stay does not count.
    QVERIFY(addAdmission(f, "Z1", 1, "甲", "D1", "01", "出院", now.addDays(-40), now.addDays(-30), 1));
    // Ten seconds beyond two hours give 120 whole elapsed minutes as long as the form reads the
    // clock within about 50 seconds. The 8-hour rule then leaves 480 - 120 = 360 minutes, shown as
    // 6小时0分钟.
    QVERIFY(addAdmission(f, "Z1", 2, "甲", "D1", "01", "在院", now.addSecs(-2 * 3600 - 10), {}));
    QVERIFY(addAdmission(f, "Z2", 1, "乙", "D1", "01", "出院", now.addDays(-5), now.addSecs(-50 * 3600)));
    // Z3 belongs to another doctor and Z4 to another department, so neither may appear in the
    // list.
    QVERIFY(addAdmission(f, "Z3", 1, "丙", "D2", "01", "在院", now, {}));
    QVERIFY(addAdmission(f, "Z4", 1, "丁", "D1", "02", "在院", now, {}));
    // YwyNo matches SXYWYNO of the rules. Z2 lacks record 102, but as a discharged stay it isn't
    // reminded of admission rules. Its missing 103 and 104 are listed instead.
    QVERIFY(t.exec("insert into EMR_BGBLB (ZYH, RuYuanCount, YwyNo, BLMC) values ('Z1', 1, 101, 'a'), ('Z1', 1, 102, 'b'),"
                   " ('Z1', 1, 103, 'c'), ('Z1', 2, 102, 'd'), ('Z2', 1, 101, 'e')"));
    Tfm_remind form;
    QCOMPARE(form.windowTitle(), QStringLiteral("工作提醒"));
    // Z1's first stay is listed although it is archived, so the archive flag doesn't hide records
    // still to write. Its single row is rule 104, as 101 to 103 are already written. Z2 was
    // discharged 50 hours ago against a limit of 24, hence zero left.
    QCOMPARE(rows(form.findChild<QTreeWidget *>("ListView2")),
             (QStringList{"Z1|甲|1|死亡记录|出院之后||",
                          "Z1|甲|2|首次病程记录|入院之后|8|6小时0分钟", "Z2|乙|1|出院记录|出院之后|24|0小时0分钟",
                          "Z2|乙|1|死亡记录|出院之后||"}));
}

void TestReminders::archiveReminders()
{
    ProgramFixture f;
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    start(f);
    const QDateTime now = QDateTime::currentDateTime();
    const QDateTime admitted(QDate(2026, 1, 2), QTime(8, 30));
    // This changes a row the fixture already has and must precede the form, which works out the
    // remaining times while it loads.
    QVERIFY(f.database().exec("update EMR_BlGDControl set SX = 48 where id = 1"));
    // 47:30:10 since discharge counts as 2850 whole minutes, leaving 30 of the 2880. The extra ten
    // seconds keep the result steady while the test runs.
    QVERIFY(addAdmission(f, "A1", 1, "甲", "D1", "01", "出院", admitted, now.addSecs(-(47 * 3600 + 30 * 60 + 10))));
    QVERIFY(addAdmission(f, "A2", 1, "乙", "D2", "01", "出院", admitted, {}));
    // A3 is already archived, A4 is still in hospital and A5 lies in another department. Each
    // differs from a listed admission in one such respect, so a lost condition shows up as an
    // extra row.
    QVERIFY(addAdmission(f, "A3", 1, "丙", "D1", "01", "出院", admitted, now, 1));
    QVERIFY(addAdmission(f, "A4", 1, "丁", "D1", "01", "在院", admitted, {}));
    QVERIFY(addAdmission(f, "A5", 1, "戊", "D1", "02", "出院", admitted, now));
    QVERIFY(addAdmission(f, "A6", 1, "己", "D1", "01", "出院", admitted, now.addDays(-5)));
    Tfm_remind form;
    const QString in = admitted.toString("yyyy-MM-dd HH:mm:ss");
    QStringList listed = rows(form.findChild<QTreeWidget *>("ListView1"));
    QCOMPARE(listed.size(), 3);
    // The discharge cell comes from the current time, so the check covers the text before and
    // after it and leaves that cell out.
    QVERIFY2(listed.at(0).startsWith("A1|甲|1|医生D1|" + in + "|") && listed.at(0).endsWith("|30分钟"),
             qPrintable(listed.at(0)));
    // Without a discharge date there is nothing to count from: the discharge cell is empty and the
    // text is a fixed 24小时, even though the limit was set to 48. This row also belongs to doctor
    // D2, which shows that the list covers the department.
    QCOMPARE(listed.at(1), "A2|乙|1|医生D2|" + in + "||24小时");
    QVERIFY2(listed.at(2).startsWith("A6|") && listed.at(2).endsWith("|0小时0分钟"), qPrintable(listed.at(2)));
}

void TestReminders::archiveLimitMissing()
{
    ProgramFixture f;
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    start(f);
    QVERIFY(f.database().exec("update EMR_BlGDControl set SX = null where id = 1"));
    QVERIFY(addAdmission(f, "A1", 1, "甲", "D1", "01", "出院", {}, QDateTime::currentDateTime()));
    QVERIFY(addAdmission(f, "A2", 1, "乙", "D1", "01", "出院", {}, {}));
    Tfm_remind form;
    const QStringList listed = rows(form.findChild<QTreeWidget *>("ListView1"));
    QCOMPARE(listed.size(), 2);
    // A null limit leaves the last cell empty for a discharged patient. The fixed 24小时 for a
    // missing discharge date doesn't depend on the limit and remains.
    QVERIFY2(listed.at(0).endsWith("|"), qPrintable(listed.at(0)));
    QVERIFY2(listed.at(1).endsWith("|24小时"), qPrintable(listed.at(1)));
}

void TestReminders::archiving()
{
    ProgramFixture f;
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    start(f);
    const QDateTime now = QDateTime::currentDateTime();
    QVERIFY(addAdmission(f, "A1", 1, "甲", "D1", "01", "出院", now.addDays(-9), now.addDays(-2)));
    // A1 has two stays waiting to be archived, so an update keyed on the patient number alone
    // would mark both of them.
    QVERIFY(addAdmission(f, "A1", 2, "甲", "D1", "01", "出院", now.addDays(-1), now));
    QVERIFY(addAdmission(f, "A2", 1, "乙", "D1", "01", "出院", now.addDays(-9), now));
    Tfm_remind form;
    auto *list = form.findChild<QTreeWidget *>("ListView1");
    QCOMPARE(list->topLevelItemCount(), 3);
    // Nothing is checked yet, so the button must answer with the prompt and archive nothing.
    form.findChild<QPushButton *>("suiButton3")->click();
    QCOMPARE(f.messages().texts(), QStringList{"请先选择患者！"});
    form.findChild<QPushButton *>("suiButton1")->click();
    for (int i = 0; i < 3; ++i)
        QCOMPARE(list->topLevelItem(i)->checkState(0), Qt::Checked);
    form.findChild<QPushButton *>("suiButton2")->click();
    for (int i = 0; i < 3; ++i)
        QCOMPARE(list->topLevelItem(i)->checkState(0), Qt::Unchecked);
    // Row 1 is A1's second stay, the one the query below must find as the single archived
    // admission.
    list->topLevelItem(1)->setCheckState(0, Qt::Checked);
    form.findChild<QPushButton *>("suiButton3")->click();
    // The fixture's message list accumulates, so the earlier prompt is still its first entry.
    QCOMPARE(f.messages().texts(), (QStringList{"请先选择患者！", "归档成功！"}));
    TQuery q;
    QCOMPARE(f.db().ExecSql(q, "select ZhuYuanNo, RuYuanCount from EMR_DOC_EMR_INFO where GuiDang = 1"), 1);
    QCOMPARE(q.AsString("ZhuYuanNo") + "/" + q.AsString("RuYuanCount"), QStringLiteral("A1/2"));
    // Archiving leaves the rows on screen, and the archived one goes when the page is switched.
    // QTabWidget signals only a real change of index, so the step relies on another page being
    // current beforehand.
    QCOMPARE(list->topLevelItemCount(), 3);
    auto *pages = form.findChild<QTabWidget *>("suiPageControl1");
    pages->setCurrentIndex(2);
    QCOMPARE(list->topLevelItemCount(), 2);
}

namespace {

// Five messages, each tied to a record through BLBH and from there to a stay. Returns false at the
// first failed insert, leaving the reason in the database's error() for the caller to print.
// Message 3 belongs to doctor D2 and message 5 is ten days old, so the default view shows messages
// 1, 2 and 4, newest first.
bool seedMessages(ProgramFixture &f, const QDateTime &now)
{
    TestDatabase &t = f.database();
    // 张三 has two stays, so matching a message to its patient by number alone would list message 1
    // twice. 王张 has 张 at the end of the name, to tell a match from the start from a match
    // anywhere.
    if (!addAdmission(f, "Z1", 1, "张三", "D1", "01", "出院", now.addDays(-60), now.addDays(-50))
        || !addAdmission(f, "Z1", 2, "张三", "D1", "01", "在院", now.addDays(-20), {})
        || !addAdmission(f, "Z2", 1, "李四", "D1", "01", "在院", now.addDays(-20), {})
        || !addAdmission(f, "Z3", 1, "张五", "D2", "01", "在院", now.addDays(-20), {})
        || !addAdmission(f, "Z4", 1, "王张", "D1", "01", "在院", now.addDays(-20), {}))
        return false;
    if (!t.exec("insert into EMR_BGBLB (BH, ZYH, RuYuanCount, BLMC) values (1, 'Z1', 2, '入院记录'),"
                " (2, 'Z2', 1, '病程记录'), (3, 'Z3', 1, '出院记录'), (4, 'Z4', 1, '首页'), (5, 'Z2', 1, '会诊记录')"))
        return false;
    const struct {
        int bh, blbh;
        const char *item, *content;
        int daysAgo, confirmed;
    } messages[] = {{1, 1, "书写", "缺签名", 1, 0}, {2, 2, "时限", "超时", 2, 1}, {3, 3, "书写", "缺签名", 1, 0},
                    {4, 4, "书写", "缺签名", 3, 0}, {5, 5, "时限", "超时", 10, 0}};
    // Only a confirmed message gets a receipt time. For the others the invalid QDateTime becomes
    // null through at().
    for (const auto &m : messages)
        if (!t.exec("insert into Emr_Message_ZK (bh, BLBH, ZKXM, ZKRL, FSR, FSSJ, QRJS, JSSJ)"
                    " values (:bh, :b, :x, :r, 'S1', :at, :q, :js)",
                    {{":bh", m.bh}, {":b", m.blbh}, {":x", QString::fromUtf8(m.item)},
                     {":r", QString::fromUtf8(m.content)}, {":at", at(f, now.addDays(-m.daysAgo))}, {":q", m.confirmed},
                     {":js", at(f, m.confirmed ? now.addDays(-1) : QDateTime())}}))
            return false;
    return t.exec("insert into ZYEmr_ZKPFXM (XMBH, XMMC) values ('01', '书写'), ('02', '时限')");
}

} // namespace

void TestReminders::messageFilters_data()
{
    // The back end is the first value streamed into each row below, so its column must be added
    // before the others.
    TestDatabase::addBackendColumn();
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("content");
    QTest::addColumn<QString>("confirmed");
    QTest::addColumn<int>("fromDaysAgo");
    QTest::addColumn<int>("toDaysAgo");
    QTest::addColumn<QStringList>("found");
    const QStringList week{"张三/入院记录", "李四/病程记录", "王张/首页"};
    // The from and to values are days before today, so 7 to 0 is the default week. The 10 to 10
    // case needs the end day counted in full: message 5 was sent during that day, and an end at
    // its midnight would miss it. Content must match whole, so 缺签 doesn't find 缺签名, while a name
    // of spaces doesn't filter.
    const struct {
        const char *tag, *name, *item, *content, *confirmed;
        int from, to;
        QStringList found;
    } cases[] = {
        {"the week, each message once", "", "全部", "", "全部", 7, 0, week},
        {"name from its start", "张", "全部", "", "全部", 7, 0, {"张三/入院记录"}},
        {"name blank", "  ", "全部", "", "全部", 7, 0, week},
        {"name percent literal", "%", "全部", "", "全部", 7, 0, {}},
        {"item", "", "书写", "", "全部", 7, 0, {"张三/入院记录", "王张/首页"}},
        {"content exact", "", "全部", "缺签", "全部", 7, 0, {}},
        {"content equal", "", "全部", "缺签名", "全部", 7, 0, {"张三/入院记录", "王张/首页"}},
        {"confirmed", "", "全部", "", "是", 7, 0, {"李四/病程记录"}},
        {"not confirmed", "", "全部", "", "否", 7, 0, {"张三/入院记录", "王张/首页"}},
        {"one day, its end included", "", "全部", "", "全部", 10, 10, {"李四/会诊记录"}},
        {"days before", "", "全部", "", "全部", 12, 11, {}},
    };
    // Every case is repeated for each back end, with the back end's name in the tag so that a
    // failure shows where it happened.
    for (const QString &backend : TestDatabase::backendNames())
        for (const auto &c : cases)
            QTest::newRow(qPrintable(backend + ": " + c.tag))
                << backend << QString::fromUtf8(c.name) << QString::fromUtf8(c.item) << QString::fromUtf8(c.content)
                << QString::fromUtf8(c.confirmed) << c.from << c.to << c.found;
}

void TestReminders::messageFilters()
{
    QFETCH(QString, name);
    QFETCH(QString, item);
    QFETCH(QString, content);
    QFETCH(QString, confirmed);
    QFETCH(int, fromDaysAgo);
    QFETCH(int, toDaysAgo);
    QFETCH(QStringList, found);
    ProgramFixture f;
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    start(f);
    const QDateTime now = QDateTime::currentDateTime();
    QVERIFY2(seedMessages(f, now), qPrintable(f.database().error()));
    Tfm_remind form;
    auto *items = form.findChild<QComboBox *>("AdvComboBox1");
    // The two seeded items plus the leading 全部, which means no restriction.
    QCOMPARE(items->count(), 3);
    QCOMPARE(items->currentText(), QStringLiteral("全部"));
    form.findChild<QLineEdit *>("edt_Name")->setText(name);
    items->setCurrentText(item);
    form.findChild<QLineEdit *>("AdvEdit1")->setText(content);
    form.findChild<QComboBox *>("AdvComboBox2")->setCurrentText(confirmed);
    form.findChild<QDateEdit *>("AdvDateTimePicker1")->setDate(now.date().addDays(-fromDaysAgo));
    form.findChild<QDateEdit *>("AdvDateTimePicker2")->setDate(now.date().addDays(-toDaysAgo));
    // The query is run by this button after the filters are set, so the click has to come last.
    form.findChild<QPushButton *>("btn1")->click();
    QCOMPARE(gridRows(form), found);
    QCOMPARE(form.findChild<QLabel *>("lbl_count")->text(), QString::number(found.size()));
}

void TestReminders::messageSorting()
{
    ProgramFixture f;
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    start(f);
    QVERIFY2(seedMessages(f, QDateTime::currentDateTime()), qPrintable(f.database().error()));
    Tfm_remind form;
    QCOMPARE(gridRows(form), (QStringList{"张三/入院记录", "李四/病程记录", "王张/首页"}));
    // The first click on a column sorts ascending and the next one descending. The list starts
    // newest first, so this click turns it around: sent 3, 2 and 1 days ago.
    form.dbgrdh1TitleBtnClick(Tfm_remind::SentAt);
    QCOMPARE(gridRows(form), (QStringList{"王张/首页", "李四/病程记录", "张三/入院记录"}));
    form.dbgrdh1TitleBtnClick(Tfm_remind::SentAt);
    QCOMPARE(gridRows(form), (QStringList{"张三/入院记录", "李四/病程记录", "王张/首页"}));
    form.dbgrdh1TitleBtnClick(Tfm_remind::Confirmed);
    // Unconfirmed (0) sorts before confirmed (1). The two unconfirmed rows are equal here and come
    // out in the order they had before.
    QCOMPARE(gridRows(form), (QStringList{"张三/入院记录", "王张/首页", "李四/病程记录"}));
    form.dbgrdh1TitleBtnClick(Tfm_remind::RecordName);
    // Record names are expected in code point order: 入 is U+5165, 病 U+75C5 and 首 U+9996. An order
    // by pronunciation would put 病 first.
    QCOMPARE(gridRows(form), (QStringList{"张三/入院记录", "李四/病程记录", "王张/首页"}));
    form.dbgrdh1TitleBtnClick(Tfm_remind::RecordName);
    QCOMPARE(gridRows(form), (QStringList{"王张/首页", "李四/病程记录", "张三/入院记录"}));
    // Querying again must keep the chosen column and direction and not fall back to newest first.
    form.findChild<QPushButton *>("btn1")->click();
    QCOMPARE(gridRows(form), (QStringList{"王张/首页", "李四/病程记录", "张三/入院记录"}));
}

void TestReminders::confirming_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<bool>("ok");
    for (const QString &backend : TestDatabase::backendNames()) {
        QTest::newRow(qPrintable(backend + ": OK")) << backend << true;
        QTest::newRow(qPrintable(backend + ": cancelled")) << backend << false;
    }
}

void TestReminders::confirming()
{
    QFETCH(QString, backend);
    QFETCH(bool, ok);
    // The reply to message boxes is fixed when the fixture is built, so the question is answered
    // without anyone at the screen.
    ProgramFixture f(backend, QStringLiteral("doctordesk"), ProgramFixture::NoSkin,
                     ok ? MessageButton::Ok : MessageButton::Cancel);
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    start(f);
    QVERIFY2(seedMessages(f, QDateTime::currentDateTime()), qPrintable(f.database().error()));
    Tfm_remind form;
    auto *grid = form.findChild<QTableWidget *>("dbgrdh1");
    QCOMPARE(grid->item(0, 0)->text(), QStringLiteral("张三"));
    // The signal is emitted directly, without a mouse event. The current cell is set first so that
    // the current row and the signal's row agree.
    auto doubleClick = [grid](int row) {
        grid->setCurrentCell(row, 0);
        emit grid->cellDoubleClicked(row, 0);
    };
    // Row 1 is the message already confirmed, which must not raise the question again.
    doubleClick(1);
    QCOMPARE(f.messages().count(), 0);
    // One second of slack, because a stored time may lose its fraction: a click at 12:00:00.7
    // saved as 12:00:00 would otherwise seem earlier than the start.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    doubleClick(0);
    QCOMPARE(f.messages().texts(), QStringList{"确认接收?"});
    QCOMPARE(f.messages().captions(), QStringList{"提示"});
    TQuery q;
    QCOMPARE(f.db().ExecSql(q, "select QRJS, JSSJ from Emr_Message_ZK where bh = 1"), 1);
    QCOMPARE(q.AsInteger("QRJS"), ok ? 1 : 0);
    QCOMPARE(grid->item(0, Tfm_remind::Confirmed)->checkState(), ok ? Qt::Checked : Qt::Unchecked);
    // After Cancel the database must be untouched, so the receipt time is still null and the
    // remaining checks don't apply.
    if (!ok) {
        QVERIFY(q.IsNull("JSSJ"));
        return;
    }
    const QDateTime received = q.AsDateTime("JSSJ");
    QVERIFY(received >= before);
    // The grid row has to show the very time that was stored, without a new query from the test.
    QCOMPARE(grid->item(0, Tfm_remind::ReceivedAt)->text(), received.toString("yyyy-MM-dd HH:mm:ss"));
    // The message is confirmed by now, so another double click asks nothing and the count stays at
    // 1.
    doubleClick(0);
    QCOMPARE(f.messages().count(), 1);
}

// The form needs a QApplication, which QTEST_MAIN creates when the widgets module is in use. The
// moc file is included because the Q_OBJECT class is defined in this source and not in a header.
QTEST_MAIN(TestReminders)
#include "test_reminders.moc"
