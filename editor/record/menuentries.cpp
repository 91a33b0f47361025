/*
 * Puts an existing editor action into a menu; a name without an action leaves the menu unchanged.
 */
#include "editor/record/menuentries.h"

#include "pageeditor/editoractions.h"
#include "pageeditor/pageeditor.h"

void StockEntry::operator()(QMenu *menu, const char *name) const
{
    if (QAction *a = m_actions->action(QLatin1String(name)))
        menu->addAction(a);
}
