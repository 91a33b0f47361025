/*
 * Exercises the sub-template panel against a database that the tests fill themselves. A
 * RecordWorld is opened first, rows go into EMR_KB and EMR_SUBMB, and only then is the panel built
 * and given a business item, which loads its tree and its name grid. Helpers turn both widgets
 * into string lists, so one comparison covers structure, order and duplicates. Widgets are looked
 * up by object name, so renaming TreeView2, DBGridEh1, AdvEdit1 or suiButton1 breaks these tests.
 * The last test also opens a record and checks that double clicks put a template's text into its
 * page.
 */
#include "doctordesk/panels/subtemplatepanel.h"

#include "tests/recordeditor/recordfixture.h"

#include "core/access/cperson.h"
#include "core/datamodule/tdmod.h"
#include "editor/record/Frm_Edit.h"
#include "editor/record/Frm_EditSub.h"
#include "pageeditor/pageeditor.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>

namespace {

// One EMR_SUBMB row. The tests fill it by position, so a reordered field silently shifts values.
// By the tree expected in treeShape, kind 2 lands under 标准全院模板, 0 under 标准专科模板 and 1 under 个人模板.
struct SubTemplate {
    QString number;
    int kind;
    QString name;
    QString department;
    // A QVariant rather than an int, so that a template without an item can be stored as null.
    QVariant itemNo;
    QString item;
    QString folder;
    int inFolder;
    QString author;
    QString py;
};

// Stores one template and returns whether the insert succeeded. With no text given the body is the
// template's own name; pass a distinct text when a test must tell an inserted body from a name.
bool add(RecordWorld &w, const SubTemplate &s, const QString &text = QString())
{
    // A default QVariant carries no type, so an empty itemNo is replaced by a null of type int
    // before it is bound to the numeric column.
    return w.exec(QStringLiteral("insert into EMR_SUBMB (SUBMBBH, Kind, SUBMBMC, ksName, ywyNo, ywy, Doc, DocEnable, "
                                 "zhxgr, Py, SUBMB, XML, iszip) values (:no, :kind, :name, :dept, :itemno, :item, "
                                 ":doc, :enable, :author, :py, :body, :xml, 0)"),
                  {{QStringLiteral(":no"), s.number},
                   {QStringLiteral(":kind"), s.kind},
                   {QStringLiteral(":name"), s.name},
                   {QStringLiteral(":dept"), s.department},
                   {QStringLiteral(":itemno"), s.itemNo.isNull() ? QVariant(QMetaType::fromType<int>()) : s.itemNo},
                   {QStringLiteral(":item"), s.item},
                   {QStringLiteral(":doc"), s.folder},
                   {QStringLiteral(":enable"), s.inFolder},
                   {QStringLiteral(":author"), s.author},
                   {QStringLiteral(":py"), s.py},
                   {QStringLiteral(":body"), RecordWorld::stream(text.isEmpty() ? s.name : text)},
                   {QStringLiteral(":xml"), RecordWorld::elementXml({})}});
}

// The tree shows a department's templates only when EMR_KB has a row for it, so tests that expect
// the 内科 branch call this before loading the panel.
bool addDepartments(RecordWorld &w)
{
    return w.exec(QStringLiteral("insert into EMR_KB (BH, KSMC) values ('01', '内科'), ('02', '外科')"));
}

// The tree as indented lines; a sub-template node adds its number.
void dump(const QTreeWidgetItem *node, int depth, QStringList *lines)
{
    // Two spaces per level: a node at depth 2 gets four, as in "    病程记录".
    QString line = QString(depth * 2, QLatin1Char(' ')) + node->text(0);
    const QString number = node->data(0, Qt::UserRole).toString();
    if (!number.isEmpty())
        line += QStringLiteral(" #") + number;
    *lines << line;
    // Children follow their parent directly, depth first, so a changed sibling order also changes
    // the list.
    for (int i = 0; i < node->childCount(); ++i)
        dump(node->child(i), depth + 1, lines);
}

// Starts at the top-level items with depth 0; the widget's invisible root gives no line.
QStringList dump(const QTreeWidget *tree)
{
    QStringList lines;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        dump(tree->topLevelItem(i), 0, &lines);
    return lines;
}

// Reads column 0 from top to bottom. Each row must have an item there, because the pointer is used
// unchecked.
QStringList listed(const QTableWidget *grid)
{
    QStringList names;
    for (int row = 0; row < grid->rowCount(); ++row)
        names << grid->item(row, 0)->text();
    return names;
}

// The iterator takes a non-const tree, hence the cast; the items are only read. It walks nested
// nodes too, so one open folder at any depth is enough for true.
bool anyExpanded(const QTreeWidget *tree)
{
    for (QTreeWidgetItemIterator it(const_cast<QTreeWidget *>(tree)); *it; ++it)
        if ((*it)->isExpanded())
            return true;
    return false;
}

// Searches column 0 at every depth for the whole text. With equal names the first match is
// returned, so callers need a unique text; nullptr means no match.
QTreeWidgetItem *find(QTreeWidget *tree, const QString &text)
{
    const QList<QTreeWidgetItem *> found = tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
}

}

// Qt Test calls the _data slot before the test of the same name and runs that test once for each
// row added there. The tests build their own RecordWorld, so rows inserted by one are not prepared
// for the next.
class TestSubTemplatePanel : public QObject {
    Q_OBJECT
private slots:
    void treeShape_data() { TestDatabase::addBackendRows(); }
    void treeShape();
    void departmentWithoutRow_data() { TestDatabase::addBackendRows(); }
    void departmentWithoutRow();
    void listAndSearch_data();
    void listAndSearch();
    void doubleClicksInsert_data() { TestDatabase::addBackendRows(); }
    void doubleClicksInsert();
};

void TestSubTemplatePanel::treeShape()
{
    RecordWorld w;
    QVERIFY2(w.isValid(), qPrintable(w.error()));
    QVERIFY(addDepartments(w));
    // Personal templates are judged by author, so the rows need the fixture's own doctor as well
    // as a different one.
    const QString me = RecordWorld::DoctorName;
    const QString other = QStringLiteral("李医生");
    // Two rows must stay out of the tree: 000005 belongs to 外科, and 000008 is another doctor's
    // personal template with inFolder 0. 000007 is also another doctor's but sits in a folder with
    // inFolder 1, and is shown. 000002 and 000003 differ only in their number.
    const QList<SubTemplate> rows{
        {"000001", 2, "全院甲", "全部", QVariant(), "全部", "", 0, other, "QYJ"},
        {"000002", 0, "主诉一", "内科", 3, "病程记录", "主诉", 1, other, ""},
        {"000003", 0, "主诉一", "内科", 3, "病程记录", "主诉", 1, other, ""},
        {"000004", 0, "直挂", "内科", 3, "病程记录", "", 0, other, ""},
        {"000005", 0, "外科的", "外科", 3, "病程记录", "", 0, other, ""},
        {"000006", 1, "我的", "内科", 4, "入院记录", "", 0, me, ""},
        {"000007", 1, "他的", "内科", 4, "入院记录", "现病史", 1, other, ""},
        {"000008", 1, "他的出院", "内科", 5, "出院记录", "", 0, other, ""},
    };
    for (const SubTemplate &s : rows)
        QVERIFY(add(w, s));

    SubTemplatePanel panel(nullptr, {});
    auto *tree = panel.findChild<QTreeWidget *>(QStringLiteral("TreeView2"));
    QVERIFY(tree);
    // Building the panel loads nothing; the tree stays empty until a business item is set.
    QCOMPARE(tree->topLevelItemCount(), 0);
    panel.SetBusinessItem(QStringLiteral("3"));
    // Folders come before templates placed directly under the item: 现病史 with 000007 precedes
    // 000006. Item 3 does not narrow the tree, since 入院记录 with item 4 is still listed. The two 主诉一
    // nodes are not merged, and only their numbers tell them apart.
    const QStringList expected{
        QStringLiteral("标准全院模板"),
        QStringLiteral("  全院甲 #000001"),
        QStringLiteral("标准专科模板"),
        QStringLiteral("  内科"),
        QStringLiteral("    病程记录"),
        QStringLiteral("      主诉"),
        QStringLiteral("        主诉一 #000002"),
        QStringLiteral("        主诉一 #000003"),
        QStringLiteral("      直挂 #000004"),
        QStringLiteral("个人模板"),
        QStringLiteral("  内科"),
        QStringLiteral("    入院记录"),
        QStringLiteral("      现病史"),
        QStringLiteral("        他的 #000007"),
        QStringLiteral("      我的 #000006"),
    };
    QCOMPARE(dump(tree), expected);
    QVERIFY(!anyExpanded(tree));

    // Typing rebuilds the tree each time; the tree ignores the search text.
    tree->expandAll();
    panel.findChild<QLineEdit *>(QStringLiteral("AdvEdit1"))->setText(QStringLiteral("我的"));
    QCOMPARE(dump(tree), expected);
    // The tree was fully expanded just before, so finding it collapsed proves that the nodes were
    // replaced and not merely left alone.
    QVERIFY(!anyExpanded(tree));

    // A spy records only what is emitted after it is attached, so it has to exist before the
    // click.
    QSignalSpy hide(&panel, &SubTemplatePanel::hideRequested);
    panel.findChild<QPushButton *>(QStringLiteral("suiButton1"))->click();
    QCOMPARE(hide.count(), 1);
}

// Covers a template whose department is missing from EMR_KB: 000002 is stored for 内科, yet no 内科
// node appears. The three root nodes remain even when empty, and the hospital-wide template is not
// affected.
void TestSubTemplatePanel::departmentWithoutRow()
{
    RecordWorld w;
    QVERIFY2(w.isValid(), qPrintable(w.error()));
    QVERIFY(w.exec(QStringLiteral("insert into EMR_KB (BH, KSMC) values ('02', '外科')")));
    QVERIFY(add(w, {"000001", 2, "全院甲", "全部", QVariant(), "全部", "", 0, "x", ""}));
    QVERIFY(add(w, {"000002", 0, "内科的", "内科", 3, "病程记录", "", 0, "x", ""}));
    SubTemplatePanel panel(nullptr, {});
    panel.SetBusinessItem(QStringLiteral("3"));
    auto *tree = panel.findChild<QTreeWidget *>(QStringLiteral("TreeView2"));
    QCOMPARE(dump(tree), (QStringList{QStringLiteral("标准全院模板"), QStringLiteral("  全院甲 #000001"),
                                      QStringLiteral("标准专科模板"), QStringLiteral("个人模板")}));
}

// Builds the same nine cases for every backend. Only the template without an item makes the
// expected names differ: it is listed on the server backends and absent on sqlite.
void TestSubTemplatePanel::listAndSearch_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("search");
    QTest::addColumn<QStringList>("names");
    const QStringList all{QStringLiteral("A病程"), QStringLiteral("B病程"), QStringLiteral("C100%好"),
                          QStringLiteral("Da_b")};
    for (const QString &backend : TestDatabase::backendNames()) {
        // Every backend name other than sqlite counts as a server.
        const bool server = backend != QLatin1String("sqlite");
        QStringList withNone = all;
        if (server)
            withNone << QStringLiteral("E无项目");
        const QByteArray b = backend.toUtf8();
        QTest::newRow(b + " no search") << backend << "3" << "" << withNone;
        // Blanks around the search text are dropped, so three spaces act like no search and " 病程 "
        // finds the same as "病程".
        QTest::newRow(b + " blanks only") << backend << "3" << "   " << withNone;
        QTest::newRow(b + " by name") << backend << "3" << " 病程 "
                                      << QStringList{QStringLiteral("A病程"), QStringLiteral("B病程")};
        // The stored Py value is XYZ, so this row matches by Py alone and only if case is ignored.
        QTest::newRow(b + " by pinyin, any case") << backend << "3" << "xyz" << QStringList{QStringLiteral("B病程")};
        // Taken as an SQL wildcard, "%" would match every name; one hit shows that it is escaped.
        // The underscore row checks the same for the single-character wildcard.
        QTest::newRow(b + " percent is a letter") << backend << "3" << "%" << QStringList{QStringLiteral("C100%好")};
        QTest::newRow(b + " underscore is a letter") << backend << "3" << "_" << QStringList{QStringLiteral("Da_b")};
        QTest::newRow(b + " without item") << backend << "3" << "无项目"
                                           << (server ? QStringList{QStringLiteral("E无项目")} : QStringList());
        // A template without an item belongs to no single item, so the server backends list it
        // here beside the one for item 4.
        QTest::newRow(b + " other item") << backend << "4" << ""
                                         << (server ? QStringList{QStringLiteral("E无项目"), QStringLiteral("F别项")}
                                                    : QStringList{QStringLiteral("F别项")});
        // With an empty item only templates without one qualify, which leaves nothing on sqlite.
        QTest::newRow(b + " no item reported") << backend << "" << ""
                                               << (server ? QStringList{QStringLiteral("E无项目")} : QStringList());
    }
}

// Sets the search text before the business item, so the first load already has to respect the
// filter.
void TestSubTemplatePanel::listAndSearch()
{
    QFETCH(QString, item);
    QFETCH(QString, search);
    QFETCH(QStringList, names);
    RecordWorld w;
    QVERIFY2(w.isValid(), qPrintable(w.error()));
    QVERIFY(addDepartments(w));
    // Inserted out of name order, B before A and Da_b before C100%好, so the sorted expectation
    // cannot be met by insertion order. 外科的 is in no expected list, because its department
    // differs.
    const QList<SubTemplate> rows{
        {"000001", 0, "B病程", "内科", 3, "病程记录", "", 0, "x", "XYZ"},
        {"000002", 0, "A病程", "内科", 3, "病程记录", "", 0, "x", "ABC"},
        {"000003", 1, "Da_b", "内科", 3, "病程记录", "", 0, "x", "DAB"},
        {"000004", 0, "C100%好", "内科", 3, "病程记录", "", 0, "x", "CH"},
        {"000005", 2, "E无项目", "全部", QVariant(), "全部", "", 0, "x", "EW"},
        {"000006", 0, "外科的", "外科", 3, "病程记录", "", 0, "x", "WKD"},
        {"000007", 0, "F别项", "内科", 4, "入院记录", "", 0, "x", "BX"},
    };
    for (const SubTemplate &s : rows)
        QVERIFY(add(w, s));
    SubTemplatePanel panel(nullptr, {});
    panel.findChild<QLineEdit *>(QStringLiteral("AdvEdit1"))->setText(search);
    panel.SetBusinessItem(item);
    auto *grid = panel.findChild<QTableWidget *>(QStringLiteral("DBGridEh1"));
    QVERIFY(grid);
    QCOMPARE(grid->horizontalHeaderItem(0)->text(), QStringLiteral("名称"));
    QCOMPARE(listed(grid), names);
    QCOMPARE(w.fixture().messages().count(), 0);
}

// Follows a double click from the tree and from the grid to the text of an open record page, then
// repeats the grid click on a panel that has no page.
void TestSubTemplatePanel::doubleClicksInsert()
{
    RecordWorld w;
    QVERIFY2(w.isValid(), qPrintable(w.error()));
    QVERIFY(addDepartments(w));
    // The body text differs from the name, so finding it in the page proves that the stored body
    // was inserted and not the node's caption.
    QVERIFY(add(w, {"000001", 0, "B查体", "内科", 3, "病程记录", "体格检查", 1, "x", "CT"}, QStringLiteral("心肺无异常")));
    QVERIFY(add(w, {"000002", 0, "A主诉", "内科", 3, "病程记录", "", 0, "x", "ZS"}, QStringLiteral("咳嗽三天")));
    QVERIFY(w.addRecord(QStringLiteral("EMR_BGBLB"), 5, 3, QStringLiteral("病程记录"), RecordWorld::stream(QStringLiteral("原文"))));
    // Declared before the panel, whose callback refers to it; locals are destroyed in reverse
    // order, so the frame outlives the panel.
    Tfm_Edit frame(nullptr, TDMod::DocumentContextOf(DMod));
    frame.OpenRecord(5, false);
    Tfm_EditSub *page = frame.CurrentPage;
    QVERIFY(page);
    // The callback reads CurrentPage whenever it is called, so the panel is not tied to the page
    // that was open when it was built.
    SubTemplatePanel panel(nullptr, [&frame] { return frame.CurrentPage; });
    panel.SetBusinessItem(QStringLiteral("3"));
    auto *tree = panel.findChild<QTreeWidget *>(QStringLiteral("TreeView2"));
    const QString before = RecordWorld::shown(*page->Editor());

    // A folder, an item and a root node: none of them stands for a template, so the page must keep
    // its text exactly.
    for (const QString &text : {QStringLiteral("体格检查"), QStringLiteral("病程记录"), QStringLiteral("个人模板")}) {
        QTreeWidgetItem *node = find(tree, text);
        QVERIFY2(node, qPrintable(text));
        tree->setCurrentItem(node);
        // Emitting the signal replaces a real mouse event. The node is made current first, so that
        // the current item and the signal's argument agree.
        emit tree->itemDoubleClicked(node, 0);
        QCOMPARE(RecordWorld::shown(*page->Editor()), before);
    }
    QTreeWidgetItem *node = find(tree, QStringLiteral("B查体"));
    tree->setCurrentItem(node);
    emit tree->itemDoubleClicked(node, 0);
    QVERIFY2(RecordWorld::shown(*page->Editor()).contains(QStringLiteral("心肺无异常")),
             qPrintable(RecordWorld::shown(*page->Editor())));

    auto *grid = panel.findChild<QTableWidget *>(QStringLiteral("DBGridEh1"));
    // Sorted by name, A主诉 is row 0 although it was stored second; the click below relies on this.
    QCOMPARE(listed(grid), (QStringList{QStringLiteral("A主诉"), QStringLiteral("B查体")}));
    grid->setCurrentCell(0, 0);
    emit grid->cellDoubleClicked(0, 0);
    QVERIFY(RecordWorld::shown(*page->Editor()).contains(QStringLiteral("咳嗽三天")));
    // The record's first text is still present, so inserting adds to the page and does not replace
    // its content.
    QVERIFY(RecordWorld::shown(*page->Editor()).contains(QStringLiteral("原文")));

    // No record page: nothing to insert into, nothing happens.
    SubTemplatePanel idle(nullptr, [] { return nullptr; });
    // The list is loaded here as well, so the missing page is the only difference from the working
    // panel above.
    idle.SetBusinessItem(QStringLiteral("3"));
    auto *idleGrid = idle.findChild<QTableWidget *>(QStringLiteral("DBGridEh1"));
    emit idleGrid->cellDoubleClicked(0, 0);
    QCOMPARE(w.fixture().messages().count(), 0);
}

// Creates the QApplication that the widgets need. The moc include after it is required because the
// Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestSubTemplatePanel)
#include "test_subtemplatepanel.moc"
