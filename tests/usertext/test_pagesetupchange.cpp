/*
 * Fills a document under one page set-up, switches it to another, and compares the outcome with a
 * second document loaded from the first one's saved stream. Both documents are reformatted through
 * a PageEditor before anything is compared, so the check sets a layout that has lived through a
 * change against one that has not. Page counts are compared first, then the top of each body page.
 */
#include "pageeditor/model/documentstream.h"
#include "pageeditor/model/fontsetup.h"
#include "pageeditor/model/pagedocument.h"
#include "pageeditor/model/pagelayout.h"
#include "pageeditor/model/pagesetup.h"
#include "pageeditor/pageeditor.h"

#include <QTextCursor>
#include <QTextDocument>
#include <QtTest>

// A page set-up that changes paper and orientation at once lays the document out exactly as a
// fresh load of it with that set-up: the same pages, each beginning at the same height.
class TestPageSetupChange : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { installFontSubstitutions(); }

    void sameAsFreshLoad_data()
    {
        QTest::addColumn<int>("fromPaper");
        QTest::addColumn<int>("fromOrientation");
        QTest::addColumn<int>("toPaper");
        QTest::addColumn<int>("toOrientation");
        using P = PageSetup::Paper;
        using O = PageSetup::Orientation;
        QTest::newRow("A4 landscape to A5 portrait") << int(P::A4) << int(O::Landscape) << int(P::A5) << int(O::Portrait);
        QTest::newRow("A5 portrait to A4 landscape") << int(P::A5) << int(O::Portrait) << int(P::A4) << int(O::Landscape);
        QTest::newRow("A4 portrait to A4 landscape") << int(P::A4) << int(O::Portrait) << int(P::A4) << int(O::Landscape);
    }
    void sameAsFreshLoad()
    {
        QFETCH(int, fromPaper);
        QFETCH(int, fromOrientation);
        QFETCH(int, toPaper);
        QFETCH(int, toOrientation);
        PageDocument doc;
        PageSetup setup = doc.pageSetup();
        setup.setOrientation(PageSetup::Orientation(fromOrientation));
        setup.setPaper(PageSetup::Paper(fromPaper));
        // Both values are set on a local copy and handed over in one call, so the document meets a
        // single change.
        QVERIFY(doc.setPageSetup(setup));
        PageEditor editor;
        editor.setDocument(&doc);
        QTextCursor c(doc.area(EditorArea::Body));
        for (int i = 0; i < 120; ++i) {
            // A new QTextDocument already has one empty block, which takes the first paragraph;
            // 119 inserted blocks make 120 paragraphs.
            if (i > 0)
                c.insertBlock();
            c.insertText(QStringLiteral("第%1段：患者自述头痛三天，伴恶心，无呕吐。").arg(i) + QString(20, QChar(0x75DB)));
        }
        editor.reformat();
        const int before = doc.pageCount();

        setup.setOrientation(PageSetup::Orientation(toOrientation));
        setup.setPaper(PageSetup::Paper(toPaper));
        QVERIFY(doc.setPageSetup(setup));
        editor.reformat();

        PageDocument fresh;
        // The text and the set-up reach the fresh document through the stream alone, so the width
        // is compared before any page.
        QVERIFY(DocumentStream::load(fresh, DocumentStream::save(doc)));
        QCOMPARE(fresh.pageSetup().widthMm, doc.pageSetup().widthMm);
        PageEditor freshEditor;
        freshEditor.setDocument(&fresh);
        freshEditor.reformat();
        QCOMPARE(doc.pageCount(), fresh.pageCount());
        QVERIFY(doc.pageCount() > 1);
        // On the same paper, a turn may happen to give the same page count, so a difference is
        // demanded only when the paper changes.
        if (fromPaper != toPaper)
            QVERIFY(doc.pageCount() != before);
        for (int page = 0; page < fresh.pageCount(); ++page)
            QCOMPARE(doc.pageLayout().pageTop(doc.area(EditorArea::Body), page),
                     fresh.pageLayout().pageTop(fresh.area(EditorArea::Body), page));
    }
};

QTEST_MAIN(TestPageSetupChange)
#include "test_pagesetupchange.moc"
