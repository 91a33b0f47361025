/*
 * Tests the receiving side of quality-control messages from the text parser up to the visible
 * popup. The parser, the slide and the port lookup are checked on their own; receiving() then
 * joins them by sending UDP datagrams over loopback to a started TEmr_Message and reading its id
 * list, position and popup widgets. The port comes from Emr_Computer, so that row has to be stored
 * before Start(). Datagrams arrive through the event loop, so the tests wait with QTRY_COMPARE
 * after sending.
 */
#include "doctordesk/messages/Frm_Message_show.h"
#include "doctordesk/messages/temr_message.h"
#include "core/datamodule/tdmod.h"
#include "core/db/tdatabase.h"
#include "core/db/tquery.h"
#include "tests/support/programfixture.h"

#include <QHostAddress>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>
#include <QUdpSocket>
#include <QtTest>

// The quality-control receiver: the datagram text, the popup's slide, the port, and on both back
// ends datagrams sent over loopback into the popup, its paging and closing, and the messages it
// refuses.
class TestQcMessages : public QObject {
    Q_OBJECT
private slots:
    void parseMessage_data();
    void parseMessage();
    void slide_data();
    void slide();
    void slideOnItsTimer();
    void port_data();
    void port();
    void receiving_data() { TestDatabase::addBackendRows(); }
    void receiving();
    void portInUse_data() { TestDatabase::addBackendRows(); }
    void portInUse();
    void ownedByTheMainWindow();
};

namespace {

// D1 attends Z1/1 with records 1 to 3; the second stay Z1/2 (record 4) and Z2 (record 5) are D2's.
bool seed(ProgramFixture &f)
{
    TestDatabase &t = f.database();
    // D1 is the signed-in doctor; datagram() addresses this card by default, and ParseMessage
    // refuses a text for a different one.
    f.module().Person->GZKH = QStringLiteral("D1");
    return t.exec("insert into EMR_DOC_EMR_INFO (ZhuYuanNo, RuYuanCount, PeopleName, ZhuZhiYiShengUid) values"
                  " ('Z1', 1, '张三', 'D1'), ('Z1', 2, '张三', 'D2'), ('Z2', 1, '李四', 'D2')")
        && t.exec("insert into EMR_BGBLB (BH, ZYH, RuYuanCount, BLMC) values (1, 'Z1', 1, '入院记录'),"
                  " (2, 'Z1', 1, '病程记录'), (3, 'Z1', 1, '出院记录'), (4, 'Z1', 2, '入院记录'), (5, 'Z2', 1, '首页')")
        && t.exec("insert into Emr_Message_ZK (bh, BLBH, ZKXM, ZKRL) values (1, 1, '书写', '缺签名'),"
                  " (2, 2, '时限', '超时'), (3, 3, '书写', '未完成'), (4, 4, '书写', '别人的'), (5, 5, '书写', '别人的')");
}

int freePort()
{
    QUdpSocket probe;
    // Port 0 lets the system choose. The socket closes on return, which frees the number for the
    // receiver; if the bind fails, localPort() is 0 and the caller's check for a positive port
    // stops the test.
    probe.bind(QHostAddress::AnyIPv4, 0);
    return probe.localPort();
}

QByteArray datagram(const QString &id, const QString &card = QStringLiteral("D1"))
{
    // datagram("1") reads EMR|01|1|D1#@#书写#@#内容. Its content differs from the stored rules, so a
    // test can tell whether the popup shows the datagram or the database.
    return (QStringLiteral("EMR|01|") + id + QLatin1Char('|') + card + QStringLiteral("#@#书写#@#内容")).toUtf8();
}

} // namespace

void TestQcMessages::parseMessage_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("card");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("id");
    QTest::newRow("valid") << "EMR|01|12|D1#@#书写#@#缺签名" << "D1" << true << "12";
    QTest::newRow("lower-case prefix") << "emr|01|12|D1#@#书写#@#缺签名" << "D1" << false << "";
    QTest::newRow("one separator") << "EMR|01|12|D1#@#书写" << "D1" << false << "";
    // The card is compared exactly, without trimming.
    QTest::newRow("card with a trailing blank") << "EMR|01|12|D1 #@#书写#@#缺签名" << "D1" << false << "";
    QTest::newRow("another card") << "EMR|01|12|D2#@#书写#@#缺签名" << "D1" << false << "";
    // Without a bar between id and card the text is still accepted, but with an empty id;
    // receiving() checks that such a datagram adds no message.
    QTest::newRow("no bar: empty id") << "EMR|01|D1#@#书写#@#缺签名" << "D1" << true << "";
    QTest::newRow("empty content") << "EMR|01|12|D1#@##@#" << "D1" << true << "12";
    QTest::newRow("one-character content") << "EMR|01|12|D1#@#a#@#b" << "D1" << true << "12";
    // Only the first two separators divide the text; further ones, and bars, belong to the
    // content.
    QTest::newRow("separators in the content") << "EMR|01|7|D1#@#a#@#b#@#c|d" << "D1" << true << "7";
    // The empty card in the text equals the empty card passed in, yet it is refused: with nobody
    // signed in, no message is accepted.
    QTest::newRow("nobody signed in") << "EMR|01|7|#@#a#@#b" << "" << false << "";
    QTest::newRow("prefix only") << "EMR|01|" << "D1" << false << "";
}

void TestQcMessages::parseMessage()
{
    QFETCH(QString, text);
    QFETCH(QString, card);
    QFETCH(bool, accepted);
    QFETCH(QString, id);
    // A start value that no case expects, so the accepted case with an empty id proves that
    // ParseMessage really wrote the empty string.
    QString found = QStringLiteral("unset");
    QCOMPARE(TEmr_Message::ParseMessage(text, card, &found), accepted);
    if (accepted)
        QCOMPARE(found, id);
}

void TestQcMessages::slide_data()
{
    QTest::addColumn<QRect>("area");
    QTest::addColumn<int>("finalTop");
    // The final top is the area's lower edge minus the popup's height: 1040 - 244 = 796, and below
    // the panel 30 + 994 - 244 = 780. The last case gives 100 - 244 = -144, so the position is not
    // clamped to the area.
    QTest::newRow("work area 1040") << QRect(0, 0, 1920, 1040) << 796;
    QTest::newRow("work area below a top panel") << QRect(0, 30, 1280, 994) << 780;
    QTest::newRow("popup taller than the work area") << QRect(0, 0, 800, 100) << -144;
}

void TestQcMessages::slide()
{
    QFETCH(QRect, area);
    QFETCH(int, finalTop);
    // The function passed in replaces the real screen's work area, so the expected positions do
    // not depend on the machine.
    Tfm_Message_show popup(nullptr, [area] { return area; });
    QCOMPARE(popup.size(), QSize(444, 244));
    QVERIFY(popup.windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(popup.windowFlags() & Qt::WindowType_Mask, Qt::Tool);
    // QRect::right() and bottom() are the last pixel inside, hence the + 1. For the first area the
    // popup starts at (1476, 1040), flush right and just below the visible part.
    QCOMPARE(popup.pos(), QPoint(area.right() + 1 - 444, area.bottom() + 1));
    QVERIFY(popup.Sliding());
    // Each tick lifts the popup by 2 pixels, so its 244 pixels take 122 ticks. After 121 it stands
    // at 1040 - 242 = 798 and still slides; the next one reaches 796 and ends the slide. No event
    // loop runs here, so no timer can add steps of its own.
    for (int tick = 1; tick < 122; ++tick) {
        popup.Tick();
        QCOMPARE(popup.y(), area.bottom() + 1 - 2 * tick);
    }
    QVERIFY(popup.Sliding());
    popup.Tick();
    QCOMPARE(popup.y(), finalTop);
    QVERIFY(!popup.Sliding());
    // A tick after the end must not move the popup any further, and the whole slide leaves it
    // hidden.
    popup.Tick();
    QCOMPARE(popup.y(), finalTop);
    QCOMPARE(popup.x(), area.right() + 1 - 444);
    QVERIFY(!popup.isVisible());
}

void TestQcMessages::slideOnItsTimer()
{
    Tfm_Message_show popup(nullptr, [] { return QRect(0, 0, 1920, 1040); });
    // Here the event loop runs and the popup's own timer makes the steps; the limit is generous,
    // about 160 ms for each of the 122.
    QTRY_VERIFY_WITH_TIMEOUT(!popup.Sliding(), 20000);
    QCOMPARE(popup.y(), 796);
    QVERIFY(!popup.isVisible());
    popup.show();
    QCOMPARE(popup.pos(), QPoint(1920 - 444, 796));
    popup.findChild<QToolButton *>("btn_close")->click();
    QVERIFY(!popup.isVisible());
    // Showing it again after a close keeps the end position and does not restart the slide.
    popup.show();
    QCOMPARE(popup.pos(), QPoint(1920 - 444, 796));
}

void TestQcMessages::port_data()
{
    TestDatabase::addBackendColumn();
    QTest::addColumn<QString>("rows");
    QTest::addColumn<int>("port");
    const struct {
        const char *tag, *rows;
        int port;
    } cases[] = {
        {"no row", "", 8100},
        {"port given", "('10.1.2.3', 9123)", 9123},
        {"zero", "('10.1.2.3', 0)", 8100},
        {"null", "('10.1.2.3', null)", 8100},
        {"no port number", "('10.1.2.3', 70000)", 8100},
        {"another computer's", "('10.1.2.30', 9123)", 8100},
    };
    for (const QString &backend : TestDatabase::backendNames())
        for (const auto &c : cases)
            QTest::newRow(qPrintable(backend + ": " + c.tag)) << backend << QString(c.rows) << c.port;
}

void TestQcMessages::port()
{
    QFETCH(QString, rows);
    QFETCH(int, port);
    ProgramFixture f;
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    // The text goes into the statement as it stands, so null and numbers arrive as SQL literals.
    // An empty text inserts nothing, which is the case without a row.
    if (!rows.isEmpty())
        QVERIFY(f.database().exec("insert into Emr_Computer (IP, MESSAGEPORT) values " + rows));
    QCOMPARE(TEmr_Message::GetMessagePort(QStringLiteral("10.1.2.3")), port);
}

void TestQcMessages::receiving()
{
    ProgramFixture f;
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    QVERIFY2(seed(f), qPrintable(f.database().error()));
    const int port = freePort();
    QVERIFY(port > 0);
    QVERIFY(f.database().exec("insert into Emr_Computer (IP, MESSAGEPORT) values (:ip, :port)",
                              {{":ip", TEmr_Message::LocalAddress()}, {":port", port}}));
    TEmr_Message receiver(nullptr, [] { return QRect(0, 0, 1920, 1040); });
    QVERIFY(receiver.Start());
    QCOMPARE(receiver.Port(), port);
    QSignalSpy shown(&receiver, &TEmr_Message::MessageShown);
    Tfm_Message_show *popup = receiver.Popup();
    auto *previous = popup->findChild<QPushButton *>("suiButton1");
    auto *next = popup->findChild<QPushButton *>("suiButton2");
    auto *memo = popup->findChild<QPlainTextEdit *>("mmo1");
    QUdpSocket sender;
    auto send = [&sender, port](const QByteArray &bytes) {
        QCOMPARE(sender.writeDatagram(bytes, QHostAddress::LocalHost, quint16(port)), qint64(bytes.size()));
    };

    send(datagram("1"));
    QTRY_COMPARE(receiver.Ids(), QStringList{"1"});
    QVERIFY(popup->isVisible());
    // Patient, record and rule come from the seeded rows; the 内容 sent in the datagram does not
    // appear.
    QCOMPARE(memo->toPlainText(), QStringLiteral("张三[入院记录][缺签名]"));
    QVERIFY(!previous->isEnabled());
    QVERIFY(!next->isEnabled());

    // Refused or not for this doctor: other stays, no row, empty id, prefix, card, bytes that are no
    // UTF-8, a datagram over 8192 bytes.
    send(datagram("4"));
    send(datagram("5"));
    send(datagram("9"));
    send(QStringLiteral("EMR|01|D1#@#a#@#b").toUtf8());
    send(datagram("2").toLower());
    send(datagram("2", "D2"));
    send(QByteArray("EMR|01|2|D1#@#a#@#\xff\xfe"));
    QByteArray large = datagram("2");
    // The filler only lengthens the content, so id and card stay valid and size alone decides:
    // 8193 bytes are refused, while the 8192 below are accepted.
    large.append(QByteArray(8193 - large.size(), 'x'));
    send(large);
    QByteArray full = datagram("2");
    full.append(QByteArray(8192 - full.size(), 'x'));
    send(full);
    // The accepted datagram was sent last, so its arrival also marks the end of the wait for the
    // refused ones; had 4, 5 or 9 been taken, they would be in this list.
    QTRY_COMPARE(receiver.Ids(), (QStringList{"1", "2"}));
    send(datagram("3"));
    QTRY_COMPARE(receiver.Ids(), (QStringList{"1", "2", "3"}));
    QCOMPARE(shown.count(), 3);
    // Position counts from zero and jumps to the newest message, so the third one is 2 and only
    // the way back is enabled.
    QCOMPARE(receiver.Position(), 2);
    QCOMPARE(memo->toPlainText(), QStringLiteral("张三[出院记录][未完成]"));
    QVERIFY(previous->isEnabled());
    QVERIFY(!next->isEnabled());

    previous->click();
    QCOMPARE(receiver.Position(), 1);
    QCOMPARE(memo->toPlainText(), QStringLiteral("张三[病程记录][超时]"));
    QVERIFY(previous->isEnabled());
    QVERIFY(next->isEnabled());
    previous->click();
    QCOMPARE(receiver.Position(), 0);
    QVERIFY(!previous->isEnabled());
    QVERIFY(next->isEnabled());
    next->click();
    QCOMPARE(receiver.Position(), 1);
    QVERIFY(popup->isVisible());

    popup->findChild<QToolButton *>("btn_close")->click();
    QVERIFY(!popup->isVisible());
    // Closing the popup empties the list, so id 2 counts as new again below and starts at position
    // 0.
    QVERIFY(receiver.Ids().isEmpty());
    send(datagram("2"));
    QTRY_COMPARE(receiver.Ids(), QStringList{"2"});
    QVERIFY(popup->isVisible());
    QCOMPARE(receiver.Position(), 0);
    QVERIFY(!previous->isEnabled());
    QVERIFY(!next->isEnabled());

    // One id is one message however often it arrives.
    for (int copy = 0; copy < 20; ++copy)
        send(datagram("2"));
    // Message 3 follows the twenty copies, so once it is listed they have been handled too, and
    // the list must hold 2 just once.
    send(datagram("3"));
    QTRY_COMPARE(receiver.Ids(), (QStringList{"2", "3"}));
    QCOMPARE(receiver.Position(), 1);
    QVERIFY(previous->isEnabled());
    QVERIFY(!next->isEnabled());
}

void TestQcMessages::portInUse()
{
    ProgramFixture f;
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    QUdpSocket holder;
    // DontShareAddress keeps the port exclusive, so the receiver's own bind must fail.
    QVERIFY(holder.bind(QHostAddress::AnyIPv4, 0, QAbstractSocket::DontShareAddress));
    QVERIFY(f.database().exec("insert into Emr_Computer (IP, MESSAGEPORT) values (:ip, :port)",
                              {{":ip", TEmr_Message::LocalAddress()}, {":port", holder.localPort()}}));
    TEmr_Message receiver;
    QVERIFY(!receiver.Start());
    QVERIFY(!receiver.Listening());
    // A taken port raises no message by itself; Start() returns false and the wording is left to
    // PortTakenText().
    QCOMPARE(f.messages().count(), 0);
    QCOMPARE(receiver.PortTakenText(), QStringLiteral("消息端口 %1 已被占用，收不到质控消息").arg(holder.localPort()));
}

// The popup is the main window's own tool window, so the modal main window leaves it usable, and it
// goes with the main window.
void TestQcMessages::ownedByTheMainWindow()
{
    auto *owner = new QWidget;
    QPointer<TEmr_Message> receiver = new TEmr_Message(owner);
    // QPointer turns null when its object is destroyed, which lets the checks after the delete see
    // that both receiver and popup are gone.
    QPointer<Tfm_Message_show> popup = receiver->Popup();
    QCOMPARE(popup->parentWidget(), owner);
    QVERIFY(popup->isWindow());
    QVERIFY(popup->windowFlags() & Qt::Tool);
    delete owner;
    QVERIFY(!receiver);
    QVERIFY(!popup);
    // Without an owner the popup must still be a window of its own.
    TEmr_Message alone;
    QVERIFY(alone.Popup()->isWindow());
}

// Creates the application object that the widgets need and runs the slots; the moc file is
// included because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestQcMessages)
#include "test_qcmessages.moc"
