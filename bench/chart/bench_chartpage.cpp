// One full drawing of a filled chart week (load, header, grid, 42 time points with five measures
// each) on each back end, the same for nursedesk's older page, and one page printed to PDF: medians of repeated runs. The server figure
// needs EMR_TEST_PG.
#include "bench/support/benchfigure.h"
#include "bench/support/benchtiming.h"
#include "chart/ttwd.h"
#include "core/db/tdatabase.h"
#include "tests/support/testdatabase.h"

#include <QApplication>
#include <QPrinter>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>

namespace {

constexpr int runs = 21;

// Stores one admission, seven days from 2012-08-01 and six time points a day, which makes the 42
// points of the week. The first failed statement ends the filling.
bool fill(TestDatabase &t)
{
    if (!t.exec(QStringLiteral("insert into EMR_DOC_EMR_INFO (ZhuYuanNo, RuYuanCount, PeopleName, ChuangHao)"
                               " values ('Z1', 1, '张三', '12床')")))
        return false;
    // Hour 0 is stored last in each day, after 20.
    const char *hours[6] = {"4", "8", "12", "16", "20", "0"};
    for (int d = 0; d < 7; ++d) {
        // The date part stays the same and the last five digits count the days: "2012080100001" to
        // "2012080100007". The time points refer to their day by this number in twdno.
        const QString idNo = QStringLiteral("20120801%1").arg(d + 1, 5, 10, QLatin1Char('0'));
        if (!t.exec(QStringLiteral("insert into Emr_TwdDate (idNo, Zyh, ruyuancount, date, xy1, xy2, edt_zyts, edt_Ryl,"
                                   " edt_YSL, edt_CLLL, edt_DB, edt_TZ, edt_SSTS) values (:id, 'Z1', 1, :d,"
                                   " '120/80', '130/85', :zyts, '2000', '1500', '1200', '1', '60', '')"),
                    {{QStringLiteral(":id"), idNo},
                     {QStringLiteral(":d"), QDate(2012, 8, 1 + d).toString(QStringLiteral("yyyy-MM-dd"))},
                     {QStringLiteral(":zyts"), QString::number(d + 1)}}))
            return false;
        for (int h = 0; h < 6; ++h) {
            // Numbers the points 0 to 41 across the week. The measures repeat with different
            // periods, so their curves do not move in step: for day 1, hour index 2, i = 8 gives
            // kb 36.8, yb 37.4, mb 102, hx 18 and xl 75.
            const int i = d * 6 + h;
            if (!t.exec(QStringLiteral("insert into Erm_TwdSub (twdno, htime, kb, yb, mb, hx, xl) values"
                                       " (:id, :h, :kb, :yb, :mb, :hx, :xl)"),
                        {{QStringLiteral(":id"), idNo},
                         {QStringLiteral(":h"), QString::fromLatin1(hours[h])},
                         {QStringLiteral(":kb"), QString::number(36.5 + (i % 7) * 0.3, 'f', 1)},
                         {QStringLiteral(":yb"), QString::number(36.2 + (i % 5) * 0.4, 'f', 1)},
                         {QStringLiteral(":mb"), QString::number(70 + (i % 9) * 4)},
                         {QStringLiteral(":hx"), QString::number(16 + i % 6)},
                         {QStringLiteral(":xl"), QString::number(75 + (i % 8) * 3)}}))
                return false;
        }
    }
    return true;
}

// The median of the runs after one that warms up.
double medianMs(const std::function<void()> &run)
{
    // Not timed, so costs that arise only on the first call stay out of the median.
    run();
    return bench::medianMs(runs, run);
}

}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList backends = TestDatabase::configuredBackendNames();
    bool met = true;
    for (const QString &backend : backends) {
        TestDatabase t(backend, TestDatabase::Schema::Full);
        // A back end that cannot be set up or filled makes the whole run fail, but the remaining
        // ones are still measured.
        if (!t.isValid() || !fill(t)) {
            std::printf("chart_%s_error: %s\n", qPrintable(backend), qPrintable(t.error()));
            met = false;
            continue;
        }
        TTWD chart(nullptr, QStringLiteral("Z1"), 1, t.db(), QStringLiteral("测试医院"), ProgramProfile::Chart());
        const double draw = medianMs([&] { chart.Draw(1, 100, true); });
        // &= evaluates its right side even when met is already false, unlike &&, so a missed
        // target does not suppress the later figures.
        met &= bench::reportFigure(qPrintable(QStringLiteral("chart_week_draw_ms_") + backend), draw, "ms", 20);
        // nursedesk's older page of the same week, its first-layout values filled in.
        if (!t.exec(QStringLiteral("update Emr_TwdDate set zryl = '2000', pc_db = '1', pc_nl = '1200', pc_qt = '50',"
                                   " ps = '阴性', qt = '无', tz = '60.50', ssts = '2'"))) {
            met = false;
            continue;
        }
        // The update above has no where clause and so fills all seven days. It runs after the
        // first page was measured, whose figure is therefore taken without these values.
        TTWD older(nullptr, QStringLiteral("Z1"), 1, t.db(), QStringLiteral("测试医院"),
                   ProgramProfile::forProgram(QStringLiteral("nursedesk")).chart);
        const double olderDraw = medianMs([&] { older.Draw(1, 100, false); });
        met &= bench::reportFigure(qPrintable(QStringLiteral("chart_older_week_draw_ms_") + backend), olderDraw, "ms",
                                   20);
        // The PDF is measured on SQLite only. Whatever is added below this line is skipped for the
        // other back ends.
        if (backend != QLatin1String("sqlite"))
            continue;
        // Outlives all print runs, which write the same file name again and again, and removes the
        // folder at the end of the pass.
        QTemporaryDir dir;
        const double print = medianMs([&] {
            // Created anew in each run, so setting up the printer is part of the measured time.
            QPrinter printer(QPrinter::HighResolution);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(dir.filePath(QStringLiteral("chart.pdf")));
            chart.PrintTo(printer);
        });
        met &= bench::reportFigure("chart_page_pdf_ms", print, "ms", 150);
    }
    // The exit code is 1 as soon as one back end failed to set up or one figure missed its target.
    return met ? 0 : 1;
}
