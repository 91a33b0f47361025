/*
 * Checks how the main window turns the database rows of one admission into the record tree, and
 * what a click or a command on a node does. Each test fills a RecordWorld, chooses the patient and
 * calls BuildRecordTree(), then compares node texts, the entries behind the nodes, opened tabs or
 * table contents. The rows have to be in place before the rebuild, since the tree is filled from
 * the database at that moment. Rebuilding also writes: it stores a copy of an item's templates for
 * the patient, which templateCopiesKept() watches over.
 */
#include "doctordesk/mainwindow/Frm_main.h"

#include "tests/doctormain/doctorrows.h"
#include "tests/recordeditor/recordfixture.h"

#include "chart/Frm_twd.h"
#include "core/datamodule/tdmod.h"
#include "editor/record/Frm_Edit.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

// The inline _data slots only add one row per back end, so those tests run once for each;
// chartWeeks_data() crosses the back ends with its own cases.
class TestDoctorTree : public QObject {
    Q_OBJECT
private slots:
    void itemFolders_data() { TestDatabase::addBackendRows(); }
    void itemFolders();
    void singleRecordOpens_data() { TestDatabase::addBackendRows(); }
    void singleRecordOpens();
    void chartWeeks_data();
    void chartWeeks();
    void weekOpensChart_data() { TestDatabase::addBackendRows(); }
    void weekOpensChart();
    void nursingNodeUntouched_data() { TestDatabase::addBackendRows(); }
    void nursingNodeUntouched();
    void templateCopiesKept_data() { TestDatabase::addBackendRows(); }
    void templateCopiesKept();
    void selectRecordNode_data() { TestDatabase::addBackendRows(); }
    void selectRecordNode();
};

namespace {

// The item data role under which the tree keeps a node's image number; shape() prints it in round
// brackets.
constexpr int kImage = Qt::UserRole + 1;
const QString kPatient = RecordWorld::Patient;

// "text(image)" of a node and, in braces, of its children.
QString shape(const QTreeWidgetItem *node)
{
    QString text = node->text(0) + QLatin1Char('(') + node->data(0, kImage).toString() + QLatin1Char(')');
    if (node->childCount() == 0)
        return text;
    QStringList children;
    for (int i = 0; i < node->childCount(); ++i)
        children << shape(node->child(i));
    return text + QLatin1Char('{') + children.join(QLatin1Char(',')) + QLatin1Char('}');
}

// Searches all levels for the exact text and gives the first hit, or null if there is none. Where
// several nodes share a text, as the two nursing nodes of itemFolders() do, it can't tell them
// apart.
QTreeWidgetItem *find(QTreeWidget *tree, const QString &text)
{
    const QList<QTreeWidgetItem *> found = tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
}

// The body is made from the name, so records with different names also differ in content. The
// count is the admission the record belongs to, the first one by default.
bool addRecord(RecordWorld &w, const QString &table, int bh, int item, const QString &name, int count = 1)
{
    return w.addRecord(table, bh, item, name, RecordWorld::stream(name), QByteArray(), kPatient, count);
}

} // namespace

// An item with several doctor's records gets a folder at the place of its first record and
// collects the later ones there; an item with one record gets a plain node that bears the item's
// name, not the record's.
void TestDoctorTree::itemFolders()
{
    RecordWorld w;
    QVERIFY2(w.isValid(), qPrintable(w.error()));
    QVERIFY(DoctorRows::addItem(w, 101, QStringLiteral("病程记录")));
    QVERIFY(DoctorRows::addItem(w, 102, QStringLiteral("入院记录")));
    QVERIFY(DoctorRows::addItem(w, 103, QStringLiteral("护理记录单")));
    // Item 101's records lie apart in the list: 1, (2 of item 102), 3, 4.
    QVERIFY(addRecord(w, QStringLiteral("EMR_BGBLB"), 1, 101, QStringLiteral("病程一")));
    QVERIFY(addRecord(w, QStringLiteral("EMR_BGBLB"), 2, 102, QStringLiteral("入院")));
    QVERIFY(addRecord(w, QStringLiteral("EMR_BGBLB"), 3, 101, QStringLiteral("病程二")));
    QVERIFY(addRecord(w, QStringLiteral("EMR_BGBLB"), 4, 101, QStringLiteral("病程三")));
    // Nursing records do not make folders: two of item 103, one of item 102 beside its one doctor's record.
    QVERIFY(addRecord(w, QStringLiteral("EMR_NURSEHULI"), 5, 103, QStringLiteral("护一")));
    QVERIFY(addRecord(w, QStringLiteral("EMR_NURSEHULI"), 6, 103, QStringLiteral("护二")));
    QVERIFY(addRecord(w, QStringLiteral("EMR_NURSEHULI"), 7, 102, QStringLiteral("护入院")));
    // A record of another admission stays out.
    QVERIFY(addRecord(w, QStringLiteral("EMR_BGBLB"), 8, 102, QStringLiteral("旧入院"), 2));

    Tfm_main main;
    w.choose(kPatient, 1);
    DMod->PeopleName = QStringLiteral("张三");
    main.BuildRecordTree();
    QCOMPARE(main.TreeView1->topLevelItemCount(), 1);
    QCOMPARE(shape(main.TreeView1->topLevelItem(0)),
             QStringLiteral("张三(11){病程记录(9){病程一(14),病程二(14),病程三(14)},入院记录(14),"
                            "护理记录单(14),护理记录单(14),入院记录(14)}"));
    QTreeWidgetItem *root = main.TreeView1->topLevelItem(0);
    // Children 1 and 4 both read 入院记录, so only the entries behind them show which table and number
    // each node stands for.
    const TMydate *doctors = main.EntryOf(root->child(1));
    const TMydate *nursing = main.EntryOf(root->child(4));
    QVERIFY(doctors && nursing);
    QCOMPARE(doctors->blbh, QStringLiteral("2"));
    QVERIFY(!doctors->nursing);
    QCOMPARE(nursing->blbh, QStringLiteral("7"));
    QVERIFY(nursing->nursing);
    // The third node in the folder is record 4: the record of item 102 that lies between the
    // folder's records in the list has not shifted the entries.
    QCOMPARE(main.EntryOf(root->child(0)->child(2))->blbh, QStringLiteral("4"));
}

// The node is looked up by the item's name 入院记录, because the only record of an item is not shown
// under its own name 入院.
void TestDoctorTree::singleRecordOpens()
{
    RecordWorld w;
    QVERIFY2(w.isValid(), qPrintable(w.error()));
    QVERIFY(DoctorRows::addItem(w, 102, QStringLiteral("入院记录")));
    QVERIFY(addRecord(w, QStringLiteral("EMR_BGBLB"), 2, 102, QStringLiteral("入院")));
    Tfm_main main;
    w.choose(kPatient, 1);
    main.BuildRecordTree();
    // The patient node opens nothing.
    main.TreeView1Click(main.TreeView1->topLevelItem(0));
    QVERIFY(main.Frame->TabList().isEmpty());
    QVERIFY(!DMod->RecordOpen);
    main.TreeView1Click(find(main.TreeView1, QStringLiteral("入院记录")));
    QCOMPARE(main.Frame->TabList().size(), 1);
    QCOMPARE(main.Frame->TabList().first()->DocNo, QStringLiteral("2"));
    // Opening a record also has to bring its page to the front; a tab added behind the current
    // page would pass the checks above.
    QCOMPARE(main.nb_main->currentIndex(), 1);
    QVERIFY(DMod->RecordOpen);
}

void TestDoctorTree::chartWeeks_data()
{
    TestDatabase::addBackendColumn();
    QTest::addColumn<int>("earlier");
    QTest::addColumn<int>("current");
    QTest::addColumn<QStringList>("weeks");
    for (const QString &b : TestDatabase::backendNames()) {
        QTest::addRow("%s none", qPrintable(b)) << b << 0 << 0 << QStringList();
        QTest::addRow("%s eight days", qPrintable(b)) << b << 0 << 8 << QStringList{"第1周", "第2周"};
        // The chart counts the days of the inpatient number, the earlier stay's too.
        QTest::addRow("%s five after three", qPrintable(b)) << b << 3 << 5 << QStringList{"第1周", "第2周"};
        // Seven days fill one week exactly and must not start a second; the row with eight days
        // shows the other side of that limit.
        QTest::addRow("%s seven", qPrintable(b)) << b << 0 << 7 << QStringList{"第1周"};
    }
}

// The weeks come from the number of charted days, not from the calendar: three days in January and
// five in March make 8 days and two week nodes, although the two stays lie weeks apart.
void TestDoctorTree::chartWeeks()
{
    QFETCH(int, earlier);
    QFETCH(int, current);
    QFETCH(QStringList, weeks);
    RecordWorld w;
    QVERIFY2(w.isValid(), qPrintable(w.error()));
    QVERIFY(w.addPatient(kPatient, 2, RecordWorld::Doctor));
    // Runs on through both loops, so that the days of the two stays get different serials.
    int serial = 0;
    for (int i = 0; i < earlier; ++i)
        QVERIFY(DoctorRows::addChartDay(w, QString::number(++serial), kPatient, 1,
                                        QDate(2026, 1, 1).addDays(i).toString(Qt::ISODate)));
    for (int i = 0; i < current; ++i)
        QVERIFY(DoctorRows::addChartDay(w, QString::number(++serial), kPatient, 2,
                                        QDate(2026, 3, 1).addDays(i).toString(Qt::ISODate)));
    Tfm_main main;
    w.choose(kPatient, 2);
    main.BuildRecordTree();
    QTreeWidgetItem *chart = find(main.TreeView1, QStringLiteral("体温单"));
    // Without charted days there must be no chart node at all, not an empty one; the test then
    // ends, as there are no weeks to read.
    QCOMPARE(chart != nullptr, !weeks.isEmpty());
    if (!chart)
        return;
    // The chart stands at the top level right behind the patient's node, not among the patient's
    // records.
    QCOMPARE(main.TreeView1->indexOfTopLevelItem(chart), 1);
    QStringList shown;
    for (int i = 0; i < chart->childCount(); ++i)
        shown << chart->child(i)->text(0);
    QCOMPARE(shown, weeks);
}

void TestDoctorTree::weekOpensChart()
{
    RecordWorld w;
    QVERIFY2(w.isValid(), qPrintable(w.error()));
    // 20 days make three weeks of 7, 7 and 6 days, so week 2 is neither the first nor the last and
    // can't be hit by a default choice.
    for (int i = 0; i < 20; ++i)
        QVERIFY(DoctorRows::addChartDay(w, QString::number(i + 1), kPatient, 1,
                                        QDate(2026, 3, 1).addDays(i).toString(Qt::ISODate)));
    Tfm_main main;
    w.choose(kPatient, 1);
    main.BuildRecordTree();
    int week = -1;
    bool entryOff = false;
    // The callback runs while TreeView1Click() is still busy with the chart window, so it has to
    // read the window's state itself and then close it with reject(), or the click would not
    // return.
    auto watch = whenShown(QStringLiteral("fm_twd"), [&](QWidget *window) {
        auto *chart = static_cast<Tfm_twd *>(window);
        // The combo box counts from 0 and the weeks from 1: index 1 is week 2.
        week = chart->cb_Zhoushu->currentIndex() + 1;
        entryOff = !chart->suiButton1->isEnabled() && !chart->suiButton4->isEnabled() && !chart->CheckBox1->isEnabled();
        chart->reject();
    });
    main.TreeView1Click(find(main.TreeView1, QStringLiteral("第2周")));
    QCOMPARE(week, 2);
    QVERIFY(entryOff);
    // The chart node itself opens nothing.
    week = -1;
    main.TreeView1Click(find(main.TreeView1, QStringLiteral("体温单")));
    QCOMPARE(week, -1);
}

// Doctor's and nursing records are numbered separately, so number 1 exists in both tables. A
// command that took only the number from the node would change the doctor's record 1.
void TestDoctorTree::nursingNodeUntouched()
{
    RecordWorld w;
    QVERIFY2(w.isValid(), qPrintable(w.error()));
    QVERIFY(DoctorRows::addItem(w, 101, QStringLiteral("病程记录")));
    QVERIFY(addRecord(w, QStringLiteral("EMR_BGBLB"), 1, 101, QStringLiteral("病程一")));
    QVERIFY(addRecord(w, QStringLiteral("EMR_BGBLB"), 3, 101, QStringLiteral("病程二")));
    // The nursing record shares its number with the doctor's record 1 and lies in the item's folder.
    QVERIFY(addRecord(w, QStringLiteral("EMR_NURSEHULI"), 1, 101, QStringLiteral("护理一")));
    Tfm_main main;
    w.choose(kPatient, 1);
    main.BuildRecordTree();
    QTreeWidgetItem *node = find(main.TreeView1, QStringLiteral("护理一"));
    QVERIFY(node && node->parent() && node->parent()->text(0) == QStringLiteral("病程记录"));
    main.TreeView1->setCurrentItem(node);
    bool renameAsked = false;
    // The dialog is turned away at once, so that a rename that does get asked for fails the check
    // below and does not block the test.
    auto watch = whenShown(QStringLiteral("fm_Input"), [&](QWidget *dialog) {
        renameAsked = true;
        static_cast<QDialog *>(dialog)->reject();
    });
    main.N8->trigger();
    main.N6->trigger();
    QVERIFY(!renameAsked);
    QCOMPARE(w.fixture().messages().count(), 0);
    // Both rows numbered 1 must still be there, the doctor's one under its old name, and EMR_RZ
    // must have gained no entry.
    QCOMPARE(w.count(QStringLiteral("select count(*) from EMR_BGBLB where BH = 1")), 1);
    QCOMPARE(w.value(QStringLiteral("select BLMC from EMR_BGBLB where BH = 1")).toString(), QStringLiteral("病程一"));
    QCOMPARE(w.count(QStringLiteral("select count(*) from EMR_NURSEHULI where BH = 1")), 1);
    QCOMPARE(w.count(QStringLiteral("select count(*) from EMR_RZ")), 0);
}

void TestDoctorTree::templateCopiesKept()
{
    RecordWorld w;
    QVERIFY2(w.isValid(), qPrintable(w.error()));
    QVERIFY(DoctorRows::addItem(w, 62, QStringLiteral("知情同意")));
    QVERIFY(w.addTemplate(50, QStringLiteral("同意书甲"), 62));
    QVERIFY(w.addTemplate(51, QStringLiteral("同意书乙"), 62));
    Tfm_main main;
    w.choose(kPatient, 1);
    main.BuildRecordTree();
    // Counts the patient's records of item 62. None is added by the test itself, so each one found
    // is a copy made by BuildRecordTree().
    const QString copies = QStringLiteral("select count(*) from EMR_BGBLB where YwyNo = 62 and ZYH = :zyh");
    const SqlParams patient{{QStringLiteral(":zyh"), kPatient}};
    QCOMPARE(w.count(copies, patient), 2);
    const int first = w.count(QStringLiteral("select min(BH) from EMR_BGBLB where YwyNo = 62"));
    // Gives one copy a body of its own, as if it had been filled in. If a rebuild replaced the
    // copies, their number would stay right and only this body would show the loss.
    QVERIFY(w.exec(QStringLiteral("update EMR_BGBLB set BLNR = :body where BH = :bh"),
                   {{QStringLiteral(":body"), RecordWorld::stream(QStringLiteral("已填写"))}, {QStringLiteral(":bh"), first}}));
    main.BuildRecordTree();
    main.BuildRecordTree();
    QCOMPARE(w.count(copies, patient), 2);
    QCOMPARE(w.value(QStringLiteral("select BLNR from EMR_BGBLB where BH = :bh"), {{QStringLiteral(":bh"), first}}).toByteArray(),
             RecordWorld::stream(QStringLiteral("已填写")));
    QVERIFY(find(main.TreeView1, QStringLiteral("知情同意")));
    // A template added later gets its copy at the next rebuild.
    QVERIFY(w.addTemplate(52, QStringLiteral("同意书丙"), 62));
    main.BuildRecordTree();
    QCOMPARE(w.count(copies, patient), 3);
}

void TestDoctorTree::selectRecordNode()
{
    RecordWorld w;
    QVERIFY2(w.isValid(), qPrintable(w.error()));
    QVERIFY(DoctorRows::addItem(w, 101, QStringLiteral("病程记录")));
    QVERIFY(DoctorRows::addItem(w, 102, QStringLiteral("入院记录")));
    QVERIFY(addRecord(w, QStringLiteral("EMR_BGBLB"), 1, 101, QStringLiteral("病程一")));
    QVERIFY(addRecord(w, QStringLiteral("EMR_BGBLB"), 3, 101, QStringLiteral("病程二")));
    QVERIFY(addRecord(w, QStringLiteral("EMR_BGBLB"), 2, 102, QStringLiteral("入院")));
    // Adds chart nodes to the tree, so the search for a record number also has to get past nodes
    // that stand for no record.
    QVERIFY(DoctorRows::addChartDay(w, QStringLiteral("1"), kPatient, 1, QStringLiteral("2026-03-01")));
    Tfm_main main;
    w.choose(kPatient, 1);
    main.BuildRecordTree();
    // Record 3 lies inside a folder and record 2 is a single node under the patient, so both
    // depths are searched.
    main.SelectRecordNode(QStringLiteral("3"));
    QCOMPARE(main.TreeView1->currentItem()->text(0), QStringLiteral("病程二"));
    main.SelectRecordNode(QStringLiteral("2"));
    QCOMPARE(main.TreeView1->currentItem()->text(0), QStringLiteral("入院记录"));
    // Not in the tree: the selection stays.
    main.SelectRecordNode(QStringLiteral("99"));
    QCOMPARE(main.TreeView1->currentItem()->text(0), QStringLiteral("入院记录"));
}

QTEST_MAIN(TestDoctorTree)
#include "test_doctortree.moc"
