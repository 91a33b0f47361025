/*
 * Writes operation-log rows to EMR_RZ and keeps track of the program's one current log object.
 * Login code creates that object through the hook set by Install, then sets workstation and
 * module, which WriteLog copies into each later row. The database is looked up at each use unless
 * one was given to the constructor.
 */
#include "core/access/temrrz.h"

#include "core/access/accesshooks.h"
#include "core/db/tdatabase.h"
#include "core/db/tquery.h"

#include <memory>

namespace {

// Returns a reference to the static pointer, so the constructor and destructor can assign through
// it as well as read it.
TEmrRz *&currentLog()
{
    static TEmrRz *log = nullptr;
    return log;
}

// Texts never reach the table as NULL: an entry written before any module was set has an empty module.
QString text(const QString &value)
{
    return value.isNull() ? QStringLiteral("") : value;
}

}

TEmrRz::TEmrRz(TDataBase *database)
    : m_database(database)
{
    // The first object keeps the place; a later one can still write rows but is not returned by
    // current().
    if (!currentLog())
        currentLog() = this;
}

TEmrRz::~TEmrRz()
{
    // Destroying another log object leaves the current one registered. When the current one goes,
    // no surviving object takes its place until a new one is constructed.
    if (currentLog() == this)
        currentLog() = nullptr;
}

TEmrRz *TEmrRz::current()
{
    return currentLog();
}

void TEmrRz::Install()
{
    // The object is made without a database, so it asks ProgramDatabase at each write and may be
    // created before there is one.
    loginHooks().makeOperationLog = [] { return std::make_unique<TEmrRz>(); };
}

void TEmrRz::SetWorkStation(const QString &name)
{
    m_workstation = name;
}

void TEmrRz::SetModule(const QString &name)
{
    m_module = name;
}

TDataBase *TEmrRz::database() const
{
    if (m_database)
        return m_database;
    return ProgramDatabase();
}

bool TEmrRz::WriteLog(const QString &operation, const QString &content, const QString &operatorName,
                      const QString &operatorCard)
{
    TDataBase *db = database();
    if (!db)
        return false;
    // All seats of a server installation log on the server's clock; without it there is no row.
    const QDateTime now = db->GetServerTime();
    if (!now.isValid())
        return false;
    TQuery query;
    db->ExecSql(query,
                QStringLiteral("insert into EMR_RZ (YJFL, EJFL, CZLX, RZRL, CZR, CZRNO, CZSJ)"
                               " values (:yjfl, :ejfl, :czlx, :rzrl, :czr, :czrno, :czsj)"),
                {{QStringLiteral(":yjfl"), text(m_workstation)},
                 {QStringLiteral(":ejfl"), text(m_module)},
                 {QStringLiteral(":czlx"), text(operation)},
                 {QStringLiteral(":rzrl"), text(content)},
                 {QStringLiteral(":czr"), text(operatorName)},
                 {QStringLiteral(":czrno"), text(operatorCard)},
                 {QStringLiteral(":czsj"), db->DateTimeValue(now)}},
                false);
    return !query.Failed();
}

void TEmrRz::ShowLog()
{
    TDataBase *db = database();
    if (!db)
        return;
    // Without a showLog hook the call does nothing.
    if (accessHooks().showLog)
        accessHooks().showLog(*db);
}
