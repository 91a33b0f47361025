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
    void choose(const QString &zyh, int count, bool archived = false);
    bool exec(const QString &statement, const SqlParams &params = {});
    QVariant value(const QString &statement, const SqlParams &params = {});
    int count(const QString &statement, const SqlParams &params = {});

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
