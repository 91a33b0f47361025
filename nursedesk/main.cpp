#include "frame/programentry.h"
#include "nursedesk/station/Frm_MiBao.h"

int main(int argc, char *argv[])
{
    Tfm_MiBao::Install();
    return ProgramEntry::Run(argc, argv, QStringLiteral("nursedesk"));
}
