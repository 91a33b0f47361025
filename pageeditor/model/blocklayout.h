#pragma once

#include "pageeditor/model/layoutstamp.h"

#include <QAbstractTextDocumentLayout>
#include <QHash>
#include <QTextBlock>
#include <memory>
#include <vector>

class TableBox;
class QTextTable;
class QTextTableCell;

// Lays out an area item by item: each paragraph with its own QTextLayout, each table as a
// TableBox, keeping every item's top and height. An edit lays out again just the paragraphs it
// touched (in a table, the rows it touched) and moves the items after them by the height it
// added; Qt's own layout moves every later item one by one and lays a whole table out twice
// for a cell edit, which makes a keystroke cost in proportion to the length of the record.
// Lines are placed as Qt places them (margins, indents, line spacing, the empty paragraphs
// beside tables, collapsed table borders), so page breaking and printing read the same
// geometry from either layout.
class BlockLayout : public QAbstractTextDocumentLayout
{
    Q_OBJECT
public:
    explicit BlockLayout(QTextDocument *doc);
    ~BlockLayout() override;

    // Whether an area can be laid out here: its only frames are tables of the top level with
    // collapsed borders and fixed or proportional columns.
    static bool handles(const QTextDocument *doc);
    // False once an edit brought in content this layout does not lay out (a nested table).
    bool supported() const { return m_supported; }

    void draw(QPainter *painter, const PaintContext &context) override;
    int hitTest(const QPointF &point, Qt::HitTestAccuracy accuracy) const override;
    int pageCount() const override;
    QSizeF documentSize() const override;
    QRectF frameBoundingRect(QTextFrame *frame) const override;
    QRectF blockBoundingRect(const QTextBlock &block) const override;
    // Closes the table cells a page break at `y` cuts: their bottom edges along the break for the
    // page above it (`above`), their top edges for the page below.
    void drawBreakEdges(QPainter *painter, double y, bool above) const;

protected:
    void documentChanged(int from, int removed, int added) override;
    void resizeInlineObject(QTextInlineObject item, int posInDocument, const QTextFormat &format) override;

private:
    enum class Kind : quint8 { Paragraph, BeforeTable, AfterTable, Table };
    // Vertical positions are kept in Qt's text units (1/64 pixel), so sums come out as Qt's do.
    struct Entry
    {
        int start;
        qint64 top;    // of the paragraph's lines or of the table
        qint64 end;    // where the next item's flow continues
        qint64 right;  // widest line end or table width, for the document width
        qint64 left;
        Kind kind;
        std::shared_ptr<TableBox> table;
    };
    struct Frame
    {
        qint64 left = 0;
        qint64 top = 0;
        qint64 width = 0;
        qint64 bottomSpace = 0;
        qint64 horizontalSpace = 0;
    };
    struct Flow
    {
        QTextBlock previousBlock;  // the item before, when it is a paragraph
        const Entry *previousTable = nullptr;
    };

    void layoutAll();
    // Lays out ahead, on several threads, the plain paragraphs of the top level between two
    // positions that are not laid out already, when there are many.
    void layOutPlainParagraphs(int from, int to);
    LayoutStamp::Setting settingFor(qint64 frameLeft, qint64 frameWidth, bool anywhere) const;
    void readFrame();
    // Lays out the items from `block` on at flow position `y` until the item that begins at
    // `stop` (or the end when -1); returns where the flow continues and the block it stopped at.
    qint64 scan(QTextBlock block, qint64 y, Flow flow, int stop, std::vector<Entry> &out, QTextBlock *stoppedAt);
    Entry layoutTable(QTextTable *table, qint64 y);
    void placeTable(Entry &entry) const;
    qint64 layoutBlock(const QTextBlock &block, qint64 top, qint64 frameLeft, qint64 frameWidth, qint64 positionY,
                       bool anywhere, qint64 *right, qint64 *minWidth) const;
    qint64 layoutCell(const QTextTableCell &cell, int key, qint64 width, bool anywhere, qint64 *minWidth);
    qint64 gapBefore(const QTextBlock &block, const QTextBlock &previous) const;
    bool tableEdit(int first, int from, int removed, int added);
    int entryAt(int position) const;
    void shiftAfter(size_t index, int positions, qint64 height);
    void noteWidest(qint64 fresh, bool widestLeft);
    void finishChange();
    int hitFlowBlock(const QTextBlock &block, const QPointF &point, const QPointF &offset, int *position,
                     Qt::HitTestAccuracy accuracy) const;
    int hitTable(const Entry &entry, const QPointF &point, int *position, Qt::HitTestAccuracy accuracy) const;
    void drawBlock(QPainter *painter, const PaintContext &context, const QTextBlock &block, const QPointF &offset,
                   const QRectF &frameClip, bool drawCursor) const;
    void drawTable(QPainter *painter, const PaintContext &context, const Entry &entry, const QRectF &frameClip) const;
    void drawListMarker(QPainter *painter, const PaintContext &context, const QTextBlock &block, const QPointF &origin,
                        const QTextCharFormat *selection) const;
    double scale() const;

    std::vector<Entry> m_entries;
    Frame m_frame;
    bool m_supported = true;
    // Paragraphs laid out in an older generation are laid out again (see LayoutStamp).
    quint64 m_generation;
    // One call of documentChanged (see LayoutStamp::reusable).
    quint64 m_pass = 0;
    // Tables whose cells were laid out ahead in this pass, for their layout to go on from.
    QHash<const QTextTable *, std::shared_ptr<TableBox>> m_planned;
    // The widest item of all; -1 until it is found again.
    mutable qint64 m_widest = -1;
    mutable QSizeF m_reportedSize;
};
