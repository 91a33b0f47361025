/*
 * Follows a text line from a local socket to the choice of a patient. Two tests write raw bytes to
 * the server held by a SingleCopyGuard and compare what WindowMessages reports; selectsPatient()
 * posts a barcode to a channel that a Tfm_main listens to, then reads DMod and the record tree.
 * Each test has to claim its channel before it builds a WindowMessages on the guard's server. A
 * numeric message goes out last, so that its arrival marks the point where the earlier lines have
 * been dealt with.
 */
#include "doctordesk/mainwindow/Frm_main.h"

#include "tests/doctormain/doctorrows.h"
#include "tests/recordeditor/recordfixture.h"

#include "core/datamodule/tdmod.h"
#include "frame/windowmessages.h"
#include "platform/singlecopyguard.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QTreeWidget>
#include <QUuid>
#include <QtTest>

class TestBarcode : public QObject {
    Q_OBJECT
private slots:
    void lines_data();
    void lines();
    void numericLinesStay();
    void selectsPatient_data();
    void selectsPatient();
};

namespace {

// A new UUID in each name keeps tests that run at the same time from competing for one channel,
// where the later claim() would fail.
QString channelName()
{
    return QStringLiteral("doctormain-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
}

} // namespace

void TestBarcode::lines_data()
{
    QTest::addColumn<QByteArray>("sent");
    QTest::addColumn<QStringList>("texts");
    QTest::newRow("plain") << QByteArray("74 ABC123\n") << QStringList{"ABC123"};
    // One blank separates the number from the text; the second blank and the one before the line
    // end belong to the text.
    QTest::newRow("blanks kept") << QByteArray("74  A B \n") << QStringList{" A B "};
    // The length is passed because the literal holds a NUL: 74, blank, AB, NUL, CD and line feed
    // make 9 bytes. Without it QByteArray would stop after AB.
    QTest::newRow("NUL ends it") << QByteArray("74 AB\0CD\n", 9) << QStringList{"AB"};
    QTest::newRow("CR LF") << QByteArray("74 AB\r\n") << QStringList{"AB"};
    QTest::newRow("UTF-8") << QByteArray("74 条码一\n") << QStringList{QString::fromUtf8("条码一")};
    // The limit counts the text alone: this line has 103 bytes before its line feed and still
    // comes through whole.
    QTest::newRow("100 bytes") << QByteArray("74 ") + QByteArray(100, 'x') + '\n' << QStringList{QString(100, 'x')};
    QTest::newRow("101 bytes dropped, next kept")
        << QByteArray("74 ") + QByteArray(101, 'x') + "\n74 B2\n" << QStringList{"B2"};
    QTest::newRow("in two parts") << QByteArray("74 PA") << QStringList{"PART"};
    QTest::newRow("empty") << QByteArray("74 \n") << QStringList{""};
    QTest::newRow("no blank is no text") << QByteArray("74\n74X\n") << QStringList();
}

void TestBarcode::lines()
{
    QFETCH(QByteArray, sent);
    QFETCH(QStringList, texts);
    SingleCopyGuard guard(channelName());
    QCOMPARE(guard.claim(), SingleCopyGuard::Claim::Claimed);
    // Two listeners on one channel both hear every line.
    WindowMessages login(guard.server());
    WindowMessages main(guard.server());
    QStringList heard;
    QStringList heardToo;
    connect(&login, &WindowMessages::textReceived, this, [&](int message, const QString &text) {
        QCOMPARE(message, 74);
        heard << text;
    });
    connect(&main, &WindowMessages::textReceived, this, [&](int, const QString &text) { heardToo << text; });
    QLocalSocket peer;
    peer.connectToServer(guard.server()->fullServerName());
    QVERIFY(peer.waitForConnected(1000));
    peer.write(sent);
    QVERIFY(peer.waitForBytesWritten(1000));
    if (QTest::currentDataTag() == QLatin1String("in two parts")) {
        QTest::qWait(50);
        // Half a line has to wait for its end; a text heard here would be the cut-off PA.
        QVERIFY(heard.isEmpty());
        peer.write("RT\n");
        QVERIFY(peer.waitForBytesWritten(1000));
    }
    peer.write("1500\n");
    QVERIFY(peer.waitForBytesWritten(1000));
    int numeric = 0;
    // Connecting after the write loses nothing: the listeners read the socket from the event loop,
    // which next runs inside QTRY_COMPARE.
    connect(&login, &WindowMessages::received, this, [&](int message, qint64) { numeric += message == 1500; });
    QTRY_COMPARE(numeric, 1);
    QCOMPARE(heard, texts);
    QCOMPARE(heardToo, texts);
}

void TestBarcode::numericLinesStay()
{
    SingleCopyGuard guard(channelName());
    QCOMPARE(guard.claim(), SingleCopyGuard::Claim::Claimed);
    WindowMessages messages(guard.server());
    QList<QPair<int, qint64>> received;
    int texts = 0;
    connect(&messages, &WindowMessages::received, this,
            [&](int message, qint64 parameter) { received.append({message, parameter}); });
    connect(&messages, &WindowMessages::textReceived, this, [&] { ++texts; });
    QLocalSocket peer;
    peer.connectToServer(guard.server()->fullServerName());
    QVERIFY(peer.waitForConnected(1000));
    // The first line has blanks around its two numbers, the second is 70 digits long and must
    // vanish without a signal, and the third has no parameter, which arrives as 0.
    peer.write("  1600 12  \n" + QByteArray(70, '1') + "\n4010\n");
    QVERIFY(peer.waitForBytesWritten(1000));
    QTRY_COMPARE(received.size(), 2);
    QCOMPARE(received, (QList<QPair<int, qint64>>{{1600, 12}, {4010, 0}}));
    QCOMPARE(texts, 0);
}

void TestBarcode::selectsPatient_data()
{
    TestDatabase::addBackendColumn();
    QTest::addColumn<QByteArray>("barcode");
    QTest::addColumn<QString>("current");  // the current patient afterwards
    for (const QString &b : TestDatabase::backendNames()) {
        auto row = [&](const char *name) -> QTestData & { return QTest::addRow("%s %s", qPrintable(b), name) << b; };
        row("known") << QByteArray("BC-7") << "Z200";
        row("unknown") << QByteArray("BC-8") << "Z100";
        row("with NUL") << QByteArray("BC-7\0tail", 9) << "Z200";
        // 4 + 97 = 101 bytes, one over the limit. The part before the first NUL is the known BC-7,
        // yet the message is dropped and the patient stays.
        row("over-long") << QByteArray("BC-7") + QByteArray(97, '\0') << "Z100";
        row("blank kept") << QByteArray("BC-7 ") << "Z100";
        row("empty") << QByteArray() << "Z100";
    }
}

// Z100 starts as the current patient with its tree built; a match has to carry number, admission
// count, archive flag and tree over to Z200 together.
void TestBarcode::selectsPatient()
{
    QFETCH(QByteArray, barcode);
    QFETCH(QString, current);
    RecordWorld w;
    QVERIFY2(w.isValid(), qPrintable(w.error()));
    QVERIFY(w.addPatient(QStringLiteral("Z200"), 3, RecordWorld::Doctor, QStringLiteral("01"), QStringLiteral("李四")));
    QVERIFY(DoctorRows::setPatientField(w, QStringLiteral("Z200"), 3, QStringLiteral("Barcode"), QStringLiteral("BC-7")));
    QVERIFY(DoctorRows::setPatientField(w, QStringLiteral("Z200"), 3, QStringLiteral("GuiDang"), 1));
    QVERIFY(DoctorRows::setPatientField(w, RecordWorld::Patient, 1, QStringLiteral("Barcode"), QString()));
    SingleCopyGuard guard(channelName());
    QCOMPARE(guard.claim(), SingleCopyGuard::Claim::Claimed);
    WindowMessages messages(guard.server());
    Tfm_main main;
    main.ListenTo(&messages);
    w.choose(RecordWorld::Patient, 1);
    DMod->PeopleName = QStringLiteral("张三");
    main.BuildRecordTree();
    int heard = 0;
    connect(&messages, &WindowMessages::textReceived, this, [&] { ++heard; });
    QVERIFY(WindowMessages::PostText(guard.server()->fullServerName(), 74, barcode));
    QVERIFY(WindowMessages::Post(guard.server()->fullServerName(), 1500));
    int numeric = 0;
    connect(&messages, &WindowMessages::received, this, [&] { ++numeric; });
    QTRY_COMPARE(numeric, 1);
    QCOMPARE(DMod->ZhuYuanNo, current);
    const bool moved = current == QLatin1String("Z200");
    QCOMPARE(DMod->RuYuanCount, moved ? QStringLiteral("3") : QStringLiteral("1"));
    QCOMPARE(DMod->GuiDang, moved);
    QCOMPARE(main.TreeView1->topLevelItem(0)->text(0), moved ? QStringLiteral("李四") : QStringLiteral("张三"));
    // The text is reported even when it is empty or fits no patient; only the 101-byte one is held
    // back.
    QCOMPARE(heard, barcode.size() > 100 ? 0 : 1);
}

QTEST_MAIN(TestBarcode)
#include "test_barcode.moc"
