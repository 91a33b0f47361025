#pragma once

class PageEditor;
class QKeyEvent;
class QPainter;
class QPainterPath;
class QRectF;

// The line a nurse sets on a page above which the sheet is already printed: while adjusting it
// follows the caret and the arrow keys; a continuation print leaves out what lies above it.
class ContinuationLine {
public:
    explicit ContinuationLine(PageEditor &editor) : m_editor(editor) {}

    bool IsAdjusting() const { return m_adjusting; }
    void SetAdjusting(bool adjusting) { m_adjusting = adjusting; }
    // Pixels from the top of the line's page, at 100 %.
    double Position() const { return m_position; }
    void SetPosition(double position) { m_position = position; }

    // The caret's top on its page, while adjusting.
    void FollowCaret();
    // Arrow keys move the line by one pixel within the page top and the document height; every
    // key is taken while adjusting. True when the key was taken.
    bool KeyDown(const QKeyEvent &event);

    // The dotted red line 1 pixel below the position on page `pageNo` (from 1), the part above it veiled.
    void Paint(QPainter &painter, int pageNo, const QRectF &pageRect) const;
    // What of the line's page a continuation print keeps: below the line, above the bottom margin.
    QPainterPath PrintedPart(const QRectF &pageRect, double bottomMarginPixels) const;

private:
    // Repaints what moving the line from `before` changed: the strip between the two positions, or,
    // when the caret's page is not the one the line was last drawn on, the veiled part of both.
    void showMove(double before) const;
    // Repaints the strip of page `pageNo` (from 1) between two line positions.
    void updateBand(int pageNo, double from, double to) const;

    PageEditor &m_editor;
    bool m_adjusting = false;
    double m_position = 0;
    // The page the line was last drawn on (0: none yet).
    mutable int m_shownPage = 0;
};
