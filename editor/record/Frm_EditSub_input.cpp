/*
 * Handles keys typed in a record's body editor, along with a few edits that go with it. Keys are
 * caught before the editor sees them: they either move the line used for continued printing or
 * first make the style at the caret plain. Style changes work by mapping a style number and a code
 * to another style number. Separate routines write a trace row for a marked change and put an ICD
 * code into a table cell near the caret. They all work on the body editor SRichViewEdit1.
 */
#include "editor/record/Frm_EditSub.h"

#include "editor/record/caretelement.h"
#include "editor/record/recordsql.h"
#include "editor/record/tracedchange.h"

#include "core/db/tdatabase.h"
#include "core/db/tquery.h"
#include "document/services/cemr.h"
#include "pageeditor/model/documentitem.h"
#include "pageeditor/model/pagedocument.h"
#include "pageeditor/model/styletable.h"
#include "pageeditor/pageeditor.h"

#include <QDateTime>
#include <QKeyEvent>
#include <QTextTable>

// Changes a copy of the style and returns the number of a matching style, appending one if none is
// found, so other text that uses styleNo keeps its look. An invalid number, an unknown code, or
// code 12 for a print copy returns styleNo unchanged.
int Tfm_EditSub::styleConversion(PageEditor *editor, int styleNo, int code, bool printCopy)
{
    StyleTable *styles = editor->document()->styles();
    if (!styles->isValidTextStyle(styleNo))
        return styleNo;
    TextStyle style = styles->textStyle(styleNo);
    switch (code) {
    case 8:
        // A default QColor is invalid and means no background at all; a print copy gets real white
        // instead.
        style.backColor = printCopy ? QColor(Qt::white) : QColor();
        break;
    case 11:
        style.protectModify = false;
        style.protectDelete = false;
        break;
    case 12:
        if (printCopy)
            return styleNo;
        style.hoverBackColor = QColor();
        break;
    case CEmr::JustifyConversion:
        return CEmr::WidenedStyle(*styles, styleNo);
    case 119:
        style.color = Qt::red;
        style.fontName = QStringLiteral("OLDTRACE");
        break;
    default:
        return styleNo;
    }
    style.standard = false;
    return styles->findOrAppendTextStyle(style);
}

bool Tfm_EditSub::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == SRichViewEdit1 && event->type() == QEvent::KeyPress)
        return keyDown(static_cast<QKeyEvent *>(event));
    return QWidget::eventFilter(watched, event);
}

// While the line is being placed every key is swallowed, even one that does not move it, so
// nothing can be typed. Outside that mode the result is false on every path: the method only
// prepares the style, and the editor still handles the key.
bool Tfm_EditSub::keyDown(QKeyEvent *event)
{
    if (ContinueLineMode) {
        switch (event->key()) {
        case Qt::Key_Left:
        case Qt::Key_Up:
            // The line stops at the top: from 12 this gives 11, and at 0 the key changes nothing.
            if (ContinueLineY > 0)
                ContinueLineY -= 1;
            break;
        case Qt::Key_Right:
        case Qt::Key_Down:
            if (ContinueLineY < SRichViewEdit1->documentHeight())
                ContinueLineY += 1;
            break;
        default:
            break;
        }
        SRichViewEdit1->viewport()->update();
        return true;
    }
    // Only keys that type take the plain style; moving over an element with a selection must not
    // change the element's look.
    if (event->text().isEmpty() || !event->text().at(0).isPrint())
        return false;
    // Text typed inside an element of this kind keeps the element's style. FindKey fills key, so
    // the kind can only be tested after it has succeeded.
    const DocumentItem item = CaretElement(*SRichViewEdit1);
    TDocKey key;
    if (item.isValid() && !item.tag().isEmpty() && m_doc->FindKey(item.tag(), &key)
        && key.kind == QLatin1String("数据组"))
        return false;
    const StyleTable *styles = SRichViewEdit1->document()->styles();
    const int no = SRichViewEdit1->currentTextStyle();
    if (!styles->isValidTextStyle(no))
        return false;
    const TextStyle &style = styles->textStyle(no);
    // Both flags are read before any conversion runs, because a conversion can add to the style
    // table.
    const bool protectedText = style.protectModify;
    const bool coloured = style.backColor.isValid() || style.hoverBackColor.isValid();
    if (protectedText)
        SRichViewEdit1->applyStyleConversion(11);
    if (coloured) {
        SRichViewEdit1->applyStyleConversion(8);
        SRichViewEdit1->applyStyleConversion(12);
    }
    return false;
}

// An empty id from MarkTracedChange ends the method before anything is stored, so a trace row is
// written only for a change that has an id.
void Tfm_EditSub::TraceEdit()
{
    const QString id = MarkTracedChange(SRichViewEdit1, this, QStringLiteral("确定"), QStringLiteral("取消"));
    if (id.isEmpty() || !m_context.database)
        return;
    QString peopleName, caseNo;
    TQuery patient;
    // When no admission is found, the name and case number stay empty and the row is still
    // written.
    if (RecordSql::ReadAdmission(m_context.database, patient, QStringLiteral("PeopleName, BingAnHao"), PatientNo, PatientCount) > 0) {
        peopleName = patient.AsString(QStringLiteral("PeopleName"));
        caseNo = patient.AsString(QStringLiteral("BingAnHao"));
    }
    // blNo gets the document number only for a stored record, where IsNewRecord is 0. blKind is 1
    // for nursing records and 0 for the rest.
    RecordSql::Exec(m_context.database,
        QStringLiteral("insert into EMR_Trace (gdui, docname, docno, brzyh, brname, brbianno, "
                       "operatertime, blNo, blKind) values (:id, :name, :card, :zyh, :people, :caseno, "
                       ":time, :blno, :kind)"),
        {{QStringLiteral(":id"), id},
         {QStringLiteral(":name"), m_context.User().name},
         {QStringLiteral(":card"), m_context.User().workNumber},
         {QStringLiteral(":zyh"), PatientNo},
         {QStringLiteral(":people"), peopleName},
         {QStringLiteral(":caseno"), caseNo},
         {QStringLiteral(":time"), QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))},
         {QStringLiteral(":blno"), IsNewRecord == 0 ? DocNo : QString()},
         {QStringLiteral(":kind"), m_kind == TDoc::RecordKind::Nursing ? 1 : 0}});
}

// Acts only when the caret is in a cell of a body table that is item 14, 15 or 16 and the cell six
// columns to the right exists. With the caret in column 1, the code goes to column 7 of the same
// row.
void Tfm_EditSub::FillIcdCodeCell(const QString &code)
{
    PageEditor *editor = SRichViewEdit1;
    if (editor->activeArea() != EditorArea::Body)
        return;
    const int itemNo = editor->caretItemNo();
    DocumentItem table = editor->caretItem();
    int row = 0, column = 0;
    if (!table.isTable() || !editor->caretCell(&row, &column))
        return;
    column += 6;
    if (itemNo < 14 || itemNo > 16 || !table.cellExists(row, column))
        return;
    // A first item that is not a table has its text replaced, so picking again does not add a
    // second code. Otherwise the code is inserted at the start of the cell.
    QVector<DocumentItem> items = table.cellItems(row, column);
    if (!items.isEmpty() && !items.first().isTable()) {
        items.first().setText(code);
    } else {
        QTextCursor at = table.table()->cellAt(row, column).firstCursorPosition();
        editor->document()->insertText(at, code, 0);
    }
    editor->reformat();
}
