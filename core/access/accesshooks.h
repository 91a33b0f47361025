#pragma once

#include <QString>
#include <functional>

class TDataBase;

// What the access services reach through the program they run in. The data module gives its
// database object for callers that name none; the core's dialogs (core/ui) give the authorisation
// dialog and the log viewer. An empty entry means the service is not there.
struct AccessHooks {
    std::function<TDataBase *()> programDatabase;
    // Asks for the card and work password of a user who grants a right; false when cancelled.
    std::function<bool(QString *card, QString *password)> askGrant;
    // The operation-log viewer on the database, modal; returns when it closed.
    std::function<void(TDataBase &db)> showLog;
};

AccessHooks &accessHooks();

// The program's database object; null without one.
TDataBase *ProgramDatabase();
