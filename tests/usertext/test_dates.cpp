/*
 * Drives the date boxes by keyboard and mouse the way a user does and compares the date they hold
 * with the text they show. OptionalDateEdit is tried alone, where an invalid QDate stands for
 * empty, then inside the patient list; DateBox, which holds a date from the start, is tried for
 * typing over that date.
 */
#include "core/profile/programprofile.h"
#include "core/datamodule/tdmod.h"
#include "core/widgets/datebox.h"
#include "core/widgets/optionaldateedit.h"
#include "deskfixture.h"
#include "patients/Frm_BrList.h"

#include <QCalendarWidget>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

// Date boxes that may be empty: a typed date is kept, the calendar of an empty box opens at this
// month, and its "今天" and "清除" work.
class TestDates : public QObject {
    Q_OBJECT
private slots:
    void typed_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QDate>("date");
        QTest::newRow("with dashes") << "2026-12-20" << QDate(2026, 12, 20);
        QTest::newRow("digits only") << "20261220" << QDate(2026, 12, 20);
        QTest::newRow("another year") << "2019-03-05" << QDate(2019, 3, 5);
    }
    void typed()
    {
        QFETCH(QString, keys);
        QFETCH(QDate, date);
        OptionalDateEdit box;
        box.show();
        QVERIFY(box.IsEmpty());
        QVERIFY(!box.Date().isValid());
        box.setFocus();
        QTest::keyClicks(&box, keys);
        // Both spellings must end in the same date and the same text: "20261220" is shown as
        // "2026-12-20", so the dashes do not depend on the user typing them.
        QCOMPARE(box.Date(), date);
        QCOMPARE(box.text(), date.toString(QStringLiteral("yyyy-MM-dd")));
    }

    // A box that holds a date (the chart's): typed digits give the date, a short year keeps the
    // date it had once the editing ends.
    void typedOverADate_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QDate>("date");
        QTest::newRow("digits only") << "20261210" << QDate(2026, 12, 10);
        QTest::newRow("with dashes") << "2026-12-10" << QDate(2026, 12, 10);
        // "05" is no finished year, so the box has to return to 15 January 2026 rather than take
        // the year 5.
        QTest::newRow("short year") << "05" << QDate(2026, 1, 15);
        QTest::newRow("year 0000") << "0000" << QDate(2026, 1, 15);
    }
    void typedOverADate()
    {
        QFETCH(QString, keys);
        QFETCH(QDate, date);
        QWidget window;
        auto *box = new DateBox(&window);
        // A second field to move the focus to: leaving the date box is what ends its editing.
        auto *next = new QLineEdit(&window);
        next->move(0, 40);
        box->setDate(QDate(2026, 1, 15));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        box->setFocus();
        // Typing has to begin at the year, so that "20261210" is split into 2026, 12 and 10.
        box->setSelectedSection(QDateTimeEdit::YearSection);
        QList<QDate> seen;
        // Collects each date announced while typing and on leaving, because a half-typed year
        // could reach listeners even if the final date is right. The loop at the end refuses any
        // year below 1900.
        connect(box, &QDateEdit::dateChanged, box, [&seen](const QDate &d) { seen << d; });
        QTest::keyClicks(box, keys);
        next->setFocus();
        QCOMPARE(box->date(), date);
        QCOMPARE(box->text(), date.toString(QStringLiteral("yyyy-MM-dd")));
        for (const QDate &d : seen)
            QVERIFY2(d.year() >= 1900, qPrintable(d.toString(Qt::ISODate)));
    }

    void emptyCalendarAndButtons()
    {
        OptionalDateEdit box;
        box.resize(140, 24);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        // Clicks 6 pixels inside the right edge at half height, at (134, 12) for the size set
        // above, to open the calendar as a user would.
        QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(box.width() - 6, box.height() / 2));
        QCalendarWidget *calendar = box.calendarWidget();
        const QDate today = QDate::currentDate();
        QCOMPARE(calendar->yearShown(), today.year());
        QCOMPARE(calendar->monthShown(), today.month());
        // Opening the calendar shows the current month but must not choose a date by itself.
        QVERIFY(box.IsEmpty());
        auto *todayButton = calendar->findChild<QPushButton *>("calendarToday");
        auto *clearButton = calendar->findChild<QPushButton *>("calendarClear");
        QVERIFY(todayButton && clearButton);
        QCOMPARE(todayButton->text(), QStringLiteral("今天"));
        QCOMPARE(clearButton->text(), QStringLiteral("清除"));
        todayButton->click();
        QCOMPARE(box.Date(), today);
        clearButton->click();
        QVERIFY(box.IsEmpty());
        box.SetDate(QDate(2026, 1, 2));
        QCOMPARE(box.Date(), QDate(2026, 1, 2));
        // An invalid date empties the box again, so callers can pass on a missing date without a
        // separate call.
        box.SetDate(QDate());
        QVERIFY(box.IsEmpty());
    }

    // The patient list's advanced filter keeps a typed admission date.
    void patientList_data() { TestDatabase::addBackendRows(); }
    void patientList()
    {
        DeskFixture f;
        QVERIFY2(f.isValid(), qPrintable(f.error()));
        // The fixture has to come first, since the list is built on the object DMod points to.
        Tfm_BrList list(nullptr, *DMod, ProgramProfile::current());
        list.resize(1000, 700);
        list.show();
        for (OptionalDateEdit *box : {list.RzDateTimeEdit1, list.RzDateTimeEdit2, list.RzDateTimeEdit3, list.RzDateTimeEdit4})
            QVERIFY(box->IsEmpty());
        list.RzDateTimeEdit1->setFocus();
        QTest::keyClicks(list.RzDateTimeEdit1, QStringLiteral("2026-12-20"));
        QCOMPARE(list.RzDateTimeEdit1->Date(), QDate(2026, 12, 20));
        // Typing into the first filter box must leave the second one empty.
        QVERIFY(list.RzDateTimeEdit2->IsEmpty());
    }
};

QTEST_MAIN(TestDates)
#include "test_dates.moc"
