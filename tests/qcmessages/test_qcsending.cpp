/*
 * Follows a message from a ticked rule to the doctor's pop-up, using a test database and real UDP
 * sockets. The helpers write the records, rules and presence rows, and Form pairs a sender with
 * the form that uses it, so that a tick and a click start a send. Results are read in three
 * places: the recorded messages, the Emr_Message_ZK rows and the datagrams on a loopback socket.
 * Presence rows have to be in place before the click, since the address is looked up from them;
 * withoutPresence leaves them out on purpose. The datagram and size tests work without a database.
 */
#include "doctordesk/messages/temr_message.h"
#include "qcdatagram/qcdatagram.h"
#include "qcdatagram/qcmessagesender.h"
#include "recorddesk/messages/Frm_Message_zk.h"

#include "core/access/cperson.h"
#include "core/datamodule/tdmod.h"
#include "core/db/tdatabase.h"
#include "core/db/tquery.h"
#include "tests/support/programfixture.h"

#include <QComboBox>
#include <QHostAddress>
#include <QLineEdit>
#include <QListWidget>
#include <QNetworkDatagram>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QUdpSocket>
#include <QtTest>

// The sending end of the quality-control messages: the datagram's bytes, the doctor's address, and
// on both back ends the form that stores the rows and announces them over loopback.
class TestQcSending : public QObject {
    Q_OBJECT
private slots:
    void datagram_data();
    void datagram();
    void address_data();
    void address();
    void sending_data() { TestDatabase::addBackendRows(); }
    void sending();
    void withoutPresence_data() { TestDatabase::addBackendRows(); }
    void withoutPresence();
    void refusedInsert_data() { TestDatabase::addBackendRows(); }
    void refusedInsert();
    void datagramSize();
    void receivedByDoctordesk_data() { TestDatabase::addBackendRows(); }
    void receivedByDoctordesk();
};

namespace {

// D1 attends Z1/2 (record 11 "入院记录"); the office's user R1 is signed in. Item "01" 书写质量 has
// three rules, item "02" one.
bool seed(ProgramFixture &f)
{
    TestDatabase &t = f.database();
    // Both stays share Z1 and differ in count and doctor, so a lookup that ignored the count could
    // announce to D2. The message row numbered 4 makes 5 the first number a test can expect, and
    // rows() skips it by asking for bh > 4.
    return t.exec("insert into EMR_DOC_EMR_INFO (ZhuYuanNo, RuYuanCount, PeopleName, ZhuZhiYiShengUid) values"
                  " ('Z1', 1, '张三', 'D2'), ('Z1', 2, '张三', 'D1')")
        && t.exec("insert into EMR_BGBLB (BH, ZYH, RuYuanCount, BLMC) values (11, 'Z1', 2, '入院记录')")
        && t.exec("insert into ZYEmr_ZKPFXM (XMBH, XMMC, ZT) values ('01', '书写质量', 1), ('02', '时限', 1)")
        && t.exec("insert into ZYEmr_ZKPFXMMX (XMMXBH, XMBH, XMMXMC, KFKIND, ZT) values ('0101', '01', '缺签名', 0, 1),"
                  " ('0102', '01', '涂改', 0, 1), ('0103', '01', '错别字', 0, 1), ('0201', '02', '超时', 0, 1)")
        && t.exec("insert into Emr_Message_ZK (bh, BLBH, ZKXM, ZKRL) values (4, 11, '旧', '旧')");
}

// Port 0 means "write no Emr_Computer row"; address() uses it because it inserts its own computer
// rows.
bool signIn(ProgramFixture &f, const QString &card, const QString &computer, int port)
{
    TestDatabase &t = f.database();
    const QVariant now = t.db().DateTimeValue(QDateTime::currentDateTime());
    if (!t.exec("insert into Emr_Online (GZKH, COMPUTER, BEGIN_TIME) values (:c, :h, :t)",
                {{":c", card}, {":h", computer}, {":t", now}}))
        return false;
    return port == 0 || t.exec("insert into Emr_Computer (IP, MESSAGEPORT) values (:h, :p)", {{":h", computer}, {":p", port}});
}

// D1 signed in on this computer, its receiver a socket on loopback.
bool doctorOnLoopback(ProgramFixture &f, QUdpSocket &doctor)
{
    // The order matters: binding to port 0 lets the system pick a free port, and only afterwards
    // does localPort() hold the number that signIn stores.
    return doctor.bind(QHostAddress::LocalHost, 0) && signIn(f, "D1", "127.0.0.1", doctor.localPort());
}

// The sender is declared before the form because members are built in order and destroyed in
// reverse: the form receives the sender in its constructor and is gone before the sender is.
struct Form {
    QcMessageSender sender;
    Tfm_Message_zk form;
    // Record 11, stay 2 of Z1 and sender R1 match what seed() writes; another stay would lead to
    // another doctor.
    explicit Form(ProgramFixture &f) : form(nullptr, f.moduleDb(), sender, "11", 2, "Z1", "R1") {}
    // The item is chosen first, since the list is expected to hold the rules of the current item
    // only. Ticks are added and never removed, so a test that sends twice has to untick by itself.
    void tick(const QString &item, const QStringList &rules)
    {
        form.AdvDBLookupComboBox1->setCurrentIndex(form.AdvDBLookupComboBox1->findText(item));
        for (int row = 0; row < form.chklst1->count(); ++row)
            if (rules.contains(form.chklst1->item(row)->text()))
                form.chklst1->item(row)->setCheckState(Qt::Checked);
    }
};

// One string per stored message, fields joined by "|" in the order of the select, and sorted by
// number so that whole lists can be compared.
QStringList rows(ProgramFixture &f)
{
    TQuery q;
    f.db().ExecSql(q, "select bh, MESSAGEKIND, JSR, FSR, ZKXM, ZKRL, BLBH, QRJS from Emr_Message_ZK where bh > 4 order by bh");
    QStringList out;
    for (q.First(); !q.Eof(); q.Next()) {
        QStringList row;
        for (const char *c : {"bh", "MESSAGEKIND", "JSR", "FSR", "ZKXM", "ZKRL", "BLBH", "QRJS"})
            row << q.AsString(c);
        out << row.join('|');
    }
    return out;
}

// Waits at most 50 times 100 ms, about five seconds, and returns what has come by then, so a
// missing datagram shows up as a shorter list. The inner loop empties the queue, so surplus
// datagrams already queued end up in the list too and fail the comparison.
QStringList received(QUdpSocket &socket, int expected)
{
    QStringList texts;
    for (int wait = 0; wait < 50 && texts.size() < expected; ++wait) {
        if (!socket.hasPendingDatagrams())
            socket.waitForReadyRead(100);
        while (socket.hasPendingDatagrams())
            texts << QString::fromUtf8(socket.receiveDatagram().data());
    }
    return texts;
}

} // namespace

void TestQcSending::datagram_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("rule");
    QTest::addColumn<QByteArray>("bytes");
    // Expected bytes are spelled out as UTF-8 escapes, so the case checks the encoding itself:
    // number 7 and doctor D1, then item and rule, each led by "#@#".
    QTest::newRow("Chinese item and rule") << "书写质量" << "缺签名"
                                           << QByteArray("EMR|01|7|D1#@#\xe4\xb9\xa6\xe5\x86\x99\xe8\xb4\xa8\xe9\x87\x8f"
                                                         "#@#\xe7\xbc\xba\xe7\xad\xbe\xe5\x90\x8d");
    // The last two characters take four bytes each in UTF-8 and have no GBK code, so a detour
    // through GBK would lose them.
    QTest::newRow("beyond GBK") << "表情" << QString::fromUtf8("签名\xf0\x9f\x98\x80\xf0\xa0\x80\x80")
                                << QByteArray("EMR|01|7|D1#@#\xe8\xa1\xa8\xe6\x83\x85#@#\xe7\xad\xbe\xe5\x90\x8d"
                                              "\xf0\x9f\x98\x80\xf0\xa0\x80\x80");
    // Both separators stay even when nothing stands between or after them.
    QTest::newRow("empty texts") << "" << "" << QByteArray("EMR|01|7|D1#@##@#");
}

void TestQcSending::datagram()
{
    QFETCH(QString, item);
    QFETCH(QString, rule);
    QFETCH(QByteArray, bytes);
    const QByteArray built = QcDatagram::Build(7, "D1", item, rule);
    QCOMPARE(built, bytes);
    QString id;
    // The receiver's own parser reads the built text back, which ties both ends to one format. It
    // accepts the message only for the doctor named in it: D1 gets the number, D2 is turned away.
    QVERIFY(TEmr_Message::ParseMessage(QString::fromUtf8(built), "D1", &id));
    QCOMPARE(id, QStringLiteral("7"));
    QVERIFY(!TEmr_Message::ParseMessage(QString::fromUtf8(built), "D2", &id));
    // "EMR|01|" is 7 characters long, so the slice starts at the number: 11 digits and the closing
    // bar make 12. The value does not fit in 32 bits, so a narrower type on the way would change
    // the digits.
    QCOMPARE(QcDatagram::Build(12345678901LL, "D1", item, rule).mid(7, 12), QByteArray("12345678901|"));
}

void TestQcSending::address_data()
{
    TestDatabase::addBackendColumn();
    QTest::addColumn<QString>("computers");
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");
    for (const QString &b : TestDatabase::backendNames()) {
        // The second computer has another port, so the lookup must match the doctor's host and not
        // take whichever row it finds.
        QTest::newRow(qPrintable(b + " port of its own")) << b << "('10.0.0.5', 9001), ('10.0.0.6', 9002)" << "10.0.0.5" << 9001;
        // Without a usable port the address falls back to 8100. This case has no row for the host;
        // the next two have a row with 0 and with NULL.
        QTest::newRow(qPrintable(b + " no computer row")) << b << "('10.0.0.6', 9002)" << "10.0.0.5" << 8100;
        QTest::newRow(qPrintable(b + " port 0")) << b << "('10.0.0.5', 0)" << "10.0.0.5" << 8100;
        QTest::newRow(qPrintable(b + " no port")) << b << "('10.0.0.5', NULL)" << "10.0.0.5" << 8100;
    }
}

void TestQcSending::address()
{
    QFETCH(QString, computers);
    QFETCH(QString, host);
    QFETCH(int, port);
    ProgramFixture f(QStringLiteral("recorddesk"));
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    QVERIFY(f.database().exec("insert into Emr_Computer (IP, MESSAGEPORT) values " + computers));
    // Signs D1 in without a computer row, leaving Emr_Computer exactly as the case filled it.
    QVERIFY(signIn(f, "D1", "10.0.0.5", 0));
    QcMessageSender::Address address;
    QVERIFY(QcMessageSender::AddressOf(f.moduleDb(), "D1", &address));
    QCOMPARE(address.host, host);
    QCOMPARE(address.port, port);
    // D9 is not signed in. The lookup still succeeds but must empty the host left over from D1,
    // and Send refuses an empty host.
    QVERIFY(QcMessageSender::AddressOf(f.moduleDb(), "D9", &address));
    QCOMPARE(address.host, QString());
}

void TestQcSending::sending()
{
    ProgramFixture f(QStringLiteral("recorddesk"));
    QUdpSocket doctor;
    // The && chain keeps the order: a valid fixture first, then the records, then the doctor's
    // port, all before the form is built.
    QVERIFY2(f.isValid() && seed(f) && doctorOnLoopback(f, doctor), qPrintable(f.error() + f.database().error()));
    Form form(f);
    QCOMPARE(form.form.windowTitle(), QStringLiteral("质控消息"));
    QCOMPARE(form.form.AdvEdit1->text(), QStringLiteral("张三"));
    QVERIFY(form.form.AdvEdit1->isReadOnly());
    QCOMPARE(form.form.AdvEdit2->text(), QStringLiteral("入院记录"));
    QCOMPARE(form.form.AdvDBLookupComboBox1->count(), 2);
    // Nothing ticked, no item chosen: nothing happens.
    form.form.btn->click();
    QCOMPARE(f.messages().count(), 0);
    form.tick("书写质量", {"缺签名", "涂改", "错别字"});
    QCOMPARE(form.form.chklst1->count(), 3);
    form.form.btn->click();
    QCOMPARE(f.messages().texts(), (QStringList{"发送成功", "发送成功", "发送成功"}));
    // Numbers go on from the seeded 4. JSR holds Z1, while the doctor D1 appears only in the
    // datagram.
    QCOMPARE(rows(f), (QStringList{"5|01|Z1|R1|书写质量|缺签名|11|0", "6|01|Z1|R1|书写质量|涂改|11|0",
                                   "7|01|Z1|R1|书写质量|错别字|11|0"}));
    // Each datagram carries the number of its stored row, so row and announcement can be matched.
    QCOMPARE(received(doctor, 3), (QStringList{"EMR|01|5|D1#@#书写质量#@#缺签名", "EMR|01|6|D1#@#书写质量#@#涂改",
                                               "EMR|01|7|D1#@#书写质量#@#错别字"}));
    // Ticks survive a send, which is why receivedByDoctordesk unticks the first rule before
    // sending the next one.
    QCOMPARE(form.form.chklst1->item(2)->checkState(), Qt::Checked);
}

void TestQcSending::withoutPresence()
{
    ProgramFixture f(QStringLiteral("recorddesk"));
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    QVERIFY2(seed(f), qPrintable(f.database().error()));
    Form form(f);
    QSignalSpy sent(&form.sender, &QcMessageSender::Sent);
    form.tick("时限", {"超时"});
    form.form.btn->click();
    QCOMPARE(f.messages().texts(), QStringList{"发送成功"});
    QCOMPARE(rows(f), QStringList{"5|01|Z1|R1|时限|超时|11|0"});
    // With nobody signed in the row is stored and reported as a success, yet no datagram leaves.
    QCOMPARE(sent.count(), 0);
}

void TestQcSending::refusedInsert()
{
    ProgramFixture f(QStringLiteral("recorddesk"));
    QUdpSocket doctor;
    QVERIFY2(f.isValid() && seed(f) && doctorOnLoopback(f, doctor), qPrintable(f.error() + f.database().error()));
    TestDatabase &t = f.database();
    // SQLite takes the refusal inside the trigger body; the other back end needs a trigger
    // function created first.
    if (t.isSqlite()) {
        QVERIFY(t.exec("create trigger refuse before insert on Emr_Message_ZK when new.ZKRL = '涂改'"
                       " begin select raise(abort, 'refused'); end"));
    } else {
        QVERIFY(t.exec("create function refuse() returns trigger language plpgsql as"
                       " $$ begin if new.ZKRL = '涂改' then raise exception 'refused'; end if; return new; end $$"));
        QVERIFY(t.exec("create trigger refuse before insert on Emr_Message_ZK for each row execute function refuse()"));
    }
    Form form(f);
    form.tick("书写质量", {"缺签名", "涂改", "错别字"});
    f.messages().clear();
    form.form.btn->click();
    QStringList texts = f.messages().texts();
    texts.removeAll("数据库错误"); // the runner's own report of the refused statement, where the profile shows one
    QCOMPARE(texts.filter("发送").join(','), QStringLiteral("发送成功,发送失败：涂改,发送成功"));
    // The refused rule uses up no number: the third rule gets 6. One failure does not stop the
    // rules after it, and only stored rows are announced.
    QCOMPARE(rows(f), (QStringList{"5|01|Z1|R1|书写质量|缺签名|11|0", "6|01|Z1|R1|书写质量|错别字|11|0"}));
    QCOMPARE(received(doctor, 2), (QStringList{"EMR|01|5|D1#@#书写质量#@#缺签名", "EMR|01|6|D1#@#书写质量#@#错别字"}));
}

// Over 8192 bytes nothing is sent; 8192 bytes go.
void TestQcSending::datagramSize()
{
    QUdpSocket doctor;
    QVERIFY(doctor.bind(QHostAddress::LocalHost, 0));
    QcMessageSender sender;
    QSignalSpy sent(&sender, &QcMessageSender::Sent);
    QVERIFY(!sender.Send({"127.0.0.1", doctor.localPort()}, QByteArray(QcDatagram::MaxBytes + 1, 'x')));
    QVERIFY(!sender.Send({"", doctor.localPort()}, QByteArray(10, 'x')));
    // Neither the oversized datagram nor the empty host may raise Sent.
    QCOMPARE(sent.count(), 0);
    QVERIFY(sender.Send({"127.0.0.1", doctor.localPort()}, QByteArray(QcDatagram::MaxBytes, 'x')));
    QVERIFY(doctor.waitForReadyRead(2000));
    QCOMPARE(doctor.receiveDatagram().data().size(), QcDatagram::MaxBytes);
    QVERIFY(!doctor.hasPendingDatagrams());
    QCOMPARE(sent.count(), 1);
    // A host name is looked up first.
    QVERIFY(sender.Send({"localhost", doctor.localPort()}, QByteArray("EMR|01|1|D1#@#a#@#b")));
    // Polls while events are processed, so a lookup that finishes through the event loop can
    // complete.
    QTRY_VERIFY_WITH_TIMEOUT(doctor.hasPendingDatagrams(), 5000);
    QCOMPARE(doctor.receiveDatagram().data(), QByteArray("EMR|01|1|D1#@#a#@#b"));
}

void TestQcSending::receivedByDoctordesk()
{
    ProgramFixture f(QStringLiteral("recorddesk"));
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    QVERIFY2(seed(f), qPrintable(f.database().error()));
    // doctordesk of D1 on this computer: its receiver on the computer's port.
    QUdpSocket probe;
    // Borrows a free port number from the system and closes the socket again so the receiver can
    // bind that port.
    QVERIFY(probe.bind(QHostAddress::AnyIPv4, 0));
    const int port = probe.localPort();
    probe.close();
    // The receiver is expected to find its port through the row for its own address, so the row is
    // keyed by LocalAddress().
    QVERIFY(signIn(f, "D1", TEmr_Message::LocalAddress(), port));
    // The office's form is open and has sent before doctordesk starts: it holds no listening port.
    Form form(f);
    form.tick("书写质量", {"缺签名"});
    // This message takes number 5 while nobody listens; the receiver must later know 6 alone.
    form.form.btn->click();
    f.module().Person->GZKH = QStringLiteral("D1");
    TEmr_Message receiver(nullptr, [] { return QRect(0, 0, 1920, 1040); });
    QVERIFY(receiver.Start());
    QCOMPARE(receiver.Port(), port);
    f.messages().clear();
    form.form.chklst1->item(0)->setCheckState(Qt::Unchecked);
    form.form.chklst1->item(1)->setCheckState(Qt::Checked);
    form.form.btn->click();
    QCOMPARE(f.messages().texts(), QStringList{"发送成功"});
    QTRY_COMPARE(receiver.Ids(), QStringList{"6"});
    QVERIFY(receiver.Popup()->isVisible());
    // The datagram holds neither the patient nor the record name, so the pop-up text shows that
    // the receiver fetched them by the message number.
    QCOMPARE(receiver.Popup()->findChild<QPlainTextEdit *>("mmo1")->toPlainText(), QStringLiteral("张三[入院记录][涂改]"));
}

QTEST_MAIN(TestQcSending)
#include "test_qcsending.moc"
