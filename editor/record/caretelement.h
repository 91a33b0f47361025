#pragma once

class DocumentItem;
class PageEditor;

// The item under the caret of the editor's active area (inside a table, the cell's item); at the
// end of an element, where the caret stands after its last character, that element.
DocumentItem CaretElement(const PageEditor &editor);
