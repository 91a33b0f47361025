/*
 * Drives the two paper forms through their widgets and checks the texts, messages and table rows
 * that result. Tests that need the database build a ProgramFixture first, open a form on DMod and
 * then read back the widgets or, through sizes(), the table. The _data functions supply the rows
 * that QtTest feeds to the test of the same name, one set per back end where the database is
 * involved. Papers are addressed by list index: built-in sizes come first, custom ones follow in
 * the order they were added.
 */
#include "core/datamodule/tdmod.h"
#include "editor/dialogs/Frm_CustPrintPage.h"
#include "editor/dialogs/Frm_PageSetUp.h"
#include "tests/support/programfixture.h"
#include "tests/support/child.h"
#include "core/db/tdatabase.h"
#include "core/db/tquery.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTimer>
#include <QtTest>

// The page set-up dialog and the custom paper sizes on both back ends: the paper list, what paper and
// orientation put into the size and margin boxes, and the checks before anything is accepted or stored.
class TestPageSetup : public QObject {
    Q_OBJECT
private slots:
    void paperList_data() { TestDatabase::addBackendRows(); }
    void paperList();
    void paperSizes_data();
    void paperSizes();
    void orientationTurnsMargins();
    void okChecks_data();
    void okChecks();
    void customRefused_data();
    void customRefused();
    void customAddChangeDelete_data() { TestDatabase::addBackendRows(); }
    void customAddChangeDelete();
    void customDeleteAnswers_data();
    void customDeleteAnswers();
    void customButtonRebuildsList_data() { TestDatabase::addBackendRows(); }
    void customButtonRebuildsList();
};

namespace {

// The id comes back through the insert's returning clause; 0 means that no row came back, which
// callers rule out before they go on.
int addSize(ProgramFixture &f, const QString &kind, int w, int h)
{
    TQuery query;
    f.db().ExecSql(query, QStringLiteral("insert into EMR_CustPageSet (kind, W, H) values (:k, :w, :h) returning id"),
                   {{":k", kind}, {":w", w}, {":h", h}});
    return query.RecordCount() ? query.AsInteger("id") : 0;
}

// Each row reads "kind|W|H", for instance "宽单|300|200". Ordering by id keeps the order of
// insertion, so whole lists can be compared.
QStringList sizes(ProgramFixture &f)
{
    TQuery query;
    f.db().ExecSql(query, QStringLiteral("select kind, W, H from EMR_CustPageSet order by id"));
    QStringList rows;
    for (query.First(); !query.Eof(); query.Next())
        rows << query.AsString("kind") + "|" + query.AsString("W") + "|" + query.AsString("H");
    return rows;
}

QStringList entries(QComboBox *list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->itemText(i);
    return out;
}

// QComboBox sends activated on a user's choice but not on setCurrentIndex, so it is emitted by
// hand to make the form react as it would to a click.
void choosePaper(Tfm_PageSetUp &form, int index)
{
    form.ListPaper->setCurrentIndex(index);
    emit form.ListPaper->activated(index);
}

void setMargins(Tfm_PageSetUp &form, const QStringList &tblr)
{
    form.PageTop->setText(tblr[0]);
    form.PageBottom->setText(tblr[1]);
    form.PageLeft->setText(tblr[2]);
    form.PageRight->setText(tblr[3]);
}

QStringList margins(const Tfm_PageSetUp &form)
{
    return {form.PageTop->text(), form.PageBottom->text(), form.PageLeft->text(), form.PageRight->text()};
}

// Seven entries at indexes 0 to 6, so the first custom size sits at index 7.
const QStringList builtIn{"A3", "A4", "A5", "B3", "B4", "B5", "16开"};

}

void TestPageSetup::paperList()
{
    ProgramFixture f("doctordesk");
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    const int id = addSize(f, "病历纸", 190, 270);
    QVERIFY(id > 0);
    QVERIFY(addSize(f, " 宽 单 ", 300, 200) > 0);

    Tfm_PageSetUp form(nullptr, TDMod::DocumentContextOf(DMod));
    QCOMPARE(form.windowTitle(), QStringLiteral("页面设置"));
    // A name is shown unchanged, followed by three blanks and the size; the trailing blank of " 宽
    // 单 " therefore makes four blanks before the bracket.
    QCOMPARE(entries(form.ListPaper), (builtIn + QStringList{"病历纸   (190 x 270)", " 宽 单    (300 x 200)"}));
    QCOMPARE(form.ListPaper->currentIndex(), 1);
    // The first custom entry carries its row's id, while the last built-in one, index 6, carries
    // none.
    QCOMPARE(form.ListPaper->itemData(7, Tfm_PageSetUp::CustomIdRole).toString(), QString::number(id));
    QVERIFY(!form.ListPaper->itemData(6, Tfm_PageSetUp::CustomIdRole).isValid());
    QCOMPARE(margins(form), (QStringList{"0", "0", "0", "0"}));
    // The opening texts end in a blank, unlike those written after a paper is chosen, which
    // paperSizes compares without one.
    QCOMPARE(form.edtwidth->text(), QStringLiteral("210 "));
    QCOMPARE(form.edtheight->text(), QStringLiteral("297 "));
    QVERIFY(form.edtwidth->isReadOnly() && form.edtheight->isReadOnly());
    QCOMPARE(form.OrientationIndex(), 0);
}

void TestPageSetup::paperSizes_data()
{
    TestDatabase::addBackendColumn();
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("landscape");
    QTest::addColumn<QString>("width");
    QTest::addColumn<QString>("height");
    // Width and height are the texts expected in the boxes. Landscape swaps the sides, so A4's 210
    // x 297 becomes 297 x 210 and the custom 190 x 270 becomes 270 x 190.
    const struct {
        const char *tag;
        int index;
        bool landscape;
        const char *width, *height;
    } cases[] = {
        {"A3", 0, false, "297", "420"},   {"A4 landscape", 1, true, "297", "210"}, {"A5", 2, false, "148", "210"},
        {"B3", 3, false, "353", "500"},   {"B4 landscape", 4, true, "353", "250"}, {"B5", 5, false, "176", "250"},
        {"16开", 6, false, "184", "260"}, {"custom", 7, false, "190", "270"},      {"custom landscape", 7, true, "270", "190"},
    };
    for (const QString &backend : TestDatabase::backendNames())
        for (const auto &c : cases)
            QTest::newRow(qPrintable(backend + ": " + c.tag))
                << backend << c.index << c.landscape << QString(c.width) << QString(c.height);
}

void TestPageSetup::paperSizes()
{
    QFETCH(int, index);
    QFETCH(bool, landscape);
    QFETCH(QString, width);
    QFETCH(QString, height);
    ProgramFixture f("doctordesk");
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    QVERIFY(addSize(f, "病历纸", 190, 270) > 0);

    Tfm_PageSetUp form(nullptr, TDMod::DocumentContextOf(DMod));
    // Orientation is set before the paper, so a paper picked later must follow the orientation
    // already chosen.
    if (landscape)
        child<QRadioButton>(&form, "RadioGroup1Landscape")->click();
    QCOMPARE(form.OrientationIndex(), landscape ? 1 : 0);
    choosePaper(form, index);
    QCOMPARE(form.edtwidth->text(), width);
    QCOMPARE(form.edtheight->text(), height);
}

// Margins are listed top, bottom, left, right. Going to landscape turns 20, 20, 15, 10 into 15,
// 10, 20, 20, because the old left and right move to top and bottom. Going back to portrait
// restores them, and the size boxes swap their sides with each turn.
void TestPageSetup::orientationTurnsMargins()
{
    Tfm_PageSetUp form(nullptr, TDMod::DocumentContextOf(DMod));
    setMargins(form, {"20", "20", "15", "10"});
    choosePaper(form, 2);
    auto *landscape = child<QRadioButton>(&form, "RadioGroup1Landscape");
    auto *portrait = child<QRadioButton>(&form, "RadioGroup1Portrait");

    landscape->click();
    QCOMPARE(margins(form), (QStringList{"15", "10", "20", "20"}));
    QCOMPARE(form.edtwidth->text(), QStringLiteral("210"));
    QCOMPARE(form.edtheight->text(), QStringLiteral("148"));
    landscape->click();  // no change of choice, nothing turns
    QCOMPARE(margins(form), (QStringList{"15", "10", "20", "20"}));
    portrait->click();
    QCOMPARE(margins(form), (QStringList{"20", "20", "15", "10"}));
    QCOMPARE(form.edtwidth->text(), QStringLiteral("148"));

    // The opener's own setting turns nothing.
    form.SetOrientationIndex(1);
    QCOMPARE(form.OrientationIndex(), 1);
    QCOMPARE(margins(form), (QStringList{"20", "20", "15", "10"}));
    QCOMPARE(form.edtwidth->text(), QStringLiteral("148"));
    // This turn starts from the margins 20, 20, 15, 10. The portrait direction puts the old right,
    // 10, on top and the old left, 15, at the bottom, the opposite of what the landscape turn
    // does.
    portrait->click();
    QCOMPARE(margins(form), (QStringList{"10", "15", "20", "20"}));
}

// An empty message stands for acceptance. The accepted row covers a fraction, surrounding blanks
// and a zero margin; index -1 leaves the list with no selection.
void TestPageSetup::okChecks_data()
{
    QTest::addColumn<int>("paper");
    QTest::addColumn<QStringList>("margins");
    QTest::addColumn<QString>("message");
    QTest::newRow("accepted") << 1 << QStringList{"20", "20.5", " 15 ", "0"} << QString();
    QTest::newRow("no paper") << -1 << QStringList{"20", "20", "15", "15"} << QStringLiteral("请选择纸张大小");
    QTest::newRow("letters") << 1 << QStringList{"20", "二十", "15", "15"} << QStringLiteral("页边距必须是数字！");
    QTest::newRow("empty margin") << 1 << QStringList{"20", "20", "", "15"} << QStringLiteral("页边距必须是数字！");
}

void TestPageSetup::okChecks()
{
    QFETCH(int, paper);
    QFETCH(QStringList, margins);
    QFETCH(QString, message);
    MessageRecorder messages;
    Tfm_PageSetUp form(nullptr, TDMod::DocumentContextOf(DMod));
    form.ListPaper->setCurrentIndex(paper);
    setMargins(form, margins);
    form.show();
    form.btn1->click();
    if (message.isEmpty()) {
        QCOMPARE(messages.count(), 0);
        QCOMPARE(form.result(), int(QDialog::Accepted));
        QVERIFY(!form.isVisible());
    } else {
        QCOMPARE(messages.texts(), QStringList{message});
        QCOMPARE(messages.captions(), QStringList{QStringLiteral("提示：")});
        QVERIFY(form.isVisible());
    }
    // An accepted form is hidden by now, so it is shown again before btn2 is tried, whose result
    // must replace the earlier one.
    form.show();
    form.btn2->click();
    QCOMPARE(form.result(), int(QDialog::Rejected));
}

void TestPageSetup::customRefused_data()
{
    TestDatabase::addBackendColumn();
    QTest::addColumn<QStringList>("typed");
    QTest::addColumn<QString>("message");
    // Each case has a single faulty field, so the expected message shows which check refused it.
    // Sizes must be whole numbers above zero: 19.5 is refused just as letters are.
    const struct {
        const char *tag;
        QStringList typed;
        const char *message;
    } cases[] = {
        {"blank name", {"   ", "190", "270"}, "类型名称不能为空！"},
        {"width 0", {"纸", "0", "270"}, "页面宽必须为大于0的整数！"},
        {"width letters", {"纸", "abc", "270"}, "页面宽必须为大于0的整数！"},
        {"width decimal", {"纸", "19.5", "270"}, "页面宽必须为大于0的整数！"},
        {"height -5", {"纸", "190", "-5"}, "页面高必须为大于0的整数！"},
    };
    for (const QString &backend : TestDatabase::backendNames())
        for (const auto &c : cases)
            QTest::newRow(qPrintable(backend + ": " + c.tag)) << backend << c.typed << QString(c.message);
}

void TestPageSetup::customRefused()
{
    QFETCH(QStringList, typed);
    QFETCH(QString, message);
    ProgramFixture f("doctordesk");
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    Tfm_CustPrintPage form(nullptr, TDMod::DocumentContextOf(DMod));
    form.N1->trigger();
    form.Edit1->setText(typed[0]);
    form.Edit2->setText(typed[1]);
    form.Edit3->setText(typed[2]);
    form.Button2->click();
    QCOMPARE(f.messages().texts(), QStringList{message});
    QCOMPARE(f.messages().captions(), QStringList{QStringLiteral("错误：")});
    // A refusal stores nothing and leaves the boxes enabled with the typed text, so it can be
    // corrected.
    QCOMPARE(sizes(f), QStringList());
    QCOMPARE(form.Edit1->text(), typed[0]);
    QVERIFY(form.Edit1->isEnabled());
}

// Walks one form through adding, changing and deleting, with each step relying on the rows the
// previous one left. The fixture's Yes is the answer given to the delete question near the end.
void TestPageSetup::customAddChangeDelete()
{
    QFETCH(QString, backend);
    ProgramFixture f(backend, "admindesk", ProgramFixture::NoSkin, MessageButton::Yes);
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    Tfm_CustPrintPage form(nullptr, TDMod::DocumentContextOf(DMod));
    QCOMPARE(form.windowTitle(), QStringLiteral("页面自定义大小"));
    QVERIFY(!form.Edit1->isEnabled());

    // "确定" with the boxes disabled only reloads.
    form.Button2->click();
    QCOMPARE(sizes(f), QStringList());

    form.N1->trigger();
    QVERIFY(form.Edit1->isEnabled());
    form.Edit1->setText(" 病历纸");
    form.Edit2->setText("190");
    form.Edit3->setText(" 270 ");
    form.Button1->click();  // 保存并新增
    // The name keeps its leading blank, while the blanks around 270 do not reach the stored
    // number.
    QCOMPARE(sizes(f), QStringList{" 病历纸|190|270"});
    // Button1 leaves the form ready for another new entry, with the name box empty and EditMode 0,
    // whereas Button2 disables the boxes after storing.
    QVERIFY(form.Edit1->isEnabled());
    QCOMPARE(form.Edit1->text(), QString());
    QCOMPARE(form.EditMode, 0);
    form.Edit1->setText("宽单");
    form.Edit2->setText("300");
    form.Edit3->setText("200");
    form.Button2->click();
    QCOMPARE(sizes(f), (QStringList{" 病历纸|190|270", "宽单|300|200"}));
    QVERIFY(!form.Edit1->isEnabled());
    QCOMPARE(form.DBGridEh1->rowCount(), 2);
    QCOMPARE(form.Edit1->text(), QStringLiteral(" 病历纸"));  // the first row shows again

    // Moving to the second row loads it into the boxes, and N2 sets EditMode to 1, so storing
    // updates that row: its height goes from 200 to 210 and the table keeps two rows.
    form.DBGridEh1->setCurrentCell(1, 0);
    QCOMPARE(form.Edit2->text(), QStringLiteral("300"));
    form.N2->trigger();
    QCOMPARE(form.EditMode, 1);
    form.Edit3->setText("210");
    form.Button2->click();
    QCOMPARE(sizes(f), (QStringList{" 病历纸|190|270", "宽单|300|210"}));

    form.DBGridEh1->setCurrentCell(0, 0);
    form.N3->trigger();
    QCOMPARE(f.messages().texts(), QStringList{QStringLiteral("确定删除 病历纸?")});
    QCOMPARE(f.messages().captions(), QStringList{QStringLiteral("提示：")});
    QCOMPARE(sizes(f), QStringList{"宽单|300|210"});
    QVERIFY(!form.Edit1->isEnabled());
    QCOMPARE(form.DBGridEh1->rowCount(), 1);
}

// The left column is what the table must hold afterwards. Yes deletes the row; No and a question
// closed without an answer both keep it.
void TestPageSetup::customDeleteAnswers_data()
{
    TestDatabase::addBackendColumn();
    QTest::addColumn<int>("answer");
    QTest::addColumn<QStringList>("left");
    for (const QString &backend : TestDatabase::backendNames()) {
        QTest::newRow(qPrintable(backend + ": yes")) << backend << int(MessageButton::Yes) << QStringList();
        QTest::newRow(qPrintable(backend + ": no")) << backend << int(MessageButton::No) << QStringList{"纸|1|2"};
        QTest::newRow(qPrintable(backend + ": closed")) << backend << int(MessageButton::None) << QStringList{"纸|1|2"};
    }
}

void TestPageSetup::customDeleteAnswers()
{
    QFETCH(QString, backend);
    QFETCH(int, answer);
    QFETCH(QStringList, left);
    ProgramFixture f(backend, "doctordesk", ProgramFixture::NoSkin, MessageButton(answer));
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    QVERIFY(addSize(f, "纸", 1, 2) > 0);
    Tfm_CustPrintPage form(nullptr, TDMod::DocumentContextOf(DMod));
    // The boxes are enabled first so that the check after N3 shows them ending up disabled
    // whatever the answer was.
    form.N2->trigger();
    QVERIFY(form.Edit1->isEnabled());
    form.N3->trigger();
    QCOMPARE(sizes(f), left);
    QVERIFY(!form.Edit1->isEnabled());
    QCOMPARE(form.DBGridEh1->rowCount(), left.size());
}

void TestPageSetup::customButtonRebuildsList()
{
    ProgramFixture f("warddesk");
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    QVERIFY(addSize(f, "甲", 100, 150) > 0);
    Tfm_PageSetUp form(nullptr, TDMod::DocumentContextOf(DMod));
    choosePaper(form, 7);
    QCOMPARE(form.edtwidth->text(), QStringLiteral("100"));

    // The handler is set up before Button1 is clicked, because the custom size form is worked
    // while that click is still being handled; the list is compared straight after it.
    auto answer = whenShown("fm_CustPrintPage", [](QWidget *w) {
        auto *sizesForm = static_cast<Tfm_CustPrintPage *>(w);
        sizesForm->N1->trigger();
        sizesForm->Edit1->setText("乙");
        sizesForm->Edit2->setText("190");
        sizesForm->Edit3->setText("270");
        sizesForm->Button2->click();
        sizesForm->Button3->click();
    });
    form.Button1->click();
    QCOMPARE(entries(form.ListPaper), (builtIn + QStringList{"甲   (100 x 150)", "乙   (190 x 270)"}));
    // The new size goes to index 8, after the existing one, so index 7 and its 100 x 150 still
    // stand for the same paper.
    QCOMPARE(form.ListPaper->currentIndex(), 7);
    QCOMPARE(form.edtwidth->text(), QStringLiteral("100"));
    QCOMPARE(form.edtheight->text(), QStringLiteral("150"));
}

QTEST_MAIN(TestPageSetup)
#include "test_pagesetup.moc"
