// What the database benchmarks share: running a measurement on each configured back end, the
// statement runner of their loads, and a data module on a fresh database of one back end.
#pragma once

#include "core/datamodule/tdmod.h"
#include "core/db/tdatabase.h"
#include "platform/programfolder.h"
#include "tests/support/testdatabase.h"

#include <QSqlError>
#include <QSqlQuery>
#include <cstdio>
#include <functional>
#include <memory>

namespace bench {

// Runs `measure` on every configured back end, each even after one misses its target; the exit
// code of the benchmark: 0 when every one met its targets.
inline int onEachBackend(const std::function<bool(const QString &backend)> &measure)
{
    bool met = true;
    for (const QString &backend : TestDatabase::configuredBackendNames())
        met = measure(backend) && met;
    return met ? 0 : 1;
}

// Runs one prepared statement of a load; false, with the error on stderr, when it failed.
inline bool loadExec(QSqlQuery &query)
{
    if (query.exec())
        return true;
    std::fprintf(stderr, "load failed: %s\n", qPrintable(query.lastError().text()));
    return false;
}

// A fresh full database of one back end with the program folder set to its folder, and a data
// module whose database object is connected to it; the module is made only for a valid database.
// Building it sets the program folder, so a second database of the benchmark is made before it.
class ModuleDatabase {
public:
    explicit ModuleDatabase(const QString &backend, const DatabaseContext &context = {})
        : m_database(backend, TestDatabase::Schema::Full)
    {
        if (!m_database.isValid())
            return;
        ProgramFolder::setPath(m_database.folder());
        m_module = std::make_unique<TDMod>();
        m_module->ConKind = m_database.kind();
        m_module->DataBase = TDataBase::Create(m_database.kind(), m_database.settings(), context);
        m_connected = m_module->DataBase->Connect(m_database.kind());
    }

    bool isValid() const { return m_database.isValid(); }
    // Whether the module's database object connected (false for an invalid database).
    bool isConnected() const { return m_connected; }
    QString error() const { return m_database.error(); }
    TestDatabase &database() { return m_database; }
    TDMod &module() { return *m_module; }

private:
    TestDatabase m_database;
    std::unique_ptr<TDMod> m_module;
    bool m_connected = false;
};

// The module database of the back end with the benchmark's rows loaded and the planner's statistics
// taken; null when there is nothing to measure: *met stays true when the back end is not there
// (skipped), false when the load failed. Both print their line under the prefix.
inline std::unique_ptr<ModuleDatabase> loadedModule(const QString &backend, const char *prefix,
                                                   const std::function<bool(QSqlDatabase)> &load, bool *met)
{
    auto data = std::make_unique<ModuleDatabase>(backend);
    *met = true;
    if (!data->isValid() || !data->isConnected()) {
        std::printf("%s_%s: skipped (%s)\n", prefix, qPrintable(backend), qPrintable(data->error()));
        return nullptr;
    }
    if (!load(data->database().connection())) {
        std::printf("%s_%s: load failed\n", prefix, qPrintable(backend));
        *met = false;
        return nullptr;
    }
    QSqlQuery(data->database().connection()).exec(QStringLiteral("analyze"));
    return data;
}

} // namespace bench
