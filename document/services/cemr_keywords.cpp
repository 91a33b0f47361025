/*
 * Opens the modal keyword dialogs over the page editor, provided there is a database and its
 * profile turns keyword dialogs on. Creating and editing use the same dialog: an empty string
 * starts a new keyword, while the first field of the tag at the caret names the one to edit.
 */
#include "document/services/cemr.h"

#include "document/services/Frm_BAMBKEY.h"
#include "document/services/Frm_QuickSetKey.h"
#include "document/services/itemtag.h"

#include "core/db/tdatabase.h"
#include "core/profile/programprofile.h"
#include "pageeditor/model/documentitem.h"
#include "pageeditor/model/pagedocument.h"
#include "pageeditor/pageeditor.h"

void CEmr::NewKeyword(PageEditor &editor)
{
    if (!db() || !db()->profile().keywordDialogs)
        return;
    TF_BAMBKEY dialog(editor.window(), m_context, QString(), &editor);
    dialog.exec();
}

void CEmr::EditKeywordAtCaret(PageEditor &editor)
{
    if (!db() || !db()->profile().keywordDialogs)
        return;
    const QString tag = editor.document()->itemAt(editor.activeDocument(), editor.textCursor().position()).tag();
    if (tag.isEmpty() || !tag.contains(ItemTag::Marker))
        return;
    // The marker comes off first because Parse expects the bare fields.
    TF_BAMBKEY dialog(editor.window(), m_context, ItemTag::Parse(ItemTag::StripMarker(tag)).f0, &editor);
    dialog.exec();
}

void CEmr::QuickSetKeyword(PageEditor &editor, const QString &text)
{
    if (!db() || !db()->profile().keywordDialogs)
        return;
    Tfm_QuickSetKey dialog(editor.window(), m_context, QString(), &editor);
    dialog.SetText(text);
    dialog.exec();
}
