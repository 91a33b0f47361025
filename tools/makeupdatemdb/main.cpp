// makeupdatemdb FILE: writes the migration file "update.mdb" that ships beside the programs, with the
// tables of the schema definition's migration-file layout (its steps and copy sources).
#include "core/schema/emrschema.h"

#include <QCoreApplication>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QTextStream>

// Builds the database as FILE.new and moves it to FILE only once it is complete, so a failed build
// leaves an existing target alone. The status is 2 for a wrong argument count and 1 for a failure.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 2) {
        err << "usage: makeupdatemdb FILE\n";
        return 2;
    }
    const QString target = arguments.at(1);
    const QString building = target + QStringLiteral(".new");
    // A file left by an interrupted run would otherwise be opened as an existing database with its
    // old tables in it.
    QFile::remove(building);
    QString error;
    bool made = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("migration"));
        db.setDatabaseName(building);
        made = db.open() && EmrSchema::createExchangeFile(db, EmrSchema::FileKind::Migration, &error);
        // When open() fails, createExchangeFile is not called and error is still empty, so the
        // text comes from the connection.
        if (!db.isOpen())
            error = db.lastError().text();
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("migration"));
    if (!made) {
        QFile::remove(building);
        err << "makeupdatemdb: " << error << '\n';
        return 1;
    }
    // QFile::rename does not overwrite, so an existing target has to go first.
    QFile::remove(target);
    if (!QFile::rename(building, target)) {
        err << "makeupdatemdb: cannot write " << target << '\n';
        return 1;
    }
    return 0;
}
