/*
 * Connects the document object's loaders to an editor widget. Each loader passes the editor's own
 * document to the matching TDoc method and hands the result to one shared helper, which brings the
 * widget up to date.
 */
#include "document/tdocview.h"

#include "pageeditor/model/documentstream.h"
#include "pageeditor/model/pagedocument.h"
#include "pageeditor/pageeditor.h"

namespace {
// The load has already run as the last argument when this is entered, so doc, taken by reference,
// reports on that load.
TDoc::LoadResult shown(const TDoc &doc, PageEditor &editor, TDoc::LoadResult result)
{
    if (result == TDoc::LoadResult::Loaded) {
        editor.reformat();
        editor.viewport()->update();
    }
    // Tested apart from the result, so a damaged load locks the editor whatever value it returned.
    if (doc.LastLoadDamaged())
        editor.setReadOnly(true);
    return result;
}
}

namespace TDocView {
TDoc::LoadResult LoadTemplate(TDoc &doc, PageEditor &editor, int gsbh)
{
    return shown(doc, editor, doc.LoadTemplate(*editor.document(), gsbh));
}

TDoc::LoadResult LoadWebTemplate(TDoc &doc, PageEditor &editor, int gsbh)
{
    return shown(doc, editor, doc.LoadWebTemplate(*editor.document(), gsbh));
}

TDoc::LoadResult LoadSubTemplate(TDoc &doc, PageEditor &editor, const QString &submbbh)
{
    return shown(doc, editor, doc.LoadSubTemplate(*editor.document(), submbbh));
}

TDoc::LoadResult LoadRecord(TDoc &doc, PageEditor &editor, int bh, TDoc::RecordKind kind)
{
    return shown(doc, editor, doc.LoadRecord(*editor.document(), bh, kind));
}

TDoc::LoadResult LoadTemplateFromExchangeFile(TDoc &doc, PageEditor &editor)
{
    return shown(doc, editor, doc.LoadTemplateFromExchangeFile(*editor.document()));
}

void FillElements(TDoc &doc, PageEditor &editor)
{
    doc.FillElements(*editor.document());
    editor.reformat();
}

bool InsertSubTemplate(TDoc &doc, PageEditor &target, const QString &submbbh)
{
    // The sub-template is read and filled in a document of its own; if that fails, && stops before
    // the target is touched.
    PageDocument scratch;
    return doc.ReadSubTemplateFilled(scratch, submbbh) && target.insertStream(DocumentStream::save(scratch));
}
}
