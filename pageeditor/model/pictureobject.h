#pragma once

#include <QObject>
#include <QTextObjectInterface>

// Lays out and draws the picture items of an area laid out by BlockLayout: the picture of the
// area's image resource at the size its format gives (its own size when the format has none).
class PictureObject : public QObject, public QTextObjectInterface
{
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)
public:
    static PictureObject *instance();

    QSizeF intrinsicSize(QTextDocument *doc, int posInDocument, const QTextFormat &format) override;
    void drawObject(QPainter *painter, const QRectF &rect, QTextDocument *doc, int posInDocument,
                    const QTextFormat &format) override;
};
