/*
 * Describes the two kinds of exchange file by table, columns and suffix, checks a file before it
 * is read, and converts its values for storing. The lookups by kind treat every number other than
 * SubTemplates as Templates. Unless the caller vouches for the file, openForReading has readable
 * test it as a whole, then for its table and columns, then for body sizes. That order matters,
 * because the size query names a table and columns that must already be known to exist.
 */
#include "document/services/exchangefile.h"

#include "core/db/outsidedatabase.h"
#include "core/db/tdatabase.h"
#include "core/db/tquery.h"
#include "document/typicalcasefile.h"

#include <QDateTime>
#include <QFileInfo>

namespace {

// The column is lowered before the search, so "IsSingle" finds "issingle". Entries must be written
// in lower case, or they would never match.
bool isFlag(const QString &column)
{
    static const QStringList flags{QStringLiteral("issingle"),  QStringLiteral("agefiter"),
                                   QStringLiteral("shfiter"),   QStringLiteral("printfiter"),
                                   QStringLiteral("mustfiter"), QStringLiteral("timefiter"),
                                   QStringLiteral("iszip"),     QStringLiteral("docenable"),
                                   QStringLiteral("showpageno")};
    return flags.contains(column.toLower());
}

// The columns the listing and the import read.
QStringList requiredColumns(int kind)
{
    QStringList columns{ExchangeFile::keyColumn(kind), ExchangeFile::nameColumn(kind), ExchangeFile::itemColumn(kind),
                        QStringLiteral("BZ")};
    if (kind == ExchangeFile::SubTemplates)
        columns << QStringLiteral("sexfiter");
    else
        columns << QStringLiteral("IsSingle") << QStringLiteral("SexFiter") << QStringLiteral("MustFiter");
    // The body columns are required as well, since the size probe in readable names them in its
    // statement.
    return columns + ExchangeFile::bodyColumns(kind);
}

bool readable(const QSqlDatabase &db, int kind)
{
    const QString table = ExchangeFile::table(kind);
    if (!ExchangeFile::isWhole(db) || !ExchangeFile::holdsTable(db, table, requiredColumns(kind)))
        return false;
    TQuery probe;
    QStringList tooLarge;
    // One condition per body column, joined by "or": for SubTemplates "length(SUBMB) > :cap or
    // length(XML) > :cap". A null body has a null length and does not match.
    for (const QString &column : ExchangeFile::bodyColumns(kind))
        tooLarge << QStringLiteral("length(%1) > :cap").arg(column);
    const QString statement =
        QStringLiteral("select 1 from %1 where %2 limit 1").arg(table, tooLarge.join(QStringLiteral(" or ")));
    OutsideDatabase file(db);
    // Here no row means success, since a row would be a body over the cap. A body of exactly
    // 67108864 still passes. Failed() is asked too, so an error is not mistaken for an empty
    // result.
    return file.ExecSqlQuiet(probe, statement, {{QStringLiteral(":cap"), ExchangeFile::MaxBodySize}}) == 0
           && !probe.Failed();
}

} // namespace

QString ExchangeFile::table(int kind)
{
    return kind == SubTemplates ? QStringLiteral("EMR_SUBMB") : QStringLiteral("Emr_BlGSNew");
}

QString ExchangeFile::keyColumn(int kind)
{
    return kind == SubTemplates ? QStringLiteral("SUBMBBH") : QStringLiteral("gsbh");
}

QString ExchangeFile::nameColumn(int kind)
{
    return kind == SubTemplates ? QStringLiteral("SUBMBMC") : QStringLiteral("GsMc");
}

QString ExchangeFile::itemColumn(int kind)
{
    return kind == SubTemplates ? QStringLiteral("ywyNo") : QStringLiteral("YWHDNO");
}

QString ExchangeFile::suffix(int kind)
{
    return kind == SubTemplates ? QStringLiteral("subemr") : QStringLiteral("emr");
}

QString ExchangeFile::folderName(int kind)
{
    return kind == SubTemplates ? QStringLiteral("子模板") : QStringLiteral("模板");
}

// Gives "*.emr (*.emr)" for Templates: the text shown, then the pattern in parentheses that Qt's
// file dialogs filter by.
QString ExchangeFile::filter(int kind)
{
    const QString pattern = QStringLiteral("*.") + suffix(kind);
    return pattern + QStringLiteral(" (") + pattern + QLatin1Char(')');
}

QStringList ExchangeFile::bodyColumns(int kind)
{
    if (kind == SubTemplates)
        return {documentColumn(kind), elementColumn()};
    return {documentColumn(kind), elementColumn(), QStringLiteral("BaseElenments")};
}

QString ExchangeFile::documentColumn(int kind)
{
    return kind == SubTemplates ? QStringLiteral("SUBMB") : QStringLiteral("GsRl");
}

QString ExchangeFile::elementColumn()
{
    return QStringLiteral("XML");
}

QString ExchangeFile::notReadableText(const QString &path, const QString &what)
{
    return QStringLiteral("“%1”不是可读的%2交换文件，未列出").arg(QFileInfo(path).fileName(), what);
}

bool ExchangeFile::openForReading(OutsideDatabase &file, const QString &path, int kind, bool checked)
{
    // Lets go of any file opened before, so a refused path never leaves the previous file open
    // behind it.
    file.Close();
    const QFileInfo info(path);
    if (!info.isFile() || !info.isReadable())
        return false;
    // With checked set the content tests are skipped, so the caller must know the file is
    // unchanged since it passed; comparing signature values serves that.
    if (file.OpenFile(path, OutsideDatabase::FileAccess::ReadOnly) && (checked || readable(file.connection(), kind)))
        return true;
    // The file may have opened and then failed readable, so it has to be closed here.
    file.Close();
    return false;
}

bool ExchangeFile::isWhole(const QSqlDatabase &db)
{
    // A damaged or truncated file fails here even where its first pages still read.
    OutsideDatabase file(db);
    TQuery probe;
    // SQLite answers with the single row "ok" for a sound file and with descriptions of the
    // problems otherwise, so having a row is not enough.
    return file.ExecSqlQuiet(probe, QStringLiteral("pragma quick_check")) > 0
           && probe.Value(0).toString() == QLatin1String("ok");
}

bool ExchangeFile::holdsTable(const QSqlDatabase &db, const QString &table, const QStringList &columns)
{
    OutsideDatabase file(db);
    TQuery probe;
    // Both sides are lowered because the table names are in mixed case, such as Emr_BlGSNew.
    if (file.ExecSqlQuiet(probe,
                          QStringLiteral("select name from sqlite_master where type = 'table' and lower(name) = :name"),
                          {{QStringLiteral(":name"), table.toLower()}}) < 1)
        return false;
    // Fetches the field names without any rows. A table name cannot be bound as a parameter, so it
    // goes into the text and must be a fixed name such as table() returns.
    file.ExecSqlQuiet(probe, QStringLiteral("select * from %1 limit 0").arg(table));
    if (probe.Failed())
        return false;
    for (const QString &column : columns) {
        if (!probe.HasField(column))
            return false;
    }
    return true;
}

// The kind is included because one path can pass as one kind and fail as the other.
QString ExchangeFile::signature(const QString &path, int kind)
{
    const QFileInfo file(path);
    return QStringList{QString::number(kind), file.absoluteFilePath(), QString::number(file.size()),
                       QString::number(file.lastModified().toMSecsSinceEpoch())}
        .join(QLatin1Char('|'));
}

QVariant ExchangeFile::storedValue(const QString &column, const QVariant &value, const QSqlDatabase &target)
{
    // Null and text that is no number convert to 0; any other number, such as -1, becomes 1.
    if (isFlag(column))
        return value.toLongLong() != 0 ? 1 : 0;
    if (column.compare(QLatin1String("zhxgrq"), Qt::CaseInsensitive) == 0) {
        if (value.isNull())
            return value;
        QDateTime time = value.toDateTime();
        // Text that toDateTime cannot read gets a second try with a space between date and time.
        // If that fails too, null is stored.
        if (!time.isValid())
            time = QDateTime::fromString(value.toString(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        return time.isValid() ? TDataBase::DateTimeValue(target, time) : QVariant();
    }
    return value;
}

QString ExchangeFile::safeFileName(const QString &name)
{
    const QString cleaned = TypicalCaseFile::fileName(name);
    // These two names mean folders, so they are refused even though they contain no separator.
    if (cleaned == QLatin1String(".") || cleaned == QLatin1String(".."))
        return QString();
    return cleaned;
}
