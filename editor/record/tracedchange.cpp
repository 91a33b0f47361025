/*
 * Replaces selected text visibly: the old text stays in the trace style and the new text follows
 * it under a fresh id. Nothing in the document changes until the question is accepted.
 */
#include "editor/record/tracedchange.h"

#include "core/datamodule/tdmod.h"
#include "pageeditor/model/pagedocument.h"
#include "pageeditor/pageeditor.h"

#include <QInputDialog>
#include <QTextCursor>

namespace {

constexpr int kTraceConversion = 119;

}

QString MarkTracedChange(PageEditor *editor, QWidget *parent, const QString &okText, const QString &cancelText)
{
    if (editor->isReadOnly() || editor->selectedText().isEmpty())
        return QString();
    QInputDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("suiInputDialog1"));
    dialog.setWindowTitle(QStringLiteral("修改病历"));
    dialog.setLabelText(QStringLiteral("修改内容:"));
    dialog.setTextValue(editor->selectedText());
    dialog.setOkButtonText(okText);
    dialog.setCancelButtonText(cancelText);
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    const QString id = TDMod::NewGuid();
    // Style and selection end are taken before the conversion, so the new text gets the style in
    // use until then and its place does not depend on what the conversion does to the cursor.
    const int remembered = editor->currentTextStyle();
    const int end = editor->textCursor().selectionEnd();
    editor->applyStyleConversion(kTraceConversion);
    QTextCursor cursor = editor->textCursor();
    // Collapses the selection, so the insertion goes behind the old text and does not replace it.
    cursor.setPosition(end);
    editor->setTextCursor(cursor);
    editor->setCurrentTextStyle(remembered);
    const QString text = dialog.textValue();
    // An emptied answer marks a pure deletion: the old text is still converted and the id still
    // returned.
    if (!text.isEmpty()) {
        QTextCursor at = editor->textCursor();
        editor->document()->insertText(at, text, remembered, QString(), id);
        editor->setTextCursor(at);
    }
    editor->reformat();
    return id;
}
