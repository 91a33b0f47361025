/*
 * Drives the keyword dialog F_BAMBKEY against a real database and editor and checks three results
 * together: the rows in EMR_KEY and Emr_Keyvalues, the tagged item in the page, and the messages
 * shown. Some tests build the dialog directly; others go through CEmr, where a watch set up
 * beforehand operates the dialog once it appears. Saving an existing keyword is expected to
 * replace it under a new number, not to update it, and a failed or refused save must leave
 * database and page as they were. The helpers at the top seed rows, read them back and make a
 * chosen insert fail.
 */
#include "tests/itemtags/tagfixture.h"

#include "document/services/Frm_BAMBKEY.h"
#include "document/services/cemr.h"
#include "document/services/itemtag.h"

#include "core/datamodule/tdmod.h"
#include "core/db/tdatabase.h"
#include "core/db/tquery.h"
#include "pageeditor/model/documentitem.h"
#include "pageeditor/model/pagedocument.h"
#include "pageeditor/pageeditor.h"
#include "tests/support/programfixture.h"
#include "tests/support/child.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

using namespace TagFixture;

namespace {
// The field order matters: keyRows fills this struct by position from a brace list. The -1
// defaults can't be mistaken for the kinds and flags the tests expect, which start at 0.
struct KeyRow {
    QString KeyNo;
    QString KNAME;
    int KeyKind = -1;
    QString definestr;
    QString sperotstr;
    QString inputmod;
    int bemuset = -1;
};

QList<KeyRow> keyRows(TDataBase &db)
{
    TQuery query;
    // Sorting by number makes the order repeatable, but says nothing about which keyword was added
    // last.
    db.ExecSql(query, QStringLiteral("select * from EMR_KEY order by KeyNo"));
    QList<KeyRow> rows;
    for (query.First(); !query.Eof(); query.Next())
        rows.append({query.AsString("KeyNo"), query.AsString("KNAME"), query.AsInteger("KeyKind"),
                     query.AsString("definestr"), query.AsString("sperotstr"), query.AsString("inputmod"),
                     query.AsInteger("bemuset")});
    return rows;
}

QStringList values(TDataBase &db, const QString &keyNo)
{
    TQuery query;
    // The helpers insert values without a seq, so the database has to number them; sorting by it
    // gives back the order of insertion.
    db.ExecSql(query, QStringLiteral("select KeyValues from Emr_Keyvalues where KeyNo = :k order by seq"),
               {{QStringLiteral(":k"), keyNo}});
    QStringList list;
    for (query.First(); !query.Eof(); query.Next())
        list << query.AsString("KeyValues");
    return list;
}

// Counts the values of all keywords together, so values left behind under an unexpected number
// show up too.
int valueCount(TDataBase &db)
{
    TQuery query;
    db.ExecSql(query, QStringLiteral("select count(*) as n from Emr_Keyvalues"));
    // Read without a First() call, so it relies on ExecSql leaving the query on its first row; a
    // count always yields exactly one.
    return query.AsInteger("n");
}

// Seeds a keyword with the fixed name "旧名", default " 无" and separator ",", which callers compare
// against later. It stops at the first failing statement and does not remove rows already added.
bool addKeyword(TestDatabase &database, const QString &keyNo, int kind, const QStringList &keyValues, int must,
                const QString &mode)
{
    if (!database.exec(QStringLiteral("insert into EMR_KEY (KeyNo, KNAME, KeyKind, definestr, sperotstr, inputmod, "
                                      "bemuset) values (:k, '旧名', :kind, ' 无', ',', :mode, :must)"),
                       {{":k", keyNo}, {":kind", kind}, {":mode", mode}, {":must", must}}))
        return false;
    for (const QString &value : keyValues) {
        if (!database.exec(QStringLiteral("insert into Emr_Keyvalues (KeyNo, KeyValues) values (:k, :v)"),
                           {{":k", keyNo}, {":v", value}}))
            return false;
    }
    return true;
}

bool addSelectElement(TestDatabase &database, int id, const QString &caption, int multi, const QStringList &items)
{
    // The element is seeded at the top level (ParentID -1), where the chooser test expects to find
    // it as the first tree entry.
    if (!database.exec(QStringLiteral("insert into EMR_BASICELEMENTTREE (id, ParentID, isDir, caption, "
                                      "BasicElementTypeID, IsMultiSelect) values (:id, -1, 0, :c, 1, :m)"),
                       {{":id", id}, {":c", caption}, {":m", multi}}))
        return false;
    for (int i = 0; i < items.size(); ++i) {
        if (!database.exec(QStringLiteral("insert into EMR_BASICSELECTELEMENTITEMLIST (BasicSelectElementID, idx, "
                                          "itemtext) values (:id, :i, :t)"),
                           {{":id", id}, {":i", i}, {":t", items.at(i)}}))
            return false;
    }
    return true;
}

// Makes inserting the value fail on both back ends.
bool refuseValue(TestDatabase &database, const QString &value)
{
    // The value is put into the SQL text because a trigger body can't take bound parameters; it
    // must therefore hold no single quote. SQLite takes the condition and the abort in one
    // statement, while PostgreSQL needs the function to exist before the trigger that calls it.
    if (database.isSqlite())
        return database.exec(QStringLiteral("create trigger refuse before insert on Emr_Keyvalues when new.KeyValues = "
                                            "'%1' begin select raise(abort, 'value refused'); end")
                                 .arg(value));
    return database.exec(QStringLiteral("create function refuse() returns trigger language plpgsql as $$ begin "
                                        "if new.KeyValues = '%1' then raise exception 'value refused'; end if; "
                                        "return new; end $$")
                             .arg(value))
           && database.exec(QStringLiteral("create trigger refuse before insert on Emr_Keyvalues for each row "
                                           "execute function refuse()"));
}

void click(QWidget *w, const char *name)
{
    child<QPushButton>(w, name)->click();
}

// Gives the new item only if the insertion happened at the end of the body. The body must not be
// empty, since last() needs an element.
DocumentItem lastItem(PageEditor &editor)
{
    return editor.document()->items(EditorArea::Body).last();
}

// A generated number is exactly 32 upper-case hexadecimal digits; the anchors also rule out braces
// and dashes around or within it.
const QRegularExpression KeyNumber(QStringLiteral("^[0-9A-F]{32}$"));
}

// The tests each create their own ProgramFixture and editor, because they check exact counts of
// rows, items and messages.
class TestKeywordDialogs : public QObject {
    Q_OBJECT
private slots:
    void newKeywordFromLibrary_data();
    void newKeywordFromLibrary();
    void storedRows_data();
    void storedRows();
    void reEdit_data();
    void reEdit();
    void reEditFailingInsert_data();
    void reEditFailingInsert();
    void missingKeyword_data();
    void missingKeyword();
    void barInSeparator();
    void doctordeskHasNone();
};

void TestKeywordDialogs::newKeywordFromLibrary_data()
{
    TestDatabase::addBackendColumn();
    QTest::addColumn<QString>("program");
    // Crosses the back ends with three programs, giving names such as "sqlite/warddesk", since the
    // command must work alike in each of them.
    for (const QString &backend : TestDatabase::backendNames())
        for (const char *program : {"warddesk", "admindesk", "recorddesk"})
            QTest::newRow(qPrintable(backend + "/" + program)) << backend << program;
}

// Creates a keyword from a library element. The seeded element allows several choices and has
// items A, B, C, which the dialog must turn into kind 2 with the separator "、" without further
// input.
void TestKeywordDialogs::newKeywordFromLibrary()
{
    QFETCH(QString, program);
    ProgramFixture fixture(program);
    QVERIFY2(fixture.isValid(), qPrintable(fixture.error()));
    QVERIFY(addSelectElement(fixture.database(), 101, QStringLiteral("咳嗽"), 1, {"A", "B", "C"}));
    PageEditor editor;
    editor.insertText(QStringLiteral("前"));

    QString shownKind, shownSeparator;
    bool multi = false, optionsLocked = false;
    // Declared outside the callback so that the inner watch belongs to the test and not to one run
    // of the lambda.
    std::unique_ptr<QTimer> chooserWatch;
    auto watch = whenShown(QStringLiteral("F_BAMBKEY"), [&](QWidget *dialog) {
        // The inner watch has to be armed before btn_library is clicked: the chooser runs inside
        // that click, and the code after it already reads the values taken over from the element.
        chooserWatch = whenShown(QStringLiteral("fm_Edt_EasyElenment"), [](QWidget *chooser) {
            auto *tree = child<QTreeWidget>(chooser, "TreeView1");
            tree->setCurrentItem(tree->topLevelItem(0));
            click(chooser, "btn_insert");
        });
        click(dialog, "btn_library");
        // What the dialog shows is copied out here and compared after NewKeyword has returned,
        // when the dialog is no longer at hand.
        shownKind = child<QComboBox>(dialog, "kindBox")->currentText();
        shownSeparator = child<QComboBox>(dialog, "separatorBox")->currentText();
        multi = child<QRadioButton>(dialog, "choiceMulti")->isChecked();
        // Options that come from the library can't be edited in the dialog, so the page holding
        // them must be disabled.
        optionsLocked = !child<QWidget>(dialog, "optionsPage")->isEnabled();
        click(dialog, "btn_ok");
    });
    CEmr emr(TDMod::DocumentContextOf(DMod));
    emr.NewKeyword(editor);

    QCOMPARE(shownKind, QStringLiteral("有备选项"));
    QVERIFY(multi);
    QCOMPARE(shownSeparator, QStringLiteral("、"));
    QVERIFY(optionsLocked);
    const QList<KeyRow> rows = keyRows(fixture.db());
    QCOMPARE(rows.size(), 1);
    const KeyRow &row = rows.first();
    QVERIFY2(KeyNumber.match(row.KeyNo).hasMatch(), qPrintable(row.KeyNo));
    QCOMPARE(row.KNAME, QStringLiteral("咳嗽"));
    QCOMPARE(row.KeyKind, 2);
    // The default is stored with its leading blank, " /", but goes into the page trimmed, as "/".
    QCOMPARE(row.definestr, QStringLiteral(" /"));
    QCOMPARE(row.sperotstr, QStringLiteral("、"));
    QCOMPARE(row.inputmod, QString());
    QCOMPARE(row.bemuset, 0);
    QCOMPARE(values(fixture.db(), row.KeyNo), (QStringList{"A", "B", "C"}));
    const DocumentItem item = lastItem(editor);
    QCOMPARE(item.text(), QStringLiteral("/"));
    // The fields after the prefix are number, field code, separator, kind and time format. Code
    // and format are empty here, which leaves "||" before the separator and a bar at the end.
    QCOMPARE(item.tag(), QStringLiteral("easyelement|%1||、|2|").arg(row.KeyNo));
    QCOMPARE(item.styleNo(), 1);
    // What is typed after the element goes on in the style in use before it.
    QCOMPARE(editor.currentTextStyle(), 0);
    QCOMPARE(fixture.messages().count(), 0);
}

void TestKeywordDialogs::storedRows_data()
{
    TestDatabase::addBackendColumn();
    QTest::addColumn<int>("kindIndex");
    QTest::addColumn<bool>("multi");
    QTest::addColumn<bool>("must");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("timeFormat");
    QTest::addColumn<QString>("defaultText");
    QTest::addColumn<QString>("separator");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QStringList>("keyValues");
    QTest::addColumn<bool>("fieldCoded");
    QTest::addColumn<QString>("text");
    for (const QString &backend : TestDatabase::backendNames()) {
        auto row = [&](const char *name) -> QTestData & {
            return QTest::newRow(qPrintable(backend + "/" + name)) << backend;
        };
        // The stored kind is not the list index: nothing chosen and index 0 both give 0, index 1
        // gives 1 for a single choice or 2 for several, and from index 2 on it is the index plus
        // one, so index 5 gives 6.
        row("no kind") << -1 << false << false << "" << "" << " /" << "" << 0 << QStringList() << false << "/";
        row("free text, must") << 0 << false << true << "" << "" << " 无" << "" << 0 << QStringList() << false << "无";
        row("single options") << 1 << false << false << "" << "" << "正常" << "," << 1 << QStringList() << false
                              << "正常";
        // A data field is recorded twice: its name becomes the only row in Emr_Keyvalues, and its
        // code goes into the tag.
        row("data field") << 2 << false << false << "姓名" << "" << " /" << "" << 3 << QStringList{"姓名"} << true
                          << "/";
        row("time") << 3 << false << false << "" << "时:分" << " 9 " << "" << 4 << QStringList() << false << "9";
        row("fixed options") << 4 << false << false << "" << "" << "" << "" << 5 << QStringList() << false << "";
        // For this kind the chosen field reaches the tag as a code but adds no value row, and the
        // time format is kept as well.
        row("hospital, field kept in tag") << 5 << false << false << "入院日期" << "年" << "x" << "-" << 6
                                           << QStringList() << true << "x";
    }
}

// Fills the dialog by hand, saves, and compares the stored row and the tag with the expected
// values. The dialog is not shown, so its result code tells whether it accepted.
void TestKeywordDialogs::storedRows()
{
    QFETCH(int, kindIndex);
    QFETCH(bool, multi);
    QFETCH(bool, must);
    QFETCH(QString, field);
    QFETCH(QString, timeFormat);
    QFETCH(QString, defaultText);
    QFETCH(QString, separator);
    QFETCH(int, kind);
    QFETCH(QStringList, keyValues);
    QFETCH(bool, fieldCoded);
    QFETCH(QString, text);
    ProgramFixture fixture(QStringLiteral("nursedesk"));
    QVERIFY2(fixture.isValid(), qPrintable(fixture.error()));
    QString error;
    // The input codes must be in the database before the dialog is built, as its field list is
    // checked straight after construction.
    QVERIFY2(addInputCodes(fixture.db(), &error), qPrintable(error));
    PageEditor editor;

    TF_BAMBKEY dialog(nullptr, TDMod::DocumentContextOf(DMod), QString(), &editor);
    QVERIFY(child<QComboBox>(&dialog, "fieldBox")->count() > 40);
    QCOMPARE(child<QComboBox>(&dialog, "fieldBox")->itemText(0), QStringLiteral("住院号"));
    QCOMPARE(child<QComboBox>(&dialog, "kindBox")->currentIndex(), -1);
    QCOMPARE(child<QComboBox>(&dialog, "timeFormatBox")->currentIndex(), -1);
    QVERIFY(child<QRadioButton>(&dialog, "mustIgnore")->isChecked());
    // isHidden() is the useful test here: the dialog is not shown, so isVisible() would be false
    // for the edit in any case.
    QVERIFY(child<QLineEdit>(&dialog, "nameEdit")->isHidden());
    child<QComboBox>(&dialog, "kindBox")->setCurrentIndex(kindIndex);
    child<QRadioButton>(&dialog, multi ? "choiceMulti" : "choiceSingle")->setChecked(true);
    child<QRadioButton>(&dialog, must ? "mustFill" : "mustIgnore")->setChecked(true);
    auto *fieldBox = child<QComboBox>(&dialog, "fieldBox");
    // findText gives -1 for a text that is not in the list, and setting index -1 leaves the box
    // without a choice, which is how rows without a field are entered.
    fieldBox->setCurrentIndex(fieldBox->findText(field));
    auto *timeBox = child<QComboBox>(&dialog, "timeFormatBox");
    timeBox->setCurrentIndex(timeBox->findText(timeFormat));
    child<QComboBox>(&dialog, "defaultBox")->setEditText(defaultText);
    // The separator is typed after the radio buttons are set, because choosing "choiceMulti"
    // writes its own separator into this box.
    child<QComboBox>(&dialog, "separatorBox")->setEditText(separator);
    click(&dialog, "btn_ok");

    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    const QList<KeyRow> rows = keyRows(fixture.db());
    QCOMPARE(rows.size(), 1);
    const KeyRow &row = rows.first();
    QCOMPARE(row.KeyKind, kind);
    QCOMPARE(row.bemuset, must ? 1 : 0);
    QCOMPARE(row.definestr, defaultText);
    QCOMPARE(row.sperotstr, separator);
    QCOMPARE(row.inputmod, timeFormat);
    QCOMPARE(values(fixture.db(), row.KeyNo), keyValues);
    const QString code = fieldCoded ? codeOf(fixture.db(), field) : QString();
    // Without this check an unknown field would give an empty code, and the tag comparison below
    // could pass without proving that a code was written.
    QVERIFY(!fieldCoded || !code.isEmpty());
    QCOMPARE(lastItem(editor).tag(),
             *ItemTag::Keyword(row.KeyNo, code, separator, kind, timeFormat));
    QCOMPARE(lastItem(editor).text(), text);
    QCOMPARE(lastItem(editor).styleNo(), 1);
}

void TestKeywordDialogs::reEdit_data()
{
    TestDatabase::addBackendRows();
}

// Opens an existing keyword from the caret and saves it unchanged. The result must be a new number
// with the same settings, the old rows gone, and a new item in the page.
void TestKeywordDialogs::reEdit()
{
    ProgramFixture fixture(QStringLiteral("warddesk"));
    QVERIFY2(fixture.isValid(), qPrintable(fixture.error()));
    const QString old = QStringLiteral("0123456789ABCDEF0123456789ABCDEF");
    // "Y" is stored twice on purpose: the dialog must list it once, and the new keyword must then
    // hold X, Y, Z.
    QVERIFY(addKeyword(fixture.database(), old, 1, {"X", "Y", "Y", "Z"}, 1, QStringLiteral("年")));
    // A bystander keyword; its row and value must survive, which proves that the delete is limited
    // to the edited number.
    QVERIFY(addKeyword(fixture.database(), "OTHER", 3, {"姓名"}, 0, QString()));
    PageEditor editor;
    editor.insertTextWithTag(QStringLiteral("旧值"), *ItemTag::Keyword(old, QString(), ",", 1, "年"));
    // Places the caret between the two characters, inside the tagged item, so that the command
    // finds the tag there.
    editor.setCaret(0, 1);

    QString kind, defaultText, timeFormat;
    bool single = false, must = false;
    QStringList options;
    auto watch = whenShown(QStringLiteral("F_BAMBKEY"), [&](QWidget *dialog) {
        kind = child<QComboBox>(dialog, "kindBox")->currentText();
        single = child<QRadioButton>(dialog, "choiceSingle")->isChecked();
        must = child<QRadioButton>(dialog, "mustFill")->isChecked();
        defaultText = child<QComboBox>(dialog, "defaultBox")->currentText();
        timeFormat = child<QComboBox>(dialog, "timeFormatBox")->currentText();
        auto *list = child<QTreeWidget>(dialog, "optionList");
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            options << list->topLevelItem(i)->text(0);
        click(dialog, "btn_ok");
    });
    CEmr emr(TDMod::DocumentContextOf(DMod));
    emr.EditKeywordAtCaret(editor);

    QCOMPARE(kind, QStringLiteral("有备选项"));
    QVERIFY(single);
    QVERIFY(must);
    QCOMPARE(defaultText, QStringLiteral(" 无"));
    QCOMPARE(timeFormat, QStringLiteral("年"));
    QCOMPARE(options, (QStringList{"X", "Y", "Z"}));
    const QList<KeyRow> rows = keyRows(fixture.db());
    QCOMPARE(rows.size(), 2);
    // Picks whichever row is not the bystander, so the test does not depend on how the random
    // number sorts against "OTHER".
    const KeyRow &row = rows.first().KeyNo == "OTHER" ? rows.last() : rows.first();
    QVERIFY(row.KeyNo != old);
    QVERIFY(KeyNumber.match(row.KeyNo).hasMatch());
    QCOMPARE(row.KNAME, QStringLiteral("旧名"));
    QCOMPARE(row.KeyKind, 1);
    QCOMPARE(row.bemuset, 1);
    QCOMPARE(values(fixture.db(), old), QStringList());
    QCOMPARE(values(fixture.db(), row.KeyNo), (QStringList{"X", "Y", "Z"}));
    QCOMPARE(values(fixture.db(), "OTHER"), QStringList{"姓名"});
    // The new item splits the old one where the caret was.
    const QVector<DocumentItem> items = editor.document()->items(EditorArea::Body);
    // "旧值" with the caret at 1 becomes "旧", "无", "值". The new item carries the new number, and the
    // tail keeps the tag with the old one.
    QCOMPARE(items.size(), 3);
    QCOMPARE(items.at(1).text(), QStringLiteral("无"));
    QCOMPARE(items.at(1).tag(), *ItemTag::Keyword(row.KeyNo, QString(), ",", 1, "年"));
    QCOMPARE(items.at(0).text() + items.at(2).text(), QStringLiteral("旧值"));
    QCOMPARE(items.at(2).tag(), *ItemTag::Keyword(old, QString(), ",", 1, "年"));
}

void TestKeywordDialogs::reEditFailingInsert_data()
{
    TestDatabase::addBackendColumn();
    QTest::addColumn<QString>("program");
    for (const QString &backend : TestDatabase::backendNames())
        for (const char *program : {"warddesk", "admindesk", "recorddesk"})
            QTest::newRow(qPrintable(backend + "/" + program)) << backend << program;
}

// Makes the save fail partway: X is acceptable and Y, the second value, is refused. The old
// keyword must come back whole, so removing it and writing the new one have to succeed or fail as
// one.
void TestKeywordDialogs::reEditFailingInsert()
{
    QFETCH(QString, program);
    ProgramFixture fixture(program);
    QVERIFY2(fixture.isValid(), qPrintable(fixture.error()));
    const QString old = QStringLiteral("0123456789ABCDEF0123456789ABCDEF");
    QVERIFY(addKeyword(fixture.database(), old, 2, {"X", "Y"}, 0, QString()));
    // The trigger is set up after the keyword is seeded, since the seeding itself inserts "Y" and
    // would be refused.
    QVERIFY2(refuseValue(fixture.database(), "Y"), qPrintable(fixture.database().error()));
    PageEditor editor;
    const QString tag = *ItemTag::Keyword(old, QString(), ",", 2, QString());
    editor.insertTextWithTag(QStringLiteral("旧值"), tag);
    editor.setCaret(0, 1);

    bool stayedOpen = false;
    auto watch = whenShown(QStringLiteral("F_BAMBKEY"), [&](QWidget *dialog) {
        click(dialog, "btn_ok");
        // Visibility has to be read inside the callback. The cancel that follows is needed too,
        // because EditKeywordAtCaret does not return while the dialog stays open.
        stayedOpen = dialog->isVisible();
        click(dialog, "btn_cancel");
    });
    CEmr emr(TDMod::DocumentContextOf(DMod));
    emr.EditKeywordAtCaret(editor);

    QVERIFY(stayedOpen);
    QCOMPARE(fixture.messages().count(), 1);
    // The database's own error text has to reach the user, so the message is searched for the
    // words raised by the trigger.
    QVERIFY2(fixture.messages().texts().first().contains("value refused"), qPrintable(fixture.messages().texts().first()));
    const QList<KeyRow> rows = keyRows(fixture.db());
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.first().KeyNo, old);
    QCOMPARE(rows.first().KeyKind, 2);
    QCOMPARE(values(fixture.db(), old), (QStringList{"X", "Y"}));
    // Two values in the whole table means that no "X" was left behind under the number meant for
    // the new keyword.
    QCOMPARE(valueCount(fixture.db()), 2);
    const QVector<DocumentItem> items = editor.document()->items(EditorArea::Body);
    // The page must change only after a successful save: still one item, with its old tag and
    // text.
    QCOMPARE(items.size(), 1);
    QCOMPARE(items.first().tag(), tag);
    QCOMPARE(items.first().text(), QStringLiteral("旧值"));
}

void TestKeywordDialogs::missingKeyword_data()
{
    TestDatabase::addBackendRows();
}

// Opens the dialog with a number that EMR_KEY does not hold. It must come up with empty settings
// and no message; unlike a dialog opened without a number, it has free input selected as the kind.
void TestKeywordDialogs::missingKeyword()
{
    ProgramFixture fixture(QStringLiteral("warddesk"));
    QVERIFY2(fixture.isValid(), qPrintable(fixture.error()));
    PageEditor editor;
    TF_BAMBKEY dialog(nullptr, TDMod::DocumentContextOf(DMod), QStringLiteral("0123456789ABCDEF0123456789ABCDEF"), &editor);
    QCOMPARE(child<QComboBox>(&dialog, "kindBox")->currentText(), QStringLiteral("自由输入"));
    QCOMPARE(child<QComboBox>(&dialog, "defaultBox")->currentText(), QString());
    QCOMPARE(child<QComboBox>(&dialog, "separatorBox")->currentText(), QString());
    QCOMPARE(child<QComboBox>(&dialog, "timeFormatBox")->currentIndex(), -1);
    QCOMPARE(child<QLineEdit>(&dialog, "nameEdit")->text(), QString());
    QVERIFY(child<QRadioButton>(&dialog, "mustIgnore")->isChecked());
    QCOMPARE(child<QTreeWidget>(&dialog, "optionList")->topLevelItemCount(), 0);
    QCOMPARE(fixture.messages().count(), 0);
    // Choosing "多选" puts the first separator in, over what was typed.
    child<QComboBox>(&dialog, "separatorBox")->setEditText(QStringLiteral("-"));
    child<QRadioButton>(&dialog, "choiceMulti")->setChecked(true);
    QCOMPARE(child<QComboBox>(&dialog, "separatorBox")->currentText(), QStringLiteral("、"));
    click(&dialog, "btn_cancel");
    // Cancelling must write nothing, neither a keyword row nor a tagged item.
    QVERIFY(keyRows(fixture.db()).isEmpty());
    QVERIFY(editor.document()->items(EditorArea::Body).first().tag().isEmpty());
}

// The bar separates the fields of a tag. With "|" as separator, "easyelement|K||、|2|" would become
// "easyelement|K||||2|": seven fields instead of six, with the kind moved out of its place. The
// dialog therefore has to refuse it before anything is stored.
void TestKeywordDialogs::barInSeparator()
{
    ProgramFixture fixture(QStringLiteral("sqlite"), QStringLiteral("warddesk"), ProgramFixture::NoSkin,
                           MessageButton::Ok);
    QVERIFY2(fixture.isValid(), qPrintable(fixture.error()));
    PageEditor editor;
    TF_BAMBKEY dialog(nullptr, TDMod::DocumentContextOf(DMod), QString(), &editor);
    // Shown explicitly so that isVisible() after the click tells whether the refusal kept the
    // dialog open.
    dialog.show();
    child<QComboBox>(&dialog, "kindBox")->setCurrentIndex(1);
    child<QRadioButton>(&dialog, "choiceMulti")->setChecked(true);
    child<QComboBox>(&dialog, "separatorBox")->setEditText(QStringLiteral("|"));
    click(&dialog, "btn_ok");
    QVERIFY(dialog.isVisible());
    QCOMPARE(fixture.messages().count(), 1);
    QVERIFY(keyRows(fixture.db()).isEmpty());
    QCOMPARE(editor.document()->items(EditorArea::Body).size(), 1);
    QVERIFY(editor.document()->items(EditorArea::Body).first().tag().isEmpty());
}

void TestKeywordDialogs::doctordeskHasNone()
{
    ProgramFixture fixture(QStringLiteral("sqlite"), QStringLiteral("doctordesk"), ProgramFixture::NoSkin,
                           MessageButton::Ok);
    QVERIFY2(fixture.isValid(), qPrintable(fixture.error()));
    PageEditor editor;
    // A complete keyword tag under the caret gives EditKeywordAtCaret something to open, so the
    // absence of a dialog is due to the program and not to a missing keyword.
    editor.insertTextWithTag(QStringLiteral("x"), QStringLiteral("easyelement|K|||0|"));
    editor.setCaret(0, 1);
    bool shown = false;
    // If a dialog does appear, the callback cancels it, so the test fails at its check instead of
    // hanging in an open dialog.
    auto watch = whenShown(QStringLiteral("F_BAMBKEY"), [&](QWidget *dialog) {
        shown = true;
        click(dialog, "btn_cancel");
    });
    auto quick = whenShown(QStringLiteral("fm_QuickSetKey"), [&](QWidget *dialog) {
        shown = true;
        click(dialog, "btn_cancel");
    });
    CEmr emr(TDMod::DocumentContextOf(DMod));
    emr.NewKeyword(editor);
    emr.EditKeywordAtCaret(editor);
    emr.QuickSetKeyword(editor, "A,B");
    // Runs the event loop briefly so the watches can still notice a dialog that was opened without
    // blocking the calls above.
    QTest::qWait(30);
    QVERIFY(!shown);
}

QTEST_MAIN(TestKeywordDialogs)
#include "test_keyworddialogs.moc"
