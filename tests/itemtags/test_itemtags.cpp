/*
 * Checks how item tags are written and read as plain text, with neither a database nor a document.
 * Most tests are driven by tables: a slot ending in _data supplies rows, and the slot of the same
 * name runs once for each of them. Parsing, reading behind the marker, kind recognition and the
 * two tag builders are tested apart, and a last test sends built tags back through the reader.
 */
#include "document/services/itemtag.h"

#include <QTest>

class TestItemTags : public QObject {
    Q_OBJECT
private slots:
    void parse_data();
    void parse();
    void read_data();
    void read();
    void kind_data();
    void kind();
    void keywordTag_data();
    void keywordTag();
    void basicElementTag_data();
    void basicElementTag();
    void roundTrip();
};

void TestItemTags::parse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("fields");
    const QString key = QStringLiteral("0123456789ABCDEF0123456789ABCDEF");
    QTest::newRow("keyword") << key + QStringLiteral("|TYJR|,|3|") << QStringList{key, "TYJR", ",", "3", ""};
    QTest::newRow("time keyword") << key + QStringLiteral("||、|4|时:分") << QStringList{key, "", "、", "4", "时:分"};
    QTest::newRow("quick keyword") << key + QStringLiteral("| |、|2| ") << QStringList{key, " ", "、", "2", " "};
    // A single bar gives the short form of a basic element: the part before it goes to f0 and the
    // part after it to f4, while f1 to f3 stay empty.
    QTest::newRow("element without field") << QStringLiteral("体温|") << QStringList{"体温", "", "", "", ""};
    QTest::newRow("element with field") << QStringLiteral("姓名|姓名") << QStringList{"姓名", "", "", "", "姓名"};
    // Text is cut at bars from the front and the remainder lands in f4, so without a bar the whole
    // text is remainder and f0 is empty.
    QTest::newRow("no bar") << QStringLiteral("姓名") << QStringList{"", "", "", "", "姓名"};
    QTest::newRow("empty") << QString() << QStringList{"", "", "", "", ""};
    // At most four cuts are made. Further bars belong to the last field, which here becomes
    // "e|f|g".
    QTest::newRow("bars beyond the fourth") << QStringLiteral("a|b|c|d|e|f|g") << QStringList{"a", "b", "c", "d", "e|f|g"};
    QTest::newRow("only bars") << QStringLiteral("||||") << QStringList{"", "", "", "", ""};
}

void TestItemTags::parse()
{
    QFETCH(QString, text);
    QFETCH(QStringList, fields);
    const TKeyDateInfo info = ItemTag::Parse(text);
    // The extra parentheses are needed because the preprocessor would otherwise split the braced
    // list at its commas and pass too many arguments to the macro.
    QCOMPARE((QStringList{info.f0, info.f1, info.f2, info.f3, info.f4}), fields);
}

void TestItemTags::read_data()
{
    QTest::addColumn<QString>("tag");
    QTest::addColumn<bool>("read");
    QTest::addColumn<QString>("f0");
    QTest::addColumn<QString>("f4");
    QTest::newRow("keyword") << QStringLiteral("easyelement|K1|C|,|3|年") << true << "K1" << "年";
    QTest::newRow("element") << QStringLiteral("easyelement|体温|") << true << "体温" << "";
    // The marker without any bar still counts as an item tag, only with empty fields. Callers
    // therefore can't take a successful read as proof of a key number.
    QTest::newRow("marker alone") << QStringLiteral("easyelement") << true << "" << "";
    // In the rows that expect no result, the f0 and f4 columns are only fillers, since read()
    // fetches them just when a value came back. The marker must come first and match in case.
    QTest::newRow("document model guid") << QStringLiteral("6F9619FF8B86D011B42D00C04FC964FF") << false << "" << "";
    QTest::newRow("marker not first") << QStringLiteral("x|easyelement|K1|C|,|3|") << false << "" << "";
    QTest::newRow("other case") << QStringLiteral("EasyElement|K1|C|,|3|") << false << "" << "";
    QTest::newRow("empty") << QString() << false << "" << "";
}

void TestItemTags::read()
{
    QFETCH(QString, tag);
    QFETCH(bool, read);
    const std::optional<TKeyDateInfo> info = ItemTag::Read(tag);
    QCOMPARE(info.has_value(), read);
    if (info) {
        QFETCH(QString, f0);
        QFETCH(QString, f4);
        QCOMPARE(info->f0, f0);
        QCOMPARE(info->f4, f4);
    }
}

void TestItemTags::kind_data()
{
    QTest::addColumn<QString>("f3");
    QTest::addColumn<int>("kind");
    // Kinds run from 0 to 6. Anything but exactly one such digit gives -1: "12" is not cut to 1,
    // and " 3" is not trimmed to 3.
    for (int k = 0; k < 7; ++k)
        QTest::addRow("digit %d", k) << QString::number(k) << k;
    QTest::newRow("seven") << "7" << -1;
    QTest::newRow("nine") << "9" << -1;
    QTest::newRow("empty") << "" << -1;
    QTest::newRow("blank") << " " << -1;
    QTest::newRow("two digits") << "12" << -1;
    QTest::newRow("padded") << " 3" << -1;
    QTest::newRow("sign") << "-1" << -1;
    QTest::newRow("full-width digit") << QStringLiteral("３") << -1;
    QTest::newRow("letter") << "a" << -1;
}

void TestItemTags::kind()
{
    QFETCH(QString, f3);
    QFETCH(int, kind);
    TKeyDateInfo info;
    info.f3 = f3;
    QCOMPARE(ItemTag::Kind(info), kind);
}

void TestItemTags::keywordTag_data()
{
    QTest::addColumn<QString>("keyNo");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("separator");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("tag");
    // The order is marker, number, code, separator, kind, format. Empty parts keep their bars, so
    // the options row ends in "|2|" with nothing after it.
    QTest::newRow("options") << "ABC" << "" << "、" << 2 << "" << QStringLiteral("easyelement|ABC||、|2|");
    QTest::newRow("data field") << "ABC" << "TYJR" << "" << 3 << "" << QStringLiteral("easyelement|ABC|TYJR||3|");
    QTest::newRow("time") << "ABC" << "" << "" << 4 << "上/下午" << QStringLiteral("easyelement|ABC|||4|上/下午");
    QTest::newRow("quick") << "ABC" << " " << "," << 5 << " " << QStringLiteral("easyelement|ABC| |,|5| ");
    // An empty expected tag means that no tag may be built. A bar inside one of the first four
    // parts would shift the later fields when the tag is read back, and the builder refuses it in
    // the format as well.
    QTest::newRow("bar in separator") << "ABC" << "" << "|" << 2 << "" << QString();
    QTest::newRow("bar in code") << "ABC" << "A|B" << "" << 3 << "" << QString();
    QTest::newRow("bar in number") << "A|C" << "" << "" << 0 << "" << QString();
    QTest::newRow("bar in format") << "ABC" << "" << "" << 4 << "年|" << QString();
    QTest::newRow("kind seven") << "ABC" << "" << "" << 7 << "" << QString();
    QTest::newRow("negative kind") << "ABC" << "" << "" << -1 << "" << QString();
}

void TestItemTags::keywordTag()
{
    QFETCH(QString, keyNo);
    QFETCH(QString, code);
    QFETCH(QString, separator);
    QFETCH(int, kind);
    QFETCH(QString, format);
    QFETCH(QString, tag);
    const std::optional<QString> built = ItemTag::Keyword(keyNo, code, separator, kind, format);
    // A built tag starts with the marker and so is not empty, which leaves the empty string free
    // to stand for refusal in the table.
    QCOMPARE(built.has_value(), !tag.isEmpty());
    if (built)
        QCOMPARE(*built, tag);
}

void TestItemTags::basicElementTag_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("tag");
    QTest::newRow("linked") << "姓名" << "姓名" << QStringLiteral("easyelement|姓名|姓名");
    // The bar is written even when the field is empty. Without it the caption would be read into
    // f4 instead of f0.
    QTest::newRow("unlinked") << "体温" << "" << QStringLiteral("easyelement|体温|");
    QTest::newRow("bar in caption") << "体|温" << "" << QString();
    QTest::newRow("bar in field") << "体温" << "a|b" << QString();
}

void TestItemTags::basicElementTag()
{
    QFETCH(QString, caption);
    QFETCH(QString, field);
    QFETCH(QString, tag);
    const std::optional<QString> built = ItemTag::BasicElement(caption, field);
    QCOMPARE(built.has_value(), !tag.isEmpty());
    if (built)
        QCOMPARE(*built, tag);
}

void TestItemTags::roundTrip()
{
    // The fourth entry is the text of the kind passed as a number in the next statement. The two
    // have to be changed together.
    const QStringList fields{"0123456789ABCDEF0123456789ABCDEF", "TYJR", "、", "1", "年-月-日"};
    const std::optional<QString> tag = ItemTag::Keyword(fields[0], fields[1], fields[2], 1, fields[4]);
    // QVERIFY leaves the test function on failure, so the dereference that follows is reached only
    // with a value.
    QVERIFY(tag);
    const std::optional<TKeyDateInfo> info = ItemTag::Read(*tag);
    QVERIFY(info);
    QCOMPARE((QStringList{info->f0, info->f1, info->f2, info->f3, info->f4}), fields);
    QCOMPARE(ItemTag::Kind(*info), 1);

    const std::optional<TKeyDateInfo> element = ItemTag::Read(*ItemTag::BasicElement("入院日期", "入院日期"));
    QVERIFY(element);
    QCOMPARE(element->f0, QStringLiteral("入院日期"));
    QVERIFY(element->f1.isEmpty());
    QCOMPARE(element->f4, QStringLiteral("入院日期"));
    // A basic element leaves f3 empty, so its kind is -1. That keeps it apart from a keyword,
    // whose kind is 0 to 6.
    QCOMPARE(ItemTag::Kind(*element), -1);
}

// These tests handle strings only, so no application object is created. The moc output is included
// below because the Q_OBJECT class is declared in this source file.
QTEST_APPLESS_MAIN(TestItemTags)
#include "test_itemtags.moc"
