#pragma once

#include <QString>
#include <QStringList>

// What "emrdb create" was asked to do. Passwords never come from the command line itself: from an
// environment variable or from standard input.
struct CreateOptions {
    int kind = 0;              // 1 PostgreSQL server, 2 SQLite file
    QString file;              // kind 2
    bool force = false;        // kind 2: replace an existing file
    QString host;              // kind 1
    int port = 0;              // kind 1; 0 = the driver's default
    QString database;          // kind 1
    QString user;              // kind 1
    QString serverPassword;    // kind 1
    QString adminCard;
    QString adminPassword;
    bool adminPasswordEmpty = false;

    // Parses the arguments after "create"; false with *error set on a mistake. Reads the passwords
    // from the named environment variables or from standard input (one line each, server first).
    static bool parse(const QStringList &arguments, CreateOptions *options, QString *error);
    static QString usage();
};
