#include "editor/dialogs/Frm_ICD10.h"
#include "placeholderextensions.h"
#include "programentry.h"

int main(int argc, char *argv[])
{
    PlaceholderExtensions::addCommand(QStringLiteral("btn_icd10"), QStringLiteral("ICD-10国际编码"),
                                      [](QWidget *window) { Tfm_ICD10(window).exec(); });
    return ProgramEntry::Run(argc, argv, QStringLiteral("recorddesk"));
}
