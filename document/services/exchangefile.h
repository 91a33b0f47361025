#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

class OutsideDatabase;

// What the two template exchange files are made of, and how one is opened for reading: a ".emr" file
// holds one table Emr_BlGSNew, a ".subemr" file one table EMR_SUBMB, both SQLite databases made from
// the suite's schema.
class ExchangeFile {
public:
    enum Kind { Templates = 0, SubTemplates = 1 };
    // Larger bodies are refused, as the document loaders refuse them.
    static constexpr qint64 MaxBodySize = 64 * 1024 * 1024;

    static QString table(int kind);
    static QString keyColumn(int kind);   // gsbh / SUBMBBH: the file numbers its rows itself
    static QString nameColumn(int kind);  // GsMc / SUBMBMC
    static QString itemColumn(int kind);  // YWHDNO / ywyNo: name and item identify a template
    static QString suffix(int kind);      // "emr" / "subemr"
    static QString folderName(int kind);  // "模板" / "子模板"
    static QString filter(int kind);      // for the file dialogs
    static QStringList bodyColumns(int kind);
    // The column of the stored document (GsRl / SUBMB) and that of its element XML.
    static QString documentColumn(int kind);
    static QString elementColumn();
    // What a list says of a chosen file that is no exchange file of its kind ("模板", "子模板", "病人").
    static QString notReadableText(const QString &path, const QString &what);

    // Opens file on an existing file of its own, read-only. False, file closed, when the file is no
    // exchange file of the kind: no SQLite database, damaged or truncated, without its table and
    // columns, or with a body over MaxBodySize. A file found sound before (checked) is only opened.
    static bool openForReading(OutsideDatabase &file, const QString &path, int kind, bool checked);
    // Whether the file open on db is whole (SQLite's quick check) and holds table as a table, not a
    // view, with every one of the columns.
    static bool isWhole(const QSqlDatabase &db);
    static bool holdsTable(const QSqlDatabase &db, const QString &table, const QStringList &columns);
    // Kind, path, size and modification time: a file of the same signature was checked already.
    static QString signature(const QString &path, int kind);

    // A column value as the target connection stores it: flags 0 or 1 (null as 0), date-times bound
    // as date-times, everything else unchanged (bodies byte for byte).
    static QVariant storedValue(const QString &column, const QVariant &value, const QSqlDatabase &target);
    // A name the file system takes as one file in a folder: no separators or control characters;
    // empty when nothing usable is left.
    static QString safeFileName(const QString &name);
};
