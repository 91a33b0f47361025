// Rows written several to a statement, on both back ends: every row goes in, in the order added and
// byte for byte, also past the values SQLite binds to one statement and past the bytes of one
// statement; a refused batch says so and leaves none of its rows.
#include "core/db/pgbinaryparams.h"
#include "core/db/rowbatch.h"
#include "core/db/tdatabase.h"
#include "core/db/tquery.h"
#include "tests/support/testdatabase.h"

#include <QtTest>

class TestRowBatch : public QObject {
    Q_OBJECT
private slots:
    void rowsInOrder_data();
    void rowsInOrder();
    void refusedBatch_data() { TestDatabase::addBackendRows(); }
    void refusedBatch();
};

namespace {

const QStringList columns{QStringLiteral("SUBMBBH"), QStringLiteral("Kind"), QStringLiteral("SUBMBMC"),
                          QStringLiteral("SUBMB")};

QByteArray bodyOf(int row, int size)
{
    QByteArray body(size, char(row % 251));
    body.prepend(QByteArray::number(row) + '\0');
    return body;
}

QVariantList rowOf(TestDatabase &t, int row, int size)
{
    return {QStringLiteral("R%1").arg(row, 5, 10, QLatin1Char('0')), row, QStringLiteral("子模板%1").arg(row),
            PgBinaryParams::Bytea(t.connection(), bodyOf(row, size))};
}

} // namespace

void TestRowBatch::rowsInOrder_data()
{
    TestDatabase::addBackendColumn();
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("size");
    const QList<std::tuple<const char *, int, int>> cases{
        {"one row", 1, 10},
        {"a statement's values exactly", 225, 10},
        {"more values than one statement binds", 1000, 10},
        {"more bytes than one statement holds", 5, 6 * 1024 * 1024},
        {"an empty body", 3, 0}};
    for (const QString &backend : TestDatabase::backendNames())
        for (const auto &c : cases)
            QTest::addRow("%s %s", qPrintable(backend), std::get<0>(c)) << backend << std::get<1>(c) << std::get<2>(c);
}

void TestRowBatch::rowsInOrder()
{
    QFETCH(int, rows);
    QFETCH(int, size);
    TestDatabase t;
    QVERIFY2(t.isValid(), qPrintable(t.error()));
    RowBatch batch(t.db(), QStringLiteral("EMR_SUBMB"), columns);
    QVERIFY(batch.Write());
    for (int row = 0; row < rows; ++row)
        QVERIFY2(batch.Add(rowOf(t, row, size)), qPrintable(t.db().LastError()));
    QVERIFY2(batch.Write(), qPrintable(t.db().LastError()));
    QVERIFY(batch.Write());
    TQuery stored;
    QCOMPARE(t.db().ExecSql(stored, QStringLiteral("select SUBMBBH, Kind, SUBMBMC, SUBMB from EMR_SUBMB order by SUBMBBH")),
             rows);
    for (int row = 0; row < rows; ++row, stored.Next()) {
        QCOMPARE(stored.AsString(QStringLiteral("SUBMBBH")), QStringLiteral("R%1").arg(row, 5, 10, QLatin1Char('0')));
        QCOMPARE(stored.AsInteger(QStringLiteral("Kind")), row);
        QCOMPARE(stored.AsString(QStringLiteral("SUBMBMC")), QStringLiteral("子模板%1").arg(row));
        QVERIFY(stored.AsBytes(QStringLiteral("SUBMB")) == bodyOf(row, size));
    }
}

void TestRowBatch::refusedBatch()
{
    TestDatabase t;
    QVERIFY2(t.isValid(), qPrintable(t.error()));
    RowBatch batch(t.db(), QStringLiteral("EMR_SUBMB"), columns);
    QVERIFY(batch.Add(rowOf(t, 1, 10)));
    QVERIFY(batch.Write());
    // The second batch repeats the first one's key in its middle.
    QVERIFY(batch.Add(rowOf(t, 2, 10)));
    QVERIFY(batch.Add(rowOf(t, 1, 10)));
    QVERIFY(batch.Add(rowOf(t, 3, 10)));
    QVERIFY(!batch.Write());
    QVERIFY(!t.db().LastError().isEmpty());
    QCOMPARE(t.rows(QStringLiteral("select SUBMBBH from EMR_SUBMB order by SUBMBBH")), QStringList{"R00001"});
    // The refused rows are gone: the next batch holds only what is added after.
    QVERIFY(batch.Add(rowOf(t, 4, 10)));
    QVERIFY(batch.Write());
    QCOMPARE(t.rows(QStringLiteral("select SUBMBBH from EMR_SUBMB order by SUBMBBH")), (QStringList{"R00001", "R00004"}));
}

QTEST_MAIN(TestRowBatch)
#include "test_rowbatch.moc"
