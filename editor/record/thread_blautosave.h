#pragma once

#include "core/db/connectionsettings.h"

#include <QByteArray>
#include <QMutex>
#include <QString>
#include <QThread>
#include <atomic>
#include <functional>
#include <memory>

class QObject;

// The autosave worker of a stored record's page: every interval it takes the editor's whole body
// through a hand-over run on the user-interface thread and keeps it as one of at most 10 versions
// of the record in Emr_BLBCLIST, on a connection of its own that it opens inside its thread.
// It frees itself when it ends; its owner only asks it to stop and never waits for it.
class thread_BlAutoSave : public QThread {
    Q_OBJECT
public:
    static constexpr int MaxVersions = 10;

    // Runs on the user-interface thread and gives the editor's body; called only while the worker
    // has not been told to stop.
    using Source = std::function<QByteArray()>;
    // Milliseconds of a steady clock.
    using Clock = std::function<qint64()>;

    // receiver: the object on whose thread the hand-over runs (the page); its deletion stops the
    // hand-overs as a stop does.
    thread_BlAutoSave(QObject *receiver, Source source, int recordNo);
    ~thread_BlAutoSave() override;

    // The connection: kind 1 the server of the settings, 2 the file; other kinds open nothing and
    // the worker ends at once.
    void SetConnection(int kind, const ConnectionSettings &settings, const QString &file);
    void SetClock(Clock clock) { m_clock = std::move(clock); }
    void SetPollMilliseconds(int ms) { m_pollMs = ms; }

    // Tells the worker to stop: no hand-over is asked for or served from now on.
    void Stop();
    bool Stopped() const;

    int RecordNo() const { return m_recordNo; }
    // Opens a connection of the settings on the calling thread and reads Emr_Gconfig's interval;
    // false when it cannot open. The page calls it before it starts a worker, so that a worker is
    // started only when it can work.
    static bool CanConnect(int kind, const ConnectionSettings &settings, const QString &file);

signals:
    // After each cycle that wrote a version (tests and benchmarks wait on it).
    void versionWritten(int recordNo);

protected:
    void run() override;

private:
    struct Handover;
    // The stop flag, and the lock under which a hand-over is posted: a stop waits at most for
    // one post, so no hand-over is posted to a page that is going away.
    struct StopState {
        std::atomic_bool stopped{false};
        QMutex postLock;
    };
    bool openConnection(const QString &name);
    QByteArray takeBody();
    bool cycle(const QString &connection, const QByteArray &body);

    QObject *m_receiver;
    Source m_source;
    int m_recordNo;
    int m_kind = 0;
    ConnectionSettings m_settings;
    QString m_file;
    Clock m_clock;
    int m_pollMs = 1000;
    std::shared_ptr<StopState> m_stop;
};
