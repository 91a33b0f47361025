/*
 * Operates the user, rights-group and nurse-bed forms as an administrator would and compares the
 * messages, the controls and the stored rows with what is expected. A form test makes a
 * ProgramFixture, fills it with seed, which also loads the signed-in operator, and only then
 * creates the form. Small helpers press buttons, click tree nodes and choose box entries, and
 * others read rights and flags back from the database. A dialog that a press opens is answered by
 * a callback set up before that press. The panel test needs no database, and the two-seat test
 * works on NurseBedStore without a form.
 */
#include "admindesk/users/Frm_nursebr.h"
#include "admindesk/users/Frm_powergroup.h"
#include "admindesk/users/Frm_userset.h"
#include "admindesk/users/nursebedstore.h"
#include "admindesk/users/rightspanel.h"
#include "core/access/cperson.h"
#include "core/datamodule/tdmod.h"
#include "core/db/tdatabase.h"
#include "tests/support/child.h"
#include "tests/support/otherseat.h"
#include "tests/support/programfixture.h"
#include "tests/support/refusal.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSqlQuery>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

// admindesk's user, rights-group and nurse-to-bed forms driven through their controls, on both back
// ends.
class TestUserAdminForms : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs a slot once for each row its _data partner adds, here one per back end. panel()
    // and twoSeatsOneNursesBeds() have no partner and run once.
    void tree_data() { TestDatabase::addBackendRows(); }
    void tree();
    void load_data() { TestDatabase::addBackendRows(); }
    void load();
    void save_data();
    void save();
    void refusals_data() { TestDatabase::addBackendRows(); }
    void refusals();
    void rightsGuard_data() { TestDatabase::addBackendRows(); }
    void rightsGuard();
    void panel();
    void groups_data() { TestDatabase::addBackendRows(); }
    void groups();
    void nurseBeds_data() { TestDatabase::addBackendRows(); }
    void nurseBeds();
    void twoSeatsOneNursesBeds();
};

namespace {

const QString kKeeper = QStringLiteral("权限维护权限");
const QString kAdminStation = QStringLiteral("系统管理工作站");

// Departments 01 内科, 02 外科, 03 内科 (a second of that name), 04 空科 without users; wards B1 and B2
// of one name; users U1 (01), U2 (03), N1 (no department), E1 (blank), X1 (unknown department).
// The signed-in operator 9001 holds the rights keeper's right unless keeper is false.
bool seed(ProgramFixture &f, bool keeper = true)
{
    // The chain stops at the first statement that fails, so nothing later is inserted on top of an
    // incomplete base.
    TestDatabase &t = f.database();
    const bool ok = t.exec("insert into EMR_KB (BH, KSMC) values ('01', '内科')")
        && t.exec("insert into EMR_KB (BH, KSMC) values ('02', '外科')")
        && t.exec("insert into EMR_KB (BH, KSMC) values ('03', '内科')")
        && t.exec("insert into EMR_KB (BH, KSMC) values ('04', '空科')")
        && t.exec("insert into EMR_BQ (BH, BQMC) values ('B1', '一病区')")
        && t.exec("insert into EMR_BQ (BH, BQMC) values ('B2', '一病区')")
        && t.exec("insert into EMR_YHB (GZKH, XM, XB, KBBH, BQBH, viewkb, ZT, LXDH) values ('U1', '张三', '男', '01', 'B2', '01,02', 1, '1')")
        && t.exec("insert into EMR_YHB (GZKH, XM, KBBH, viewkb, ZT) values ('U2', '李四', '03', '01,02,', 1)")
        && t.exec("insert into EMR_YHB (GZKH, XM, ZT) values ('N1', '无科', 1)")
        && t.exec("insert into EMR_YHB (GZKH, XM, KBBH, ZT) values ('E1', '空码', '', 1)")
        && t.exec("insert into EMR_YHB (GZKH, XM, KBBH, ZT) values ('X1', '错码', '99', 1)")
        && t.exec("insert into EMR_YHBQX (gzkh, qxid) values ('U1', '01')")
        && t.exec("insert into EMR_QXZ (qxzid, qxzmc) values (3, '医生组')")
        && t.exec("insert into EMR_QXZQX (qxzid, qxid) values (3, '01')")
        && t.exec("insert into EMR_QXZQX (qxzid, qxid) values (3, '02')")
        && t.exec("insert into EMR_QXZQX (qxzid, qxid) values (3, '03')")
        && t.exec("insert into EMR_NURSEBRLIST (NurseGZKH, NurseXM, Chuanghao) values ('U1', '张三', '5')")
        && f.addUser(ProgramFixture::User("9001", "admin-1"))
        && f.addUser(ProgramFixture::User("9002", "keeper-2"))
        && f.grant("9002", kKeeper, kAdminStation)
        && (!keeper || f.grant("9001", kKeeper, kAdminStation));
    // The operator is loaded last, when the users and their grants are stored. With keeper false,
    // 9001 signs in without the right while 9002 still holds it and can authorise.
    return ok && DMod->Person->LoadUser("9001");
}

// click() does nothing on a disabled button, so a press at the wrong moment shows up as a missing
// message or change in the checks that follow.
void press(QWidget &form, const char *name)
{
    child<QPushButton>(form, name)->click();
}

// Looks two levels deep, through the users below each top node, and compares the card kept in
// Qt::UserRole rather than the name shown. Returns null when the card is not listed.
QTreeWidgetItem *findCard(QTreeWidget *tree, const QString &card)
{
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        for (int j = 0; j < tree->topLevelItem(i)->childCount(); ++j)
            if (tree->topLevelItem(i)->child(j)->data(0, Qt::UserRole).toString() == card)
                return tree->topLevelItem(i)->child(j);
    return nullptr;
}

// A mouse click on the node, as the administrator makes it.
void clickNode(QTreeWidget *tree, QTreeWidgetItem *item)
{
    // Reports a node that was not found. The macro returns from this helper alone, so the calling
    // test carries on with its next line.
    QVERIFY(item);
    // A child of a collapsed node has no visible rectangle, so the parent is opened and the item
    // scrolled into view before its centre is worked out. The click goes to the viewport, because
    // that is the widget which receives an item view's mouse events.
    if (item->parent())
        item->parent()->setExpanded(true);
    tree->scrollToItem(item);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
}

void clickCard(QWidget &form, const QString &card)
{
    auto *tree = child<QTreeWidget>(form, "tv1");
    clickNode(tree, findCard(tree, card));
}

// Gives the cards in the order of the tree; a caller that doesn't care about the order sorts them
// itself.
QStringList cardsUnder(QTreeWidgetItem *node)
{
    QStringList cards;
    for (int i = 0; i < node->childCount(); ++i)
        cards << node->child(i)->data(0, Qt::UserRole).toString();
    return cards;
}

RightsPanel *panelOf(QWidget &form)
{
    return form.findChild<RightsPanel *>(QStringLiteral("RightsPanel"));
}

// Rights are found by object name, such as "right_01" for the right 01.
QCheckBox *right(QWidget &form, const QString &qxid)
{
    return form.findChild<QCheckBox *>(QStringLiteral("right_") + qxid);
}

// setCurrentIndex alone does not emit activated, which Qt reserves for a choice made by the user,
// so the signal is sent by hand for handlers that listen to it.
void choose(QComboBox *box, int index)
{
    box->setCurrentIndex(index);
    emit box->activated(index);
}

// Returns the codes sorted and joined, such as "01,02". A user without rights gives an empty
// string, and so does a query that fails.
QString rightsOf(TestDatabase &t, const QString &card)
{
    QSqlQuery query(t.connection());
    query.prepare("select qxid from EMR_YHBQX where gzkh = ? order by qxid");
    query.addBindValue(card);
    QStringList values;
    if (query.exec())
        while (query.next())
            values << query.value(0).toString();
    return values.join(',');
}

// One digit per column in the order of the loop: "1000" is DoctorWorkStation alone and "0100" is
// warddesk alone. A null counts as 0.
QString flags(ProgramFixture &f, const QString &card)
{
    QString text;
    for (const char *column : {"DoctorWorkStation", "warddesk", "SysManager", "recorddesk"})
        text += QString::number(f.userValue(card, QString::fromLatin1(column)).toInt());
    return text;
}

// Answers the authorisation: a holder's card and password, or "退出" when card is empty.
std::unique_ptr<QTimer> authorise(bool *asked, const QString &card = QString(), const QString &password = QString())
{
    // The callback runs after this function has returned, so it copies the card and password. The
    // flag is reached through a pointer and must outlive the callback. The caller has to keep the
    // returned timer alive across the press, because destroying it stops it.
    return whenShown(QStringLiteral("fm_checkpower"), [=](QWidget *dialog) {
        *asked = true;
        if (card.isEmpty()) {
            dialog->findChild<QPushButton *>(QStringLiteral("bu_exit"))->click();
            return;
        }
        dialog->findChild<QLineEdit *>(QStringLiteral("ed_gzkh"))->setText(card);
        dialog->findChild<QLineEdit *>(QStringLiteral("ed_gzkl"))->setText(password);
        dialog->findChild<QPushButton *>(QStringLiteral("bu_ok"))->click();
    });
}

}

// Checks which node each user is listed under and how selection follows clicks and the search. The
// two departments named 内科 must stay separate nodes: index 0 is 01 with U1, and index 2 is 03 with
// U2.
void TestUserAdminForms::tree()
{
    ProgramFixture f("admindesk");
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    QVERIFY2(seed(f), qPrintable(f.database().error()));
    // The recorded administrator is listed only under his own node, also when he has a department.
    QVERIFY(f.database().exec("insert into Emr_XTCSB (MC, CSZ) values ('AdminCard', 'A0')"));
    QVERIFY(f.database().exec("insert into EMR_YHB (GZKH, XM, KBBH, ZT) values ('A0', '管理员', '01', 1)"));
    Tfm_userSet form(nullptr);
    form.show();
    auto *tree = child<QTreeWidget>(form, "tv1");
    QStringList top;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        top << tree->topLevelItem(i)->text(0);
    QCOMPARE(top, (QStringList{"内科", "外科", "内科", "空科", "病案管理员组", "超级管理员组"}));
    QCOMPARE(cardsUnder(tree->topLevelItem(0)), QStringList{"U1"});
    QCOMPARE(cardsUnder(tree->topLevelItem(2)), QStringList{"U2"});
    QCOMPARE(tree->topLevelItem(0)->child(0)->text(0), QStringLiteral("张三"));
    // Users without a usable department gather here: N1 has none, E1 a blank one and X1 an unknown
    // one, next to the two operators. They are sorted because their order is not being tested.
    QStringList office = cardsUnder(tree->topLevelItem(4));
    office.sort();
    QCOMPARE(office, (QStringList{"9001", "9002", "E1", "N1", "X1"}));
    QCOMPARE(cardsUnder(tree->topLevelItem(5)), QStringList{"A0"});

    // A department without users loads nothing and leaves nobody to modify.
    clickCard(form, "U1");
    // U1 was selected just before, so a card of "0" shows that the click on 空科 really dropped the
    // earlier selection.
    clickNode(tree, tree->topLevelItem(3));
    QCOMPARE(form.SelectedCard(), QStringLiteral("0"));
    press(form, "suiButton2");
    QCOMPARE(f.messages().texts(), QStringList{"请选择你要修改的用户！"});
    // The refused request must not start an edit, so adding a user is still possible.
    QVERIFY(child<QPushButton>(form, "suiButton1")->isEnabled());

    // The administrator shows every right without rows of his own.
    clickNode(tree, tree->topLevelItem(5)->child(0));
    RightsPanel *panel = panelOf(form);
    for (int group = 0; group < RightsPanel::GroupCount; ++group) {
        QCOMPARE(panel->TickedCount(group), panel->EntryCount(group));
        QVERIFY(panel->SelectAll(group)->isChecked());
    }
    QCOMPARE(child<QLineEdit>(form, "edt_xm")->text(), QStringLiteral("管理员"));

    // The search finds a card typed in full, wherever it is listed.
    child<QLineEdit>(form, "AdvEdit1")->setText("X");
    // "X" is the beginning of X1 but not a whole card, so the selection stays on A0 until the
    // second character arrives.
    QCOMPARE(form.SelectedCard(), QStringLiteral("A0"));
    child<QLineEdit>(form, "AdvEdit1")->setText("X1");
    QCOMPARE(form.SelectedCard(), QStringLiteral("X1"));
    QCOMPARE(child<QLineEdit>(form, "edt_xm")->text(), QStringLiteral("错码"));
}

// Clicks U1 and then U2 in the same form, so that whatever U1 leaves behind in a control would be
// seen when U2 is checked.
void TestUserAdminForms::load()
{
    ProgramFixture f("admindesk");
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    QVERIFY2(seed(f), qPrintable(f.database().error()));
    Tfm_userSet form(nullptr);
    form.show();
    auto *viewKb = child<QListWidget>(form, "lst_viewkb");
    const auto ticked = [viewKb] {
        QStringList codes;
        for (int row = 0; row < viewKb->count(); ++row)
            if (viewKb->item(row)->checkState() == Qt::Checked)
                codes << viewKb->item(row)->data(Qt::UserRole).toString();
        return codes;
    };
    clickCard(form, "U1");
    // U1 stores "01,02" and gets 01 ticked, while U2 stores "01,02," and gets both: a code counts
    // only when a comma follows it.
    QCOMPARE(ticked(), QStringList{"01"});
    QCOMPARE(child<QComboBox>(form, "cbb_xb")->currentText(), QStringLiteral("男"));
    // Two wards of one name: the box stands on the user's own code.
    QCOMPARE(child<QComboBox>(form, "cbb2")->currentData().toString(), QStringLiteral("B2"));
    QCOMPARE(child<QComboBox>(form, "cbb1")->currentData().toString(), QStringLiteral("01"));
    QVERIFY(right(form, "01")->isChecked());
    clickCard(form, "U2");
    QCOMPARE(ticked(), (QStringList{"01", "02"}));
    // U2 is seeded without a value in XB, and the box is expected to show 女 rather than keep the 男
    // of U1.
    QCOMPARE(child<QComboBox>(form, "cbb_xb")->currentText(), QStringLiteral("女"));
    QCOMPARE(child<QComboBox>(form, "cbb1")->currentData().toString(), QStringLiteral("03"));
    // U2 has no ward, so the box must go back to no choice instead of staying on B2.
    QCOMPARE(child<QComboBox>(form, "cbb2")->currentIndex(), -1);
    QVERIFY(!right(form, "01")->isChecked());
}

// Each tag serves twice, as part of the row name and as the column "how" that tells save() what to
// do. Rights of "*" stand for the complete list, compared by number, and an invalid group means
// qxzid must be null.
void TestUserAdminForms::save_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("card");      // the card looked at afterwards
    QTest::addColumn<QString>("flags");
    QTest::addColumn<QString>("rights");
    QTest::addColumn<QVariant>("group");
    for (const QString &b : TestDatabase::backendNames()) {
        // Returns a pointer because a lambda with a plain auto result would try to copy the
        // QTestData; the star at each use gives the row back, so that more columns can be streamed
        // into it.
        auto add = [&](const char *tag) { return &(QTest::newRow(qPrintable(b + ": " + tag)) << b << QString(tag)); };
        *add("no rights") << "1001" << "0000" << "" << QVariant();
        *add("a group then two unticked") << "1001" << "1000" << "02" << QVariant(3);
        *add("group 10") << "1001" << "1111" << "*" << QVariant(10);
        *add("blanks trimmed") << "1001" << "0100" << "12" << QVariant();
        *add("card changed") << "U9" << "1000" << "01" << QVariant();
    }
}

// Follows one path for modifying U1 under a new card and another for adding a user, then saves and
// applies the same checks to the card the row names.
void TestUserAdminForms::save()
{
    QFETCH(QString, how);
    QFETCH(QString, card);
    QFETCH(QString, flags);
    QFETCH(QString, rights);
    QFETCH(QVariant, group);
    ProgramFixture f("admindesk");
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    QVERIFY2(seed(f), qPrintable(f.database().error()));
    Tfm_userSet form(nullptr);
    form.show();
    if (how == "card changed") {
        clickCard(form, "U1");
        press(form, "suiButton2");
        child<QLineEdit>(form, "edt_gzkh")->setText("U9");
    } else {
        press(form, "suiButton1");
        child<QLineEdit>(form, "edt_gzkh")->setText(how == "blanks trimmed" ? "  1001 " : "1001");
        child<QLineEdit>(form, "edt_xm")->setText(how == "blanks trimmed" ? " 王五 " : "王五");
        choose(child<QComboBox>(form, "cbb1"), 0);
    }
    auto *groups = child<QComboBox>(form, "cbb5");
    if (how == "a group then two unticked") {
        // The entry is looked up by group number, so its position in the box doesn't matter.
        choose(groups, groups->findData(3));
        // The group must have ticked the boxes before they are clicked, since a click on an
        // unticked box would add the right instead of removing it.
        QVERIFY(right(form, "03")->isChecked());
        right(form, "01")->click();
        right(form, "03")->click();
    } else if (how == "group 10") {
        choose(groups, groups->findData(10));
    } else if (how == "blanks trimmed") {
        right(form, "12")->click();
    }
    press(form, "suiButton3");
    QCOMPARE(f.messages().texts(),
             QStringList{how == "card changed" ? "修改用户成功！" : "新增用户成功！"});
    QCOMPARE(f.messages().requests().last().icon, MessageIcon::Information);
    QVERIFY(child<QPushButton>(form, "suiButton1")->isEnabled());
    QCOMPARE(form.SelectedCard(), card);
    // The fetched variable flags hides the helper of the same name, hence the leading "::".
    QCOMPARE(::flags(f, card), flags);
    const QString stored = rightsOf(f.database(), card);
    // For "*" the number of stored codes is compared with the number of rows in EMR_QX; otherwise
    // the codes themselves are compared.
    QCOMPARE(rights == "*" ? QString::number(stored.split(',').size()) : stored,
             rights == "*" ? f.database().value("select count(*) from EMR_QX").toString() : rights);
    if (group.isValid())
        QCOMPARE(f.userValue(card, "qxzid").toInt(), group.toInt());
    else
        QVERIFY(f.userValue(card, "qxzid").isNull());
    if (how == "blanks trimmed")
        QCOMPARE(f.userValue(card, "XM").toString(), QStringLiteral("王五"));
    if (how == "card changed") {
        // The user moved to the new card: neither a user row nor rights may remain under U1.
        QCOMPARE(f.userValue("U1", "XM"), QVariant());
        QCOMPARE(rightsOf(f.database(), "U1"), QString());
        // The bed list does not follow the change of card and still names U1.
        QCOMPARE(f.database().value("select NurseGZKH from EMR_NURSEBRLIST").toString(), QStringLiteral("U1"));
    }
}

// The cases run on one form and build on each other: after a refused save the edit of U1 stays
// open, so the next case changes the fields and saves again without pressing suiButton2.
void TestUserAdminForms::refusals()
{
    ProgramFixture f("admindesk");
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    QVERIFY2(seed(f), qPrintable(f.database().error()));
    Tfm_userSet form(nullptr);
    form.show();
    auto *save = child<QPushButton>(form, "suiButton3");

    // A card another user holds.
    clickCard(form, "U1");
    press(form, "suiButton2");
    child<QLineEdit>(form, "edt_gzkh")->setText("U2");
    save->click();
    QCOMPARE(f.messages().texts(), QStringList{"工作卡号已存在!"});
    QVERIFY(save->isEnabled());
    QCOMPARE(f.userValue("U1", "XM").toString(), QStringLiteral("张三"));

    // The database refuses a right: the user row stays as it was, no success is reported.
    f.messages().clear();
    // Refuses only the insertion of right 02. The telephone is changed in the same save, so
    // finding the old "1" afterwards shows that the user row and the rights are stored together or
    // not at all.
    QVERIFY(refuse(f.database(), "insert", "EMR_YHBQX", "new.qxid = '02'"));
    child<QLineEdit>(form, "edt_gzkh")->setText("U1");
    child<QLineEdit>(form, "edt_lxdh")->setText("999");
    right(form, "02")->click();
    save->click();
    QCOMPARE(f.messages().count(), 1);
    // The database's own error text has to reach the operator, not just a general failure message.
    QVERIFY2(f.messages().texts().first().contains("refused by the test"), qPrintable(f.messages().texts().first()));
    QVERIFY(save->isEnabled());
    QCOMPARE(f.userValue("U1", "LXDH").toString(), QStringLiteral("1"));
    QCOMPARE(rightsOf(f.database(), "U1"), QStringLiteral("01"));

    // A department clicked while modifying leaves no user to write to.
    f.messages().clear();
    auto *tree = child<QTreeWidget>(form, "tv1");
    // Index 1 is 外科, which has no users, so the click clears the selection while the edit is still
    // open.
    clickNode(tree, tree->topLevelItem(1));
    save->click();
    QCOMPARE(f.messages().texts(), QStringList{"请选择你要修改的用户！"});
    QVERIFY(save->isEnabled());

    // "护士管床" hands on the card without its blanks.
    f.messages().clear();
    child<QLineEdit>(form, "edt_gzkh")->setText(" U1 ");
    child<QLineEdit>(form, "edt_xm")->setText("张三 ");
    // The answer is prepared before the press that opens the bed form. It ticks the first patient
    // and confirms.
    auto confirm = whenShown("fm_nursebr", [](QWidget *beds) {
        auto *list = beds->findChild<QTreeWidget *>("ListView1");
        list->topLevelItem(0)->setCheckState(0, Qt::Checked);
        beds->findChild<QPushButton *>("suiButton3")->click();
    });
    // The patient has to be stored before the press, because the callback relies on a first row in
    // the list, and that row must be bed 8.
    QVERIFY(f.database().exec("insert into EMR_DOC_EMR_INFO (ZhuYuanNo, RuYuanCount, ChuangHao, PeopleName) "
                              "values ('Z1', 1, '8', '病人')"));
    press(form, "suiButton8");
    QCOMPARE(f.messages().texts(), QStringList{"护士管床设置成功！"});
    // The comparison with 'U1' finds a row only if the card was stored without the blanks typed
    // around it.
    QCOMPARE(f.database().value("select NurseXM from EMR_NURSEBRLIST where NurseGZKH = 'U1' and Chuanghao = '8'")
                 .toString(),
             QStringLiteral("张三"));
}

// The operator lacks the keeper's right here, so saving changed rights has to open the
// authorisation dialog. Whether it opened is read from asked, which is set back to false before a
// step that reuses it after a dialog.
void TestUserAdminForms::rightsGuard()
{
    ProgramFixture f("admindesk");
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    QVERIFY2(seed(f, false), qPrintable(f.database().error()));
    Tfm_userSet form(nullptr);
    form.show();
    bool asked = false;

    // A telephone is no right: saved without asking.
    clickCard(form, "U1");
    press(form, "suiButton2");
    child<QLineEdit>(form, "edt_lxdh")->setText("222");
    {
        // The block limits the timer to this one press, so it cannot answer a dialog that a later
        // step opens.
        auto answer = authorise(&asked);
        press(form, "suiButton3");
    }
    QVERIFY(!asked);
    QCOMPARE(f.userValue("U1", "LXDH").toString(), QStringLiteral("222"));

    // A right more asks; refused, nothing changes.
    press(form, "suiButton2");
    right(form, "02")->click();
    f.messages().clear();
    {
        auto answer = authorise(&asked);
        press(form, "suiButton3");
    }
    QVERIFY(asked);
    // Leaving the dialog is no error: no message appears, the rights stay as they were, and the
    // edit remains open with 02 still ticked for the next attempt.
    QCOMPARE(f.messages().count(), 0);
    QCOMPARE(rightsOf(f.database(), "U1"), QStringLiteral("01"));
    QVERIFY(child<QPushButton>(form, "suiButton3")->isEnabled());

    // A holder of the right grants it.
    asked = false;
    {
        // The same edit is saved again, this time with the card and password of 9002, who was
        // granted the right in seed.
        auto answer = authorise(&asked, "9002", "keeper-2");
        press(form, "suiButton3");
    }
    QVERIFY(asked);
    QCOMPARE(f.messages().texts(), QStringList{"修改用户成功！"});
    QCOMPARE(rightsOf(f.database(), "U1"), QStringLiteral("01,02"));

    // So is a group given, even with nothing ticked.
    press(form, "suiButton2");
    choose(child<QComboBox>(form, "cbb5"), child<QComboBox>(form, "cbb5")->findData(10));
    asked = false;
    {
        auto answer = authorise(&asked);
        press(form, "suiButton3");
    }
    QVERIFY(asked);
    // The authorisation was declined, so the chosen group 10 must not have been stored.
    QVERIFY(f.userValue("U1", "qxzid").isNull());
    press(form, "suiButton4");

    // A deletion asks too.
    MessageRecorder yes(MessageButton::Yes);
    clickCard(form, "U2");
    asked = false;
    {
        auto answer = authorise(&asked);
        press(form, "suiButton5");
    }
    QVERIFY(asked);
    QCOMPARE(f.userValue("U2", "XM").toString(), QStringLiteral("李四"));
    asked = false;
    {
        auto answer = authorise(&asked, "9002", "keeper-2");
        press(form, "suiButton5");
    }
    QVERIFY(asked);
    // The declined attempt leaves just the question; the authorised one adds the question again
    // and then the success.
    QCOMPARE(yes.texts(), (QStringList{"您是否真的要删除!", "您是否真的要删除!", "删除用户成功！"}));
    QCOMPARE(f.userValue("U2", "XM"), QVariant());
}

// Uses the panel alone with four small groups. Right 07 is placed in two of them to show how a
// right listed twice behaves.
void TestUserAdminForms::panel()
{
    RightsPanel panel(nullptr, {"a", "b", "c", "d"});
    // The lists are given in the order doctor, nurse, administration, record office, which is also
    // the order in which Ticked() goes through them.
    panel.Fill({{{"01", "甲"}, {"07", "重复"}}, {{"02", "乙"}}, {{"03", "丙"}, {"07", "重复"}}, {{"04", "丁"}}});
    panel.TickRight("07");
    QCOMPARE(panel.TickedCount(RightsPanel::Doctor), 1);
    QCOMPARE(panel.TickedCount(RightsPanel::Admin), 1);
    // Ticking 07 marks it in both groups, and Ticked() names it once for each, so the list can
    // hold duplicates.
    QCOMPARE(panel.Ticked(), (QStringList{"07", "07"}));
    panel.SelectAll(RightsPanel::Record)->setChecked(true);
    panel.SelectAll(RightsPanel::Nurse)->setChecked(true);
    // In group order: 07 from the first, 02 from nurse, 07 again from administration and 04 from
    // record office.
    QCOMPARE(panel.Ticked(), (QStringList{"07", "02", "07", "04"}));
    panel.SelectAll(RightsPanel::Nurse)->setChecked(false);
    QCOMPARE(panel.TickedCount(RightsPanel::Nurse), 0);
    panel.UntickAll();
    QCOMPARE(panel.Ticked(), QStringList());
    // Shown doctor, nurse, record office, administration.
    QStringList shown;
    for (int i = 0; i < panel.layout()->count(); ++i)
        shown << panel.layout()->itemAt(i)->widget()->objectName();
    // The place on screen differs from the group index: record office, index 3, is shown before
    // administration, index 2.
    QCOMPARE(shown, (QStringList{"rights0", "rights1", "rights3", "rights2"}));
    // The fourth name given to the constructor belongs to a box in group 3, so the names follow
    // the index and not the order shown.
    QCOMPARE(panel.findChild<QCheckBox *>("d")->parentWidget()->objectName(), QStringLiteral("rights3"));
}

void TestUserAdminForms::groups()
{
    ProgramFixture f("admindesk");
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    QVERIFY2(seed(f), qPrintable(f.database().error()));
    TestDatabase &t = f.database();
    QVERIFY(t.exec("insert into EMR_QXZ (qxzid, qxzmc) values (11, '护士组')"));
    QVERIFY(t.exec("insert into EMR_QXZQX (qxzid, qxid) values (11, '12')"));
    Tfm_PowerGroup form(nullptr);
    form.show();
    auto *list = child<QListWidget>(form, "AdvSmoothListBox1");
    // The list holds groups 3, 10 and 11 in that order; the later row numbers depend on it.
    QCOMPARE(list->count(), 3);

    // Rights before any group was clicked go nowhere.
    press(form, "suiButton7");
    QCOMPARE(f.messages().texts(), QStringList{"请选择要修改的权限组！"});

    // A new group is the current one, with nothing ticked.
    f.messages().clear();
    list->setCurrentRow(2);
    // Group 11 holds right 12. Seeing it ticked first gives meaning to the later check that it is
    // cleared for the new group.
    QVERIFY(right(form, "12")->isChecked());
    press(form, "suiButton1");
    QVERIFY(!child<QPushButton>(form, "suiButton1")->isEnabled());
    child<QLineEdit>(form, "AdvEdit1")->setText("新组");
    press(form, "suiButton4");
    // The highest number in use is 11, so the new group is expected to get 12.
    QCOMPARE(form.CurrentGroup(), 12);
    QCOMPARE(list->currentItem()->text(), QStringLiteral("新组"));
    QVERIFY(!right(form, "12")->isChecked());
    right(form, "05")->click();
    press(form, "suiButton7");
    QCOMPARE(f.messages().texts(), QStringList{"保存权限成功！"});
    QCOMPARE(f.messages().requests().last().icon, MessageIcon::Information);
    QCOMPARE(t.value("select qxid from EMR_QXZQX where qxzid = 12").toString(), QStringLiteral("05"));
    // Saving group 12 must replace the rights of that group alone, so group 11 still has its one
    // row.
    QCOMPARE(t.value("select count(*) from EMR_QXZQX where qxzid = 11").toString(), QStringLiteral("1"));

    // A refused right keeps the group's rights.
    f.messages().clear();
    // Right 05 is already stored. If the old rows were removed before 06 was refused and not
    // brought back, the count below would be 0 instead of 1.
    QVERIFY(refuse(t, "insert", "EMR_QXZQX", "new.qxid = '06'"));
    right(form, "06")->click();
    press(form, "suiButton7");
    QCOMPARE(f.messages().count(), 1);
    QVERIFY(f.messages().texts().first().startsWith("保存失败！"));
    QCOMPARE(t.value("select count(*) from EMR_QXZQX where qxzid = 12").toString(), QStringLiteral("1"));

    // Default groups stay; another goes with its rights and leaves no group current.
    f.messages().clear();
    MessageRecorder yes(MessageButton::Yes);
    list->setCurrentRow(1);
    // Row 1 is group 10, a default group. It is turned down at once, without the question whether
    // to delete.
    QCOMPARE(list->currentItem()->data(Qt::UserRole).toInt(), 10);
    press(form, "suiButton3");
    list->setCurrentRow(2);
    press(form, "suiButton3");
    QCOMPARE(yes.texts(), (QStringList{"默认权限组不能删除！", "您是否真的要删除!"}));
    QCOMPARE(t.value("select count(*) from EMR_QXZ where qxzid = 11").toString(), QStringLiteral("0"));
    QCOMPARE(t.value("select count(*) from EMR_QXZQX where qxzid = 11").toString(), QStringLiteral("0"));
    QCOMPARE(form.CurrentGroup(), 0);
    QCOMPARE(panelOf(form)->Ticked(), QStringList());
    // Four groups less the deleted one leave 3, 10 and 12.
    QCOMPARE(list->count(), 3);
}

// Checks the list of patients, the ticks on opening and what is stored, including that another
// nurse's beds are left alone.
void TestUserAdminForms::nurseBeds()
{
    ProgramFixture f("admindesk");
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    QVERIFY2(seed(f), qPrintable(f.database().error()));
    TestDatabase &t = f.database();
    // Two admissions in bed 5; nurse U1 has bed 5, nurse U2 bed 6.
    for (const char *row : {"('Z2', 1, '5', '乙')", "('Z1', 2, '5', '甲')", "('Z3', 1, '6', '丙')", "('Z4', 1, '7', '丁')"})
        QVERIFY(t.exec(QStringLiteral("insert into EMR_DOC_EMR_INFO (ZhuYuanNo, RuYuanCount, ChuangHao, PeopleName) values ")
                       + QString::fromUtf8(row)));
    QVERIFY(t.exec("insert into EMR_NURSEBRLIST (NurseGZKH, NurseXM, Chuanghao) values ('U2', '李四', '6')"));
    Tfm_nursebr form(nullptr, "U1", "张三");
    auto *list = child<QTreeWidget>(form, "ListView1");
    QCOMPARE(list->topLevelItemCount(), 4);
    QStringList lines, ticked;
    for (int row = 0; row < 4; ++row) {
        lines << list->topLevelItem(row)->text(0) + list->topLevelItem(row)->text(1);
        if (list->topLevelItem(row)->checkState(0) == Qt::Checked)
            ticked << list->topLevelItem(row)->text(1);
    }
    QCOMPARE(lines, (QStringList{"5甲", "5乙", "6丙", "7丁"}));
    // Ticks go by bed number, so both patients in bed 5 are ticked for U1. Bed 6 belongs to U2 and
    // stays unticked.
    QCOMPARE(ticked, (QStringList{"甲", "乙"}));
    QCOMPARE(list->columnWidth(4), 300);

    // suiButton2 clears the ticks, so the save that follows has nothing to store and must keep the
    // form open, with its result still 0.
    press(form, "suiButton2");
    press(form, "suiButton3");
    QCOMPARE(f.messages().texts(), QStringList{"请先选择床位号！"});
    QCOMPARE(form.result(), 0);

    f.messages().clear();
    // suiButton1 ticks the whole list; taking bed 6 out again leaves the two patients of bed 5 and
    // the one of bed 7.
    press(form, "suiButton1");
    list->topLevelItem(2)->setCheckState(0, Qt::Unchecked);
    press(form, "suiButton3");
    QCOMPARE(f.messages().texts(), QStringList{"护士管床设置成功！"});
    QCOMPARE(form.result(), int(QDialog::Accepted));
    QSqlQuery query(t.connection());
    QVERIFY(query.exec("select NurseGZKH, PeopleName, Chuanghao from EMR_NURSEBRLIST"));
    QStringList rows;
    while (query.next())
        rows << query.value(0).toString() + query.value(1).toString() + query.value(2).toString();
    rows.sort();
    // U1 has one row per ticked patient, and the seeded row for bed 5 without a patient name is
    // gone. "U26" is the untouched row of U2: card U2, no patient name, bed 6.
    QCOMPARE(rows, (QStringList{"U1丁7", "U1乙5", "U1甲5", "U26"}));
}

// Two administrators store one nurse's beds at once: the nurse keeps the one list or the other.
void TestUserAdminForms::twoSeatsOneNursesBeds()
{
    // The two writers need separate connections to a server, so without server settings the test
    // is skipped rather than failed.
    ConnectionSettings server;
    if (!TestDatabase::serverSettings(&server))
        QSKIP("needs the server (EMR_TEST_PG)");
    ProgramFixture f(QStringLiteral("postgresql"), QStringLiteral("admindesk"), ProgramFixture::NoSkin,
                     MessageButton::Ok);
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    QVERIFY2(slowInserts(f.database(), QStringLiteral("EMR_NURSEBRLIST")), qPrintable(f.database().error()));
    const QVector<NurseBedStore::Assignment> mine{{"甲", "1"}, {"乙", "2"}, {"丙", "3"}};
    const QVector<NurseBedStore::Assignment> theirs{{"丁", "7"}, {"戊", "8"}};
    bool stored[2] = {false, false};
    QVERIFY(BothSeats(f.database().settings(), [&](TDataBase &db, int seat) {
        // Each seat writes to its own element of stored, so the two calls share no result
        // variable.
        stored[seat] = NurseBedStore(db).Replace("N1", "护士", seat == 0 ? mine : theirs);
    }));
    // Both calls must succeed: the seat that comes second has to replace the list, not fail
    // because of the first.
    QVERIFY(stored[0]);
    QVERIFY(stored[1]);
    const QStringList beds = NurseBedStore(f.moduleDb()).Beds("N1");
    // Either complete list is right, as it depends on which seat finishes last. A mixture such as
    // 1 2 3 7 8 would mean that one seat's removal missed the rows of the other.
    QVERIFY2(beds == QStringList({"1", "2", "3"}) || beds == QStringList({"7", "8"}), qPrintable(beds.join(' ')));
}

QTEST_MAIN(TestUserAdminForms)
#include "test_useradminforms.moc"
