#include "admindesk/mainwindow/Fm_keystaffmain.h"
#include "admindesk/mainwindow/menuforms.h"
#include "core/access/loginhooks.h"
#include "document/Frm_GroupEdt.h"
#include "document/designer/Frm_GroupSJ.h"
#include "frame/programentry.h"

int main(int argc, char *argv[])
{
    Tfm_GroupEdt::SetDesignerHook([](QWidget *owner, const QString &guid) { TFm_GroupSJ(owner, guid).exec(); });
    loginHooks().makeMainWindow = [] { return std::make_unique<Tfrm_KeystaffMain>(); };
    BindMenuForms();
    return ProgramEntry::Run(argc, argv, QStringLiteral("admindesk"));
}
