#include "frame/programentry.h"
#include "frame/programparts/programparts.h"
#include "recorddesk/mainwindow/Frm_main.h"

int main(int argc, char *argv[])
{
    ProgramServices services;
    services.dialogs = ProgramParts::Dialogs();
    // The template designers open the element-group editor with its designer.
    ProgramParts::AddGroupDesigner(services.dialogs);
    services.makeMainWindow = [] { return std::make_unique<Tfm_main>(); };
    return ProgramEntry::Run(argc, argv, QStringLiteral("recorddesk"), services);
}
