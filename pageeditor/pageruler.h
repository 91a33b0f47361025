#pragma once

#include <QPointer>
#include <QWidget>

class PageEditor;

// A millimetre ruler beside a PageEditor: ticks and numbers at the editor's zoom, following its
// scrolling, with the page's margins shaded. The horizontal one measures across the page, the
// vertical one down the page that holds the caret (or, when that is out of sight, the page at
// the middle of the view). Page set-up, zoom and scrolling redraw it by themselves; refresh()
// is the explicit redraw the page set-up commands ask for.
class PageRuler : public QWidget
{
    Q_OBJECT
public:
    explicit PageRuler(Qt::Orientation orientation, QWidget *parent = nullptr);

    Qt::Orientation orientation() const { return m_orientation; }
    PageEditor *editor() const { return m_editor; }
    void setEditor(PageEditor *editor);
    void refresh();

    // Geometry in this ruler's own coordinates along its length.
    int shownPage() const;
    double pixelsPerMm() const;
    double positionOfMm(double mm) const;
    double pageStart() const { return positionOfMm(0); }
    double pageEnd() const;
    // The start and end of the page's body: left and right (or top and bottom) margins.
    double marginStart() const;
    double marginEnd() const;
    // Distance between two ticks and between two numbers, in millimetres, at the current zoom.
    int tickStepMm() const;
    int labelStepMm() const;
    // Where the number of a numbered tick is drawn along the ruler: just past the tick, which
    // is drawn full length; the small ticks under it are left out.
    double numberStart(int mm) const;
    double numberEnd(int mm) const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QFont numberFont() const;
    double pageLengthMm() const;
    double viewportOffset() const;

    Qt::Orientation m_orientation;
    QPointer<PageEditor> m_editor;
};
