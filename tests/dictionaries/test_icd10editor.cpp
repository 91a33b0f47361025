/*
 * Checks the ICD-10 dictionary at three levels: the rule that turns a tree node and a command into
 * dialog arguments, the store's saves, and the form that ties tree, grid, search and dialogs
 * together. Data runs from the tables into the tree and grid, and from the dialogs back into the
 * tables, where separate queries read it. A node is made current before a command that acts on it.
 * What a dialog will do is set up with onDialog before the trigger that opens it.
 */
#include "admindesk/dictionaries/Frm_ICD10.h"
#include "admindesk/dictionaries/icd10commands.h"
#include "editor/dialogs/icd10kindtree.h"
#include "editor/dialogs/icd10store.h"
#include "tests/dictionaries/dictionarytesting.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

using namespace DictionaryTesting;

// admindesk's ICD-10 editor on both back ends: the category commands and dialog, the listing of a
// node, the search, the main code change, the deletes, the code dialog and the picker.
class TestIcd10Editor : public QObject {
    Q_OBJECT
private slots:
    void treeCommands_data();
    void treeCommands();
    void emptyDictionary_data() { TestDatabase::addBackendRows(); }
    void emptyDictionary();
    void kindListing_data() { TestDatabase::addBackendRows(); }
    void kindListing();
    void search_data();
    void search();
    void categorySaves_data() { TestDatabase::addBackendRows(); }
    void categorySaves();
    void mainCodeChange_data() { TestDatabase::addBackendRows(); }
    void mainCodeChange();
    void deletes_data() { TestDatabase::addBackendRows(); }
    void deletes();
    void codeDialog_data() { TestDatabase::addBackendRows(); }
    void codeDialog();
    void picker_data() { TestDatabase::addBackendRows(); }
    void picker();
};

namespace {

// A, B; kinds 1 (A), 2 under 1, 3 under 2, 10 and 12 (A), 20 (B); codes in kinds 1, 10, 12 and 20.
bool seed(TestDatabase &t)
{
    // The ids 1, 10 and 12 share a digit, so a listing by part of an id would show. X_1 and 百分%号
    // hold the wildcards of LIKE, X21 differs from X_1 just where the underscore stands, and Z99
    // has no name at all; the search cases rest on these rows.
    const char *statements[] = {
        "insert into EMR_ICD10BIGKIND (BigKindCode, BigKindName) values ('A', '传染病')",
        "insert into EMR_ICD10BIGKIND (BigKindCode, BigKindName) values ('B', '肿瘤')",
        "insert into EMR_ICD10KIND (ID, ParentID, KindName, ICDRange, BIGKINDCODE, thelevel) values (1, -1, '肠道', 'A00', 'A', 1)",
        "insert into EMR_ICD10KIND (ID, ParentID, KindName, ICDRange, BIGKINDCODE, thelevel) values (2, 1, '霍乱', 'A01', 'A', 2)",
        "insert into EMR_ICD10KIND (ID, ParentID, KindName, ICDRange, BIGKINDCODE, thelevel) values (3, 2, '古典', 'A02', 'A', 3)",
        "insert into EMR_ICD10KIND (ID, ParentID, KindName, ICDRange, BIGKINDCODE, thelevel) values (10, -1, '结核', 'A15', 'A', 1)",
        "insert into EMR_ICD10KIND (ID, ParentID, KindName, ICDRange, BIGKINDCODE, thelevel) values (12, -1, '麻风', 'A30', 'A', 1)",
        "insert into EMR_ICD10KIND (ID, ParentID, KindName, ICDRange, BIGKINDCODE, thelevel) values (20, -1, '恶性', 'C00', 'B', 1)",
        "insert into EMR_ICD10 (ICD10, ICD10Name, ICD10HeadPY, KindID, BigKindCode) values ('A00.1', '肠炎', 'CY', 1, 'A')",
        "insert into EMR_ICD10 (ICD10, ICD10Name, ICD10HeadPY, KindID, BigKindCode) values ('A15.0', '肺结核', 'FJH', 10, 'A')",
        "insert into EMR_ICD10 (ICD10, ICD10Name, ICD10HeadPY, KindID, BigKindCode) values ('A30.0', '麻风病', 'MFB', 12, 'A')",
        "insert into EMR_ICD10 (ICD10, ICD10Name, ICD10HeadPY, KindID, BigKindCode) values ('C00.1', '唇癌', 'CA', 20, 'B')",
        "insert into EMR_ICD10 (ICD10, ICD10Name, ICD10HeadPY, KindID, BigKindCode) values ('X_1', '百分%号', NULL, 20, 'B')",
        "insert into EMR_ICD10 (ICD10, ICD10Name, ICD10HeadPY, KindID, BigKindCode) values ('X21', '无名', NULL, 20, 'B')",
        "insert into EMR_ICD10 (ICD10, ICD10Name, ICD10HeadPY, KindID, BigKindCode) values ('Z99', NULL, NULL, 20, 'B')",
    };
    for (const char *statement : statements)
        if (!t.exec(QString::fromUtf8(statement)))
            return false;
    // The kinds were given their ids: the server's key generator moves past them.
    return t.isSqlite()
        || t.exec("select setval(pg_get_serial_sequence('emr_icd10kind', 'id'), (select max(id) from emr_icd10kind))");
}

// Puts the arguments in the order of the expected column, so one comparison covers all four;
// A|2|2|1 is main code A, id 2, level 2, parent 1.
QString args(const admindesk::Icd10CategoryArgs &a)
{
    return QStringList{a.bigKindCode, a.key, QString::number(a.level), a.parentId}.join(QLatin1Char('|'));
}

// Runs `action` on the next category or code dialog, then clicks its "保  存" when asked.
std::unique_ptr<QTimer> onDialog(std::function<void(QWidget *)> action)
{
    return whenShown(QStringLiteral("fm_ICD10Edt"), std::move(action));
}

void set(QWidget *dialog, const char *edit, const QString &text)
{
    child<QLineEdit>(dialog, edit)->setText(text);
}

void choose(QWidget *dialog, const char *box, const QString &text)
{
    auto *combo = child<QComboBox>(dialog, box);
    // findText gives -1 for a text the box does not have, and index -1 clears the choice;
    // codeDialog passes empty texts for boxes left unchosen.
    combo->setCurrentIndex(combo->findText(text));
}

void save(QWidget *dialog)
{
    child<QPushButton>(dialog, "Button1")->click();
}

}

void TestIcd10Editor::treeCommands_data()
{
    QTest::addColumn<QString>("node");     // empty: none
    QTest::addColumn<int>("command");
    QTest::addColumn<QString>("expected"); // main code|key|level|parent, or "none"
    using C = admindesk::Icd10Command;
    // Beside means the same level and parent as the node. A big kind has level 0 and parent -1,
    // and the key stays empty because the new entry has none yet.
    QTest::newRow("add beside a big kind") << "传染病" << int(C::AddNode) << "A||0|-1";
    QTest::newRow("add beside a kind") << "肠道" << int(C::AddNode) << "A||1|-1";
    QTest::newRow("add beside a deeper kind") << "霍乱" << int(C::AddNode) << "A||2|1";
    // Under means one level deeper. A big kind is no row of the kinds, so a kind right below it
    // gets parent -1; below a kind the parent is that kind's id.
    QTest::newRow("add under a big kind") << "传染病" << int(C::AddChild) << "A||1|-1";
    QTest::newRow("add under a kind") << "肠道" << int(C::AddChild) << "A||2|1";
    // The depth is not capped at three: 古典 lies under 2, which lies under 1, so its level is 3 and
    // the new one's 4.
    QTest::newRow("add under a third level") << "古典" << int(C::AddChild) << "A||4|3";
    // A big kind is renamed by its own code, passed as the key with the main code empty; a kind by
    // its id, passed as the key along with its main code.
    QTest::newRow("rename a big kind") << "传染病" << int(C::Rename) << "|A|0|-1";
    QTest::newRow("rename a kind") << "霍乱" << int(C::Rename) << "A|2|2|1";
    // With no node only a new big kind can be added; there is nothing to go under or to rename.
    QTest::newRow("no node: add") << "" << int(C::AddNode) << "||0|-1";
    QTest::newRow("no node: add under") << "" << int(C::AddChild) << "none";
    QTest::newRow("no node: rename") << "" << int(C::Rename) << "none";
}

void TestIcd10Editor::treeCommands()
{
    QFETCH(QString, node);
    QFETCH(int, command);
    QFETCH(QString, expected);
    const QList<Icd10BigKind> bigKinds{{"A", "传染病"}, {"B", "肿瘤"}};
    const QList<TICD10kind> kinds{{"1", "-1", "肠道", "", "", "A"}, {"2", "1", "霍乱", "", "", "A"},
                                  {"3", "2", "古典", "", "", "A"}, {"20", "-1", "恶性", "", "", "B"}};
    QTreeWidget tree;
    Icd10KindTree::Fill(&tree, bigKinds, kinds);
    admindesk::Icd10CategoryArgs result;
    // The function is named with its namespace because the fetched string node hides it.
    const bool acts = admindesk::CategoryArgs(admindesk::Icd10Command(command),
                                              node.isEmpty() ? nullptr : DictionaryTesting::node(&tree, node), kinds, &result);
    QCOMPARE(acts ? args(result) : QStringLiteral("none"), expected);
}

// The first big kind, kind and code of an empty dictionary are entered in the form itself.
void TestIcd10Editor::emptyDictionary()
{
    ProgramFixture f("admindesk");
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    admindesk::Tfm_ICD10 form(nullptr);
    auto *tree = child<QTreeWidget>(&form, "TreeView1");
    QCOMPARE(tree->topLevelItemCount(), 0);
    int page = -1;
    // The first entry is a big kind, entered on page 0; the entry below it is a kind, on page 1.
    auto chapter = onDialog([&](QWidget *dialog) {
        page = child<QStackedWidget>(dialog, "PageControl1")->currentIndex();
        QVERIFY(!child<QPushButton>(dialog, "Button3")->isVisibleTo(dialog));
        set(dialog, "DBAdvEdit1", "A");
        set(dialog, "DBAdvEdit2", "传染病");
        save(dialog);
    });
    trigger(&form, "bsAddNode");
    QCOMPARE(page, 0);
    QCOMPARE(tree->topLevelItemCount(), 1);
    // The new node must be current: the next command adds below it.
    QCOMPARE(tree->currentItem()->text(0), QStringLiteral("传染病"));

    auto category = onDialog([&](QWidget *dialog) {
        page = child<QStackedWidget>(dialog, "PageControl1")->currentIndex();
        set(dialog, "DBAdvEdit4", "肠道感染");
        set(dialog, "DBAdvEdit3", "A00-A09");
        save(dialog);
    });
    trigger(&form, "bbAddChild");
    QCOMPARE(page, 1);
    // A kind straight under a big kind: parent -1, level 1, with the main code taken from the node
    // and not typed in.
    QCOMPARE(f.database().rows("select ParentID, KindName, BIGKINDCODE, thelevel from EMR_ICD10KIND"),
             QStringList{"-1|肠道感染|A|1"});
    QCOMPARE(tree->currentItem()->text(0), QStringLiteral("肠道感染"));

    auto code = onDialog([&](QWidget *dialog) {
        // Preset with the chosen node's big kind and kind.
        QCOMPARE(child<QComboBox>(dialog, "DBLookupComboBox1")->currentText(), QStringLiteral("传染病"));
        QCOMPARE(child<QComboBox>(dialog, "DBLookupComboBox2")->currentText(), QStringLiteral("肠道感染"));
        set(dialog, "DBAdvEdit6", "A00");
        set(dialog, "DBAdvEdit7", "霍乱");
        set(dialog, "DBAdvEdit8", "HL");
        save(dialog);
    });
    trigger(&form, "dxBarButton2");
    QCOMPARE(gridTexts(&form), QStringList{"A00"});
    QCOMPARE(f.messages().count(), 0);
}

void TestIcd10Editor::kindListing()
{
    ProgramFixture f("admindesk");
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    QVERIFY2(seed(f.database()), qPrintable(f.database().error()));
    admindesk::Tfm_ICD10 form(nullptr);
    auto *tree = child<QTreeWidget>(&form, "TreeView1");
    tree->setCurrentItem(node(tree, "肠道"));
    // Kind 1 must not bring in the codes of kinds 10 and 12, whose ids begin with 1.
    QCOMPARE(gridTexts(&form), QStringList{"A00.1"});
    tree->setCurrentItem(node(tree, "结核"));
    QCOMPARE(gridTexts(&form), QStringList{"A15.0"});
    tree->setCurrentItem(node(tree, "传染病"));
    QCOMPARE(gridTexts(&form), (QStringList{"A00.1", "A15.0", "A30.0"}));
}

void TestIcd10Editor::search_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("found");
    // The first box is matched against the code, the second against name or initials, without
    // regard to case: mf finds MFB. With both filled, both must match: A and c give A00.1 with CY,
    // while C00.1 with CA fails on the code. As wildcards, _ would match every code and % every
    // text; taken literally, they find X_1 alone. With both boxes blank, Z99 is missing because
    // its name is NULL, whereas NULL initials do not keep X_1 and X21 out.
    for (const QString &b : TestDatabase::backendNames()) {
        auto row = [&](const char *tag) { return &(QTest::newRow(qPrintable(b + ": " + tag)) << b); };
        *row("code part") << "15" << "" << QStringList{"A15.0"};
        *row("name part") << "" << "结核" << QStringList{"A15.0"};
        *row("initials part") << "" << "mf" << QStringList{"A30.0"};
        *row("both boxes") << "A" << "c" << QStringList{"A00.1"};
        *row("both boxes, no match") << "C" << "结核" << QStringList{};
        *row("underscore literal") << "_" << "" << QStringList{"X_1"};
        *row("percent literal") << "" << "%" << QStringList{"X_1"};
        *row("both blank") << "" << "" << QStringList{"A00.1", "A15.0", "A30.0", "C00.1", "X_1", "X21"};
    }
}

void TestIcd10Editor::search()
{
    QFETCH(QString, code);
    QFETCH(QString, name);
    QFETCH(QStringList, found);
    ProgramFixture f("admindesk");
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    QVERIFY2(seed(f.database()), qPrintable(f.database().error()));
    admindesk::Tfm_ICD10 form(nullptr);
    child<QLineEdit>(&form, "AdvEdit1")->setText(code);
    child<QLineEdit>(&form, "AdvEdit2")->setText(name);
    child<QPushButton>(&form, "Button3")->click();
    QCOMPARE(gridTexts(&form), found);
}

void TestIcd10Editor::categorySaves()
{
    TestDatabase t;
    QVERIFY2(t.isValid(), qPrintable(t.error()));
    QVERIFY2(seed(t), qPrintable(t.error()));
    Icd10Store store(t.db());
    using C = Icd10Store::CategoryCheck;
    // The first argument is the code held so far, empty for a new big kind. Code and name must
    // both be filled, a blank not counting, and the code may have one character: CD is too long.
    QCOMPARE(store.SaveBigKind(QString(), {"", "名"}), C::Empty);
    QCOMPARE(store.SaveBigKind(QString(), {"C", " "}), C::Empty);
    QCOMPARE(store.SaveBigKind(QString(), {"CD", "两字"}), C::LongCode);
    QCOMPARE(store.SaveBigKind(QString(), {"A", "重复"}), C::TakenCode);
    QCOMPARE(store.SaveBigKind(QString(), {"C", "新章"}), C::Stored);
    // Unlike a big kind, a kind also needs its range; the second try lacks the name.
    QCOMPARE(store.AddKind({"", "-1", "无范围", "", "", "C"}, 1), C::Empty);
    QCOMPARE(store.AddKind({"", "-1", "", "", "C01", "C"}, 1), C::Empty);
    int id = 0;
    // The id is handed back through the last argument. 20 is the highest seeded id, so a new one
    // must lie above it.
    QCOMPARE(store.AddKind({"", "2", "新类", "XL", "A03", "A"}, 3, &id), C::Stored);
    QVERIFY(id > 20);
    QCOMPARE(t.rows(QStringLiteral("select ParentID, KindName, KindHeadPy, ICDRange, BIGKINDCODE, thelevel "
                                    "from EMR_ICD10KIND where ID = %1").arg(id)),
             QStringList{"2|新类|XL|A03|A|3"});
    // Parent and main code are passed empty and still read back as 2 and A: a change of a kind
    // does not move it in the tree.
    QCOMPARE(store.ModifyKind({QString::number(id), "", "改名", "", "A04", ""}), C::Stored);
    QCOMPARE(t.rows(QStringLiteral("select ParentID, KindName, ICDRange, BIGKINDCODE from EMR_ICD10KIND where ID = %1").arg(id)),
             QStringList{"2|改名|A04|A"});
    QCOMPARE(t.rows("select BigKindName from EMR_ICD10BIGKIND where BigKindCode = 'C'"), QStringList{"新章"});
}

void TestIcd10Editor::mainCodeChange()
{
    ProgramFixture f("admindesk");
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    TestDatabase &t = f.database();
    QVERIFY2(seed(t), qPrintable(t.error()));
    Icd10Store store(f.moduleDb());
    const QString kinds = "select ID, BIGKINDCODE from EMR_ICD10KIND order by ID";
    const QString codes = "select ICD10, BigKindCode from EMR_ICD10 order by ICD10";
    // A taken code is refused and nothing moves.
    QCOMPARE(store.SaveBigKind("A", {"B", "传染病"}), Icd10Store::CategoryCheck::TakenCode);
    const QStringList kindsBefore = t.rows(kinds);
    const QStringList codesBefore = t.rows(codes);
    // A failing update of the codes takes back the whole change.
    QVERIFY(refuse(t, "update", "EMR_ICD10"));
    // A new main code reaches three tables: the big kind, its kinds and their codes. The update of
    // the codes fails, so the other two must be taken back with it; otherwise kinds under D would
    // have codes under A.
    QCOMPARE(store.SaveBigKind("A", {"D", "传染病"}), Icd10Store::CategoryCheck::Failed);
    QCOMPARE(t.rows(kinds), kindsBefore);
    QCOMPARE(t.rows(codes), codesBefore);
    QCOMPARE(t.rows("select BigKindCode from EMR_ICD10BIGKIND order by BigKindCode"), (QStringList{"A", "B"}));
    // Without this the rename through the form would fail as well. PostgreSQL wants the table
    // named in the statement, SQLite takes the trigger's name alone.
    QVERIFY(t.exec(t.isSqlite() ? "drop trigger refuse_update_EMR_ICD10" : "drop trigger refuse_update_EMR_ICD10 on EMR_ICD10"));

    // Through the form: the chapter's new code keeps its kinds and codes shown.
    admindesk::Tfm_ICD10 form(nullptr);
    auto *tree = child<QTreeWidget>(&form, "TreeView1");
    tree->setCurrentItem(node(tree, "传染病"));
    auto rename = onDialog([&](QWidget *dialog) {
        QCOMPARE(child<QLineEdit>(dialog, "DBAdvEdit1")->text(), QStringLiteral("A"));
        set(dialog, "DBAdvEdit1", "D");
        save(dialog);
    });
    trigger(&form, "bbRenameNode");
    // Kinds at each depth move along, 2 and 3 below 1 included; 20 belongs to B and stays.
    QCOMPARE(t.rows("select ID from EMR_ICD10KIND where BIGKINDCODE = 'D' order by ID"), (QStringList{"1", "2", "3", "10", "12"}));
    QCOMPARE(t.rows("select ICD10 from EMR_ICD10 where BigKindCode = 'D' order by ICD10"),
             (QStringList{"A00.1", "A15.0", "A30.0"}));
    // The renamed node is still current. Its three children are 1, 10 and 12; 2 and 3 lie deeper.
    QCOMPARE(tree->currentItem()->text(0), QStringLiteral("传染病"));
    QCOMPARE(tree->currentItem()->childCount(), 3);
    QCOMPARE(gridTexts(&form), (QStringList{"A00.1", "A15.0", "A30.0"}));
}

void TestIcd10Editor::deletes()
{
    ProgramFixture f("admindesk");
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    TestDatabase &t = f.database();
    QVERIFY2(seed(t), qPrintable(t.error()));
    admindesk::Tfm_ICD10 form(nullptr);
    auto *tree = child<QTreeWidget>(&form, "TreeView1");
    MessageRecorder yes(MessageButton::Yes);

    tree->setCurrentItem(node(tree, "肠道"));
    trigger(&form, "bbDeleteNode");
    // Kind 1 has kind 2 below it, so it is refused before a question is asked.
    QCOMPARE(yes.texts(), QStringList{"项目存在子结点，不允许删除!"});
    QVERIFY(node(tree, "肠道"));

    yes.clear();
    QVERIFY(refuse(t, "delete", "EMR_ICD10KIND"));
    tree->setCurrentItem(node(tree, "结核"));
    trigger(&form, "bbDeleteNode");
    // Yes to the question, then the failure: the node may leave the tree only after the row has
    // left the table.
    QCOMPARE(yes.texts(), (QStringList{"您是否真的要删除!", "删除失败！"}));
    QVERIFY(node(tree, "结核"));
    QCOMPARE(t.rows("select KindName from EMR_ICD10KIND where ID = 10"), QStringList{"结核"});
    QVERIFY(t.exec(t.isSqlite() ? "drop trigger refuse_delete_EMR_ICD10KIND" : "drop trigger refuse_delete_EMR_ICD10KIND on EMR_ICD10KIND"));

    yes.clear();
    tree->setCurrentItem(node(tree, "结核"));
    trigger(&form, "bbDeleteNode");
    QCOMPARE(yes.texts(), QStringList{"您是否真的要删除!"});
    QVERIFY(!node(tree, "结核"));
    QVERIFY(t.rows("select ID from EMR_ICD10KIND where ID = 10").isEmpty());
    QCOMPARE(gridTexts(&form), QStringList{});
    // Its codes stay and are found by the search.
    child<QLineEdit>(&form, "AdvEdit2")->setText("肺结核");
    child<QPushButton>(&form, "Button3")->click();
    QCOMPARE(gridTexts(&form), QStringList{"A15.0"});

    // A code: asked with OK and Cancel; cancelled, it stays.
    {
        MessageRecorder cancel(MessageButton::Cancel);
        trigger(&form, "dxBarButton3");
        QCOMPARE(cancel.texts(), QStringList{"确定删除结点肺结核"});
    }
    QCOMPARE(gridTexts(&form), QStringList{"A15.0"});
    {
        MessageRecorder ok(MessageButton::Ok);
        trigger(&form, "dxBarButton3");
    }
    QCOMPARE(gridTexts(&form), QStringList{});
    MessageRecorder none;
    trigger(&form, "dxBarButton3");
    trigger(&form, "dxBarButton6");
    QCOMPARE(none.texts(), (QStringList{"请先选择要删除的ICD类信息", "请先选择要修改的ICD类信息"}));
}

void TestIcd10Editor::codeDialog()
{
    ProgramFixture f("admindesk");
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    TestDatabase &t = f.database();
    QVERIFY2(seed(t), qPrintable(t.error()));
    admindesk::Tfm_ICD10 form(nullptr);
    QStringList stayed;
    QStringList secondLevel;
    // The order matters: choosing the big kind empties the second box, so the kind has to come
    // after it.
    auto fill = [&](QWidget *dialog, const QString &code, const QString &name, const QString &big, const QString &kind) {
        set(dialog, "DBAdvEdit6", code);
        set(dialog, "DBAdvEdit7", name);
        choose(dialog, "DBLookupComboBox1", big);
        choose(dialog, "DBLookupComboBox2", kind);
    };
    auto dialog = onDialog([&](QWidget *d) {
        auto *second = child<QComboBox>(d, "DBLookupComboBox2");
        choose(d, "DBLookupComboBox1", "肿瘤");
        for (int i = 0; i < second->count(); ++i)
            secondLevel << second->itemText(i);
        // Missing in turn are the code, the name, both kinds and the second kind. Each try gives
        // the same message and leaves the dialog open for the next.
        const QStringList empties[] = {{"", "名", "肿瘤", "恶性"}, {"C01", " ", "肿瘤", "恶性"}, {"C01", "名", "", ""},
                                       {"C01", "名", "肿瘤", ""}};
        for (const QStringList &e : empties) {
            fill(d, e[0], e[1], e[2], e[3]);
            save(d);
        }
        // A15.0 is filed under A, and yet it is refused under B: a code is unique in the whole
        // dictionary.
        fill(d, "A15.0", "重复", "肿瘤", "恶性");
        save(d);
        // The initials follow the name, then are typed over.
        fill(d, "C01", "唇癌", "肿瘤", "恶性");
        stayed << child<QLineEdit>(d, "DBAdvEdit8")->text();
        set(d, "DBAdvEdit8", "ZDY");
        stayed << QString::number(d->isVisible());
        save(d);
    });
    trigger(&form, "dxBarButton2");
    QCOMPARE(secondLevel, QStringList{"恶性"});
    QCOMPARE(f.messages().texts(), (QStringList{"信息填写不完整", "信息填写不完整", "信息填写不完整", "信息填写不完整",
                                                "该ICD10编码已存在,请返回更改！"}));
    QCOMPARE(stayed.at(1), QStringLiteral("1"));
    // The typed ZDY wins over initials made from the name, and the chosen texts are stored as
    // their keys, 20 and B.
    QCOMPARE(t.rows("select ICD10HeadPY, KindID, BigKindCode from EMR_ICD10 where ICD10 = 'C01'"), QStringList{"ZDY|20|B"});

    // A long name: the initials are cut to the column's 20 characters.
    const QString longName(60, QLatin1Char('m'));
    // A name of 60 letters m gives initials of the same letters, so the cut to 20 can be seen
    // apart from the name, which is stored whole.
    auto longDialog = onDialog([&](QWidget *d) {
        fill(d, "C02", longName, "肿瘤", "恶性");
        save(d);
    });
    trigger(&form, "dxBarButton2");
    QCOMPARE(t.rows("select ICD10Name, ICD10HeadPY from EMR_ICD10 where ICD10 = 'C02'"),
             QStringList{longName + "|" + QString(20, QLatin1Char('m'))});

    // An edit reads the row; changing the big kind empties the second level.
    auto *tree = child<QTreeWidget>(&form, "TreeView1");
    tree->setCurrentItem(node(tree, "麻风"));
    QString readBack;
    auto edit = onDialog([&](QWidget *d) {
        readBack = child<QLineEdit>(d, "DBAdvEdit6")->text() + "|" + child<QLineEdit>(d, "DBAdvEdit8")->text() + "|"
            + child<QComboBox>(d, "DBLookupComboBox2")->currentText();
        // The kind 麻风 belongs to A, so under B it is no longer a valid choice; the empty text at
        // the end of readBack shows that it is gone.
        choose(d, "DBLookupComboBox1", "肿瘤");
        readBack += "|" + child<QComboBox>(d, "DBLookupComboBox2")->currentText();
        child<QPushButton>(d, "Button2")->click();
    });
    trigger(&form, "dxBarButton6");
    QCOMPARE(readBack, QStringLiteral("A30.0|MFB|麻风|"));
}

void TestIcd10Editor::picker()
{
    ProgramFixture f("admindesk");
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    QVERIFY2(seed(f.database()), qPrintable(f.database().error()));
    // With the second argument the form serves as a picker: suiButton1 reads 确定 and hands back the
    // chosen code.
    admindesk::Tfm_ICD10 form(nullptr, QStringLiteral("子模板设计"));
    auto *ok = child<QPushButton>(&form, "suiButton1");
    QCOMPARE(ok->text(), QStringLiteral("确定"));
    form.show();
    ok->click();
    QCOMPARE(f.messages().texts(), QStringList{"请先选择记录！"});
    QVERIFY(form.isVisible());
    auto *tree = child<QTreeWidget>(&form, "TreeView1");
    // Choosing the kind is enough: its code becomes the current record without a click in the
    // grid.
    tree->setCurrentItem(node(tree, "结核"));
    ok->click();
    QCOMPARE(form.result(), int(QDialog::Accepted));
    QCOMPARE(form.ResultText + "|" + form.ResultCode, QStringLiteral("肺结核|A15.0"));
}

QTEST_MAIN(TestIcd10Editor)
#include "test_icd10editor.moc"
