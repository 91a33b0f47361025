/*
 * Drives the patient list through its real buttons and checks the database, the operation log, the
 * messages and the current patient in DMod. Each test builds a DeskFixture and adds the same three
 * admissions; most then let openList() show the list and select admission 2 of Z1. Answers to
 * dialogs are registered with whenShown() before the button is clicked, because the click returns
 * only when the dialog is closed. Since Z1 has two admissions, checkOtherAdmission() can show that
 * an action used the number together with the count.
 */
#include "core/profile/programprofile.h"
#include "tests/patients/deskfixture.h"
#include "tests/support/messagerecorder.h"
#include "patients/Frm_BrList.h"
#include "core/datamodule/tdmod.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

// The list's actions through their buttons, answered through the message service: what they
// write, the operation-log rows, the current patient afterwards, and that a failure changes nothing.
class TestPatientActions : public QObject {
    Q_OBJECT

private:
    // The workstation name expected in each log row; log() puts it in front.
    static const QString station;

    // Z1 has an old, discharged admission and a current one, so a statement that filters by number
    // alone would hit both. Z3 is in the same department but belongs to D2, which gives the tests
    // a patient that is not the signed-in doctor's own.
    static bool addRows(DeskFixture &f)
    {
        const QList<AdmissionRow> rows{
            {"Z1", 1, "甲", "出院", "01", "D1", "3"},
            {"Z1", 2, "甲", "在院", "01", "D1", "2"},
            {"Z3", 1, "丙", "在院", "01", "D2", "1"},
        };
        for (const AdmissionRow &r : rows)
            if (!addAdmission(f.database(), r))
                return false;
        return true;
    }

    // Builds a log row as logRows() returns it: workstation, module, operation, content, user name
    // and card number, separated by bars. The last two are D1's, the user the fixture signs in.
    static QString log(const QString &operation, const QString &content)
    {
        return station + "|患者管理|" + operation + "|" + content + "|张医生|D1";
    }

    // The other admission of Z1 is never touched.
    static void checkOtherAdmission(DeskFixture &f)
    {
        // A failed comparison returns from this helper only: the calling test is marked as failed
        // but runs on.
        QCOMPARE(f.value("Z1", 1, "PeopleEmrState").toString(), QStringLiteral("出院"));
        QCOMPARE(f.value("Z1", 1, "GuiDang").toInt(), 0);
        QCOMPARE(f.value("Z1", 1, "TagReciveUnitID").toString(), QStringLiteral("01"));
    }

    // Returns null when the card is not listed, so callers verify the pointer before using it. Z1
    // with count 2, the default, is the admission still in hospital.
    static std::unique_ptr<Tfm_BrList> openList(DeskFixture &f, const QString &zyh = "Z1", const QString &count = "2")
    {
        auto list = std::make_unique<Tfm_BrList>(nullptr, *DMod, ProgramProfile::current());
        // The list must be shown at a real size, because clickCard() works with positions in its
        // viewport.
        list->resize(900, 600);
        list->show();
        list->ComboBox1->setCurrentIndex(0);
        if (!DeskFixture::clickCard(*list, zyh, count))
            return nullptr;
        // Drops what opening and selecting may have reported, so that a test sees only the
        // messages of its own action.
        f.program().messages().clear();
        return list;
    }

private slots:
    void discharge_data() { TestDatabase::addBackendRows(); }
    // Discharges the patient with a chosen time and then takes the discharge back. The right is
    // granted before the list is opened.
    void discharge()
    {
        DeskFixture f;
        QVERIFY2(f.isValid(), qPrintable(f.error()));
        QVERIFY(addRows(f));
        QVERIFY(f.grant("出院审核权限"));
        auto list = openList(f);
        QVERIFY(list);
        // Created after openList(), so the selecting click is not counted and the 1 below belongs
        // to the discharge.
        QSignalSpy changed(list.get(), &Tfm_BrList::patientChanged);
        // Enters a time with seconds, which has to come back unchanged from the database of either
        // back end.
        auto answer = whenShown("fm_Input", [](QWidget *box) {
            box->findChild<QDateTimeEdit *>("DateTimePicker")->setDateTime(QDateTime(QDate(2013, 2, 3), QTime(14, 5, 6)));
            box->findChild<QPushButton *>("Button1")->click();
        });
        list->suiImageButton3->click();
        QCOMPARE(f.value("Z1", 2, "PeopleEmrState").toString(), QStringLiteral("出院"));
        QCOMPARE(f.value("Z1", 2, "ChuYuanDate").toDateTime(), QDateTime(QDate(2013, 2, 3), QTime(14, 5, 6)));
        QCOMPARE(f.program().logRows(), QStringList{log("修改", "出院 住院号 Z1(2)")});
        // A discharge leaves no current patient.
        QCOMPARE(DMod->ZhuYuanNo, QString());
        QCOMPARE(changed.count(), 1);
        checkOtherAdmission(f);

        // The card has to be clicked again, as no patient is selected any more; the same button
        // now offers the way back.
        QVERIFY(DeskFixture::clickCard(*list, "Z1", "2"));
        QCOMPARE(list->suiImageButton3->text(), QStringLiteral("病人反出院"));
        MessageRecorder yes(MessageButton::Yes);
        list->suiImageButton3->click();
        QCOMPARE(yes.texts(), QStringList{"确定将病人[甲] 反出院?"});
        QCOMPARE(f.value("Z1", 2, "PeopleEmrState").toString(), QStringLiteral("在院"));
        // "<null>" is the text DeskFixture::value() gives for a null column: the date is removed,
        // not set to some empty value.
        QCOMPARE(f.value("Z1", 2, "ChuYuanDate").toString(), QStringLiteral("<null>"));
        QCOMPARE(f.program().logRows(),
                 (QStringList{log("修改", "出院 住院号 Z1(2)"), log("修改", "反出院 住院号 Z1(2)")}));
        QCOMPARE(DMod->ZhuYuanNo, QString());
        checkOtherAdmission(f);
    }

    void dischargeCancelled_data() { TestDatabase::addBackendRows(); }
    // Button2 closes the dialog without a discharge: state and log stay as they were and, unlike
    // after a discharge, the patient remains current.
    void dischargeCancelled()
    {
        DeskFixture f;
        QVERIFY2(f.isValid(), qPrintable(f.error()));
        QVERIFY(addRows(f));
        QVERIFY(f.grant("出院审核权限"));
        auto list = openList(f);
        QVERIFY(list);
        auto cancel = whenShown("fm_Input", [](QWidget *box) { box->findChild<QPushButton *>("Button2")->click(); });
        list->suiImageButton3->click();
        QCOMPARE(f.value("Z1", 2, "PeopleEmrState").toString(), QStringLiteral("在院"));
        QCOMPARE(f.program().logRows(), QStringList());
        QCOMPARE(DMod->ZhuYuanNo, QStringLiteral("Z1"));
    }

    void archive_data() { TestDatabase::addBackendRows(); }
    // Archives and unarchives with the same button. The patient stays current after archiving, so
    // the second click needs no new selection, and the caption follows the new state.
    void archive()
    {
        DeskFixture f;
        QVERIFY2(f.isValid(), qPrintable(f.error()));
        QVERIFY(addRows(f));
        QVERIFY(f.grant("病历归档权限"));
        auto list = openList(f);
        QVERIFY(list);
        // Answers each question with Yes and keeps the texts, both of the question and of the
        // success message after it.
        MessageRecorder yes(MessageButton::Yes);
        list->btn_GuiDan->click();
        QCOMPARE(yes.texts(), (QStringList{"患者[甲]确认归档?", "患者[甲]归档成功!"}));
        QCOMPARE(f.value("Z1", 2, "GuiDang").toInt(), 1);
        QVERIFY(DMod->GuiDang);
        QCOMPARE(list->btn_GuiDan->text(), QStringLiteral("患者反归档"));
        // Forgets the first pair of texts, so that the next comparison covers unarchiving alone.
        yes.clear();
        list->btn_GuiDan->click();
        QCOMPARE(yes.texts(), (QStringList{"患者[甲]确认反归档?", "患者[甲]反归档成功!"}));
        QCOMPARE(f.value("Z1", 2, "GuiDang").toInt(), 0);
        QVERIFY(!DMod->GuiDang);
        // The unarchiving stands first although it was done second: the rows are not compared in
        // the order in which they were written.
        QCOMPARE(f.program().logRows(), (QStringList{log("修改", "患者[甲]反归档成功!"), log("修改", "患者[甲]归档成功!")}));
        checkOtherAdmission(f);
    }

    void refusals_data() { TestDatabase::addBackendRows(); }
    // Covers the refusals in three steps: no patient chosen, a patient not archived yet, and a
    // patient of another doctor. The list is built directly, since openList() would select a card.
    void refusals()
    {
        DeskFixture f;
        QVERIFY2(f.isValid(), qPrintable(f.error()));
        QVERIFY(addRows(f));
        Tfm_BrList list(nullptr, *DMod, ProgramProfile::current());
        list.show();
        MessageRecorder &messages = f.program().messages();
        // Each of the five buttons must answer with the same single message, which is why five
        // equal texts are expected.
        for (QPushButton *b : {list.suiImageButton3, list.suiImageButton2, list.btn_GuiDan, list.suiImageButton4,
                               list.suiImageButton7})
            b->click();
        QCOMPARE(messages.texts(), QStringList(5, "请先选择病人！"));
        // Before any choice the caption "病历归档" takes the unarchive branch.
        QVERIFY(f.grant("病历归档权限"));
        // The patient is put into DMod directly instead of by a click, so the button keeps the
        // caption it had at the start.
        DMod->ZhuYuanNo = "Z1";
        DMod->RuYuanCount = "2";
        messages.clear();
        list.btn_GuiDan->click();
        QCOMPARE(messages.texts(), QStringList{"当前患者还未归档！"});
        // Only the attending doctor deletes.
        list.ComboBox2->setCurrentIndex(0);
        // Refreshes with the first entry of ComboBox2, so that Z3 of doctor D2 can be clicked.
        list.RefreshList();
        QVERIFY(DeskFixture::clickCard(list, "Z3"));
        messages.clear();
        list.suiImageButton4->click();
        QCOMPARE(messages.texts(), QStringList{"对不起你没有修改权限！"});
        // Any valid value shows that the admission row still exists.
        QVERIFY(f.value("Z3", 1, "PeopleName").isValid());
    }

    void remove_data() { TestDatabase::addBackendRows(); }
    // Deleting an admission must also remove its rows in three dependent tables, and leave those
    // of the other admission of the same number.
    void remove()
    {
        DeskFixture f;
        QVERIFY2(f.isValid(), qPrintable(f.error()));
        QVERIFY(addRows(f));
        TestDatabase &t = f.database();
        QVERIFY(t.exec("insert into EMR_BGBLB (ZYH, RuYuanCount, BLMC) values ('Z1', 2, 'r'), ('Z1', 1, 'r')"));
        QVERIFY(t.exec("insert into EMR_DataGroupInfo (ZhuYuanNo, RuYuanCount) values ('Z1', 2), ('Z1', 1)"));
        // Admission 2 has two rows here, entered by different doctors, and both must go, not just
        // the one of D1.
        QVERIFY(t.exec("insert into EMR_SQBRB (SQYSID, ZYH, ruyuancount, ZhuZhiYiShengUid) values"
                       " ('D1', 'Z1', 2, 'D2'), ('D2', 'Z1', 2, 'D3'), ('D1', 'Z1', 1, 'D2')"));
        auto list = openList(f);
        QVERIFY(list);
        QSignalSpy cleared(list.get(), &Tfm_BrList::patientCleared);
        MessageRecorder yes(MessageButton::Yes);
        list->suiImageButton4->click();
        QCOMPARE(yes.texts(), QStringList{"确定删除病人[甲] ?"});
        // An invalid value means that the row is gone; a null column would give the text "<null>"
        // instead.
        QVERIFY(!f.value("Z1", 2, "PeopleName").isValid());
        QCOMPARE(f.rows("EMR_BGBLB", "ZYH", "Z1", 2), 0);
        QCOMPARE(f.rows("EMR_DataGroupInfo", "ZhuYuanNo", "Z1", 2), 0);
        QCOMPARE(f.rows("EMR_SQBRB", "ZYH", "Z1", 2), 0);
        // The rows with count 1 prove that the deletes filter by number and count together.
        QCOMPARE(f.rows("EMR_BGBLB", "ZYH", "Z1", 1), 1);
        QCOMPARE(f.rows("EMR_DataGroupInfo", "ZhuYuanNo", "Z1", 1), 1);
        QCOMPARE(f.rows("EMR_SQBRB", "ZYH", "Z1", 1), 1);
        QCOMPARE(f.program().logRows(), QStringList{log("删除", "住院号 Z1(2)")});
        QCOMPARE(cleared.count(), 1);
        QCOMPARE(DMod->ZhuYuanNo, QString());
        checkOtherAdmission(f);
    }

    // A nursing record and a chart day are tried separately, because either one alone must prevent
    // the deletion.
    void removeRefusedWithNursingRecords_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("insert");
        for (const QString &b : TestDatabase::backendNames()) {
            QTest::newRow(qPrintable(b + "/nursing record"))
                << b << "insert into EMR_NURSEHULI (zyh, ruyuancount, BLMC) values ('Z1', 2, 'n')";
            QTest::newRow(qPrintable(b + "/chart day"))
                << b << "insert into Emr_TwdDate (idNo, Zyh, ruyuancount) values ('2013010100001', 'Z1', 2)";
        }
    }

    void removeRefusedWithNursingRecords()
    {
        QFETCH(QString, insert);
        DeskFixture f;
        QVERIFY2(f.isValid(), qPrintable(f.error()));
        QVERIFY(addRows(f));
        QVERIFY2(f.database().exec(insert), qPrintable(f.database().error()));
        auto list = openList(f);
        QVERIFY(list);
        MessageRecorder yes(MessageButton::Yes);
        list->suiImageButton4->click();
        // The question comes first and the refusal only after Yes, so both texts are expected in
        // this order.
        QCOMPARE(yes.texts(), (QStringList{"确定删除病人[甲] ?", "该病人已有护理记录或体温单，不能删除！"}));
        QVERIFY(f.value("Z1", 2, "PeopleName").isValid());
        QCOMPARE(f.program().logRows(), QStringList());
        // A refused deletion keeps the patient selected.
        QCOMPARE(DMod->ZhuYuanNo, QStringLiteral("Z1"));
    }

    void failedStatementChangesNothing_data() { TestDatabase::addBackendRows(); }
    // Makes the database refuse the statements of four actions (delete, archive, discharge,
    // transfer) and checks that none of them leaves a partial change, a log row or a changed
    // current patient.
    void failedStatementChangesNothing()
    {
        DeskFixture f;
        QVERIFY2(f.isValid(), qPrintable(f.error()));
        QVERIFY(addRows(f));
        TestDatabase &t = f.database();
        // The triggers run for each row, so EMR_DataGroupInfo needs a row for the delete to fail.
        // The EMR_BGBLB row has no trigger and shows whether work already done is taken back.
        QVERIFY(t.exec("insert into EMR_BGBLB (ZYH, RuYuanCount, BLMC) values ('Z1', 2, 'r')"));
        QVERIFY(t.exec("insert into EMR_DataGroupInfo (ZhuYuanNo, RuYuanCount) values ('Z1', 2)"));
        // SQLite raises the error inside the trigger itself; the other back end needs a trigger
        // function, which both of its triggers share.
        if (t.isSqlite()) {
            QVERIFY(t.exec("create trigger refuse before delete on EMR_DataGroupInfo begin select raise(abort, 'refused'); end"));
            QVERIFY(t.exec("create trigger refuse_update before update on EMR_DOC_EMR_INFO begin select raise(abort, 'refused'); end"));
        } else {
            QVERIFY(t.exec("create function refuse() returns trigger language plpgsql as"
                           " $$ begin raise exception 'refused'; end $$"));
            QVERIFY(t.exec("create trigger refuse before delete on EMR_DataGroupInfo for each row execute function refuse()"));
            QVERIFY(t.exec("create trigger refuse_update before update on EMR_DOC_EMR_INFO for each row execute function refuse()"));
        }
        QVERIFY(f.grant("病历归档权限"));
        QVERIFY(f.grant("出院审核权限"));
        auto list = openList(f);
        QVERIFY(list);
        QSignalSpy cleared(list.get(), &Tfm_BrList::patientCleared);
        MessageRecorder yes(MessageButton::Yes);
        list->suiImageButton4->click();
        QVERIFY(f.value("Z1", 2, "PeopleName").isValid());
        // The record is still there, although nothing forbids deleting it: the whole deletion is
        // undone or was never begun.
        QCOMPARE(f.rows("EMR_BGBLB", "ZYH", "Z1", 2), 1);
        QCOMPARE(cleared.count(), 0);
        list->btn_GuiDan->click();
        // Accepts the dialog with the time it proposes; only the refused update matters here.
        auto answer = whenShown("fm_Input", [](QWidget *box) { box->findChild<QPushButton *>("Button1")->click(); });
        list->suiImageButton3->click();
        QVERIFY(f.grant("转科审核权限"));
        bool stayedOpen = false;
        // After the failed transfer btn_ok must leave the dialog open. The state is noted before
        // btn_cancel closes it, because the click on the list's button returns only then.
        auto transfer = whenShown("fm_ZhuangKe", [&](QWidget *dialog) {
            dialog->findChild<QPushButton *>("btn_ok")->click();
            stayedOpen = dialog->isVisible();
            dialog->findChild<QPushButton *>("btn_cancel")->click();
        });
        list->suiImageButton2->click();
        QVERIFY(stayedOpen);
        QCOMPARE(f.value("Z1", 2, "TagReciveUnitID").toString(), QStringLiteral("01"));
        // The success message must not appear when the update was refused.
        QVERIFY(!yes.texts().contains("患者[甲]归档成功!"));
        QVERIFY(yes.count() >= 4); // questions and the database errors
        QCOMPARE(f.value("Z1", 2, "GuiDang").toInt(), 0);
        QCOMPARE(f.value("Z1", 2, "PeopleEmrState").toString(), QStringLiteral("在院"));
        QCOMPARE(f.program().logRows(), QStringList());
        QCOMPARE(DMod->ZhuYuanNo, QStringLiteral("Z1"));
        // The flag in memory must agree with the database, where GuiDang is still 0.
        QVERIFY(!DMod->GuiDang);
    }

    void transfer_data() { TestDatabase::addBackendRows(); }
    // Moves the patient to another department and checks the question, the written columns and the
    // log.
    void transfer()
    {
        DeskFixture f;
        QVERIFY2(f.isValid(), qPrintable(f.error()));
        QVERIFY(addRows(f));
        QVERIFY(f.grant("转科审核权限"));
        auto list = openList(f);
        QVERIFY(list);
        QSignalSpy changed(list.get(), &Tfm_BrList::patientChanged);
        QStringList offered;
        MessageRecorder yes(MessageButton::Yes);
        // Collects the offered departments before choosing one. The patient's own department 01 is
        // not among them, so row 0 is 外科.
        auto answer = whenShown("fm_ZhuangKe", [&](QWidget *dialog) {
            auto *depts = dialog->findChild<QTableWidget *>("DBGrid1");
            for (int i = 0; i < depts->rowCount(); ++i)
                offered << depts->item(i, 0)->text();
            depts->setCurrentCell(0, 0);
            dialog->findChild<QPushButton *>("btn_ok")->click();
        });
        list->suiImageButton2->click();
        QCOMPARE(offered, (QStringList{"外科", "儿科"}));
        // The test picks no doctor: D3, the one user of department 02, is proposed by the dialog.
        // Its name is 用户D3 because the fixture renames D1 alone.
        QCOMPARE(yes.texts(), QStringList{"确定将病人[甲] 转到科室[外科] 医生[用户D3]?"});
        QCOMPARE(f.value("Z1", 2, "TagReciveUnitID").toString(), QStringLiteral("02"));
        QCOMPARE(f.value("Z1", 2, "ZhuZhiYiShengUid").toString(), QStringLiteral("D3"));
        QCOMPARE(f.value("Z1", 2, "TagReciveDoctorUid").toString(), QStringLiteral("D3"));
        QCOMPARE(f.value("Z1", 2, "ZhuZhiYiShengName").toString(), QStringLiteral("用户D3"));
        // The bed number is kept through the transfer.
        QCOMPARE(f.value("Z1", 2, "ChuangHao").toString(), QStringLiteral("2"));
        QCOMPARE(f.program().logRows(), QStringList{log("修改", "将病人[甲] 转到科室[外科] 医生[用户D3]")});
        // As after a discharge, no patient is current afterwards.
        QCOMPARE(DMod->ZhuYuanNo, QString());
        QCOMPARE(changed.count(), 1);
        checkOtherAdmission(f);
    }

    void transferIncomplete_data() { TestDatabase::addBackendRows(); }
    // A department without a doctor cannot take the patient: btn_ok reports it and the dialog
    // stays open until it is cancelled.
    void transferIncomplete()
    {
        DeskFixture f;
        QVERIFY2(f.isValid(), qPrintable(f.error()));
        QVERIFY(addRows(f));
        QVERIFY(f.grant("转科审核权限"));
        auto list = openList(f);
        QVERIFY(list);
        QSignalSpy changed(list.get(), &Tfm_BrList::patientChanged);
        auto answer = whenShown("fm_ZhuangKe", [&](QWidget *dialog) {
            dialog->findChild<QTableWidget *>("DBGrid1")->setCurrentCell(1, 0); // 儿科 has no users
            dialog->findChild<QPushButton *>("btn_ok")->click();
            QVERIFY(dialog->isVisible());
            dialog->findChild<QPushButton *>("btn_cancel")->click();
        });
        list->suiImageButton2->click();
        // No recorder of its own here, so the text is read from the one of the fixture's program.
        QCOMPARE(f.program().messages().texts(), QStringList{"数据不完整,不能转科！"});
        QCOMPARE(f.value("Z1", 2, "TagReciveUnitID").toString(), QStringLiteral("01"));
        QCOMPARE(DMod->ZhuYuanNo, QStringLiteral("Z1"));
        // patientChanged comes once even though nothing was transferred; the patient stays current
        // and in department 01.
        QCOMPARE(changed.count(), 1);
    }

    // The signed-in doctor D1 edits his own patient Z1 directly, while Z3 of D2 first brings up
    // the dialog that asks for the right.
    void editOpensRegistration_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("zyh");
        QTest::addColumn<bool>("asksRight");
        for (const QString &b : TestDatabase::backendNames()) {
            QTest::newRow(qPrintable(b + "/own patient")) << b << "Z1" << false;
            QTest::newRow(qPrintable(b + "/another doctor's")) << b << "Z3" << true;
        }
    }

    void editOpensRegistration()
    {
        QFETCH(QString, zyh);
        QFETCH(bool, asksRight);
        DeskFixture f;
        QVERIFY2(f.isValid(), qPrintable(f.error()));
        QVERIFY(addRows(f));
        Tfm_BrList list(nullptr, *DMod, ProgramProfile::current());
        list.resize(900, 600);
        list.show();
        // As in refusals(), the first entry of ComboBox2 is chosen so that Z3 can be clicked as
        // well.
        list.ComboBox2->setCurrentIndex(0);
        list.RefreshList();
        QVERIFY(DeskFixture::clickCard(list, zyh, zyh == "Z1" ? "2" : "1"));
        bool asked = false;
        // Both handlers are registered in both cases, but one of them stays unused: leaving
        // fm_checkpower means that the registration form must not open.
        auto refuse = whenShown("fm_checkpower", [&](QWidget *dialog) {
            asked = true;
            dialog->findChild<QPushButton *>("bu_exit")->click();
        });
        QString title;
        auto close = whenShown("fm_BrDj", [&](QWidget *form) {
            title = form->windowTitle();
            form->findChild<QPushButton *>("btn_exit")->click();
        });
        list.suiImageButton7->click();
        QCOMPARE(asked, asksRight);
        // The title is filled only by the handler of fm_BrDj, so an empty one proves that the form
        // was never shown.
        QCOMPARE(title, asksRight ? QString() : QStringLiteral("修改患者信息"));
    }

    void nursedeskAddressesOneAdmission_data() { TestDatabase::addBackendRows(); }
    // The same list in the nursedesk program: discharge and archive must again hit one admission
    // of Z1, here without any right granted.
    void nursedeskAddressesOneAdmission()
    {
        DeskFixture f("nursedesk");
        QVERIFY2(f.isValid(), qPrintable(f.error()));
        QVERIFY(addRows(f));
        // Without a where clause, so all three admissions get the doctor's name.
        QVERIFY(f.database().exec("update EMR_DOC_EMR_INFO set ZhuZhiYiShengName = '张医生'"));
        auto list = openList(f);
        QVERIFY(list);
        MessageRecorder yes(MessageButton::Yes);
        list->suiImageButton3->click();
        // The discharge is a plain question here; no dialog for the time has to be answered.
        QCOMPARE(yes.texts(), QStringList{"确定将病人[甲] 出院?"});
        QCOMPARE(f.value("Z1", 2, "PeopleEmrState").toString(), QStringLiteral("出院"));
        // The card is selected again before archiving, as after a discharge in the doctor's
        // program.
        QVERIFY(DeskFixture::clickCard(*list, "Z1", "2"));
        list->btn_GuiDan->click();
        QCOMPARE(f.value("Z1", 2, "GuiDang").toInt(), 1);
        // Unlike the doctor's program, neither action writes a log row here.
        QCOMPARE(f.program().logRows(), QStringList());
        checkOtherAdmission(f);
    }
};

// Defined outside the class, as a static const QString cannot be initialised inside it; the text
// is the workstation that the default program writes to the log.
const QString TestPatientActions::station = QStringLiteral("医生工作站");

QTEST_MAIN(TestPatientActions)
#include "test_patientactions.moc"
