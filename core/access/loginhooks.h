#pragma once

#include <QString>
#include <functional>
#include <memory>

class QWidget;

// The operation log as the login windows use it; the operation-log writer implements it.
class OperationLog {
public:
    virtual ~OperationLog() = default;
    virtual void SetWorkStation(const QString &name) = 0;
    virtual void SetModule(const QString &name) = 0;
    // False when the row could not be written.
    virtual bool WriteLog(const QString &operation, const QString &content, const QString &operatorName,
                          const QString &operatorCard) = 0;
};

// Services of the core that the login windows call. Each core library sets its entry when it is
// linked in; an empty entry means the service is not there (no upgrade window, no backup copy). What a
// program adds to its login is in its ProgramServices (frame/).
struct LoginHooks {
    // Makes an operation-log object in place of the operation-log writer TEmrRz.
    std::function<std::unique_ptr<OperationLog>()> makeOperationLog;
    // Shows the schema upgrade window modally for the database version text; returns when it closed,
    // false when the upgrade failed so that the program must end.
    std::function<bool(QWidget *owner, const QString &databaseVersion)> runUpgrade;
    // Copies the database file, handing each finished step's bar maximum to progress. False when the
    // copy failed.
    std::function<bool(const QString &source, const QString &target, const std::function<void(int)> &progress)>
        backupFile;
};

LoginHooks &loginHooks();

// An operation-log object: the hook's when set, otherwise the operation-log writer TEmrRz.
std::unique_ptr<OperationLog> MakeOperationLog();
