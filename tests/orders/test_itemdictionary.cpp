// The order items' dictionary search without the help window, on a HIS database of each back end:
// which rows each kind lists from which table, the pharmacy of western and herbal drugs, the typed
// text taken literally from the start, the titles, and kinds without a list.
#include "orders/itemdictionary.h"
#include "core/datamodule/tdmod.h"
#include "tests/orders/hisfixture.h"

#include <QtTest>

namespace {

// Fills the dictionary tables with rows to be found and near misses to be left out. The inserts
// are chained with &&, so the first one that fails stops the rest and the caller's QVERIFY reports
// it.
bool dictionaries(HisFixture &f)
{
    // The code serves as both YPBH and BH. In these rows SXDM is 1 for the drugs the western
    // labels find and 3 for those the herbal label finds.
    const auto drug = [&f](const char *code, const char *name, const char *spelling, const char *pharmacy,
                           const char *type, const char *kind) {
        return f.insert("MZ_XDCFYP", {{"YPBH", code}, {"BH", code}, {"SPMC", name}, {"PYJM", spelling},
                                      {"YFBH", pharmacy}, {"YFMASK", "N"}, {"YPLX", type}, {"SXDM", kind}});
    };
    // Three drugs are there to be rejected: 1003 has YPLX 1, 1004 sits in pharmacy Y9, and 3002 is
    // herbal but in Y1. Their pinyin starts with the same letters as the wanted drugs, so a search
    // for "AM" or "A" can drop them only through those columns. In the same way HLMC 09 matches
    // "YJ" and is kept out by CYBZ B.
    return f.insert("KB", {{"BH", "01"}, {"KSMC", "内科"}}) && f.insert("MZ_XTCS", {{"ZDM", "ZXYFYK"}, {"SZ", "Y1"}})
        && f.insert("MZ_XTCS", {{"ZDM", "MZZYF"}, {"SZ", "Y3"}})
        && drug("1001", "阿莫西林胶囊", "AMXLJN", "Y1", "0", "1")
        && drug("1002", "阿莫西林克拉维酸钾片", "AMXLKLWSJP", "Y1", "0", "1")
        && drug("1003", "阿莫材料", "AMCL", "Y1", "1", "1")
        && drug("1004", "阿莫他房", "AMTF", "Y9", "0", "1")
        && drug("3001", "阿胶", "AJ", "Y3", "0", "3")
        && drug("3002", "艾叶", "AY", "Y1", "0", "3")
        && f.insert("HLMC", {{"BH", "01"}, {"MC", "一级护理"}, {"PYJM", "YJHL"}, {"CYBZ", "A"}})
        && f.insert("HLMC", {{"BH", "09"}, {"MC", "一级停用"}, {"PYJM", "YJTY"}, {"CYBZ", "B"}})
        && f.insert("ZLMC", {{"BH", "L1"}, {"MC", "吸氧"}, {"PYJM", "XY"}})
        && f.insert("ZKZLMC", {{"BH", "21"}, {"MC", "针灸"}, {"PYJM", "ZJ"}, {"KB", "01"}})
        && f.insert("YJDX", {{"BH", "H1"}, {"MC", "血常规"}, {"PYJM", "XCG"}, {"LX", "H"}, {"KB", "01"}})
        && f.insert("YJDX", {{"BH", "J1"}, {"MC", "胸片"}, {"PYJM", "XP"}, {"LX", "J"}})
        && f.insert("YJDX", {{"BH", "Z1"}, {"MC", "血透"}, {"PYJM", "XT"}, {"LX", "Z"}})
        && f.insert("CQYZ_YZPDH", {{"BH", "E1"}, {"MC", "术后套餐"}, {"PYJM", "SHTC"}})
        && f.insert("SFXMBZB", {{"BH", "S1"}, {"MC", "床位费"}, {"PYJM", "CWF"}})
        && f.insert("CYCFMBH", {{"BH", "C1"}, {"CFMC", "四物汤"}, {"PYJM", "SWT"}});
}

} // namespace

class TestItemDictionary : public QObject {
    Q_OBJECT
private slots:
    void search_data();
    void search();
    void titles_data() { TestDatabase::addBackendRows(); }
    void titles();
};

// The expected codes are compared in order as well as content: both western searches want 1002
// ahead of 1001.
void TestItemDictionary::search_data()
{
    TestDatabase::addBackendColumn();
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("listed");
    QTest::addColumn<QStringList>("codes");
    // The whole label picks the table, since 1:护理项目 and 1:化验 share their digit but list HLMC and
    // YJDX rows. The last cases guard the pattern: "CG" occurs inside XCG but not at its start, an
    // unescaped "%" would list 血常规, and an unescaped "AM_" would list both western drugs. An empty
    // list of codes with listed set to true means a kind that has a list but no hit.
    const QList<std::tuple<const char *, const char *, const char *, bool, QStringList>> cases{
        {"western drugs of their pharmacy, by name", "K:口服药", "AM", true, {"1002", "1001"}},
        {"western drugs by code", "G:输液添加药", "100", true, {"1002", "1001"}},
        {"herbal drugs of the herbal pharmacy", "Y:草药药品项", "A", true, {"3001"}},
        {"herbal drugs by name", "Y:草药药品项", "阿", true, {"3001"}},
        {"nursing, the stopped left out", "1:护理项目", "YJ", true, {"01"}},
        {"nursing by name", "1:护理项目", "一级", true, {"01"}},
        {"general treatment", "L:一般治疗", "X", true, {"L1"}},
        {"specialty treatment", "9:专科治疗", "Z", true, {"21"}},
        {"tests of their type", "1:化验", "X", true, {"H1"}},
        {"examinations of their type", "2:特殊检查", "X", true, {"J1"}},
        {"special treatments of their type", "R:特殊治疗", "X", true, {"Z1"}},
        {"order packages", "E:医嘱套餐录入", "S", true, {"E1"}},
        {"charges", "H:相关收费项目", "C", true, {"S1"}},
        {"herbal prescriptions", "Z:草药头", "S", true, {"C1"}},
        {"only from the start", "1:化验", "CG", true, {}},
        {"percent is literal", "1:化验", "%", true, {}},
        {"underscore is literal", "K:口服药", "AM_", true, {}},
        {"a kind without a list", "Q:其他", "", false, {}}};
    for (const QString &backend : TestDatabase::backendNames())
        for (const auto &c : cases)
            QTest::addRow("%s %s", qPrintable(backend), std::get<0>(c))
                << backend << QString(std::get<1>(c)) << QString(std::get<2>(c)) << std::get<3>(c) << std::get<4>(c);
}

void TestItemDictionary::search()
{
    QFETCH(QString, label);
    QFETCH(QString, typed);
    QFETCH(bool, listed);
    QFETCH(QStringList, codes);
    HisFixture f;
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    QVERIFY(dictionaries(f));
    SqlSession &his = DMod->ADoCon_Interface;
    ItemDictionary::Rows rows;
    // A row from an earlier search has to disappear even when the kind has no list, so Search()
    // must clear its output on that path too.
    rows.values << QStringList{QStringLiteral("left over")};
    QCOMPARE(ItemDictionary::Search(his, label, typed, &rows), listed);
    QStringList found;
    for (const QStringList &row : std::as_const(rows.values))
        found << row.value(0);
    QCOMPARE(found, codes);
    // Titles depend on the kind and not on the hits: a search without hits still returns them.
    QCOMPARE(rows.titles.isEmpty(), !listed);
    for (const QStringList &row : std::as_const(rows.values))
        QCOMPARE(row.size(), rows.titles.size());
}

void TestItemDictionary::titles()
{
    HisFixture f;
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    QVERIFY(dictionaries(f));
    SqlSession &his = DMod->ADoCon_Interface;
    QCOMPARE(ItemDictionary::WesternDrugPharmacy(his), QStringLiteral("Y1"));
    QCOMPARE(ItemDictionary::HerbalDrugPharmacy(his), QStringLiteral("Y3"));
    ItemDictionary::Rows rows;
    QVERIFY(ItemDictionary::Search(his, QStringLiteral("9:专科治疗"), QStringLiteral("ZJ"), &rows));
    QCOMPARE(rows.titles, (QStringList{"编号", "名称", "拼音简码", "单价", "KSMC"}));
    // The ZKZLMC row stores only department code 01; the name in the last column comes from the KB
    // table.
    QCOMPARE(rows.values.value(0).value(4), QStringLiteral("内科"));
    // One letter more than the two drugs share: AMXLJN still matches, AMXLKLWSJP no longer does.
    // The earlier hit in rows has to be gone as well.
    QVERIFY(ItemDictionary::Search(his, QStringLiteral("K:口服药"), QStringLiteral("AMXLJ"), &rows));
    QCOMPARE(rows.titles, (QStringList{"编号", "名称", "规格", "拼音简码", "五笔", "小单位单价"}));
    QCOMPARE(rows.values.size(), 1);
}

// The Q_OBJECT class is declared in this source file, so the moc output has to be included here,
// after the class.
QTEST_MAIN(TestItemDictionary)
#include "test_itemdictionary.moc"
