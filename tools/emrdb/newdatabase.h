#pragma once

#include <QSqlDatabase>
#include <QString>

struct CreateOptions;

// Creates the shared database that the options name, with the schema, its seeds and the first
// administrator, all or nothing.
class NewDatabase {
public:
    static bool create(const CreateOptions &options, QString *error);

private:
    static bool createFile(const CreateOptions &options, QString *error);
    static bool createOnServer(const CreateOptions &options, QString *error);
    static bool ensureServerDatabase(const CreateOptions &options, QString *error);
    static QSqlDatabase serverConnection(const CreateOptions &options, const QString &database);
};
