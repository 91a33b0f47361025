// admindesk's department template sets on each back end: the search listing the 5,000 templates of
// one business item at each keystroke of the name filter, and "确  定" storing a set of 300
// templates; medians of repeated runs. The server figures need EMR_TEST_PG.
#include "admindesk/templates/Frm_MbSet.h"
#include "bench/support/benchdatabase.h"
#include "bench/support/benchfigure.h"
#include "bench/support/benchtiming.h"
#include "platform/messageservice.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSqlQuery>
#include <cstdio>

namespace {

// An odd count makes the median one of the measured times, the 11th of 21 after sorting.
constexpr int runs = 21;
constexpr int templates = 5000;
constexpr int setSize = 300;

bool load(QSqlDatabase db)
{
    if (!db.transaction())
        return false;
    QSqlQuery query(db);
    if (!query.exec("insert into EMR_KB (BH, KSMC) values ('01', '内科'), ('02', '外科')")
        || !query.exec("insert into Emr_ywhdMx (id, bh, mc, enable, sort) values (10, 'EMR010101', '首次病程', 1, 1), "
                       "(11, 'EMR010102', '日常病程', 1, 2)"))
        return false;
    query.prepare("insert into Emr_BlGSNew (GsMc, YWHDNO, kind) values (?, ?, 0)");
    // The first 5,000 rows go to item 10 and the next 5,000 to item 11, under names with the same
    // beginning. The name filter alone would match both halves; only the item separates them.
    for (int i = 0; i < templates * 2; ++i) {
        query.addBindValue(QStringLiteral("首次病程模板%1").arg(i));
        query.addBindValue(i < templates ? 10 : 11);
        if (!bench::loadExec(query))
            return false;
    }
    return db.commit();
}

// Works the real form through its named widgets, without showing it. When there is no data to
// measure, the result is whatever loadedModule left in `loaded`.
bool measure(const QString &backend)
{
    bool loaded = true;
    const std::unique_ptr<bench::ModuleDatabase> data = bench::loadedModule(backend, "templatesets", load, &loaded);
    if (!data)
        return loaded;
    const QByteArray b = backend.toLatin1();
    admindesk::Tfm_MbSet form(nullptr, *data->module().DataBase);
    auto *items = form.findChild<QComboBox *>(QStringLiteral("cb_ywhd"));
    auto *filter = form.findChild<QLineEdit *>(QStringLiteral("edt_mbmc"));
    auto *found = form.findChild<QListWidget *>(QStringLiteral("lb_found"));
    // The entry is looked up by its item data, the id 10 as text, which is the item `load` gave
    // the first 5,000 templates.
    items->setCurrentIndex(items->findData(QStringLiteral("10")));
    const QString typed = QStringLiteral("首次病程");
    // The turns give lengths 1, 2, 3, 2, 1, 2, 3, 2 and so on. Neighbouring lengths always differ,
    // which matters because QLineEdit reports no text change when the same text is set again.
    int turn = 0;
    const double keystroke = bench::medianMs(runs, [&] {
        // A character typed or taken back, every template of the item matching each time.
        const int length = 1 + (turn % 4 == 3 ? 1 : turn % 4);
        ++turn;
        filter->setText(typed.left(length));
    });
    bool met = bench::reportFigure(("templateset_search_5000_" + b + "_median").constData(), keystroke, "ms", 30);
    bench::reportInfo(("templateset_search_" + b + "_rows").constData(), found->count(), "rows");

    form.findChild<QComboBox *>(QStringLiteral("cb_ks"))->setCurrentIndex(0);
    // The list must still hold at least 300 rows from the last search here, since item(i) returns
    // null past the end.
    for (int i = 0; i < setSize; ++i)
        found->item(i)->setSelected(true);
    form.findChild<QPushButton *>(QStringLiteral("btn_add"))->click();
    auto *ok = form.findChild<QPushButton *>(QStringLiteral("btn_ok"));
    // The same form confirms the same set in each run, so all runs after the first store over a
    // set that is already there.
    const double confirm = bench::medianMs(runs, [&] { ok->click(); });
    // `met` stands last so that this figure is measured and printed even when the search missed
    // its target.
    met = bench::reportFigure(("templateset_confirm_300_" + b + "_median").constData(), confirm, "ms", 300) && met;
    QSqlQuery stored(data->database().connection());
    stored.exec("select count(*) from Emr_KbMbSet where kbno = '01'");
    // -1 marks a count that could not be read, as distinct from 0 for an empty set.
    bench::reportInfo(("templateset_confirm_" + b + "_rows").constData(), stored.next() ? stored.value(0).toInt() : -1,
                      "rows");
    return met;
}

}

int main(int argc, char **argv)
{
    // The platform is chosen while QApplication is constructed, so the variable must be set before
    // that. A value from the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Messages asked through MessageService are answered with Ok at once; a benchmark without a
    // user would otherwise wait on them.
    MessageService::setResponder([](const MessageRequest &) { return MessageButton::Ok; });
    return bench::onEachBackend(measure);
}
