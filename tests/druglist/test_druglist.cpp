/*
 * Runs the drug list form, and in one test the store alone, against rows written straight into the
 * tables, then compares what the widgets show with what the tables hold. Each test opens a
 * ProgramFixture and seeds its rows first, because the form builds its directory tree as it is
 * constructed. The desk name given to the fixture decides the kind of form: "nursedesk" gives the
 * maintaining one, "doctordesk" the look-up one. Widgets and commands are found by object name,
 * and a dialog needs its answer armed before the command that opens it.
 */
#include "lookups/Frm_YaoPinList.h"
#include "core/datamodule/tdmod.h"
#include "lookups/drugstore.h"
#include "tests/support/programfixture.h"
#include "core/db/tdatabase.h"
#include "core/db/tquery.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

// The drug list on both back ends: membership of entries in directories for listing and deleting,
// the tree, the search, the maintaining form's commands and the look-up form's copy.
class TestDrugList : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls a slot named x_data before x and then runs x once for each row it added, so
    // the names of the two must stay in step.
    void membership_data();
    void membership();
    void tree_data() { TestDatabase::addBackendRows(); }
    void tree();
    void search_data();
    void search();
    void maintaining_data() { TestDatabase::addBackendRows(); }
    void maintaining();
    void lookupCopy_data() { TestDatabase::addBackendRows(); }
    void lookupCopy();
};

namespace {

// Writes theLevel as 0 at any depth, so nesting in these tests can come only from paraID. A parent
// of -1 makes a top-level directory.
bool addDirectory(ProgramFixture &f, int id, int parent, const QString &name)
{
    return f.database().exec("insert into EMR_YAOPINDIRLIST (ID, paraID, theLevel, DirName) values (:id, :p, 0, :n)",
                             {{":id", id}, {":p", parent}, {":n", name}});
}

// An entry has no directory column: membership lies in AllPara, a path of directory ids such as
// ";-1;3;7;". The pinyin columns get only what the caller passes, as nothing derives them here.
bool addEntry(ProgramFixture &f, const QString &name, const QString &path, const QString &content = QString(),
              const QString &py = QString(), const QString &pyAll = QString())
{
    return f.database().exec("insert into EMR_YAOPINLIST (Name_CN, Name_CNPY, name_cnpyall, AllPara, Content) "
                             "values (:n, :py, :pyall, :path, :c)",
                             {{":n", name}, {":py", py}, {":pyall", pyAll}, {":path", path}, {":c", content}});
}

// The database does the sorting, so an expected list must be written in that order. Table and
// column are joined into the SQL as they are and must be plain identifiers.
QStringList names(TDataBase &db, const QString &table, const QString &column)
{
    TQuery query;
    db.ExecSql(query, "select " + column + " from " + table + " order by " + column);
    QStringList result;
    for (query.First(); !query.Eof(); query.Next())
        result << query.AsString(column);
    return result;
}

// Reads column 0 from the model rather than the view, so the result does not depend on the form
// being shown. The grid name must exist in the form, since the pointer is used at once.
QStringList gridNames(QWidget *form, const char *grid)
{
    auto *view = form->findChild<QTableView *>(grid);
    QStringList result;
    for (int row = 0; row < view->model()->rowCount(); ++row)
        result << view->model()->index(row, 0).data().toString();
    return result;
}

// Searches all depths and takes the first exact match, so directory names within a test have to be
// unique. Gives null when the name is gone, which is how a deletion is checked.
QTreeWidgetItem *node(QTreeWidget *tree, const QString &text)
{
    const auto found = tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
}

// Recurses depth first; a leaf is its bare text, and a parent adds its children in brackets, as in
// "抗生素(头孢类(一代),青霉素类)".
QString shape(QTreeWidgetItem *item)
{
    QStringList children;
    for (int i = 0; i < item->childCount(); ++i)
        children << shape(item->child(i));
    return children.isEmpty() ? item->text(0) : item->text(0) + "(" + children.join(",") + ")";
}

// Top-level items are joined with ";", and an empty tree gives an empty string.
QString shape(QTreeWidget *tree)
{
    QStringList tops;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        tops << shape(tree->topLevelItem(i));
    return tops.join(";");
}

// Answers the directory-name dialog with the text and "确定".
std::unique_ptr<QTimer> answerName(const QString &text)
{
    // The caller must hold the returned timer until the command has returned, as destroying it
    // ends the watch. The text is captured by value because the handler runs after this function
    // has left.
    return whenShown("advnptskdlg1", [text](QWidget *dialog) {
        dialog->findChild<QLineEdit *>("advnptskdlg1_Edit")->setText(text);
        dialog->findChild<QPushButton *>("advnptskdlg1_OK")->click();
    });
}

// trigger() runs the connected slots before it returns, so the outcome can be checked on the next
// line.
void trigger(QWidget *form, const char *action)
{
    form->findChild<QAction *>(action)->trigger();
}

}

void TestDrugList::membership_data()
{
    TestDatabase::addBackendColumn();
    QTest::addColumn<QString>("directory");
    QTest::addColumn<QStringList>("listed");
    QTest::addColumn<QStringList>("leftAfterDelete");
    // e1x leads with one directory and holds another; e2x holds none (12, 1 and 21 are traps); e3z's
    // path lacks its closing ";", so it is in no directory.
    const QStringList all{"e1", "e10", "e11", "e12", "e13", "e1x", "e21", "e2x", "e3", "e37", "e3z", "e7"};
    // Deleting a directory is expected to remove exactly the entries it lists. For d13 that is e13
    // and e1x, which leaves ten of the twelve, still in the sorted order that names() returns.
    auto without = [&](const QStringList &gone) {
        QStringList left = all;
        for (const QString &g : gone)
            left.removeAll(g);
        return left;
    };
    // d3 lists e7 as well, because the path ";-1;3;7;" runs through both 3 and 7, while d7 lists
    // e7 alone.
    const struct {
        const char *dir;
        QStringList listed;
    } cases[] = {
        {"d1", {"e1", "e1x"}},
        {"d3", {"e3", "e7"}},
        {"d7", {"e7"}},
        {"d10", {"e10"}},
        {"d11", {"e11"}},
        {"d12", {"e12"}},
        {"d13", {"e13", "e1x"}},
        {"d21", {"e21"}},
        {"d37", {"e37"}},
    };
    // The values must follow the order in which the columns were added: back end, directory,
    // listed, left after deletion.
    for (const QString &backend : TestDatabase::backendNames())
        for (const auto &c : cases)
            QTest::newRow(qPrintable(backend + ": " + c.dir)) << backend << QString(c.dir) << c.listed << without(c.listed);
}

void TestDrugList::membership()
{
    QFETCH(QString, directory);
    QFETCH(QStringList, listed);
    QFETCH(QStringList, leftAfterDelete);
    ProgramFixture f("nursedesk");
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    // The ids overlap as text: 1 occurs in 10 to 13 and 21, 3 in 13 and 37, 7 in 37. Matching on
    // part of a number would therefore list foreign entries.
    for (int id : {1, 3, 10, 11, 12, 13, 21, 37})
        QVERIFY(addDirectory(f, id, -1, QStringLiteral("d%1").arg(id)));
    QVERIFY(addDirectory(f, 7, 3, "d7"));
    // "-1;" and "121;" both end in "1;", so a search for that text alone would wrongly put them in
    // directory 1. "12;" and "13;1;" lack the leading ";" and still count for their first id.
    for (const auto &e : {std::pair{"e1", ";-1;1;"}, {"e3", ";-1;3;"}, {"e7", ";-1;3;7;"}, {"e10", ";-1;10;"},
                          {"e11", ";-1;11;"}, {"e12", "12;"}, {"e13", ";-1;13;"}, {"e21", ";-1;21;"}, {"e37", ";-1;37;"},
                          {"e1x", "13;1;"}, {"e2x", "121;"}, {"e3z", ";-1;3"}})
        QVERIFY(addEntry(f, e.first, e.second));

    Tfm_YaoPinList form(nullptr, TDMod::DocumentContextOf(DMod));
    auto *tree = form.findChild<QTreeWidget *>("TreeView1");
    // Making a directory current is what fills the grid.
    tree->setCurrentItem(node(tree, directory));
    QStringList shown = gridNames(&form, "dbgrdh1");
    // The order of the grid is not part of this test, so it is sorted before the comparison.
    shown.sort();
    QCOMPARE(shown, listed);

    // Must be in place before the command, as it supplies the Yes that lets the deletion go on.
    MessageRecorder yes(MessageButton::Yes);
    trigger(&form, "N1");
    QCOMPARE(yes.texts(), QStringList{"您是否真的要删除!"});
    QCOMPARE(names(f.db(), "EMR_YAOPINLIST", "Name_CN"), leftAfterDelete);
    QVERIFY(!node(tree, directory));
    // Directory 7 lies under 3, so its row has to go with its parent's.
    if (directory == "d3")
        QVERIFY(!names(f.db(), "EMR_YAOPINDIRLIST", "DirName").contains("d7"));
}

void TestDrugList::tree()
{
    ProgramFixture f("doctordesk");
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    QVERIFY(addDirectory(f, 1, -1, "抗生素"));
    QVERIFY(addDirectory(f, 2, 1, "头孢类"));
    QVERIFY(addDirectory(f, 3, 2, "一代"));
    QVERIFY(addDirectory(f, 4, 1, "青霉素类"));
    // Directories 5 to 8 cannot be reached from the top: 5 names a parent that does not exist, 6
    // and 7 name each other, and 8 names itself.
    QVERIFY(addDirectory(f, 5, 99, "无父"));
    QVERIFY(addDirectory(f, 6, 7, "环甲"));
    QVERIFY(addDirectory(f, 7, 6, "环乙"));
    QVERIFY(addDirectory(f, 8, 8, "自指"));
    QVERIFY(addDirectory(f, 9, -1, "中成药"));

    Tfm_YaoPinList form(nullptr, TDMod::DocumentContextOf(DMod));
    QCOMPARE(form.windowTitle(), QStringLiteral("药品列表"));
    // Rows keeps all nine directories, although the tree below shows only the five that hang from
    // -1.
    QCOMPARE(form.Rows.size(), 9);
    QCOMPARE(shape(form.findChild<QTreeWidget *>("TreeView1")), QStringLiteral("抗生素(头孢类(一代),青霉素类);中成药"));
}

void TestDrugList::search_data()
{
    TestDatabase::addBackendColumn();
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("content");
    QTest::addColumn<QStringList>("found");
    // Each case has a near miss among the seeded entries. As a wildcard, "5%" would also find
    // "每次500mg", and "a_b" would also find "aXb剂"; "mg" has to find both "500 MG" and "500mg".
    const struct {
        const char *tag, *name, *content;
        QStringList found;
    } cases[] = {
        {"name", "头孢", "", {"头孢拉定", "头孢唑林"}},
        {"pinyin initials", "tbld", "", {"头孢拉定"}},
        {"full pinyin", "touBAOzuo", "", {"头孢唑林"}},
        {"name and content", "头孢", "肾", {"头孢唑林"}},
        {"content, case ignored", "", "mg", {"头孢拉定", "阿莫西林"}},
        {"percent literal", "", "5%", {"葡萄糖"}},
        {"underscore literal", "a_b", "", {"a_b剂"}},
        {"blank boxes list every entry", " ", "", {"a_b剂", "头孢唑林", "头孢拉定", "葡萄糖", "阿莫西林"}},
    };
    for (const QString &backend : TestDatabase::backendNames())
        for (const auto &c : cases)
            QTest::newRow(qPrintable(backend + ": " + c.tag)) << backend << QString(c.name) << QString(c.content) << c.found;
}

void TestDrugList::search()
{
    QFETCH(QString, name);
    QFETCH(QString, content);
    QFETCH(QStringList, found);
    ProgramFixture f("doctordesk");
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    QVERIFY(addEntry(f, "头孢拉定", ";-1;1;", "每次0.5g，一日4次（500 MG）", "TBLD", "toubaolading"));
    QVERIFY(addEntry(f, "头孢唑林", ";-1;1;", "肾功能不全者减量", "TBZL", "toubaozuolin"));
    QVERIFY(addEntry(f, "阿莫西林", ";-1;2;", "每次500mg", "AMXL", "amoxilin"));
    // This entry has no pinyin at all, so only its name and content can find it.
    QVERIFY(addEntry(f, "葡萄糖", ";-1;3;", "5%注射液"));
    QVERIFY(addEntry(f, "a_b剂", ";-1;3;", ""));
    QVERIFY(addEntry(f, "aXb剂", ";-1;3;", ""));

    DrugStore store(f.moduleDb());
    QVector<DrugEntry> entries;
    QVERIFY(store.Search(name, content, &entries));
    QStringList listed;
    for (const DrugEntry &e : entries)
        listed << e.name;
    // Search results are compared as a set: both lists are sorted the same way first.
    listed.sort();
    QStringList expected = found;
    // Only the blank case gets here: its name " " trims to nothing and its content is empty. It
    // has to list the trap entry too, which the table of cases leaves out.
    if (name.trimmed().isEmpty() && content.isEmpty())
        expected << "aXb剂";
    expected.sort();
    QCOMPARE(listed, expected);
}

// One continuous session: each step works on the rows and the selection left by the step before,
// so the steps cannot be reordered.
void TestDrugList::maintaining()
{
    ProgramFixture f("nursedesk");
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    // Old readings of these four characters are removed so that the rows added next are the only
    // ones, and 头孢拉定 can yield nothing but TBLD.
    QVERIFY(f.database().exec("delete from MP_SRFDZB where HZNM in ('头', '孢', '拉', '定')"));
    for (const auto &reading : {std::pair{"头", "T"}, {"孢", "B"}, {"拉", "L"}, {"定", "D"}})
        QVERIFY(f.database().exec("insert into MP_SRFDZB (HZNM, Pyjm) values (:h, :p)",
                                  {{":h", reading.first}, {":p", reading.second}}));
    Tfm_YaoPinList form(nullptr, TDMod::DocumentContextOf(DMod));
    QCOMPARE(form.windowTitle(), QStringLiteral("资料列表"));
    auto *tree = form.findChild<QTreeWidget *>("TreeView1");
    auto *name = form.findChild<QLineEdit *>("Edit1");
    auto *memo = form.findChild<QPlainTextEdit *>("mmo1");
    auto click = [&](const char *button) { form.findChild<QPushButton *>(button)->click(); };

    // With no directory selected, adding an entry and adding a subdirectory both stop at the same
    // message, so no dialog needs an answer here.
    click("suiButton1");
    trigger(&form, "N49");
    QCOMPARE(f.messages().texts(), (QStringList{"请先选择左边的类别！", "请先选择左边的类别！"}));
    QCOMPARE(f.messages().captions().first(), QStringLiteral("错误："));
    f.messages().clear();

    {
        // The block ends this timer before the next one is armed, so that two answers never wait
        // for the same dialog.
        auto answer = answerName("抗生素");
        trigger(&form, "N53");
    }
    tree->setCurrentItem(node(tree, "抗生素"));
    {
        auto answer = answerName("头孢类");
        trigger(&form, "N49");
    }
    QCOMPARE(shape(tree), QStringLiteral("抗生素(头孢类)"));
    TQuery query;
    f.db().ExecSql(query, "select ID, paraID, theLevel from EMR_YAOPINDIRLIST order by ID");
    QCOMPARE(query.RecordCount(), 2);
    // The ids are given by the program, so they are read back here for the path checks further
    // down.
    const int top = query.AsInteger("ID");
    query.Next();
    const int sub = query.AsInteger("ID");
    QCOMPARE(query.AsInteger("paraID"), top);
    QCOMPARE(query.AsInteger("theLevel"), 1);

    tree->setCurrentItem(node(tree, "头孢类"));
    click("suiButton1");
    QCOMPARE(form.EditMode, 1);
    // isVisibleTo() is needed because the form itself is never shown, and isVisible() would be
    // false in any case.
    QVERIFY(!form.findChild<QTableView *>("dbgrdh1")->isVisibleTo(&form));
    name->setText("头孢拉定");
    memo->setPlainText("每次0.5g");
    click("suiButton3");
    QCOMPARE(form.EditMode, 0);
    QCOMPARE(gridNames(&form, "dbgrdh1"), QStringList{"头孢拉定"});
    f.db().ExecSql(query, "select ID, AllPara, Name_CNPY from EMR_YAOPINLIST");
    const int entryId = query.AsInteger("ID");
    // The path lists the ancestors from the top down: with ids 1 and 2 it is ";-1;1;2;".
    QCOMPARE(query.AsString("AllPara"), QStringLiteral(";-1;%1;%2;").arg(top).arg(sub));
    const QString initials = QStringLiteral("TBLD");
    QCOMPARE(query.AsString("Name_CNPY"), initials);

    tree->setCurrentItem(node(tree, "抗生素"));
    QCOMPARE(gridNames(&form, "dbgrdh1"), QStringList{"头孢拉定"});
    name->setText("拉定");
    // setText() does not emit textEdited, which Qt keeps for typing, so the signal is sent by
    // hand. The key clicks below emit it themselves.
    emit name->textEdited(name->text());
    QCOMPARE(gridNames(&form, "dbgrdh1"), QStringList{"头孢拉定"});
    name->clear();
    QTest::keyClicks(name, initials.toLower());
    QCOMPARE(gridNames(&form, "dbgrdh1"), QStringList{"头孢拉定"});
    QCOMPARE(memo->toPlainText(), QStringLiteral("每次0.5g"));

    // Starts editing the current entry and puts its full name in place of the typed "tbld".
    click("suiButton2");
    QCOMPARE(name->text(), QStringLiteral("头孢拉定"));
    memo->setPlainText("每次0.5g，一日4次");
    click("suiButton3");
    f.db().ExecSql(query, "select ID, Content, Name_CNPY, AllPara from EMR_YAOPINLIST");
    QCOMPARE(query.RecordCount(), 1);
    // The same id and a single row show that the entry was updated, not added again.
    QCOMPARE(query.AsInteger("ID"), entryId);
    QCOMPARE(query.AsString("Content"), QStringLiteral("每次0.5g，一日4次"));
    // Saving writes the path of the directory that is current now. 抗生素 was selected after the
    // entry was made, so with ids 1 and 2 the path goes from ";-1;1;2;" to ";-1;1;".
    QCOMPARE(query.AsString("AllPara"), QStringLiteral(";-1;%1;").arg(top));
    QCOMPARE(query.AsString("Name_CNPY"), initials);

    {
        auto answer = answerName("头孢菌素类");
        tree->setCurrentItem(node(tree, "头孢类"));
        trigger(&form, "N58");
    }
    QCOMPARE(shape(tree), QStringLiteral("抗生素(头孢菌素类)"));

    MessageRecorder yes(MessageButton::Yes);
    tree->setCurrentItem(node(tree, "抗生素"));
    // Deleting the top directory has to take the renamed subdirectory and the entry with it.
    trigger(&form, "N1");
    QCOMPARE(tree->topLevelItemCount(), 0);
    QCOMPARE(names(f.db(), "EMR_YAOPINDIRLIST", "DirName"), QStringList());
    QCOMPARE(names(f.db(), "EMR_YAOPINLIST", "Name_CN"), QStringList());
}

void TestDrugList::lookupCopy()
{
    ProgramFixture f("doctordesk");
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    QVERIFY(addDirectory(f, 1, -1, "抗生素"));
    QVERIFY(addEntry(f, "头孢拉定", ";-1;1;", "每次0.5g\n一日4次", "TBLD"));
    QVERIFY(addEntry(f, "阿莫西林", ";-1;1;", "每次500mg", "AMXL"));

    Tfm_YaoPinList form(nullptr, TDMod::DocumentContextOf(DMod));
    QVERIFY(!form.findChild<QPushButton *>("suiButton5"));
    // "tb" is the start of the initials TBLD in lower case, and AMXL does not match it.
    QTest::keyClicks(form.findChild<QLineEdit *>("suiEdit1"), "tb");
    QCOMPARE(gridNames(&form, "DBGrid1"), QStringList{"头孢拉定"});
    auto *memo = form.findChild<QPlainTextEdit *>("DBMemo1");
    QVERIFY(memo->isReadOnly());
    QCOMPARE(memo->toPlainText(), QStringLiteral("每次0.5g\n一日4次"));

    memo->selectAll();
    // In this form suiButton3 copies the selected text; in the maintaining form the button of that
    // name saves.
    form.findChild<QPushButton *>("suiButton3")->click();
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("每次0.5g\n一日4次"));
    QPlainTextEdit record;
    record.paste();
    QCOMPARE(record.toPlainText(), QStringLiteral("每次0.5g\n一日4次"));

    // Moving the cursor drops the selection. Copying then has to leave the clipboard empty rather
    // than keep the earlier text.
    memo->moveCursor(QTextCursor::End);
    form.findChild<QPushButton *>("suiButton3")->click();
    QCOMPARE(QApplication::clipboard()->text(), QString());
}

// The moc output is included below because a class with Q_OBJECT is defined in this source file
// itself.
QTEST_MAIN(TestDrugList)
#include "test_druglist.moc"
