/*
 * Adapts the dialogs of the upper libraries to the plain function slots of DocumentDialogs, so
 * code that holds only those slots can open them. Each adapter copies values into a modal dialog,
 * runs it and copies the outcome back. The group designer is added by a separate call, since not
 * every program offers it.
 */
#include "frame/programparts/programparts.h"

#include "document/designer/Frm_GroupSJ.h"
#include "editor/dialogs/Frm_PageSetUp.h"
#include "editor/dialogs/Frm_PictureProcc.h"
#include "templates/attributes/Frm_mdsx.h"

#include <QComboBox>
#include <QLineEdit>

namespace {

// The two Picture types are separate structs, so the three fields are carried over one by one, in
// and out.
DocumentDialogs::Picture editPicture(const DocumentDialogs::Picture &picture, QWidget *owner)
{
    const TF_PictureProcc::Picture edited = TF_PictureProcc::EditPicture({picture.data, picture.format, picture.name}, owner);
    return {edited.data, edited.format, edited.name};
}

// Fills the dialog from choice and writes back only after it was accepted; on cancel choice is
// untouched and the result is false.
bool pageSetup(const DocumentContext &context, DocumentDialogs::PageChoice &choice)
{
    Tfm_PageSetUp dialog(nullptr, context);
    dialog.PageLeft->setText(choice.left);
    dialog.PageRight->setText(choice.right);
    dialog.PageTop->setText(choice.top);
    dialog.PageBottom->setText(choice.bottom);
    dialog.SetOrientationIndex(choice.orientation);
    dialog.edtwidth->setText(choice.width);
    dialog.edtheight->setText(choice.height);
    // A list position takes precedence over a custom id. With paperIndex -1 and customId 12 the
    // entry whose role data is "12" is searched for; if there is none, the dialog keeps its own
    // selection.
    if (choice.paperIndex >= 0) {
        dialog.ListPaper->setCurrentIndex(choice.paperIndex);
    } else if (choice.customId >= 0) {
        // The id is compared as text, hence the conversion from the number.
        const int found = dialog.ListPaper->findData(QString::number(choice.customId), Tfm_PageSetUp::CustomIdRole);
        if (found >= 0)
            dialog.ListPaper->setCurrentIndex(found);
    }
    if (dialog.exec() != QDialog::Accepted)
        return false;
    choice.left = dialog.PageLeft->text();
    choice.right = dialog.PageRight->text();
    choice.top = dialog.PageTop->text();
    choice.bottom = dialog.PageBottom->text();
    choice.orientation = dialog.OrientationIndex();
    choice.width = dialog.edtwidth->text();
    choice.height = dialog.edtheight->text();
    choice.paperIndex = dialog.ListPaper->currentIndex();
    // Uses the index stored just above, so both values describe the same entry; an entry without a
    // custom id gives 0.
    choice.customId = dialog.ListPaper->itemData(choice.paperIndex, Tfm_PageSetUp::CustomIdRole).toInt();
    return true;
}

// An empty result means the dialog was cancelled; otherwise it is the GSBH the dialog holds after
// it was accepted.
QString newTemplateAttributes(QWidget *owner, const DocumentContext &context)
{
    Tfm_MdSx attributes(owner, context, QString());
    if (attributes.exec() != QDialog::Accepted)
        return QString();
    return attributes.GSBH;
}

} // namespace

// The groupDesigner slot is not set here; a program that wants it passes the returned value to
// AddGroupDesigner.
DocumentDialogs ProgramParts::Dialogs()
{
    DocumentDialogs dialogs;
    dialogs.editPicture = editPicture;
    dialogs.pageSetup = pageSetup;
    dialogs.newTemplateAttributes = newTemplateAttributes;
    return dialogs;
}

void ProgramParts::AddGroupDesigner(DocumentDialogs &dialogs)
{
    // Replaces any designer set before. The temporary form lasts until exec returns, and its
    // result is dropped.
    dialogs.groupDesigner = [](QWidget *owner, const DocumentContext &context, const QString &guid) {
        TFm_GroupSJ(owner, context, guid).exec();
    };
}
