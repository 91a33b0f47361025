/*
 * Drives the order window against HIS tables that the tests fill through HisFixture. A typical
 * test inserts dictionary and order rows, builds Tfm_YiZhu on the fixture's connection, acts
 * through buttons, key presses or the window's own slots, and then compares grid cells, recorded
 * messages and table contents. The fixture is created before the window, so it also outlives it.
 * Dialogs that open in the middle of a call are handled by a whenShown callback registered
 * beforehand. Tests are repeated for the available database backends through the backend column of
 * their data tables.
 */
#include "tests/orders/hisfixture.h"

#include "orders/Frm_YiZhu.h"
#include "orders/Frm_helpwind.h"
#include "orders/hisschema.h"
#include "orders/Frm_yzcl.h"
#include "orders/ordergrid.h"
#include "orders/openorders.h"

#include "core/datamodule/tdmod.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

// The order window driven by its controls: opening, loading, the entry grids and stopping.
class TestOrderWindow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void withoutHisLinkTheWindowStaysShut_data() { TestDatabase::addBackendRows(); }
    void withoutHisLinkTheWindowStaysShut();
    void loadsOneOrderPerKind_data() { TestDatabase::addBackendRows(); }
    void loadsOneOrderPerKind();
    void addStampsTheOnlyRowOrAppends_data() { TestDatabase::addBackendRows(); }
    void addStampsTheOnlyRowOrAppends();
    void enterLooksTheItemUp_data();
    void enterLooksTheItemUp();
    void usageIsStoredAndReadBack_data() { TestDatabase::addBackendRows(); }
    void usageIsStoredAndReadBack();
    void remarksTakeWhatTheirColumnHolds_data() { TestDatabase::addBackendRows(); }
    void remarksTakeWhatTheirColumnHolds();
    void captionsAndSpansFollowTheKind_data() { TestDatabase::addBackendRows(); }
    void captionsAndSpansFollowTheKind();
    void frozenRowsAreGrayAndReadOnly_data() { TestDatabase::addBackendRows(); }
    void frozenRowsAreGrayAndReadOnly();
    void addedDrugFollowsALiquid_data() { TestDatabase::addBackendRows(); }
    void addedDrugFollowsALiquid();
    void onlyTheAppendedRowIsStamped_data() { TestDatabase::addBackendRows(); }
    void onlyTheAppendedRowIsStamped();
    void stoppingStoresTheStateAtOnce_data();
    void stoppingStoresTheStateAtOnce();
    void deleteRemovesOnlyUnstoredRows_data() { TestDatabase::addBackendRows(); }
    void deleteRemovesOnlyUnstoredRows();
    void helpListsTheKindsRows_data();
    void helpListsTheKindsRows();
    void opensForTheCurrentPatient_data() { TestDatabase::addBackendRows(); }
    void opensForTheCurrentPatient();
    void closingAsksBeforeDroppingRows_data();
    void closingAsksBeforeDroppingRows();
};

namespace {

// Entries in more are written last and so replace the defaults, which describe an active order: ZT
// is N and EMR is 1.
QVariantMap longTerm(int hh, const QString &kind, const QVariantMap &more = {})
{
    QVariantMap row{{"ZYH", HisFixture::InpatientNo}, {"LOGNO", QString::number(HisFixture::Admission)}, {"HH", hh},
                    {"YZXM", kind}, {"ZT", "N"}, {"EMR", 1}, {"KSYS", "李医生"}, {"YXBZ", "1"}};
    for (auto it = more.begin(); it != more.end(); ++it)
        row[it.key()] = it.value();
    return row;
}

// Swaps the doctor's column after longTerm has merged more, so a KSYS given in more is dropped and
// a KYZYS given there is overwritten.
QVariantMap temporary(int hh, const QString &kind, const QVariantMap &more = {})
{
    QVariantMap row = longTerm(hh, kind, more);
    row.remove("KSYS");
    row["KYZYS"] = QStringLiteral("李医生");
    return row;
}

// Stops at the first insert that fails and returns false. The short codes of the two drugs are
// chosen for the lookup tests: AMXL begins both AMXLJN and AMXLKLWSJP, while AMXLJ fits the first
// alone.
bool dictionaries(HisFixture &f)
{
    return f.insert("KB", {{"BH", "01"}, {"KSMC", "内科"}, {"XYCFFYYF", "Y1"}})
        && f.insert("KB", {{"BH", "02"}, {"KSMC", "外科"}})
        && f.insert("YF", {{"BH", "01"}, {"MC", "口服"}, {"SL", "3"}})
        && f.insert("YPDW", {{"BH", "02"}, {"MC", "g"}})
        && f.insert("YPDW", {{"BH", "03"}, {"MC", "粒"}})
        && f.insert("HLMC", {{"BH", "01"}, {"MC", "一级护理"}, {"DW", "日"}, {"PYJM", "YJHL"}, {"CYBZ", "A"}})
        && f.insert("ZKZLMC", {{"BH", "01"}, {"MC", "针灸"}, {"DW", "次"}, {"PYJM", "ZJ"}, {"KB", "02"}})
        && f.insert("MZ_XDCFYP", {{"YPBH", "1001"}, {"BH", "1001"}, {"SPMC", "阿莫西林胶囊"}, {"PYJM", "AMXLJN"},
                                  {"JL", 0.25}, {"JLDW", "02"}, {"KCDW", "03"}, {"YFBH", "Y1"}, {"YFMASK", "N"},
                                  {"YPLX", "0"}, {"SXDM", "1"}})
        && f.insert("MZ_XDCFYP", {{"YPBH", "1002"}, {"BH", "1002"}, {"SPMC", "阿莫西林克拉维酸钾片"},
                                  {"PYJM", "AMXLKLWSJP"}, {"JLDW", "02"}, {"YFBH", "Y1"}, {"YFMASK", "N"},
                                  {"YPLX", "0"}, {"SXDM", "1"}})
        && f.insert("MZ_XTCS", {{"ZDM", "ZXYFYK"}, {"SZ", "Y1"}});
}

// Finds the grid by its object name; the result is null if the window has no such child.
OrderGrid *grid(Tfm_YiZhu &w, bool longTermGrid)
{
    return w.findChild<OrderGrid *>(longTermGrid ? "AdvStringGrid1" : "AdvStringGrid2");
}

// Enters the cell as a user would: selects it, then commits the text as an edit.
void enter(OrderGrid *g, int column, int row, const QString &text)
{
    // Mind the argument order: the grid's setCurrentCell, cell and setCell take the column first,
    // while the model behind cells() takes the row first. So g->cell(11, 2) is column 11 of row 2,
    // but isChecked(1, 8) is row 1, column 8.
    g->setCurrentCell(column, row);
    g->cells()->commitCell(row, column, text);
}

} // namespace

void TestOrderWindow::withoutHisLinkTheWindowStaysShut()
{
    HisFixture f;
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    // The link must be gone before the window is built, because the constructor decides whether
    // the window is ready and reports the failure in one message.
    f.unlink();
    Tfm_YiZhu w(nullptr, TDMod::DocumentContextOf(DMod), DMod->ADoCon_Interface,
                HisFixture::Admission, HisFixture::InpatientNo);
    QVERIFY(!w.IsReady());
    QCOMPARE(f.messages().count(), 1);
    QCOMPARE(f.messages().captions().first(), QStringLiteral("提示"));
}

void TestOrderWindow::loadsOneOrderPerKind()
{
    HisFixture f;
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    QVERIFY(dictionaries(f));
    const QDateTime start(QDate(2026, 12, 1), QTime(8, 30));
    QVERIFY(f.insert("CQYZD", longTerm(1, "8", {{"YP", "1001"}, {"YF", "01"}, {"YL", 2.5}, {"JLDW", "02"},
                                               {"ZBBZ", "1"}, {"JJBZ", "0"}, {"KSSJ", f.time(start)}})));
    // Empty strings in the coded fields must load as an empty cell and unchecked boxes, as checked
    // for row 2 below.
    QVERIFY(f.insert("CQYZD", longTerm(2, "3", {{"BQ", ""}, {"JJBZ", ""}, {"ZBBZ", ""}})));
    QVERIFY(f.insert("CQYZD", longTerm(3, "9", {{"ZKZL", "01"}, {"ZXKS", "02"}, {"YL", 1}})));
    QVERIFY(f.insert("CQYZD", longTerm(4, "3", {{"BQ", "1"}})));
    // Orders 5 to 7 must not be loaded: they are cancelled (C), stopped (T) or have EMR 0. That
    // leaves four of the seven.
    QVERIFY(f.insert("CQYZD", longTerm(5, "1", {{"ZT", "C"}})));
    QVERIFY(f.insert("CQYZD", longTerm(6, "1", {{"ZT", "T"}})));
    QVERIFY(f.insert("CQYZD", longTerm(7, "1", {{"EMR", 0}})));
    QVERIFY(f.insert("LSYZD", temporary(1, "C", {{"PS", "青霉素"}, {"ZT", "T"}})));
    QVERIFY(f.insert("LSYZD", temporary(2, "7", {{"ZT", "C"}})));
    QVERIFY(f.insert("EMR_YZ", {{"ZYH", HisFixture::InpatientNo}, {"LOGNO", HisFixture::Admission}, {"BS", "高血压"}}));
    Tfm_YiZhu w(nullptr, TDMod::DocumentContextOf(DMod), DMod->ADoCon_Interface,
                HisFixture::Admission, HisFixture::InpatientNo);
    QVERIFY(w.IsReady());
    QCOMPARE(w.windowTitle(), QStringLiteral("医生工作站_医嘱"));
    auto *pages = w.findChild<QTabWidget *>("PageControl1");
    QCOMPARE(pages->currentIndex(), 0);
    QCOMPARE(pages->tabText(0), QStringLiteral("长期医嘱"));
    QCOMPARE(w.findChild<QLineEdit *>("AdvEdit1")->text(), QStringLiteral("王五"));
    QCOMPARE(w.findChild<QLineEdit *>("AdvEdit2")->text(), QStringLiteral("56岁"));
    QCOMPARE(w.findChild<QLineEdit *>("AdvEdit3")->text(), QStringLiteral("内科"));
    QCOMPARE(w.findChild<QLineEdit *>("DBAdvEdit1")->text(), QStringLiteral("高血压"));
    // The two departments differ on purpose: the header field shows 内科 while the user's department
    // is 外科, so mixing them up fails the test.
    QCOMPARE(w.qry_user.Dept, QStringLiteral("外科"));
    QCOMPARE(w.DispensingPharmacy, QStringLiteral("Y1"));
    OrderGrid *g = grid(w, true);
    // The count includes the caption row: four orders plus one.
    QCOMPARE(g->rowCountAll(), 5);
    QCOMPARE(w.Dictionaries->LongTermLoaded.size(), 4);
    // Stored codes come back as display text: kind 8 with this drug as K:口服药, drug 1001 by its
    // name, usage 01 as 口服 and unit 02 as g.
    QCOMPARE(g->cell(1, 1), QStringLiteral("K:口服药"));
    QCOMPARE(g->cell(2, 1), QStringLiteral("阿莫西林胶囊"));
    QCOMPARE(g->cell(4, 1), QStringLiteral("口服"));
    QCOMPARE(g->cell(5, 1), QStringLiteral("2.5"));
    QCOMPARE(g->cell(6, 1), QStringLiteral("g"));
    QCOMPARE(g->cell(13, 1), QStringLiteral("2026/12/01 08:30"));
    QVERIFY(g->cells()->isChecked(1, 8));
    QVERIFY(!g->cells()->isChecked(1, 9));
    QCOMPARE(g->cell(2, 2), QString());
    QVERIFY(!g->cells()->isChecked(2, 8));
    QVERIFY(!g->cells()->isChecked(2, 9));
    // A treatment row uses the same columns differently: the item is in column 2, the executing
    // department in column 3, and column 6 takes the unit from ZKZLMC.
    QCOMPARE(g->cell(2, 3), QStringLiteral("针灸"));
    QCOMPARE(g->cell(3, 3), QStringLiteral("外科"));
    QCOMPARE(g->cell(6, 3), QStringLiteral("次"));
    QCOMPARE(g->cell(2, 4), QStringLiteral("病重"));
    QCOMPARE(g->cell(0, 4), QStringLiteral("4"));
    OrderGrid *t = grid(w, false);
    // Unlike the long-term sheet, the temporary one also loads its stopped and cancelled rows.
    QCOMPARE(w.Dictionaries->TemporaryLoaded.size(), 2);
    QCOMPARE(t->cell(1, 1), QStringLiteral("C:皮试"));
    QCOMPARE(t->cell(2, 1), QStringLiteral("青霉素"));
    QCOMPARE(t->cell(1, 2), QStringLiteral("Q:其他"));
    QCOMPARE(t->cell(2, 2), QString());
    // Repeated calls must leave four loaded orders, not add the same rows to the list again.
    w.chk1Click();
    w.chk1Click();
    QCOMPARE(w.Dictionaries->LongTermLoaded.size(), 4);
}

void TestOrderWindow::addStampsTheOnlyRowOrAppends()
{
    HisFixture f;
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    QVERIFY(dictionaries(f));
    QVERIFY(f.insert("LSYZD", temporary(1, "C", {{"PS", "青霉素"}, {"ZBBZ", "1"}})));
    Tfm_YiZhu w(nullptr, TDMod::DocumentContextOf(DMod), DMod->ADoCon_Interface,
                HisFixture::Admission, HisFixture::InpatientNo);
    OrderGrid *g = grid(w, true);
    // An empty sheet already has one blank row. Adding stamps that row with doctor and time, and a
    // second click while it is still blank must not append another, so the count stays at caption
    // plus one.
    w.findChild<QToolButton *>("btn_Add")->click();
    w.findChild<QToolButton *>("btn_Add")->click();
    QCOMPARE(g->rowCountAll(), 2);
    QCOMPARE(g->cell(11, 1), HisFixture::Doctor);
    QVERIFY(QDateTime::fromString(g->cell(13, 1), QStringLiteral("yyyy/MM/dd HH:mm")).isValid());
    QCOMPARE(g->cells()->rangeWidth(1, 2), 2);
    w.findChild<QTabWidget *>("PageControl1")->setCurrentIndex(1);
    QCOMPARE(w.CurrentPage, 1);
    OrderGrid *t = grid(w, false);
    w.findChild<QToolButton *>("btn_Add")->click();
    // This sheet holds a loaded order, so adding appends row 2 instead. Its columns are shifted
    // against the long-term sheet: the doctor is in 12 rather than 11, and the ZBBZ box in 13
    // rather than 8.
    QCOMPARE(t->rowCountAll(), 3);
    QCOMPARE(t->cell(0, 2), QStringLiteral("2"));
    QCOMPARE(t->cell(12, 2), HisFixture::Doctor);
    QVERIFY(t->cells()->isCheckBox(2, 15));
    QVERIFY(t->cells()->isChecked(1, 13));
}

void TestOrderWindow::enterLooksTheItemUp_data()
{
    // The backend column comes first, so the rows below must stream the backend name before their
    // own values.
    TestDatabase::addBackendColumn();
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("help");   // 0 no help, 1 OK on its first row, 2 cancel
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("message");
    for (const QString &backend : TestDatabase::backendNames()) {
        // The lower-case code finds one drug and fills it in without help. AMXL fits two, so the
        // help window opens, and its first row is drug 1002. With no hit the typed text stays and
        // a message appears.
        QTest::addRow("%s one hit", qPrintable(backend)) << backend << "amxlj" << 0 << "阿莫西林胶囊" << "";
        QTest::addRow("%s several, OK", qPrintable(backend)) << backend << "AMXL" << 1 << "阿莫西林克拉维酸钾片" << "";
        QTest::addRow("%s several, cancel", qPrintable(backend)) << backend << "AMXL" << 2 << "AMXL" << "";
        QTest::addRow("%s none", qPrintable(backend)) << backend << "QQQ" << 0 << "QQQ" << "无效数据";
    }
}

void TestOrderWindow::enterLooksTheItemUp()
{
    QFETCH(QString, typed);
    QFETCH(int, help);
    QFETCH(QString, item);
    QFETCH(QString, message);
    HisFixture f;
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    QVERIFY(dictionaries(f));
    Tfm_YiZhu w(nullptr, TDMod::DocumentContextOf(DMod), DMod->ADoCon_Interface,
                HisFixture::Admission, HisFixture::InpatientNo);
    OrderGrid *g = grid(w, true);
    w.findChild<QToolButton *>("btn_Add")->click();
    enter(g, 1, 1, QStringLiteral("K:口服药"));
    // Leaving the kind column and coming back makes the row take on the layout of the new kind
    // before the item is typed.
    g->setCurrentCell(2, 1);
    g->setCurrentCell(1, 1);
    enter(g, 2, 1, typed);
    // Advancing must be off at this point, so that Return looks the item up instead of just moving
    // to the next cell.
    QVERIFY(!g->AdvanceOnEnter);
    bool helpShown = false;
    QString shortCode;
    // Registered before the key press, because the help window opens and has to be answered while
    // keyClick is still running.
    auto watch = whenShown(QStringLiteral("Tfm_helpwind"), [&](QWidget *window) {
        auto *helpWindow = static_cast<Tfm_helpwind *>(window);
        helpShown = true;
        shortCode = helpWindow->AdvEdit1->text();
        (help == 1 ? helpWindow->Button1 : helpWindow->Button2)->click();
    });
    // Drops earlier messages, so the comparison below sees those of the lookup alone.
    f.messages().clear();
    QTest::keyClick(g, Qt::Key_Return);
    QCOMPARE(helpShown, help != 0);
    QCOMPARE(shortCode, help ? QStringLiteral("AMXLKLWSJP") : QString());
    QCOMPARE(g->cell(2, 1), item);
    // Columns 2 and 3 are joined for a drug, so both return the same text.
    QCOMPARE(g->cell(3, 1), item);
    QCOMPARE(f.messages().texts(), message.isEmpty() ? QStringList() : QStringList{message});
    const bool filled = item.startsWith(QStringLiteral("阿莫西林"));
    // A successful lookup also fills usage, amount and unit, and moves on to the usage in column
    // 4. After a cancel or a miss these stay empty and the cursor remains on the item. The test
    // tells the cases apart by the drug name, which typed codes never start with.
    QCOMPARE(g->cell(4, 1), filled ? QStringLiteral("qd") : QString());
    QCOMPARE(g->cell(5, 1), filled ? QStringLiteral("1") : QString());
    QCOMPARE(g->cell(6, 1), filled ? QStringLiteral("g") : QString());
    QCOMPARE(g->currentColumnNo(), filled ? 4 : 2);
}

// The usage the entry fills in ("qd", which the usage list lacks) is the one stored, so a later
// save of the page does not stop on it; the line reloads with its drug name across columns 2 and 3.
void TestOrderWindow::usageIsStoredAndReadBack()
{
    HisFixture f;
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    QVERIFY(dictionaries(f));
    {
        // The first window lives in its own block, so it is gone before the second one is built
        // and the values checked there must come from the database.
        Tfm_YiZhu w(nullptr, TDMod::DocumentContextOf(DMod), DMod->ADoCon_Interface,
                    HisFixture::Admission, HisFixture::InpatientNo);
        OrderGrid *g = grid(w, true);
        w.findChild<QToolButton *>("btn_Add")->click();
        enter(g, 1, 1, QStringLiteral("K:口服药"));
        g->setCurrentCell(2, 1);
        g->setCurrentCell(1, 1);
        enter(g, 2, 1, QStringLiteral("amxlj"));
        QTest::keyClick(g, Qt::Key_Return);
        QCOMPARE(g->cell(4, 1), QStringLiteral("qd"));
        f.messages().clear();
        w.findChild<QToolButton *>("btn_Save")->click();
        QCOMPARE(f.messages().texts(), QStringList{QStringLiteral("长嘱保存成功")});
        // Saved again unchanged, the page saves as well.
        f.messages().clear();
        w.findChild<QToolButton *>("btn_Save")->click();
        QCOMPARE(f.messages().texts(), QStringList{QStringLiteral("长嘱保存成功")});
    }
    // The usage is stored as the text qd, since no code exists for it in YF, whereas the drug is
    // stored by its code 1001 and not by the name shown.
    QCOMPARE(f.value(QStringLiteral("select YF from CQYZD where ZYH = ?"), {HisFixture::InpatientNo}).toString(),
             QStringLiteral("qd"));
    QCOMPARE(f.value(QStringLiteral("select YP from CQYZD where ZYH = ?"), {HisFixture::InpatientNo}).toString(),
             QStringLiteral("1001"));
    Tfm_YiZhu again(nullptr, TDMod::DocumentContextOf(DMod), DMod->ADoCon_Interface,
                    HisFixture::Admission, HisFixture::InpatientNo);
    OrderGrid *g = grid(again, true);
    QCOMPARE(g->cell(2, 1), QStringLiteral("阿莫西林胶囊"));
    QCOMPARE(g->columnSpan(1, 2), 2);
    QCOMPARE(g->cell(4, 1), QStringLiteral("qd"));
    QCOMPARE(g->cell(5, 1), QStringLiteral("1"));
}

// A remark typed into either sheet takes no more characters than the HIS column it is saved to.
void TestOrderWindow::remarksTakeWhatTheirColumnHolds()
{
    HisFixture f;
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    QVERIFY(dictionaries(f));
    Tfm_YiZhu w(nullptr, TDMod::DocumentContextOf(DMod), DMod->ADoCon_Interface,
                HisFixture::Admission, HisFixture::InpatientNo);
    // The window has to be visible for the grid to open a real cell editor, whose length limit is
    // read below.
    w.show();
    const struct {
        bool longTerm;
        int column;
        const char *table;
    } remarks[] = {{true, 7, "CQYZD"}, {false, 10, "LSYZD"}};
    for (const auto &remark : remarks) {
        // The sheet is switched first because btn_Add works on the current page.
        w.findChild<QTabWidget *>("PageControl1")->setCurrentIndex(remark.longTerm ? 0 : 1);
        OrderGrid *g = grid(w, remark.longTerm);
        w.findChild<QToolButton *>("btn_Add")->click();
        enter(g, 1, 1, QStringLiteral("K:口服药"));
        g->setCurrentCell(remark.column, 1);
        g->edit(g->cells()->index(1, remark.column));
        // Item views parent their editors to the viewport, so the open editor is searched for
        // there.
        auto *editor = g->viewport()->findChild<QLineEdit *>();
        QVERIFY(editor);
        const int width = HisSchema::columnWidth(QString::fromLatin1(remark.table), QStringLiteral("BZ"));
        QCOMPARE(width, 200);
        QCOMPARE(editor->maxLength(), width);
        // The column before the remark reports 0, which shows that the limit belongs to the remark
        // column and not to the whole row.
        QCOMPARE(g->columnLength(remark.column - 1), 0);
    }
}

void TestOrderWindow::captionsAndSpansFollowTheKind()
{
    HisFixture f;
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    QVERIFY(dictionaries(f));
    Tfm_YiZhu w(nullptr, TDMod::DocumentContextOf(DMod), DMod->ADoCon_Interface,
                HisFixture::Admission, HisFixture::InpatientNo);
    OrderGrid *g = grid(w, true);
    OrderGridModel *cells = g->cells();
    QCOMPARE(cells->rangeWidth(0, 2), 2);
    enter(g, 1, 1, QStringLiteral("9:专科治疗"));
    // The captions are rebuilt when the cursor leaves the kind cell and returns, so every caption
    // check below follows this pair of moves.
    g->setCurrentCell(2, 1);
    g->setCurrentCell(1, 1);
    QCOMPARE(g->cell(2, 0), QStringLiteral("专科治疗"));
    QCOMPARE(g->cell(3, 0), QStringLiteral("执行科室"));
    QCOMPARE(g->cell(4, 0), QStringLiteral("每日计价"));
    QCOMPARE(cells->rangeWidth(0, 4), 3);
    QCOMPARE(cells->rangeWidth(1, 2), 1);
    enter(g, 1, 1, QStringLiteral("E:医嘱套餐项目"));
    g->setCurrentCell(2, 1);
    g->setCurrentCell(1, 1);
    QCOMPARE(g->cell(2, 0), QStringLiteral("医嘱片段"));
    // An order set joins columns 2 to 6 into one cell five wide. Text written to the last of them,
    // column 6, can therefore be read from column 2 or 4 as well.
    QCOMPARE(cells->rangeWidth(1, 2), 5);
    g->setCell(6, 1, QStringLiteral("内科常规"));
    QCOMPARE(g->cell(2, 1), QStringLiteral("内科常规"));
    QCOMPARE(g->cell(4, 1), QStringLiteral("内科常规"));
    QCOMPARE(g->columnSpan(1, 2), 5);
    QCOMPARE(cells->data(cells->index(0, 3), Qt::BackgroundRole).value<QColor>(), QColor(128, 128, 128));
    QCOMPARE(cells->data(cells->index(0, 3), Qt::TextAlignmentRole).value<Qt::Alignment>(),
             Qt::Alignment(Qt::AlignHCenter | Qt::AlignTop));

    OrderGrid *t = grid(w, false);
    enter(t, 1, 1, QStringLiteral("1:化验"));
    t->setCurrentCell(2, 1);
    t->setCurrentCell(1, 1);
    QCOMPARE(t->cell(2, 0), QStringLiteral("化验项目"));
    QCOMPARE(t->cell(4, 0), QStringLiteral("数量"));
    QCOMPARE(t->cells()->rangeWidth(1, 4), 3);
    // Going from a test to a drug must also undo the joined cell: columns 4 to 6 hold one quantity
    // for a test, but the drug needs column 4 alone for its dose.
    enter(t, 1, 1, QStringLiteral("K:口服药"));
    t->setCurrentCell(2, 1);
    t->setCurrentCell(1, 1);
    QCOMPARE(t->cell(4, 0), QStringLiteral("每次用量"));
    QCOMPARE(t->cells()->rangeWidth(1, 4), 1);
    QCOMPARE(t->editorFor(4, 1), OrderGrid::Editor::PositiveNumber);
    QCOMPARE(t->editorFor(5, 1), OrderGrid::Editor::Text);
    QCOMPARE(g->editorFor(2, 1), OrderGrid::Editor::Text);
    // The editor follows the committed kind at once; unlike the captions it needs no cursor move.
    enter(g, 1, 1, QStringLiteral("2:饮食类型"));
    QCOMPARE(g->editorFor(2, 1), OrderGrid::Editor::DropDownList);
}

void TestOrderWindow::frozenRowsAreGrayAndReadOnly()
{
    HisFixture f;
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    QVERIFY(dictionaries(f));
    const QVariant transcribed = f.time(QDateTime(QDate(2026, 12, 2), QTime(9, 0)));
    // A value in FLRQ is what freezes a row, so the orders with it must refuse edits and ticks
    // whatever their kind.
    QVERIFY(f.insert("CQYZD", longTerm(1, "1", {{"HLJB", "01"}, {"FLRQ", transcribed}})));
    QVERIFY(f.insert("LSYZD", temporary(1, "7", {{"FLRQ", transcribed}})));
    QVERIFY(f.insert("LSYZD", temporary(2, "7", {{"FLRQ", transcribed}, {"ZT", "T"}})));
    QVERIFY(f.insert("LSYZD", temporary(3, "7", {{"ZT", "C"}})));
    Tfm_YiZhu w(nullptr, TDMod::DocumentContextOf(DMod), DMod->ADoCon_Interface,
                HisFixture::Admission, HisFixture::InpatientNo);
    OrderGridModel *cells = grid(w, true)->cells();
    for (int column : {1, 2, 7, 8})
        QVERIFY(!(cells->flags(cells->index(1, column)) & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable)));
    // The model itself must refuse the write, since code can call setData without asking for the
    // flags first.
    QVERIFY(!cells->setData(cells->index(1, 2), QStringLiteral("x"), Qt::EditRole));
    QCOMPARE(cells->data(cells->index(1, 2), Qt::BackgroundRole).value<QColor>(), QColor(128, 128, 128));
    OrderGridModel *t = grid(w, false)->cells();
    QCOMPARE(t->data(t->index(1, 4), Qt::BackgroundRole).value<QColor>(), QColor(128, 128, 128));
    // The state colour goes before the frozen gray: row 2 has FLRQ set but is stopped, so it shows
    // cyan. Row 3 is cancelled without FLRQ, so it is red and still editable, except for the
    // doctor in column 12.
    QCOMPARE(t->data(t->index(2, 4), Qt::BackgroundRole).value<QColor>(), QColor(0, 255, 255));
    QCOMPARE(t->data(t->index(3, 4), Qt::BackgroundRole).value<QColor>(), QColor(255, 0, 0));
    QVERIFY(t->flags(t->index(3, 4)) & Qt::ItemIsEditable);
    QVERIFY(!(t->flags(t->index(3, 12)) & Qt::ItemIsEditable));
}

void TestOrderWindow::addedDrugFollowsALiquid()
{
    HisFixture f;
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    Tfm_YiZhu w(nullptr, TDMod::DocumentContextOf(DMod), DMod->ADoCon_Interface,
                HisFixture::Admission, HisFixture::InpatientNo);
    OrderGrid *g = grid(w, true);
    w.btn_AddClick();
    // A refused kind leaves the cell as it was and gives a message. Row 1 has nothing above it, so
    // an added drug cannot be placed there.
    QVERIFY(!g->cells()->commitCell(1, 1, QStringLiteral("G:输液添加药")));
    QCOMPARE(g->cell(1, 1), QString());
    QCOMPARE(f.messages().texts(), QStringList{"输液添加药必须跟在输液液体后"});
    QVERIFY(g->cells()->commitCell(1, 1, QStringLiteral("K:口服药")));
    g->cells()->appendRow();
    QVERIFY(!g->cells()->commitCell(2, 1, QStringLiteral("G:输液添加药")));
    // The row was stamped when it was appended, and refusing its kind must not take the doctor
    // away.
    QCOMPARE(g->cell(11, 2), HisFixture::Doctor);
    // Once row 1 is a liquid, the same entry in row 2 is accepted. Row 3 then follows an added
    // drug, which is also allowed, so one liquid can carry several.
    QVERIFY(g->cells()->commitCell(1, 1, QStringLiteral("F:输液液体")));
    QVERIFY(g->cells()->commitCell(2, 1, QStringLiteral("G:输液添加药")));
    g->cells()->appendRow();
    QVERIFY(g->cells()->commitCell(3, 1, QStringLiteral("G:输液添加药")));
}

void TestOrderWindow::onlyTheAppendedRowIsStamped()
{
    HisFixture f;
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    QVERIFY(f.insert("CQYZD", longTerm(1, "B")));
    QVERIFY(f.insert("CQYZD", longTerm(2, "B")));
    Tfm_YiZhu w(nullptr, TDMod::DocumentContextOf(DMod), DMod->ADoCon_Interface,
                HisFixture::Admission, HisFixture::InpatientNo);
    OrderGrid *g = grid(w, true);
    // Column 13 is the last one, so Return goes to the start of the next row. Row 2 exists already
    // and must keep its own doctor and its empty start time.
    g->setCurrentCell(13, 1);
    QTest::keyClick(g, Qt::Key_Return);
    QCOMPARE(g->currentRowNo(), 2);
    QCOMPARE(g->currentColumnNo(), 0);
    QCOMPARE(g->cell(11, 2), QStringLiteral("李医生"));
    QCOMPARE(g->cell(13, 2), QString());
    // From the end of the last row, Return appends row 3, and that new row alone gets the current
    // doctor, its number and its check boxes.
    g->setCurrentCell(13, 2);
    QTest::keyClick(g, Qt::Key_Return);
    QCOMPARE(g->rowCountAll(), 4);
    QCOMPARE(g->cell(11, 3), HisFixture::Doctor);
    QCOMPARE(g->cell(0, 3), QStringLiteral("3"));
    QVERIFY(g->cells()->isCheckBox(3, 9));
    QCOMPARE(g->cell(11, 2), QStringLiteral("李医生"));
}

void TestOrderWindow::stoppingStoresTheStateAtOnce_data()
{
    TestDatabase::addBackendColumn();
    QTest::addColumn<bool>("longTermSheet");
    QTest::addColumn<bool>("cancel");
    for (const QString &backend : TestDatabase::backendNames()) {
        QTest::addRow("%s long-term stop", qPrintable(backend)) << backend << true << false;
        QTest::addRow("%s long-term cancel", qPrintable(backend)) << backend << true << true;
        QTest::addRow("%s temporary stop", qPrintable(backend)) << backend << false << false;
    }
}

void TestOrderWindow::stoppingStoresTheStateAtOnce()
{
    QFETCH(bool, longTermSheet);
    QFETCH(bool, cancel);
    HisFixture f;
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    const QString table = longTermSheet ? QStringLiteral("CQYZD") : QStringLiteral("LSYZD");
    QVERIFY(f.insert(table, longTermSheet ? longTerm(1, "B") : temporary(1, "B")));
    Tfm_YiZhu w(nullptr, TDMod::DocumentContextOf(DMod), DMod->ADoCon_Interface,
                HisFixture::Admission, HisFixture::InpatientNo);
    OrderGrid *g = grid(w, longTermSheet);
    // Adds row 2, which is not stored yet. Double-clicking it must give a message and no dialog,
    // because there is no database row whose state could change.
    w.btn_AddClick();
    (longTermSheet ? w.AdvStringGrid1DblClickCell(2, 3) : w.AdvStringGrid2DblClickCell(2, 3));
    QCOMPARE(f.messages().texts(), QStringList{"该医嘱未生效，请先存盘"});
    // The dialog opens with the second choice, stop, preselected; cancelling needs the first one.
    // Button1 confirms either of them.
    auto watch = whenShown(QStringLiteral("Tfm_yzcl"), [cancel](QWidget *window) {
        auto *dialog = static_cast<Tfm_yzcl *>(window);
        QVERIFY(dialog->RadioButton2->isChecked());
        if (cancel)
            dialog->RadioButton1->setChecked(true);
        dialog->Button1->click();
    });
    (longTermSheet ? w.AdvStringGrid1DblClickCell(1, 3) : w.AdvStringGrid2DblClickCell(1, 3));
    const QString state = cancel ? QStringLiteral("C") : QStringLiteral("T");
    // No save was clicked, so the new state, the doctor and the time must have been written by the
    // double-click itself.
    QCOMPARE(f.value("select ZT from " + table + " where HH = 1").toString(), state);
    QCOMPARE(f.value("select TZYS from " + table + " where HH = 1").toString(), HisFixture::Doctor);
    QVERIFY(!f.value("select TZSJ from " + table + " where HH = 1").isNull());
    QCOMPARE(g->cells()->data(g->cells()->index(1, 4), Qt::BackgroundRole).value<QColor>(),
             cancel ? QColor(255, 0, 0) : QColor(0, 255, 255));
}

void TestOrderWindow::deleteRemovesOnlyUnstoredRows()
{
    HisFixture f;
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    QVERIFY(f.insert("CQYZD", longTerm(1, "B")));
    Tfm_YiZhu w(nullptr, TDMod::DocumentContextOf(DMod), DMod->ADoCon_Interface,
                HisFixture::Admission, HisFixture::InpatientNo);
    OrderGrid *g = grid(w, true);
    g->setCurrentCell(2, 1);
    w.findChild<QToolButton *>("btn_del")->click();
    // The refused delete leaves the caption and the stored row in place, so the count stays 2.
    QCOMPARE(f.messages().texts(), QStringList{"该医嘱已生效，不能删除"});
    QCOMPARE(g->rowCountAll(), 2);
    w.btn_AddClick();
    g->setCell(7, 2, QStringLiteral("备注"));
    g->setCurrentCell(7, 2);
    w.btn_delClick();
    QCOMPARE(g->rowCountAll(), 2);
    // Removes the order behind the window's back. The same delete that was refused above now
    // succeeds, so whether an order is stored is checked in the database at that moment and not in
    // the loaded list.
    QVERIFY(f.his("delete from CQYZD"));
    g->setCurrentCell(2, 1);
    w.btn_delClick();
    // The last row is emptied rather than removed, so the sheet still has the caption and one
    // blank row to type into.
    QCOMPARE(g->rowCountAll(), 2);
    QCOMPARE(g->cell(1, 1), QString());
    QVERIFY(w.Dictionaries->LongTermLoaded.isEmpty());
}

void TestOrderWindow::helpListsTheKindsRows_data()
{
    TestDatabase::addBackendColumn();
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("codes");
    // The expected codes are in list order, and 1002 before 1001 shows that drugs are not sorted
    // by code. The percent row must find nothing: used as a wildcard it would list H1. The last
    // kind has no list at all, so its result is empty too.
    const QList<std::tuple<const char *, QString, QString, QStringList>> cases{
        {"drugs of the pharmacy by name", "K:口服药", "AM", {"1002", "1001"}},
        {"drug code", "K:口服药", "100", {"1002", "1001"}},
        {"nursing without B", "1:护理项目", "YJ", {"01"}},
        {"nursing by name", "1:护理项目", "一级", {"01"}},
        {"test of its type", "1:化验", "X", {"H1"}},
        {"percent literal", "1:化验", "%", {}},
        {"no list", "Q:其他", "", {}}};
    for (const QString &backend : TestDatabase::backendNames())
        for (const auto &c : cases)
            QTest::addRow("%s %s", qPrintable(backend), std::get<0>(c))
                << backend << std::get<1>(c) << std::get<2>(c) << std::get<3>(c);
}

void TestOrderWindow::helpListsTheKindsRows()
{
    QFETCH(QString, label);
    QFETCH(QString, typed);
    QFETCH(QStringList, codes);
    HisFixture f;
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    QVERIFY(dictionaries(f));
    // The extra rows match the typed text but must be filtered out: 1009 is in another pharmacy,
    // 1008 has YPLX 1, nursing item 09 has CYBZ B, and J1 is of type J where a test needs H.
    QVERIFY(f.insert("MZ_XDCFYP", {{"YPBH", "1009"}, {"BH", "1009"}, {"SPMC", "阿米他房"}, {"PYJM", "AMTF"},
                                   {"YFBH", "Y9"}, {"YFMASK", "N"}, {"YPLX", "0"}, {"SXDM", "1"}}));
    QVERIFY(f.insert("MZ_XDCFYP", {{"YPBH", "1008"}, {"BH", "1008"}, {"SPMC", "阿米材料"}, {"PYJM", "AMCL"},
                                   {"YFBH", "Y1"}, {"YFMASK", "N"}, {"YPLX", "1"}, {"SXDM", "1"}}));
    QVERIFY(f.insert("HLMC", {{"BH", "09"}, {"MC", "一级停用"}, {"PYJM", "YJTY"}, {"CYBZ", "B"}}));
    QVERIFY(f.insert("YJDX", {{"BH", "H1"}, {"MC", "血常规"}, {"PYJM", "XCG"}, {"LX", "H"}, {"KB", "01"}}));
    QVERIFY(f.insert("YJDX", {{"BH", "J1"}, {"MC", "胸片"}, {"PYJM", "XP"}, {"LX", "J"}}));
    Tfm_helpwind help(nullptr, DMod->ADoCon_Interface, label, typed);
    auto *list = help.findChild<QTableView *>("DBGridEh1");
    QStringList found;
    for (int row = 0; row < list->model()->rowCount(); ++row)
        found << list->model()->index(row, 0).data().toString();
    QCOMPARE(found, codes);
    // Return accepts the dialog even when the list is empty; value(0) then gives an empty string,
    // which is the code expected in that case.
    QTest::keyClick(list, Qt::Key_Return);
    QCOMPARE(help.result(), int(QDialog::Accepted));
    QCOMPARE(help.ChosenCode, codes.value(0));
    if (!codes.isEmpty())
        QCOMPARE(list->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("名称"));
}

void TestOrderWindow::opensForTheCurrentPatient()
{
    HisFixture f;
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    // With no current patient in the shared data module, the call must end with a message instead
    // of a window.
    DMod->ZhuYuanNo.clear();
    OpenOrderWindow(nullptr, TDMod::DocumentContextOf(DMod), DMod->ADoCon_Interface);
    QCOMPARE(f.messages().texts(), QStringList{"请先在病人列表中选择病人"});
    DMod->ZhuYuanNo = HisFixture::InpatientNo;
    DMod->RuYuanCount = QString::number(HisFixture::Admission);
    QString shownFor;
    // The window opens inside the second OpenOrderWindow call, so the callback notes the number
    // shown and closes it from within; otherwise the call would wait for a user.
    auto watch = whenShown(QStringLiteral("Tfm_YiZhu"), [&shownFor](QWidget *window) {
        shownFor = window->findChild<QLineEdit *>("AdvEdit5")->text();
        window->findChild<QToolButton *>("btn_cancle")->click();
    });
    OpenOrderWindow(nullptr, TDMod::DocumentContextOf(DMod), DMod->ADoCon_Interface);
    QCOMPARE(shownFor, HisFixture::InpatientNo);
}

// The definitions below may follow the main function and the moc include, since they need no more
// than the class declaration above.
QTEST_MAIN(TestOrderWindow)
#include "test_orderwindow.moc"

void TestOrderWindow::closingAsksBeforeDroppingRows_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<bool>("typed");
    QTest::addColumn<bool>("escape");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("closed");
    for (const QString &backend : TestDatabase::backendNames()) {
        // Starts a row with the backend already streamed; the caller adds the other four values in
        // column order.
        const auto row = [&](const char *name) -> QTestData & {
            return QTest::newRow(qPrintable(backend + QStringLiteral(" ") + name)) << backend;
        };
        row("nothing typed, Esc") << false << true << int(MessageButton::Cancel) << true;
        row("typed, Esc, 取消") << true << true << int(MessageButton::Cancel) << false;
        // Closing the message box without a choice counts as cancelling, so the window must stay
        // open, while answering 否 drops the rows and closes it.
        row("typed, Esc, box closed") << true << true << int(MessageButton::None) << false;
        row("typed, Esc, 否") << true << true << int(MessageButton::No) << true;
        row("typed, 退出, 取消") << true << false << int(MessageButton::Cancel) << false;
        row("typed, 退出, 否") << true << false << int(MessageButton::No) << true;
    }
}

void TestOrderWindow::closingAsksBeforeDroppingRows()
{
    QFETCH(bool, typed);
    QFETCH(bool, escape);
    QFETCH(int, answer);
    QFETCH(bool, closed);
    HisFixture f;
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    QVERIFY(dictionaries(f));
    Tfm_YiZhu w(nullptr, TDMod::DocumentContextOf(DMod), DMod->ADoCon_Interface,
                HisFixture::Admission, HisFixture::InpatientNo);
    QVERIFY(w.IsReady());
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    OrderGrid *g = grid(w, true);
    // The new row already carries a doctor and a time, but this stamp alone must not count as
    // input, so without typing no question is expected.
    w.findChild<QToolButton *>("btn_Add")->click();
    if (typed)
        enter(g, 7, 1, QStringLiteral("饭后"));
    QStringList asked;
    // The responder captures local variables by reference, so it must be removed before they go
    // out of scope. That happens ahead of the comparisons, because a failing QCOMPARE returns from
    // the test at once.
    MessageService::setResponder([&](const MessageRequest &request) {
        asked << request.text;
        return MessageButton(answer);
    });
    if (escape)
        QTest::keyClick(&w, Qt::Key_Escape);
    else
        w.findChild<QToolButton *>("btn_cancle")->click();
    MessageService::setResponder({});
    QCOMPARE(asked, typed ? QStringList{QStringLiteral("是否保存？")} : QStringList{});
    QCOMPARE(!w.isVisible(), closed);
    // Staying open must also keep the row and the remark as they were typed.
    if (!closed) {
        QCOMPARE(g->rowCountAll(), 2);
        QCOMPARE(g->cell(7, 1), QStringLiteral("饭后"));
    }
}
