/*
 * Works the delegation form through its own widgets and compares what the trees show, which
 * messages appear and which rows stand in EMR_SQBRB. A test builds a ProgramFixture, seeds it and
 * only then creates the TAccForm, which takes no database argument and fills its trees on
 * construction. The helpers find items by the number or card in their data roles, because patient
 * and doctor names repeat, and turn trees into short texts that can be compared whole.
 */
#include "doctordesk/delegation/Frm_AccForm.h"
#include "doctordesk/delegation/opendelegation.h"
#include "core/datamodule/tdmod.h"
#include "core/db/tdatabase.h"
#include "tests/support/programfixture.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

// Patient delegation on both back ends: admissions and doctors as the trees show them, grants saved,
// replaced and cancelled by admission and card, other doctors' grants left alone, the searches.
class TestDelegation : public QObject {
    Q_OBJECT
private slots:
    // A _data slot written like this adds just the back ends as rows, so its test runs once for
    // each of them.
    void opening_data() { TestDatabase::addBackendRows(); }
    void opening();
    void grant_data() { TestDatabase::addBackendRows(); }
    void grant();
    void resave_data() { TestDatabase::addBackendRows(); }
    void resave();
    void untickAll_data() { TestDatabase::addBackendRows(); }
    void untickAll();
    void refusals_data() { TestDatabase::addBackendRows(); }
    void refusals();
    void cancel_data() { TestDatabase::addBackendRows(); }
    void cancel();
    void patientSearch_data();
    void patientSearch();
    void doctorSearch_data();
    void doctorSearch();
    void noPatientInHospital_data() { TestDatabase::addBackendRows(); }
    void noPatientInHospital();
};

namespace {

// The seeded grant of D9 in the column order of grants(). It has to agree with the last insert in
// seed, and the tests that compare grants expect it untouched at the end of the list.
const QString kOtherGrant = QStringLiteral("D9|甲|Z1|1|王医生|D3|02");

// The signed-in doctor D1 attends Z1/1 "甲", Z2/1 "乙" and Z3/2, a namesake "甲", in hospital, and a
// discharged Z4; Z5 is another doctor's. Users D2 and D4 share a name; D5 belongs to no department.
// D9, who attended Z1 before, granted it to D3.
bool seed(ProgramFixture &f)
{
    // The chain stops at the first failing insert, so error() still describes that one.
    TestDatabase &t = f.database();
    const bool ok =
        t.exec("insert into EMR_KB (BH, KSMC) values ('01', '内科'), ('02', '外科')")
        && t.exec("insert into EMR_YHB (GZKH, XM, KBBH) values ('D1', '张医生', '01'), ('D2', '李医生', '01'),"
                  " ('D3', '王医生', '02'), ('D4', '李医生', '02'), ('D5', '赵医生', '99')")
        && t.exec("insert into EMR_DOC_EMR_INFO (ZhuYuanNo, RuYuanCount, PeopleName, ZhuZhiYiShengUid, PeopleEmrState)"
                  " values ('Z1', 1, '甲', 'D1', '在院'), ('Z2', 1, '乙', 'D1', '在院'), ('Z3', 2, '甲', 'D1', '在院'),"
                  " ('Z4', 1, '丙', 'D1', '出院'), ('Z5', 1, '丁', 'D2', '在院')")
        && t.exec("insert into EMR_SQBRB (SQYSID, XM, ZYH, ruyuancount, ZhuZhiYiSheng, ZhuZhiYiShengUid, KBBH)"
                  " values ('D9', '甲', 'Z1', 1, '王医生', 'D3', '02')");
    // Signs D1 in by setting the card directly, without a login. This must happen before the form
    // is created, since the form lists this doctor's patients.
    f.module().Person->GZKH = QStringLiteral("D1");
    return ok;
}

// One text per row, columns joined by "|". Sorting removes the back end's row order and puts the
// rows of D1 ahead of the one of D9.
QStringList grants(ProgramFixture &f)
{
    QStringList result = f.database().rows(QStringLiteral("select SQYSID, XM, ZYH, ruyuancount, ZhuZhiYiSheng,"
                                                          " ZhuZhiYiShengUid, KBBH from EMR_SQBRB"));
    result.sort();
    return result;
}

// Gives null for an unknown name, and the helpers use the result at once, so the names must equal
// the form's object names.
QTreeWidget *tree(QWidget &form, const char *name)
{
    return form.findChild<QTreeWidget *>(QLatin1String(name));
}

// "甲 Z1/1 x" for each admission, x when ticked.
QStringList patients(QWidget &form)
{
    QTreeWidget *t = tree(form, "RzCheckTree");
    QStringList result;
    for (int i = 0; i < t->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = t->topLevelItem(i);
        // The first arg call fills %1 and %2 together, so a percent sign in a name or number
        // cannot be taken for a later placeholder.
        result << QStringLiteral("%1 %2/%3%4")
                      .arg(item->text(0), item->data(0, TAccForm::ZhuYuanNoRole).toString())
                      .arg(item->data(0, TAccForm::RuYuanCountRole).toInt())
                      .arg(item->checkState(0) == Qt::Checked ? QStringLiteral(" x") : QString());
    }
    return result;
}

// "内科(张医生,李医生 x)" per department, x on ticked doctors.
QString shape(QTreeWidget *t)
{
    QStringList tops;
    for (int i = 0; i < t->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *top = t->topLevelItem(i);
        QStringList children;
        for (int j = 0; j < top->childCount(); ++j) {
            const QTreeWidgetItem *child = top->child(j);
            // A child without a check box has no CheckStateRole data and is printed by its text
            // alone. This lets the same function print the tv tree too.
            children << child->text(0)
                            + (child->data(0, Qt::CheckStateRole).isValid() && child->checkState(0) == Qt::Checked
                                   ? QStringLiteral(" x")
                                   : QString());
        }
        tops << top->text(0) + "(" + children.join(",") + ")";
    }
    return tops.join(";");
}

// Compares the number and not the admission count, which is enough because the test data uses each
// number once. Null when the admission is not listed.
QTreeWidgetItem *admission(QWidget &form, const QString &zhuYuanNo)
{
    QTreeWidget *t = tree(form, "RzCheckTree");
    for (int i = 0; i < t->topLevelItemCount(); ++i)
        if (t->topLevelItem(i)->data(0, TAccForm::ZhuYuanNoRole).toString() == zhuYuanNo)
            return t->topLevelItem(i);
    return nullptr;
}

// Looks up by card, since D2 and D4 have the same name. Null when the doctor is not in the tree at
// that moment, for instance after a search that left him out.
QTreeWidgetItem *doctor(QWidget &form, const QString &card)
{
    QTreeWidget *t = tree(form, "RzCheckTree1");
    for (int i = 0; i < t->topLevelItemCount(); ++i)
        for (int j = 0; j < t->topLevelItem(i)->childCount(); ++j)
            if (t->topLevelItem(i)->child(j)->data(0, TAccForm::CardRole).toString() == card)
                return t->topLevelItem(i)->child(j);
    return nullptr;
}

// Sets the state directly, without a mouse event. A failing QVERIFY returns from this helper only;
// the test goes on but is marked as failed.
void tick(QTreeWidgetItem *item, bool on = true)
{
    QVERIFY(item);
    item->setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
}

// Sends a real mouse click, which needs a laid-out tree, so callers show the form first. The point
// lies 4 pixels from the right edge of the row, away from the check box, so the row is clicked
// without changing its tick.
void clickPatient(QWidget &form, const QString &zhuYuanNo)
{
    QTreeWidget *t = tree(form, "RzCheckTree");
    QTreeWidgetItem *item = admission(form, zhuYuanNo);
    QVERIFY(item);
    const QRect rect = t->visualItemRect(item);
    QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, QPoint(rect.right() - 4, rect.center().y()));
}

// Triggers the button's clicked signal, which works on a form that was never shown.
void click(QWidget &form, const char *button)
{
    form.findChild<QPushButton *>(QLatin1String(button))->click();
}

} // namespace

void TestDelegation::opening()
{
    ProgramFixture f;
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    QVERIFY2(seed(f), qPrintable(f.database().error()));
    // D1 grants Z3, admission 2, to D2. Z1 has the same patient name and also a grant, but from
    // D9, so matching by name or ignoring the granter would tick it too.
    QVERIFY(f.database().exec("insert into EMR_SQBRB (SQYSID, XM, ZYH, ruyuancount, ZhuZhiYiShengUid)"
                              " values ('D1', '甲', 'Z3', 2, 'D2')"));
    TAccForm form;
    QCOMPARE(form.windowTitle(), QStringLiteral("病人授权管理界面"));
    // Only D1's own grant ticks: Z3, not its namesake Z1, which only D9 granted.
    QCOMPARE(patients(form), (QStringList{"甲 Z1/1", "乙 Z2/1", "甲 Z3/2 x"}));
    // No doctor is ticked while no patient has been clicked, and D5 is absent because department
    // 99 does not exist.
    QCOMPARE(shape(tree(form, "RzCheckTree1")), QStringLiteral("内科(张医生,李医生);外科(王医生,李医生)"));
}

void TestDelegation::grant()
{
    ProgramFixture f;
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    QVERIFY2(seed(f), qPrintable(f.database().error()));
    TAccForm form;
    tick(admission(form, "Z1"));
    tick(doctor(form, "D2"));
    click(form, "btn");
    QCOMPARE(f.messages().texts(), QStringList{"授权成功"});
    // Neither the namesake admission Z3 nor the namesake doctor D4 is granted.
    QCOMPARE(grants(f), (QStringList{"D1|甲|Z1|1|李医生|D2|01", kOtherGrant}));
}

void TestDelegation::resave()
{
    ProgramFixture f;
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    QVERIFY2(seed(f), qPrintable(f.database().error()));
    {
        // The inner block destroys the first form, so the second one can know the grants from the
        // database alone.
        TAccForm form;
        tick(admission(form, "Z1"));
        tick(doctor(form, "D2"));
        tick(doctor(form, "D3"));
        click(form, "btn");
    }
    // Drops the message of the first save, so the list below holds just that of the second.
    f.messages().clear();
    TAccForm form;
    form.show();
    QCOMPARE(patients(form), (QStringList{"甲 Z1/1 x", "乙 Z2/1", "甲 Z3/2"}));
    // Clicking the patient loads his grants into the doctor trees. In RzCheckTree1 D1's own
    // grantees D2 and D3 get ticks.
    clickPatient(form, "Z1");
    QCOMPARE(shape(tree(form, "RzCheckTree1")), QStringLiteral("内科(张医生,李医生 x);外科(王医生 x,李医生)"));
    // The tv tree lists the holders whoever granted them: D2 and D3 from D1 and D3 again from D9,
    // hence 王医生 twice.
    QCOMPARE(shape(tree(form, "tv")), QStringLiteral("内科(李医生);外科(王医生,王医生)"));
    click(form, "btn");
    QCOMPARE(f.messages().texts(), QStringList{"授权成功"});
    // Saving the same choice again replaces the two rows instead of adding two more.
    QCOMPARE(grants(f), (QStringList{"D1|甲|Z1|1|李医生|D2|01", "D1|甲|Z1|1|王医生|D3|02", kOtherGrant}));
}

void TestDelegation::untickAll()
{
    ProgramFixture f;
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    QVERIFY2(seed(f), qPrintable(f.database().error()));
    QVERIFY(f.database().exec("insert into EMR_SQBRB (SQYSID, XM, ZYH, ruyuancount, ZhuZhiYiSheng, ZhuZhiYiShengUid, KBBH)"
                              " values ('D1', '甲', 'Z1', 1, '李医生', 'D2', '01'), ('D1', '乙', 'Z2', 1, '李医生', 'D2', '01')"));
    TAccForm form;
    form.show();
    clickPatient(form, "Z1");
    // The click ticks D2, the doctor to whom D1 granted Z1.
    QCOMPARE(shape(tree(form, "RzCheckTree1")), QStringLiteral("内科(张医生,李医生 x);外科(王医生,李医生)"));
    QCOMPARE(patients(form), (QStringList{"甲 Z1/1 x", "乙 Z2/1 x", "甲 Z3/2"}));
    // Z2 starts ticked because D1 granted it as well. Without this step the save would cover Z2
    // too and take its grant away.
    tick(admission(form, "Z2"), false);
    tick(doctor(form, "D2"), false);
    // With no doctor ticked the save removes D1's grant of Z1 and still reports success. Here Z1
    // was clicked and had a grant; refusals() expects the same empty choice to be refused for Z2,
    // which has none.
    click(form, "btn");
    QCOMPARE(f.messages().texts(), QStringList{"授权成功"});
    QCOMPARE(grants(f), (QStringList{"D1|乙|Z2|1|李医生|D2|01", kOtherGrant}));
}

void TestDelegation::refusals()
{
    ProgramFixture f;
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    QVERIFY2(seed(f), qPrintable(f.database().error()));
    TAccForm form;
    tick(doctor(form, "D2"));
    click(form, "btn");
    // Undoes the first attempt, so the second has a patient but no doctor. The two messages must
    // come in that order, and neither attempt may write a row.
    tick(doctor(form, "D2"), false);
    tick(admission(form, "Z2"));
    click(form, "btn");
    QCOMPARE(f.messages().texts(), (QStringList{"请选择要授权的病人", "请选择要授权的医生"}));
    QCOMPARE(grants(f), QStringList{kOtherGrant});
}

void TestDelegation::cancel()
{
    ProgramFixture f;
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    QVERIFY2(seed(f), qPrintable(f.database().error()));
    TAccForm form;
    tick(admission(form, "Z1"));
    tick(admission(form, "Z2"));
    tick(doctor(form, "D2"));
    click(form, "btn");
    // Leaves Z1 as the only ticked admission, so the first cancel must not touch Z2.
    tick(admission(form, "Z2"), false);
    click(form, "btn4");
    // After a cancel the ticks follow the remaining grants: Z1 loses its tick and Z2, unticked
    // just before, gets it back. The second click on btn4 therefore cancels Z2 without any further
    // ticking.
    QCOMPARE(patients(form), (QStringList{"甲 Z1/1", "乙 Z2/1 x", "甲 Z3/2"}));
    QCOMPARE(grants(f), (QStringList{"D1|乙|Z2|1|李医生|D2|01", kOtherGrant}));
    click(form, "btn4");
    QCOMPARE(grants(f), QStringList{kOtherGrant});
    QCOMPARE(patients(form), (QStringList{"甲 Z1/1", "乙 Z2/1", "甲 Z3/2"}));
}

// The text is a literal prefix of the admission number. As an unescaped LIKE pattern "Z1_" would
// also find Z10_ and "%" would find everything, so those rows expect nothing.
void TestDelegation::patientSearch_data()
{
    TestDatabase::addBackendColumn();
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("listed");
    const struct {
        const char *tag, *text;
        QStringList listed;
    } cases[] = {
        {"first digits", "Z1", {"甲 Z1/1", "甲 Z10_/1"}},
        {"underscore is literal", "Z1_", {}},
        {"underscore typed", "Z10_", {"甲 Z10_/1"}},
        {"percent is literal", "%", {}},
        {"only from the start", "1", {}},
        {"empty lists all", "", {"甲 Z1/1", "甲 Z10_/1", "乙 Z2/1", "甲 Z3/2"}},
    };
    // Each case is combined with each back end, and the tag carries both, so a failure names the
    // pair.
    for (const QString &backend : TestDatabase::backendNames())
        for (const auto &c : cases)
            QTest::newRow(qPrintable(backend + ": " + c.tag)) << backend << QString(c.text) << c.listed;
}

void TestDelegation::patientSearch()
{
    QFETCH(QString, text);
    QFETCH(QStringList, listed);
    ProgramFixture f;
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    QVERIFY2(seed(f), qPrintable(f.database().error()));
    // Adds a number that really contains an underscore, which gives "Z10_" something to find and
    // "Z1_" something to find wrongly.
    QVERIFY(f.database().exec("insert into EMR_DOC_EMR_INFO (ZhuYuanNo, RuYuanCount, PeopleName, ZhuZhiYiShengUid,"
                              " PeopleEmrState) values ('Z10_', 1, '甲', 'D1', '在院')"));
    TAccForm form;
    form.findChild<QLineEdit *>("edt")->setText(text);
    click(form, "btn2");
    QCOMPARE(patients(form), listed);
}

// 李 fits D2 in department 01 and D4 in 02, and only the lower department is shown. An empty text
// brings back the full tree, still without D5.
void TestDelegation::doctorSearch_data()
{
    TestDatabase::addBackendColumn();
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    const struct {
        const char *tag, *text, *shown;
    } cases[] = {
        {"name in two departments: the lower one", "李", "内科(李医生)"},
        {"one match", "王", "外科(王医生)"},
        {"no match", "钱", ""},
        {"percent is literal", "%", ""},
        {"empty: all with a department", "", "内科(张医生,李医生);外科(王医生,李医生)"},
    };
    for (const QString &backend : TestDatabase::backendNames())
        for (const auto &c : cases)
            QTest::newRow(qPrintable(backend + ": " + c.tag)) << backend << QString(c.text) << QString(c.shown);
}

void TestDelegation::doctorSearch()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);
    ProgramFixture f;
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    QVERIFY2(seed(f), qPrintable(f.database().error()));
    TAccForm form;
    form.findChild<QLineEdit *>("edt_t")->setText(text);
    click(form, "btn3");
    QCOMPARE(shape(tree(form, "RzCheckTree1")), shown);
    // The items of a search result must carry card and department just as the full tree does, so a
    // grant made from them stores D2 and 01.
    if (text == QStringLiteral("李")) {
        tick(admission(form, "Z2"));
        tick(doctor(form, "D2"));
        click(form, "btn");
        QCOMPARE(grants(f), (QStringList{"D1|乙|Z2|1|李医生|D2|01", kOtherGrant}));
    }
}

void TestDelegation::noPatientInHospital()
{
    ProgramFixture f;
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    QVERIFY2(seed(f), qPrintable(f.database().error()));
    // Discharges D1's patients, while Z5 of D2 stays in hospital and must not count.
    // ShowDelegation has to return by itself after the message, since nothing here would close an
    // open form.
    QVERIFY(f.database().exec("update EMR_DOC_EMR_INFO set PeopleEmrState = '出院' where ZhuZhiYiShengUid = 'D1'"));
    ShowDelegation(nullptr);
    QCOMPARE(f.messages().texts(), QStringList{"对不起你暂时没有病人在院"});
}

// Supplies main with the application object that the widgets need.
QTEST_MAIN(TestDelegation)
#include "test_delegation.moc"
