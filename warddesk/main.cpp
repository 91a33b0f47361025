#include "patients/patientlistpage.h"
#include "placeholderextensions.h"
#include "programentry.h"

int main(int argc, char *argv[])
{
    PlaceholderExtensions::addPage(QStringLiteral("pg_brlist"), QStringLiteral("病人列表"), MakePatientListPage);
    return ProgramEntry::Run(argc, argv, QStringLiteral("warddesk"));
}
