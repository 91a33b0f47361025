#pragma once

class QWidget;

// "工作提醒": opens the work reminders modally for the signed-in doctor.
void ShowReminders(QWidget *owner);
