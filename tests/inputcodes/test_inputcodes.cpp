/*
 * Tests how Chinese text is turned into pinyin initials and five-stroke codes, and how the table
 * MP_SRFDZB behind both lookups is filled. The lookup tests insert a few known rows and compare
 * results, including for characters without a row, broken bytes and a dropped table. The fill
 * tests load the table from a source file, check well-known characters and make sure that a
 * refused fill changes nothing. The lookups read the table, so each test puts it into the wanted
 * state before it asks for a code.
 */
#include "core/access/inputcodes.h"
#include "core/access/tpyjm.h"
#include "core/db/tdatabase.h"
#include "core/db/tquery.h"
#include "tests/support/messagerecorder.h"
#include "tests/support/testdatabase.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>
#include <QtTest>

namespace {

// Serves both as a row to insert and as the codes expected after a fill.
struct Row {
    QString character;
    QString pyjm;
    QString wbjm;
};

// A few characters, as the lookups must take them: codes as stored, an empty row, lower case.
const QList<Row> kFixtureRows{
    {QStringLiteral("入"), QStringLiteral("R"), QStringLiteral("TYI")},
    {QStringLiteral("院"), QStringLiteral("Y"), QStringLiteral("BPFQ")},
    {QStringLiteral("日"), QStringLiteral("R"), QStringLiteral("JJJJ")},
    {QStringLiteral("期"), QStringLiteral("Q"), QStringLiteral("ADWE")},
    {QStringLiteral("空"), QString(""), QString("")},
    {QStringLiteral("乐"), QStringLiteral("l"), QStringLiteral("qi")},
};

// Stops at the first insert that fails and leaves the reason in the database object, where callers
// read it for their failure text.
bool insertFixtureRows(TestDatabase &t)
{
    for (const Row &row : kFixtureRows) {
        if (!t.exec(QStringLiteral("insert into MP_SRFDZB (HZNM, Pyjm, WBJM) values (:hznm, :pyjm, :wbjm)"),
                    {{QStringLiteral(":hznm"), row.character},
                     {QStringLiteral(":pyjm"), row.pyjm},
                     {QStringLiteral(":wbjm"), row.wbjm}}))
            return false;
    }
    return true;
}

// A count returns one row even for an empty table, so no check for a missing row is needed.
int rowCount(TestDatabase &t)
{
    TQuery query;
    t.db().ExecSql(query, QStringLiteral("select count(*) as n from MP_SRFDZB"));
    return query.AsInteger(QStringLiteral("n"));
}

// Puts the fill into a transaction: rows written before a failure are rolled back, so the table
// keeps what it held before. FillInputCodes leaves committing to its caller.
bool fill(TestDatabase &t, const QString &source, QString *error)
{
    QSqlDatabase db = t.connection();
    if (!db.transaction()) {
        *error = QStringLiteral("no transaction");
        return false;
    }
    if (!FillInputCodes(db, source, error)) {
        db.rollback();
        return false;
    }
    return db.commit();
}

// Works out independently how many rows a fill must produce. A character with several readings has
// several rows in the source, hence the distinct count. A file that cannot be opened or queried
// gives 0.
int sourceCharacters(const QString &source)
{
    const QString name = QUuid::createUuid().toString();
    int n = 0;
    {
        // The inner block ends the life of the connection object and its query before
        // removeDatabase, since Qt complains about a connection still in use. The random name
        // keeps it apart from other connections.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(source);
        if (db.open()) {
            QSqlQuery q(db);
            if (q.exec(QStringLiteral("select count(distinct zi) from pinyin")) && q.next())
                n = q.value(0).toInt();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return n;
}

}

class TestInputCodes : public QObject {
    Q_OBJECT
private slots:
    void gbk_data();
    void gbk();
    void lookups_data();
    void lookups();
    void pinyinWalksBytes_data();
    void pinyinWalksBytes();
    void lookupFailure_data();
    void lookupFailure();
    void fillFromTableFile_data();
    void fillFromTableFile();
    void fillRefusesMissingFile_data();
    void fillRefusesMissingFile();
};

void TestInputCodes::gbk_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("back");
    QTest::newRow("empty") << QString() << QByteArray() << QString();
    QTest::newRow("ascii") << QStringLiteral("ICD10 a-b") << QByteArray("ICD10 a-b") << QStringLiteral("ICD10 a-b");
    QTest::newRow("Chinese") << QStringLiteral("入院") << QByteArray("\xC8\xEB\xD4\xBA") << QStringLiteral("入院");
    QTest::newRow("GBK beyond GB2312") << QStringLiteral("鑫") << QByteArray("\xF6\xCE") << QStringLiteral("鑫");
    // The emoji takes two UTF-16 units but becomes a single question mark, and the way back cannot
    // restore it.
    QTest::newRow("outside GBK") << QStringLiteral("入😀") << QByteArray("\xC8\xEB?") << QStringLiteral("入?");
}

void TestInputCodes::gbk()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, back);
    QCOMPARE(InputCodes::toGbk(text), bytes);
    QCOMPARE(InputCodes::fromGbk(bytes), back);
}

void TestInputCodes::lookups_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("pyjm");
    QTest::addColumn<QString>("wubi");

    struct Case {
        const char *name;
        QString text, pyjm, wubi;
    };
    // The two codes treat a character without a row differently: pinyin keeps it and five-stroke
    // drops it, so 鑫入 gives 鑫R but TYI. The full-width comma follows the same rule. A row with
    // empty codes adds nothing to either, ASCII passes through both, letter case stays as stored
    // or typed, and a character outside GBK becomes a question mark in both.
    const QList<Case> cases{
        {"empty", QString(), QString(), QString()},
        {"ascii only", QStringLiteral("ICD10"), QStringLiteral("ICD10"), QStringLiteral("ICD10")},
        {"name", QStringLiteral("入院日期"), QStringLiteral("RYRQ"), QStringLiteral("TYIBPFQJJJJADWE")},
        {"digit after name", QStringLiteral("入院2"), QStringLiteral("RY2"), QStringLiteral("TYIBPFQ2")},
        {"blank between", QStringLiteral("入 院"), QStringLiteral("R Y"), QStringLiteral("TYI BPFQ")},
        {"character without row", QStringLiteral("鑫入"), QStringLiteral("鑫R"), QStringLiteral("TYI")},
        {"empty codes stored", QStringLiteral("空日"), QStringLiteral("R"), QStringLiteral("JJJJ")},
        {"case as stored and typed", QStringLiteral("乐a"), QStringLiteral("la"), QStringLiteral("qia")},
        {"character outside GBK", QStringLiteral("入😀"), QStringLiteral("R?"), QStringLiteral("TYI?")},
        {"full-width punctuation", QStringLiteral("入，"), QStringLiteral("R，"), QStringLiteral("TYI")},
    };
    for (const QString &backend : TestDatabase::backendNames()) {
        for (const Case &c : cases)
            QTest::newRow(qPrintable(backend + QLatin1String(": ") + QLatin1String(c.name)))
                    << backend << c.text << c.pyjm << c.wubi;
    }
}

void TestInputCodes::lookups()
{
    QFETCH(QString, text);
    QFETCH(QString, pyjm);
    QFETCH(QString, wubi);
    TestDatabase t;
    QVERIFY2(t.isValid(), qPrintable(t.error()));
    QVERIFY2(insertFixtureRows(t), qPrintable(t.error()));
    // Counts the messages shown; a character without a row is an ordinary case and must not raise
    // one.
    MessageRecorder messages;

    QCOMPARE(TPyjm(t.db()).GetPyjm(text), pyjm);
    // Starts with old content to show that the result is replaced and not appended to.
    QString code = QStringLiteral("stale");
    QVERIFY(InputCodes::wubiCode(t.db(), text, &code));
    QCOMPARE(code, wubi);
    QCOMPARE(messages.count(), 0);
}

void TestInputCodes::pinyinWalksBytes_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("pyjm");
    for (const QString &backend : TestDatabase::backendNames()) {
        // The last byte has no partner to form a pair, so it must be copied and nothing read past
        // the end.
        QTest::newRow(qPrintable(backend + QLatin1String(": lone lead byte at the end")))
                << backend << QByteArray("\xC8\xEB\xD4\xBA\xB0") << QByteArray("RY\xB0");
        // The literal is split because a hex escape takes every hex digit that follows; unsplit,
        // A1 would become part of it. The bytes 81, A and 1 come back unchanged.
        QTest::newRow(qPrintable(backend + QLatin1String(": lead byte before an ascii byte")))
                << backend << QByteArray("\xC8\xEB\x81" "A1") << QByteArray("R\x81" "A1");
        // FF FF is copied as it is, and the pair after it is still read as 入, which gives R.
        QTest::newRow(qPrintable(backend + QLatin1String(": pair that is no GBK character")))
                << backend << QByteArray("\xFF\xFF\xC8\xEB") << QByteArray("\xFF\xFFR");
    }
}

void TestInputCodes::pinyinWalksBytes()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, pyjm);
    TestDatabase t;
    QVERIFY2(t.isValid(), qPrintable(t.error()));
    QVERIFY2(insertFixtureRows(t), qPrintable(t.error()));
    TPyjm p(t.db());
    QCOMPARE(p.GetPyjm(text), pyjm);
    // C6 DA is 期, which has a row; F6 CE is 鑫, which has none and comes back unchanged.
    QCOMPARE(p.GetCharPyjm(QByteArray("\xC6\xDA")), QByteArray("Q"));
    QCOMPARE(p.GetCharPyjm(QByteArray("\xF6\xCE")), QByteArray("\xF6\xCE"));
}

void TestInputCodes::lookupFailure_data()
{
    TestDatabase::addBackendRows();
}

void TestInputCodes::lookupFailure()
{
    TestDatabase t;
    QVERIFY2(t.isValid(), qPrintable(t.error()));
    // Without the table each lookup query fails, which is different from a character that has no
    // row.
    QVERIFY2(t.exec(QStringLiteral("drop table MP_SRFDZB")), qPrintable(t.error()));
    MessageRecorder messages;

    // A failed lookup keeps the characters, so the text comes back whole, but the user is told.
    QCOMPARE(TPyjm(t.db()).GetPyjm(QStringLiteral("入a院")), QStringLiteral("入a院"));
    QVERIFY(messages.count() >= 1);
    messages.clear();
    QString code = QStringLiteral("stale");
    // The leading "a" needs no lookup, so a partial result would show up as "a". The code must be
    // emptied instead, and two characters to look up still give just one message.
    QVERIFY(!InputCodes::wubiCode(t.db(), QStringLiteral("a入院"), &code));
    QCOMPARE(code, QString());
    QCOMPARE(messages.count(), 1);
}

void TestInputCodes::fillFromTableFile_data()
{
    TestDatabase::addBackendRows();
}

void TestInputCodes::fillFromTableFile()
{
    const QString source = InputCodes::defaultSourceFile();
    // Without the installed source table this test fails and is not skipped.
    QVERIFY2(!source.isEmpty(), "ibus-table-wubi is not installed");
    TestDatabase t;
    QVERIFY2(t.isValid(), qPrintable(t.error()));
    QString error;
    QVERIFY2(fill(t, source, &error), qPrintable(error));
    QCOMPARE(rowCount(t), sourceCharacters(source));
    // Guards the comparison above, which would also hold if both counts were 0.
    QVERIFY(rowCount(t) > 20000);

    // Common characters with several readings take the standard one (GB2312 order); rarer ones
    // their only reading. The five-stroke code is the full code.
    const QList<Row> expected{
        {QStringLiteral("入"), QStringLiteral("R"), QStringLiteral("TYI")},
        {QStringLiteral("日"), QStringLiteral("R"), QStringLiteral("JJJJ")},
        {QStringLiteral("期"), QStringLiteral("Q"), QStringLiteral("ADWE")},
        {QStringLiteral("行"), QStringLiteral("X"), QStringLiteral("TFHH")},
        {QStringLiteral("长"), QStringLiteral("C"), QStringLiteral("TAYI")},
        {QStringLiteral("重"), QStringLiteral("Z"), QStringLiteral("TGJF")},
        {QStringLiteral("了"), QStringLiteral("L"), QStringLiteral("BNH")},
        {QStringLiteral("的"), QStringLiteral("D"), QStringLiteral("RQYY")},
        {QStringLiteral("乐"), QStringLiteral("L"), QStringLiteral("QII")},
        {QStringLiteral("蜕"), QStringLiteral("T"), QStringLiteral("JUKQ")},
        {QStringLiteral("丌"), QStringLiteral("J"), QStringLiteral("GJK")},
        {QStringLiteral("冫"), QStringLiteral("B"), QStringLiteral("ZZPP")},
        {QStringLiteral("鑫"), QStringLiteral("X"), QStringLiteral("QQQF")},
    };
    TQuery query;
    for (const Row &row : expected) {
        // ExecSql returns the number of rows, so this also proves that the character is stored
        // exactly once.
        QCOMPARE(t.db().ExecSql(query, QStringLiteral("select Pyjm, WBJM from MP_SRFDZB where HZNM = :hznm"),
                                {{QStringLiteral(":hznm"), row.character}}), 1);
        QCOMPARE(query.AsString(QStringLiteral("Pyjm")), row.pyjm);
        QCOMPARE(query.AsString(QStringLiteral("WBJM")), row.wbjm);
    }
    // The 1 is the single row of the count; the check that no character lacks a pinyin code is the
    // 0 below.
    QCOMPARE(t.db().ExecSql(query, QStringLiteral("select count(*) as n from MP_SRFDZB where Pyjm = '' or Pyjm is null")), 1);
    QCOMPARE(query.AsInteger(QStringLiteral("n")), 0);

    QCOMPARE(TPyjm(t.db()).GetPyjm(QStringLiteral("姓名：入院日期ICD")), QStringLiteral("XM：RYRQICD"));
    QString code;
    QVERIFY(InputCodes::wubiCode(t.db(), QStringLiteral("姓名1"), &code));
    // VTGG for 姓, QKF for 名, then the digit as typed.
    QCOMPARE(code, QStringLiteral("VTGGQKF1"));

    MessageRecorder messages;
    // Filling a table that is already full must fail with a reason, and the count below shows that
    // the first fill survives it.
    QVERIFY(!fill(t, source, &error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(rowCount(t), sourceCharacters(source));
}

void TestInputCodes::fillRefusesMissingFile_data()
{
    TestDatabase::addBackendRows();
}

void TestInputCodes::fillRefusesMissingFile()
{
    TestDatabase t;
    QVERIFY2(t.isValid(), qPrintable(t.error()));
    QTemporaryDir dir;
    QString error;
    QSqlDatabase db = t.connection();
    // The folder is new and empty, so the file cannot exist. An ordinary SQLite open creates a
    // missing file, so its absence need not show up as an open error. The refusal has to name the
    // file and leave the table empty.
    QVERIFY(!FillInputCodes(db, dir.filePath(QStringLiteral("wubi.db")), &error));
    QVERIFY(error.contains(QStringLiteral("wubi.db")));
    QCOMPARE(rowCount(t), 0);
}

QTEST_MAIN(TestInputCodes)
#include "test_inputcodes.moc"
