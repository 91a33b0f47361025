/*
 * Finds the document item the caret belongs to, preferring a tagged one. If the item at the caret
 * has no tag, the one a position earlier is tried, and it wins only if it is tagged.
 */
#include "editor/record/caretelement.h"

#include "pageeditor/model/documentitem.h"
#include "pageeditor/model/pagedocument.h"
#include "pageeditor/pageeditor.h"

#include <QTextCursor>

DocumentItem CaretElement(const PageEditor &editor)
{
    const QTextCursor cursor = editor.textCursor();
    DocumentItem item = editor.document()->itemAt(editor.activeDocument(), cursor.position());
    // Of two adjoining elements the one at the caret wins, because a tagged item skips this step.
    // Position 0 has nothing before it.
    if (item.isValid() && item.tag().isEmpty() && cursor.position() > 0) {
        const DocumentItem before = editor.document()->itemAt(editor.activeDocument(), cursor.position() - 1);
        if (before.isValid() && !before.tag().isEmpty())
            return before;
    }
    return item;
}
