#pragma once

#include "core/db/connectionsettings.h"
#include "tests/support/programfixture.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <QVariantList>
#include <memory>

// A program run of the current back end with an outside database of the same back end, reached the
// way a site configures it: an SQLite file "his.db" in the program folder (Driver_s and Driver_r
// QSQLITE) or a second database on the test server (QPSQL, its password in the protected form).
// The outside database holds the interface tables (JK_LX, JK_CON, JK_DZ) and two HIS tables of one
// layout: ZY_BRXX (states as texts, for the patient interface) over the view V_BRXX, and HIS_ZYDJ
// (state and sex as codes, for the column map). The signed-in user is doctor D1 of department 01.
class HisDesk {
public:
    explicit HisDesk(const QString &program = QStringLiteral("doctordesk"), MessageButton answer = MessageButton::Ok);
    ~HisDesk();

    bool isValid() const;
    QString error() const;
    ProgramFixture &program() { return m_program; }
    MessageRecorder &messages() { return m_program.messages(); }
    bool isSqlite() const;

    // The outside database's settings as EMR_InterfaceConfig and "ConfigEMR.ini" carry them.
    ConnectionSettings outside() const { return m_outside; }
    // The HIS link of the data module, opened by the configured driver and settings.
    bool linkHis();

    // The 'JK' row naming the outside database, the BRXX interface with its field map and a JK_CON
    // row of the interface's JKLX ("SQL Server", SERVER empty: the 'JK' row's database).
    bool configureInterface();
    // The column map of EMR_DOC_EMR_INFO onto HIS_ZYDJ.
    bool mapAdmissions();

    // A HIS admission: table ZY_BRXX or HIS_ZYDJ.
    struct Admission {
        QString zyh;
        int count;
        QString name;
        QString sex;
        QString dept = QStringLiteral("01");
        QString bed;
        QString state;
        QString doctor = QStringLiteral("D1");
        QDateTime admitted;
        QDateTime discharged;
    };
    bool addHis(const QString &table, const Admission &a);

    // Statements on the outside and the EMR database.
    bool outsideExec(const QString &statement, const QVariantList &values = {});
    bool emr(const QString &statement, const SqlParams &params = {});
    QVariant emrValue(const QString &zyh, int count, const QString &column);
    int emrCount(const QString &condition = QStringLiteral("1 = 1"));
    QVariant outsideTime(const QDateTime &value) const;

private:
    ProgramFixture m_program;
    std::unique_ptr<TestDatabase> m_server;
    QString m_file;
    ConnectionSettings m_outside;
    QString m_error;
    bool m_sqlite = true;
};
