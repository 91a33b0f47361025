/*
 * Runs nursedesk's main window against a card reader set up through DMod's Com fields. Each test
 * creates a NursingWorld, sets the reader, and only then builds Tfm_main, which decides at its
 * start whether a reader thread runs. A card's text travels from the port through that thread to
 * the patient selection and ends up in DMod, where the tests wait for it. Rejecting the window
 * ends the thread, after which CardReader() is null.
 */
#include "nursedesk/mainwindow/Frm_main.h"
#include "nursedesk/station/cardreader/ttestthread.h"
#include "tests/nursingeditor/nursingfixture.h"
#include "tests/support/ptypair.h"

#include "core/datamodule/tdmod.h"

#include <QtTest>

// nursedesk's main window and its card reader: the settings that start it or not, a card that
// selects the patient, a port that fails while the window works on, and the thread ended at close.
class TestNurseCardReader : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void settings_data();
    void settings();
    void cardSelectsThePatient_data() { TestDatabase::addBackendRows(); }
    void cardSelectsThePatient();
    void portFailureShownWindowWorksOn_data() { TestDatabase::addBackendRows(); }
    void portFailureShownWindowWorksOn();
};

namespace {

// Has to run after the NursingWorld is made and before Tfm_main, as later changes would not reach
// a window that has already started its reader.
void setReader(bool run, const QString &port, const QString &baud, const QString &kind)
{
    DMod->ComCardRun = run;
    DMod->ComPort = port;
    DMod->ComBaud = baud;
    DMod->ComKind = kind;
}

} // namespace

void TestNurseCardReader::settings_data()
{
    TestDatabase::addBackendColumn();
    QTest::addColumn<bool>("run");
    QTest::addColumn<QString>("baud");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("started");
    QTest::addColumn<QString>("message");
    for (const QString &b : TestDatabase::backendNames()) {
        // Puts the backend name in first, since its column is added first, and returns a pointer
        // so that the lines below can go on streaming into the same row.
        auto row = [&b](const char *name) { return &(QTest::addRow("%s %s", qPrintable(b), name) << b); };
        *row("Run off") << false << "1200" << "0" << false << "";
        *row("Run off, settings wrong") << false << "abc" << "x" << false << "";
        *row("Pand abc") << true << "abc" << "0" << false << "读卡器设置不正确";
        *row("Kind not a number") << true << "1200" << "1.5" << false << "读卡器设置不正确";
        *row("Kind 1") << true << "1200" << "1" << true << "";
    }
}

void TestNurseCardReader::settings()
{
    QFETCH(bool, run);
    QFETCH(QString, baud);
    QFETCH(QString, kind);
    QFETCH(bool, started);
    QFETCH(QString, message);
    NursingWorld w(QStringLiteral("nursedesk"));
    QVERIFY2(w.isValid(), qPrintable(w.error()));
    setReader(run, QStringLiteral("/dev/no-such-reader"), baud, kind);
    Tfm_main main;
    // Lets work queued by the constructor run before the result is read.
    QCoreApplication::processEvents();
    QCOMPARE(main.CardReader() != nullptr, started);
    QCOMPARE(w.fixture().messages().texts(), message.isEmpty() ? QStringList() : QStringList{message});
    if (started) {
        // Kind 1 opens no port: the thread only waits.
        QTest::qWait(700);
        // The port name does not exist, so a thread that tried to open it would have reported a
        // failure by now.
        QVERIFY(main.CardReader()->isRunning());
        QCOMPARE(w.fixture().messages().count(), 0);
    }
    main.reject();
    QVERIFY(!main.CardReader());
}

void TestNurseCardReader::cardSelectsThePatient()
{
    NursingWorld w(QStringLiteral("nursedesk"));
    QVERIFY2(w.isValid(), qPrintable(w.error()));
    QVERIFY(w.addPatient(QStringLiteral("Z300"), 1));
    QVERIFY(w.exec(QStringLiteral("update EMR_DOC_EMR_INFO set Barcode = 'BC300', PeopleName = '李四' where ZhuYuanNo = 'Z300'")));
    // A pseudo terminal takes the place of the serial port: what is written to pty arrives at the
    // device named in the settings.
    PtyPair pty;
    QVERIFY(pty.isValid());
    setReader(true, pty.device(), QStringLiteral("9600"), QStringLiteral("0"));
    Tfm_main main;
    // Starts with no patient, so Z300 can only come from the card.
    w.choose(QString(), 1);
    QVERIFY(main.CardReader());
    // The stored barcode is "BC300", so the line end has to be cut off before the lookup.
    QVERIFY(pty.write("BC300\r\n"));
    // The card is read on another thread; this polls and handles events for up to 3 seconds.
    QTRY_COMPARE_WITH_TIMEOUT(DMod->ZhuYuanNo, QStringLiteral("Z300"), 3000);
    QCOMPARE(DMod->PeopleName, QStringLiteral("李四"));
    // The next card is read once this one was handled.
    QVERIFY(w.addPatient(QStringLiteral("Z400"), 1));
    QVERIFY(w.exec(QStringLiteral("update EMR_DOC_EMR_INFO set Barcode = 'BC400' where ZhuYuanNo = 'Z400'")));
    QVERIFY(pty.write("BC400\r\n"));
    QTRY_COMPARE_WITH_TIMEOUT(DMod->ZhuYuanNo, QStringLiteral("Z400"), 3000);
    main.reject();
    QVERIFY(!main.CardReader());
    QCOMPARE(w.fixture().messages().count(), 0);
}

void TestNurseCardReader::portFailureShownWindowWorksOn()
{
    NursingWorld w(QStringLiteral("nursedesk"));
    QVERIFY2(w.isValid(), qPrintable(w.error()));
    QVERIFY(w.exec(QStringLiteral("update EMR_DOC_EMR_INFO set Barcode = 'BC200'")));
    setReader(true, QStringLiteral("com99"), QStringLiteral("1200"), QStringLiteral("0"));
    Tfm_main main;
    w.choose(QString(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(w.fixture().messages().texts(), QStringList{QStringLiteral("串口打开失败")}, 3000);
    QCOMPARE(w.fixture().messages().captions(), QStringList{QStringLiteral("消息")});
    // After the failed open the thread ends by itself, while the window still holds the object.
    QVERIFY(main.CardReader()->wait(1000));
    // The lookup is called directly, showing that it works without a running reader.
    main.SelectPatientByBarcode(QStringLiteral("BC200"));
    QCOMPARE(DMod->ZhuYuanNo, NursingWorld::Patient);
    main.reject();
}

QTEST_MAIN(TestNurseCardReader)
#include "test_nursecardreader.moc"
