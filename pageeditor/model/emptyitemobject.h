#pragma once

#include <QObject>
#include <QTextObjectInterface>

// Lays out the place holder of an empty text item: no width, nothing drawn, so the line
// looks as if the item were not there while the item keeps its tag.
class EmptyItemObject : public QObject, public QTextObjectInterface
{
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)
public:
    static EmptyItemObject *instance();

    QSizeF intrinsicSize(QTextDocument *doc, int posInDocument, const QTextFormat &format) override;
    void drawObject(QPainter *painter, const QRectF &rect, QTextDocument *doc, int posInDocument,
                    const QTextFormat &format) override;
};
