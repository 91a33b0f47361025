/*
 * Writes the migration files that upgrade tests run and turns database contents into text that
 * tests can compare. The writer works on a QtSql connection of its own, apart from the database
 * under test, while the two readers go through TDataBase and TQuery.
 */
#include "tests/upgrade/upgradefixture.h"

#include "core/db/tdatabase.h"
#include "core/db/tquery.h"
#include "core/schema/emrschema.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

bool writeMigrationFile(const QString &folder, const QList<MigrationStep> &steps, const QStringList &setup,
                        QString *error)
{
    const QString path = QDir(folder).filePath(QStringLiteral("update.mdb"));
    // A file left by an earlier call would otherwise mix its steps with the new ones.
    QFile::remove(path);
    // Qt keeps connections in one list by name, so a unique name avoids replacing a connection in
    // use.
    const QString name = QStringLiteral("upgrade-fixture-") + QUuid::createUuid().toString(QUuid::Id128);
    bool ok = false;
    {
        // db and query live in this inner block because removeDatabase must run after the last
        // object using the connection is gone.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        ok = db.open() && EmrSchema::createExchangeFile(db, EmrSchema::FileKind::Migration, error);
        QSqlQuery query(db);
        for (const MigrationStep &step : steps) {
            if (!ok)
                break;
            query.prepare(QStringLiteral("insert into UpdateTable (id, 表名, 建表, SQL建表, 类型, 存在自增, sroucetable, ver) "
                                         "values (?, ?, ?, ?, ?, ?, ?, ?)"));
            for (const QVariant &value : QVariantList{step.id, step.table, step.statement, step.serverStatement,
                                                      step.kind, step.autoIncrement ? 1 : 0, step.source, step.ver})
                query.addBindValue(value);
            ok = query.exec();
        }
        for (const QString &statement : setup) {
            if (ok)
                ok = query.exec(statement);
        }
        // Fills in the database's text only when createExchangeFile has not already left a
        // message.
        if (!ok && error && error->isEmpty())
            *error = query.lastError().text() + db.lastError().text();
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

QString databaseFingerprint(TDataBase &db)
{
    const QSqlDatabase connection = db.connection();
    // Names are lowered and sorted, so neither letter case nor the order of listing affects the
    // result. A table t with columns a and b and three rows gives "t (a,b) 3".
    QStringList names = connection.tables(QSql::Tables) + connection.tables(QSql::Views);
    for (QString &name : names)
        name = name.toLower();
    names.sort();
    QStringList lines;
    for (const QString &name : names) {
        TQuery query;
        db.ExecSql(query, QStringLiteral("select * from ") + name);
        lines << QStringLiteral("%1 (%2) %3").arg(name, query.FieldNames().join(QLatin1Char(','))).arg(query.RecordCount());
    }
    if (db.isSqlite()) {
        TQuery query;
        db.ExecSql(query, QStringLiteral("select name, sql from sqlite_master order by name"));
        for (query.First(); !query.Eof(); query.Next())
            lines << query.AsString(QStringLiteral("name")) + QLatin1Char(':') + query.AsString(QStringLiteral("sql"));
    }
    return lines.join(QLatin1Char('\n'));
}

// Reads the first column of the result, whatever the statement selects. No rows give an empty
// list, and a null becomes an empty string.
QStringList columnValues(TDataBase &db, const QString &statement)
{
    TQuery query;
    db.ExecSql(query, statement);
    QStringList values;
    for (query.First(); !query.Eof(); query.Next())
        values << query.Value(0).toString();
    return values;
}
