/*
 * Drives the two settings forms through their own controls and then judges them by the stored rows
 * and the recorded messages. A test builds its ProgramFixture first, puts its rows in and then
 * constructs the form, which shows lists and values from the tables at once. Rows are set up
 * through fixture.database() and read back through fixture.moduleDb(). choose fills in a limit,
 * limitRows gives the stored limits as text, and refuseInserts makes the database itself turn a
 * write down.
 */
#include "admindesk/settings/Frm_autosavebl.h"
#include "admindesk/settings/Frm_timecontrol.h"
#include "core/datamodule/tdmod.h"
#include "core/db/tdatabase.h"
#include "core/db/tquery.h"
#include "tests/support/programfixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QtTest>

// The record time limits and the automatic saving settings: the rows they write, their refusals and
// the messages that follow only a write that succeeded.
class TestAdminSettings : public QObject {
    Q_OBJECT
private slots:
    void serials_data() { TestDatabase::addBackendRows(); }
    void serials();
    void limitValues_data();
    void limitValues();
    void refusals_data() { TestDatabase::addBackendRows(); }
    void refusals();
    void deleteRows_data() { TestDatabase::addBackendRows(); }
    void deleteRows();
    void archivingPage_data() { TestDatabase::addBackendRows(); }
    void archivingPage();
    void autosave_data();
    void autosave();
    void autosaveRefusedWrite_data() { TestDatabase::addBackendRows(); }
    void autosaveRefusedWrite();
};

namespace {

// One text serves both a missing item and an empty limit, so refusals() and the "empty" row of
// limitValues() share it.
const QString kEmpty = QStringLiteral("项目名称或时限不能为空！");
const QString kHeld = QStringLiteral("该项目名称已存在，请先删除该记录再重新设置");

// One string per stored limit, in BH order, its columns joined by '|'. SX goes through
// QString::number, which drops trailing zeros and keeps six significant digits: 8.00 reads "8" and
// 9999.99 is still whole.
QStringList limitRows(TDataBase &db)
{
    TQuery query;
    db.ExecSql(query, QStringLiteral("SELECT BH, SXXM, SXYWYNO, SX, Event FROM EMR_BlWriteControl ORDER BY BH"));
    QStringList rows;
    for (query.First(); !query.Eof(); query.Next())
        rows << QStringList{query.AsString(QStringLiteral("BH")), query.AsString(QStringLiteral("SXXM")),
                            query.AsString(QStringLiteral("SXYWYNO")),
                            QString::number(query.AsFloat(QStringLiteral("SX"))), query.AsString(QStringLiteral("Event"))}
                    .join(QLatin1Char('|'));
    return rows;
}

// The ids 10 and 40 resemble neither a serial nor a list index, so a row that stored one of those
// instead of the item's id would show. The second item is disabled on purpose: the form has to
// offer it too.
bool addBusinessItems(TestDatabase &db)
{
    return db.exec(QStringLiteral("INSERT INTO Emr_ywhdMx (id, bh, mc, enable, sort) VALUES "
                                  "(10, 'EMR030101', '首次病程记录', 1, 1), (40, 'EMR050101', '出院记录', 0, 2)"));
}

// Fills the form in without saving. An item that is not in the list gives index -1 and so leaves
// none chosen; event 0 is "入院之后" and 1 is "出院之后".
void choose(Tfm_timecontrol &form, const QString &item, const QString &hours, int event = 0)
{
    form.DBLookupComboBox1->setCurrentIndex(form.DBLookupComboBox1->findText(item));
    form.adv_sx->setText(hours);
    form.cb_event->setCurrentIndex(event);
}

// A trigger that refuses every insert into the table.
bool refuseInserts(TestDatabase &db, const QString &table)
{
    // SQLite can raise the error in the trigger body, while PostgreSQL needs a function for it.
    // The SQLite trigger covers inserts alone and the PostgreSQL one updates as well. The names
    // are fixed, so one database can take this call once.
    if (db.isSqlite())
        return db.exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON %1 BEGIN SELECT RAISE(ABORT, 'refused'); "
                                      "END").arg(table));
    return db.exec(QStringLiteral("CREATE FUNCTION refuse() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'refused'; "
                                  "END $$ LANGUAGE plpgsql"))
        && db.exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT OR UPDATE ON %1 FOR EACH ROW EXECUTE FUNCTION "
                                  "refuse()").arg(table));
}

} // namespace

// The first limit gets "000001", the one after "000009" gets "000010"; the item's id is stored.
void TestAdminSettings::serials()
{
    ProgramFixture fixture(QStringLiteral("admindesk"));
    QVERIFY2(fixture.isValid(), qPrintable(fixture.error()));
    QVERIFY(addBusinessItems(fixture.database()));
    Tfm_timecontrol form;
    QCOMPARE(form.DBLookupComboBox1->count(), 2);  // enabled or not
    QCOMPARE(form.adv_sx->text(), QStringLiteral("0.00"));
    QCOMPARE(form.cb_event->currentText(), QStringLiteral("入院之后"));
    choose(form, QStringLiteral("首次病程记录"), QStringLiteral("8"));
    form.suiButton1->click();
    QCOMPARE(limitRows(fixture.moduleDb()), QStringList{QStringLiteral("000001|首次病程记录|10|8|入院之后")});
    // The serial is changed behind the open form, so the next one can come only from the table.
    // Going from "000009" to "000010" also shows that it is counted as a number and padded again
    // to six digits.
    QVERIFY(fixture.database().exec(QStringLiteral("UPDATE EMR_BlWriteControl SET BH = '000009'")));
    choose(form, QStringLiteral("出院记录"), QStringLiteral("24"), 1);
    form.suiButton1->click();
    // limitRows sorts by BH, which puts the newest serial last.
    QCOMPARE(limitRows(fixture.moduleDb()).last(), QStringLiteral("000010|出院记录|40|24|出院之后"));
    QCOMPARE(form.DBGridEh1->rowCount(), 2);
    QCOMPARE(fixture.messages().count(), 0);
}

// The accepted rows give the text limitRows is to show for SX, so "0.00" typed is "0" stored.
// "9999.99" and "10000" stand on either side of the upper bound, and "1,5" shows that a comma is
// not taken as a decimal point.
void TestAdminSettings::limitValues_data()
{
    TestDatabase::addBackendColumn();
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");  // "" when refused
    QTest::addColumn<QString>("message");
    for (const QString &backend : TestDatabase::backendNames()) {
        const QByteArray b = backend.toLatin1();
        QTest::newRow(b + " zero") << backend << "0.00" << "0" << "";
        QTest::newRow(b + " 12.5") << backend << "12.5" << "12.5" << "";
        QTest::newRow(b + " largest") << backend << "9999.99" << "9999.99" << "";
        QTest::newRow(b + " too large") << backend << "10000" << "" << "时限必须是0到9999.99之间的数！";
        QTest::newRow(b + " not a number") << backend << "1,5" << "" << "时限必须是0到9999.99之间的数！";
        QTest::newRow(b + " empty") << backend << "" << "" << kEmpty;
    }
}

// Both outcomes run through the same steps: an empty stored value means one message and no row,
// any other means one row and no message.
void TestAdminSettings::limitValues()
{
    QFETCH(QString, backend);
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    QFETCH(QString, message);
    ProgramFixture fixture(backend, QStringLiteral("admindesk"), ProgramFixture::NoSkin, MessageButton::Ok);
    QVERIFY2(fixture.isValid(), qPrintable(fixture.error()));
    QVERIFY(addBusinessItems(fixture.database()));
    Tfm_timecontrol form;
    choose(form, QStringLiteral("首次病程记录"), typed);
    form.suiButton1->click();
    if (stored.isEmpty()) {
        QCOMPARE(fixture.messages().texts(), QStringList{message});
        QVERIFY(limitRows(fixture.moduleDb()).isEmpty());
        return;
    }
    QCOMPARE(fixture.messages().count(), 0);
    QCOMPARE(limitRows(fixture.moduleDb()), QStringList{QStringLiteral("000001|首次病程记录|10|") + stored +
                                                        QStringLiteral("|入院之后")});
    // The grid shows two decimals whatever was typed: 12.5 is "12.50" here, though limitRows gives
    // it as "12.5".
    QCOMPARE(form.DBGridEh1->item(0, 2)->text(), QString::number(stored.toDouble(), 'f', 2));
}

// No item chosen, a name already held, and a refused insert: nothing is stored or reported done.
void TestAdminSettings::refusals()
{
    ProgramFixture fixture(QStringLiteral("admindesk"));
    QVERIFY2(fixture.isValid(), qPrintable(fixture.error()));
    QVERIFY(addBusinessItems(fixture.database()));
    Tfm_timecontrol form;
    // Only the limit is filled in. The new form has no item chosen, so it is the missing name that
    // is refused.
    form.adv_sx->setText(QStringLiteral("5"));
    form.suiButton1->click();
    QCOMPARE(fixture.messages().texts(), QStringList{kEmpty});
    QCOMPARE(fixture.messages().captions(), QStringList{QStringLiteral("错误：")});

    choose(form, QStringLiteral("首次病程记录"), QStringLiteral("5"));
    form.suiButton1->click();
    // Hours and event differ from the stored row and the name alone is the same. The refusal
    // therefore rests on the name, and the row has to keep its 5 hours and its first event.
    choose(form, QStringLiteral("首次病程记录"), QStringLiteral("7"), 1);
    // Cleared so that the comparison below sees this click's message alone.
    fixture.messages().clear();
    form.suiButton1->click();
    QCOMPARE(fixture.messages().texts(), QStringList{kHeld});
    QCOMPARE(limitRows(fixture.moduleDb()), QStringList{QStringLiteral("000001|首次病程记录|10|5|入院之后")});

    // The trigger comes after the first limit is stored, for it would have refused that one too.
    // "出院记录" is not held yet, so the save gets past the form's own checks and fails in the
    // database.
    QVERIFY(refuseInserts(fixture.database(), QStringLiteral("EMR_BlWriteControl")));
    choose(form, QStringLiteral("出院记录"), QStringLiteral("3"));
    fixture.messages().clear();
    form.suiButton1->click();
    QCOMPARE(fixture.messages().count(), 1);
    // Only the opening words are compared; what follows them is left open.
    QVERIFY(fixture.messages().texts().at(0).startsWith(QStringLiteral("保存失败！")));
    QCOMPARE(limitRows(fixture.moduleDb()).size(), 1);
    QCOMPARE(form.DBGridEh1->rowCount(), 1);
}

// "删除" asks first; on an empty list it then says so; otherwise the selected row goes by its BH.
void TestAdminSettings::deleteRows()
{
    // Yes is given as the answer here, where other tests give Ok, because the deletion asks before
    // it goes on.
    QFETCH(QString, backend);
    ProgramFixture fixture(backend, QStringLiteral("admindesk"), ProgramFixture::NoSkin, MessageButton::Yes);
    QVERIFY2(fixture.isValid(), qPrintable(fixture.error()));
    QVERIFY(addBusinessItems(fixture.database()));
    Tfm_timecontrol form;
    form.suiButton2->click();
    QCOMPARE(fixture.messages().texts(),
             (QStringList{QStringLiteral("您是否真的要删除!"), QStringLiteral("请选择你要删除的记录！")}));
    // The two saves take the serials "000001" and "000002". Selecting grid row 1 therefore means
    // the second limit, and the first must be the one left in both table and grid.
    choose(form, QStringLiteral("首次病程记录"), QStringLiteral("5"));
    form.suiButton1->click();
    choose(form, QStringLiteral("出院记录"), QStringLiteral("6"));
    form.suiButton1->click();
    form.DBGridEh1->selectRow(1);
    form.suiButton2->click();
    QCOMPARE(limitRows(fixture.moduleDb()), QStringList{QStringLiteral("000001|首次病程记录|10|5|入院之后")});
    QCOMPARE(form.DBGridEh1->rowCount(), 1);
    QCOMPARE(form.DBGridEh1->item(0, 0)->text(), QStringLiteral("首次病程记录"));
}

void TestAdminSettings::archivingPage()
{
    ProgramFixture fixture(QStringLiteral("admindesk"));
    QVERIFY2(fixture.isValid(), qPrintable(fixture.error()));
    // An UPDATE adds no row, so this relies on the database already holding the archiving row with
    // id 1. 72.5 is then shown with two decimals, as "72.50".
    QVERIFY(fixture.database().exec(QStringLiteral("UPDATE EMR_BlGDControl SET SX = 72.5 WHERE id = 1")));
    Tfm_timecontrol form;
    QCOMPARE(form.suiPageControl1->currentWidget(), form.suiTabSheet1);
    form.suiPageControl1->setCurrentWidget(form.suiTabSheet2);
    QCOMPARE(form.AdvEdit1->text(), QStringLiteral("72.50"));
    // The page shows its value but lets nobody change it: the field and both buttons stay
    // disabled.
    QVERIFY(!form.AdvEdit1->isEnabled());
    QVERIFY(!form.suiButton3->isEnabled());
    QVERIFY(!form.suiButton4->isEnabled());
}

// stored tells whether the click is to reach the table. An unticked box does not make the interval
// void: 15 is written together with the switch set to 0.
void TestAdminSettings::autosave_data()
{
    TestDatabase::addBackendColumn();
    QTest::addColumn<bool>("on");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("stored");
    for (const QString &backend : TestDatabase::backendNames()) {
        const QByteArray b = backend.toLatin1();
        QTest::newRow(b + " on, 5") << backend << true << "5" << true;
        QTest::newRow(b + " unticked keeps the interval") << backend << false << "15" << true;
        QTest::newRow(b + " abc refused") << backend << true << "abc" << false;
        QTest::newRow(b + " empty refused") << backend << true << "" << false;
    }
}

void TestAdminSettings::autosave()
{
    QFETCH(QString, backend);
    QFETCH(bool, on);
    QFETCH(QString, typed);
    QFETCH(bool, stored);
    ProgramFixture fixture(backend, QStringLiteral("admindesk"), ProgramFixture::NoSkin, MessageButton::Ok);
    QVERIFY2(fixture.isValid(), qPrintable(fixture.error()));
    // The starting values 1 and 9 differ from what the rows type, so a refused click is recognised
    // by finding them unchanged.
    QVERIFY(fixture.database().exec(QStringLiteral("UPDATE Emr_Gconfig SET BlZDBC = 1, BLZDBCSJ = 9 WHERE ID = 1")));
    Tfm_autosavebl form;
    QVERIFY(form.chk1->isChecked());
    QCOMPARE(form.AdvEdit1->text(), QStringLiteral("9"));
    form.chk1->setChecked(on);
    form.AdvEdit1->setText(typed);
    form.btn1->click();
    TQuery query;
    fixture.moduleDb().ExecSql(query, QStringLiteral("SELECT BlZDBC, BLZDBCSJ FROM Emr_Gconfig WHERE ID = 1"));
    // After a refusal both columns are checked, since neither may be written without the other.
    QCOMPARE(query.AsInteger(QStringLiteral("BlZDBC")), stored ? int(on) : 1);
    QCOMPARE(query.AsInteger(QStringLiteral("BLZDBCSJ")), stored ? typed.toInt() : 9);
    // Either way the click gives one message, and the next line demands the success text exactly
    // when the row was stored.
    QCOMPARE(fixture.messages().count(), 1);
    QCOMPARE(fixture.messages().texts().at(0) == QStringLiteral("设置成功！"), stored);
}

// "设置成功！" follows only a write that succeeded.
void TestAdminSettings::autosaveRefusedWrite()
{
    ProgramFixture fixture(QStringLiteral("admindesk"));
    QVERIFY2(fixture.isValid(), qPrintable(fixture.error()));
    QVERIFY(refuseInserts(fixture.database(), QStringLiteral("Emr_Gconfig")));
    // refuseInserts leaves updates free on SQLite, so a second trigger closes that way too. With
    // both in place the save fails whether it inserts or updates.
    if (fixture.database().isSqlite())
        QVERIFY(fixture.database().exec(QStringLiteral("CREATE TRIGGER refuseUpdate BEFORE UPDATE ON Emr_Gconfig BEGIN "
                                                       "SELECT RAISE(ABORT, 'refused'); END")));
    Tfm_autosavebl form;
    // 3 is a valid interval, so the failure can come only from the database.
    form.AdvEdit1->setText(QStringLiteral("3"));
    form.btn1->click();
    QCOMPARE(fixture.messages().count(), 1);
    QVERIFY(fixture.messages().texts().at(0).startsWith(QStringLiteral("保存失败！")));
}

QTEST_MAIN(TestAdminSettings)
#include "test_adminsettings.moc"
