/*
 * Remembers, on each text block, the result of its last layout and all the inputs it was compared
 * by, so that an unchanged paragraph need not be laid out again. A layout pass asks reusable first
 * and, when that gives null, lays the block out and calls record. The two sides must cover the
 * same inputs: one that is recorded but not compared would let stale lines survive.
 */
#include "pageeditor/model/layoutstamp.h"

#include <QTextList>

namespace {
// Qt keeps the format of a block's closing separator as the next block's character format; -1
// marks the last block.
int endFormatOf(const QTextBlock &block)
{
    const QTextBlock next = block.next();
    return next.isValid() ? next.charFormatIndex() : -1;
}

// The indent belongs to the list's shared format, so it can change while the block's own format
// index stays the same.
double listIndentOf(const QTextBlock &block)
{
    const QTextList *list = block.textList();
    return list ? list->format().indent() : 0.0;
}
}

bool LayoutStamp::Setting::operator==(const Setting &other) const
{
    return generation == other.generation && device == other.device && scale == other.scale
           && frameLeft == other.frameLeft && frameWidth == other.frameWidth && anywhere == other.anywhere;
}

const LayoutStamp::Result *LayoutStamp::reusable(const QTextBlock &block, const Setting &setting, quint64 pass)
{
    const auto *stamp = dynamic_cast<const LayoutStamp *>(block.userData());
    // Within one pass a matching setting is enough and the content is not compared again.
    // Paragraphs with pictures are refused every time, as are blocks whose lines have been
    // cleared.
    if (!stamp || stamp->m_picture || !(stamp->m_setting == setting) || block.layout()->lineCount() == 0
        || (stamp->m_pass != pass && !stamp->sameContent(block)))
        return nullptr;
    return &stamp->m_result;
}

bool LayoutStamp::sameContent(const QTextBlock &block) const
{
    if (block.length() != m_length || block.blockFormatIndex() != m_blockFormat
        || block.charFormatIndex() != m_charFormat || endFormatOf(block) != m_endFormat
        || listIndentOf(block) != m_listIndent)
        return false;
    int i = 0;
    // Fragment positions are relative to the block, so typing in an earlier paragraph, which only
    // shifts this one, keeps the stamp good.
    const int start = block.position();
    for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment f = it.fragment();
        if (i + 3 > m_fragments.size() || m_fragments.at(i) != f.position() - start || m_fragments.at(i + 1) != f.length()
            || m_fragments.at(i + 2) != f.charFormatIndex())
            return false;
        i += 3;
    }
    // Catches a block that now has fewer fragments than were recorded.
    if (i != m_fragments.size())
        return false;
    // Input-method text and extra layout formats change the lines without touching the document's
    // text.
    const QTextLayout *tl = block.layout();
    return tl->preeditAreaPosition() == m_preeditPosition && tl->preeditAreaText() == m_preedit
           && tl->formats() == m_formats && block.text() == m_text;
}

void LayoutStamp::record(const QTextBlock &block, const Setting &setting, quint64 pass, const Result &result)
{
    QTextBlockUserData *data = block.userData();
    auto *stamp = dynamic_cast<LayoutStamp *>(data);
    if (!stamp) {
        // The user data of someone else stays; that paragraph is laid out on every pass.
        if (data)
            return;
        stamp = new LayoutStamp;
        // The block takes ownership of the stamp; the copy is needed because setUserData is not
        // const.
        QTextBlock(block).setUserData(stamp);
    }
    stamp->m_setting = setting;
    stamp->m_result = result;
    stamp->m_pass = pass;
    stamp->m_length = block.length();
    stamp->m_blockFormat = block.blockFormatIndex();
    stamp->m_charFormat = block.charFormatIndex();
    stamp->m_endFormat = endFormatOf(block);
    stamp->m_listIndent = listIndentOf(block);
    stamp->m_fragments.clear();
    stamp->m_text = block.text();
    stamp->m_picture = false;
    // Images occupy an object replacement character, so plain text skips the costlier format
    // lookup per fragment.
    const bool objects = stamp->m_text.contains(QChar::ObjectReplacementCharacter);
    const int start = block.position();
    for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment f = it.fragment();
        stamp->m_fragments << f.position() - start << f.length() << f.charFormatIndex();
        if (objects && f.charFormat().objectType() == QTextFormat::ImageObject)
            stamp->m_picture = true;
    }
    const QTextLayout *tl = block.layout();
    stamp->m_preeditPosition = tl->preeditAreaPosition();
    stamp->m_preedit = tl->preeditAreaText();
    stamp->m_formats = tl->formats();
}
