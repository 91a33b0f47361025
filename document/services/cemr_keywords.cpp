#include "document/services/cemr.h"

#include "document/services/Frm_BAMBKEY.h"
#include "document/services/Frm_QuickSetKey.h"
#include "document/services/itemtag.h"

#include "core/datamodule/tdmod.h"
#include "core/db/tdatabase.h"
#include "core/profile/programprofile.h"
#include "pageeditor/model/documentitem.h"
#include "pageeditor/model/pagedocument.h"
#include "pageeditor/pageeditor.h"

namespace {
bool hasKeywordDialogs()
{
    return DMod && DMod->DataBase && DMod->DataBase->profile().keywordDialogs;
}
}

void CEmr::NewKeyword(PageEditor &editor)
{
    if (!hasKeywordDialogs())
        return;
    TF_BAMBKEY dialog(editor.window(), QString(), &editor);
    dialog.exec();
}

void CEmr::EditKeywordAtCaret(PageEditor &editor)
{
    if (!hasKeywordDialogs())
        return;
    const QString tag = editor.document()->itemAt(editor.activeDocument(), editor.textCursor().position()).tag();
    if (tag.isEmpty() || !tag.contains(ItemTag::Marker))
        return;
    TF_BAMBKEY dialog(editor.window(), ItemTag::Parse(ItemTag::StripMarker(tag)).f0, &editor);
    dialog.exec();
}

void CEmr::QuickSetKeyword(PageEditor &editor, const QString &text)
{
    if (!hasKeywordDialogs())
        return;
    Tfm_QuickSetKey dialog(editor.window(), QString(), &editor);
    dialog.SetText(text);
    dialog.exec();
}
