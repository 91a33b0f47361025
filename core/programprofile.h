#pragma once

#include <QString>

// What differs between the five programs. Shared code reads the difference here and
// nowhere else.
struct ProgramProfile {
    enum class ExecErrors {
        Report,      // an execution error shows "数据库错误" and gives 0
        Silent,      // an execution error gives 0 without a message
        Transaction  // every execution runs in a transaction; an error rolls back silently
    };
    enum class HospitalNameSource { None, Table, Settings };

    QString program;          // executable name: "doctordesk"
    QString title;            // application title ("" when the entry sets none)
    QString version;          // version text compared with table ver
    int product = -1;         // row of table ver; -1 when the program has none
    QString singleCopyName;   // guard name when RunOne > 0; "" for no guard
    QString loginColumn;      // EMR_YHB column that admits a user; "" for none
    bool loginColumnInCheck = false; // CheckLogin itself tests the login column
    QString workstation;      // EMR_QX.workstation of the program's rights
    QString defaultUser;      // default of SQL_LINK/User
    ExecErrors execErrors = ExecErrors::Report;
    HospitalNameSource hospitalName = HospitalNameSource::None;
    bool keepsLog = false;        // opens "LOG.DATE"
    bool startsServerLauncher = false;
    bool knowsLocalInstance = false; // connection kind 0
    bool hasBuildTemperatureChart = true;
    bool hasServerTime = true;

    static ProgramProfile forProgram(const QString &program);
    static const ProgramProfile &current();
    static void setCurrent(const ProgramProfile &profile);
};
