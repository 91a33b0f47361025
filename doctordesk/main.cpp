#include "core/access/loginhooks.h"
#include "doctordesk/mainwindow/Frm_main.h"
#include "doctordesk/messages/temr_message.h"
#include "frame/programentry.h"

int main(int argc, char *argv[])
{
    TEmr_Message::InstallPresence();
    loginHooks().makeMainWindow = [] { return std::make_unique<Tfm_main>(); };
    return ProgramEntry::Run(argc, argv, QStringLiteral("doctordesk"));
}
