#include "core/access/loginhooks.h"
#include "document/Frm_GroupEdt.h"
#include "document/designer/Frm_GroupSJ.h"
#include "frame/programentry.h"
#include "nursedesk/mainwindow/Frm_main.h"
#include "nursedesk/station/Frm_MiBao.h"
#include "nursedesk/station/Frm_SetFirst.h"
#include "templates/business/Frm_Ywhdedt.h"

int main(int argc, char *argv[])
{
    Tfm_GroupEdt::SetDesignerHook([](QWidget *owner, const QString &guid) { TFm_GroupSJ(owner, guid).exec(); });
    Tfm_MiBao::Install();
    StationHooks station;
    station.businessActivities = [](QWidget *owner) { Tfm_Ywhdedt(owner).exec(); };
    loginHooks().runFirstSettings = [station](QWidget *owner) {
        return Tfm_SetFirst(owner, station).exec() == QDialog::Accepted;
    };
    loginHooks().makeMainWindow = [station] { return std::make_unique<Tfm_main>(station); };
    return ProgramEntry::Run(argc, argv, QStringLiteral("nursedesk"));
}
