#pragma once

#include "tests/support/programfixture.h"

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <QVariantMap>

// A doctordesk run of the current back end with a HIS database of the same back end as its HIS
// link (the order tables, dictionaries and views, no rows), a signed-in doctor and one admission.
class HisFixture {
public:
    HisFixture();
    ~HisFixture();

    bool isValid() const;
    QString error() const;
    ProgramFixture &program() { return m_program; }
    MessageRecorder &messages() { return m_program.messages(); }

    // Runs a set-up statement on the HIS database.
    bool his(const QString &statement, const QVariantList &values = {});
    // Adds a row; values by column name.
    bool insert(const QString &table, const QVariantMap &values);
    // One value of the first row of a HIS query.
    QVariant value(const QString &statement, const QVariantList &values = {});
    QVariant time(const QDateTime &value) const;
    bool isServer() const;
    // How another seat reaches the HIS database.
    ConnectionSettings hisSettings() const;

    // Drops the HIS link, as a workstation without it.
    void unlink();

    static const QString InpatientNo; // "Z001", admission 2
    static constexpr int Admission = 2;
    static const QString Doctor;      // the signed-in doctor's name

private:
    ProgramFixture m_program;
    TestDatabase m_his;
    QString m_error;
};
