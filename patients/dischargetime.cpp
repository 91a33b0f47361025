/*
 * Runs the input box modally with its picker shown and stores the time on acceptance; a cancel
 * leaves *when untouched.
 */
#include "patients/dischargetime.h"

#include "document/dialogs/Frm_Input.h"

#include <QDateTime>

bool AskDischargeTime(QWidget *owner, const DocumentContext &context, QDateTime *when)
{
    Tfm_Input input(owner, context, 1, QStringLiteral("出院时间"));
    input.ShowPicker();
    if (input.exec() != QDialog::Accepted)
        return false;
    *when = input.DateTime();
    return true;
}
