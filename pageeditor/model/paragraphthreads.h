#pragma once

#include <QTextBlock>
#include <functional>
#include <vector>

class QTextDocument;

// Lays out paragraphs of one area on several threads at once, for a whole area laid out anew (a
// loaded record): each paragraph's lines depend only on its own text and formats, and shaping
// them is most of a load. Only plain paragraphs are given (no pictures or other inline objects,
// no pre-edit text), so a worker reads the document and never changes it but for the paragraph's
// own layout and stamp. The fonts of the area's formats are resolved before the threads start,
// and the layouts let go of the font engines of the worker threads before those end, so no font
// engine is shared between threads afterwards.
void layOutInThreads(const QTextDocument *doc, const std::vector<QTextBlock> &paragraphs,
                     const std::function<void(size_t index)> &layOut);
