#pragma once

#include "document/tdockey.h"

#include <QString>
#include <QVector>

class PageEditor;
class TDoc;

// The commands that put data elements into the open document at the caret of the page editor's
// active area and change the element under the caret. Each opens its dialog modally, adds the
// dialog's element to the document's groups on OK and puts the matching item into the editor.
class ElementCommands {
public:
    explicit ElementCommands(TDoc &doc);

    void InsertElement(PageEditor &editor);
    // The element dialog as an option element whose split text is preset; nothing without a text.
    void InsertNamedElement(PageEditor &editor, const QString &text);
    void EditElementAtCaret(PageEditor &editor);
    void ClearElementAtCaret(PageEditor &editor);
    void InsertSpecialExpression(PageEditor &editor);
    void EditSpecialExpressionAtCaret(PageEditor &editor);

    // The elements under the caret: for each group that holds the caret item's tag, the first
    // such element of that group, in group order. None when the item has no tag.
    QVector<TDocKey> ElementsAtCaret(const PageEditor &editor) const;

private:
    void insertKeyText(PageEditor &editor, const TDocKey &key);

    TDoc &m_doc;
};
