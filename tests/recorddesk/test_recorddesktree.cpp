/*
 * Checks the node tree that RecordDeskTree::Build makes for one patient number from rows written
 * to a test database. One test flattens the whole tree to a line of text and compares it with a
 * table of cases for grouping, chart weeks and roots. The other follows the index kept in the
 * record nodes into the tree's own list of records. Both fill the database first and call Build
 * afterwards, so the tree is read from finished rows.
 */
#include "recorddesk/mainwindow/recordtree.h"

#include "tests/patients/deskfixture.h"
#include "tests/recorddesk/recorddeskrows.h"

#include "core/datamodule/tdmod.h"

#include <QtTest>

namespace {

// Recursive: a node with children becomes its text followed by their shape in parentheses, a leaf
// its text alone, and siblings are joined by commas. Category 甲 with item A and records A1 and A3
// gives "甲(A(A1,A3))".
QString shape(const QList<RecordDeskTree::Node> &nodes)
{
    QStringList parts;
    for (const RecordDeskTree::Node &node : nodes)
        parts << node.text + (node.children.isEmpty() ? QString() : QLatin1Char('(') + shape(node.children) + QLatin1Char(')'));
    return parts.join(QLatin1Char(','));
}

} // namespace

class TestRecordDeskTree : public QObject {
    Q_OBJECT
private slots:
    void tree_data();
    void tree();
    void recordNodesOpenTheirRecord_data() { TestDatabase::addBackendRows(); }
    void recordNodesOpenTheirRecord();
};

void TestRecordDeskTree::tree_data()
{
    TestDatabase::addBackendColumn();
    QTest::addColumn<QStringList>("roots");    // EMR_BingAnRoot captions; empty: as the database comes
    QTest::addColumn<QStringList>("records");  // "category/item/number/name" of stay 2
    QTest::addColumn<int>("earlierDays");      // chart days of stay 1
    QTest::addColumn<int>("days");             // chart days of stay 2
    QTest::addColumn<QString>("shape");
    const QStringList seeded;
    for (const QString &b : TestDatabase::backendNames()) {
        // Starts a row with the backend already filled in, so the cells streamed after it begin
        // with the roots.
        auto row = [&](const char *name) -> QTestData & { return QTest::addRow("%s %s", qPrintable(b), name) << b; };
        // The records of item A are not adjacent in number order (1 and 3, with B's 2 between),
        // yet they must share one item node.
        row("A1 B2 A3 of one category") << seeded << QStringList{"甲/A/1/A1", "甲/B/2/B2", "甲/A/3/A3"} << 0 << 0
                                        << "住院病历(甲(A(A1,A3),B(B2))),三测单";
        row("two categories") << seeded << QStringList{"甲/A/1/A1", "乙/B/2/B2"} << 0 << 0
                              << "住院病历(甲(A(A1)),乙(B(B2))),三测单";
        row("no records root") << QStringList{"三测单"} << QStringList{"甲/A/1/A1"} << 0 << 0 << "三测单";
        // With two chart roots both weeks appear under each of them; they are not divided between
        // the two.
        row("chart root twice") << QStringList{"住院病历", "三测单", "三测单"} << QStringList() << 0 << 8
                                << "住院病历,三测单(第1周,第2周),三测单(第1周,第2周)";
        row("0 chart days") << seeded << QStringList() << 0 << 0 << "住院病历,三测单";
        row("7 chart days") << seeded << QStringList() << 0 << 7 << "住院病历,三测单(第1周)";
        row("8 chart days") << seeded << QStringList() << 0 << 8 << "住院病历,三测单(第1周,第2周)";
        // 5 days alone would make one week. The 3 days of the earlier stay count too, and 3 + 5 =
        // 8 days reach into a second week.
        row("5 days after 3 of an earlier stay") << seeded << QStringList() << 3 << 5 << "住院病历,三测单(第1周,第2周)";
        row("other root") << QStringList{"住院病历", "护理记录"} << QStringList{"甲/A/1/A1"} << 0 << 0
                          << "住院病历(甲(A(A1))),护理记录";
    }
}

void TestRecordDeskTree::tree()
{
    QFETCH(QStringList, roots);
    QFETCH(QStringList, records);
    QFETCH(int, earlierDays);
    QFETCH(int, days);
    QFETCH(QString, shape);
    DeskFixture f(QStringLiteral("recorddesk"));
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    TestDatabase &t = f.database();
    if (!roots.isEmpty()) {
        // The roots that come with the database must go first, or they would show up in the shape
        // beside the ones of this row.
        QVERIFY(t.exec("delete from EMR_BingAnRoot"));
        for (int i = 0; i < roots.size(); ++i)
            QVERIFY(t.exec("insert into EMR_BingAnRoot (BH, LXBH, MC) values (:bh, :bh, :mc)",
                           {{":bh", QStringLiteral("%1").arg(i + 1, 2, 10, QLatin1Char('0'))}, {":mc", roots.at(i)}}));
    }
    // Name to code and name to id of what has been inserted so far. A category or item is added
    // when a record first names it, numbered by the size of its map: 乙 as the second category gets
    // EMR0602. Items are looked up by name alone, so one item name must not occur under two
    // categories in a row.
    QHash<QString, QString> categories;
    QHash<QString, int> items;
    for (const QString &record : std::as_const(records)) {
        const QStringList p = record.split(QLatin1Char('/'));
        if (!categories.contains(p.at(0))) {
            const QString code = QStringLiteral("EMR06%1").arg(categories.size() + 1, 2, 10, QLatin1Char('0'));
            QVERIFY(RecordDeskRows::addCategory(t, code, p.at(0), int(categories.size()) + 1));
            categories.insert(p.at(0), code);
        }
        if (!items.contains(p.at(1))) {
            const int id = int(items.size()) + 1;
            QVERIFY(RecordDeskRows::addItem(t, categories.value(p.at(0)), id, p.at(1)));
            items.insert(p.at(1), id);
        }
        QVERIFY(RecordDeskRows::addRecord(t, p.at(2).toInt(), items.value(p.at(1)), p.at(3), "Z1", 2));
    }
    QVERIFY(RecordDeskRows::addChartDays(t, "Z1", 1, earlierDays));
    QVERIFY(RecordDeskRows::addChartDays(t, "Z1", 2, days));
    // Another patient's 15 days would add a third week if the chart days were not limited to Z1.
    QVERIFY(RecordDeskRows::addChartDays(t, "Z9", 1, 15));
    const RecordDeskTree::Tree tree = RecordDeskTree::Build(f.program().moduleDb(), "Z1");
    // The fetched variable hides the function of the same name, hence the leading colons.
    QCOMPARE(::shape(tree.nodes), shape);
    // Without a patient number not even the roots are built.
    QVERIFY(RecordDeskTree::Build(f.program().moduleDb(), QString()).nodes.isEmpty());
}

void TestRecordDeskTree::recordNodesOpenTheirRecord()
{
    DeskFixture f(QStringLiteral("recorddesk"));
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    TestDatabase &t = f.database();
    QVERIFY(RecordDeskRows::addCategory(t, "EMR0601", "甲", 1));
    QVERIFY(RecordDeskRows::addItem(t, "EMR0601", 1, "A"));
    QVERIFY(RecordDeskRows::addItem(t, "EMR0601", 2, "B"));
    QVERIFY(RecordDeskRows::addRecord(t, 11, 1, "A1", "Z1", 1));
    QVERIFY(RecordDeskRows::addRecord(t, 12, 2, "B2", "Z1", 2));
    QVERIFY(RecordDeskRows::addRecord(t, 13, 1, "A3", "Z1", 2));
    const RecordDeskTree::Tree tree = RecordDeskTree::Build(f.program().moduleDb(), "Z1");
    const RecordDeskTree::Node &category = tree.nodes.at(0).children.at(0);
    QCOMPARE(category.image, 1);
    // Category and item nodes only group; -1 marks them as having no entry in the list of records.
    QCOMPARE(category.record, -1);
    const RecordDeskTree::Node &itemA = category.children.at(0);
    QCOMPARE(itemA.image, 0);
    QCOMPARE(itemA.record, -1);
    QStringList opened;
    // The index in a record node is valid only for the list of the tree it came from.
    for (const RecordDeskTree::Node &record : itemA.children) {
        QCOMPARE(record.image, 8);
        opened << tree.records.at(record.record).blbh + QLatin1Char('/') + tree.records.at(record.record).ywyno;
    }
    // A1 is of stay 1 and A3 of stay 2, so the records of both stays hang under the item. The part
    // after the slash is the item's id 1, not the stay.
    QCOMPARE(opened, (QStringList{"11/1", "13/1"}));
}

QTEST_MAIN(TestRecordDeskTree)
#include "test_recorddesktree.moc"
