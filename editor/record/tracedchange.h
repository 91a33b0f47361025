#pragma once

#include <QString>

class PageEditor;
class QWidget;

// "病历修改" on the editor's selection: asks for the new text, strikes the selection out in the
// trace style (conversion 119) and inserts the new text behind it as an item of its own, so its
// hint names this change alone. Returns the change's id for its EMR_Trace row, or an empty text
// when nothing was marked (read-only editor, no selection, the question cancelled).
QString MarkTracedChange(PageEditor *editor, QWidget *parent, const QString &okText, const QString &cancelText);
