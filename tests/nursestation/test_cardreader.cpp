/*
 * Plays the card reader by writing bytes into one end of a pseudo-terminal pair while the code
 * under test opens the other end as its serial port. The first tests call the parsing helpers and
 * single reads directly; the later ones run the polling thread and watch its signals through
 * spies. The thread reports a card with cardRead and then reads no further until CardHandled is
 * called, so a test that expects a second card has to answer the first. A port that cannot be
 * opened is reported once through portFailed, after which the thread ends.
 */
#include "nursedesk/station/cardreader/tmid.h"
#include "nursedesk/station/cardreader/ttestthread.h"
#include "tests/support/messagerecorder.h"
#include "tests/support/ptypair.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QtTest>

// The serial card reader on a pseudo-terminal pair: one read, the port's failures, and the thread
// that polls it and hands each card to its owner.
class TestCardReader : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void deviceName_data();
    void deviceName();
    void settings_data();
    void settings();
    void readCard_data();
    void readCard();
    void failedPorts();
    void heldCardEachCycle();
    void noSecondCardUntilHandled();
    void portFailureEndsTheThread();
    void otherKindOpensNothing();
    void stopDuringRead();
};

void TestCardReader::deviceName_data()
{
    QTest::addColumn<QString>("port");
    QTest::addColumn<QString>("device");
    // A com name maps to the serial device one lower, in either letter case: com1 gives ttyS0 and
    // COM3 gives ttyS2. By that rule com0 would give -1, so it is passed through unchanged like
    // any other name.
    QTest::newRow("com1") << "com1" << "/dev/ttyS0";
    QTest::newRow("COM3") << "COM3" << "/dev/ttyS2";
    QTest::newRow("com0 as it stands") << "com0" << "com0";
    QTest::newRow("device path") << "/dev/pts/7" << "/dev/pts/7";
    QTest::newRow("name under dev") << "ttyUSB0" << "ttyUSB0";
}

void TestCardReader::deviceName()
{
    QFETCH(QString, port);
    QFETCH(QString, device);
    QCOMPARE(TMID::DeviceName(port), device);
}

void TestCardReader::settings_data()
{
    QTest::addColumn<QString>("baud");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("valid");
    QTest::newRow("defaults") << "1200" << "0" << true;
    // Blanks around the baud rate are accepted and trimmed, so this parses as 9600. A rate of zero
    // is refused even though it is a number.
    QTest::newRow("blanks around") << " 9600 " << "1" << true;
    QTest::newRow("baud abc") << "abc" << "0" << false;
    QTest::newRow("baud with a fraction") << "9600.5" << "0" << false;
    QTest::newRow("baud zero") << "0" << "0" << false;
    QTest::newRow("kind abc") << "1200" << "abc" << false;
    QTest::newRow("kind empty") << "1200" << "" << false;
}

void TestCardReader::settings()
{
    QFETCH(QString, baud);
    QFETCH(QString, kind);
    QFETCH(bool, valid);
    TTestThread::Settings parsed;
    QCOMPARE(TTestThread::ParseSettings(QStringLiteral("com2"), baud, kind, &parsed), valid);
    // The parsed values are looked at only after success; for refused input the test expects
    // nothing of them.
    if (valid) {
        QCOMPARE(parsed.port, QStringLiteral("com2"));
        QCOMPARE(parsed.baud, baud.trimmed().toInt());
        QCOMPARE(parsed.kind, kind.toInt());
    }
}

void TestCardReader::readCard_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("card");
    QTest::newRow("card, carriage return, line feed") << QByteArray("12345\r\n") << "12345";
    // Four bytes are too few for a card and give "0", the same answer as silence. Five are enough,
    // as the second read in readCard shows.
    QTest::newRow("four bytes") << QByteArray("1234") << "0";
    // Only the first 20 of the 30 characters are kept, A to T.
    QTest::newRow("thirty bytes") << QByteArray("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123") << "ABCDEFGHIJKLMNOPQRST";
    // The minimum length applies to the bytes received, not to the trimmed text: nine bytes arrive
    // here, and the four characters left are a valid card.
    QTest::newRow("blanks and controls around") << QByteArray("\x02  Z300 \x03") << "Z300";
    // The literal is split because a hex escape takes in every hex digit that follows; joined up,
    // the digits 001 would become part of the last escape.
    QTest::newRow("GBK text") << QByteArray("\xd5\xc5\xc8\xfd" "001") << QStringLiteral("张三001");
    QTest::newRow("nothing") << QByteArray() << "0";
}

void TestCardReader::readCard()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, card);
    PtyPair pty;
    QVERIFY(pty.isValid());
    TMID reader(pty.device(), 9600);
    QVERIFY2(reader.IsOpen(), qPrintable(reader.FailureText()));
    QVERIFY(pty.write(bytes));
    QCOMPARE(reader.ReadCard(), card);
    // What was thrown away does not come with the next card.
    QVERIFY(pty.write("67890"));
    QCOMPARE(reader.ReadCard(), QStringLiteral("67890"));
}

void TestCardReader::failedPorts()
{
    TMID missing(QStringLiteral("/dev/no-such-reader"), 1200);
    QVERIFY(!missing.IsOpen());
    QCOMPARE(missing.FailureText(), QStringLiteral("串口打开失败"));
    QCOMPARE(missing.FailureCaption(), QStringLiteral("消息"));
    // Reading from a port that never opened is allowed and looks like no card.
    QCOMPARE(missing.ReadCard(), QStringLiteral("0"));

    PtyPair pty;
    QVERIFY(pty.isValid());
    TMID first(pty.device(), 1200);
    QVERIFY(first.IsOpen());
    // The first reader must still be alive here, because its hold on the device is what makes the
    // second opening fail.
    TMID second(pty.device(), 1200);
    QVERIFY(!second.IsOpen());
    QCOMPARE(second.FailureText(), QStringLiteral("串口打开失败"));
}

void TestCardReader::heldCardEachCycle()
{
    PtyPair pty;
    QVERIFY(pty.isValid());
    TTestThread thread({pty.device(), 9600, 0});
    QSignalSpy cards(&thread, &TTestThread::cardRead);
    // The thread object belongs to the test's thread, so a signal emitted from the worker is
    // queued, and CardHandled runs in the event loop while the test waits. The same card laid on
    // again is then reported again.
    connect(&thread, &TTestThread::cardRead, &thread, &TTestThread::CardHandled);
    thread.start();
    QVERIFY(pty.write("CARD01\r\n"));
    QVERIFY(cards.wait(3000));
    QVERIFY(pty.write("CARD01\r\n"));
    QVERIFY(cards.wait(3000));
    QCOMPARE(cards.count(), 2);
    QCOMPARE(cards.at(0).at(0).toString(), QStringLiteral("CARD01"));
    QCOMPARE(cards.at(1).at(0).toString(), QStringLiteral("CARD01"));
}

void TestCardReader::noSecondCardUntilHandled()
{
    PtyPair pty;
    QVERIFY(pty.isValid());
    TTestThread thread({pty.device(), 9600, 0});
    QSignalSpy cards(&thread, &TTestThread::cardRead);
    thread.start();
    QVERIFY(pty.write("CARD01"));
    QVERIFY(cards.wait(3000));
    // Another card comes while the first one's question is open: it is not read meanwhile.
    QVERIFY(pty.write("CARD02"));
    // Long enough for two full polling rounds, so a thread that did not wait for the answer would
    // have read the second card by now.
    QTest::qWait(2 * (TMID::FirstByteWait + TTestThread::Pause));
    QCOMPARE(cards.count(), 1);
    thread.CardHandled();
    // Nothing is written again: the second card's bytes stayed in the port and are read once the
    // first is handled.
    QVERIFY(cards.wait(3000));
    QCOMPARE(cards.count(), 2);
    QCOMPARE(cards.last().at(0).toString(), QStringLiteral("CARD02"));
}

void TestCardReader::portFailureEndsTheThread()
{
    MessageRecorder messages;
    PtyPair pty;
    QVERIFY(pty.isValid());
    TMID holder(pty.device(), 1200);
    QVERIFY(holder.IsOpen());
    // Two ways to fail: a device that does not exist, and one that the holder above keeps open.
    for (const QString &port : {QStringLiteral("/dev/no-such-reader"), pty.device()}) {
        TTestThread thread({port, 1200, 0});
        QSignalSpy failures(&thread, &TTestThread::portFailed);
        thread.start();
        QVERIFY(failures.wait(3000));
        // Nobody calls Stop here, so the wait succeeds only if the thread ends by itself after the
        // failure.
        QVERIFY(thread.wait(1000));
        QCOMPARE(failures.at(0).at(0).toString(), QStringLiteral("串口打开失败"));
        QCOMPARE(failures.at(0).at(1).toString(), QStringLiteral("消息"));
        ShowCardReaderFailure(failures.at(0).at(0).toString(), failures.at(0).at(1).toString());
    }
    QCOMPARE(messages.texts(), QStringList(2, QStringLiteral("串口打开失败")));
    QCOMPARE(messages.requests().at(0).icon, MessageIcon::Information);
}

void TestCardReader::otherKindOpensNothing()
{
    PtyPair pty;
    QVERIFY(pty.isValid());
    {
        // With kind 1 the thread keeps running but leaves the port alone, so neither a card nor a
        // failure may arrive.
        TTestThread thread({pty.device(), 1200, 1});
        QSignalSpy cards(&thread, &TTestThread::cardRead);
        QSignalSpy failures(&thread, &TTestThread::portFailed);
        thread.start();
        QVERIFY(pty.write("CARD01"));
        QTest::qWait(1200);
        QVERIFY(thread.isRunning());
        QCOMPARE(cards.count(), 0);
        QCOMPARE(failures.count(), 0);
        // The port stayed free.
        TMID reader(pty.device(), 1200);
        // Opening succeeds only on a port nobody holds, as failedPorts shows, which proves that
        // the running thread has not taken it.
        QVERIFY(reader.IsOpen());
    }
}

void TestCardReader::stopDuringRead()
{
    PtyPair pty;
    QVERIFY(pty.isValid());
    TTestThread thread({pty.device(), 1200, 0});
    thread.start();
    // Gives the thread time to get into its first read, so that Stop meets it there.
    QTest::qWait(200);
    QElapsedTimer clock;
    clock.start();
    thread.Stop();
    // Checked straight after Stop, which therefore has to wait for the thread to finish and not
    // just ask it to.
    QVERIFY(thread.isFinished());
    // At most the rest of one read.
    QVERIFY2(clock.elapsed() < TMID::FirstByteWait + 500, qPrintable(QString::number(clock.elapsed())));
}

// No widgets are created, so a QCoreApplication is enough; its event loop is still needed for the
// spies and queued signals.
QTEST_GUILESS_MAIN(TestCardReader)
#include "test_cardreader.moc"
