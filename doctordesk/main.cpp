#include "core/access/loginhooks.h"
#include "doctordesk/mainwindow/Frm_main.h"
#include "frame/programentry.h"

int main(int argc, char *argv[])
{
    loginHooks().makeMainWindow = [] { return std::make_unique<Tfm_main>(); };
    return ProgramEntry::Run(argc, argv, QStringLiteral("doctordesk"));
}
