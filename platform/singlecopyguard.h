#pragma once

#include <QObject>
#include <QString>

class QLocalServer;

// The local server of a running program under a name from its program profile. It marks that a
// copy is running (the single-copy check asks whether anybody answers under the name) and is the
// channel other programs reach the running copy through.
class SingleCopyGuard : public QObject {
    Q_OBJECT
public:
    enum class Claim {
        Claimed,        // this copy now listens under the name
        OtherCopy,      // another running copy answers under the name
        Failed          // nobody answers, but the name could not be taken
    };

    explicit SingleCopyGuard(const QString &name, QObject *parent = nullptr);
    ~SingleCopyGuard() override;

    // Asks whether a copy answers under the name; when none does, a socket left behind by a copy
    // that crashed is removed and this copy listens.
    Claim claim();
    bool isListening() const;
    QLocalServer *server() const { return m_server; }

    // The full socket path of a name: in the user's private runtime folder, so that copies of other
    // users neither see nor block each other.
    static QString socketPath(const QString &name);

private:
    bool otherCopyAnswers() const;

    QString m_path;
    QLocalServer *m_server = nullptr;
};
