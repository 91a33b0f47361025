/*
 * Paints laid-out pages onto a paged device. Paint scales the painter so that all of paintPage
 * works in tenths of a millimetre, whatever the device's resolution. Each slot index of a page
 * picks a line of the sheet data, and the column edges, titles and cell texts are matched by
 * position.
 */
#include "orders/sheetprinter.h"

#include <QPagedPaintDevice>
#include <QPainter>

namespace {

// The shares add up to 1. Their order is also that of columnTitles and of the texts in paintPage,
// so a column is changed in all three places.
const QList<double> columnShares{0.13, 0.08, 0.43, 0.12, 0.12, 0.12};
const QStringList columnTitles{"日期", "时间", "医嘱内容", "医师签名", "执行时间", "护士签名"};

// Returns one edge more than there are columns. The sum is kept as a double and cut only when
// stored, so rounding does not build up: a width of 1950 puts the first edges at 0, 253 and 409.
QList<int> columnEdges(int width)
{
    QList<int> edges{0};
    double x = 0;
    for (double share : columnShares) {
        x += share * width;
        edges << int(x);
    }
    // Cutting to int could leave the last edge one unit short of the frame's right side.
    edges.last() = width;
    return edges;
}

// The pixel size is scaled along with the painter, so 30 here means 3 mm on paper.
QFont sheetFont(int size, bool bold = false)
{
    QFont font(QStringLiteral("宋体"));
    font.setPixelSize(size);
    font.setBold(bold);
    return font;
}

} // namespace

void SheetPrinter::Paint(QPagedPaintDevice *device, const SheetData &data, const QList<SheetPage> &pages)
{
    // Size and orientation are set before the painter opens the device, so that they hold for the
    // first page too.
    device->setPageSize(QPageSize(QPageSize::A4));
    device->setPageOrientation(QPageLayout::Portrait);
    QPainter painter(device);
    // An inch has 254 tenths of a millimetre; at 300 dpi one unit is about 1.18 device pixels.
    const double unit = device->logicalDpiX() / 254.0;
    const int width = int(device->width() / unit);
    for (int i = 0; i < pages.size(); ++i) {
        // The painter already starts on a page, so a new one is needed only between pages.
        if (i > 0)
            device->newPage();
        // Without save and restore the scale would multiply from page to page.
        painter.save();
        painter.scale(unit, device->logicalDpiY() / 254.0);
        paintPage(painter, width, data, pages[i], i + 1);
        painter.restore();
    }
}

void SheetPrinter::paintPage(QPainter &painter, int width, const SheetData &data, const SheetPage &page, int pageNo)
{
    const QList<int> edges = columnEdges(width);
    const int slotCount = page.Slots.size();
    // The title row takes one slot height above the first slot, from 260 to 360, just below the
    // patient fields, which end at 240.
    const int tableTop = FirstSlotTop - SlotHeight;
    const int tableBottom = FirstSlotTop + slotCount * SlotHeight;
    painter.setPen(QPen(Qt::black, 3));
    if (page.Header) {
        painter.setFont(sheetFont(50, true));
        painter.drawText(QRect(0, 0, width, 70), Qt::AlignCenter, data.Hospital);
        painter.setFont(sheetFont(60, true));
        painter.drawText(QRect(0, 80, width, 80), Qt::AlignCenter, data.Title);
        painter.setFont(sheetFont(32));
        const QStringList fields{QStringLiteral("姓名：") + data.Name, QStringLiteral("性别：") + data.Sex,
                                 QStringLiteral("年龄：") + data.Age, QStringLiteral("科别：") + data.Dept,
                                 QStringLiteral("床号：") + data.Bed, QStringLiteral("住院号：") + data.InpatientNo};
        const int share = width / fields.size();
        for (int i = 0; i < fields.size(); ++i)
            painter.drawText(QRect(i * share, 190, share, 50), Qt::AlignLeft | Qt::AlignVCenter, fields[i]);
    }
    if (page.Frames) {
        painter.drawRect(0, tableTop, width, tableBottom - tableTop);
        for (int slot = 0; slot <= slotCount; ++slot)
            painter.drawLine(0, FirstSlotTop + slot * SlotHeight, width, FirstSlotTop + slot * SlotHeight);
        // The outer edges are left out because the rectangle has drawn them.
        for (int i = 1; i + 1 < edges.size(); ++i)
            painter.drawLine(edges[i], tableTop, edges[i], tableBottom);
        painter.setFont(sheetFont(32, true));
        for (int i = 0; i < columnTitles.size(); ++i)
            painter.drawText(QRect(edges[i], tableTop, edges[i + 1] - edges[i], SlotHeight), Qt::AlignCenter,
                             columnTitles[i]);
        painter.setFont(sheetFont(28));
        painter.drawText(QRect(0, tableBottom + 20, width, 50), Qt::AlignCenter,
                         QStringLiteral("第 %1 页").arg(pageNo));
    }
    // Set here again because a page without header and frames has chosen no font yet.
    painter.setFont(sheetFont(30));
    for (int slot = 0; slot < slotCount; ++slot) {
        const int index = page.Slots[slot];
        if (index < 0 || index >= data.Lines.size())
            continue;
        const SheetLine &line = data.Lines[index];
        const QStringList texts{line.Time.isValid() ? line.Time.toString(QStringLiteral("yyyy-MM-dd")) : QString(),
                                line.Time.isValid() ? line.Time.toString(QStringLiteral("HH:mm")) : QString(),
                                line.Text, line.Doctor,
                                line.Transcribed.isValid() ? line.Transcribed.toString(QStringLiteral("MM-dd HH:mm"))
                                                           : QString(),
                                line.Nurse};
        const int top = FirstSlotTop + slot * SlotHeight;
        // Each cell keeps 1 mm free on both sides; only the order text, column 2, is left-aligned.
        for (int i = 0; i < texts.size(); ++i)
            painter.drawText(QRect(edges[i] + 10, top, edges[i + 1] - edges[i] - 20, SlotHeight),
                             (i == 2 ? Qt::AlignLeft : Qt::AlignHCenter) | Qt::AlignVCenter | Qt::TextWordWrap,
                             texts[i]);
    }
}
