// admindesk's main window over 20 first-level menus and 600 items with 48-pixel icons, on each back
// end: building the window (reading both menu tables, the buttons and the 30 tiles of the main page)
// and a first-level click (30 tiles rebuilt in two columns and filled). Medians of repeated runs; the
// server figures need EMR_TEST_PG.
#include "admindesk/mainwindow/Fm_keystaffmain.h"
#include "admindesk/mainwindow/firstmenubutton.h"
#include "bench/support/benchdatabase.h"
#include "bench/support/benchfigure.h"
#include "bench/support/benchtiming.h"
#include "tests/support/programfixture.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QSqlQuery>
#include <cstdio>

namespace {

constexpr int menus = 20;
constexpr int itemsPerMenu = 30;
constexpr int runs = 21;

// One picture serves all items: 48 rows of 144 bytes plus 54 bytes of headers, about 7 KB of BMP
// for each of the 600 rows.
QByteArray icon()
{
    QImage image(48, 48, QImage::Format_RGB888);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return bytes;
}

// Everything goes in as one transaction; a failed insert returns before the commit.
bool load(TestDatabase &t)
{
    QSqlDatabase db = t.connection();
    if (!db.transaction())
        return false;
    QSqlQuery query(db);
    query.prepare("insert into Emr_FirstMenu (firstmenuid, firstmenuname) values (?, ?)");
    // Ids are padded to two digits, menu 3 becoming "03". More than 99 menus, or items in a menu,
    // would break the fixed width.
    for (int m = 1; m <= menus; ++m) {
        query.addBindValue(QString("%1").arg(m, 2, 10, QLatin1Char('0')));
        query.addBindValue(QString("菜单%1").arg(m));
        if (!bench::loadExec(query))
            return false;
    }
    const QByteArray picture = icon();
    query.prepare("insert into Emr_SecondMenu (secondmenuid, firstmenuid, secondmenuname, secondmenuinfo, "
                  "secondmenuimage, visible) values (?, ?, ?, ?, ?, 1)");
    for (int m = 1; m <= menus; ++m)
        for (int i = 1; i <= itemsPerMenu; ++i) {
            const QString menu = QString("%1").arg(m, 2, 10, QLatin1Char('0'));
            // The item id is the menu id followed by the item number: item 7 of menu 3 is "0307".
            // Values are bound by position, so these calls must keep the column order of the
            // insert.
            query.addBindValue(menu + QString("%1").arg(i, 2, 10, QLatin1Char('0')));
            query.addBindValue(menu);
            query.addBindValue(QString("项目%1").arg(i));
            query.addBindValue(QString("项目%1的说明").arg(i));
            query.addBindValue(picture);
            if (!bench::loadExec(query))
                return false;
        }
    return db.commit();
}

// A back end whose fixture cannot be set up counts as skipped and returns true; a failed load on a
// working one returns false.
bool measure(const QString &backend)
{
    ProgramFixture f(backend, QStringLiteral("admindesk"), ProgramFixture::NoSkin, MessageButton::Ok);
    if (!f.isValid()) {
        std::printf("adminmain_%s: skipped (%s)\n", qPrintable(backend), qPrintable(f.error()));
        return true;
    }
    if (!load(f.database())) {
        std::printf("adminmain_%s: load failed\n", qPrintable(backend));
        return false;
    }
    // The window lives inside the timed function, so its destruction is measured too, and
    // processEvents brings in the work the constructor left queued.
    const double build = bench::medianMs(runs, [] {
        Tfrm_KeystaffMain main;
        QCoreApplication::processEvents();
    });
    // A second window, built outside the timing, stays alive for all clicks so that they measure
    // only the menu change.
    Tfrm_KeystaffMain main;
    main.resize(1280, 900);
    int k = 0;
    const double click = bench::medianMs(runs, [&] {
        // k walks through the menus and wraps after 20 (0 to 19, then 0 again), so no click
        // repeats the menu shown by the one before.
        main.FirstMenuClick(main.FirstMenuButtons().at(k++ % menus).button);
    });
    bool met = bench::reportFigure(qPrintable("adminmain_" + backend + "_build_median"), build, "ms", 150);
    // The call stands left of &&, so the click figure is reported even when the build figure
    // missed its target.
    met = bench::reportFigure(qPrintable("adminmain_" + backend + "_menu_click_median"), click, "ms", 30) && met;
    return met;
}

} // namespace

int main(int argc, char *argv[])
{
    // Has to be set before QApplication is constructed, which picks its platform plugin then;
    // offscreen needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return bench::onEachBackend(measure);
}
