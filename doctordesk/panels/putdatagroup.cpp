/*
 * Puts one data group into a record page, either through its elements or as plain text at the
 * caret.
 */
#include "doctordesk/panels/putdatagroup.h"

#include "doctordesk/panels/datagrouptext.h"

#include "document/tdoc.h"
#include "document/tdocview.h"
#include "editor/record/Frm_EditSub.h"
#include "pageeditor/pageeditor.h"

void PutDataGroup(Tfm_EditSub &page, const QString &id, const std::function<bool()> &fill)
{
    TDoc &doc = page.Doc();
    doc.FindDataGroupElement(*page.Editor()->document(), id);
    // Copied before fill() runs, because fill() works on the same document and may change its
    // state.
    const bool hasElements = doc.HasDataGroupElement;
    if (!fill())
        return;
    if (hasElements) {
        doc.KeepDataGroups({id});
        TDocView::FillElements(doc, *page.Editor());
        return;
    }
    const QString text = DataGroupText::Shown(doc.GetDataGroupText(id));
    if (!text.isEmpty())
        page.Editor()->insertText(text);
}
