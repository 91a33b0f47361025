/*
 * Checks the business-domain editor by working its tree and fields and reading the stored rows
 * back with SQL. Each test starts a ProgramFixture, lets seed replace the categories and items,
 * and then opens the form, which loads its tree from those rows. Moving to another node, saving or
 * closing triggers the questions and refusals, which a MessageRecorder or the fixture's own
 * recorder answers and keeps. The helper values turns a stored row into one string, so a single
 * comparison covers several columns.
 */
#include "core/datamodule/tdmod.h"
#include "core/profile/programprofile.h"
#include "templates/business/Frm_Ywhdedt.h"
#include "tests/support/programfixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTreeWidget>
#include <QtTest>

// The business-domain editor on both back ends: the question before another node and at closing,
// the department by its code, the reserved category without a department, the order, and a row gone.
class TestBusinessDomains : public QObject {
    Q_OBJECT
private slots:
    void changedThenElsewhere_data();
    void changedThenElsewhere();
    void departments_data() { TestDatabase::addBackendRows(); }
    void departments();
    void rowGone_data() { TestDatabase::addBackendRows(); }
    void rowGone();
};

namespace {

// Two categories (the first reserved to department "02", one of two departments named "内科"), each with
// one item.
bool seed(TestDatabase &t)
{
    // Existing categories and items go first, so that the tree holds exactly the two categories
    // below. The chain stops at the first statement that fails, and the caller then shows the
    // database's error.
    return t.exec("delete from Emr_ywhdMx") && t.exec("delete from Emr_Ywhd")
        && t.exec("insert into EMR_KB (BH, KSMC) values ('01', '内科')")
        && t.exec("insert into EMR_KB (BH, KSMC) values ('02', '内科')")
        && t.exec("insert into EMR_KB (BH, KSMC) values ('03', '外科')")
        && t.exec("insert into Emr_Ywhd (ywhdflbh, ywhdfl, enable, kszy, ksbh, sort) values ('EMR0101', '病程', 1, 1, '02', 1)")
        && t.exec("insert into Emr_Ywhd (ywhdflbh, ywhdfl, enable, kszy, ksbh, sort) values ('EMR0102', '护理', 1, 0, '', 2)")
        && t.exec("insert into Emr_ywhdMx (id, bh, mc, enable, sort) values (101, 'EMR010101', '首次病程', 1, 1)")
        && t.exec("insert into Emr_ywhdMx (id, bh, mc, enable, sort) values (102, 'EMR010201', '护理记录', 1, 1)");
}

// Joins the columns of the first row with bars and ignores further rows. A null and an empty
// column look alike, as in "1|0||1", and both a failed statement and an empty result give "none".
QString values(TestDatabase &t, const QString &statement)
{
    QSqlQuery query(t.connection());
    if (!query.exec(statement) || !query.next())
        return QStringLiteral("none");
    QStringList result;
    for (int i = 0; i < query.record().count(); ++i)
        result << query.value(i).toString();
    return result.join(QLatin1Char('|'));
}

// Searches items below the categories too, and takes the first exact match; null when there is
// none.
QTreeWidgetItem *node(QTreeWidget *tree, const QString &text)
{
    const auto found = tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
}

}

void TestBusinessDomains::changedThenElsewhere_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QString>("field");
    // Each back end is combined with four fields, so a failing row names both, in the form
    // "backend: field".
    for (const QString &b : TestDatabase::backendNames())
        for (const char *field : {"chk_enable", "chk_kszy", "edt_sort", "cb_dept"})
            QTest::newRow(qPrintable(b + ": " + field)) << b << field;
}

// Each field changed, then another node: asked once; "否" keeps the stored values, "是" stores.
void TestBusinessDomains::changedThenElsewhere()
{
    QFETCH(QString, field);
    ProgramFixture f("admindesk");
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    QVERIFY2(seed(f.database()), qPrintable(f.database().error()));
    const QString stored = "select enable, kszy, ksbh, sort from Emr_Ywhd where ywhdflbh = 'EMR0101'";
    const QString before = values(f.database(), stored);
    QCOMPARE(before, QStringLiteral("1|1|02|1"));
    // No comes first because it must leave the row as seeded; the pass with Yes can then start
    // from the same values with a fresh form.
    for (const MessageButton answer : {MessageButton::No, MessageButton::Yes}) {
        Tfm_Ywhdedt form(nullptr, TDMod::DocumentContextOf(DMod));
        auto *tree = form.findChild<QTreeWidget *>("TreeView1");
        tree->setCurrentItem(node(tree, "病程"));
        if (field == "edt_sort")
            form.findChild<QLineEdit *>(field)->setText("x");
        else if (field == "cb_dept")
            form.findChild<QComboBox *>(field)->setCurrentIndex(form.findChild<QComboBox *>(field)->findData("03"));
        else
            form.findChild<QCheckBox *>(field)->click();
        // Set up after the first node is chosen, so it records only what the change of node brings
        // up.
        MessageRecorder recorder(answer);
        tree->setCurrentItem(node(tree, "护理"));
        QCOMPARE(recorder.texts().value(0), QStringLiteral("[病程] 数据已改变 ,是否保存?"));
        if (answer == MessageButton::No) {
            QCOMPARE(values(f.database(), stored), before);
            continue;
        }
        // One column changes for most fields. Clearing chk_kszy changes two, from "1|1|02|1" to
        // "1|0||1", because a category that is no longer reserved also loses its department. An
        // order of "x" is not a number and is stored as 0.
        const QString expected = field == "chk_enable" ? "0|1|02|1"
            : field == "chk_kszy"                      ? "1|0||1"
            : field == "edt_sort"                      ? "1|1|02|0"
                                                       : "1|1|03|1";
        QCOMPARE(values(f.database(), stored), expected);
        // Nothing changed since: closing asks nothing.
        recorder.clear();
        form.findChild<QPushButton *>("btn_exit")->click();
        QCOMPARE(recorder.count(), 0);
    }
}

// Runs several steps on one seeded database, so their order counts: the refused save leaves the
// change pending, and that pending change is what the exit button then asks about.
void TestBusinessDomains::departments()
{
    ProgramFixture f("admindesk");
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    QVERIFY2(seed(f.database()), qPrintable(f.database().error()));
    Tfm_Ywhdedt form(nullptr, TDMod::DocumentContextOf(DMod));
    auto *tree = form.findChild<QTreeWidget *>("TreeView1");
    QCOMPARE(tree->topLevelItemCount(), 2);
    tree->setCurrentItem(node(tree, "病程"));
    auto *department = form.findChild<QComboBox *>("cb_dept");
    // Of the two departments named "内科" the category's own is chosen.
    QCOMPARE(department->currentData().toString(), QStringLiteral("02"));
    QVERIFY(department->isEnabled());

    // Reserved without a department: refused, nothing stored.
    tree->setCurrentItem(node(tree, "护理"));
    // This category is seeded as not reserved and without a department, so one click makes it
    // reserved with nothing chosen.
    form.findChild<QCheckBox *>("chk_kszy")->click();
    QVERIFY(department->isEnabled());
    form.findChild<QPushButton *>("btn_save")->click();
    QCOMPARE(f.messages().texts(), QStringList{"请选择专用科室！"});
    QCOMPARE(values(f.database(), "select kszy from Emr_Ywhd where ywhdflbh = 'EMR0102'"), QStringLiteral("0"));

    // Closing with the change asks; "否" closes without storing.
    MessageRecorder no(MessageButton::No);
    form.findChild<QPushButton *>("btn_exit")->click();
    QCOMPARE(no.texts(), QStringList{"[护理] 数据已改变 ,是否保存?"});

    // An item's order: "x" stores 0.
    Tfm_Ywhdedt again(nullptr, TDMod::DocumentContextOf(DMod));
    auto *items = again.findChild<QTreeWidget *>("TreeView1");
    items->setCurrentItem(node(items, "首次病程"));
    again.findChild<QLineEdit *>("edt_subsort")->setText("x");
    // Turns the seeded 1 into 0, so that the "0|0" below proves both fields were stored.
    again.findChild<QCheckBox *>("chk_subenable")->click();
    again.findChild<QPushButton *>("btn_save")->click();
    QCOMPARE(values(f.database(), "select enable, sort from Emr_ywhdMx where bh = 'EMR010101'"), QStringLiteral("0|0"));
    // Still only the closing question: saving the item in the second form raised no message.
    QCOMPARE(no.count(), 1);
}

void TestBusinessDomains::rowGone()
{
    ProgramFixture f("admindesk");
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    QVERIFY2(seed(f.database()), qPrintable(f.database().error()));
    Tfm_Ywhdedt form(nullptr, TDMod::DocumentContextOf(DMod));
    auto *tree = form.findChild<QTreeWidget *>("TreeView1");
    tree->setCurrentItem(node(tree, "护理"));
    // Deleted after the form has loaded the node, as if another user had removed it. The save then
    // finds no row to change and must report a failure instead of passing in silence.
    QVERIFY(f.database().exec("delete from Emr_Ywhd where ywhdflbh = 'EMR0102'"));
    form.findChild<QPushButton *>("btn_save")->click();
    QCOMPARE(f.messages().texts(), QStringList{"保存失败！"});
    QCOMPARE(f.messages().captions(), QStringList{"错误："});
}

QTEST_MAIN(TestBusinessDomains)
#include "test_businessdomains.moc"
