/*
 * Runs the option panel through QtTest, from the plain text rule up to real mouse presses in a
 * shown window. The compose test calls the text rule alone; the others build a fresh Stage per
 * data row, so no state passes from one row to the next. In a Stage a choice travels from the
 * document's option key into the panel's lists, and on submit back into both the page text and the
 * key's result text. The later tests cover where the panel lands, how its bar drags it and which
 * presses show or hide it.
 */
#include "editor/record/optionchoice.h"
#include "editor/record/optionpanel.h"

#include "core/profile/programprofile.h"
#include "document/elementcommands.h"
#include "document/tdoc.h"
#include "core/datamodule/tdmod.h"
#include "pageeditor/model/documentitem.h"
#include "pageeditor/model/pagedocument.h"
#include "pageeditor/pageeditor.h"

#include <QApplication>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QStackedWidget>
#include <QTextCursor>
#include <QtTest>

class TestOptionPanel : public QObject {
    Q_OBJECT
private slots:
    // QtTest pairs a slot with its rows by name: compose_data() fills the table, then compose()
    // runs once per row. Renaming one of a pair without the other cuts the test off from its rows.
    void compose_data();
    void compose();
    void controls_data();
    void controls();
    void choice_data();
    void choice();
    void placement_data();
    void placement();
    void drag_data();
    void drag();
    void press_data();
    void press();
};

namespace {

const QString kFixed = QStringLiteral("固定选项");
const QString kOptional = QStringLiteral("有备选项");
const QString kField = QStringLiteral("数据字段");

// The looks of the record page and of the nursing editor.
OptionPanel::Look look(bool movable)
{
    // From here on the local variable hides the function of the same name, which is fine because
    // the function does not call itself.
    OptionPanel::Look look;
    look.leastSize = movable ? QSize(276, 233) : QSize(320, 200);
    look.checkPage = movable ? QStringLiteral("Mut_page") : QStringLiteral("pgMut");
    look.singlePage = movable ? QStringLiteral("Sing_page") : QStringLiteral("pgSing");
    look.compact = movable;
    look.movable = movable;
    return look;
}

// A shown host of 640×480 with a page editor over all of it that holds "前", the element "opt"
// (three entries), "中", the element "field" (no option kind) and "后"; the panel over both.
struct Stage {
    // The defaults give a single-choice element of the fixed kind, joined by "、". Tests that pass
    // just `movable` rely on this, for example press(), which expects the single-choice page.
    explicit Stage(bool movable, const QString &kind = kFixed, bool multi = false, const QString &split = "、")
    {
        // The size has to be set before the editor copies host.rect() below. There is no layout
        // here that would stretch the editor later.
        host.resize(640, 480);
        editor = new PageEditor(&host);
        editor->setGeometry(host.rect());
        TDocKey option;
        option.GUID = QStringLiteral("opt");
        option.kind = kind;
        option.IsMutile = multi;
        option.values = QStringList{"A", "B", "C"};
        option.SplitStr = split;
        // The text expected back when an optional element is submitted with nothing chosen.
        option.DefineStr = QStringLiteral("默认");
        doc.AddKey(option);
        TDocKey field;
        field.GUID = QStringLiteral("field");
        field.kind = kField;
        doc.AddKey(field);
        PageDocument *d = editor->document();
        QTextCursor c(d->area(EditorArea::Body));
        // The insertion order fixes the item numbers used by the tests: 0 is "前", 1 the option
        // element, 2 "中", 3 the field, 4 "后". The last argument ties an element to its key, so it
        // must equal the GUID added to `doc` above.
        d->insertText(c, QStringLiteral("前"), 0);
        d->insertText(c, QStringLiteral("选项"), 1, QStringLiteral("opt"));
        d->insertText(c, QStringLiteral("中"), 0);
        d->insertText(c, QStringLiteral("字段"), 1, QStringLiteral("field"));
        d->insertText(c, QStringLiteral("后"), 0);
        editor->reformat();
        panel = new OptionPanel(&host, *editor, doc, commands, look(movable));
        host.show();
        // ShowOptionPanel() takes no element as argument, so the caret is set before a test calls
        // it.
        editor->setCaret(1, 1);
    }

    // `no` must be a valid index into the body's items, as at() does no recovery for one out of
    // range.
    DocumentItem item(int no) const { return editor->document()->items(EditorArea::Body).at(no); }
    // Where a press lands inside item `no`, in the viewport.
    QPoint pointIn(int no) const { return editor->pointOfPosition(EditorArea::Body, item(no).position() + 1); }

    QWidget host;
    PageEditor *editor;
    // Members are initialised in the order they are declared, so `doc` has to stay above
    // `commands`, which is built from it.
    TDoc doc{ProgramProfile::forProgram(QStringLiteral("doctordesk")), TDMod::DocumentContextOf(DMod), QStringLiteral("/none")};
    ElementCommands commands{doc};
    OptionPanel *panel;
};

// `buttons` is the state held during the event, while the button that caused it is derived from
// the type: a move has none, a press or release has the left one. sendEvent() delivers before it
// returns, so the event can live on the stack.
void sendMouse(QWidget *widget, QEvent::Type type, const QPoint &at, Qt::MouseButtons buttons)
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, at, widget->mapToGlobal(at), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

} // namespace

void TestOptionPanel::compose_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("checkList");
    // Zero-based indexes into the entries A, B, C.
    QTest::addColumn<QList<int>>("chosen");
    QTest::addColumn<QString>("separator");
    QTest::addColumn<QString>("expected");
    // The fixed kind keeps the whole list and puts "√" before what was chosen, so index 1 gives
    // "A、√B、C".
    QTest::newRow("fixed single") << kFixed << false << QList<int>{1} << "、" << "A、√B、C";
    QTest::newRow("fixed single, none") << kFixed << false << QList<int>{} << "、" << "A、B、C";
    QTest::newRow("fixed checks") << kFixed << true << QList<int>{0, 2} << "，" << "√A，B，√C";
    // The optional kind keeps just the chosen entries: indexes 0 and 2 give "A，C". The separator
    // differs from the first rows, which shows that it comes from the argument.
    QTest::newRow("optional checks") << kOptional << true << QList<int>{0, 2} << "，" << "A，C";
    QTest::newRow("optional checks, none") << kOptional << true << QList<int>{} << "，" << "默认";
    QTest::newRow("optional single") << kOptional << false << QList<int>{2} << "，" << "C";
    QTest::newRow("optional single, none") << kOptional << false << QList<int>{} << "，" << "默认";
    // Index 5 is past the three entries and counts as no choice, so the default text comes back.
    QTest::newRow("optional single, out of range") << kOptional << false << QList<int>{5} << "，" << "默认";
    // A kind that is neither fixed nor optional gives an empty string, not the default text.
    QTest::newRow("no option kind") << QStringLiteral("自由输入") << false << QList<int>{1} << "，" << "";
}

void TestOptionPanel::compose()
{
    QFETCH(QString, kind);
    QFETCH(bool, checkList);
    QFETCH(QList<int>, chosen);
    QFETCH(QString, separator);
    QFETCH(QString, expected);
    QCOMPARE(OptionChoice::Compose(kind, checkList, {"A", "B", "C"}, chosen, separator, QStringLiteral("默认")),
             expected);
}

void TestOptionPanel::controls_data()
{
    QTest::addColumn<bool>("movable");
    QTest::newRow("record page") << false;
    QTest::newRow("nursing editor") << true;
}

void TestOptionPanel::controls()
{
    QFETCH(bool, movable);
    Stage s(movable);
    // The same function that Stage passes to the panel, so the expected sizes and page names
    // follow the look under test.
    const OptionPanel::Look l = look(movable);
    QCOMPARE(s.panel->objectName(), QStringLiteral("ShowSelTab"));
    QCOMPARE(s.panel->parentWidget(), &s.host);
    // Showing a parent also shows its children unless they were hidden explicitly. The host is
    // already shown here, so this proves that the panel was hidden on purpose.
    QVERIFY(s.panel->isHidden());
    QVERIFY(s.panel->width() >= l.leastSize.width());
    QVERIFY(s.panel->height() >= l.leastSize.height());
    const QList<QPair<QPushButton *, QString>> buttons{{s.panel->SelAll, "SelAll 全选"},
                                                       {s.panel->SelNone, "SelNone 全不选"},
                                                       {s.panel->submit, "submit 提交"},
                                                       {s.panel->edit, "edit 编辑"},
                                                       {s.panel->cancel, "cancel 取消"}};
    for (const auto &[button, named] : buttons) {
        // Name and caption are joined into one string, so a single comparison covers both, as in
        // "submit 提交".
        QCOMPARE(button->objectName() + QLatin1Char(' ') + button->text(), named);
        QCOMPARE(button->parentWidget(), s.panel->AdvPanel1);
        QVERIFY(!button->autoDefault());
    }
    QCOMPARE(s.panel->AdvPanel1->objectName(), QStringLiteral("AdvPanel1"));
    // The cursor has to match what drag() checks: the bar moves the panel in the nursing editor
    // and not on the record page.
    QCOMPARE(s.panel->AdvPanel1->cursor().shape(), movable ? Qt::SizeAllCursor : Qt::ArrowCursor);
    QCOMPARE(s.panel->Notebook1->widget(0)->objectName(), l.checkPage);
    // The page order matters to choice(), which expects index 0 for check lists and index 1 for
    // single choice.
    QCOMPARE(s.panel->Notebook1->widget(1)->objectName(), l.singlePage);
    QVERIFY(s.panel->Notebook1->widget(0)->isAncestorOf(s.panel->Mut));
    QVERIFY(s.panel->Notebook1->widget(1)->isAncestorOf(s.panel->Sing));
}

void TestOptionPanel::choice_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("multi");
    // What the nurse or doctor does: "check" the rows given and submit, "all" or "none" first,
    // "click" the one row given (a click submits), "cancel".
    QTest::addColumn<QString>("action");
    QTest::addColumn<QList<int>>("rows");
    QTest::addColumn<QString>("expected");
    QTest::newRow("fixed, click one") << kFixed << false << "click" << QList<int>{1} << "A、√B、C";
    QTest::newRow("fixed, submit none") << kFixed << false << "check" << QList<int>{} << "A、B、C";
    QTest::newRow("fixed, check two") << kFixed << true << "check" << QList<int>{0, 2} << "√A、B、√C";
    QTest::newRow("optional, click one") << kOptional << false << "click" << QList<int>{2} << "C";
    QTest::newRow("optional, check two") << kOptional << true << "check" << QList<int>{0, 2} << "A、C";
    QTest::newRow("optional, check none") << kOptional << true << "check" << QList<int>{} << "默认";
    QTest::newRow("optional, all") << kOptional << true << "all" << QList<int>{} << "A、B、C";
    QTest::newRow("optional, all then none") << kOptional << true << "none" << QList<int>{} << "默认";
    // Row 0 is ticked before cancelling, so the unchanged "选项" shows that a pending choice is
    // dropped.
    QTest::newRow("cancel") << kOptional << true << "cancel" << QList<int>{0} << "选项";
}

void TestOptionPanel::choice()
{
    QFETCH(QString, kind);
    QFETCH(bool, multi);
    QFETCH(QString, action);
    QFETCH(QList<int>, rows);
    QFETCH(QString, expected);
    Stage s(false, kind, multi);
    s.panel->ShowOptionPanel();
    QVERIFY(s.panel->isVisible());
    QCOMPARE(s.panel->Notebook1->currentIndex(), multi ? 0 : 1);
    QListWidget *list = multi ? s.panel->Mut : s.panel->Sing;
    QStringList entries;
    for (int i = 0; i < list->count(); ++i) {
        entries << list->item(i)->text();
        // The check state is compared for the multiple-choice list alone; the tests read the other
        // list by click.
        if (multi)
            QCOMPARE(list->item(i)->checkState(), Qt::Unchecked);
    }
    QCOMPARE(entries, QStringList({"A", "B", "C"}));
    if (action == QLatin1String("click")) {
        // Emitting itemClicked by hand does not select anything, so the row is made current first,
        // as a real click would do.
        list->setCurrentRow(rows.first());
        emit list->itemClicked(list->item(rows.first()));
    } else {
        for (int i : rows)
            list->item(i)->setCheckState(Qt::Checked);
        // The "none" action presses SelAll first as well. Without that, SelNone would have nothing
        // to clear and the row would pass even if the button did nothing.
        if (action == QLatin1String("all") || action == QLatin1String("none"))
            s.panel->SelAll->click();
        if (action == QLatin1String("none"))
            s.panel->SelNone->click();
        (action == QLatin1String("cancel") ? s.panel->cancel : s.panel->submit)->click();
    }
    // This also holds for the "click" action, where submit was not pressed: the click on the entry
    // has to submit and close by itself.
    QVERIFY(s.panel->isHidden());
    QCOMPARE(s.item(1).text(), expected);
    // The key's result must agree with the page text. After a cancel it is still empty although
    // the page shows "选项".
    QCOMPARE(s.doc.GetKey(QStringLiteral("opt"))->resulttext, action == QLatin1String("cancel") ? QString() : expected);
    // The element keeps its tag; the text around it stays.
    QCOMPARE(s.item(1).tag(), QStringLiteral("opt"));
    QCOMPARE(s.item(0).text() + s.item(2).text(), QStringLiteral("前中"));
}

void TestOptionPanel::placement_data()
{
    QTest::addColumn<bool>("movable");
    // The press in parts of the viewport's width and height.
    QTest::addColumn<QPointF>("press");
    QTest::newRow("record page, top left") << false << QPointF(0.05, 0.05);
    QTest::newRow("record page, bottom right") << false << QPointF(0.95, 0.95);
    QTest::newRow("nursing editor, top left") << true << QPointF(0.05, 0.05);
    QTest::newRow("nursing editor, bottom right") << true << QPointF(0.95, 0.95);
    QTest::newRow("nursing editor, right edge") << true << QPointF(0.95, 0.1);
}

void TestOptionPanel::placement()
{
    QFETCH(bool, movable);
    QFETCH(QPointF, press);
    Stage s(movable);
    QWidget *viewport = s.editor->viewport();
    // Fractions are turned into pixels here, so the rows stay valid whatever size the viewport has
    // inside the editor's frame.
    const QPoint at(qRound(press.x() * viewport->width()), qRound(press.y() * viewport->height()));
    QTest::mouseClick(viewport, Qt::LeftButton, {}, at);
    // 20 px below the press, moved inside the host only by the nursing editor's panel.
    QPoint expected = viewport->mapTo(&s.host, at) + QPoint(0, 20);
    // The limit keeps the whole panel inside the host. With the least size of 276×233 in a 640×480
    // host the corner can go no further than (364, 247). The left and top need no limit, since the
    // press lies inside the host.
    if (movable)
        expected = QPoint(qMin(expected.x(), s.host.width() - s.panel->width()),
                          qMin(expected.y(), s.host.height() - s.panel->height()));
    // The position follows the click with a delay, so the comparison is retried. Whether the panel
    // also opens is left to press().
    QTRY_COMPARE(s.panel->pos(), expected);
    if (movable)
        QVERIFY(s.host.rect().contains(s.panel->geometry()));
}

void TestOptionPanel::drag_data()
{
    QTest::addColumn<bool>("movable");
    QTest::addColumn<QPoint>("by");
    QTest::addColumn<bool>("held");
    QTest::addColumn<QPoint>("expected");
    QTest::newRow("nursing editor, inside") << true << QPoint(30, 15) << true << QPoint(80, 65);
    // From (50, 50) this would lead to (-150, -250); the result is held at the host's corner.
    QTest::newRow("nursing editor, past the top left") << true << QPoint(-200, -300) << true << QPoint(0, 0);
    // (-1, -1) stands for the bottom right limit. It depends on the panel's real size, so drag()
    // works it out.
    QTest::newRow("nursing editor, past the bottom right") << true << QPoint(900, 900) << true << QPoint(-1, -1);
    QTest::newRow("nursing editor, button not held") << true << QPoint(30, 15) << false << QPoint(50, 50);
    QTest::newRow("record page, bar does not drag") << false << QPoint(30, 15) << true << QPoint(50, 50);
}

void TestOptionPanel::drag()
{
    QFETCH(bool, movable);
    QFETCH(QPoint, by);
    QFETCH(bool, held);
    QFETCH(QPoint, expected);
    Stage s(movable);
    s.panel->ShowOptionPanel();
    s.panel->Place(QPoint(50, 50));
    QCOMPARE(s.panel->pos(), QPoint(50, 50));
    if (expected == QPoint(-1, -1))
        expected = QPoint(s.host.width() - s.panel->width(), s.host.height() - s.panel->height());
    // The bar's margin, beside its buttons.
    QWidget *bar = s.panel->AdvPanel1;
    const QPoint grip(1, 1);
    // No child at this point means that a press there belongs to the bar and not to one of its
    // buttons.
    QCOMPARE(bar->childAt(grip), nullptr);
    sendMouse(bar, QEvent::MouseButtonPress, grip, Qt::LeftButton);
    // The panel moves with the mouse: the bar's point under it stays, so map from the press.
    const QPoint start = bar->mapToGlobal(grip);
    // A move names no causing button; the held buttons are passed separately, and that is what the
    // "button not held" row changes.
    QMouseEvent move(QEvent::MouseMove, bar->mapFromGlobal(start + by), start + by, Qt::NoButton,
                     held ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(bar, &move);
    // The local point is mapped again because the bar may have moved with the panel, so the same
    // screen position is now a different point inside it.
    sendMouse(bar, QEvent::MouseButtonRelease, bar->mapFromGlobal(start + by), Qt::NoButton);
    QCOMPARE(s.panel->pos(), expected);
    QVERIFY(s.panel->isVisible());
}

void TestOptionPanel::press_data()
{
    QTest::addColumn<bool>("shownBefore");
    // The item pressed: 1 the option element, 0 plain text, 3 the element of another kind.
    QTest::addColumn<int>("item");
    QTest::addColumn<bool>("left");
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<bool>("shown");
    QTest::newRow("option element opens") << false << 1 << true << false << true;
    QTest::newRow("plain text hides") << true << 0 << true << false << false;
    QTest::newRow("another kind hides") << true << 3 << true << false << false;
    QTest::newRow("another button hides") << true << 1 << false << false << false;
    QTest::newRow("another button opens nothing") << false << 1 << false << false << false;
    QTest::newRow("read-only opens nothing") << false << 1 << true << true << false;
    // Read-only stops both reactions: a press on plain text would otherwise hide the open panel.
    QTest::newRow("read-only hides nothing") << true << 0 << true << true << true;
}

void TestOptionPanel::press()
{
    QFETCH(bool, shownBefore);
    QFETCH(int, item);
    QFETCH(bool, left);
    QFETCH(bool, readOnly);
    QFETCH(bool, shown);
    Stage s(true);
    if (shownBefore) {
        s.panel->ShowOptionPanel();
        QVERIFY(s.panel->isVisible());
    }
    // Set after the panel is shown, so that the read-only rows can start with an open panel.
    s.editor->setReadOnly(readOnly);
    QTest::mouseClick(s.editor->viewport(), left ? Qt::LeftButton : Qt::RightButton, {}, s.pointIn(item));
    // The panel answers once the editor has moved the caret.
    QTest::qWait(20);
    // A retried comparison would succeed at once in the rows where nothing should change, before a
    // late reaction could show up. That is why a fixed wait comes first.
    QCOMPARE(s.panel->isVisible(), shown);
    if (shown && !shownBefore) {
        QCOMPARE(s.panel->Notebook1->currentIndex(), 1);
        QCOMPARE(s.panel->Sing->count(), 3);
    }
}

// Supplies main() with the QApplication that the widgets need. The moc include below is required
// because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TestOptionPanel)
#include "test_optionpanel.moc"
