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

// What the record and nursing editor suites start from: a program on a fresh database of the current
// back end with its operation log and the codec library in place, a signed-in user and a chosen
// patient, and the statements and document pieces their cases are built of.
class EditorWorld {
public:
    EditorWorld(const QString &program, const QString &workstation);
    ~EditorWorld();

    bool isValid() const;
    QString error() const;
    ProgramFixture &fixture() { return *m_fixture; }

    // The signed-in user.
    void signIn(const QString &card, const QString &name, const QString &dept = QStringLiteral("01"));
    // Signs in a user who is also a row of the user table (password "pw"); false when it could not be added.
    bool signInUser(const QString &card, const QString &name);
    void choose(const QString &zyh, int count, bool archived = false);
    bool exec(const QString &statement, const SqlParams &params = {});
    QVariant value(const QString &statement, const SqlParams &params = {});
    int count(const QString &statement, const SqlParams &params = {});

    // An admission row with its case number "B" + zyh; a null state stores none.
    bool addAdmission(const QString &zyh, int count, const QString &name, const QString &doctorCard,
                      const QString &dept, const QVariant &state = QVariant());
    // A template row of Emr_BlGSNew.
    bool addTemplateRow(int gsbh, const QString &name, int item, bool copies, int sort, const QByteArray &body,
                        const QByteArray &xml, bool showPageNo = false);
    // After rows given their numbers by hand: the server numbers the next row of the table after them,
    // as it would on a live server.
    bool followNumbers(const QString &table);

    // A body stream: text followed by one element item per tag ("<tag>-text", style 1).
    static QByteArray stream(const QString &text, const QStringList &tags = {});
    // Element XML holding one element of each guid, of the given kind.
    static QByteArray elementXml(const QStringList &guids, const QString &kind = QStringLiteral("自由输入"),
                                 const QStringList &values = {}, bool multi = false, const QString &split = QString());
    static QString shown(const PageEditor &editor);

protected:
    void setError(const QString &error) { m_error = error; }

private:
    std::unique_ptr<ProgramFixture> m_fixture;
    std::unique_ptr<TEmrRz> m_log;
    QString m_error;
};
