#include "Frm_MiBao.h"
#include "programentry.h"

#include "document/Frm_GroupEdt.h"
#include "placeholderextensions.h"

int main(int argc, char *argv[])
{
    Tfm_MiBao::Install();
    PlaceholderExtensions::addCommand(QStringLiteral("btn_GroupEdt"), QStringLiteral("元素组编辑"), [](QWidget *window) {
        Tfm_GroupEdt(window).exec();
    });
    return ProgramEntry::Run(argc, argv, QStringLiteral("nursedesk"));
}
