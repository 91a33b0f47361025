/*
 * Connects menu item codes with functions that open the matching dialog. BindMenuForms hands
 * MenuDispatch one opener per code; an opener gets the owner window, builds its dialog, runs it
 * modally and destroys it when it closes. DMod is read when an opener runs, not when it is bound,
 * so it has to be valid by the time an item is chosen.
 */
#include "admindesk/mainwindow/menuforms.h"

#include "admindesk/his/Frm_HisInterfaceSet.h"
#include "admindesk/mainwindow/menudispatch.h"
#include "admindesk/settings/Frm_autosavebl.h"
#include "admindesk/settings/Frm_timecontrol.h"
#include "core/access/cemrerror.h"
#include "core/datamodule/tdmod.h"
#include "core/db/tdatabase.h"
#include "core/ui/Frm_Backup.h"
#include "document/dialogs/Frm_Edt_EasyElenment.h"
#include "document/dialogs/Frm_Input.h"
#include "templates/management/Frm_basembedt.h"
#include "templates/subtemplates/Frm_submbxj.h"

#include <QTabWidget>

namespace {

// Shared by three codes, which differ in the mode and in whether the form opens on the page
// stbsht1. A disabled page is not selected, and the form then keeps the page it starts with.
void openBackup(QWidget *owner, int mode, bool restorePage)
{
    Tfm_Backup form(owner, mode);
    if (restorePage && form.stbsht1->isEnabled())
        form.spgcntrl->setCurrentWidget(form.stbsht1);
    form.exec();
}

// The hospital name as typed; the name stays as stored when the write fails.
void setHospitalName(QWidget *owner)
{
    // The box presets the stored name itself.
    Tfm_Input box(owner, TDMod::DocumentContextOf(DMod), 1, QStringLiteral("医院名称"));
    if (box.exec() != QDialog::Accepted)
        return;
    // A cancelled box has returned above, so an accepted text is written even if it was not
    // changed.
    if (!DMod->SetHospitalName(box.Text()))
        CEmrError::ShowError(QStringLiteral("提示："), QStringLiteral("保存失败！") + DMod->DataBase->LastError());
}

} // namespace

void BindMenuForms()
{
    // The dialog is a temporary: it lives until exec() returns and is destroyed at the end of the
    // statement, so nothing here may keep a pointer to it.
    MenuDispatch::Bind(QStringLiteral("0301"), [](QWidget *owner) { Tfm_BaseMbEdt(owner, TDMod::DocumentContextOf(DMod)).exec(); });
    MenuDispatch::Bind(QStringLiteral("0302"), [](QWidget *owner) { TFm_SubMbXj(owner, TDMod::DocumentContextOf(DMod)).exec(); });
    MenuDispatch::Bind(QStringLiteral("0304"), [](QWidget *owner) {
        Tfm_Edt_EasyElenment(owner, TDMod::DocumentContextOf(DMod), false).exec();
    });
    MenuDispatch::Bind(QStringLiteral("0502"), [](QWidget *owner) { Tfm_timecontrol(owner).exec(); });
    MenuDispatch::Bind(QStringLiteral("0601"), [](QWidget *owner) { openBackup(owner, 1, false); });
    MenuDispatch::Bind(QStringLiteral("0602"), [](QWidget *owner) { openBackup(owner, 0, false); });
    // Same mode as "0602"; the last argument alone makes this item open on the other page.
    MenuDispatch::Bind(QStringLiteral("0603"), [](QWidget *owner) { openBackup(owner, 0, true); });
    MenuDispatch::Bind(QStringLiteral("0604"), [](QWidget *owner) { TFm_HisInterfaceSet(owner).exec(); });
    MenuDispatch::Bind(QStringLiteral("0605"), [](QWidget *owner) { Tfm_autosavebl(owner).exec(); });
    MenuDispatch::Bind(QStringLiteral("0703"), setHospitalName);
}
