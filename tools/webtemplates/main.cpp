/*
 * Reads the first template row of each .emr file in a folder and serves the files with three SOAP
 * answers: the template list, the kinds and the fields. Files and answers are handed to the server
 * once, before the event loop starts, so files added to the folder later are not published until
 * the next start. Each .emr file is opened twice, as a SQLite database for its description and as
 * plain bytes for the download.
 */
#include "tools/webtemplateserver/webtemplateserver.h"
#include "tools/webtemplates/samplefiles.h"

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <cstdio>

// The on-line template service on loopback for trying the browser by hand: publishes the ".emr" files
// of a folder. Kind: the file's SpecialistName, "标准" without one; domain: the business item's name
// from a suite database when one is given, else its number.
namespace {

// What the template list shows of one file. The domain becomes the TField value of its record.
struct Published {
    QString name;
    QString kind;
    QString domain;
    QString date;
};

// Looks up the name of a business item by its number. The number itself is the fallback when no
// database is given, when it cannot be opened or when it has no such row, so a lookup failure
// never drops a template.
QString itemName(const QString &database, const QString &item)
{
    if (database.isEmpty())
        return item;
    QString name = item;
    {
        // The connection and its query live in an inner block because both must be gone before
        // removeDatabase, or Qt warns that the connection is still in use.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("items"));
        // Read-only also keeps SQLite from creating an empty file when the path is wrong.
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        db.setDatabaseName(database);
        if (db.open()) {
            QSqlQuery q(db);
            q.prepare(QStringLiteral("select mc from Emr_ywhdMx where id = :id"));
            q.bindValue(QStringLiteral(":id"), item.toInt());
            if (q.exec() && q.next())
                name = q.value(0).toString();
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("items"));
    return name;
}

// Fills *out from one .emr file; false when the file does not open as a database or has no row in
// Emr_BlGSNew. The caller skips such a file and goes on with the rest.
bool read(const QString &path, const QString &database, Published *out)
{
    QString item;
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("file"));
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        db.setDatabaseName(path);
        if (db.open()) {
            QSqlQuery q(db);
            // A file may hold several rows; only the one with the lowest gsbh describes it.
            if (q.exec(QStringLiteral("select SpecialistName, YWHDNO, zhxgrq from Emr_BlGSNew order by gsbh limit 1"))
                && q.next()) {
                out->kind = q.value(0).toString().trimmed();
                item = q.value(1).toString();
                // Keeps the date part: "2024-03-05 10:20:00" becomes "2024-03-05".
                out->date = q.value(2).toString().left(10);
                ok = true;
            }
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("file"));
    if (!ok)
        return false;
    if (out->kind.isEmpty())
        out->kind = QStringLiteral("标准");
    out->domain = itemName(database, item);
    out->name = QFileInfo(path).fileName();
    // A row without a date takes the file's modification date, in the same ten-character form.
    if (out->date.isEmpty())
        out->date = QFileInfo(path).lastModified().toString(QStringLiteral("yyyy-MM-dd"));
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    // The sample bodies are laid out as the editor lays them out, which needs no screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The platform plugin is chosen while this object is constructed, so the variable has to be
    // set before it. A value already in the environment is kept.
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Serves the .emr files of a folder as the on-line template service."));
    parser.addHelpOption();
    parser.addOption({QStringLiteral("folder"), QStringLiteral("Folder of .emr files."), QStringLiteral("path")});
    parser.addOption({QStringLiteral("port"), QStringLiteral("Port on 127.0.0.1 (0: any free one)."), QStringLiteral("n"), QStringLiteral("0")});
    parser.addOption({QStringLiteral("namespace"), QStringLiteral("XML namespace of the service."), QStringLiteral("uri"),
                      QStringLiteral("http://tempuri.org/")});
    parser.addOption({QStringLiteral("database"), QStringLiteral("Suite SQLite database naming the business items."),
                      QStringLiteral("file")});
    parser.addOption({QStringLiteral("sample"), QStringLiteral("Write three sample template files into an empty folder first.")});
    parser.process(app);
    const QString folder = parser.value(QStringLiteral("folder"));
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        std::fprintf(stderr, "--folder must name a folder\n");
        return 2;
    }
    // Samples go only into an empty folder. With files already there the option has no effect, and
    // the folder is served as it stands.
    if (parser.isSet(QStringLiteral("sample")) && QDir(folder).isEmpty() && !writeSampleFiles(folder)) {
        std::fprintf(stderr, "cannot write the sample files\n");
        return 1;
    }
    const QString ns = parser.value(QStringLiteral("namespace"));
    WebTemplateServer server;
    // Listening comes before the records are built because their download links contain baseUrl(),
    // and with port 0 the port is only chosen here.
    if (!server.listen(quint16(parser.value(QStringLiteral("port")).toUInt()))) {
        std::fprintf(stderr, "cannot listen on 127.0.0.1\n");
        return 1;
    }
    QList<WebTemplateServer::Record> templates, kinds, fields;
    QStringList kindNames, fieldNames;
    const QStringList files = QDir(folder).entryList({QStringLiteral("*.emr")}, QDir::Files, QDir::Name);
    // Goes through the files in name order. One that cannot be read is skipped, not treated as an
    // error.
    for (int i = 0; i < files.size(); ++i) {
        Published p;
        if (!read(QDir(folder).filePath(files.at(i)), parser.value(QStringLiteral("database")), &p))
            continue;
        QFile file(QDir(folder).filePath(files.at(i)));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        // The number is the file's place in the folder list, not in the published list. If the
        // second of three files is skipped, the paths are /files/0 and /files/2, still unique.
        const QByteArray path = "/files/" + QByteArray::number(i);
        server.setFile(path, WebTemplateServer::file(file.readAll()));
        templates << WebTemplateServer::Record{{QStringLiteral("TName"), p.name}, {QStringLiteral("TKind"), p.kind},
                                               {QStringLiteral("TField"), p.domain}, {QStringLiteral("TAddDate"), p.date},
                                               {QStringLiteral("DownloadPath"), server.baseUrl() + QString::fromLatin1(path)}};
        // Each kind and domain is listed once, in the order in which the files first use it.
        if (!kindNames.contains(p.kind))
            kindNames << p.kind;
        if (!fieldNames.contains(p.domain))
            fieldNames << p.domain;
    }
    // A kind's Value is its number counted from 1, so the second kind gets 2, while the templates
    // carry the kind's name in TKind.
    for (int i = 0; i < kindNames.size(); ++i)
        kinds << WebTemplateServer::Record{{QStringLiteral("Key"), kindNames.at(i)}, {QStringLiteral("Value"), QString::number(i + 1)},
                                           {QStringLiteral("Seq"), QString::number(i + 1)}};
    // Unlike the kinds, a field has its name as both Key and Value; only Seq is a number.
    for (int i = 0; i < fieldNames.size(); ++i)
        fields << WebTemplateServer::Record{{QStringLiteral("Key"), fieldNames.at(i)}, {QStringLiteral("Value"), fieldNames.at(i)},
                                            {QStringLiteral("Seq"), QString::number(i + 1)}};
    // The three answers are built whole from the finished lists, so they must be set after the
    // loops above.
    server.setOperation(QStringLiteral("Download"),
                        WebTemplateServer::soap(WebTemplateServer::answer(ns, QStringLiteral("Download"), QStringLiteral("WSTemplate"), templates)));
    server.setOperation(QStringLiteral("GetKind"),
                        WebTemplateServer::soap(WebTemplateServer::answer(ns, QStringLiteral("GetKind"), QStringLiteral("WSKV"), kinds)));
    server.setOperation(QStringLiteral("GetField"),
                        WebTemplateServer::soap(WebTemplateServer::answer(ns, QStringLiteral("GetField"), QStringLiteral("WSKV"), fields)));
    std::printf("serving %d templates at %s (namespace %s)\n", int(templates.size()), qPrintable(server.baseUrl()),
                qPrintable(ns));
    // Printed in the form of a settings section, with the address actually in use, so that it can
    // be copied.
    std::printf("[WebTemplate]\nBaseUrl=%s\nNamespace=%s\n", qPrintable(server.baseUrl()), qPrintable(ns));
    // Standard output is buffered when it goes to a pipe or file, and exec() does not return while
    // the service runs, so without the flush a reader would not see the address.
    std::fflush(stdout);
    return app.exec();
}
