/*
 * Wires the nurse station program together: it fills a set of services with dialogs and windows
 * and hands them to ProgramEntry::Run, whose result is the exit code. The windows opened from here
 * are wrapped in functions, so each is built when its function is called.
 */
#include "core/datamodule/tdmod.h"
#include "frame/programentry.h"
#include "frame/programparts/programparts.h"
#include "lookups/Frm_EasySet.h"
#include "nursedesk/mainwindow/Frm_main.h"
#include "nursedesk/station/Frm_BqKsSet.h"
#include "nursedesk/station/Frm_MiBao.h"
#include "nursedesk/station/Frm_PowerGroup.h"
#include "nursedesk/station/Frm_SetFirst.h"
#include "nursedesk/station/Frm_userSet.h"
#include "nursedesk/station/camera/Frm_Vido.h"
#include "templates/business/Frm_Ywhdedt.h"

int main(int argc, char *argv[])
{
    ProgramServices services;
    services.dialogs = ProgramParts::Dialogs();
    ProgramParts::AddGroupDesigner(services.dialogs);
    Tfm_MiBao::Install(services);
    Tfm_Vido::Install();
    StationHooks station;
    // DMod is read when the hook is called, not while it is set up here.
    station.businessActivities = [](QWidget *owner) { Tfm_Ywhdedt(owner, TDMod::DocumentContextOf(DMod)).exec(); };
    station.wardsAndDepartments = [](QWidget *owner) { Tfm_BqKsSet(owner).exec(); };
    station.passwords = [](QWidget *owner) { Tfm_userSet(owner).exec(); };
    station.rightsGroups = [](QWidget *) { Tfm_PowerGroup().exec(); };
    station.codeTable = [](QWidget *owner, const QString &title) {
        Tfm_EasySet(owner, title, TDMod::DocumentContextOf(DMod)).exec();
    };
    // station is captured by copy here and again below, so every hook must be set before this
    // point.
    services.runFirstSettings = [station](QWidget *owner) {
        return Tfm_SetFirst(owner, station).exec() == QDialog::Accepted;
    };
    services.makeMainWindow = [station] { return std::make_unique<Tfm_main>(station); };
    return ProgramEntry::Run(argc, argv, QStringLiteral("nursedesk"), services);
}
