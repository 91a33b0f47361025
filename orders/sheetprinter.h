#pragma once

#include "orders/sheetlayout.h"

#include <QDateTime>
#include <QList>
#include <QString>

class QPainter;
class QPagedPaintDevice;

// One line of a printed order sheet.
struct SheetLine {
    QDateTime Time;
    QString Text;
    QString Doctor;
    QDateTime Transcribed;
    QString Nurse;
};

// What a sheet prints besides its lines.
struct SheetData {
    QString Hospital;
    QString Title;
    QString Name, Sex, Age, Dept, Bed, InpatientNo;
    QList<SheetLine> Lines;
};

// Draws the pages of an order sheet on A4 portrait: page header, six columns (date, time, order
// text, doctor's signature, transcription time, nurse's signature) and the line slots.
class SheetPrinter {
public:
    // Positions in tenths of a millimetre from the top of the printable area.
    static constexpr int SlotHeight = 100;
    static constexpr int FirstSlotTop = 360;

    static void Paint(QPagedPaintDevice *device, const SheetData &data, const QList<SheetPage> &pages);

private:
    static void paintPage(QPainter &painter, int width, const SheetData &data, const SheetPage &page, int pageNo);
};
