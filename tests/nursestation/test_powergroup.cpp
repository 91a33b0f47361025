/*
 * Works the rights group form through its grid, actions and radio buttons, then compares the grid
 * with Emr_Powergroup. Every test seeds its groups before building the form, since the form is
 * expected to show them at once. The tests select a row first, because renaming, saving a level
 * and deleting act on the current row. Group names are entered in a dialog that a watcher answers,
 * so the watcher must exist before the action is triggered.
 */
#include "nursedesk/station/Frm_PowerGroup.h"
#include "tests/support/programfixture.h"

#include "core/access/cperson.h"
#include "core/db/tdatabase.h"
#include "core/db/tquery.h"

#include <QAction>
#include <QButtonGroup>
#include <QInputDialog>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QtTest>

// The station's rights groups on both back ends: names as typed and kept apart, the level shown and
// stored in one write, and a deleted group whose users hold no rights.
class TestPowerGroup : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void names_data();
    void names();
    void levels_data();
    void levels();
    void deleteThenAdd_data();
    void deleteThenAdd();
};

namespace {

// Answers the name dialog with the text, after checking its captions.
std::unique_ptr<QTimer> answerName(const QString &text, QString *preset = nullptr)
{
    // The returned timer belongs to the caller, who must keep it until the dialog has been shown.
    // text is captured by value because the watcher runs after this function has returned; preset
    // must point to something that lives that long.
    return whenShown(QStringLiteral("InputDialog1"), [text, preset](QWidget *shown) {
        auto *dialog = static_cast<QInputDialog *>(shown);
        QCOMPARE(dialog->windowTitle(), QStringLiteral("权限组"));
        QCOMPARE(dialog->labelText(), QStringLiteral("权限组名称:"));
        if (preset)
            *preset = dialog->textValue();
        dialog->setTextValue(text);
        dialog->accept();
    });
}

// Names in the order of their ids. The brackets make an empty name and blanks at either end
// visible in a comparison.
QStringList groupNames(TestDatabase &t)
{
    TQuery query;
    t.db().ExecSql(query, QStringLiteral("select groupname from Emr_Powergroup order by groupid"));
    QStringList result;
    for (query.First(); !query.Eof(); query.Next())
        result << QLatin1Char('[') + query.AsString(QStringLiteral("groupname")) + QLatin1Char(']');
    return result;
}

} // namespace

// An empty text is a valid name, but like any other it may exist only once. Names are compared as
// typed, so blanks at the ends make a different name. A group is not in conflict with itself, so
// renaming it to its present name is accepted without a message.
void TestPowerGroup::names_data()
{
    TestDatabase::addBackendColumn();
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<QStringList>("messages");
    for (const QString &b : TestDatabase::backendNames()) {
        // Returns a pointer because a lambda with a deduced return type would drop the reference
        // and try to copy the row. The row itself is held by Qt Test and outlives the call.
        auto row = [&b](const char *name) { return &(QTest::addRow("%s %s", qPrintable(b), name) << b); };
        *row("new") << "N1" << "护理组" << QStringList{"[护士组]", "[]", "[护理组]"} << QStringList();
        *row("blanks at the ends make another name") << "N1" << " 护士组 " << QStringList{"[护士组]", "[]", "[ 护士组 ]"}
                                                     << QStringList();
        *row("a second empty name") << "N1" << "" << QStringList{"[护士组]", "[]"} << QStringList{"已存在此权限组！"};
        *row("new named like another") << "N1" << "护士组" << QStringList{"[护士组]", "[]"} << QStringList{"已存在此权限组！"};
        *row("rename to itself") << "N2" << "护士组" << QStringList{"[护士组]", "[]"} << QStringList();
        *row("rename") << "N2" << "护士长组" << QStringList{"[护士长组]", "[]"} << QStringList();
        *row("rename to another's name") << "N2" << "" << QStringList{"[护士组]", "[]"} << QStringList{"已存在此权限组！"};
    }
}

void TestPowerGroup::names()
{
    QFETCH(QString, action);
    QFETCH(QString, name);
    QFETCH(QStringList, stored);
    QFETCH(QStringList, messages);
    ProgramFixture f(QStringLiteral("nursedesk"));
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    QVERIFY(f.database().exec(QStringLiteral("insert into Emr_Powergroup (groupname) values ('护士组')")));
    // The group with the empty name is what makes an empty entry clash in the rows that expect a
    // refusal.
    QVERIFY(f.database().exec(QStringLiteral("insert into Emr_Powergroup (groupname) values ('')")));
    Tfm_PowerGroup form;
    QCOMPARE(form.DBGrid1->horizontalHeaderItem(0)->text(), QStringLiteral("权限组名称"));
    QCOMPARE(form.DBGrid1->columnWidth(0), 118);
    // Makes the first group the current one, which is the one the rename rows act on.
    form.DBGrid1->setCurrentCell(0, 0);
    QString preset;
    auto answer = answerName(name, &preset);
    form.findChild<QAction *>(action)->trigger();
    // Renaming offers the present name for editing, while a new group starts from an empty field.
    QCOMPARE(preset, action == QStringLiteral("N2") ? QStringLiteral("护士组") : QString());
    QCOMPARE(f.messages().texts(), messages);
    // The list is ordered by id, so a renamed group keeps its place and a new one comes last.
    QCOMPARE(groupNames(f.database()), stored);
    QCOMPARE(form.DBGrid1->rowCount(), stored.size());
}

// Radio items 0, 1 and 2 stand for power_show, power_edt and power_del, the same order as the
// digits in bits. If several bits are set, the highest is shown, and saving keeps that one alone:
// "111" shows item 2 and, with nothing else chosen, is stored as "001".
void TestPowerGroup::levels_data()
{
    TestDatabase::addBackendColumn();
    QTest::addColumn<QString>("bits");  // power_show, power_edt, power_del as stored
    QTest::addColumn<int>("shown");     // the radio item shown; -1 none
    QTest::addColumn<int>("chosen");    // the radio item chosen before "确定"; -1 none
    QTest::addColumn<QString>("stored");
    for (const QString &b : TestDatabase::backendNames()) {
        auto row = [&b](const char *name) { return &(QTest::addRow("%s %s", qPrintable(b), name) << b); };
        *row("none chosen, none changed") << "000" << -1 << -1 << "000";
        *row("browse") << "000" << -1 << 0 << "100";
        *row("modify over browse") << "100" << 0 << 1 << "010";
        *row("delete") << "010" << 1 << 2 << "001";
        *row("two bits show the higher") << "110" << 1 << 1 << "010";
        *row("three bits show delete") << "111" << 2 << -1 << "001";
    }
}

// Shows and saves the level of the second group, with a first group beside it that must stay
// untouched.
void TestPowerGroup::levels()
{
    QFETCH(QString, bits);
    QFETCH(int, shown);
    QFETCH(int, chosen);
    QFETCH(QString, stored);
    ProgramFixture f(QStringLiteral("nursedesk"));
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    // The first group has no rights, so a save that reached the wrong row or every row would show
    // up in it.
    QVERIFY(f.database().exec(QStringLiteral("insert into Emr_Powergroup (groupname, power_show, power_edt, power_del) "
                                             "values ('甲', 0, 0, 0), ('乙', :s, :e, :d)"),
                              {{QStringLiteral(":s"), bits.mid(0, 1).toInt()},
                               {QStringLiteral(":e"), bits.mid(1, 1).toInt()},
                               {QStringLiteral(":d"), bits.mid(2, 1).toInt()}}));
    Tfm_PowerGroup form;
    QCOMPARE(form.RadioGroup1->checkedId(), -1);
    // Moving to the second row must bring up that group's level without any further step.
    form.DBGrid1->setCurrentCell(1, 0);
    QCOMPARE(form.RadioGroup1->checkedId(), shown);
    // With -1 no button is touched, so the save writes back the level that selecting the row has
    // shown.
    if (chosen >= 0)
        form.RadioGroup1->button(chosen)->setChecked(true);
    form.suiButton1->click();
    QCOMPARE(f.messages().texts(), QStringList{QStringLiteral("保存成功！")});
    QCOMPARE(f.messages().captions(), QStringList{QStringLiteral("提示：")});
    TQuery query;
    f.db().ExecSql(query, QStringLiteral("select power_show, power_edt, power_del from Emr_Powergroup where groupname = '乙'"));
    // These are strings, so the sum joins them: "0", "1" and "0" give "010" and can be compared
    // with the expected digits.
    QCOMPARE(query.AsString(QStringLiteral("power_show")) + query.AsString(QStringLiteral("power_edt"))
                 + query.AsString(QStringLiteral("power_del")),
             stored);
    // The bits are added as numbers here; a total of 0 means that none of the three is set.
    QCOMPARE(f.database().value(QStringLiteral("select power_show + power_edt + power_del from Emr_Powergroup "
                                               "where groupname = '甲'")).toInt(), 0);
    // Saving must leave the same group selected, not jump back to the first row.
    QCOMPARE(form.DBGrid1->currentRow(), 1);
}

void TestPowerGroup::deleteThenAdd_data()
{
    TestDatabase::addBackendRows();
}

// An id must not be given out again after its group is deleted, because users keep the id they
// had. If the groups were 1 and 2 and 2 is deleted, taking the highest remaining id plus one would
// give 2 again, and the user would gain the new group's rights.
void TestPowerGroup::deleteThenAdd()
{
    QFETCH(QString, backend);
    // The last argument is the reply to the question asked before deleting; without a Yes the
    // group would stay.
    ProgramFixture f(backend, QStringLiteral("nursedesk"), ProgramFixture::NoSkin, MessageButton::Yes);
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    QVERIFY(f.database().exec(QStringLiteral("insert into Emr_Powergroup (groupname, power_show, power_edt, power_del) "
                                             "values ('浏览组', 1, 0, 0), ('删除组', 0, 0, 1)")));
    // Takes the group inserted last as the one with the highest id. The text of the question
    // further down confirms that the selected row is the same group.
    const int old = f.database().value(QStringLiteral("select max(groupid) from Emr_Powergroup")).toInt();
    QVERIFY(f.addUser({QStringLiteral("n01"), QString()}));
    QVERIFY(f.database().exec(QStringLiteral("update EMR_YHB set powergroupid = :g where GZKH = 'n01'"),
                              {{QStringLiteral(":g"), old}}));
    CPerson before(&f.moduleDb());
    QVERIFY(before.LoadUser(QStringLiteral("n01")));
    // Makes sure the right exists before the deletion, so that its absence at the end means
    // something.
    QVERIFY(before.DeleteRight);

    Tfm_PowerGroup form;
    form.DBGrid1->setCurrentCell(1, 0);
    form.N3->trigger();
    QCOMPARE(f.messages().texts(), QStringList{QStringLiteral("确定删除删除组?")});
    QCOMPARE(form.DBGrid1->rowCount(), 1);
    auto answer = answerName(QStringLiteral("新组"));
    form.N1->trigger();
    QCOMPARE(form.DBGrid1->rowCount(), 2);
    const int added = f.database().value(QStringLiteral("select groupid from Emr_Powergroup where groupname = '新组'")).toInt();
    QVERIFY(added > old);
    // The deleted group's user keeps its id and so holds no right.
    QCOMPARE(f.userValue(QStringLiteral("n01"), QStringLiteral("powergroupid")).toInt(), old);
    // A new object is loaded because the first one holds the rights it read before the group was
    // deleted.
    CPerson after(&f.moduleDb());
    QVERIFY(after.LoadUser(QStringLiteral("n01")));
    QVERIFY(!after.ShowRight && !after.EditRight && !after.DeleteRight);
}

QTEST_MAIN(TestPowerGroup)
#include "test_powergroup.moc"
