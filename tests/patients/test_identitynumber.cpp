#include "tests/support/messagerecorder.h"
#include "patients/tsfzclass.h"
#include "tests/support/testdatabase.h"

#include <QTest>

// The resident identity number check: lengths, the MOD 11-2 check character, the birth date, the
// sex and the region looked up by county and then by province.
class TestIdentityNumber : public QObject {
    Q_OBJECT

private slots:
    void check_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("number");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("birth");
        QTest::addColumn<QString>("sex");
        QTest::addColumn<QString>("region");
        QTest::addColumn<QString>("message");
        for (const QString &b : TestDatabase::backendNames()) {
            auto row = [&](const char *name) { return &(QTest::newRow(qPrintable(b + "/" + name)) << b); };
            *row("18 with X") << "11010519491231002X" << true << "1949-12-31" << "女" << "朝阳区" << "";
            *row("lower-case x") << "11010519491231002x" << false << "" << "" << "" << "不是有效证件";
            *row("15 digits") << "110105491231002" << true << "1949-12-31" << "女" << "朝阳区" << "";
            *row("bad check digit") << "110105198001010017" << false << "" << "" << "" << "不是有效证件";
            *row("impossible date") << "440300199002291235" << false << "" << "" << "" << "不是有效证件";
            *row("17 characters") << "11010519800101001" << false << "" << "" << "" << "不是有效证件";
            *row("letters") << "1101051980010100A6" << false << "" << "" << "" << "不是有效证件";
            *row("province only") << "650101198001010016" << true << "1980-01-01" << "男" << "新疆维吾尔自治区" << "";
            *row("unknown region") << "990101198001010014" << false << "1980-01-01" << "" << "" << "不能通过验证,请核实";
        }
    }

    void check()
    {
        QFETCH(QString, number);
        QFETCH(bool, valid);
        QFETCH(QString, birth);
        QFETCH(QString, sex);
        QFETCH(QString, region);
        QFETCH(QString, message);
        TestDatabase t;
        QVERIFY2(t.isValid(), qPrintable(t.error()));
        QVERIFY(t.exec("insert into sfz (BM, DQ) values (110105, '朝阳区'), (650000, '新疆维吾尔自治区')"));
        MessageRecorder messages;
        TSfzClass check;
        QCOMPARE(check.Check(number, t.db()), valid);
        QCOMPARE(messages.texts(), message.isEmpty() ? QStringList() : QStringList{message});
        QCOMPARE(check.BirthDate, birth);
        QCOMPARE(check.Sex, sex);
        QCOMPARE(check.Region, region);
    }

    void to18()
    {
        QCOMPARE(TSfzClass::To18("110105491231002"), QStringLiteral("11010519491231002X"));
        QVERIFY(TSfzClass::VerifyCheckDigit("110105198001010016"));
        QVERIFY(!TSfzClass::VerifyCheckDigit("11010519800101001"));
    }
};

QTEST_MAIN(TestIdentityNumber)
#include "test_identitynumber.moc"
