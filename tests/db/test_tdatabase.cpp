/*
 * Runs a TDataBase through TestDatabase fixtures and checks what it returns, what it stores and
 * what it shows the user. Tests with a _data slot run once or more per back end, and the slots
 * without one deal with a single back end or with none. A test builds its tables, picks a program
 * profile if reporting matters, then creates a MessageRecorder so that only messages from that
 * point on count. Results are read through a TQuery, while failures are judged by flags, because a
 * return of 0 also means an empty read. The current ProgramProfile is shared by the whole process,
 * so it is set again around every test.
 */
#include "core/db/numberclashpause.h"
#include "core/db/tdatabase.h"
#include "core/db/tquery.h"
#include "core/profile/programprofile.h"
#include "tests/support/messagerecorder.h"
#include "tests/support/testdatabase.h"

#include <QBuffer>
#include <QSqlQuery>
#include <QSemaphore>
#include <QSqlDatabase>
#include <QTest>
#include <QThread>
#include <algorithm>
#include <thread>

// Statement runners, names, numbers, symbols, transactions and date binding on both back ends.
class TestTDataBase : public QObject {
    Q_OBJECT

private:
    // Tables made by hand need the column type of the back end in use, since the CREATE TABLE text
    // goes to the driver as it stands.
    static QString blobType(const TestDatabase &t) { return t.isSqlite() ? "BLOB" : "bytea"; }
    static QString dateTimeType(const TestDatabase &t) { return t.isSqlite() ? "TEXT" : "timestamp(0)"; }
private slots:
    // Tests that switch the profile rely on this reset. A failed QVERIFY returns from the test at
    // once, so restoring the profile at the end of a test body would be skipped, while init and
    // cleanup still run.
    void init() { ProgramProfile::setCurrent(ProgramProfile::forProgram("doctordesk")); }
    void cleanup() { ProgramProfile::setCurrent(ProgramProfile::forProgram("doctordesk")); }

    // An empty executeCaption means that a failed write shows no message at all under that
    // program. The caption of a failed read is the same for all three programs and so has no
    // column.
    void emptyResultAndFailure_data()
    {
        TestDatabase::addBackendColumn();
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("executeCaption");
        for (const QString &backend : TestDatabase::backendNames()) {
            QTest::newRow(qPrintable(backend + "/doctordesk")) << backend << "doctordesk" << "数据库错误";
            QTest::newRow(qPrintable(backend + "/admindesk")) << backend << "admindesk" << "";
            QTest::newRow(qPrintable(backend + "/recorddesk")) << backend << "recorddesk" << "";
        }
    }
    void emptyResultAndFailure()
    {
        QFETCH(QString, program);
        QFETCH(QString, executeCaption);
        TestDatabase t(TestDatabase::Schema::None);
        QVERIFY2(t.isValid(), qPrintable(t.error()));
        QVERIFY(t.exec("create table t_item (id integer primary key, name varchar(50))"));
        QVERIFY(t.exec("insert into t_item (id, name) values (1, 'a')"));
        ProgramProfile::setCurrent(ProgramProfile::forProgram(program));
        MessageRecorder messages;
        TDataBase &db = t.db();
        TQuery q;

        // Id 99 is not there, so the count is 0 and only the flags tell this from a failure. The
        // query stays active and knows its two field names although it holds no row.
        QCOMPARE(db.ExecSql(q, "select id, name from t_item where id = :id", {{":id", 99}}), 0);
        QVERIFY(!q.Failed());
        QVERIFY(!db.LastFailed());
        QVERIFY(q.Active());
        QVERIFY(q.Eof());
        QCOMPARE(q.FieldNames().size(), 2);

        // The misspelt statement also returns 0, but now both the query and the connection carry
        // the failure. The message shown is LastFailure, which is a Chinese lead-in followed by
        // the driver's text from LastError.
        QCOMPARE(db.ExecSql(q, "select frm t_item"), 0);
        QVERIFY(q.Failed());
        QVERIFY(db.LastFailed());
        QVERIFY(!q.ErrorText().isEmpty());
        QCOMPARE(messages.captions(), QStringList{"提示"});
        // A read that failed is a failure, not a piece of information.
        QCOMPARE(messages.requests().first().icon, MessageIcon::Warning);
        QCOMPARE(messages.texts().first(), db.LastFailure());
        QVERIFY2(db.LastFailure().startsWith("读取数据失败：") && db.LastFailure().endsWith(db.LastError()),
                 qPrintable(db.LastFailure()));
        messages.clear();

        // Id 1 is already taken, so this write breaks the primary key. UniqueViolation has to
        // recognise that on either driver. The recorder was cleared above, so the captions
        // compared here come from this statement alone.
        QCOMPARE(db.ExecSql(q, "insert into t_item (id, name) values (:id, :name)", {{":id", 1}, {":name", "b"}}, false),
                 0);
        QVERIFY(q.Failed());
        QVERIFY(q.UniqueViolation());
        QVERIFY(db.LastFailed());
        QCOMPARE(messages.captions(), executeCaption.isEmpty() ? QStringList() : QStringList{executeCaption});

        // The same TQuery is used again after its failure: a statement that succeeds clears the
        // flags of the one before, on the query and on the connection. The 0 returned here is that
        // of a successful insert.
        QCOMPARE(db.ExecSql(q, "insert into t_item (id, name) values (:id, :name)", {{":id", 2}, {":name", "c"}}, false),
                 0);
        QVERIFY(!q.Failed());
        QVERIFY(!db.LastFailed());
        // Field lookup ignores case: the statement selects NAME and the test asks for Name and
        // name. The cursor starts on the first row, so the second Next runs past the end, where
        // Value gives an invalid QVariant instead of the last row's value.
        QCOMPARE(db.ExecSql(q, "select ID, NAME from t_item order by id"), 2);
        QCOMPARE(q.AsString("Name"), QString("a"));
        q.Next();
        QCOMPARE(q.Value("name").toString(), QString("c"));
        q.Next();
        QVERIFY(q.Eof());
        QVERIFY(!q.Value("name").isValid());
    }

    // A row reader sees every row in order with the fields known; the result stays empty, the count
    // is the rows read, a failed statement is still told apart, and an empty reader keeps rows again.
    void rowReader_data() { TestDatabase::addBackendRows(); }
    void rowReader()
    {
        TestDatabase t(TestDatabase::Schema::None);
        QVERIFY2(t.isValid(), qPrintable(t.error()));
        QVERIFY(t.exec("create table t_read (id integer primary key, name varchar(50))"));
        // The ids go in as 3, 1, 2, so the order n1, n2, n3 expected below has to come from the
        // statement and not from the order of insertion.
        for (int id : {3, 1, 2})
            QVERIFY(t.exec("insert into t_read (id, name) values (:id, :name)", {{":id", id}, {":name", QString("n%1").arg(id)}}));
        MessageRecorder messages;
        TQuery q;
        QStringList seen;
        // The reader asks q for field positions while the rows are still arriving, so the field
        // names must be in place before the first row is handed over. It holds q and seen by
        // reference, and both outlive the calls.
        q.SetRowReader([&](const TQuery::Row &row) {
            seen << row.value(q.FieldIndex("NAME")).toString() + "/" + QString::number(row.value(q.FieldIndex("id")).toInt());
        });
        QCOMPARE(t.db().ExecSql(q, "select id, name from t_read where id > :low order by id", {{":low", 0}}), 3);
        QCOMPARE(seen, (QStringList{"n1/1", "n2/2", "n3/3"}));
        QVERIFY(!q.Failed());
        // The rows went to the reader and were not kept, so the query is empty although ExecSql
        // returned 3. Code that sets a reader must take the count from the return value, not from
        // RecordCount.
        QVERIFY(q.IsEmpty());
        QCOMPARE(q.RecordCount(), 0);
        // With low at 5 no id matches. The reader is not called, which the final size of 3 for
        // seen confirms, and the 0 is not a failure.
        QCOMPARE(t.db().ExecSql(q, "select id, name from t_read where id > :low order by id", {{":low", 5}}), 0);
        QVERIFY(!q.Failed());
        QCOMPARE(t.db().ExecSql(q, "select id, nam from t_read"), 0);
        QVERIFY(q.Failed());
        QCOMPARE(messages.captions(), QStringList{"提示"});
        q.SetRowReader({});
        QCOMPARE(t.db().ExecSql(q, "select id from t_read order by id"), 3);
        QCOMPARE(q.RecordCount(), 3);
        QCOMPARE(seen.size(), 3);
    }

    void nextNumber_data() { TestDatabase::addBackendRows(); }
    // An empty table gives 1, so numbering starts there and 0 stays free to mean failure in
    // InsertWithNextNumber.
    void nextNumber()
    {
        TestDatabase t(TestDatabase::Schema::None);
        QVERIFY2(t.isValid(), qPrintable(t.error()));
        QVERIFY(t.exec("create table t_num (bh varchar(20))"));
        TQuery q;
        const QString statement = "select bh from t_num order by bh desc";
        QCOMPARE(t.db().NextNumber(q, statement, "bh"), 1);
        // The column is text, and in text order "9" comes before "10" when sorted downwards.
        // Taking the first row would give 10, which is in use. The expected 11 needs the values
        // compared as numbers, with "A1" passed over and the spaces around 7 doing no harm.
        for (const char *bh : {"9", "10", "2", "A1", " 7 "})
            QVERIFY(t.exec("insert into t_num (bh) values (:bh)", {{":bh", QString(bh)}}));
        QCOMPARE(t.db().NextNumber(q, statement, "BH"), 11);
    }

    void insertWithNextNumber_data() { TestDatabase::addBackendRows(); }
    void insertWithNextNumber()
    {
        TestDatabase t(TestDatabase::Schema::None);
        QVERIFY2(t.isValid(), qPrintable(t.error()));
        QVERIFY(t.exec("create table t_num (bh varchar(20) primary key, mc varchar(50))"));
        QVERIFY(t.exec("create table t_empty (bh varchar(20))"));
        MessageRecorder messages;
        TQuery q;
        TDataBase::NumberedInsert insert;
        insert.numberStatement = "select bh from t_num";
        insert.numberField = "bh";
        insert.insertStatement = "insert into t_num (bh, mc) values (:number, :mc)";
        insert.params = {{":mc", "x"}};
        // The parameter :number is missing from params because the insert fills it with what
        // format returns. Here 1 becomes "01", and the next call reads "01" back as 1 and goes on
        // to 2, stored as "02".
        insert.format = [](int n) { return QVariant(QString::number(n).rightJustified(2, '0')); };
        QCOMPARE(t.db().InsertWithNextNumber(q, insert), 1);
        QCOMPARE(t.db().InsertWithNextNumber(q, insert), 2);
        QCOMPARE(t.db().ExecSql(q, "select bh from t_num order by bh"), 2);
        QCOMPARE(q.AsString("bh"), QString("01"));
        QCOMPARE(messages.count(), 0);

        QCOMPARE(t.db().NumberRetries(), 0);

        // A number source that never sees the taken key: every try conflicts, each retry is counted,
        // and the insert ends in one message that names why.
        insert.numberStatement = "select bh from t_empty";
        // The empty table proposes 1 every time, which format turns into "01", a key that is
        // already stored. No retry can succeed, and 0 is returned in place of a number.
        QCOMPARE(t.db().InsertWithNextNumber(q, insert), 0);
        QVERIFY(t.db().LastFailed());
        QCOMPARE(t.db().LastError(), TDataBase::NumberTakenText());
        // The first try is not a retry, so the count is one less than the attempts. It was 0
        // before this call, as checked above.
        QCOMPARE(t.db().NumberRetries(), TDataBase::NumberAttempts - 1);
        QCOMPARE(messages.captions(), QStringList{"数据库错误"});
        QCOMPARE(messages.texts(), QStringList{TDataBase::NumberTakenText()});
        QCOMPARE(t.count("select count(*) from t_num"), 2);

        // Inside a transaction the conflicts are rolled back to a savepoint; the transaction is
        // refused at commit because the insert failed, and the earlier work of it goes too.
        messages.clear();
        QVERIFY(t.db().BeginTrans());
        // A delete returns 0 whether it worked or not, so q.Failed() must be asked as well. The
        // count of 2 at the end shows that the refused commit brought row 02 back.
        QVERIFY(t.db().ExecSql(q, "delete from t_num where bh = '02'", {}, false) == 0 && !q.Failed());
        QCOMPARE(t.db().InsertWithNextNumber(q, insert), 0);
        QVERIFY(!t.db().CommitTrans());
        QCOMPARE(t.count("select count(*) from t_num"), 2);
    }

    // Two seats, each on a connection of its own, take numbers at the same moment: every number is
    // given once, each seat's row carries its own text, and the clashes are counted as retries.
    void numbersOfTwoSeats()
    {
        // Both seats must be able to write at once for their numbers to clash, so the test names
        // its back end itself and is skipped when no server settings are found.
        ConnectionSettings server;
        if (!TestDatabase::serverSettings(&server))
            QSKIP("needs the server (EMR_TEST_PG); the local file lets one writer in at a time");
        TestDatabase t("postgresql", TestDatabase::Schema::None);
        QVERIFY2(t.isValid(), qPrintable(t.error()));
        QVERIFY(t.exec("create table t_num (bh varchar(20) primary key, mc varchar(50))"));
        constexpr int perSeat = 40;
        struct SeatRun {
            QVector<int> numbers;
            int failures = 0;
            int retries = 0;
        };
        // Each thread writes only to its own element, and the main thread reads them after both
        // joins, so no lock is needed.
        SeatRun runs[2];
        QSemaphore ready;
        QSemaphore go;
        const ProgramProfile profile = ProgramProfile::forProgram("doctordesk");
        // The seat creates, uses and closes its TDataBase inside its own thread, because a Qt SQL
        // connection may be used only from the thread that made it. The context points at profile,
        // which lives in the test body until the threads have been joined.
        const auto seat = [&](int index) {
            DatabaseContext context;
            context.profile = &profile;
            std::unique_ptr<TDataBase> db = TDataBase::Create(1, t.settings(), context);
            const bool connected = db->Connect(1);
            // Released even when Connect failed, since the main thread waits for two releases and
            // would otherwise hang. The seat returns only after the start signal and reports all
            // 40 inserts as failed, so a lost connection fails the test.
            ready.release();
            go.acquire();
            if (!connected) {
                runs[index].failures = perSeat;
                return;
            }
            TDataBase::NumberedInsert insert;
            insert.numberStatement = "select bh from t_num";
            insert.numberField = "bh";
            insert.insertStatement = "insert into t_num (bh, mc) values (:number, :mc)";
            insert.params = {{":mc", QString("seat%1").arg(index)}};
            insert.format = [](int n) { return QVariant(QString::number(n)); };
            for (int i = 0; i < perSeat; ++i) {
                TQuery q;
                const int number = db->InsertWithNextNumber(q, insert);
                if (number > 0)
                    runs[index].numbers << number;
                else
                    ++runs[index].failures;
            }
            runs[index].retries = db->NumberRetries();
            db->Close();
        };
        MessageRecorder messages;
        std::thread first(seat, 0);
        std::thread second(seat, 1);
        // Neither seat starts before both have connected. Without this the first could finish its
        // 40 inserts while the second was still connecting, and there would be no clashes to test.
        ready.acquire(2);
        go.release(2);
        first.join();
        second.join();
        QCOMPARE(runs[0].failures + runs[1].failures, 0);
        QCOMPARE(messages.count(), 0);
        // The set holds the numbers of both seats, so a number given twice is caught within a seat
        // and between the two. The text lookup then shows that the row under a number belongs to
        // the seat that was told it.
        QSet<int> given;
        for (int index = 0; index < 2; ++index)
            for (const int number : std::as_const(runs[index].numbers)) {
                QVERIFY2(!given.contains(number), qPrintable(QString("number %1 given twice").arg(number)));
                given.insert(number);
                QCOMPARE(t.value("select mc from t_num where bh = :bh", {{":bh", QString::number(number)}}).toString(),
                         QString("seat%1").arg(index));
            }
        QCOMPARE(t.count("select count(*) from t_num"), 2 * perSeat);
        // Eighty rows with distinct positive numbers and a highest of 80 must be exactly 1 to 80,
        // so failed tries left no gaps. The cast matters because the largest text would be "9".
        QCOMPARE(t.value("select max(cast(bh as integer)) from t_num").toInt(), 2 * perSeat);
        // Logged and not compared, because how often the seats meet depends on timing.
        qInfo("retries: %d and %d", runs[0].retries, runs[1].retries);
    }

    // The pause between tries: on the event loop's thread (a window saving) every pause is short, so
    // all the tries together hold the window under 15 ms; on a thread of its own the pause grows.
    void numberClashPauses()
    {
        // The sum starts at attempt 2 because a pause comes only before a repeated try. It adds up
        // the upper bounds, so it is the longest total wait and not a typical one.
        int eventThreadWorst = 0;
        for (int attempt = 2; attempt <= TDataBase::NumberAttempts; ++attempt) {
            QVERIFY(NumberClashPause::Bound(attempt, true) <= NumberClashPause::EventThreadPauseMs);
            eventThreadWorst += NumberClashPause::Bound(attempt, true);
        }
        QVERIFY2(eventThreadWorst < 15, qPrintable(QString::number(eventThreadWorst)));
        // Away from the event loop the bound climbs from 4 ms at the second try to 64 ms at the
        // last, which spreads out seats that keep clashing.
        QCOMPARE(NumberClashPause::Bound(2, false), 4);
        QCOMPARE(NumberClashPause::Bound(TDataBase::NumberAttempts, false), 64);

        // Draw is given only the attempt and works out from the calling thread which bound
        // applies. The same lambda therefore gives short pauses when called here and longer ones
        // inside the std::thread below.
        const auto draws = [](int attempt) {
            QVector<int> pauses;
            for (int i = 0; i < 200; ++i)
                pauses << NumberClashPause::Draw(attempt);
            return pauses;
        };
        const QVector<int> here = draws(TDataBase::NumberAttempts);
        QVector<int> worker;
        std::thread([&] { worker = draws(TDataBase::NumberAttempts); }).join();
        // The shortest pause is 1 ms and not 0, and the bound itself can be drawn. With 200 draws
        // over so short a range both ends are expected to turn up. The worker's wider range is
        // checked only by its limits and by one draw above 16.
        QCOMPARE(*std::min_element(here.begin(), here.end()), 1);
        QCOMPARE(*std::max_element(here.begin(), here.end()), NumberClashPause::EventThreadPauseMs);
        QVERIFY(*std::min_element(worker.begin(), worker.end()) >= 1);
        QVERIFY(*std::max_element(worker.begin(), worker.end()) <= 64);
        QVERIFY2(*std::max_element(worker.begin(), worker.end()) > 16, "a worker's pauses do not grow");
    }

    // Names are matched without regard to case on both back ends, and a view counts as a table,
    // with its columns as fields. A field of a missing table is simply reported as absent.
    void tableAndFieldNames_data()
    {
        TestDatabase::addBackendColumn();
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("field");
        QTest::addColumn<bool>("tableExists");
        QTest::addColumn<bool>("fieldExists");
        for (const QString &b : TestDatabase::backendNames()) {
            QTest::newRow(qPrintable(b + "/lower")) << b << "emr_yhb" << "gzkh" << true << true;
            QTest::newRow(qPrintable(b + "/canonical")) << b << "EMR_YHB" << "Mm" << true << true;
            QTest::newRow(qPrintable(b + "/mixed")) << b << "Emr_Yhb" << "MM" << true << true;
            QTest::newRow(qPrintable(b + "/missing field")) << b << "EMR_YHB" << "nosuch" << true << false;
            QTest::newRow(qPrintable(b + "/missing table")) << b << "no_such_table" << "GZKH" << false << false;
            QTest::newRow(qPrintable(b + "/view")) << b << "view_emr_yhb" << "工作卡号" << true << true;
        }
    }
    void tableAndFieldNames()
    {
        QFETCH(QString, table);
        QFETCH(QString, field);
        QFETCH(bool, tableExists);
        QFETCH(bool, fieldExists);
        TestDatabase t;
        QVERIFY2(t.isValid(), qPrintable(t.error()));
        MessageRecorder messages;
        QCOMPARE(t.db().TableExists(table), tableExists);
        QCOMPARE(t.db().FieldExists(table, field), fieldExists);
        // Asking about a missing table or field is an ordinary question, so the user sees no
        // message.
        QCOMPARE(messages.count(), 0);
    }

    void symbolsInSchema_data() { TestDatabase::addBackendRows(); }
    void symbolsInSchema()
    {
        TestDatabase t;
        QVERIFY2(t.isValid(), qPrintable(t.error()));
        QBuffer out;
        out.open(QIODevice::ReadWrite);
        // The table exists but holds no symbols yet, and loading reports that as false.
        QVERIFY(!t.db().LoadSymbols(out));

        // The length 6 is given explicitly because the bytes include zeros, and a QByteArray made
        // from the bare literal would stop at the first one. The long tail makes the value 3006
        // bytes in all.
        const QByteArray first = QByteArray("\xff\xfe\x00\x00(\x00", 6) + QByteArray(3000, 'x');
        QBuffer in;
        in.setData(first);
        in.open(QIODevice::ReadOnly);
        // The device is left at its end on purpose. SaveSymbols has to go back to the start, or it
        // would find nothing to read and store an empty value.
        in.seek(in.size());
        QVERIFY(t.db().SaveSymbols(in));
        QCOMPARE(t.count("select count(*) from EMR_SYMBOL"), 1);

        // Loading writes at the device's current position and neither rewinds nor clears it. After
        // "ab" the position is 2, so the symbols follow those two bytes. A caller that wants only
        // the symbols must pass an empty device.
        out.write("ab");
        QVERIFY(t.db().LoadSymbols(out));
        QCOMPARE(out.data(), QByteArray("ab") + first);

        QBuffer second;
        second.setData("short");
        second.open(QIODevice::ReadOnly);
        // A second save replaces the stored row instead of adding one, so the count stays 1. The
        // value is much shorter than the first, which shows that nothing of the old 3006 bytes is
        // left behind.
        QVERIFY(t.db().SaveSymbols(second));
        QCOMPARE(t.count("select count(*) from EMR_SYMBOL"), 1);
        QBuffer again;
        again.open(QIODevice::ReadWrite);
        QVERIFY(t.db().LoadSymbols(again));
        QCOMPARE(again.data(), QByteArray("short"));
    }

    void symbolsFirstRowOnly_data() { TestDatabase::addBackendRows(); }
    void symbolsFirstRowOnly()
    {
        TestDatabase t(TestDatabase::Schema::None);
        QVERIFY2(t.isValid(), qPrintable(t.error()));
        // Two rows are put in by hand, a state SaveSymbols does not produce by itself. Saving must
        // change only the row with the lowest BH. An update without a condition would overwrite
        // "two" as well.
        QVERIFY(t.exec("create table EMR_SYMBOL (BH integer primary key, SYMBOL " + blobType(t) + ")"));
        QVERIFY(t.exec("insert into EMR_SYMBOL (BH, SYMBOL) values (1, :a)", {{":a", QByteArray("one")}}));
        QVERIFY(t.exec("insert into EMR_SYMBOL (BH, SYMBOL) values (2, :b)", {{":b", QByteArray("two")}}));
        QBuffer in;
        in.setData("new");
        in.open(QIODevice::ReadOnly);
        QVERIFY(t.db().SaveSymbols(in));
        TQuery q;
        QCOMPARE(t.db().ExecSql(q, "select BH, SYMBOL from EMR_SYMBOL order by BH"), 2);
        QCOMPARE(q.AsBytes("symbol"), QByteArray("new"));
        q.Next();
        QCOMPARE(q.AsBytes("symbol"), QByteArray("two"));
    }

    void symbolsWithoutTable_data() { TestDatabase::addBackendRows(); }
    void symbolsWithoutTable()
    {
        TestDatabase t(TestDatabase::Schema::None);
        QVERIFY2(t.isValid(), qPrintable(t.error()));
        MessageRecorder messages;
        QBuffer buffer;
        buffer.setData("x");
        buffer.open(QIODevice::ReadWrite);
        // A missing table makes both calls return false without a message, so the caller has to
        // look at the result to know that nothing was saved or loaded.
        QVERIFY(!t.db().SaveSymbols(buffer));
        QVERIFY(!t.db().LoadSymbols(buffer));
        QCOMPARE(messages.count(), 0);
    }

    void valuesStayValues_data() { TestDatabase::addBackendRows(); }
    void valuesStayValues()
    {
        TestDatabase t(TestDatabase::Schema::None);
        QVERIFY2(t.isValid(), qPrintable(t.error()));
        QVERIFY(t.exec("create table t_text (id integer primary key, txt text)"));
        // The text mixes quotes, a semicolon, a comment mark, LIKE wildcards, a backslash and
        // Chinese. Because it is bound and not pasted into the statement, it is stored, matched by
        // equality and read back unchanged, and the table is still there afterwards.
        const QString nasty = "O'Brien \"q\"; DROP TABLE t_text; -- select * from t_text where ''='' or 1=1 中文 %_ \\";
        TQuery q;
        t.db().ExecSql(q, "insert into t_text (id, txt) values (:id, :txt)", {{":id", 1}, {":txt", nasty}}, false);
        QVERIFY(!q.Failed());
        QCOMPARE(t.db().ExecSql(q, "select txt from t_text where txt = :txt", {{":txt", nasty}}), 1);
        QCOMPARE(q.AsString("TXT"), nasty);
        QVERIFY(t.db().TableExists("t_text"));
    }

    // Inside a caller's scope the runner shows nothing, for any program's way of reporting: the
    // caller tells the one failure, named by its table with the driver's text after it. A refused
    // commit keeps the failure that spoiled its transaction, even when later statements ran.
    void callerReports_data()
    {
        TestDatabase::addBackendColumn();
        QTest::addColumn<QString>("program");
        for (const QString &backend : TestDatabase::backendNames())
            for (const char *program : {"doctordesk", "admindesk", "nursedesk"})
                QTest::newRow(qPrintable(backend + "/" + program)) << backend << program;
    }
    void callerReports()
    {
        QFETCH(QString, program);
        TestDatabase t(TestDatabase::Schema::None);
        QVERIFY2(t.isValid(), qPrintable(t.error()));
        QVERIFY(t.exec("create table t_item (id integer primary key, name varchar(50))"));
        QVERIFY(t.exec("insert into t_item (id, name) values (1, 'a')"));
        ProgramProfile::setCurrent(ProgramProfile::forProgram(program));
        MessageRecorder messages;
        TDataBase &db = t.db();
        TQuery q;
        {
            TDataBase::CallerReports scope(db);
            {
                // Scopes nest: when inner ends, the outer one must still keep the runner silent.
                // The failed insert and the refused commit that follow would otherwise show up in
                // the empty list checked at the end of the block.
                TDataBase::CallerReports inner(db);
                QCOMPARE(db.ExecSql(q, "select nam from t_item"), 0);
                QVERIFY2(db.LastFailure().startsWith("读取表“t_item”失败："), qPrintable(db.LastFailure()));
            }
            db.ExecSql(q, "insert into t_item (id, name) values (1, 'b')", {}, false);
            QVERIFY(q.Failed());
            QVERIFY2(db.LastFailure().startsWith("保存到表“t_item”失败：") && db.LastFailure().endsWith(db.LastError()),
                     qPrintable(db.LastFailure()));
            {
                // On SQLite the update after the failed insert runs and clears the last result.
                TDataBase::Transaction transaction(db);
                db.ExecSql(q, "insert into t_item (id, name) values (1, 'c')", {}, false);
                // On PostgreSQL this update is refused as well, because a failed statement blocks
                // the transaction until it is rolled back. On either back end the failure kept
                // after Commit must be that of the insert, the one that explains the loss.
                db.ExecSql(q, "update t_item set name = 'd' where id = 1", {}, false);
                QVERIFY(!transaction.Commit());
            }
            QVERIFY(db.LastFailed());
            QVERIFY2(db.LastFailure().startsWith("保存到表“t_item”失败："), qPrintable(db.LastFailure()));
            QVERIFY(messages.texts().isEmpty());
        }
        // The name is still "a", so the update to "d" was rolled back together with the failed
        // insert, even where it had run.
        QCOMPARE(db.ExecSql(q, "select name from t_item"), 1);
        QCOMPARE(q.AsString("name"), QString("a"));
        // Past the scope the runner reports again.
        QCOMPARE(db.ExecSql(q, "select nam from t_item"), 0);
        // This is the only message recorded in the whole test, since everything before it happened
        // inside a scope.
        QCOMPARE(messages.texts(), QStringList{db.LastFailure()});
    }

    void transactions_data() { TestDatabase::addBackendRows(); }
    void transactions()
    {
        TestDatabase t(TestDatabase::Schema::None);
        QVERIFY2(t.isValid(), qPrintable(t.error()));
        QVERIFY(t.exec("create table t_item (id integer primary key, name varchar(50))"));
        QVERIFY(t.exec("insert into t_item (id, name) values (1, 'a'), (2, 'b')"));
        ProgramProfile::setCurrent(ProgramProfile::forProgram("admindesk"));
        TDataBase &db = t.db();
        TQuery q;
        {
            TDataBase::Transaction transaction(db);
            QVERIFY(transaction.Active());
            db.ExecSql(q, "delete from t_item", {}, false);
            // Both rows carry id 3, so the statement fails after the delete has already emptied
            // the table. Commit then returns false and rolls back, and the two original rows
            // return.
            db.ExecSql(q, "insert into t_item (id, name) values (3, 'c'), (3, 'd')", {}, false);
            QVERIFY(q.Failed());
            QVERIFY(!transaction.Commit());
        }
        QCOMPARE(t.count("select count(*) from t_item"), 2);
        {
            // No Commit is called here. Leaving the block destroys the guard, which rolls back, so
            // an early return in calling code cannot leave half the work stored.
            TDataBase::Transaction transaction(db);
            db.ExecSql(q, "delete from t_item", {}, false);
        }
        QCOMPARE(t.count("select count(*) from t_item"), 2);
        {
            TDataBase::Transaction transaction(db);
            db.ExecSql(q, "delete from t_item where id = 1", {}, false);
            db.ExecSql(q, "insert into t_item (id, name) values (1, 'z')", {}, false);
            QVERIFY(transaction.Commit());
        }
        QCOMPARE(db.ExecSql(q, "select name from t_item where id = 1"), 1);
        QCOMPARE(q.AsString("name"), QString("z"));
        QVERIFY(!db.InTransaction());
    }

    // A failed part goes back alone and the rest of the transaction commits; a part without a failure
    // stays; outside a transaction there is no part to take back.
    // A seat that reads and then writes while another seat holds the file's write lock waits for it
    // instead of failing with "database is locked"; past the wait it is told so in Chinese.
    void writeWaitsForAnotherSeatsLock()
    {
        TestDatabase t("sqlite", TestDatabase::Schema::None);
        QVERIFY2(t.isValid(), qPrintable(t.error()));
        QVERIFY(t.exec("create table t_lock (id integer)"));
        // The second seat opens the same database by this name. The lock being tested lies between
        // two connections, so one connection could not show it.
        const QString file = t.connection().databaseName();
        QSemaphore locked;
        bool otherOk = false;
        // The other seat holds the write lock for a second, then commits.
        std::thread other([&] {
            {
                // The inner block ends before removeDatabase is called, because Qt requires that
                // no QSqlDatabase or QSqlQuery still uses a connection when it is removed.
                QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "other-seat");
                db.setConnectOptions("QSQLITE_OPEN_URI");
                db.setDatabaseName(file);
                QSqlQuery q(db);
                // BEGIN IMMEDIATE takes the write lock at once. The semaphore is released whether
                // or not this worked, so the main thread cannot hang, and otherOk carries the
                // outcome until it is read after the join.
                otherOk = db.open() && q.exec("BEGIN IMMEDIATE") && q.exec("insert into t_lock (id) values (1)");
                locked.release();
                QThread::msleep(1000);
                otherOk = otherOk && q.exec("COMMIT");
            }
            QSqlDatabase::removeDatabase("other-seat");
        });
        locked.acquire();
        MessageRecorder messages;
        bool committed = false;
        QString error;
        {
            TDataBase::Transaction transaction(t.db());
            TQuery q;
            // Reading first is the point of the test. In a transaction that begins as a reader,
            // SQLite can refuse the step up to writing at once, without using the busy wait, when
            // another connection holds the lock.
            t.db().ExecSql(q, "select count(*) as n from t_lock", {}, true);
            t.db().ExecSql(q, "insert into t_lock (id) values (2)");
            // Copied out because q ends with the block, and the text is needed for the failure
            // message after the other thread has been joined. Checking earlier could return from
            // the test with that thread still running.
            error = q.ErrorText();
            committed = transaction.Commit();
        }
        other.join();
        QVERIFY(otherOk);
        QVERIFY2(committed, qPrintable(error));
        QVERIFY(messages.texts().isEmpty());
        QCOMPARE(t.count("select count(*) from t_lock"), 2);
    }

    void savepoints_data() { TestDatabase::addBackendRows(); }
    void savepoints()
    {
        TestDatabase t(TestDatabase::Schema::None);
        QVERIFY2(t.isValid(), qPrintable(t.error()));
        QVERIFY(t.exec("create table t_item (id integer primary key, name varchar(50))"));
        QVERIFY(t.exec("insert into t_item (id, name) values (1, 'a')"));
        ProgramProfile::setCurrent(ProgramProfile::forProgram("admindesk"));
        TDataBase &db = t.db();
        TQuery q;
        {
            // Without a transaction the savepoint is inactive and Release returns false, so code
            // that requires a part to be kept must begin a transaction first.
            TDataBase::Savepoint outside(db);
            QVERIFY(!outside.Active());
            QVERIFY(!outside.Release());
        }
        {
            TDataBase::Transaction transaction(db);
            {
                TDataBase::Savepoint part(db);
                QVERIFY(part.Active());
                db.ExecSql(q, "delete from t_item where id = 1", {}, false);
                db.ExecSql(q, "insert into t_item (id, name) values (2, 'b'), (2, 'c')", {}, false);
                QVERIFY(q.Failed());
                // Release refuses because a statement failed inside this part, and the part goes
                // back to its start, so the row deleted just before returns. On PostgreSQL that
                // step is also what lets the transaction accept further statements.
                QVERIFY(!part.Release());
            }
            {
                TDataBase::Savepoint part(db);
                db.ExecSql(q, "insert into t_item (id, name) values (3, 'c')", {}, false);
                QVERIFY(part.Release());
            }
            {
                // This part is never released, so the end of the block takes row 4 back although
                // nothing in it failed.
                TDataBase::Savepoint part(db);
                db.ExecSql(q, "insert into t_item (id, name) values (4, 'd')", {}, false);
            }
            db.ExecSql(q, "insert into t_item (id, name) values (5, 'e')", {}, false);
            QVERIFY(!q.Failed());
            // The commit succeeds although an insert failed earlier. Going back to the savepoint
            // also clears that failure from the transaction, whereas a failure outside any
            // savepoint makes Commit return false.
            QVERIFY(transaction.Commit());
        }
        QCOMPARE(db.ExecSql(q, "select id, name from t_item order by id"), 3);
        QStringList rows;
        for (q.First(); !q.Eof(); q.Next())
            rows << q.AsString("id") + q.AsString("name");
        // Row 1 was restored by the first part, 3 was kept by Release, 4 was dropped with its
        // savepoint, and 5 was written directly in the transaction. Row 2 failed on its duplicate
        // id.
        QCOMPARE(rows, (QStringList{"1a", "3c", "5e"}));
        QVERIFY(!db.InTransaction());
    }

    void dateTimeValues_data() { TestDatabase::addBackendRows(); }
    void dateTimeValues()
    {
        TestDatabase t(TestDatabase::Schema::None);
        QVERIFY2(t.isValid(), qPrintable(t.error()));
        QVERIFY(t.exec("create table t_dt (id integer primary key, at " + dateTimeType(t) + ")"));
        // A time late in the evening, so that the range check below would miss the row if its
        // upper end were the start of the same day.
        const QDateTime at(QDate(2026, 3, 4), QTime(23, 6, 7));
        TQuery q;
        t.db().ExecSql(q, "insert into t_dt (id, at) values (1, :at)", {{":at", t.db().DateTimeValue(at)}}, false);
        QVERIFY(!q.Failed());
        // An invalid QDateTime is stored as NULL, not as an empty text or a default date, as the
        // IsNull check at the end confirms.
        t.db().ExecSql(q, "insert into t_dt (id, at) values (2, :at)", {{":at", t.db().DateTimeValue(QDateTime())}},
                       false);
        QVERIFY(!q.Failed());
        QCOMPARE(t.db().ExecSql(q, "select at from t_dt where id = 1"), 1);
        QCOMPARE(q.AsDateTime("at"), at);
        if (t.isSqlite())
            QCOMPARE(q.AsString("at"), QString("2026-03-04 23:06:07"));
        // A range up to a day includes that whole day.
        const QDate day(2026, 3, 4);
        // The upper end is the start of the next day and is itself excluded, so 23:06:07 falls
        // inside. On SQLite this compares texts, which works because both sides have the same
        // fixed layout from year to second. Row 2 is left out because a comparison with NULL is
        // not true.
        QCOMPARE(t.db().ExecSql(q, "select id from t_dt where at >= :from and at < :to",
                                {{":from", t.db().DateTimeValue(day.startOfDay())},
                                 {":to", t.db().DateTimeValue(day.addDays(1).startOfDay())}}),
                 1);
        QCOMPARE(t.db().ExecSql(q, "select at from t_dt where id = 2"), 1);
        QVERIFY(q.IsNull("at"));
    }

    void serverTime_data() { TestDatabase::addBackendRows(); }
    void serverTime()
    {
        TestDatabase t(TestDatabase::Schema::None);
        QVERIFY2(t.isValid(), qPrintable(t.error()));
        const QDateTime time = t.db().GetServerTime();
        QVERIFY(time.isValid());
        // Allows two minutes between the database's clock and this machine's. A time read in the
        // wrong zone would be off by far more and fail.
        QVERIFY(qAbs(time.secsTo(QDateTime::currentDateTime())) < 120);
    }
};

// The tests run on the application's main thread, which numberClashPauses relies on for its short
// pauses.
QTEST_MAIN(TestTDataBase)
#include "test_tdatabase.moc"
