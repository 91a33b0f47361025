#include "frame/programentry.h"
#include "frame/programparts/programparts.h"
#include "nursedesk/mainwindow/Frm_main.h"
#include "nursedesk/station/Frm_MiBao.h"
#include "nursedesk/station/Frm_SetFirst.h"

int main(int argc, char *argv[])
{
    ProgramServices services;
    services.dialogs = ProgramParts::Dialogs();
    ProgramParts::AddGroupDesigner(services.dialogs);
    Tfm_MiBao::Install(services);
    const StationHooks station;
    services.runFirstSettings = [station](QWidget *owner) {
        return Tfm_SetFirst(owner, station).exec() == QDialog::Accepted;
    };
    services.makeMainWindow = [station] { return std::make_unique<Tfm_main>(station); };
    return ProgramEntry::Run(argc, argv, QStringLiteral("nursedesk"), services);
}
