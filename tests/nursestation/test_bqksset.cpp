/*
 * Drives the ward and department form through its own widgets and checks the outcome in the
 * database. Seed rows are inserted with plain SQL before the form is built, since it is expected
 * to show them from the start. A test then picks a page, clicks buttons and fills in fields, and
 * compares three things: the recorded messages, the enabled buttons and the rows of EMR_BQ or
 * EMR_KB. Each test builds its own fixture and form, so no rows or messages pass between tests on
 * purpose. Data functions put the back end first in their rows, which lets the same case run once
 * per back end.
 */
#include "nursedesk/station/Frm_BqKsSet.h"
#include "nursedesk/station/wardpage.h"
#include "tests/support/child.h"
#include "tests/support/programfixture.h"

#include "core/db/tdatabase.h"
#include "core/db/tquery.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QtTest>

// The wards and departments of the station on both back ends: the next code, a new row written only
// when saved, names kept apart and trimmed, the rows still in use, and the browsing and editing
// states of the buttons.
class TestBqKsSet : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void newWard_data();
    void newWard();
    void cancelledNewWritesNothing_data() { TestDatabase::addBackendRows(); }
    void cancelledNewWritesNothing();
    void refusedSave_data();
    void refusedSave();
    void renameAndDepartment_data() { TestDatabase::addBackendRows(); }
    void renameAndDepartment();
    void deleteInUse_data();
    void deleteInUse();
};

namespace {

// Collects the captions in the fixed order new, cancel, edit, delete, save, close. The expected
// lists below are compared element by element, so they must keep that order.
QStringList enabledButtons(const Tfm_BqKsSet &form)
{
    QStringList names;
    for (QPushButton *button : {form.btn_new, form.btn_cancel, form.btn_edit, form.btn_delete, form.btn_save, form.btn_close})
        if (button->isEnabled())
            names << button->text();
    return names;
}

// The three button states the tests expect. Edit and delete need a row to act on, so they drop out
// when the page's list is empty, while editing leaves only the two ways out of it.
const QStringList kBrowsing{QStringLiteral("新增"), QStringLiteral("修改"), QStringLiteral("删除"), QStringLiteral("关闭")};
const QStringList kEmptyBrowsing{QStringLiteral("新增"), QStringLiteral("关闭")};
const QStringList kEditing{QStringLiteral("取消"), QStringLiteral("保存")};

// Searches top-level items by the text of their first column, because the flags do not include
// Qt::MatchRecursive. Gives the first match if a name occurs twice and nullptr if it is absent.
QTreeWidgetItem *node(QTreeWidget *tree, const QString &text)
{
    const QList<QTreeWidgetItem *> found = tree->findItems(text, Qt::MatchExactly);
    return found.isEmpty() ? nullptr : found.first();
}

} // namespace

void TestBqKsSet::newWard_data()
{
    TestDatabase::addBackendColumn();
    QTest::addColumn<QStringList>("codes");
    QTest::addColumn<QString>("code");
    for (const QString &b : TestDatabase::backendNames()) {
        QTest::addRow("%s empty", qPrintable(b)) << b << QStringList() << "1";
        // The next code has to come from a numeric maximum. Compared as text, "9" is greater than
        // "10", so a text maximum plus one would give 10, which is already taken; by number it is
        // 10 + 1 = 11.
        QTest::addRow("%s after 9 and 10", qPrintable(b)) << b << QStringList{"9", "10"} << "11";
    }
}

void TestBqKsSet::newWard()
{
    QFETCH(QStringList, codes);
    QFETCH(QString, code);
    ProgramFixture f(QStringLiteral("nursedesk"));
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    // These rows go in before the form is constructed, and the button check below relies on the
    // form having loaded them by then.
    for (const QString &existing : codes)
        QVERIFY(f.database().exec(QStringLiteral("insert into EMR_BQ (BH, BQMC) values (:bh, :mc)"),
                                  {{QStringLiteral(":bh"), existing}, {QStringLiteral(":mc"), QStringLiteral("病区") + existing}}));
    Tfm_BqKsSet form(nullptr, f.moduleDb(), QStringLiteral("王护士"));
    QCOMPARE(form.PageControl1->currentIndex(), 0);
    QCOMPARE(form.PageControl1->tabText(0), QStringLiteral("病区设置"));
    QCOMPARE(enabledButtons(form), codes.isEmpty() ? kEmptyBrowsing : kBrowsing);
    form.btn_new->click();
    QCOMPARE(enabledButtons(form), kEditing);
    QCOMPARE(form.WardSheet->edt_creator->text(), QStringLiteral("王护士"));
    // With the list locked, the selection cannot move to another ward while the fields hold
    // unsaved entries.
    QVERIFY(!form.WardSheet->tree->isEnabled());
    // The blanks around the name are deliberate: the row read back below must hold it without
    // them.
    form.WardSheet->edt_name->setText(QStringLiteral("  内科病区 "));
    form.WardSheet->edt_address->setText(QStringLiteral("三楼"));
    form.btn_save->click();
    QCOMPARE(f.messages().texts(), QStringList());
    QCOMPARE(enabledButtons(form), kBrowsing);
    // A row comes back as one text with its columns joined by bars. On a new ward the creator and
    // the last changer are both the user given to the form.
    QCOMPARE(f.database().rows(QStringLiteral("select BH, BQMC, DZ, CJR, ZHXGR from EMR_BQ where BH = '%1'").arg(code)),
             QStringList{code + QStringLiteral("|内科病区|三楼|王护士|王护士")});
    // The stamps are times, not texts of a date.
    TQuery stamp;
    f.db().ExecSql(stamp, QStringLiteral("select CJRQ, ZHXGRQ from EMR_BQ where BH = :bh"), {{QStringLiteral(":bh"), code}});
    QVERIFY(stamp.AsDateTime(QStringLiteral("CJRQ")).isValid());
    // The stamp may lie on either side of the test's clock, hence the absolute value; up to two
    // minutes of difference are tolerated.
    QVERIFY(qAbs(stamp.AsDateTime(QStringLiteral("ZHXGRQ")).secsTo(QDateTime::currentDateTime())) < 120);
    // After the save the new row is the selected one, so a following edit or delete would act on
    // it.
    QCOMPARE(form.WardSheet->CurrentCode(), code);
    // The department page chooses among the wards as they are now.
    QVERIFY(form.DepartmentSheet->cb_ward->findText(QStringLiteral("内科病区")) >= 0);
}

void TestBqKsSet::cancelledNewWritesNothing()
{
    ProgramFixture f(QStringLiteral("nursedesk"));
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    Tfm_BqKsSet form(nullptr, f.moduleDb(), QStringLiteral("王护士"));
    // Both pages are tried on one form. Cancelling must return it to browsing before the next
    // round switches the page and clicks new again.
    for (int page : {0, 1}) {
        form.PageControl1->setCurrentIndex(page);
        form.btn_new->click();
        form.CurrentPage()->edt_name->setText(QStringLiteral("未保存"));
        form.btn_cancel->click();
        QCOMPARE(enabledButtons(form), kEmptyBrowsing);
        QVERIFY(form.CurrentPage()->edt_name->text().isEmpty());
    }
    // Counted once after both rounds, so a row written by either page would show here.
    QCOMPARE(f.database().value(QStringLiteral("select count(*) from EMR_BQ")).toInt(), 0);
    QCOMPARE(f.database().value(QStringLiteral("select count(*) from EMR_KB")).toInt(), 0);
}

void TestBqKsSet::refusedSave_data()
{
    TestDatabase::addBackendColumn();
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("ward");
    QTest::addColumn<QString>("message");
    for (const QString &b : TestDatabase::backendNames()) {
        // Returns a pointer because a lambda with a deduced return type drops the reference, and
        // QTestData cannot be copied. The back end is already streamed in, so the cases below
        // start with the page.
        auto row = [&b](const char *name) { return &(QTest::addRow("%s %s", qPrintable(b), name) << b); };
        *row("ward named like another") << 0 << "外科病区" << "" << "对不起,你输入的名称已经存在,请返回更改！";
        *row("with a trailing blank") << 0 << "外科病区 " << "" << "对不起,你输入的名称已经存在,请返回更改！";
        *row("empty ward name") << 0 << "  " << "" << "病区名称不能为空!";
        *row("department named like another") << 1 << "外科" << "1" << "对不起,你输入的名称已经存在,请返回更改！";
        *row("empty department name") << 1 << "" << "1" << "科室名称不能为空!";
        *row("no ward chosen") << 1 << "骨科" << "" << "病区名称不能为空!";
    }
}

void TestBqKsSet::refusedSave()
{
    QFETCH(int, page);
    QFETCH(QString, name);
    QFETCH(QString, ward);
    QFETCH(QString, message);
    ProgramFixture f(QStringLiteral("nursedesk"));
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    // One ward and one department are there beforehand, both to clash with the names tried and to
    // make the final counts 1 rather than 0.
    QVERIFY(f.database().exec(QStringLiteral("insert into EMR_BQ (BH, BQMC) values ('1', '外科病区')")));
    QVERIFY(f.database().exec(QStringLiteral("insert into EMR_KB (BH, KSMC, BQBH, BQMC) values ('1', '外科', '1', '外科病区')")));
    Tfm_BqKsSet form(nullptr, f.moduleDb(), QStringLiteral("王护士"));
    form.PageControl1->setCurrentIndex(page);
    WardPage *sheet = form.CurrentPage();
    form.btn_new->click();
    sheet->edt_name->setText(name);
    // The ward box is missing on a page that does not offer one, so the pointer is tested first.
    // When no item carries the code, findData gives -1, and setCurrentIndex(-1) leaves the box
    // without a choice.
    if (sheet->cb_ward)
        sheet->cb_ward->setCurrentIndex(sheet->cb_ward->findData(ward));
    form.btn_save->click();
    QCOMPARE(f.messages().texts(), QStringList{message});
    // Still editing with the entries, and nothing written.
    QVERIFY(form.Editing());
    QCOMPARE(enabledButtons(form), kEditing);
    // The field keeps exactly what was typed. In the case with a trailing blank, the name is
    // trimmed for the comparison but the blank stays in the field.
    QCOMPARE(sheet->edt_name->text(), name);
    QCOMPARE(f.database().value(QStringLiteral("select count(*) from EMR_BQ")).toInt(), 1);
    QCOMPARE(f.database().value(QStringLiteral("select count(*) from EMR_KB")).toInt(), 1);
}

void TestBqKsSet::renameAndDepartment()
{
    ProgramFixture f(QStringLiteral("nursedesk"));
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    QVERIFY(f.database().exec(QStringLiteral("insert into EMR_BQ (BH, BQMC) values ('1', '外科病区'), ('2', '内科病区')")));
    Tfm_BqKsSet form(nullptr, f.moduleDb(), QStringLiteral("李护士"));

    // A ward keeps its own name through a change.
    form.WardSheet->tree->setCurrentItem(node(form.WardSheet->tree, QStringLiteral("外科病区")));
    // Selecting a row fills the fields. The edit below changes the address alone, so the name is
    // saved again as it was and must not be refused as a duplicate of itself.
    QCOMPARE(form.WardSheet->edt_name->text(), QStringLiteral("外科病区"));
    form.btn_edit->click();
    form.WardSheet->edt_address->setText(QStringLiteral("二楼"));
    form.btn_save->click();
    QCOMPARE(f.messages().texts(), QStringList());
    // The second ward shows that the update touched one row: its address and last changer are
    // still empty, which leaves two bars with nothing after them.
    QCOMPARE(f.database().rows(QStringLiteral("select BH, BQMC, DZ, ZHXGR from EMR_BQ order by BH")),
             (QStringList{QStringLiteral("1|外科病区|二楼|李护士"), QStringLiteral("2|内科病区||")}));

    // A department stores its ward's code and name.
    form.PageControl1->setCurrentIndex(1);
    // The buttons follow the page in front. Two wards exist, yet the department list is empty, so
    // edit and delete are off here.
    QCOMPARE(enabledButtons(form), kEmptyBrowsing);
    form.btn_new->click();
    WardPage *departments = form.DepartmentSheet;
    departments->edt_name->setText(QStringLiteral("心内科"));
    departments->cb_ward->setCurrentIndex(departments->cb_ward->findText(QStringLiteral("内科病区")));
    form.btn_save->click();
    QCOMPARE(f.messages().texts(), QStringList());
    // Departments are numbered on their own: the first gets code 1 although wards 1 and 2 exist.
    // The ward's code 2 is stored next to its name.
    QCOMPARE(f.database().rows(QStringLiteral("select BH, KSMC, BQBH, BQMC from EMR_KB")),
             QStringList{QStringLiteral("1|心内科|2|内科病区")});
    QCOMPARE(departments->tree->topLevelItemCount(), 1);
    QCOMPARE(departments->cb_ward->currentText(), QStringLiteral("内科病区"));
}

void TestBqKsSet::deleteInUse_data()
{
    TestDatabase::addBackendColumn();
    QTest::addColumn<int>("page");
    // SQL that makes one row refer to code 7, or an empty text when nothing should refer to it. An
    // empty message likewise means that the deletion must go through.
    QTest::addColumn<QString>("reference");
    QTest::addColumn<QString>("message");
    for (const QString &b : TestDatabase::backendNames()) {
        auto row = [&b](const char *name) { return &(QTest::addRow("%s %s", qPrintable(b), name) << b); };
        *row("free ward") << 0 << "" << "";
        *row("ward with a department") << 0 << "insert into EMR_KB (BH, KSMC, BQBH) values ('1', '外科', '7')"
                                       << "对不起，此病区后续已有引用，不能删除!";
        *row("ward with a patient") << 0 << "insert into EMR_ZYBRXX (DQBQ) values ('7')"
                                    << "对不起，此病区后续已有引用，不能删除!";
        *row("free department") << 1 << "" << "";
        *row("department with a user") << 1 << "insert into EMR_YHB (GZKH, XM, KBBH) values ('u1', '甲', '7')"
                                       << "对不起，此科室后续已有引用，不能删除!";
        *row("department with a patient") << 1 << "insert into EMR_ZYBRXX (DQKB) values ('7')"
                                          << "对不起，此科室后续已有引用，不能删除!";
        *row("department with an admission")
            << 1 << "insert into EMR_DOC_EMR_INFO (ZhuYuanNo, RuYuanCount, TagReciveUnitID) values ('Z1', 1, '7')"
            << "对不起，此科室后续已有引用，不能删除!";
    }
}

void TestBqKsSet::deleteInUse()
{
    QFETCH(QString, backend);
    QFETCH(int, page);
    QFETCH(QString, reference);
    QFETCH(QString, message);
    // Yes is the prepared answer to the question asked before deleting; the free rows can only
    // disappear if it is confirmed.
    ProgramFixture f(backend, QStringLiteral("nursedesk"), ProgramFixture::NoSkin, MessageButton::Yes);
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    QVERIFY(f.database().exec(QStringLiteral("insert into EMR_BQ (BH, BQMC) values ('7', '七病区')")));
    // Ward and department share code 7, but the department belongs to ward 8. So it does not count
    // as a use of ward 7, and the free ward case stays free.
    QVERIFY(f.database().exec(QStringLiteral("insert into EMR_KB (BH, KSMC, BQBH) values ('7', '七科', '8')")));
    if (!reference.isEmpty())
        QVERIFY2(f.database().exec(reference), qPrintable(f.database().error()));
    Tfm_BqKsSet form(nullptr, f.moduleDb(), QStringLiteral("王护士"));
    form.PageControl1->setCurrentIndex(page);
    WardPage *sheet = form.CurrentPage();
    sheet->tree->setCurrentItem(node(sheet->tree, page == 0 ? QStringLiteral("七病区") : QStringLiteral("七科")));
    form.btn_delete->click();
    // The question comes first in every case, and a refusal follows only after it has been
    // answered.
    QStringList expected{QStringLiteral("您是否真的要删除!")};
    if (!message.isEmpty())
        expected << message;
    QCOMPARE(f.messages().texts(), expected);
    const QString table = page == 0 ? QStringLiteral("EMR_BQ") : QStringLiteral("EMR_KB");
    QCOMPARE(f.database().value(QStringLiteral("select count(*) from %1 where BH = '7'").arg(table)).toInt(),
             message.isEmpty() ? 0 : 1);
    // The list must agree with the table: a refused deletion keeps its item, and a successful one
    // empties the list, which also switches edit and delete off.
    QCOMPARE(sheet->tree->topLevelItemCount(), message.isEmpty() ? 0 : 1);
    QCOMPARE(enabledButtons(form), message.isEmpty() ? kEmptyBrowsing : kBrowsing);
}

QTEST_MAIN(TestBqKsSet)
#include "test_bqksset.moc"
