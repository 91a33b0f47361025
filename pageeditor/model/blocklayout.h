#pragma once

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <vector>

// Lays out an area made of paragraphs only, each with its own QTextLayout, keeping every
// paragraph's top and height. An edit lays out again just the paragraphs it touched and moves
// those after them by the height it added; Qt's own layout moves every later paragraph one by
// one, which makes a keystroke cost in proportion to the length of the record. Lines are placed
// as Qt places them (margins, indents, line spacing, hidden empty items), so page breaking and
// printing do not depend on which of the two lays an area out.
class BlockLayout : public QAbstractTextDocumentLayout
{
    Q_OBJECT
public:
    explicit BlockLayout(QTextDocument *doc);

    // Whether an area can be laid out here: it holds no table (or other frame).
    static bool handles(const QTextDocument *doc);

    void draw(QPainter *painter, const PaintContext &context) override;
    int hitTest(const QPointF &point, Qt::HitTestAccuracy accuracy) const override;
    int pageCount() const override;
    QSizeF documentSize() const override;
    QRectF frameBoundingRect(QTextFrame *frame) const override;
    QRectF blockBoundingRect(const QTextBlock &block) const override;

protected:
    void documentChanged(int from, int removed, int added) override;
    void resizeInlineObject(QTextInlineObject item, int posInDocument, const QTextFormat &format) override;

private:
    // Vertical positions are kept in Qt's text units (1/64 pixel), so sums come out as Qt's do.
    struct Entry
    {
        int start;
        qint64 top;      // of the paragraph's lines
        qint64 advance;  // from its top to the end of its last line
        qint64 right;    // widest line end, for the document width
    };
    struct Frame
    {
        qint64 left = 0;
        qint64 top = 0;
        qint64 width = 0;
        qint64 bottomSpace = 0;
        qint64 horizontalSpace = 0;
    };

    void layoutAll();
    void readFrame();
    // Lays out `block` with its lines starting at `top`; returns the advance.
    qint64 layoutBlock(const QTextBlock &block, qint64 top, qint64 *right) const;
    qint64 gapBefore(const QTextBlock &block, const QTextBlock &previous) const;
    int entryAt(int position) const;
    void finishChange();
    void drawBlock(QPainter *painter, const PaintContext &context, const QTextBlock &block, const Entry &entry,
                   const QRectF &frameClip) const;
    void drawListMarker(QPainter *painter, const PaintContext &context, const QTextBlock &block, const QPointF &origin,
                        const QTextCharFormat *selection) const;
    double scale() const;

    std::vector<Entry> m_entries;
    Frame m_frame;
    // The widest line end of all paragraphs; -1 until it is found again.
    mutable qint64 m_widest = -1;
    mutable QSizeF m_reportedSize;
};
