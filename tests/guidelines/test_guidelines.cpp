/*
 * Fills a fresh test database with units and guidelines, drives the Tfm_zlgf form through its
 * child widgets and compares what the tree, grid, memo and clipboard then hold. Both tests go the
 * same way: build a ProgramFixture, check it, insert the rows, and only then construct the form,
 * which already holds its guidelines after construction. browse() runs once per back end, while
 * search() runs every text of its table on every back end.
 */
#include "lookups/Frm_zlgf.h"
#include "core/datamodule/tdmod.h"
#include "tests/support/programfixture.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTreeWidget>
#include <QtTest>

// The treatment guidelines on both back ends: units of the chosen kind with their guidelines, the
// clicks, the disease-name search and the copy.
class TestGuidelines : public QObject {
    Q_OBJECT
private slots:
    void browse_data() { TestDatabase::addBackendRows(); }
    void browse();
    void search_data();
    void search();
};

namespace {

// Stops at the first insert that fails, so the database's error() belongs to that statement.
// Guideline 5 points at unit 9, which has no row: the tree can't show it, but a name search still
// finds it. Guideline 6 carries % and _ in its name for the literal searches.
bool seed(ProgramFixture &f)
{
    TestDatabase &t = f.database();
    return t.exec("insert into EMR_ZHENLIAOFANGANUNIT (UnitID, UnitName, UnitType) values (1, '内科', 0)")
        && t.exec("insert into EMR_ZHENLIAOFANGANUNIT (UnitID, UnitName, UnitType) values (2, '外科', 0)")
        && t.exec("insert into EMR_ZHENLIAOFANGANUNIT (UnitID, UnitName, UnitType) values (3, '中医内科', 1)")
        && t.exec("insert into Emr_ZhenLiaoFangAn (ID, UnitID, JiBingMingCheng, Content) values (1, 1, '高血压', '限盐\n规律服药')")
        && t.exec("insert into Emr_ZhenLiaoFangAn (ID, UnitID, JiBingMingCheng, Content) values (2, 1, '糖尿病', '控制饮食')")
        && t.exec("insert into Emr_ZhenLiaoFangAn (ID, UnitID, JiBingMingCheng, Content) values (3, 2, '阑尾炎', '手术')")
        && t.exec("insert into Emr_ZhenLiaoFangAn (ID, UnitID, JiBingMingCheng, Content) values (4, 3, '高血压(肝阳上亢)', '平肝潜阳')")
        && t.exec("insert into Emr_ZhenLiaoFangAn (ID, UnitID, JiBingMingCheng, Content) values (5, 9, '无单元', '')")
        && t.exec("insert into Emr_ZhenLiaoFangAn (ID, UnitID, JiBingMingCheng, Content) values (6, 2, 'HIV_100%', '')");
}

// Flattens two levels of the tree into one string for a single comparison: units joined by ";",
// each with its guidelines in brackets, as in "内科(高血压,糖尿病)". A unit without guidelines would show
// as "name()".
QString shape(QTreeWidget *tree)
{
    QStringList tops;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        QStringList children;
        for (int j = 0; j < tree->topLevelItem(i)->childCount(); ++j)
            children << tree->topLevelItem(i)->child(j)->text(0);
        tops << tree->topLevelItem(i)->text(0) + "(" + children.join(",") + ")";
    }
    return tops.join(";");
}

// Reads column 0 of each grid row from top to bottom, so comparisons also fix the order. Each row
// must have an item there, since the pointer is used unchecked.
QStringList listed(QWidget *form)
{
    auto *grid = form->findChild<QTableWidget *>("DBGrid1");
    QStringList names;
    for (int row = 0; row < grid->rowCount(); ++row)
        names << grid->item(row, 0)->text();
    return names;
}

}

void TestGuidelines::browse()
{
    ProgramFixture f("doctordesk");
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    QVERIFY2(seed(f), qPrintable(f.database().error()));
    Tfm_zlgf form(nullptr, TDMod::DocumentContextOf(DMod));
    QCOMPARE(form.windowTitle(), QStringLiteral("常见疾病诊疗规范"));
    auto *tree = form.findChild<QTreeWidget *>("TreeView1");
    // No kind is chosen yet, so the tree is empty although all six guidelines are loaded, the one
    // without a unit included.
    QCOMPARE(tree->topLevelItemCount(), 0);
    QCOMPARE(form.Guidelines.size(), 6);

    auto *kind = form.findChild<QComboBox *>("suiComboBox1");
    kind->setCurrentIndex(0);
    QCOMPARE(shape(tree), QStringLiteral("内科(高血压,糖尿病);外科(阑尾炎,HIV_100%)"));
    kind->setCurrentIndex(1);
    QCOMPARE(shape(tree), QStringLiteral("中医内科(高血压(肝阳上亢))"));
    // Back to kind 0, because the clicks below expect 内科 as the first top-level item.
    kind->setCurrentIndex(0);

    // A unit lists all its guidelines and the memo shows the first; a guideline lists just itself.
    tree->setCurrentItem(tree->topLevelItem(0));
    QCOMPARE(listed(&form), (QStringList{"高血压", "糖尿病"}));
    auto *memo = form.findChild<QPlainTextEdit *>("DBMemo1");
    QCOMPARE(memo->toPlainText(), QStringLiteral("限盐\n规律服药"));
    tree->setCurrentItem(tree->topLevelItem(0)->child(1));
    QCOMPARE(listed(&form), QStringList{"糖尿病"});
    QCOMPARE(memo->toPlainText(), QStringLiteral("控制饮食"));

    tree->setCurrentItem(tree->topLevelItem(0)->child(0));
    memo->selectAll();
    form.findChild<QPushButton *>("suiButton3")->click();
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("限盐\n规律服药"));
}

void TestGuidelines::search_data()
{
    TestDatabase::addBackendColumn();
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("found");
    // The expected names stand in the order of their IDs. "v_" has to find "V_" inside HIV_100%,
    // so it needs the case ignored as well.
    const struct {
        const char *tag, *text;
        QStringList found;
    } cases[] = {
        {"part of a name, either kind", "血压", {"高血压", "高血压(肝阳上亢)"}},
        {"case ignored", "hiv", {"HIV_100%"}},
        {"percent literal", "0%", {"HIV_100%"}},
        {"underscore literal", "v_", {"HIV_100%"}},
        {"empty lists every named guideline", "", {"高血压", "糖尿病", "阑尾炎", "高血压(肝阳上亢)", "无单元", "HIV_100%"}},
    };
    for (const QString &backend : TestDatabase::backendNames())
        for (const auto &c : cases)
            QTest::newRow(qPrintable(backend + ": " + c.tag)) << backend << QString(c.text) << c.found;
}

void TestGuidelines::search()
{
    QFETCH(QString, text);
    QFETCH(QStringList, found);
    ProgramFixture f("nursedesk");
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    QVERIFY(seed(f));
    // This row leaves JiBingMingCheng null. The empty search still expects six names, so a
    // guideline without a name must stay out of the list.
    QVERIFY(f.database().exec("insert into Emr_ZhenLiaoFangAn (ID, UnitID, Content) values (7, 1, '无名')"));
    Tfm_zlgf form(nullptr, TDMod::DocumentContextOf(DMod));
    form.findChild<QLineEdit *>("suiEdit1")->setText(text);
    form.findChild<QPushButton *>("suiButton2")->click();
    QCOMPARE(listed(&form), found);
}

QTEST_MAIN(TestGuidelines)
#include "test_guidelines.moc"
