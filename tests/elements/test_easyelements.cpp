/*
 * Drives the element tree editor against seeded tables and checks each action in both the widgets
 * and the rows. Rows go in before the editor is built, since it reads the tree on construction;
 * its last constructor argument chooses between maintaining (false) and picking an element to
 * insert (true). A test then makes a tree item current, which brings up the page for its type, and
 * clicks a button or triggers an action. Name boxes are modal, so a timer that answers them is
 * armed beforehand. The last test leaves the editor aside and has two connections save through
 * BasicElementLibrary at once.
 */
#include "document/dialogs/Frm_Edt_EasyElenment.h"
#include "document/dialogs/Frm_Find.h"
#include "document/basicelementlibrary.h"

#include "tests/support/otherseat.h"
#include "tests/support/programfixture.h"
#include "tests/support/refusal.h"
#include "core/datamodule/tdmod.h"
#include "core/db/tdatabase.h"
#include "core/db/tquery.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

namespace {

// One row to seed in EMR_BASICELEMENTTREE.
struct Node {
    int id;
    // -1 puts the node at the top level; an id that is not in the table makes it an orphan.
    int parent;
    // Type 1 has a list of items to select from, 2 a default value, and 3 a field name kept in
    // infofiled.
    int type;  // -1 directory
    // UTF-8 text that is not owned, so it must outlive the call to addNodes().
    const char *caption;
};

// Inserts in the order given, so a test can scramble the ids on purpose. isDir follows from the
// type, and theOrder is left unset. Stops at the first failed insert and returns false; the rows
// before it stay.
bool addNodes(ProgramFixture &fixture, const QVector<Node> &nodes)
{
    for (const Node &node : nodes) {
        if (!fixture.database().exec(
                QStringLiteral("insert into EMR_BASICELEMENTTREE (id, ParentID, isDir, caption, BasicElementTypeID, "
                               "IsMultiSelect) values (:id, :parent, :dir, :caption, :type, 0)"),
                {{QStringLiteral(":id"), node.id},
                 {QStringLiteral(":parent"), node.parent},
                 {QStringLiteral(":dir"), node.type == -1 ? 1 : 0},
                 {QStringLiteral(":caption"), QString::fromUtf8(node.caption)},
                 {QStringLiteral(":type"), node.type}}))
            return false;
    }
    return true;
}

// The tree as "caption(children...)" lines, depth first.
QString shape(QTreeWidgetItem *item)
{
    QString text = item->text(0);
    // A leaf is its bare caption without brackets, as A2 in "A(A1(A1a),A2)".
    if (item->childCount() == 0)
        return text;
    QStringList kids;
    for (int i = 0; i < item->childCount(); ++i)
        kids << shape(item->child(i));
    return text + QLatin1Char('(') + kids.join(QLatin1Char(',')) + QLatin1Char(')');
}

// Top-level items are joined with ";", so an empty tree gives an empty string.
QString shape(QTreeWidget *tree)
{
    QStringList tops;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        tops << shape(tree->topLevelItem(i));
    return tops.join(QLatin1Char(';'));
}

// Looks at all depths and takes the first exact match, so captions within a test must be unique.
// Gives null when nothing matches.
QTreeWidgetItem *findItem(QTreeWidget *tree, const QString &caption)
{
    const auto found = tree->findItems(caption, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
}

// Answers the next input box with the name and OK.
std::unique_ptr<QTimer> answerName(const QString &name)
{
    // The name is captured by value because the handler runs later, from the event loop of the
    // box. The timer works only as long as the caller keeps the returned pointer.
    return whenShown(QStringLiteral("fm_Input"), [name](QWidget *box) {
        box->findChild<QLineEdit *>(QStringLiteral("Edit1"))->setText(name);
        box->findChild<QPushButton *>(QStringLiteral("Button1"))->click();
    });
}

void add(Tfm_Edt_EasyElenment &editor, const char *action, const QString &name)
{
    // Armed before the trigger, because trigger() does not return until the modal box is closed.
    // It ends with this function, so it cannot answer a later box.
    auto watch = answerName(name);
    editor.findChild<QAction *>(QString::fromLatin1(action))->trigger();
}

// Returns the first column of each row as text, so numbers are compared as strings such as "1".
// The order is only as fixed as the statement's own "order by".
QStringList column(ProgramFixture &fixture, const QString &statement)
{
    TQuery query;
    fixture.db().ExecSql(query, statement);
    QStringList values;
    for (query.First(); !query.Eof(); query.Next())
        values << query.Value(0).toString();
    return values;
}

// The pages follow the type of the current item: p1 for select elements, p2 for input elements, p3
// for directories and p4 for type 3.
QString shownPage(Tfm_Edt_EasyElenment &editor)
{
    return editor.Notebook1->currentWidget()->objectName();
}

}

class TestEasyElements : public QObject {
    Q_OBJECT
private slots:
    void loadsTreeInIdOrder_data() { TestDatabase::addBackendRows(); }
    void loadsTreeInIdOrder()
    {
        ProgramFixture fixture;
        QVERIFY2(fixture.isValid(), qPrintable(fixture.error()));
        // The ids are out of order, and siblings must come out sorted by id: A (2) before B (5),
        // and A1 (7) before A2 (9). The row with the missing parent 77 must not appear.
        QVERIFY(addNodes(fixture, {{5, -1, -1, "B"}, {2, -1, -1, "A"}, {9, 2, 1, "A2"}, {7, 2, -1, "A1"},
                                   {8, 7, 2, "A1a"}, {3, 5, 3, "B1"}, {4, 77, 2, "orphan"}}));
        Tfm_Edt_EasyElenment editor(nullptr, TDMod::DocumentContextOf(DMod), false);
        QCOMPARE(shape(editor.TreeView1), QStringLiteral("A(A1(A1a),A2);B(B1)"));
        // isHidden() reads the button's own state; isVisible() would be false for both buttons
        // while the editor is not shown.
        QVERIFY(!editor.btn_save->isHidden());
        QVERIFY(editor.btn_insert->isHidden());
    }

    void emptyTableAddsOnlyDirectories_data() { TestDatabase::addBackendRows(); }
    void emptyTableAddsOnlyDirectories()
    {
        ProgramFixture fixture;
        QVERIFY2(fixture.isValid(), qPrintable(fixture.error()));
        Tfm_Edt_EasyElenment editor(nullptr, TDMod::DocumentContextOf(DMod), false);
        QCOMPARE(editor.TreeView1->topLevelItemCount(), 0);
        // With nothing selected these four actions must add nothing. The answer is armed all the
        // same: if a box did open, it would be filled in and the count below would fail, instead
        // of the test hanging.
        for (const char *action : {"N2", "N3", "N4", "N5"}) {
            auto watch = answerName(QStringLiteral("x"));
            editor.findChild<QAction *>(QString::fromLatin1(action))->trigger();
        }
        QCOMPARE(fixture.database().count(QStringLiteral("select count(*) from EMR_BASICELEMENTTREE")), 0);
        // A directory can be added without a selection, and the first row in an empty table gets
        // id 1.
        add(editor, "N1", QStringLiteral("体格检查"));
        QCOMPARE(column(fixture, QStringLiteral("select id from EMR_BASICELEMENTTREE")), QStringList{"1"});
    }

    // A new id is the highest present plus one, and gaps are not filled: 1, 10 and 15 give 16, not
    // 2. An empty table gives 1.
    void newIds_data()
    {
        TestDatabase::addBackendColumn();
        QTest::addColumn<QVector<int>>("present");
        QTest::addColumn<int>("expected");
        for (const QString &backend : TestDatabase::backendNames()) {
            QTest::newRow(qPrintable(backend + "/empty")) << backend << QVector<int>{} << 1;
            QTest::newRow(qPrintable(backend + "/1,10,15")) << backend << QVector<int>{1, 10, 15} << 16;
            QTest::newRow(qPrintable(backend + "/19,20")) << backend << QVector<int>{19, 20} << 21;
            QTest::newRow(qPrintable(backend + "/no leading 1")) << backend << QVector<int>{2, 30} << 31;
        }
    }
    void newIds()
    {
        QFETCH(QVector<int>, present);
        QFETCH(int, expected);
        ProgramFixture fixture;
        QVERIFY2(fixture.isValid(), qPrintable(fixture.error()));
        QVector<Node> nodes;
        // Owns the caption texts. Node keeps only a pointer, so these arrays have to live until
        // addNodes() has run.
        QList<QByteArray> names;
        for (int id : present)
            names << QByteArray::number(id);
        for (int i = 0; i < present.size(); ++i)
            nodes.append({present.at(i), -1, -1, names.at(i).constData()});
        QVERIFY(addNodes(fixture, nodes));
        Tfm_Edt_EasyElenment editor(nullptr, TDMod::DocumentContextOf(DMod), false);
        add(editor, "N1", QStringLiteral("新目录"));
        // count() serves here to read a single integer: the statement selects the id of the new
        // row, not a number of rows.
        QCOMPARE(fixture.database().count(QStringLiteral("select id from EMR_BASICELEMENTTREE where caption = '新目录'")),
                 expected);
        // The new directory becomes the current item, and its page comes up with it.
        QCOMPARE(editor.TreeView1->currentItem()->text(0), QStringLiteral("新目录"));
        QCOMPARE(shownPage(editor), QStringLiteral("p3"));
    }

    void addingUnderDirectoryWritesOrder_data() { TestDatabase::addBackendRows(); }
    void addingUnderDirectoryWritesOrder()
    {
        ProgramFixture fixture;
        QVERIFY2(fixture.isValid(), qPrintable(fixture.error()));
        // The ids 1 to 3 are taken, so the element added below gets id 4, which the later
        // statements rely on.
        QVERIFY(addNodes(fixture, {{1, -1, -1, "D"}, {2, 1, 2, "A"}, {3, 1, 2, "B"}}));
        Tfm_Edt_EasyElenment editor(nullptr, TDMod::DocumentContextOf(DMod), false);
        editor.TreeView1->setCurrentItem(findItem(editor.TreeView1, QStringLiteral("D")));
        add(editor, "N3", QStringLiteral("神志"));
        // The new child goes in front of the existing ones, not behind them.
        QCOMPARE(shape(editor.TreeView1), QStringLiteral("D(神志,A,B)"));
        // The order has to reach the table as well: 神志 gets 0, and A and B have to sort after it
        // although they were seeded without any theOrder.
        QCOMPARE(column(fixture, QStringLiteral("select caption from EMR_BASICELEMENTTREE where ParentID = 1 "
                                                "order by theOrder")),
                 (QStringList{"神志", "A", "B"}));
        QCOMPARE(column(fixture, QStringLiteral("select theOrder from EMR_BASICELEMENTTREE where id = 4")),
                 QStringList{"0"});
        // N3 makes an element of type 1, hence the page p1 below.
        QCOMPARE(column(fixture, QStringLiteral("select BasicElementTypeID from EMR_BASICELEMENTTREE where id = 4")),
                 QStringList{"1"});
        QCOMPARE(shownPage(editor), QStringLiteral("p1"));
    }

    void namesWithBarRefused_data() { TestDatabase::addBackendRows(); }
    void namesWithBarRefused()
    {
        ProgramFixture fixture;
        QVERIFY2(fixture.isValid(), qPrintable(fixture.error()));
        QVERIFY(addNodes(fixture, {{1, -1, -1, "D"}}));
        Tfm_Edt_EasyElenment editor(nullptr, TDMod::DocumentContextOf(DMod), false);
        // The first answer has a bar and is refused; the box comes back and is cancelled.
        bool first = true;
        // answerName() gives the same answer each time, and this test needs two different ones, so
        // it runs its own timer.
        auto watch = std::make_unique<QTimer>();
        connect(watch.get(), &QTimer::timeout, [&first]() {
            QWidget *box = QApplication::activeModalWidget();
            // The timer also ticks when no window is open or another modal one is in front; only
            // the name box may be answered.
            if (!box || box->objectName() != QLatin1String("fm_Input"))
                return;
            if (first) {
                // Cleared so that the next tick that finds the box takes the cancel branch.
                first = false;
                box->findChild<QLineEdit *>(QStringLiteral("Edit1"))->setText(QStringLiteral("a|b"));
                box->findChild<QPushButton *>(QStringLiteral("Button1"))->click();
            } else {
                box->findChild<QPushButton *>(QStringLiteral("Button2"))->click();
            }
        });
        // Has to run before the click on btn_edit, which does not return while the box is open.
        watch->start(10);
        editor.TreeView1->setCurrentItem(findItem(editor.TreeView1, QStringLiteral("D")));
        editor.btn_edit->click();
        watch->stop();
        // Shows that the box really appeared; without it an edit that opened nothing could leave
        // the caption unchanged too.
        QVERIFY(!first);
        QVERIFY(fixture.messages().texts().contains(QStringLiteral("名称不能包含“|”！")));
        // Neither the row nor the tree item may have taken the refused name.
        QCOMPARE(column(fixture, QStringLiteral("select caption from EMR_BASICELEMENTTREE")), QStringList{"D"});
        QCOMPARE(editor.TreeView1->topLevelItem(0)->text(0), QStringLiteral("D"));
    }

    void renameTrims_data() { TestDatabase::addBackendRows(); }
    void renameTrims()
    {
        ProgramFixture fixture;
        QVERIFY2(fixture.isValid(), qPrintable(fixture.error()));
        QVERIFY(addNodes(fixture, {{1, -1, -1, "D"}}));
        Tfm_Edt_EasyElenment editor(nullptr, TDMod::DocumentContextOf(DMod), false);
        editor.TreeView1->setCurrentItem(editor.TreeView1->topLevelItem(0));
        // The blanks on both sides must be gone from the stored caption and from the tree item
        // alike.
        auto watch = answerName(QStringLiteral("  新名 "));
        editor.btn_edit->click();
        QCOMPARE(column(fixture, QStringLiteral("select caption from EMR_BASICELEMENTTREE")), QStringList{"新名"});
        QCOMPARE(editor.TreeView1->topLevelItem(0)->text(0), QStringLiteral("新名"));
    }

    void subtreeDeleteLeavesNoRows_data() { TestDatabase::addBackendRows(); }
    void subtreeDeleteLeavesNoRows()
    {
        ProgramFixture fixture;
        QVERIFY2(fixture.isValid(), qPrintable(fixture.error()));
        // D holds the directory D1 with a select and an input element, and next to it P. "keep"
        // stands outside with an item of its own, to show that the deletion goes no further than
        // the subtree.
        QVERIFY(addNodes(fixture, {{1, -1, -1, "D"}, {2, 1, -1, "D1"}, {3, 2, 1, "S"}, {4, 2, 2, "I"},
                                   {5, 1, 3, "P"}, {6, -1, 1, "keep"}}));
        QVERIFY(fixture.database().exec(QStringLiteral("insert into EMR_BASICSELECTELEMENTITEMLIST "
                                                       "(BasicSelectElementID, idx, itemtext) values (3, 0, 'a'), "
                                                       "(3, 1, 'b'), (6, 0, 'k')")));
        QVERIFY(fixture.database().exec(QStringLiteral("insert into EMR_BASICINPUTELEMENTINFO "
                                                       "(BasicInputElementID, DefaultValue) values (4, 'x')")));
        // Gives the Yes that the deletion asks for, so it must exist before btn_delete is clicked.
        MessageRecorder yes(MessageButton::Yes);
        Tfm_Edt_EasyElenment editor(nullptr, TDMod::DocumentContextOf(DMod), false);
        editor.TreeView1->setCurrentItem(findItem(editor.TreeView1, QStringLiteral("D")));
        editor.btn_delete->click();
        // One question covers the whole subtree; the nodes below D are not asked about one by one.
        QCOMPARE(yes.texts(), QStringList{"确定删除D?"});
        QCOMPARE(column(fixture, QStringLiteral("select caption from EMR_BASICELEMENTTREE")), QStringList{"keep"});
        // The items of element 3 have to go with it, while "k" belongs to element 6 and stays.
        QCOMPARE(column(fixture, QStringLiteral("select itemtext from EMR_BASICSELECTELEMENTITEMLIST")),
                 QStringList{"k"});
        QCOMPARE(fixture.database().count(QStringLiteral("select count(*) from EMR_BASICINPUTELEMENTINFO")), 0);
        QCOMPARE(shape(editor.TreeView1), QStringLiteral("keep"));
    }

    void savePerPage_data() { TestDatabase::addBackendRows(); }
    void savePerPage()
    {
        ProgramFixture fixture;
        QVERIFY2(fixture.isValid(), qPrintable(fixture.error()));
        QVERIFY(addNodes(fixture, {{1, -1, -1, "D"}, {2, 1, 1, "S"}, {3, 1, 2, "I"}, {4, 1, 3, "P"},
                                   {5, -1, -1, "E"}}));
        QVERIFY(fixture.database().exec(QStringLiteral("insert into EMR_BASICSELECTELEMENTITEMLIST "
                                                       "(BasicSelectElementID, idx, itemtext) values (2, 0, 'old')")));
        Tfm_Edt_EasyElenment editor(nullptr, TDMod::DocumentContextOf(DMod), false);
        QTreeWidget *tree = editor.TreeView1;

        tree->setCurrentItem(findItem(tree, QStringLiteral("S")));
        // Making a select element current loads its items into the memo, one per line.
        QCOMPARE(editor.Memo1->toPlainText(), QStringLiteral("old"));
        editor.Memo1->setPlainText(QStringLiteral("清醒\n嗜睡"));
        // RadioButton2 stands for multiple selection and is stored as isMultiSelect 1.
        editor.RadioButton2->setChecked(true);
        editor.btn_save->click();
        // Each line becomes a row, numbered by idx in the order of the lines. The old item must be
        // gone, as saving replaces the whole list.
        QCOMPARE(column(fixture, QStringLiteral("select itemtext from EMR_BASICSELECTELEMENTITEMLIST "
                                                "where BasicSelectElementID = 2 order by idx")),
                 (QStringList{"清醒", "嗜睡"}));
        QCOMPARE(column(fixture, QStringLiteral("select isMultiSelect from EMR_BASICELEMENTTREE where id = 2")),
                 QStringList{"1"});

        // An input element without a default row gets one.
        tree->setCurrentItem(findItem(tree, QStringLiteral("I")));
        QCOMPARE(shownPage(editor), QStringLiteral("p2"));
        // Saved twice on purpose: the first save has to create the row and the second to change
        // it. A second insert would show up as two values below.
        editor.Edit1->setText(QStringLiteral("无"));
        editor.btn_save->click();
        editor.Edit1->setText(QStringLiteral("正常"));
        editor.btn_save->click();
        QCOMPARE(column(fixture, QStringLiteral("select DefaultValue from EMR_BASICINPUTELEMENTINFO "
                                                "where BasicInputElementID = 3")),
                 QStringList{"正常"});

        tree->setCurrentItem(findItem(tree, QStringLiteral("P")));
        QCOMPARE(shownPage(editor), QStringLiteral("p4"));
        QVERIFY(editor.suiComboBox1->count() > 0);
        // findText() gives -1 for a text that is not in the list, which would clear the choice, so
        // the check below also proves that the entry exists.
        editor.suiComboBox1->setCurrentIndex(editor.suiComboBox1->findText(QStringLiteral("住院号")));
        editor.btn_save->click();
        QCOMPARE(column(fixture, QStringLiteral("select infofiled from EMR_BASICELEMENTTREE where id = 4")),
                 QStringList{"住院号"});
        QCOMPARE(fixture.messages().texts(), (QStringList{"保存成功", "保存成功", "保存成功", "保存成功"}));

        // A directory with children: nothing; without: the message and no write.
        fixture.messages().clear();
        tree->setCurrentItem(findItem(tree, QStringLiteral("D")));
        editor.btn_save->click();
        QCOMPARE(fixture.messages().count(), 0);
        tree->setCurrentItem(findItem(tree, QStringLiteral("E")));
        editor.btn_save->click();
        QCOMPARE(fixture.messages().texts(), QStringList{"保存成功"});
        QCOMPARE(fixture.messages().captions(), QStringList{"提示："});
    }

    void failedSaveTellsNoSuccess_data() { TestDatabase::addBackendRows(); }
    void failedSaveTellsNoSuccess()
    {
        ProgramFixture fixture;
        QVERIFY2(fixture.isValid(), qPrintable(fixture.error()));
        QVERIFY(addNodes(fixture, {{1, -1, -1, "D"}, {2, 1, 1, "S"}}));
        QVERIFY(fixture.database().exec(QStringLiteral("insert into EMR_BASICSELECTELEMENTITEMLIST "
                                                       "(BasicSelectElementID, idx, itemtext) values (2, 0, 'old')")));
        Tfm_Edt_EasyElenment editor(nullptr, TDMod::DocumentContextOf(DMod), false);
        // The old item is loaded before the index is created; with a single row in the table the
        // index can still be built.
        editor.TreeView1->setCurrentItem(findItem(editor.TreeView1, QStringLiteral("S")));
        // A unique index on the texts makes the second insert fail: the rewrite must leave the old item.
        QVERIFY(fixture.database().exec(QStringLiteral("create unique index x_itemtext on "
                                                       "EMR_BASICSELECTELEMENTITEMLIST (itemtext)")));
        editor.Memo1->setPlainText(QStringLiteral("same\nsame"));
        // Changes the flag together with the items, to see whether a failed save leaves half of
        // its work behind.
        editor.RadioButton2->setChecked(true);
        // Empties the recorder so that the check below sees only what this save reports.
        fixture.messages().clear();
        editor.btn_save->click();
        QVERIFY(!fixture.messages().texts().contains(QStringLiteral("保存成功")));
        // Neither the first "same" nor the loss of "old" may remain, and the flag must still be 0:
        // items and flag are stored together or not at all.
        QCOMPARE(column(fixture, QStringLiteral("select itemtext from EMR_BASICSELECTELEMENTITEMLIST")),
                 QStringList{"old"});
        QCOMPARE(column(fixture, QStringLiteral("select isMultiSelect from EMR_BASICELEMENTTREE where id = 2")),
                 QStringList{"0"});
    }

    void insertModeHandsOverTheRecord_data() { TestDatabase::addBackendRows(); }
    void insertModeHandsOverTheRecord()
    {
        ProgramFixture fixture;
        QVERIFY2(fixture.isValid(), qPrintable(fixture.error()));
        QVERIFY(addNodes(fixture, {{1, -1, -1, "D"}, {2, 1, 2, "I"}, {3, 1, 1, "S"}, {4, -1, -1, "E"}}));
        QVERIFY(fixture.database().exec(QStringLiteral("insert into EMR_BASICINPUTELEMENTINFO "
                                                       "(BasicInputElementID, DefaultValue) values (2, '默认')")));
        Tfm_Edt_EasyElenment editor(nullptr, TDMod::DocumentContextOf(DMod), true);
        QVERIFY(editor.btn_save->isHidden());
        QVERIFY(!editor.btn_insert->isHidden());
        // open() shows the dialog without blocking, unlike exec(), so the test can go on selecting
        // and clicking.
        editor.open();
        editor.TreeView1->setCurrentItem(findItem(editor.TreeView1, QStringLiteral("D")));
        // D has children, so the click must choose nothing.
        editor.btn_insert->click();
        QVERIFY(!editor.ChosenElement);
        editor.TreeView1->setCurrentItem(findItem(editor.TreeView1, QStringLiteral("I")));
        // Goes to another element and back, so that the record handed over has to be that of the
        // item current at the click, with its own default value.
        editor.TreeView1->setCurrentItem(findItem(editor.TreeView1, QStringLiteral("S")));
        editor.TreeView1->setCurrentItem(findItem(editor.TreeView1, QStringLiteral("I")));
        editor.btn_insert->click();
        QCOMPARE(editor.result(), int(QDialog::Accepted));
        QVERIFY(editor.ChosenElement);
        QCOMPARE(editor.ChosenElement->id, 2);
        QCOMPARE(editor.ChosenElement->caption, QStringLiteral("I"));
        QCOMPARE(editor.ChosenElement->DefaultValue, QStringLiteral("默认"));

        // The first dialog has been accepted and closed, so the childless directory is tried in a
        // fresh one.
        Tfm_Edt_EasyElenment second(nullptr, TDMod::DocumentContextOf(DMod), true);
        second.open();
        second.TreeView1->setCurrentItem(findItem(second.TreeView1, QStringLiteral("E")));
        second.btn_insert->click();
        QVERIFY(second.ChosenElement);
        // A directory without children can be handed over, unlike D above.
        QCOMPARE(second.ChosenElement->IsDir, 1);
    }

    void findWalksToTheEnd_data() { TestDatabase::addBackendRows(); }
    void findWalksToTheEnd()
    {
        ProgramFixture fixture;
        QVERIFY2(fixture.isValid(), qPrintable(fixture.error()));
        // From the top down the tree reads 体格检查, 神志, 子, 精神, 神经, 其他, and the search must follow
        // that order. The matches lie at three different depths.
        QVERIFY(addNodes(fixture, {{1, -1, -1, "体格检查"}, {2, 1, 1, "神志"}, {3, 1, -1, "子"}, {4, 3, 2, "精神"},
                                   {5, -1, 2, "神经"}, {6, -1, 2, "其他"}}));
        Tfm_Edt_EasyElenment editor(nullptr, TDMod::DocumentContextOf(DMod), false);
        // With everything collapsed, the search has to reach items that are not on view.
        editor.TreeView1->collapseAll();
        Tfm_Find *find = editor.FindWindow();
        // The search text is still empty, so this gives only the prompt.
        find->FindNext();
        QCOMPARE(fixture.messages().texts(), QStringList{"请输入查找内容！"});
        fixture.messages().clear();
        find->Edit1->setText(QStringLiteral("神"));
        QStringList hits;
        // Three items match. The fourth click finds no more, stays on 神经 and reports the end,
        // without starting again from the top.
        for (int i = 0; i < 4; ++i) {
            find->Button1->click();
            hits << editor.TreeView1->currentItem()->text(0);
        }
        QCOMPARE(hits, (QStringList{"神志", "精神", "神经", "神经"}));
        QCOMPARE(fixture.messages().texts(), QStringList{"数据已到最后！"});
        QCOMPARE(fixture.messages().captions(), QStringList{"提示："});
        // The page follows the item found: 神经 is an input element, so p2 is up.
        QCOMPARE(shownPage(editor), QStringLiteral("p2"));
    }

    // Two editors store the items of one select element at the same moment: the element keeps the
    // one list or the other, never items of both.
    void twoSeatsOneElementsItems()
    {
        // This test has no _data slot and runs on the server alone; without settings for it the
        // test is skipped, not failed.
        ConnectionSettings server;
        if (!TestDatabase::serverSettings(&server))
            QSKIP("needs the server (EMR_TEST_PG)");
        // With no data row to name the back end, it is passed here explicitly.
        ProgramFixture fixture(QStringLiteral("postgresql"), QStringLiteral("admindesk"), ProgramFixture::NoSkin,
                               MessageButton::Ok);
        QVERIFY2(fixture.isValid(), qPrintable(fixture.error()));
        QVERIFY(addNodes(fixture, {{1, 0, 1, "病情"}}));
        // Slower inserts make the two saves overlap for longer, so that a mix of both lists would
        // have a real chance to appear.
        QVERIFY2(slowInserts(fixture.database(), QStringLiteral("EMR_BASICSELECTELEMENTITEMLIST")),
                 qPrintable(fixture.database().error()));
        // The lists share no text and differ in length, so a mixture can equal neither of them.
        const QStringList mine{QStringLiteral("轻"), QStringLiteral("中"), QStringLiteral("重")};
        const QStringList theirs{QStringLiteral("好转"), QStringLiteral("未愈")};
        // Each seat writes only its own element, and both are checked after BothSeats has
        // returned.
        bool stored[2] = {false, false};
        QVERIFY(BothSeats(fixture.database().settings(), [&](TDataBase &db, int seat) {
            // Each seat saves through its own connection; over a single one the two saves would
            // not compete.
            stored[seat] = BasicElementLibrary(db).SaveSelectItems(1, seat == 0 ? mine : theirs, false);
        }));
        QVERIFY(stored[0]);
        QVERIFY(stored[1]);
        // Read back over the fixture's connection once both are done. Which seat came last is left
        // open, so either complete list passes.
        const QStringList items = BasicElementLibrary(fixture.moduleDb()).SelectItems(1);
        QVERIFY2(items == mine || items == theirs, qPrintable(items.join(QLatin1Char(' '))));
    }
};

// The moc output is included below because the class with Q_OBJECT is defined in this source file.
QTEST_MAIN(TestEasyElements)
#include "test_easyelements.moc"
