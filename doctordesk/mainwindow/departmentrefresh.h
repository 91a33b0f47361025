#pragma once

class QWidget;

// The department refresh of the main window: with the HIS interface switched on, imports the
// department's new HIS admissions and updates the others under the wait window, then refreshes the
// window's patient list.
void btn_brlbClick(QWidget *window);
