/*
 * Runs CEmr against test databases: filling tagged text with patient data, collecting the element
 * names, saving both and inserting a new element. A typical test calls prepare(), which seeds
 * codes and admissions and points the global DMod at the current one, then writeFixture(), which
 * writes tagged "old" runs into header, footer, body and tables. After the call under test,
 * taggedTexts() turns the document back into a map from tag to text for comparison. DMod is shared
 * state that the filler consults on each fill, so tests switch patients by changing it between
 * fills.
 */
#include "tests/itemtags/tagfixture.h"

#include "document/services/cemr.h"
#include "document/services/itemtag.h"
#include "document/tdoc.h"

#include "core/access/inputcodes.h"
#include "core/datamodule/tdmod.h"
#include "core/db/tdatabase.h"
#include "core/db/tquery.h"
#include "pageeditor/model/documentitem.h"
#include "pageeditor/model/documentstream.h"
#include "pageeditor/model/pagedocument.h"
#include "pageeditor/pageeditor.h"
#include "tests/support/programfixture.h"

#include <QDate>
#include <QRegularExpression>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <QTreeWidget>
#include <QPushButton>
#include <QtTest>

using namespace TagFixture;

namespace {
const QString Hospital = QStringLiteral("测试医院");
// Joined with a place name this makes a tag without the item marker, the kind that TDoc looks up
// by key and CEmr has to leave alone.
const QString Guid = QStringLiteral("6F9619FF8B86D011B42D00C04FC964FF");

// Every tagged text item of the document by tag: areas, cells and nested tables.
QMap<QString, QString> taggedTexts(const PageDocument &doc)
{
    // The tag is the map key, so two items with equal tags would collapse into one entry. Fixture
    // tags are kept unique by their place prefix.
    QMap<QString, QString> texts;
    // A std::function rather than a plain lambda, because the visitor calls itself by name for the
    // items inside cells.
    std::function<void(const DocumentItem &)> visit = [&](const DocumentItem &item) {
        if (item.isTable()) {
            for (int r = 0; r < item.rowCount(); ++r)
                for (int c = 0; c < item.columnCount(); ++c)
                    if (item.cellExists(r, c))
                        for (const DocumentItem &inner : item.cellItems(r, c))
                            visit(inner);
            return;
        }
        if (!item.tag().isEmpty())
            texts.insert(item.tag(), item.text());
    };
    for (EditorArea area : {EditorArea::Header, EditorArea::Body, EditorArea::Footer})
        for (const DocumentItem &item : doc.items(area))
            visit(item);
    return texts;
}

// The keywords of one place: every kind, a quick keyword, a kind that is no digit, a basic
// element and a tag of the document model.
QStringList placeTags(TDataBase &db, const QString &place)
{
    const QString name = QStringLiteral("姓名");
    // Tests pick entries by position: 0 is free text, 3 the name, 4 the admission date, 6 the
    // year, 7 the time stamp and 9 the hospital. Add new entries at the end, and adapt the
    // expected texts, the count of 15 and expectedElements(). The _BAD tag is joined by hand
    // because the builder refuses kind 9; it carries the code of a real column, so only its kind
    // keeps it from being filled.
    return {keyword(db, place + "_FREE", QString(), 0),
            keyword(db, place + "_OPT1", QString(), 1),
            keyword(db, place + "_OPT2", QString(), 2),
            keyword(db, place + "_NAME", name, 3),
            keyword(db, place + "_IN", QStringLiteral("入院日期"), 3),
            keyword(db, place + "_OUT", QStringLiteral("出院日期"), 3),
            keyword(db, place + "_YEAR", QString(), 4, QStringLiteral("年")),
            keyword(db, place + "_STAMP", QString(), 4),
            keyword(db, place + "_FIX", QString(), 5),
            keyword(db, place + "_HOSP", QString(), 6),
            keyword(db, place + "_HOSP2", QString(), 6),
            ItemTag::Marker + "|" + place + "_QUICK| |、|2| ",
            ItemTag::Marker + "|" + place + "_BAD|" + codeOf(db, name) + "||9|",
            *ItemTag::BasicElement(place + "_ELEM", name),
            Guid + place};
}

// Header and footer, the body's top level, a cell of a table and a table nested in another cell.
void writeFixture(TDataBase &db, PageDocument &doc)
{
    // Header, footer and body are separate text documents, so each needs a cursor of its own. The
    // prefixes H_ and F_ let the undo test recognise the items that lie outside the body.
    QTextCursor header(doc.area(EditorArea::Header));
    writeTagged(doc, header, {keyword(db, "H_HOSP", QString(), 6), keyword(db, "H_NAME", QStringLiteral("姓名"), 3)});
    QTextCursor footer(doc.area(EditorArea::Footer));
    writeTagged(doc, footer, {keyword(db, "F_TIME", QString(), 4, QStringLiteral("时:分"))});

    QTextCursor body(doc.area(EditorArea::Body));
    writeTagged(doc, body, placeTags(db, "TOP"));
    QTextTable *outer = doc.insertTable(body, 2, 2);
    QTextCursor cell = outer->cellAt(0, 0).firstCursorPosition();
    writeTagged(doc, cell, placeTags(db, "CELL"));
    // The nested table sits in the cell diagonally opposite the first one. The cells (0,1) and
    // (1,0) stay empty, so walking the table also meets cells without tagged items.
    QTextCursor holder = outer->cellAt(1, 1).firstCursorPosition();
    QTextTable *inner = doc.insertTable(holder, 1, 1);
    QTextCursor nested = inner->cellAt(0, 0).firstCursorPosition();
    writeTagged(doc, nested, placeTags(db, "NEST"));
}

// The text CollectEasyElements() has to give for the fixture: the first field of each marked tag
// in body order, each followed by a bar, as in "TOP_FREE|TOP_OPT1|". The keyword with the bad kind
// and the basic element count too. The tags without a marker and those of header and footer do
// not.
QString expectedElements()
{
    QString list;
    for (const char *place : {"TOP", "CELL", "NEST"}) {
        for (const char *name : {"FREE", "OPT1", "OPT2", "NAME", "IN", "OUT", "YEAR", "STAMP", "FIX", "HOSP", "HOSP2",
                                 "QUICK", "BAD", "ELEM"})
            list += QStringLiteral("%1_%2|").arg(QLatin1String(place), QLatin1String(name));
    }
    return list;
}

// Returns the number of the new template, or 0 when the insert fails. The number is read back by
// name, so the name must not be in the table already.
int addTemplate(TestDatabase &database, const QString &name)
{
    if (!database.exec(QStringLiteral("insert into Emr_BlGSNew (GsMc, XML, BZ) values (:name, :xml, '默认')"),
                       {{QStringLiteral(":name"), name}, {QStringLiteral(":xml"), QByteArray("<xml/>")}}))
        return 0;
    TQuery query;
    database.db().ExecSql(query, QStringLiteral("select gsbh from Emr_BlGSNew where GsMc = :name"),
                          {{QStringLiteral(":name"), name}});
    return query.AsInteger(QStringLiteral("gsbh"));
}

// The columns of a template row that a save can touch. GsRl and BaseElenments are to be written
// together, while XML and BZ are read back to show that a save leaves them as they were.
struct StoredTemplate {
    QByteArray body;
    QByteArray elements;
    QByteArray xml;
    QString bz;
};

StoredTemplate stored(TDataBase &db, int gsbh)
{
    TQuery query;
    db.ExecSql(query, QStringLiteral("select GsRl, BaseElenments, XML, BZ from Emr_BlGSNew where gsbh = :g"),
               {{QStringLiteral(":g"), gsbh}});
    return {query.AsBytes(QStringLiteral("GsRl")), query.AsBytes(QStringLiteral("BaseElenments")),
            query.AsBytes(QStringLiteral("XML")), query.AsString(QStringLiteral("BZ"))};
}

// Must run before writeFixture(), since keywords bound to a column take their code from the
// character table filled here. Call it after the fixture has been found valid, because it uses the
// database and DMod.
bool prepare(ProgramFixture &fixture)
{
    QString error;
    if (!addInputCodes(fixture.db(), &error)) {
        qWarning("%s", qPrintable(error));
        return false;
    }
    // Two admissions of one inpatient number; the second is the current one.
    if (!addAdmission(fixture, "Z1", 1, QStringLiteral("第一次"), "2025-11-01T09:00:00", "2025-11-20T16:00:00")
        || !addAdmission(fixture, "Z1", 2, QStringLiteral("  张三 "), "2026-03-04T10:20:30", "2026-03-10T08:00:00")
        || !addAdmission(fixture, "Z2", 2, QStringLiteral("别人"), "2026-03-04T10:20:30", "2026-03-10T08:00:00"))
        return false;
    // The current admission is Z1 with count 2. The other two rows each share one half of that
    // key, so a lookup that ignored the number or the count could come back with the wrong name.
    // The blanks around the current name show that filling trims it.
    DMod->ZhuYuanNo = QStringLiteral("Z1");
    DMod->RuYuanCount = QStringLiteral("2");
    DMod->HospitalName = Hospital;
    return true;
}
}

// Apart from the last test, each one has a _data slot that supplies its rows, mostly one or more
// for each database backend.
class TestTagFilling : public QObject {
    Q_OBJECT
private slots:
    void fillCollectSave_data();
    void fillCollectSave();
    void programsWithoutElements_data();
    void programsWithoutElements();
    void noPatientRow_data();
    void noPatientRow();
    void refillOtherPatientsAndEdits_data();
    void refillOtherPatientsAndEdits();
    void refusedSaves_data();
    void refusedSaves();
    void documentModelTagsCoexist_data();
    void documentModelTagsCoexist();
    void insertEasyElement_data();
    void insertEasyElement();
    void codesOfSeveralTexts_data();
    void codesOfSeveralTexts();
    void unboundKeywordsWithoutCodes();
};

void TestTagFilling::fillCollectSave_data()
{
    TestDatabase::addBackendColumn();
    QTest::addColumn<QString>("program");
    // One row for each pair of backend and program. These three programs have item tags; the two
    // that do not are covered by programsWithoutElements().
    for (const QString &backend : TestDatabase::backendNames())
        for (const char *program : {"warddesk", "recorddesk", "nursedesk"})
            QTest::newRow(qPrintable(backend + "/" + program)) << backend << program;
}

void TestTagFilling::fillCollectSave()
{
    QFETCH(QString, program);
    ProgramFixture fixture(program);
    QVERIFY2(fixture.isValid(), qPrintable(fixture.error()));
    QVERIFY(prepare(fixture));
    PageEditor editor;
    writeFixture(fixture.db(), *editor.document());
    QMap<QString, QString> before = taggedTexts(*editor.document());
    // Two header items, one footer item and 15 tags at each of three places make 48. A smaller
    // number would mean that two tags coincide and hide each other in the map.
    QCOMPARE(before.size(), 3 + 3 * 15);

    CEmr emr(TDMod::DocumentContextOf(DMod));
    emr.FillPatientFields(*editor.document());

    QCOMPARE(fixture.messages().count(), 0);
    // The field list mirrors the columns of the patient view, each with its name, code and value.
    // The inpatient number comes first, and later tests rely on that position.
    QVERIFY(emr.PatientFields().size() > 40);
    const CEmr::TMyFiledDate &first = emr.PatientFields().first();
    QCOMPARE(first.FieldName, QStringLiteral("住院号"));
    QCOMPARE(first.WubiCode, codeOf(fixture.db(), QStringLiteral("住院号")));
    QCOMPARE(first.Value, QStringLiteral("Z1"));
    // The text form of a stored date and time may differ between backends. The value is therefore
    // taken from the field list, and only its date and hour are checked.
    QString dischargeStored;
    for (const CEmr::TMyFiledDate &field : emr.PatientFields()) {
        if (field.FieldName == QStringLiteral("出院日期"))
            dischargeStored = field.Value.trimmed();
    }
    QVERIFY2(dischargeStored.startsWith("2026-03-10") && dischargeStored.contains("08:00"), qPrintable(dischargeStored));

    QMap<QString, QString> texts = taggedTexts(*editor.document());
    const QString year = QString::number(QDate::currentDate().year());
    const QRegularExpression stamp(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$"));
    QCOMPARE(texts.value("easyelement|H_HOSP|||6|"), Hospital);
    QCOMPARE(texts.value(keyword(fixture.db(), "H_NAME", QStringLiteral("姓名"), 3)), QStringLiteral("张三"));
    QVERIFY(QRegularExpression("^\\d{1,2}:\\d\\d$").match(texts.value("easyelement|F_TIME|||4|时:分")).hasMatch());
    for (const QString &place : {QStringLiteral("TOP"), QStringLiteral("CELL"), QStringLiteral("NEST")}) {
        const QStringList tags = placeTags(fixture.db(), place);
        // Entries follow the order of placeTags(). The discharge date is cut to the day only at
        // the top level of the body; in both table places the whole stored value is expected. The
        // admission date is cut everywhere. "old" marks the tags a fill must not touch: free text,
        // options, fixed, quick, bad kind, basic element and the one without a marker.
        const QStringList expected{"old", "old", "old", QStringLiteral("张三"), "2026-03-04",
                                   place == "TOP" ? QStringLiteral("2026-03-10") : dischargeStored,
                                   year, QString(), "old", Hospital, Hospital, "old", "old", "old", "old"};
        for (int i = 0; i < tags.size(); ++i) {
            // Entry 7 is the full time stamp. It comes from the running clock, so only its shape
            // can be checked, and its place in the expected list is an empty filler.
            if (i == 7)
                QVERIFY2(stamp.match(texts.value(tags.at(i))).hasMatch(), qPrintable(texts.value(tags.at(i))));
            else
                QCOMPARE(texts.value(tags.at(i)), expected.at(i));
        }
    }
    texts.remove(QString());
    // Filling may change texts but must neither drop an item nor alter a tag. The keys of both
    // maps are sorted, so the lists compare directly.
    QCOMPARE(texts.keys(), before.keys());

    QCOMPARE(emr.CollectEasyElements(*editor.document()), expectedElements());

    const int gsbh = addTemplate(fixture.database(), "T1");
    QVERIFY(gsbh > 0);
    // Filling has left the document modified. Checking that first gives meaning to the next check,
    // that a successful save clears the flag.
    QVERIFY(editor.document()->isModified());
    QVERIFY(emr.SaveContentWithElements(*editor.document(), QString::number(gsbh), "Emr_BlGSNew", "GSBH", "GsRL"));
    QVERIFY(!editor.document()->isModified());
    QCOMPARE(fixture.messages().count(), 0);
    const StoredTemplate row = stored(fixture.db(), gsbh);
    QCOMPARE(row.elements, expectedElements().toUtf8());
    QCOMPARE(row.xml, QByteArray("<xml/>"));
    QCOMPARE(row.bz, QStringLiteral("默认"));
    QVERIFY(row.body.startsWith("-8 "));

    // Loading the stored body into an empty document shows that tags survive the stream, nested
    // table included, and that the names can be collected again from a reloaded document.
    PageDocument reloaded;
    QVERIFY(DocumentStream::load(reloaded, row.body));
    QCOMPARE(taggedTexts(reloaded), taggedTexts(*editor.document()));
    QCOMPARE(emr.CollectEasyElements(reloaded), expectedElements());

    // Saving again replaces both columns.
    QTextCursor end(editor.document()->area(EditorArea::Body));
    end.movePosition(QTextCursor::End);
    editor.document()->insertText(end, "x", 1, keyword(fixture.db(), "LAST", QString(), 0));
    QVERIFY(emr.SaveContentWithElements(*editor.document(), QString::number(gsbh), "Emr_BlGSNew", "GSBH", "GsRL"));
    // The new keyword stands after the outer table, so its name comes last. An exact match also
    // rules out that the second save appended to the old column value.
    QCOMPARE(stored(fixture.db(), gsbh).elements, (expectedElements() + "LAST|").toUtf8());
}

void TestTagFilling::programsWithoutElements_data()
{
    TestDatabase::addBackendColumn();
    QTest::addColumn<QString>("program");
    for (const QString &backend : TestDatabase::backendNames())
        for (const char *program : {"admindesk", "doctordesk"})
            QTest::newRow(qPrintable(backend + "/" + program)) << backend << program;
}

void TestTagFilling::programsWithoutElements()
{
    QFETCH(QString, program);
    ProgramFixture fixture(program);
    QVERIFY2(fixture.isValid(), qPrintable(fixture.error()));
    QVERIFY(prepare(fixture));
    PageEditor editor;
    writeFixture(fixture.db(), *editor.document());
    const QMap<QString, QString> before = taggedTexts(*editor.document());
    // For these programs filling, collecting and saving must each do nothing: the texts stay as
    // written, the field list stays empty, and the save reports failure without writing a body.
    CEmr emr(TDMod::DocumentContextOf(DMod));
    emr.FillPatientFields(*editor.document());
    QCOMPARE(taggedTexts(*editor.document()), before);
    QVERIFY(emr.PatientFields().isEmpty());
    QVERIFY(emr.CollectEasyElements(*editor.document()).isEmpty());
    const int gsbh = addTemplate(fixture.database(), "T1");
    QVERIFY(!emr.SaveContentWithElements(*editor.document(), QString::number(gsbh), "Emr_BlGSNew", "GSBH", "GsRL"));
    QVERIFY(stored(fixture.db(), gsbh).body.isEmpty());
    // Parsing a tag works in these programs too. The text passed here is what follows the marker,
    // so "K|C|,|3|" gives kind 3.
    QCOMPARE(ItemTag::Kind(emr.ParseEasyElementTag("K|C|,|3|")), 3);
}

void TestTagFilling::noPatientRow_data()
{
    TestDatabase::addBackendRows();
}

void TestTagFilling::noPatientRow()
{
    ProgramFixture fixture(QStringLiteral("warddesk"));
    QVERIFY2(fixture.isValid(), qPrintable(fixture.error()));
    QVERIFY(prepare(fixture));
    // Only the counts 1 and 2 exist for Z1, so the patient query finds no row. The change must
    // come before the fill, which reads the current count.
    DMod->RuYuanCount = QStringLiteral("3");
    PageEditor editor;
    writeFixture(fixture.db(), *editor.document());
    CEmr emr(TDMod::DocumentContextOf(DMod));
    emr.FillPatientFields(*editor.document());
    // Names and codes are still listed without a row, because they come from the columns. Only the
    // values are empty.
    QVERIFY(emr.PatientFields().size() > 40);
    QVERIFY(std::all_of(emr.PatientFields().cbegin(), emr.PatientFields().cend(),
                        [](const CEmr::TMyFiledDate &f) { return f.Value.isEmpty(); }));
    const QMap<QString, QString> texts = taggedTexts(*editor.document());
    for (const QString &place : {QStringLiteral("TOP"), QStringLiteral("NEST")}) {
        const QStringList tags = placeTags(fixture.db(), place);
        // Keywords bound to a column are emptied rather than left with the text of an earlier
        // patient, while clock and hospital are filled as usual. A lookup of a missing tag gives
        // an empty string as well, so it takes the second fill below to prove that the items are
        // still there.
        QCOMPARE(texts.value(tags.at(3)), QString());
        QCOMPARE(texts.value(tags.at(4)), QString());
        QCOMPARE(texts.value(tags.at(6)), QString::number(QDate::currentDate().year()));
        QCOMPARE(texts.value(tags.at(9)), Hospital);
        QCOMPARE(texts.value(tags.at(0)), QStringLiteral("old"));
    }
    // The emptied keywords stay in place and are filled by the next admission.
    DMod->RuYuanCount = QStringLiteral("2");
    emr.FillPatientFields(*editor.document());
    QCOMPARE(taggedTexts(*editor.document()).value(placeTags(fixture.db(), "NEST").at(3)), QStringLiteral("张三"));
}

void TestTagFilling::refillOtherPatientsAndEdits_data()
{
    TestDatabase::addBackendRows();
}

// One filler fills again and again: after keywords were edited by hand, for another admission and
// for another inpatient.
void TestTagFilling::refillOtherPatientsAndEdits()
{
    ProgramFixture fixture(QStringLiteral("warddesk"));
    QVERIFY2(fixture.isValid(), qPrintable(fixture.error()));
    QVERIFY(prepare(fixture));
    PageEditor editor;
    PageDocument &doc = *editor.document();
    writeFixture(fixture.db(), doc);
    QTextDocument *body = doc.area(EditorArea::Body);
    const QString top = placeTags(fixture.db(), "TOP").at(3);
    const QString cell = placeTags(fixture.db(), "CELL").at(3);
    const QString nest = placeTags(fixture.db(), "NEST").at(3);
    const QString admitted = placeTags(fixture.db(), "TOP").at(4);
    // Finds a body item by its tag, going into tables, and returns an invalid item when there is
    // none. It searches afresh on each call because fills and edits move positions, so an item
    // found earlier should not be kept across them.
    auto itemOf = [&](const QString &tag) {
        std::function<DocumentItem(const QVector<DocumentItem> &)> find = [&](const QVector<DocumentItem> &items) {
            for (const DocumentItem &item : items) {
                if (item.isTable()) {
                    for (int r = 0; r < item.rowCount(); ++r)
                        for (int c = 0; c < item.columnCount(); ++c)
                            if (item.cellExists(r, c))
                                if (DocumentItem found = find(item.cellItems(r, c)); found.isValid())
                                    return found;
                } else if (item.tag() == tag) {
                    return item;
                }
            }
            return DocumentItem();
        };
        return find(doc.items(EditorArea::Body));
    };

    CEmr emr(TDMod::DocumentContextOf(DMod));
    // The texts before the first fill, which a single undo has to bring back.
    const QMap<QString, QString> written = taggedTexts(doc);
    emr.FillPatientFields(doc);
    QCOMPARE(taggedTexts(doc).value(top), QStringLiteral("张三"));
    // All the keywords of an area change in one undo step.
    body->undo();
    const QMap<QString, QString> undone = taggedTexts(doc);
    for (auto it = written.cbegin(); it != written.cend(); ++it) {
        // Only the body document was undone. Header and footer have their own undo stacks and keep
        // their filled texts, so their tags are left out here.
        if (!it.key().contains(QLatin1String("|H_")) && !it.key().contains(QLatin1String("|F_")))
            QCOMPARE(undone.value(it.key()), it.value());
    }
    body->redo();
    QCOMPARE(taggedTexts(doc).value(nest), QStringLiteral("张三"));

    // By hand: one keyword takes another text, another one a letter inside its run.
    itemOf(top).setText(QStringLiteral("手改"));
    QTextCursor inside(body);
    // One position into the item lies between the two characters of the name. Inserting with the
    // format found there keeps the letter inside the tagged run, which gives 张x三 as a single item.
    inside.setPosition(itemOf(cell).position() + 1);
    inside.insertText(QStringLiteral("x"), inside.charFormat());
    QCOMPARE(taggedTexts(doc).value(cell), QStringLiteral("张x三"));
    emr.FillPatientFields(doc);
    // A refill goes by the tag and not by the text it wrote before, so edits made by hand to a
    // bound keyword are replaced.
    QCOMPARE(taggedTexts(doc).value(top), QStringLiteral("张三"));
    QCOMPARE(taggedTexts(doc).value(cell), QStringLiteral("张三"));
    QCOMPARE(emr.CollectEasyElements(doc), expectedElements());

    // The first admission, then another inpatient; the column codes stay those of the view.
    struct Admission {
        // One round of the loop: the key to put into DMod, then the name and admission date
        // expected in the document.
        const char *zyh;
        const char *count;
        QString name;
        QString admitted;
    };
    // The first round changes only the count, the second the number and the count, and the third
    // returns to the starting admission. The same CEmr serves all of them, so values kept from an
    // earlier round would show up as a wrong name, date or inpatient number.
    for (const Admission &next : {Admission{"Z1", "1", QStringLiteral("第一次"), QStringLiteral("2025-11-01")},
                                  Admission{"Z2", "2", QStringLiteral("别人"), QStringLiteral("2026-03-04")},
                                  Admission{"Z1", "2", QStringLiteral("张三"), QStringLiteral("2026-03-04")}}) {
        DMod->ZhuYuanNo = QString::fromLatin1(next.zyh);
        DMod->RuYuanCount = QString::fromLatin1(next.count);
        emr.FillPatientFields(doc);
        const QMap<QString, QString> texts = taggedTexts(doc);
        for (const QString &tag : {top, cell, nest})
            QCOMPARE(texts.value(tag), next.name);
        QCOMPARE(texts.value(admitted), next.admitted);
        QCOMPARE(emr.PatientFields().first().Value, QString::fromLatin1(next.zyh));
        // Codes belong to the columns and not to the patient, so repeated fills must neither lose
        // them nor pair them with other names.
        for (const CEmr::TMyFiledDate &field : emr.PatientFields())
            QCOMPARE(field.WubiCode, codeOf(fixture.db(), field.FieldName));
    }
    QCOMPARE(emr.CollectEasyElements(doc), expectedElements());
}

void TestTagFilling::refusedSaves_data()
{
    TestDatabase::addBackendColumn();
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("keyColumn");
    QTest::addColumn<QString>("contentColumn");
    for (const QString &backend : TestDatabase::backendNames()) {
        // Starts a row with its backend already streamed in and returns it, so that the caller
        // adds only the four remaining columns.
        auto row = [&](const char *name) -> QTestData & { return QTest::newRow(qPrintable(backend + "/" + name)) << backend; };
        // Here the names are valid and only the key matches no row, which has to count as a failed
        // save. The rows below use the existing key 1, so what is refused there is a table or
        // column name that is empty or more than a plain name.
        row("missing key") << "999999" << "Emr_BlGSNew" << "GSBH" << "GsRL";
        row("table with statement") << "1" << "Emr_BlGSNew; delete from Emr_BlGSNew" << "GSBH" << "GsRL";
        row("quoted column") << "1" << "Emr_BlGSNew" << "\"GSBH\"" << "GsRL";
        row("key column with condition") << "1" << "Emr_BlGSNew" << "GSBH = GSBH or 1" << "GsRL";
        row("content column list") << "1" << "Emr_BlGSNew" << "GSBH" << "GsRL = null, XML";
        row("empty table") << "1" << "" << "GSBH" << "GsRL";
    }
}

void TestTagFilling::refusedSaves()
{
    QFETCH(QString, key);
    QFETCH(QString, table);
    QFETCH(QString, keyColumn);
    QFETCH(QString, contentColumn);
    ProgramFixture fixture(QStringLiteral("warddesk"));
    QVERIFY2(fixture.isValid(), qPrintable(fixture.error()));
    QVERIFY(prepare(fixture));
    const int gsbh = addTemplate(fixture.database(), "T1");
    // The rows name the template by the fixed key 1. With another number the bad names would be
    // refused merely for a missing row, and the test would prove nothing about them.
    QCOMPARE(gsbh, 1);
    PageEditor editor;
    writeFixture(fixture.db(), *editor.document());
    QVERIFY(editor.document()->isModified());
    CEmr emr(TDMod::DocumentContextOf(DMod));
    QVERIFY(!emr.SaveContentWithElements(*editor.document(), key, table, keyColumn, contentColumn));
    // A refused save tells the user once and keeps the document modified, so the work still counts
    // as unsaved. The row must be untouched in both columns.
    QCOMPARE(fixture.messages().count(), 1);
    QVERIFY(editor.document()->isModified());
    const StoredTemplate row = stored(fixture.db(), gsbh);
    QVERIFY(row.body.isEmpty());
    QVERIFY(row.elements.isEmpty());
    QCOMPARE(row.xml, QByteArray("<xml/>"));
}

void TestTagFilling::documentModelTagsCoexist_data()
{
    TestDatabase::addBackendRows();
}

void TestTagFilling::documentModelTagsCoexist()
{
    ProgramFixture fixture(QStringLiteral("warddesk"));
    QVERIFY2(fixture.isValid(), qPrintable(fixture.error()));
    QVERIFY(prepare(fixture));
    PageEditor editor;
    writeFixture(fixture.db(), *editor.document());

    TDoc doc(ProgramProfile::current(), TDMod::DocumentContextOf(DMod), QStringLiteral("/none"));
    TDocKey hospital;
    // A key belongs to a tag when its GUID equals the whole tag text, here the one at the body's
    // top level. No key is added for the cell and the nested table.
    hospital.GUID = Guid + "TOP";
    hospital.kind = QStringLiteral("医院名称");
    doc.AddKey(hospital);
    doc.FillElements(*editor.document());
    QMap<QString, QString> texts = taggedTexts(*editor.document());
    // Each filler must keep to its own tags. After TDoc has run, its hospital element is filled
    // while the hospital keyword of CEmr still reads "old".
    QCOMPARE(texts.value(Guid + "TOP"), DMod->GetHospitalName());
    QCOMPARE(texts.value(placeTags(fixture.db(), "TOP").at(9)), QStringLiteral("old"));
    doc.PurgeUnusedKeys(*editor.document());
    // The key stays because an item with its tag is still in the document, even though most other
    // tags there are unknown to TDoc.
    QVERIFY(doc.FindKey(Guid + "TOP", &hospital));

    // A text of its own is put in before the second filler runs. If CEmr wrote to this item, the
    // hospital name would replace "kept".
    for (DocumentItem item : editor.document()->items(EditorArea::Body)) {
        if (item.tag() == Guid + "TOP")
            item.setText(QStringLiteral("kept"));
    }
    CEmr emr(TDMod::DocumentContextOf(DMod));
    emr.FillPatientFields(*editor.document());
    texts = taggedTexts(*editor.document());
    QCOMPARE(texts.value(Guid + "TOP"), QStringLiteral("kept"));
    QCOMPARE(texts.value(Guid + "NEST"), QStringLiteral("old"));
    QCOMPARE(texts.value(placeTags(fixture.db(), "TOP").at(9)), Hospital);
}

void TestTagFilling::insertEasyElement_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("defaultValue");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("tag");
    QTest::newRow("input with default") << "warddesk" << "体温" << "" << "36.5" << "36.5" << "easyelement|体温|";
    // An empty default value is inserted as a single backslash, so that the element has some text
    // to carry its tag.
    QTest::newRow("empty default") << "nursedesk" << "姓名" << "姓名" << "" << "\\" << "easyelement|姓名|姓名";
    // An empty tag column means that nothing may be inserted. The caption with a bar can't be
    // turned into a tag, and admindesk does not offer the form at all.
    QTest::newRow("bar in caption") << "warddesk" << "a|b" << "" << "" << "" << "";
    QTest::newRow("admindesk has none") << "admindesk" << "体温" << "" << "36.5" << "" << "";
}

void TestTagFilling::insertEasyElement()
{
    QFETCH(QString, program);
    QFETCH(QString, caption);
    QFETCH(QString, field);
    QFETCH(QString, defaultValue);
    QFETCH(QString, text);
    QFETCH(QString, tag);
    ProgramFixture fixture(QStringLiteral("sqlite"), program, ProgramFixture::NoSkin, MessageButton::Ok);
    QVERIFY2(fixture.isValid(), qPrintable(fixture.error()));
    // The element and its default value are linked by the id 101 in both tables. The parent -1
    // puts it at the top of the tree, where the watcher below selects it as the first item.
    QVERIFY(fixture.database().exec(
        QStringLiteral("insert into EMR_BASICELEMENTTREE (id, ParentID, isDir, caption, BasicElementTypeID, "
                       "IsMultiSelect, infofiled) values (101, -1, 0, :caption, 2, 0, :field)"),
        {{QStringLiteral(":caption"), caption}, {QStringLiteral(":field"), field}}));
    QVERIFY(fixture.database().exec(
        QStringLiteral("insert into EMR_BASICINPUTELEMENTINFO (BasicInputElementID, DefaultValue) values (101, :v)"),
        {{QStringLiteral(":v"), defaultValue}}));
    PageEditor editor;
    // Gives the body one plain item to begin with: one item afterwards means nothing was inserted,
    // two mean the element follows it.
    editor.insertText(QStringLiteral("前"));
    bool shown = false;
    // Set up before InsertEasyElement() because that call opens the form. The callback plays the
    // user, selecting the first element and pressing the insert button.
    auto watch = whenShown(QStringLiteral("fm_Edt_EasyElenment"), [&](QWidget *w) {
        shown = true;
        auto *tree = w->findChild<QTreeWidget *>(QStringLiteral("TreeView1"));
        tree->setCurrentItem(tree->topLevelItem(0));
        w->findChild<QPushButton *>(QStringLiteral("btn_insert"))->click();
    });
    CEmr emr(TDMod::DocumentContextOf(DMod));
    emr.InsertEasyElement(editor);
    QCOMPARE(shown, program != QStringLiteral("admindesk"));
    const QVector<DocumentItem> items = editor.document()->items(EditorArea::Body);
    if (tag.isEmpty()) {
        QCOMPARE(items.size(), 1);
        // The refused caption is reported with one message. In admindesk the call does nothing and
        // says nothing.
        QCOMPARE(fixture.messages().count(), caption.contains('|') ? 1 : 0);
        return;
    }
    QCOMPARE(items.size(), 2);
    QCOMPARE(items.at(1).text(), text);
    QCOMPARE(items.at(1).tag(), tag);
    QCOMPARE(items.at(1).styleNo(), 1);
    // What is typed after the element goes on in the style in use before it.
    QCOMPARE(editor.currentTextStyle(), 0);
}

void TestTagFilling::codesOfSeveralTexts_data()
{
    TestDatabase::addBackendRows();
}

void TestTagFilling::codesOfSeveralTexts()
{
    ProgramFixture fixture(QStringLiteral("warddesk"));
    QVERIFY2(fixture.isValid(), qPrintable(fixture.error()));
    QVERIFY(prepare(fixture));
    // Removes one character's row, so that the column name 住院号 contains a character without a
    // code.
    QVERIFY(fixture.database().exec(QStringLiteral("delete from MP_SRFDZB where HZNM = '号'")));
    TQuery query;
    fixture.db().ExecSql(query, QStringLiteral("select * from view_EMR_DOC_EMR_INFO where 1 = 0"));
    QStringList texts = query.FieldNames();
    // Added cases: ASCII mixed with Chinese, an empty text, characters for which the fixture adds
    // no code, one of them a surrogate pair, and a text with repeated characters.
    texts << QStringLiteral("Ab1 住院号") << QString() << QStringLiteral("€😀") << QStringLiteral("姓名姓名");
    QStringList codes;
    QVERIFY(InputCodes::wubiCodes(fixture.db(), texts, &codes));
    QCOMPARE(codes.size(), texts.size());
    // The lookup for many texts must agree with the lookup for one, position by position. An empty
    // text or one without codes still takes its place in the result.
    for (int i = 0; i < texts.size(); ++i)
        QCOMPARE(codes.at(i), codeOf(fixture.db(), texts.at(i)));
    // Four texts were appended, so this is the first of them. ASCII passes through unchanged and
    // the character without a row adds nothing, which leaves "Ab1 " and the code of 住院.
    QCOMPARE(codes.at(texts.size() - 4), QStringLiteral("Ab1 ") + codeOf(fixture.db(), QStringLiteral("住院")));
    QCOMPARE(codes.last(), codeOf(fixture.db(), QStringLiteral("姓名")).repeated(2));
}

// Without the character table every Chinese column name has an empty code: a keyword bound to no
// field must not take the first column.
void TestTagFilling::unboundKeywordsWithoutCodes()
{
    // prepare() is left out on purpose here, since it would add the character codes. The admission
    // and the DMod values are therefore set directly.
    ProgramFixture fixture(QStringLiteral("sqlite"), QStringLiteral("warddesk"), ProgramFixture::NoSkin,
                           MessageButton::Ok);
    QVERIFY2(fixture.isValid(), qPrintable(fixture.error()));
    QVERIFY(addAdmission(fixture, "Z1", 1, QStringLiteral("张三"), "2026-03-04T10:20:30", "2026-03-10T08:00:00"));
    DMod->ZhuYuanNo = QStringLiteral("Z1");
    DMod->RuYuanCount = QStringLiteral("1");
    PageDocument doc;
    QTextCursor body(doc.area(EditorArea::Body));
    // Both keywords are bound to no column, one of kind 0 and one of kind 3. The second is the
    // critical one, because its kind is filled by comparing codes.
    const QStringList tags{*ItemTag::Keyword("K0", QString(), QString(), 0, QString()),
                           *ItemTag::Keyword("K3", QString(), QString(), 3, QString())};
    writeTagged(doc, body, tags);
    CEmr emr(TDMod::DocumentContextOf(DMod));
    emr.FillPatientFields(doc);
    QVERIFY(emr.PatientFields().size() > 40);
    // Confirms the situation under test: the first column's code is empty, just like the code in
    // the K3 tag. A bare comparison would match them and write the inpatient number into the
    // keyword.
    QVERIFY(emr.PatientFields().first().WubiCode.isEmpty());
    QCOMPARE(taggedTexts(doc).value(tags.at(0)), QStringLiteral("old"));
    QCOMPARE(taggedTexts(doc).value(tags.at(1)), QStringLiteral("old"));
}

// The editor and the insert form are widgets, so this program needs the application object that
// QTEST_MAIN creates before the tests run.
QTEST_MAIN(TestTagFilling)
#include "test_tagfilling.moc"
