#pragma once

#include "core/upgrade/schemaupgrade.h"

#include <QList>
#include <QString>
#include <QStringList>

class TDataBase;

// Progress that keeps what the steps reported.
class RecordingProgress : public SchemaUpgrade::Progress {
public:
    void Status(const QString &text) override { statuses << text; }
    void Advance() override { ++advances; }
    void Pump() override {}

    QStringList statuses;
    int advances = 0;
};

// One row of UpdateTable.
struct MigrationStep {
    QString id;
    QString table;
    QString statement;        // 建表, for the local file
    QString serverStatement;  // SQL建表
    int kind = 1;
    bool autoIncrement = false;
    QString source;           // sroucetable
    QString ver;
};

// Writes "update.mdb" into folder with the given steps; setup statements then add the copy sources
// a case needs (tables and rows of the migration file).
bool writeMigrationFile(const QString &folder, const QList<MigrationStep> &steps, const QStringList &setup,
                        QString *error);

// Every table and view with its columns and row count, and for SQLite the stored definitions: equal
// fingerprints mean nothing changed.
QString databaseFingerprint(TDataBase &db);

// The rows of one column of a table, as text, in the order of the statement's order clause.
QStringList columnValues(TDataBase &db, const QString &statement);
