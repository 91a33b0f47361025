#pragma once

#include "core/access/loginhooks.h"

#include <QString>

class TDataBase;

// The operation-log writer (table EMR_RZ): the workstation and the module the user works in, and one
// row per logged operation stamped with the database server's clock. The first object made becomes
// the program's log object (current()) until it is deleted.
class TEmrRz : public OperationLog {
public:
    // database null: the data module's database object at each write.
    explicit TEmrRz(TDataBase *database = nullptr);
    ~TEmrRz() override;
    TEmrRz(const TEmrRz &) = delete;
    TEmrRz &operator=(const TEmrRz &) = delete;

    // The program's log object; null when there is none.
    static TEmrRz *current();
    // Lets the login windows make the program's log object (loginHooks().makeOperationLog).
    static void Install();

    void SetWorkStation(const QString &name) override;
    void SetModule(const QString &name) override;
    QString WorkStation() const { return m_workstation; }
    QString Module() const { return m_module; }

    // Appends one row. False, with nothing written, when the server time could not be read or the
    // insert failed (the statement runner has reported it).
    bool WriteLog(const QString &operation, const QString &content, const QString &operatorName,
                  const QString &operatorCard) override;

    // The log viewer TFRM_RZ, modal; returns when it closed.
    void ShowLog();

private:
    TDataBase *database() const;

    TDataBase *m_database;
    QString m_workstation;
    QString m_module;
};
