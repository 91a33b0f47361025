/*
 * Runs the merge dialog modally and copies its result out before the dialog is destroyed.
 */
#include "doctordesk/merge/showcombine.h"

#include "doctordesk/merge/Frm_combinebl.h"

bool ShowCombine(QWidget *parent, const QString &zhuYuanNo, QStringList *items)
{
    Tfm_combinebl form(parent, zhuYuanNo);
    if (form.exec() != QDialog::Accepted)
        return false;
    // On cancel the caller's list stays unchanged.
    if (items)
        *items = form.items;
    return true;
}
