/*
 * Rules the blank frame of a seven-day chart onto m_painter and notes in m_layout the boxes of the
 * days, half days and four-hour cells as it goes, so the lines and the stored geometry come from
 * the same numbers. DrawGrid works down from m_layout.cursor, which must be set beforehand: four
 * day rows, the 45-row curve field, breath, pressure and the lower rows. In each of these rows
 * index 0 is the label box and the days follow from 1. The options choose between two sets of
 * rows, hours and headings, and whether the symbol key is drawn.
 */
#include "chart/ttwd.h"

#include "chart/chartfonts.h"

#include <QPainter>

namespace {
const QColor red(255, 0, 0);
const QColor blue(0, 0, 255);
}

void TTWD::DrawGrid()
{
    const qreal xL = m_marginLeft;
    const qreal xR = m_width - m_marginRight;
    // The columns hang from the right edge: seven days of 84 end at xR, the 55 wide temperature
    // scale stands before them, and the pulse scale gets what is left down to xL. Downwards, 96 is
    // four rows of 24 and 495 is 45 rows of 11, so yB lies 591 below yT.
    const qreal xD = xR - 7 * 84;
    const qreal xS = xD - 55;
    const qreal yT = m_layout.cursor;
    const qreal yG = yT + 96;
    const qreal yB = yG + 45 * 11;
    Layout &l = m_layout;
    const bool older = m_options.olderStation;
    l.lowerRows = older ? 7 : 5;
    // The grid's lines are all upright or level on whole pixels: smoothing would change nothing but
    // the time they take.
    m_painter->setRenderHint(QPainter::Antialiasing, false);

    line(xL, yT, xR, yT, Qt::black, 2);
    // 871 reaches just past the closing line at yB + 278, which is yT + 869, so the thick corners
    // meet.
    line(xL, yT - 1, xL, yT + 871, Qt::black, 2);
    line(xR, yT - 1, xR, yT + 871, Qt::black, 2);

    for (int i = 0; i < 4; ++i) {
        for (int d = 0; d < 8; ++d) {
            // QRectF::setY and setX move one edge and leave the opposite one in place, which
            // changes the size. Height and width must therefore be set after them, here and in the
            // loops below.
            l.dayRows[i][d].setY(yT + 24 * i);
            l.dayRows[i][d].setHeight(24);
        }
        line(xL, yT + 24 * (i + 1), xR, yT + 24 * (i + 1), Qt::black);
    }

    for (int j = 0; j < 7; ++j) {
        const qreal x = xR - 84 * (j + 1);
        line(x, yT, x, yT + 868, red);
        // The columns are walked from the right: j = 0 is day 7, and j = 6 gives x = xD, day 1.
        const int d = 7 - j;
        for (int i = 0; i < 4; ++i) {
            l.dayRows[i][d].setX(x);
            l.dayRows[i][d].setWidth(84);
        }
        for (int n = 0; n < l.lowerRows; ++n) {
            l.lower[n][d].setX(x);
            l.lower[n][d].setWidth(84);
        }
        // Two half-day boxes per day follow the label at 0: day 1 has 1 and 2, day 7 has 13 and
        // 14.
        l.pressure[2 * d - 1].setX(x);
        l.pressure[2 * d - 1].setWidth(42);
        l.pressure[2 * d].setX(x + 42);
        l.pressure[2 * d].setWidth(42);
    }

    for (int r = 0; r < 45; ++r) {
        const qreal y = yG + 11 * r;
        // Five rows are one degree or 20 beats on the scales below, so row 25 is the line of 42 -
        // 5 = 37° and 180 - 100 = 80 beats.
        if (r == 25)
            line(xD, y, xR, y, red, 2);
        else
            line(xD, y, xR, y, Qt::black, r > 0 && r % 5 == 0 ? 2 : 1);
        // Cells are stored column by column: column 2, row 3 is number 2 * 45 + 3 = 93. Only y is
        // known here; the column loop further down adds x, and a cell is complete after both.
        for (int c = 0; c < 42; ++c) {
            l.cells[c * 45 + r].setY(y);
            l.cells[c * 45 + r].setHeight(11);
        }
    }

    for (QRectF &box : l.breath) {
        box.setY(yB);
        box.setHeight(28);
    }
    for (QRectF &box : l.pressure) {
        box.setY(yB + 28);
        box.setHeight(28);
    }
    for (qreal y : {yB, yB + 28, yB + 56})
        line(xL, y, xR, y, Qt::black);

    // Ten rows are ruled in either layout, but only the first lowerRows of them have boxes; the
    // others stay blank.
    for (int n = 0; n < 10; ++n) {
        const qreal y = yB + 56 + 22 * n;
        line(xL, y, xR, y, Qt::black);
        if (n < l.lowerRows)
            for (QRectF &box : l.lower[n]) {
                box.setY(y);
                box.setHeight(22);
            }
    }
    line(xL, yB + 278, xR, yB + 278, Qt::black, 2);

    line(xS, yG, xS, yB, Qt::black);

    for (int c = 0; c < 42; ++c) {
        const qreal x = xD + 14 * c;
        // Every sixth column begins a day, where the red line already stands; a black one would
        // cover it.
        if (c % 6)
            line(x, yG, x, yB + 28, Qt::black);
        for (int r = 0; r < 45; ++r) {
            l.cells[c * 45 + r].setX(x);
            l.cells[c * 45 + r].setWidth(14);
        }
        l.breath[c + 1].setX(x);
        l.breath[c + 1].setWidth(14);
    }

    for (int d = 0; d < 7; ++d) {
        const qreal x = xD + 84 * d + 42;
        line(x, yB + 28, x, yB + 56, Qt::black);
    }

    static const char *hours[6] = {"4", "8", "12", "16", "20", "0"};
    static const char *olderHours[6] = {"4", "8", "12", "4", "8", "12"};
    for (int d = 1; d <= 7; ++d) {
        const qreal x = l.dayRows[3][d].x();
        const qreal y = yT + 72;
        line(x, y + 12, x + 84, y + 12, Qt::black);
        line(x + 42, y, x + 42, y + 24, Qt::black);
        text(QRectF(x, y, 42, 17), QStringLiteral("上 午"), ChartFonts::song(10), Qt::black, Qt::AlignCenter);
        text(QRectF(x + 42, y, 42, 17), QStringLiteral("下 午"), ChartFonts::song(10), Qt::black, Qt::AlignCenter);
        for (int t = 0; t < 6; ++t) {
            line(x + 14 * t, y + 12, x + 14 * t, y + 24, Qt::black);
            // The test goes by position, not by the printed text: the older layout shows 20 and 0
            // as 8 and 12, and these must be red while the morning's 8 and 12 stay black.
            const bool redHour = t == 0 || t >= 4;
            text(QRectF(x + 14 * t, y + 12, 14, 14), QString::fromLatin1(older ? olderHours[t] : hours[t]),
                 ChartFonts::tahoma(9),
                 redHour ? red : Qt::black, Qt::AlignCenter);
        }
    }

    // The circles and slanting crosses of the key need smoothing. It also stays on for whatever is
    // painted after this method.
    m_painter->setRenderHint(QPainter::Antialiasing, true);

    const qreal labelWidth = xD - xL;
    for (int i = 0; i < 4; ++i)
        l.dayRows[i][0] = QRectF(xL + 7, yT + 24 * i, labelWidth, 24);
    l.breath[0] = QRectF(xL + 7, yB, labelWidth, 28);
    l.pressure[0] = QRectF(xL + 7, yB + 28, labelWidth, 28);
    for (int n = 0; n < l.lowerRows; ++n)
        l.lower[n][0] = QRectF(xL + 7, yB + 56 + 22 * n, labelWidth, 22);
    const QFont labelFont = ChartFonts::song(13);
    const int labelFlags = Qt::AlignLeft | Qt::AlignVCenter;
    const char *dayLabels[4] = {"日      期", "住 院 日 数", "手术后天数", "时      间"};
    for (int i = 0; i < 4; ++i)
        text(l.dayRows[i][0], QString::fromUtf8(dayLabels[i]), labelFont, Qt::black, labelFlags);
    text(l.breath[0], QStringLiteral("呼 吸（次/分）"), labelFont, Qt::black, labelFlags);
    text(l.pressure[0], QStringLiteral("血 压（mmHg）"), labelFont, Qt::black, labelFlags);
    const char *lowerLabels[5] = {"大 便（次/日）", "体 重（kg）", "24小时入液量(ml)", "24小时出液量(ml)", "尿量(ml)"};
    // The older rows: intake, the three outputs under "排 出 量", weight, skin test, other.
    const char *olderLabels[7] = {"总入液量（ml）", "大 便（次）", "尿 量（ml）", "其 它", "体 重（kg）", "皮 试", "其 它"};
    for (int n = 0; n < l.lowerRows; ++n) {
        if (!older) {
            text(l.lower[n][0], QString::fromUtf8(lowerLabels[n]), labelFont, Qt::black, labelFlags);
            continue;
        }
        // Rows 1 to 3 give way to the upright heading drawn below, whose box is 3 * 22 = 66 high.
        // The shift stays in the stored box as well.
        if (n >= 1 && n <= 3)
            l.lower[n][0].adjust(26, 0, 0, 0);
        text(l.lower[n][0], QString::fromUtf8(olderLabels[n]), labelFont, Qt::black, labelFlags);
    }
    if (older) {
        const QRectF output(xL + 2, yB + 56 + 22, 26, 66);
        line(output.right(), output.top(), output.right(), output.bottom(), Qt::black);
        text(output, QStringLiteral("排\n出\n量"), labelFont, Qt::black, Qt::AlignCenter);
    }

    l.pulseScale = QRectF(xL, yG, xS - xL, 495);
    l.temperatureScale = QRectF(xS, yG, 55, 495);
    const int scaleFlags = Qt::AlignCenter | (m_options.wrapScaleTexts ? Qt::TextWordWrap : 0);
    const QFont scaleFont = ChartFonts::song(13);
    if (older) {
        // Two-line headings; the scales start one step below the top line.
        text(QRectF(xL + 1, yG + 1, 60, 16), QStringLiteral("脉  搏"), scaleFont, red, scaleFlags);
        text(QRectF(xL + 1, yG + 17, 60, 16), QStringLiteral("(次/分)"), scaleFont, red, scaleFlags);
        text(QRectF(xS + 1, yG + 1, 50, 16), QStringLiteral("体 温"), scaleFont, red, scaleFlags);
        text(QRectF(xS + 1, yG + 17, 50, 16), QStringLiteral("℃"), scaleFont, red, scaleFlags);
    } else {
        text(QRectF(xL + 1, yG + 1, 35, 16), QStringLiteral("脉搏"), scaleFont, red, scaleFlags);
        text(QRectF(xS + 1, yG + 1, 33, 16), QStringLiteral("体温"), scaleFont, red, scaleFlags);
    }
    for (int k = older ? 1 : 0; k <= 8; ++k) {
        // The box is 20 high, so starting 8 above a line puts the number's middle 2 below it. The
        // top number starts at yG itself to keep out of the hour row.
        const qreal y = k == 0 ? yG : yG + 55 * k - 8;
        text(QRectF(xD - 95, y, 40, 20), QString::number(180 - 20 * k), scaleFont, red, scaleFlags);
        text(QRectF(xD - 30, y, 40, 20), QString::number(42 - k) + QStringLiteral("°"), scaleFont, Qt::black,
             scaleFlags);
    }

    // Without the key the boxes in l.legend are not touched, so they hold nothing new from this
    // call.
    if (!m_options.legend)
        return;
    struct Legend {
        const char *label;
        qreal y;
    };
    static const Legend legends[5] = {{"口 表", 350}, {"腋 表", 370}, {"肛 表", 393}, {"脉 搏", 416}, {"心 率", 439}};
    for (int i = 0; i < 5; ++i) {
        const QRectF box(xL + 5, yG + legends[i].y, 40, 40);
        l.legend[i] = box;
        text(box, QString::fromUtf8(legends[i].label), scaleFont, Qt::black, Qt::AlignCenter);
        const qreal bx = box.x();
        const qreal by = box.y();
        const QRectF circle(bx + 40, by + 13, 10, 10);
        switch (i) {
        case 0:
        case 3:
            // Filled circles are oral temperature (black) and pulse (red); the hollow ones in the
            // default case are rectal (black) and heart rate (red). The brush is cleared again so
            // that later shapes are not filled.
            m_painter->setPen(Qt::NoPen);
            m_painter->setBrush(i == 0 ? QColor(Qt::black) : red);
            m_painter->drawEllipse(circle);
            m_painter->setBrush(Qt::NoBrush);
            break;
        case 1:
            line(bx + 40, by + 12, bx + 52, by + 24, blue);
            line(bx + 52, by + 12, bx + 40, by + 24, blue);
            break;
        default:
            m_painter->setPen(QPen(i == 2 ? QColor(Qt::black) : red, 1));
            m_painter->setBrush(Qt::NoBrush);
            m_painter->drawEllipse(circle);
            break;
        }
    }
}
