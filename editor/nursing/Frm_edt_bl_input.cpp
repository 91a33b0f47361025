#include "editor/nursing/Frm_edt_bl.h"

#include "editor/nursing/oldtracepainter.h"
#include "editor/nursing/optionchoice.h"
#include "editor/record/recordsql.h"
#include "editor/record/tracedchange.h"

#include "core/datamodule/tdmod.h"
#include "document/elementcommands.h"
#include "document/services/cemr.h"
#include "pageeditor/model/documentitem.h"
#include "pageeditor/model/pagedocument.h"
#include "pageeditor/model/styletable.h"
#include "pageeditor/pageeditor.h"

#include <QDateTime>
#include <QFrame>
#include <QHBoxLayout>
#include <QListWidget>
#include <QMetaObject>
#include <QMouseEvent>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

constexpr int kTraceConversion = 119;
const QString kOldTrace = QStringLiteral("OLDTRACE");

// The item under the caret of the active area (inside a table, the cell's item); at the end of an
// element the caret stands after its last character.
DocumentItem caretElement(const PageEditor &editor)
{
    const QTextCursor cursor = editor.textCursor();
    DocumentItem item = editor.document()->itemAt(editor.activeDocument(), cursor.position());
    if (item.isValid() && item.tag().isEmpty() && cursor.position() > 0) {
        const DocumentItem before = editor.document()->itemAt(editor.activeDocument(), cursor.position() - 1);
        if (before.isValid() && !before.tag().isEmpty())
            return before;
    }
    return item;
}

} // namespace

void Tfm_Edt_Bl::buildOptionPanel()
{
    ShowSelTab = new QFrame(this);
    ShowSelTab->setObjectName(QStringLiteral("ShowSelTab"));
    ShowSelTab->setFrameShape(QFrame::Box);
    ShowSelTab->setAutoFillBackground(true);
    AdvPanel1 = new QFrame(ShowSelTab);
    AdvPanel1->setObjectName(QStringLiteral("AdvPanel1"));
    AdvPanel1->setCursor(Qt::SizeAllCursor);
    AdvPanel1->installEventFilter(this);
    auto button = [this](const char *name, const QString &caption) {
        auto *b = new QPushButton(caption, AdvPanel1);
        b->setObjectName(QLatin1String(name));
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
    buttons->setSpacing(1);
    for (QPushButton *b : {SelAll, SelNone, submit, edit, cancel}) {
        b->setMinimumWidth(b->fontMetrics().horizontalAdvance(b->text()) + 12);
        buttons->addWidget(b);
    }
    Notebook1 = new QStackedWidget(ShowSelTab);
    Notebook1->setObjectName(QStringLiteral("Notebook1"));
    Mut = new QListWidget;
    Mut->setObjectName(QStringLiteral("Mut"));
    Sing = new QListWidget;
    Sing->setObjectName(QStringLiteral("Sing"));
    auto page = [](QWidget *list, const char *name) {
        auto *p = new QWidget;
        p->setObjectName(QLatin1String(name));
        auto *l = new QVBoxLayout(p);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(list);
        return p;
    };
    Notebook1->addWidget(page(Mut, "Mut_page"));
    Notebook1->addWidget(page(Sing, "Sing_page"));
    auto *panel = new QVBoxLayout(ShowSelTab);
    panel->setContentsMargins(1, 1, 1, 1);
    panel->setSpacing(0);
    panel->addWidget(AdvPanel1);
    panel->addWidget(Notebook1, 1);
    ShowSelTab->resize(QSize(276, 233).expandedTo(ShowSelTab->sizeHint()));
    ShowSelTab->hide();
    connect(SelAll, &QPushButton::clicked, this, &Tfm_Edt_Bl::SelAllClick);
    connect(SelNone, &QPushButton::clicked, this, &Tfm_Edt_Bl::SelNoneClick);
    connect(submit, &QPushButton::clicked, this, &Tfm_Edt_Bl::submitClick);
    connect(edit, &QPushButton::clicked, this, &Tfm_Edt_Bl::editClick);
    connect(cancel, &QPushButton::clicked, this, &Tfm_Edt_Bl::cancelClick);
    connect(Sing, &QListWidget::itemClicked, this, &Tfm_Edt_Bl::submitClick);

    SRichViewEdit1->setTextRunPainter(OldTracePainter(SRichViewEdit1));
    SRichViewEdit1->setItemHintHandler([](const QString &hint) { return RecordSql::TraceHint(hint); });
}

int Tfm_Edt_Bl::styleConversion(int styleNo, int code)
{
    StyleTable *styles = SRichViewEdit1->document()->styles();
    if (!styles->isValidTextStyle(styleNo))
        return styleNo;
    if (code == CEmr::JustifyConversion)
        return CEmr::WidenedStyle(*styles, styleNo);
    if (code != kTraceConversion)
        return styleNo;
    TextStyle style = styles->textStyle(styleNo);
    style.color = Qt::red;
    style.name = kOldTrace;
    style.standard = false;
    // An equal style must also bear the name: the struck-out painter goes by it.
    for (int i = 0; i < styles->textStyleCount(); ++i) {
        const TextStyle &existing = styles->textStyle(i);
        if (existing.sameLook(style) && existing.name == style.name)
            return i;
    }
    return styles->appendTextStyle(style);
}

bool Tfm_Edt_Bl::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == SRichViewEdit1->viewport() && event->type() == QEvent::MouseButtonPress) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        const Qt::MouseButton button = mouse->button();
        const QPoint at = SRichViewEdit1->viewport()->mapTo(this, mouse->position().toPoint());
        // The editor moves the caret first; the panel then looks at the item it landed on.
        QMetaObject::invokeMethod(
            this, [this, button, at] { mouseDown(button, at); }, Qt::QueuedConnection);
    } else if (watched == AdvPanel1) {
        if (event->type() == QEvent::MouseButtonPress) {
            m_dragStart = static_cast<QMouseEvent *>(event)->globalPosition().toPoint() - ShowSelTab->pos();
            return true;
        }
        if (event->type() == QEvent::MouseMove && (static_cast<QMouseEvent *>(event)->buttons() & Qt::LeftButton)) {
            placeOptionPanel(static_cast<QMouseEvent *>(event)->globalPosition().toPoint() - m_dragStart);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void Tfm_Edt_Bl::placeOptionPanel(const QPoint &at)
{
    // The panel stays inside the editor.
    const int x = qBound(0, at.x(), qMax(0, width() - ShowSelTab->width()));
    const int y = qBound(0, at.y(), qMax(0, height() - ShowSelTab->height()));
    ShowSelTab->move(x, y);
}

void Tfm_Edt_Bl::mouseDown(Qt::MouseButton button, const QPoint &at)
{
    if (SRichViewEdit1->isReadOnly())
        return;
    if (button == Qt::LeftButton) {
        placeOptionPanel(at + QPoint(0, 20));
        ShowOptionPanel();
    } else if (ShowSelTab->isVisible()) {
        ShowSelTab->hide();
        SRichViewEdit1->setFocus();
    }
}

void Tfm_Edt_Bl::ShowOptionPanel()
{
    if (SRichViewEdit1->activeArea() != EditorArea::Body)
        return;
    Mut->clear();
    Sing->clear();
    const DocumentItem item = caretElement(*SRichViewEdit1);
    const auto hide = [this] {
        ShowSelTab->hide();
        SRichViewEdit1->setFocus();
    };
    if (!item.isValid() || item.tag().isEmpty()) {
        hide();
        return;
    }
    TDocKey key;
    if (!m_doc->FindKey(item.tag(), &key))
        return;
    if (!OptionChoice::IsOptionKind(key.kind)) {
        hide();
        return;
    }
    if (key.IsMutile) {
        Notebook1->setCurrentIndex(0);
        for (const QString &value : std::as_const(key.values)) {
            auto *entry = new QListWidgetItem(value, Mut);
            entry->setFlags(entry->flags() | Qt::ItemIsUserCheckable);
            entry->setCheckState(Qt::Unchecked);
        }
    } else {
        Notebook1->setCurrentIndex(1);
        Sing->addItems(key.values);
    }
    ShowSelTab->raise();
    ShowSelTab->show();
}

void Tfm_Edt_Bl::submitClick()
{
    const DocumentItem item = caretElement(*SRichViewEdit1);
    TDocKey *key = item.isValid() && !item.tag().isEmpty() ? m_doc->GetKey(item.tag()) : nullptr;
    if (key && OptionChoice::IsOptionKind(key->kind)) {
        const bool checkList = Notebook1->currentIndex() == 0;
        QStringList entries;
        QList<int> chosen;
        QListWidget *list = checkList ? Mut : Sing;
        for (int i = 0; i < list->count(); ++i) {
            entries << list->item(i)->text();
            if (checkList ? list->item(i)->checkState() == Qt::Checked : list->currentRow() == i)
                chosen << i;
        }
        const QString text =
            OptionChoice::Compose(key->kind, checkList, entries, chosen, key->SplitStr, key->DefineStr);
        DocumentItem target = item;
        target.setText(text);
        key->resulttext = text;
        SRichViewEdit1->reformat();
    }
    ShowSelTab->hide();
}

void Tfm_Edt_Bl::SelAllClick()
{
    for (int i = 0; i < Mut->count(); ++i)
        Mut->item(i)->setCheckState(Qt::Checked);
}

void Tfm_Edt_Bl::SelNoneClick()
{
    for (int i = 0; i < Mut->count(); ++i)
        Mut->item(i)->setCheckState(Qt::Unchecked);
}

void Tfm_Edt_Bl::editClick()
{
    m_elements->EditElementAtCaret(*SRichViewEdit1);
}

void Tfm_Edt_Bl::cancelClick()
{
    ShowSelTab->hide();
}

void Tfm_Edt_Bl::TraceEdit()
{
    // The active area's cursor is the edited cell's when the caret is in a table.
    const QString id = MarkTracedChange(SRichViewEdit1, this, QStringLiteral("OK"), QStringLiteral("Cancel"));
    if (id.isEmpty() || !DMod)
        return;
    NursingRecordSql::Trace trace;
    trace.id = id;
    trace.userName = DMod->Person->Name;
    trace.userCard = DMod->Person->GZKH;
    trace.zyh = DMod->ZhuYuanNo;
    trace.ruyuancount = DMod->RuYuanCount;
    trace.time = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    trace.recordNo = Saved ? RecordNo : QString();
    trace.kind = RecordKind;
    if (NursingRecordSql::AppendTrace(trace) && !Saved)
        m_unnumberedTraces << id;
}
