/*
 * Checks resident identity numbers against a fresh test database for each back end, and the
 * conversion from 15 to 18 digits without one. TSfzClass::Check() returns whether the number is
 * valid, leaves birth date, sex and region in its members and reports a refusal through the
 * message service, where a MessageRecorder collects it. check() looks regions up in two rows of
 * its own, newDatabase() in the standard code lists.
 */
#include "tests/support/messagerecorder.h"
#include "patients/tsfzclass.h"
#include "tests/support/testdatabase.h"
#include "core/db/tdatabase.h"
#include "core/db/tquery.h"
#include "core/schema/codelists.h"

#include <QTest>

// The resident identity number check: lengths, the MOD 11-2 check character, the birth date, the
// sex and the region looked up by county and then by province.
class TestIdentityNumber : public QObject {
    Q_OBJECT

private slots:
    // The check character comes from the weighted sum of the first 17 digits. For
    // 11010519491231002 the sum is 167, 167 mod 11 = 2, and 12 - 2 = 10 is written X. For
    // 11010519800101001 it is 116, the remainder is 6, and 12 - 6 = 6, so the ending 7 is refused.
    // The impossible date has a right check digit, 5, and fails only because 1990 had no 29
    // February. The 17th digit gives the sex: odd is 男, even is 女.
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
            // Starts a row with its back end already filled in. It returns a pointer because a
            // plain auto return type would drop the reference, and QTestData cannot be copied.
            auto row = [&](const char *name) { return &(QTest::newRow(qPrintable(b + "/" + name)) << b); };
            *row("18 with X") << "11010519491231002X" << true << "1949-12-31" << "女" << "朝阳区" << "";
            *row("lower-case x") << "11010519491231002x" << false << "" << "" << "" << "不是有效证件";
            *row("15 digits") << "110105491231002" << true << "1949-12-31" << "女" << "朝阳区" << "";
            *row("15 with a letter") << "11010549123100A" << false << "" << "" << "" << "不是有效证件";
            *row("15 with a letter inside") << "1101054912X1002" << false << "" << "" << "" << "不是有效证件";
            *row("bad check digit") << "110105198001010017" << false << "" << "" << "" << "不是有效证件";
            *row("impossible date") << "440300199002291235" << false << "" << "" << "" << "不是有效证件";
            *row("17 characters") << "11010519800101001" << false << "" << "" << "" << "不是有效证件";
            *row("letters") << "1101051980010100A6" << false << "" << "" << "" << "不是有效证件";
            *row("province only") << "650101198001010016" << true << "1980-01-01" << "男" << "新疆维吾尔自治区" << "";
            // A right check character and birth date make the number valid; the birth place stays empty.
            *row("unknown region") << "990101198001010014" << true << "1980-01-01" << "男" << "" << "";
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
        // One county and one province: 110105 is found directly, 650101 falls back to 650000, and
        // 990101 finds neither.
        QVERIFY(t.exec("insert into sfz (BM, DQ) values (110105, '朝阳区'), (650000, '新疆维吾尔自治区')"));
        // The recorder has to exist before Check() runs, so that it gets the message.
        MessageRecorder messages;
        TSfzClass check;
        QCOMPARE(check.Check(number, t.db()), valid);
        // A refusal gives exactly one message, a valid number none, even when its region is
        // unknown.
        QCOMPARE(messages.texts(), message.isEmpty() ? QStringList() : QStringList{message});
        QCOMPARE(check.BirthDate, birth);
        QCOMPARE(check.Sex, sex);
        QCOMPARE(check.Region, region);
    }

    // A new database holds the standard lists: its region table names the province of any number,
    // occupations and the registration lists are there.
    void newDatabase_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("number");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("region");
        // 110105 gives 北京市 here, not 朝阳区 as in check(), where a county row is inserted by hand.
        for (const QString &b : TestDatabase::backendNames()) {
            auto row = [&](const char *name) { return &(QTest::newRow(qPrintable(b + "/" + name)) << b); };
            *row("province") << "11010519491231002X" << true << "北京市";
            *row("15 digits") << "650101800101001" << true << "新疆维吾尔自治区";
            *row("region unknown") << "990101198001010014" << true << "";
            *row("bad check digit") << "110105198001010017" << false << "";
            *row("letters") << "1101051980010100A6" << false << "";
        }
    }
    void newDatabase()
    {
        QFETCH(QString, number);
        QFETCH(bool, valid);
        QFETCH(QString, region);
        TestDatabase t;
        QVERIFY2(t.isValid(), qPrintable(t.error()));
        QSqlDatabase db = t.connection();
        QString error;
        // The lists must be in place before Check() looks up the region.
        QVERIFY2(EmrSchema::insertCodeLists(db, &error), qPrintable(error));
        MessageRecorder messages;
        TSfzClass check;
        QCOMPARE(check.Check(number, t.db()), valid);
        QCOMPARE(check.Region, region);
        QCOMPARE(messages.count(), valid ? 0 : 1);

        TQuery q;
        QCOMPARE(t.db().ExecSql(q, "select BH from EMR_ZY"), 8);
        // Sorted by code, so that the first row, which is read below, is the one with the lowest
        // code.
        QCOMPARE(t.db().ExecSql(q, "select 值含义 from Emr_DataValues where 表标识 = :t order by 值",
                                {{":t", "GB/T 2261.2-2003 个人基本信息与分类代码 婚姻状况代码"}}),
                 8);
        QCOMPARE(q.AsString("值含义"), QStringLiteral("未婚"));
        // For these lists it is enough that they have entries; the failure message names the
        // missing one.
        for (const char *list : {"GB 3304-1991 中国各民族名称的罗马字母拼写法和代码", "入院情况", "病人类型代码",
                                 "CV0209.01医疗保险类别代码", "发病节气", "病史陈述人", "可靠程度"})
            QVERIFY2(t.db().ExecSql(q, "select 值 from Emr_DataValues where 表标识 = :t", {{":t", QString::fromUtf8(list)}}) > 0,
                     list);
    }

    void to18()
    {
        // The century 19 goes in after the six region digits, then the check character is added:
        // 110105 + 19 + 491231002 + X.
        QCOMPARE(TSfzClass::To18("110105491231002"), QStringLiteral("11010519491231002X"));
        QVERIFY(TSfzClass::VerifyCheckDigit("110105198001010016"));
        // With 17 characters there is no check character to compare, so the number is refused.
        QVERIFY(!TSfzClass::VerifyCheckDigit("11010519800101001"));
    }
};

QTEST_MAIN(TestIdentityNumber)
#include "test_identitynumber.moc"
