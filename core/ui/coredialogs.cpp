/*
 * Stores functions in the access and login hooks that open the matching dialog modally when a hook
 * is called.
 */
#include "core/ui/coredialogs.h"

#include "core/access/accesshooks.h"
#include "core/ui/Frm_checkpower.h"
#include "core/ui/Frm_RZ.h"
#include "core/ui/Frm_Ver.h"

void CoreDialogs::InstallAccessDialogs()
{
    // The outputs are written after Accepted only; on false they keep their old values.
    accessHooks().askGrant = [](QString *card, QString *password) {
        Tfm_checkpower dialog;
        if (dialog.exec() != QDialog::Accepted)
            return false;
        *card = dialog.Card();
        *password = dialog.Password();
        return true;
    };
    accessHooks().showLog = [](TDataBase &db) {
        TFRM_RZ viewer(db);
        viewer.exec();
    };
}

void CoreDialogs::Install()
{
    InstallAccessDialogs();
    Tfm_Ver::InstallLoginHook();
}
