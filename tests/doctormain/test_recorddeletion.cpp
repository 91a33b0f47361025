/*
 * Runs the record deletion and record creation commands of the main window on a seeded database
 * and compares the rows and tree nodes left afterwards. A deletion case seeds records, change
 * trails and data groups, builds the record tree, selects a node and triggers the delete action.
 * Message answers and dialog watchers are set up before the command, because it runs to its end
 * inside the call that starts it. The checks then read the tables directly, so a node that
 * vanished while its row stayed would be noticed. Other cases break one step midway, mark the
 * patient as archived, or follow the rights question in front of the record chooser.
 */
#include "doctordesk/mainwindow/Frm_main.h"

#include "tests/doctormain/doctorrows.h"
#include "tests/recordeditor/recordfixture.h"

#include "core/datamodule/tdmod.h"
#include "editor/record/Frm_Edit.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

// Qt Test runs each private slot as a test and pairs it with the slot of the same name plus
// "_data". Renaming one without the other leaves the test without its rows, and its QFETCH calls
// then fail.
class TestRecordDeletion : public QObject {
    Q_OBJECT
private slots:
    void deletion_data();
    void deletion();
    void failedStepKeepsAll_data() { TestDatabase::addBackendRows(); }
    void failedStepKeepsAll();
    void archived_data() { TestDatabase::addBackendRows(); }
    void archived();
    void newRecordRight_data();
    void newRecordRight();
};

namespace {

const QString kPatient = RecordWorld::Patient;
// User 2001 signs in for the rows where "attending" is false; user 3001 is the one whose
// credentials are typed into the rights dialog.
const QString kOther = QStringLiteral("2001");
const QString kGrantor = QStringLiteral("3001");
// The right that 3001 holds in the deletion test. The record creation test gives it to 2001
// instead, as a right that must not be accepted there.
const QString kRight = QStringLiteral("病历删除管理权限");

// Searches all levels for an exact label in the first column and returns the first hit, or null if
// there is none. Node labels therefore have to be unique among the seeded names.
QTreeWidgetItem *find(QTreeWidget *tree, const QString &text)
{
    const QList<QTreeWidgetItem *> found = tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
}

// Sets up the answer to the rights dialog before the command that opens it. The caller must hold
// the returned timer until the command is over, since destroying it ends the watch. The lambda
// copies "ok" because it runs after this function has returned.
std::unique_ptr<QTimer> answerRights(bool ok)
{
    return whenShown(QStringLiteral("fm_checkpower"), [=](QWidget *dialog) {
        dialog->findChild<QLineEdit *>(QStringLiteral("ed_gzkh"))->setText(kGrantor);
        dialog->findChild<QLineEdit *>(QStringLiteral("ed_gzkl"))->setText(QStringLiteral("pw"));
        dialog->findChild<QPushButton *>(ok ? QStringLiteral("bu_ok") : QStringLiteral("bu_exit"))->click();
    });
}

// Two records of the consent item 62 (so that the item is a folder) and one other record, each with
// its change trail, and the admission's data groups.
bool addRows(RecordWorld &w)
{
    // The chain stops at the first failing insert and returns false. Item 101 gets two records as
    // well, 3 and 4. Trails exist for records 1, 3 and 4 but not for 2, so the tests start from
    // four records, three trail rows and one data group row.
    return DoctorRows::addItem(w, 62, QStringLiteral("知情同意")) && DoctorRows::addItem(w, 101, QStringLiteral("病程记录"))
           && w.addRecord(QStringLiteral("EMR_BGBLB"), 1, 62, QStringLiteral("同意书甲"), RecordWorld::stream(QStringLiteral("甲")))
           && w.addRecord(QStringLiteral("EMR_BGBLB"), 2, 62, QStringLiteral("同意书乙"), RecordWorld::stream(QStringLiteral("乙")))
           && w.addRecord(QStringLiteral("EMR_BGBLB"), 3, 101, QStringLiteral("病程一"), RecordWorld::stream(QStringLiteral("丙")))
           && w.addRecord(QStringLiteral("EMR_BGBLB"), 4, 101, QStringLiteral("病程二"), RecordWorld::stream(QStringLiteral("丁")))
           && DoctorRows::addTrail(w, kPatient, 1, 1) && DoctorRows::addTrail(w, kPatient, 1, 3)
           && DoctorRows::addTrail(w, kPatient, 1, 4)
           && DoctorRows::addDataGroups(w, kPatient, 1, QStringLiteral("<datagroup/>"));
}

} // namespace

void TestRecordDeletion::deletion_data()
{
    // The backend column comes first because the row helper streams the backend name before the
    // other values. The values of a row must follow the order in which the columns are added.
    TestDatabase::addBackendColumn();
    QTest::addColumn<QString>("node");
    QTest::addColumn<bool>("attending");
    QTest::addColumn<QString>("dialog");  // the rights dialog: "", "grant", "refuse"
    QTest::addColumn<bool>("confirmed");
    QTest::addColumn<bool>("deleted");
    QTest::addColumn<bool>("groupsGone");
    for (const QString &b : TestDatabase::backendNames()) {
        // Returning the reference lets the caller go on streaming values into the same row.
        auto row = [&](const char *name) -> QTestData & { return QTest::addRow("%s %s", qPrintable(b), name) << b; };
        row("attending, other item") << "病程一" << true << "" << true << true << false;
        // This is the one row that expects the data groups to go. Record 2 of the same item is
        // still there afterwards, so the groups are expected to go with the first consent record,
        // not with the last.
        row("attending, consent item") << "同意书甲" << true << "" << true << true << true;
        row("granted by another user") << "病程一" << false << "grant" << true << true << false;
        // The question would be answered with yes here, so only the refused right can keep the
        // record.
        row("refused") << "病程一" << false << "refuse" << true << false << false;
        row("not confirmed") << "病程一" << true << "" << false << false << false;
    }
}

void TestRecordDeletion::deletion()
{
    QFETCH(QString, node);
    QFETCH(bool, attending);
    QFETCH(QString, dialog);
    QFETCH(bool, confirmed);
    QFETCH(bool, deleted);
    QFETCH(bool, groupsGone);
    RecordWorld w;
    QVERIFY2(w.isValid(), qPrintable(w.error()));
    QVERIFY(addRows(w));
    QVERIFY(w.fixture().addUser(ProgramFixture::User(kGrantor, QStringLiteral("pw"))));
    QVERIFY(w.fixture().grant(kGrantor, kRight, QStringLiteral("医生工作站")));
    // User 2001 receives no right in this test, so the deletion can pass only through the
    // grantor's answer in the dialog.
    if (!attending) {
        QVERIFY(w.fixture().addUser(ProgramFixture::User(kOther, QStringLiteral("pw"))));
        w.signIn(kOther, QStringLiteral("李医生"));
    }
    MessageRecorder answers(confirmed ? MessageButton::Yes : MessageButton::No);
    Tfm_main main;
    w.choose(kPatient, 1);
    main.BuildRecordTree();
    QTreeWidgetItem *item = find(main.TreeView1, node);
    QVERIFY(item);
    // Read before the command, because a successful deletion removes the node. It gives 1 for 同意书甲
    // and 3 for 病程一, both of which have a trail row.
    const int number = main.EntryOf(item)->blbh.toInt();
    main.TreeView1->setCurrentItem(item);
    // Attending rows arm no watcher, as they expect no rights dialog.
    std::unique_ptr<QTimer> rights = dialog.isEmpty() ? nullptr : answerRights(dialog == QLatin1String("grant"));
    main.N8->trigger();

    const SqlParams record{{QStringLiteral(":bh"), number}};
    QCOMPARE(w.count(QStringLiteral("select count(*) from EMR_BGBLB where BH = :bh"), record), deleted ? 0 : 1);
    // The total shows that no other record went along: four rows become three, or stay four.
    QCOMPARE(w.count(QStringLiteral("select count(*) from EMR_BGBLB")), deleted ? 3 : 4);
    QCOMPARE(w.count(QStringLiteral("select count(*) from EMR_KeyHistory where blid = :bh"), record), deleted ? 0 : 1);
    QCOMPARE(w.count(QStringLiteral("select count(*) from EMR_KeyHistory")), deleted ? 2 : 3);
    QCOMPARE(w.count(QStringLiteral("select count(*) from EMR_DataGroupInfo")), groupsGone ? 0 : 1);
    // For 病程一 the expected log text is 住院号: with the patient number, then 住院次数:1 的 病程一. A refused
    // or declined deletion must leave no such row.
    const QString logged = QStringLiteral("select count(*) from EMR_RZ where CZLX = :op and EJFL = :module and RZRL = :text");
    const SqlParams row{{QStringLiteral(":op"), QStringLiteral("删除")},
                        {QStringLiteral(":module"), QStringLiteral("病历编辑")},
                        {QStringLiteral(":text"), QStringLiteral("住院号:") + kPatient + QStringLiteral(" 住院次数:1 的 ") + node}};
    QCOMPARE(w.count(logged, row), deleted ? 1 : 0);
    // The refused row is left out, since it is not expected to get as far as this question.
    if (confirmed && dialog != QLatin1String("refuse")) {
        QCOMPARE(answers.captions().first(), QStringLiteral("提示："));
        QCOMPARE(answers.texts().first(), QStringLiteral("你确定要删除病人病历吗?"));
    }
    // The tree follows.
    QCOMPARE(find(main.TreeView1, node) != nullptr, !deleted);
}

// Checks that the steps of a deletion stand or fall together: when a late step fails, the earlier
// ones must be undone and the tree must keep its node.
void TestRecordDeletion::failedStepKeepsAll()
{
    RecordWorld w;
    QVERIFY2(w.isValid(), qPrintable(w.error()));
    QVERIFY(addRows(w));
    MessageRecorder answers(MessageButton::Yes);
    Tfm_main main;
    w.choose(kPatient, 1);
    main.BuildRecordTree();
    main.TreeView1->setCurrentItem(find(main.TreeView1, QStringLiteral("病程一")));
    // The change trail's deletion fails after the record's deletion and its log row.
    QVERIFY(w.exec(QStringLiteral("drop table EMR_KeyHistory")));
    main.N8->trigger();
    QCOMPARE(w.count(QStringLiteral("select count(*) from EMR_BGBLB where BH = 3")), 1);
    // The log row written before the failure has to be undone together with the record's deletion.
    QCOMPARE(w.count(QStringLiteral("select count(*) from EMR_RZ")), 0);
    QVERIFY(find(main.TreeView1, QStringLiteral("病程一")));
}

void TestRecordDeletion::archived()
{
    RecordWorld w;
    QVERIFY2(w.isValid(), qPrintable(w.error()));
    QVERIFY(addRows(w));
    MessageRecorder answers(MessageButton::Yes);
    Tfm_main main;
    // The third argument puts the patient into the archived state that the deletion must refuse.
    w.choose(kPatient, 1, true);
    main.BuildRecordTree();
    main.TreeView1->setCurrentItem(find(main.TreeView1, QStringLiteral("病程一")));
    main.N8->trigger();
    // The whole list is compared, so the refusal must be the only message and no confirmation may
    // be asked first.
    QCOMPARE(answers.texts(), QStringList{QStringLiteral("当前患者已经归档,不能删除病历!")});
    QCOMPARE(w.count(QStringLiteral("select count(*) from EMR_BGBLB")), 4);
}

void TestRecordDeletion::newRecordRight_data()
{
    TestDatabase::addBackendColumn();
    QTest::addColumn<bool>("attending");
    QTest::addColumn<QString>("dialog"); // the rights dialog: "", "grant", "refuse"
    QTest::addColumn<bool>("opens");
    for (const QString &b : TestDatabase::backendNames()) {
        auto row = [&](const char *name) -> QTestData & { return QTest::addRow("%s %s", qPrintable(b), name) << b; };
        // An empty "dialog" means that the rights dialog must not appear at all.
        row("attending") << true << "" << true;
        row("another doctor's patient, granted") << false << "grant" << true;
        row("another doctor's patient, refused") << false << "refuse" << false;
    }
}

// "添加病历" for another doctor's patient asks for "病历录入权限" before its chooser opens.
void TestRecordDeletion::newRecordRight()
{
    QFETCH(bool, attending);
    QFETCH(QString, dialog);
    QFETCH(bool, opens);
    RecordWorld w;
    QVERIFY2(w.isValid(), qPrintable(w.error()));
    QVERIFY(w.fixture().addUser(ProgramFixture::User(kGrantor, QStringLiteral("pw"))));
    // The grantor holds exactly the right that is asked for, so accepting the dialog is enough to
    // go on.
    QVERIFY(w.fixture().grant(kGrantor, QStringLiteral("病历录入权限"), QStringLiteral("医生工作站")));
    if (!attending) {
        QVERIFY(w.fixture().addUser(ProgramFixture::User(kOther, QStringLiteral("pw"))));
        w.signIn(kOther, QStringLiteral("李医生"));
        // Another right of the workstation proves nothing.
        QVERIFY(w.fixture().grant(kOther, kRight, QStringLiteral("医生工作站")));
    }
    Tfm_main main;
    w.choose(kPatient, 1);
    bool asked = false;
    // Armed in every row, unlike in the deletion test, so that an unexpected question to the
    // attending doctor sets the flag and fails the comparison below. The flag is declared before
    // the timer and so outlives it.
    std::unique_ptr<QTimer> rights = whenShown(QStringLiteral("fm_checkpower"), [&](QWidget *box) {
        asked = true;
        box->findChild<QLineEdit *>(QStringLiteral("ed_gzkh"))->setText(kGrantor);
        box->findChild<QLineEdit *>(QStringLiteral("ed_gzkl"))->setText(QStringLiteral("pw"));
        box->findChild<QPushButton *>(dialog == QLatin1String("grant") ? QStringLiteral("bu_ok")
                                                                        : QStringLiteral("bu_exit"))
            ->click();
    });
    bool chooserShown = false;
    // Rejecting the chooser ends it without a choice; the test needs to know only whether it
    // opened.
    std::unique_ptr<QTimer> chooser = whenShown(QStringLiteral("fm_addbl"), [&](QWidget *box) {
        chooserShown = true;
        static_cast<QDialog *>(box)->reject();
    });
    MessageRecorder answers(MessageButton::Ok);
    main.suiImageButton6Click();
    QCOMPARE(asked, !attending);
    QCOMPARE(chooserShown, opens);
}

// The moc include below is needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestRecordDeletion)
#include "test_recorddeletion.moc"
