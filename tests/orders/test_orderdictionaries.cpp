/*
 * Exercises TEmr_Yz, which translates between codes, names and kind labels and holds the lists an
 * order sheet offers. KindText() is static and needs no database; the other tests fill HIS tables
 * through a HisFixture, build a TEmr_Yz on the program's HIS link and compare its answers. Rows
 * have to be in place before the object is built where its lists are checked, as those are read
 * without a further call. A recurring point is that a failed statement must stay distinguishable
 * from a search that finds nothing.
 */
#include "tests/orders/hisfixture.h"

#include "core/datamodule/tdmod.h"
#include "core/db/tdatabase.h"
#include "orders/temr_yz.h"

#include <QtTest>

// Item kinds, look-ups by code, name and pinyin, and order lines, on the HIS database of both back ends.
class TestOrderDictionaries : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void kindText_data();
    void kindText();
    void findByPinyin_data();
    void findByPinyin();
    void lookUps_data() { TestDatabase::addBackendRows(); }
    void lookUps();
    void failedStatementIsNotAnEmptyResult_data() { TestDatabase::addBackendRows(); }
    void failedStatementIsNotAnEmptyResult();
    void listsFollowTheCodeOrder_data() { TestDatabase::addBackendRows(); }
    void listsFollowTheCodeOrder();
};

// Covers both directions: with toLabel a stored code becomes its label, without it a label becomes
// its code. There is no back-end column because no database is involved.
void TestOrderDictionaries::kindText_data()
{
    QTest::addColumn<bool>("longTerm");
    QTest::addColumn<bool>("toLabel");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    // One code can mean different things on the two sheets: 6 is an infusion liquid on the
    // long-term sheet and general treatment on the temporary one.
    QTest::newRow("6 long") << true << true << "6" << "F:输液液体";
    QTest::newRow("6 temporary") << false << true << "6" << "L:一般治疗";
    QTest::newRow("C long") << true << true << "C" << "H:相关收费项目";
    QTest::newRow("C temporary") << false << true << "C" << "C:皮试";
    QTest::newRow("B long") << true << true << "B" << "Q:其他";
    QTest::newRow("B temporary") << false << true << "B" << "J:外用药及其它药";
    // The way back depends on the sheet too: the same J label is stored as A for long-term and B
    // for temporary orders.
    QTest::newRow("J label long") << true << false << "J:外用药及其它药" << "A";
    QTest::newRow("J label temporary") << false << false << "J:外用药及其它药" << "B";
    // Two labels begin with E, and each is valid on one sheet only. On the other sheet the answer
    // is empty, so the letter alone is not enough to find the code.
    QTest::newRow("E set entry temporary") << false << false << "E:医嘱套餐录入" << "E";
    QTest::newRow("E set entry long") << true << false << "E:医嘱套餐录入" << "";
    QTest::newRow("E set item long") << true << false << "E:医嘱套餐项目" << "E";
    QTest::newRow("E set item temporary") << false << false << "E:医嘱套餐项目" << "";
    // Codes are matched exactly: neither a lower-case letter nor a trailing blank is forgiven, and
    // the answer is empty.
    QTest::newRow("a") << true << true << "a" << "";
    QTest::newRow("6 blank") << true << true << "6 " << "";
    QTest::newRow("empty") << false << false << "" << "";
}

void TestOrderDictionaries::kindText()
{
    QFETCH(bool, longTerm);
    QFETCH(bool, toLabel);
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(TEmr_Yz::KindText(longTerm, toLabel, text), expected);
    // Labels added to or removed from either list have to be counted here.
    QCOMPARE(TEmr_Yz::LongTermLabels().size(), 18);
    QCOMPARE(TEmr_Yz::TemporaryLabels().size(), 21);
}

void TestOrderDictionaries::findByPinyin_data()
{
    TestDatabase::addBackendColumn();
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("itemType");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("after");
    // The result is 1 for a single hit, 2 for several and -1 for none; only a single hit replaces
    // the text with the row's code. "XY" gives 2 because it is the name of A1 and the pinyin of
    // A2. "XP" finds J9 although the type asked for is H, whereas the name 胸片 with type H finds
    // nothing. "A%" finds P1 through its pinyin A%B, which really contains the sign.
    const QList<std::tuple<const char *, QString, QString, int, QString>> cases{
        {"name and pinyin on two rows", "XY", "", 2, "XY"},
        {"item type does not limit the pinyin", "XP", "H", 1, "J9"},
        {"item type limits the name", "胸片", "H", -1, "胸片"},
        {"name with its type", "胸片", "J", 1, "J9"},
        {"one prefix", "XBX", "", 1, "J1"},
        {"several prefixes", "X", "", 2, "X"},
        {"none", "QQ", "", -1, "QQ"},
        {"percent is literal", "A%", "", 1, "P1"},
        {"percent alone matches nothing", "%", "", -1, "%"},
        {"underscore is literal", "A_", "", -1, "A_"}};
    for (const QString &backend : TestDatabase::backendNames())
        for (const auto &c : cases)
            QTest::addRow("%s %s", qPrintable(backend), std::get<0>(c))
                << backend << std::get<1>(c) << std::get<2>(c) << std::get<3>(c) << std::get<4>(c);
}

void TestOrderDictionaries::findByPinyin()
{
    QFETCH(QString, text);
    QFETCH(QString, itemType);
    QFETCH(int, result);
    QFETCH(QString, after);
    HisFixture f;
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    for (const QVariantList &row : QList<QVariantList>{{"A1", "XY", "ZZ", "H"},
                                                       {"A2", "吸氧", "XY", "H"},
                                                       {"J9", "胸片", "XP", "J"},
                                                       {"J1", "胸部X线", "XBXX", "J"},
                                                       {"P1", "百分", "A%B", "H"}})
        QVERIFY(f.insert(QStringLiteral("YJDX"), {{"BH", row[0]}, {"MC", row[1]}, {"PYJM", row[2]}, {"LX", row[3]}}));
    TEmr_Yz d(DMod->ADoCon_Interface, *DMod->DataBase, DMod->Person->DeptName, HisFixture::InpatientNo, HisFixture::Admission);
    // Starts as true, so the check at the end shows that a successful search resets it.
    bool failed = true;
    // text is passed in and out: after a single hit it holds the code, otherwise what was typed.
    QCOMPARE(d.FindByPinyin(TEmr_Yz::Table::YJDX, text, itemType, &failed), result);
    QCOMPARE(text, after);
    QVERIFY(!failed);
}

void TestOrderDictionaries::lookUps()
{
    HisFixture f;
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    QVERIFY(f.insert(QStringLiteral("KB"), {{"BH", "03"}, {"KSMC", "检验科"}}));
    QVERIFY(f.insert(QStringLiteral("MZ_XDCFYP"), {{"YPBH", "1001"}, {"BH", "1001"}, {"SPMC", "阿莫西林胶囊"}, {"YFBH", "Y1"}}));
    QVERIFY(f.insert(QStringLiteral("CYCFMBH"), {{"BH", "01"}, {"CFMC", "四君子汤"}, {"PYJM", "SJZT"}}));
    QVERIFY(f.insert(QStringLiteral("LSYZD"), {{"ZYH", HisFixture::InpatientNo}, {"LOGNO", "1"}, {"HH", 4}}));
    QVERIFY(f.insert(QStringLiteral("LSYZD"), {{"ZYH", HisFixture::InpatientNo}, {"LOGNO", "2"}, {"HH", 5}}));
    TEmr_Yz d(DMod->ADoCon_Interface, *DMod->DataBase, DMod->Person->DeptName, HisFixture::InpatientNo, HisFixture::Admission);
    TEmr_Yz::Outcome outcome;
    QCOMPARE(d.NameOfCode(TEmr_Yz::Table::KB, QStringLiteral("03"), &outcome), QStringLiteral("检验科"));
    QCOMPARE(outcome, TEmr_Yz::Outcome::Found);
    QCOMPARE(d.NameOfCode(TEmr_Yz::Table::MZ_XDCFYP, QStringLiteral("1001")), QStringLiteral("阿莫西林胶囊"));
    QCOMPARE(d.CodeOfName(TEmr_Yz::Table::CYCFMBH, QStringLiteral("四君子汤")), QStringLiteral("01"));
    // An unknown code gives an empty name, and the outcome tells it from an entry whose name is
    // empty.
    QCOMPARE(d.NameOfCode(TEmr_Yz::Table::KB, QStringLiteral("99"), &outcome), QString());
    QCOMPARE(outcome, TEmr_Yz::Outcome::NotFound);
    QVERIFY(!d.OrderLineExists(TEmr_Yz::Table::LSYZD, 4));
    QVERIFY(d.OrderLineExists(TEmr_Yz::Table::LSYZD, 5));
    // The number exists in LSYZD, but each order table is searched on its own.
    QVERIFY(!d.OrderLineExists(TEmr_Yz::Table::CQYZD, 5));
    QCOMPARE(d.Patient.PatientName, QStringLiteral("王五"));
    QCOMPARE(d.Patient.DeptName, QStringLiteral("内科"));
    QCOMPARE(d.Patient.AgeYears, QStringLiteral("56"));
}

void TestOrderDictionaries::failedStatementIsNotAnEmptyResult()
{
    HisFixture f;
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    // CASCADE lets PostgreSQL drop the table together with views that depend on it; SQLite's DROP
    // TABLE does not know the word.
    QVERIFY(f.his(f.isServer() ? QStringLiteral("drop table CYCFMBH cascade") : QStringLiteral("drop table CYCFMBH")));
    TEmr_Yz d(DMod->ADoCon_Interface, *DMod->DataBase, DMod->Person->DeptName, HisFixture::InpatientNo, HisFixture::Admission);
    // Cleared after the object is built, so that only messages from the two look-ups below are
    // counted.
    f.messages().clear();
    TEmr_Yz::Outcome outcome;
    QCOMPARE(d.CodeOfName(TEmr_Yz::Table::CYCFMBH, QStringLiteral("四君子汤"), &outcome), QString());
    QCOMPARE(outcome, TEmr_Yz::Outcome::Failed);
    QString text = QStringLiteral("SJ");
    bool failed = false;
    // The -1 is the same as for a search without hits; only the flag, false beforehand, shows the
    // failure.
    QCOMPARE(d.FindByPinyin(TEmr_Yz::Table::CYCFMBH, text, QString(), &failed), -1);
    QVERIFY(failed);
    QVERIFY(f.messages().count() >= 2);
    QCOMPARE(f.messages().captions().first(), QStringLiteral("提示"));
}

void TestOrderDictionaries::listsFollowTheCodeOrder()
{
    HisFixture f;
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    // Names run against the codes: sorting by name would put A二级 first, sorting by code puts B一级
    // first. Row 03 has CYBZ B and must not appear at all.
    QVERIFY(f.insert(QStringLiteral("HLMC"), {{"BH", "02"}, {"MC", "A二级"}, {"CYBZ", "A"}}));
    QVERIFY(f.insert(QStringLiteral("HLMC"), {{"BH", "01"}, {"MC", "B一级"}, {"CYBZ", "A"}}));
    QVERIFY(f.insert(QStringLiteral("HLMC"), {{"BH", "03"}, {"MC", "C停用"}, {"CYBZ", "B"}}));
    QVERIFY(f.insert(QStringLiteral("YF"), {{"BH", "01"}, {"MC", "口服"}, {"SL", "1"}}));
    TEmr_Yz d(DMod->ADoCon_Interface, *DMod->DataBase, DMod->Person->DeptName, HisFixture::InpatientNo, HisFixture::Admission);
    QCOMPARE(d.NursingLevels, (QStringList{"B一级", "A二级"}));
    QCOMPARE(d.Usages, QStringList{"口服"});
    // No rows were inserted for these two lists, yet they have to be filled.
    QCOMPARE(d.HerbalUsages.size(), 6);
    QCOMPARE(d.SkinTestDrugs.first(), QStringLiteral("青霉素"));
}

QTEST_MAIN(TestOrderDictionaries)
#include "test_orderdictionaries.moc"
