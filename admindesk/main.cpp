/*
 * Assembles the administration workstation: it fills the services the shared frame needs, sets the
 * hooks of the template designers, ties menu codes to forms and then hands over to
 * ProgramEntry::Run. Forms, pickers and the main window are given as functions, so nothing is
 * built here and DMod is read only when one of them is called. All bindings have to be in place
 * before Run.
 */
#include "admindesk/datagroups/Frm_datagroup.h"
#include "admindesk/dictionaries/Frm_ICD10.h"
#include "admindesk/dictionaries/Frm_YaoPinList.h"
#include "admindesk/dictionaries/Frm_zlgf.h"
#include "admindesk/mainwindow/Fm_keystaffmain.h"
#include "admindesk/mainwindow/menudispatch.h"
#include "admindesk/mainwindow/menuforms.h"
#include "admindesk/places/Frm_cwhset.h"
#include "admindesk/places/placeform.h"
#include "admindesk/templates/Frm_MbSet.h"
#include "admindesk/templates/designeroutlines.h"
#include "admindesk/users/Frm_powergroup.h"
#include "admindesk/users/Frm_userset.h"
#include "core/datamodule/tdmod.h"
#include "frame/programentry.h"
#include "frame/programparts/programparts.h"
#include "lookups/Frm_EasySet.h"
#include "templates/management/Frm_basembedt.h"
#include "templates/business/Frm_Ywhdedt.h"

int main(int argc, char *argv[])
{
    ProgramServices services;
    services.dialogs = ProgramParts::Dialogs();
    ProgramParts::AddGroupDesigner(services.dialogs);
    // The window's constructor reads DMod's person and database, so this factory must not be
    // called before both exist.
    services.makeMainWindow = [] { return std::make_unique<Tfrm_KeystaffMain>(); };
    services.dialogs.subTemplateName = [](QWidget *owner, QString *name) {
        admindesk::Tfm_ICD10 picker(owner, QStringLiteral("子模板设计"));
        // Cancelling returns false and leaves *name as the caller had it.
        if (picker.exec() != QDialog::Accepted)
            return false;
        *name = picker.ResultText;
        return true;
    };
    Tfm_BaseMbEdt::planSetHook() = [](QWidget *) { admindesk::Tfm_MbSet(nullptr).exec(); };
    TFm_MbXj::hooks().makeExtension = [](TFm_MbXj &designer) -> std::unique_ptr<TFm_MbXj::Extension> {
        // Dereferences the data module's database, so designers can be created only once DMod
        // holds one.
        return std::make_unique<admindesk::DesignerOutlines>(designer, *DMod->DataBase);
    };
    BindMenuForms();
    // Makes one menu handler per code table. The title is captured by value because the handler
    // outlives this call; "0105", for example, opens Tfm_EasySet with 职位.
    const auto codeTable = [](const QString &title) {
        return [title](QWidget *owner) { Tfm_EasySet(owner, title, TDMod::DocumentContextOf(DMod)).exec(); };
    };
    MenuDispatch::Bind(QStringLiteral("0101"), [](QWidget *owner) { Tfm_KsSet(owner).exec(); });
    MenuDispatch::Bind(QStringLiteral("0102"), [](QWidget *owner) { Tfm_BqSet(owner).exec(); });
    MenuDispatch::Bind(QStringLiteral("0103"), [](QWidget *owner) { Tfm_CwSet(owner).exec(); });
    MenuDispatch::Bind(QStringLiteral("0104"), [](QWidget *owner) { Tfm_userSet(owner).exec(); });
    MenuDispatch::Bind(QStringLiteral("0201"), [](QWidget *owner) { Tfm_PowerGroup(owner).exec(); });
    MenuDispatch::Bind(QStringLiteral("0105"), codeTable(QStringLiteral("职位")));
    MenuDispatch::Bind(QStringLiteral("0106"), codeTable(QStringLiteral("职称")));
    MenuDispatch::Bind(QStringLiteral("0107"), codeTable(QStringLiteral("职业")));
    MenuDispatch::Bind(QStringLiteral("0401"), [](QWidget *owner) { admindesk::Tfm_YaoPinList(owner).exec(); });
    MenuDispatch::Bind(QStringLiteral("0402"), [](QWidget *owner) { admindesk::Tfm_ICD10(owner).exec(); });
    MenuDispatch::Bind(QStringLiteral("0403"), [](QWidget *owner) { admindesk::Tfm_zlgf(owner).exec(); });
    MenuDispatch::Bind(QStringLiteral("0306"), [](QWidget *owner) { Tfm_Ywhdedt(owner, TDMod::DocumentContextOf(DMod)).exec(); });
    MenuDispatch::Bind(QStringLiteral("0307"), [](QWidget *owner) { admindesk::Tfm_datagroup(owner).exec(); });
    return ProgramEntry::Run(argc, argv, QStringLiteral("admindesk"), services);
}
