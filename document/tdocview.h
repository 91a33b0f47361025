#pragma once

#include "document/tdoc.h"

#include <QString>

class PageEditor;

// The document object's loaders on an editor widget, for the windows that show what they load: each
// loads the editor's document through the document object, then lays the editor out again and
// repaints it, and makes it read-only where the stored row could not be read.
namespace TDocView {
TDoc::LoadResult LoadTemplate(TDoc &doc, PageEditor &editor, int gsbh);
TDoc::LoadResult LoadWebTemplate(TDoc &doc, PageEditor &editor, int gsbh);
TDoc::LoadResult LoadSubTemplate(TDoc &doc, PageEditor &editor, const QString &submbbh);
TDoc::LoadResult LoadRecord(TDoc &doc, PageEditor &editor, int bh, TDoc::RecordKind kind);
TDoc::LoadResult LoadTemplateFromExchangeFile(TDoc &doc, PageEditor &editor);
// Fills the elements of the editor's document and lays the editor out again.
void FillElements(TDoc &doc, PageEditor &editor);
// Inserts the sub-template's content, its elements filled, at the caret as one undo step.
bool InsertSubTemplate(TDoc &doc, PageEditor &target, const QString &submbbh);
}
