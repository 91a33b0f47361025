/*
 * Seeds time limits, stays, written records and unlocks, then checks the reminder list twice:
 * through the plain query with a fixed time, and through the two forms with the time of the
 * database server. The query test compares rows flattened to text, once for the filter of the data
 * row and once with the state widened to everything. The form test is one chain of steps on the
 * same data, so the unlock made in the middle is what the log window lists at the end.
 */
#include "recorddesk/reminders/Frm_JSRZ.h"
#include "recorddesk/reminders/Frm_remind.h"
#include "recorddesk/reminders/writereminders.h"

#include "tests/patients/deskfixture.h"
#include "tests/recorddesk/recorddeskrows.h"

#include "core/db/tdatabase.h"
#include "core/db/tquery.h"

#include <QComboBox>
#include <QDateEdit>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QtTest>

using recorddesk::ReminderModel;

// The write-time reminders of the medical-record office on both back ends: remaining times, the
// events, what written records and unlocks of which stay count, the filters, the unlock and its log.
class TestWriteReminders : public QObject {
    Q_OBJECT
private slots:
    void rows_data();
    void rows();
    void unlockAndLog_data() { TestDatabase::addBackendRows(); }
    void unlockAndLog();
};

namespace {

// Handed to Rows as the current time, so the expected remaining times hold on any day the test
// runs.
const QDateTime kNow(QDate(2026, 6, 1), QTime(12, 0));

bool addLimit(TestDatabase &t, const QString &bh, const QString &name, int item, double hours, const QString &event)
{
    return t.exec("insert into EMR_BlWriteControl (BH, SXXM, SXYWYNO, SX, Event) values (:bh, :n, :i, :sx, :e)",
                  {{":bh", bh}, {":n", name}, {":i", item}, {":sx", hours}, {":e", event}});
}

// Writes the log row as the unlock itself does: the stay count goes into logo and the item into
// blno. The patient name and doctor are the same for any stay passed in.
bool addUnlock(TestDatabase &t, const QString &zyh, int count, int item, const QDateTime &when)
{
    return t.exec("insert into EMR_JSRZ (zyh, xm, blno, blmc, logo, ys, operater, operatetime) values"
                  " (:z, '张三', :i, '病历', :c, 'D1', '管理员', :t)",
                  {{":z", zyh}, {":i", item}, {":c", count}, {":t", t.db().DateTimeValue(when)}});
}

// Limits 101 24 h, 102 48 h, 103 30.5 h after admission, 104 24 h after discharge, 105 another event.
// Z1/2 in hospital since 30 h (its earlier stay Z1/1 wrote 101 and had 102 unlocked); Z2 in hospital
// with a discharge date entered, Z3 without; Z4 a stay of 2011 that wrote 101; Z5 admitted in 2 h.
bool seed(DeskFixture &f, const QDateTime &now)
{
    TestDatabase &t = f.database();
    using RecordDeskRows::addRecord;
    return addLimit(t, "000001", "入院记录", 101, 24, "入院之后") && addLimit(t, "000002", "首次病程", 102, 48, "入院之后")
        && addLimit(t, "000003", "上级查房", 103, 30.5, "入院之后") && addLimit(t, "000004", "出院记录", 104, 24, "出院之后")
        && addLimit(t, "000005", "转科记录", 105, 24, "转科之后")
        && addAdmission(t, {"Z1", 1, "张三", "出院", "01", "D1", "01", QDateTime(QDate(2025, 1, 1), QTime(8, 0)),
                            QDateTime(QDate(2025, 1, 10), QTime(8, 0))})
        && addAdmission(t, {"Z1", 2, "张三", "在院", "01", "D1", "01", now.addSecs(-30 * 3600)})
        && addAdmission(t, {"Z2", 1, "李四", "在院", "02", "D3", "02", now.addSecs(-3600), now.addSecs(3600)})
        && addAdmission(t, {"Z3", 1, "王五", "在院", "02", "D3", "03", now.addSecs(-3600)})
        && addAdmission(t, {"Z4", 1, "赵六", "出院", "01", "D1", "04", QDateTime(QDate(2011, 5, 1), QTime(8, 0)),
                            QDateTime(QDate(2011, 5, 10), QTime(8, 0))})
        && addAdmission(t, {"Z5", 1, "孙七", "在院", "01", "D2", "05", now.addSecs(2 * 3600)})
        && addRecord(t, 1, 101, "入院记录", "Z1", 1) && addRecord(t, 2, 101, "入院记录", "Z4", 1)
        && addUnlock(t, "Z1", 1, 102, QDateTime(QDate(2025, 1, 5), QTime(9, 0)));
}

QStringList texts(const QList<WriteReminders::Row> &rows)
{
    QStringList out;
    // Each arg call fills the lowest markers left: the first takes %1 and %2, the next %3, the
    // last %4 to %6, giving for example Z1/2|102|48|18小时0分钟|未解.
    for (const WriteReminders::Row &row : rows)
        out << QString("%1/%2|%3|%4|%5|%6").arg(row.zhuYuanNo, row.count).arg(row.itemId).arg(row.limit, row.remaining,
                                                                                            row.unlocked ? "已解" : "未解");
    return out;
}

} // namespace

void TestWriteReminders::rows_data()
{
    TestDatabase::addBackendColumn();
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("bed");
    QTest::addColumn<QString>("department");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<int>("all"); // rows with the state "全部"
    // After an admission the remaining time is start plus limit minus now, cut off at zero: Z1/2
    // started 30 hours ago, so 24 hours are used up, 48 leave 18 hours and 30.5 leave 30 minutes.
    // Z5 starts in 2 hours, so 24 becomes 26. Z3 has no discharge date and therefore no row for
    // 104, and 105 gives no row for anybody.
    const QStringList inHospital{"Z1/2|101|24|0小时0分钟|未解",  "Z1/2|102|48|18小时0分钟|未解",
                                 "Z1/2|103|30.5|30分钟|未解",   "Z2/1|101|24|23小时0分钟|未解",
                                 "Z2/1|102|48|47小时0分钟|未解", "Z2/1|103|30.5|29小时30分钟|未解",
                                 "Z2/1|104|24|24小时0分钟|未解", "Z3/1|101|24|23小时0分钟|未解",
                                 "Z3/1|102|48|47小时0分钟|未解", "Z3/1|103|30.5|29小时30分钟|未解",
                                 "Z5/1|101|24|26小时0分钟|未解", "Z5/1|102|48|50小时0分钟|未解",
                                 "Z5/1|103|30.5|32小时30分钟|未解"};
    for (const QString &b : TestDatabase::backendNames()) {
        // 19 is these 13 rows plus the 6 of the two discharged stays, Z1/1 and Z4/1, which lack
        // 101 because it was written.
        QTest::newRow(qPrintable(b + " 在院")) << b << "在院" << "" << "" << inHospital << 19;
        // The spaces around the bed number must be ignored. Bed 01 belongs to both stays of Z1, so
        // the state 全部 adds the three rows of Z1/1.
        QTest::newRow(qPrintable(b + " bed 01")) << b << "在院" << " 01 " << "" << inHospital.mid(0, 3) << 6;
        QTest::newRow(qPrintable(b + " department 02")) << b << "在院" << "" << "02" << inHospital.mid(3, 7) << 7;
        // Both stays ended long ago, so the times are zero, but the rows stay listed; Z1/1 shows
        // the unlock of 102. With 全部 the three rows of Z1/2 and the three of Z5 come on top: 6 + 6
        // = 12.
        QTest::newRow(qPrintable(b + " 出院 of department 01"))
            << b << "出院" << "" << "01"
            << QStringList{"Z1/1|102|48|0小时0分钟|已解", "Z1/1|103|30.5|0小时0分钟|未解", "Z1/1|104|24|0小时0分钟|未解",
                           "Z4/1|102|48|0小时0分钟|未解", "Z4/1|103|30.5|0小时0分钟|未解", "Z4/1|104|24|0小时0分钟|未解"}
            << 12;
    }
}

void TestWriteReminders::rows()
{
    QFETCH(QString, state);
    QFETCH(QString, bed);
    QFETCH(QString, department);
    QFETCH(QStringList, expected);
    QFETCH(int, all);
    DeskFixture f(QStringLiteral("recorddesk"));
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    QVERIFY2(seed(f, kNow), qPrintable(f.database().error()));
    WriteReminders::Filter filter;
    filter.state = state;
    filter.bed = bed;
    filter.department = department;
    QCOMPARE(texts(WriteReminders::Rows(f.program().moduleDb(), filter, kNow)), expected);
    filter.state = "全部";
    QCOMPARE(int(WriteReminders::Rows(f.program().moduleDb(), filter, kNow).size()), all);
}

void TestWriteReminders::unlockAndLog()
{
    DeskFixture f(QStringLiteral("recorddesk"));
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    TDataBase &db = f.program().moduleDb();
    // The form is given no time of its own, so the stays are placed relative to the server's clock
    // and not to kNow.
    const QDateTime now = db.GetServerTime();
    QVERIFY(now.isValid());
    QVERIFY2(seed(f, now), qPrintable(f.database().error()));
    // A log row of today 23:00 and one of eight days ago.
    QVERIFY(addUnlock(f.database(), "Z3", 1, 103, QDateTime(QDate::currentDate(), QTime(23, 0))));
    QVERIFY(addUnlock(f.database(), "Z3", 1, 101, QDateTime(QDate::currentDate().addDays(-8), QTime(12, 0))));

    recorddesk::Tfm_remind form(nullptr, db, QStringLiteral("病案室"));
    QCOMPARE(form.ComboBox1->currentText(), QStringLiteral("在院"));
    QCOMPARE(form.ComboBox2->currentIndex(), -1);
    QCOMPARE(form.ComboBox2->itemText(0), QStringLiteral("全部"));
    QCOMPARE(form.Model->rowCount(), 0);
    // Without a selection nothing happens.
    form.Button2->click();
    QCOMPARE(f.program().messages().count(), 0);
    form.Edit2->setText("Z1");
    form.Button1->click();
    QCOMPARE(form.Model->rowCount(), 3);
    QCOMPARE(form.Model->index(1, ReminderModel::Remaining).data().toString(), QStringLiteral("18小时0分钟"));
    form.ListView2->selectRow(1);
    form.Button2->click();
    QCOMPARE(f.program().messages().texts(), QStringList{"确定解锁？"});
    QCOMPARE(form.Model->index(1, ReminderModel::Unlocked).data().toString(), QStringLiteral("已解"));
    TQuery q;
    // The condition logo = 2 keeps the seeded unlock of stay 1 out of the count.
    db.ExecSql(q, "select zyh, xm, blno, blmc, logo, ys, operater from EMR_JSRZ where zyh = 'Z1' and logo = 2");
    QCOMPARE(q.RecordCount(), 1);
    QCOMPARE(QStringList({q.AsString("zyh"), q.AsString("xm"), q.AsString("blno"), q.AsString("blmc"), q.AsString("logo"),
                          q.AsString("ys"), q.AsString("operater")})
                 .join('|'),
             QStringLiteral("Z1|张三|102|首次病程|2|D1|病案室"));
    // Loading the list again shows that the mark comes from the stored row and not just from the
    // model.
    form.Button1->click();
    QCOMPARE(form.Model->index(1, ReminderModel::Unlocked).data().toString(), QStringLiteral("已解"));
    QCOMPARE(form.Model->index(0, ReminderModel::Unlocked).data().toString(), QStringLiteral("未解"));

    // A refused insert is reported and the row keeps "未解".
    TestDatabase &t = f.database();
    // SQLite can raise the refusal inside the trigger, the other back end needs a trigger function
    // first.
    if (t.isSqlite()) {
        QVERIFY(t.exec("create trigger refuse before insert on EMR_JSRZ begin select raise(abort, 'refused'); end"));
    } else {
        QVERIFY(t.exec("create function refuse() returns trigger language plpgsql as"
                       " $$ begin raise exception 'refused'; end $$"));
        QVERIFY(t.exec("create trigger refuse before insert on EMR_JSRZ for each row execute function refuse()"));
    }
    form.ListView2->selectRow(0);
    // Clears the question of the first unlock, so the text found below belongs to this attempt.
    f.program().messages().clear();
    form.Button2->click();
    QVERIFY(f.program().messages().texts().contains("解锁失败"));
    QCOMPARE(form.Model->index(0, ReminderModel::Unlocked).data().toString(), QStringLiteral("未解"));

    // The preset range: the whole days from seven days ago to today.
    recorddesk::Tfm_JSRZ log(&form, db);
    QCOMPARE(log.DateTimePicker1->date(), QDate::currentDate().addDays(-7));
    QCOMPARE(log.DateTimePicker2->date(), QDate::currentDate());
    QCOMPARE(log.DBGrid1->rowCount(), 0);
    log.Button1->click();
    // Joined as patient/item|doctor|operator and sorted, since the order of the grid is not what
    // is tested.
    QStringList listed;
    for (int row = 0; row < log.DBGrid1->rowCount(); ++row)
        listed << log.DBGrid1->item(row, 3)->text() + "/" + log.DBGrid1->item(row, 1)->text() + "|"
                      + log.DBGrid1->item(row, 5)->text() + "|" + log.DBGrid1->item(row, 6)->text();
    listed.sort();
    // The unlock just made and the row of 23:00 are in range, which needs the end to reach to the
    // close of today; the one of eight days ago and the seeded one of 2025 are not.
    QCOMPARE(listed, (QStringList{"Z1/102|张医生|病案室", "Z3/103|张医生|管理员"}));
}

QTEST_MAIN(TestWriteReminders)
#include "test_writereminders.moc"
