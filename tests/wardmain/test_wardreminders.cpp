/*
 * Checks how overdue or pending ward documents are described, listed and chosen. The first two
 * tests feed plain values to the WorkRemind functions and need no database. The others build a
 * NursingWorld, fill it through addRows() and then create a form, in that order, because the list
 * is read back straight after construction. The last test goes the whole way: a button on the main
 * window, the reminder dialog, the admission stored in DMod, and the tree and panel redrawn for
 * it.
 */
#include "warddesk/mainwindow/Frm_main.h"
#include "warddesk/reminders/Frm_Workremind.h"
#include "warddesk/reminders/workremind.h"

#include "tests/wardmain/wardrows.h"

#include "core/datamodule/tdmod.h"
#include "patients/Frm_BrList.h"

#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

using WorkRemind::SickInfo;
using WorkRemind::TZhiKongYq;

// The ward's work reminders: the requirement and remaining-time texts, the rows listed on both back
// ends, and the choice that makes an admission current for a new record.
class TestWardReminders : public QObject {
    Q_OBJECT
private slots:
    void requirement_data();
    void requirement();
    void remaining_data();
    void remaining();
    void rows_data() { TestDatabase::addBackendRows(); }
    void rows();
    void chooseWithoutRow_data() { TestDatabase::addBackendRows(); }
    void chooseWithoutRow();
    void chosenAdmission_data();
    void chosenAdmission();
};

namespace {

const QString kPatient = NursingWorld::Patient;

// Sets just the event, the two parts of the time limit and the kind; everything else in the rule
// keeps its default. The tests that use it need no document or category number.
TZhiKongYq rule(int kind, int day, int hour, const QString &event = QStringLiteral("入院"))
{
    TZhiKongYq r;
    r.event = event;
    r.eventDay = day;
    r.eventHour = hour;
    r.eventKind = kind;
    return r;
}

// The rows as "zyh/count 工作内容".
QStringList listed(const Tfm_Workremind &form)
{
    // The stay number is not part of the text, so rows of stay 1 and stay 2 for the same document
    // look alike here. A test that must tell them apart has to look elsewhere, as
    // chosenAdmission() does with the item data.
    QStringList out;
    for (int i = 0; i < form.AdvListView1->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *row = form.AdvListView1->topLevelItem(i);
        out << row->text(Tfm_Workremind::Number) + QLatin1Char(' ') + row->text(Tfm_Workremind::Work);
    }
    return out;
}

// The nurse attends both stays of the patient; rules ask for item 601 (护理记录) and 602 (体温记录).
bool addRows(NursingWorld &w)
{
    // Each step runs only if the one before it succeeded. The update has no where clause, so it
    // gives the nurse the admissions present at that moment; a patient added afterwards, such as
    // Z900 in rows(), stays outside her list. The third rule also names document 601 but has kind
    // number EMR0501, and rows() expects no 病程 row from it.
    return w.addPatient(kPatient, 2) && WardRows::addItem(w, 602, QStringLiteral("EMR0602"), QStringLiteral("体温记录"))
           && w.exec(QStringLiteral("update EMR_DOC_EMR_INFO set ZhuZhiYiShengUid = :card"),
                     {{QStringLiteral(":card"), NursingWorld::Nurse}})
           && WardRows::addRule(w, QStringLiteral("EMR0601"), QStringLiteral("EMR0602601"), QStringLiteral("护理记录"),
                                QStringLiteral("入院"), 1, 12, 1)
           && WardRows::addRule(w, QStringLiteral("EMR0602"), QStringLiteral("EMR0602602"), QStringLiteral("体温记录"),
                                QStringLiteral("出院"), 0, 24, 2)
           && WardRows::addRule(w, QStringLiteral("EMR0501"), QStringLiteral("EMR0602601"), QStringLiteral("病程"),
                                QStringLiteral("入院"), 1, 0, 1);
}

} // namespace

void TestWardReminders::requirement_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("day");
    QTest::addColumn<int>("hour");
    QTest::addColumn<QString>("text");
    // The text of kinds 1 to 3 starts with a space, and a zero part is dropped: 3 days and 0 hours
    // gives "3天" with no hours.
    QTest::newRow("kind 1 D3 H0") << 1 << 3 << 0 << " 入院3天之前";
    // Kind 2 names the event twice, before and after the time; kind 3 leaves it out altogether.
    QTest::newRow("kind 2 D0 H12") << 2 << 0 << 12 << " 入院12小时 入院之后";
    QTest::newRow("kind 3 D1 H6") << 3 << 1 << 6 << " 每隔1天6小时";
    // A kind beyond 3 gives an empty text even though a day and an hour are set.
    QTest::newRow("kind 4") << 4 << 1 << 6 << "";
}

void TestWardReminders::requirement()
{
    QFETCH(int, kind);
    QFETCH(int, day);
    QFETCH(int, hour);
    QFETCH(QString, text);
    QCOMPARE(WorkRemind::Requirement(rule(kind, day, hour)), text);
}

void TestWardReminders::remaining_data()
{
    QTest::addColumn<QString>("event");
    QTest::addColumn<int>("hoursAgo"); // of the admission; the patient is not discharged
    QTest::addColumn<QString>("text");
    // The limit in remaining() is 1 day 12 hours, so 36 hours. An admission 30 hours ago leaves 36
    // - 30 = 6.
    QTest::newRow("30 h") << "入院" << 30 << "6小时";
    QTest::newRow("36 h") << "入院" << 36 << "0小时";
    // Past the limit the result stays at 0 and does not turn negative: 36 - 40 would be -4.
    QTest::newRow("40 h") << "入院" << 40 << "0小时";
    // An event still to come lengthens the time left: 36 + 2 = 38.
    QTest::newRow("2 h ahead") << "入院" << -2 << "38小时";
    // Without a date for the event the text is empty, which keeps "unknown" apart from "0小时".
    QTest::newRow("no discharge date") << "出院" << 30 << "";
    QTest::newRow("event without a date") << "手术" << 30 << "";
}

void TestWardReminders::remaining()
{
    QFETCH(QString, event);
    QFETCH(int, hoursAgo);
    QFETCH(QString, text);
    // A fixed clock is passed in, so the expected hours do not depend on when the test runs.
    const QDateTime now(QDate(2026, 5, 6), QTime(10, 30));
    SickInfo patient;
    // The admission date is the only date set. A negative hoursAgo moves it forward: -2 adds 7200
    // seconds.
    patient.RuYuanDate = now.addSecs(-3600 * hoursAgo);
    const TZhiKongYq r = rule(1, 1, 12, event);
    QCOMPARE(WorkRemind::RemainingHours(r, WorkRemind::EventDate(r, patient), now), text);
}

void TestWardReminders::rows()
{
    NursingWorld w;
    QVERIFY2(w.isValid(), qPrintable(w.error()));
    QVERIFY(addRows(w));
    // Stay 1 has a nurse's record of 601 and a doctor's record of 602; stay 2 has none.
    QVERIFY(w.addRecord(QStringLiteral("EMR_NURSEHULI"), 601, QStringLiteral("护理"), 0, kPatient, 1));
    // A doctor's record meets a rule as well as a nurse's does. Two rules over two stays make four
    // possible rows; stay 1 has both documents, so the two rows expected below belong to stay 2.
    QVERIFY(w.addRecord(QStringLiteral("EMR_BGBLB"), 602, QStringLiteral("体温"), 0, kPatient, 1));
    // Another user's patient is not listed.
    QVERIFY(w.addPatient(QStringLiteral("Z900"), 1));
    // The constructor fills the list itself; nothing is shown or refreshed before the rows are
    // compared.
    Tfm_Workremind form;
    QCOMPARE(form.windowTitle(), QStringLiteral("工作提醒"));
    QCOMPARE(form.AdvListView1->columnCount(), 8);
    QCOMPARE(form.AdvListView1->headerItem()->text(Tfm_Workremind::Remaining), QStringLiteral("剩余时间"));
    QCOMPARE(form.AdvListView1->columnWidth(Tfm_Workremind::Requirement), 150);
    QCOMPARE(form.AdvListView1->font().family(), QStringLiteral("宋体"));
    QCOMPARE(form.AdvListView1->font().pixelSize(), 15);
    QCOMPARE(listed(form), (QStringList{kPatient + QStringLiteral(" 护理记录"), kPatient + QStringLiteral(" 体温记录")}));
    const QTreeWidgetItem *first = form.AdvListView1->topLevelItem(0);
    QCOMPARE(first->text(Tfm_Workremind::Requirement), QStringLiteral(" 入院1天12小时之前"));
    QCOMPARE(first->text(Tfm_Workremind::Event), QStringLiteral("入院"));
    // Not discharged: no event time, no hours.
    const QTreeWidgetItem *second = form.AdvListView1->topLevelItem(1);
    QCOMPARE(second->text(Tfm_Workremind::EventTime), QString());
    QCOMPARE(second->text(Tfm_Workremind::Remaining), QString());
    // A record written since shows after "刷新".
    QVERIFY(w.addRecord(QStringLiteral("EMR_NURSEHULI"), 602, QStringLiteral("体温"), 0, kPatient, 2));
    // The open form does not follow the database until this click. Stay 2 now has item 602, so of
    // its two rows only the one for 601 remains.
    form.RzBmpButton1->click();
    QCOMPARE(listed(form), QStringList{kPatient + QStringLiteral(" 护理记录")});
}

void TestWardReminders::chooseWithoutRow()
{
    NursingWorld w;
    QVERIFY2(w.isValid(), qPrintable(w.error()));
    QVERIFY(addRows(w));
    Tfm_Workremind form;
    form.show();
    // Makes sure no row is selected, so the first click has nothing to accept: the form must stay
    // open with its result fields empty.
    form.AdvListView1->clearSelection();
    form.RzBmpButton5->click();
    QVERIFY(form.isVisible());
    QVERIFY(form.ZhuYuanNo.isEmpty());
    // No records exist here, so both stays still lack both documents, and the second row is one of
    // stay 1.
    form.AdvListView1->topLevelItem(1)->setSelected(true);
    form.RzBmpButton5->click();
    QVERIFY(!form.isVisible());
    QCOMPARE(form.result(), int(QDialog::Accepted));
    QCOMPARE(form.ZhuYuanNo, kPatient);
    QCOMPARE(form.RuYuanCount, QStringLiteral("1"));
}

void TestWardReminders::chosenAdmission_data()
{
    TestDatabase::addBackendColumn();
    QTest::addColumn<bool>("archived");
    for (const QString &b : TestDatabase::backendNames()) {
        QTest::addRow("%s archived", qPrintable(b)) << b << true;
        QTest::addRow("%s not archived", qPrintable(b)) << b << false;
    }
}

void TestWardReminders::chosenAdmission()
{
    QFETCH(bool, archived);
    NursingWorld w;
    QVERIFY2(w.isValid(), qPrintable(w.error()));
    QVERIFY(addRows(w));
    // Stay 2 gets the archive state under test, while stay 1 is later chosen with the opposite
    // one. A main window that kept the old flag would therefore fail in both data rows.
    QVERIFY(WardRows::setPatient(w, kPatient, 2, QStringLiteral("GuiDang"), archived ? 1 : 0));
    QVERIFY(w.addRecord(QStringLiteral("EMR_NURSEHULI"), 602, QStringLiteral("第二次"), 0, kPatient, 2));
    Tfm_main main;
    // The patient chosen last in the list: stay 1, archived the other way round.
    w.choose(kPatient, 1, !archived);
    emit main.BrList->patientChanged();
    // Both handlers are set up before the click on the main window, since the dialogs have to be
    // answered while that click is still being handled. The timers must stay in scope until then,
    // because destroying them would stop the watching.
    std::unique_ptr<QTimer> reminders = whenShown(QStringLiteral("fm_Workremind"), [](QWidget *dialog) {
        // The dialog is created by the main window, so its widgets are reached by object name. The
        // stay number is read from the item data, as the listed number is the same for both stays.
        auto *list = dialog->findChild<QTreeWidget *>(QStringLiteral("AdvListView1"));
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            if (list->topLevelItem(i)->data(0, Qt::UserRole + 1).toInt() == 2)
                list->topLevelItem(i)->setSelected(true);
        dialog->findChild<QPushButton *>(QStringLiteral("RzBmpButton5"))->click();
    });
    bool chooserShown = false;
    std::unique_ptr<QTimer> chooser = whenShown(QStringLiteral("fm_addbl"), [&](QWidget *dialog) {
        chooserShown = true;
        static_cast<QDialog *>(dialog)->reject();
    });
    main.RzBmpButton5->click();
    QCOMPARE(DMod->ZhuYuanNo, kPatient);
    QCOMPARE(DMod->RuYuanCount, QStringLiteral("2"));
    QCOMPARE(DMod->GuiDang, archived);
    // An archived stay ends in this one message and no chooser; otherwise there is no message and
    // the chooser opens, to be rejected by the handler above.
    QCOMPARE(w.fixture().messages().texts(),
             archived ? QStringList{QStringLiteral("患者已归档,不能增加新病历！")} : QStringList());
    QCOMPARE(chooserShown, !archived);
    // Tree and panel follow the chosen stay.
    QVERIFY(WardRows::find(main.TreeView1, QStringLiteral("第二次")));
    QCOMPARE(main.AdvStringGrid1->item(9, 1)->text(), QStringLiteral("2"));
    QCOMPARE(main.nb_main->currentIndex(), int(Tfm_main::ListPage));
}

QTEST_MAIN(TestWardReminders)
#include "test_wardreminders.moc"
