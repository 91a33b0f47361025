/*
 * Hands ProgramEntry::Run the program's dialogs, a factory for Tfm_main and the message presence;
 * what Run returns becomes the exit code.
 */
#include "doctordesk/mainwindow/Frm_main.h"
#include "doctordesk/messages/temr_message.h"
#include "frame/programentry.h"
#include "frame/programparts/programparts.h"

int main(int argc, char *argv[])
{
    ProgramServices services;
    services.dialogs = ProgramParts::Dialogs();
    services.makeMainWindow = [] { return std::make_unique<Tfm_main>(); };
    TEmr_Message::InstallPresence(services);
    return ProgramEntry::Run(argc, argv, QStringLiteral("doctordesk"), services);
}
