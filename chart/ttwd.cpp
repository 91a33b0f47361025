/*
 * Paints one week of the chart as a page of fixed pixel size, either into an image that is then
 * copied zoomed to a label, or straight onto a printer. Both ways go through paintPage, which
 * draws header and grid, loads the week and draws the curves; the header and grid steps leave
 * their boxes in m_layout for the later ones. Draw records the week and its mode, and PrintTo
 * paints whatever was recorded last.
 */
#include "chart/ttwd.h"

#include "chart/chartfonts.h"
#include "core/db/tdatabase.h"
#include "core/db/tquery.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPrintDialog>
#include <QPrinter>

// The page size is taken once, because FitPicture later resizes the picture and a size read again
// would compound the zoom. m_page is built from m_width and m_height, so these must stay declared
// before it.
TTWD::TTWD(QLabel *picture, const QString &zhuYuanNo, int ruYuanCount, TDataBase &db,
           const QString &hospitalName, const ProgramProfile::Chart &options)
    : m_picture(picture), m_zhuYuanNo(zhuYuanNo), m_ruYuanCount(ruYuanCount), m_db(db),
      m_hospitalName(hospitalName), m_options(options),
      m_width(picture ? picture->width() : 793), m_height(picture ? picture->height() : 1122),
      m_marginLeft(options.leftMargin), m_page(m_width, m_height, QImage::Format_ARGB32)
{
    // 42 columns of 45 rows, so that Layout::cell finds column 41, row 44 at index 1889, the last
    // one.
    m_layout.cells.resize(42 * 45);
    m_page.fill(Qt::white);
}

void TTWD::Draw(int week, int zoom, bool fromAdmission)
{
    m_week = week;
    m_fromAdmission = fromAdmission;
    const QRectF target = FitPicture(zoom);
    // Painted premultiplied, the form QPainter draws fastest; the page is opaque throughout, so its
    // bytes are the same in either form.
    m_page.reinterpretAsFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&m_page);
    paintPage(painter);
    // The painter has to release the image before its format is switched back.
    painter.end();
    m_page.reinterpretAsFormat(QImage::Format_ARGB32);
    if (!m_picture)
        return;
    // Uses the picture's size after FitPicture, which includes the white margin that centres the
    // page.
    QPixmap shown(m_picture->size());
    shown.fill(Qt::white);
    QPainter copy(&shown);
    copy.setRenderHint(QPainter::SmoothPixmapTransform);
    copy.drawImage(target, m_page);
    copy.end();
    m_picture->setPixmap(shown);
}

QRectF TTWD::FitPicture(int zoom)
{
    // A page of 793 × 1122 at 50 percent becomes 396 × 561. In a parent 1000 wide, dx is (1000 -
    // 396) / 2 = 302 and the picture is made 698 wide: the left margin plus the page.
    const int zw = m_width * zoom / 100;
    const int zh = m_height * zoom / 100;
    if (!m_picture)
        return QRectF(0, 0, zw, zh);
    m_picture->resize(zw, zh);
    const QWidget *parent = m_picture->parentWidget();
    const int dx = parent && zw < parent->width() ? (parent->width() - zw) / 2 : 0;
    const int dy = parent && zh < parent->height() ? (parent->height() - zh) / 2 : 0;
    m_picture->resize(zw + dx, zh + dy);
    return QRectF(dx, dy, zw, zh);
}

int TTWD::WeekCount()
{
    return WeekCount(m_db, m_zhuYuanNo);
}

int TTWD::WeekCount(TDataBase &db, const QString &zhuYuanNo)
{
    TQuery query;
    db.ExecSql(query, QStringLiteral("select count(*) as n from Emr_TwdDate where Zyh = :zyh"),
               {{QStringLiteral(":zyh"), zhuYuanNo}});
    const int count = query.AsInteger(QStringLiteral("n"));
    // 14 days give 2 weeks, 15 days give 3.
    return count / 7 + (count % 7 ? 1 : 0);
}

void TTWD::Print(QWidget *dialogParent)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(QPageSize(QPageSize::A4));
    QPrintDialog dialog(&printer, dialogParent);
    if (dialog.exec() != QDialog::Accepted)
        return;
    PrintTo(printer);
}

bool TTWD::PrintTo(QPrinter &printer)
{
    // Set again here, so the page is A4 portrait whatever the print dialog left in the printer.
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Portrait);
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    // The page keeps its proportions and fills the printable area's width or height.
    const QRectF area = printer.pageLayout().paintRectPixels(printer.resolution());
    // The smaller ratio keeps the whole page inside. For a page of 793 × 1122 on an area of 1586 ×
    // 3000 the scale is 2, and (3000 - 2244) / 2 = 378 pixels stay free above and below. The
    // translation comes before the scaling because it is in printer pixels.
    const qreal scale = qMin(area.width() / m_width, area.height() / m_height);
    painter.translate((area.width() - m_width * scale) / 2, (area.height() - m_height * scale) / 2);
    painter.scale(scale, scale);
    paintPage(painter);
    return painter.end();
}

void TTWD::paintPage(QPainter &painter)
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // The drawing helpers use m_painter without a check, so they may run only between this line
    // and the reset below. The order of the steps matters too: DrawCurves needs the boxes of the
    // layout and the days of the week.
    m_painter = &painter;
    DrawHeader();
    DrawGrid();
    LoadWeek();
    DrawCurves();
    m_painter = nullptr;
}

void TTWD::text(const QRectF &box, const QString &value, const QFont &font, const QColor &colour, int flags)
{
    if (value.isEmpty())
        return;
    // A caption wider than its box ("上 午" in a narrow column) is set smaller so it shows whole.
    QFont fitted = font;
    const qreal wide = QFontMetricsF(font, m_painter->device()).horizontalAdvance(value);
    if (!(flags & Qt::TextWordWrap) && wide > box.width() && wide > 0 && font.pointSizeF() > 0)
        fitted.setPointSizeF(qMax(5.0, font.pointSizeF() * box.width() / wide));
    m_painter->setFont(fitted);
    m_painter->setPen(colour);
    m_painter->drawText(box, flags, value);
}

void TTWD::line(qreal x1, qreal y1, qreal x2, qreal y2, const QColor &colour, qreal width)
{
    m_painter->setPen(QPen(colour, width, Qt::SolidLine, Qt::FlatCap));
    m_painter->drawLine(QPointF(x1, y1), QPointF(x2, y2));
}

void TTWD::DrawHeader()
{
    const qreal mL = m_marginLeft;
    const qreal mT = m_marginTop;
    m_painter->fillRect(QRectF(0, 0, m_width, m_height), Qt::white);
    m_layout.title = QRectF(mL, mT + 20, m_width, 80);
    text(m_layout.title, m_hospitalName.trimmed() + QStringLiteral("体温单"), ChartFonts::hei(28), Qt::black,
         Qt::AlignCenter);

    struct Field {
        const char *label;
        qreal labelX, labelWidth, lineFrom, lineTo, valueX, valueWidth;
    };
    // Offsets from the left margin. The value boxes computed from them are only stored here;
    // DrawCurves writes the patient's data into them.
    static const Field fields[5] = {
        {"姓名", 20, 45, 55, 115, 55, 60},     {"科室", 135, 55, 180, 250, 180, 80},
        {"床号", 260, 55, 305, 360, 305, 55},  {"入院日期", 380, 75, 445, 540, 445, 95},
        {"住院号", 540, 75, 600, 665, 600, 75},
    };
    for (int i = 0; i < 5; ++i) {
        const Field &f = fields[i];
        text(QRectF(mL + f.labelX, mT + 90, f.labelWidth, 18), QString::fromUtf8(f.label), ChartFonts::song(12),
             Qt::black, Qt::AlignHCenter | Qt::AlignBottom);
        line(mL + f.lineFrom, mT + 108, mL + f.lineTo, mT + 108, Qt::black);
        m_layout.values[i] = QRectF(mL + f.valueX, mT + 92, f.valueWidth, 18);
    }
    m_layout.pageLine = QRectF(mL, m_height - 105, m_width, 18);
    text(m_layout.pageLine, QStringLiteral("第    页"), ChartFonts::song(12), Qt::black,
         Qt::AlignHCenter | Qt::AlignBottom);
    // Centred like the page line, so the week number falls into the gap between its two
    // characters.
    m_layout.values[5] = QRectF(mL, m_height - 103, m_width, 18);
    m_layout.cursor = m_marginTop + 114;
}

QString TTWD::ChineseNumeral(int n)
{
    // The digit's position in the text is its value. 0 gives 零, 10 gives 一十 and 45 gives 四十五;
    // numbers outside 0 to 99 stay in Arabic digits.
    static const QString digits = QStringLiteral("零一二三四五六七八九");
    if (n < 0 || n > 99)
        return QString::number(n);
    if (n < 10)
        return digits.at(n);
    QString result = digits.at(n / 10) + QStringLiteral("十");
    if (n % 10)
        result += digits.at(n % 10);
    return result;
}
