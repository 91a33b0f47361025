/*
 * Runs the pop-up panel that fills in option elements of the document. An event filter on the
 * editor's viewport notices mouse presses; once the editor has handled one, the panel moves there,
 * looks up the element at the caret and loads its entries into one of two lists. Submitting reads
 * that list back, has OptionChoice compose the text and stores it in both the document item and
 * its key. The panel remembers no element: showing and submitting each ask CaretElement again, so
 * the caret decides which element is written.
 */
#include "editor/record/optionpanel.h"

#include "editor/record/caretelement.h"
#include "editor/record/optionchoice.h"

#include "document/elementcommands.h"
#include "document/tdoc.h"
#include "pageeditor/model/documentitem.h"
#include "pageeditor/pageeditor.h"
#include "core/ui/namedwidget.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QMetaObject>
#include <QMouseEvent>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

OptionPanel::OptionPanel(QWidget *host, PageEditor &editor, TDoc &doc, ElementCommands &elements, const Look &look)
    : QFrame(host), m_editor(editor), m_doc(doc), m_elements(elements), m_movable(look.movable)
{
    // The controls are created here, so this has to come before the connections below.
    build(look);
    hide();
    editor.viewport()->installEventFilter(this);
    connect(SelAll, &QPushButton::clicked, this, &OptionPanel::SelAllClick);
    connect(SelNone, &QPushButton::clicked, this, &OptionPanel::SelNoneClick);
    connect(submit, &QPushButton::clicked, this, &OptionPanel::submitClick);
    connect(edit, &QPushButton::clicked, this, &OptionPanel::editClick);
    connect(cancel, &QPushButton::clicked, this, &OptionPanel::cancelClick);
    // In the single-choice list a click on an entry submits at once.
    connect(Sing, &QListWidget::itemClicked, this, &OptionPanel::submitClick);
}

void OptionPanel::build(const Look &look)
{
    setObjectName(QStringLiteral("ShowSelTab"));
    setFrameShape(QFrame::Box);
    setAutoFillBackground(true);
    AdvPanel1 = new QFrame(this);
    AdvPanel1->setObjectName(QStringLiteral("AdvPanel1"));
    if (look.movable) {
        AdvPanel1->setCursor(Qt::SizeAllCursor);
        AdvPanel1->installEventFilter(this);
    }
    auto button = [this](const char *name, const QString &caption) {
        auto *b = makeNamed<QPushButton>(AdvPanel1, QLatin1String(name), caption);
        // Inside a dialog these buttons would otherwise become auto-default and react to Enter.
        b->setAutoDefault(false);
        return b;
    };
    SelAll = button("SelAll", QStringLiteral("全选"));
    SelNone = button("SelNone", QStringLiteral("全不选"));
    submit = button("submit", QStringLiteral("提交"));
    edit = button("edit", QStringLiteral("编辑"));
    cancel = button("cancel", QStringLiteral("取消"));
    auto *buttons = new QHBoxLayout(AdvPanel1);
    buttons->setContentsMargins(2, 2, 2, 2);
    if (look.compact)
        buttons->setSpacing(1);
    for (QPushButton *b : {SelAll, SelNone, submit, edit, cancel}) {
        if (look.compact)
            b->setMinimumWidth(b->fontMetrics().horizontalAdvance(b->text()) + 12);
        buttons->addWidget(b);
    }
    Notebook1 = new QStackedWidget(this);
    Notebook1->setObjectName(QStringLiteral("Notebook1"));
    Mut = new QListWidget;
    Mut->setObjectName(QStringLiteral("Mut"));
    Sing = new QListWidget;
    Sing->setObjectName(QStringLiteral("Sing"));
    auto page = [](QWidget *list, const QString &name) {
        auto *p = new QWidget;
        p->setObjectName(name);
        auto *l = new QVBoxLayout(p);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(list);
        return p;
    };
    // The order matters: ShowOptionPanel and submitClick take index 0 as the check list and index
    // 1 as the single-choice list.
    Notebook1->addWidget(page(Mut, look.checkPage));
    Notebook1->addWidget(page(Sing, look.singlePage));
    auto *panel = new QVBoxLayout(this);
    panel->setContentsMargins(1, 1, 1, 1);
    if (look.compact)
        panel->setSpacing(0);
    panel->addWidget(AdvPanel1);
    panel->addWidget(Notebook1, 1);
    // Each dimension takes the larger value: a hint of 180x240 with a least size of 200x200 gives
    // 200x240.
    resize(sizeHint().expandedTo(look.leastSize));
}

// Watches two widgets. Viewport presses are only observed and passed on, so the editor still gets
// them; presses and drags on the bar are consumed. The bar has this filter only when the panel is
// movable.
bool OptionPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_editor.viewport() && event->type() == QEvent::MouseButtonPress) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        const Qt::MouseButton button = mouse->button();
        // Computed now and captured by value, because the event no longer exists when the queued
        // call runs.
        const QPoint at = m_editor.viewport()->mapTo(parentWidget(), mouse->position().toPoint());
        // The editor moves the caret first; the panel then looks at the item it landed on.
        QMetaObject::invokeMethod(
            this, [this, button, at] { pressed(button, at); }, Qt::QueuedConnection);
    } else if (watched == AdvPanel1
               && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseMove)) {
        // The bar drags the panel.
        const auto *mouse = static_cast<QMouseEvent *>(event);
        const QPoint global = mouse->globalPosition().toPoint();
        if (event->type() == QEvent::MouseButtonPress) {
            // Keeps the distance from the panel's corner to the mouse. With the panel at (100, 50)
            // and a press at (400, 300) it is (300, 250); moving to (410, 305) then places the
            // panel at (110, 55).
            m_dragStart = global - pos();
            return true;
        }
        if (mouse->buttons() & Qt::LeftButton) {
            Place(global - m_dragStart);
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}

void OptionPanel::pressed(Qt::MouseButton button, const QPoint &at)
{
    if (m_editor.isReadOnly())
        return;
    if (button == Qt::LeftButton) {
        Place(at + QPoint(0, 20));
        ShowOptionPanel();
    } else if (isVisible()) {
        hideToEditor();
    }
}

void OptionPanel::Place(const QPoint &at)
{
    if (!m_movable) {
        move(at);
        return;
    }
    const QWidget *host = parentWidget();
    // In a host 800 wide, a panel 300 wide asked to go to x = 700 lands at 500. The inner qMax
    // keeps the upper limit from going below 0 when the panel is larger than the host.
    move(qBound(0, at.x(), qMax(0, host->width() - width())), qBound(0, at.y(), qMax(0, host->height() - height())));
}

// Hands the keyboard back to the editor, so typing goes on in the text.
void OptionPanel::hideToEditor()
{
    hide();
    m_editor.setFocus();
}

void OptionPanel::ShowOptionPanel()
{
    if (m_editor.activeArea() != EditorArea::Body)
        return;
    // Both lists are emptied, so the one not in use holds no entries of an earlier element.
    Mut->clear();
    Sing->clear();
    const DocumentItem item = CaretElement(m_editor);
    if (!item.isValid() || item.tag().isEmpty()) {
        hideToEditor();
        return;
    }
    TDocKey key;
    if (!m_doc.FindKey(item.tag(), &key))
        return;
    if (!OptionChoice::IsOptionKind(key.kind)) {
        hideToEditor();
        return;
    }
    if (key.IsMutile) {
        Notebook1->setCurrentIndex(0);
        for (const QString &value : std::as_const(key.values)) {
            auto *entry = new QListWidgetItem(value, Mut);
            // Without a check state an entry shows no box, even if it is checkable.
            entry->setFlags(entry->flags() | Qt::ItemIsUserCheckable);
            entry->setCheckState(Qt::Unchecked);
        }
    } else {
        Notebook1->setCurrentIndex(1);
        Sing->addItems(key.values);
    }
    raise();
    show();
}

void OptionPanel::submitClick()
{
    const DocumentItem item = CaretElement(m_editor);
    // Unlike ShowOptionPanel, which reads a copy, this needs the stored key itself, since the
    // result is written into it.
    TDocKey *key = item.isValid() && !item.tag().isEmpty() ? m_doc.GetKey(item.tag()) : nullptr;
    if (key && OptionChoice::IsOptionKind(key->kind)) {
        const bool checkList = Notebook1->currentIndex() == 0;
        QStringList entries;
        QList<int> chosen;
        QListWidget *list = checkList ? Mut : Sing;
        for (int i = 0; i < list->count(); ++i) {
            entries << list->item(i)->text();
            // With nothing selected currentRow is -1, so chosen stays empty and Compose decides
            // what to show.
            if (checkList ? list->item(i)->checkState() == Qt::Checked : list->currentRow() == i)
                chosen << i;
        }
        const QString text =
            OptionChoice::Compose(key->kind, checkList, entries, chosen, key->SplitStr, key->DefineStr);
        // The item and its key must carry the same text, so both are set before the editor lays
        // out the changed content.
        DocumentItem target = item;
        target.setText(text);
        key->resulttext = text;
        m_editor.reformat();
    }
    hide();
}

// Acts on the check list alone; while the single-choice list is in use, Mut is empty and nothing
// happens.
void OptionPanel::SelAllClick()
{
    for (int i = 0; i < Mut->count(); ++i)
        Mut->item(i)->setCheckState(Qt::Checked);
}

void OptionPanel::SelNoneClick()
{
    for (int i = 0; i < Mut->count(); ++i)
        Mut->item(i)->setCheckState(Qt::Unchecked);
}

void OptionPanel::editClick()
{
    m_elements.EditElementAtCaret(m_editor);
}

void OptionPanel::cancelClick()
{
    hide();
}
