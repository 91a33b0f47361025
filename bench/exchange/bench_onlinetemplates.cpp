/*
 * Times four stages against a web template server running in the same process: parsing the
 * Download answer from memory, fetching it through the client, filtering the client's list, and
 * filling the browser's grid. The answer is generated once, parsed directly, and then set as the
 * server's Download operation, so the client and the first browser receive the bytes that were
 * parsed. A second, ten times larger answer replaces it for the last browser. The parse, filter
 * and 10,000-row fill figures carry limits that decide the exit code; the others are
 * informational. A failed check on the results ends the run with 1.
 */
#include "bench/support/benchfigure.h"
#include "bench/support/benchtiming.h"
#include "core/datamodule/tdmod.h"
#include "platform/messageservice.h"
#include "templates/online/Frm_webmbmanger.h"
#include "templates/online/soapanswer.h"
#include "templates/online/twebmbmanger.h"
#include "tools/webtemplateserver/webtemplateserver.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QTableView>

#include <cstdio>

// Reading the on-line service's Download answer of 10,000 templates (about 5 MB), filtering the
// template list in memory, and the browser's grid filled with every template and painted; the
// grid of 100,000 templates (an answer of about 47 MB, near the client's cap of 64 MB) is shown for
// its time and memory.
namespace {

constexpr int Templates = 10000;
constexpr int ManyTemplates = 100000;
const char *const Ns = "http://tempuri.org/";

// Field and kind repeat with periods 4 and 5, so all 20 combinations occur. For i = 21 the field
// is 病程记录 and the kind 外科, which gives the name 病程记录模板21__外科.emr and the day 2026-03-22. The
// picture and download addresses embed baseUrl, which is most of what makes the answer large.
QByteArray downloadAnswer(const QString &baseUrl, int count = Templates)
{
    const QStringList kinds{QStringLiteral("内科"), QStringLiteral("外科"), QStringLiteral("妇产科"), QStringLiteral("儿科"),
                            QStringLiteral("标准")};
    const QStringList fields{QStringLiteral("入院记录"), QStringLiteral("病程记录"), QStringLiteral("出院记录"),
                             QStringLiteral("手术记录")};
    QList<WebTemplateServer::Record> records;
    for (int i = 0; i < count; ++i) {
        const QString name = QStringLiteral("%1模板%2__%3.emr").arg(fields.at(i % 4)).arg(i).arg(kinds.at(i % 5));
        records << WebTemplateServer::Record{
            {QStringLiteral("TName"), name},
            {QStringLiteral("TKind"), kinds.at(i % 5)},
            {QStringLiteral("TField"), fields.at(i % 4)},
            {QStringLiteral("TAddDate"), QStringLiteral("2026-03-%1 08:00:00").arg(1 + i % 28, 2, 10, QLatin1Char('0'))},
            {QStringLiteral("TClicks"), QString::number(i * 7)},
            {QStringLiteral("LittlePicPath"), QStringLiteral("%1/pictures/small/template-%2-thumbnail.png").arg(baseUrl).arg(i)},
            {QStringLiteral("BigPicPath"), QStringLiteral("%1/pictures/large/template-%2-preview-full-size.png").arg(baseUrl).arg(i)},
            {QStringLiteral("DownloadPath"), QStringLiteral("%1/templates/files/%2/%3").arg(baseUrl).arg(i).arg(name)}};
    }
    return WebTemplateServer::answer(QString::fromLatin1(Ns), QStringLiteral("Download"), QStringLiteral("WSTemplate"),
                                     records);
}

double elapsedMs(const QElapsedTimer &timer)
{
    return timer.nsecsElapsed() / 1e6;
}

// Resident memory comes from the VmRSS line, given in kB: "VmRSS:   204800 kB" loses its
// six-character label, is trimmed, and yields 204800 / 1024 = 200. Where /proc is absent or lacks
// the line the result is -1; two such readings subtract to a growth of 0.
double residentMb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    return -1;
}

// "查询" with no filter in a shown browser: the grid takes every template and paints its first
// page. The best of five; -1 when the grid did not take them all. *grownMb: what the open browser
// holds beyond the process before it, its client's list included.
double browserFill(const WebTemplateSettings &settings, int count, double *grownMb)
{
    const double before = residentMb();
    Tfm_WebMbManger browser(nullptr, TDMod::DocumentContextOf(DMod), settings);
    browser.show();
    // Handles the events of showing the window here, so that they do not fall into the first timed
    // round.
    QApplication::processEvents();
    // Both widgets are looked up by object name and used at once, so these names must stay equal
    // to the ones the form sets.
    auto *grid = browser.findChild<QTableView *>(QStringLiteral("advstrngrd1"));
    auto *query = browser.findChild<QPushButton *>(QStringLiteral("suiButton1"));
    // Larger than a real round can take, so the first round replaces it.
    double best = 1e12;
    for (int round = 0; round < 5; ++round) {
        const double ms = bench::elapsedMs([&] {
            // click() runs the connected slots before it returns, and repaint() paints immediately
            // where update() would merely queue a paint event. Both costs therefore land inside
            // the measured call.
            query->click();
            grid->viewport()->repaint();
        });
        // Checked after each round, outside the timing. This early return leaves *grownMb unset,
        // so the caller must test the result before using the growth.
        if (grid->model()->rowCount() != count)
            return -1;
        best = qMin(best, ms);
    }
    *grownMb = residentMb() - before;
    return best;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    WebTemplateServer server;
    // Listening comes first because the server's base URL is written into the records of the
    // answer.
    if (!server.listen()) {
        std::printf("error: no loopback port\n");
        return 1;
    }
    const QByteArray answer = downloadAnswer(server.baseUrl());
    bench::reportInfo("online_download_answer_MB", answer.size() / 1048576.0, "MB");

    double parseBest = 1e12;
    for (int round = 0; round < 5; ++round) {
        // The list and the error text are new in each round, and the timer is read before they are
        // destroyed, so neither reused storage nor freeing affects the figure.
        QList<WSTemplate> records;
        QString error;
        QElapsedTimer timer;
        timer.start();
        const bool ok = SoapAnswer::readTemplates(answer, &records, &error);
        parseBest = qMin(parseBest, elapsedMs(timer));
        if (!ok || records.size() != Templates) {
            std::printf("error: %s\n", qPrintable(error));
            return 1;
        }
    }

    // Set before the client is constructed, since the timed span below covers nothing but that
    // construction.
    server.setOperation(QStringLiteral("Download"), WebTemplateServer::soap(answer));
    WebTemplateSettings settings;
    settings.baseUrl = server.baseUrl();
    settings.nameSpace = QString::fromLatin1(Ns);
    QElapsedTimer whole;
    whole.start();
    TWebMbManger client(settings);
    bench::reportInfo("online_client_fetch_10000_ms", elapsedMs(whole), "ms");
    if (client.Templates().size() != Templates) {
        std::printf("error: the client holds %d templates\n", int(client.Templates().size()));
        return 1;
    }
    double filterBest = 1e12;
    // One filter pass is short, with a limit of 2 ms, so the best of many rounds is taken to keep
    // scheduling noise out.
    for (int round = 0; round < 200; ++round) {
        QElapsedTimer timer;
        timer.start();
        // The generated data is known to hold a match: template 100 has kind 内科 (100 % 5 = 0) and
        // the name 入院记录模板100__内科.emr. An empty result is therefore an error and not a fast filter.
        const QList<const WSTemplate *> found =
            client.Filter(QStringLiteral("内科"), QString(), QStringLiteral("入院记录模板1"));
        filterBest = qMin(filterBest, elapsedMs(timer));
        if (found.isEmpty()) {
            std::printf("error: the filter found nothing\n");
            return 1;
        }
    }
    // The browser's lists come from the same stand-in.
    server.setOperation(QStringLiteral("GetKind"),
                        WebTemplateServer::soap(WebTemplateServer::answer(
                            QString::fromLatin1(Ns), QStringLiteral("GetKind"), QStringLiteral("WSKV"),
                            {{{QStringLiteral("Key"), QStringLiteral("内科")}, {QStringLiteral("Value"), QStringLiteral("1")}}})));
    server.setOperation(QStringLiteral("GetField"),
                        WebTemplateServer::soap(WebTemplateServer::answer(
                            QString::fromLatin1(Ns), QStringLiteral("GetField"), QStringLiteral("WSKV"),
                            {{{QStringLiteral("Key"), QStringLiteral("入院记录")}, {QStringLiteral("Value"), QStringLiteral("1")}}})));
    // Messages are printed and answered with Ok at once, so the unattended run needs nobody to
    // close them.
    MessageService::setResponder([](const MessageRequest &request) {
        std::printf("message: %s\n", qPrintable(request.text));
        return MessageButton::Ok;
    });
    double grown = 0;
    const double fill = browserFill(settings, Templates, &grown);
    if (fill < 0) {
        std::printf("error: the grid does not hold the templates\n");
        return 1;
    }
    // Reported before the second fill, which overwrites grown.
    bench::reportInfo("online_browser_10000_memory_growth_MB", grown, "MB");
    // The first browser is already destroyed when browserFill returns, so the larger answer
    // reaches a new browser, and the memory reading before it is taken afresh.
    server.setOperation(QStringLiteral("Download"), WebTemplateServer::soap(downloadAnswer(server.baseUrl(), ManyTemplates)));
    const double fillMany = browserFill(settings, ManyTemplates, &grown);
    if (fillMany < 0) {
        std::printf("error: the grid does not hold the templates\n");
        return 1;
    }
    MessageService::setResponder({});
    bench::reportInfo("online_browser_fill_100000_ms", fillMany, "ms");
    bench::reportInfo("online_browser_100000_memory_growth_MB", grown, "MB");

    bool met = bench::reportFigure("online_download_parse_10000_ms", parseBest, "ms", 150);
    // With &= the call on the right is still made after a missed limit, so all three figures are
    // reported; && would skip the later ones.
    met &= bench::reportFigure("online_browser_fill_10000_ms", fill, "ms", 150);
    met &= bench::reportFigure("online_filter_10000_ms", filterBest, "ms", 2);
    return met ? 0 : 1;
}
