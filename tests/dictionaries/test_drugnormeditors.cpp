/*
 * Opens the two editors on a few inserted rows, moves through their trees, lists and grids, and
 * compares the grid texts and the tables after the commands. A command that opens a dialog is
 * prepared first: answerName or whenShown sets up what will be done in the dialog, then trigger
 * opens it, so the order of these two must not be turned round. The returned timer is kept in a
 * local variable until the trigger is over. Drugs hang on directories through a path of ids, which
 * is why several tests watch AllPara.
 */
#include "admindesk/dictionaries/Frm_YaoPinList.h"
#include "admindesk/dictionaries/Frm_zlgf.h"
#include "lookups/drugdirectorytree.h"
#include "lookups/drugstore.h"
#include "tests/dictionaries/dictionarytesting.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

using namespace DictionaryTesting;

// admindesk's drug library and treatment-norm editors on both back ends: which directory lists
// which drug, the directory and drug writes, the copy, and the units and norms.
class TestDrugNormEditors : public QObject {
    Q_OBJECT
private slots:
    void drugListing_data() { TestDatabase::addBackendRows(); }
    void drugListing();
    void drugWrites_data() { TestDatabase::addBackendRows(); }
    void drugWrites();
    void drugEditAndDelete_data() { TestDatabase::addBackendRows(); }
    void drugEditAndDelete();
    void copy_data() { TestDatabase::addBackendRows(); }
    void copy();
    void norms_data() { TestDatabase::addBackendRows(); }
    void norms();
};

namespace {

// A parent of -1 and level 0 make a top directory.
bool addDirectory(TestDatabase &t, int id, int parent, int level, const QString &name)
{
    return t.exec("insert into EMR_YAOPINDIRLIST (ID, paraID, theLevel, DirName) values (:id, :p, :l, :n)",
                  {{":id", id}, {":p", parent}, {":l", level}, {":n", name}});
}

// The path lists directory ids, each ended by a semicolon, as in "1;2;" or ";-1;1;". A drug is
// listed under a directory whose id stands in the path as a whole, at whatever place.
bool addDrug(TestDatabase &t, const QString &name, const QString &path, const QString &content = QString())
{
    return t.exec("insert into EMR_YAOPINLIST (Name_CN, Name_CNPY, AllPara, Content) values (:n, 'PY', :p, :c)",
                  {{":n", name}, {":p", path}, {":c", content}});
}

QTreeWidget *tree(QWidget *form)
{
    return child<QTreeWidget>(form, "dxDBTreeView1");
}

}

void TestDrugNormEditors::drugListing()
{
    ProgramFixture f("admindesk");
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    TestDatabase &t = f.database();
    // The ids share digits: a search for a bare 1, or for "1;" alone, would bring "12;" or "21;"
    // into directory 1.
    QVERIFY(addDirectory(t, 1, -1, 0, "一") && addDirectory(t, 12, -1, 0, "十二") && addDirectory(t, 21, -1, 0, "二十一"));
    // A row whose parent is missing, and a loop of two.
    QVERIFY(addDirectory(t, 30, 99, 1, "无父") && addDirectory(t, 31, 30, 2, "无父之子"));
    // Each of the two names the other as parent, so a tree built from the tops down would never
    // reach them.
    QVERIFY(addDirectory(t, 40, 41, 1, "环甲") && addDirectory(t, 41, 40, 1, "环乙"));
    QVERIFY(addDrug(t, "甲", "12;") && addDrug(t, "乙", "21;") && addDrug(t, "丙", ";-1;1;") && addDrug(t, "丁", "1;2;"));
    admindesk::Tfm_YaoPinList form(nullptr);
    QTreeWidget *directories = tree(&form);
    // The first directory is current and selected at opening, and listed.
    QCOMPARE(directories->currentItem()->text(0), QStringLiteral("一"));
    QVERIFY(directories->currentItem()->isSelected());
    // 丙 has the path ";-1;1;" and 丁 has "1;2;", so id 1 counts at the end and at the start of a
    // path alike.
    QCOMPARE(gridTexts(&form), (QStringList{"丙", "丁"}));
    directories->setCurrentItem(node(directories, "十二"));
    QCOMPARE(gridTexts(&form), QStringList{"甲"});
    directories->setCurrentItem(node(directories, "二十一"));
    QCOMPARE(gridTexts(&form), QStringList{"乙"});
    QStringList tops;
    // Writes a top directory as name/child count. 30 becomes a top because its parent 99 does not
    // exist, keeping 31 below it; of the loop, 40 becomes the top and 41 its child.
    for (int i = 0; i < directories->topLevelItemCount(); ++i)
        tops << directories->topLevelItem(i)->text(0) + "/" + QString::number(directories->topLevelItem(i)->childCount());
    QCOMPARE(tops, (QStringList{"一/0", "十二/0", "二十一/0", "无父/1", "环甲/1"}));
}

void TestDrugNormEditors::drugWrites()
{
    ProgramFixture f("admindesk");
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    TestDatabase &t = f.database();
    admindesk::Tfm_YaoPinList form(nullptr);
    // The first directory of an empty library is a top directory, which the look-up shows too.
    {
        auto answer = answerName("西药");
        trigger(&form, "bsAddNode");
    }
    QCOMPARE(t.rows("select paraID, theLevel, DirName from EMR_YAOPINDIRLIST"), QStringList{"-1|0|西药"});
    // Reads the directories back through the store and fills a second tree, as proof that a stored
    // parent of -1 also makes a top there.
    QList<TYanPinDate> stored;
    QVERIFY(DrugStore(f.moduleDb()).LoadDirectories(&stored));
    QTreeWidget lookup;
    DrugDirectoryTree::Fill(&lookup, stored);
    QCOMPARE(lookup.topLevelItemCount(), 1);
    // A sub-directory one level below, made current.
    {
        // 西药 is current here, so the new directory takes its id as parent and level 0 + 1.
        auto answer = answerName("抗生素");
        trigger(&form, "bbAddChild");
    }
    // The ids come from the database, so they are read back and not assumed.
    const QString top = t.rows("select ID from EMR_YAOPINDIRLIST where DirName = '西药'").value(0);
    const QString sub = t.rows("select ID from EMR_YAOPINDIRLIST where DirName = '抗生素'").value(0);
    QCOMPARE(t.rows("select paraID, theLevel from EMR_YAOPINDIRLIST where DirName = '抗生素'"), QStringList{top + "|1"});
    QCOMPARE(tree(&form)->currentItem()->text(0), QStringLiteral("抗生素"));
    // Two drugs by "保存后新增", then "退  出": both listed, each filed under the directory alone.
    auto dialog = whenShown("fm_YaoPinListEdt", [](QWidget *d) {
        // Button3 stores the drug and leaves the dialog open for the next name; Button2 closes it.
        for (const char *name : {"青霉素", "头孢"}) {
            child<QLineEdit>(d, "DBAdvEdit1")->setText(QString::fromUtf8(name));
            child<QPushButton>(d, "Button3")->click();
        }
        child<QPushButton>(d, "Button2")->click();
    });
    trigger(&form, "dxBarButton2");
    QCOMPARE(gridTexts(&form), (QStringList{"青霉素", "头孢"}));
    QCOMPARE(t.rows("select distinct AllPara from EMR_YAOPINLIST"), QStringList{sub + ";"});
    // The parent lists neither drug, as their path holds only the sub-directory's id.
    tree(&form)->setCurrentItem(node(tree(&form), "西药"));
    QCOMPARE(gridTexts(&form), QStringList{});
    // An empty name is refused and the dialog stays.
    bool stayed = false;
    auto empty = whenShown("fm_YaoPinListEdt", [&](QWidget *d) {
        child<QPushButton>(d, "Button1")->click();
        // Read while the dialog is still open, and kept outside the lambda for the check after the
        // trigger.
        stayed = d->isVisible();
        child<QPushButton>(d, "Button2")->click();
    });
    trigger(&form, "dxBarButton2");
    QVERIFY(stayed);
    QCOMPARE(f.messages().texts(), QStringList{"名称不能为空"});
}

void TestDrugNormEditors::drugEditAndDelete()
{
    ProgramFixture f("admindesk");
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    TestDatabase &t = f.database();
    QVERIFY(addDirectory(t, 3, -1, 0, "三") && addDirectory(t, 7, 3, 1, "七"));
    // The path names 3 and 7, so the drug is listed under both directories; the end of the test
    // relies on this.
    QVERIFY(addDrug(t, "阿司匹林", ";-1;3;7;", "解热镇痛"));
    admindesk::Tfm_YaoPinList form(nullptr);
    tree(&form)->setCurrentItem(node(tree(&form), "七"));
    QCOMPARE(gridTexts(&form), QStringList{"阿司匹林"});
    auto edit = whenShown("fm_YaoPinListEdt", [](QWidget *d) {
        QCOMPARE(child<QPlainTextEdit>(d, "DBMemo1")->toPlainText(), QStringLiteral("解热镇痛"));
        child<QLineEdit>(d, "DBAdvEdit1")->setText("阿司匹林肠溶片");
        child<QLineEdit>(d, "DBAdvEdit2")->setText("ASPL");
        child<QPushButton>(d, "Button1")->click();
    });
    trigger(&form, "dxBarButton6");
    // The edit rewrites the names and leaves the path as it was.
    QCOMPARE(t.rows("select Name_CN, Name_CNPY, AllPara from EMR_YAOPINLIST"), QStringList{"阿司匹林肠溶片|ASPL|;-1;3;7;"});
    QCOMPARE(gridTexts(&form), QStringList{"阿司匹林肠溶片"});

    // A directory with a sub-directory is refused; the leaf goes alone and its drug keeps its path.
    MessageRecorder ok(MessageButton::Ok);
    tree(&form)->setCurrentItem(node(tree(&form), "三"));
    trigger(&form, "bbDeleteNode");
    // A single text: the refusal comes without a question before it.
    QCOMPARE(ok.texts(), QStringList{"项目存在子结点，不允许删除!"});
    ok.clear();
    tree(&form)->setCurrentItem(node(tree(&form), "七"));
    trigger(&form, "bbDeleteNode");
    QCOMPARE(ok.texts(), QStringList{"确定删除结点七"});
    QCOMPARE(t.rows("select ID from EMR_YAOPINDIRLIST"), QStringList{"3"});
    // The path still names 7 although that directory is gone; id 3 keeps the drug reachable.
    QCOMPARE(t.rows("select AllPara from EMR_YAOPINLIST"), QStringList{";-1;3;7;"});
    // A failed delete of a drug is told; the drug stays listed.
    QVERIFY(refuse(t, "delete", "EMR_YAOPINLIST"));
    tree(&form)->setCurrentItem(node(tree(&form), "三"));
    ok.clear();
    trigger(&form, "dxBarButton3");
    // OK answers the question, then the trigger that refuse put on the table makes the delete
    // fail.
    QCOMPARE(ok.texts(), (QStringList{"确定删除阿司匹林肠溶片", "删除失败！"}));
    QCOMPARE(gridTexts(&form), QStringList{"阿司匹林肠溶片"});
}

void TestDrugNormEditors::copy()
{
    ProgramFixture f("admindesk");
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    TestDatabase &t = f.database();
    QVERIFY(addDirectory(t, 1, -1, 0, "一") && addDrug(t, "甲", "1;", "每日三次"));
    admindesk::Tfm_YaoPinList form(nullptr);
    // A known text in the clipboard shows that the first click, made without a selection, leaves
    // it alone and says nothing.
    QApplication::clipboard()->setText("before");
    child<QPushButton>(&form, "Button1")->click();
    QCOMPARE(f.messages().count(), 0);
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("before"));
    auto *memo = child<QPlainTextEdit>(&form, "DBMemo1");
    QCOMPARE(memo->toPlainText(), QStringLiteral("每日三次"));
    memo->selectAll();
    child<QPushButton>(&form, "Button1")->click();
    QCOMPARE(f.messages().texts(), QStringList{"复制成功"});
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("每日三次"));
}

void TestDrugNormEditors::norms()
{
    ProgramFixture f("admindesk");
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    TestDatabase &t = f.database();
    // UnitType is the index of the kind in cb_kind: 0 for 西医, and 1 for the unit added after the
    // switch below.
    QVERIFY(t.exec("insert into EMR_ZHENLIAOFANGANUNIT (UnitName, UnitType) values ('内科', 0)"));
    admindesk::Tfm_zlgf form(nullptr);
    auto *kind = child<QComboBox>(&form, "cb_kind");
    auto *units = child<QListWidget>(&form, "dxDBTreeView1");
    QCOMPARE(kind->currentText(), QStringLiteral("西医"));
    QCOMPARE(units->count(), 1);
    kind->setCurrentIndex(1);
    QCOMPARE(units->count(), 0);
    {
        // An empty name changes nothing.
        auto answer = answerName("  ");
        trigger(&form, "bsAddNode");
    }
    {
        auto answer = answerName("针灸");
        trigger(&form, "bsAddNode");
    }
    QCOMPARE(t.rows("select UnitName, UnitType from EMR_ZHENLIAOFANGANUNIT order by UnitID"),
             (QStringList{"内科|0", "针灸|1"}));
    // The new unit becomes current, and the norm dialog takes its preset from that.
    QCOMPARE(units->currentItem()->text(), QStringLiteral("针灸"));

    // The norm dialog offers units of both kinds and refuses an empty unit or name.
    QStringList offered;
    auto dialog = whenShown("fm_zlgfedt", [&](QWidget *d) {
        // Three tries: the unit cleared by index -1, then a blank name, then both filled. The
        // first two give one message each and leave the dialog open, the third stores.
        auto *unit = child<QComboBox>(d, "DBLookupComboBox1");
        for (int i = 0; i < unit->count(); ++i)
            offered << unit->itemText(i);
        // Preset with the current unit.
        offered << unit->currentText();
        unit->setCurrentIndex(-1);
        child<QLineEdit>(d, "DBEdit1")->setText("面瘫");
        child<QPushButton>(d, "Button1")->click();
        unit->setCurrentIndex(unit->findText("针灸"));
        child<QLineEdit>(d, "DBEdit1")->setText(" ");
        child<QPushButton>(d, "Button1")->click();
        child<QLineEdit>(d, "DBEdit1")->setText("面瘫");
        child<QPlainTextEdit>(d, "DBMemo1")->setPlainText("取穴");
        child<QPushButton>(d, "Button1")->click();
    });
    trigger(&form, "dxBarButton2");
    QCOMPARE(offered, (QStringList{"内科", "针灸", "针灸"}));
    QCOMPARE(f.messages().texts(), (QStringList{"类型或名称不能为空", "类型或名称不能为空"}));
    QCOMPARE(gridTexts(&form), QStringList{"面瘫"});
    // Switching the kind refills the list, makes its first unit current and lists that unit's
    // norms, here none.
    kind->setCurrentIndex(0);
    QCOMPARE(units->currentItem()->text(), QStringLiteral("内科"));
    QCOMPARE(gridTexts(&form), QStringList{});

    // Deleting the unit keeps its norm, which the search still finds.
    kind->setCurrentIndex(1);
    {
        MessageRecorder ok(MessageButton::Ok);
        trigger(&form, "bbDeleteNode");
        QCOMPARE(ok.texts(), QStringList{"确定删除结点针灸"});
    }
    QCOMPARE(units->count(), 0);
    QCOMPARE(t.rows("select JiBingMingCheng, Content from Emr_ZhenLiaoFangAn"), QStringList{"面瘫|取穴"});
    child<QLineEdit>(&form, "AdvEdit1")->setText("瘫");
    // No unit is left in the list, so the grid can only be filled by the search, which matches a
    // part of the name.
    child<QPushButton>(&form, "Button3")->click();
    QCOMPARE(gridTexts(&form), QStringList{"面瘫"});
    QCOMPARE(child<QPlainTextEdit>(&form, "DBMemo1")->toPlainText(), QStringLiteral("取穴"));
}

QTEST_MAIN(TestDrugNormEditors)
#include "test_drugnormeditors.moc"
