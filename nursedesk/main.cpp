#include "Frm_MiBao.h"
#include "programentry.h"

int main(int argc, char *argv[])
{
    Tfm_MiBao::Install();
    return ProgramEntry::Run(argc, argv, QStringLiteral("nursedesk"));
}
