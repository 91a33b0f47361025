#pragma once

#include <QRectF>
#include <QString>

class PageEditor;
class QPainter;

// The page-number label painted below the body of every page, on screen and in print; it is not
// part of the document. Styles: 0 none, 1 "第 n 页", 2 "共 m 页   第 n 页".
namespace PageNumberLabel {

QString text(int style, int page, int pageCount);
// Where the label of that text lies on a page: centred between the page's edges (integer halves),
// its top 15 pixels below the top of the bottom margin.
QRectF rect(const PageEditor &editor, const QRectF &pageRect, const QString &text);
// Draws the label in the font of text style 0.
void paint(const PageEditor &editor, QPainter *painter, const QRectF &pageRect, int style, int page);

} // namespace PageNumberLabel
