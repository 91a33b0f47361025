/*
 * Drives the ICD-10 dialog through its widgets and compares the tree, the grid, the messages shown
 * and the rows stored. Each test starts a ProgramFixture for one named program, fills the tables
 * with seed and addCode, and only then constructs the form, which has its tree ready after
 * construction. Helpers turn the tree, the grid and the table into plain strings, so one
 * comparison covers a whole state. The program name decides which buttons and boxes the form
 * shows, so tests of the same dialog run under different programs.
 */
#include "core/datamodule/tdmod.h"
#include "editor/dialogs/Frm_ICD10.h"
#include "tests/support/programfixture.h"
#include "tests/support/child.h"
#include "core/db/tdatabase.h"
#include "core/db/tquery.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTreeWidget>
#include <QtTest>

// The ICD-10 dictionary on both back ends: the tree, the search, the entry rules and what the picker
// returns in each program.
class TestIcd10 : public QObject {
    Q_OBJECT
private slots:
    void tree_data() { TestDatabase::addBackendRows(); }
    void tree();
    void search_data();
    void search();
    void entryRules_data();
    void entryRules();
    void recorddeskEntry_data() { TestDatabase::addBackendRows(); }
    void recorddeskEntry();
    void picker_data();
    void picker();
};

namespace {

// Top kinds have ParentID -1 and hang from a big kind by BIGKINDCODE; lower kinds have a blank
// code and hang from their parent's ID. Kinds 1 to 5 form a sound tree, 6 to 9 cannot be reached
// from a top node. The chain stops at the first insert that fails, so the error the caller prints
// belongs to that insert.
bool seed(ProgramFixture &f)
{
    TestDatabase &t = f.database();
    return t.exec("insert into EMR_ICD10BIGKIND (BigKindCode, BigKindName) values ('A', '传染病')")
        && t.exec("insert into EMR_ICD10BIGKIND (BigKindCode, BigKindName) values ('B', '肿瘤')")
        && t.exec("insert into EMR_ICD10KIND (ID, ParentID, KindName, BIGKINDCODE) values (1, -1, '肠道感染', 'A')")
        && t.exec("insert into EMR_ICD10KIND (ID, ParentID, KindName, BIGKINDCODE) values (2, 1, '霍乱', '')")
        && t.exec("insert into EMR_ICD10KIND (ID, ParentID, KindName, BIGKINDCODE) values (3, 2, '古典型', '')")
        && t.exec("insert into EMR_ICD10KIND (ID, ParentID, KindName, BIGKINDCODE) values (4, 1, '伤寒', '')")
        && t.exec("insert into EMR_ICD10KIND (ID, ParentID, KindName, BIGKINDCODE) values (5, -1, '恶性肿瘤', 'B')")
        // no such big kind, no such parent, and a loop of two
        && t.exec("insert into EMR_ICD10KIND (ID, ParentID, KindName, BIGKINDCODE) values (6, -1, '无章', 'Z')")
        && t.exec("insert into EMR_ICD10KIND (ID, ParentID, KindName, BIGKINDCODE) values (7, 99, '无父', 'A')")
        && t.exec("insert into EMR_ICD10KIND (ID, ParentID, KindName, BIGKINDCODE) values (8, 9, '环甲', 'A')")
        && t.exec("insert into EMR_ICD10KIND (ID, ParentID, KindName, BIGKINDCODE) values (9, 8, '环乙', 'A')");
}

// The values are bound, so names with a percent sign and a null pinyin reach the table unchanged.
// BigKindCode is 'A' for every row, even for kind 5, which sits under B; the comparisons here do
// not read that column.
bool addCode(ProgramFixture &f, const QString &code, const QString &name, const QVariant &pinyin, int kind)
{
    return f.database().exec(QStringLiteral("insert into EMR_ICD10 (ICD10, ICD10Name, ICD10HeadPY, KindID, BigKindCode) "
                                            "values (:c, :n, :p, :k, 'A')"),
                             {{":c", code}, {":n", name}, {":p", pinyin}, {":k", kind}});
}

// Writes a node and its subtree as text, depth first. A leaf gives its own text and a parent adds
// its children in brackets, so 霍乱 with one child becomes "霍乱(古典型)". Child order is kept, so a
// wrong order fails the comparison too.
QString shape(QTreeWidgetItem *item)
{
    QStringList children;
    for (int i = 0; i < item->childCount(); ++i)
        children << shape(item->child(i));
    return children.isEmpty() ? item->text(0) : item->text(0) + "(" + children.join(",") + ")";
}

// Top nodes are joined with semicolons; an empty tree gives an empty string.
QString shape(QTreeWidget *tree)
{
    QStringList tops;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        tops << shape(tree->topLevelItem(i));
    return tops.join(";");
}

// Reads the first column, which holds the code, in the order the grid shows it. The form must
// contain a DBGrid1 with a model set.
QStringList gridCodes(QWidget *form)
{
    auto *grid = form->findChild<QTableView *>("DBGrid1");
    QStringList codes;
    for (int row = 0; row < grid->model()->rowCount(); ++row)
        codes << grid->model()->index(row, 0).data().toString();
    return codes;
}

// Searches all levels and takes the first exact match, so node texts have to be unique, as those
// from seed are. Without a match it returns null, which setCurrentItem takes as choosing no node.
QTreeWidgetItem *node(QTreeWidget *tree, const QString &text)
{
    const auto found = tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
}

// Reads the table itself and not the grid, so the tests see what was really saved. Each row
// becomes code, name, pinyin and kind, such as "A00|霍乱|HL|2", and sorting by code makes the lists
// comparable.
QStringList rows(TDataBase &db)
{
    TQuery query;
    db.ExecSql(query, "select ICD10, ICD10Name, ICD10HeadPY, KindID from EMR_ICD10 order by ICD10");
    QStringList result;
    for (query.First(); !query.Eof(); query.Next())
        result << query.AsString("ICD10") + "|" + query.AsString("ICD10Name") + "|" + query.AsString("ICD10HeadPY")
                + "|" + query.AsString("KindID");
    return result;
}

}

void TestIcd10::tree()
{
    ProgramFixture f("doctordesk");
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    QVERIFY2(seed(f), qPrintable(f.database().error()));
    QVERIFY(addCode(f, "A00.0", "古典霍乱", "GDHL", 3));
    QVERIFY(addCode(f, "A00", "霍乱", "HL", 2));

    Tfm_ICD10 form(nullptr, TDMod::DocumentContextOf(DMod));
    auto *tree = child<QTreeWidget>(&form, "TreeView1");
    // Kind 6 names an unknown big kind, 7 an unknown parent, and 8 and 9 are each other's parent.
    // None of them may appear, and the loop must not keep the build from ending.
    QCOMPARE(shape(tree), QStringLiteral("传染病(肠道感染(霍乱(古典型),伤寒));肿瘤(恶性肿瘤)"));
    // The four kinds left out of the tree are still loaded: nine rows seeded, five shown.
    QCOMPARE(form.Kinds.size(), 9);
    // No entry commands, but the code, name and pinyin search boxes stay.
    for (const char *command : {"btn_Add", "btn_edt", "btn_del", "btn_Save", "btn_cancle", "btn_query"})
        QVERIFY(!child<QWidget>(&form, command)->isVisibleTo(&form));
    for (const char *box : {"suiEdit1", "suiEdit2", "suiEdit3"})
        QVERIFY(child<QWidget>(&form, box)->isVisibleTo(&form));

    tree->setCurrentItem(node(tree, "霍乱"));
    // A node lists the codes of its own kind only; A00.0 belongs to the child kind 3 and stays
    // out.
    QCOMPARE(gridCodes(&form), QStringList{"A00"});
    tree->setCurrentItem(node(tree, "传染病"));
    // Choosing a big kind leaves the grid as it was. A listing by big kind would also bring A00.0,
    // since both codes are stored with 'A'.
    QCOMPARE(gridCodes(&form), QStringList{"A00"});
}

void TestIcd10::search_data()
{
    TestDatabase::addBackendColumn();
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("pinyin");
    QTest::addColumn<QStringList>("found");
    // Boxes match anywhere in the value and ignore case: "hl" finds both HL and AETHL. Percent and
    // underscore are plain characters, so "b_" finds B_2 but not BX2, which a wildcard would also
    // match. A box with only a blank counts as empty, and filled boxes must all match. The
    // expected lists are in QStringList sort order, hence BX2 before B_2.
    const struct {
        const char *tag, *code, *name, *pinyin;
        QStringList found;
    } cases[] = {
        {"pinyin", "", "", "hl", {"A00", "A00.1"}},
        {"content of name", "", "霍", "", {"A00", "A00.1"}},
        {"code, case ignored", "a00.", "", "", {"A00.1"}},
        {"percent literal", "", "100%", "", {"B%1"}},
        {"underscore literal", "b_", "", "", {"B_2"}},
        {"blank boxes list every row", " ", "", "", {"A00", "A00.1", "B%1", "BX2", "B_2", "C01"}},
        {"two boxes joined", "A", "", "HL", {"A00", "A00.1"}},
    };
    // Each case runs once per back end, and the back end's name in the tag keeps the row names
    // distinct.
    for (const QString &backend : TestDatabase::backendNames())
        for (const auto &c : cases)
            QTest::newRow(qPrintable(backend + ": " + c.tag)) << backend << QString(c.code) << QString(c.name)
                                                              << QString(c.pinyin) << c.found;
}

void TestIcd10::search()
{
    QFETCH(QString, code);
    QFETCH(QString, name);
    QFETCH(QString, pinyin);
    QFETCH(QStringList, found);
    ProgramFixture f("warddesk");
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    QVERIFY(seed(f));
    QVERIFY(addCode(f, "A00", "霍乱", "HL", 2));
    QVERIFY(addCode(f, "A00.1", "埃尔托霍乱", "AETHL", 2));
    QVERIFY(addCode(f, "B%1", "剂量100%反应", "JL", 5));
    QVERIFY(addCode(f, "B_2", "下划", "XH", 5));
    QVERIFY(addCode(f, "BX2", "另一", "LY", 5));
    // This pinyin is null, not empty. In SQL a null never satisfies "like", so a condition built
    // for an empty pinyin box would lose this row from the full listing.
    QVERIFY(addCode(f, "C01", "无拼音", QVariant(QMetaType(QMetaType::QString)), 5));

    Tfm_ICD10 form(nullptr, TDMod::DocumentContextOf(DMod), QStringLiteral("病历编辑"));
    child<QLineEdit>(&form, "suiEdit1")->setText(code);
    child<QLineEdit>(&form, "suiEdit2")->setText(name);
    child<QLineEdit>(&form, "suiEdit3")->setText(pinyin);
    child<QPushButton>(&form, "btn_query")->click();
    QStringList listed = gridCodes(&form);
    // The order in the grid is not under test here, only which rows are found.
    listed.sort();
    QCOMPARE(listed, found);
}

void TestIcd10::entryRules_data()
{
    TestDatabase::addBackendColumn();
    QTest::addColumn<QString>("action");       // "add" or "modify"
    QTest::addColumn<QString>("kind");         // the node chosen
    QTest::addColumn<QStringList>("typed");    // code, name, pinyin
    QTest::addColumn<bool>("moveGrid");        // move to the other row between 修改 and 保存
    QTest::addColumn<QString>("message");      // "" for none
    QTest::addColumn<QStringList>("stored");
    // The table as entryRules fills it, expected again wherever the entry is refused.
    const QStringList before{"A00|霍乱|HL|2", "A01|伤寒|SH|2"};
    // Values are trimmed before they are checked and stored: " A03 " is saved as A03, "A01 "
    // counts as a duplicate of A01, and two blanks count as an empty code. An added row takes the
    // kind of the chosen node, so 古典型 gives 3, while a modified row keeps kind 2. A top node is a
    // big kind and not a kind, so adding there is refused before anything can be typed.
    const struct {
        const char *tag, *action, *kind;
        QStringList typed;
        bool moveGrid;
        const char *message;
        QStringList stored;
    } cases[] = {
        {"add", "add", "霍乱", {"A02", "副伤寒", "FSH"}, false, "", {"A00|霍乱|HL|2", "A01|伤寒|SH|2", "A02|副伤寒|FSH|2"}},
        {"add untrimmed", "add", "古典型", {" A03 ", " 其他 ", " QT"}, false, "", {"A00|霍乱|HL|2", "A01|伤寒|SH|2", "A03|其他|QT|3"}},
        {"add empty code", "add", "霍乱", {"  ", "副伤寒", "FSH"}, false, "编码不能为空！", before},
        {"add empty name", "add", "霍乱", {"A02", "", "FSH"}, false, "名称不能为空！", before},
        {"add empty pinyin", "add", "霍乱", {"A02", "副伤寒", ""}, false, "拼音不能为空！", before},
        {"add duplicate", "add", "霍乱", {"A01 ", "又一", "YY"}, false, "该ICD10编码已存在,请返回更改！", before},
        {"add under a top node", "add", "传染病", {"A02", "副伤寒", "FSH"}, false, "请先选择左边的类别！", before},
        {"modify", "modify", "霍乱", {"A00.9 ", "霍乱，未特指", "HLWTZ"}, false, "", {"A00.9|霍乱，未特指|HLWTZ|2", "A01|伤寒|SH|2"}},
        {"modify after the grid moved", "modify", "霍乱", {"A00.8", "霍乱八", "HLB"}, true, "", {"A00.8|霍乱八|HLB|2", "A01|伤寒|SH|2"}},
        {"modify to a duplicate", "modify", "霍乱", {"A01", "霍乱", "HL"}, false, "该ICD10编码已存在,请返回更改！", before},
        {"modify emptied", "modify", "霍乱", {"A00", " ", "HL"}, false, "名称不能为空！", before},
    };
    for (const QString &backend : TestDatabase::backendNames())
        for (const auto &c : cases)
            QTest::newRow(qPrintable(backend + ": " + c.tag)) << backend << QString(c.action) << QString(c.kind)
                                                              << c.typed << c.moveGrid << QString(c.message) << c.stored;
}

void TestIcd10::entryRules()
{
    QFETCH(QString, action);
    QFETCH(QString, kind);
    QFETCH(QStringList, typed);
    QFETCH(bool, moveGrid);
    QFETCH(QString, message);
    QFETCH(QStringList, stored);
    ProgramFixture f("nursedesk");
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    QVERIFY(seed(f));
    QVERIFY(addCode(f, "A00", "霍乱", "HL", 2));
    QVERIFY(addCode(f, "A01", "伤寒", "SH", 2));

    Tfm_ICD10 form(nullptr, TDMod::DocumentContextOf(DMod));
    QVERIFY(child<QWidget>(&form, "RzToolbar1")->isVisibleTo(&form));
    auto *tree = child<QTreeWidget>(&form, "TreeView1");
    tree->setCurrentItem(node(tree, kind));
    auto *grid = child<QTableView>(&form, "DBGrid1");
    // No grid row is selected beforehand, so a modify works on the first one listed for 霍乱, which
    // is A00.
    child<QPushButton>(&form, action == "add" ? "btn_Add" : "btn_edt")->click();
    // The button itself refused, so there is nothing to type or save. A row that expects success
    // fails here as well, because its empty message would have to match a list with one empty
    // text.
    if (!form.IsEditing) {
        QCOMPARE(f.messages().texts(), QStringList{message});
        QCOMPARE(rows(f.db()), stored);
        return;
    }
    // While an entry is open only saving is offered; a second add must not start on top of it.
    QVERIFY(child<QPushButton>(&form, "btn_Save")->isEnabled());
    QVERIFY(!child<QPushButton>(&form, "btn_Add")->isEnabled());
    // Moves to A01 while A00 is being edited. The save must still change A00, so the record has to
    // be remembered from the start of the edit and not read from the grid. The boxes are filled
    // after the move, so whatever it does to their texts has no effect on the result.
    if (moveGrid)
        grid->selectRow(1);
    const char *boxes[] = {"suiEdit1", "suiEdit2", "suiEdit3"};
    for (int i = 0; i < 3; ++i)
        child<QLineEdit>(&form, boxes[i])->setText(typed.at(i));
    child<QPushButton>(&form, "btn_Save")->click();

    QCOMPARE(f.messages().texts(), message.isEmpty() ? QStringList() : QStringList{message});
    QCOMPARE(rows(f.db()), stored);
    // A refused save keeps the entry open so that the user can correct it; a successful one closes
    // it and enables adding again.
    QCOMPARE(form.IsEditing, !message.isEmpty());
    if (message.isEmpty())
        QVERIFY(child<QPushButton>(&form, "btn_Add")->isEnabled());
}

// Walks one form through add, search, modify and delete. The steps depend on each other: the row
// added first is the one found, renamed and finally deleted.
void TestIcd10::recorddeskEntry()
{
    ProgramFixture f("recorddesk");
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    QVERIFY(seed(f));
    QVERIFY(addCode(f, "A00", "霍乱", "HL", 2));

    Tfm_ICD10 form(nullptr, TDMod::DocumentContextOf(DMod));
    // No node has been chosen yet, so the add has no kind to store and is refused.
    child<QPushButton>(&form, "btn_Add")->click();
    QCOMPARE(f.messages().texts(), QStringList{"请先选择类别！"});
    f.messages().clear();

    auto *tree = child<QTreeWidget>(&form, "TreeView1");
    tree->setCurrentItem(node(tree, "伤寒"));
    child<QPushButton>(&form, "btn_Add")->click();
    // This program types entries into boxes of their own, and the search boxes give way to them
    // until the entry is saved.
    QVERIFY(child<QLineEdit>(&form, "edt_ICD10")->isVisibleTo(&form));
    QVERIFY(!child<QLineEdit>(&form, "suiEdit1")->isVisibleTo(&form));
    child<QLineEdit>(&form, "edt_ICD10")->setText("A01");
    child<QLineEdit>(&form, "edt_ICD10Name")->setText("伤寒");
    child<QLineEdit>(&form, "edt_ICD10HeadPY")->setText("SH");
    child<QPushButton>(&form, "btn_Save")->click();
    // The new row has kind 4, the ID of the chosen node 伤寒.
    QCOMPARE(rows(f.db()), (QStringList{"A00|霍乱|HL|2", "A01|伤寒|SH|4"}));
    QVERIFY(child<QLineEdit>(&form, "suiEdit1")->isVisibleTo(&form));

    // typing in a search box searches at once
    QTest::keyClicks(child<QLineEdit>(&form, "suiEdit3"), "sh");
    // Lower case "sh" matches the stored SH, and A00 with HL drops out.
    QCOMPARE(gridCodes(&form), QStringList{"A01"});

    // Without a chosen node a modify still works on the listed row and keeps its kind: A01 stays
    // with 4.
    tree->setCurrentItem(nullptr);
    child<QPushButton>(&form, "btn_edt")->click();
    child<QLineEdit>(&form, "edt_ICD10Name")->setText("伤寒病");
    child<QPushButton>(&form, "btn_Save")->click();
    QCOMPARE(rows(f.db()), (QStringList{"A00|霍乱|HL|2", "A01|伤寒病|SH|4"}));

    // Answers the delete question with Yes, so it has to exist before the delete button is
    // clicked. The question is then read from this recorder and not from the fixture's messages.
    MessageRecorder yes(MessageButton::Yes);
    // The search for "sh" would hide A00. With the box cleared both rows are listed again, and row
    // 1 below is A01.
    child<QLineEdit>(&form, "suiEdit3")->clear();
    child<QPushButton>(&form, "btn_query")->click();
    QCOMPARE(gridCodes(&form), (QStringList{"A00", "A01"}));
    child<QTableView>(&form, "DBGrid1")->selectRow(1);
    child<QPushButton>(&form, "btn_del")->click();
    QCOMPARE(yes.texts(), QStringList{"您是否真的要删除!"});
    QCOMPARE(rows(f.db()), QStringList{"A00|霍乱|HL|2"});
    // The grid follows the deletion without a new query.
    QCOMPARE(gridCodes(&form), QStringList{"A00"});
}

void TestIcd10::picker_data()
{
    TestDatabase::addBackendColumn();
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("caller");
    QTest::addColumn<bool>("chooseCode");     // pick "编码" where the choice is shown
    QTest::addColumn<QString>("insertCaption"); // "" when "插入" is hidden
    QTest::addColumn<bool>("choiceShown");
    QTest::addColumn<bool>("doubleClickPicks");
    QTest::addColumn<QString>("resultText");
    // Button and choice depend on program and caller together. Doctordesk and nursedesk offer the
    // button to both callers under different captions, recorddesk and warddesk only to 病历编辑. The
    // choice between code and name appears for 病历编辑 in nursedesk and warddesk; elsewhere the name
    // is returned. Captions are compared exactly, including the two blanks in warddesk's.
    const struct {
        const char *program, *caller;
        bool chooseCode;
        const char *insertCaption;
        bool choiceShown, doubleClickPicks;
        const char *resultText;
    } cases[] = {
        {"doctordesk", "病历编辑", false, "插入", false, true, "霍乱"},
        {"doctordesk", "子模板设计", false, "确定", false, true, "霍乱"},
        {"nursedesk", "病历编辑", true, "插入", true, true, "A00"},
        {"nursedesk", "病历编辑", false, "插入", true, true, "霍乱"},
        {"nursedesk", "子模板设计", false, "确定", false, true, "霍乱"},
        {"recorddesk", "病历编辑", false, "插入", false, false, "霍乱"},
        {"recorddesk", "子模板设计", false, "", false, false, ""},
        {"warddesk", "病历编辑", true, "插  入", true, false, "A00"},
        {"warddesk", "病历编辑", false, "插  入", true, false, "霍乱"},
        {"warddesk", "子模板设计", false, "", false, false, ""},
    };
    for (const QString &backend : TestDatabase::backendNames())
        for (const auto &c : cases)
            QTest::newRow(qPrintable(QStringLiteral("%1: %2 %3%4").arg(backend, c.program, c.caller,
                                                                        c.chooseCode ? " code" : "")))
                << backend << QString(c.program) << QString(c.caller) << c.chooseCode << QString(c.insertCaption)
                << c.choiceShown << c.doubleClickPicks << QString(c.resultText);
}

void TestIcd10::picker()
{
    QFETCH(QString, program);
    QFETCH(QString, caller);
    QFETCH(bool, chooseCode);
    QFETCH(QString, insertCaption);
    QFETCH(bool, choiceShown);
    QFETCH(bool, doubleClickPicks);
    QFETCH(QString, resultText);
    ProgramFixture f(program);
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    QVERIFY(seed(f));
    QVERIFY(addCode(f, "A00", "霍乱", "HL", 2));

    Tfm_ICD10 form(nullptr, TDMod::DocumentContextOf(DMod), caller);
    auto *insert = child<QPushButton>(&form, "suiButton1");
    QCOMPARE(insert->isVisibleTo(&form), !insertCaption.isEmpty());
    QCOMPARE(child<QGroupBox>(&form, "RadioGroup1")->isVisibleTo(&form), choiceShown);
    // Without the button there is nothing to pick with, so the remaining columns are not used.
    if (insertCaption.isEmpty())
        return;
    QCOMPARE(insert->text(), insertCaption);

    // Nothing is listed yet, so the click must warn and leave the dialog without a result.
    insert->click();
    QCOMPARE(f.messages().texts(), QStringList{"请先选择记录！"});
    QCOMPARE(form.result(), 0);

    auto *tree = child<QTreeWidget>(&form, "TreeView1");
    tree->setCurrentItem(node(tree, "霍乱"));
    auto *grid = child<QTableView>(&form, "DBGrid1");
    // Emitting the signal calls the connected code directly, without a mouse event. A node must be
    // chosen first, because in an empty grid this index would be invalid.
    emit grid->doubleClicked(grid->model()->index(0, 1));
    QCOMPARE(form.result(), doubleClickPicks ? int(QDialog::Accepted) : 0);
    if (chooseCode)
        child<QRadioButton>(&form, "RadioGroup1_Code")->setChecked(true);
    // The double click may already have set Accepted; clearing it makes sure the next check sees
    // the button's own effect.
    form.setResult(0);
    insert->click();
    QCOMPARE(form.result(), int(QDialog::Accepted));
    QCOMPARE(form.ResultText, resultText);
    // The code is returned whichever text was chosen, so a caller that inserts the name still
    // learns the code.
    QCOMPARE(form.ResultCode, QStringLiteral("A00"));
}

QTEST_MAIN(TestIcd10)
#include "test_icd10.moc"
