#pragma once

#include <QByteArray>
#include <QHash>
#include <QMutex>
#include <QSet>
#include <QString>
#include <QWaitCondition>

#include <deque>
#include <memory>
#include <vector>

class QThread;
class StoredBody;

// Stored documents (a body and its element XML) opened as StoredBody opens them, on a few threads
// of their own while the caller goes on: opening the bodies is most of what an import's check of
// its rows costs, and each body opens alone. Documents go in with Add and their verdicts come out
// with Take, in any order; a document no thread has begun is opened by the caller itself, so Take
// only waits for one under way. Each thread reads into a scratch document of its own. Add, Take and
// Drop are called on the thread that made the checks.
class DocumentChecks {
public:
    // What does not open (nothing, the element XML or the body), and why in StoredBody's words.
    struct Verdict {
        enum class Part { None, Elements, Body };
        Part part = Part::None;
        QString why;
    };

    DocumentChecks();
    ~DocumentChecks(); // after the documents under way; those still queued are dropped
    DocumentChecks(const DocumentChecks &) = delete;
    DocumentChecks &operator=(const DocumentChecks &) = delete;

    // Queues a document; gives its ticket.
    int Add(const QByteArray &xml, const QByteArray &body);
    // The verdict of a ticket Add gave, taken once.
    Verdict Take(int ticket);
    // A ticket whose verdict nobody takes.
    void Drop(int ticket);

    // The verdict on the calling thread: the element XML first, then the body.
    static Verdict Open(StoredBody &bodies, const QByteArray &xml, const QByteArray &body);

private:
    struct Document {
        int ticket = 0;
        QByteArray xml;
        QByteArray body;
    };
    void work();

    QMutex m_lock;
    QWaitCondition m_queuedMore; // for the threads
    QWaitCondition m_opened;     // for Take
    std::deque<Document> m_queued;
    QSet<int> m_underWay;
    QSet<int> m_dropped; // under way, verdict not wanted
    QHash<int, Verdict> m_verdicts;
    int m_nextTicket = 0;
    bool m_stopping = false;
    std::unique_ptr<StoredBody> m_own; // the caller's scratch
    std::vector<std::unique_ptr<QThread>> m_threads;
};
