#pragma once

#include <QString>

// The settings of the server connection. They reach the driver one by one through its setters and
// are never joined into one text, logged or shown.
struct ConnectionSettings {
    QString Server;   // "host" or "host,port"
    QString Database;
    QString User;
    QString Password; // plain, in memory only

    // The host for the driver. SQL Server's names of this computer's server, "." and "(local)",
    // become "localhost": the settings carry a user and password, and PostgreSQL admits a password
    // login over TCP, where libpq's socket default usually wants the system user (peer).
    QString host() const
    {
        const QString name = Server.section(QLatin1Char(','), 0, 0).trimmed();
        if (name == QLatin1String(".") || name.compare(QLatin1String("(local)"), Qt::CaseInsensitive) == 0)
            return QStringLiteral("localhost");
        return name;
    }

    // The port after the comma; -1 (the driver's default) when there is none or it is not a number.
    int port() const
    {
        if (!Server.contains(QLatin1Char(',')))
            return -1;
        bool ok = false;
        const int value = Server.section(QLatin1Char(','), 1, 1).trimmed().toInt(&ok);
        return ok && value > 0 && value < 65536 ? value : -1;
    }
};
