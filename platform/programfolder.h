#pragma once

#include <QString>

// The folder of the running program: "ConfigEMR.ini", "emr.mdb", the log and the data
// folders live there. Tests point it at a folder of their own.
class ProgramFolder {
public:
    static QString path();
    static QString file(const QString &name);
    static void setPath(const QString &folder);
};
