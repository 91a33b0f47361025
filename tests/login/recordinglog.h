#pragma once

#include "loginhooks.h"

#include <QStringList>
#include <memory>

// Stands in for the operation-log writer: every entry as "module|operation|content|card".
class RecordingLog : public OperationLog {
public:
    explicit RecordingLog(QStringList *entries) : m_entries(entries) {}
    void SetWorkStation(const QString &name) override { m_workstation = name; }
    void SetModule(const QString &name) override { m_module = name; }
    bool WriteLog(const QString &operation, const QString &content, const QString &, const QString &card) override
    {
        m_entries->append(m_workstation + QLatin1Char('|') + m_module + QLatin1Char('|') + operation
                          + QLatin1Char('|') + content + QLatin1Char('|') + card);
        return true;
    }

    // Installs the recorder as the program's operation log for the lifetime of the returned guard.
    static std::shared_ptr<void> install(QStringList *entries)
    {
        loginHooks().makeOperationLog = [entries]() { return std::make_unique<RecordingLog>(entries); };
        return std::shared_ptr<void>(nullptr, [](void *) { loginHooks().makeOperationLog = nullptr; });
    }

private:
    QStringList *m_entries;
    QString m_workstation;
    QString m_module;
};
