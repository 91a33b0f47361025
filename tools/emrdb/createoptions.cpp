/*
 * Turns the argument list of "emrdb create" into a CreateOptions. One pass over the arguments
 * collects the values, then the checks run against the chosen kind, and the passwords are fetched
 * last, so a mistake in the options is reported before the environment or standard input is read.
 * Everything is gathered in a local copy that is assigned to the caller's struct only on success.
 * Each failure sets *error and returns false, and the first one ends the parse.
 */
#include "tools/emrdb/createoptions.h"

#include "core/db/connectionsettings.h"

#include <QTextStream>

#include <cstdio>

namespace {

bool readLine(QString *value, QString *error)
{
    // One stream is shared by all calls because QTextStream reads ahead: a second stream on stdin
    // could miss the admin password line that the first had already buffered.
    static QTextStream in(stdin);
    // Only the end of input is an error. A blank line is accepted and gives an empty password.
    if (in.atEnd())
        return (*error = QStringLiteral("standard input ended before a password was read")), false;
    *value = in.readLine();
    return true;
}

bool readEnvironment(const QString &variable, QString *value, QString *error)
{
    // Tested separately from reading, since an unset variable and one set to nothing both read as
    // an empty string. Only the unset one is refused.
    if (!qEnvironmentVariableIsSet(variable.toLocal8Bit().constData()))
        return (*error = QStringLiteral("environment variable %1 is not set").arg(variable)), false;
    *value = qEnvironmentVariable(variable.toLocal8Bit().constData());
    return true;
}

} // namespace

QString CreateOptions::usage()
{
    return QStringLiteral(
        "usage:\n"
        "  emrdb create --kind 2 --file PATH [--force] --admin-card CARD ADMIN-PASSWORD\n"
        "  emrdb create --kind 1 --server HOST[,PORT] --database NAME --user USER\n"
        "               [--password-env VAR | --password-stdin] --admin-card CARD ADMIN-PASSWORD\n"
        "ADMIN-PASSWORD is one of:\n"
        "  --admin-password-empty      the empty password; it must be changed at the first login\n"
        "  --admin-password-env VAR    taken from the environment variable VAR\n"
        "  --admin-password-stdin      read as one line from standard input (after the server password)\n");
}

bool CreateOptions::parse(const QStringList &arguments, CreateOptions *options, QString *error)
{
    // Filled in place of *options, so a failed parse leaves the caller's struct as it was.
    CreateOptions o;
    QString serverPasswordEnv, adminPasswordEnv, server;
    bool serverPasswordStdin = false, adminPasswordStdin = false, kindGiven = false;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString &arg = arguments.at(i);
        // Takes the argument after the current one and moves i past it, so the loop does not see
        // the value as an option. Anything that starts with "--" counts as a missing value:
        // "--file --force" fails with "--file needs a value" and does not name a file "--force".
        auto value = [&](QString *target) {
            if (i + 1 >= arguments.size() || arguments.at(i + 1).startsWith(QLatin1String("--")))
                return (*error = QStringLiteral("%1 needs a value").arg(arg)), false;
            *target = arguments.at(++i);
            return true;
        };
        QString kindText;
        bool ok = true;
        if (arg == QLatin1String("--kind")) {
            ok = value(&kindText);
            // Text that is not a number becomes 0, which the check after the loop refuses along
            // with 3 or -1.
            o.kind = kindText.toInt();
            kindGiven = true;
        } else if (arg == QLatin1String("--file")) {
            ok = value(&o.file);
        } else if (arg == QLatin1String("--force")) {
            o.force = true;
        } else if (arg == QLatin1String("--server")) {
            ok = value(&server);
        } else if (arg == QLatin1String("--database")) {
            ok = value(&o.database);
        } else if (arg == QLatin1String("--user")) {
            ok = value(&o.user);
        } else if (arg == QLatin1String("--password-env")) {
            ok = value(&serverPasswordEnv);
        } else if (arg == QLatin1String("--password-stdin")) {
            serverPasswordStdin = true;
        } else if (arg == QLatin1String("--admin-card")) {
            ok = value(&o.adminCard);
        } else if (arg == QLatin1String("--admin-password-empty")) {
            o.adminPasswordEmpty = true;
        } else if (arg == QLatin1String("--admin-password-env")) {
            ok = value(&adminPasswordEnv);
        } else if (arg == QLatin1String("--admin-password-stdin")) {
            adminPasswordStdin = true;
        } else if (arg == QLatin1String("--admin-password") || arg == QLatin1String("--password")) {
            *error = QStringLiteral("%1: passwords are not taken from the command line; use the -env or "
                                    "-stdin form").arg(arg);
            return false;
        } else {
            *error = QStringLiteral("unknown argument %1").arg(arg);
            return false;
        }
        if (!ok)
            return false;
    }

    if (!kindGiven || (o.kind != 1 && o.kind != 2))
        return (*error = QStringLiteral("--kind must be 1 (server) or 2 (file)")), false;
    // Trimmed before the test, so a card of blanks only is refused like a missing one.
    o.adminCard = o.adminCard.trimmed();
    if (o.adminCard.isEmpty())
        return (*error = QStringLiteral("--admin-card is required")), false;
    // Counts the sources named, which must come to exactly 1. No source gives 0, and
    // --admin-password-empty together with --admin-password-stdin gives 2; both are refused. The
    // empty password therefore has to be asked for by its own option.
    const int passwordSources = int(o.adminPasswordEmpty) + int(!adminPasswordEnv.isEmpty()) + int(adminPasswordStdin);
    if (passwordSources != 1)
        return (*error = QStringLiteral("give exactly one of --admin-password-empty, --admin-password-env, "
                                        "--admin-password-stdin")), false;

    // Options that belong to the other kind are refused, not ignored, so a mixed command line
    // never creates a database somewhere unexpected.
    if (o.kind == 2) {
        if (o.file.isEmpty())
            return (*error = QStringLiteral("--file is required with --kind 2")), false;
        if (!server.isEmpty() || !o.database.isEmpty() || !o.user.isEmpty() || serverPasswordStdin
            || !serverPasswordEnv.isEmpty())
            return (*error = QStringLiteral("server options do not apply to --kind 2")), false;
    } else {
        if (server.isEmpty() || o.database.isEmpty() || o.user.isEmpty())
            return (*error = QStringLiteral("--server, --database and --user are required with --kind 1")), false;
        if (!o.file.isEmpty() || o.force)
            return (*error = QStringLiteral("--file and --force do not apply to --kind 1")), false;
        // Split only to count the parts and find the port: "db1" gives one part, "db1,5433" two,
        // and "db1,5433,1" three, which is refused. The host itself comes from ConnectionSettings.
        const QStringList hostPort = server.split(QLatin1Char(','));
        ConnectionSettings named;
        named.Server = server;
        o.host = named.host(); // "." and "(local)" name this computer, as in the settings file
        if (hostPort.size() > 2 || o.host.isEmpty())
            return (*error = QStringLiteral("--server takes HOST or HOST,PORT")), false;
        // Without a comma the port stays 0. With one it must be valid: "db1," has an empty second
        // part, which toInt rejects, so it does not fall back to the default.
        if (hostPort.size() == 2) {
            bool ok = false;
            o.port = hostPort.at(1).trimmed().toInt(&ok);
            if (!ok || o.port <= 0 || o.port > 65535)
                return (*error = QStringLiteral("--server: the port is not a number from 1 to 65535")), false;
        }
        if (serverPasswordStdin && !serverPasswordEnv.isEmpty())
            return (*error = QStringLiteral("give only one of --password-env and --password-stdin")), false;
        // The server password is fetched before the administrator's. When both come from standard
        // input, the first line is the server's and the second the administrator's, so swapping
        // these steps would swap the passwords.
        if (!serverPasswordEnv.isEmpty() && !readEnvironment(serverPasswordEnv, &o.serverPassword, error))
            return false;
        if (serverPasswordStdin && !readLine(&o.serverPassword, error))
            return false;
    }
    if (!adminPasswordEnv.isEmpty() && !readEnvironment(adminPasswordEnv, &o.adminPassword, error))
        return false;
    if (adminPasswordStdin && !readLine(&o.adminPassword, error))
        return false;
    *options = o;
    return true;
}
