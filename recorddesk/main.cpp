#include "core/access/loginhooks.h"
#include "document/Frm_GroupEdt.h"
#include "document/designer/Frm_GroupSJ.h"
#include "frame/programentry.h"
#include "recorddesk/mainwindow/Frm_main.h"

int main(int argc, char *argv[])
{
    Tfm_GroupEdt::SetDesignerHook([](QWidget *owner, const QString &guid) { TFm_GroupSJ(owner, guid).exec(); });
    loginHooks().makeMainWindow = [] { return std::make_unique<Tfm_main>(); };
    return ProgramEntry::Run(argc, argv, QStringLiteral("recorddesk"));
}
