/*
 * Drives the picture editor with simulated mouse presses and named actions, then checks the
 * objects in its scene or the bytes it returns. Tests of drawing build a TF_PictureProcc on the
 * stack, load a generated picture, choose a tool and drag, in that order, because the drag draws
 * with the tool chosen before it. Tests of the returned picture call EditPicture, and set a
 * whenShown handler beforehand that acts on the dialog while the call is running. Positions are
 * given in picture coordinates and mapped through the view, so a drawn object may lie off by a
 * rounded pixel.
 */
#include "editor/dialogs/Frm_PictureProcc.h"
#include "editor/dialogs/colorgrid.h"
#include "editor/dialogs/pictureobjects.h"
#include "tests/support/messagerecorder.h"
#include "tests/support/programfixture.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QMimeData>
#include <QtTest>

// Lets the tool travel through the QVariant-based data table that addColumn and QFETCH use in
// nextObject.
Q_DECLARE_METATYPE(PictureTool)

// The picture editor: the next object's pen and brush, drawing into the picture on closing, the
// unchanged picture handed back as it came, one-step undo, the object clipboard, rotation and print.
class TestPictureEditor : public QObject {
    Q_OBJECT
private slots:
    void nextObject_data();
    void nextObject();
    void rectanglePaintedOnClose();
    void unchangedComesBackIdentical();
    void unwritableFormatComesBackAsPng();
    void undoIsOneStep();
    void clipboardPastesMoved();
    void rotateTurnsObjects();
    void printKeepsObjects();
    void zoom();
    void textLabels();
    void fitsOnOpening();
};

namespace {

QByteArray encoded(const QImage &image, const char *format)
{
    // The buffer writes straight into this array, so it holds the whole encoded file once save
    // returns.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

QByteArray whitePng(int w = 200, int h = 100)
{
    // RGB32 carries no transparency and PNG is lossless, so a pixel that is not pure white later
    // must come from drawing. The fill is needed because a new QImage holds undefined pixels.
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::white);
    return encoded(image, "PNG");
}

QGraphicsView *view(TF_PictureProcc &form)
{
    // The name must match the form's view: findChild gives null for an unknown name, and the
    // callers use the result at once.
    return form.findChild<QGraphicsView *>("ImageEn1");
}

// A press at from and a release at to, in picture coordinates.
void drag(TF_PictureProcc &form, const QPointF &from, const QPointF &to, Qt::MouseButton button = Qt::LeftButton)
{
    // The events go to the viewport, the widget through which a graphics view takes its mouse
    // input. mapFromScene rounds to whole viewport pixels, and no move event is sent between press
    // and release.
    QGraphicsView *v = view(form);
    QTest::mousePress(v->viewport(), button, {}, v->mapFromScene(from));
    QTest::mouseRelease(v->viewport(), button, {}, v->mapFromScene(to));
}

void pickFromGrid(TF_PictureProcc &form, const QColor &color, Qt::MouseButton button)
{
    auto *grid = form.findChild<ColorGrid *>("CColorGrid1");
    // The colour must be one the grid offers, as indexOf gives -1 for one it does not hold and
    // there is then no cell to click.
    const int index = ColorGrid::Colors().indexOf(color);
    QTest::mouseClick(grid, button, {}, grid->cellRect(index).center());
}

}

void TestPictureEditor::nextObject_data()
{
    QTest::addColumn<PictureTool>("tool");
    QTest::addColumn<int>("button");
    QTest::addColumn<QColor>("gridColor");   // invalid: no grid choice
    QTest::addColumn<bool>("chooseAgain");   // the tool chosen once more after the grid
    // Styles and the mouse button are stored as int, which needs no registration; nextObject casts
    // them for the drag and the comparisons.
    QTest::addColumn<int>("penStyle");
    QTest::addColumn<QColor>("penColor");
    QTest::addColumn<QColor>("brushColor");
    QTest::addColumn<int>("brushStyle");
    // A default QColor is invalid, which nextObject takes as the sign to leave the grid alone.
    const QColor none;
    const QColor red(Qt::red), black(Qt::black), white(Qt::white);
    const int left = Qt::LeftButton, right = Qt::RightButton;
    QTest::newRow("rectangle") << PictureTool::Rectangle << left << none << false << int(Qt::SolidLine) << black << white << int(Qt::NoBrush);
    QTest::newRow("rectangle, red") << PictureTool::Rectangle << left << red << false << int(Qt::SolidLine) << red << white << int(Qt::NoBrush);
    QTest::newRow("ellipse, right button") << PictureTool::Ellipse << right << red << false << int(Qt::SolidLine) << red << white << int(Qt::NoBrush);
    // The two text rows differ in the mouse button alone: left expects no pen, right expects a
    // solid one.
    QTest::newRow("text, left: no frame") << PictureTool::Text << left << none << false << int(Qt::NoPen) << black << white << int(Qt::NoBrush);
    QTest::newRow("text, right: frame") << PictureTool::Text << right << none << false << int(Qt::SolidLine) << black << white << int(Qt::NoBrush);
    // The grid colour reaches both pen and brush here, while for the rectangle and ellipse it
    // changes the pen and leaves the brush white and clear.
    QTest::newRow("highlighter, red") << PictureTool::Highlighter << left << red << false << int(Qt::SolidLine) << red << red << int(Qt::SolidPattern);
    // The three eraser rows belong together: white at first, then a red pen over a white brush
    // after the grid, then white again once the tool is chosen anew.
    QTest::newRow("eraser") << PictureTool::Eraser << left << none << false << int(Qt::SolidLine) << white << white << int(Qt::SolidPattern);
    QTest::newRow("eraser, red from the grid") << PictureTool::Eraser << left << red << false << int(Qt::SolidLine) << red << white << int(Qt::SolidPattern);
    QTest::newRow("eraser chosen again") << PictureTool::Eraser << left << red << true << int(Qt::SolidLine) << white << white << int(Qt::SolidPattern);
    QTest::newRow("curve, red") << PictureTool::Curve << left << red << false << int(Qt::SolidLine) << red << white << int(Qt::NoBrush);
}

void TestPictureEditor::nextObject()
{
    QFETCH(PictureTool, tool);
    QFETCH(int, button);
    QFETCH(QColor, gridColor);
    QFETCH(bool, chooseAgain);
    QFETCH(int, penStyle);
    QFETCH(QColor, penColor);
    QFETCH(QColor, brushColor);
    QFETCH(int, brushStyle);
    TF_PictureProcc form;
    // The text rows need a label text before an object comes about. The hook supplies one, and
    // returning true accepts it.
    form.AskLabelText = [](QString *text) { *text = QStringLiteral("左肺"); return true; };
    QVERIFY(form.LoadPicture(whitePng(), "PNG"));
    form.show();
    form.ChooseTool(tool);
    // The grid click has to follow ChooseTool, because choosing a tool can set the colours itself,
    // as the eraser rows show.
    if (gridColor.isValid()) {
        pickFromGrid(form, gridColor, Qt::LeftButton);
        QCOMPARE(form.PenSwatch(), gridColor);
    }
    if (chooseAgain)
        form.ChooseTool(tool);
    drag(form, QPointF(20, 20), QPointF(60, 50), Qt::MouseButton(button));
    // Read after the drag, not before: for the text tool the pen depends on the button that was
    // pressed.
    const PictureNextObject &next = form.NextObject();
    QCOMPARE(int(next.penStyle), penStyle);
    QCOMPARE(next.penColor, penColor);
    QCOMPARE(next.brushColor, brushColor);
    QCOMPARE(int(next.brushStyle), brushStyle);
    QCOMPARE(PictureObjects::Objects(*form.Scene()).size(), 1);
}

void TestPictureEditor::rectanglePaintedOnClose()
{
    const QByteArray source = whitePng();
    // The handler must be in place before EditPicture is called, since that call returns after the
    // dialog has closed.
    auto draw = whenShown("F_PictureProcc", [](QWidget *window) {
        auto &form = *static_cast<TF_PictureProcc *>(window);
        form.ChooseTool(PictureTool::Rectangle);
        drag(form, QPointF(40, 30), QPointF(120, 70));
        form.findChild<QAction *>("N7")->trigger();
    });
    const TF_PictureProcc::Picture result = TF_PictureProcc::EditPicture({source, "PNG", ".PNG"});
    QCOMPARE(result.format, QStringLiteral("PNG"));
    QCOMPARE(result.name, QStringLiteral(".PNG"));
    QImage image;
    QVERIFY(image.loadFromData(result.data, "PNG"));
    QCOMPARE(image.size(), QSize(200, 100));
    // The box runs from 40,30 to 120,70. With three pixels to spare on each side this covers x 37
    // to 123 and y 27 to 73.
    const QRect inside(37, 27, 87, 47);  // the box and its pen
    int changed = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) != QColor(Qt::white)) {
                QVERIFY2(inside.contains(x, y), qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
                ++changed;
            }
    // A one-pixel outline of 80 by 40 has about 240 pixels, so more than 100 shows that a frame
    // was painted and not just a few dots.
    QVERIFY(changed > 100);
    QCOMPARE(image.pixelColor(80, 50), QColor(Qt::white)); // clear brush: the inside stays
}

void TestPictureEditor::unchangedComesBackIdentical()
{
    // A colour gradient loses detail in JPEG, so encoding it a second time would be likely to give
    // other bytes. The factors keep the channels in range: 63 * 4 is 252 and 47 * 5 is 235.
    QImage photo(64, 48, QImage::Format_RGB32);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
            photo.setPixelColor(x, y, QColor(x * 4, y * 5, 128));
    const QByteArray jpeg = encoded(photo, "JPEG");
    auto close = whenShown("F_PictureProcc", [](QWidget *window) { static_cast<QDialog *>(window)->reject(); });
    const TF_PictureProcc::Picture result = TF_PictureProcc::EditPicture({jpeg, "JPEG", ".JPG"});
    // Compares the encoded bytes, not the pixels, so a decoded and newly saved picture would not
    // pass.
    QCOMPARE(result.data, jpeg);
    QCOMPARE(result.format, QStringLiteral("JPEG"));
    QCOMPARE(result.name, QStringLiteral(".JPG"));
}

void TestPictureEditor::unwritableFormatComesBackAsPng()
{
    const QByteArray gif = QByteArray::fromHex(
        "47494638396101000100800000000000ffffff21f90401000000002c00000000010001000002024401003b");
    // Qt reads GIF through a plugin that may not be installed. A separate form finds this out
    // before the dialog is run.
    TF_PictureProcc probe;
    if (!probe.LoadPicture(gif, "GIF"))
        QSKIP("no GIF reader");
    auto turn = whenShown("F_PictureProcc", [](QWidget *window) {
        // The turn changes the picture, so it has to be encoded again, and Qt has no GIF writer.
        // Closing without a change would not exercise the switch to PNG.
        static_cast<TF_PictureProcc *>(window)->RotatePicture();
        static_cast<QDialog *>(window)->accept();
    });
    const TF_PictureProcc::Picture result = TF_PictureProcc::EditPicture({gif, "GIF", ".GIF"});
    QCOMPARE(result.format, QStringLiteral("PNG"));
    QCOMPARE(result.name, QStringLiteral(".PNG"));
    QImage image;
    QVERIFY(image.loadFromData(result.data, "PNG"));
    QCOMPARE(image.size(), QSize(1, 1));
}

void TestPictureEditor::undoIsOneStep()
{
    TF_PictureProcc form;
    QVERIFY(form.LoadPicture(whitePng(), "PNG"));
    form.show();
    form.ChooseTool(PictureTool::Rectangle);
    drag(form, QPointF(10, 10), QPointF(50, 40));
    drag(form, QPointF(100, 10), QPointF(150, 40));
    QCOMPARE(PictureObjects::Objects(*form.Scene()).size(), 2);
    form.findChild<QAction *>("N16")->trigger();
    QCOMPARE(PictureObjects::Objects(*form.Scene()).size(), 1);
    // A second undo finds nothing more to take back, so the first rectangle stays.
    form.findChild<QAction *>("N16")->trigger();
    QCOMPARE(PictureObjects::Objects(*form.Scene()).size(), 1);
    // The survivor must be the older rectangle, whose centre is at x = (10 + 50) / 2 = 30; the
    // newer one would be at 125. The tolerance covers the rounding in drag.
    QVERIFY(qAbs(PictureObjects::Objects(*form.Scene()).first()->sceneBoundingRect().center().x() - 30) < 1.5);
}

void TestPictureEditor::clipboardPastesMoved()
{
    TF_PictureProcc form;
    QVERIFY(form.LoadPicture(whitePng(), "PNG"));
    form.show();
    form.ChooseTool(PictureTool::Ellipse);
    drag(form, QPointF(10, 10), QPointF(50, 40));
    // Selects the ellipse so that the copy has something to work on.
    form.SelectAllObjects();
    form.findChild<QAction *>("N17")->trigger();
    QVERIFY(QApplication::clipboard()->mimeData()->hasFormat(PictureObjects::MimeType));
    form.findChild<QAction *>("N19")->trigger();
    const auto objects = PictureObjects::Objects(*form.Scene());
    QCOMPARE(objects.size(), 2);
    // The pasted object comes second in the list and lies 5 to the right of and 5 below its
    // source, so it does not hide it.
    QCOMPARE(objects.at(1)->sceneBoundingRect().topLeft() - objects.at(0)->sceneBoundingRect().topLeft(), QPointF(5, 5));
    // One object must be left: although everything was selected before the copy, N18 takes a
    // single object away here.
    form.findChild<QAction *>("N18")->trigger();
    QCOMPARE(PictureObjects::Objects(*form.Scene()).size(), 1);
}

void TestPictureEditor::rotateTurnsObjects()
{
    TF_PictureProcc form;
    QVERIFY(form.LoadPicture(whitePng(100, 50), "PNG"));
    form.show();
    form.ChooseTool(PictureTool::Eraser);
    drag(form, QPointF(10, 10), QPointF(30, 20));
    form.findChild<QAction *>("ToolButton15")->trigger();
    // A clockwise quarter turn of a picture 50 high moves x,y to 50 - y,x. The centre 20,15
    // therefore lands on 35,20, and the 20 by 10 box becomes 10 by 20.
    const QRectF box = PictureObjects::Objects(*form.Scene()).first()->sceneBoundingRect();
    QVERIFY2(qAbs(box.center().x() - 35) < 1.5 && qAbs(box.center().y() - 20) < 1.5,
             qPrintable(QStringLiteral("%1,%2").arg(box.center().x()).arg(box.center().y())));
    QVERIFY(box.width() < box.height());
    QCOMPARE(form.PaintedCopy().size(), QSize(50, 100));
}

void TestPictureEditor::printKeepsObjects()
{
    TF_PictureProcc form;
    QVERIFY(form.LoadPicture(whitePng(), "PNG"));
    form.show();
    form.ChooseTool(PictureTool::Rectangle);
    drag(form, QPointF(40, 30), QPointF(120, 70));
    // Set by the handler, so that the test cannot pass when no preview appeared.
    bool previewed = false;
    auto close = whenShown("PrintPreview", [&](QWidget *dialog) {
        previewed = true;
        static_cast<QDialog *>(dialog)->reject();
    });
    form.findChild<QAction *>("N6")->trigger();
    QVERIFY(previewed);
    const auto objects = PictureObjects::Objects(*form.Scene());
    QCOMPARE(objects.size(), 1);
    // The rectangle must still be an object of its own kind that can be moved, not painted into
    // the picture for the printout.
    QVERIFY(qgraphicsitem_cast<QGraphicsRectItem *>(objects.first()));
    QVERIFY(objects.first()->flags() & QGraphicsItem::ItemIsMovable);
}

void TestPictureEditor::zoom()
{
    TF_PictureProcc form;
    QVERIFY(form.LoadPicture(whitePng(), "PNG"));
    // Sets a known scale of 1.0 first. From there one step in doubles it and two steps out halve
    // it twice: 2, 1, 0.5.
    form.findChild<QAction *>("ToolButton8")->trigger();
    QCOMPARE(form.Zoom(), 1.0);
    form.findChild<QAction *>("ToolButton4")->trigger();
    QCOMPARE(form.Zoom(), 2.0);
    form.findChild<QAction *>("ToolButton5")->trigger();
    form.findChild<QAction *>("ToolButton5")->trigger();
    QCOMPARE(form.Zoom(), 0.5);
}

// A text label takes the text the user types, can be edited again by a double click, and a
// cancelled new label leaves nothing behind.
void TestPictureEditor::textLabels()
{
    TF_PictureProcc form;
    QStringList answers{QStringLiteral("病灶 A"), QStringLiteral("病灶 B")};
    QStringList offered;
    bool cancel = false;
    // The text is passed both ways: it arrives with what the editor offers and leaves with the
    // answer. Returning false cancels, which also happens once the answers have run out.
    form.AskLabelText = [&](QString *text) {
        offered << *text;
        if (cancel || answers.isEmpty())
            return false;
        *text = answers.takeFirst();
        return true;
    };
    QVERIFY(form.LoadPicture(whitePng(400, 300), "PNG"));
    // The window size and the scale of 1 are meant to keep the dragged points, as far as 300,240,
    // within the visible part of the view.
    form.resize(800, 600);
    form.show();
    form.ActualSize();
    form.ChooseTool(PictureTool::Text);
    drag(form, QPointF(20, 20), QPointF(160, 60));
    QList<QGraphicsItem *> objects = PictureObjects::Objects(*form.Scene());
    QCOMPARE(objects.size(), 1);
    QString text;
    QVERIFY(PictureObjects::TextOf(objects.first(), &text));
    QCOMPARE(text, QStringLiteral("病灶 A"));

    QVERIFY(form.EditLabelAt(QPointF(60, 40)));
    // The pointer taken before the edit is used again, so the edit must change the label in place
    // and not replace it.
    QVERIFY(PictureObjects::TextOf(objects.first(), &text));
    QCOMPARE(text, QStringLiteral("病灶 B"));
    QCOMPARE(offered.last(), QStringLiteral("病灶 A"));
    // This point lies outside the label, which spans 20,20 to 160,60, so there is nothing to edit.
    QVERIFY(!form.EditLabelAt(QPointF(300, 250)));

    cancel = true;
    drag(form, QPointF(200, 200), QPointF(300, 240));
    QCOMPARE(PictureObjects::Objects(*form.Scene()).size(), 1);
}

// A picture larger than the view fits it when the editor opens.
void TestPictureEditor::fitsOnOpening()
{
    TF_PictureProcc form;
    QVERIFY(form.LoadPicture(whitePng(3000, 2000), "PNG"));
    form.resize(800, 600);
    form.show();
    // The view gets its final size from the layout when the window is shown, so measuring has to
    // wait until then.
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QGraphicsView *v = view(form);
    // Maps the whole picture into viewport pixels. The check below allows one extra pixel for
    // rounding.
    const QRectF shown = v->mapFromScene(QRectF(0, 0, 3000, 2000)).boundingRect();
    QVERIFY2(shown.width() <= v->viewport()->width() + 1 && shown.height() <= v->viewport()->height() + 1,
             qPrintable(QStringLiteral("%1x%2 in %3x%4").arg(shown.width()).arg(shown.height())
                            .arg(v->viewport()->width()).arg(v->viewport()->height())));
    // A window 800 wide can show 3000 pixels at a scale of about 0.27 at most, well under the
    // limit.
    QVERIFY(form.Zoom() < 0.5);
}

// Creates the QApplication that widgets need. The moc file is included below because the Q_OBJECT
// class is declared in this source file.
QTEST_MAIN(TestPictureEditor)
#include "test_pictureeditor.moc"
