/*
 * Turns laboratory reports into printed A4 pages in two stages. Pages does only arithmetic: it
 * places texts in millimetres and starts another page when the result lines run out of room. Print
 * gathers the pages of its reports, then scales each placed text to printer dots and paints it,
 * all in one job. The millimetre constants feed both the positions and the number of lines per
 * page.
 */
#include "editor/reports/labreportlayout.h"

#include <QFontMetricsF>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>

namespace {

constexpr double pageWidth = 210;
constexpr double pageHeight = 297;
constexpr double margin = 10;
constexpr double line = 6;
constexpr double bodyWidth = pageWidth - 2 * margin;

// Pages walks this table row by row, four cells to a row, so adding an entry also means changing
// its loop bound and the height reserved for the header.
const struct {
    const char *label;
    const char *field;
} headerFields[] = {
    {"姓名：", "BRXM"},     {"性别:", "XB"},       {"年龄：", "NL"},       {"病历号：", "BLH"},
    {"送检科室：", "SJKS"}, {"申请医生:", "SJYS"}, {"病床号：", "BCH"},    {"样本类型:", "YBLX"},
    {"检验仪器:", "SBMC"},  {"申请时间:", "SJSJ"}, {"检验时间：", "JYSJ"}, {"临床诊断:", "ZD"},
};

const char *const columnTitles[] = {"检测项目", "测试值", "单位", "参考值", "提示"};
// In millimetres; the widths add up to 190, exactly bodyWidth, so widening one column means
// narrowing another.
const double columnWidths[] = {70, 35, 25, 40, 20};

LabReportLayout::Text text(double x, double y, double w, const QString &s, int flags = Qt::AlignLeft | Qt::AlignVCenter,
                           bool bold = false, double pt = 10)
{
    return {QRectF(x, y, w, line), s, flags, bold, pt};
}

}

QVector<QVector<LabReportLayout::Text>> LabReportLayout::Pages(const Report &report, const QString &title,
                                                                const QDateTime &printedAt)
{
    QVector<Text> head;
    double y = margin;
    head << Text{QRectF(margin, y, bodyWidth, 10), title, Qt::AlignCenter, true, 16};
    y += 12;
    const double cell = bodyWidth / 4;
    // Index 5, for example, lands in the second column of the second row: x = 10 + 47.5 = 57.5 and
    // rowY = 22 + 6 = 28. A field missing from the report prints as an empty value.
    for (int i = 0; i < 12; ++i) {
        const double x = margin + (i % 4) * cell;
        const double rowY = y + (i / 4) * line;
        head << text(x, rowY, 22, QString::fromUtf8(headerFields[i].label));
        head << text(x + 22, rowY, cell - 22, report.header.value(QLatin1String(headerFields[i].field)));
    }
    y += 3 * line + 2;
    double x = margin;
    for (int c = 0; c < 5; ++c) {
        head << text(x, y, columnWidths[c], QString::fromUtf8(columnTitles[c]), Qt::AlignLeft | Qt::AlignVCenter, true);
        x += columnWidths[c];
    }
    y += line;
    const double bodyTop = y;
    const double footerTop = pageHeight - margin - 2 * line;
    // bodyTop is 48 and footerTop 275, so 227 / 6 is cut to 37 lines per page.
    const int perPage = qMax(1, int((footerTop - bodyTop) / line));
    // Rounds up: 37 results fit one page, 38 need two. A report without results still gets one
    // page with header and footer.
    const int pageCount = qMax(1, (report.results.size() + perPage - 1) / perPage);

    QVector<QVector<Text>> pages;
    for (int page = 0; page < pageCount; ++page) {
        QVector<Text> texts = head;
        double rowY = bodyTop;
        for (int r = page * perPage; r < qMin(report.results.size(), (page + 1) * perPage); ++r) {
            double cx = margin;
            for (int c = 0; c < 5; ++c) {
                // value(c) gives an empty string when a result row has fewer than five entries.
                texts << text(cx, rowY, columnWidths[c], report.results.at(r).value(c));
                cx += columnWidths[c];
            }
            rowY += line;
        }
        // Numbering restarts at 1 for each report, because Pages runs once per report.
        texts << text(margin, footerTop, bodyWidth, QStringLiteral("第%1页").arg(page + 1), Qt::AlignCenter);
        const double footerY = footerTop + line;
        texts << text(margin, footerY, 80, QStringLiteral("打印日期：") + printedAt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
        texts << text(margin + 90, footerY, 50, QStringLiteral("检验医生：") + report.examiner);
        texts << text(margin + 140, footerY, 50, QStringLiteral("核对医生：") + report.checker);
        pages << texts;
    }
    return pages;
}

bool LabReportLayout::Print(QPrinter &printer, const QVector<Report> &reports, const QString &title,
                            const QDateTime &printedAt)
{
    if (reports.isEmpty())
        return false;
    printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                                      QPageLayout::Millimeter));
    // The placed texts already include the 10 mm margin, so their origin has to be the corner of
    // the paper.
    printer.setFullPage(true);
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    // Dots per millimetre: about 11.8 at 300 dpi.
    const double scale = printer.resolution() / 25.4;
    QVector<QVector<Text>> pages;
    for (const Report &report : reports)
        pages += Pages(report, title, printedAt);
    for (int page = 0; page < pages.size(); ++page) {
        // begin() already provides the first page, so a new one is requested only from the second
        // on.
        if (page > 0 && !printer.newPage())
            return false;
        for (const Text &t : pages.at(page)) {
            QFont font(QStringLiteral("宋体"));
            font.setPointSizeF(t.pointSize);
            font.setBold(t.bold);
            const QRectF r(t.mm.x() * scale, t.mm.y() * scale, t.mm.width() * scale, t.mm.height() * scale);
            // A value wider than its cell (a time, a long diagnosis) is set smaller, and what still
            // does not fit is cut short, so it never runs into the next label.
            if (QFontMetricsF(font, &printer).horizontalAdvance(t.text) > r.width())
                font.setPointSizeF(t.pointSize * 0.8);
            painter.setFont(font);
            painter.drawText(r, t.flags, painter.fontMetrics().elidedText(t.text, Qt::ElideRight, int(r.width())));
        }
    }
    return painter.end();
}
