/*
 * Drives the user grid and the user dialog through their widgets and then reads EMR_YHB to see
 * what was really written. A test builds a ProgramFixture, fills it with addWorld and only then
 * creates the form or dialog, because the rows are read when that is constructed. Handlers for
 * dialogs that a click will open are armed with whenShown before the click, since the checks that
 * follow the click rely on the handler having run. Message boxes are not answered on screen; their
 * texts are collected by the fixture and compared.
 */
#include "nursedesk/station/Frm_userSet.h"
#include "nursedesk/station/Frm_usersetsub.h"
#include "tests/support/programfixture.h"

#include "core/db/tdatabase.h"
#include "core/password/workpassword.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QInputDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QtTest>

// The station's users on both back ends: the grid, the work-password dialog for the chosen card,
// the administrator lock before new, change and delete, and the checks and writes of the user dialog.
class TestStationUsers : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void grid_data() { TestDatabase::addBackendRows(); }
    void grid();
    void lock_data();
    void lock();
    void save_data();
    void save();
    void loadKeepsWhatItShows_data() { TestDatabase::addBackendRows(); }
    void loadKeepsWhatItShows();
    void deleteAsked_data() { TestDatabase::addBackendRows(); }
    void deleteAsked();
};

namespace {

const QString kAdministrator = QStringLiteral("管理员口令");

// Departments 01 内科 and 02 外科, positions and titles 01 and 02, the group 护理组 and two users.
bool addWorld(ProgramFixture &f)
{
    // The chain stops at the first insert that fails, and the caller's QVERIFY then ends the test.
    // The two users differ on purpose: n01 is enabled (ZT 1) and has a phone number, n02 is
    // disabled (ZT 0) and has none. Both start with a null powergroupid, so a test can tell a kept
    // column from a written one.
    TestDatabase &t = f.database();
    return t.exec(QStringLiteral("insert into EMR_KB (BH, KSMC) values ('01', '内科'), ('02', '外科')"))
        && t.exec(QStringLiteral("insert into EMR_ZW (BH, MC) values ('01', '护士长'), ('02', '护士')"))
        && t.exec(QStringLiteral("insert into EMR_ZC (BH, MC) values ('01', '主管护师'), ('02', '护师')"))
        && t.exec(QStringLiteral("insert into Emr_Powergroup (groupname) values ('护理组')"))
        && t.exec(QStringLiteral("insert into EMR_YHB (GZKH, XM, XB, KBBH, ZWBH, ZCBH, LXDH, ZZ, ZT, powergroupid) values "
                                 "('n01', '张护士', '女', '01', '02', '02', '123', '一号楼', 1, null), "
                                 "('n02', '李护士', '女', '02', '01', '01', '', '', 0, null)"))
        && t.exec(QStringLiteral("insert into Emr_SuperPassWord (password) values (:p)"),
                  {{QStringLiteral(":p"), MakeStoredPassword(kAdministrator)}});
}

// Answers the administrator password with the text (cancels with a null text).
std::unique_ptr<QTimer> answerLock(const QString &password)
{
    // The caller has to hold the returned timer until the dialog has been answered: destroying a
    // QTimer stops it, and the dialog would then wait for input. The password is captured by value
    // because the lambda runs after this function has returned.
    return whenShown(QStringLiteral("suiInputDialog1"), [password](QWidget *shown) {
        auto *dialog = static_cast<QInputDialog *>(shown);
        // Null and empty are different answers. QString() cancels the dialog, while "" is accepted
        // as an empty password and has to be refused like any other wrong one.
        if (password.isNull()) {
            dialog->reject();
            return;
        }
        dialog->setTextValue(password);
        dialog->accept();
    });
}

QString cell(const QTableView *grid, int row, int column)
{
    // Reads the display text, so a test sees what the user sees: column 8 gives 禁用 for a stored ZT
    // of 0.
    return grid->model()->index(row, column).data().toString();
}

int rowOf(const QTableView *grid, const QString &card)
{
    // Searches by the card number in column 0, so that no test depends on the order in which the
    // rows were loaded.
    for (int row = 0; row < grid->model()->rowCount(); ++row)
        if (cell(grid, row, 0) == card)
            return row;
    // No such card. A caller that goes on to use the row has to rule out -1 first, as an index
    // with row -1 gives only empty text.
    return -1;
}

} // namespace

void TestStationUsers::grid()
{
    ProgramFixture f(QStringLiteral("nursedesk"));
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    {
        // This form is created before addWorld, so its grid has no row that could be chosen. The
        // block also ends the life of its watch, which must not answer the password dialog
        // expected further down.
        Tfm_userSet empty;
        QCOMPARE(empty.DBGrid1->model()->rowCount(), 0);
        bool opened = false;
        auto watch = whenShown(QStringLiteral("F_AQGZKL"), [&opened](QWidget *shown) {
            // Should the dialog open after all, it is recorded and closed at once, so the test
            // fails on the check instead of hanging in the dialog.
            opened = true;
            static_cast<QDialog *>(shown)->reject();
        });
        empty.bu_config->click();
        // Runs the event loop a little longer, so a dialog that appears only after the click has
        // returned is noticed too.
        QTest::qWait(50);
        QVERIFY(!opened);
    }
    QVERIFY(addWorld(f));
    Tfm_userSet form;
    QCOMPARE(form.windowTitle(), QStringLiteral("口令设置"));
    QStringList headers;
    QList<int> widths;
    for (int c = 0; c < form.DBGrid1->model()->columnCount(); ++c) {
        headers << form.DBGrid1->model()->headerData(c, Qt::Horizontal).toString();
        widths << form.DBGrid1->columnWidth(c);
    }
    QCOMPARE(headers, (QStringList{"工作卡号", "姓名", "性别", "科室名称", "职位", "职称", "联系电话", "住址", "状态", "权限组"}));
    // At least the given widths, and no caption cut.
    const QList<int> least{58, 54, 29, 68, 61, 67, 69, 86, 50, 56};
    // The widths are lower bounds because text is measured in the font of the machine running the
    // test. Column 3, for example, must be at least 68 wide and also hold 科室名称 in the grid's font.
    // The comparison of the headers has already fixed the number of columns at ten, so at(c) stays
    // in range.
    for (int c = 0; c < least.size(); ++c) {
        QVERIFY(widths.at(c) >= least.at(c));
        QVERIFY(widths.at(c) >= form.DBGrid1->fontMetrics().horizontalAdvance(headers.at(c)));
    }
    QCOMPARE(form.DBGrid1->model()->rowCount(), 2);
    const int li = rowOf(form.DBGrid1, QStringLiteral("n02"));
    QVERIFY(li >= 0);
    // Codes are shown as names: n02 has KBBH 02, which is 外科, and ZT 0, which is 禁用.
    QCOMPARE(cell(form.DBGrid1, li, 3), QStringLiteral("外科"));
    QCOMPARE(cell(form.DBGrid1, li, 8), QStringLiteral("禁用"));
    form.DBGrid1->selectRow(li);

    QString card;
    bool readOnly = true;
    auto watch = whenShown(QStringLiteral("F_AQGZKL"), [&](QWidget *shown) {
        auto *edit = shown->findChild<QLineEdit *>(QStringLiteral("suiEdit1"));
        card = edit->text();
        readOnly = edit->isReadOnly();
        static_cast<QDialog *>(shown)->reject();
    });
    form.bu_config->click();
    // card is filled only inside the handler, so this also fails when the password dialog never
    // opened.
    QCOMPARE(card, QStringLiteral("n02"));
    QCOMPARE(f.messages().count(), 0);
}

void TestStationUsers::lock_data()
{
    TestDatabase::addBackendColumn();
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<bool>("opened");
    for (const QString &b : TestDatabase::backendNames()) {
        // The lambda hands back a pointer because a plain auto return type would copy the
        // QTestData, which cannot be copied. The back end name is streamed here as the first
        // column, so the rows below start with the second one.
        auto row = [&b](const char *name) { return &(QTest::addRow("%s %s", qPrintable(b), name) << b); };
        *row("new, wrong password") << "猜" << "suiButton1" << QStringList{"您输入的密码不正确！"} << false;
        *row("new, cancelled") << QString() << "suiButton1" << QStringList() << false;
        *row("change, wrong password") << "" << "suiButton2" << QStringList{"您输入的密码不正确！"} << false;
        *row("delete, wrong password") << "x" << "suiButton3" << QStringList{"您输入的密码不正确！"} << false;
        *row("new, unlocked") << kAdministrator << "suiButton1" << QStringList() << true;
        *row("change, unlocked") << kAdministrator << "suiButton2" << QStringList() << true;
    }
}

void TestStationUsers::lock()
{
    QFETCH(QString, password);
    QFETCH(QString, button);
    QFETCH(QStringList, messages);
    QFETCH(bool, opened);
    ProgramFixture f(QStringLiteral("nursedesk"));
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    QVERIFY(addWorld(f));
    Tfm_userSet form;
    auto lock = answerLock(password);
    bool shown = false;
    // Both handlers must be armed before the click, as the password dialog and the user dialog
    // follow each other within it. Rejecting the user dialog lets the click return without a
    // write.
    auto watch = whenShown(QStringLiteral("fm_usersetsub"), [&shown](QWidget *dialog) {
        shown = true;
        static_cast<QDialog *>(dialog)->reject();
    });
    form.findChild<QPushButton *>(button)->click();
    QCOMPARE(shown, opened);
    QCOMPARE(f.messages().texts(), messages);
    // Holds for each row of the table: the user dialog is rejected when it opens, and delete never
    // gets past the lock.
    QCOMPARE(f.database().value(QStringLiteral("select count(*) from EMR_YHB")).toInt(), 2);
}

void TestStationUsers::save_data()
{
    TestDatabase::addBackendColumn();
    QTest::addColumn<QString>("card");     // the user changed; empty for a new one
    QTest::addColumn<QString>("newCard");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("unchosen"); // a choice left empty
    QTest::addColumn<QString>("message");
    for (const QString &b : TestDatabase::backendNames()) {
        auto row = [&b](const char *name) { return &(QTest::addRow("%s %s", qPrintable(b), name) << b); };
        *row("new user") << "" << " n09 " << "  王护士 " << "" << "操作成功！";
        *row("another's card") << "n01" << "n02" << "张护士" << "" << "工作卡号已存在！";
        *row("new user on a taken card") << "" << "n01" << "王护士" << "" << "工作卡号已存在！";
        *row("own card") << "n01" << "n01" << "张护士" << "" << "操作成功！";
        *row("card changed") << "n01" << "n11" << "张护士" << "" << "操作成功！";
        *row("no card") << "" << "  " << "王护士" << "" << "工作卡号不能为空！";
        *row("no name") << "" << "n09" << " " << "" << "姓名不能为空！";
        *row("no department") << "n01" << "n01" << "张护士" << "cb_dept" << "请选择科室！";
        *row("no position") << "n01" << "n01" << "张护士" << "cb_position" << "请选择职位！";
        *row("no title") << "n01" << "n01" << "张护士" << "cb_title" << "请选择职称！";
    }
}

void TestStationUsers::save()
{
    QFETCH(QString, card);
    QFETCH(QString, newCard);
    QFETCH(QString, name);
    QFETCH(QString, unchosen);
    QFETCH(QString, message);
    ProgramFixture f(QStringLiteral("nursedesk"));
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    QVERIFY(addWorld(f));
    Tfm_usersetsub dialog(nullptr, card);
    dialog.show();
    // True for both kinds of case: a new user starts enabled, and n01, the only user changed here,
    // is stored with ZT 1.
    QCOMPARE(dialog.chk_enabled->isChecked(), true);
    dialog.ed_card->setText(newCard);
    dialog.ed_name->setText(name);
    // A new user needs a choice in each list. Department 外科, the first position and the second
    // title are expected back as codes 02, 01 and 02. For an existing user the loaded choices are
    // left alone, so the save has to keep them.
    if (card.isEmpty()) {
        dialog.cb_dept->setCurrentIndex(dialog.cb_dept->findText(QStringLiteral("外科")));
        dialog.cb_position->setCurrentIndex(0);
        dialog.cb_title->setCurrentIndex(1);
        dialog.cb_group->setCurrentIndex(0);
    }
    // Has to follow the choices above, which would otherwise replace the empty one. Index -1 is a
    // combo box without a selection.
    if (!unchosen.isEmpty())
        dialog.findChild<QComboBox *>(unchosen)->setCurrentIndex(-1);
    dialog.bu_ok->click();
    QCOMPARE(f.messages().texts(), QStringList{message});
    const bool stored = message == QStringLiteral("操作成功！");
    // A refused save leaves the dialog open for correction. Rejected is also the result a dialog
    // starts with, so the visibility is what tells a refusal from a closed dialog.
    QCOMPARE(dialog.isVisible(), !stored);
    QCOMPARE(dialog.result(), int(stored ? QDialog::Accepted : QDialog::Rejected));
    const int users = f.database().value(QStringLiteral("select count(*) from EMR_YHB")).toInt();
    // Only a stored new user adds a row. When n01 becomes n11 the count stays 2, which shows that
    // the row was updated and not inserted again.
    QCOMPARE(users, stored && card.isEmpty() ? 3 : 2);
    if (!stored) {
        QCOMPARE(f.userValue(QStringLiteral("n01"), QStringLiteral("XM")).toString(), QStringLiteral("张护士"));
        return;
    }
    // The row is looked up under the trimmed card, " n09 " as n09, because that is the form it
    // must be stored in.
    const QString key = newCard.trimmed();
    QCOMPARE(f.userValue(key, QStringLiteral("XM")).toString(), name.trimmed());
    if (card.isEmpty()) {
        QCOMPARE(f.userValue(key, QStringLiteral("KBBH")).toString(), QStringLiteral("02"));
        QCOMPARE(f.userValue(key, QStringLiteral("ZWBH")).toString(), QStringLiteral("01"));
        QCOMPARE(f.userValue(key, QStringLiteral("ZCBH")).toString(), QStringLiteral("02"));
        // The test chooses no sex and does not touch the check box, so 男 and the 1 below are the
        // dialog's defaults for a new user.
        QCOMPARE(f.userValue(key, QStringLiteral("XB")).toString(), QStringLiteral("男"));
        QCOMPARE(f.userValue(key, QStringLiteral("ZT")).toInt(), 1);
        QVERIFY(!f.userValue(key, QStringLiteral("powergroupid")).isNull());
        // No work password until the password dialog sets one.
        QVERIFY(f.userValue(key, QStringLiteral("Mm")).toString().isEmpty());
    } else {
        // The loaded choices were kept; no group chosen kept the column.
        QCOMPARE(f.userValue(key, QStringLiteral("ZWBH")).toString(), QStringLiteral("02"));
        QCOMPARE(f.userValue(key, QStringLiteral("LXDH")).toString(), QStringLiteral("123"));
        QVERIFY(f.userValue(key, QStringLiteral("powergroupid")).isNull());
    }
}

void TestStationUsers::loadKeepsWhatItShows()
{
    ProgramFixture f(QStringLiteral("nursedesk"));
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    QVERIFY(addWorld(f));
    // The group number is given by the database, so it is looked up. With a single group in the
    // table max(groupid) is that group.
    QVERIFY(f.database().exec(QStringLiteral("update EMR_YHB set powergroupid = (select max(groupid) from Emr_Powergroup) "
                                             "where GZKH = 'n02'")));
    // A disabled user stays disabled, the group stays, sex and choices come from the view.
    Tfm_usersetsub dialog(nullptr, QStringLiteral("n02"));
    QCOMPARE(dialog.ed_card->text(), QStringLiteral("n02"));
    QVERIFY(!dialog.chk_enabled->isChecked());
    QCOMPARE(dialog.cb_sex->currentText(), QStringLiteral("女"));
    QCOMPARE(dialog.cb_dept->currentText(), QStringLiteral("外科"));
    QCOMPARE(dialog.cb_position->currentText(), QStringLiteral("护士长"));
    QCOMPARE(dialog.cb_title->currentText(), QStringLiteral("主管护师"));
    QCOMPARE(dialog.cb_group->currentText(), QStringLiteral("护理组"));
    // Saves without any edit, so a value that changes in the row was lost between loading and
    // writing.
    dialog.bu_ok->click();
    QCOMPARE(f.messages().texts(), QStringList{QStringLiteral("操作成功！")});
    QCOMPARE(f.userValue(QStringLiteral("n02"), QStringLiteral("ZT")).toInt(), 0);
    QVERIFY(!f.userValue(QStringLiteral("n02"), QStringLiteral("powergroupid")).isNull());

    // A department that is gone leaves no choice, and the save stops there.
    QVERIFY(f.database().exec(QStringLiteral("delete from EMR_KB where BH = '02'")));
    // Drops the success message of the first save, so the comparison below sees only what the
    // second dialog reports.
    f.messages().clear();
    Tfm_usersetsub orphan(nullptr, QStringLiteral("n02"));
    // n02 still carries KBBH 02, but no department in the list has that code any more.
    QCOMPARE(orphan.cb_dept->currentIndex(), -1);
    orphan.bu_ok->click();
    QCOMPARE(f.messages().texts(), QStringList{QStringLiteral("请选择科室！")});
}

void TestStationUsers::deleteAsked()
{
    QFETCH(QString, backend);
    // MessageButton::Yes is the reply to the confirmation, without which the delete would not go
    // ahead.
    ProgramFixture f(backend, QStringLiteral("nursedesk"), ProgramFixture::NoSkin, MessageButton::Yes);
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    QVERIFY(addWorld(f));
    Tfm_userSet form;
    form.DBGrid1->selectRow(rowOf(form.DBGrid1, QStringLiteral("n02")));
    auto lock = answerLock(kAdministrator);
    form.suiButton3->click();
    // The question names the chosen user, so acting on the wrong row would already show here.
    QCOMPARE(f.messages().texts(), QStringList{QStringLiteral("确定删除用户李护士?")});
    QCOMPARE(f.database().value(QStringLiteral("select count(*) from EMR_YHB where GZKH = 'n02'")).toInt(), 0);
    // The grid has to be reloaded by the delete itself; the test never asks for a refresh.
    QCOMPARE(form.DBGrid1->model()->rowCount(), 1);
}

QTEST_MAIN(TestStationUsers)
#include "test_stationusers.moc"
