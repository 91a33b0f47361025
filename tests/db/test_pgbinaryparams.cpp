#include "core/db/pgbinaryparams.h"
#include "core/db/tdatabase.h"
#include "core/db/tquery.h"
#include "core/profile/programprofile.h"
#include "tests/support/messagerecorder.h"
#include "tests/support/testdatabase.h"

#include <QTest>

// Bytes sent to PostgreSQL as binary parameters through the statement runners: stored as a prepared
// statement stores them, next to values of every kind bound as Qt binds them, on both back ends
// (elsewhere the bytes are bound as they are).
class TestPgBinaryParams : public QObject {
    Q_OBJECT

private:
    static bool makeTable(TestDatabase &t)
    {
        const QString blob = t.isSqlite() ? "BLOB" : "bytea";
        return t.exec(QString("create table t_body (k integer primary key, body %1, second %1, note varchar(40),"
                              " tag varchar(20) not null default 'none', n integer, x float, at %2)")
                          .arg(blob, t.isSqlite() ? "TEXT" : "timestamp(0)"));
    }
    // Every column of the row of key k, the key left out.
    static QVariantList row(TestDatabase &t, int k)
    {
        TQuery q;
        t.db().ExecSql(q, "select * from t_body where k = :k", {{":k", k}});
        QVariantList values;
        for (int c = 1; c < q.FieldCount(); ++c)
            values << q.Value(c);
        return values;
    }
    static QByteArray everyByte()
    {
        QByteArray bytes;
        for (int i = 0; i < 3 * 256; ++i)
            bytes.append(char(i % 256));
        return bytes;
    }

private slots:
    void init() { ProgramProfile::setCurrent(ProgramProfile::forProgram("doctordesk")); }

    void markedOnServerOnly_data() { TestDatabase::addBackendRows(); }
    void markedOnServerOnly()
    {
        TestDatabase t(TestDatabase::Schema::None);
        QVERIFY2(t.isValid(), qPrintable(t.error()));
        QVERIFY(makeTable(t));
        const QSqlDatabase db = t.connection();
        const QVariant marked = PgBinaryParams::Bytea(db, "ab");
        QCOMPARE(PgBinaryParams::Carries({{":b", marked}}), !t.isSqlite());
        QCOMPARE(PgBinaryParams::ByteaColumns(db, "t_body"),
                 t.isSqlite() ? QSet<QString>() : QSet<QString>({"body", "second"}));
        // Null bytes are never marked: they are bound as null.
        QVERIFY(!PgBinaryParams::Carries({{":b", PgBinaryParams::Bytea(db, QByteArray())}}));
    }

    // The same values through the binary path and through a plain prepared statement give the same row.
    void sameRowAsPrepared_data()
    {
        TestDatabase::addBackendColumn();
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QVariant>("note");
        QTest::addColumn<QVariant>("n");
        QTest::addColumn<QVariant>("x");
        QTest::addColumn<QVariant>("at");
        for (const QString &backend : TestDatabase::backendNames()) {
            const QByteArray b = backend.toUtf8();
            QTest::newRow(b + "/every byte") << backend << everyByte() << QVariant(QString("it's :b \\x41 \"q\"")) << QVariant(7)
                                             << QVariant(2.5) << QVariant(QDateTime({2026, 1, 2}, {3, 4, 5}));
            QTest::newRow(b + "/zeros, nulls") << backend << QByteArray(5000, '\0') << QVariant(QString()) << QVariant()
                                               << QVariant(-1.25) << QVariant(QDateTime());
            QTest::newRow(b + "/one byte, text number") << backend << QByteArray(1, '\xff') << QVariant(QString("名字"))
                                                        << QVariant(QString("12")) << QVariant(3)
                                                        << QVariant(QString("2026-05-06 07:08:09"));
        }
    }
    void sameRowAsPrepared()
    {
        QFETCH(QByteArray, body);
        QFETCH(QVariant, note);
        QFETCH(QVariant, n);
        QFETCH(QVariant, x);
        QFETCH(QVariant, at);
        TestDatabase t(TestDatabase::Schema::None);
        QVERIFY2(t.isValid(), qPrintable(t.error()));
        QVERIFY(makeTable(t));
        TDataBase &db = t.db();
        const QVariant time = at.typeId() == QMetaType::QDateTime ? db.DateTimeValue(at.toDateTime()) : at;
        // A placeholder-like word inside quotes stays text; a name used twice binds the same bytes.
        const QString insert = "insert into t_body (k, body, second, note, tag, n, x, at)"
                               " values (:k, :body, :body, :note, ':body', :n, :x, :at)";
        TQuery q;
        db.ExecSql(q, insert,
                   {{":k", 1}, {":body", body}, {":note", note}, {":n", n}, {":x", x}, {":at", time}}, false);
        QVERIFY2(!q.Failed(), qPrintable(q.ErrorText()));
        const SqlParams marked{{":k", 2}, {":body", PgBinaryParams::Bytea(t.connection(), body)}, {":note", note},
                               {":n", n}, {":x", x}, {":at", time}};
        QCOMPARE(PgBinaryParams::Carries(marked), !t.isSqlite());
        db.ExecSql(q, insert, marked, false);
        QVERIFY2(!q.Failed(), qPrintable(q.ErrorText()));
        QCOMPARE(q.RowsAffected(), 1);
        const QVariantList plain = row(t, 1);
        QCOMPARE(row(t, 2), plain);
        QCOMPARE(plain.at(0).toByteArray(), body);
        QCOMPARE(plain.at(1).toByteArray(), body);
        QCOMPARE(plain.at(3).toString(), QString(":body"));
    }

    // Updates count their rows; a refused statement fails as any other, a key conflict told apart,
    // and reported as the program reports execution errors.
    void updatesAndFailures_data() { TestDatabase::addBackendRows(); }
    void updatesAndFailures()
    {
        TestDatabase t(TestDatabase::Schema::None);
        QVERIFY2(t.isValid(), qPrintable(t.error()));
        QVERIFY(makeTable(t));
        QVERIFY(t.exec("insert into t_body (k, note) values (1, 'a'), (2, 'a'), (3, 'b')"));
        TDataBase &db = t.db();
        const QVariant bytes = PgBinaryParams::Bytea(t.connection(), everyByte());
        TQuery q;
        db.ExecSql(q, "update t_body set body = :b where note = :note", {{":b", bytes}, {":note", "a"}}, false);
        QVERIFY(!q.Failed());
        QCOMPARE(q.RowsAffected(), 2);
        QCOMPARE(row(t, 2).at(0).toByteArray(), everyByte());
        QVERIFY(row(t, 3).at(0).isNull());
        if (!t.isSqlite()) {
            // A cast after a placeholder is no placeholder.
            db.ExecSql(q, "update t_body set n = :n::integer + 1, second = :b where k = 3", {{":n", "4"}, {":b", bytes}}, false);
            QVERIFY2(!q.Failed(), qPrintable(q.ErrorText()));
            QCOMPARE(row(t, 3).at(4).toInt(), 5);
        }
        MessageRecorder messages;
        db.ExecSql(q, "insert into t_body (k, body) values (:k, :b)", {{":k", 1}, {":b", bytes}}, false);
        QVERIFY(q.Failed());
        QVERIFY(q.UniqueViolation());
        QVERIFY(db.LastFailed());
        QCOMPARE(messages.captions(), QStringList{"数据库错误"});
        db.ExecSql(q, "insert into t_body (k, body, tag) values (:k, :b, :tag)",
                   {{":k", 9}, {":b", bytes}, {":tag", QVariant()}}, false);
        QVERIFY(q.Failed());
        QCOMPARE(q.FailedStage(), TQuery::Stage::Execute);
        QVERIFY(!q.UniqueViolation());
        QVERIFY(!q.ErrorText().isEmpty());
        // A statement the database cannot make sense of fails before it runs, as a prepared one does.
        db.ExecSql(q, "insert into t_body (k, nothing) values (:k, :b)", {{":k", 10}, {":b", bytes}}, false);
        QVERIFY(q.Failed());
        QCOMPARE(q.FailedStage(), TQuery::Stage::Prepare);
        QCOMPARE(messages.captions(), (QStringList{"数据库错误", "数据库错误", "提示"}));
    }
};

QTEST_MAIN(TestPgBinaryParams)
#include "test_pgbinaryparams.moc"
