/*
 * Checks how a discharge time is found, first by calling ChooseDischargeTime and QueryHisDischarge
 * directly, then through the discharge button of the patient list. Every test builds its own
 * HisDesk, which reads the back end from the data row, so each needs a _data function. The HIS is
 * configured first and then altered for the case, since the alterations update rows that
 * configureInterface() inserts. Results are judged by the time returned or stored and by the
 * messages recorded.
 */
#include "core/profile/programprofile.h"
#include "core/access/cperson.h"
#include "core/datamodule/tdmod.h"
#include "core/db/tdatabase.h"
#include "patients/his/hisdischarge.h"
#include "platform/secretbox.h"
#include "patients/Frm_BrList.h"
#include "tests/his/hisdesk.h"
#include "tests/patients/deskfixture.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

// The discharge question to the HIS charge system and the discharge time it leads to: no interface,
// discharged today, earlier or not, an unreachable HIS, another database kind, the JK_CON row's own
// settings.
class TestHisDischarge : public QObject {
    Q_OBJECT

private slots:
    void dischargeTime_data()
    {
        TestDatabase::addBackendColumn();
        QTest::addColumn<QString>("setup");      // what the case changes
        QTest::addColumn<int>("answer");         // MessageButton of every question
        QTest::addColumn<bool>("chosen");        // a time comes out
        QTest::addColumn<QString>("time");       // "his", "asked" or "" (none)
        QTest::addColumn<QStringList>("texts");  // messages and questions, in order
        // Holds the date and time of "earlier" in dischargeTime(); the two must change together.
        const QString earlierQuestion = "收费系统里面的出院日期为'2012-05-03 09:00:00'，是否更改?";
        const QString notYet = "收费系统里面还没有办理出院，是否继续办理出院?";
        const int yes = int(MessageButton::Yes);
        const int no = int(MessageButton::No);
        // setup is a keyword that dischargeTime() compares as text, so a misspelt one would
        // silently run as the plain case, discharged today. Rows that expect no texts also prove
        // that no question was put, whatever their answer says.
        const struct {
            const char *tag, *setup;
            int answer;
            bool chosen;
            const char *time;
            QStringList texts;
        } cases[] = {
            {"no JK row: the time dialog", "no-jk", yes, true, "asked", {}},
            {"local file: the time dialog", "local", yes, true, "asked", {}},
            {"discharged today: the HIS time, no question", "today", no, true, "his", {}},
            {"discharged earlier, 否: the HIS time", "earlier", no, true, "his", {earlierQuestion}},
            {"discharged earlier, 是: the time dialog", "earlier", yes, true, "asked", {earlierQuestion}},
            {"not discharged, 是: the time dialog", "not", yes, true, "asked", {notYet}},
            {"not discharged, 否: nothing", "not", no, false, "", {notYet}},
            {"JK_CON row with its own settings", "own-settings", no, true, "his", {}},
            {"other database kind without a connection text", "other-kind", yes, false, "",
             {"SQL 以外的数据库连接没有设置"}},
        };
        for (const QString &backend : TestDatabase::backendNames())
            for (const auto &c : cases)
                QTest::newRow(qPrintable(backend + ": " + c.tag))
                    << backend << QString(c.setup) << c.answer << c.chosen << QString(c.time) << c.texts;
    }
    void dischargeTime()
    {
        QFETCH(QString, setup);
        QFETCH(int, answer);
        QFETCH(bool, chosen);
        QFETCH(QString, time);
        QFETCH(QStringList, texts);
        HisDesk f("doctordesk", MessageButton(answer));
        QVERIFY2(f.isValid(), qPrintable(f.error()));
        const QDateTime today(QDate::currentDate(), QTime(8, 30, 15));
        const QDateTime earlier(QDate(2012, 5, 3), QTime(9, 0, 0));
        HisDesk::Admission a{"Z20", 2, "王一", "男", "01", "12", "出院", "D1", QDateTime(QDate(2012, 5, 1), QTime(8, 0)),
                             setup == "earlier" ? earlier : today};
        // An invalid QDateTime reaches the table as NULL, so state and time both say that the
        // patient is still in.
        if (setup == "not") {
            a.state = "在院";
            a.discharged = QDateTime();
        }
        QVERIFY(f.addHis("ZY_BRXX", a));
        // Another admission of the number, discharged, must not answer for this one.
        QVERIFY(f.addHis("ZY_BRXX", {"Z20", 1, "王一", "男", "01", "12", "出院", "D1", earlier, earlier}));
        // Without this call the program's database gets no 'JK' row and the HIS can't be found,
        // although the admission is there.
        if (setup != "no-jk")
            QVERIFY2(f.configureInterface(), qPrintable(f.error()));
        if (setup == "own-settings") {
            // SERVER must not be empty here, because an empty one means the database of the 'JK'
            // row. The SQLite settings have no server, so "." takes its place.
            const ConnectionSettings o = f.outside();
            QVERIFY(f.outsideExec("update JK_CON set SERVER = ?, DATANAME = ?, USID = ?, PASS = ? where JKLX = 'HIS'",
                                  {o.Server.isEmpty() ? QString(".") : o.Server, o.Database, o.User, o.Password}));
        }
        // Changes the kind but leaves connectstring null, which is what the expected message
        // complains about.
        if (setup == "other-kind")
            QVERIFY(f.outsideExec("update JK_CON set DBLX = 'Oracle' where JKLX = 'HIS'"));
        const QDateTime askedTime(QDate(2013, 2, 3), QTime(14, 5, 6));
        bool asked = false;
        QDateTime when;
        // Only "local" passes 2. The HIS is configured and holds a discharge of today in that case
        // too, so getting askedTime shows that the kind alone decides.
        const int conKind = setup == "local" ? 2 : 1;
        // The first callback asks the HIS about admission 2, the second replaces the dialog and
        // notes that it was called. It always accepts, so a false result can't come from a
        // cancelled dialog.
        const bool result = ChooseDischargeTime(
            *DMod->DataBase, conKind,
            [&](QDateTime *his) { return QueryHisDischarge(*DMod->DataBase, "Z20", "2", his); },
            [&](QDateTime *t) {
                asked = true;
                *t = askedTime;
                return true;
            },
            &when);
        QCOMPARE(f.messages().texts(), texts);
        QCOMPARE(result, chosen);
        // Checked in both directions: the dialog must open when "asked" is expected and stay
        // closed otherwise. With an empty time nothing is compared with when.
        QCOMPARE(asked, time == "asked");
        if (time == "asked")
            QCOMPARE(when, askedTime);
        if (time == "his")
            QCOMPARE(when, setup == "earlier" ? earlier : today);
    }

    // The list's discharge button: the HIS time on the server, the time dialog on the local file.
    void listButton_data() { TestDatabase::addBackendRows(); }
    // Goes the whole way from a card in the list to the stored record. The HIS has the patient as
    // discharged, the program's own table still as 在院, and the click must bring state and date
    // over.
    void listButton()
    {
        HisDesk f;
        QVERIFY2(f.isValid(), qPrintable(f.error()));
        QVERIFY(f.emr("insert into EMR_KB (BH, KSMC, BQMC) values ('01', '内科', '一病区')"));
        QVERIFY(f.program().addUser({"D1", "pw"}));
        // Completes the user's row before LoadUser() reads it, so that the signed-in person has
        // the department and the doctor's workstation.
        QVERIFY(f.emr("update EMR_YHB set KBBH = '01', XM = '张医生', DoctorWorkStation = 1 where GZKH = 'D1'"));
        QVERIFY(DMod->Person->LoadUser("D1"));
        QVERIFY(f.program().grant("D1", "出院审核权限", "医生工作站"));
        QVERIFY(f.configureInterface());
        // A time of today, which needs no question, as the "today" case above shows.
        const QDateTime his(QDate::currentDate(), QTime(7, 6, 5));
        QVERIFY(f.addHis("ZY_BRXX", {"Z20", 2, "王一", "男", "01", "12", "出院", "D1", his.addDays(-3), his}));
        QVERIFY(f.emr("insert into EMR_DOC_EMR_INFO (ZhuYuanNo, RuYuanCount, PeopleName, Sex, TagReciveUnitID, "
                      "ChuangHao, PeopleEmrState, ZhuZhiYiShengUid) values ('Z20', 2, '王一', '男', '01', '12', '在院', 'D1')"));
        Tfm_BrList list(nullptr, *DMod, ProgramProfile::current());
        list.resize(900, 600);
        list.show();
        list.ComboBox1->setCurrentIndex(0);
        QVERIFY(DeskFixture::clickCard(list, "Z20", "2"));
        const QDateTime picked(QDate(2013, 2, 3), QTime(14, 5, 6));
        bool dialog = false;
        // Set up before the click, because the dialog opens while the click is being handled. On a
        // server back end it must not run, and dialog stays false.
        auto answer = whenShown("fm_Input", [&](QWidget *box) {
            dialog = true;
            box->findChild<QDateTimeEdit *>("DateTimePicker")->setDateTime(picked);
            box->findChild<QPushButton *>("Button1")->click();
        });
        list.suiImageButton3->click();
        // SQLite expects the dialog and the picked time, the server back end no dialog and the
        // time from the HIS.
        QCOMPARE(dialog, f.isSqlite());
        QCOMPARE(f.emrValue("Z20", 2, "PeopleEmrState").toString(), QStringLiteral("出院"));
        QCOMPARE(f.emrValue("Z20", 2, "ChuYuanDate").toDateTime(), f.isSqlite() ? picked : his);
    }

    void unreachable_data() { TestDatabase::addBackendRows(); }
    void unreachable()
    {
        HisDesk f;
        QVERIFY2(f.isValid(), qPrintable(f.error()));
        QVERIFY(f.configureInterface());
        // Has to follow configureInterface(), which inserts row '09'. The settings stay valid
        // except for the database name, so the failure comes from opening the HIS.
        QVERIFY(f.emr("update EMR_InterfaceConfig set DataBase = 'emr_no_such_his' where BH = '09'"));
        QDateTime when;
        // A HIS that can't be reached must come back as Failed, not as "not discharged", with
        // exactly one message, and that message must not contain the password.
        QCOMPARE(QueryHisDischarge(*DMod->DataBase, "Z20", "2", &when), HisDischarge::Failed);
        QCOMPARE(f.messages().count(), 1);
        QCOMPARE(f.messages().captions(), QStringList{"提示"});
        QVERIFY(!f.messages().texts().first().contains("his'pass;word"));
    }

    // A HIS reached by its own connection text goes to the ODBC driver; the text never shows.
    void connectionText_data() { TestDatabase::addBackendRows(); }
    void connectionText()
    {
        HisDesk f;
        QVERIFY2(f.isValid(), qPrintable(f.error()));
        QVERIFY(f.configureInterface());
        // Same kind as the "other-kind" case, but with a connection text, so the query gets past
        // that check and fails at the connection itself.
        QVERIFY(f.outsideExec("update JK_CON set DBLX = 'Oracle', connectstring = "
                              "'DSN=emr_no_such_dsn;UID=reader;PWD=Geheim-4711' where JKLX = 'HIS'"));
        QDateTime when;
        QCOMPARE(QueryHisDischarge(*DMod->DataBase, "Z20", "2", &when), HisDischarge::Failed);
        QCOMPARE(f.messages().count(), 1);
        QVERIFY(!f.messages().texts().first().contains("Geheim-4711"));
        // Tells this failure from the one for a missing connection text, which would also give
        // Failed and a single message.
        QVERIFY(!f.messages().texts().first().contains("SQL 以外"));
    }
};

QTEST_MAIN(TestHisDischarge)
#include "test_hisdischarge.moc"
