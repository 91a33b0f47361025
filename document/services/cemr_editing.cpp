/*
 * Carries out the editing commands on a given editor: clipboard, alignment, indents, pictures and
 * symbols. Simple commands go straight to the editor or through runAction to a stock action found
 * by name. Pictures from disk pass from the file dialog through PictureKindOf to
 * InsertPictureFile, which checks that the data can be read before it reaches the document.
 * EditPicture replaces a selected picture in place, through a dialog that is installed from
 * outside.
 */
#include "document/services/cemr.h"

#include "document/dialogs/Frm_INSERTSYMBOL.h"
#include "document/documentdialogs.h"
#include "document/filedialogs.h"

#include "core/access/cemrerror.h"
#include "pageeditor/editoractions.h"
#include "pageeditor/model/pagedocument.h"
#include "pageeditor/pageeditor.h"

#include <QAction>
#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

namespace {

// Runs a stock action with the editor as its target, whichever control has the focus.
void runAction(PageEditor &editor, const char *name)
{
    // The action set lives just for this call and is bound to the editor before the trigger. A
    // name it does not know does nothing.
    EditorActions actions;
    actions.setEditor(&editor);
    if (QAction *action = actions.action(QLatin1String(name)))
        action->trigger();
}

// Qt's reader of each picture kind; metafiles have none.
QByteArray readerFormat(int kind)
{
    switch (kind) {
    case CEmr::JpegPicture:
        return "jpeg";
    case CEmr::BitmapPicture:
        return "bmp";
    case CEmr::IconPicture:
        return "ico";
    // The empty format makes InsertPictureFile refuse the kind with its error message.
    default:
        return QByteArray();
    }
}

}

void CEmr::Cut(PageEditor &editor) { editor.cut(); }
void CEmr::Copy(PageEditor &editor) { editor.copy(); }
void CEmr::Paste(PageEditor &editor) { editor.paste(); }
void CEmr::PasteAsText(PageEditor &editor) { runAction(editor, "rvActionPasteAsText1"); }
void CEmr::AlignLeft(PageEditor &editor) { runAction(editor, "rvActionAlignLeft1"); }
void CEmr::AlignCenter(PageEditor &editor) { runAction(editor, "rvActionAlignCenter"); }
void CEmr::AlignRight(PageEditor &editor) { runAction(editor, "rvActionAlignRight1"); }
void CEmr::AlignJustify(PageEditor &editor) { runAction(editor, "rvActionAlignJustify1"); }
void CEmr::IndentInc(PageEditor &editor) { runAction(editor, "rvActionIndentInc1"); }
void CEmr::IndentDec(PageEditor &editor) { runAction(editor, "rvActionIndentDec1"); }
void CEmr::InsertCharacter(PageEditor &editor) { runAction(editor, "rvActionInsertSymbol1"); }

int CEmr::PictureKindOf(const QString &fileName)
{
    // Goes by the extension alone, in either case, without opening the file: scan.Jpeg gives
    // JpegPicture, while scan or scan.png gives 0, which InsertPicture takes as no picture.
    const QString extension = QFileInfo(fileName).suffix().toUpper();
    if (extension == QLatin1String("JPG") || extension == QLatin1String("JPEG"))
        return JpegPicture;
    if (extension == QLatin1String("BMP") || extension == QLatin1String("DIB"))
        return BitmapPicture;
    if (extension == QLatin1String("ICO"))
        return IconPicture;
    if (extension == QLatin1String("WMF") || extension == QLatin1String("EMF"))
        return MetafilePicture;
    return 0;
}

void CEmr::InsertPicture(PageEditor &editor)
{
    const QStringList chosen = FileDialogs::openFiles(
        &editor, QStringLiteral("选择医学图片"), QString(),
        QStringLiteral("Graphics(*.bmp *.wmf *.emf *.ico *.jpg);;All(*.*)"));
    if (chosen.isEmpty())
        return;
    // The dialog can return several files; the first one is used.
    const int kind = PictureKindOf(chosen.first());
    if (kind == 0)
        return;
    InsertPictureFile(editor, chosen.first(), kind);
}

bool CEmr::InsertPictureFile(PageEditor &editor, const QString &fileName, int kind)
{
    // A missing name or a kind outside the enum's range is the caller's mistake and gets no
    // message, unlike a file that cannot be read.
    if (fileName.isEmpty() || kind < JpegPicture || kind > MetafilePicture)
        return false;
    QFile file(fileName);
    QByteArray data;
    // A file that does not open leaves data empty, which the check below reports together with
    // unreadable content.
    if (file.open(QIODevice::ReadOnly))
        data = file.readAll();
    const QByteArray format = readerFormat(kind);
    QBuffer buffer(&data);
    QImageReader reader(&buffer, format);
    if (format.isEmpty() || data.isEmpty() || !reader.canRead()) {
        CEmrError::ShowError(QStringLiteral("错误："),
                             QStringLiteral("无法读取图片文件“%1”。").arg(QFileInfo(fileName).fileName()));
        return false;
    }
    // The picture is named by its extension only, so scan.jpg is inserted under the name .JPG with
    // the format JPEG. The file's own bytes go in, not a re-encoded image.
    const QString name = QLatin1Char('.') + QFileInfo(fileName).suffix().toUpper();
    editor.insertPictureData(data, QString::fromLatin1(format).toUpper(), name, PictureAlign::Baseline);
    return true;
}

void CEmr::EditPicture(PageEditor &editor)
{
    if (!editor.hasSelection())
        return;
    QTextDocument *area = editor.activeDocument();
    QTextCursor selection = editor.textCursor();
    // Looks one position past the selection start, behind the first selected character, so a
    // picture has to come first in the selection to be found.
    DocumentItem item = editor.document()->itemAt(area, selection.selectionStart() + 1);
    if (!item.isPicture())
        return;
    // The dialog is a callback that may not be installed; then the command does nothing.
    const auto &editPicture = DocumentDialogs::installed().editPicture;
    if (!editPicture)
        return;
    DocumentDialogs::Picture picture;
    picture.data = item.pictureData(&picture.format);
    picture.name = item.pictureName();
    const DocumentDialogs::Picture edited = editPicture(picture, &editor);
    // Same data and same name mean nothing was changed, so the document and its undo history stay
    // untouched.
    if (edited.data == picture.data && edited.name == picture.name)
        return;
    // The edited picture takes the item's place with its tag, hint and alignment.
    const QString tag = item.tag();
    const QString hint = item.hint();
    const PictureAlign align = item.pictureAlign();
    // Position and attributes are read before the removal, which takes the item out of the
    // document.
    const int start = item.position();
    QTextCursor place(area);
    place.setPosition(start);
    place.setPosition(start + item.length(), QTextCursor::KeepAnchor);
    // The edit block joins removal and insertion into one undo step.
    place.beginEditBlock();
    place.removeSelectedText();
    editor.document()->insertPicture(place, editor.document()->addPicture(edited.data, edited.format), edited.name,
                                     align, tag);
    place.endEditBlock();
    // insertPicture takes the tag and alignment but no hint, so the hint is set on the new item,
    // which sits at the old start.
    if (!hint.isEmpty())
        editor.document()->itemAt(area, start).setHint(hint);
    editor.viewport()->update();
}

void CEmr::InsertSymbol(PageEditor &editor)
{
    TF_INSERTSYMBOL picker(nullptr, m_context);
    // Cancelling the dialog leaves the text as it was.
    if (picker.exec() != QDialog::Accepted)
        return;
    editor.insertText(picker.Symbol);
    editor.reformat();
}
