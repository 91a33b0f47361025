/*
 * Hands the shared dialogs, the group designer and a main window factory to ProgramEntry::Run,
 * whose result is the exit code.
 */
#include "frame/programentry.h"
#include "frame/programparts/programparts.h"
#include "warddesk/mainwindow/Frm_main.h"

int main(int argc, char *argv[])
{
    ProgramServices services;
    services.dialogs = ProgramParts::Dialogs();
    ProgramParts::AddGroupDesigner(services.dialogs);
    // A factory, because the window's constructor already needs DMod.
    services.makeMainWindow = [] { return std::make_unique<Tfm_main>(); };
    return ProgramEntry::Run(argc, argv, QStringLiteral("warddesk"), services);
}
