/*
 * Checks what clicks, typed values and answers do to the stored rows and to what the windows show.
 * The usual path is that fixture() sets up a program with Z1 admitted, ChartRows adds stored days,
 * a form is opened on DMod's context, buttons are clicked by object name, and Emr_TwdDate and
 * Erm_TwdSub are read back. Questions are answered by a responder given to MessageService, which
 * also records them. It must be in place before the click that raises the question, and cleanup()
 * removes it after each test.
 */
#include "chart/Frm_twd.h"
#include "chart/Frm_twdDateEdt.h"
#include "chart/chartlauncher.h"
#include "chart/ttwd.h"
#include "tests/chart/chartrows.h"
#include "platform/messageservice.h"
#include "tests/support/programfixture.h"
#include "core/db/tdatabase.h"
#include "core/datamodule/tdmod.h"
#include "core/widgets/datebox.h"
#include "core/db/tquery.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>
#include <QSignalSpy>
#include <QTableWidget>
#include <QtTest>

// The vital-sign entry form and the chart window driven by their controls, on both back ends.
class TestChartForms : public QObject {
    Q_OBJECT

private:
    // The requests seen since the last answerWith, in order.
    QList<MessageRequest> asked;
    // Read by the responder at the moment of each request.
    MessageButton answer = MessageButton::No;

    // Sets the reply for coming questions and empties the record, so asked.size() afterwards
    // counts just what the next action raised. A test may call it again to change its answer, as
    // the tests do that refuse first and then agree.
    void answerWith(MessageButton button)
    {
        answer = button;
        asked.clear();
        MessageService::setResponder([this](const MessageRequest &request) {
            asked << request;
            return answer;
        });
    }

    // The chart date as stored in the day row; prefix() has the same day in the form that starts a
    // day number.
    static QString today() { return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")); }
    static QString prefix() { return QDate::currentDate().toString(QStringLiteral("yyyyMMdd")); }

    // Presses a button by its object name. The enabled check is needed because click() on a
    // disabled button does nothing and says nothing. A failing check marks the test as failed but
    // returns from this helper alone, so the caller carries on.
    static void click(QWidget *form, const char *name)
    {
        auto *button = form->findChild<QPushButton *>(QString::fromLatin1(name));
        QVERIFY2(button, name);
        QVERIFY2(button->isEnabled(), name);
        button->click();
    }

    // Grid rows 1 to 6 stand for the hours 4, 8, 12, 16, 20 and 0, so row 3 is hour 12. Columns
    // start at 1 with the oral temperature; ranges_data shows what the others take.
    static QTableWidget *grid(QWidget *form) { return form->findChild<QTableWidget *>(QStringLiteral("AdvStringGrid1")); }
    static QLineEdit *edit(QWidget *form, const char *name)
    {
        return form->findChild<QLineEdit *>(QString::fromLatin1(name));
    }

    // Reads one field of all result rows as text. Statements without an order by are used where a
    // single row is expected, so a surplus row makes the comparison fail.
    static QStringList column(TestDatabase &t, const QString &statement, const QString &field, const SqlParams &params = {})
    {
        TQuery query;
        t.db().ExecSql(query, statement, params);
        QStringList out;
        for (query.First(); !query.Eof(); query.Next())
            out << query.AsString(field);
        return out;
    }

    static QStringList dayIds(TestDatabase &t)
    {
        return column(t, QStringLiteral("select idNo from Emr_TwdDate order by idNo"), QStringLiteral("idNo"));
    }
    // The hours are sorted as text, which is the order sixHours() gives, so the two can be
    // compared directly.
    static QStringList hoursOf(TestDatabase &t, const QString &idNo)
    {
        return column(t, QStringLiteral("select htime from Erm_TwdSub where twdno = :id order by htime"),
                      QStringLiteral("htime"), {{QStringLiteral(":id"), idNo}});
    }
    static const QStringList &sixHours()
    {
        static const QStringList hours = [] {
            // Text order, not clock order: "12" comes before "4".
            QStringList h{"0", "12", "16", "20", "4", "8"};
            return h;
        }();
        return hours;
    }

    // A fixture of the current back end with an admission of Z1 and the signed-in user's name.
    static std::unique_ptr<ProgramFixture> fixture(const QString &program = QStringLiteral("doctordesk"))
    {
        auto f = std::make_unique<ProgramFixture>(program);
        // DMod is touched only when the fixture came up. An invalid fixture is still returned, and
        // the caller has to check isValid() before using it.
        if (f->isValid()) {
            // This name is what the form stores as the operator of a new day.
            DMod->Person->Name = QStringLiteral("护士甲");
            // Admitted three days ago, from which the entry form works out its day count of 3 for
            // today.
            ChartRows::addAdmission(f->database(), QStringLiteral("Z1"), 1, QStringLiteral("张三"),
                                    QStringLiteral("12床"), QDate::currentDate().addDays(-3));
        }
        return f;
    }

private slots:
    // Qt Test calls this after every test row. The responders capture the test object or local
    // variables by reference, so one left installed could reach variables that are gone.
    void cleanup() { MessageService::setResponder({}); }

    // Esc while a day is added asks "是否保存？": 取消 keeps the window and what was typed, 否 closes
    // without storing, 是 stores the day and closes. In browsing Esc closes without a question.
    void escapeAsksWhileADayIsAdded_data()
    {
        TestDatabase::addBackendColumn();
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<int>("days");
        for (const QString &b : TestDatabase::backendNames()) {
            // The button travels as an int and is cast back in the responder. Only 是 leaves a
            // stored day; 取消 is the only answer that keeps the window open.
            QTest::newRow(qPrintable(b + " 取消")) << b << int(MessageButton::Cancel) << false << 0;
            QTest::newRow(qPrintable(b + " 否")) << b << int(MessageButton::No) << true << 0;
            QTest::newRow(qPrintable(b + " 是")) << b << int(MessageButton::Yes) << true << 1;
        }
    }
    void escapeAsksWhileADayIsAdded()
    {
        QFETCH(int, answer);
        QFETCH(bool, closed);
        QFETCH(int, days);
        auto f = fixture();
        QVERIFY2(f->isValid(), qPrintable(f->error()));
        Tfm_twdDateEdt form(nullptr, TDMod::DocumentContextOf(DMod), 1, QStringLiteral("Z1"));
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // A local list of texts that hides the member of the same name, as this test installs its
        // own responder.
        QStringList asked;
        // The answer under test goes only to a question that offers Cancel; other messages get Ok,
        // so the chosen answer cannot leak into them.
        MessageService::setResponder([&](const MessageRequest &request) {
            asked << request.text;
            return request.buttons.contains(MessageButton::Cancel) ? MessageButton(answer) : MessageButton::Ok;
        });
        // Nothing has been added yet, so this Esc must close without asking. The same form is then
        // shown again for the second half.
        QTest::keyClick(&form, Qt::Key_Escape);
        QVERIFY(asked.isEmpty());
        QVERIFY(!form.isVisible());
        form.show();
        click(&form, "btn_add");
        edit(&form, "edt_TZ")->setText(QStringLiteral("61"));
        QTest::keyClick(&form, Qt::Key_Escape);
        // value(0) gives an empty string when nothing was asked, so the comparison fails instead
        // of reading past the end.
        QCOMPARE(asked.value(0), QStringLiteral("是否保存？"));
        QCOMPARE(!form.isVisible(), closed);
        QCOMPARE(dayIds(f->database()).size(), days);
        if (!closed)
            QCOMPARE(edit(&form, "edt_TZ")->text(), QStringLiteral("61"));
    }

    void emptyGridStoresSixRows_data() { TestDatabase::addBackendRows(); }
    void emptyGridStoresSixRows()
    {
        auto f = fixture();
        QVERIFY2(f->isValid(), qPrintable(f->error()));
        Tfm_twdDateEdt form(nullptr, TDMod::DocumentContextOf(DMod), 1, QStringLiteral("Z1"));
        // The form looks up the admission by patient and count and takes its date from there.
        QCOMPARE(form.AdmissionDate, QDate::currentDate().addDays(-3).toString(QStringLiteral("yyyy-MM-dd")));
        click(&form, "btn_add");
        // The list of days is locked while one is being added and opens again after the save, as
        // checked further down.
        QVERIFY(!form.DBGridEh1->isEnabled());
        // Today minus the admission date: three days.
        QCOMPARE(edit(&form, "edt_zyts")->text(), QStringLiteral("3"));
        click(&form, "btn_save");

        QCOMPARE(dayIds(f->database()), QStringList{prefix() + "00001"});
        QCOMPARE(hoursOf(f->database(), prefix() + "00001"), sixHours());
        // Each blood pressure is stored as its two edits joined by a slash, so two empty edits
        // leave just "/".
        QCOMPARE(column(f->database(), "select xy1 from Emr_TwdDate", "xy1"), QStringList{"/"});
        QCOMPARE(column(f->database(), "select operator from Emr_TwdDate", "operator"), QStringList{"护士甲"});
        QCOMPARE(column(f->database(), "select ruyuancount from Emr_TwdDate", "ruyuancount"), QStringList{"1"});
        // Counts rows holding a temperature or an event time. A null kb is not counted either,
        // because comparing null with '' is not true in SQL.
        QCOMPARE(f->database().count("select count(*) from Erm_TwdSub where kb <> '' or eventtime is not null"), 0);
        QVERIFY(form.DBGridEh1->isEnabled());
        QCOMPARE(form.DBGridEh1->rowCount(), 1);

        // A second day saved today gets the next serial.
        click(&form, "btn_add");
        // Goes back to yesterday, making the day count 2. Without this step the save would find
        // the day just stored for today and ask about replacing it.
        click(&form, "btn_Pre");
        QCOMPARE(edit(&form, "edt_zyts")->text(), QStringLiteral("2"));
        click(&form, "btn_save");
        // The serial follows the day of saving: the second day is dated yesterday and still gets
        // today's prefix.
        QCOMPARE(dayIds(f->database()), (QStringList{prefix() + "00001", prefix() + "00002"}));
        QCOMPARE(form.DBGridEh1->rowCount(), 2);
    }

    void replace_data()
    {
        TestDatabase::addBackendColumn();
        QTest::addColumn<bool>("yes");
        for (const QString &backend : TestDatabase::backendNames()) {
            QTest::newRow(qPrintable(backend + " 否")) << backend << false;
            QTest::newRow(qPrintable(backend + " 是")) << backend << true;
        }
    }
    void replace()
    {
        QFETCH(bool, yes);
        auto f = fixture();
        QVERIFY2(f->isValid(), qPrintable(f->error()));
        // The number starts with another date, so it takes no serial of today and the new day can
        // be expected at 00001.
        const QString old = QStringLiteral("2012010100001");
        QVERIFY(ChartRows::addFullDay(f->database(), old, "Z1", 1, today(), {{"4", {{"kb", "36.5"}}}}));
        // Another admission's day on the same date is not replaced.
        QVERIFY(ChartRows::addFullDay(f->database(), "2012010100002", "Z1", 2, today()));
        Tfm_twdDateEdt form(nullptr, TDMod::DocumentContextOf(DMod), 1, QStringLiteral("Z1"));
        // The list shows the days of both admissions although the form was opened for the first;
        // the replacement at saving is narrower and touches only admission 1.
        QCOMPARE(form.DBGridEh1->rowCount(), 2);
        click(&form, "btn_add");
        // Row 1, column 1 is the oral temperature of hour 4, stored as kb; 37.5 sets it apart from
        // the 36.5 of the old day.
        grid(&form)->item(1, 1)->setText(QStringLiteral("37.5"));
        answerWith(yes ? MessageButton::Yes : MessageButton::No);
        click(&form, "btn_save");

        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked.first().caption, QStringLiteral("提示："));
        QCOMPARE(asked.first().text, QStringLiteral("已存在") + today() + QStringLiteral("数据，是否替换?"));
        const QString fresh = prefix() + QStringLiteral("00001");
        // Refusing must leave both old days with their points, and the entry stays open so that
        // the user can change the date or save again.
        if (!yes) {
            QCOMPARE(dayIds(f->database()), (QStringList{old, "2012010100002"}));
            QCOMPARE(hoursOf(f->database(), old), sixHours());
            QVERIFY(form.btn_save->isEnabled());
            return;
        }
        // Of the old days the one of admission 2 remains. The points are checked as well, because
        // the day row and its points live in separate tables.
        QCOMPARE(dayIds(f->database()), (QStringList{"2012010100002", fresh}));
        QCOMPARE(hoursOf(f->database(), old), QStringList());
        QCOMPARE(hoursOf(f->database(), fresh), sixHours());
        QCOMPARE(column(f->database(), "select kb from Erm_TwdSub where htime = '4' and twdno = :id", "kb",
                        {{":id", fresh}}),
                 QStringList{"37.5"});
    }

    void refusedInsertKeepsTheOldDay_data() { TestDatabase::addBackendRows(); }
    void refusedInsertKeepsTheOldDay()
    {
        auto f = fixture();
        QVERIFY2(f->isValid(), qPrintable(f->error()));
        const QString old = QStringLiteral("2012010100001");
        QVERIFY(ChartRows::addFullDay(f->database(), old, "Z1", 1, today(), {{"8", {{"mb", "80"}}}}));
        // Takes today's serial 00001 for another patient, so the new day is numbered 00002 and
        // runs into the stray point stored under that number.
        QVERIFY(ChartRows::addDay(f->database(), prefix() + "00001", "OTHER", 1, today()));
        // A stray time row under the number the new day gets makes its time rows fail.
        QVERIFY(ChartRows::addPoint(f->database(), prefix() + "00002", "4"));
        Tfm_twdDateEdt form(nullptr, TDMod::DocumentContextOf(DMod), 1, QStringLiteral("Z1"));
        click(&form, "btn_add");
        // Agreeing to the replacement puts the old day at risk, so its survival below shows that
        // the failed save was undone as a whole.
        answerWith(MessageButton::Yes);
        click(&form, "btn_save");

        QCOMPARE(dayIds(f->database()), (QStringList{old, prefix() + "00001"}));
        QCOMPARE(hoursOf(f->database(), old), sixHours());
        // The pulse of 80 shows that the old points kept their values, not merely their number.
        QCOMPARE(column(f->database(), "select mb from Erm_TwdSub where htime = '8' and twdno = :id", "mb",
                        {{":id", old}}),
                 QStringList{"80"});
        // At least the question about replacing and then the report of the failure.
        QVERIFY(asked.size() >= 2);
        // The entry is still open after the failure, so what was typed is not lost.
        QVERIFY(form.btn_save->isEnabled());
    }

    void editedDayMovedOntoAnotherDay_data() { TestDatabase::addBackendRows(); }
    void editedDayMovedOntoAnotherDay()
    {
        auto f = fixture();
        QVERIFY2(f->isValid(), qPrintable(f->error()));
        const QString yesterday = QDate::currentDate().addDays(-1).toString(QStringLiteral("yyyy-MM-dd"));
        QVERIFY(ChartRows::addFullDay(f->database(), "2012010100001", "Z1", 1, yesterday, {{"4", {{"kb", "36.6"}}}}));
        QVERIFY(ChartRows::addFullDay(f->database(), "2012010100002", "Z1", 1, today(), {{"4", {{"kb", "38.8"}}}}));
        Tfm_twdDateEdt form(nullptr, TDMod::DocumentContextOf(DMod), 1, QStringLiteral("Z1"));
        // The list is in date order and opens on its first row, yesterday's day, whose values fill
        // the grid.
        QCOMPARE(form.DBGridEh1->item(0, 0)->text(), QStringLiteral("2012010100001"));
        QCOMPARE(grid(&form)->item(1, 1)->text(), QStringLiteral("36.6"));
        // Editing yesterday's day and stepping its date forward puts it on today, which already
        // has a day of its own.
        click(&form, "btn_edt");
        click(&form, "btn_Next");
        answerWith(MessageButton::No);
        click(&form, "btn_save");
        QCOMPARE(asked.size(), 1);
        QCOMPARE(dayIds(f->database()), (QStringList{"2012010100001", "2012010100002"}));
        // The same edit is saved a second time; the refused attempt must not have changed what the
        // form is working on.
        answerWith(MessageButton::Yes);
        click(&form, "btn_save");
        const QString fresh = prefix() + QStringLiteral("00001");
        // Both old numbers are gone, the edited day and the one it landed on. The result is stored
        // as a new day under today's first number, even though it began as an edit.
        QCOMPARE(dayIds(f->database()), QStringList{fresh});
        QCOMPARE(f->database().count("select count(*) from Erm_TwdSub"), 6);
        // 36.6 comes from the edited day; 38.8 would mean that the day to be replaced had won.
        QCOMPARE(column(f->database(), "select kb from Erm_TwdSub where htime = '4'", "kb"), QStringList{"36.6"});
    }

    void deleteAsksAndRemovesTheSelectedDay_data() { TestDatabase::addBackendRows(); }
    void deleteAsksAndRemovesTheSelectedDay()
    {
        auto f = fixture();
        QVERIFY2(f->isValid(), qPrintable(f->error()));
        const QString yesterday = QDate::currentDate().addDays(-1).toString(QStringLiteral("yyyy-MM-dd"));
        QVERIFY(ChartRows::addFullDay(f->database(), "2012010100001", "Z1", 1, yesterday));
        QVERIFY(ChartRows::addFullDay(f->database(), "2012010100002", "Z1", 1, today()));
        Tfm_twdDateEdt form(nullptr, TDMod::DocumentContextOf(DMod), 1, QStringLiteral("Z1"));
        // Row 1 is today's day, as the list runs by date. Choosing the second row shows that the
        // selected day is deleted and not simply the first.
        form.DBGridEh1->setCurrentCell(1, 0);
        answerWith(MessageButton::No);
        click(&form, "btn_delete");
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked.first().text, QStringLiteral("您是否真的要删除!"));
        QCOMPARE(dayIds(f->database()).size(), 2);
        // Selected again so that the second attempt does not depend on where the refused one left
        // the selection.
        form.DBGridEh1->setCurrentCell(1, 0);
        answerWith(MessageButton::Yes);
        click(&form, "btn_delete");
        QCOMPARE(dayIds(f->database()), QStringList{"2012010100001"});
        // The points have to go with their day, while those of the other day stay.
        QCOMPARE(hoursOf(f->database(), "2012010100002"), QStringList());
        QCOMPARE(hoursOf(f->database(), "2012010100001"), sixHours());
    }

    // Each row gives the program, the grid column, the text typed and the message expected, where
    // an empty message means the text is accepted. One back end is enough, as the values are
    // checked in the grid and nothing is saved.
    void ranges_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("program");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        const QString temperature = QStringLiteral("体温数据必须在34-44之间！");
        const QString pulse = QStringLiteral("脉搏数据必须在0-200之间！");
        // Fills in the first column, so the values streamed after it start at program. Their order
        // has to match the addColumn calls.
        const auto row = [](const char *name) -> QTestData & { return QTest::newRow(name) << QStringLiteral("sqlite"); };
        // Both temperature limits belong to the range: 34 and 44 are accepted, 33.9 and 44.1
        // refused. The three temperature columns share one message.
        row("oral 33.9") << "doctordesk" << 1 << "33.9" << temperature;
        row("oral 34") << "doctordesk" << 1 << "34" << "";
        row("axillary 44") << "doctordesk" << 2 << "44" << "";
        row("rectal 44.1") << "doctordesk" << 3 << "44.1" << temperature;
        // A lone sign or point can begin a number but is not one, and is refused with the range
        // message.
        row("oral -") << "doctordesk" << 1 << "-" << temperature;
        row("oral .") << "doctordesk" << 1 << "." << temperature;
        row("pulse -1") << "doctordesk" << 4 << "-1" << pulse;
        // The pulse limits are inclusive too: 0 and 200 pass, -1 and 201 do not.
        row("pulse 0") << "doctordesk" << 4 << "0" << "";
        row("pulse 200") << "doctordesk" << 4 << "200" << "";
        row("pulse 201") << "doctordesk" << 4 << "201" << pulse;
        row("pulse -") << "doctordesk" << 4 << "-" << pulse;
        row("heart rate 201") << "doctordesk" << 6 << "201" << pulse;
        // Respiration has no range check, so even 300 is kept.
        row("respiration 300") << "doctordesk" << 5 << "300" << "";
        // Column 9 depends on the program: doctordesk takes it as free text, warddesk holds it to
        // the temperature range. Hence the same 30 is accepted in one and refused in the other.
        row("cooling 30 as text") << "doctordesk" << 9 << "30" << "";
        row("warddesk cooling 30") << "warddesk" << 9 << "30" << temperature;
        row("warddesk cooling 37.2") << "warddesk" << 9 << "37.2" << "";
        row("event time 14:30") << "doctordesk" << 8 << "14:30" << "";
        row("event time 25:00") << "doctordesk" << 8 << "25:00" << "事件时间必须是时:分！";
    }
    void ranges()
    {
        QFETCH(QString, program);
        QFETCH(int, column);
        QFETCH(QString, text);
        QFETCH(QString, message);
        auto f = fixture(program);
        QVERIFY2(f->isValid(), qPrintable(f->error()));
        Tfm_twdDateEdt form(nullptr, TDMod::DocumentContextOf(DMod), 1, QStringLiteral("Z1"));
        click(&form, "btn_add");
        answerWith(MessageButton::Ok);
        // Setting the text of an item raises the table's change signal, which is what makes the
        // form check it. The responder is therefore installed before this line.
        grid(&form)->item(2, column)->setText(text);
        if (message.isEmpty()) {
            QCOMPARE(asked.size(), 0);
            QCOMPARE(grid(&form)->item(2, column)->text(), text);
            return;
        }
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked.first().caption, QStringLiteral("错误："));
        QCOMPARE(asked.first().text, message);
        // A refused value is cleared from the cell, so it cannot be saved later.
        QCOMPARE(grid(&form)->item(2, column)->text(), QString());
    }

    void bloodPressureAndEventTime_data() { TestDatabase::addBackendRows(); }
    void bloodPressureAndEventTime()
    {
        auto f = fixture();
        QVERIFY2(f->isValid(), qPrintable(f->error()));
        Tfm_twdDateEdt form(nullptr, TDMod::DocumentContextOf(DMod), 1, QStringLiteral("Z1"));
        click(&form, "btn_add");
        // This pair of edits belongs to xy2. The pair for xy1 stays empty, so the test can tell
        // whether the two readings are kept apart.
        edit(&form, "Edt_xy_row")->setText(QStringLiteral("120"));
        edit(&form, "Edt_xy_rowl")->setText(QStringLiteral("80"));
        // Row 3 is hour 12, which is the row read back from the table below.
        grid(&form)->item(3, 7)->setText(QStringLiteral("入院"));
        grid(&form)->item(3, 8)->setText(QStringLiteral("14:30"));
        click(&form, "btn_save");

        QCOMPARE(column(f->database(), "select xy1 from Emr_TwdDate", "xy1"), QStringList{"/"});
        QCOMPARE(column(f->database(), "select xy2 from Emr_TwdDate", "xy2"), QStringList{"120/80"});
        TQuery query;
        f->db().ExecSql(query, QStringLiteral("select eventtime from Erm_TwdSub where htime = '12'"));
        const QVariant at = query.Value(QStringLiteral("eventtime"));
        // The server returns a time value and the local file text such as "14:30:00"; both are
        // brought to a QTime before comparing.
        const QTime time = at.metaType().id() == QMetaType::QTime ? at.toTime()
                                                                   : QTime::fromString(at.toString(), "HH:mm:ss");
        QCOMPARE(time, QTime(14, 30));
        // The five other hours had no event time and must hold null.
        QCOMPARE(f->database().count("select count(*) from Erm_TwdSub where eventtime is null"), 5);

        // Loaded again: "/" gives two empty edits, the event time a time of day.
        form.QueryDays();
        // The stored "/" has to be split into two empty edits and not shown as a slash.
        QCOMPARE(edit(&form, "edt_xyhight")->text(), QString());
        QCOMPARE(edit(&form, "edt_xyhightl")->text(), QString());
        QCOMPARE(edit(&form, "Edt_xy_row")->text(), QStringLiteral("120"));
        QCOMPARE(edit(&form, "Edt_xy_rowl")->text(), QStringLiteral("80"));
        QCOMPARE(grid(&form)->item(3, 7)->text(), QStringLiteral("入院"));
        QCOMPARE(grid(&form)->item(3, 8)->text(), QStringLiteral("14:30"));
        // A null event time shows as an empty cell, not as midnight.
        QCOMPARE(grid(&form)->item(6, 8)->text(), QString());
    }

    void recorddeskKeepsNoAdmissionCount_data() { TestDatabase::addBackendRows(); }
    void recorddeskKeepsNoAdmissionCount()
    {
        auto f = fixture(QStringLiteral("recorddesk"));
        QVERIFY2(f->isValid(), qPrintable(f->error()));
        // The stored day belongs to admission 2 while the form is opened with count 0.
        QVERIFY(ChartRows::addFullDay(f->database(), "2012010100001", "Z1", 2, today()));
        Tfm_twdDateEdt form(nullptr, TDMod::DocumentContextOf(DMod), 0, QStringLiteral("Z1"));
        click(&form, "btn_add");
        answerWith(MessageButton::Yes);
        click(&form, "btn_save");
        // The question appears although the admission counts differ, so in this program a day is
        // matched by patient and date alone.
        QCOMPARE(asked.size(), 1);
        QCOMPARE(dayIds(f->database()), QStringList{prefix() + "00001"});
        // A count of 0 is stored as null.
        QCOMPARE(f->database().count("select count(*) from Emr_TwdDate where ruyuancount is null"), 1);
    }

    void chartWindow_data() { TestDatabase::addBackendRows(); }
    void chartWindow()
    {
        auto f = fixture();
        QVERIFY2(f->isValid(), qPrintable(f->error()));
        // Seven days in a row, from 8 to 14 days ago, fill exactly one chart week. The number is
        // padded to five digits, so i = 1 gives a serial of 00001.
        for (int i = 1; i <= 7; ++i)
            QVERIFY(ChartRows::addFullDay(f->database(), QStringLiteral("20120101%1").arg(i, 5, 10, QLatin1Char('0')),
                                          "Z1", 1, QDate::currentDate().addDays(-7 - i).toString("yyyy-MM-dd"),
                                          {{"4", {{"kb", "37"}, {"mb", "80"}}}}));
        Tfm_twd chart(nullptr, TDMod::DocumentContextOf(DMod), 1, QStringLiteral("Z1"));
        auto *weeks = chart.findChild<QComboBox *>(QStringLiteral("cb_Zhoushu"));
        auto *zoom = chart.findChild<QComboBox *>(QStringLiteral("cb_per"));
        QCOMPARE(chart.windowTitle(), QStringLiteral("体温单"));
        QCOMPARE(weeks->count(), 1);
        // The zoom starts at 200 and changes to 100 once the window is shown, which is why the
        // next check waits for it.
        QCOMPARE(zoom->currentText(), QStringLiteral("200"));
        chart.show();
        QTRY_COMPARE(zoom->currentText(), QStringLiteral("100"));
        auto *image = chart.findChild<QLabel *>(QStringLiteral("Image1"));
        QVERIFY(image->width() >= 793);
        QCOMPARE(image->height(), 1122);

        zoom->setCurrentText(QStringLiteral("50"));
        // Setting the text from code does not raise activated, which Qt keeps for a choice made by
        // the user, so it is sent by hand.
        emit zoom->activated(zoom->currentIndex());
        // Half of 1122 is 561; half of 793 is 396.5, of which the whole part 396 is used.
        QCOMPARE(chart.renderer()->FitPicture(50).size(), QSizeF(396, 561));

        // The entry form adds today's day: the chart jumps to the new last week.
        bool entered = false;
        // The entry form opens and closes within the click on suiButton1 below, so its steps must
        // be set up beforehand. They save today's day and then reject the dialog, which lets that
        // click return.
        auto watch = whenShown(QStringLiteral("fm_twdDateEdt"), [&](QWidget *form) {
            click(form, "btn_add");
            click(form, "btn_save");
            entered = true;
            static_cast<QDialog *>(form)->reject();
        });
        click(&chart, "suiButton1");
        // Guards against the form not having opened at all, in which case the steps above would
        // not have run.
        QVERIFY(entered);
        // The eighth day no longer fits the first week, so a second one starts, holding just that
        // day.
        QCOMPARE(weeks->count(), 2);
        QCOMPARE(weeks->currentText(), QStringLiteral("2"));
        QCOMPARE(chart.renderer()->days().size(), 1);
        QCOMPARE(chart.renderer()->week(), 2);

        click(&chart, "suiButton3");
        QVERIFY(!chart.isVisible());
    }

    void hostedWindowSignalsReturn_data() { TestDatabase::addBackendRows(); }
    void hostedWindowSignalsReturn()
    {
        auto f = fixture(QStringLiteral("warddesk"));
        QVERIFY2(f->isValid(), qPrintable(f->error()));
        QVERIFY(ChartRows::addFullDay(f->database(), "2012010100001", "Z1", 1, today()));
        QWidget page;
        // The last argument makes the chart part of the given page and not a window of its own.
        Tfm_twd chart(&page, TDMod::DocumentContextOf(DMod), 1, QStringLiteral("Z1"), true);
        QVERIFY(!chart.isWindow());
        QSignalSpy returned(&chart, &Tfm_twd::returnRequested);
        QCOMPARE(chart.cb_Zhoushu->currentIndex(), 0);
        click(&chart, "suiButton3");
        // Inside a page the return button sends a signal and leaves closing to the host, while the
        // separate window in chartWindow closes itself.
        QCOMPARE(returned.count(), 1);
        QCOMPARE(chart.cb_Zhoushu->count(), 1);
        // The week stays in the list but is no longer selected.
        QCOMPARE(chart.cb_Zhoushu->currentIndex(), -1);
    }

    void enterMoves_data()
    {
        QTest::addColumn<QString>("backend");
        // Moving the focus does not depend on the database, so one back end will do.
        QTest::newRow("sqlite") << QStringLiteral("sqlite");
    }
    void enterMoves()
    {
        auto f = fixture();
        QVERIFY2(f->isValid(), qPrintable(f->error()));
        Tfm_twdDateEdt form(nullptr, TDMod::DocumentContextOf(DMod), 1, QStringLiteral("Z1"));
        // The list covers the last seven days up to today when the form opens.
        QCOMPARE(form.date_1->date(), QDate::currentDate().addDays(-7));
        QCOMPARE(form.date_2->date(), QDate::currentDate());
        form.show();
        QApplication::setActiveWindow(&form);
        // Keyboard focus is reported only for an active window, so the focus checks below have to
        // wait for this.
        QVERIFY(QTest::qWaitForWindowActive(&form));
        click(&form, "btn_add");
        form.edt_xyhight->setFocus();
        // The main Return key and the keypad Enter are separate keys in Qt; one step uses each.
        // The edits are visited from the first half of a reading to its second and on to the next
        // reading.
        QTest::keyClick(form.edt_xyhight, Qt::Key_Return);
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(form.edt_xyhightl));
        QTest::keyClick(form.edt_xyhightl, Qt::Key_Enter);
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(form.Edt_xy_row));
    }

    void wheelScrollsByFivePixels_data() { TestDatabase::addBackendRows(); }
    void wheelScrollsByFivePixels()
    {
        auto f = fixture();
        QVERIFY2(f->isValid(), qPrintable(f->error()));
        Tfm_twd chart(nullptr, TDMod::DocumentContextOf(DMod), 1, QStringLiteral("Z1"));
        chart.show();
        // The scroll ranges depend on the size of the picture, so they are read after the zoom has
        // settled.
        QTRY_COMPARE(chart.cb_per->currentText(), QStringLiteral("100"));
        QScrollBar *vertical = chart.ScrollBox1->verticalScrollBar();
        QScrollBar *horizontal = chart.ScrollBox1->horizontalScrollBar();
        // There must be room for the step of 5, or the bar would stop at its end and the result
        // would prove nothing.
        QVERIFY(vertical->maximum() > 10);
        const int v = vertical->value();
        const int h = horizontal->value();
        QWidget *viewport = chart.ScrollBox1->viewport();
        const QPointF at(10, 10);
        // An angle of -120 is one notch of an ordinary wheel turned towards the user; the pixel
        // delta is left empty.
        QWheelEvent towardsUser(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                                Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(viewport, &towardsUser);
        QCOMPARE(vertical->value(), v + 5);
        // One notch moves both bars. The horizontal one may have less than 5 to go, so the
        // expected value stops at its maximum.
        QCOMPARE(horizontal->value(), qMin(h + 5, horizontal->maximum()));
        QWheelEvent away(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                         Qt::NoScrollPhase, false);
        QApplication::sendEvent(viewport, &away);
        // The notch the other way takes back exactly the 5 pixels.
        QCOMPARE(vertical->value(), v);
    }

    void noCurrentPatient_data() { TestDatabase::addBackendRows(); }
    void noCurrentPatient()
    {
        auto f = fixture();
        QVERIFY2(f->isValid(), qPrintable(f->error()));
        // Cleared before the contexts are built from DMod, so both launches start without a
        // patient number.
        DMod->ZhuYuanNo.clear();
        ChartLauncher::OpenChart(nullptr, TDMod::DocumentContextOf(DMod), ChartLauncher::Mode::Modal);
        ChartLauncher::OpenEntry(nullptr, TDMod::DocumentContextOf(DMod));
        // One message from each launcher call. The modal chart would hold up the test if it
        // opened, so reaching this line also means that it was refused.
        QCOMPARE(f->messages().texts(), (QStringList{"请先选择病人！", "请先选择病人！"}));
    }
};

QTEST_MAIN(TestChartForms)
#include "test_chartforms.moc"
