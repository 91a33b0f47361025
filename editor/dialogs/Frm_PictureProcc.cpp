/*
 * Edits a bitmap by laying drawn objects over it in a graphics scene. Mouse signals from the view
 * go to pressed, moved and released, which create and stretch one object with the settings held in
 * m_next. The objects stay separate from the bitmap until PaintedCopy draws them into a copy for
 * saving, printing or the final result. EditPicture runs the whole cycle: load, modal dialog,
 * TakePicture. Undo holds one snapshot of the objects, so a change that should be undoable must
 * call rememberObjects before it touches the scene.
 */
#include "editor/dialogs/Frm_PictureProcc.h"

#include "core/access/cemrerror.h"
#include "editor/dialogs/colorgrid.h"
#include "editor/dialogs/pictureobjects.h"
#include "editor/dialogs/pictureview.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QFileDialog>
#include <QFontDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QFrame>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QHBoxLayout>
#include <QImageReader>
#include <QImageWriter>
#include <QLabel>
#include <QMenuBar>
#include <QMimeData>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// The colour is stored twice: in the style sheet for display and in a property, which PenSwatch
// and BrushSwatch read back. Changing a swatch by any other way would let the two drift apart.
void paintSwatch(QFrame *panel, const QColor &color)
{
    panel->setStyleSheet(QStringLiteral("background-color: %1; border: 1px solid gray;").arg(color.name()));
    panel->setProperty("color", color);
}

// True for the tools whose mouse press starts something in the scene; None and Select leave the
// mouse to the view's other handling.
bool drawingTool(PictureTool tool)
{
    return tool != PictureTool::None && tool != PictureTool::Select;
}

}

TF_PictureProcc::TF_PictureProcc(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("F_PictureProcc"));
    setWindowTitle(QStringLiteral("图像处理器"));
    m_scene = new QGraphicsScene(this);
    m_picture = m_scene->addPixmap(QPixmap());
    // Objects have the default Z value 0 unless told otherwise, so -1 keeps the bitmap beneath
    // them.
    m_picture->setZValue(-1);
    ImageEn1 = new PictureView(m_scene, this);
    ImageEn1->setObjectName(QStringLiteral("ImageEn1"));
    // Must come after ImageEn1 is created, because the layout built there takes it in.
    buildForm();
    connect(ImageEn1, &PictureView::pressed, this, &TF_PictureProcc::pressed);
    connect(ImageEn1, &PictureView::moved, this, &TF_PictureProcc::moved);
    connect(ImageEn1, &PictureView::released, this, &TF_PictureProcc::released);
    connect(ImageEn1, &PictureView::doubleClicked, this, &TF_PictureProcc::EditLabelAt);
    // Held in a member, so the prompt can be replaced without touching the label code. It returns
    // false on cancel and then leaves the text as it was.
    AskLabelText = [this](QString *text) {
        bool ok = false;
        const QString typed = QInputDialog::getText(this, QStringLiteral("文字标注"), QStringLiteral("文字:"),
                                                    QLineEdit::Normal, *text, &ok);
        if (ok)
            *text = typed;
        return ok;
    };
    setWindowState(Qt::WindowMaximized);
    resize(900, 680);
}

QAction *TF_PictureProcc::action(const char *name, const QString &caption, void (TF_PictureProcc::*run)())
{
    auto *a = new QAction(caption, this);
    a->setObjectName(QLatin1String(name));
    // A null handler leaves the action unconnected, which lets the caller wire it to something
    // that isn't a method of this class, as the exit action does with accept.
    if (run)
        connect(a, &QAction::triggered, this, run);
    return a;
}

QAction *TF_PictureProcc::toolAction(const char *name, const QString &hint, PictureTool tool)
{
    auto *a = new QAction(hint, this);
    a->setObjectName(QLatin1String(name));
    a->setToolTip(hint);
    a->setCheckable(true);
    m_tools->addAction(a);
    // The map lets ChooseTool check the right button when the tool is set from code and not by a
    // click.
    m_toolActions.insert(tool, a);
    connect(a, &QAction::triggered, this, [this, tool]() { ChooseTool(tool); });
    return a;
}

void TF_PictureProcc::buildForm()
{
    // The group has to exist before the first toolAction call, which adds its action to it. Being
    // exclusive, it keeps one tool checked at a time.
    m_tools = new QActionGroup(this);
    m_tools->setExclusive(true);
    QAction *open = action("N2", QStringLiteral("打开"), &TF_PictureProcc::OpenPicture);
    QAction *save = action("N4", QStringLiteral("保存"), &TF_PictureProcc::SavePictureAs);
    QAction *saveAs = action("N1", QStringLiteral("另存为"), &TF_PictureProcc::SavePictureAs);
    QAction *print = action("N6", QStringLiteral("打印"), &TF_PictureProcc::PrintPicture);
    QAction *exit = action("N7", QStringLiteral("退出"), nullptr);
    connect(exit, &QAction::triggered, this, &QDialog::accept);
    QAction *zoomIn = action("ToolButton4", QStringLiteral("放大"), &TF_PictureProcc::ZoomIn);
    QAction *zoomOut = action("ToolButton5", QStringLiteral("缩小"), &TF_PictureProcc::ZoomOut);
    QAction *rotate = action("ToolButton15", QStringLiteral("旋转"), &TF_PictureProcc::RotatePicture);
    QAction *fit = action("ToolButton7", QStringLiteral("适合屏幕"), &TF_PictureProcc::FitPicture);
    QAction *actual = action("ToolButton8", QStringLiteral("全部显示"), &TF_PictureProcc::ActualSize);
    QAction *remove = action("ToolButton16", QStringLiteral("删除"), &TF_PictureProcc::DeleteSelectedObjects);
    QAction *select = toolAction("ToolButton6", QStringLiteral("选择"), PictureTool::Select);
    QAction *curve = toolAction("ToolButton9", QStringLiteral("曲线"), PictureTool::Curve);
    QAction *line = toolAction("ToolButton11", QStringLiteral("直线"), PictureTool::Line);
    QAction *rect = toolAction("ToolButton12", QStringLiteral("矩形"), PictureTool::Rectangle);
    QAction *ellipse = toolAction("ToolButton18", QStringLiteral("圆形"), PictureTool::Ellipse);
    QAction *text = toolAction("ToolButton14", QStringLiteral("文字标注"), PictureTool::Text);
    QAction *eraser = toolAction("ToolButton10", QStringLiteral("橡皮"), PictureTool::Eraser);
    QAction *highlighter = toolAction("ToolButton13", QStringLiteral("荧光笔"), PictureTool::Highlighter);
    QAction *saveCopy = action("ToolButton17", QStringLiteral("另存"), &TF_PictureProcc::SavePictureAs);

    auto *tools = new QToolBar(this);
    tools->setObjectName(QStringLiteral("AdvToolBar2"));
    tools->addActions({open, save, print, zoomIn, zoomOut, rotate, fit, actual});
    tools->addSeparator();
    tools->addAction(remove);
    // The drawing tools take a second row, so that no button hides behind the tool bar's end.
    auto *drawing = new QToolBar(this);
    drawing->setObjectName(QStringLiteral("AdvToolBar3"));
    drawing->addActions({select, curve, line, rect, ellipse, text, eraser, highlighter});
    drawing->addSeparator();
    drawing->addAction(saveCopy);

    auto *menu = new QMenuBar(this);
    menu->setObjectName(QStringLiteral("suiMainMenu1"));
    QMenu *file = menu->addMenu(QStringLiteral(" 文件(&F)"));
    file->addActions({open, save, saveAs, print, exit});
    QMenu *edit = menu->addMenu(QStringLiteral(" 编辑(&E)"));
    edit->addAction(action("N16", QStringLiteral("撤消"), &TF_PictureProcc::UndoObjects));
    edit->addAction(action("N17", QStringLiteral("拷贝"), &TF_PictureProcc::CopyObjects));
    edit->addAction(action("N18", QStringLiteral("剪切"), &TF_PictureProcc::CutObjects));
    edit->addAction(action("N19", QStringLiteral("粘贴"), &TF_PictureProcc::PasteObjects));
    edit->addAction(select);
    edit->addAction(action("N28", QStringLiteral("选择全部"), &TF_PictureProcc::SelectAllObjects));
    edit->addAction(action("N52", QStringLiteral("删除"), &TF_PictureProcc::DeleteSelectedObjects));
    edit->addAction(action("N21", QStringLiteral("删除全部"), &TF_PictureProcc::DeleteAllObjects));
    // Menus and tool bars share the same QAction objects, so a tool checked in one place shows as
    // checked in the other.
    edit->addActions({fit, actual});
    QMenu *toolMenu = menu->addMenu(QStringLiteral(" 工具(&T)"));
    toolMenu->addActions({zoomIn, zoomOut, rotate, curve, line, rect, ellipse, text, eraser, highlighter});
    QMenu *properties = menu->addMenu(QStringLiteral(" 属性(&O)"));
    properties->addAction(action("N22", QStringLiteral("文字"), &TF_PictureProcc::ChooseFont));
    menu->addMenu(QStringLiteral(" 帮助(&H)"))->addAction(QStringLiteral("关于(&A)"));

    CColorGrid1 = new ColorGrid(this);
    CColorGrid1->setObjectName(QStringLiteral("CColorGrid1"));
    Panel3 = new QFrame(this);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    Panel4 = new QFrame(this);
    Panel4->setObjectName(QStringLiteral("Panel4"));
    for (QFrame *panel : {Panel3, Panel4})
        panel->setFixedSize(24, 18);
    paintSwatch(Panel3, Qt::black);
    paintSwatch(Panel4, Qt::white);
    connect(CColorGrid1, &ColorGrid::released, this, &TF_PictureProcc::SetColorsFromGrid);

    auto *colours = new QHBoxLayout;
    colours->addWidget(CColorGrid1);
    colours->addWidget(Panel3);
    colours->addWidget(Panel4);
    colours->addStretch(1);
    auto *layout = new QVBoxLayout(this);
    layout->setMenuBar(menu);
    layout->addWidget(tools);
    layout->addWidget(drawing);
    layout->addLayout(colours);
    layout->addWidget(ImageEn1, 1);
    setMinimumSize(720, 520);
}

TF_PictureProcc::Picture TF_PictureProcc::EditPicture(const Picture &picture, QWidget *owner)
{
    TF_PictureProcc editor(owner);
    editor.PictureName = picture.name;
    editor.SourceFile = picture.name;
    // Data that can't be decoded goes back unchanged and the dialog doesn't open.
    if (!editor.LoadPicture(picture.data, picture.format))
        return picture;
    // The result of exec isn't looked at: however the dialog is closed, the picture as it then
    // stands is returned.
    editor.exec();
    Picture result = editor.TakePicture();
    if (result.name.isEmpty())
        result.name = picture.name;
    return result;
}

bool TF_PictureProcc::LoadPicture(const QByteArray &data, const QString &format)
{
    QImage image;
    // The stated format is tried first, then Qt detects it from the content, so a JPEG labelled
    // PNG still loads. On failure nothing in the editor has changed yet.
    if (!image.loadFromData(data, format.isEmpty() ? nullptr : format.toLatin1().constData())
        && !image.loadFromData(data))
        return false;
    // The original bytes are kept so that TakePicture can hand back an unedited picture without
    // encoding it again.
    m_sourceData = data;
    m_sourceFormat = format;
    m_imageChanged = false;
    DeleteAllObjects();
    // DeleteAllObjects has just taken a snapshot; dropping it stops undo from putting the old
    // picture's objects onto the new one.
    m_canUndo = false;
    setImage(image);
    FitPicture();
    // Before the dialog is shown the view doesn't have its final size, so the fit is repeated in
    // showEvent.
    m_fitPending = !isVisible();
    return true;
}

void TF_PictureProcc::setImage(const QImage &image)
{
    m_image = image;
    m_picture->setPixmap(QPixmap::fromImage(image));
    // One scene unit is one picture pixel, with the origin at the top left. PaintedCopy relies on
    // this to render the objects at the right place without scaling.
    m_scene->setSceneRect(QRectF(QPointF(0, 0), image.size()));
}

QImage TF_PictureProcc::PaintedCopy() const
{
    // QPainter can't draw on palette images, so the copy is converted to 32 bits first.
    QImage copy = m_image.convertToFormat(QImage::Format_ARGB32);
    const QList<QGraphicsItem *> objects = PictureObjects::Objects(*m_scene);
    if (objects.isEmpty())
        return copy;
    // Selected items would be painted with their selection frames, so the selection is cleared for
    // the rendering and put back afterwards.
    QList<QGraphicsItem *> selected = m_scene->selectedItems();
    for (QGraphicsItem *item : selected)
        item->setSelected(false);
    // The copy already contains the bitmap. Rendering it again would blend translucent pixels
    // twice, so only the objects are drawn.
    m_picture->setVisible(false);
    QPainter painter(&copy);
    painter.setRenderHint(QPainter::Antialiasing);
    m_scene->render(&painter, QRectF(QPointF(0, 0), copy.size()), QRectF(QPointF(0, 0), copy.size()));
    painter.end();
    m_picture->setVisible(true);
    for (QGraphicsItem *item : selected)
        item->setSelected(true);
    return copy;
}

TF_PictureProcc::Picture TF_PictureProcc::TakePicture() const
{
    // Returning the source bytes avoids a needless loss of quality, for example from compressing a
    // JPEG a second time.
    if (!m_imageChanged && PictureObjects::Objects(*m_scene).isEmpty())
        return {m_sourceData, m_sourceFormat, PictureName};
    QString format = m_sourceFormat.toUpper();
    QString name = PictureName;
    const QList<QByteArray> writable = QImageWriter::supportedImageFormats();
    // A format Qt can read but not write, such as GIF, or an unknown one falls back to PNG. The
    // name is then replaced too, so that its extension agrees with the bytes.
    if (format.isEmpty() || !writable.contains(format.toLower().toLatin1())) {
        format = QStringLiteral("PNG");
        name = QStringLiteral(".PNG");
    }
    QImage painted = PaintedCopy();
    // These are written from an image without an alpha channel. The comparison works on capitals
    // because format was converted above.
    if (format == QLatin1String("JPEG") || format == QLatin1String("JPG") || format == QLatin1String("BMP"))
        painted = painted.convertToFormat(QImage::Format_RGB32);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    painted.save(&buffer, format.toLatin1().constData());
    return {bytes, format, name};
}

QColor TF_PictureProcc::PenSwatch() const
{
    return Panel3->property("color").value<QColor>();
}

QColor TF_PictureProcc::BrushSwatch() const
{
    return Panel4->property("color").value<QColor>();
}

double TF_PictureProcc::Zoom() const
{
    // The horizontal scale stands for the zoom as a whole, since both setZoom and FitPicture scale
    // the two axes alike and rotation is applied to the picture, not to the view.
    return ImageEn1->transform().m11();
}

void TF_PictureProcc::ChooseTool(PictureTool tool)
{
    m_tool = tool;
    // setChecked doesn't emit triggered, so this can't call ChooseTool again.
    if (QAction *a = m_toolActions.value(tool))
        a->setChecked(true);
    m_next.ChooseTool(tool);
    ImageEn1->setDrawing(drawingTool(tool));
}

void TF_PictureProcc::SetColorsFromGrid()
{
    m_next.SetFromGrid(CColorGrid1->foregroundColor(), CColorGrid1->backgroundColor());
    // The swatches are painted from m_next and not from the grid, so they show the colours the
    // next object will use.
    paintSwatch(Panel3, m_next.penColor);
    paintSwatch(Panel4, m_next.brushColor);
}

// Saves the objects in serialized form, replacing the previous snapshot. The bitmap isn't part of
// it, so undo covers objects only.
void TF_PictureProcc::rememberObjects()
{
    m_undo = PictureObjects::Save(PictureObjects::Objects(*m_scene));
    m_canUndo = true;
}

void TF_PictureProcc::UndoObjects()
{
    if (!m_canUndo)
        return;
    // The objects are rebuilt from the snapshot, so pointers to the old items are no longer valid
    // after this. The snapshot is used up, and a second undo does nothing.
    qDeleteAll(PictureObjects::Objects(*m_scene));
    PictureObjects::Load(*m_scene, m_undo);
    m_canUndo = false;
    m_undo.clear();
}

void TF_PictureProcc::pressed(const QPointF &at, Qt::MouseButton button)
{
    if (!drawingTool(m_tool))
        return;
    m_next.Press(m_tool, button, PenSwatch());
    // Taken before the new object is added, so one undo removes the whole stroke or shape.
    rememberObjects();
    m_pressAt = at;
    // Starts with both corners at the pressed point; moved and released then stretch it from
    // there.
    m_drawing = PictureObjects::Create(m_tool, at, at, m_next);
    if (m_drawing)
        m_scene->addItem(m_drawing);
}

void TF_PictureProcc::moved(const QPointF &at)
{
    if (m_drawing)
        PictureObjects::Extend(m_drawing, m_pressAt, at);
}

void TF_PictureProcc::released(const QPointF &at, Qt::MouseButton)
{
    if (!m_drawing)
        return;
    PictureObjects::Extend(m_drawing, m_pressAt, at);
    QGraphicsItem *drawn = m_drawing;
    // Cleared before the prompt, whose event loop could otherwise deliver mouse moves that go on
    // stretching the finished object.
    m_drawing = nullptr;
    // A new text label takes the text the user types; cancelling leaves no empty label behind.
    QString text;
    if (PictureObjects::TextOf(drawn, &text) && AskLabelText) {
        // Blank text counts as cancelling.
        if (AskLabelText(&text) && !text.trimmed().isEmpty()) {
            PictureObjects::SetText(drawn, text);
        } else {
            m_scene->removeItem(drawn);
            delete drawn;
        }
    }
}

bool TF_PictureProcc::EditLabelAt(const QPointF &at)
{
    // The scene lists the items under the point from the top down, so the uppermost label wins. A
    // hit may fall on a child item, so the search climbs to the outermost parent before asking for
    // text.
    for (QGraphicsItem *item : m_scene->items(at)) {
        while (item->parentItem())
            item = item->parentItem();
        QString text;
        if (!PictureObjects::TextOf(item, &text))
            continue;
        if (!AskLabelText || !AskLabelText(&text) || text.trimmed().isEmpty())
            return false;
        // Taken only once the new text is accepted, so a cancelled edit doesn't overwrite the last
        // undo snapshot.
        rememberObjects();
        return PictureObjects::SetText(item, text);
    }
    return false;
}

void TF_PictureProcc::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Done once per load, so showing the dialog again keeps the zoom the user has set.
    if (m_fitPending) {
        m_fitPending = false;
        FitPicture();
    }
}

void TF_PictureProcc::CopyObjects()
{
    const QList<QGraphicsItem *> selected = m_scene->selectedItems();
    if (selected.isEmpty())
        return;
    auto *mime = new QMimeData;
    mime->setData(QLatin1String(PictureObjects::MimeType), PictureObjects::Save(selected));
    // The clipboard takes ownership of mime, so it isn't deleted here.
    QApplication::clipboard()->setMimeData(mime);
}

void TF_PictureProcc::CutObjects()
{
    if (m_scene->selectedItems().isEmpty())
        return;
    CopyObjects();
    DeleteSelectedObjects();
}

void TF_PictureProcc::PasteObjects()
{
    const QMimeData *mime = QApplication::clipboard()->mimeData();
    if (!mime || !mime->hasFormat(QLatin1String(PictureObjects::MimeType)))
        return;
    rememberObjects();
    // The pasted objects replace the selection, ready to be moved or deleted at once.
    m_scene->clearSelection();
    for (QGraphicsItem *item :
         PictureObjects::Load(*m_scene, mime->data(QLatin1String(PictureObjects::MimeType)), QPointF(5, 5)))
        item->setSelected(true);
}

void TF_PictureProcc::DeleteSelectedObjects()
{
    QList<QGraphicsItem *> selected = m_scene->selectedItems();
    if (selected.isEmpty())
        return;
    // Reached only with something selected, so an idle delete keeps the earlier snapshot.
    rememberObjects();
    for (auto it = selected.crbegin(); it != selected.crend(); ++it)
        delete *it;
}

void TF_PictureProcc::DeleteAllObjects()
{
    const QList<QGraphicsItem *> objects = PictureObjects::Objects(*m_scene);
    if (objects.isEmpty())
        return;
    rememberObjects();
    qDeleteAll(objects);
}

void TF_PictureProcc::SelectAllObjects()
{
    for (QGraphicsItem *item : PictureObjects::Objects(*m_scene))
        item->setSelected(true);
}

void TF_PictureProcc::setZoom(double factor)
{
    // Replaces the view's transform instead of multiplying it, so factor is absolute: 1 means one
    // picture pixel per view unit.
    ImageEn1->setTransform(QTransform::fromScale(factor, factor));
}

void TF_PictureProcc::FitPicture()
{
    if (m_image.isNull())
        return;
    ImageEn1->fitInView(m_picture, Qt::KeepAspectRatio);
}

void TF_PictureProcc::ActualSize()
{
    setZoom(1);
}

void TF_PictureProcc::ZoomIn()
{
    // Continues from whatever scale is in force, including one set by FitPicture: 0.4 becomes 0.8.
    setZoom(Zoom() * 2);
}

void TF_PictureProcc::ZoomOut()
{
    setZoom(Zoom() / 2);
}

void TF_PictureProcc::RotatePicture()
{
    if (m_image.isNull())
        return;
    // A quarter turn clockwise: the point (x, y) of the old picture lands on (height - y, x).
    const QTransform turn = QTransform().rotate(90) * QTransform::fromTranslate(m_image.height(), 0);
    // In a picture 100 high, the point (10, 20) moves to (80, 10). turn was computed from the old
    // height, which setImage below replaces.
    for (QGraphicsItem *item : PictureObjects::Objects(*m_scene)) {
        // sceneTransform already includes the item's position, so the position is reset to zero;
        // otherwise it would be applied a second time.
        const QTransform placed = item->sceneTransform();
        item->setPos(0, 0);
        item->setTransform(placed * turn);
    }
    setImage(m_image.transformed(QTransform().rotate(90)));
    // Makes TakePicture encode the turned bitmap instead of returning the source bytes.
    m_imageChanged = true;
}

void TF_PictureProcc::OpenPicture()
{
    const QString file = QFileDialog::getOpenFileName(this, QString(), QString(),
                                                      QStringLiteral("图像 (*.bmp *.jpg *.jpeg *.png *.gif *.ico)"));
    if (file.isEmpty())
        return;
    QImageReader reader(file);
    const QString format = QString::fromLatin1(reader.format()).toUpper();
    QFile in(file);
    QImage image;
    // A file that can't be read or decoded leaves the current picture and its objects alone.
    if (!in.open(QIODevice::ReadOnly) || !image.loadFromData(in.readAll())) {
        CEmrError::ShowError(QStringLiteral("错误："), QStringLiteral("无法打开所选择文件!"));
        return;
    }
    const QByteArray keepData = m_sourceData;
    const QString keepFormat = m_sourceFormat;
    DeleteAllObjects();
    m_canUndo = false;
    setImage(image);
    FitPicture();
    m_sourceData = keepData;
    // The format of the picture first loaded wins: opening a PNG while editing a JPEG still yields
    // a JPEG. The file's own format counts only when there was none.
    m_sourceFormat = keepFormat.isEmpty() ? format : keepFormat;
    m_imageChanged = true;
}

void TF_PictureProcc::SavePictureAs()
{
    const QString file = QFileDialog::getSaveFileName(this, QString(), QString(),
                                                      QStringLiteral("图像 (*.bmp *.jpg *.png)"));
    if (file.isEmpty())
        return;
    // The file extension selects the format. The objects are drawn into a copy, so they stay
    // editable in the scene.
    if (!PaintedCopy().save(file))
        CEmrError::ShowError(QStringLiteral("错误："), QStringLiteral("无法保存文件!"));
}

void TF_PictureProcc::PrintPicture()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(SourceFile);
    QPrintPreviewDialog dialog(&printer, this);
    dialog.setObjectName(QStringLiteral("PrintPreview"));
    dialog.setWindowTitle(QString());
    // Painted once before the preview opens, as paintRequested can come repeatedly. The lambda
    // holds a reference, which stays valid because exec returns before painted goes out of scope.
    const QImage painted = PaintedCopy();
    connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [&painted](QPrinter *p) {
        QPainter painter(p);
        const QRect page = painter.viewport();
        QSize size = painted.size();
        // Scales up as well as down: 1000 by 500 on a page of 2000 by 3000 becomes 2000 by 1000,
        // placed at the top left.
        size.scale(page.size(), Qt::KeepAspectRatio);
        painter.drawImage(QRect(page.topLeft(), size), painted);
    });
    dialog.exec();
}

void TF_PictureProcc::ChooseFont()
{
    bool ok = false;
    const QFont font = QFontDialog::getFont(&ok, m_next.font, this, QStringLiteral("文字"));
    if (!ok)
        return;
    // The font dialog supplies no colour, so the grid's foreground colour is used for the selected
    // objects and for the ones drawn next.
    const QColor color = CColorGrid1->foregroundColor();
    rememberObjects();
    QList<QGraphicsItem *> selected = m_scene->selectedItems();
    for (auto it = selected.crbegin(); it != selected.crend(); ++it)
        PictureObjects::SetFont(*it, font, color);
    m_next.font = font;
    m_next.penColor = color;
}
