#pragma once

class QWidget;

// The patient list as page 0 of a program's main window: the window's "lbl_patient" shows the
// current patient after each click and is emptied when the list clears the patient.
QWidget *MakePatientListPage(QWidget *window);
