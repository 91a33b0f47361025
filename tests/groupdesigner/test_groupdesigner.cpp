/*
 * Drives the TFm_GroupSJ form as a user would, through its actions, buttons and editor, and then
 * reads back the editor, the document's style table and the recorded messages. Each form is built
 * without a parent from the context of the shared DMod and one fixed guid. Tests that touch the
 * database or expect messages first set up a ProgramFixture and check that it is valid. The last
 * test works from the other side: it replaces the installed designer callback and checks which
 * guid the group editor hands over.
 */
#include "document/designer/Frm_GroupSJ.h"
#include "core/datamodule/tdmod.h"
#include "document/dialogs/Frm_GroupEdt.h"
#include "document/documentdialogs.h"
#include "tests/support/programfixture.h"

#include "core/db/tdatabase.h"
#include "core/profile/programprofile.h"
#include "core/db/tquery.h"
#include "pageeditor/editoractions.h"
#include "pageeditor/model/pagedocument.h"
#include "pageeditor/model/styletable.h"
#include "pageeditor/pageeditor.h"

#include <QAction>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

// The element-group designer: how it opens, its mode button, zoom, the pop-up's raise and lower, the
// "OK" button per program, that it stores nothing, the closing question, and the element-group
// editor's double click that opens it.
class TestGroupDesigner : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls the function with the _data suffix first, then runs the test of the same name
    // once for each row. Tests that fetch "backend" rely on such rows.
    void opensEmpty_data() { TestDatabase::addBackendRows(); }
    void opensEmpty();
    void modeButton();
    void zoomFallsBack();
    void popupRaisesAndLowers();
    void okButton_data();
    void okButton();
    void storesNothingAndAsksOnClose_data() { TestDatabase::addBackendRows(); }
    void storesNothingAndAsksOnClose();
    void keywordCommands_data() { TestDatabase::addBackendRows(); }
    void keywordCommands();
    void groupEditorDoubleClickOpensIt_data() { TestDatabase::addBackendRows(); }
    void groupEditorDoubleClickOpensIt();
};

namespace {

// Serves both as the designer's key and as the stored group's key, where it is joined straight
// into the SQL text, so it must stay free of quotes.
const QString guid = QStringLiteral("0123456789ABCDEF0123456789ABCDEF");

// Looks the action up by object name among all descendants of the form. A wrong name gives a
// warning and null, and callers use the result directly, so the names here must match the form's.
QAction *act(QObject *form, const char *name)
{
    QAction *a = form->findChild<QAction *>(QLatin1String(name));
    if (!a)
        qWarning("no action %s", name);
    return a;
}

// Hands back ExecSql's result for a select over the template table; the caller expects 0 when
// nothing was stored.
int templateRows(TDataBase &db)
{
    TQuery query;
    return db.ExecSql(query, QStringLiteral("select GSBH from Emr_BlGSNew"));
}

}

void TestGroupDesigner::opensEmpty()
{
    // Declared before the form, so it is destroyed after it: locals go in reverse order.
    ProgramFixture f("warddesk");
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    TFm_GroupSJ form(nullptr, TDMod::DocumentContextOf(DMod), guid);
    QCOMPARE(form.windowTitle(), QStringLiteral("元素组设计"));
    QVERIFY(form.windowState() & Qt::WindowMaximized);
    QCOMPARE(form.Guid(), guid);
    PageEditor *editor = form.Editor();
    QCOMPARE(editor->document()->area(EditorArea::Body)->toPlainText(), QString());
    QCOMPARE(editor->zoomPercent(), 100);
    QVERIFY(!editor->isPreview());
    QVERIFY(!editor->isModified());
    // The caption names the mode a click leads to, not the current one, so it offers preview while
    // the form is editing.
    QCOMPARE(form.btnMode->text(), QStringLiteral("预览模式"));
    const PageSetup setup = editor->document()->pageSetup();
    QCOMPARE(setup.paper, PageSetup::Paper::A4);
    QCOMPARE(setup.widthMm, 210.0);
    QCOMPARE(setup.heightMm, 297.0);
    // QCOMPARE allows a tiny relative difference between doubles, so these margins need not match
    // bit for bit.
    QCOMPARE(setup.leftMm, 3.96875);
    QCOMPARE(setup.topMm, 7.9375);
    QCOMPARE(setup.bottomMm, 25.0);
    const StyleTable &styles = *editor->document()->styles();
    QCOMPARE(styles.textStyle(1).name, QStringLiteral("Keywords"));
    QCOMPARE(styles.textStyle(1).backColor, QColor(227, 253, 208));
    QCOMPARE(styles.textStyle(2).fontName, QStringLiteral("Arial"));
    QCOMPARE(styles.paragraphStyleCount(), 10);
    // The guid is never put to the template table (PostgreSQL would refuse it against a number).
    QCOMPARE(f.messages().count(), 0);
    QStringList menus;
    // Only the first seven menus are compared, in order; more may follow them without breaking the
    // test.
    for (QAction *a : form.MainMenu1->actions())
        menus << a->text();
    QCOMPARE(menus.mid(0, 7), (QStringList{"文件", "编辑", "字体", "段落", "格式", "插入", "表格"}));
    QVERIFY(act(&form, "mnFontStandard")->text().endsWith(" (Standard)"));
}

void TestGroupDesigner::modeButton()
{
    TFm_GroupSJ form(nullptr, TDMod::DocumentContextOf(DMod), guid);
    PageEditor *editor = form.Editor();
    editor->setCurrentTextStyle(1);
    editor->insertText(QStringLiteral("关键字"));
    form.btnMode->click();
    QVERIFY(editor->isPreview());
    QCOMPARE(form.btnMode->text(), QStringLiteral("编辑模式"));
    // Preview changes the style itself: an invalid QColor means no background. Going back must
    // restore exactly 227, 253, 208, as checked below.
    QVERIFY(!editor->document()->styles()->textStyle(1).backColor.isValid());
    form.btnMode->click();
    QVERIFY(!editor->isPreview());
    QCOMPARE(form.btnMode->text(), QStringLiteral("预览模式"));
    QCOMPARE(editor->document()->styles()->textStyle(1).backColor, QColor(227, 253, 208));
}

void TestGroupDesigner::zoomFallsBack()
{
    TFm_GroupSJ form(nullptr, TDMod::DocumentContextOf(DMod), guid);
    // A request for 150 leaves the zoom at 100, while 50 is taken as given.
    form.Editor()->setZoomPercent(150);
    QCOMPARE(form.Editor()->zoomPercent(), 100);
    form.Editor()->setZoomPercent(50);
    QCOMPARE(form.Editor()->zoomPercent(), 50);
}

void TestGroupDesigner::popupRaisesAndLowers()
{
    TFm_GroupSJ form(nullptr, TDMod::DocumentContextOf(DMod), guid);
    PageEditor *editor = form.Editor();
    editor->insertText(QStringLiteral("abcd"));
    const StyleTable &styles = *editor->document()->styles();
    // Reads the first item's style number afresh on each call, so it sees whichever style the last
    // action left on that item.
    auto positionOfFirst = [&] {
        return styles.textStyle(editor->document()->items(EditorArea::Body).first().styleNo()).position;
    };
    editor->selectItems(0, 0, 0, 2);
    act(&form, "pmSuperscript")->trigger();
    QCOMPARE(positionOfFirst(), TextStyle::VerticalPosition::Superscript);
    // Selected again so that the second action does not depend on what the first did to the
    // selection. The result must be subscript alone, replacing superscript.
    editor->selectItems(0, 0, 0, 2);
    act(&form, "pmSubscript")->trigger();
    QCOMPARE(positionOfFirst(), TextStyle::VerticalPosition::Subscript);
    QCOMPARE(act(&form, "pmSuperscript")->text(), QStringLiteral("上标(&S)"));
    QVERIFY(form.PopupMenu1->actions().size() >= 8);
}

void TestGroupDesigner::okButton_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<bool>("clears");
    QTest::newRow("admindesk") << "admindesk" << false;
    QTest::newRow("warddesk") << "warddesk" << true;
    QTest::newRow("nursedesk") << "nursedesk" << true;
}

void TestGroupDesigner::okButton()
{
    QFETCH(QString, program);
    QFETCH(bool, clears);
    // Must come before the form is built, because the wrap setting checked right after
    // construction depends on the program.
    ProgramProfile::setCurrent(ProgramProfile::forProgram(program));
    TFm_GroupSJ form(nullptr, TDMod::DocumentContextOf(DMod), guid);
    QCOMPARE(form.Editor()->document()->wrapAnywhere(), program == QLatin1String("admindesk"));
    form.Editor()->insertText(QStringLiteral("abcd"));
    form.Editor()->selectItems(0, 0, 0, 2);
    form.Button1->click();
    // For admindesk "clears" is false, so the selection must survive the click; for the other two
    // rows it must be gone.
    QCOMPARE(form.Editor()->hasSelection(), !clears);
}

void TestGroupDesigner::storesNothingAndAsksOnClose()
{
    QFETCH(QString, backend);
    // The No given here is the answer to the closing question, which is why the form is still
    // visible after close().
    ProgramFixture f(backend, "recorddesk", ProgramFixture::NoSkin, MessageButton::No);
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    TFm_GroupSJ form(nullptr, TDMod::DocumentContextOf(DMod), guid);
    form.show();
    // Unchanged: closes without a question.
    {
        TFm_GroupSJ other(nullptr, TDMod::DocumentContextOf(DMod), guid);
        other.show();
        other.close();
        QVERIFY(!other.isVisible());
    }
    QCOMPARE(f.messages().count(), 0);
    form.Editor()->insertText(QStringLiteral("x"));
    // Exactly one message is expected after close(), so none of these four actions, mnExit
    // included, may add a question of its own.
    for (const char *name : {"mnSave", "tbSave", "mnPrint", "mnExit"})
        act(&form, name)->trigger();
    QCOMPARE(templateRows(f.db()), 0);
    form.close();
    QVERIFY(form.isVisible());
    QCOMPARE(f.messages().texts(), QStringList{QStringLiteral("模板没有保存，确定退出?")});
    QCOMPARE(f.messages().captions(), QStringList{QStringLiteral("提示：")});
    QCOMPARE(form.Editor()->document()->area(EditorArea::Body)->toPlainText(), QStringLiteral("x"));
}

void TestGroupDesigner::keywordCommands()
{
    ProgramFixture f("nursedesk");
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    TFm_GroupSJ form(nullptr, TDMod::DocumentContextOf(DMod), guid);
    QStringList opened;
    auto watch = [&](const char *name) {
        // Notes the name and rejects the dialog, so that a trigger() waiting on a modal dialog can
        // return. The cast is unchecked: the watched widget must be a QDialog.
        return whenShown(QLatin1String(name), [&opened, name](QWidget *w) {
            opened << QLatin1String(name);
            static_cast<QDialog *>(w)->reject();
        });
    };
    {
        auto quick = watch("fm_QuickSetKey");
        act(&form, "pmQuickKeyword")->trigger();  // nothing selected: no dialog
        QVERIFY(opened.isEmpty());
        form.Editor()->insertText(QStringLiteral("有 无"));
        form.Editor()->selectAll();
        act(&form, "pmQuickKeyword")->trigger();
    }
    {
        auto properties = watch("F_BAMBKEY");
        act(&form, "mnNewKeyword")->trigger();
    }
    {
        auto properties = watch("F_BAMBKEY");
        act(&form, "pmNewKeyword")->trigger();
    }
    // Checks order and number together: one entry from the selected text, then one each from the
    // menu and the pop-up command.
    QCOMPARE(opened, (QStringList{"fm_QuickSetKey", "F_BAMBKEY", "F_BAMBKEY"}));
}

void TestGroupDesigner::groupEditorDoubleClickOpensIt()
{
    QFETCH(QString, backend);
    ProgramFixture f(backend, "admindesk", ProgramFixture::NoSkin, MessageButton::Yes);
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    QVERIFY(f.database().exec("insert into Emr_Groups (guid, DataGroupID, GroupName, powerkindNo) "
                              "values ('" + guid + "', '', '体格检查', 0)"));
    QString opened;
    DocumentDialogs dialogs;
    // Records the guid instead of opening a designer. It captures a local by reference, so it must
    // not be called after this test has returned.
    dialogs.groupDesigner = [&](QWidget *, const DocumentContext &, const QString &g) { opened = g; };
    DocumentDialogs::Install(dialogs);
    Tfm_GroupEdt editor(nullptr, TDMod::DocumentContextOf(DMod));
    // The current node is chosen before the list is filled, and the inserted row must then be the
    // single entry.
    editor.TreeView1->setCurrentItem(editor.TreeView1->topLevelItem(0));
    editor.FillGroupList();
    QCOMPARE(editor.ListView1->count(), 1);
    QListWidgetItem *item = editor.ListView1->item(0);
    editor.ListView1->setCurrentItem(item);
    // Emitting the signal directly avoids simulating a mouse double click, which would need a
    // visible list and item coordinates.
    emit editor.ListView1->itemDoubleClicked(item);
    QCOMPARE(opened, guid);
    DocumentDialogs::Install({});
}

// Supplies main() with the application object that widgets need before they can be created.
QTEST_MAIN(TestGroupDesigner)
#include "test_groupdesigner.moc"
