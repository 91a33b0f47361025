/*
 * Checks that a document's groups of element keys survive being written as XML, changed in memory
 * and stored in a database together with their page. The early tests work on XML text, the middle
 * ones on the Groups list in memory, and the last three run TDoc saves and loads against a fixture
 * database and look at the stored columns too. The helpers build the same groups afresh on each
 * call, so a result can be compared with a new twoGroups() instead of the object that was saved.
 * The ids K1, K2 and K3 tie those groups to elements placed in the page.
 */
#include "document/domwriter.h"
#include "document/elementxml.h"
#include "document/tdoc.h"
#include "document/tdocview.h"
#include "document/zlibbytes.h"

#include "tests/document/documentfixture.h"
#include "pageeditor/model/documentstream.h"
#include "pageeditor/model/pagedocument.h"
#include "pageeditor/pageeditor.h"
#include "tests/support/programfixture.h"
#include "core/db/tdatabase.h"
#include "core/datamodule/tdmod.h"
#include "core/db/tquery.h"

#include <QApplication>
#include <QImage>
#include <QTextCursor>
#include <QTextTable>
#include <QtTest>

using namespace DocumentFixture;

namespace {

// Gives nearly every field a value different from an empty default, so a field lost in writing or
// reading makes the key comparison fail. A new TDocKey field that goes into the XML needs a value
// here and a place in the list in attributesInOrder.
TDocKey fullKey(const QString &guid)
{
    TDocKey k = key(guid, QStringLiteral("特殊表达示"));
    k.DateGroupNo = QStringLiteral("S.01");
    k.Must = true;
    k.IsMutile = true;
    // The ampersand and the double quotes here, like the angle brackets in DefineStr below, must
    // be escaped in an attribute, so the round trip also covers escaping.
    k.values = QStringList{QStringLiteral("左"), QStringLiteral("右 & \"中\"")};
    k.DefineStr = QStringLiteral("默认<值>");
    k.DateFiled = QStringLiteral("姓名");
    k.TimeFormate = QStringLiteral("yyyy-mm-dd hh:nn");
    k.DateFiledTimeFormate = QStringLiteral("yyyy-mm-dd");
    k.SplitStr = QStringLiteral(",");
    k.resulttext = QStringLiteral("结果");
    k.BdsKind = QStringLiteral("分数");
    k.bdsvalues = QStringList{QStringLiteral("1"), QStringLiteral("2")};
    k.fontname = QStringLiteral("宋体");
    k.fontsize = 11;
    k.fontcolor = 255;
    k.ShowLine = true;
    return k;
}

// K1 is filled throughout while K2 and K3 carry little beyond id and kind, so both full and sparse
// keys are covered. DataGroupID is left unset, and roundTrip expects it to be still empty after
// reading.
QVector<TDocGroup> twoGroups()
{
    TDocGroup a;
    a.guid = QStringLiteral("GA");
    a.Keys << fullKey(QStringLiteral("K1")) << key(QStringLiteral("K2"), QStringLiteral("自由输入"));
    TDocGroup b;
    b.guid = QStringLiteral("GB");
    b.Keys << key(QStringLiteral("K3"), QStringLiteral("时间数据"));
    return {a, b};
}

// Parsing from bytes rather than from a QString makes the encoding named in the XML declaration
// count, as it would for stored text.
QDomDocument parsed(const QByteArray &text)
{
    QDomDocument doc;
    doc.setContent(text);
    return doc;
}

// A document whose elements sit in the header, a footer table cell, a nested body table and
// a check box outside tables.
void placeElements(PageDocument &doc)
{
    // Header, footer and body are separate text documents, so a search for used elements that
    // looks at the body alone would miss H and F.
    QTextCursor header(doc.area(EditorArea::Header));
    doc.insertText(header, QStringLiteral("页眉"), 1, QStringLiteral("H"));
    QTextCursor footer(doc.area(EditorArea::Footer));
    QTextTable *table = doc.insertTable(footer, 1, 2);
    QTextCursor cell = table->cellAt(0, 1).firstCursorPosition();
    doc.insertText(cell, QStringLiteral("页脚格"), 1, QStringLiteral("F"));
    QTextCursor body(doc.area(EditorArea::Body));
    QTextTable *outer = doc.insertTable(body, 2, 2);
    // N ends up two tables deep: the inner 1x1 table sits in the last cell of the outer 2x2 one.
    // Only a search that descends into cells of cells finds it.
    QTextCursor outerCell = outer->cellAt(1, 1).firstCursorPosition();
    QTextTable *inner = doc.insertTable(outerCell, 1, 1);
    QTextCursor innerCell = inner->cellAt(0, 0).firstCursorPosition();
    doc.insertText(innerCell, QStringLiteral("嵌套"), 1, QStringLiteral("N"));
    // Moving to the end takes the cursor past the outer table, so the check box and the picture
    // land in the body's top level and not in a cell.
    body.movePosition(QTextCursor::End);
    doc.insertCheckBox(body, true, QStringLiteral("C"));
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    doc.insertPicture(body, doc.addPicture(image), QStringLiteral(".BMP"), PictureAlign::Baseline, QStringLiteral("P"));
}

}

// Qt Test runs the private slots in the order they are declared, and a slot ending in _data
// supplies the rows for the slot of the same name without that ending.
class TestElementXml : public QObject {
    Q_OBJECT
private slots:
    // Goes through real bytes instead of handing the written DOM tree straight to the reader, so
    // that serializing, escaping and parsing are all part of what is compared.
    void roundTrip()
    {
        const QDomDocument written = ElementXml::write(QStringLiteral("DOC"), twoGroups());
        const QByteArray text = DomWriter::toBytes(written);

        const ElementXml::Read read = ElementXml::read(parsed(text));

        QVERIFY(read.ok);
        QCOMPARE(read.guid, QStringLiteral("DOC"));
        QCOMPARE(read.groups.size(), 2);
        QCOMPARE(read.groups.at(0).guid, QStringLiteral("GA"));
        QVERIFY(read.groups.at(0).DataGroupID.isEmpty());
        QVERIFY(read.groups.at(0).Keys == twoGroups().at(0).Keys);
        QVERIFY(read.groups.at(1).Keys == twoGroups().at(1).Keys);
        // Fixes the exact opening of the text: the root follows the declaration with no line break
        // between them.
        QVERIFY(text.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?><doc GUID=\"DOC\">"));
    }

    // Compares names in sequence, so moving an attribute fails the test even when every value is
    // still right.
    void attributesInOrder()
    {
        const QByteArray text = DomWriter::toBytes(ElementXml::write(QStringLiteral("D"), twoGroups()));
        // The trailing space matters: without it the search would stop at the dategroup tag, which
        // comes earlier in the text.
        const int start = text.indexOf("<date ");
        // Cuts at the first closing bracket. K1's DefineStr contains one itself, so the attributes
        // after it are seen only if the writer has escaped it.
        const QByteArray date = text.mid(start, text.indexOf('>', start) - start);
        QStringList names;
        // Splitting at spaces also breaks values that contain one. TimeFormate "yyyy-mm-dd hh:nn"
        // leaves a piece starting with hh:nn, which has no equals sign and is therefore skipped,
        // as is the tag name.
        for (const QByteArray &part : date.split(' ')) {
            if (part.contains('='))
                names << QString::fromLatin1(part.left(part.indexOf('=')));
        }
        QCOMPARE(names, (QStringList{"GUID", "DateGroupNo", "IsMutile", "kind", "Must", "DefineStr", "DateFiled",
                                     "TimeFormate", "DateFiledTimeFormate", "SplitStr", "BdsKind", "fontname",
                                     "fontsize", "fontcolor", "ShowLine", "resulttext"}));
        // The colour is held as a double, yet must be written as a plain whole number, without
        // decimals or exponent.
        QVERIFY(date.contains("fontcolor=\"255\""));
        QVERIFY(date.contains("Must=\"true\""));
    }

    // The rows treat the optional attributes as a chain in which a missing, empty or unreadable
    // one also cancels those after it, which then keep their defaults. A later attribute being
    // present in the text is not enough for it to be read.
    void optionalAttributes_data()
    {
        QTest::addColumn<QString>("attributes");
        QTest::addColumn<bool>("showLine");
        QTest::addColumn<QString>("bdsKind");
        QTest::addColumn<int>("fontsize");
        QTest::addColumn<double>("fontcolor");
        QTest::newRow("all") << R"(ShowLine="true" BdsKind="牙位" fontname="宋体" fontsize="11" fontcolor="16711680")"
                             << true << "牙位" << 11 << 16711680.0;
        // The colour is in the text as 255, but 0 is expected because fontsize before it is
        // missing. The upper-case TRUE still counts as true.
        QTest::newRow("no fontsize") << R"(ShowLine="TRUE" BdsKind="牙位" fontname="宋体" fontcolor="255")"
                                     << true << "牙位" << 0 << 0.0;
        // With the first of the chain gone, BdsKind, fontsize and fontcolor all stay at their
        // defaults although the text gives them.
        QTest::newRow("no ShowLine") << R"(BdsKind="牙位" fontname="宋体" fontsize="11" fontcolor="255")"
                                     << false << "" << 0 << 0.0;
        // An empty BdsKind ends the chain like a missing one: fontsize is 11 in the text and 0 in
        // the result. ShowLine accepts 1 as true.
        QTest::newRow("empty BdsKind") << R"(ShowLine="1" BdsKind="" fontname="宋体" fontsize="11")"
                                       << true << "" << 0 << 0.0;
        // A ShowLine of false is a valid value and does not end the chain, so BdsKind is still
        // read. The unreadable fontsize gives 0 and takes the colour 5 with it.
        QTest::newRow("fontsize no number") << R"(ShowLine="false" BdsKind="k" fontname="f" fontsize="x" fontcolor="5")"
                                            << false << "k" << 0 << 0.0;
    }
    void optionalAttributes()
    {
        QFETCH(QString, attributes);
        QFETCH(bool, showLine);
        QFETCH(QString, bdsKind);
        QFETCH(int, fontsize);
        QFETCH(double, fontcolor);
        // The attributes written out here are the required ones, even where empty; each row adds
        // only its optional ones through %1. No row may make the read fail.
        const QString text = QStringLiteral(R"(<doc GUID="D"><dategroup GUID="G"><date GUID="K" DateGroupNo="" )"
                                            R"(kind="特殊表达示" Must="0" IsMutile="false" DefineStr="" DateFiled="" )"
                                            R"(TimeFormate="" DateFiledTimeFormate="" SplitStr="" %1/></dategroup></doc>)")
                                 .arg(attributes);

        const ElementXml::Read read = ElementXml::read(parsed(text.toUtf8()));

        QVERIFY(read.ok);
        // The font name is not compared, so a change in how it is read would go unnoticed here.
        const TDocKey k = read.groups.at(0).Keys.at(0);
        QCOMPARE(k.ShowLine, showLine);
        QCOMPARE(k.BdsKind, bdsKind);
        QCOMPARE(k.fontsize, fontsize);
        QCOMPARE(k.fontcolor, fontcolor);
        QVERIFY(!k.Must);
    }

    // Element XML as the earlier system laid it out: declaration in another encoding, a root
    // of its own name, element names other than the usual, no result text, and line breaks.
    void fixtureInOriginalLayout()
    {
        const QByteArray text =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<root GUID=\"A1B2\">\r\n"
            "  <dategroup GUID=\"G1\">\r\n"
            "    <date GUID=\"E1\" DateGroupNo=\"\" IsMutile=\"False\" kind=\"有备选项\" Must=\"True\" "
            "DefineStr=\"无\" DateFiled=\"\" TimeFormate=\"\" DateFiledTimeFormate=\"\" SplitStr=\"、\" "
            "BdsKind=\"\" fontname=\"\" fontsize=\"0\" fontcolor=\"0\" ShowLine=\"False\">\r\n"
            "      <datevalue values=\"有\"/>\r\n      <datevalue values=\"无\"/>\r\n      <other/>\r\n"
            "    </date>\r\n  </dategroup>\r\n  <group GUID=\"G2\"/>\r\n</root>\r\n";

        const ElementXml::Read read = ElementXml::read(parsed(text));

        // Success here means that tag names do not decide what is read: the root is not called
        // doc, and the second group is called group.
        QVERIFY(read.ok);
        QCOMPARE(read.guid, QStringLiteral("A1B2"));
        QCOMPARE(read.groups.size(), 2);
        const TDocKey k = read.groups.at(0).Keys.at(0);
        // True and False with a capital letter are read as booleans as well.
        QVERIFY(k.Must);
        QVERIFY(!k.IsMutile);
        // Only the datevalue children count as values; the other element between them and the end
        // tag adds nothing, not even an empty entry.
        QCOMPARE(k.values, (QStringList{QStringLiteral("有"), QStringLiteral("无")}));
        QCOMPARE(k.SplitStr, QStringLiteral("、"));
        QVERIFY(k.resulttext.isEmpty());
        // A group without keys is kept on reading. Removing such groups is left to
        // PurgeUnusedKeys.
        QVERIFY(read.groups.at(1).Keys.isEmpty());
    }

    // The key has GUID and kind but lacks required attributes such as Must and DateGroupNo. One
    // such key is enough to make the whole read fail.
    void missingRequiredAttributeFails()
    {
        const ElementXml::Read read = ElementXml::read(
            parsed(R"(<doc GUID="D"><dategroup GUID="G"><date GUID="K" kind="自由输入"/></dategroup></doc>)"));
        QVERIFY(!read.ok);
    }

    // Starts from GA with K1 and K2 and GB with K3, then adds an ordinary key, a data group key
    // and a key whose id is already taken, to show where each goes and which of two equal ids a
    // lookup returns.
    void addFindGet()
    {
        TDoc doc(ProgramProfile::forProgram(QStringLiteral("doctordesk")), TDMod::DocumentContextOf(DMod), QStringLiteral("/none"));
        doc.Groups = ElementXml::read(ElementXml::write(QStringLiteral("D"), twoGroups())).groups;
        TDocKey free = key(QStringLiteral("NEW"), QStringLiteral("自由输入"));
        TDocKey group = key(QStringLiteral("DG"), QStringLiteral("数据组"));
        group.DateGroupNo = QStringLiteral("0101");
        TDocKey twin = key(QStringLiteral("K2"), QStringLiteral("医院名称"));

        doc.AddKey(free);
        doc.AddKey(group);
        doc.AddKey(twin);

        // Only the data group key opens a new group, making three from two. The other two keys
        // join the first group, which then runs K1, K2, NEW, K2.
        QCOMPARE(doc.Groups.size(), 3);
        QCOMPARE(doc.Groups.at(0).Keys.last().GUID, QStringLiteral("K2"));
        QCOMPARE(doc.Groups.at(0).Keys.at(2).GUID, QStringLiteral("NEW"));
        QCOMPARE(doc.Groups.at(2).DataGroupID, QStringLiteral("0101"));
        // The new group's guid is generated, so only its length can be checked.
        QCOMPARE(doc.Groups.at(2).guid.size(), 32);
        TDocKey found;
        // With K2 present twice, FindKey copies out the earlier entry and GetKey below returns the
        // later one. The kinds differ so that the two can be told apart, and callers must not
        // treat the two lookups as interchangeable.
        QVERIFY(doc.FindKey(QStringLiteral("K2"), &found));
        QCOMPARE(found.kind, QStringLiteral("自由输入"));
        QCOMPARE(doc.GetKey(QStringLiteral("K2"))->kind, QStringLiteral("医院名称"));
        QVERIFY(!doc.FindKey(QStringLiteral("none"), &found));
        QVERIFY(!doc.GetKey(QStringLiteral("none")));
    }

    // Keys whose id is not found in the page are removed, then groups left without keys.
    void purge()
    {
        TDoc doc(ProgramProfile::forProgram(QStringLiteral("doctordesk")), TDMod::DocumentContextOf(DMod), QStringLiteral("/none"));
        auto group = [](const QString &guid, const QStringList &keys) {
            TDocGroup g;
            g.guid = guid;
            for (const QString &k : keys)
                g.Keys << key(k, QStringLiteral("自由输入"));
            return g;
        };
        // Groups 2 and 3 both become empty and stand side by side, which catches a loop that skips
        // the next entry after removing one. Group 5 is empty from the start and must go too.
        doc.Groups = {group("1", {"H", "gone"}), group("2", {"gone2"}), group("3", {"gone3"}),
                      group("4", {"F", "N", "C", "P"}), group("5", {})};
        PageDocument page;
        placeElements(page);

        doc.PurgeUnusedKeys(page);

        QCOMPARE(doc.Groups.size(), 2);
        QCOMPARE(doc.Groups.at(0).guid, QStringLiteral("1"));
        QCOMPARE(doc.Groups.at(0).Keys.size(), 1);
        // Four keys go in and three remain, F, N and P. C is dropped although the check box is in
        // the page, so a check box outside tables does not count as using its key.
        QCOMPARE(doc.Groups.at(1).Keys.size(), 3);
        QCOMPARE(doc.Groups.at(1).Keys.at(2).GUID, QStringLiteral("P"));
        QCOMPARE(doc.Groups.at(1).Keys.at(0).GUID, QStringLiteral("F"));
        QCOMPARE(doc.Groups.at(1).Keys.at(1).GUID, QStringLiteral("N"));
    }

    // A leading run of digits becomes the id and the rest the name. Digits with nothing after them
    // change neither field, whereas a name without digits clears the id.
    void setText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("name");
        QTest::newRow("id and name") << "0101主诉" << "0101" << "主诉";
        QTest::newRow("id alone") << "0101" << "keep" << "keep";
        QTest::newRow("name alone") << "主诉" << "" << "主诉";
    }
    void setText()
    {
        QFETCH(QString, text);
        QFETCH(QString, id);
        QFETCH(QString, name);
        TDocGroup group;
        group.DataGroupID = QStringLiteral("keep");
        group.GroupName = QStringLiteral("keep");
        group.SetText(text);
        QCOMPARE(group.DataGroupID, id);
        QCOMPARE(group.GroupName, name);
    }

    // Crosses each backend with four programs and four kinds of document, since the program
    // profile decides how a template is stored.
    void saveThenLoad_data()
    {
        TestDatabase::addBackendColumn();
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("what");
        for (const QString &backend : TestDatabase::backendNames()) {
            for (const char *program : {"doctordesk", "admindesk", "nursedesk", "warddesk"}) {
                for (const char *what : {"template", "subtemplate", "record", "nursing"})
                    QTest::newRow(qPrintable(backend + "/" + program + "/" + what)) << backend << program << what;
            }
        }
    }
    void saveThenLoad()
    {
        QFETCH(QString, program);
        QFETCH(QString, what);
        ProgramFixture fixture(program);
        QVERIFY2(fixture.isValid(), qPrintable(fixture.error()));
        // Row 3 has to exist in each table beforehand; the saves below are given that number, and
        // the later query still expects exactly one row.
        QVERIFY(fixture.database().exec(QStringLiteral("insert into Emr_BlGSNew (gsbh) values (3)")));
        QVERIFY(fixture.database().exec(QStringLiteral("insert into EMR_SUBMB (SUBMBBH) values ('3')")));
        QVERIFY(fixture.database().exec(QStringLiteral("insert into EMR_BGBLB (BH) values (3)")));
        QVERIFY(fixture.database().exec(QStringLiteral("insert into EMR_NURSEHULI (BH) values (3)")));
        TDoc doc(ProgramProfile::current(), TDMod::DocumentContextOf(DMod), codecLibrary());
        doc.GUID = QStringLiteral("DOC");
        doc.Groups = twoGroups();
        PageEditor editor;
        writeElements(*editor.document(), QStringLiteral("正文"), {"K1", "K2", "K3"});
        // Taken before saving, so the loaded page can be compared byte for byte with what was
        // handed in.
        const QByteArray stream = DocumentStream::save(*editor.document());
        // Sets the flag by hand so that finding it cleared afterwards proves the save did it.
        editor.setModified(true);

        bool saved = false;
        if (what == QLatin1String("template"))
            saved = doc.SaveTemplate(*editor.document(), 3);
        else if (what == QLatin1String("subtemplate"))
            saved = doc.SaveSubTemplate(*editor.document(), QStringLiteral("3"));
        else
            saved = doc.SaveRecord(*editor.document(), 3, what == QLatin1String("record") ? TDoc::RecordKind::Doctor
                                                                               : TDoc::RecordKind::Nursing, false);
        QVERIFY(saved);
        QVERIFY(!editor.isModified());

        // A second TDoc and a second editor start empty, so whatever they hold after loading came
        // from the database.
        TDoc other(ProgramProfile::current(), TDMod::DocumentContextOf(DMod), codecLibrary());
        PageEditor shown;
        TDoc::LoadResult loaded = TDoc::LoadResult::Failed;
        if (what == QLatin1String("template"))
            loaded = TDocView::LoadTemplate(other, shown, 3);
        else if (what == QLatin1String("subtemplate"))
            loaded = TDocView::LoadSubTemplate(other, shown, QStringLiteral("3"));
        else
            loaded = TDocView::LoadRecord(other, shown, 3, what == QLatin1String("record") ? TDoc::RecordKind::Doctor
                                                                                 : TDoc::RecordKind::Nursing);
        QVERIFY(loaded == TDoc::LoadResult::Loaded);
        QVERIFY(DocumentStream::save(*shown.document()) == stream);
        QCOMPARE(other.GUID, QStringLiteral("DOC"));
        QCOMPARE(other.Groups.size(), 2);
        QVERIFY(other.Groups.at(0).Keys == twoGroups().at(0).Keys);
        QCOMPARE(fixture.messages().count(), 0);

        TQuery query;
        const QString table = what == QLatin1String("template") ? "Emr_BlGSNew"
                              : what == QLatin1String("subtemplate") ? "EMR_SUBMB"
                              : what == QLatin1String("record") ? "EMR_BGBLB" : "EMR_NURSEHULI";
        const QString body = what == QLatin1String("template") ? "GsRL" : what == QLatin1String("subtemplate") ? "SUBMB" : "BLNR";
        QCOMPARE(fixture.db().ExecSql(query, QStringLiteral("select %1, iszip from %2").arg(body, table)), 1);
        QCOMPARE(query.AsInteger(QStringLiteral("iszip")), 1);
        const QByteArray stored = query.AsBytes(body);
        // Only templates, and only under a profile with templatesAsText, are stored as text; the
        // other kinds stay binary under every program.
        const bool text = what == QLatin1String("template") && ProgramProfile::current().templatesAsText;
        // Base64 turns the zlib header bytes 78 9c into text beginning with eJ, so these two
        // prefixes tell the text form from the raw one. The iszip column is 1 for both and cannot
        // be used for that.
        QCOMPARE(stored.startsWith("eJ"), text);
        QCOMPARE(stored.startsWith("\x78\x9c"), !text);
    }

    void saveNewRecord_data() { TestDatabase::addBackendRows(); }
    // Follows one record through first save, refused replacement, accepted replacement and a
    // second admission, then checks the rows that result.
    void saveNewRecord()
    {
        ProgramFixture fixture;
        QVERIFY2(fixture.isValid(), qPrintable(fixture.error()));
        TDoc doc(ProgramProfile::current(), TDMod::DocumentContextOf(DMod), codecLibrary());
        PageEditor editor;
        writeElements(*editor.document(), QStringLiteral("首次"), {});

        const std::optional<int> first =
            doc.SaveNewRecord(*editor.document(), TDoc::RecordKind::Doctor, "Z1", "2", "5", QStringLiteral("病程"), "9");
        QVERIFY(first);
        QCOMPARE(fixture.messages().texts(), QStringList{QStringLiteral("保存成功！")});
        // The same patient, admission and title are used again for the nursing kind. It goes to
        // its own table, so it does not count as a duplicate of the doctor's record.
        const std::optional<int> nursing =
            doc.SaveNewRecord(*editor.document(), TDoc::RecordKind::Nursing, "Z1", "2", "5", QStringLiteral("病程"), "9");
        QVERIFY(nursing);

        fixture.messages().clear();
        // Answers No to the question about replacing. The save must then return no number and show
        // no success message.
        MessageRecorder declined(MessageButton::No);
        QVERIFY(!doc.SaveNewRecord(*editor.document(), TDoc::RecordKind::Doctor, "Z1", "2", "5", QStringLiteral("病程"), "9"));
        QCOMPARE(declined.texts(), QStringList{QStringLiteral("已存在病程的病历,确定替换?")});

        writeElements(*editor.document(), QStringLiteral("再次"), {});
        MessageRecorder replace(MessageButton::Yes);
        // Replacing keeps the number of the existing record, so references to it stay valid; the
        // question comes first and the success message after it.
        QCOMPARE(doc.SaveNewRecord(*editor.document(), TDoc::RecordKind::Doctor, "Z1", "2", "5", QStringLiteral("病程"), "9"), first);
        QCOMPARE(replace.texts(), (QStringList{QStringLiteral("已存在病程的病历,确定替换?"), QStringLiteral("保存成功！")}));
        // Only the admission count differs, 3 instead of 2, and that is enough to make it a
        // separate record with a number of its own.
        const std::optional<int> otherAdmission =
            doc.SaveNewRecord(*editor.document(), TDoc::RecordKind::Doctor, "Z1", "3", "5", QStringLiteral("病程"), "9");
        QVERIFY(otherAdmission && *otherAdmission != *first);

        TQuery query;
        QCOMPARE(fixture.db().ExecSql(query, QStringLiteral("select BH, ZYH, RuYuanCount, YwyNo, GSBH, ZHXGRQ, iszip "
                                                            "from EMR_BGBLB order by BH")),
                 2);
        // Two rows are left from four doctor saves: one was refused and one overwrote the first.
        // Ordered by BH, the first record is the row read here.
        QCOMPARE(query.AsInteger(QStringLiteral("BH")), *first);
        QCOMPARE(query.AsInteger(QStringLiteral("RuYuanCount")), 2);
        QCOMPARE(query.AsInteger(QStringLiteral("GSBH")), 9);
        QVERIFY(query.AsDateTime(QStringLiteral("ZHXGRQ")).isValid());

        // One number, two tables: each kind reads its own row.
        QVERIFY(fixture.db().ExecSql(query, QStringLiteral("select BH from EMR_NURSEHULI")) == 1);
        const int nurseBh = query.AsInteger(QStringLiteral("BH"));
        // Gives the nursing row the doctor record's number, so that only the kind passed to
        // LoadRecord can decide which row is read.
        QVERIFY(fixture.database().exec(QStringLiteral("update EMR_NURSEHULI set BH = :bh"), {{":bh", *first}}));
        TDoc reader(ProgramProfile::current(), TDMod::DocumentContextOf(DMod), codecLibrary());
        PageEditor shown;
        QVERIFY(TDocView::LoadRecord(reader, shown, *first, TDoc::RecordKind::Doctor) == TDoc::LoadResult::Loaded);
        QVERIFY(shownText(shown).contains(QStringLiteral("再次")));
        QVERIFY(TDocView::LoadRecord(reader, shown, *first, TDoc::RecordKind::Nursing) == TDoc::LoadResult::Loaded);
        // The nursing record still has the earlier text. Loading into the same editor also shows
        // that a load replaces the previous content instead of adding to it.
        QVERIFY(!shownText(shown).contains(QStringLiteral("再次")));
        Q_UNUSED(nurseBh);
    }

    // A stored record read, changed and stored again on the document alone, as a seat without a
    // window does: no widget is made, and the row keeps its elements and counts the save.
    void recordWithoutWidget_data() { TestDatabase::addBackendRows(); }
    // Uses PageDocument directly and the TDoc constructor that takes a database, in place of an
    // editor and the shared data module.
    void recordWithoutWidget()
    {
        ProgramFixture fixture;
        QVERIFY2(fixture.isValid(), qPrintable(fixture.error()));
        TDoc writer(fixture.db(), ProgramProfile::current(), codecLibrary());
        writer.GUID = QStringLiteral("DOC");
        writer.Groups = twoGroups();
        // Must come before DateXML is serialized below: it carries GUID and Groups over into the
        // XML document that is stored with the row.
        writer.WriteElementXml();
        QByteArray body;
        QVERIFY(ZlibBytes::compress(plainStream(QStringLiteral("既往史"), {"K1", "K2", "K3"}), &body));
        // The row is inserted directly, not through a save, so the starting version in XGBB is
        // known to be 3.
        QVERIFY(fixture.database().exec(
            QStringLiteral("insert into EMR_BGBLB (BH, ZYH, RuYuanCount, BLMC, BLNR, ZSK, iszip, XGBB) "
                           "values (5, 'Z1', 1, :name, :b, :x, 1, 3)"),
            {{QStringLiteral(":name"), QStringLiteral("病程")}, {QStringLiteral(":b"), body},
             {QStringLiteral(":x"), DomWriter::toBytes(writer.DateXML->XMLDocument1)}}));

        TDoc doc(fixture.db(), ProgramProfile::current(), codecLibrary());
        PageDocument document;
        QCOMPARE(doc.LoadRecord(document, 5, TDoc::RecordKind::Doctor), TDoc::LoadResult::Loaded);
        QVERIFY(!doc.LastLoadDamaged());
        // The load remembers the row's version, and the save below raises it by one, from 3 to 4.
        QCOMPARE(doc.RecordVersion(5, TDoc::RecordKind::Doctor), 3);
        QCOMPARE(doc.GUID, QStringLiteral("DOC"));
        QCOMPARE(doc.Groups.size(), 2);
        QVERIFY(document.area(EditorArea::Body)->toPlainText().startsWith(QStringLiteral("既往史")));

        writeElements(document, QStringLiteral("，补记"), {});
        document.setModified(true);
        QVERIFY(doc.SaveRecord(document, 5, TDoc::RecordKind::Doctor, false));
        QVERIFY(!document.isModified());
        QCOMPARE(doc.RecordVersion(5, TDoc::RecordKind::Doctor), 4);

        TDoc reader(fixture.db(), ProgramProfile::current(), codecLibrary());
        PageDocument reread;
        QCOMPARE(reader.LoadRecord(reread, 5, TDoc::RecordKind::Doctor), TDoc::LoadResult::Loaded);
        QVERIFY(reread.area(EditorArea::Body)->toPlainText().contains(QStringLiteral("，补记")));
        // Read by a fresh TDoc, so the 4 comes from the row itself and not from a count kept by
        // the object that saved.
        QCOMPARE(reader.RecordVersion(5, TDoc::RecordKind::Doctor), 4);
        QCOMPARE(reader.Groups.size(), 2);
        QVERIFY(reader.Groups.at(0).Keys == twoGroups().at(0).Keys);
        QCOMPARE(fixture.messages().count(), 0);
        // Looks at the whole process, so a widget left over from an earlier test would fail this
        // too. The editors in those tests are local variables and are gone by now; keep it that
        // way when adding tests above.
        QVERIFY(QApplication::allWidgets().isEmpty());
    }
};

// Creates the application object before any slot runs, which the tests using PageEditor need.
QTEST_MAIN(TestElementXml)
#include "test_elementxml.moc"
