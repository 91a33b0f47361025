/*
 * Drives the record editor window by clicks and keystrokes against a test database and checks what
 * each save leaves in the record table, the log rows and the window itself. A test builds its own
 * RecordWorld, seeds rows, opens or creates a record, edits it, and then compares the messages
 * shown with the stored columns and the state of the tab. Message boxes are answered by a shared
 * responder, which has to be in place before the click that raises them. The helpers ahead of the
 * tests build bodies with tagged tables and read the patient's data groups back through a fresh
 * TDoc, so fills and saves can be compared as comma-separated text.
 */
#include "editor/record/Frm_Edit.h"
#include "editor/record/Frm_EditSub.h"

#include "tests/recordeditor/answers.h"
#include "tests/recordeditor/recordfixture.h"
#include "tests/support/otherseat.h"
#include "tests/support/refusal.h"

#include "core/datamodule/tdmod.h"
#include "core/db/tdatabase.h"
#include "document/tdoc.h"
#include "pageeditor/model/documentitem.h"
#include "pageeditor/model/documentstream.h"
#include "pageeditor/model/pagedocument.h"
#include "pageeditor/pageeditor.h"

#include <QComboBox>
#include <QSemaphore>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QThread>
#include <QLineEdit>
#include <QMutex>
#include <QPushButton>
#include <QTextCursor>
#include <QTextTable>
#include <QTabWidget>
#include <QtTest>
#include <thread>

// Qt Test runs each private slot as a test and calls the slot of the same name with _data first,
// so the two names of a pair must stay in step. Tests that vary only by backend fill their table
// inline; those with further columns do it further down.
class TestRecordSave : public QObject {
    Q_OBJECT
private slots:
    void firstSave_data();
    void firstSave();
    void laterSave_data() { TestDatabase::addBackendRows(); }
    void laterSave();
    void saveAndLogRowTogether_data();
    void saveAndLogRowTogether();
    void pageNumbersWithTheRecord_data();
    void pageNumbersWithTheRecord();
    void refusedSaveKeepsTheText_data();
    void refusedSaveKeepsTheText();
    void secondSeatIsRefused_data() { TestDatabase::addBackendRows(); }
    void secondSeatIsRefused();
    void seatsSavingAtOnceLoseNothing_data() { TestDatabase::addBackendRows(); }
    void seatsSavingAtOnceLoseNothing();
    void damagedBodyOpensReadOnly_data() { TestDatabase::addBackendRows(); }
    void damagedBodyOpensReadOnly();
    void newRecordsOfOneNameAtOnce_data() { TestDatabase::addBackendRows(); }
    void newRecordsOfOneNameAtOnce();
    void basicInformation_data() { TestDatabase::addBackendRows(); }
    void basicInformation();
    void fillParts_data();
    void fillParts();
    void refusesTablesInCells_data() { TestDatabase::addBackendRows(); }
    void refusesTablesInCells();
    void selectionAsDataGroup_data() { TestDatabase::addBackendRows(); }
    void selectionAsDataGroup();
    void typicalCase_data() { TestDatabase::addBackendRows(); }
    void typicalCase();
    void savedAsPersonalTemplate_data() { TestDatabase::addBackendRows(); }
    void savedAsPersonalTemplate();
};

namespace {

const QString kItem = QStringLiteral("62");

// One top-level table per entry: its tag, its rows and columns and the text items of each cell.
struct TableShape {
    // Set as the tag of the table item. It links the table to the group with the same UID in
    // Emr_DataGroup, so 000001 stands for group S.01.
    QString uid;
    int rows;
    int columns;
    // Each item starts as the text t, so a cell with 3 holds t, t, t until stored values replace
    // them.
    int itemsPerCell;
};

// Builds a document in memory and returns it in the stream form that records and templates store.
// The tables follow a heading text in list order, and their tags are set in a second pass once all
// items exist.
QByteArray tablesBody(const QList<TableShape> &tables)
{
    PageDocument doc;
    QTextCursor c(doc.area(EditorArea::Body));
    doc.insertText(c, QStringLiteral("基础信息"), 0);
    for (const TableShape &shape : tables) {
        // Starts from the document end, so each paragraph and table lands behind everything built
        // before, wherever the last insertion left the cursor.
        c.movePosition(QTextCursor::End);
        doc.insertParagraph(c, 0);
        QTextTable *table = doc.insertTable(c, shape.rows, shape.columns);
        for (int r = 0; r < shape.rows; ++r)
            for (int col = 0; col < shape.columns; ++col) {
                // For three items the style numbers run 0, 2, 0.
                QTextCursor cell = table->cellAt(r, col).firstCursorPosition();
                // Runs of alternating styles stay apart as items.
                for (int i = 0; i < shape.itemsPerCell; ++i)
                    doc.insertText(cell, QStringLiteral("t"), i % 2 == 0 ? 0 : 2);
            }
        c.movePosition(QTextCursor::End);
    }
    // Counts tables only, so the heading text does not shift the match between the nth table and
    // the nth shape. More table items than shapes would run past the end of the list.
    int n = 0;
    for (DocumentItem item : doc.items(EditorArea::Body))
        if (item.isTable())
            item.setTag(tables.at(n++).uid);
    return DocumentStream::save(doc);
}

// Replaces the whole group list with three known groups, so a test can rely on 000001, 000002 and
// 000003 leading to S.01, S.03 and S.07. The chain stops at the first failing statement and
// returns false.
bool addGroups(RecordWorld &w)
{
    return w.exec(QStringLiteral("delete from Emr_DataGroup"))
           && w.exec(QStringLiteral("insert into Emr_DataGroup (EMR_DataGroupID, EMR_DataGroup, IsCustom, IsUse, "
                                    "BelongDataGroupid, UID) values ('S.01', '主诉', 0, 1, '', '000001'), "
                                    "('S.03', '现病史', 0, 1, '', '000002'), ('S.07', '诊断', 0, 1, '', '000003')"));
}

// The patient's stored values, written as the document object writes them.
bool storeValues(RecordWorld &w, const QList<QPair<QString, QString>> &values)
{
    // The group layout is built before any text is set in it. The tests run addGroups first, so
    // the groups are already in the table by then.
    TDoc doc(ProgramProfile::current(), TDMod::DocumentContextOf(DMod));
    doc.BuildDataGroupXml();
    for (const auto &v : values)
        doc.SetDataGroupText(v.first, v.second);
    // This is a plain insert for admission 1, not an update. A test that wants to store other
    // values deletes the old row first, as basicInformation does.
    return w.exec(QStringLiteral("insert into EMR_DataGroupInfo (ZhuYuanNo, RuYuanCount, DataGroupXML) "
                                 "values (:zyh, 1, :xml)"),
                  {{":zyh", RecordWorld::Patient}, {":xml", QString::fromUtf8(doc.WorkingDataGroupXml())}});
}

// Reads the column afresh and lets a new TDoc pick out one group, so the result does not depend on
// anything an open window holds. The query goes by patient alone, which is enough because the
// tests seed one row at most.
QString storedValue(RecordWorld &w, const QString &id)
{
    TDoc doc(ProgramProfile::current(), TDMod::DocumentContextOf(DMod));
    doc.SetWorkingDataGroupXml(
        w.value(QStringLiteral("select DataGroupXML from EMR_DataGroupInfo where ZhuYuanNo = :zyh"),
                {{":zyh", RecordWorld::Patient}})
            .toString()
            .toUtf8());
    return doc.GetDataGroupText(id);
}

// Flattens one table into its item texts, by row, then cell, then item. A 1 by 2 table with one
// item per cell therefore gives two entries, just like one cell with two items, and can be
// compared directly with the parts of a group value. A tableNo beyond the last table gives an
// empty list.
QStringList cellTexts(const PageEditor &editor, int tableNo)
{
    QStringList texts;
    int n = 0;
    for (const DocumentItem &table : editor.document()->items(EditorArea::Body)) {
        // The counter moves only on tables, because the test for a text item ends the condition
        // before n++ is reached.
        if (!table.isTable() || n++ != tableNo)
            continue;
        for (int r = 0; r < table.rowCount(); ++r)
            for (int c = 0; c < table.columnCount(); ++c)
                for (const DocumentItem &item : table.cellItems(r, c))
                    texts << item.text();
    }
    return texts;
}

} // namespace

// Five cases per backend. The record is expected to stay unstored in just two of them: the name
// box cancelled and the replacement declined.
void TestRecordSave::firstSave_data()
{
    TestDatabase::addBackendColumn();
    QTest::addColumn<bool>("copies"); // the template asks for the name
    QTest::addColumn<bool>("nameOk");
    QTest::addColumn<bool>("existing"); // a record of that name is there
    // Kept as an int and cast back to MessageButton in the test. It matters only in the rows with
    // an existing record, since the other rows should not raise the question.
    QTest::addColumn<int>("replaceAnswer");
    QTest::addColumn<bool>("stored");
    for (const QString &backend : TestDatabase::backendNames()) {
        // Hands back the address of the row, because a lambda with a deduced return type would
        // return the row by value, and a QTestData cannot be copied. The backend goes in first, so
        // the values that callers append line up with the columns after it.
        auto row = [&](const char *name) {
            return &(QTest::newRow(qPrintable(backend + QLatin1Char(' ') + QLatin1String(name))) << backend);
        };
        *row("name cancelled") << true << false << false << int(MessageButton::Yes) << false;
        *row("name given") << true << true << false << int(MessageButton::Yes) << true;
        *row("replacement declined") << false << true << true << int(MessageButton::No) << false;
        *row("replacement accepted") << false << true << true << int(MessageButton::Yes) << true;
        *row("new record") << false << true << false << int(MessageButton::Yes) << true;
    }
}

// Saves a record made from a template for the first time and checks that the outcome is whole:
// row, log entry, record number, tab title and modified mark either all move on or all stay as
// they were.
void TestRecordSave::firstSave()
{
    QFETCH(bool, copies);
    QFETCH(bool, nameOk);
    QFETCH(bool, existing);
    QFETCH(int, replaceAnswer);
    QFETCH(bool, stored);
    RecordWorld w;
    QVERIFY2(w.isValid(), qPrintable(w.error()));
    // The closing 2 is expected back below as the GKBZ of the stored record.
    QVERIFY(w.addTemplate(10, QStringLiteral("病程记录"), 3, copies, 2));
    // Carries the same name as the new record, which is what makes the save ask about replacing.
    // When the user agrees, the tab must take over number 40 instead of getting a new one.
    if (existing)
        QVERIFY(
            w.addRecord(QStringLiteral("EMR_BGBLB"), 40, 3, QStringLiteral("病程记录"), RecordWorld::stream("old")));
    // Taken before the save, so a replacement can be told from an insert: the count stays equal in
    // the first case and grows by one in the second.
    const int before = w.count(QStringLiteral("select count(*) from EMR_BGBLB"));

    Tfm_Edit frame(nullptr, TDMod::DocumentContextOf(DMod));
    int changed = 0;
    connect(&frame, &Tfm_Edit::recordsChanged, this, [&] { ++changed; });
    frame.NewRecord(10);
    Tfm_Edit::TTabInfo *tab = frame.TabList().first();
    QCOMPARE(tab->RecordName, copies ? QStringLiteral("病程记录1") : QStringLiteral("病程记录"));
    tab->Page->Editor()->setFocus();
    // One keystroke makes the page modified, so the check after the save can tell a cleared mark
    // from one that was never set.
    QTest::keyClicks(tab->Page->Editor(), QStringLiteral("w"));

    QStringList asked;
    // Notes for each message and name box whether a transaction was open while the user was being
    // asked. An open one would keep its locks for as long as the user takes to answer.
    QList<bool> inTransaction;
    MessageService::setResponder([&](const MessageRequest &request) {
        asked << request.text;
        inTransaction << DMod->DataBase->InTransaction();
        // Only the replacement question gets the answer from the data row; other messages are
        // answered with Ok.
        return request.text.contains(QStringLiteral("确定替换")) ? MessageButton(replaceAnswer) : MessageButton::Ok;
    });
    // Set up ahead of the click, because the name box is expected to open while the save is still
    // running and has to be answered from there.
    auto watch = whenShown(QStringLiteral("fm_Input"), [&](QWidget *box) {
        inTransaction << DMod->DataBase->InTransaction();
        QCOMPARE(box->findChild<QLineEdit *>(QStringLiteral("Edit1"))->text(), QStringLiteral("病程记录1"));
        // Button1 accepts the offered name and Button2 cancels, matching the rows "name given" and
        // "name cancelled".
        box->findChild<QPushButton *>(nameOk ? QStringLiteral("Button1") : QStringLiteral("Button2"))->click();
    });
    frame.btn_Save->click();
    // The responder above refers to local variables by reference, so it is replaced before they go
    // out of scope.
    MessageService::setResponder([](const MessageRequest &) { return MessageButton::Ok; });

    QVERIFY(!inTransaction.contains(true));
    QCOMPARE(tab->IsNewRecord, stored ? 0 : 1);
    QCOMPARE(tab->Page->IsModified(), !stored);
    QCOMPARE(asked.contains(QStringLiteral("保存成功！")), stored);
    QCOMPARE(changed, stored ? 1 : 0);
    const QString name = copies ? QStringLiteral("病程记录1") : QStringLiteral("病程记录");
    if (!stored) {
        QCOMPARE(w.count(QStringLiteral("select count(*) from EMR_BGBLB")), before);
        // While the record is new, DocNo still holds the template's number 10; a stored save puts
        // the record's BH in its place.
        QCOMPARE(tab->DocNo, QStringLiteral("10"));
        QVERIFY(w.fixture().logRows().isEmpty());
        return;
    }
    const int bh = tab->DocNo.toInt();
    QCOMPARE(w.count(QStringLiteral("select count(*) from EMR_BGBLB")), existing ? before : before + 1);
    if (existing)
        QCOMPARE(bh, 40);
    QCOMPARE(w.count(QStringLiteral("select GKBZ from EMR_BGBLB where BH = :bh"), {{":bh", bh}}), 2);
    QCOMPARE(w.count(QStringLiteral("select showPageNo from EMR_BGBLB where BH = :bh"), {{":bh", bh}}), 0);
    QCOMPARE(w.value(QStringLiteral("select BLMC from EMR_BGBLB where BH = :bh"), {{":bh", bh}}).toString(), name);
    QCOMPARE(frame.AdvOfficePager1->tabText(0), name);
    // The entry reads 新增 for a replacement too, as the tab held a new record in both cases.
    QCOMPARE(w.fixture().logRows(), QStringList{QStringLiteral("医生工作站|病历编辑|新增|住院号:Z100 住院次数:1 的 ")
                                                + name + QStringLiteral("|王医生|1001")});
    // From its first save on the tab is the record's: opening it again finds it.
    frame.OpenRecord(bh, false);
    QCOMPARE(frame.TabList().size(), 1);
}

// Saves a record that is already stored, where one success message and no question is expected.
// The row starts with showPageNo 1 and GKBZ 2 and must end with 0 in both, so the save has to
// write settings that are off as well as those that are on.
void TestRecordSave::laterSave()
{
    RecordWorld w;
    QVERIFY2(w.isValid(), qPrintable(w.error()));
    QVERIFY(w.addRecord(QStringLiteral("EMR_BGBLB"), 8, 3, QStringLiteral("首程"), RecordWorld::stream("a")));
    QVERIFY(w.exec(QStringLiteral("update EMR_BGBLB set showPageNo = 1, GKBZ = 2 where BH = 8")));
    Tfm_Edit frame(nullptr, TDMod::DocumentContextOf(DMod));
    frame.OpenRecord(8, false);
    Tfm_Edit::TTabInfo *tab = frame.TabList().first();
    // The entry mirrors showPageNo: the 1 written to the row above opens it checked.
    QVERIFY(frame.findChild<QAction *>(QStringLiteral("N47"))->isChecked());
    tab->Page->Editor()->setFocus();
    QTest::keyClicks(tab->Page->Editor(), QStringLiteral("b"));
    frame.N47->trigger(); // a second click on the checked entry clears it
    // Created after the record is open, so only the messages of the save are counted.
    Answers answers;
    frame.btn_Save->click();
    QCOMPARE(answers.texts(), QStringList{QStringLiteral("保存成功！")});
    QCOMPARE(w.count(QStringLiteral("select showPageNo from EMR_BGBLB where BH = 8")), 0);
    QCOMPARE(w.count(QStringLiteral("select GKBZ from EMR_BGBLB where BH = 8")), 0);
    QCOMPARE(w.fixture().logRows(),
             QStringList{QStringLiteral("医生工作站|病历编辑|修改|住院号:Z100 住院次数:1 的 首程|王医生|1001")});
    QVERIFY(!tab->Page->IsModified());
}

// Each row pairs a statement that breaks the schema with the one that undoes it, so the same save
// can be run once against a failing database and once against a working one.
void TestRecordSave::saveAndLogRowTogether_data()
{
    TestDatabase::addBackendColumn();
    QTest::addColumn<QString>("broken");   // what makes a step of the save fail
    QTest::addColumn<QString>("mended");
    QTest::addColumn<QString>("message");  // how the one warning begins
    for (const QString &backend : TestDatabase::backendNames()) {
        // Only the log table is missing here, so the record itself could still be written; the
        // test then shows that this write does not survive without its log row.
        QTest::newRow(qPrintable(backend + " log row")) << backend << "alter table EMR_RZ rename to EMR_RZ_gone"
                                                        << "alter table EMR_RZ_gone rename to EMR_RZ"
                                                        << "保存失败：保存到表“EMR_RZ";
        // A read the save depends on (another seat's long write or a lost connection alike).
        QTest::newRow(qPrintable(backend + " record read"))
            << backend << "alter table EMR_BGBLB rename column BLMC to BLMC_gone"
            << "alter table EMR_BGBLB rename column BLMC_gone to BLMC" << "保存失败：读取表“EMR_BGBLB”失败：";
    }
}

// A step of the save fails (the log row cannot be written, a read it depends on fails): one warning
// says so and never "保存成功！"; the record keeps what it held, the text stays in the window; once
// the step works again the same save stores both.
void TestRecordSave::saveAndLogRowTogether()
{
    QFETCH(QString, broken);
    QFETCH(QString, mended);
    QFETCH(QString, message);
    RecordWorld w;
    QVERIFY2(w.isValid(), qPrintable(w.error()));
    QVERIFY(w.addRecord(QStringLiteral("EMR_BGBLB"), 8, 3, QStringLiteral("首程"), RecordWorld::stream("a")));
    QVERIFY(w.exec(QStringLiteral("update EMR_BGBLB set showPageNo = 1 where BH = 8")));
    Tfm_Edit frame(nullptr, TDMod::DocumentContextOf(DMod));
    frame.OpenRecord(8, false);
    Tfm_Edit::TTabInfo *tab = frame.TabList().first();
    tab->Page->Editor()->setFocus();
    QTest::keyClicks(tab->Page->Editor(), QStringLiteral("typed"));
    // Broken only now, with the record open and edited, so the failure falls on the save and not
    // on the opening.
    QVERIFY(w.exec(broken));
    {
        // The block ends this Answers before the next one is created, which keeps the messages of
        // the two saves apart.
        Answers answers;
        frame.btn_Save->click();
        QCOMPARE(answers.texts().size(), 1);
        QVERIFY2(answers.texts().last().startsWith(message), qPrintable(answers.texts().join('|')));
        QCOMPARE(answers.icons().first(), MessageIcon::Warning);
    }
    // Mended ahead of the checks and the second save, which need the schema whole.
    QVERIFY(w.exec(mended));
    // XGBB goes up by one with each successful save. It may still be null on a record that was
    // never saved, which coalesce turns into 0; after the save that works it is 1.
    QCOMPARE(w.count(QStringLiteral("select coalesce(XGBB, 0) from EMR_BGBLB where BH = 8")), 0);
    QCOMPARE(w.count(QStringLiteral("select showPageNo from EMR_BGBLB where BH = 8")), 1);
    QVERIFY(w.fixture().logRows().isEmpty());
    QVERIFY(tab->Page->IsModified());
    QVERIFY(RecordWorld::shown(*tab->Page->Editor()).contains(QStringLiteral("typed")));
    Answers answers;
    frame.btn_Save->click();
    QCOMPARE(answers.texts(), QStringList{QStringLiteral("保存成功！")});
    QCOMPARE(w.count(QStringLiteral("select XGBB from EMR_BGBLB where BH = 8")), 1);
    QCOMPARE(w.fixture().logRows().size(), 1);
}

void TestRecordSave::pageNumbersWithTheRecord_data()
{
    TestDatabase::addBackendColumn();
    // The two cases fail at different depths. A new record has already been inserted when its GKBZ
    // update is refused, so that insert must be undone; a stored record must lose only the update
    // of its text.
    QTest::addColumn<bool>("isNew");
    for (const QString &backend : TestDatabase::backendNames()) {
        QTest::newRow(qPrintable(backend + " new record")) << backend << true;
        QTest::newRow(qPrintable(backend + " stored record")) << backend << false;
    }
}

// The page-number form (GKBZ) is stored in the transaction of its record: when it cannot be written
// the save stops with one warning, stores neither the record nor its log row and keeps the text to
// be saved.
void TestRecordSave::pageNumbersWithTheRecord()
{
    QFETCH(bool, isNew);
    RecordWorld w;
    QVERIFY2(w.isValid(), qPrintable(w.error()));
    QVERIFY(w.addTemplate(10, QStringLiteral("病程记录"), 3, false, 2));
    QVERIFY(w.addRecord(QStringLiteral("EMR_BGBLB"), 8, 3, QStringLiteral("首程"), RecordWorld::stream("a")));
    TestDatabase &t = w.fixture().database();
    // Makes the database refuse just those updates of EMR_BGBLB that leave GKBZ at 2. Inserts and
    // other updates still pass, so the save fails partway and not at its first write.
    QVERIFY2(refuse(t, QStringLiteral("update"), QStringLiteral("EMR_BGBLB"), QStringLiteral("new.GKBZ = 2")),
             qPrintable(t.error()));
    const int before = w.count(QStringLiteral("select count(*) from EMR_BGBLB"));
    Tfm_Edit frame(nullptr, TDMod::DocumentContextOf(DMod));
    if (isNew)
        frame.NewRecord(10);
    else
        frame.OpenRecord(8, false);
    Tfm_Edit::TTabInfo *tab = frame.TabList().first();
    // Equals the refused value, so the save of stored record 8 runs into the refusal as well.
    tab->Page->PageNumberStyle = 2;
    tab->Page->Editor()->setFocus();
    QTest::keyClicks(tab->Page->Editor(), QStringLiteral("typed"));
    Answers answers;
    frame.btn_Save->click();
    QCOMPARE(answers.texts().size(), 1);
    QVERIFY2(answers.texts().first().startsWith(QStringLiteral("保存失败：")) && answers.texts().first().contains("EMR_BGBLB"),
             qPrintable(answers.texts().first()));
    QCOMPARE(answers.icons().first(), MessageIcon::Warning);
    QCOMPARE(w.count(QStringLiteral("select count(*) from EMR_BGBLB")), before);
    // For the stored record this shows that the text was undone along with the page number form.
    // For the new one, record 8 is merely a neighbour that must not be touched.
    QCOMPARE(w.count(QStringLiteral("select coalesce(XGBB, 0) from EMR_BGBLB where BH = 8")), 0);
    QVERIFY(w.fixture().logRows().isEmpty());
    QVERIFY(tab->Page->IsModified());
    // After a failed first save the tab must still count as new, so that a retry inserts the
    // record instead of updating a row that was rolled back.
    QCOMPARE(tab->IsNewRecord, isNew ? 1 : 0);
}

// A save that cannot write (the record deleted or its admission archived by another seat since it
// was opened) says why, keeps the tab, its text and its modified state; closing the tab asks again
// and a second failure keeps it open.
void TestRecordSave::refusedSaveKeepsTheText_data()
{
    TestDatabase::addBackendColumn();
    // SQL that runs after the record was opened, in the place of another seat; the reason column
    // holds the exact text expected after "保存失败：".
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("reason");
    for (const QString &backend : TestDatabase::backendNames()) {
        QTest::newRow(qPrintable(backend + " deleted")) << backend << "delete from EMR_BGBLB where BH = 8"
                                                        << "该病历已不存在（可能已被他人删除），修改的内容仍在窗口中";
        // The archive mark sits on the admission, so the record's own row is unchanged and the
        // save has to look beyond it.
        QTest::newRow(qPrintable(backend + " archived"))
            << backend << "update EMR_DOC_EMR_INFO set GuiDang = 1 where ZhuYuanNo = 'Z100'" << "患者已归档，病历不能修改";
    }
}

void TestRecordSave::refusedSaveKeepsTheText()
{
    QFETCH(QString, change);
    QFETCH(QString, reason);
    RecordWorld w;
    QVERIFY2(w.isValid(), qPrintable(w.error()));
    QVERIFY(w.addRecord(QStringLiteral("EMR_BGBLB"), 8, 3, QStringLiteral("首程"), RecordWorld::stream("a")));
    Tfm_Edit frame(nullptr, TDMod::DocumentContextOf(DMod));
    frame.OpenRecord(8, false);
    Tfm_Edit::TTabInfo *tab = frame.TabList().first();
    tab->Page->Editor()->setFocus();
    QTest::keyClicks(tab->Page->Editor(), QStringLiteral("typed"));
    // Direct SQL changes the row behind the window's back, so the window learns of it only when it
    // tries to save.
    QVERIFY(w.exec(change));
    {
        Answers answers;
        frame.btn_Save->click();
        QCOMPARE(answers.texts(), QStringList{QStringLiteral("保存失败：") + reason});
    }
    QCOMPARE(frame.TabList().size(), 1);
    QVERIFY(tab->Page->IsModified());
    QVERIFY(RecordWorld::shown(*tab->Page->Editor()).contains(QStringLiteral("typed")));
    {
        // Yes answers the question whether to save. That leads into the same failing save again,
        // so two messages are expected: the question and the refusal.
        Answers answers({MessageButton::Yes});
        QVERIFY(!frame.ClosePage(0));
        QCOMPARE(answers.texts().size(), 2);
        QVERIFY(answers.texts().first().startsWith(QStringLiteral("提示：病历没有保存")));
        QCOMPARE(answers.texts().last(), QStringLiteral("保存失败：") + reason);
    }
    QCOMPARE(frame.TabList().size(), 1);
    QVERIFY(RecordWorld::shown(*tab->Page->Editor()).contains(QStringLiteral("typed")));
    // No gives up the typed text, and only then may the tab close.
    Answers discard({MessageButton::No});
    QVERIFY(frame.ClosePage(0));
    QCOMPARE(frame.TabList().size(), 0);
}

// Two seats open one record; the first saves, the second's save is refused with the first's name,
// and the stored text stays the first's until the second reopens the record.
void TestRecordSave::secondSeatIsRefused()
{
    // Two windows in one process play the two seats. They share one context and so one doctor,
    // which is why the refusal shown to the second is expected to name RecordWorld::DoctorName.
    RecordWorld w;
    QVERIFY2(w.isValid(), qPrintable(w.error()));
    QVERIFY(w.addRecord(QStringLiteral("EMR_BGBLB"), 8, 3, QStringLiteral("首程"), RecordWorld::stream("a")));
    Tfm_Edit first(nullptr, TDMod::DocumentContextOf(DMod));
    Tfm_Edit second(nullptr, TDMod::DocumentContextOf(DMod));
    // Both windows load before either saves, so the first save makes the version held by the
    // second one stale.
    first.OpenRecord(8, false);
    second.OpenRecord(8, false);
    Tfm_EditSub *a = first.TabList().first()->Page;
    Tfm_EditSub *b = second.TabList().first()->Page;
    a->Editor()->setFocus();
    QTest::keyClicks(a->Editor(), QStringLiteral("first"));
    b->Editor()->setFocus();
    QTest::keyClicks(b->Editor(), QStringLiteral("second"));
    {
        Answers answers;
        first.btn_Save->click();
        QCOMPARE(answers.texts(), QStringList{QStringLiteral("保存成功！")});
    }
    // Kept as raw bytes, so the comparison after the refusal shows that the stored body did not
    // change at all.
    const QByteArray stored = w.value(QStringLiteral("select BLNR from EMR_BGBLB where BH = 8")).toByteArray();
    {
        Answers answers;
        second.btn_Save->click();
        QCOMPARE(answers.texts().size(), 1);
        QVERIFY2(answers.texts().first().startsWith(QStringLiteral("保存失败：该病历已被他人修改（") + RecordWorld::DoctorName),
                 qPrintable(answers.texts().first()));
        QVERIFY(answers.texts().first().endsWith(QStringLiteral("），请重新打开后再保存")));
    }
    QVERIFY(b->IsModified());
    QVERIFY(RecordWorld::shown(*b->Editor()).contains(QStringLiteral("second")));
    QCOMPARE(w.value(QStringLiteral("select BLNR from EMR_BGBLB where BH = 8")).toByteArray(), stored);
    // Reopened, the second seat sees the first's text and may save over it.
    Answers discard({MessageButton::No});
    // The old tab has to go first, because OpenRecord returns to a tab that already shows the
    // record instead of loading it again.
    QVERIFY(second.ClosePage(0));
    second.OpenRecord(8, false);
    Tfm_EditSub *again = second.TabList().first()->Page;
    QVERIFY(RecordWorld::shown(*again->Editor()).contains(QStringLiteral("first")));
    again->Editor()->setFocus();
    QTest::keyClicks(again->Editor(), QStringLiteral("more"));
    Answers answers;
    second.btn_Save->click();
    QCOMPARE(answers.texts(), QStringList{QStringLiteral("保存成功！")});
}

// Two seats open, type into and save one record over and over at the same moment: each save either
// is refused or keeps what the other stored, so the record ends holding the text of every save.
void TestRecordSave::seatsSavingAtOnceLoseNothing()
{
    // Each seat runs 150 rounds of loading, appending a marker and saving, on its own connection
    // and without a window. A marker is remembered only if SaveRecord reported success, so in the
    // end the text must hold each remembered marker and XGBB must equal their number.
    RecordWorld w;
    QVERIFY2(w.isValid(), qPrintable(w.error()));
    if (w.fixture().database().isSqlite())
        QSKIP("two seats at once need the server");
    QVERIFY(w.addRecord(QStringLiteral("EMR_BGBLB"), 8, 3, QStringLiteral("首程"), RecordWorld::stream("a")));
    // Both seats can raise a message at the same moment through the one responder, so the list
    // needs a lock.
    QMutex lock;
    QStringList refusals;
    MessageService::setResponder([&](const MessageRequest &request) {
        QMutexLocker locked(&lock);
        refusals << request.text;
        return MessageButton::Ok;
    });
    // Each seat writes only the element of its own number, so these arrays need no lock; they are
    // read after both seats have finished.
    QStringList stored[2];
    int failures[2] = {0, 0};
    const ProgramProfile profile = ProgramProfile::current();
    QVERIFY(BothSeats(w.fixture().database().settings(), [&](TDataBase &db, int seat) {
        for (int round = 0; round < 150; ++round) {
            TDoc doc(db, profile);
            PageDocument page;
            // Loading again in each round is what lets a seat go on after a refusal, as it picks
            // up the other's text before it appends its own. A failed load is counted here and
            // checked once both seats are done.
            if (doc.LoadRecord(page, 8, TDoc::RecordKind::Doctor) != TDoc::LoadResult::Loaded) {
                ++failures[seat];
                continue;
            }
            // The brackets keep the later text search exact: <0.1> is not found inside <0.12>,
            // whereas 0.1 would be.
            const QString marker = QStringLiteral("<%1.%2>").arg(seat).arg(round);
            QTextCursor cursor(page.area(EditorArea::Body));
            cursor.movePosition(QTextCursor::End);
            page.insertText(cursor, marker, 0);
            if (doc.SaveRecord(page, 8, TDoc::RecordKind::Doctor, false))
                stored[seat] << marker;
        }
    }));
    // The responder in use refers to lock and refusals, so it is replaced before the checks below
    // can end the test.
    MessageService::setResponder([](const MessageRequest &) { return MessageButton::Ok; });
    QCOMPARE(failures[0] + failures[1], 0);
    // Refusals may come in any number, since they depend on timing. Only their kind is checked, so
    // a save that failed for another reason is not mistaken for a conflict.
    for (const QString &refusal : std::as_const(refusals))
        QVERIFY2(refusal.startsWith(QStringLiteral("保存失败：该病历已被他人修改")), qPrintable(refusal));
    // If one seat had never stored anything, the checks below would say nothing about two writers.
    QVERIFY(!stored[0].isEmpty() && !stored[1].isEmpty());
    TDoc doc(ProgramProfile::current(), TDMod::DocumentContextOf(DMod));
    PageDocument page;
    QCOMPARE(doc.LoadRecord(page, 8, TDoc::RecordKind::Doctor), TDoc::LoadResult::Loaded);
    const QString text = page.area(EditorArea::Body)->toPlainText();
    for (const QString &marker : stored[0] + stored[1])
        QVERIFY2(text.contains(marker), qPrintable(marker + QStringLiteral(" is lost")));
    // With 100 saves by one seat and 90 by the other, XGBB must be 190; a refused save adds
    // nothing.
    QCOMPARE(w.count(QStringLiteral("select XGBB from EMR_BGBLB where BH = 8")),
             int(stored[0].size() + stored[1].size()));
}

// A stored body that cannot be read opens empty and read-only; no save command writes over it.
void TestRecordSave::damagedBodyOpensReadOnly()
{
    RecordWorld w;
    QVERIFY2(w.isValid(), qPrintable(w.error()));
    const QByteArray whole = RecordWorld::zlib(RecordWorld::stream(QStringLiteral("原来的病历内容").repeated(20)));
    // Half of the compressed bytes leaves a body that begins correctly and breaks off in the
    // middle.
    const QByteArray cut = whole.left(whole.size() / 2);
    QVERIFY(w.addRecord(QStringLiteral("EMR_BGBLB"), 8, 3, QStringLiteral("首程"), cut));
    Tfm_Edit frame(nullptr, TDMod::DocumentContextOf(DMod));
    {
        // Opening must report the damage exactly once. The block keeps that message out of the
        // count for the save attempts.
        Answers answers;
        frame.OpenRecord(8, false);
        QCOMPARE(answers.texts().size(), 1);
    }
    Tfm_Edit::TTabInfo *tab = frame.TabList().first();
    QVERIFY(!tab->Editable);
    QVERIFY(tab->Page->IsReadOnly());
    Answers answers;
    // Three ways into a save are tried in turn: the button, the window's Save and the page's
    // SaveRecord. One message is expected for all of them together, and the stored bytes must
    // still be the cut ones afterwards.
    frame.btn_Save->click();
    frame.Save();
    QVERIFY(!tab->Page->SaveRecord(tab->DocNo));
    QCOMPARE(answers.texts(), QStringList{QStringLiteral("保存失败：存储的内容已损坏，无法读取，不能覆盖保存")});
    QCOMPARE(w.value(QStringLiteral("select BLNR from EMR_BGBLB where BH = 8")).toByteArray(), cut);
    QVERIFY(frame.ClosePage(0));
}

// Another seat stores a record of the same name for the same admission while this seat saves its new
// one: this seat waits for the other's transaction, finds the name taken and stores nothing.
void TestRecordSave::newRecordsOfOneNameAtOnce()
{
    RecordWorld w;
    QVERIFY2(w.isValid(), qPrintable(w.error()));
    QVERIFY(w.addTemplate(10, QStringLiteral("病程记录"), 3));
    Tfm_Edit frame(nullptr, TDMod::DocumentContextOf(DMod));
    frame.NewRecord(10);
    Tfm_Edit::TTabInfo *tab = frame.TabList().first();
    tab->Page->Editor()->setFocus();
    QTest::keyClicks(tab->Page->Editor(), QStringLiteral("mine"));

    TestDatabase &t = w.fixture().database();
    const bool sqlite = t.isSqlite();
    const ConnectionSettings settings = t.settings();
    // The name is read here, before the thread starts, because Qt allows a connection to be used
    // only from the thread that created it.
    const QString file = t.connection().databaseName();
    // Released once the other transaction has done its writes, so the save under test cannot get
    // ahead of it.
    QSemaphore holding;
    // Written by the other thread and read here only after join, so it needs no lock.
    bool otherOk = false;
    std::thread other([&] {
        {
            // The block destroys the query and the connection object before removeDatabase runs;
            // otherwise Qt would warn that the connection is still in use.
            QSqlDatabase db = QSqlDatabase::addDatabase(sqlite ? "QSQLITE" : "QPSQL", "other-seat");
            if (sqlite) {
                // Lets SQLite accept a database name in URI form, which it would otherwise take
                // for a plain path.
                db.setConnectOptions("QSQLITE_OPEN_URI");
                db.setDatabaseName(file);
            } else {
                db.setHostName(settings.host());
                if (settings.port() > 0)
                    db.setPort(settings.port());
                db.setDatabaseName(settings.Database);
                db.setUserName(settings.User);
                db.setPassword(settings.Password);
            }
            QSqlQuery q(db);
            // BEGIN IMMEDIATE takes SQLite's write lock at once, where a plain BEGIN would take it
            // only at the first write. On the server, setting GuiDang to itself changes no value
            // but locks the admission row until the commit, so a save that needs the same row has
            // to wait.
            otherOk = db.open() && q.exec(sqlite ? "BEGIN IMMEDIATE" : "BEGIN")
                      && q.exec("update EMR_DOC_EMR_INFO set GuiDang = GuiDang where ZhuYuanNo = 'Z100' and RuYuanCount = 1")
                      && q.exec("insert into EMR_BGBLB (ywyno, BLMC, zyh, ruyuancount) values (3, '病程记录', 'Z100', 1)");
            // Released even when a statement failed, as the test would otherwise block forever on
            // acquire; otherOk carries the failure to the check after join.
            holding.release();
            // Holding the transaction open for a second gives the click time to reach the lock.
            // The commit then lets the waiting save continue and find the name taken.
            QThread::msleep(1000);
            otherOk = otherOk && q.exec("COMMIT");
        }
        QSqlDatabase::removeDatabase("other-seat");
    });
    holding.acquire();
    Answers answers;
    frame.btn_Save->click();
    // Joined before the first check, because a failing check returns from the test, and destroying
    // a std::thread that was not joined ends the program.
    other.join();
    QVERIFY(otherOk);
    QCOMPARE(answers.texts(),
             QStringList{QStringLiteral("保存失败：另一工作站刚刚保存了同名病历“病程记录”，请关闭后重新打开该病历")});
    // The one row is the other seat's; a second would mean that this seat's record got in as well.
    QCOMPARE(w.count(QStringLiteral("select count(*) from EMR_BGBLB where BLMC = '病程记录'")), 1);
    QCOMPARE(tab->IsNewRecord, 1);
    QVERIFY(tab->Page->IsModified());
}

// Saves the text of an open record as a template through a form that is filled in while the
// button's click is still running, then finds the template by its new name and reads its body
// back.
void TestRecordSave::savedAsPersonalTemplate()
{
    RecordWorld w;
    QVERIFY2(w.isValid(), qPrintable(w.error()));
    // The form needs an entry to offer: EMR0199, and under it EMR019901, whose id 99 is picked
    // below.
    QVERIFY(w.exec(QStringLiteral("insert into Emr_Ywhd (ywhdflbh, ywhdfl, enable, kszy, sort) values"
                                  " ('EMR0199', '另存', 1, 0, 1)")));
    QVERIFY(w.exec(QStringLiteral("insert into Emr_ywhdMx (id, bh, mc, enable, sort) values"
                                  " (99, 'EMR019901', '另存项目', 1, 1)")));
    QVERIFY(w.addRecord(QStringLiteral("EMR_BGBLB"), 8, 3, QStringLiteral("首程"), RecordWorld::stream("主诉发热")));
    Tfm_Edit frame(nullptr, TDMod::DocumentContextOf(DMod));
    frame.OpenRecord(8, false);
    auto watch = whenShown(QStringLiteral("fm_mdsx"), [](QWidget *form) {
        form->findChild<QLineEdit *>(QStringLiteral("Edit1"))->setText(QStringLiteral("我的首程"));
        auto *items = form->findChild<QComboBox *>(QStringLiteral("cb_ywy"));
        // Looks the entry up by its id, held as the string "99", and not by its visible text.
        items->setCurrentIndex(items->findData(QStringLiteral("99")));
        form->findChild<QPushButton *>(QStringLiteral("bu_ok"))->click();
    });
    Answers answers;
    frame.AdvGlowButton2->click();
    QVERIFY(answers.texts().contains(QStringLiteral("保存成功！")));
    const QByteArray body = w.value(QStringLiteral("select GsRL from Emr_BlGSNew where GsMc = :mc"),
                                    {{QStringLiteral(":mc"), QStringLiteral("我的首程")}})
                                .toByteArray();
    // Loading the bytes as a document shows that the template can be opened again, not merely that
    // something was stored.
    PageDocument stored;
    QVERIFY(DocumentStream::load(stored, body));
    QVERIFY(stored.area(EditorArea::Body)->toPlainText().contains(QStringLiteral("主诉发热")));
}

// Follows group values through a full round: they fill the template's tables, are edited, are
// written back by the save and fill the tables again when the stored record is opened. A value is
// a row of parts, each closed by a comma, and the table's tag chooses the group, so "a,b,c," in
// S.01 fills the three items of table 000001.
void TestRecordSave::basicInformation()
{
    RecordWorld w;
    QVERIFY2(w.isValid(), qPrintable(w.error()));
    QVERIFY(addGroups(w));
    // S.07 has no table in this body, so it shows whether a save leaves groups alone that the
    // record does not contain.
    QVERIFY(storeValues(w, {{"S.01", "a,b,c,"}, {"S.03", "x,y,"}, {"S.07", "keep,"}}));
    const QByteArray body = tablesBody({{"000001", 1, 1, 3}, {"000002", 1, 2, 1}});
    QVERIFY(w.addTemplate(62, QStringLiteral("基础信息"), 62, false, 0, body));
    Tfm_Edit frame(nullptr, TDMod::DocumentContextOf(DMod));
    QStringList groupCalls;
    connect(&frame, &Tfm_Edit::dataGroupText, this, [&](const QString &id) { groupCalls << id; });
    frame.NewRecord(62);
    Tfm_EditSub *page = frame.TabList().first()->Page;
    QCOMPARE(cellTexts(*page->Editor(), 0), (QStringList{"a", "b", "c"}));
    // The cells of a table are one sequence of items.
    QCOMPARE(cellTexts(*page->Editor(), 1), (QStringList{"x", "y"}));
    QVERIFY(frame.AdvGlowButton1->isEnabled());

    // The doctor changes the second item, typing a comma into it.
    int n = 0;
    for (const DocumentItem &table : page->Editor()->document()->items(EditorArea::Body))
        if (table.isTable() && n++ == 0) {
            // The local object stands for the item inside the document, so setting its text
            // changes what is saved.
            DocumentItem second = table.cellItems(0, 0).at(1);
            second.setText(QStringLiteral("b2,z"));
        }
    // The text was set directly and not typed, so the page is marked as modified by hand.
    page->SetModified(true);
    Answers answers;
    // Drops the calls made while the record was being created, so the later check sees only those
    // of the save.
    groupCalls.clear();
    frame.btn_Save->click();
    QVERIFY(answers.texts().contains(QStringLiteral("保存成功！")));
    // Commas separate the parts, so one inside an item is stored as the full-width "，". "b2,z"
    // thus remains one part, and the value still splits into three.
    QCOMPARE(storedValue(w, "S.01"), QStringLiteral("a,b2，z,c,"));
    QCOMPARE(storedValue(w, "S.03"), QStringLiteral("x,y,"));
    QCOMPARE(storedValue(w, "S.07"), QStringLiteral("keep,"));
    // A save of the whole record reports its change with an empty id, while saving a selection
    // names the single group, as selectionAsDataGroup checks.
    QVERIFY(groupCalls.contains(QString()));

    // Opening the stored record fills its tables from the stored values again.
    const int bh = frame.TabList().first()->DocNo.toInt();
    QVERIFY(frame.CloseAllPages());
    QVERIFY(w.exec(QStringLiteral("delete from EMR_DataGroupInfo")));
    // Two parts for three items: the last item must come up empty, and must not keep the c it was
    // saved with.
    QVERIFY(storeValues(w, {{"S.01", "p,q"}}));
    frame.OpenRecord(bh, false);
    QCOMPARE(cellTexts(*frame.TabList().first()->Page->Editor(), 0), (QStringList{"p", "q", ""}));
    // Filling the tables on opening is not an edit by the user, so it must not leave the record
    // waiting to be saved.
    QVERIFY(!frame.TabList().first()->Page->IsModified());
}

// The table under test has three items. Each row gives the stored value, the texts the items
// should show, and the value that results when the unedited table is read and stored again.
void TestRecordSave::fillParts_data()
{
    TestDatabase::addBackendColumn();
    QTest::addColumn<QString>("value");
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<QString>("readBack");
    for (const QString &backend : TestDatabase::backendNames()) {
        QTest::newRow(qPrintable(backend + " three parts"))
            << backend << "a,b,c," << QStringList{"a", "b", "c"} << "a,b,c,";
        // The empty third item adds no part at the end, so the value reads back as "a,b," and not
        // "a,b,,".
        QTest::newRow(qPrintable(backend + " two parts")) << backend << "a,b," << QStringList{"a", "b", ""} << "a,b,";
        // A last part without its comma is still filled in, and it gains the comma when written
        // back.
        QTest::newRow(qPrintable(backend + " last part open"))
            << backend << "a,b" << QStringList{"a", "b", ""} << "a,b,";
        QTest::newRow(qPrintable(backend + " empty")) << backend << "" << QStringList{"", "", ""} << "";
        // The fourth part has no item to go into, so only the three that were shown are written
        // back.
        QTest::newRow(qPrintable(backend + " more parts than items"))
            << backend << "a,b,c,d," << QStringList{"a", "b", "c"} << "a,b,c,";
    }
}

void TestRecordSave::fillParts()
{
    QFETCH(QString, value);
    QFETCH(QStringList, items);
    QFETCH(QString, readBack);
    RecordWorld w;
    QVERIFY2(w.isValid(), qPrintable(w.error()));
    QVERIFY(addGroups(w));
    QVERIFY(storeValues(w, {{"S.01", value}, {"S.07", "keep,"}}));
    // The body itself holds only t in each item, so the texts checked below must come from the
    // patient's stored values.
    QVERIFY(
        w.addRecord(QStringLiteral("EMR_BGBLB"), 9, 62, QStringLiteral("基础信息"), tablesBody({{"000001", 1, 1, 3}})));
    Tfm_Edit frame(nullptr, TDMod::DocumentContextOf(DMod));
    frame.OpenRecord(9, false);
    Tfm_EditSub *page = frame.TabList().first()->Page;
    QCOMPARE(cellTexts(*page->Editor(), 0), items);
    // The tables are read first, so that SaveDataGroupInfo has the window's values to store.
    // Calling the two directly leaves the save of the record out of the test.
    page->ReadDataGroupTables();
    QVERIFY(page->SaveDataGroupInfo());
    QCOMPARE(storedValue(w, "S.01"), readBack);
    QCOMPARE(storedValue(w, "S.07"), QStringLiteral("keep,"));
}

// Puts a table inside a cell of a tagged table and expects the save to stop with a single message,
// leaving the stored bytes as they were and the page still modified.
void TestRecordSave::refusesTablesInCells()
{
    RecordWorld w;
    QVERIFY2(w.isValid(), qPrintable(w.error()));
    QVERIFY(addGroups(w));
    QVERIFY(
        w.addRecord(QStringLiteral("EMR_BGBLB"), 9, 62, QStringLiteral("基础信息"), tablesBody({{"000001", 1, 1, 1}})));
    const QByteArray before = w.value(QStringLiteral("select BLNR from EMR_BGBLB where BH = 9")).toByteArray();
    Tfm_Edit frame(nullptr, TDMod::DocumentContextOf(DMod));
    frame.OpenRecord(9, false);
    Tfm_EditSub *page = frame.TabList().first()->Page;
    PageDocument *doc = page->Editor()->document();
    for (const DocumentItem &table : doc->items(EditorArea::Body))
        if (table.isTable()) {
            // The end of the first cell lies inside the tagged table, which makes the inserted
            // table a nested one.
            QTextCursor inCell = table.table()->cellAt(0, 0).lastCursorPosition();
            doc->insertTable(inCell, 1, 1);
        }
    page->SetModified(true);
    Answers answers;
    frame.btn_Save->click();
    QCOMPARE(answers.texts(), QStringList{QStringLiteral("基础信息数据组内暂不支持插入表格或图片")});
    QCOMPARE(w.value(QStringLiteral("select BLNR from EMR_BGBLB where BH = 9")).toByteArray(), before);
    QVERIFY(page->IsModified());
}

// Stores selected text as a group value without saving the record, first with nothing selected and
// then with the whole line, and inserts the stored value into the text again.
void TestRecordSave::selectionAsDataGroup()
{
    RecordWorld w;
    QVERIFY2(w.isValid(), qPrintable(w.error()));
    QVERIFY(addGroups(w));
    QVERIFY(w.addRecord(QStringLiteral("EMR_BGBLB"), 9, 3, QStringLiteral("病程"),
                        RecordWorld::stream(QStringLiteral("头痛三天"))));
    Tfm_Edit frame(nullptr, TDMod::DocumentContextOf(DMod));
    QStringList groupCalls;
    connect(&frame, &Tfm_Edit::dataGroupText, this, [&](const QString &id) { groupCalls << id; });
    frame.OpenRecord(9, false);
    Tfm_EditSub *page = frame.TabList().first()->Page;
    groupCalls.clear();
    {
        Answers answers;
        page->SaveSelectionAsDataGroup(QStringLiteral("S.01"));
        QCOMPARE(answers.texts(), QStringList{QStringLiteral("未选中任何内容，不能存为数据组")});
        // Without a selection, not even an empty row may be created for the patient.
        QCOMPARE(w.count(QStringLiteral("select count(*) from EMR_DataGroupInfo")), 0);
    }
    // Covers the four characters of 头痛三天; the stored value then has a closing comma added.
    page->Editor()->selectItems(0, 0, 0, 4);
    Answers answers;
    page->SaveSelectionAsDataGroup(QStringLiteral("S.01"));
    QCOMPARE(answers.texts(), QStringList{QStringLiteral("存为数据组成功！")});
    QCOMPARE(storedValue(w, "S.01"), QStringLiteral("头痛三天,"));
    QCOMPARE(groupCalls, QStringList{QStringLiteral("S.01")});
    // "引用数据组" inserts it without its closing comma.
    page->Editor()->setCaret(0, 4);
    page->InsertPatientGroupText(QStringLiteral("S.01"));
    QCOMPARE(RecordWorld::shown(*page->Editor()), QStringLiteral("头痛三天头痛三天"));
}

// Changes one item, stores the case through its dialog and leaves the record unsaved, so the case
// has to take its values from the window and not only from the patient's row.
void TestRecordSave::typicalCase()
{
    RecordWorld w;
    QVERIFY2(w.isValid(), qPrintable(w.error()));
    QVERIFY(addGroups(w));
    QVERIFY(storeValues(w, {{"S.01", "a,b,c,"}, {"S.07", "keep,"}}));
    QVERIFY(
        w.addRecord(QStringLiteral("EMR_BGBLB"), 9, 62, QStringLiteral("基础信息"), tablesBody({{"000001", 1, 1, 3}})));
    Tfm_Edit frame(nullptr, TDMod::DocumentContextOf(DMod));
    int casesChanged = 0;
    connect(&frame, &Tfm_Edit::dataGroupsChanged, this, [&] { ++casesChanged; });
    frame.OpenRecord(9, false);
    Tfm_EditSub *page = frame.TabList().first()->Page;
    for (const DocumentItem &table : page->Editor()->document()->items(EditorArea::Body))
        if (table.isTable()) {
            DocumentItem first = table.cellItems(0, 0).first();
            first.setText(QStringLiteral("典型"));
        }
    // Counting starts here, so a signal raised while the record was opened does not matter.
    casesChanged = 0;
    Answers answers;
    // Installed before the click, because the dialog is expected to open and be answered while the
    // click is still running.
    auto watch = whenShown(QStringLiteral("fm_datagroupsx"), [](QWidget *dialog) {
        dialog->findChild<QLineEdit *>(QStringLiteral("adv_mbname"))->setText(QStringLiteral("肺炎"));
        dialog->findChild<QPushButton *>(QStringLiteral("btn_ok"))->click();
    });
    frame.AdvGlowButton1->click();
    QVERIFY(answers.texts().contains(QStringLiteral("存为典型病例成功！")));
    QCOMPARE(casesChanged, 1);
    QCOMPARE(w.count(QStringLiteral("select count(*) from EMR_DataGroupMB where datagroupmbname = '肺炎'")), 1);
    TDoc stored(ProgramProfile::current(), TDMod::DocumentContextOf(DMod));
    stored.SetWorkingDataGroupXml(
        w.value(QStringLiteral("select datagroupmbxml from EMR_DataGroupMB where datagroupmbname = '肺炎'"))
            .toString()
            .toUtf8());
    // The first part is the edit made in the window. The other two were filled in from the stored
    // "a,b,c," on opening.
    QCOMPARE(stored.GetDataGroupText(QStringLiteral("S.01")), QStringLiteral("典型,b,c,"));
    // No table shows this group, so its value must have been carried over from the patient's
    // stored values.
    QCOMPARE(stored.GetDataGroupText(QStringLiteral("S.07")), QStringLiteral("keep,"));
    // The patient's own values are untouched until the record is saved.
    QCOMPARE(storedValue(w, "S.01"), QStringLiteral("a,b,c,"));
}

// Supplies main with the application object that the widgets need. The generated moc source is
// included after it because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(TestRecordSave)
#include "test_recordsave.moc"
