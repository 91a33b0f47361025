/*
 * Tests the administration of data groups at two levels: directly on DataGroupStore, and through
 * the form with its list, buttons and edit dialog. A test makes the program fixture first, as the
 * store takes its module from it, then replaces the groups in the database with known ones and
 * compares the table's rows, the messages and the grid with what is expected. Most tests run once
 * per back end; the one with two seats needs the PostgreSQL server, because it depends on two open
 * transactions at once.
 */
#include "admindesk/datagroups/Frm_datagroup.h"
#include "admindesk/datagroups/datagroupstore.h"
#include "core/db/tdatabase.h"
#include "core/db/tquery.h"
#include "tests/support/programfixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSemaphore>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTableWidget>
#include <QThread>
#include <QTimer>
#include <QtTest>
#include <thread>

// admindesk's data-group administration on both back ends: the rules of ids, names and parents, the
// deletes, the UIDs and the list with its dialog.
class TestDataGroupAdmin : public QObject {
    Q_OBJECT
private slots:
    void rules_data();
    void rules();
    void deletes_data() { TestDatabase::addBackendRows(); }
    void deletes();
    void uids_data() { TestDatabase::addBackendRows(); }
    void uids();
    void twoSeats();
    void listAndDialog_data() { TestDatabase::addBackendRows(); }
    void listAndDialog();
};

namespace {

using Check = admindesk::DataGroupStore::Check;

// In place of the groups a new database comes with: S.01 (custom, top) with S.01.001 under it; D.01 a
// default top group; X a custom top group, not in use.
bool seed(TestDatabase &t)
{
    // The statements run in order and stop at the first that fails. The highest UID is 000009
    // although there are four rows, so the next one has to be 000010; a count of the rows would
    // give 000005. The percent sign in the name of X serves the filter test.
    return t.exec("delete from Emr_DataGroup") && t.exec("insert into Emr_DataGroup (EMR_DataGroupID, EMR_DataGroup, IsCustom, IsUse, BelongDataGroupid, UID) "
                  "values ('S.01', '主诉（症状/体征）', 1, 1, '', '000001')")
        && t.exec("insert into Emr_DataGroup (EMR_DataGroupID, EMR_DataGroup, IsCustom, IsUse, BelongDataGroupid, UID) "
                  "values ('S.01.001', '主诉（发热）', 1, 1, 'S.01', '000002')")
        && t.exec("insert into Emr_DataGroup (EMR_DataGroupID, EMR_DataGroup, IsCustom, IsUse, BelongDataGroupid, UID) "
                  "values ('D.01', '默认组', 0, 1, '', '000003')")
        && t.exec("insert into Emr_DataGroup (EMR_DataGroupID, EMR_DataGroup, IsCustom, IsUse, BelongDataGroupid, UID) "
                  "values ('X', '百分%组', 1, 0, '', '000009')");
}

// Gives the row as name|custom|use|parent|UID, for example "默认组|1|..." style text that one
// comparison can check. A group without a parent shows as an empty part between two bars, whether
// the column is empty or null. A failed query gives "none", just as a missing row does.
QString row(TestDatabase &t, const QString &id)
{
    QSqlQuery query(t.connection());
    query.prepare("select EMR_DataGroup, IsCustom, IsUse, BelongDataGroupid, UID from Emr_DataGroup where EMR_DataGroupID = ?");
    query.addBindValue(id);
    if (!query.exec() || !query.next())
        return QStringLiteral("none");
    QStringList values;
    for (int i = 0; i < 5; ++i)
        values << query.value(i).toString();
    return values.join(QLatin1Char('|'));
}

}

void TestDataGroupAdmin::rules_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<bool>("isNew");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<int>("check");
    QTest::addColumn<QString>("stored"); // the row afterwards
    for (const QString &b : TestDatabase::backendNames()) {
        // Starts a row with its back end already filled in and returns its address. QTestData
        // cannot be copied, so the lambda hands out a pointer, and the callers write *add to go on
        // with the other columns.
        auto add = [&](const char *tag) { return &(QTest::newRow(qPrintable(b + ": " + tag)) << b); };
        *add("new under a top group") << true << " S.01.008 " << " 主诉（咳嗽） " << "S.01" << int(Check::Stored)
                                      << "主诉（咳嗽）|1|1|S.01|000010";
        *add("existing id") << true << "S.01" << "重复" << "" << int(Check::Exists) << "主诉（症状/体征）|1|1||000001";
        *add("id of no element name") << true << "1abc" << "名" << "" << int(Check::BadId) << "none";
        *add("id with a space") << true << "S 01" << "名" << "" << int(Check::BadId) << "none";
        *add("id of spaces") << true << "   " << "名" << "" << int(Check::Empty) << "none";
        *add("name of spaces") << true << "S.02" << "  " << "" << int(Check::Empty) << "none";
        *add("parent a sub-group") << true << "S.01.009" << "名" << "S.01.001" << int(Check::BadParent) << "none";
        *add("parent missing") << true << "S.03" << "名" << "Z.99" << int(Check::BadParent) << "none";
        *add("parent itself") << false << "X" << "百分%组" << "X" << int(Check::BadParent) << "百分%组|1|0||000009";
        *add("a group with children gets no parent") << false << "S.01" << "主诉" << "X" << int(Check::ParentOfOthers)
                                                     << "主诉（症状/体征）|1|1||000001";
        *add("a custom group changes") << false << "S.01.001" << "发热" << "X" << int(Check::Stored)
                                       << "发热|1|1|X|000002";
        *add("a default group writes only its use") << false << "D.01" << "改名" << "S.01" << int(Check::Stored)
                                                    << "默认组|0|0||000003";
    }
}

void TestDataGroupAdmin::rules()
{
    QFETCH(bool, isNew);
    QFETCH(QString, id);
    QFETCH(QString, name);
    QFETCH(QString, parent);
    QFETCH(int, check);
    QFETCH(QString, stored);
    ProgramFixture f("admindesk");
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    QVERIFY2(seed(f.database()), qPrintable(f.database().error()));
    admindesk::DataGroupStore store(f.module());
    // The fourth value is the use flag. It is false only for the change of D.01, so that there is
    // a change to see. The third is true even there, and the stored row shows that this does not
    // turn a default group into a custom one.
    const admindesk::DataGroupStore::Row given{id, name, true, isNew || id != "D.01", parent, QString()};
    QCOMPARE(int(isNew ? store.Add(given) : store.Change(given)), check);
    // The store trims the id, so the row is looked for under the trimmed one. After a refusal this
    // shows that nothing was written.
    QCOMPARE(row(f.database(), id.trimmed()), stored);
}

// Follows the order in which deletes become possible: a default group is refused, S.01 is refused
// while it has a child, the child goes after the question is answered, and then S.01 goes too.
// D.01 and X remain, hence two rows at the end.
void TestDataGroupAdmin::deletes()
{
    ProgramFixture f("admindesk");
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    QVERIFY2(seed(f.database()), qPrintable(f.database().error()));
    admindesk::Tfm_datagroup form(nullptr);
    auto *grid = form.findChild<QTableWidget *>("DBGridEh1");
    // Looks for the id again on each call, as the row numbers shift after a delete. An id that is
    // not listed leaves the current row unchanged.
    auto choose = [&](const QString &id) {
        for (int r = 0; r < grid->rowCount(); ++r)
            if (grid->item(r, 0)->text() == id)
                grid->setCurrentCell(r, 0);
    };
    auto *remove = form.findChild<QPushButton *>("btn_delete");
    // Answers Yes, which lets the delete question through, and keeps the texts in order for the
    // comparison.
    MessageRecorder yes(MessageButton::Yes);
    choose("D.01");
    remove->click();
    choose("S.01");
    remove->click();
    choose("S.01.001");
    remove->click();
    QCOMPARE(yes.texts(), (QStringList{"默认数据组不能删除", "该数据组下含有子数据组，不能直接删除!", "您是否真的要删除!"}));
    QCOMPARE(row(f.database(), "S.01.001"), QStringLiteral("none"));
    choose("S.01");
    remove->click();
    QCOMPARE(row(f.database(), "S.01"), QStringLiteral("none"));
    QCOMPARE(grid->rowCount(), 2);
}

// An empty table begins with 000001. Setting that UID to 000009 shows that the next one is the
// highest plus one, still six digits wide: 000010, while counting the single row would give
// 000002.
void TestDataGroupAdmin::uids()
{
    ProgramFixture f("admindesk");
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    QVERIFY(f.database().exec("delete from Emr_DataGroup"));
    admindesk::DataGroupStore store(f.module());
    QString uid;
    QCOMPARE(int(store.Add({"A", "甲", true, true, "", ""}, &uid)), int(Check::Stored));
    QCOMPARE(uid, QStringLiteral("000001"));
    QVERIFY(f.database().exec("update Emr_DataGroup set UID = '000009' where EMR_DataGroupID = 'A'"));
    QCOMPARE(int(store.Add({"B", "乙", true, true, "A", ""}, &uid)), int(Check::Stored));
    QCOMPARE(uid, QStringLiteral("000010"));
}

// Another seat stores a group while this one is numbering: the UID's unique key sends this one on
// to the next serial.
void TestDataGroupAdmin::twoSeats()
{
    ConnectionSettings server;
    if (!TestDatabase::serverSettings(&server))
        QSKIP("needs the server (EMR_TEST_PG); the local file lets one writer in at a time");
    // This test has no data rows, so the back end is named here.
    ProgramFixture f(QStringLiteral("postgresql"), QStringLiteral("admindesk"), ProgramFixture::NoSkin, MessageButton::Ok);
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    QVERIFY(f.database().exec("delete from Emr_DataGroup"));
    const ConnectionSettings settings = f.database().settings();
    // Holds this thread back until the other seat has inserted its row. Without it the store could
    // number first and the two would not meet.
    QSemaphore inserted;
    std::thread other([&] {
        {
            // The other seat needs a connection of its own: a QSqlDatabase may be used only in the
            // thread that created it, and the two transactions have to be separate.
            QSqlDatabase db = QSqlDatabase::addDatabase("QPSQL", "other-seat");
            db.setHostName(settings.host());
            if (settings.port() > 0)
                db.setPort(settings.port());
            db.setDatabaseName(settings.Database);
            db.setUserName(settings.User);
            db.setPassword(settings.Password);
            if (db.open() && db.transaction()) {
                QSqlQuery(db).exec("insert into Emr_DataGroup (EMR_DataGroupID, EMR_DataGroup, IsCustom, IsUse, UID) "
                                   "values ('O', '别处的', 1, 1, '000001')");
                inserted.release();
                // Keeps the insert uncommitted while the store works. The store cannot see the row
                // yet, so it takes 000001 too; the unique key makes its insert wait for the commit
                // and then fail, and 000002 is next.
                QThread::msleep(400);
                db.commit();
            } else {
                // Released on failure as well, or the acquire below would wait for ever.
                inserted.release();
            }
            db.close();
        }
        // Comes after the inner block, because a connection may be removed only when no
        // QSqlDatabase object refers to it any more.
        QSqlDatabase::removeDatabase("other-seat");
    });
    inserted.acquire();
    admindesk::DataGroupStore store(f.module());
    QString uid;
    const Check check = store.Add({"M", "本处的", true, true, "", ""}, &uid);
    // Joined before the first comparison. A failing QCOMPARE returns from the test, and destroying
    // a std::thread that was not joined ends the program.
    other.join();
    QCOMPARE(int(check), int(Check::Stored));
    QCOMPARE(uid, QStringLiteral("000002"));
    QCOMPARE(row(f.database(), "O"), QStringLiteral("别处的|1|1||000001"));
}

void TestDataGroupAdmin::listAndDialog()
{
    ProgramFixture f("admindesk");
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    QVERIFY2(seed(f.database()), qPrintable(f.database().error()));
    admindesk::Tfm_datagroup form(nullptr);
    auto *grid = form.findChild<QTableWidget *>("DBGridEh1");
    QCOMPARE(grid->rowCount(), 4);
    // The list begins with D.01 and ends with X. Column 2 tells default from custom groups and
    // column 3 whether a group is in use.
    QCOMPARE(grid->item(0, 0)->text() + "|" + grid->item(0, 2)->text() + "|" + grid->item(3, 3)->text(),
             QStringLiteral("D.01|默认|未启用"));
    auto *filter = form.findChild<QLineEdit *>("Edit1");
    // The percent sign is searched for as a plain character and finds only X, which has one in its
    // name. Taken as a wildcard of SQL it would match all four groups.
    filter->setText("%");
    QCOMPARE(grid->rowCount(), 1);
    filter->setText("主诉");
    QCOMPARE(grid->rowCount(), 2);

    // A new group under S.01 through the dialog: saved, then the same id again is refused.
    auto dialog = whenShown("fm_datagroupedit", [](QWidget *d) {
        // Runs when the dialog appears, so it is set up before the click on btn_add that opens it.
        // It ends with btn_exit to close the dialog again.
        d->findChild<QLineEdit *>("edt_id")->setText("S.01.008");
        d->findChild<QLineEdit *>("edt_name")->setText("主诉（咳嗽）");
        auto *parent = d->findChild<QComboBox *>("cb_parent");
        parent->setCurrentIndex(parent->findData("S.01"));
        QCOMPARE(d->findChild<QLineEdit *>("edt_parentid")->text(), QStringLiteral("S.01"));
        d->findChild<QPushButton *>("btn_save")->click();
        // The second save sends the same new group again. The id is stored by now, so it is
        // refused with the second message and the table keeps one row.
        d->findChild<QPushButton *>("btn_save")->click();
        d->findChild<QPushButton *>("btn_exit")->click();
    });
    form.findChild<QPushButton *>("btn_add")->click();
    QCOMPARE(f.messages().texts(), (QStringList{"保存成功", "该数据组ID已经存在！"}));
    QCOMPARE(row(f.database(), "S.01.008"), QStringLiteral("主诉（咳嗽）|1|1|S.01|000010"));
    // All five groups are listed although the filter was last set to a text that matches only
    // three of them: after the dialog the list is filled without it. This also makes row 0 below
    // D.01 again.
    QCOMPARE(grid->rowCount(), 5);

    // A default group: only the use flag is offered and written.
    f.messages().clear();
    grid->setCurrentCell(0, 0);
    // Set inside the handler and checked after it, so it stays false and fails the test if the
    // dialog never appears.
    bool nameLocked = false;
    auto edit = whenShown("fm_datagroupedit", [&](QWidget *d) {
        nameLocked = !d->findChild<QLineEdit *>("edt_name")->isEnabled() && d->findChild<QLineEdit *>("edt_id")->isReadOnly();
        d->findChild<QCheckBox *>("chk_use")->setChecked(false);
        d->findChild<QPushButton *>("btn_save")->click();
        d->findChild<QPushButton *>("btn_exit")->click();
    });
    form.findChild<QPushButton *>("btn_edit")->click();
    QVERIFY(nameLocked);
    QCOMPARE(f.messages().texts(), QStringList{"保存成功"});
    QCOMPARE(row(f.database(), "D.01"), QStringLiteral("默认组|0|0||000003"));
    // The list shows the new state without being opened again.
    QCOMPARE(grid->item(0, 3)->text(), QStringLiteral("未启用"));
}

QTEST_MAIN(TestDataGroupAdmin)
#include "test_datagroupadmin.moc"
