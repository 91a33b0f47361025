/*
 * Exercises the page commands of CEmr on editors that are never shown, with dialogs answered by
 * callbacks. Because a command returns only after its dialog has closed, whenShown() or the file
 * dialog responder is set up first, and the callback fills in and closes the dialog. What a
 * callback sees goes into local variables, and the checks follow once the command is back. Preview
 * is the one command here that keeps state between calls: CEmr remembers the colours it hid until
 * they are restored.
 */
#include "document/services/cemr.h"
#include "core/datamodule/tdmod.h"
#include "document/filedialogs.h"
#include "editor/dialogs/Frm_PageSetUp.h"
#include "frame/programparts/programparts.h"
#include "tests/support/programfixture.h"
#include "tests/support/testfiles.h"

#include "core/db/tdatabase.h"
#include "core/db/tquery.h"
#include "pageeditor/model/documentstream.h"
#include "pageeditor/model/pagedocument.h"
#include "pageeditor/model/styletable.h"
#include "pageeditor/pageeditor.h"

#include <QBuffer>
#include <QComboBox>
#include <QDialog>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

// Preview and its back colours, the header and footer store on both back ends, the page set-up
// applied to the page, and pictures and symbols inserted at the caret.
class TestPageCommands : public QObject {
    Q_OBJECT
private slots:
    void previewTwiceRestoresEveryColour();
    void savedColoursBelongToTheirTable();
    void headerFooter_data() { TestDatabase::addBackendRows(); }
    void headerFooter();
    void marginText_data();
    void marginText();
    void pageSetupApplies_data();
    void pageSetupApplies();
    void pageSetupCancelAndRefusal();
    void insertPictureFile_data();
    void insertPictureFile();
    void insertPictureDialog();
    void editPictureInMemory();
    void symbolCancelled();
};

namespace {

// An invalid QColor means that no colour is set.
QColor none() { return QColor(); }

// The two background colours of one text style; the comparison lets QCOMPARE check whole lists of
// them.
struct Colours {
    QColor back, hover;
    bool operator==(const Colours &o) const { return back == o.back && hover == o.hover; }
};

// The position in the list is the style number, so two snapshots also differ when styles were
// added or moved.
QList<Colours> colours(const StyleTable &styles)
{
    QList<Colours> out;
    for (int i = 0; i < styles.textStyleCount(); ++i)
        out << Colours{styles.textStyle(i).backColor, styles.textStyle(i).hoverBackColor};
    return out;
}

// The image is 8 by 6 and deliberately not square, so that a quarter turn shows in its size.
QByteArray imageBytes(const char *format)
{
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// Copies of the picture items in document order; later changes to the editor do not reach them.
QVector<DocumentItem> pictures(const PageEditor &editor)
{
    QVector<DocumentItem> out;
    for (const DocumentItem &item : editor.document()->items(EditorArea::Body))
        if (item.isPicture())
            out << item;
    return out;
}

}

void TestPageCommands::previewTwiceRestoresEveryColour()
{
    PageEditor editor;
    StyleTable &styles = *editor.document()->styles();
    TextStyle hoverOnly = styles.textStyle(0);
    hoverOnly.hoverBackColor = QColor(1, 2, 3);
    // The two added styles carry one colour each, so hiding and restoring must treat the hover
    // colour and the back colour separately.
    styles.appendTextStyle(hoverOnly);
    TextStyle backOnly = styles.textStyle(0);
    backOnly.backColor = QColor(9, 8, 7);
    styles.appendTextStyle(backOnly);
    editor.setCurrentTextStyle(1);
    editor.insertText(QStringLiteral("关键字"));
    // Cleared after the set-up, so that the check at the end tells whether preview itself marks
    // the document as changed.
    editor.setModified(false);
    const QList<Colours> before = colours(styles);
    CEmr emr(TDMod::DocumentContextOf(DMod));
    // The second round would show colours lost in the first one, or entries left over in the saved
    // list.
    for (int round = 0; round < 2; ++round) {
        emr.TogglePreview(editor);
        QVERIFY(editor.isPreview());
        for (const Colours &c : colours(styles))
            QVERIFY(c == (Colours{none(), none()}));
        // Keywords, Modify, hover only, back only: the plain style is not remembered.
        QCOMPARE(emr.SavedColours().size(), 4);
        emr.TogglePreview(editor);
        QVERIFY(!editor.isPreview());
        QCOMPARE(colours(styles), before);
        QVERIFY(emr.SavedColours().isEmpty());
    }
    QVERIFY(!editor.isModified());

    // A sheet without colours remembers nothing and leaving preview changes nothing.
    PageEditor plain;
    // The new sheet brings coloured styles of its own, so it is emptied and given one default
    // style.
    plain.document()->styles()->clear();
    plain.document()->styles()->appendTextStyle(TextStyle());
    emr.TogglePreview(plain);
    QVERIFY(emr.SavedColours().isEmpty());
    emr.TogglePreview(plain);
    QCOMPARE(colours(*plain.document()->styles()), (QList<Colours>{{none(), none()}}));
}

void TestPageCommands::savedColoursBelongToTheirTable()
{
    PageEditor editor;
    CEmr emr(TDMod::DocumentContextOf(DMod));
    {
        // The inner block destroys this editor and its style table while emr still holds the
        // colours taken from it.
        auto copy = std::make_unique<PageEditor>();
        emr.HideStyleBackColors(*copy, *copy->document()->styles());
        // A new table has two coloured styles, the same two that make up half of the four in the
        // preview test.
        QCOMPARE(emr.SavedColours().size(), 2);
    }
    // The print copy is gone with its table; its entries are dropped, nothing else changes.
    const QList<Colours> before = colours(*editor.document()->styles());
    // The saved entries must not be applied by style number to this editor, whose table has the
    // same numbers but was never hidden.
    emr.RestoreStyleBackColors(editor);
    QVERIFY(emr.SavedColours().isEmpty());
    QCOMPARE(colours(*editor.document()->styles()), before);
}

void TestPageCommands::headerFooter()
{
    ProgramFixture f("doctordesk");
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    // The row has to exist beforehand, since saving fills in the content of a row and does not add
    // one.
    QVERIFY(f.database().exec("insert into EMR_PAGEHEADERFOOTERMARK (DocCode, DocName, jibie, kind, CJR) "
                              "values ('H01', '页眉', 0, 0, '张三')"));
    CEmr emr(TDMod::DocumentContextOf(DMod));
    PageEditor source;
    source.insertText(QStringLiteral("某某医院住院病历"));
    QVERIFY(emr.SaveHeaderFooter(*source.document(), QStringLiteral("H01")));
    TQuery query;
    QCOMPARE(f.db().ExecSql(query, "select DocContent, DocName from EMR_PAGEHEADERFOOTERMARK where DocCode = 'H01'"), 1);
    // The column holds exactly the bytes that DocumentStream::save() produces, and the name of the
    // row is left as it was.
    QCOMPARE(query.AsBytes("DocContent"), DocumentStream::save(*source.document()));
    QCOMPARE(query.AsString("DocName"), QStringLiteral("页眉"));

    // No row: nothing is written and false comes back.
    QVERIFY(!emr.SaveHeaderFooter(*source.document(), QStringLiteral("H02")));
    QCOMPARE(f.db().ExecSql(query, "select DocCode from EMR_PAGEHEADERFOOTERMARK"), 1);

    PageEditor target;
    target.insertText(QStringLiteral("旧内容"));
    // An unknown code leaves the document as it is, where clearing it would lose the old text. A
    // known code replaces the text and does not append to it.
    emr.LoadHeaderFooter(*target.document(), QStringLiteral("H02"));
    QCOMPARE(target.document()->area(EditorArea::Body)->toPlainText(), QStringLiteral("旧内容"));
    emr.LoadHeaderFooter(*target.document(), QStringLiteral("H01"));
    QCOMPARE(target.document()->area(EditorArea::Body)->toPlainText(), QStringLiteral("某某医院住院病历"));
    QCOMPARE(f.messages().count(), 0);
}

void TestPageCommands::marginText_data()
{
    QTest::addColumn<double>("mm");
    QTest::addColumn<QString>("shown");
    // Margins are shown with at most two decimals and without trailing zeros: 15.004 becomes 15.00
    // and then "15", while 12.346 becomes "12.35".
    QTest::newRow("15.004") << 15.004 << "15";
    QTest::newRow("12.346") << 12.346 << "12.35";
    QTest::newRow("12.5") << 12.5 << "12.5";
    QTest::newRow("15") << 15.0 << "15";
    QTest::newRow("3.96875") << 3.96875 << "3.97";
    QTest::newRow("0") << 0.0 << "0";
}

void TestPageCommands::marginText()
{
    QFETCH(double, mm);
    QFETCH(QString, shown);
    QCOMPARE(CEmr::MarginText(mm), shown);
}

void TestPageCommands::pageSetupApplies_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QList<double>>("margins"); // top, left, right, bottom after OK
    // warddesk's dialog turns the margins with the page; recorddesk's has no orientation handler.
    QTest::newRow("warddesk, width and height") << "warddesk" << QList<double>{12, 20, 13, 15};
    QTest::newRow("recorddesk, paper from the list") << "recorddesk" << QList<double>{13, 12, 15, 20};
}

void TestPageCommands::pageSetupApplies()
{
    QFETCH(QString, program);
    QFETCH(QList<double>, margins);
    ProgramFixture f("sqlite", program, ProgramFixture::NoSkin, MessageButton::Ok);
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    PageEditor editor;
    PageSetup setup = editor.document()->pageSetup();
    // Values with more decimals than the dialog shows, so that the text in its fields can be told
    // from the stored number.
    setup.leftMm = 12.346;
    setup.rightMm = 15.004;
    editor.document()->setPageSetup(setup);
    QStringList shown;
    // The returned handle has to stay in a variable, because the callback is only registered as
    // long as it lives.
    auto answer = whenShown("fm_PageSetUp", [&](QWidget *w) {
        auto *dialog = static_cast<Tfm_PageSetUp *>(w);
        // Collected here and compared later, since a failing QCOMPARE inside the lambda would
        // leave only the lambda and not the test.
        shown << dialog->PageLeft->text() << dialog->PageRight->text() << dialog->PageTop->text()
              << QString::number(dialog->ListPaper->currentIndex()) << dialog->edtwidth->text();
        // The top margin is typed before the orientation is clicked, so in warddesk the new value
        // takes part in the turn and ends up on the right.
        dialog->PageTop->setText("12.5");
        dialog->findChild<QRadioButton *>("RadioGroup1Landscape")->click();
        dialog->ListPaper->setCurrentIndex(2);
        // setCurrentIndex() does not emit activated(), which Qt sends only for a choice by the
        // user, so the signal is sent by hand.
        emit dialog->ListPaper->activated(2);
        dialog->btn1->click();
    });
    CEmr emr(TDMod::DocumentContextOf(DMod));
    emr.PageSetup(editor, nullptr, nullptr, QString());
    QCOMPARE(shown, (QStringList{"12.35", "15", "20", "1", "210"}));
    const PageSetup after = editor.document()->pageSetup();
    QCOMPARE(after.orientation, PageSetup::Orientation::Landscape);
    QCOMPARE(after.paper, PageSetup::Paper::A5);
    // A5 is 148 by 210 mm upright; landscape swaps the two.
    QCOMPARE(after.widthMm, 210.0);
    QCOMPARE(after.heightMm, 148.0);
    // 12.5 rounds up.
    QCOMPARE((QList<double>{after.topMm, after.leftMm, after.rightMm, after.bottomMm}), margins);
    // Screen updates must be on again when the command returns, or the editor would no longer
    // repaint.
    QVERIFY(editor.updatesEnabled());
}

void TestPageCommands::pageSetupCancelAndRefusal()
{
    ProgramFixture f("sqlite", "warddesk", ProgramFixture::NoSkin, MessageButton::Ok);
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    PageEditor editor;
    const PageSetup before = editor.document()->pageSetup();
    bool stayedOpen = false;
    auto answer = whenShown("fm_PageSetUp", [&](QWidget *w) {
        auto *dialog = static_cast<Tfm_PageSetUp *>(w);
        // A numeral in Chinese characters is not accepted as a number, so OK reports it and keeps
        // the dialog open.
        dialog->PageLeft->setText("十五");
        dialog->btn1->click();
        stayedOpen = dialog->isVisible();
        // Closes the dialog that OK left open; without this the call to PageSetup would not
        // return.
        dialog->btn2->click();
    });
    CEmr emr(TDMod::DocumentContextOf(DMod));
    emr.PageSetup(editor, nullptr, nullptr, QString());
    QVERIFY(stayedOpen);
    QCOMPARE(f.messages().texts(), QStringList{QStringLiteral("页边距必须是数字！")});
    // The whole page set-up is compared, so a refused entry followed by cancel may not change any
    // part of it.
    QVERIFY(editor.document()->pageSetup() == before);
    QVERIFY(editor.updatesEnabled());
}

void TestPageCommands::insertPictureFile_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QByteArray>("bytes");
    // The picture name is the file's extension in capitals with its dot, so scan.jpeg gives
    // ".JPEG".
    QTest::addColumn<QString>("name");    // "" when nothing is inserted
    QTest::addColumn<bool>("message");
    QTest::newRow("jpeg") << "scan.jpeg" << 1 << imageBytes("JPEG") << ".JPEG" << false;
    QTest::newRow("bitmap") << "scan.bmp" << 2 << imageBytes("BMP") << ".BMP" << false;
    // Refusals come in two forms: a metafile or a damaged JPEG brings up a message, while kind 5
    // is passed over in silence.
    QTest::newRow("metafile") << "draw.wmf" << 4 << QByteArray("\xd7\xcd\xc6\x9a not read", 14) << "" << true;
    QTest::newRow("broken jpeg") << "bad.jpg" << 1 << QByteArray("no picture") << "" << true;
    QTest::newRow("kind 5") << "scan.bmp" << 5 << imageBytes("BMP") << "" << false;
}

void TestPageCommands::insertPictureFile()
{
    QFETCH(QString, file);
    QFETCH(int, kind);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, name);
    QFETCH(bool, message);
    QTemporaryDir dir;
    const QString path = dir.filePath(file);
    TestFiles::writeAll(path, bytes);
    MessageRecorder messages;
    PageEditor editor;
    CEmr emr(TDMod::DocumentContextOf(DMod));
    // The return value tells whether a picture was inserted, which the data expresses by a name
    // that is not empty.
    QCOMPARE(emr.InsertPictureFile(editor, path, kind), !name.isEmpty());
    const QVector<DocumentItem> inserted = pictures(editor);
    QCOMPARE(inserted.size(), name.isEmpty() ? 0 : 1);
    if (!name.isEmpty()) {
        QCOMPARE(inserted[0].pictureName(), name);
        QCOMPARE(inserted[0].pictureAlign(), PictureAlign::Baseline);
        // The file's bytes are kept as they are and not encoded again.
        QCOMPARE(inserted[0].pictureData(), bytes);
    }
    QCOMPARE(messages.count(), message ? 1 : 0);
}

void TestPageCommands::insertPictureDialog()
{
    QTemporaryDir dir;
    const QString png = dir.filePath("photo.png");
    TestFiles::writeAll(png, imageBytes("PNG"));
    QString caption;
    QStringList answer{png};
    // The lambda holds answer by reference, so assigning to that variable later changes the reply
    // to the next request.
    FileDialogs::setResponder([&](const FileDialogs::Request &request) {
        caption = request.caption;
        return answer;
    });
    MessageRecorder messages;
    PageEditor editor;
    CEmr emr(TDMod::DocumentContextOf(DMod));
    emr.InsertPicture(editor);
    QCOMPARE(caption, QStringLiteral("选择医学图片"));
    // A PNG chosen in the dialog is passed over without a message, although it is a readable
    // picture.
    QVERIFY(pictures(editor).isEmpty());
    QCOMPARE(messages.count(), 0);
    answer = {dir.filePath("scan.JPG")};
    TestFiles::writeAll(answer[0], imageBytes("JPEG"));
    emr.InsertPicture(editor);
    QCOMPARE(pictures(editor).size(), 1);
    QCOMPARE(pictures(editor)[0].pictureName(), QStringLiteral(".JPG"));
    // The responder refers to local variables and would outlive them, so it is removed before they
    // go.
    FileDialogs::setResponder({});
}

void TestPageCommands::editPictureInMemory()
{
    // EditPicture takes its dialog from the installed set, so this must come before the first
    // call.
    DocumentDialogs::Install(ProgramParts::Dialogs());
    PageEditor editor;
    editor.insertText("前");
    editor.insertPictureData(imageBytes("BMP"), "BMP", ".BMP", PictureAlign::Middle);
    editor.insertText("后");
    CEmr emr(TDMod::DocumentContextOf(DMod));
    // Without a selection nothing opens.
    int opened = 0;
    // Nothing should open here; if it does, the callback closes it, and the test fails on the
    // count instead of hanging.
    auto closeIt = whenShown("F_PictureProcc", [&](QWidget *w) {
        ++opened;
        static_cast<QDialog *>(w)->reject();
    });
    emr.EditPicture(editor);
    QCOMPARE(opened, 0);
    // Dropped so that only the next callback answers the same dialog name.
    closeIt.reset();

    const int pictureNo = [&] {
        const QVector<DocumentItem> items = editor.document()->items(EditorArea::Body);
        for (int i = 0; i < items.size(); ++i)
            if (items[i].isPicture())
                return i;
        return -1;
    }();
    QVERIFY(pictureNo >= 0);
    // A picture takes up one position in its item, so offsets 0 to 1 select exactly the picture.
    editor.selectItems(pictureNo, 0, pictureNo, 1);
    auto rotate = whenShown("F_PictureProcc", [&](QWidget *w) {
        ++opened;
        // The reject is queued and runs once control is back in the event loop, after the action
        // below has done its work. With the dialog as context object, the call is discarded if the
        // dialog is destroyed first.
        QMetaObject::invokeMethod(w, [w] { static_cast<QDialog *>(w)->reject(); }, Qt::QueuedConnection);
        w->findChild<QAction *>("ToolButton15")->trigger();
    });
    emr.EditPicture(editor);
    QCOMPARE(opened, 1);
    const QVector<DocumentItem> after = pictures(editor);
    QCOMPARE(after.size(), 1);
    QCOMPARE(after[0].pictureName(), QStringLiteral(".BMP"));
    QCOMPARE(after[0].pictureAlign(), PictureAlign::Middle);
    // The 8 by 6 picture has become 6 by 8, so the turn is kept although the dialog was closed
    // with reject. Name and alignment survive the exchange of the picture.
    QCOMPARE(after[0].picture().size(), QSize(6, 8));
    // Plain text holds U+FFFC in place of the picture; it is removed so that only the surrounding
    // text is compared.
    QCOMPARE(editor.document()->area(EditorArea::Body)->toPlainText().remove(QChar(0xfffc)), QStringLiteral("前后"));
}

void TestPageCommands::symbolCancelled()
{
    ProgramFixture f("sqlite", "warddesk", ProgramFixture::NoSkin, MessageButton::Ok);
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    PageEditor editor;
    editor.insertText("a");
    auto cancel = whenShown("F_INSERTSYMBOL", [](QWidget *w) {
        static_cast<QDialog *>(w)->reject();
    });
    CEmr emr(TDMod::DocumentContextOf(DMod));
    emr.InsertSymbol(editor);
    QCOMPARE(editor.document()->area(EditorArea::Body)->toPlainText(), QStringLiteral("a"));
    // The new handle replaces the cancelling one. This time OK is pressed with no symbol picked,
    // which must insert nothing either.
    cancel = whenShown("F_INSERTSYMBOL", [](QWidget *w) {
        auto *picker = static_cast<QDialog *>(w);
        picker->findChild<QPushButton *>("bu_ok")->click();
    });
    emr.InsertSymbol(editor);
    QCOMPARE(editor.document()->area(EditorArea::Body)->toPlainText(), QStringLiteral("a"));
}

QTEST_MAIN(TestPageCommands)
#include "test_pagecommands.moc"
