/*
 * Triggers the delete action N8 on a chosen tree node and checks the database, the record tree,
 * the editor, the current page and the messages shown. A NursingWorld supplies the database and
 * the patient, while a MessageRecorder answers questions with a fixed button and keeps their
 * texts. The window is built before the patient is chosen, and the tree is built after that, since
 * its nodes come from that patient's records. The three tests cover who may delete what, a delete
 * the database rejects, and an editor that holds the deleted record or another one.
 */
#include "warddesk/mainwindow/Frm_main.h"

#include "tests/wardmain/wardrows.h"

#include "core/datamodule/tdmod.h"
#include "editor/nursing/Frm_edt_bl.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

// "删除病历" on both back ends: only a record node under "护理记录", with the right, not for an
// archived patient, after the question; a failed delete changes nothing; the editor is closed only
// when it holds the deleted record.
class TestWardDelete : public QObject {
    Q_OBJECT
private slots:
    void deletion_data();
    void deletion();
    void failedDeleteKeepsAll_data() { TestDatabase::addBackendRows(); }
    void failedDeleteKeepsAll();
    void editorOfTheRecord_data();
    void editorOfTheRecord();
};

namespace {

const QString kRight = QStringLiteral("护理文档录入权限");

int records(NursingWorld &w)
{
    return w.count(QStringLiteral("select count(*) from EMR_NURSEHULI"));
}

// A statement the database refuses: deletions of nursing records.
bool refuseDeletes(NursingWorld &w)
{
    // SQLite takes the refusal inside the trigger itself: raise(abort) cancels the delete
    // statement and undoes what it did.
    if (w.fixture().database().isSqlite())
        return w.exec(QStringLiteral("create trigger refuse_delete before delete on EMR_NURSEHULI"
                                     " begin select raise(abort, 'refused'); end"));
    // PostgreSQL needs a trigger function first, and the && creates the trigger only if that
    // succeeded. The unquoted table name folds to lower case, so both spellings mean the same
    // table.
    return w.exec(QStringLiteral("create function refuse_delete() returns trigger language plpgsql as"
                                 " $$ begin raise exception 'refused'; end $$"))
           && w.exec(QStringLiteral("create trigger refuse_delete before delete on emr_nursehuli"
                                    " for each row execute function refuse_delete()"));
}

} // namespace

void TestWardDelete::deletion_data()
{
    TestDatabase::addBackendColumn();
    QTest::addColumn<QString>("node");
    QTest::addColumn<bool>("granted");
    QTest::addColumn<bool>("archived");
    QTest::addColumn<bool>("confirmed");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<int>("left");
    const QString ask = QStringLiteral("您是否真的要删除!");
    for (const QString &b : TestDatabase::backendNames()) {
        // Starts a row named after the back end and the case and fills the back end column; the
        // caller streams the other six values in column order.
        auto row = [&](const char *name) -> QTestData & { return QTest::addRow("%s %s", qPrintable(b), name) << b; };
        row("record, yes") << "护理一" << true << false << true << QStringList{ask} << 1;
        row("record, no") << "护理一" << true << false << false << QStringList{ask} << 2;
        // No message is expected here, because a missing right leads to the rights dialog and not
        // to the question.
        row("right refused") << "护理一" << false << false << true << QStringList() << 2;
        // The patient's state is tested before the question: the refusal is the single message,
        // although the recorder would have answered yes.
        row("archived") << "护理一" << true << true << true << QStringList{"当前患者已经归档,不能删除病历!"} << 2;
        row("category node") << "护理文书" << true << false << true << QStringList() << 2;
        row("item node") << "护理记录" << true << false << true << QStringList() << 2;
        row("doctor's record node") << "病历一" << true << false << true << QStringList() << 2;
    }
}

void TestWardDelete::deletion()
{
    QFETCH(QString, node);
    QFETCH(bool, granted);
    QFETCH(bool, archived);
    QFETCH(bool, confirmed);
    QFETCH(QStringList, messages);
    QFETCH(int, left);
    NursingWorld w;
    QVERIFY2(w.isValid(), qPrintable(w.error()));
    if (granted)
        QVERIFY(WardRows::grant(w, kRight));
    // The number of the first record is kept, so that the test can later tell which of the two
    // nursing records went.
    const int first = w.addRecord(QStringLiteral("EMR_NURSEHULI"), NursingWorld::Item, QStringLiteral("护理一"));
    QVERIFY(w.addRecord(QStringLiteral("EMR_NURSEHULI"), NursingWorld::Item, QStringLiteral("护理二")));
    QVERIFY(w.addRecord(QStringLiteral("EMR_BGBLB"), NursingWorld::Item, QStringLiteral("病历一")));
    MessageRecorder answers(confirmed ? MessageButton::Yes : MessageButton::No);
    Tfm_main main;
    // Building the window leaves no current patient, so the choice has to come after it.
    w.choose(NursingWorld::Patient, 1, archived);
    main.BuildRecordTree();
    // The item node is the one under the category; the top node carries the same name.
    QTreeWidgetItem *target = node == QStringLiteral("护理记录")
                                  ? main.TreeView1->topLevelItem(0)->child(0)->child(0)
                                  : WardRows::find(main.TreeView1, node);
    QVERIFY(target);
    main.TreeView1->setCurrentItem(target);
    // The rights dialog, when it comes, is left without a grant.
    std::unique_ptr<QTimer> rights = whenShown(QStringLiteral("fm_checkpower"), [](QWidget *dialog) {
        dialog->findChild<QPushButton *>(QStringLiteral("bu_exit"))->click();
    });
    // Starting on the editor page makes the outcome visible: a deletion moves to the list page, a
    // refusal leaves the page alone.
    main.nb_main->setCurrentIndex(Tfm_main::EditorPage);
    main.N8->trigger();
    QCOMPARE(answers.texts(), messages);
    QCOMPARE(records(w), left);
    QCOMPARE(w.count(QStringLiteral("select count(*) from EMR_BGBLB")), 1);
    // Two nursing records were added, so one left means that one was deleted; the count by BH then
    // proves it was the selected one.
    const bool deleted = left == 1;
    QCOMPARE(w.count(QStringLiteral("select count(*) from EMR_NURSEHULI where BH = :bh"),
                     {{QStringLiteral(":bh"), first}}),
             deleted ? 0 : 1);
    QCOMPARE(WardRows::find(main.TreeView1, QStringLiteral("护理一")) != nullptr, !deleted);
    QCOMPARE(main.nb_main->currentIndex(), int(deleted ? Tfm_main::ListPage : Tfm_main::EditorPage));
    if (!messages.isEmpty())
        QCOMPARE(answers.captions().first(), archived ? QStringLiteral("错误：") : QStringLiteral("提示"));
}

void TestWardDelete::failedDeleteKeepsAll()
{
    NursingWorld w;
    QVERIFY2(w.isValid(), qPrintable(w.error()));
    QVERIFY(WardRows::grant(w, kRight));
    const int bh = w.addRecord(QStringLiteral("EMR_NURSEHULI"), NursingWorld::Item, QStringLiteral("护理一"));
    QVERIFY(refuseDeletes(w));
    MessageRecorder answers(MessageButton::Yes);
    Tfm_main main;
    w.choose(NursingWorld::Patient, 1);
    main.BuildRecordTree();
    // The pointer is kept so that the search after the failure can be compared with it: the same
    // node must still be there, not a new one with the same caption.
    QTreeWidgetItem *node = WardRows::find(main.TreeView1, QStringLiteral("护理一"));
    // The click loads the record into the editor; the delete action goes by the current item,
    // which is set separately.
    main.TreeView1Click(node);
    QCOMPARE(main.Editor->RecordNo, QString::number(bh));
    main.TreeView1->setCurrentItem(node);
    main.N8->trigger();
    // The question was recorded first, so the failure message is looked for at the end of the
    // list.
    QCOMPARE(answers.texts().last(), QStringLiteral("删除失败"));
    QCOMPARE(answers.captions().last(), QStringLiteral("错误："));
    QCOMPARE(records(w), 1);
    // The tree and the editor stay as they were.
    QCOMPARE(WardRows::find(main.TreeView1, QStringLiteral("护理一")), node);
    QCOMPARE(main.Editor->RecordNo, QString::number(bh));
    QCOMPARE(main.nb_main->currentIndex(), int(Tfm_main::EditorPage));
}

void TestWardDelete::editorOfTheRecord_data()
{
    TestDatabase::addBackendColumn();
    QTest::addColumn<QString>("open");
    QTest::addColumn<bool>("closed");
    for (const QString &b : TestDatabase::backendNames()) {
        QTest::addRow("%s editor holds it", qPrintable(b)) << b << "护理一" << true;
        QTest::addRow("%s editor holds another", qPrintable(b)) << b << "护理二" << false;
    }
}

void TestWardDelete::editorOfTheRecord()
{
    QFETCH(QString, open);
    QFETCH(bool, closed);
    NursingWorld w;
    QVERIFY2(w.isValid(), qPrintable(w.error()));
    QVERIFY(WardRows::grant(w, kRight));
    QVERIFY(w.addRecord(QStringLiteral("EMR_NURSEHULI"), NursingWorld::Item, QStringLiteral("护理一")));
    QVERIFY(w.addRecord(QStringLiteral("EMR_NURSEHULI"), NursingWorld::Item, QStringLiteral("护理二")));
    MessageRecorder answers(MessageButton::Yes);
    Tfm_main main;
    w.choose(NursingWorld::Patient, 1);
    main.BuildRecordTree();
    // The editor gets the record named by the row, while the deletion below is aimed at 护理一 in
    // both cases. With 护理二 open the two differ, and the editor must keep what it has.
    main.TreeView1Click(WardRows::find(main.TreeView1, open));
    // Read before the deletion, as a closed editor has an empty RecordNo.
    const QString held = main.Editor->RecordNo;
    main.TreeView1->setCurrentItem(WardRows::find(main.TreeView1, QStringLiteral("护理一")));
    main.N8->trigger();
    QCOMPARE(records(w), 1);
    QCOMPARE(main.Editor->HasRecord(), !closed);
    QCOMPARE(main.Editor->RecordNo, closed ? QString() : held);
    // A record made by addRecord shows its own name as its text, so the name serves as the
    // expected content.
    QCOMPARE(NursingWorld::shown(*main.Editor->Editor()), closed ? QString() : open);
    QVERIFY(!main.Editor->IsModified());
}

QTEST_MAIN(TestWardDelete)
#include "test_warddelete.moc"
