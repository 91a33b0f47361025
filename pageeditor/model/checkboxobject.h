#pragma once

#include <QObject>
#include <QTextObjectInterface>

// Lays out and draws the check-box items of an area: a small white box, ticked when checked.
class CheckBoxObject : public QObject, public QTextObjectInterface
{
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)
public:
    static CheckBoxObject *instance();

    QSizeF intrinsicSize(QTextDocument *doc, int posInDocument, const QTextFormat &format) override;
    void drawObject(QPainter *painter, const QRectF &rect, QTextDocument *doc, int posInDocument,
                    const QTextFormat &format) override;
};
