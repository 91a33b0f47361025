/*
 * Builds small sets of records in a NursingWorld, lets the main window turn them into its document
 * tree, and compares the nodes with the expected texts. The order matters: records first, then the
 * window, then w.choose() for the admission, and last the rebuild, either through patientChanged()
 * or by calling BuildRecordTree(). shape() flattens a whole branch into one string, so a single
 * comparison covers grouping and order together. The last test follows clicks from the tree to the
 * editor page, the chart page and back to the list.
 */
#include "warddesk/mainwindow/Frm_main.h"
#include "warddesk/mainwindow/nursingtree.h"

#include "tests/wardmain/wardrows.h"

#include "chart/Frm_twd.h"
#include "core/datamodule/tdmod.h"
#include "patients/Frm_BrList.h"
#include "editor/nursing/Frm_edt_bl.h"
#include "pageeditor/pageeditor.h"

#include <QComboBox>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QtTest>

// warddesk's document tree on both back ends: the top nodes, the grouping of an admission's nursing
// and doctor's records, the chart weeks, and what a click on a node opens.
class TestWardTree : public QObject {
    Q_OBJECT
private slots:
    void noNursingRecords_data() { TestDatabase::addBackendRows(); }
    void noNursingRecords();
    void grouping_data() { TestDatabase::addBackendRows(); }
    void grouping();
    void earlierAdmissionAbsent_data() { TestDatabase::addBackendRows(); }
    void earlierAdmissionAbsent();
    void otherRootEmpty_data() { TestDatabase::addBackendRows(); }
    void otherRootEmpty();
    void weeks_data();
    void weeks();
    void clicks_data() { TestDatabase::addBackendRows(); }
    void clicks();
};

namespace {

const QString kPatient = NursingWorld::Patient;
// The same text is also the name of item 601, which appears deeper in the tree. The top node
// therefore has to be looked up with top(), because WardRows::find() searches all levels and could
// return the item.
const QString kNursing = QStringLiteral("护理记录");
const QString kDoctor = QStringLiteral("住院病历");
const QString kChart = QStringLiteral("三测单");

// Looks at the first level only. The result is null when the node is missing, and several tests
// use it without a check, so they depend on the node being there.
QTreeWidgetItem *top(Tfm_main &main, const QString &name)
{
    for (int i = 0; i < main.TreeView1->topLevelItemCount(); ++i)
        if (main.TreeView1->topLevelItem(i)->text(0) == name)
            return main.TreeView1->topLevelItem(i);
    return nullptr;
}

// "category(item[record record])" of the nodes under a top node.
QString shape(const QTreeWidgetItem *root)
{
    QStringList categories;
    // A missing root gives an empty string, the same as a root without children. Tests that care
    // about the difference check the node separately.
    for (int c = 0; root && c < root->childCount(); ++c) {
        const QTreeWidgetItem *category = root->child(c);
        QStringList items;
        for (int i = 0; i < category->childCount(); ++i)
            items << category->child(i)->text(0) + QLatin1Char('[')
                         + WardRows::texts(category->child(i)).join(QLatin1Char(' ')) + QLatin1Char(']');
        categories << category->text(0) + QLatin1Char('(') + items.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    return categories.join(QLatin1Char(' '));
}

} // namespace

void TestWardTree::noNursingRecords()
{
    NursingWorld w;
    QVERIFY2(w.isValid(), qPrintable(w.error()));
    Tfm_main main;
    // The tree stays empty until an admission has been chosen.
    QCOMPARE(main.TreeView1->topLevelItemCount(), 0);
    w.choose(kPatient, 1);
    emit main.BrList->patientChanged();
    // The three top nodes appear in this order even for an admission without any records or chart
    // days.
    QCOMPARE(main.TreeView1->topLevelItemCount(), 3);
    QCOMPARE(main.TreeView1->topLevelItem(0)->text(0), kNursing);
    QCOMPARE(main.TreeView1->topLevelItem(1)->text(0), kDoctor);
    QCOMPARE(main.TreeView1->topLevelItem(2)->text(0), kChart);
    for (int i = 0; i < 3; ++i)
        QCOMPARE(main.TreeView1->topLevelItem(i)->childCount(), 0);
}

void TestWardTree::grouping()
{
    NursingWorld w;
    QVERIFY2(w.isValid(), qPrintable(w.error()));
    // Item A (601) and B (602) of one category, records A, B, A in number order; a second category
    // sorted before it; a doctor's record.
    QVERIFY(WardRows::addItem(w, 602, QStringLiteral("EMR0602"), QStringLiteral("体温记录")));
    // Sort 0 puts this category ahead of 护理文书, although its only record is the last one written.
    QVERIFY(WardRows::addCategory(w, QStringLiteral("EMR0601"), QStringLiteral("入院评估"), 0));
    QVERIFY(WardRows::addItem(w, 611, QStringLiteral("EMR0601"), QStringLiteral("评估单")));
    QVERIFY(WardRows::addCategory(w, QStringLiteral("EMR0101"), QStringLiteral("病程"), 3));
    QVERIFY(WardRows::addItem(w, 101, QStringLiteral("EMR0101"), QStringLiteral("首次病程")));
    // The records of item 601 are deliberately not adjacent: 乙1 lies between 甲1 and 甲2. The tree
    // must still gather both under one item node instead of opening a second one after 乙1.
    for (const auto &[item, name] : {std::pair{601, "甲1"}, {602, "乙1"}, {601, "甲2"}, {611, "评1"}})
        QVERIFY(w.addRecord(QStringLiteral("EMR_NURSEHULI"), item, QString::fromUtf8(name)) != 0);
    QVERIFY(w.addRecord(QStringLiteral("EMR_BGBLB"), 101, QStringLiteral("病程一")) != 0);
    Tfm_main main;
    w.choose(kPatient, 1);
    main.BuildRecordTree();
    QCOMPARE(shape(top(main, kNursing)), QStringLiteral("入院评估(评估单[评1]) 护理文书(护理记录[甲1 甲2] 体温记录[乙1])"));
    // The record from the doctor's table appears under the doctor's node only; the nursing branch
    // compared just before does not contain it.
    QCOMPARE(shape(top(main, kDoctor)), QStringLiteral("病程(首次病程[病程一])"));
    // Each node carries the row that made it.
    QTreeWidgetItem *record = WardRows::find(main.TreeView1, QStringLiteral("甲2"));
    QVERIFY(main.RowOf(record));
    QCOMPARE(main.RowOf(record)->blmc, QStringLiteral("甲2"));
    QCOMPARE(main.RowOf(record)->ywyno, QStringLiteral("601"));
    QVERIFY(main.RecordOf(record, NursingTree::Kind::Nursing));
    // Only a node on the record level counts as a record. Its parent is an item node, so
    // RecordOf() gives null for it.
    QVERIFY(!main.RecordOf(record->parent(), NursingTree::Kind::Nursing));
    QVERIFY(main.TreeView1->topLevelItem(0)->isExpanded());
}

void TestWardTree::earlierAdmissionAbsent()
{
    NursingWorld w;
    QVERIFY2(w.isValid(), qPrintable(w.error()));
    QVERIFY(w.addPatient(kPatient, 2));
    // The two nursing records differ only in stay and name, so a query that left out the stay
    // would show both.
    QVERIFY(w.addRecord(QStringLiteral("EMR_NURSEHULI"), NursingWorld::Item, QStringLiteral("上次"), 0, kPatient, 1));
    QVERIFY(w.addRecord(QStringLiteral("EMR_NURSEHULI"), NursingWorld::Item, QStringLiteral("这次"), 0, kPatient, 2));
    QVERIFY(w.addRecord(QStringLiteral("EMR_BGBLB"), NursingWorld::Item, QStringLiteral("上次病历"), 0, kPatient, 1));
    Tfm_main main;
    w.choose(kPatient, 2);
    main.BuildRecordTree();
    QCOMPARE(shape(top(main, kNursing)), QStringLiteral("护理文书(护理记录[这次])"));
    // The only doctor's record belongs to stay 1. The top node remains, without children.
    QCOMPARE(top(main, kDoctor)->childCount(), 0);
}

void TestWardTree::otherRootEmpty()
{
    NursingWorld w;
    QVERIFY2(w.isValid(), qPrintable(w.error()));
    // Adds a top node beyond the three usual ones, which makes four. It comes first in the tree
    // and has kind Other.
    QVERIFY(w.exec(QStringLiteral("insert into EMR_NURSEROOT (BH, LXBH, MC) values ('00', '09', '医嘱单')")));
    QVERIFY(w.addRecord(QStringLiteral("EMR_NURSEHULI"), NursingWorld::Item, QStringLiteral("记录")));
    Tfm_main main;
    w.choose(kPatient, 1);
    main.BuildRecordTree();
    QCOMPARE(main.TreeView1->topLevelItemCount(), 4);
    QCOMPARE(main.TreeView1->topLevelItem(0)->text(0), QStringLiteral("医嘱单"));
    // A nursing record exists, yet nothing is placed under the extra root; the record goes to the
    // nursing node, as the last check shows.
    QCOMPARE(main.TreeView1->topLevelItem(0)->childCount(), 0);
    QCOMPARE(main.TopNodes().first().kind, NursingTree::Kind::Other);
    QCOMPARE(top(main, kNursing)->childCount(), 1);
}

void TestWardTree::weeks_data()
{
    TestDatabase::addBackendColumn();
    QTest::addColumn<int>("earlier");
    QTest::addColumn<int>("current");
    QTest::addColumn<QStringList>("nodes");
    for (const QString &b : TestDatabase::backendNames()) {
        // The backend name is streamed first because addBackendColumn() made the first column;
        // each caller adds the other three values in column order.
        auto row = [&](const char *name) -> QTestData & { return QTest::addRow("%s %s", qPrintable(b), name) << b; };
        row("no rows") << 0 << 0 << QStringList();
        row("7 rows") << 0 << 7 << QStringList{"第1周"};
        // A week holds seven rows, so the eighth opens the second week.
        row("8 rows") << 0 << 8 << QStringList{"第1周", "第2周"};
        // Days of the earlier stay count too: 3 + 5 = 8 rows give two weeks, while the 5 rows of
        // the current stay alone would give one.
        row("5 after 3 of an earlier stay") << 3 << 5 << QStringList{"第1周", "第2周"};
    }
}

void TestWardTree::weeks()
{
    QFETCH(int, earlier);
    QFETCH(int, current);
    QFETCH(QStringList, nodes);
    NursingWorld w;
    QVERIFY2(w.isValid(), qPrintable(w.error()));
    QVERIFY(w.addPatient(kPatient, 2));
    QVERIFY(WardRows::addDays(w, kPatient, 1, earlier));
    // The current stay starts where the earlier one ended, so the dates run on without a gap or an
    // overlap.
    QVERIFY(WardRows::addDays(w, kPatient, 2, current, earlier));
    // Nine days of another patient would be two weeks by themselves. They must not change the
    // result, which shows most clearly in the case without rows.
    QVERIFY(WardRows::addDays(w, QStringLiteral("OTHER"), 1, 9));
    Tfm_main main;
    w.choose(kPatient, 2);
    main.BuildRecordTree();
    QCOMPARE(WardRows::texts(top(main, kChart)), nodes);
}

void TestWardTree::clicks()
{
    NursingWorld w;
    QVERIFY2(w.isValid(), qPrintable(w.error()));
    // Both records use the same item, so only the table they come from can tell the editor which
    // kind it has opened.
    const int bh = w.addRecord(QStringLiteral("EMR_NURSEHULI"), NursingWorld::Item, QStringLiteral("护理一"));
    const int doctor = w.addRecord(QStringLiteral("EMR_BGBLB"), NursingWorld::Item, QStringLiteral("病历一"));
    // Nine days give two week nodes, and the clicks below need both.
    QVERIFY(WardRows::addDays(w, kPatient, 1, 9));
    Tfm_main main;
    w.choose(kPatient, 1);
    main.BuildRecordTree();
    // Category and item nodes open nothing.
    main.TreeView1Click(WardRows::find(main.TreeView1, QStringLiteral("护理文书")));
    // The first child is the category and its first child the item, one level above the records.
    main.TreeView1Click(top(main, kNursing)->child(0)->child(0));
    QCOMPARE(main.nb_main->currentIndex(), int(Tfm_main::ListPage));
    QVERIFY(!main.Editor->HasRecord());

    main.TreeView1Click(WardRows::find(main.TreeView1, QStringLiteral("护理一")));
    QCOMPARE(main.nb_main->currentIndex(), int(Tfm_main::EditorPage));
    QCOMPARE(main.Editor->RecordNo, QString::number(bh));
    QCOMPARE(main.Editor->Kind(), TDoc::RecordKind::Nursing);
    QCOMPARE(NursingWorld::shown(*main.Editor->Editor()), QStringLiteral("护理一"));
    main.TreeView1Click(WardRows::find(main.TreeView1, QStringLiteral("病历一")));
    QCOMPARE(main.Editor->RecordNo, QString::number(doctor));
    QCOMPARE(main.Editor->Kind(), TDoc::RecordKind::Doctor);

    // A week node makes the chart of the admission once and shows the week.
    QVERIFY(!main.Chart());
    // Child 1 is the second week, since the nodes count from 0 and the weeks from 1.
    main.TreeView1Click(top(main, kChart)->child(1));
    QCOMPARE(main.nb_main->currentIndex(), int(Tfm_main::ChartPage));
    Tfm_twd *chart = main.Chart();
    QVERIFY(chart);
    QCOMPARE(chart->cb_Zhoushu->currentText(), QStringLiteral("2"));
    main.TreeView1Click(top(main, kChart)->child(0));
    // The second click must reuse the chart and only switch the week; the same pointer proves that
    // no new one was made.
    QCOMPARE(main.Chart(), chart);
    QCOMPARE(chart->cb_Zhoushu->currentText(), QStringLiteral("1"));
    // Its "返回": page 0, the chart freed, the tree rebuilt.
    emit chart->returnRequested();
    // The local chart pointer must not be used from here on, so the checks ask the main window
    // instead.
    QCOMPARE(main.nb_main->currentIndex(), int(Tfm_main::ListPage));
    QVERIFY(!main.Chart());
    QVERIFY(top(main, kChart));
}

QTEST_MAIN(TestWardTree)
#include "test_wardtree.moc"
