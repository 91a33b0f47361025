#include "qcdatagram/qcinbox.h"

#include "core/db/tdatabase.h"
#include "tests/support/messagerecorder.h"
#include "tests/support/otherseat.h"
#include "tests/support/testdatabase.h"

#include <QtTest>

// The doctor's side of the stored quality-control messages, without a form, on both back ends: which
// messages a doctor's search finds, what one message reads as, and that a message is confirmed once,
// also when two seats confirm it at the same moment.
class TestQcInbox : public QObject {
    Q_OBJECT
private slots:
    void search_data();
    void search();
    void searchReadsTheDoctorsOwnRecords_data();
    void searchReadsTheDoctorsOwnRecords();
    void findAndConcerns_data();
    void findAndConcerns();
    void confirmOnce_data() { TestDatabase::addBackendRows(); }
    void confirmOnce();
    void confirmWhileAnotherSeatConfirms();
    void twoSeatsConfirmTheSameMessages();
};

namespace {

QDateTime today(int hour = 10)
{
    return QDateTime(QDate::currentDate(), QTime(hour, 0));
}

// D1 attends Z1's second stay (record 1) and Z2 (records 2 and 5); Z1's first stay is D2's, as is Z3
// (record 3). Message 6 names no stored record.
bool seed(TestDatabase &t)
{
    if (!t.exec("insert into EMR_DOC_EMR_INFO (ZhuYuanNo, RuYuanCount, PeopleName, ZhuZhiYiShengUid) values"
                " ('Z1', 1, '张三', 'D2'), ('Z1', 2, '张三', 'D1'), ('Z2', 1, '李四', 'D1'), ('Z3', 1, '王五', 'D2')")
        || !t.exec("insert into EMR_BGBLB (BH, ZYH, RuYuanCount, BLMC) values (1, 'Z1', 2, '入院记录'),"
                   " (2, 'Z2', 1, '病程记录'), (3, 'Z3', 1, '出院记录'), (5, 'Z2', 1, '会诊记录')")
        || !t.exec("insert into ZYEmr_ZKPFXM (XMBH, XMMC) values ('02', '时限'), ('01', '书写')"))
        return false;
    const struct {
        int bh, record;
        const char *item, *rule;
        int daysAgo, confirmed;
    } messages[] = {{1, 1, "书写", "缺签名", 0, 0}, {2, 2, "时限", "超时", 1, 1}, {3, 3, "书写", "缺签名", 0, 0},
                    {4, 5, "书写", "涂改", 8, 0}, {5, 2, "书写", "错别字", 2, 0}, {6, 99, "书写", "无病历", 0, 0}};
    for (const auto &m : messages)
        if (!t.exec("insert into Emr_Message_ZK (bh, BLBH, ZKXM, ZKRL, FSR, FSSJ, QRJS, JSSJ)"
                    " values (:bh, :record, :item, :rule, 'S1', :sent, :confirmed, :received)",
                    {{":bh", m.bh},
                     {":record", m.record},
                     {":item", QString::fromUtf8(m.item)},
                     {":rule", QString::fromUtf8(m.rule)},
                     {":sent", t.db().DateTimeValue(today().addDays(-m.daysAgo))},
                     {":confirmed", m.confirmed},
                     {":received", t.db().DateTimeValue(m.confirmed ? today(11).addDays(-1) : QDateTime())}}))
            return false;
    return true;
}

QList<int> numbers(const QList<QcInbox::Message> &messages)
{
    QList<int> found;
    for (const QcInbox::Message &message : messages)
        found << message.bh;
    return found;
}

} // namespace

void TestQcInbox::search_data()
{
    TestDatabase::addBackendColumn();
    QTest::addColumn<QString>("card");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("item");
    QTest::addColumn<int>("confirmed"); // -1 either
    QTest::addColumn<int>("fromDaysAgo");
    QTest::addColumn<QList<int>>("found");
    const struct {
        const char *tag, *card, *name, *item;
        int confirmed, from;
        QList<int> found;
    } cases[] = {
        {"the doctor's week, each once", "D1", "", "", -1, 7, {1, 2, 5}},
        {"another doctor's", "D2", "", "", -1, 7, {3}},
        {"unread only", "D1", "", "", 0, 7, {1, 5}},
        {"read only", "D1", "", "", 1, 7, {2}},
        {"from the start of its day", "D1", "", "", -1, 8, {1, 2, 4, 5}},
        {"today only", "D1", "", "", -1, 0, {1}},
        {"patient's name from its start", "D1", "李", "", -1, 8, {2, 4, 5}},
        {"a name's middle finds nothing", "D1", "四", "", -1, 8, {}},
        {"item", "D1", "", "时限", -1, 7, {2}},
        {"nobody", "D9", "", "", -1, 30, {}},
    };
    for (const QString &backend : TestDatabase::backendNames())
        for (const auto &c : cases)
            QTest::newRow(qPrintable(backend + ": " + c.tag))
                << backend << QString::fromUtf8(c.card) << QString::fromUtf8(c.name) << QString::fromUtf8(c.item)
                << c.confirmed << c.from << c.found;
}

void TestQcInbox::search()
{
    QFETCH(QString, card);
    QFETCH(QString, name);
    QFETCH(QString, item);
    QFETCH(int, confirmed);
    QFETCH(int, fromDaysAgo);
    QFETCH(QList<int>, found);
    TestDatabase t;
    QVERIFY2(t.isValid(), qPrintable(t.error()));
    QVERIFY2(seed(t), qPrintable(t.error()));
    QcInbox::Filter filter;
    filter.card = card;
    filter.name = name;
    filter.item = item;
    if (confirmed >= 0)
        filter.confirmed = confirmed == 1;
    filter.from = QDate::currentDate().addDays(-fromDaysAgo);
    filter.to = QDate::currentDate();
    bool ok = false;
    const QList<QcInbox::Message> messages = QcInbox::Search(t.db(), filter, &ok);
    QVERIFY(ok);
    QCOMPARE(numbers(messages), found);
    QCOMPARE(QcInbox::ItemNames(t.db()), (QStringList{"书写", "时限"}));
}

void TestQcInbox::searchReadsTheDoctorsOwnRecords_data()
{
    QTest::addColumn<bool>("analyzedAfter");
    QTest::addColumn<bool>("vacuumed");
    QTest::addColumn<int>("most");
    // D1's two admissions and three records, read through an index and the table at most twice
    // each, and the two found messages' record and admission for their names.
    QTest::newRow("statistics of the empty message table") << false << false << 14;
    QTest::newRow("statistics of the filled message table") << true << false << 14;
    // Once the tables are vacuumed, the keys come from the indexes alone: only the names are read.
    QTest::newRow("tables vacuumed") << true << true << 4;
}

// Whatever the server believes of the message table, a doctor's search reads the doctor's own
// admissions and records, not the record and admission of each unread message of the hospital.
void TestQcInbox::searchReadsTheDoctorsOwnRecords()
{
    QFETCH(bool, analyzedAfter);
    QFETCH(bool, vacuumed);
    QFETCH(int, most);
    ConnectionSettings server;
    if (!TestDatabase::serverSettings(&server))
        QSKIP("needs the server (EMR_TEST_PG): the local file counts no rows read");
    TestDatabase t(QStringLiteral("postgresql"), TestDatabase::Schema::Full);
    QVERIFY2(t.isValid(), qPrintable(t.error()));
    QVERIFY2(seed(t), qPrintable(t.error()));
    // Another doctor's 3,000 admissions with a record each, and 300 unread messages of today on them.
    QVERIFY(t.exec("insert into EMR_DOC_EMR_INFO (ZhuYuanNo, RuYuanCount, PeopleName, ZhuZhiYiShengUid)"
                   " select 'Y' || g, 1, '病人' || g, 'D3' from generate_series(1, 3000) g"));
    QVERIFY(t.exec("insert into EMR_BGBLB (BH, ZYH, RuYuanCount, BLMC) select 100 + g, 'Y' || g, 1, '病程记录'"
                   " from generate_series(1, 3000) g"));
    QVERIFY(t.exec("analyze"));
    QVERIFY(t.exec("insert into Emr_Message_ZK (bh, BLBH, ZKXM, ZKRL, FSR, FSSJ, QRJS) select 100 + g, 100 + 10 * g,"
                   " '书写', '第' || g, 'S1', localtimestamp(0), 0 from generate_series(1, 300) g"));
    if (analyzedAfter)
        QVERIFY(t.exec("analyze Emr_Message_ZK"));
    if (vacuumed)
        QVERIFY(t.exec("vacuum EMR_DOC_EMR_INFO, EMR_BGBLB"));
    // The server counts the rows a transaction read, table by table.
    TDataBase::Transaction transaction(t.db());
    QVERIFY(transaction.Active());
    QcInbox::Filter filter;
    filter.card = QStringLiteral("D1");
    filter.confirmed = false;
    filter.to = QDate::currentDate();
    filter.from = filter.to.addDays(-7);
    bool ok = false;
    QCOMPARE(numbers(QcInbox::Search(t.db(), filter, &ok)), (QList<int>{1, 5}));
    QVERIFY(ok);
    const int read = t.count("select coalesce(sum(seq_tup_read + idx_tup_fetch), 0) from pg_stat_xact_user_tables"
                             " where relname in ('emr_bgblb', 'emr_doc_emr_info')");
    QVERIFY2(read >= 0 && read <= most, qPrintable(QStringLiteral("%1 rows of records and admissions read").arg(read)));
}

void TestQcInbox::findAndConcerns_data()
{
    TestDatabase::addBackendColumn();
    QTest::addColumn<int>("bh");
    QTest::addColumn<QString>("card");
    QTest::addColumn<bool>("concerns");
    QTest::addColumn<QString>("shown"); // patient|record|rule|confirmed; empty without the message
    const struct {
        const char *tag;
        int bh;
        const char *card;
        bool concerns;
        const char *shown;
    } cases[] = {
        {"the doctor's, of the later stay", 1, "D1", true, "张三|入院记录|缺签名|0"},
        {"the earlier stay's doctor", 1, "D2", false, "张三|入院记录|缺签名|0"},
        {"read already", 2, "D1", true, "李四|病程记录|超时|1"},
        {"without its record", 6, "D1", false, ""},
        {"no such message", 42, "D1", false, ""},
    };
    for (const QString &backend : TestDatabase::backendNames())
        for (const auto &c : cases)
            QTest::newRow(qPrintable(backend + ": " + c.tag))
                << backend << c.bh << QString::fromUtf8(c.card) << c.concerns << QString::fromUtf8(c.shown);
}

void TestQcInbox::findAndConcerns()
{
    QFETCH(int, bh);
    QFETCH(QString, card);
    QFETCH(bool, concerns);
    QFETCH(QString, shown);
    TestDatabase t;
    QVERIFY2(t.isValid(), qPrintable(t.error()));
    QVERIFY2(seed(t), qPrintable(t.error()));
    QCOMPARE(QcInbox::Concerns(t.db(), bh, card), concerns);
    const std::optional<QcInbox::Message> message = QcInbox::Find(t.db(), bh);
    QCOMPARE(message.has_value(), !shown.isEmpty());
    if (message)
        QCOMPARE(QStringList({message->patient, message->record, message->content,
                              QString::number(message->confirmed)})
                     .join('|'),
                 shown);
}

void TestQcInbox::confirmOnce()
{
    TestDatabase t;
    QVERIFY2(t.isValid(), qPrintable(t.error()));
    QVERIFY2(seed(t), qPrintable(t.error()));
    const QDateTime first = today(14);
    const QcInbox::Receipt receipt = QcInbox::Confirm(t.db(), 1, first);
    QVERIFY(receipt.ok);
    QVERIFY(receipt.marked);
    QVERIFY(receipt.confirmed);
    QCOMPARE(receipt.receivedAt, first);
    // Again, later: nothing changes, and the receipt tells the first receive time.
    const QcInbox::Receipt again = QcInbox::Confirm(t.db(), 1, first.addSecs(600));
    QVERIFY(again.ok);
    QVERIFY(!again.marked);
    QVERIFY(again.confirmed);
    QCOMPARE(again.receivedAt, first);
    // One read the day before keeps its time too.
    const QcInbox::Receipt earlier = QcInbox::Confirm(t.db(), 2, first);
    QVERIFY(earlier.ok && !earlier.marked);
    QCOMPARE(earlier.receivedAt, today(11).addDays(-1));
    QVERIFY(!QcInbox::Confirm(t.db(), 42, first).ok);
    QCOMPARE(t.value("select count(*) from Emr_Message_ZK where QRJS = 1").toInt(), 2);
    QCOMPARE(QcInbox::Find(t.db(), 1)->receivedAt, first);
}

// Another seat's confirmation of the message is still uncommitted: this one waits for its row, then
// finds it confirmed and keeps that seat's time.
void TestQcInbox::confirmWhileAnotherSeatConfirms()
{
    ConnectionSettings server;
    if (!TestDatabase::serverSettings(&server))
        QSKIP("needs the server (EMR_TEST_PG); the local file lets one writer in at a time");
    TestDatabase t(QStringLiteral("postgresql"), TestDatabase::Schema::Full);
    QVERIFY2(t.isValid(), qPrintable(t.error()));
    QVERIFY2(seed(t), qPrintable(t.error()));
    const QDateTime theirs = today(9);
    OtherSeat other(t.settings(),
                    QStringLiteral("update Emr_Message_ZK set JSSJ = '%1', QRJS = 1 where bh = 1 and QRJS = 0")
                        .arg(theirs.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))));
    const QcInbox::Receipt receipt = QcInbox::Confirm(t.db(), 1, today(15));
    other.join();
    QVERIFY(receipt.ok);
    QVERIFY(!receipt.marked);
    QVERIFY(receipt.confirmed);
    QCOMPARE(receipt.receivedAt, theirs);
    QCOMPARE(QcInbox::Find(t.db(), 1)->receivedAt, theirs);
}

// Two seats of one doctor confirm the same twenty messages at once: each message is marked by one
// seat only, and holds that seat's time.
void TestQcInbox::twoSeatsConfirmTheSameMessages()
{
    ConnectionSettings server;
    if (!TestDatabase::serverSettings(&server))
        QSKIP("needs the server (EMR_TEST_PG)");
    TestDatabase t(QStringLiteral("postgresql"), TestDatabase::Schema::Full);
    QVERIFY2(t.isValid(), qPrintable(t.error()));
    QVERIFY2(seed(t), qPrintable(t.error()));
    QVERIFY(t.exec("insert into Emr_Message_ZK (bh, BLBH, ZKXM, ZKRL, FSSJ, QRJS) select 100 + g, 1, '书写', "
                   "'第' || g, localtimestamp(0), 0 from generate_series(1, 20) g"));
    const QDateTime times[2] = {today(16), today(17)};
    QList<QcInbox::Receipt> receipts[2];
    MessageRecorder messages;
    QVERIFY(BothSeats(t.settings(), [&](TDataBase &db, int seat) {
        for (int bh = 101; bh <= 120; ++bh)
            receipts[seat] << QcInbox::Confirm(db, bh, times[seat]);
    }));
    QCOMPARE(messages.count(), 0);
    for (int i = 0; i < 20; ++i) {
        const QcInbox::Receipt &a = receipts[0].at(i);
        const QcInbox::Receipt &b = receipts[1].at(i);
        QVERIFY(a.ok && b.ok && a.confirmed && b.confirmed);
        QVERIFY2(a.marked != b.marked, qPrintable(QString("message %1").arg(101 + i)));
        const QDateTime marker = a.marked ? times[0] : times[1];
        QCOMPARE(a.receivedAt, marker);
        QCOMPARE(b.receivedAt, marker);
        QCOMPARE(QcInbox::Find(t.db(), 101 + i)->receivedAt, marker);
    }
}

QTEST_MAIN(TestQcInbox)
#include "test_qcinbox.moc"
