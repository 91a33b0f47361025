#pragma once

#include <QString>

class IniFile;

// The connection settings of "ConfigEMR.ini", read once per process.
class ConfigManage {
public:
    ConfigManage();

    QString Server;
    QString Database;
    QString User;
    QString Password;   // plain, in memory only
    QString Server_s;
    QString Database_s;
    QString User_s;
    QString Password_s; // plain, in memory only
    int ConKind = 0;
    bool HisInterface = false;
};

// The process-wide INI object on the program folder's "ConfigEMR.ini".
IniFile &GetIniFile();

// The process-wide configuration object, filled on the first call.
ConfigManage &GetConfigManage();

// The one reader of a protected connection password: gives the plain password and
// rewrites a plain value stored earlier in the protected form at once.
QString ReadConnectionPassword(const QString &section, const QString &key);

// Drops both process-wide objects so the next calls rebuild them, e.g. after a test
// pointed ProgramFolder elsewhere.
void ResetConfiguration();
