/*
 * Tests the page that joins the list of nursing records and the editor inside a main window's
 * notebook. Window supplies the two tabs, and the current tab index tells whether the page moved
 * the user to the record or back to the patient list. One test checks that a new record is refused
 * without a patient or for an archived one; the other opens a record from the tree, saves a new
 * one and follows the list as it changes.
 */
#include "editor/nursing/Frm_edt_bl.h"
#include "editor/nursing/nursinghostpage.h"

#include "tests/nursingeditor/nursingfixture.h"

#include "core/datamodule/tdmod.h"
#include "pageeditor/pageeditor.h"

#include <QTabWidget>
#include <QTreeWidget>
#include <QtTest>

class TestNursingHost : public QObject {
    Q_OBJECT
private slots:
    void refusals_data();
    void refusals();
    void listOpensAndFollows_data() { TestDatabase::addBackendRows(); }
    void listOpensAndFollows();
};

namespace {

// A main window's notebook with the patient list's place and the record page.
struct Window {
    // The notebook owns both tabs once they are added and deletes them with itself, so page is a
    // plain pointer. Index 0 is the patient list and index 1 the record page; the tests rely on
    // that order.
    QTabWidget pages;
    NursingHostPage *page;
    Window()
    {
        pages.addTab(new QWidget, QStringLiteral("病人列表"));
        page = new NursingHostPage(&pages, {});
        pages.addTab(page, QStringLiteral("护理记录"));
    }
};

} // namespace

void TestNursingHost::refusals_data()
{
    TestDatabase::addBackendColumn();
    QTest::addColumn<bool>("chosen");
    QTest::addColumn<bool>("archived");
    QTest::addColumn<QString>("message");
    for (const QString &backend : TestDatabase::backendNames()) {
        QTest::newRow(qPrintable(backend + QStringLiteral(" no patient"))) << backend << false << false
                                                                          << QStringLiteral("请先选择病人！");
        QTest::newRow(qPrintable(backend + QStringLiteral(" archived"))) << backend << true << true
                                                                        << QStringLiteral("患者已归档,不能增加新病历！");
    }
}

void TestNursingHost::refusals()
{
    QFETCH(bool, chosen);
    QFETCH(bool, archived);
    QFETCH(QString, message);
    NursingWorld w;
    QVERIFY2(w.isValid(), qPrintable(w.error()));
    // The fixture has already chosen Z200, so the case without a patient has to clear that choice
    // explicitly.
    if (chosen)
        w.choose(NursingWorld::Patient, 1, archived);
    else
        w.choose(QString(), 0);
    Window window;
    window.page->NewNursingRecord();
    QCOMPARE(w.fixture().messages().texts(), QStringList{message});
    QCOMPARE(w.fixture().messages().captions(), QStringList{QStringLiteral("错误：")});
    // A refusal must leave the user on the patient list and not switch to an empty record page.
    QCOMPARE(window.pages.currentIndex(), 0);
}

void TestNursingHost::listOpensAndFollows()
{
    NursingWorld w;
    QVERIFY2(w.isValid(), qPrintable(w.error()));
    const int bh = w.addRecord(QStringLiteral("EMR_NURSEHULI"), NursingWorld::Item, QStringLiteral("护理记录1"));
    // Not used until NewRecord below, which takes its text from template 70.
    QVERIFY(w.addTemplate(70, NursingWorld::Item, false));
    Window window;
    // Reads the rows as they are now, so the record has to be in the database before this call.
    window.page->RefreshList();
    QTreeWidget *tree = window.page->tv_documents;
    QCOMPARE(tree->topLevelItemCount(), 2);
    QTreeWidgetItem *nursing = tree->topLevelItem(0);
    QCOMPARE(nursing->text(0), Tfm_Edt_Bl::NursingKindText);
    QCOMPARE(nursing->childCount(), 1);
    // Calls the handler for a node directly, with no mouse event. It has to load the record and
    // also bring its tab to the front.
    window.page->OpenNode(nursing->child(0));
    QCOMPARE(window.pages.currentIndex(), 1);
    QCOMPARE(window.page->Editor->RecordNo, QString::number(bh));
    // addRecord uses the name as the body, so seeing it here proves that this record's text was
    // loaded.
    QCOMPARE(NursingWorld::shown(*window.page->Editor->Editor()), QStringLiteral("护理记录1"));
    // A new record saved rebuilds the list before the save returns.
    window.page->Editor->NewRecord(QStringLiteral("70"), QString::number(NursingWorld::Item));
    window.page->Editor->RzToolButton1Click();
    // The top item is asked for again, as rebuilding the list may have deleted the one nursing
    // points to. No event loop runs in between, so a rebuild put off until later would still show
    // one child.
    QCOMPARE(tree->topLevelItem(0)->childCount(), 2);
    // The new record comes after the old one and is named after its item, 护理记录.
    QCOMPARE(tree->topLevelItem(0)->child(1)->text(0), NursingWorld::ItemName);
    // "返回" shows the patient list.
    window.page->Editor->RzToolButton10Click();
    QCOMPARE(window.pages.currentIndex(), 0);
}

QTEST_MAIN(TestNursingHost)
#include "test_nursinghost.moc"
