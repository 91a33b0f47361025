/*
 * Checks how the keyed elements of a document get their text: from stored date patterns, patient
 * fields, the hospital name, data group values and the current date. Each fill test joins two
 * halves, keys added to a TDoc and tagged runs placed on a page, where a run belongs to the key
 * whose name is its tag. The fill writes into the runs and the tests read the page back for
 * comparison. Keys and field values have to be in place before the fill.
 */
#include "document/storeddateformat.h"
#include "document/tdoc.h"
#include "document/tdocview.h"
#include "document/zlibbytes.h"

#include "tests/document/documentfixture.h"
#include "pageeditor/model/documentitem.h"
#include "pageeditor/model/documentstream.h"
#include "pageeditor/model/pagedocument.h"
#include "pageeditor/pageeditor.h"
#include "tests/support/programfixture.h"
#include "core/db/tdatabase.h"
#include "core/datamodule/tdmod.h"

#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <QtTest>

using namespace DocumentFixture;

namespace {

// Adds one stay under number Z1 and count 1, by which the tests look the patient up. The admission
// goes through DateTimeValue instead of being bound as ISO text.
bool addPatient(ProgramFixture &fixture, const QString &name, const QString &admitted)
{
    return fixture.database().exec(
        QStringLiteral("insert into EMR_DOC_EMR_INFO (ZhuYuanNo, RuYuanCount, PeopleName, RuYuanDate) "
                       "values ('Z1', 1, :name, :date)"),
        {{QStringLiteral(":name"), name},
         {QStringLiteral(":date"), fixture.db().DateTimeValue(QDateTime::fromString(admitted, Qt::ISODate))}});
}

// The text of every tagged item, by tag, over all areas and tables.
QMap<QString, QString> taggedTexts(const PageDocument &doc)
{
    // One text is kept per tag, so a second run with the same tag would replace the first; the
    // pages read here use each tag once.
    QMap<QString, QString> texts;
    // The lambda calls itself for tables inside cells, which needs a named std::function: an auto
    // lambda cannot use its own name while it is being initialised.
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
            texts[item.tag()] = item.text();
    };
    for (EditorArea area : {EditorArea::Header, EditorArea::Body, EditorArea::Footer})
        for (const DocumentItem &item : doc.items(area))
            visit(item);
    return texts;
}

// Adds one key for each case the fill tests tell apart. The group values are set directly on the
// document, with no database row behind them.
void addElements(TDoc &doc)
{
    TDocKey name = key(QStringLiteral("NAME"), QStringLiteral("数据字段"));
    name.DateFiled = QStringLiteral("姓名");
    TDocKey admitted = key(QStringLiteral("DATE"), QStringLiteral("数据字段"));
    admitted.DateFiled = QStringLiteral("入院日期");
    admitted.DateFiledTimeFormate = QStringLiteral("yyyy-mm-dd");
    // The date pattern sits on the name field, whose value is no date; the tests expect the name
    // itself, 张三, and not an empty or formatted text.
    TDocKey notDate = key(QStringLiteral("NOTDATE"), QStringLiteral("数据字段"));
    notDate.DateFiled = QStringLiteral("姓名");
    notDate.DateFiledTimeFormate = QStringLiteral("yyyy-mm-dd");
    TDocKey time = key(QStringLiteral("TIME"), QStringLiteral("时间数据"));
    time.TimeFormate = QStringLiteral("yyyy");
    TDocKey hospital = key(QStringLiteral("HOSP"), QStringLiteral("医院名称"));
    TDocKey group = key(QStringLiteral("GROUP"), QStringLiteral("数据组"));
    group.DateGroupNo = QStringLiteral("S.01");
    TDocKey free = key(QStringLiteral("FREE"), QStringLiteral("自由输入"));
    for (const TDocKey &k : {name, admitted, notDate, time, hospital, group, free})
        doc.AddKey(k);
    // Two values share group S.01 and the fill is expected to show the later one. Each comma turns
    // into a blank and the ends are trimmed: 咳嗽,发热, 三天 becomes 咳嗽 发热  三天, with two blanks where a
    // blank followed the comma.
    doc.DataGroupValues = {{QStringLiteral("S.01"), {}, {}, {}, QStringLiteral("first")},
                           {QStringLiteral("S.01"), {}, {}, {}, QStringLiteral(" 咳嗽,发热, 三天 ")}};
}

// The elements spread over header, a nested table in the body and the footer.
void placeElements(PageDocument &page)
{
    // Every tagged run starts as 旧, so a run that a fill skips can be told from one it wrote.
    QTextCursor header(page.area(EditorArea::Header));
    page.insertText(header, QStringLiteral("旧"), 1, QStringLiteral("HOSP"));
    QTextCursor body(page.area(EditorArea::Body));
    page.insertText(body, QStringLiteral("旧"), 1, QStringLiteral("NAME"));
    page.insertText(body, QStringLiteral(" "), 0);
    page.insertText(body, QStringLiteral("旧"), 1, QStringLiteral("FREE"));
    page.insertText(body, QStringLiteral(" "), 0);
    page.insertText(body, QStringLiteral("旧"), 1, QStringLiteral("UNKNOWN"));
    QTextTable *outer = page.insertTable(body, 1, 2);
    QTextCursor cell = outer->cellAt(0, 1).firstCursorPosition();
    // The inner table sits in the second cell of the outer one, so DATE and GROUP are reached only
    // by a walk that goes down through two tables.
    QTextTable *inner = page.insertTable(cell, 1, 1);
    QTextCursor innerCell = inner->cellAt(0, 0).firstCursorPosition();
    page.insertText(innerCell, QStringLiteral("旧"), 1, QStringLiteral("DATE"));
    page.insertText(innerCell, QStringLiteral(" "), 0);
    page.insertText(innerCell, QStringLiteral("旧"), 1, QStringLiteral("GROUP"));
    QTextCursor footer(page.area(EditorArea::Footer));
    page.insertText(footer, QStringLiteral("旧"), 1, QStringLiteral("TIME"));
    page.insertText(footer, QStringLiteral(" "), 0);
    page.insertText(footer, QStringLiteral("旧"), 1, QStringLiteral("NOTDATE"));
}

}

class TestFilling : public QObject {
    Q_OBJECT
private slots:
    void datePatterns_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");
        QTest::newRow("date and time") << "yyyy-mm-dd hh:nn:ss" << "2026-03-04 15:07:09";
        // After hours mm means minutes, 07 at 15:07:09, while in the next row mm stands alone and
        // gives the month, 03.
        QTest::newRow("minutes after hours") << "hh:mm" << "15:07";
        QTest::newRow("month alone") << "mm" << "03";
        QTest::newRow("upper case") << "YYYY-MM-DD HH:NN" << "2026-03-04 15:07";
        QTest::newRow("Chinese") << "yyyy年m月d日" << "2026年3月4日";
        QTest::newRow("two-digit year") << "yy/mm/dd" << "26/03/04";
        QTest::newRow("quoted") << "yyyy\"年\"" << "2026年";
        QTest::newRow("empty") << "" << "";
    }
    void datePatterns()
    {
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        // Month 3, day 4, hour 15, minute 7 and second 9 all differ, so a part taken for another
        // shows up in the result.
        QCOMPARE(StoredDateFormat::format(QDateTime(QDate(2026, 3, 4), QTime(15, 7, 9)), stored), shown);
    }

    void fillPerKind_data()
    {
        TestDatabase::addBackendColumn();
        QTest::addColumn<QString>("program");
        QTest::addColumn<bool>("refreshing");
        for (const QString &backend : TestDatabase::backendNames()) {
            for (const char *program : {"doctordesk", "warddesk", "admindesk"}) {
                QTest::newRow(qPrintable(backend + "/" + program)) << backend << program << false;
                QTest::newRow(qPrintable(backend + "/" + program + "/refreshing")) << backend << program << true;
            }
        }
    }
    void fillPerKind()
    {
        QFETCH(QString, program);
        QFETCH(bool, refreshing);
        ProgramFixture fixture(program);
        QVERIFY2(fixture.isValid(), qPrintable(fixture.error()));
        QVERIFY2(addPatient(fixture, QStringLiteral("  张三 "), QStringLiteral("2026-01-02T08:30:00")),
                 qPrintable(fixture.database().error()));
        QVERIFY(fixture.database().exec(QStringLiteral("update EMR_HOSPITALSET set hospital = :h"),
                                        {{QStringLiteral(":h"), QStringLiteral("市医院")}}));
        // The flag is set before the document context is taken from DMod; with it on, the run of
        // the current time keeps its old text.
        DMod->Refreshing = refreshing;
        TDoc doc(ProgramProfile::current(), TDMod::DocumentContextOf(DMod), codecLibrary());
        doc.ZhuYuanNo = QStringLiteral("Z1");
        // The count is left empty and LoadPatientFields has to find it from the stay number; Z1
        // has a single row, with count 1.
        doc.RuYuanCount = QString();
        doc.LoadPatientFields();
        QCOMPARE(doc.RuYuanCount, QStringLiteral("1"));
        addElements(doc);
        PageEditor editor;
        placeElements(*editor.document());

        TDocView::FillElements(doc, editor);

        const QMap<QString, QString> texts = taggedTexts(*editor.document());
        const ProgramProfile &profile = ProgramProfile::current();
        // A program whose profile does not fill elements must leave every run alone, in header,
        // footer and nested cells too, so the checks for each kind do not apply to it.
        if (!profile.fillsElements) {
            QVERIFY(std::all_of(texts.cbegin(), texts.cend(), [](const QString &t) { return t == QStringLiteral("旧"); }));
            return;
        }
        QCOMPARE(texts.value("NAME"), QStringLiteral("张三"));
        QCOMPARE(texts.value("DATE"), QStringLiteral("2026-01-02"));
        QCOMPARE(texts.value("NOTDATE"), QStringLiteral("张三"));
        QCOMPARE(texts.value("TIME"), refreshing ? QStringLiteral("旧") : QString::number(QDate::currentDate().year()));
        QCOMPARE(texts.value("HOSP"), QStringLiteral("市医院"));
        // Filling data groups is a profile setting of its own: a program may fill the other kinds
        // and still leave this run as it was.
        QCOMPARE(texts.value("GROUP"), profile.fillsDataGroupElements ? QStringLiteral("咳嗽 发热  三天") : QStringLiteral("旧"));
        QCOMPARE(texts.value("FREE"), QStringLiteral("旧"));
        QCOMPARE(texts.value("UNKNOWN"), QStringLiteral("旧"));
        QCOMPARE(fixture.messages().count(), 0);
    }

    void patientWithoutRow_data() { TestDatabase::addBackendRows(); }
    void patientWithoutRow()
    {
        ProgramFixture fixture;
        QVERIFY2(fixture.isValid(), qPrintable(fixture.error()));
        TDoc doc(ProgramProfile::current(), TDMod::DocumentContextOf(DMod), codecLibrary());
        doc.SetPatient(QStringLiteral("nobody"), QStringLiteral("1"));
        // A patient without a row still gets a list of more than ten named fields, all with empty
        // values, and not an empty list.
        QVERIFY(doc.PatientFields.size() > 10);
        QVERIFY(std::all_of(doc.PatientFields.cbegin(), doc.PatientFields.cend(),
                            [](const TDoc::TMyFiledDate &f) { return f.value.isEmpty(); }));
        QCOMPARE(doc.PatientFields.first().name, QStringLiteral("住院号"));
    }

    void commasOnly()
    {
        TDoc doc(ProgramProfile::forProgram(QStringLiteral("doctordesk")), TDMod::DocumentContextOf(DMod), QStringLiteral("/none"));
        TDocKey group = key(QStringLiteral("G"), QStringLiteral("数据组"));
        group.DateGroupNo = QStringLiteral("S.02");
        doc.AddKey(group);
        // With commas turned into blanks and the ends trimmed, nothing is left of this value: it
        // is the case of a group that has an entry but no text.
        doc.DataGroupValues = {{QStringLiteral("S.02"), {}, {}, {}, QStringLiteral(" , ,, ")}};
        PageDocument page;
        writeElements(page, QStringLiteral("x"), {QStringLiteral("G")});

        doc.FillElements(page);

        // The page editor keeps an emptied tagged item once its fix lands; until then the item
        // goes with its text, and what stays must not carry the old text.
        QVERIFY(!page.area(EditorArea::Body)->toPlainText().contains(QStringLiteral("G-text")));
    }

    void refill_data()
    {
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("inCell");
        QTest::addColumn<bool>("changes");
        for (bool inCell : {false, true}) {
            const QString place = inCell ? QStringLiteral(" in a cell") : QString();
            auto row = [&](const char *name) -> QTestData & { return QTest::newRow(qPrintable(name + place)); };
            row("same value") << "张三" << "张三" << inCell << false;
            row("other value") << "张三" << "李四" << inCell << true;
            // The value is trimmed before it is compared with the run, so padding alone counts as
            // no change.
            row("value padded") << "张三" << " 张三 " << inCell << false;
            row("longer value") << "张三" << "张三丰" << inCell << true;
            row("shorter value") << "张三" << "张" << inCell << true;
        }
    }
    // Refilling what a run already shows leaves the record unmodified and its undo history as it was.
    void refill()
    {
        QFETCH(QString, shown);
        QFETCH(QString, value);
        QFETCH(bool, inCell);
        QFETCH(bool, changes);
        TDoc doc(ProgramProfile::forProgram(QStringLiteral("doctordesk")), TDMod::DocumentContextOf(DMod), QStringLiteral("/none"));
        TDocKey name = key(QStringLiteral("N"), QStringLiteral("数据字段"));
        name.DateFiled = QStringLiteral("姓名");
        doc.AddKey(name);
        doc.PatientFields = {{QStringLiteral("姓名"), value}};
        PageDocument page;
        QTextDocument *body = page.area(EditorArea::Body);
        QTextCursor c(body);
        if (inCell)
            c = page.insertTable(c, 1, 2)->cellAt(0, 1).firstCursorPosition();
        page.insertText(c, QStringLiteral("患者"), 0);
        page.insertText(c, shown, 1, QStringLiteral("N"));
        page.insertText(c, QStringLiteral("入院"), 0);
        // Building the page has already marked it modified and added undo steps, so the flag is
        // cleared and the steps are counted just before the fill; what differs afterwards comes
        // from the fill.
        body->setModified(false);
        const int steps = body->availableUndoSteps();
        const QString before = body->toPlainText();

        doc.FillElements(page);

        // Only the run itself may change: 患者张三入院 with the value 李四 has to become 患者李四入院, and the
        // untagged text on both sides stays.
        QCOMPARE(body->toPlainText(), QString(before).replace(shown, value.trimmed()));
        QCOMPARE(taggedTexts(page).value("N"), value.trimmed());
        QCOMPARE(body->isModified(), changes);
        if (!changes) {
            QCOMPARE(body->availableUndoSteps(), steps);
            return;
        }
        // One undo must bring back the whole old text, so a replacement has to be a single undo
        // step and not a removal followed by a separate insertion.
        body->undo();
        QCOMPARE(body->toPlainText(), before);
    }

    // Two keys of one tag in different groups: the element takes the first one's field, as FindKey
    // finds it.
    void firstKeyOfATag()
    {
        TDoc doc(ProgramProfile::forProgram(QStringLiteral("doctordesk")), TDMod::DocumentContextOf(DMod), QStringLiteral("/none"));
        TDocKey name = key(QStringLiteral("N"), QStringLiteral("数据字段"));
        name.DateFiled = QStringLiteral("姓名");
        // The copy keeps the tag N and differs in field and group number; that other number makes
        // AddKey open a second group.
        TDocKey sex = name;
        sex.DateFiled = QStringLiteral("性别");
        sex.DateGroupNo = QStringLiteral("S.01");
        doc.AddKey(name);
        doc.AddKey(sex);
        QCOMPARE(doc.Groups.size(), 2);
        // 性别 comes first in the list, so a search led by the order of the fields instead of the
        // keys would give 男.
        doc.PatientFields = {{QStringLiteral("性别"), QStringLiteral("男")}, {QStringLiteral("姓名"), QStringLiteral("张三")}};
        PageDocument page;
        writeElements(page, QStringLiteral("患者"), {QStringLiteral("N")});

        doc.FillElements(page);
        QCOMPARE(taggedTexts(page).value("N"), QStringLiteral("张三"));
        // With the first key's field gone the run keeps 张三; the fill does not move on to the
        // second key, though its field 性别 has a value.
        doc.PatientFields = {{QStringLiteral("性别"), QStringLiteral("男")}};
        doc.FillElements(page);
        QCOMPARE(taggedTexts(page).value("N"), QStringLiteral("张三"));
    }

    void insertSubTemplate_data()
    {
        TestDatabase::addBackendColumn();
        QTest::addColumn<bool>("packed");
        for (const QString &backend : TestDatabase::backendNames()) {
            QTest::newRow(qPrintable(backend + "/plain")) << backend << false;
            QTest::newRow(qPrintable(backend + "/packed")) << backend << true;
        }
    }
    void insertSubTemplate()
    {
        QFETCH(bool, packed);
        ProgramFixture fixture;
        QVERIFY2(fixture.isValid(), qPrintable(fixture.error()));
        QVERIFY(addPatient(fixture, QStringLiteral("李四"), QStringLiteral("2026-01-02T08:30:00")));
        PageDocument sub;
        QTextCursor c(sub.area(EditorArea::Body));
        sub.insertText(c, QStringLiteral("主诉："), 0);
        sub.insertText(c, QStringLiteral("旧"), 1, QStringLiteral("NAME"));
        const QByteArray stream = DocumentStream::save(sub);
        QVERIFY(fixture.database().exec(QStringLiteral("insert into EMR_SUBMB (SUBMBBH, SUBMB) values ('5', :b)"),
                                        {{QStringLiteral(":b"), packed ? zlibOf(stream) : stream}}));
        QVERIFY(fixture.database().exec(QStringLiteral("insert into EMR_SUBMB (SUBMBBH, SUBMB) values ('6', 'junk')")));
        TDoc doc(ProgramProfile::current(), TDMod::DocumentContextOf(DMod), codecLibrary());
        doc.SetPatient(QStringLiteral("Z1"), QStringLiteral("1"));
        addElements(doc);
        PageEditor target;
        writeElements(*target.document(), QStringLiteral("前文后文"), {});
        QTextCursor caret(target.document()->area(EditorArea::Body));
        caret.setPosition(2);
        target.setTextCursor(caret);

        QVERIFY(TDocView::InsertSubTemplate(doc, target, QStringLiteral("5")));

        QCOMPARE(target.document()->area(EditorArea::Body)->toPlainText(), QStringLiteral("前文主诉：李四后文"));
        QVERIFY(!TDocView::InsertSubTemplate(doc, target, QStringLiteral("6")));
        QCOMPARE(fixture.messages().texts(), QStringList{QStringLiteral("病历解压缩失败！")});
        // A single undo takes back insertion and fill together. It also shows that the refused
        // number 6 left no undo step, as that step would have been undone first.
        target.undo();
        QCOMPARE(target.document()->area(EditorArea::Body)->toPlainText(), QStringLiteral("前文后文"));
    }
};

// QTEST_MAIN supplies main and runs the private slots, each with the rows of its _data slot. The
// moc include stays below the class because a Q_OBJECT class in a .cpp file needs its generated
// code compiled there.
QTEST_MAIN(TestFilling)
#include "test_filling.moc"
