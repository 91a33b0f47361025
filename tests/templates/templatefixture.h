#pragma once

#include "tests/support/programfixture.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

class TEmrRz;

// A program signed in as D1 (张医生, department 01 内科) beside D2 (李医生, 02 外科), with the business
// catalogue: category EMR0101 病程记录 (items 10 首次病程, 11 日常病程), EMR0102 基本信息 (item 62),
// EMR0601 护理记录 (item 24 一般护理记录), and the disabled EMR0199 (item 90), and the operation log
// of the program's workstation.
class TemplateFixture {
public:
    explicit TemplateFixture(const QString &program = QStringLiteral("doctordesk"));
    TemplateFixture(const QString &backend, const QString &program);
    ~TemplateFixture();

    bool isValid() const { return m_error.isEmpty() && m_program.isValid(); }
    QString error() const { return m_error.isEmpty() ? m_program.error() : m_error; }
    ProgramFixture &program() { return m_program; }
    TestDatabase &database() { return m_program.database(); }
    MessageRecorder &messages() { return m_program.messages(); }

    struct Template {
        Template(const QString &name, int item = 10, const QVariant &kind = QVariant(), const QString &specialty = QString())
            : name(name), item(item), kind(kind), specialty(specialty) {}
        QString name;
        int item = 10;
        QVariant kind;          // null allowed
        QString specialty;
        QString owner = QStringLiteral("张医生");
        QVariant sex = 0;       // null allowed
        int single = 0;
        QString remark;
        int sort = 0;
        QVariant usecount;      // null allowed
    };
    // The body every added template holds: a stored document reading "body of " and its name.
    static QByteArray body(const QString &name);
    // The new template's gsbh; 0 when the insert failed.
    int addTemplate(const Template &t, const QString &table = QStringLiteral("Emr_BlGSNew"));
    struct SubTemplate {
        QString number;
        int kind;
        QString name;
        QString department;
        QString item;
        QVariant sectionUsed;   // null allowed
        QString section;
        QString owner = QStringLiteral("张医生");
    };
    // An EMR_SUBMB row of attributes only; business items by the fixture's names (10 首次病程, 11 日常病程).
    bool addSubTemplate(const SubTemplate &t);
    // One value of the sub-template row; invalid when missing, "<null>" for null.
    QVariant subValue(const QString &number, const QString &column);

    // One value of the template row; an invalid value when the row is missing, "<null>" for null.
    QVariant value(int gsbh, const QString &column, const QString &table = QStringLiteral("Emr_BlGSNew"));
    int count(const QString &statement, const SqlParams &params = {});

private:
    void setUp();

    ProgramFixture m_program;
    std::unique_ptr<TEmrRz> m_log;
    QString m_error;
};
