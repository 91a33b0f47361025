/*
 * Drives the template designer through its own menu actions and reads the outcome back from the
 * editor, the recorded messages and the database. Each test builds a TemplateFixture first,
 * because the designers and models work on its database; init() has by then installed the hook
 * that gives a designer its outline extension. A command may open a modal dialog that blocks
 * trigger(), so the answer to it is armed with whenShown beforehand and its timer is kept until
 * the command returns. Document text is checked as compact strings of text, tag and protection,
 * and stored rows by content and by seq, which shows whether they were written anew.
 */
#include "admindesk/templates/Frm_DaDanglist.h"
#include "admindesk/templates/designeroutlines.h"
#include "admindesk/templates/tdagang.h"
#include "core/datamodule/tdmod.h"
#include "core/db/tdatabase.h"
#include "core/db/tquery.h"
#include "pageeditor/model/documentitem.h"
#include "pageeditor/model/documentstream.h"
#include "pageeditor/model/pagedocument.h"
#include "pageeditor/model/styletable.h"
#include "pageeditor/model/textstyle.h"
#include "pageeditor/pageeditor.h"
#include "templates/designer/Frm_mbxj.h"
#include "tests/support/child.h"
#include "tests/support/refusal.h"
#include "tests/templates/templatefixture.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextList>
#include <QTextTable>
#include <QTimer>
#include <QtTest>

// admindesk's template outlines on both back ends: the lookup by tag, the three commands on the
// designer's editor with the protect flag, the chooser, the stored rows and their view, and the file
// menu's "另存为".
class TestOutlines : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void lookup_data();
    void lookup();
    void createOverSelection_data() { TestDatabase::addBackendRows(); }
    void createOverSelection();
    void createWithoutSelection_data() { TestDatabase::addBackendRows(); }
    void createWithoutSelection();
    void createRefused_data();
    void createRefused();
    void modify_data() { TestDatabase::addBackendRows(); }
    void modify();
    void modifyOffAnOutline_data() { TestDatabase::addBackendRows(); }
    void modifyOffAnOutline();
    void remove_data() { TestDatabase::addBackendRows(); }
    void remove();
    void cancelChangesNothing_data() { TestDatabase::addBackendRows(); }
    void cancelChangesNothing();
    void chooser_data();
    void chooser();
    void rowsRoundTrip_data() { TestDatabase::addBackendRows(); }
    void rowsRoundTrip();
    void rowsWithTheDesigner_data() { TestDatabase::addBackendRows(); }
    void rowsWithTheDesigner();
    void headerHasNoRows_data() { TestDatabase::addBackendRows(); }
    void headerHasNoRows();
    void view_data() { TestDatabase::addBackendRows(); }
    void view();
    void fileMenuSaveAs_data() { TestDatabase::addBackendRows(); }
    void fileMenuSaveAs();
};

namespace {

using admindesk::TDaGang;

// Standard outlines 3 现病史, 7 主诉, 9 现病史 (a second of that name).
bool seedOutlines(TestDatabase &t)
{
    // Id 8 is left free for the lookup that must find nothing, and the name shared by 3 and 9
    // tests what happens when a name does not decide which outline is meant.
    return t.exec("insert into Emr_DaGangNormal (id, normaldagangname) values ('3', '现病史'), ('7', '主诉'), "
                  "('9', '现病史')");
}

// Returns the new template's gsbh, or 0 when its content could not be cleared. Clearing GsRl gives
// the designer a blank page, which the fixed text positions in the tests count on.
int emptyTemplate(TemplateFixture &f, const QString &name = QStringLiteral("入院记录"))
{
    const int gsbh = f.addTemplate({name, 10, 0});
    return f.database().exec("update Emr_BlGSNew set GsRl = null where gsbh = :g", {{":g", gsbh}}) ? gsbh : 0;
}

QAction *action(QWidget &form, const char *name)
{
    return child<QAction>(form, name);
}

// The modify and delete protection of a style.
QString protection(PageEditor &e, int styleNo)
{
    // Gives "MD" for a style with both protections and "--" for one with neither.
    const TextStyle &s = e.document()->styles()->textStyle(styleNo);
    return QStringLiteral("%1%2").arg(s.protectModify ? "M" : "-", s.protectDelete ? "D" : "-");
}

// The body's text as runs "text[tag]protection", neighbours of one tag and protection joined.
QStringList items(PageEditor &e)
{
    // The two lists run in parallel: entry i of marks belongs to entry i of texts, and both grow
    // together.
    QStringList texts, marks;
    for (const DocumentItem &item : e.document()->items(EditorArea::Body)) {
        // Tables and other non-text items, and empty text items, leave no entry in the result.
        if (!item.isText() || item.text().isEmpty())
            continue;
        const QString mark = '[' + item.tag() + ']' + protection(e, item.styleNo());
        // Runs are joined because the document may split one stretch of text into several items.
        // For example "z" and "：头痛", both untagged and unprotected, give the single entry
        // "z：头痛[]--". A run that starts a paragraph stays separate, so a paragraph break remains
        // visible.
        if (!marks.isEmpty() && marks.last() == mark && !item.startsParagraph()) {
            texts.last() += item.text();
        } else {
            texts << item.text();
            marks << mark;
        }
    }
    QStringList result;
    for (int i = 0; i < texts.size(); ++i)
        result << texts.at(i) + marks.at(i);
    return result;
}

// Positions count characters from 0, so 0 to 2 covers "主诉" in "主诉：头痛". The anchor stays at from
// and the caret ends at to.
void select(PageEditor &e, int from, int to)
{
    QTextCursor c = e.textCursor();
    c.setPosition(from);
    c.setPosition(to, QTextCursor::KeepAnchor);
    e.setTextCursor(c);
}

void caretAt(PageEditor &e, int position)
{
    // Equal ends give a selection of no length, which also drops a selection left from an earlier
    // step.
    select(e, position, position);
}

// Answers the next outline chooser by checking the outline of that id and pressing OK, or with an
// empty id by cancelling it; *preselected gets the checked names it opened with.
std::unique_ptr<QTimer> answerChooser(const QString &id, QStringList *preselected = nullptr)
{
    // The caller holds the returned timer until the command has run, since destroying it ends the
    // watch. The list that preselected points to must live as long.
    return whenShown("fm_DaDanglist", [id, preselected](QWidget *dialog) {
        auto *list = child<QListWidget>(dialog, "CheckListBox1");
        // The checked names are collected before the answer changes a check mark, so they show the
        // state the chooser opened in.
        for (int i = 0; i < list->count(); ++i)
            if (preselected && list->item(i)->checkState() == Qt::Checked)
                *preselected << list->item(i)->text();
        if (id.isEmpty()) {
            child<QPushButton>(dialog, "btn_cancel")->click();
            return;
        }
        // The outline is found by the id in the item's user data and not by its text, because two
        // of the seeded outlines have the same name.
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->data(Qt::UserRole).toString() == id)
                list->item(i)->setCheckState(Qt::Checked);
        child<QPushButton>(dialog, "btn_ok")->click();
    });
}

// A designer of a new template of the fixture with the line "主诉：头痛" typed in plain text.
struct Designed {
    // The designer owns the editor, so the editor pointer is valid just as long as the designer
    // lives.
    std::unique_ptr<TFm_MbXj> designer;
    PageEditor *editor = nullptr;
};

Designed design(TemplateFixture &f)
{
    Designed d;
    // The argument 0 opens a template by its number; headerHasNoRows passes 1 to open a header by
    // its code.
    d.designer = std::make_unique<TFm_MbXj>(nullptr, TDMod::DocumentContextOf(DMod), 0, QString::number(emptyTemplate(f)));
    d.editor = d.designer->editor();
    // Five characters, so the caret positions run from 0 to 5: "主诉" lies between 0 and 2, and 5 is
    // the end of the text.
    d.editor->insertText(QStringLiteral("主诉：头痛"));
    return d;
}

// The template's stored rows as "dagangno|dagangname" in seq order, and their seq values.
QStringList storedRows(TemplateFixture &f, int gsbh, QStringList *seqs = nullptr)
{
    // The seq values tell rows that were left alone from rows that were deleted and inserted again
    // with the same content, which the returned texts cannot.
    TQuery query;
    f.program().db().ExecSql(query, "select seq, dagangno, dagangname from Emr_DaGang where mbno = :m order by seq",
                             {{":m", gsbh}});
    QStringList rows;
    for (query.First(); !query.Eof(); query.Next()) {
        rows << query.AsString("dagangno") + '|' + query.AsString("dagangname");
        if (seqs)
            *seqs << query.AsString("seq");
    }
    return rows;
}

bool addRows(TemplateFixture &f, int gsbh, const QStringList &rows)
{
    // A row is split at its first bar, so "7|主诉" gives number 7 and name "主诉". The first failed
    // insert stops the rest, and seq is left for the database to fill, so it follows the order of
    // the list.
    bool ok = true;
    for (const QString &row : rows)
        ok = ok && f.database().exec("insert into Emr_DaGang (mbno, dagangno, dagangname) values (:m, :n, :d)",
                                     {{":m", gsbh}, {":n", row.section('|', 0, 0)}, {":d", row.section('|', 1)}});
    return ok;
}

}

void TestOutlines::init()
{
    // The hook is shared by the whole process and must be set before a designer is built. DMod is
    // read inside the lambda, when the designer is made, because the test's fixture does not exist
    // yet while init() runs.
    TFm_MbXj::hooks().makeExtension = [](TFm_MbXj &designer) -> std::unique_ptr<TFm_MbXj::Extension> {
        return std::make_unique<admindesk::DesignerOutlines>(designer, *DMod->DataBase);
    };
}

void TestOutlines::cleanup()
{
    // Runs after each data row, even a failed one, so the hook does not outlast the test that
    // needed it.
    TFm_MbXj::hooks().makeExtension = nullptr;
}

void TestOutlines::lookup_data()
{
    // The backend column has to come first, because each row streams its back end before the other
    // values.
    TestDatabase::addBackendColumn();
    QTest::addColumn<QString>("tag");
    QTest::addColumn<QString>("outline"); // the name found, empty for none
    for (const QString &b : TestDatabase::backendNames()) {
        // Returns the address of the row with the back end already filled in, so that the
        // remaining columns can be streamed into it.
        auto add = [&](const char *tag) { return &(QTest::newRow(qPrintable(b + ": " + tag)) << b); };
        *add("outline tag") << "dagang|7" << "主诉";
        *add("bare id") << "7" << "主诉";
        *add("other prefix") << "x|7" << "主诉";
        *add("no standard outline") << "dagang|8" << "";
        *add("easy element") << "easyelement|3|体温|1" << "";
        *add("untagged") << "" << "";
    }
}

// The lookup, and what "修改大纲" does with the item so tagged: the chooser preselected with its
// outline, or "当前元素不是大纲".
void TestOutlines::lookup()
{
    QFETCH(QString, tag);
    QFETCH(QString, outline);
    TemplateFixture f("admindesk");
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    QVERIFY2(seedOutlines(f.database()), qPrintable(f.database().error()));
    TDaGang model(f.program().moduleDb());
    QCOMPARE(model.NormalDaGangs().size(), 3);
    // Lookup gives a null pointer when no outline fits, which the next line turns into an empty
    // name to match the data column.
    const TDaGang::NormalDaGangDate *found = model.Lookup(tag);
    QCOMPARE(found ? found->normaldagangname : QString(), outline);

    Designed d = design(f);
    d.editor->insertTextWithTag(QStringLiteral("体温"), tag);
    // The tagged text takes positions 5 to 7, so one step back from its end puts the caret at 6,
    // between its two characters and clearly inside the item.
    caretAt(*d.editor, d.editor->textCursor().position() - 1);
    QStringList preselected;
    // The chooser is cancelled, so this test sees which outline it opened with and changes
    // nothing. If the command refuses, the chooser does not appear and the list stays empty.
    auto answer = answerChooser(QString(), &preselected);
    action(*d.designer, "actEditDaGang")->trigger();
    QCOMPARE(preselected, outline.isEmpty() ? QStringList() : QStringList{outline});
    QCOMPARE(f.messages().texts(), outline.isEmpty() ? QStringList{"当前元素不是大纲"} : QStringList());
}

// Over a selection: the text becomes one tagged item with both protections; typing goes on in the
// style before, over or into the outline nothing changes, a key after it types plain text.
void TestOutlines::createOverSelection()
{
    TemplateFixture f("admindesk");
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    QVERIFY2(seedOutlines(f.database()), qPrintable(f.database().error()));
    Designed d = design(f);
    PageEditor &e = *d.editor;
    // Remembered to show that creating an outline does not leave its protected style as the typing
    // style; otherwise the next text typed would be protected too.
    const int plainStyle = e.currentTextStyle();
    select(e, 0, 2);
    auto answer = answerChooser("7");
    action(*d.designer, "actInsertDaGang")->trigger();
    QCOMPARE(items(e), (QStringList{"主诉[dagang|7]MD", "：头痛[]--"}));
    QVERIFY(d.designer->protectFlag());
    QCOMPARE(e.currentTextStyle(), plainStyle);
    QVERIFY(e.isModified());

    // Typing over the selected outline, deleting it or typing inside it does nothing.
    QTest::keyClicks(&e, "x");
    QTest::keyClick(&e, Qt::Key_Delete);
    // Position 1 is between the two characters of "主诉", where both a typed key and Backspace would
    // have to alter protected text.
    caretAt(e, 1);
    QTest::keyClicks(&e, "y");
    QTest::keyClick(&e, Qt::Key_Backspace);
    QCOMPARE(items(e), (QStringList{"主诉[dagang|7]MD", "：头痛[]--"}));
    // Right after it a key types unprotected text and clears the flag.
    caretAt(e, 2);
    QTest::keyClicks(&e, "z");
    QCOMPARE(items(e), (QStringList{"主诉[dagang|7]MD", "z：头痛[]--"}));
    QVERIFY(!d.designer->protectFlag());
    QCOMPARE(f.messages().texts(), QStringList());
}

// With nothing selected the outline's name becomes the item's text.
void TestOutlines::createWithoutSelection()
{
    TemplateFixture f("admindesk");
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    QVERIFY2(seedOutlines(f.database()), qPrintable(f.database().error()));
    Designed d = design(f);
    // A caret without a selection at the very start, so the outline's name is put in front of the
    // existing text, which stays whole behind it.
    caretAt(*d.editor, 0);
    auto answer = answerChooser("3");
    action(*d.designer, "actInsertDaGang")->trigger();
    QCOMPARE(items(*d.editor), (QStringList{"现病史[dagang|3]MD", "主诉：头痛[]--"}));
}

void TestOutlines::createRefused_data()
{
    TestDatabase::addBackendColumn();
    QTest::addColumn<QString>("where");
    for (const QString &b : TestDatabase::backendNames()) {
        QTest::newRow(qPrintable(b + ": across paragraphs")) << b << "paragraphs";
        QTest::newRow(qPrintable(b + ": across table cells")) << b << "cells";
        QTest::newRow(qPrintable(b + ": inside an outline")) << b << "outline";
    }
}

// A selection that one text item cannot hold, or protected text, is refused before the chooser.
void TestOutlines::createRefused()
{
    QFETCH(QString, where);
    TemplateFixture f("admindesk");
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    QVERIFY2(seedOutlines(f.database()), qPrintable(f.database().error()));
    Designed d = design(f);
    PageEditor &e = *d.editor;
    if (where == "paragraphs") {
        // The text is now "主诉：头痛", a paragraph break at position 5 and "查体" at 6 to 8. Selecting 3
        // to 8 therefore takes "头痛", the break and "查体".
        e.insertText(QStringLiteral("\n查体"));
        select(e, 3, 8);
    } else if (where == "cells") {
        e.insertText(QStringLiteral("\n"));
        // A table of one row and two columns; the caret is then in its first cell, which is why
        // the text typed next and currentTable() both refer to it.
        e.insertTable(1, 2);
        e.insertText(QStringLiteral("左"));
        QTextTable *table = e.textCursor().currentTable();
        QVERIFY(table);
        // The first cell's start is noted before the second cell is filled. Text added to the
        // later cell does not move it, so the selection runs from "左" through to the end of "右".
        const int left = table->cellAt(0, 0).firstPosition();
        e.setTextCursor(table->cellAt(0, 1).firstCursorPosition());
        e.insertText(QStringLiteral("右"));
        select(e, left, table->cellAt(0, 1).lastPosition());
    } else {
        // The outline is created with an ordinary answer first, and that timer is gone before the
        // watch below is armed. The caret then stands inside the protected text with nothing
        // selected.
        select(e, 0, 2);
        auto answer = answerChooser("7");
        action(*d.designer, "actInsertDaGang")->trigger();
        caretAt(e, 1);
    }
    // Comparing the saved bytes also catches a change in tags or styles that the visible text
    // would not show.
    const QByteArray before = DocumentStream::save(*e.document());
    bool opened = false;
    // Rejecting the dialog lets trigger() return if the chooser opens against expectation, so the
    // test fails on the flag instead of hanging.
    auto watch = whenShown("fm_DaDanglist", [&](QWidget *dialog) {
        opened = true;
        static_cast<QDialog *>(dialog)->reject();
    });
    action(*d.designer, "actInsertDaGang")->trigger();
    QVERIFY(!opened);
    // One message in total: creating the outline in the third case gives none, so the one counted
    // is the refusal.
    QCOMPARE(f.messages().count(), 1);
    QCOMPARE(DocumentStream::save(*e.document()), before);
}

// Modify: the chooser opens on the outline's name; the tag takes the new id, the text stays.
void TestOutlines::modify()
{
    TemplateFixture f("admindesk");
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    QVERIFY2(seedOutlines(f.database()), qPrintable(f.database().error()));
    Designed d = design(f);
    select(*d.editor, 0, 2);
    {
        // The inner block ends the first timer before the second is armed, so that two watches do
        // not compete for the same dialog.
        auto answer = answerChooser("7");
        action(*d.designer, "actInsertDaGang")->trigger();
    }
    caretAt(*d.editor, 1);
    // Creating the outline has set the flag. It is cleared here so that the last check shows that
    // modifying sets it again.
    d.designer->protectFlag() = false;
    QStringList preselected;
    auto answer = answerChooser("9", &preselected);
    action(*d.designer, "actEditDaGang")->trigger();
    QCOMPARE(preselected, QStringList{"主诉"});
    // The text is still "主诉" although outline 9 is called "现病史": modifying changes the tag and
    // leaves the words alone.
    QCOMPARE(items(*d.editor), (QStringList{"主诉[dagang|9]MD", "：头痛[]--"}));
    QVERIFY(d.designer->protectFlag());
}

// Modify on text that is no outline says so and takes the protection off the selection.
void TestOutlines::modifyOffAnOutline()
{
    TemplateFixture f("admindesk");
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    QVERIFY2(seedOutlines(f.database()), qPrintable(f.database().error()));
    Designed d = design(f);
    PageEditor &e = *d.editor;
    StyleTable *styles = e.document()->styles();
    // Works on a copy of style 0. findOrAppendTextStyle then returns the number of a style with
    // both protections, and style 0 itself stays unprotected for the text already typed.
    TextStyle locked = styles->textStyle(0);
    locked.protectModify = locked.protectDelete = true;
    e.setCurrentTextStyle(styles->findOrAppendTextStyle(locked));
    e.insertTextWithTag(QStringLiteral("36.5"), QStringLiteral("easyelement|3|体温"));
    // "36.5" has four characters and follows the five of the first text, so it lies from 5 to 9.
    select(e, 5, 9);
    // Set by hand so that its being cleared by the command can be observed.
    d.designer->protectFlag() = true;
    bool opened = false;
    auto watch = whenShown("fm_DaDanglist", [&](QWidget *) { opened = true; });
    action(*d.designer, "actEditDaGang")->trigger();
    QVERIFY(!opened);
    QCOMPARE(f.messages().texts(), QStringList{"当前元素不是大纲"});
    // The easy element keeps its tag and loses both protections; the text before it is untouched.
    QCOMPARE(items(e), (QStringList{"主诉：头痛[]--", "36.5[easyelement|3|体温]--"}));
    QVERIFY(!d.designer->protectFlag());
}

// Delete asks, then leaves the text untagged and unprotected and types on in style 0; on text that is
// no outline it says so and changes nothing.
void TestOutlines::remove()
{
    TemplateFixture f("admindesk");
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    QVERIFY2(seedOutlines(f.database()), qPrintable(f.database().error()));
    Designed d = design(f);
    PageEditor &e = *d.editor;
    // The end of the plain text, where no outline is under the caret, so the command must refuse
    // without asking.
    caretAt(e, 5);
    action(*d.designer, "actDeleteDaGang")->trigger();
    QCOMPARE(f.messages().texts(), QStringList{"当前元素不是大纲"});
    select(e, 0, 2);
    {
        auto answer = answerChooser("7");
        action(*d.designer, "actInsertDaGang")->trigger();
    }
    // Drops the refusal from the first attempt, so that the lists checked below hold just the
    // question.
    f.messages().clear();
    caretAt(e, 1);
    action(*d.designer, "actDeleteDaGang")->trigger();
    QCOMPARE(f.messages().texts(), QStringList{"确定删除大纲"});
    QCOMPARE(f.messages().captions(), QStringList{"提示"});
    QCOMPARE(f.messages().requests().value(0).buttons, (QList<MessageButton>{MessageButton::Ok, MessageButton::Cancel}));
    // With tag and protection gone, the former outline matches the text after it and both are
    // listed as one run.
    QCOMPARE(items(e), (QStringList{"主诉：头痛[]--"}));
    QCOMPARE(e.currentTextStyle(), 0);
    QVERIFY(!d.designer->protectFlag());
    // Backspace at 2 removes "诉", which the protection would have prevented before; this shows
    // that the text can really be edited again.
    caretAt(e, 2);
    QTest::keyClick(&e, Qt::Key_Backspace);
    QCOMPARE(items(e), (QStringList{"主：头痛[]--"}));
}

// Cancelling the chooser (create, modify) or the question (delete) changes neither text nor flag.
void TestOutlines::cancelChangesNothing()
{
    TemplateFixture f("admindesk");
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    QVERIFY2(seedOutlines(f.database()), qPrintable(f.database().error()));
    // Created after the fixture, it receives the messages from here on and answers them with
    // Cancel, which is why the question is looked for in this recorder at the end.
    MessageRecorder cancel(MessageButton::Cancel);
    Designed d = design(f);
    PageEditor &e = *d.editor;
    select(e, 0, 2);
    {
        auto answer = answerChooser("7");
        action(*d.designer, "actInsertDaGang")->trigger();
    }
    // Taken after the outline exists, since that state is the one the cancelled commands must
    // preserve. The flag, set by the creation, is cleared so that a command setting it would show.
    const QByteArray before = DocumentStream::save(*e.document());
    d.designer->protectFlag() = false;
    for (const char *command : {"actInsertDaGang", "actEditDaGang", "actDeleteDaGang"}) {
        // Creating needs plain text, so its caret goes to the end at 5; the other two need the
        // outline and use 1. QByteArray makes this a comparison of the names' characters, not of
        // their addresses.
        caretAt(e, command == QByteArray("actInsertDaGang") ? 5 : 1);
        auto answer = answerChooser(QString());
        action(*d.designer, command)->trigger();
        QCOMPARE(DocumentStream::save(*e.document()), before);
        QVERIFY(!d.designer->protectFlag());
    }
    // Three commands ran and one message came: creating and modifying are cancelled in the
    // chooser, and deleting is the one that asks.
    QCOMPARE(cancel.texts(), QStringList{"确定删除大纲"});
}

void TestOutlines::chooser_data()
{
    TestDatabase::addBackendColumn();
    QTest::addColumn<QString>("preselected");
    QTest::addColumn<int>("checked"); // row checked when it opens, -1 none
    for (const QString &b : TestDatabase::backendNames()) {
        QTest::newRow(qPrintable(b + ": exact name")) << b << "主诉" << 1;
        QTest::newRow(qPrintable(b + ": none")) << b << "" << -1;
        // "主" is the beginning of "主诉", so this row shows that a name has to match as a whole.
        QTest::newRow(qPrintable(b + ": no such name")) << b << "主" << -1;
        // The list shows the ids 3, 7 and 9 as rows 0, 1 and 2. "现病史" stands in rows 0 and 2, and
        // the first of them is checked.
        QTest::newRow(qPrintable(b + ": two of one name, the first")) << b << "现病史" << 0;
    }
}

// One outline checked at most; OK without one asks for it; OK gives the checked id.
void TestOutlines::chooser()
{
    QFETCH(QString, preselected);
    QFETCH(int, checked);
    TemplateFixture f("admindesk");
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    QVERIFY2(seedOutlines(f.database()), qPrintable(f.database().error()));
    admindesk::Tfm_DaDanglist chooser(nullptr, preselected, f.program().moduleDb());
    QCOMPARE(chooser.windowTitle(), QStringLiteral("大纲列表"));
    auto *list = child<QListWidget>(chooser, "CheckListBox1");
    auto checkedRows = [list] {
        QList<int> rows;
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->checkState() == Qt::Checked)
                rows << i;
        return rows;
    };
    QCOMPARE(list->count(), 3);
    QCOMPARE(checkedRows(), checked < 0 ? QList<int>() : QList<int>{checked});
    auto *ok = child<QPushButton>(chooser, "btn_ok");
    // A dialog starts with result 0 and acceptance would make it 1, so 0 after the click means
    // that OK did not close it.
    if (checked < 0) {
        ok->click();
        QCOMPARE(f.messages().texts(), QStringList{"请选择大纲"});
        QCOMPARE(chooser.result(), 0);
    }
    // Checking row 2 takes the check off row 0, and unchecking row 2 afterwards puts its own check
    // back. A choice once made can be moved but not removed, so OK returns id 9.
    list->item(0)->setCheckState(Qt::Checked);
    list->item(2)->setCheckState(Qt::Checked);
    QCOMPARE(checkedRows(), QList<int>{2});
    list->item(2)->setCheckState(Qt::Unchecked);
    QCOMPARE(checkedRows(), QList<int>{2});
    ok->click();
    QCOMPARE(chooser.result(), int(QDialog::Accepted));
    QCOMPARE(chooser.ChosenId(), QStringLiteral("9"));
}

// The rows come back in their stored order and every save writes the same rows; a refused insert
// leaves the stored rows as they were.
void TestOutlines::rowsRoundTrip()
{
    TemplateFixture f("admindesk");
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    const int gsbh = emptyTemplate(f);
    const int other = emptyTemplate(f, "出院记录");
    // The numbers 7, 3, 9 are in neither rising nor falling order, so a load sorted by number
    // would be noticed. The second template shows that a save keeps to the rows of its own key.
    const QStringList rows{"7|主诉", "3|现病史", "9|既往史"};
    QVERIFY2(addRows(f, gsbh, rows) && addRows(f, other, {"7|主诉"}), qPrintable(f.database().error()));
    TDaGang model(f.program().moduleDb());
    // The key selects the template whose rows are loaded and replaced, so it is set before either
    // call.
    model.SetTemplateKey(QString::number(gsbh));
    QVERIFY(model.LoadFromDatabase());
    QStringList loaded;
    for (const auto &r : model.DaGangs())
        loaded << r.dagangno + '|' + r.dagangname;
    QCOMPARE(loaded, rows);
    QStringList seqBefore, seqAfter;
    // Saving twice shows that the old rows are replaced; if they were added to, six rows would be
    // stored.
    for (int i = 0; i < 2; ++i)
        QVERIFY(model.SaveToDatabase());
    QCOMPARE(storedRows(f, gsbh, &seqBefore), rows);
    QCOMPARE(storedRows(f, other), QStringList{"7|主诉"});

    // The refused row is the last of the three, so the save fails after two rows have gone through
    // and must take those back too.
    QVERIFY2(refuse(f.database(), "insert", "Emr_DaGang", "new.dagangname = '既往史'"),
             qPrintable(f.database().error()));
    QVERIFY(!model.SaveToDatabase());
    QCOMPARE(storedRows(f, gsbh, &seqAfter), rows);
    // Equal seq values prove that these are the original rows and not copies inserted again after
    // the failure.
    QCOMPARE(seqAfter, seqBefore);

    // A template without rows loads none, and its save writes none.
    TDaGang none(f.program().moduleDb());
    none.SetTemplateKey(QString::number(emptyTemplate(f, "空模板")));
    QVERIFY(none.LoadFromDatabase());
    QVERIFY(none.DaGangs().isEmpty());
    QVERIFY(none.SaveToDatabase());
}

// The designer writes the rows back after a stored template only.
void TestOutlines::rowsWithTheDesigner()
{
    TemplateFixture f("admindesk");
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    const int gsbh = emptyTemplate(f);
    QVERIFY2(addRows(f, gsbh, {"7|主诉", "3|现病史"}), qPrintable(f.database().error()));
    QStringList seqOpened, seqSaved, seqFailed;
    storedRows(f, gsbh, &seqOpened);
    TFm_MbXj designer(nullptr, TDMod::DocumentContextOf(DMod), 0, QString::number(gsbh));
    // Gives the page a change to save.
    designer.editor()->insertText("正文");
    action(designer, "Save1")->trigger();
    QCOMPARE(storedRows(f, gsbh, &seqSaved), (QStringList{"7|主诉", "3|现病史"}));
    // New seq values show that the save did write the rows again, even though their content is the
    // same. Without this, the check after the failed save would prove nothing.
    QVERIFY(seqSaved != seqOpened);
    // Storing the template itself now fails, so the page stays modified and the rows must keep the
    // seq values of the first save.
    QVERIFY2(refuse(f.database(), "update", "Emr_BlGSNew"), qPrintable(f.database().error()));
    designer.editor()->insertText("再改");
    action(designer, "Save1")->trigger();
    QVERIFY(designer.editor()->isModified());
    QCOMPARE(storedRows(f, gsbh, &seqFailed), (QStringList{"7|主诉", "3|现病史"}));
    QCOMPARE(seqFailed, seqSaved);
}

// A header's code is no template number: its designer reads and writes no rows, and its view shows
// neither the template of that number nor its rows.
void TestOutlines::headerHasNoRows()
{
    TemplateFixture f("admindesk");
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    const int gsbh = emptyTemplate(f);
    // The header deliberately gets the number of an existing template with rows as its code, so
    // that mistaking one for the other would show.
    const QString code = QString::number(gsbh);
    QVERIFY2(addRows(f, gsbh, {"7|主诉"}), qPrintable(f.database().error()));
    PageDocument stored;
    QTextCursor at(stored.area(EditorArea::Body));
    stored.insertText(at, "某某医院", 0);
    QVERIFY(f.database().exec("insert into EMR_PAGEHEADERFOOTERMARK (DocCode, DocName, DocContent, jibie, kind) "
                              "values (:code, '院徽', :content, 0, 0)",
                              {{":code", code}, {":content", DocumentStream::save(stored)}}));
    QStringList seqBefore, seqAfter;
    storedRows(f, gsbh, &seqBefore);
    // The argument 1 opens the header with this code.
    TFm_MbXj designer(nullptr, TDMod::DocumentContextOf(DMod), 1, code);
    QString heading, text;
    auto watch = whenShown("fm_DaGang", [&](QWidget *view) {
        heading = child<QLabel>(view, "Label1")->text();
        text = child<QTextBrowser>(view, "RichView1")->toPlainText();
        // The view is modal, so it has to be closed before trigger() can return; the texts are
        // read first.
        static_cast<QDialog *>(view)->reject();
    });
    action(designer, "actShowDaGang")->trigger();
    QCOMPARE(heading, QString());
    QCOMPARE(text, QStringLiteral("没有定义"));
    designer.editor()->insertText("分院");
    action(designer, "Save1")->trigger();
    // Saving a header ends the designer with Accepted, so the row check below looks at the state
    // after a completed save.
    QCOMPARE(designer.result(), int(QDialog::Accepted));
    QCOMPARE(storedRows(f, gsbh, &seqAfter), QStringList{"7|主诉"});
    QCOMPARE(seqAfter, seqBefore);
}

// "显示大纲": the template's name, one bulleted paragraph per stored row, or "没有定义".
void TestOutlines::view()
{
    TemplateFixture f("admindesk");
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    const int gsbh = emptyTemplate(f, "首次病程模板");
    // A template without rows, for the text shown when no outline is defined.
    const int bare = emptyTemplate(f, "空模板");
    QVERIFY2(addRows(f, gsbh, {"7|主诉", "3|现病史", "9|既往史"}), qPrintable(f.database().error()));
    for (int key : {gsbh, bare}) {
        TFm_MbXj designer(nullptr, TDMod::DocumentContextOf(DMod), 0, QString::number(key));
        QString heading;
        QStringList paragraphs;
        bool bulleted = true;
        int indent = 0;
        auto watch = whenShown("fm_DaGang", [&](QWidget *view) {
            heading = child<QLabel>(view, "Label1")->text();
            auto *text = child<QTextBrowser>(view, "RichView1");
            QVERIFY(text->isReadOnly());
            for (QTextBlock b = text->document()->begin(); b.isValid(); b = b.next()) {
                paragraphs << b.text();
                // Stays true just while each paragraph so far belongs to a disc list, so one plain
                // paragraph is enough to fail the check.
                bulleted = bulleted && b.textList() && b.textList()->format().style() == QTextListFormat::ListDisc;
            }
            indent = text->document()->indentWidth();
            static_cast<QDialog *>(view)->reject();
        });
        action(designer, "actShowDaGang")->trigger();
        if (key == gsbh) {
            QCOMPARE(heading, QStringLiteral("首次病程模板"));
            QCOMPARE(paragraphs, (QStringList{"主诉", "现病史", "既往史"}));
            QVERIFY(bulleted);
            QCOMPARE(indent, 70);
        } else {
            // The name is still shown when there are no rows, unlike for a header, whose heading
            // is empty.
            QCOMPARE(heading, QStringLiteral("空模板"));
            QCOMPARE(paragraphs, QStringList{"没有定义"});
        }
    }
}

// The file menu's "另存为" stores the page as a new template, as the tool button does, and asks for no file.
void TestOutlines::fileMenuSaveAs()
{
    TemplateFixture f("admindesk");
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    const int gsbh = emptyTemplate(f);
    TFm_MbXj designer(nullptr, TDMod::DocumentContextOf(DMod), 0, QString::number(gsbh));
    designer.editor()->insertText("另存的正文");
    QAction *saveAs = action(designer, "RVF1");
    QCOMPARE(saveAs->text(), QStringLiteral("另存为"));
    QVERIFY(saveAs->isVisible());
    QVERIFY(action(designer, "RVF2")->isVisible());
    bool fileAsked = false;
    QTimer fileWatch;
    // Looks at the active modal window at each tick, which goes on while a dialog blocks
    // trigger(). A file dialog is noted and closed, so the test fails instead of waiting for a
    // person.
    connect(&fileWatch, &QTimer::timeout, [&] {
        if (auto *files = qobject_cast<QFileDialog *>(QApplication::activeModalWidget())) {
            fileAsked = true;
            files->reject();
        }
    });
    fileWatch.start(10);
    // Answers the form that asks for the new template's name and business item. The item is chosen
    // by its id 11, held as text in the combo box, and not by its place in the list.
    auto answer = whenShown("fm_mdsx", [](QWidget *form) {
        form->findChild<QLineEdit *>("Edit1")->setText("另存模板");
        auto *items = form->findChild<QComboBox *>("cb_ywy");
        items->setCurrentIndex(items->findData("11"));
        form->findChild<QPushButton *>("bu_ok")->click();
    });
    saveAs->trigger();
    QVERIFY(!fileAsked);
    // One row of the new name shows that the page was stored as a separate template, exactly once.
    QCOMPARE(f.count("select count(*) from Emr_BlGSNew where GsMc = '另存模板'"), 1);
}

// The moc file is included after this because the class with Q_OBJECT is declared in this source
// file and not in a header.
QTEST_MAIN(TestOutlines)
#include "test_outlines.moc"
