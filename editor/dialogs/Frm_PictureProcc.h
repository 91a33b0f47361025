#pragma once

#include "editor/dialogs/picturenextobject.h"

#include <QByteArray>
#include <QDialog>
#include <functional>
#include <QHash>
#include <QImage>
#include <QString>

class ColorGrid;
class PictureView;
class QAction;
class QActionGroup;
class QFrame;
class QGraphicsItem;
class QGraphicsPixmapItem;
class QGraphicsScene;
class QPrinter;

// "图像处理器": marks up a record's picture with vector objects (curves, lines, rectangles, ellipses,
// text labels, eraser and highlighter boxes) over the picture, which can also be zoomed, turned,
// exported and printed. The objects stay objects while editing; closing paints them into the picture
// that goes back to the record. The picture comes in and goes out in memory.
class TF_PictureProcc : public QDialog {
    Q_OBJECT
public:
    struct Picture {
        QByteArray data;
        QString format;   // "JPEG", "PNG", … as Qt names it
        QString name;     // the picture item's name, e.g. ".JPG"
    };

    explicit TF_PictureProcc(QWidget *owner = nullptr);

    QString PictureName;  // the picture item's name (".JPG", ".BMP", …)
    QString SourceFile;   // the print job's name

    // Shows the editor modally on the picture and gives the picture as closing leaves it: the same
    // bytes when nothing changed, else the painted picture in the same format, or PNG (name ".PNG")
    // when Qt cannot write that format. A picture that cannot be read comes back as it was.
    static Picture EditPicture(const Picture &picture, QWidget *owner = nullptr);

    // Replaces the picture, fitted to the view, without objects. False when it cannot be read.
    bool LoadPicture(const QByteArray &data, const QString &format);
    // The picture with the objects painted in, as closing writes it back.
    Picture TakePicture() const;
    // The picture with the objects painted into a copy; the objects stay objects.
    QImage PaintedCopy() const;

    PictureTool CurrentTool() const { return m_tool; }
    const PictureNextObject &NextObject() const { return m_next; }
    QColor PenSwatch() const;
    QColor BrushSwatch() const;
    QGraphicsScene *Scene() const { return m_scene; }
    double Zoom() const;

    void ChooseTool(PictureTool tool);
    void SetColorsFromGrid();
    void UndoObjects();
    void CopyObjects();
    void CutObjects();
    void PasteObjects();
    void DeleteSelectedObjects();
    void DeleteAllObjects();
    void SelectAllObjects();
    void FitPicture();
    void ActualSize();
    void ZoomIn();
    void ZoomOut();
    void RotatePicture();
    void OpenPicture();
    void SavePictureAs();
    void PrintPicture();
    void ChooseFont();
    // Asks for the text of the text label at the scene point (a new one or one drawn before); false
    // when there is no label there or the user cancels.
    bool EditLabelAt(const QPointF &at);

    // Asks for a label's text, preset with the current one; false on cancel. Tests replace it.
    std::function<bool(QString *text)> AskLabelText;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildForm();
    QAction *action(const char *name, const QString &caption, void (TF_PictureProcc::*run)());
    QAction *toolAction(const char *name, const QString &hint, PictureTool tool);
    void setImage(const QImage &image);
    void rememberObjects();
    void pressed(const QPointF &at, Qt::MouseButton button);
    void moved(const QPointF &at);
    void released(const QPointF &at, Qt::MouseButton button);
    void setZoom(double factor);

    QGraphicsScene *m_scene = nullptr;
    PictureView *ImageEn1 = nullptr;
    QGraphicsPixmapItem *m_picture = nullptr;
    QImage m_image;
    QByteArray m_sourceData;
    QString m_sourceFormat;
    bool m_imageChanged = false;

    PictureTool m_tool = PictureTool::None;
    PictureNextObject m_next;
    QActionGroup *m_tools = nullptr;
    QHash<PictureTool, QAction *> m_toolActions;
    ColorGrid *CColorGrid1 = nullptr;
    QFrame *Panel3 = nullptr;
    QFrame *Panel4 = nullptr;

    QByteArray m_undo;
    bool m_canUndo = false;
    QGraphicsItem *m_drawing = nullptr;
    bool m_fitPending = false; // a picture loaded before the view had its size fits when shown
    QPointF m_pressAt;
};
