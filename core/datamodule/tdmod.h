#pragma once

#include "core/access/cemrerror.h"
#include "core/access/cperson.h"
#include "core/datamodule/documentcontext.h"
#include "core/db/databasecontext.h"
#include "core/db/outsidedatabase.h"
#include "core/db/sqlstatement.h"

#include <QByteArray>
#include <QDate>
#include <QIcon>
#include <QList>
#include <QObject>
#include <QString>
#include <memory>

class PluginLibrary;
class SingleCopyGuard;
class TDataBase;
class TQuery;

// The data module of every program: the database object and connection kind, the HIS connection, the signed-in user, the current patient, the program's version text and the
// small helpers many forms use. Start() runs the program's start-up up to the login window.
class TDMod : public QObject {
    Q_OBJECT
public:
    // Exit status of a start that ends the program before its login window.
    enum StartResult {
        Started = 0,
        ConnectFailed = 1,
        OtherCopyRunning = 2,
        HisLinkFailed = 3,
        LoginWindowEnded = 4 // the login window ended the program (missing skin plug-in, failed upgrade)
    };

    struct Age {
        int Years = 0;
        int Months = 0;
        int Days = 0;
    };

    // Sets the values of the program profile; programs with the local server launcher start it and
    // read the card-reader and caption settings. Makes this object the global DMod.
    explicit TDMod(QObject *parent = nullptr);
    ~TDMod() override;

    // Reads the settings, creates and connects the database object, enforces the single running
    // copy, opens the HIS link or binds the interface library and reads the hospital name, as the
    // program profile says. A failure has shown its message; the result is the program's exit status.
    int Start();
    // Writes the hospital name back when it was read and has changed since, unloads the interface
    // library and frees the database object. Runs once; the destructor calls it.
    void DataModuleDestroy();

    // What a database object of the running program is made with: the current program profile, the
    // user signed in to the data module DMod, and the refusal of an "emr.mdb" of no emr database.
    static DatabaseContext ProgramContext();
    // What the documents of the program's windows work with: the current program profile, and of
    // module (none for null) the database, the user and the admission.
    static DocumentContext DocumentContextOf(TDMod *module);
    // The database object of the settings of "ConfigEMR.ini", not connected yet.
    static std::unique_ptr<TDataBase> CreateDataBase();

    // Starts "SqlServer2000Sp4/MSSQL2000.exe" of the program folder when it is there, without waiting.
    static void StartSqlServer2000();

    // Column hospital of the first row of EMR_HOSPITALSET, trimmed; empty without a row.
    QString GetHospitalName();
    // Writes the name into the first row, inserting it into an empty table. False when it failed.
    bool SetHospitalName(const QString &name);
    // 32 upper-case hexadecimal digits.
    static QString NewGuid();
    // Completed years, months and days from birth to today. A month is complete on the same day of
    // the month, or on the month's last day when it is shorter; a birth after today gives zeros.
    static Age GetAge(const QDate &birth, bool yearsOnly, const QDate &today = QDate::currentDate());
    // The next code of a text column: with date "yyyyMMdd" followed by the next number of that day,
    // otherwise the next number; numbers compared as numbers and written with at least digits digits.
    QString NextSerial(const QString &table, const QString &column, int digits, bool withDate,
                       const QDate &today = QDate::currentDate());
    // 8-bit text of the system code page as Unicode, whole.
    static QString AnsiToWide(const QByteArray &text);

    // The runner on the HIS connection; execution errors give 0 silently, others show "提示".
    int ExecInterfaceSql(TQuery &query, const QString &statement, const SqlParams &params = {}, bool open = true);

    // The local server of this running program (other programs reach it through it); null when
    // another copy holds the name.
    SingleCopyGuard *ProgramChannel() const { return m_channel; }
    bool HospitalNameRead() const { return m_hospitalNameRead; }

    std::unique_ptr<PluginLibrary> InterfaceLibrary; // loaded at start by programs that bind it
    int ConKind = 0;
    std::unique_ptr<CPerson> Person; // the signed-in user; always there, empty before a login
    CEmrError EmrError;
    QString ZhuYuanNo;
    QString PeopleName;
    QString Sex;
    QString RuYuanCount;
    QString ZhuZhiYiShengName; // the current admission's attending doctor (recorddesk)
    bool GuiDang = false;
    bool OtherUsersPatient = false; // nursedesk: the current patient's attending doctor is someone else
    bool RecordOpen = false;
    QString Version;
    std::unique_ptr<TDataBase> DataBase;
    bool HisInterface = false;
    bool Refreshing = false;
    bool AutoBackup = false; // the automatic backup's settings were saved in this run
    bool OwnDeptTemplates = false;
    int Product = -1;
    QString HospitalName;
    // The range choice the shared print dialog last left (0 all pages, 1 selection, 2 page numbers).
    int PrintDialogRange = 0;

    // Card reader and caption settings (programs that read them at start).
    bool ComCardRun = false;
    QString ComPort;
    QString ComBaud;
    QString ComKind; // as written; the reader checks it is a whole number
    int Free = 0;

    // The HIS database, open after a start with the HIS link.
    OutsideDatabase ADoCon_Interface;
    // Icons for trees and tool bars.
    QList<QIcon> ico16;

private:
    bool enforceSingleCopy();
    bool openHisLink();
    void readHospitalName();
    // The name of the table's row; false, with name empty, when there is no row or the read failed.
    bool selectHospitalName(QString *name);
    void bindInterfaceLibrary();

    SingleCopyGuard *m_channel = nullptr;
    bool m_hospitalNameRead = false;
    QString m_hospitalNameAsRead;
    bool m_destroyed = false;
};

// The data module of the running program; null before it is created and after it is freed.
extern TDMod *DMod;
