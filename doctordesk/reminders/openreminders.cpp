/*
 * Runs the reminders dialog modally; the call returns once it closes.
 */
#include "doctordesk/reminders/openreminders.h"

#include "doctordesk/reminders/Frm_remind.h"

void ShowReminders(QWidget *)
{
    Tfm_remind form(nullptr);
    form.exec();
}
