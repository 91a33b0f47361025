/*
 * Drives the main window of the record desk against a test database: choosing a stay, auditing,
 * archiving and unarchiving, rights, barcodes, pictures, pages and scoring. A test writes its rows
 * first, then creates the window, makes a stay current in the grid and runs a command by click,
 * action or direct call. The results are read back from three places that have to agree: the
 * database row, the shared state in DMod and the widgets. Messages are answered by a responder,
 * and dialogs by watches that must be armed before the command that opens them.
 */
#include "recorddesk/mainwindow/Frm_main.h"
#include "recorddesk/mainwindow/admissioninfo.h"
#include "recorddesk/query/Frm_BrInfo.h"
#include "recorddesk/query/brinfomodel.h"
#include "recorddesk/scoring/Frm_zkpfdj.h"
#include "recorddesk/statistics/Frm_tongji.h"

#include "tests/patients/deskfixture.h"
#include "tests/recorddesk/recorddeskrows.h"
#include "tests/support/captionfit.h"

#include "chart/Frm_twd.h"
#include "core/datamodule/tdmod.h"
#include "core/db/tdatabase.h"
#include "core/profile/programprofile.h"
#include "frame/windowmessages.h"
#include "patients/cardpictures.h"
#include "platform/messageservice.h"

#include <QApplication>
#include <QAction>
#include <QBuffer>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocalServer>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

namespace {

// Answers every message with one button and keeps "caption|text".
class Answers {
public:
    explicit Answers(MessageButton answer = MessageButton::Yes) : m_answer(answer)
    {
        // The responder points back to this object, so an Answers must stay where it was built. A
        // second one takes over from the first.
        MessageService::setResponder([this](const MessageRequest &request) {
            texts << request.caption + QLatin1Char('|') + request.text;
            return m_answer;
        });
    }
    // Takes the responder away again, so that no later message reaches a destroyed object.
    ~Answers() { MessageService::setResponder({}); }
    QStringList texts;

private:
    MessageButton m_answer;
};

// Stay 1 and 2 of Z1 (stay 2 in bed 22), and Z2, with the rights of archive and unarchive.
bool addStays(DeskFixture &f)
{
    TestDatabase &t = f.database();
    // The chain stops at the first step that fails. The first stay begins at midnight and the
    // second at 08:09, which startsOnGrid needs for the two ways of showing the time. The update
    // has no condition and so gives all three stays the same doctor and sex.
    return addAdmission(t, {"Z1", 1, "张三", "出院", "01", "D1", "11", QDateTime(QDate(2025, 1, 2), QTime(0, 0))})
           && addAdmission(t, {"Z1", 2, "张三", "出院", "01", "D1", "22", QDateTime(QDate(2026, 3, 4), QTime(8, 9))})
           && addAdmission(t, {"Z2", 1, "李四", "在院", "02", "D3", "33"})
           && t.exec("update EMR_DOC_EMR_INFO set ZhuZhiYiShengName = '张医生', Sex = '男'")
           && f.grant("病历封存权限") && f.grant("病历解封权限");
}

// Column 1 holds the values, column 0 their captions. The row must already have an item there, as
// the pointer is used unchecked.
QString cell(Tfm_main &main, int row)
{
    return main.advstrngrd1->item(row, 1)->text();
}

// Makes the stay current as a user would, through the grid, so that the window follows by its own
// handler. The stay must be listed: RowOf gives -1 otherwise, and the invalid index built from it
// would select nothing.
void selectRow(Tfm_main &main, const QString &zyh, const QString &count)
{
    const int row = main.BrInfo->Model().RowOf(zyh, count);
    main.BrInfo->DBGrid1->setCurrentIndex(main.BrInfo->Model().index(row, 0));
}

// Audit mark and archive mark of one stay of Z1 as stored, for example "1/0" for audited but not
// archived. A missing value reads "<null>", which keeps it apart from 0.
QString flags(DeskFixture &f, int count)
{
    return f.value("Z1", count, "SFSH").toString() + QLatin1Char('/') + f.value("Z1", count, "GuiDang").toString();
}

// A plain red picture encoded in the given format. Width and height differ, so a scaled or
// replaced picture is noticed by its size.
QByteArray imageBytes(const char *format)
{
    QImage image(4, 6, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// Arms a watch that dismisses the named dialog. It has to be called before the command, because
// the command does not return while the dialog is open. The watch is static so that it outlives
// this function, and the next call replaces it. The rejection is queued and so runs once the
// watch's callback has returned.
void refuse(const char *dialog)
{
    static std::unique_ptr<QTimer> watch;
    watch = whenShown(QString::fromLatin1(dialog), [](QWidget *w) { QMetaObject::invokeMethod(w, "reject", Qt::QueuedConnection); });
}

} // namespace

// Each test builds its own fixture and window. The _data slots written inline repeat their test
// per database backend and add no other column.
class TestRecordDeskWindow : public QObject {
    Q_OBJECT
private slots:
    void startsOnGrid_data() { TestDatabase::addBackendRows(); }
    void startsOnGrid();
    void auditAndArchiveOneStay_data() { TestDatabase::addBackendRows(); }
    void auditAndArchiveOneStay();
    void stateChangedMeanwhile_data() { TestDatabase::addBackendRows(); }
    void stateChangedMeanwhile();
    void failedUpdate_data() { TestDatabase::addBackendRows(); }
    void failedUpdate();
    void refusedRight_data() { TestDatabase::addBackendRows(); }
    void refusedRight();
    void sealRights_data();
    void sealRights();
    void codeEditorRight_data();
    void codeEditorRight();
    void barcode_data();
    void barcode();
    void pictures_data();
    void pictures();
    void latestStayWithoutCount_data() { TestDatabase::addBackendRows(); }
    void latestStayWithoutCount();
    void pagesAndWeeks_data() { TestDatabase::addBackendRows(); }
    void pagesAndWeeks();
    void qualityControl_data() { TestDatabase::addBackendRows(); }
    void qualityControl();
    void fitsTheSmallScreen_data();
    void fitsTheSmallScreen();
};

void TestRecordDeskWindow::startsOnGrid()
{
    DeskFixture f(QStringLiteral("recorddesk"));
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    QVERIFY(addStays(f));
    // The rows are in place before the window is built, so its first query already finds them.
    Tfm_main main;
    QCOMPARE(main.windowTitle(), QStringLiteral("病案管理工作站") + DMod->Version);
    QCOMPARE(main.RzStatusPane1->text(), QStringLiteral("工作人员:张医生  工作科室:内科"));
    main.show();
    QCOMPARE(main.nb_main->currentIndex(), 3);
    QCOMPARE(main.nb_main->count(), 4);
    // Nothing has been selected yet: the first row of the grid becomes current by itself.
    QCOMPARE(DMod->ZhuYuanNo + "/" + DMod->RuYuanCount, QStringLiteral("Z1/1"));
    QCOMPARE(cell(main, 6), QStringLiteral("11"));
    // A stay that begins at midnight is shown by its date alone; the one at 08:09 below keeps
    // hours and minutes.
    QCOMPARE(cell(main, 7), QStringLiteral("2025-01-02"));
    QCOMPARE(main.advstrngrd1->item(0, 0)->text(), QStringLiteral("姓    名:"));
    selectRow(main, "Z1", "2");
    QCOMPARE(DMod->RuYuanCount, QStringLiteral("2"));
    QCOMPARE(DMod->ZhuZhiYiShengName, QStringLiteral("张医生"));
    QCOMPARE(cell(main, 6), QStringLiteral("22"));
    QCOMPARE(cell(main, 7), QStringLiteral("2026-03-04 08:09"));
    // The bed appears a second time outside the detail grid, and both places must follow the
    // selection.
    QCOMPARE(main.Label4->text(), QStringLiteral("22"));
    QCOMPARE(main.TreeView1->topLevelItem(0)->text(0), QStringLiteral("住院病历"));
    selectRow(main, "Z2", "1");
    QCOMPARE(main.Label3->text(), QStringLiteral("李四"));
}

void TestRecordDeskWindow::auditAndArchiveOneStay()
{
    DeskFixture f(QStringLiteral("recorddesk"));
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    QVERIFY(addStays(f));
    // A typed null, so stay 1 has no audit value at all while stay 2 has 0. The difference shows
    // later whether auditing stay 2 touched its neighbour.
    QVERIFY(RecordDeskRows::setField(f.database(), "Z1", 1, "SFSH", QVariant(QMetaType::fromType<int>())));
    QVERIFY(RecordDeskRows::setField(f.database(), "Z1", 2, "SFSH", 0));
    Tfm_main main;
    main.show();
    main.BrInfo->AdvComboBox6->setCurrentText("出院未封存");
    // The filter takes effect only when the query is run, so the selection has to come after it.
    main.BrInfo->btn1Click();
    selectRow(main, "Z1", "2");
    Answers answers;
    // Not audited, 0 or no value: archiving is refused.
    main.RzBmpButton2Click();
    // Taking the message out empties the list again. The exact comparison after the audit
    // therefore also proves that the refusal was a single message, with no question before it.
    QCOMPARE(answers.texts.takeLast(), QStringLiteral("提示|患者[张三]未审核，不允许归档！"));
    QCOMPARE(flags(f, 2), QStringLiteral("0/0"));
    main.BrInfo->N8->trigger();
    QCOMPARE(answers.texts, (QStringList{"提示|是否审核？", "提示|审核成功！"}));
    QCOMPARE(flags(f, 2), QStringLiteral("1/0"));
    // The audit is written to one stay, not to all stays of the patient: the null is still there.
    QCOMPARE(f.value("Z1", 1, "SFSH").toString(), QStringLiteral("<null>"));
    // The re-run keeps stay 2 current and shows it audited.
    QCOMPARE(DMod->RuYuanCount, QStringLiteral("2"));
    // The row is looked up again because the query was run anew and positions may have changed.
    const int row = main.BrInfo->Model().RowOf("Z1", "2");
    QCOMPARE(main.BrInfo->DBGrid1->currentIndex().row(), row);
    QCOMPARE(main.BrInfo->Model().index(row, BrInfoModel::Audited).data().toString(), QStringLiteral("是"));
    answers.texts.clear();
    // A second audit is turned down with one notice and without asking first.
    main.BrInfo->N8Click();
    QCOMPARE(answers.texts, QStringList{"提示|该记录已经审核！"});
    answers.texts.clear();
    main.RzBmpButton2Click();
    QCOMPARE(answers.texts, (QStringList{"提示：|患者[张三]确认归档?", "提示：|患者[张三]归档成功!"}));
    // Archiving changes the archive mark and leaves the audit mark as it was.
    QCOMPARE(flags(f, 2), QStringLiteral("1/1"));
    QCOMPARE(f.value("Z1", 1, "GuiDang").toInt(), 0);
    // The filter shown still says 出院未封存: stay 2 has left the grid, stay 1 is current.
    QCOMPARE(main.BrInfo->Model().RowOf("Z1", "2"), -1);
    QCOMPARE(DMod->RuYuanCount, QStringLiteral("1"));
    // The archived stay cannot be selected under the filter in force, so the filter is reset and
    // the query run again before it is needed.
    main.BrInfo->btn2Click();
    main.BrInfo->btn1Click();
    selectRow(main, "Z1", "2");
    QVERIFY(DMod->GuiDang);
    answers.texts.clear();
    main.RzBmpButton2Click();
    // The state is known from the selected row, so the refusal comes without a confirmation
    // question.
    QCOMPARE(answers.texts, QStringList{"错误：|当前患者已经归档！"});
    // Unarchive works whatever SFSH holds; the stay is listed again as 出院未封存.
    QVERIFY(RecordDeskRows::setField(f.database(), "Z1", 2, "SFSH", 0));
    answers.texts.clear();
    main.RzBmpButton3Click();
    QCOMPARE(answers.texts, (QStringList{"提示：|患者[张三]确认反归档?", "提示：|患者[张三]反归档成功!"}));
    // The audit mark is still the 0 written just above: unarchiving does not alter it.
    QCOMPARE(flags(f, 2), QStringLiteral("0/0"));
    QVERIFY(!DMod->GuiDang);
    QCOMPARE(DMod->RuYuanCount, QStringLiteral("2"));
    main.BrInfo->AdvComboBox6->setCurrentText("出院未封存");
    main.BrInfo->btn1Click();
    QVERIFY(main.BrInfo->Model().RowOf("Z1", "2") >= 0);
    answers.texts.clear();
    // Now the stay is open again, and a second unarchive is refused without a question.
    main.RzBmpButton3Click();
    QCOMPARE(answers.texts, QStringList{"错误：|当前患者还未归档！"});
}

// DMod keeps the archive mark as read when the stay was made current. Here the database is changed
// behind it, so the command starts from an outdated mark and has to find out when it writes.
void TestRecordDeskWindow::stateChangedMeanwhile()
{
    DeskFixture f(QStringLiteral("recorddesk"));
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    QVERIFY(addStays(f));
    QVERIFY(RecordDeskRows::setField(f.database(), "Z1", 2, "SFSH", 1));
    Tfm_main main;
    main.show();
    selectRow(main, "Z1", "2");
    // The outdated state the first half relies on: the window still takes the stay for unarchived.
    QVERIFY(!DMod->GuiDang);
    // Another seat archives the stay after it was made current here.
    QVERIFY(RecordDeskRows::setField(f.database(), "Z1", 2, "GuiDang", 1));
    Answers answers;
    main.RzBmpButton2Click();
    // The question is asked because DMod allows the command. Only after the answer is the stored
    // mark found to differ, and the error replaces the success message.
    QCOMPARE(answers.texts, (QStringList{"提示：|患者[张三]确认归档?", "错误：|当前患者已经归档！"}));
    // The failed command also corrects DMod. The second half depends on it: with the mark still
    // false, unarchiving would be refused before any question.
    QVERIFY(DMod->GuiDang);
    // And another one unarchives it again.
    QVERIFY(RecordDeskRows::setField(f.database(), "Z1", 2, "GuiDang", 0));
    answers.texts.clear();
    main.RzBmpButton3Click();
    QCOMPARE(answers.texts, (QStringList{"提示：|患者[张三]确认反归档?", "错误：|当前患者还未归档！"}));
    QVERIFY(!DMod->GuiDang);
}

// Lets the database reject updates of the admission table and checks that archive and audit report
// the failure and leave both the row and DMod unchanged.
void TestRecordDeskWindow::failedUpdate()
{
    DeskFixture f(QStringLiteral("recorddesk"));
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    QVERIFY(addStays(f));
    // The last update of the preparation. Once the trigger exists, this one and those in addStays
    // would fail as well.
    QVERIFY(RecordDeskRows::setField(f.database(), "Z1", 2, "SFSH", 1));
    TestDatabase &t = f.database();
    if (t.isSqlite()) {
        // SQLite can raise the error inside the trigger itself; the other backend needs a trigger
        // function, which must exist before the trigger that names it.
        QVERIFY(t.exec("create trigger refuse before update on EMR_DOC_EMR_INFO begin select raise(abort, 'refused'); end"));
    } else {
        QVERIFY(t.exec("create function refuse() returns trigger language plpgsql as $$ begin raise exception 'refused'; end $$"));
        QVERIFY(t.exec("create trigger refuse before update on EMR_DOC_EMR_INFO for each row execute function refuse()"));
    }
    Tfm_main main;
    main.show();
    selectRow(main, "Z1", "2");
    Answers answers;
    main.RzBmpButton2Click();
    // Only the last message is compared here; the confirmation question comes before it.
    QCOMPARE(answers.texts.last(), QStringLiteral("错误：|操作失败"));
    QCOMPARE(flags(f, 2), QStringLiteral("1/0"));
    QVERIFY(!DMod->GuiDang);
    // The same for the audit, on a stay whose audit value was never set, so a failed write must
    // leave the null and not a 0.
    selectRow(main, "Z1", "1");
    answers.texts.clear();
    main.BrInfo->N8Click();
    QCOMPARE(answers.texts, (QStringList{"提示|是否审核？", "错误：|操作失败"}));
    QCOMPARE(flags(f, 1), QStringLiteral("<null>/0"));
}

void TestRecordDeskWindow::refusedRight()
{
    DeskFixture f(QStringLiteral("recorddesk"));
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    TestDatabase &t = f.database();
    // Added directly and not through addStays, since that would also grant both rights.
    QVERIFY(addAdmission(t, {"Z1", 1, "张三", "出院"}));
    QVERIFY(RecordDeskRows::setField(t, "Z1", 1, "SFSH", 1));
    Tfm_main main;
    main.show();
    Answers answers;
    refuse("fm_checkpower");
    main.RzBmpButton2Click();
    // No message at all: the right is checked before the confirmation question, and a dismissed
    // dialog ends the command silently.
    QCOMPARE(answers.texts, QStringList());
    QCOMPARE(f.value("Z1", 1, "GuiDang").toInt(), 0);
    QVERIFY(RecordDeskRows::setField(t, "Z1", 1, "GuiDang", 1));
    // The window read this stay before its mark was changed in the database. Both are set, so that
    // being unarchived is no reason to refuse and the missing right decides.
    DMod->GuiDang = true;
    // Armed anew for the second command, in place of the first watch.
    refuse("fm_checkpower");
    main.RzBmpButton3Click();
    QCOMPARE(answers.texts, QStringList());
    QCOMPARE(f.value("Z1", 1, "GuiDang").toInt(), 1);
}

// Two commands times three holders give six rows per backend.
void TestRecordDeskWindow::sealRights_data()
{
    TestDatabase::addBackendColumn();
    QTest::addColumn<bool>("seal"); // else unseal
    QTest::addColumn<QString>("holder"); // "user", "grantor" (typed into "验证权限") or "nobody"
    for (const QString &b : TestDatabase::backendNames())
        for (const bool seal : {true, false})
            for (const char *holder : {"user", "grantor", "nobody"})
                QTest::addRow("%s %s %s", qPrintable(b), seal ? "seal" : "unseal", holder)
                    << b << seal << QString::fromLatin1(holder);
}

// The tool bar's "病历封存" and "病历解封" each ask for their own right where they run: a user without it
// is refused unless a holder types card and password; nothing changes then.
void TestRecordDeskWindow::sealRights()
{
    QFETCH(bool, seal);
    QFETCH(QString, holder);
    DeskFixture f(QStringLiteral("recorddesk"));
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    TestDatabase &t = f.database();
    QVERIFY(addAdmission(t, {"Z1", 1, "张三", "出院"}));
    QVERIFY(RecordDeskRows::setField(t, "Z1", 1, "SFSH", 1));
    // The stay starts in the state the command is meant to change: open for sealing, archived for
    // unsealing.
    QVERIFY(RecordDeskRows::setField(t, "Z1", 1, "GuiDang", seal ? 0 : 1));
    const QString right = seal ? QStringLiteral("病历封存权限") : QStringLiteral("病历解封权限");
    const QString other = seal ? QStringLiteral("病历解封权限") : QStringLiteral("病历封存权限");
    // A right is granted for a workstation, so the second user's grant has to name the one this
    // program runs as.
    const QString workstation = ProgramProfile::current().workstation;
    QVERIFY(f.program().addUser({QStringLiteral("3002"), QStringLiteral("pw-grantor")}));
    // The other command's right proves nothing.
    QVERIFY(f.grant(other));
    // The second user holds the right in the "nobody" rows too. They differ from "grantor" only in
    // that nobody types the card and password into the dialog.
    if (holder == QLatin1String("user"))
        QVERIFY(f.grant(right));
    else
        QVERIFY(f.program().grant(QStringLiteral("3002"), right, workstation));
    Tfm_main main;
    main.show();
    // The first filter entry lists the stay in either state; a filter for unsealed stays would
    // hide it from the unseal rows.
    main.BrInfo->AdvComboBox6->setCurrentIndex(0);
    main.BrInfo->btn1Click();
    selectRow(main, "Z1", "1");
    QCOMPARE(DMod->ZhuYuanNo, QStringLiteral("Z1"));
    bool asked = false;
    // The callback runs inside the click below while the dialog is open. The returned watch is
    // held in a variable, as dropping it would end the watching, and the captured locals live
    // until the click returns.
    auto watch = whenShown(QStringLiteral("fm_checkpower"), [&](QWidget *dialog) {
        asked = true;
        const bool grant = holder == QLatin1String("grantor");
        dialog->findChild<QLineEdit *>(QStringLiteral("ed_gzkh"))->setText(grant ? QStringLiteral("3002") : QString());
        dialog->findChild<QLineEdit *>(QStringLiteral("ed_gzkl"))->setText(grant ? QStringLiteral("pw-grantor") : QString());
        // The rows without a holder leave by the exit button with both fields empty, which counts
        // as a refusal.
        dialog->findChild<QPushButton *>(grant ? QStringLiteral("bu_ok") : QStringLiteral("bu_exit"))->click();
    });
    Answers answers;
    (seal ? main.RzBmpButton2 : main.RzBmpButton3)->click();
    const bool done = holder != QLatin1String("nobody");
    QCOMPARE(asked, holder != QLatin1String("user"));
    // Compares done with seal to get the expected mark. A seal that succeeds gives 1 and one
    // refused keeps 0; an unseal that succeeds gives 0 and one refused keeps 1.
    QCOMPARE(f.value("Z1", 1, "GuiDang").toInt(), done == seal ? 1 : 0);
    // A refused command shows no message, one that runs shows at least its result.
    QCOMPARE(answers.texts.isEmpty(), !done);
    if (done)
        QCOMPARE(answers.texts.last(), seal ? QStringLiteral("提示：|患者[张三]归档成功!")
                                            : QStringLiteral("提示：|患者[张三]反归档成功!"));
}

// Three rows per backend, one for each way the right can be held or lacking.
void TestRecordDeskWindow::codeEditorRight_data()
{
    TestDatabase::addBackendColumn();
    QTest::addColumn<QString>("holder"); // "user", "grantor" (typed into "验证权限") or "nobody"
    for (const QString &b : TestDatabase::backendNames())
        for (const char *holder : {"user", "grantor", "nobody"})
            QTest::addRow("%s %s", qPrintable(b), holder) << b << QString::fromLatin1(holder);
}

// "ICD-10编码" opens the code editor only for a holder of "编码管理权限", or once a holder typed card and
// password into "验证权限".
void TestRecordDeskWindow::codeEditorRight()
{
    QFETCH(QString, holder);
    DeskFixture f(QStringLiteral("recorddesk"));
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    const QString right = QStringLiteral("编码管理权限");
    QVERIFY(f.program().addUser({QStringLiteral("3002"), QStringLiteral("pw-grantor")}));
    // Another right of the same program proves nothing.
    QVERIFY(f.grant(QStringLiteral("病历封存权限")));
    // As with sealing, the second user has the right in both other cases, and what is typed into
    // the dialog makes the difference.
    if (holder == QLatin1String("user"))
        QVERIFY(f.grant(right));
    else
        QVERIFY(f.program().grant(QStringLiteral("3002"), right, ProgramProfile::current().workstation));
    Tfm_main main;
    main.show();
    bool asked = false;
    // Both watches are armed before the click, because one click may open the rights dialog and
    // then the editor, and it returns only after they are closed.
    auto rightWatch = whenShown(QStringLiteral("fm_checkpower"), [&](QWidget *dialog) {
        asked = true;
        const bool grant = holder == QLatin1String("grantor");
        dialog->findChild<QLineEdit *>(QStringLiteral("ed_gzkh"))->setText(grant ? QStringLiteral("3002") : QString());
        dialog->findChild<QLineEdit *>(QStringLiteral("ed_gzkl"))->setText(grant ? QStringLiteral("pw-grantor") : QString());
        dialog->findChild<QPushButton *>(grant ? QStringLiteral("bu_ok") : QStringLiteral("bu_exit"))->click();
    });
    bool opened = false;
    auto editorWatch = whenShown(QStringLiteral("fm_ICD10"), [&](QWidget *editor) {
        opened = true;
        static_cast<QDialog *>(editor)->reject();
    });
    Answers answers;
    main.RzBmpButton4->click();
    // For "user" only the editor appears, for "grantor" first the dialog and then the editor, for
    // "nobody" only the dialog.
    QCOMPARE(asked, holder != QLatin1String("user"));
    QCOMPARE(opened, holder != QLatin1String("nobody"));
}

// The expected text is patient, stay and bed after the line has arrived. Rows that expect Z2/1/33
// are those where nothing is found, so the stay selected before must remain. The trailing blank
// shows that a barcode has to match exactly.
void TestRecordDeskWindow::barcode_data()
{
    TestDatabase::addBackendColumn();
    QTest::addColumn<QString>("barcode");
    QTest::addColumn<QString>("current");
    for (const QString &b : TestDatabase::backendNames()) {
        QTest::newRow(qPrintable(b + " known, newest stay")) << b << "B-1" << "Z1/2/22";
        QTest::newRow(qPrintable(b + " unknown")) << b << "B-9" << "Z2/1/33";
        QTest::newRow(qPrintable(b + " trailing blank")) << b << "B-1 " << "Z2/1/33";
        QTest::newRow(qPrintable(b + " empty")) << b << "" << "Z2/1/33";
    }
}

void TestRecordDeskWindow::barcode()
{
    QFETCH(QString, barcode);
    QFETCH(QString, current);
    DeskFixture f(QStringLiteral("recorddesk"));
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    QVERIFY(addStays(f));
    // Both stays of Z1 get the barcode, so the lookup has to choose between them, and stay 2 is
    // the newer.
    QVERIFY(f.database().exec("update EMR_DOC_EMR_INFO set Barcode = 'B-1' where ZhuYuanNo = 'Z1'"));
    Tfm_main main;
    main.show();
    // Starts on another patient, so that a jump to Z1 and a stay on the old row can be told apart.
    selectRow(main, "Z2", "1");
    // The line "74 <barcode>" on the program's channel.
    QLocalServer server;
    WindowMessages channel(&server);
    // Must come before the delivery, or the window would not be connected to receive the line.
    main.ListenTo(&channel);
    channel.Deliver("74 " + barcode.toUtf8());
    QCOMPARE(DMod->ZhuYuanNo + "/" + DMod->RuYuanCount + "/" + main.Label4->text(), current);
    // The grid's current row follows the admission shown.
    const BrInfoRow &row = main.BrInfo->Model().Rows().at(main.BrInfo->DBGrid1->currentIndex().row());
    // The first two parts of the expected text, so "Z1/2/22" is compared as "Z1/2".
    QCOMPARE(row.zhuYuanNo + "/" + row.ruYuanCount, current.section(QLatin1Char('/'), 0, 1));
}

// A usable photo wins over the sex. Without one, or with bytes that are no picture, portrait 1
// stands for 男 and portrait 0 for 女 and for no sex given.
void TestRecordDeskWindow::pictures_data()
{
    TestDatabase::addBackendColumn();
    QTest::addColumn<QByteArray>("photo");
    QTest::addColumn<QString>("sex");
    QTest::addColumn<int>("portrait");  // -1: the photo itself
    for (const QString &b : TestDatabase::backendNames()) {
        QTest::newRow(qPrintable(b + " JPEG")) << b << imageBytes("JPG") << "女" << -1;
        QTest::newRow(qPrintable(b + " BMP")) << b << imageBytes("BMP") << "男" << -1;
        QTest::newRow(qPrintable(b + " none, 男")) << b << QByteArray() << "男" << 1;
        QTest::newRow(qPrintable(b + " none, no sex")) << b << QByteArray() << "" << 0;
        QTest::newRow(qPrintable(b + " no picture, 女")) << b << QByteArray("not a picture") << "女" << 0;
    }
}

void TestRecordDeskWindow::pictures()
{
    QFETCH(QByteArray, photo);
    QFETCH(QString, sex);
    QFETCH(int, portrait);
    DeskFixture f(QStringLiteral("recorddesk"));
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    TestDatabase &t = f.database();
    QVERIFY(addAdmission(t, {"Z1", 1, "张三"}));
    QVERIFY(RecordDeskRows::setField(t, "Z1", 1, "Sex", sex));
    // No photo is stored as a typed null and not as an empty array.
    QVERIFY(RecordDeskRows::setField(t, "Z1", 1, "Photo", photo.isEmpty() ? QVariant(QMetaType::fromType<QByteArray>()) : QVariant(photo)));
    Tfm_main main;
    main.show();
    // Brought to one pixel format, as the portrait is below, so that the comparison depends on the
    // picture and not on how it is stored.
    const QImage shown = main.Image9->pixmap().toImage().convertToFormat(QImage::Format_RGB32);
    if (portrait < 0) {
        QCOMPARE(shown.size(), QSize(4, 6));
        // JPEG loses some colour, so the red is checked with a margin instead of an exact value.
        QVERIFY(qRed(shown.pixel(1, 1)) > 200);
    } else {
        QCOMPARE(shown, CardPictures::Portrait(portrait).convertToFormat(QImage::Format_RGB32));
    }
}

void TestRecordDeskWindow::latestStayWithoutCount()
{
    DeskFixture f(QStringLiteral("recorddesk"));
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    QVERIFY(addStays(f));
    // With an empty stay count the newest stay is read. With a count exactly that stay is read,
    // and an unknown patient gives a result with found unset.
    const AdmissionInfo latest = AdmissionInfoStore::Read(f.program().moduleDb(), "Z1", "");
    QCOMPARE(latest.ruYuanCount + "/" + latest.bed, QStringLiteral("2/22"));
    QCOMPARE(AdmissionInfoStore::Read(f.program().moduleDb(), "Z1", "1").bed, QStringLiteral("11"));
    QVERIFY(!AdmissionInfoStore::Read(f.program().moduleDb(), "Z9", "").found);
    Tfm_main main;
    main.show();
    // Sets the shared state by hand, as when only the patient number is known, and skips the grid.
    DMod->ZhuYuanNo = "Z1";
    DMod->RuYuanCount.clear();
    main.ShowPatientInfo();
    // The count that was found is written back, so that later commands work on a definite stay.
    QCOMPARE(DMod->RuYuanCount, QStringLiteral("2"));
    QCOMPARE(cell(main, 6), QStringLiteral("22"));
}

void TestRecordDeskWindow::pagesAndWeeks()
{
    DeskFixture f(QStringLiteral("recorddesk"));
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    QVERIFY(addStays(f));
    // Nine days reach into a second week, so the chart root gets two children to click.
    QVERIFY(RecordDeskRows::addChartDays(f.database(), "Z1", 2, 9));
    Tfm_main main;
    main.show();
    selectRow(main, "Z1", "2");
    // Fetched after the selection, because the tree belongs to the current stay and items from
    // before may be gone.
    QTreeWidgetItem *chartRoot = main.TreeView1->topLevelItem(1);
    QCOMPARE(chartRoot->text(0), QStringLiteral("三测单"));
    QCOMPARE(chartRoot->childCount(), 2);
    main.TreeView1Click(chartRoot->child(0));
    QCOMPARE(main.nb_main->currentIndex(), 2);
    QVERIFY(main.Chart());
    QCOMPARE(main.Chart()->cb_Zhoushu->currentText(), QStringLiteral("1"));
    // Kept to show that the second week is loaded into the same chart form and no new one is made.
    Tfm_twd *first = main.Chart();
    main.TreeView1Click(chartRoot->child(1));
    QCOMPARE(main.Chart(), first);
    QCOMPARE(main.Chart()->cb_Zhoushu->currentText(), QStringLiteral("2"));
    // Stands for the user leaving the chart: the window answers the signal by going back to the
    // grid page.
    emit main.Chart()->returnRequested();
    QCOMPARE(main.nb_main->currentIndex(), 3);
    // The delete command refuses every node of this tree.
    Answers answers;
    main.TreeView1->setCurrentItem(chartRoot->child(0));
    main.N8->trigger();
    QCOMPARE(answers.texts, QStringList{"错误：|您不能删除住院病历！"});
    // With no node chosen the command does nothing, so the count of messages stays at the one from
    // before.
    main.TreeView1->setCurrentItem(nullptr);
    main.N8Click();
    QCOMPARE(answers.texts.size(), 1);
    // No front page: the record view says so and the grid comes back.
    main.RzBmpButton5Click();
    QCOMPARE(answers.texts.last(), QStringLiteral("错误：|该病人没有病案首页！"));
    QCOMPARE(main.nb_main->currentIndex(), 3);
    main.Label12->click();
    QCOMPARE(main.nb_main->currentIndex(), 0);
}

// The scoring button with its menu of settings and statistics, and the reminders button.
void TestRecordDeskWindow::qualityControl()
{
    DeskFixture f(QStringLiteral("recorddesk"));
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    // The first window sees a database without patients. It has to be built before the stays are
    // added, since it would otherwise start with one selected.
    Tfm_main empty;
    empty.show();
    {
        // The block ends the responder before the dialogs further down are opened.
        Answers answers;
        empty.RzBmpButton1->click();
        QCOMPARE(answers.texts, QStringList{"错误：|请先选择病人！"});
    }
    empty.close();

    QVERIFY(addStays(f));
    QVERIFY(f.database().exec("insert into ZYEmr_ZKPFXM (XMBH, XMMC, ZT) values ('01', '病案首页', 1)"));
    // One scoring item with a single deduction of 12.5 points.
    QVERIFY(f.database().exec("insert into ZYEmr_ZKPFXMMX (XMMXBH, XMBH, XMMXMC, KFBZ, KFKIND, ZT)"
                              " values ('0101', '01', '首页缺项', '12.5', 0, 1)"));
    // 100 - 12.5 = 87.5 lies between 0 and 90, so the second grade is the one expected in the
    // grid.
    QVERIFY(f.database().exec("insert into ZYEmr_ZKPFDJ (DJMC, MAXVALUE, MINVALUE, KF) values ('甲级', 100, 90, 0),"
                              " ('乙级', 90, 0, 10)"));
    Tfm_main main;
    main.show();
    selectRow(main, "Z1", "2");
    QCOMPARE(main.RzBmpButton1->popupMode(), QToolButton::MenuButtonPopup);
    QCOMPARE(main.RzBmpButton1->menu(), main.ScoreMenu);
    QCOMPARE(main.RzBmpButton1->contextMenuPolicy(), Qt::CustomContextMenu);
    QStringList items;
    for (QAction *action : main.ScoreMenu->actions())
        items << action->text();
    QCOMPARE(items, (QStringList{"设置", "统计"}));

    // Scored and saved: the grid shows the score and grade of that stay.
    auto score = whenShown("fm_zkpfdj", [](QWidget *w) {
        // The cast is unchecked and relies on the object name belonging to this form alone.
        auto *sheet = static_cast<Tfm_zkpfdj *>(w);
        // Ticks the only deduction there is; its row must exist, hence the inserts before the
        // window was opened.
        sheet->AdvStringGrid1->item(0, Tfm_zkpfdj::CountColumn)->setCheckState(Qt::Checked);
        sheet->btn_saveClick();
    });
    main.RzBmpButton1->click();
    const BrInfoModel &model = main.BrInfo->Model();
    // Looked up after the scoring, when the grid has taken over the new values.
    const int row = model.RowOf("Z1", "2");
    QCOMPARE(model.index(row, BrInfoModel::Score).data().toString(), QStringLiteral("87.5"));
    QCOMPARE(model.index(row, BrInfoModel::Grade).data().toString(), QStringLiteral("乙级"));

    bool settingsShown = false;
    auto settings = whenShown("fm_zkpfsz", [&settingsShown](QWidget *w) {
        settingsShown = true;
        // Queued so that the dialog closes from its own event loop; the trigger below then returns
        // and the flag can be tested.
        QMetaObject::invokeMethod(w, "reject", Qt::QueuedConnection);
    });
    main.N1->trigger();
    QVERIFY(settingsShown);

    // The statistics window is created on first use, not together with the main window.
    QVERIFY(!main.Statistics());
    main.N2->trigger();
    TForm1 *statistics = main.Statistics();
    QVERIFY(statistics && statistics->isVisible());
    // Closing only hides it: the second trigger has to show the same object again.
    statistics->close();
    main.N2->trigger();
    QCOMPARE(main.Statistics(), statistics);
    QVERIFY(statistics->isVisible());

    QVERIFY(main.RzBmpButton6->isVisible());
    QCOMPARE(main.RzBmpButton6->text(), QStringLiteral("工作提醒"));
    bool remindShown = false;
    auto remind = whenShown("fm_remind", [&remindShown](QWidget *w) {
        remindShown = true;
        QMetaObject::invokeMethod(w, "reject", Qt::QueuedConnection);
    });
    // The reminder watch is already armed, as this click returns only once the dialog has been
    // rejected.
    main.RzBmpButton6->click();
    QVERIFY(remindShown);
}

void TestRecordDeskWindow::fitsTheSmallScreen_data()
{
    AddScreenRows();
}

// On the smallest screen the suite runs on the window fits with every caption of its tool bar, query
// bar and status bar whole, also with a patient chosen.
void TestRecordDeskWindow::fitsTheSmallScreen()
{
    QFETCH(QSize, screen);
    DeskFixture f(QStringLiteral("recorddesk"));
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    QVERIFY(addStays(f));
    Tfm_main main;
    // Shows the window at the given screen size, in place of the plain show used elsewhere.
    QVERIFY(ShowOnScreen(main, screen));
    // Chosen before measuring, so that the labels carry a patient's data and not their shorter
    // empty state.
    selectRow(main, QStringLiteral("Z1"), QStringLiteral("2"));
    // The faults come back as text: an empty one passes, and otherwise it becomes the failure
    // message.
    const QString faults = FitFaults(main);
    QVERIFY2(faults.isEmpty(), qPrintable(faults));
}

QTEST_MAIN(TestRecordDeskWindow)
#include "test_recorddeskwindow.moc"
