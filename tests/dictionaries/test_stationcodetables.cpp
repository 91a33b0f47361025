/*
 * Drives the code-table form through its grid and buttons, then compares both the grid and the
 * stored rows with what is expected. A test opens a program fixture first, seeds EMR_ZW if it
 * needs rows, and only then constructs the form, because the grid is already filled when the
 * constructor returns. Names are typed into grid cells and reach the database when suiButton2 is
 * clicked, while suiButton3 deletes without that extra step. The title given to the form selects
 * the table: 职位 works on EMR_ZW and 职称 on EMR_ZC.
 */
#include "lookups/Frm_EasySet.h"
#include "core/datamodule/tdmod.h"
#include "tests/dictionaries/dictionarytesting.h"

#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

using namespace DictionaryTesting;

// nursedesk's code-table editor, which takes the names in its grid: the next code of a new row, the
// empty name, dropping a new row, and the delete of the chosen row alone, on both back ends.
class TestStationCodeTables : public QObject {
    Q_OBJECT
private slots:
    // Qt Test pairs a slot with the one of the same name plus _data and runs the test once for
    // each row it adds, so the two names must change together.
    void newRow_data();
    void newRow();
    void emptyNameRefused_data() { TestDatabase::addBackendRows(); }
    void emptyNameRefused();
    void cancelDropsTheNewRow_data() { TestDatabase::addBackendRows(); }
    void cancelDropsTheNewRow();
    void deleteTheChosenNamesake_data() { TestDatabase::addBackendRows(); }
    void deleteTheChosenNamesake();
    void renameInTheGrid_data() { TestDatabase::addBackendRows(); }
    void renameInTheGrid();
};

namespace {

// Looked up by object name, so renaming the widget in the form breaks every test here.
QTableWidget *grid(QWidget *form)
{
    return child<QTableWidget>(form, "DBGridEh1");
}

void click(QWidget *form, const char *name)
{
    child<QPushButton>(form, name)->click();
}

// Each entry is "code|name"; one without the bar would make parts.at(1) go out of range. The first
// insert that fails ends the loop with false, and the rows before it stay in the table.
bool addRows(ProgramFixture &f, const QStringList &rows)
{
    for (const QString &row : rows) {
        const QStringList parts = row.split(QLatin1Char('|'));
        if (!f.database().exec("insert into EMR_ZW (BH, MC) values (:b, :m)", {{":b", parts.at(0)}, {":m", parts.at(1)}}))
            return false;
    }
    return true;
}

// The name of the new row typed into its cell.
void typeNewName(QWidget *form, const QString &name)
{
    // The click has to come first: it appends the empty row, which is then found as the last one.
    // Column 1 holds the name.
    click(form, "suiButton1");
    QTableWidget *table = grid(form);
    table->item(table->rowCount() - 1, 1)->setText(name);
}

}

void TestStationCodeTables::newRow_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("stored");
    for (const QString &b : TestDatabase::backendNames()) {
        // newRow() returns a reference to test data that Qt Test owns, so the address handed back
        // stays valid after the lambda ends. The backend is already streamed in, and the caller
        // adds the remaining three columns in order.
        auto row = [&](const char *tag) { return &(QTest::newRow(qPrintable(b + ": " + tag)) << b); };
        *row("empty table") << QStringList{} << "护士长" << QStringList{"01|护士长"};
        *row("after 09 and 10") << QStringList{"09|甲", "10|乙"} << "丙" << QStringList{"09|甲", "10|乙", "11|丙"};
        // Names need not differ here.
        *row("a name already there") << QStringList{"01|护士"} << "护士" << QStringList{"01|护士", "02|护士"};
    }
}

void TestStationCodeTables::newRow()
{
    QFETCH(QStringList, rows);
    QFETCH(QString, name);
    QFETCH(QStringList, stored);
    ProgramFixture f("nursedesk");
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    QVERIFY(addRows(f, rows));
    Tfm_EasySet form(nullptr, QStringLiteral("职位"), TDMod::DocumentContextOf(DMod));
    // The form is never shown, so isVisible() would be false for any button; isHidden() tells that
    // this one was hidden on purpose.
    QVERIFY(child<QPushButton>(&form, "suiButton6")->isHidden());
    typeNewName(&form, name);
    QVERIFY(child<QPushButton>(&form, "suiButton2")->isEnabled());
    click(&form, "suiButton2");
    QCOMPARE(f.messages().texts(), QStringList());
    QCOMPARE(f.database().rows("select BH, MC from EMR_ZW order by BH"), stored);
    QCOMPARE(grid(&form)->rowCount(), stored.size());
    // Saving ends the edit, which the disabled button shows.
    QVERIFY(!child<QPushButton>(&form, "suiButton2")->isEnabled());
}

void TestStationCodeTables::emptyNameRefused()
{
    ProgramFixture f("nursedesk");
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    Tfm_EasySet form(nullptr, QStringLiteral("职称"), TDMod::DocumentContextOf(DMod));
    // Two spaces count as empty, so the name is judged after trimming.
    typeNewName(&form, QStringLiteral("  "));
    click(&form, "suiButton2");
    QCOMPARE(f.messages().texts(), QStringList{QStringLiteral("职称名称不能为空!")});
    QCOMPARE(f.messages().captions(), QStringList{QStringLiteral("错误：")});
    QCOMPARE(f.database().value("select count(*) from EMR_ZC").toInt(), 0);
    // Still editing, with the row to mend.
    QCOMPARE(grid(&form)->rowCount(), 1);
    QVERIFY(child<QPushButton>(&form, "suiButton2")->isEnabled());
}

void TestStationCodeTables::cancelDropsTheNewRow()
{
    ProgramFixture f("nursedesk");
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    QVERIFY(addRows(f, {"01|护士"}));
    Tfm_EasySet form(nullptr, QStringLiteral("职位"), TDMod::DocumentContextOf(DMod));
    typeNewName(&form, QStringLiteral("护师"));
    QCOMPARE(grid(&form)->rowCount(), 2);
    click(&form, "suiButton4");
    QCOMPARE(grid(&form)->rowCount(), 1);
    QCOMPARE(grid(&form)->item(0, 1)->text(), QStringLiteral("护士"));
    // A save after the cancel must not bring the dropped row back. click() does nothing on a
    // disabled button, so the check holds whether or not the cancel disabled it.
    click(&form, "suiButton2");
    QCOMPARE(f.database().rows("select BH, MC from EMR_ZW order by BH"), QStringList{"01|护士"});
}

void TestStationCodeTables::deleteTheChosenNamesake()
{
    ProgramFixture f("nursedesk");
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    QVERIFY(addRows(f, {"01|护士", "02|护士"}));
    Tfm_EasySet form(nullptr, QStringLiteral("职位"), TDMod::DocumentContextOf(DMod));
    // Both rows carry the same name and only the code tells them apart. Row 1 is code 02, so a
    // delete by name would take 01 as well and leave the table empty.
    grid(&form)->setCurrentCell(1, 1);
    click(&form, "suiButton3");
    QCOMPARE(f.messages().count(), 0);
    QCOMPARE(f.database().rows("select BH, MC from EMR_ZW order by BH"), QStringList{"01|护士"});
    QCOMPARE(grid(&form)->rowCount(), 1);
}

void TestStationCodeTables::renameInTheGrid()
{
    ProgramFixture f("nursedesk");
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    QVERIFY(addRows(f, {"01|护士", "02|护师"}));
    Tfm_EasySet form(nullptr, QStringLiteral("职位"), TDMod::DocumentContextOf(DMod));
    // The blanks around the new name are dropped on saving, and the row keeps its code 02.
    grid(&form)->item(1, 1)->setText(QStringLiteral(" 主管护师 "));
    QVERIFY(child<QPushButton>(&form, "suiButton2")->isEnabled());
    click(&form, "suiButton2");
    QCOMPARE(f.database().rows("select BH, MC from EMR_ZW order by BH"),
             (QStringList{"01|护士", "02|主管护师"}));
}

QTEST_MAIN(TestStationCodeTables)
#include "test_stationcodetables.moc"
