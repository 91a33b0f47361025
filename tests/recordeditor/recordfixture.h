#pragma once

#include "tests/support/programfixture.h"

#include "core/db/sqlstatement.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

class PageEditor;
class TEmrRz;

// doctordesk signed in on a fresh database of the current back end, with one admitted patient
// chosen, the operation log and the codec library in place, and the small rows the record editor
// tests build their cases from.
class RecordWorld {
public:
    static inline const QString Doctor = QStringLiteral("1001");
    static inline const QString DoctorName = QStringLiteral("王医生");
    static inline const QString Patient = QStringLiteral("Z100");

    RecordWorld();
    ~RecordWorld();

    bool isValid() const;
    QString error() const;
    ProgramFixture &fixture() { return *m_fixture; }

    // The signed-in user.
    void signIn(const QString &card, const QString &name, const QString &dept = QStringLiteral("01"));
    // An admission; the attending doctor's card and the patient's department.
    bool addPatient(const QString &zyh, int count, const QString &doctorCard,
                    const QString &dept = QStringLiteral("01"), const QString &name = QStringLiteral("张三"));
    void choose(const QString &zyh, int count, bool archived = false);
    bool addTemplate(int gsbh, const QString &name, int item, bool copies = false, int sort = 0,
                     const QByteArray &body = QByteArray(), const QByteArray &xml = QByteArray());
    // A record of table EMR_BGBLB or EMR_NURSEHULI for the chosen patient.
    bool addRecord(const QString &table, int bh, int item, const QString &name, const QByteArray &body,
                   const QByteArray &xml = QByteArray(), const QString &zyh = Patient, int count = 1);
    bool exec(const QString &statement, const SqlParams &params = {});
    QVariant value(const QString &statement, const SqlParams &params = {});
    int count(const QString &statement, const SqlParams &params = {});
    bool setAutoSave(bool on, int minutes);

    // A body stream: text followed by one element item per tag ("<tag>-text", style 1).
    static QByteArray stream(const QString &text, const QStringList &tags = {});
    static QByteArray zlib(const QByteArray &bytes);
    // Element XML holding one element of each guid, of the given kind.
    static QByteArray elementXml(const QStringList &guids, const QString &kind = QStringLiteral("自由输入"),
                                 const QStringList &values = {}, bool multi = false, const QString &split = QString());
    static QString shown(const PageEditor &editor);

private:
    std::unique_ptr<ProgramFixture> m_fixture;
    std::unique_ptr<TEmrRz> m_log;
    QString m_error;
};
