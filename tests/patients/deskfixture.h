#pragma once

#include "tests/patients/admissionrows.h"
#include "tests/support/programfixture.h"

#include <QModelIndex>
#include <QString>
#include <memory>

class TEmrRz;
class Tfm_BrList;

// A program signed in as doctor D1 (张医生, department 01 内科) beside D2 (01) and D3 (02 外科), with
// the operation log of the program's workstation under "患者管理".
class DeskFixture {
public:
    explicit DeskFixture(const QString &program = QStringLiteral("doctordesk"));
    ~DeskFixture();

    bool isValid() const { return m_error.isEmpty() && m_program.isValid(); }
    QString error() const { return m_error.isEmpty() ? m_program.error() : m_error; }
    ProgramFixture &program() { return m_program; }
    TestDatabase &database() { return m_program.database(); }
    bool grant(const QString &right);
    // One value of the admission row; an invalid value when the row is gone.
    QVariant value(const QString &zyh, int count, const QString &column);
    int rows(const QString &table, const QString &zyhColumn, const QString &zyh, int count);
    // Clicks the card of the admission in the list; false when it is not listed.
    static bool clickCard(Tfm_BrList &list, const QString &zyh, const QString &count = QStringLiteral("1"));

private:
    ProgramFixture m_program;
    std::unique_ptr<TEmrRz> m_log;
    QString m_error;
};
