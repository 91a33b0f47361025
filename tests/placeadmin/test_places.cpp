/*
 * Exercises the department, ward and bed forms and the bed store, then reads the stored rows back
 * with plain SQL to see what was really written. A ProgramFixture comes first in each test and
 * supplies the database and the recorded messages. The form tests sign a user in before a form is
 * made, because new and changed rows carry that user's name. They then fill fields and press
 * buttons by object name, while the store tests call Add, Change and Remove directly with fixed
 * times. Where a deletion needs an answer, the test creates its own MessageRecorder just before
 * the question.
 */
#include "admindesk/places/Frm_cwhset.h"
#include "admindesk/places/bedstore.h"
#include "admindesk/places/placeform.h"
#include "core/access/cperson.h"
#include "core/datamodule/tdmod.h"
#include "core/db/tdatabase.h"
#include "core/db/tquery.h"
#include "tests/support/programfixture.h"
#include "tests/support/refusal.h"

#include <QComboBox>
#include <QDateTime>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSemaphore>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStandardItemModel>
#include <QTableView>
#include <QThread>
#include <QtTest>
#include <thread>

// admindesk's departments, wards and beds, their stores and forms, on both back ends.
class TestPlaces : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls the _data method first and runs the test once for each row it adds, here to
    // cover the back ends.
    void departments_data() { TestDatabase::addBackendRows(); }
    void departments();
    void departmentRefusals_data() { TestDatabase::addBackendRows(); }
    void departmentRefusals();
    void wards_data() { TestDatabase::addBackendRows(); }
    void wards();
    void bedChecks_data();
    void bedChecks();
    void bedStore_data() { TestDatabase::addBackendRows(); }
    void bedStore();
    void bedForm_data() { TestDatabase::addBackendRows(); }
    void bedForm();
    // Has no data method, as it runs on the server alone.
    void twoSeatsNewBeds();
};

namespace {

using Bed = BedStore::Result;

bool signIn(ProgramFixture &f)
{
    // The user must be stored before LoadUser can find it. Its number is 9001, but the rows are
    // stamped with the name 用户9001.
    return f.addUser(ProgramFixture::User("9001", "admin-1")) && DMod->Person->LoadUser("9001");
}

void press(QWidget &form, const char *name)
{
    // click does nothing on a disabled button, so a press that had no effect shows up in the
    // checks after it, not here.
    form.findChild<QPushButton *>(QString::fromLatin1(name))->click();
}

QLineEdit *edit(QWidget &form, const char *name)
{
    return form.findChild<QLineEdit *>(QString::fromLatin1(name));
}

bool enabled(QWidget &form, const char *name)
{
    return form.findChild<QPushButton *>(QString::fromLatin1(name))->isEnabled();
}

// "增加 修改 保存 取消 删除" as 1 (enabled) and 0.
QString states(QWidget &form)
{
    // One digit for each button in the order of the list: 11001 means add, modify and delete can
    // be pressed, save and cancel cannot.
    QString text;
    for (const char *name : {"suiButton1", "suiButton2", "suiButton3", "suiButton4", "suiButton5"})
        text += enabled(form, name) ? '1' : '0';
    return text;
}

QStringList row(TestDatabase &t, const QString &statement)
{
    // Queries the connection directly. Null becomes "-" so that it can be told from an empty text,
    // and a failed or empty select gives an empty list, which matches no expected row.
    QSqlQuery query(t.connection());
    QStringList values;
    if (query.exec(statement) && query.next())
        for (int i = 0; i < query.record().count(); ++i)
            values << (query.value(i).isNull() ? QStringLiteral("-") : query.value(i).toString());
    return values;
}

QDateTime stamp(TestDatabase &t, const QString &statement)
{
    TQuery query;
    t.db().ExecSql(query, statement);
    // Takes the column's name from the result, so a caller can pass any select of one column.
    return query.AsDateTime(query.FieldNames().value(0));
}

void nearNow(const QDateTime &value)
{
    // Validity is tested first because secsTo gives 0 for an invalid time, which would pass as
    // now. A failure here marks the test as failed but leaves only this helper; the caller goes
    // on.
    QVERIFY2(value.isValid() && qAbs(value.secsTo(QDateTime::currentDateTime())) < 60, qPrintable(value.toString()));
}

QStringList grid(QWidget &form, int column)
{
    // The model is fetched at each call, so the texts are right even if the form has put a new
    // model into the grid.
    auto *model = form.findChild<QTableView *>("DBGrid1")->model();
    QStringList values;
    for (int r = 0; r < model->rowCount(); ++r)
        values << model->index(r, column).data().toString();
    return values;
}

}

void TestPlaces::departments()
{
    ProgramFixture f("admindesk");
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    QVERIFY(signIn(f));
    TestDatabase &t = f.database();
    // Both wards are stored before the form opens, so that its ward list can offer them.
    QVERIFY(t.exec("insert into EMR_BQ (BH, BQMC) values ('B1', '一病区')"));
    QVERIFY(t.exec("insert into EMR_BQ (BH, BQMC) values ('B2', '二病区')"));
    Tfm_KsSet form(nullptr);
    form.show();
    // Modify and delete can be pressed although the table has no departments yet.
    QCOMPARE(states(form), QStringLiteral("11001"));

    // "修改" on an empty table begins a new row with the creation stamps.
    press(form, "suiButton2");
    QCOMPARE(form.CurrentState(), PlaceForm::State::Inserting);
    QCOMPARE(states(form), QStringLiteral("00111"));
    // The creator is on show before anything is saved, so the stamps are set when the row is
    // begun.
    QCOMPARE(edit(form, "edt_cjr")->text(), QStringLiteral("用户9001"));
    QVERIFY(!edit(form, "edt_cjrq")->text().isEmpty());
    edit(form, "edt_bh")->setText("02");
    edit(form, "edt_mc")->setText("外科");
    press(form, "suiButton3");
    QCOMPARE(form.CurrentState(), PlaceForm::State::Browsing);
    // Without a chosen ward the code is null.
    QCOMPARE(row(t, "select KSMC, BQBH, CJR, ZHXGR from EMR_KB where BH = '02'"),
             (QStringList{"外科", "-", "用户9001", "-"}));
    // A time written by the program cannot be compared exactly, so anything within a minute of now
    // is accepted.
    nearNow(stamp(t, "select CJRQ from EMR_KB where BH = '02'"));

    // A second one through "增加", with a ward: both of the ward's columns are written.
    press(form, "suiButton1");
    // While a row is being entered the department grid is locked, so the current row cannot change
    // under it.
    QVERIFY(!form.findChild<QTableView *>("DBGrid1")->isEnabled());
    edit(form, "edt_bh")->setText("01");
    edit(form, "edt_mc")->setText("内科");
    auto *wards = form.findChild<QComboBox *>("cbb_bq");
    QCOMPARE(wards->model()->columnCount(), 2);
    wards->setCurrentIndex(1);
    // setCurrentIndex does not emit activated, the signal sent when a user picks an entry, so the
    // test sends it itself. Entry 1 is the second ward, B2.
    emit wards->activated(1);
    press(form, "suiButton3");
    QCOMPARE(row(t, "select BQBH, BQMC from EMR_KB where BH = '01'"), (QStringList{"B2", "二病区"}));
    // Read anew, by code, on the first row.
    QCOMPARE(grid(form, 0), (QStringList{"01", "02"}));
    // Department 02 has no ward, and its null appears in the grid as an empty text.
    QCOMPARE(grid(form, 2), (QStringList{"二病区", ""}));
    QCOMPARE(edit(form, "edt_bh")->text(), QStringLiteral("01"));

    // An edit takes the change stamps at once and keeps the creation's.
    t.exec("update EMR_YHB set XM = '改名人' where GZKH = '9001'");
    // The user is renamed and loaded again so that the creator and the last modifier differ. With
    // one name for both, an overwritten creator would go unnoticed.
    DMod->Person->LoadUser("9001");
    Tfm_KsSet again(nullptr);
    again.show();
    press(again, "suiButton2");
    // Checked before saving: pressing modify alone puts the new name into the field.
    QCOMPARE(edit(again, "edt_zhxgr")->text(), QStringLiteral("改名人"));
    edit(again, "edt_dz")->setText("三楼");
    auto *ward = again.findChild<QComboBox *>("cbb_bq");
    ward->setCurrentIndex(0);
    emit ward->activated(0);
    press(again, "suiButton3");
    QCOMPARE(row(t, "select DZ, BQBH, BQMC, CJR, ZHXGR from EMR_KB where BH = '01'"),
             (QStringList{"三楼", "B1", "一病区", "用户9001", "改名人"}));
    nearNow(stamp(t, "select ZHXGRQ from EMR_KB where BH = '01'"));

    // Deleting a row only begun leaves the table as it was.
    MessageRecorder yes(MessageButton::Yes);
    press(again, "suiButton1");
    edit(again, "edt_bh")->setText("09");
    // The begun row is the one to go here. Nothing of it has reached the table, so the count stays
    // at 2.
    press(again, "suiButton5");
    QCOMPARE(again.CurrentState(), PlaceForm::State::Browsing);
    QCOMPARE(t.value("select count(*) from EMR_KB").toString(), QStringLiteral("2"));
    // A stored row goes at once.
    press(again, "suiButton5");
    // The question is asked both times, even for the row that was never stored.
    QCOMPARE(yes.texts(), (QStringList{"您是否真的要删除!", "您是否真的要删除!"}));
    // The current row was the first by code, 01, so 02 is the one left.
    QCOMPARE(t.value("select BH from EMR_KB").toString(), QStringLiteral("02"));
}

void TestPlaces::departmentRefusals()
{
    ProgramFixture f("admindesk");
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    QVERIFY(signIn(f));
    TestDatabase &t = f.database();
    QVERIFY(t.exec("insert into EMR_KB (BH, KSMC) values ('01', '内科')"));
    Tfm_KsSet form(nullptr);
    form.show();
    press(form, "suiButton1");
    // A code of blanks alone counts as empty and is refused like a missing one.
    edit(form, "edt_bh")->setText("  ");
    press(form, "suiButton3");
    QCOMPARE(f.messages().texts(), QStringList{"科室编号不能为空！"});
    QCOMPARE(form.CurrentState(), PlaceForm::State::Inserting);

    // A code the table holds: the database's own words, and the row stays for correction.
    f.messages().clear();
    // The messages were cleared just before, so the count below covers this save alone.
    edit(form, "edt_bh")->setText("01");
    edit(form, "edt_mc")->setText("重复");
    press(form, "suiButton3");
    QCOMPARE(f.messages().count(), 1);
    // The back ends word a repeated key differently, so either of two words is accepted in any
    // letter case.
    const QString text = f.messages().texts().first();
    QVERIFY2(text.contains("unique", Qt::CaseInsensitive) || text.contains("duplicate", Qt::CaseInsensitive),
             qPrintable(text));
    // The database's text is shown to the user, so it must not bring connection details with it.
    QVERIFY(!text.contains("password", Qt::CaseInsensitive));
    QCOMPARE(form.CurrentState(), PlaceForm::State::Inserting);
    QCOMPARE(edit(form, "edt_mc")->text(), QStringLiteral("重复"));
    // Correcting the code is enough: the name typed before the refusal is still in the form and is
    // saved with it.
    edit(form, "edt_bh")->setText("03");
    press(form, "suiButton3");
    QCOMPARE(form.CurrentState(), PlaceForm::State::Browsing);
    QCOMPARE(t.value("select KSMC from EMR_KB where BH = '03'").toString(), QStringLiteral("重复"));
}

void TestPlaces::wards()
{
    ProgramFixture f("admindesk");
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    QVERIFY(signIn(f));
    TestDatabase &t = f.database();
    Tfm_BqSet form(nullptr);
    form.show();
    press(form, "suiButton1");
    // The ward grid is never disabled.
    QVERIFY(form.findChild<QTableView *>("DBGrid1")->isEnabled());
    // Saving without a code is refused and the new row stays open, so the fields below complete
    // the same row.
    press(form, "suiButton3");
    QCOMPARE(f.messages().texts(), QStringList{"病区编号不能为空！"});
    edit(form, "edt_bh")->setText("B1");
    edit(form, "edt_mc")->setText("一病区");
    press(form, "suiButton3");
    QCOMPARE(row(t, "select BQMC, CJR from EMR_BQ where BH = 'B1'"), (QStringList{"一病区", "用户9001"}));
    nearNow(stamp(t, "select CJRQ from EMR_BQ where BH = 'B1'"));
    // Column 3 of the ward grid shows the creator, and the saved row is already in it.
    QCOMPARE(grid(form, 3), QStringList{"用户9001"});

    // "删除" asks with OK and Cancel; Cancel keeps the row, OK removes it.
    f.messages().clear();
    {
        // Lives in a block of its own so that it is gone before the recorder that answers OK is
        // made.
        MessageRecorder cancel(MessageButton::Cancel);
        press(form, "suiButton5");
        QCOMPARE(cancel.texts(), QStringList{"确定删除记录"});
        // The order of the buttons counts too, as the lists are compared item by item.
        QCOMPARE(cancel.requests().first().buttons, (QList<MessageButton>{MessageButton::Ok, MessageButton::Cancel}));
    }
    QCOMPARE(t.value("select count(*) from EMR_BQ").toString(), QStringLiteral("1"));
    MessageRecorder ok(MessageButton::Ok);
    press(form, "suiButton5");
    QCOMPARE(t.value("select count(*) from EMR_BQ").toString(), QStringLiteral("0"));
    QCOMPARE(grid(form, 0), QStringList());
}

void TestPlaces::bedChecks_data()
{
    // None of the test bodies fetches this column itself.
    QTest::addColumn<QString>("backend");
    QTest::addColumn<bool>("adding");
    QTest::addColumn<QString>("bed");
    QTest::addColumn<QString>("ward");
    QTest::addColumn<int>("result");
    for (const QString &b : TestDatabase::backendNames()) {
        // Starts a row with the back end already filled in, and puts its name into the tag so that
        // tags stay distinct. It returns a pointer because a lambda returning plain auto would try
        // to copy the QTestData, which cannot be copied.
        auto add = [&](const char *tag) { return &(QTest::newRow(qPrintable(b + ": " + tag)) << b); };
        *add("add without bed") << true << " " << "一病区" << int(Bed::NoBed);
        *add("add without ward") << true << "30" << " " << int(Bed::NoWard);
        *add("add a bed of another ward") << true << "12" << "二病区" << int(Bed::BedTaken);
        *add("add a bed with blanks") << true << " 12 " << "一病区" << int(Bed::BedTaken);
        *add("modify without bed") << false << "" << "一病区" << int(Bed::NoBed);
        *add("modify without ward") << false << "13" << "" << int(Bed::NoWard);
        *add("modify to another row's bed") << false << "12" << "二病区" << int(Bed::BedTaken);
        *add("modify keeping its own bed") << false << "13" << "二病区" << int(Bed::Saved);
    }
}

// Beds 12 (一病区, BH 7) and 13 (二病区, BH 8); modifications are made to bed 13.
void TestPlaces::bedChecks()
{
    QFETCH(bool, adding);
    QFETCH(QString, bed);
    QFETCH(QString, ward);
    QFETCH(int, result);
    ProgramFixture f("admindesk");
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    TestDatabase &t = f.database();
    QVERIFY(t.exec("insert into EMR_CWSET (BH, CWH, BQMC) values ('7', '12', '一病区')"));
    QVERIFY(t.exec("insert into EMR_CWSET (BH, CWH, BQMC) values ('8', '13', '二病区')"));
    // No user is signed in here: the store takes creator and modifier from the row it is given.
    BedStore store(f.moduleDb());
    BedStore::Row given;
    given.bed = bed;
    given.ward = ward;
    const QString now = QStringLiteral("2026-01-02 03:04:05");
    // Change is aimed at record 8, which is bed 13. Asking for 12 therefore meets record 7 and is
    // refused even though the ward differs, while asking for 13 meets only itself and is saved.
    QCOMPARE(int(adding ? store.Add(given, now) : store.Change("8", given, now)), result);
    // Only an Add that saves would make a third row; a refusal or a Change leaves two.
    QCOMPARE(t.value("select count(*) from EMR_CWSET").toString(),
             adding && result == int(Bed::Saved) ? QStringLiteral("3") : QStringLiteral("2"));
    QCOMPARE(t.value("select CWH from EMR_CWSET where BH = '7'").toString(), QStringLiteral("12"));
}

void TestPlaces::bedStore()
{
    ProgramFixture f("admindesk");
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    TestDatabase &t = f.database();
    QVERIFY(t.exec("insert into EMR_BQ (BH, BQMC) values ('B1', '一病区')"));
    BedStore store(f.moduleDb());
    QString number;
    BedStore::Row bed;
    // The blanks around bed and address are there to be cut off: the row read back further down
    // has the address without them.
    bed.bed = " 1 ";
    bed.ward = "一病区";
    bed.address = " 东 ";
    bed.creator = bed.modifier = "甲";
    QCOMPARE(int(store.Add(bed, "2026-01-02 03:04:05", &number)), int(Bed::Saved));
    // In an empty table numbering starts at 1.
    QCOMPARE(number, QStringLiteral("1"));
    // Record numbers that are no whole numbers do not count.
    QVERIFY(t.exec("insert into EMR_CWSET (BH, CWH, BQMC) values ('A9', '90', '一病区')"));
    QVERIFY(t.exec("insert into EMR_CWSET (BH, CWH, BQMC) values ('10', '91', '一病区')"));
    bed.bed = "2";
    bed.ward = "自由病区";
    QCOMPARE(int(store.Add(bed, "2026-01-02 03:04:05", &number)), int(Bed::Saved));
    // With 1, A9 and 10 stored, the highest whole number is 10, so the next is 11. Comparing the
    // numbers as text would put A9 on top.
    QCOMPARE(number, QStringLiteral("11"));
    // A ward typed freely: its name as typed, no code.
    QCOMPARE(row(t, "select CWH, BQBH, BQMC, DZ, CJR, CJRQ, ZHXGRQ from EMR_CWSET where BH = '11'"),
             (QStringList{"2", "", "自由病区", "东", "甲", "2026-01-02 03:04:05", "2026-01-02 03:04:05"}));
    // This ward's name is in EMR_BQ, so its code was looked up and stored with the bed.
    QCOMPARE(t.value("select BQBH from EMR_CWSET where BH = '1'").toString(), QStringLiteral("B1"));

    // A modification keeps the record number, creator and creation time, and renews the change.
    BedStore::Row change;
    change.bed = "1A";
    change.ward = "一病区";
    // The creator given here must be ignored: the row read back still names 甲, and 乙 appears as
    // the modifier alone.
    change.creator = change.modifier = "乙";
    QCOMPARE(int(store.Change("1", change, "2026-02-03 04:05:06")), int(Bed::Saved));
    QCOMPARE(row(t, "select CWH, CJR, CJRQ, ZHXGR, ZHXGRQ from EMR_CWSET where BH = '1'"),
             (QStringList{"1A", "甲", "2026-01-02 03:04:05", "乙", "2026-02-03 04:05:06"}));

    // The database refuses the change: the bed stays as it was.
    QVERIFY(refuse(t, "update", "EMR_CWSET", "new.CWH = '1B'"));
    change.bed = "1B";
    // Failed is kept apart from BedTaken: the store's own check had no objection to 1B, the
    // database did.
    QCOMPARE(int(store.Change("1", change, "2026-03-04 05:06:07")), int(Bed::Failed));
    QVERIFY(store.LastError().contains("refused by the test"));
    // Neither the bed nor the change time has moved, so nothing of the refused update remains.
    QCOMPARE(row(t, "select CWH, ZHXGRQ from EMR_CWSET where BH = '1'"), (QStringList{"1A", "2026-02-03 04:05:06"}));

    // Removing takes the one row of its record number, not another of the same bed number.
    QVERIFY(t.exec("insert into EMR_CWSET (BH, CWH, BQMC) values ('20', '1A', '二病区')"));
    // Two rows now have bed 1A, records 1 and 20, so removing by bed number would take both.
    QCOMPARE(int(store.Remove("1")), int(Bed::Saved));
    QCOMPARE(t.value("select BH from EMR_CWSET where CWH = '1A'").toString(), QStringLiteral("20"));
    // The record is gone by now, and a removal that finds no row is reported as Missing, not as
    // Saved.
    QCOMPARE(int(store.Remove("1")), int(Bed::Missing));
}

void TestPlaces::bedForm()
{
    ProgramFixture f("admindesk");
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    QVERIFY(signIn(f));
    TestDatabase &t = f.database();
    QVERIFY(t.exec("insert into EMR_BQ (BH, BQMC) values ('B1', '一病区')"));
    QVERIFY(t.exec("insert into EMR_BQ (BH, BQMC) values ('B2', '二病区')"));
    // The names and times differ from those of the signed-in user and of today, so a stamp that
    // was renewed by mistake would show.
    QVERIFY(t.exec("insert into EMR_CWSET (BH, CWH, BQBH, BQMC, CJR, CJRQ, ZHXGR, ZHXGRQ) "
                   "values ('5', '12', 'B2', '二病区', '建床人', '2025-05-05 05:05:05', '改床人', '2025-06-06 06:06:06')"));
    Tfm_CwSet form(nullptr);
    form.show();
    auto *ward = form.findChild<QComboBox *>("cbb_bq");
    QCOMPARE(ward->count(), 2);
    // The panel shows the row with its own stamps.
    QCOMPARE(edit(form, "edt_cwh")->text(), QStringLiteral("12"));
    QCOMPARE(ward->currentText(), QStringLiteral("二病区"));
    QCOMPARE(edit(form, "edt_cjr")->text(), QStringLiteral("建床人"));
    QCOMPARE(edit(form, "edt_zhxgr")->text(), QStringLiteral("改床人"));
    QVERIFY(edit(form, "edt_cjr")->isReadOnly());

    // A new bed of a number another ward has is refused and the form stays editing.
    press(form, "suiButton1");
    QVERIFY(!enabled(form, "suiButton6"));
    // The fields now name the signed-in user in place of the shown row's creator.
    QCOMPARE(edit(form, "edt_cjr")->text(), QStringLiteral("用户9001"));
    edit(form, "edt_cwh")->setText("12");
    // Types the ward instead of choosing it. The name matches a stored ward, so the saved bed
    // still gets the code B1.
    ward->setEditText("一病区");
    press(form, "suiButton3");
    QCOMPARE(f.messages().texts(), QStringList{"该床位号已存在,请返回更改！"});
    QVERIFY(form.Editing());
    edit(form, "edt_cwh")->setText("14");
    press(form, "suiButton3");
    QVERIFY(!form.Editing());
    // After a successful save the panel is emptied and does not go on showing the new bed.
    QCOMPARE(edit(form, "edt_cwh")->text(), QString());
    // The highest record number was 5, so the new bed gets 6.
    QCOMPARE(row(t, "select BH, BQBH, CJR from EMR_CWSET where CWH = '14'"), (QStringList{"6", "B1", "用户9001"}));
    QCOMPARE(grid(form, 0).size(), 2);

    // Modifying the current row keeps its number and creation, and refuses another row's bed.
    auto *view = form.findChild<QTableView *>("DBGrid1");
    // The row is found by its bed number, so the test does not depend on the order of the grid.
    const int twelve = grid(form, 0).indexOf("12");
    view->setCurrentIndex(view->model()->index(twelve, 0));
    press(form, "suiButton2");
    // Unlike for a new bed, the creator shown is the stored one.
    QCOMPARE(edit(form, "edt_cjr")->text(), QStringLiteral("建床人"));
    edit(form, "edt_cwh")->setText("14");
    f.messages().clear();
    press(form, "suiButton3");
    QCOMPARE(f.messages().texts(), QStringList{"该床位号已存在,请返回更改！"});
    edit(form, "edt_cwh")->setText("12A");
    // The remark is stored without the blanks around it.
    form.findChild<QPlainTextEdit *>("mmo_bz")->setPlainText(" 靠窗 ");
    press(form, "suiButton3");
    QCOMPARE(row(t, "select CWH, BQBH, CJR, CJRQ, ZHXGR, BZ from EMR_CWSET where BH = '5'"),
             (QStringList{"12A", "B2", "建床人", "2025-05-05 05:05:05", "用户9001", "靠窗"}));

    // "删除" takes the current row only.
    MessageRecorder yes(MessageButton::Yes);
    // The save may have rebuilt the grid, so the row is looked up again before it is made current.
    const int modified = grid(form, 0).indexOf("12A");
    view->setCurrentIndex(view->model()->index(modified, 0));
    press(form, "suiButton5");
    QCOMPARE(yes.texts(), QStringList{"您是否真的要删除!"});
    QCOMPARE(t.value("select count(*) from EMR_CWSET").toString(), QStringLiteral("1"));
    QCOMPARE(grid(form, 0), QStringList{"14"});
}

// Two administrators add a bed at once: each gets a record number of its own.
void TestPlaces::twoSeatsNewBeds()
{
    ConnectionSettings server;
    // The test needs two transactions open at the same time, so without a server it is skipped.
    if (!TestDatabase::serverSettings(&server))
        QSKIP("needs the server (EMR_TEST_PG); the local file lets one writer in at a time");
    // With no data rows to choose a back end, it is named here.
    ProgramFixture f(QStringLiteral("postgresql"), QStringLiteral("admindesk"), ProgramFixture::NoSkin,
                     MessageButton::Ok);
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    QVERIFY(f.database().exec("insert into EMR_CWSET (BH, CWH, BQMC) values ('4', '1', '一病区')"));
    const ConnectionSettings settings = f.database().settings();
    // Holds the main thread back until the other seat's insert has been sent.
    QSemaphore inserted;
    std::thread other([&] {
        {
            // A connection may be used only in the thread that opened it, so this seat opens its
            // own under its own name.
            QSqlDatabase db = QSqlDatabase::addDatabase("QPSQL", "other-seat");
            db.setHostName(settings.host());
            if (settings.port() > 0)
                db.setPort(settings.port());
            db.setDatabaseName(settings.Database);
            db.setUserName(settings.User);
            db.setPassword(settings.Password);
            const bool open = db.open() && db.transaction();
            if (open)
                QSqlQuery(db).exec("insert into EMR_CWSET (BH, CWH, BQMC) values ('5', '2', '二病区')");
            // Released even when the connection failed, as acquire would otherwise wait for ever.
            inserted.release();
            if (open) {
                // Keeps the insert uncommitted for a while, so that Add runs while record 5 is
                // taken but not yet visible to it.
                QThread::msleep(400);
                db.commit();
            }
            db.close();
        }
        // Comes after the inner block because Qt requires all handles to a connection to be gone
        // before it is removed.
        QSqlDatabase::removeDatabase("other-seat");
    });
    inserted.acquire();
    BedStore::Row bed;
    bed.bed = "3";
    bed.ward = "一病区";
    QString number;
    // Add at first can see no number above 4 and would arrive at 5, the one the other seat holds.
    // It has to end up with 6 once that seat has committed.
    const Bed result = BedStore(f.moduleDb()).Add(bed, "2026-01-02 03:04:05", &number);
    // Joined before the checks: a failing QCOMPARE leaves the function, and destroying a thread
    // that is still joinable ends the program.
    other.join();
    QCOMPARE(int(result), int(Bed::Saved));
    QCOMPARE(number, QStringLiteral("6"));
    // The other seat's bed must still be under 5, neither replaced nor lost.
    QCOMPARE(f.database().value("select CWH from EMR_CWSET where BH = '5'").toString(), QStringLiteral("2"));
}

// The forms are widgets, so the tests need the QApplication this macro sets up.
QTEST_MAIN(TestPlaces)
#include "test_places.moc"
