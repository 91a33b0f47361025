#include "Frm_MiBao.h"
#include "patients/patientlistpage.h"
#include "placeholderextensions.h"
#include "programentry.h"

int main(int argc, char *argv[])
{
    Tfm_MiBao::Install();
    PlaceholderExtensions::addPage(QStringLiteral("pg_brlist"), QStringLiteral("病人列表"), MakePatientListPage);
    return ProgramEntry::Run(argc, argv, QStringLiteral("nursedesk"));
}
