/*
 * Reads and edits one item of a document in place, through a text cursor held at the item's start.
 * Queries look up the run that now stands at that position and match it against the format kept in
 * m_format, so an item whose run has turned into something else reports itself invalid. Edits
 * select that run, write to it and refresh whatever state the next match depends on. A table item
 * works instead through a guarded pointer, which becomes null once the table is deleted.
 */
#include "pageeditor/model/documentitem.h"

#include "pageeditor/model/itemproperty.h"
#include "pageeditor/model/itemwalker.h"
#include "pageeditor/model/pagedocument.h"
#include "pageeditor/model/textsanitizer.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextTable>

namespace {
// What makes a run the same item: its style, tag, hint and kind; fonts may follow a restyled style.
bool sameRun(const QTextCharFormat &a, const QTextCharFormat &b)
{
    // Checked, PictureName and PictureAlign are not compared, so a change to one of them leaves
    // the item valid.
    for (int p : {int(ItemProperty::StyleNo), int(ItemProperty::Tag), int(ItemProperty::Hint),
                  int(ItemProperty::PictureKey), int(QTextFormat::ObjectType)})
        if (a.property(p) != b.property(p))
            return false;
    return a.isImageFormat() == b.isImageFormat();
}
}

int DocumentItem::position() const
{
    return m_start.position();
}

int DocumentItem::currentLength() const
{
    if (!m_doc)
        return -1;
    if (m_kind == Kind::Table)
        return m_table ? 0 : -1;
    if (m_empty) {
        QTextCursor c(m_doc);
        // QTextCursor refuses a position past the end, so the target is clamped to the last valid
        // one; the comparison below then fails and the item counts as gone.
        c.setPosition(qMin(m_start.position() + 1, m_doc->characterCount() - 1));
        return c.position() == m_start.position() + 1 && sameRun(c.charFormat(), m_format) ? 0 : -1;
    }
    // An item taken without any characters has no run to compare, so it stays valid with length 0.
    if (m_length == 0)
        return 0;
    const int start = m_start.position();
    const QTextBlock block = m_doc->findBlock(start);
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment frag = it.fragment();
        if (!frag.isValid() || start < frag.position() || start >= frag.position() + frag.length())
            continue;
        if (!sameRun(frag.charFormat(), m_format))
            return -1;
        // The item may start inside a fragment: with a fragment at 10 of length 8 and a start of
        // 12, 6 characters are left. Equal neighbouring objects can share a fragment, so the other
        // kinds count just their own character.
        return m_kind == Kind::Text ? frag.position() + frag.length() - start : 1;
    }
    return -1;
}

bool DocumentItem::isValid() const
{
    return currentLength() >= 0;
}

int DocumentItem::length() const
{
    return qMax(0, currentLength());
}

QTextCursor DocumentItem::selection() const
{
    QTextCursor c(m_doc);
    c.setPosition(m_start.position());
    // An empty item has length() 0 but still owns its placeholder, which must be selected for
    // edits to reach it.
    c.setPosition(m_start.position() + (m_empty ? 1 : length()), QTextCursor::KeepAnchor);
    return c;
}

QTextCharFormat DocumentItem::charFormat() const
{
    if (!m_doc)
        return {};
    if (m_kind == Kind::Table || (length() == 0 && !m_empty))
        return m_doc->findBlock(m_start.position()).charFormat();
    // QTextCursor::charFormat() describes the character before the cursor, hence the step past the
    // item's first character.
    QTextCursor c(m_doc);
    c.setPosition(m_start.position() + 1);
    return c.charFormat();
}

QString DocumentItem::text() const
{
    const int length = this->length();
    if (m_kind != Kind::Text || length == 0)
        return QString();
    const QTextBlock block = m_doc->findBlock(m_start.position());
    return block.text().mid(m_start.position() - block.position(), length);
}

void DocumentItem::setText(const QString &text)
{
    if (m_kind != Kind::Text || !isValid())
        return;
    QString clean = TextSanitizer::clean(text);
    // Paragraph separators and newlines would make insertText() start new blocks and split the
    // item, so they become line separators. Carriage returns go last: a "\r\n" that gets here
    // leaves one separator.
    clean.replace(QChar::ParagraphSeparator, QChar::LineSeparator);
    clean.replace(QLatin1Char('\n'), QChar::LineSeparator);
    clean.remove(QLatin1Char('\r'));
    const int start = m_start.position();
    QTextCharFormat f = charFormat();
    // An item that was empty carries the placeholder's object type, which must not stay on real
    // text.
    f.clearProperty(QTextFormat::ObjectType);
    if (clean.isEmpty() && !m_empty && length() == 0)
        return;
    QTextCursor c = selection();
    c.beginEditBlock();
    if (clean.isEmpty()) {
        f.setObjectType(ItemProperty::EmptyItemObject);
        c.insertText(QString(QChar::ObjectReplacementCharacter), f);
    } else {
        c.insertText(clean, f);
    }
    c.endEditBlock();
    // The insertion pushes m_start behind the new text, so it is put back; otherwise the item
    // would point at whatever follows it.
    m_start.setPosition(start);
    m_empty = clean.isEmpty();
    m_length = clean.length();
    m_format = f;
}

int DocumentItem::styleNo() const
{
    return charFormat().intProperty(ItemProperty::StyleNo);
}

void DocumentItem::setStyleNo(int styleNo)
{
    if (!m_doc || m_kind == Kind::Table)
        return;
    QTextCursor c = selection();
    m_owner->applyTextStyle(c, styleNo);
    // The remembered style must follow, or sameRun() would find a difference and the item would
    // turn invalid.
    m_format.setProperty(ItemProperty::StyleNo, styleNo);
}

void DocumentItem::mergeProperty(int property, const QVariant &value)
{
    if (length() == 0 && !m_empty)
        return;
    QTextCharFormat f = charFormat();
    if (value.toString().isEmpty())
        f.clearProperty(property);
    else
        f.setProperty(property, value);
    QTextCursor c = selection();
    c.setCharFormat(f);
    // Tag and Hint take part in sameRun(), so the new format is remembered as a whole.
    m_format = f;
}

QString DocumentItem::tag() const
{
    if (m_kind == Kind::Table)
        return m_table ? m_table->format().stringProperty(ItemProperty::TableTag) : QString();
    return charFormat().stringProperty(ItemProperty::Tag);
}

void DocumentItem::setTag(const QString &tag)
{
    if (m_kind == Kind::Table) {
        if (!m_table)
            return;
        QTextTableFormat f = m_table->format();
        if (tag.isEmpty())
            f.clearProperty(ItemProperty::TableTag);
        else
            f.setProperty(ItemProperty::TableTag, tag);
        m_table->setFormat(f);
        return;
    }
    mergeProperty(ItemProperty::Tag, tag);
}

QString DocumentItem::hint() const
{
    return m_kind == Kind::Table ? QString() : charFormat().stringProperty(ItemProperty::Hint);
}

void DocumentItem::setHint(const QString &hint)
{
    if (m_kind != Kind::Table)
        mergeProperty(ItemProperty::Hint, hint);
}

QString DocumentItem::pictureName() const
{
    return m_kind == Kind::Picture ? charFormat().stringProperty(ItemProperty::PictureName) : QString();
}

PictureAlign DocumentItem::pictureAlign() const
{
    return static_cast<PictureAlign>(charFormat().intProperty(ItemProperty::PictureAlign));
}

QImage DocumentItem::picture() const
{
    if (m_kind != Kind::Picture)
        return {};
    const PageDocument::Picture *p = m_owner->picture(charFormat().stringProperty(ItemProperty::PictureKey));
    return p ? p->fullImage() : QImage();
}

QByteArray DocumentItem::pictureData(QString *format) const
{
    const PageDocument::Picture *p =
        m_kind == Kind::Picture ? m_owner->picture(charFormat().stringProperty(ItemProperty::PictureKey)) : nullptr;
    if (format)
        *format = p ? p->format : QString();
    return p ? p->data : QByteArray();
}

void DocumentItem::setPicture(const QImage &image, const QString &name, PictureAlign align)
{
    if (m_kind != Kind::Picture)
        return;
    const QString key = m_owner->addPicture(image);
    // Tag and hint are read before the old character is removed, as they live in its format.
    // insertPicture() takes the tag only; the hint is put back at the end, once the start, length
    // and format that setHint() relies on are up to date.
    const QString tag = this->tag();
    const QString hint = this->hint();
    const int start = m_start.position();
    QTextCursor c = selection();
    c.beginEditBlock();
    c.removeSelectedText();
    m_owner->insertPicture(c, key, name, align, tag);
    c.endEditBlock();
    m_start.setPosition(start);
    m_length = 1;
    m_format = c.charFormat();
    if (!hint.isEmpty())
        setHint(hint);
}

bool DocumentItem::isChecked() const
{
    return m_kind == Kind::CheckBox && charFormat().boolProperty(ItemProperty::Checked);
}

void DocumentItem::setChecked(bool checked)
{
    if (m_kind != Kind::CheckBox)
        return;
    QTextCharFormat f = charFormat();
    f.setProperty(ItemProperty::Checked, checked);
    QTextCursor c = selection();
    c.setCharFormat(f);
}

int DocumentItem::rowCount() const
{
    return m_table ? m_table->rows() : 0;
}

int DocumentItem::columnCount() const
{
    return m_table ? m_table->columns() : 0;
}

bool DocumentItem::cellExists(int row, int column) const
{
    if (!m_table)
        return false;
    const QTextTableCell cell = m_table->cellAt(row, column);
    // cellAt() returns the merged cell for every place it covers. With (0,0) and (0,1) merged,
    // asking for (0,1) yields a cell whose column is 0, so the place does not count.
    return cell.isValid() && cell.row() == row && cell.column() == column;
}

QVector<DocumentItem> DocumentItem::cellItems(int row, int column) const
{
    if (!cellExists(row, column))
        return {};
    return ItemWalker::walk(m_owner, m_doc, m_table->cellAt(row, column).begin());
}

void DocumentItem::setTableBorders(double tableWidth, double cellWidth)
{
    if (!m_table)
        return;
    QTextCursor edit(m_doc);
    edit.beginEditBlock();
    QTextTableFormat tf = m_table->format();
    tf.setBorder(tableWidth);
    m_table->setFormat(tf);
    for (int row = 0; row < m_table->rows(); ++row) {
        for (int col = 0; col < m_table->columns(); ++col) {
            if (!cellExists(row, col))
                continue;
            QTextTableCell cell = m_table->cellAt(row, col);
            // Starting from the cell's present format keeps its background, alignment and spans;
            // only the borders are replaced.
            QTextTableCellFormat f = cell.format().toTableCellFormat();
            f.setLeftBorder(cellWidth);
            f.setTopBorder(cellWidth);
            f.setRightBorder(cellWidth);
            f.setBottomBorder(cellWidth);
            f.setBorderBrush(Qt::black);
            cell.setFormat(f);
        }
    }
    edit.endEditBlock();
}
