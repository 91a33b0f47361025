// The admission row reader on both back ends: the row of one inpatient number and admission count,
// with the count given as a number or as text (text that is no number matches nothing), and the
// admissions of a number with the latest first.
#include "core/db/admissionrow.h"
#include "core/db/tdatabase.h"
#include "core/db/tquery.h"
#include "tests/support/testdatabase.h"

#include <QtTest>

class TestAdmissionRow : public QObject {
    Q_OBJECT
private slots:
    void read_data();
    void read();
    void latestFirst_data() { TestDatabase::addBackendRows(); }
    void latestFirst();
};

namespace {

// The counts 1, 2 and 10 are chosen for the order: sorted as text, 10 would come between 1 and 2.
// Z2 has only a first admission, so its count 2 must not find the one of Z1.
bool seed(TestDatabase &t)
{
    return t.exec("insert into EMR_DOC_EMR_INFO (ZhuYuanNo, RuYuanCount, PeopleName, BingAnHao) values"
                  " ('Z1', 1, '甲', 'B1'), ('Z1', 2, '甲二', 'B2'), ('Z1', 10, '甲十', 'B10'), ('Z2', 1, '乙', 'B3')");
}

} // namespace

void TestAdmissionRow::read_data()
{
    TestDatabase::addBackendColumn();
    QTest::addColumn<QString>("zhuYuanNo");
    QTest::addColumn<QVariant>("count");
    QTest::addColumn<QString>("found");
    // The count is a QVariant, so one table can hold numbers and texts. The last part of a case is
    // the row expected as PeopleName|BingAnHao; an empty one means that no row is found.
    const QList<std::tuple<const char *, const char *, QVariant, const char *>> cases{
        {"count as a number", "Z1", 2, "甲二|B2"},
        {"count as text", "Z1", QStringLiteral("10"), "甲十|B10"},
        {"count as text with blanks", "Z1", QStringLiteral(" 1 "), "甲|B1"},
        {"another number's admission", "Z2", 2, ""},
        {"count that is no number", "Z1", QStringLiteral("x"), ""},
        {"empty count", "Z1", QString(), ""},
        {"no such number", "Z9", 1, ""}};
    // Crosses the cases with the back ends, and the row name carries both, as in "postgresql count
    // as text".
    for (const QString &backend : TestDatabase::backendNames())
        for (const auto &c : cases)
            QTest::addRow("%s %s", qPrintable(backend), std::get<0>(c))
                << backend << QString(std::get<1>(c)) << std::get<2>(c) << QString(std::get<3>(c));
}

void TestAdmissionRow::read()
{
    QFETCH(QString, zhuYuanNo);
    QFETCH(QVariant, count);
    QFETCH(QString, found);
    TestDatabase t;
    QVERIFY2(t.isValid(), qPrintable(t.error()));
    QVERIFY2(seed(t), qPrintable(t.error()));
    TQuery query;
    const int rows = AdmissionRow::Read(t.db(), query, QStringLiteral("PeopleName, BingAnHao"), zhuYuanNo, count);
    // A count such as "x" has to give no rows without an error. PostgreSQL itself raises one when
    // a text that is no number is compared with an integer column, so zero rows alone would not
    // prove enough.
    QVERIFY(!query.Failed());
    QCOMPARE(rows, found.isEmpty() ? 0 : 1);
    if (rows > 0)
        QCOMPARE(query.AsString(QStringLiteral("PeopleName")) + QLatin1Char('|') + query.AsString(QStringLiteral("BingAnHao")),
                 found);
    // Reads again into the same query object, now with all columns: the choice of columns must not
    // change which rows are found, and the earlier result must not get in the way.
    QCOMPARE(AdmissionRow::Read(t.db(), query, QStringLiteral("*"), zhuYuanNo, count), rows);
}

void TestAdmissionRow::latestFirst()
{
    TestDatabase t;
    QVERIFY2(t.isValid(), qPrintable(t.error()));
    QVERIFY2(seed(t), qPrintable(t.error()));
    TQuery query;
    // The return value is the number of rows, here the three admissions of Z1 without the one of
    // Z2.
    QCOMPARE(AdmissionRow::ReadLatestFirst(t.db(), query, QStringLiteral("RuYuanCount, PeopleName"), QStringLiteral("Z1")), 3);
    QStringList names;
    for (query.First(); !query.Eof(); query.Next())
        names << query.AsString(QStringLiteral("PeopleName"));
    // The admissions come as 10, 2, 1, so the count is ordered as a number. Ordered as text from
    // the end it would be 2, 10, 1.
    QCOMPARE(names, (QStringList{"甲十", "甲二", "甲"}));
    // An unknown number is an empty result and not a failure, also in a query object that held
    // rows just before.
    QCOMPARE(AdmissionRow::ReadLatestFirst(t.db(), query, QStringLiteral("PeopleName"), QStringLiteral("Z9")), 0);
    QVERIFY(!query.Failed());
}

QTEST_MAIN(TestAdmissionRow)
#include "test_admissionrow.moc"
