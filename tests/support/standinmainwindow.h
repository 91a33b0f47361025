#pragma once

#include "frame/programservices.h"

#include <QDialog>

class QPushButton;

// What the login tests open after a successful login: a main window "fm_main" whose only control is
// "btn_exit", which closes it again, so a test sees that the login let the user in.
class StandInMainWindow : public QDialog {
    Q_OBJECT
public:
    explicit StandInMainWindow(QWidget *owner = nullptr);
    QPushButton *btn_exit;

    // The services given, with this window as the program's main window.
    static ProgramServices Services(ProgramServices services = ProgramServices());
};
