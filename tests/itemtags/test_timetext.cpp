/*
 * Checks the two conversions between a stored date-time text and what a keyword shows. Format
 * takes a format word and a text such as "2012-07-20 09:05:07" and gives the display text, or no
 * value when the date-time can't be read; Stamp makes such a text from a QDateTime. The _data
 * slots fill the tables that Qt Test feeds, row by row, to the slots of the same name. The last
 * test chains both calls, so what Stamp writes must stay readable for Format.
 */
#include "document/services/timetext.h"

#include <QDateTime>
#include <QTest>

class TestTimeText : public QObject {
    Q_OBJECT
private slots:
    void format_data();
    void format();
    void unreadable_data();
    void unreadable();
    void stamp();
};

void TestTimeText::format_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("dateTime");
    QTest::addColumn<QString>("text");
    const QString morning = QStringLiteral("2012-07-20 09:05:07");
    QTest::newRow("year") << "年" << morning << "2012";
    QTest::newRow("month") << "月" << morning << "7";
    QTest::newRow("day") << "日" << morning << "20";
    QTest::newRow("hour") << "时" << morning << "9";
    // Minutes are padded only beside the hour: 09:05:07 gives "9:05" here, but "5" for the minute
    // alone.
    QTest::newRow("hour and minute") << "时:分" << morning << "9:05";
    QTest::newRow("hour and minute, afternoon") << "时:分" << "2012-07-20 14:30:00" << "14:30";
    QTest::newRow("hour and minute, midnight") << "时:分" << "2012-07-20 00:00:59" << "0:00";
    QTest::newRow("minute") << "分" << morning << "5";
    QTest::newRow("second") << "秒" << morning << "7";
    QTest::newRow("morning") << "上/下午" << morning << "上";
    QTest::newRow("just before noon") << "上/下午" << "2012-07-20 11:59:59" << "上";
    // The switch falls exactly at 12:00:00, so noon already counts as afternoon, while midnight
    // belongs to the morning.
    QTest::newRow("noon") << "上/下午" << "2012-07-20 12:00:00" << "下";
    QTest::newRow("half past noon") << "上/下午" << "2012-07-20 12:30:00" << "下";
    QTest::newRow("thirteen") << "上/下午" << "2012-07-20 13:00:00" << "下";
    QTest::newRow("midnight") << "上/下午" << "2012-07-20 00:00:00" << "上";
    QTest::newRow("date") << "年-月-日" << morning << "2012-07-20";
    // The word is compared untrimmed; one that matches no known word falls back to the plain date.
    QTest::newRow("leading blank is another word") << " 年" << morning << "2012-07-20";
    QTest::newRow("unknown word") << "yyyy" << morning << "2012-07-20";
    // A blank word or a blank date-time returns the date-time text as it came, blanks included.
    QTest::newRow("empty word") << "" << morning << morning;
    QTest::newRow("blank word") << " \t" << morning << morning;
    QTest::newRow("blank date-time") << "年" << "  " << "  ";
    QTest::newRow("empty date-time") << "年" << "" << "";
    QTest::newRow("date-time with blanks around") << "日" << " 2012-07-20 09:05:07 " << "20";
    QTest::newRow("leap day") << "日" << "2012-02-29 23:59:59" << "29";
}

void TestTimeText::format()
{
    QFETCH(QString, word);
    QFETCH(QString, dateTime);
    QFETCH(QString, text);
    const std::optional<QString> result = TimeText::Format(word, dateTime);
    // Presence is checked apart from the text, because an empty result is valid for an empty
    // date-time.
    QVERIFY(result);
    QCOMPARE(*result, text);
}

void TestTimeText::unreadable_data()
{
    QTest::addColumn<QString>("dateTime");
    QTest::newRow("words") << "昨天";
    // The text has the right shape, but February 2012 ends on the 29th, so the calendar check must
    // reject it.
    QTest::newRow("no such day") << "2012-02-30 10:00:00";
    QTest::newRow("no such hour") << "2012-07-20 25:00:00";
}

void TestTimeText::unreadable()
{
    QFETCH(QString, dateTime);
    QVERIFY(!TimeText::Format(QStringLiteral("年"), dateTime));
}

void TestTimeText::stamp()
{
    const QString stamp = TimeText::Stamp(QDateTime(QDate(2012, 7, 20), QTime(9, 5, 7)));
    QCOMPARE(stamp, QStringLiteral("2012-07-20 09:05:07"));
    QCOMPARE(*TimeText::Format(QStringLiteral("时:分"), stamp), QStringLiteral("9:05"));
}

QTEST_APPLESS_MAIN(TestTimeText)
#include "test_timetext.moc"
