/*
 * Draws page labels and the continuation line over the pages of the visible editor and its hidden
 * print copy, and keeps the menu items that control them. The items' handlers and the two Show
 * methods set the style state and ask for a repaint; the paint hook then reads that state for each
 * page. Adjusting locks the editor and routes its keys to the line until it is left or another
 * record opens.
 */
#include "editor/nursingprint/nursingprinting.h"

#include "editor/nursingprint/pagelabel.h"

#include "pageeditor/model/pagedocument.h"
#include "pageeditor/pageeditor.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>

namespace {

// These captions double as state: N43Click and RecordOpened compare the item's text with them to
// tell whether adjusting has to be left.
const QString kAdjust = QStringLiteral("调整续打线");
const QString kBackToEditing = QStringLiteral("返回编辑");

}

NursingPrinting::NursingPrinting(PageEditor &editor, QWidget &host, const DocumentContext &context)
    : QObject(&host), m_editor(editor), m_host(host), m_context(context), m_line(editor)
{
    N44 = checkItem("N44", QStringLiteral("是否显示页数"), &NursingPrinting::N44Click);
    N11 = checkItem("N11", QStringLiteral("<共 页 第 页>"), &NursingPrinting::N11Click);
    N12 = checkItem("N12", QStringLiteral("<第 页>"), &NursingPrinting::N12Click);
    N43 = item("N43", kAdjust, &NursingPrinting::N43Click);
    N42 = item("N42", QStringLiteral("续打印病历"), &NursingPrinting::N42Click);
    N28 = item("N28", QStringLiteral("打    印"), &NursingPrinting::N28Click);

    // Parented to the host, which therefore deletes it; it never has to be shown, as it only
    // serves printing.
    m_copy = new PageEditor(&host);
    m_copy->setObjectName(QStringLiteral("SRichViewEdit2"));
    m_copy->hide();

    // Drawn after the page content, so that labels and veil lie on top of it.
    connect(&m_editor, &PageEditor::pagePaint, this,
            [this](QPainter *painter, int pageNo, const QRectF &rect, bool before, bool printing) {
                if (!before)
                    SRichViewEdit1PaintPage(m_editor, *painter, pageNo, rect, printing);
            });
    connect(m_copy, &PageEditor::pagePaint, this,
            [this](QPainter *painter, int pageNo, const QRectF &rect, bool before, bool printing) {
                if (!before)
                    SRichViewEdit1PaintPage(*m_copy, *painter, pageNo, rect, printing);
            });
    connect(&m_editor, &PageEditor::caretMoved, this, [this] { m_line.FollowCaret(); });
    // The filter sees key presses before the editor does, which lets the line take them.
    m_editor.installEventFilter(this);
}

NursingPrinting::~NursingPrinting() = default;

QAction *NursingPrinting::checkItem(const char *name, const QString &caption, void (NursingPrinting::*handler)())
{
    QAction *action = item(name, caption, handler);
    action->setCheckable(true);
    return action;
}

QAction *NursingPrinting::item(const char *name, const QString &caption, void (NursingPrinting::*handler)())
{
    auto *action = new QAction(caption, this);
    action->setObjectName(QString::fromLatin1(name));
    // triggered fires on a user's click but not on setChecked, so the Show methods can set the
    // check marks without running the handlers.
    connect(action, &QAction::triggered, this, handler);
    return action;
}

void NursingPrinting::AddPageNumberItems(QMenu &menu)
{
    menu.addAction(N44);
    menu.addAction(N11);
    menu.addAction(N12);
}

void NursingPrinting::AddPrintItems(QMenu &menu)
{
    menu.addAction(N28);
    menu.addAction(N43);
    menu.addAction(N42);
}

// The function is called at once on the existing copy and is not kept.
void NursingPrinting::setPrintCopySetUp(const std::function<void(PageEditor &)> &setUp)
{
    if (setUp)
        setUp(*m_copy);
}

void NursingPrinting::SetPageNumberStyles(bool styles)
{
    m_pageNumberStyles = styles;
    N11->setVisible(styles);
    N12->setVisible(styles);
    repaint();
}

// Sets the on/off flag and the style together, since PageNumberStyle and the paint hook read both.
void NursingPrinting::setStyle(int style)
{
    m_pageNumbers = style != PageLabel::None;
    m_style = style;
}

void NursingPrinting::ShowTemplateStyle(int sort)
{
    N11->setChecked(sort == PageLabel::CountAndPage);
    N12->setChecked(sort == PageLabel::PageOnly);
    // Any other sort is numbered as page only, with neither style item checked. For the two known
    // sorts N44 keeps its state.
    if (sort != PageLabel::CountAndPage && sort != PageLabel::PageOnly)
        N44->setChecked(true);
    setStyle(sort == PageLabel::CountAndPage ? PageLabel::CountAndPage : PageLabel::PageOnly);
    repaint();
}

void NursingPrinting::ShowRecordStyle(int style, bool showPageNo)
{
    N44->setChecked(showPageNo);
    // An unknown stored style turns the numbers off, unlike an unknown template sort.
    const int shown = style == PageLabel::CountAndPage || style == PageLabel::PageOnly ? style : PageLabel::None;
    N11->setChecked(shown == PageLabel::CountAndPage);
    N12->setChecked(shown == PageLabel::PageOnly);
    setStyle(shown);
    repaint();
}

bool NursingPrinting::ShowPageNo() const
{
    return N44->isChecked();
}

void NursingPrinting::SetShowPageNo(bool checked)
{
    N44->setChecked(checked);
    repaint();
}

void NursingPrinting::N11Click()
{
    // Both style items can be checked at once, and the one clicked last wins. Checking N12 and
    // then N11 gives CountAndPage; unchecking N11 falls back to PageOnly, and unchecking N12 as
    // well gives None.
    setStyle(N11->isChecked() ? PageLabel::CountAndPage : N12->isChecked() ? PageLabel::PageOnly : PageLabel::None);
    repaint();
}

void NursingPrinting::N12Click()
{
    setStyle(N12->isChecked() ? PageLabel::PageOnly : N11->isChecked() ? PageLabel::CountAndPage : PageLabel::None);
    repaint();
}

void NursingPrinting::N44Click()
{
    // No state to set: the paint hook reads the check mark itself.
    repaint();
}

void NursingPrinting::N43Click()
{
    if (N43->text() == kAdjust) {
        // Must be read before the editor is locked below, or leaving would restore the lock.
        m_readOnlyBeforeAdjusting = m_editor.isReadOnly();
        m_line.SetAdjusting(true);
        repaint();
        m_editor.setReadOnly(true);
        N43->setText(kBackToEditing);
        return;
    }
    leaveAdjusting();
}

void NursingPrinting::leaveAdjusting()
{
    m_line.SetAdjusting(false);
    repaint();
    // The remembered state belongs to the record open when adjusting began, so a restorer that
    // knows the present record goes first.
    if (m_editStateRestorer)
        m_editStateRestorer();
    else
        m_editor.setReadOnly(m_readOnlyBeforeAdjusting);
    N43->setText(kAdjust);
}

void NursingPrinting::RecordOpened(bool newRecord)
{
    // Tests the caption and not the line, because a continuation print ends the line's adjusting
    // while the caption and the read-only lock remain.
    if (N43->text() == kBackToEditing)
        leaveAdjusting();
    if (newRecord)
        m_line.SetPosition(0);
}

void NursingPrinting::repaint()
{
    m_editor.viewport()->update();
}

bool NursingPrinting::eventFilter(QObject *watched, QEvent *event)
{
    // False while not adjusting, so the key goes on to the editor; true stops it here.
    if (watched == &m_editor && event->type() == QEvent::KeyPress)
        return m_line.KeyDown(*static_cast<QKeyEvent *>(event));
    return QObject::eventFilter(watched, event);
}

void NursingPrinting::SRichViewEdit1PaintPage(PageEditor &editor, QPainter &painter, int pageNo,
                                              const QRectF &pageRect, bool printing)
{
    if (!editor.document())
        return;
    const bool visible = &editor == &m_editor;
    // The hidden copy must not drive this, as its modified state says nothing about the user's
    // record.
    if (visible && m_saveEnabler)
        m_saveEnabler(m_editor.isModified());
    if (visible && m_continuationPrinting && printing) {
        // Once the line's page is printed the line is spent: N42Click refuses another run until
        // adjusting is started again.
        if (pageNo == m_linePage)
            m_line.SetAdjusting(false);
        // A continuation print ignores the chosen style and labels pages by page number alone.
        if (ShowPageNo())
            PageLabel::Draw(painter, *editor.document(), pageRect, PageLabel::Text(PageLabel::PageOnly, pageNo, 0));
        return;
    }
    // The line belongs to the caret's page; without this test each visible page would get a veil.
    if (visible && !printing && m_line.IsAdjusting() && pageNo == m_editor.currentPage())
        m_line.Paint(painter, pageNo, pageRect);
    if (!m_pageNumberStyles) {
        if (ShowPageNo())
            PageLabel::Draw(painter, *editor.document(), pageRect, PageLabel::Text(PageLabel::PageOnly, pageNo, 0));
        return;
    }
    // The count comes from the editor being painted, so the copy's labels use the copy's own
    // pagination.
    if (m_pageNumbers)
        PageLabel::Draw(painter, *editor.document(), pageRect, PageLabel::Text(m_style, pageNo, editor.pageCount()));
}
