#pragma once

#include "document/documentdialogs.h"

#include <QList>
#include <QString>
#include <functional>
#include <memory>

class QDialog;
class QWidget;

// What a program plugs into the frame the programs share. Each program's main function fills one
// value and hands it to ProgramEntry::Run, which sets the lower libraries' dialogs from it and gives
// it to the login window; nothing below the frame knows which program it runs in. An entry left
// empty means the program has no such service.
struct ProgramServices {
    using SecurityQuestion = std::function<void(QWidget *owner, const QString &card)>;

    // The program's main window, shown modally after a login; every program sets it.
    std::function<std::unique_ptr<QDialog>()> makeMainWindow;

    // The dialogs of the upper libraries that the document services open (ProgramParts::Dialogs()
    // gives the usual ones), with the element-group designer of the programs that design groups.
    DocumentDialogs dialogs;

    // Marks the card present (true) or absent (false) for the quality-control messages, after the
    // login and when the program closes.
    std::function<void(const QString &card, bool online)> setOnline;
    // The security-question form in its setting mode for the card, offered by the password dialog.
    SecurityQuestion setSecurityQuestion;
    // The first-run settings shown modally; true when the user confirmed them. Without it the login
    // window asks for a plain confirmation.
    std::function<bool(QWidget *owner)> runFirstSettings;
    // The password recovery form, shown modally; the login window's link stays disabled without it.
    std::function<void(QWidget *owner)> recoverPassword;
};
