/*
 * Joins the element dialogs, the document's groups and the editor's items, where an item's tag is
 * the GUID of its element. Inserting adds the accepted element to the document and then puts
 * tagged text or a tagged picture at the caret. Editing works on a copy with a new GUID, adds that
 * copy and retags the item. The tag and the GUID in the groups have to agree, or ElementsAtCaret
 * no longer finds the element.
 */
#include "document/elementcommands.h"

#include "document/dialogs/Frm_KeyEdt.h"
#include "document/dialogs/Frm_TsBds.h"
#include "document/tdoc.h"

#include "pageeditor/model/pagedocument.h"
#include "pageeditor/pageeditor.h"
#include "core/datamodule/tdmod.h"

#include <QLineEdit>

namespace {
constexpr int kElementStyle = 1;
const QString kExpressionKind = QStringLiteral("特殊表达示");

DocumentItem caretItemOf(const PageEditor &editor)
{
    return editor.document()->itemAt(editor.activeDocument(), editor.textCursor().position());
}
}

ElementCommands::ElementCommands(TDoc &doc) : m_doc(doc) {}

// Returns copies, so a caller can add elements to the groups while it goes through the result.
QVector<TDocKey> ElementCommands::ElementsAtCaret(const PageEditor &editor) const
{
    const QString tag = caretItemOf(editor).tag();
    QVector<TDocKey> found;
    if (tag.isEmpty())
        return found;
    for (const TDocGroup &group : m_doc.Groups) {
        for (const TDocKey &key : group.Keys) {
            if (key.GUID == tag) {
                found.append(key);
                break;
            }
        }
    }
    return found;
}

void ElementCommands::insertKeyText(PageEditor &editor, const TDocKey &key)
{
    // The element style applies to the inserted text alone; the previous style is put back so that
    // later typing keeps it.
    const int style = editor.currentTextStyle();
    editor.setCurrentTextStyle(kElementStyle);
    editor.insertTextWithTag(key.DefineStr, key.GUID);
    editor.setFocus();
    editor.setCurrentTextStyle(style);
}

void ElementCommands::InsertElement(PageEditor &editor)
{
    Tfm_KeyEdt dialog(nullptr, m_doc.Context(), nullptr);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const TDocKey key = *dialog.Key;
    m_doc.AddKey(key);
    insertKeyText(editor, key);
}

void ElementCommands::InsertNamedElement(PageEditor &editor, const QString &text)
{
    if (text.isEmpty())
        return;
    Tfm_KeyEdt dialog(nullptr, m_doc.Context(), nullptr);
    dialog.SetKindIndex(1);
    dialog.name->setText(text);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const TDocKey key = *dialog.Key;
    m_doc.AddKey(key);
    insertKeyText(editor, key);
}

void ElementCommands::EditElementAtCaret(PageEditor &editor)
{
    // Cancelling skips one element, not the rest: with the tag in two groups, two dialogs come up
    // in turn, and the item ends with the GUID of the last one accepted.
    for (const TDocKey &found : ElementsAtCaret(editor)) {
        TDocKey copy = found;
        // Given before the dialog opens, so the entry added on OK is distinct from the one found.
        copy.GUID = TDMod::NewGuid();
        Tfm_KeyEdt dialog(nullptr, m_doc.Context(), &copy);
        if (dialog.exec() != QDialog::Accepted)
            continue;
        m_doc.AddKey(copy);
        DocumentItem item = caretItemOf(editor);
        item.setText(copy.DefineStr);
        item.setTag(copy.GUID);
    }
}

void ElementCommands::ClearElementAtCaret(PageEditor &editor)
{
    // The item keeps its tag: the element stays in the document and is saved with it.
    if (!ElementsAtCaret(editor).isEmpty())
        caretItemOf(editor).setText(QString());
}

void ElementCommands::InsertSpecialExpression(PageEditor &editor)
{
    Tfm_TsBds dialog(nullptr, nullptr);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const TDocKey key = *dialog.Key;
    m_doc.AddKey(key);
    editor.insertPicture(dialog.Picture, QString(), PictureAlign::AbsoluteMiddle, key.GUID);
    editor.setFocus();
}

void ElementCommands::EditSpecialExpressionAtCaret(PageEditor &editor)
{
    for (const TDocKey &found : ElementsAtCaret(editor)) {
        TDocKey copy = found;
        copy.GUID = TDMod::NewGuid();
        // Elements of another kind under the caret are passed over without a dialog, as this one
        // edits expressions only.
        if (copy.kind != kExpressionKind)
            continue;
        Tfm_TsBds dialog(nullptr, &copy);
        if (dialog.exec() != QDialog::Accepted)
            continue;
        m_doc.AddKey(copy);
        DocumentItem item = caretItemOf(editor);
        item.setPicture(dialog.Picture, QString(), PictureAlign::AbsoluteMiddle);
        item.setTag(copy.GUID);
        editor.setFocus();
        // The new picture can differ in size from the old one, so the layout is made again.
        editor.reformat();
    }
}
