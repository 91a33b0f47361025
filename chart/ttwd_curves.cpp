/*
 * Writes the loaded week into the boxes the layout already holds: header values, day rows,
 * breaths, temperature and pulse curves, and events. DrawCurves walks the days and their time
 * points, turns each hour into one of 42 columns and hands each usable reading to
 * DrawTemperaturePoint or DrawPulsePoint. Each curve has its own `previous` point, which the point
 * methods read to draw the joining line and then move on. Within a time point the order counts,
 * because the pulse symbol depends on the last axillary temperature and the heart rate is joined
 * to the last pulse.
 */
#include "chart/ttwd.h"

#include "chart/chartfonts.h"
#include "core/db/admissionrow.h"
#include "core/db/tdatabase.h"
#include "core/db/tquery.h"

#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

namespace {

const QColor red(255, 0, 0);
const QColor blue(0, 0, 255);
// Stands for "no point yet"; exists() tells it from a place on the page by its negative
// coordinates.
const QPointF none(-1, -1);

bool exists(const QPointF &point)
{
    return point.x() >= 0 && point.y() >= 0;
}

// The text as a number within [low, high]; false when it is no number, so the point is skipped.
bool reading(const QString &text, double low, double high, double *value)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return false;
    *value = qBound(low, v, high);
    return true;
}

// Events written from the 34 °C line down, without a time.
bool placedLow(const QString &event)
{
    return event == QStringLiteral("体温不升") || event == QStringLiteral("脉搏不明") ||
           event == QStringLiteral("脉搏不清");
}

}

QRectF TTWD::valueBox(int column, int row) const
{
    // The lowest values, 33 °C and pulse 0, come out as row 45, one past the last cell. Their box
    // is made by moving row 44 down by one row height of 11 pixels.
    if (row < 45)
        return m_layout.cell(column, row);
    const QRectF bottom = m_layout.cell(column, 44);
    return QRectF(bottom.x(), bottom.y() + 11, bottom.width(), 11);
}

void TTWD::DrawCurves()
{
    // Both run on from point to point across the whole week, so a second drawing must not inherit
    // them from the first.
    m_lastAxillary.clear();
    m_breathCount = 0;
    MakeDayLabels();
    if (m_options.olderStation) {
        drawOlderHeaderValues();
    } else {
        drawHeaderValues();
        text(m_layout.values[5], QString::number(m_week), ChartFonts::song(13), Qt::black, Qt::AlignCenter);
    }

    QPointF oral = none, axillary = none, rectal = none, pulse = none, heart = none;
    for (int d = 1; d <= m_days.size() && d <= 7; ++d) {
        const TTwdDate &day = m_days.at(d - 1);
        drawDay(d, day);
        for (const Ttwdatesub &point : day.subs) {
            bool ok = false;
            int hour = point.htime.trimmed().toInt(&ok);
            // Midnight is the day's last point, whether stored as "0" or "24".
            if (ok && hour == 0)
                hour = 24;
            if (!ok || hour < 1 || hour > 24)
                continue;
            // Six columns a day, four hours each: hour 12 of day 3 gives 12 + 8 / 4 = 14. Hours 1
            // to 3 divide to 0 and share the column of hour 4; hour 24 of day 7 gives 41, the last
            // column.
            const int c = 6 * (d - 1) + (hour - 4) / 4;
            if (!point.hx.isEmpty()) {
                const QRectF box = m_layout.breath[c + 1];
                // Breaths alternate between the top and bottom of the row, so neighbouring numbers
                // do not run into each other. Only breaths that are written count, so a gap does
                // not disturb the alternation.
                const int vertical = m_breathCount % 2 == 0 ? Qt::AlignTop : Qt::AlignBottom;
                text(box, point.hx, ChartFonts::song(10), blue, Qt::AlignHCenter | vertical);
                ++m_breathCount;
            }
            double value = 0;
            if (!point.kb.isEmpty() && reading(point.kb, 33, 42, &value))
                DrawTemperaturePoint(value, c, oral, 0, QString());
            if (!point.yb.isEmpty() && reading(point.yb, 33, 42, &value)) {
                // Kept for DrawPulsePoint and therefore set before the pulse is drawn. It stays
                // until the next axillary reading.
                m_lastAxillary = point.yb;
                DrawTemperaturePoint(value, c, axillary, 1, m_options.olderStation ? QString() : point.wljw);
            }
            if (!point.gb.isEmpty() && reading(point.gb, 33, 42, &value))
                DrawTemperaturePoint(value, c, rectal, 2, QString());
            if (!point.mb.isEmpty() && reading(point.mb, 0, 180, &value))
                DrawPulsePoint(value, c, pulse, 3, none);
            // Comes after the pulse so that `pulse` is already this time point's symbol; without a
            // pulse here it is still the last one drawn.
            if (!point.xl.isEmpty() && reading(point.xl, 0, 180, &value))
                DrawPulsePoint(value, c, heart, 4, pulse);
            if (!point.event.isEmpty())
                drawEvent(c, point);
        }
    }
}

void TTWD::drawHeaderValues()
{
    // The current admission of the inpatient number, else its latest one.
    TQuery patient;
    // Only the first row is read: the sort puts the wanted admission first, then the highest
    // count. The left join keeps a patient whose department has no row in emr_kb.
    m_db.ExecSql(patient,
                 QStringLiteral("select i.PeopleName, i.ChuangHao, i.RuYuanDate, k.ksmc from EMR_DOC_EMR_INFO i"
                                " left join emr_kb k on i.tagReciveUnitid = k.bh where i.ZhuYuanNo = :zyh"
                                " order by case when i.RuYuanCount = :count then 0 else 1 end, i.RuYuanCount desc"),
                 {{QStringLiteral(":zyh"), m_zhuYuanNo}, {QStringLiteral(":count"), m_ruYuanCount}});
    const QFont font = ChartFonts::song(13);
    const int flags = Qt::AlignLeft | Qt::AlignTop;
    if (!patient.Eof()) {
        text(m_layout.values[0], patient.AsString(QStringLiteral("PeopleName")), font, Qt::black, flags);
        text(m_layout.values[1], patient.AsString(QStringLiteral("ksmc")), font, Qt::black, flags);
        text(m_layout.values[2], patient.AsString(QStringLiteral("ChuangHao")), font, Qt::black, flags);
        const QDateTime admitted = patient.AsDateTime(QStringLiteral("RuYuanDate"));
        if (admitted.isValid())
            text(m_layout.values[3], admitted.toString(QStringLiteral("yyyy-MM-dd")), font, Qt::black, flags);
    }
    // Written even when no admission was found, since the number comes from the constructor and
    // not from the query.
    text(m_layout.values[4], m_zhuYuanNo, font, Qt::black, flags);
}

void TTWD::drawOlderHeaderValues()
{
    // The newest admission of the inpatient number, from the admission table alone.
    TQuery patient;
    AdmissionRow::ReadLatestFirst(m_db, patient,
                                  QStringLiteral("PeopleName, Sex, NianLing_Sui, ZHAGE, BingQu, ChuangHao, RuYuanDate"),
                                  m_zhuYuanNo);
    const QFont font = ChartFonts::song(13);
    const int flags = Qt::AlignLeft | Qt::AlignTop;
    if (!patient.Eof()) {
        const int years = patient.AsInteger(QStringLiteral("NianLing_Sui"));
        // An age in years above 0 is written like "45岁"; otherwise the text of ZHAGE is used.
        const QString age = years > 0 ? QString::number(years) + QStringLiteral("岁")
                                      : patient.AsString(QStringLiteral("ZHAGE")).trimmed();
        const QDateTime admitted = patient.AsDateTime(QStringLiteral("RuYuanDate"));
        const QString values[6] = {patient.AsString(QStringLiteral("PeopleName")),
                                   patient.AsString(QStringLiteral("Sex")),
                                   age,
                                   patient.AsString(QStringLiteral("BingQu")),
                                   patient.AsString(QStringLiteral("ChuangHao")),
                                   admitted.isValid() ? admitted.toString(QStringLiteral("yyyy-MM-dd")) : QString()};
        for (int i = 0; i < 6; ++i)
            text(m_layout.values[i], values[i], font, Qt::black, flags);
    }
    text(m_layout.values[6], m_zhuYuanNo, font, Qt::black, flags);
}

// d counts from 1, because index 0 of each row of boxes holds the label.
void TTWD::drawDay(int d, const TTwdDate &day)
{
    const int centred = Qt::AlignCenter;
    text(m_layout.dayRows[0][d], day.date, ChartFonts::song(13), Qt::black, centred);
    const bool older = m_options.olderStation;
    if (!older)
        text(m_layout.dayRows[1][d], day.edt_zyts, ChartFonts::song(13), Qt::black, centred);
    text(m_layout.dayRows[2][d], older ? day.ssts : day.edt_SSTS, ChartFonts::tahoma(13), Qt::black, centred);
    // The texts stand in the order of the layout's lower rows. lowerRows sets how many are read,
    // so it must not exceed 5 for the first list or 7 for the second.
    const QString lowerValues[5] = {day.edt_DB, day.edt_TZ, day.edt_Ryl, day.edt_YSL, day.edt_CLLL};
    const QString olderValues[7] = {day.zryl, day.pc_db, day.pc_nl, day.pc_qt, day.tz, day.ps, day.qt};
    for (int n = 0; n < m_layout.lowerRows; ++n)
        text(m_layout.lower[n][d], older ? olderValues[n] : lowerValues[n], ChartFonts::tahoma(13), Qt::black,
             centred);
    // Each day has two pressure boxes: day 3 uses 5 and 6. A value of "/" leaves its box blank.
    if (day.xy1.trimmed() != QStringLiteral("/"))
        text(m_layout.pressure[2 * d - 1], day.xy1, ChartFonts::tahoma(10), Qt::black, centred);
    if (day.xy2.trimmed() != QStringLiteral("/"))
        text(m_layout.pressure[2 * d], day.xy2, ChartFonts::tahoma(10), Qt::black, centred);
}

void TTWD::DrawTemperaturePoint(double value, int column, QPointF &previous, int kind, const QString &cooling)
{
    // The symbol's top-left corner for a temperature; tenths rounded so 38.3 is not read as 38.2.
    const auto place = [this, column](double t, QRectF *box) {
        // A row is 0.2 °C, with 42 °C at the top of row 0. For 38.3 the tenths are 383, so i = 38,
        // f = 3 and row = 5 * 4 - 1 = 19, whose top edge is 38.2; the odd tenth raises the
        // symbol's centre by half a row. Values must lie within 33 to 42, as reading() ensures, or
        // the row leaves the grid.
        const int tenthsTotal = int(std::floor(t * 10 + 1e-6));
        const int i = tenthsTotal / 10;
        const int f = tenthsTotal % 10;
        const int row = 5 * (42 - i) - f / 2;
        *box = valueBox(column, row);
        const qreal s = f % 2 == 0 ? 4 : box->height() / 2 + 4;
        return QPointF(box->x() + box->width() / 2 - 4, box->y() - s);
    };
    QRectF box;
    const QPointF corner = place(value, &box);
    const QRectF symbol(corner, QSizeF(8, 8));
    switch (kind) {
    case 0:
        m_painter->setPen(Qt::NoPen);
        m_painter->setBrush(Qt::black);
        m_painter->drawEllipse(symbol);
        m_painter->setBrush(Qt::NoBrush);
        break;
    case 1: {
        line(symbol.left(), symbol.top(), symbol.right(), symbol.bottom(), blue);
        line(symbol.right(), symbol.top(), symbol.left(), symbol.bottom(), blue);
        double cooled = 0;
        // An empty or non-numeric text draws no ring. Otherwise the ring goes into the same column
        // at the cooled temperature, joined by a dashed line.
        if (reading(cooling, 33, 42, &cooled)) {
            QRectF coolBox;
            const QRectF ring(place(cooled, &coolBox), QSizeF(8, 8));
            m_painter->setPen(QPen(red, 1));
            m_painter->setBrush(Qt::NoBrush);
            m_painter->drawEllipse(ring);
            m_painter->setPen(QPen(red, 1.5, Qt::DashLine, Qt::FlatCap));
            m_painter->drawLine(QPointF(box.x() + box.width() / 2, box.y()), ring.center());
        }
        break;
    }
    default:
        m_painter->setPen(QPen(Qt::black, 1));
        m_painter->setBrush(Qt::NoBrush);
        m_painter->drawEllipse(symbol);
        break;
    }
    // The first point of a curve has nothing to join. Skipped readings leave `previous` as it was,
    // so the line runs straight across the gap.
    if (exists(previous))
        line(previous.x(), previous.y(), symbol.center().x(), symbol.center().y(), blue);
    // The measured temperature is kept here, not the cooled one, so the curve goes on from the
    // measured point.
    previous = symbol.center();
}

void TTWD::DrawPulsePoint(double value, int column, QPointF &previous, int kind, const QPointF &latestPulse)
{
    // A row is 4 beats, with 180 at the top of row 0. For 75 the row is 45 - 18 = 27, whose top
    // edge is 72, and q = 3 raises the symbol's centre by three quarters of a row.
    const int p = int(value);
    const int row = 45 - p / 4;
    const int q = p % 4;
    const QRectF box = valueBox(column, row);
    const QRectF symbol(box.x() + box.width() / 2 - 4, box.y() - (q * box.height() / 4 + 4), 8, 8);
    // A heart rate is always a ring. A pulse becomes one when it falls on the axillary cross, so
    // that the cross shows through: 37 °C and pulse (37 - 33) * 20 = 80 both lie at the top of row
    // 25.
    bool hollow = kind == 4;
    if (kind == 3 && !m_lastAxillary.isEmpty() && !m_options.olderStation) {
        bool ok = false;
        const double t = m_lastAxillary.trimmed().toDouble(&ok);
        hollow = ok && (int(t) - 33) * 20 == p;
    }
    if (hollow) {
        m_painter->setPen(QPen(red, 1));
        m_painter->setBrush(Qt::NoBrush);
    } else {
        m_painter->setPen(Qt::NoPen);
        m_painter->setBrush(red);
    }
    m_painter->drawEllipse(symbol);
    m_painter->setBrush(Qt::NoBrush);
    if (exists(previous))
        line(previous.x(), previous.y(), symbol.center().x(), symbol.center().y(), red);
    previous = symbol.center();
    // Joins the heart rate to the pulse as well as to the heart rate before it.
    if (kind == 4 && exists(latestPulse))
        line(latestPulse.x(), latestPulse.y(), symbol.center().x(), symbol.center().y(), red);
}

void TTWD::verticalText(const QRectF &box, const QString &value)
{
    m_painter->setFont(ChartFonts::song(11));
    m_painter->setPen(red);
    const qreal step = QFontMetricsF(m_painter->font()).height();
    qreal y = box.y();
    for (const QChar ch : value) {
        // Characters that no longer fit are dropped; the half pixel allows for rounding in the
        // font height.
        if (y + step > box.bottom() + 0.5)
            break;
        m_painter->drawText(QRectF(box.x(), y, box.width(), step), Qt::AlignHCenter | Qt::AlignTop, QString(ch));
        y += step;
    }
}

void TTWD::drawEvent(int column, const Ttwdatesub &point)
{
    const qreal x = m_layout.cell(column, 0).x();
    const qreal yG = m_layout.cell(column, 0).y();
    if (!m_options.olderStation && placedLow(point.event)) {
        // 440 pixels are 40 rows of 11, and 42 - 40 * 0.2 is the 34 °C line.
        verticalText(QRectF(x, yG + 440, 14, 120), point.event);
        return;
    }
    verticalText(QRectF(x, yG, 14, 40), point.event);
    line(x + 7, yG + 24, x + 7, yG + 40, red);
    // An invalid time is written as midnight, 零时零分; 14:05 becomes 一十四时五分.
    const QTime at = point.eventtime.isValid() ? point.eventtime : QTime(0, 0);
    verticalText(QRectF(x, yG + 44, 14, 120), ChineseNumeral(at.hour()) + QStringLiteral("时") +
                                                  ChineseNumeral(at.minute()) + QStringLiteral("分"));
}
