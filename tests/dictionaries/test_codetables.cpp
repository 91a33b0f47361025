/*
 * Drives the form Tfm_EasySet by its buttons and line edit and then reads the tables to see what
 * was stored, while one test calls CodeTableStore itself to race a second connection. Rows are
 * inserted before a form is built, so that it opens on known data. The helper enabled() turns the
 * button states into digits, which tells browsing from entering: with only 2 and 4 enabled, an
 * entry is under way and waits to be saved or dropped. Messages are recorded and compared in
 * order.
 */
#include "core/db/tdatabase.h"
#include "core/datamodule/tdmod.h"
#include "lookups/Frm_EasySet.h"
#include "lookups/codetablestore.h"
#include "tests/dictionaries/dictionarytesting.h"
#include "tests/support/otherseat.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

using namespace DictionaryTesting;

// The code-table editor of positions, titles and occupations on both back ends: the next code, the
// rows addressed by code, the name rules, a position in use and a failed write.
class TestCodeTables : public QObject {
    Q_OBJECT
private slots:
    void nextCode_data();
    void nextCode();
    void twoSeats();
    void titles();
    void rules_data() { TestDatabase::addBackendRows(); }
    void rules();
    void failedWrite_data() { TestDatabase::addBackendRows(); }
    void failedWrite();
};

namespace {

QPushButton *button(QWidget *form, const char *name)
{
    return child<QPushButton>(form, name);
}

// Gives the last digit of the name of each enabled button in ascending order, so {"2", "4"} stands
// for suiButton2 and suiButton4 alone.
QStringList enabled(QWidget *form)
{
    QStringList result;
    for (const char *name : {"suiButton1", "suiButton2", "suiButton3", "suiButton4", "suiButton5", "suiButton6"})
        if (button(form, name)->isEnabled())
            result << QString::fromLatin1(name).right(1);
    return result;
}

void chooseRow(QWidget *form, int row)
{
    child<QTableWidget>(form, "DBGridEh1")->setCurrentCell(row, 1);
}

}

void TestCodeTables::nextCode_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QStringList>("codes");
    QTest::addColumn<QString>("next");
    // The next code is one more than the highest number, padded to at least two digits: 10 gives
    // 11 and 99 grows to 100. A1 is no number, so 9 decides and gives 10, though A1 sorts after it
    // as text.
    for (const QString &b : TestDatabase::backendNames()) {
        // Streams the back end as the first column and returns a pointer to the row, so the caller
        // adds the other two columns through *row(...). The back end in the tag keeps the row
        // names distinct.
        auto row = [&](const char *tag) { return &(QTest::newRow(qPrintable(b + ": " + tag)) << b); };
        *row("empty") << QStringList{} << "01";
        *row("after 09 and 10") << QStringList{"09", "10"} << "11";
        *row("after 99") << QStringList{"99"} << "100";
        *row("a code of no number skipped") << QStringList{"A1", "9"} << "10";
    }
}

void TestCodeTables::nextCode()
{
    QFETCH(QStringList, codes);
    QFETCH(QString, next);
    ProgramFixture f("admindesk");
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    for (const QString &code : codes)
        QVERIFY(f.database().exec("insert into EMR_ZW (BH, MC) values (:b, :m)", {{":b", code}, {":m", "名" + code}}));
    Tfm_EasySet form(nullptr, QStringLiteral("职位"), TDMod::DocumentContextOf(DMod));
    // A fresh form has all six enabled; adding leaves 2 and 4, and a completed save swaps these
    // for the other four.
    QCOMPARE(enabled(&form), (QStringList{"1", "2", "3", "4", "5", "6"}));
    button(&form, "suiButton1")->click();
    QCOMPARE(enabled(&form), (QStringList{"2", "4"}));
    child<QLineEdit>(&form, "Edit1")->setText("主任");
    button(&form, "suiButton2")->click();
    QCOMPARE(f.database().rows("select BH from EMR_ZW where MC = '主任'"), QStringList{next});
    QCOMPARE(enabled(&form), (QStringList{"1", "3", "5", "6"}));
    QCOMPARE(child<QLineEdit>(&form, "Edit1")->text(), QString());
    QCOMPARE(f.messages().count(), 0);
}

// Another seat stores a code while this one is numbering: the insert meets the unique code and is
// retried with the next one.
void TestCodeTables::twoSeats()
{
    ConnectionSettings server;
    if (!TestDatabase::serverSettings(&server))
        QSKIP("needs the server (EMR_TEST_PG); the local file lets one writer in at a time");
    TestDatabase t(QStringLiteral("postgresql"), TestDatabase::Schema::Full);
    QVERIFY2(t.isValid(), qPrintable(t.error()));
    // On an empty table this store would also start with 01, so the stored 02 shows that it met
    // the other seat's row and went on.
    OtherSeat other(t.settings(), "insert into EMR_ZC (BH, MC) values ('01', '别处的')");
    CodeTableStore store(t.db(), QStringLiteral("EMR_ZC"));
    QString code;
    const CodeTableStore::Check check = store.Add(QStringLiteral("主治医师"), &code);
    // The other seat must be finished before the table is read below.
    other.join();
    QCOMPARE(int(check), int(CodeTableStore::Check::Stored));
    QCOMPARE(code, QStringLiteral("02"));
    QCOMPARE(t.rows("select BH, MC from EMR_ZC order by BH"), (QStringList{"01|别处的", "02|主治医师"}));
}

void TestCodeTables::titles()
{
    const QString titles[] = {"职位", "职称", "职业"};
    const QString tables[] = {"EMR_ZW", "EMR_ZC", "EMR_ZY"};
    for (int i = 0; i < 3; ++i) {
        Tfm_EasySet::Table table;
        QVERIFY(Tfm_EasySet::TableOfTitle(titles[i], &table));
        // Joined into one string, the three fields are checked by a single comparison, for example
        // EMR_ZW|职位|职位名称.
        QCOMPARE(table.table + "|" + table.caption + "|" + table.label, tables[i] + "|" + titles[i] + "|" + titles[i] + "名称");
    }
    Tfm_EasySet::Table none;
    QVERIFY(!Tfm_EasySet::TableOfTitle(QStringLiteral("科室"), &none));
}

void TestCodeTables::rules()
{
    ProgramFixture f("admindesk");
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    TestDatabase &t = f.database();
    QVERIFY(t.exec("insert into EMR_ZW (BH, MC) values ('01', '主任')"));
    // A second row of the same name is inserted directly, since the form refuses a taken name.
    QVERIFY(t.exec("insert into EMR_ZW (BH, MC) values ('02', '主任')"));
    QVERIFY(t.exec("insert into EMR_ZW (BH, MC) values ('03', '科员')"));
    QVERIFY(t.exec("insert into EMR_YHB (GZKH, XM, ZWBH) values ('u1', '用户', '03')"));
    Tfm_EasySet form(nullptr, QStringLiteral("职位"), TDMod::DocumentContextOf(DMod));
    QCOMPARE(form.windowTitle(), QStringLiteral("职位"));
    QCOMPARE(child<QLabel>(&form, "Label1")->text(), QStringLiteral("职位名称"));
    auto *grid = child<QTableWidget>(&form, "DBGridEh1");
    QVERIFY(grid->isColumnHidden(0));
    QCOMPARE(grid->horizontalHeaderItem(1)->text(), QStringLiteral("职位"));
    auto *edit = child<QLineEdit>(&form, "Edit1");
    QCOMPARE(edit->text(), QStringLiteral("主任"));

    // "修改" of the second of two rows of one name changes that row only.
    chooseRow(&form, 1);
    // The current row holds code 02; an update by name would also have changed 01.
    button(&form, "suiButton6")->click();
    edit->setText("副主任");
    button(&form, "suiButton2")->click();
    QCOMPARE(t.rows("select BH, MC from EMR_ZW order by BH"), (QStringList{"01|主任", "02|副主任", "03|科员"}));

    // Empty and taken names are refused in both modes, the edit keeping its text.
    const QString empty = QStringLiteral("职位名称不能为空！");
    const QString taken = QStringLiteral("该名称已存在,请返回更改！");
    f.messages().clear();
    // Four refusals follow in order: a blank and then 主任, held by 01, while changing; an edit
    // emptied for the new entry and then 科员, held by 03, while adding.
    chooseRow(&form, 1);
    button(&form, "suiButton6")->click();
    edit->setText(" ");
    button(&form, "suiButton2")->click();
    edit->setText("主任");
    button(&form, "suiButton2")->click();
    QCOMPARE(edit->text(), QStringLiteral("主任"));
    button(&form, "suiButton4")->click();
    button(&form, "suiButton1")->click();
    button(&form, "suiButton2")->click();
    edit->setText("科员");
    button(&form, "suiButton2")->click();
    QCOMPARE(f.messages().texts(), (QStringList{empty, taken, empty, taken}));
    QCOMPARE(t.rows("select count(*) from EMR_ZW"), QStringList{"3"});
    // suiButton3 is disabled until the adding mode ends.
    button(&form, "suiButton4")->click();

    // A position a user holds stays; the other goes alone.
    MessageRecorder yes(MessageButton::Yes);
    // Row 2 is code 03, which user u1 holds in ZWBH. The question comes before the check for use,
    // so Yes is answered first and the refusal follows.
    chooseRow(&form, 2);
    button(&form, "suiButton3")->click();
    QCOMPARE(yes.texts(), (QStringList{"您是否真的要删除!", "职位正在使用，不能删除！"}));
    chooseRow(&form, 0);
    button(&form, "suiButton3")->click();
    QCOMPARE(t.rows("select BH, MC from EMR_ZW order by BH"), (QStringList{"02|副主任", "03|科员"}));
    QCOMPARE(grid->rowCount(), 2);
}

void TestCodeTables::failedWrite()
{
    ProgramFixture f("admindesk");
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    QVERIFY(refuse(f.database(), "insert", "EMR_ZY"));
    Tfm_EasySet form(nullptr, QStringLiteral("职业"), TDMod::DocumentContextOf(DMod));
    button(&form, "suiButton1")->click();
    child<QLineEdit>(&form, "Edit1")->setText("教师");
    button(&form, "suiButton2")->click();
    QCOMPARE(f.messages().texts(), QStringList{"保存失败！"});
    QCOMPARE(f.messages().captions(), QStringList{"错误："});
    QCOMPARE(child<QLineEdit>(&form, "Edit1")->text(), QStringLiteral("教师"));
    // The entry stays open with its text, so the save can be tried again.
    QCOMPARE(enabled(&form), (QStringList{"2", "4"}));
    // "保存" on an empty table in mode "change" does nothing.
    Tfm_EasySet empty(nullptr, QStringLiteral("职称"), TDMod::DocumentContextOf(DMod));
    // The count of 1 below is the message of the failed insert above; this click adds none.
    button(&empty, "suiButton2")->click();
    QCOMPARE(f.messages().count(), 1);
    QVERIFY(f.database().rows("select BH from EMR_ZC").isEmpty());
}

QTEST_MAIN(TestCodeTables)
#include "test_codetables.moc"
