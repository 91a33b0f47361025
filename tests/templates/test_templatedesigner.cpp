/*
 * Opens the template designer dialog on rows of a test database, drives it through its named
 * actions and checks what it shows, stores and says. A test builds and checks a TemplateFixture
 * first, puts a row into its database, usually an emptied template, and then constructs TFm_MbXj
 * on that row's key. Results are read from the editor's document, from the stored row and from the
 * message texts the fixture collects. Each test has a _data slot that supplies its cases, repeated
 * per database backend except in the footer-label test, which names its backend itself. The
 * designer is declared after the fixture, so it is destroyed while the fixture still exists.
 */
#include "tests/templates/templatefixture.h"
#include "tests/support/refusal.h"

#include "core/datamodule/tdmod.h"
#include "core/db/tdatabase.h"
#include "core/db/tquery.h"
#include "pageeditor/model/documentitem.h"
#include "pageeditor/model/documentstream.h"
#include "pageeditor/model/pagedocument.h"
#include "pageeditor/model/pagesetup.h"
#include "pageeditor/model/styletable.h"
#include "pageeditor/model/textstyle.h"
#include "pageeditor/pageeditor.h"
#include "pageeditor/pageprinter.h"
#include "templates/designer/Frm_mbxj.h"
#include "templates/editorframe/pagenumberlabel.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QToolBar>
#include <QApplication>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QPushButton>
#include <QTableWidget>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>

// The template designer: the page-number state it opens with, the labels it paints on every
// page on paper, what a save stores, the zoom box both ways and the closing question.
class TestTemplateDesigner : public QObject {
    Q_OBJECT

private:
    // Finds an action by object name and aborts the whole run if it is absent, so callers can use
    // the result without a null check. Tests that expect an action to be missing must call
    // findChild themselves.
    static QAction *action(QWidget &form, const char *name)
    {
        auto *a = form.findChild<QAction *>(QString::fromLatin1(name));
        if (!a)
            qFatal("action %s missing", name);
        return a;
    }
    // Adds a template with the given Sort and then clears its content, so the designer opens on a
    // blank page. Returns the new template's number, or 0 if the clearing update fails.
    static int emptyTemplate(TemplateFixture &f, int sort)
    {
        TemplateFixture::Template t("五页模板", 10, 0);
        t.sort = sort;
        const int gsbh = f.addTemplate(t);
        // The update has no where clause, so the content of all templates in the table becomes
        // null, not just the new one. Tests that later expect "<null>" for an unsaved template
        // build on this.
        return f.database().exec("update Emr_BlGSNew set GsRl = null") ? gsbh : 0;
    }
    // Extracts the text of one page by giving pdftotext the same first and last page and "-" as
    // output, which sends the text to standard output. Extra options such as -bbox must come
    // before the file name, hence their place in the middle of the list.
    static QString pdfText(const QString &pdf, int page, const QStringList &extra = {})
    {
        QProcess p;
        p.start("pdftotext", QStringList{"-f", QString::number(page), "-l", QString::number(page)} + extra
                                 + QStringList{pdf, "-"});
        // Reading before the process has ended could give part of the page. If the program fails
        // to start, the result is empty and the caller's comparison fails.
        p.waitForFinished(30000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }

private slots:
    // Maps the stored Sort to the two menu checks and the style in use: 1 checks N_PageOnly, 2
    // checks N_PageAll, and both 0 and the unknown value 7 open with page numbers off.
    void openStates_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("program");
        QTest::addColumn<int>("sort");
        QTest::addColumn<bool>("all");
        QTest::addColumn<bool>("only");
        QTest::addColumn<int>("style");
        for (const QString &b : TestDatabase::backendNames()) {
            // The row is started with the backend already filled in, so the remaining values
            // follow in column order. The lambda returns a pointer because its deduced return type
            // would otherwise be a copy of QTestData, which cannot be copied.
            auto row = [&](const char *tag) { return &(QTest::newRow(qPrintable(b + ": " + tag)) << b); };
            *row("none") << "doctordesk" << 0 << false << false << 0;
            *row("page number") << "doctordesk" << 1 << false << true << 1;
            *row("count and number") << "doctordesk" << 2 << true << false << 2;
            *row("other value") << "doctordesk" << 7 << false << false << 0;
            *row("warddesk alike") << "warddesk" << 2 << true << false << 2;
        }
    }
    // Opening a template must leave the document unmodified, even when the stored Sort is 7 and
    // the designer treats it as 0. Otherwise closing an untouched template would raise the
    // question about unsaved work.
    void openStates()
    {
        QFETCH(QString, program);
        QFETCH(int, sort);
        QFETCH(bool, all);
        QFETCH(bool, only);
        QFETCH(int, style);
        TemplateFixture f(program);
        QVERIFY2(f.isValid(), qPrintable(f.error()));
        const int gsbh = emptyTemplate(f, sort);
        // Mode 0 opens a template by its number, passed as text. Modes 1 and 2, used in
        // headerAndFooter, take a document code in the same argument.
        TFm_MbXj designer(nullptr, TDMod::DocumentContextOf(DMod), 0, QString::number(gsbh));
        QCOMPARE(designer.windowTitle(), QStringLiteral("模板设计"));
        QCOMPARE(action(designer, "N_PageAll")->isChecked(), all);
        QCOMPARE(action(designer, "N_PageOnly")->isChecked(), only);
        QCOMPARE(designer.PageNumberStyle(), style);
        QCOMPARE(designer.PageNumbersOn(), style != 0);
        QVERIFY(!designer.editor()->isModified());
        QCOMPARE(designer.editor()->zoomPercent(), 100);
        QCOMPARE(f.messages().texts(), QStringList());
    }

    // Lists click sequences with the style they end in. In doctordesk the two items exclude each
    // other and a second click on the checked one gives 0. In warddesk both can stay checked: All
    // then Only gives 1, and a further click on Only unchecks it, so the style falls back to 2.
    void pageItems_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("clicks");
        QTest::addColumn<int>("style");
        for (const QString &b : TestDatabase::backendNames()) {
            auto row = [&](const char *tag) { return &(QTest::newRow(qPrintable(b + ": " + tag)) << b); };
            *row("one choice") << "doctordesk" << QStringList{"N_PageAll"} << 2;
            *row("the other replaces it") << "doctordesk" << QStringList{"N_PageAll", "N_PageOnly"} << 1;
            *row("clicking the checked one") << "doctordesk" << QStringList{"N_PageOnly", "N_PageOnly"} << 0;
            *row("warddesk: both, the clicked wins") << "warddesk" << QStringList{"N_PageAll", "N_PageOnly"} << 1;
            *row("warddesk: unchecking leaves the other") << "warddesk"
                                                          << QStringList{"N_PageAll", "N_PageOnly", "N_PageOnly"} << 2;
        }
    }
    // Replays the clicks on a template stored with Sort 0, checks the style in the dialog, then
    // saves and checks that the same number is in Sort. The case that clicks N_PageOnly twice ends
    // on the 0 it began with and still has to count as modified.
    void pageItems()
    {
        QFETCH(QString, program);
        QFETCH(QStringList, clicks);
        QFETCH(int, style);
        TemplateFixture f(program);
        QVERIFY2(f.isValid(), qPrintable(f.error()));
        const int gsbh = emptyTemplate(f, 0);
        TFm_MbXj designer(nullptr, TDMod::DocumentContextOf(DMod), 0, QString::number(gsbh));
        for (const QString &c : clicks)
            action(designer, qPrintable(c))->trigger();
        QCOMPARE(designer.PageNumberStyle(), style);
        // A change of the style alone is a change to save.
        QVERIFY(designer.editor()->isModified());
        // Saving clears the modified state and, in the two programs tested here, shows no message.
        // In nursedesk a successful save does report itself, see showFlag.
        action(designer, "Save1")->trigger();
        QCOMPARE(f.messages().texts(), QStringList());
        QVERIFY(!designer.editor()->isModified());
        QCOMPARE(f.value(gsbh, "Sort").toInt(), style);
    }

    // Every page printed carries its label centred below the body; save and reopen keep content and style.
    void labelsOnPaper_data() { TestDatabase::addBackendRows(); }
    // Fills a template to five pages, prints it to a PDF, checks the label's place in editor
    // pixels and saves. The PDF is then read back page by page, and the template is opened again
    // from the database.
    void labelsOnPaper()
    {
        // Without the external program the printed labels cannot be read, so the test is skipped
        // before a fixture is built.
        if (QStandardPaths::findExecutable("pdftotext").isEmpty())
            QSKIP("pdftotext (poppler-utils) is not installed");
        TemplateFixture f;
        QVERIFY2(f.isValid(), qPrintable(f.error()));
        const int gsbh = emptyTemplate(f, 2);
        QTemporaryDir dir;
        const QString pdf = dir.filePath("five.pdf");
        {
            // The inner block destroys this designer before the template is opened again below, so
            // the reopened text and style have to come from the stored row.
            TFm_MbXj designer(nullptr, TDMod::DocumentContextOf(DMod), 0, QString::number(gsbh));
            PageEditor *editor = designer.editor();
            // The loop adds one numbered line at a time and stops as soon as the fifth page
            // exists, so the number of lines need not be known. The check after it catches a jump
            // past five.
            for (int i = 1; editor->pageCount() < 5; ++i)
                editor->insertText(QStringLiteral("第%1行的病程内容\n").arg(i));
            QCOMPARE(editor->pageCount(), 5);
            QPrinter printer(QPrinter::HighResolution);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            QVERIFY(PagePrinter::printAll(*editor, printer));

            // An A4 page of 210 by 297 mm in editor pixels, placed at the origin. The label
            // arguments that follow are style 2, page 3 and a count of 5, which gives the text
            // with both numbers.
            const QRectF page(0, 0, PageSetup::mmToPixels(210), PageSetup::mmToPixels(297));
            const QString label = PageNumberLabel::text(2, 3, 5);
            QCOMPARE(label, QStringLiteral("共 5 页   第 3 页"));
            // The label is centred to within one pixel. Its top is 15 pixels below the start of
            // the 20 mm bottom margin, which is the place it has when no footer is in the way.
            const QRectF r = PageNumberLabel::rect(*editor, page, label);
            QVERIFY(qAbs(r.center().x() - page.center().x()) <= 1);
            QCOMPARE(r.top(), page.bottom() - PageSetup::mmToPixels(20) + 15);

            action(designer, "Save1")->trigger();
            QVERIFY(!editor->isModified());
        }
        // The printed pages are checked one by one, so a label missing from a single page, or one
        // carrying another page's number, fails with that page's last 80 characters in the output.
        for (int p = 1; p <= 5; ++p) {
            // pdftotext drops the blanks between the characters; the text itself is compared above.
            const QString text = pdfText(pdf, p).remove(QRegularExpression("\\s"));
            QVERIFY2(text.endsWith(QStringLiteral("共5页第%1页").arg(p)), qPrintable(text.right(80)));
            // The label's words lie in the bottom margin, centred on the page (595 points wide).
            const QString boxes = pdfText(pdf, p, {"-bbox"});
            // The groups capture xMin, yMin and xMax in that order, while yMax is matched without
            // being captured, so group 3 is the right edge. The pattern contains a bracket
            // followed by a quote, which would end a plain raw string, hence the "re" delimiter.
            QRegularExpression word(R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="[\d.]+">)re");
            // These start values are deliberately the wrong way round: if no word lies in the
            // margin, right stays below left and the check after the loop fails.
            double left = 1e9, right = -1;
            for (auto m = word.globalMatch(boxes); m.hasNext();) {
                const auto w = m.next();
                // Coordinates are in points and grow downwards. 20 mm is 20 / 25.4 * 72 = 56.7
                // points, so on a page 842 points high a word belongs to the bottom margin when
                // its top is below about 785.3.
                if (w.captured(2).toDouble() > 842 - 20 / 25.4 * 72) {
                    left = qMin(left, w.captured(1).toDouble());
                    right = qMax(right, w.captured(3).toDouble());
                }
            }
            QVERIFY2(right > left, qPrintable(QString::number(p)));
            // The middle between the leftmost and rightmost edge must be within 3 points of 297.5,
            // so 294.5 to 300.5 is accepted.
            QVERIFY2(qAbs((left + right) / 2 - 595.0 / 2) < 3, qPrintable(QString::number((left + right) / 2)));
        }
        QCOMPARE(f.value(gsbh, "Sort").toInt(), 2);
        QVERIFY(f.value(gsbh, "GsRl").toByteArray().size() > 100);
        // The reopened template must have the typed lines, the same five pages and the stored
        // style checked in the menu.
        TFm_MbXj reopened(nullptr, TDMod::DocumentContextOf(DMod), 0, QString::number(gsbh));
        QVERIFY(reopened.editor()->document()->area(EditorArea::Body)->toPlainText().contains("第7行的病程内容"));
        QCOMPARE(reopened.editor()->pageCount(), 5);
        QVERIFY(action(reopened, "N_PageAll")->isChecked());
    }

    // The label keeps clear of a footer that holds text, on screen and on paper, and of the frame of
    // a footer being edited; below a footer it stays on the page. Without a footer it keeps its place
    // 15 pixels below the top of the bottom margin.
    void labelClearOfTheFooter_data()
    {
        // There is no backend column because the test passes the backend to its fixture directly.
        // The second case leaves the footer empty but active, so a frame is present although there
        // is no text.
        QTest::addColumn<QString>("footer");
        QTest::addColumn<bool>("editing");
        QTest::newRow("no footer") << "" << false;
        QTest::newRow("empty footer edited") << "" << true;
        QTest::newRow("footer text") << "科室：内科" << false;
        QTest::newRow("two footer lines") << "科室：内科\n电话：1234" << false;
    }
    // Puts the designer into one of the footer states, asks for the label's rectangle on a
    // one-page document and compares it with a footer frame worked out independently from the page
    // setup and the footer's height.
    void labelClearOfTheFooter()
    {
        QFETCH(QString, footer);
        QFETCH(bool, editing);
        TemplateFixture f("sqlite", "doctordesk");
        QVERIFY2(f.isValid(), qPrintable(f.error()));
        TFm_MbXj designer(nullptr, TDMod::DocumentContextOf(DMod), 0, QString::number(emptyTemplate(f, 2)));
        PageEditor *editor = designer.editor();
        if (!footer.isEmpty() || editing) {
            // insertText writes into the active area, so the footer has to be made active first.
            editor->setActiveArea(EditorArea::Footer);
            editor->insertText(footer);
        }
        // The body is made active again unless the case is about a footer being edited; in that
        // case the footer stays active while the label is placed.
        if (!editing)
            editor->setActiveArea(EditorArea::Body);
        const PageSetup &setup = editor->document()->pageSetup();
        const QRectF page(0, 0, PageSetup::mmToPixels(setup.widthMm), PageSetup::mmToPixels(setup.heightMm));
        const QRectF label = PageNumberLabel::rect(*editor, page, PageNumberLabel::text(2, 1, 1));
        if (footer.isEmpty() && !editing) {
            QCOMPARE(label.top(), page.bottom() - PageSetup::mmToPixels(setup.bottomMm) + 15);
            return;
        }
        const double footerBottom = page.bottom() - PageSetup::mmToPixels(setup.footerMm);
        // The frame ends footerMm above the page's bottom edge and grows upwards with its content.
        // It is taken as at least 20 pixels high, so an empty footer under edit still occupies
        // space the label has to avoid.
        const double footerHeight = qMax(20.0, editor->document()->area(EditorArea::Footer)->size().height());
        const QRectF frame(page.left(), footerBottom - footerHeight, page.width(), footerHeight);
        // Rectangles that merely share an edge do not intersect in Qt, so a label placed directly
        // against the frame passes.
        QVERIFY2(!label.intersects(frame), qPrintable(QString("label %1..%2, footer %3..%4")
                                                          .arg(label.top()).arg(label.bottom())
                                                          .arg(frame.top()).arg(frame.bottom())));
        // Moving clear of a tall footer must not push the label off the paper.
        QVERIFY(label.bottom() <= page.bottom());
    }

    // Numeric entries expect mode 0 and their own number as the percentage. The page width and
    // full page entries expect modes 1 and 2; their percentage is given as -1, which tells the
    // test not to compare it.
    void zoomBox_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<int>("mode"); // PageEditor::ZoomMode
        QTest::addColumn<int>("percent");
        for (const QString &b : TestDatabase::backendNames()) {
            for (const char *e : {"25", "50", "75", "100", "150", "200", "500"})
                QTest::newRow(qPrintable(b + ": " + e)) << b << e << 0 << QString::fromLatin1(e).toInt();
            QTest::newRow(qPrintable(b + ": page width")) << b << "页宽" << 1 << -1;
            QTest::newRow(qPrintable(b + ": full page")) << b << "满屏" << 2 << -1;
        }
    }
    // Checks both directions of the link: choosing an entry sets the editor's zoom, and a zoom set
    // on the editor moves the box to the matching entry.
    void zoomBox()
    {
        QFETCH(QString, entry);
        QFETCH(int, mode);
        QFETCH(int, percent);
        TemplateFixture f;
        QVERIFY2(f.isValid(), qPrintable(f.error()));
        TFm_MbXj designer(nullptr, TDMod::DocumentContextOf(DMod), 0, QString::number(emptyTemplate(f, 0)));
        designer.resize(1024, 768);
        auto *box = designer.findChild<QComboBox *>("cmbZoom");
        QVERIFY(box);
        const int index = box->findText(entry);
        box->setCurrentIndex(index);
        // Setting the index from code does not emit activated, which Qt reserves for a choice by
        // the user, so the signal is emitted by hand.
        emit box->activated(index);
        QCOMPARE(int(designer.editor()->zoomMode()), mode);
        if (percent > 0)
            QCOMPARE(designer.editor()->zoomPercent(), percent);
        // And back: a zoom of the editor selects its entry, or none.
        designer.editor()->setZoomPercent(100);
        QCOMPARE(box->currentText(), QStringLiteral("100"));
        // 120 is not among the entries, so the box must show no selection rather than keep the
        // previous 100.
        designer.editor()->setZoomPercent(120);
        QCOMPARE(box->currentIndex(), -1);
        // Cases with a numeric entry have no fitting mode of their own and use mode 2 here. Mode 1
        // must select the last entry but one and mode 2 the last, so the order of these two
        // entries in the box matters.
        designer.editor()->setZoomMode(PageEditor::ZoomMode(mode == 0 ? 2 : mode));
        QCOMPARE(box->currentIndex(), mode == 1 ? box->count() - 2 : box->count() - 1);
    }

    // The font boxes follow the caret's style and convert the selection; a size that is no number is 10.
    void fontBoxes_data() { TestDatabase::addBackendRows(); }
    // First compares the size box with the style at the caret, then changes the size of selected
    // text twice through the box and reads the result from the document's items.
    void fontBoxes()
    {
        TemplateFixture f;
        QVERIFY2(f.isValid(), qPrintable(f.error()));
        TFm_MbXj designer(nullptr, TDMod::DocumentContextOf(DMod), 0, QString::number(emptyTemplate(f, 0)));
        PageEditor *editor = designer.editor();
        auto *size = designer.findChild<QComboBox *>("cmbFontSize");
        StyleTable *styles = editor->document()->styles();
        QCOMPARE(size->currentText(), QString::number(styles->textStyle(editor->currentTextStyle()).sizePt));
        editor->insertText("血压正常");
        // Looks for an item whose text is exactly the inserted words and returns the size of its
        // style. If the text is missing or was split into several items, it returns -1, which
        // matches none of the expected sizes.
        auto sizeOfText = [&] {
            for (const DocumentItem &item : editor->document()->items(EditorArea::Body))
                if (item.text() == QStringLiteral("血压正常"))
                    return styles->textStyle(item.styleNo()).sizePt;
            return -1.0;
        };
        editor->selectAll();
        size->setEditText("abc");
        // setEditText only fills the box; the size is applied when Enter is pressed in its line
        // edit, so that signal is emitted here.
        emit size->lineEdit()->returnPressed();
        QCOMPARE(sizeOfText(), 10.0);
        editor->selectAll();
        size->setEditText("16");
        emit size->lineEdit()->returnPressed();
        QCOMPARE(sizeOfText(), 16.0);
    }

    // "存为数据组" binds the table at the caret to the chosen data group; outside a table it does nothing.
    void saveAsDataGroup_data() { TestDatabase::addBackendRows(); }
    // Triggers the same command twice, first with the caret in plain text and then at a new table,
    // so one dialog handler serves both and shows by its result whether the dialog appeared.
    void saveAsDataGroup()
    {
        TemplateFixture f;
        QVERIFY2(f.isValid(), qPrintable(f.error()));
        TFm_MbXj designer(nullptr, TDMod::DocumentContextOf(DMod), 0, QString::number(emptyTemplate(f, 0)));
        PageEditor *editor = designer.editor();
        editor->insertText("血常规");
        QString picked;
        // The handler runs while the command is being triggered: it takes the first row, remembers
        // the id kept in that cell's user data and confirms. If the dialog never opens, picked
        // stays empty, which is the expected result of the first trigger.
        auto choose = whenShown("fm_datagroupset", [&](QWidget *dialog) {
            auto *grid = dialog->findChild<QTableWidget *>("DBGrid1");
            grid->selectRow(0);
            picked = grid->item(0, 0)->data(Qt::UserRole).toString();
            dialog->findChild<QPushButton *>("btn_ok")->click();
        });
        action(designer, "pmDataGroup")->trigger();
        QCOMPARE(picked, QString());
        editor->insertText("\n");
        editor->insertTable(2, 2);
        // The command works on the item at the caret, so the caret must be at the table after the
        // insertion. The chosen id is then expected in that item's tag.
        QVERIFY(editor->caretItem().isTable());
        action(designer, "pmDataGroup")->trigger();
        QVERIFY(!picked.isEmpty());
        QCOMPARE(editor->caretItem().tag(), picked);
        QCOMPARE(f.messages().texts(), QStringList{"设置成功"});
    }

    // Modes 1 and 2 design a stored header or footer and close with OK once it is saved.
    void headerAndFooter_data()
    {
        // The mode selects the window title here and also decides the kind value of the row the
        // test inserts.
        QTest::addColumn<QString>("backend");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("caption");
        for (const QString &b : TestDatabase::backendNames()) {
            QTest::newRow(qPrintable(b + ": header")) << b << 1 << "页眉设计";
            QTest::newRow(qPrintable(b + ": footer")) << b << 2 << "页脚设计";
        }
    }
    // Stores a small document under the code H1, opens it for design, adds text and saves, then
    // loads the stored content into a fresh document to see the change.
    void headerAndFooter()
    {
        QFETCH(int, mode);
        QFETCH(QString, caption);
        TemplateFixture f;
        QVERIFY2(f.isValid(), qPrintable(f.error()));
        // A header or footer is stored as a page document of its own, with its text in the body
        // area. That is why the designer's body is checked below and not its header or footer
        // area.
        PageDocument stored;
        QTextCursor at(stored.area(EditorArea::Body));
        stored.insertText(at, "某某医院", 0);
        // kind is one less than the mode: 0 for a header (mode 1) and 1 for a footer (mode 2).
        QVERIFY(f.database().exec("insert into EMR_PAGEHEADERFOOTERMARK (DocCode, DocName, DocContent, jibie, kind) "
                                  "values ('H1', '院徽', :content, 0, :kind)",
                                  {{":content", DocumentStream::save(stored)}, {":kind", mode - 1}}));
        TFm_MbXj designer(nullptr, TDMod::DocumentContextOf(DMod), mode, "H1");
        QCOMPARE(designer.windowTitle(), caption);
        QCOMPARE(designer.editor()->document()->area(EditorArea::Body)->toPlainText(), QStringLiteral("某某医院"));
        designer.editor()->insertText("第一分院");
        action(designer, "Save1")->trigger();
        QCOMPARE(designer.result(), int(QDialog::Accepted));
        TQuery query;
        f.program().db().ExecSql(query, "select DocContent from EMR_PAGEHEADERFOOTERMARK where DocCode = 'H1'");
        PageDocument reread;
        QVERIFY(DocumentStream::load(reread, query.AsBytes("DocContent")));
        QVERIFY(reread.area(EditorArea::Body)->toPlainText().contains("第一分院"));
    }

    void closingQuestion_data() { TestDatabase::addBackendRows(); }
    // An untouched template closes at once without a message. After a change of page-number style
    // alone, the question is asked and, with the fixture's answer, the dialog stays open, so
    // rejected is not emitted.
    void closingQuestion()
    {
        TemplateFixture f;
        QVERIFY2(f.isValid(), qPrintable(f.error()));
        TFm_MbXj designer(nullptr, TDMod::DocumentContextOf(DMod), 0, QString::number(emptyTemplate(f, 0)));
        QSignalSpy closed(&designer, &QDialog::rejected);
        designer.reject();
        QCOMPARE(closed.count(), 1);
        QCOMPARE(f.messages().texts(), QStringList());
        TFm_MbXj second(nullptr, TDMod::DocumentContextOf(DMod), 0, QString::number(emptyTemplate(f, 0)));
        QSignalSpy secondClosed(&second, &QDialog::rejected);
        action(second, "N_PageOnly")->trigger();
        second.reject();
        QCOMPARE(f.messages().texts(), QStringList{"模板没有保存，确定退出?"});
        QCOMPARE(secondClosed.count(), 0);
    }

    // The keyword menu opens the element-group editor in every program but doctordesk.
    void groupEditorCommand_data()
    {
        TestDatabase::addBackendColumn();
        QTest::addColumn<QString>("program");
        QTest::addColumn<bool>("offered");
        for (const QString &b : TestDatabase::backendNames()) {
            QTest::newRow(qPrintable(b + "/doctordesk")) << b << "doctordesk" << false;
            for (const char *program : {"admindesk", "recorddesk", "warddesk", "nursedesk"})
                QTest::newRow(qPrintable(b + '/' + program)) << b << program << true;
        }
    }
    // The command must be absent in doctordesk and present in the other programs, where it also
    // has to sit in the keyword menu and open its editor.
    void groupEditorCommand()
    {
        QFETCH(QString, program);
        QFETCH(bool, offered);
        TemplateFixture f(program);
        QVERIFY2(f.isValid(), qPrintable(f.error()));
        TFm_MbXj designer(nullptr, TDMod::DocumentContextOf(DMod), 0, QString::number(emptyTemplate(f, 0)));
        QAction *command = designer.findChild<QAction *>("actGroupEdit");
        QCOMPARE(command != nullptr, offered);
        // Absence was the expected result for this case, so nothing is left to trigger.
        if (!command)
            return;
        QCOMPARE(command->text(), QStringLiteral("元素组编辑"));
        QVERIFY(designer.findChild<QMenu *>("mitKeyword")->actions().contains(command));
        bool opened = false;
        // The handler notes that the editor appeared and closes it again at once, so that
        // triggering the command returns. The flag is read directly afterwards.
        auto watch = whenShown(QStringLiteral("fm_GroupEdt"), [&](QWidget *editor) {
            opened = true;
            static_cast<QDialog *>(editor)->reject();
        });
        command->trigger();
        QVERIFY(opened);
    }

    // recorddesk's main menus carry the editor's items without their commands; its tool bars keep them.
    void stockMenuItems_data()
    {
        TestDatabase::addBackendColumn();
        QTest::addColumn<QString>("program");
        QTest::addColumn<bool>("commands");
        for (const QString &b : TestDatabase::backendNames())
            QTest::newRow(qPrintable(b + "/doctordesk")) << b << "doctordesk" << true;
        for (const QString &b : TestDatabase::backendNames())
            QTest::newRow(qPrintable(b + "/recorddesk")) << b << "recorddesk" << false;
    }
    // Compares the edit menu's item with the editor's own action. In recorddesk the item has the
    // same caption but is a different action, so triggering it must select nothing.
    void stockMenuItems()
    {
        QFETCH(QString, program);
        QFETCH(bool, commands);
        TemplateFixture f(program);
        QVERIFY2(f.isValid(), qPrintable(f.error()));
        TFm_MbXj designer(nullptr, TDMod::DocumentContextOf(DMod), 0, QString::number(emptyTemplate(f, 0)));
        // There has to be text to select; on an empty page the working command could not be told
        // apart from the one without effect.
        designer.editor()->insertText("查体合作");
        QAction *selectAll = action(designer, "rvActionSelectAll1");
        QAction *line = action(designer, "rvActionInsertHLine1");
        // The menu is found by its title and the item by its caption. Searching the menu for the
        // action itself would fail in recorddesk, where the menu holds another action with that
        // caption.
        QMenu *edit = nullptr;
        for (QMenu *m : designer.findChildren<QMenu *>())
            if (m->title() == QStringLiteral("编辑"))
                edit = m;
        QVERIFY(edit);
        QAction *item = nullptr;
        for (QAction *a : edit->actions())
            if (a->text() == selectAll->text())
                item = a;
        QVERIFY(item);
        QCOMPARE(item == selectAll, commands);
        item->trigger();
        QCOMPARE(designer.editor()->hasSelection(), commands);
        QCOMPARE(designer.findChild<QMenu *>("mitInsert")->actions().contains(line), commands);
        QVERIFY(designer.findChild<QToolBar *>("tbMain")->actions().contains(action(designer, "rvActionCut1")));
    }

    // "打印预览" of each program's copy: the print preview, the view switched with or without the back
    // colours hidden, or nothing.
    void previewMenu_data()
    {
        TestDatabase::addBackendColumn();
        QTest::addColumn<QString>("program");
        QTest::addColumn<bool>("dialog");
        QTest::addColumn<bool>("preview");
        QTest::addColumn<bool>("coloursHidden");
        // At most one of dialog and preview is true in a row, and the back colours are hidden only
        // together with the preview. A row with all three false expects the command to have no
        // visible effect.
        const struct {
            const char *program;
            bool dialog, preview, coloursHidden;
        } cases[] = {
            {"doctordesk", true, false, false}, {"admindesk", false, true, false}, {"nursedesk", false, true, true},
            {"recorddesk", false, false, false}, {"warddesk", false, false, false},
        };
        for (const QString &b : TestDatabase::backendNames())
            for (const auto &c : cases)
                QTest::newRow(qPrintable(b + "/" + c.program))
                    << b << QString(c.program) << c.dialog << c.preview << c.coloursHidden;
    }
    void previewMenu()
    {
        QFETCH(QString, program);
        QFETCH(bool, dialog);
        QFETCH(bool, preview);
        QFETCH(bool, coloursHidden);
        TemplateFixture f(program);
        QVERIFY2(f.isValid(), qPrintable(f.error()));
        TFm_MbXj designer(nullptr, TDMod::DocumentContextOf(DMod), 0, QString::number(emptyTemplate(f, 0)));
        StyleTable &styles = *designer.editor()->document()->styles();
        // Style 0 gets a yellow back colour before the command runs, so hiding shows up as an
        // invalid colour and restoring as the same yellow.
        TextStyle marked = styles.textStyle(0);
        marked.backColor = QColor(255, 255, 0);
        styles.setTextStyle(0, marked);

        QString shownTitle;
        QTimer watch;
        // A modal preview holds up the trigger call until it is closed, so a timer firing every 10
        // ms inside its event loop notes the title and rejects it. If no such dialog opens, the
        // title stays empty.
        connect(&watch, &QTimer::timeout, [&] {
            if (auto *shown = qobject_cast<QPrintPreviewDialog *>(QApplication::activeModalWidget())) {
                shownTitle = shown->windowTitle();
                shown->reject();
            }
        });
        watch.start(10);
        action(designer, "PrintPreview1")->trigger();
        watch.stop();
        QCOMPARE(shownTitle, dialog ? QStringLiteral("打印预览") : QString());
        QCOMPARE(designer.editor()->isPreview(), preview);
        QCOMPARE(styles.textStyle(0).backColor.isValid(), !coloursHidden);
        // A second trigger leaves the preview and must bring back the exact colour, also in
        // nursedesk where it had been hidden.
        if (preview) {
            action(designer, "PrintPreview1")->trigger();
            QVERIFY(!designer.editor()->isPreview());
            QCOMPARE(styles.textStyle(0).backColor, QColor(255, 255, 0));
        }
        QCOMPARE(f.messages().texts(), QStringList());
    }

    // admindesk's "另存为" stores the page as a new template through the attribute dialog.
    void saveAsNewTemplate_data() { TestDatabase::addBackendRows(); }
    // Types into an empty template, saves it under another name and checks both rows: the new one
    // has the text, and the one that was opened is left as it was.
    void saveAsNewTemplate()
    {
        TemplateFixture f("admindesk");
        QVERIFY2(f.isValid(), qPrintable(f.error()));
        const int gsbh = emptyTemplate(f, 0);
        TFm_MbXj designer(nullptr, TDMod::DocumentContextOf(DMod), 0, QString::number(gsbh));
        designer.editor()->insertText("另存的正文");
        // Fills in the attribute dialog when it appears. The combo box entry is chosen by its data
        // value, so the test does not depend on the order of the entries.
        auto answer = whenShown("fm_mdsx", [](QWidget *form) {
            form->findChild<QLineEdit *>("Edit1")->setText("另存模板");
            auto *items = form->findChild<QComboBox *>("cb_ywy");
            items->setCurrentIndex(items->findData("11"));
            form->findChild<QPushButton *>("bu_ok")->click();
        });
        action(designer, "tbSaveAs")->trigger();
        QCOMPARE(f.messages().texts(), QStringList{"保存成功！"});
        TQuery query;
        f.program().db().ExecSql(query, "select gsbh, GsRL from Emr_BlGSNew where GsMc = '另存模板'");
        QCOMPARE(query.RecordCount(), 1);
        // A different number shows that a row was added and the opened template was not renamed.
        // Its content is still null at the end, so the typed text went to the new row alone.
        QVERIFY(query.AsInteger("gsbh") != gsbh);
        PageDocument stored;
        QVERIFY(DocumentStream::load(stored, query.AsBytes("GsRL")));
        QVERIFY(stored.area(EditorArea::Body)->toPlainText().contains("另存的正文"));
        QVERIFY(f.value(gsbh, "GsRL").toString() == "<null>");
    }
    void saveAsOnlyInAdmindesk_data() { TestDatabase::addBackendRows(); }
    // Uses findChild directly because null is the wanted answer here; the action helper would
    // abort the run.
    void saveAsOnlyInAdmindesk()
    {
        TemplateFixture f("doctordesk");
        QVERIFY2(f.isValid(), qPrintable(f.error()));
        TFm_MbXj designer(nullptr, TDMod::DocumentContextOf(DMod), 0, QString::number(emptyTemplate(f, 0)));
        QCOMPARE(designer.findChild<QAction *>("tbSaveAs"), nullptr);
    }

    // In admindesk a key pressed in protected text types unprotected text; elsewhere the protection stays.
    void typingInProtectedText_data()
    {
        TestDatabase::addBackendColumn();
        QTest::addColumn<QString>("program");
        QTest::addColumn<bool>("protectedAfter");
        for (const QString &b : TestDatabase::backendNames())
            QTest::newRow(qPrintable(b + "/admindesk")) << b << "admindesk" << false;
        for (const QString &b : TestDatabase::backendNames())
            QTest::newRow(qPrintable(b + "/doctordesk")) << b << "doctordesk" << true;
    }
    // Inserts protected text, presses a key that types nothing and then one that does, and looks
    // at the style of the resulting items after each.
    void typingInProtectedText()
    {
        QFETCH(QString, program);
        QFETCH(bool, protectedAfter);
        TemplateFixture f(program);
        QVERIFY2(f.isValid(), qPrintable(f.error()));
        TFm_MbXj designer(nullptr, TDMod::DocumentContextOf(DMod), 0, QString::number(emptyTemplate(f, 0)));
        PageEditor *editor = designer.editor();
        StyleTable *styles = editor->document()->styles();
        // The protected style is a copy of style 0 with both flags set. It is entered in the style
        // table and made current before the insertion, so the inserted text takes it.
        TextStyle locked = styles->textStyle(0);
        locked.protectModify = true;
        locked.protectDelete = true;
        editor->setCurrentTextStyle(styles->findOrAppendTextStyle(locked));
        editor->insertText("主诉：");
        // Shift+Left only extends the selection, so the text must remain protected afterwards in
        // both programs.
        QTest::keyClick(editor, Qt::Key_Left, Qt::ShiftModifier);
        for (const DocumentItem &item : editor->document()->items(EditorArea::Body))
            if (item.text().contains(QStringLiteral("主诉")))
                QVERIFY(styles->textStyle(item.styleNo()).protectModify);
        // End drops the selection and puts the caret after the protected text, so the typed letter
        // is added and replaces nothing.
        QTest::keyClick(editor, Qt::Key_End);
        QTest::keyClicks(editor, "x");
        // Without this flag the loop would pass even if the letter had been swallowed. It must
        // arrive in both programs; they differ in whether its style is protected.
        bool found = false;
        for (const DocumentItem &item : editor->document()->items(EditorArea::Body))
            if (item.text().contains('x')) {
                found = true;
                QCOMPARE(styles->textStyle(item.styleNo()).protectModify, protectedAfter);
            }
        QVERIFY(found);
    }

    // A save the database refuses, of the body or of the page-number form stored with it, says so
    // once as a warning, in words naming the table with the driver's text after them, never
    // "保存成功！"; nothing is stored (body and form are one transaction) and the text stays to be saved.
    void refusedSave_data()
    {
        // The refused column is a condition on the updated row. For the page-number cases it
        // matches the form the test is about to save: new.Sort = 1 in doctordesk and
        // new.showpageno = 1 in nursedesk.
        TestDatabase::addBackendColumn();
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("refused");
        for (const QString &backend : TestDatabase::backendNames()) {
            QTest::newRow(qPrintable(backend + " doctordesk body")) << backend << "doctordesk" << "";
            QTest::newRow(qPrintable(backend + " nursedesk body")) << backend << "nursedesk" << "";
            QTest::newRow(qPrintable(backend + " nursedesk page numbers")) << backend << "nursedesk" << "new.showpageno = 1";
            QTest::newRow(qPrintable(backend + " doctordesk page numbers")) << backend << "doctordesk" << "new.Sort = 1";
        }
    }
    // Changes text and page-number form together, saves against a database set to refuse, and then
    // checks the message, the stored row and the editor's state.
    void refusedSave()
    {
        QFETCH(QString, program);
        QFETCH(QString, refused);
        TemplateFixture f(program);
        QVERIFY2(f.isValid(), qPrintable(f.error()));
        const int gsbh = emptyTemplate(f, 2);
        // The refusal is set up after emptyTemplate, which itself updates this table and could
        // otherwise be refused too.
        QVERIFY2(refuse(f.database(), "update", "Emr_BlGSNew", refused), qPrintable(f.database().error()));
        TFm_MbXj designer(nullptr, TDMod::DocumentContextOf(DMod), 0, QString::number(gsbh));
        designer.editor()->insertText(QStringLiteral("新写的内容"));
        // Where the program has this flag, triggering it asks for showPageNo 1. Where it is
        // missing, findChild returns null and the step is passed over.
        if (QAction *flag = designer.findChild<QAction *>("N_ShowPageNo"))
            flag->trigger();
        // doctordesk: "< 第 页>" in place of the stored "<共 页 第 页>".
        for (QAction *style : designer.findChildren<QAction *>())
            if (style->text() == QStringLiteral("< 第 页>"))
                style->trigger();
        // Cleared just before the save, so the count of one covers the save alone.
        f.messages().clear();
        action(designer, "Save1")->trigger();
        QCOMPARE(f.messages().count(), 1);
        const MessageRequest shown = f.messages().requests().first();
        QVERIFY2(shown.text.startsWith(QStringLiteral("保存失败：修改表“Emr_BlGSNew”的数据失败："))
                     && shown.text.contains("refused by the test"),
                 qPrintable(shown.text));
        QCOMPARE(shown.icon, MessageIcon::Warning);
        // All three stored values must be as they were before the save: no content, showPageNo 0
        // and the Sort of 2 given at the start. A changed value here would mean that part of the
        // save had gone through.
        QCOMPARE(f.value(gsbh, "GsRl").toString(), QStringLiteral("<null>"));
        QCOMPARE(f.value(gsbh, "showPageNo").toInt(), 0);
        QCOMPARE(f.value(gsbh, "Sort").toInt(), 2);
        QVERIFY(designer.editor()->isModified());
    }

    // nursedesk keeps one page-number form, stored in showPageNo, and says when the save worked.
    void showFlag_data() { TestDatabase::addBackendRows(); }
    // Opens a template with Sort 2 in nursedesk, where the flag must start unchecked because Sort
    // has no part in it. Saving then sets showPageNo to 1 and leaves Sort at 2.
    void showFlag()
    {
        TemplateFixture f("nursedesk");
        QVERIFY2(f.isValid(), qPrintable(f.error()));
        const int gsbh = emptyTemplate(f, 2);
        TFm_MbXj designer(nullptr, TDMod::DocumentContextOf(DMod), 0, QString::number(gsbh));
        // nursedesk offers neither the two page-number items nor the zoom box, so both lookups
        // have to return null.
        QCOMPARE(designer.findChild<QAction *>("N_PageAll"), nullptr);
        QCOMPARE(designer.findChild<QComboBox *>("cmbZoom"), nullptr);
        QAction *flag = action(designer, "N_ShowPageNo");
        QVERIFY(!flag->isChecked());
        flag->trigger();
        QCOMPARE(designer.PageNumberStyle(), 1);
        action(designer, "Save1")->trigger();
        QCOMPARE(f.value(gsbh, "showPageNo").toInt(), 1);
        QCOMPARE(f.value(gsbh, "Sort").toInt(), 2);
        QCOMPARE(f.messages().texts(), QStringList{"保存成功！"});
        // A zoom requested from code has no effect here: the editor stays at 100 percent.
        designer.editor()->setZoomPercent(150);
        QCOMPARE(designer.editor()->zoomPercent(), 100);
    }
};

// Creates the application object the widgets need and runs the slots above. The moc output is
// included below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestTemplateDesigner)
#include "test_templatedesigner.moc"
