/*
 * Opens queued documents on worker threads and keeps the outcome of each until it is asked for. A
 * ticket moves from m_queued to m_underWay when a worker begins it and on to m_verdicts when it is
 * done, unless Take or Drop removes it earlier. One mutex guards these containers; it is released
 * while a document is being opened, so the costly part runs in parallel.
 */
#include "document/documentchecks.h"

#include "document/storedbody.h"
#include "pageeditor/model/pagedocument.h"

#include <QThread>

#include <algorithm>

namespace {
// Beside the caller: more threads than this bring little, as the caller reads the rows and writes
// them while the threads open bodies.
constexpr int maxThreads = 3;
}

DocumentChecks::DocumentChecks() : m_own(std::make_unique<StoredBody>())
{
    // The font database and the shared handlers of the layouts are set up here, on first use, not
    // by a thread.
    {
        const PageDocument first{PageDocument::Unlaid()};
    }
    // One core is left to the caller: 8 cores give 3 threads, 2 cores give 1, and a single core
    // gives none, in which case Take opens the documents itself.
    const int threads = qBound(0, QThread::idealThreadCount() - 1, maxThreads);
    for (int i = 0; i < threads; ++i) {
        m_threads.emplace_back(QThread::create([this] { work(); }));
        m_threads.back()->start();
    }
}

DocumentChecks::~DocumentChecks()
{
    {
        // The flag is set under the lock, so no worker can miss it between its test and its wait.
        const QMutexLocker locker(&m_lock);
        m_stopping = true;
        m_queued.clear();
        m_queuedMore.wakeAll();
    }
    // The workers use the members of this object, so they have to end before those are destroyed.
    for (const std::unique_ptr<QThread> &thread : m_threads)
        thread->wait();
}

int DocumentChecks::Add(const QByteArray &xml, const QByteArray &body)
{
    const QMutexLocker locker(&m_lock);
    const int ticket = m_nextTicket++;
    m_queued.push_back({ticket, xml, body});
    m_queuedMore.wakeOne();
    return ticket;
}

DocumentChecks::Verdict DocumentChecks::Take(int ticket)
{
    QMutexLocker locker(&m_lock);
    for (;;) {
        const auto opened = m_verdicts.constFind(ticket);
        if (opened != m_verdicts.constEnd()) {
            const Verdict verdict = opened.value();
            m_verdicts.erase(opened);
            return verdict;
        }
        const auto queued = std::find_if(m_queued.begin(), m_queued.end(),
                                         [ticket](const Document &document) { return document.ticket == ticket; });
        if (queued != m_queued.end()) {
            // Copied and unqueued before the lock is released, so no worker can begin the same
            // document.
            const Document document = *queued;
            m_queued.erase(queued);
            locker.unlock();
            return Open(*m_own, document.xml, document.body);
        }
        if (!m_underWay.contains(ticket))
            return Verdict{}; // taken already, or never given
        // The wake-up may be for another ticket, so the loop looks again.
        m_opened.wait(&m_lock);
    }
}

void DocumentChecks::Drop(int ticket)
{
    const QMutexLocker locker(&m_lock);
    m_verdicts.remove(ticket);
    const auto queued = std::find_if(m_queued.begin(), m_queued.end(),
                                     [ticket](const Document &document) { return document.ticket == ticket; });
    // A document under way cannot be called back; its ticket is noted so that work() discards the
    // verdict.
    if (queued != m_queued.end())
        m_queued.erase(queued);
    else if (m_underWay.contains(ticket))
        m_dropped.insert(ticket);
}

DocumentChecks::Verdict DocumentChecks::Open(StoredBody &bodies, const QByteArray &xml, const QByteArray &body)
{
    QString why = StoredBody::ElementsRefusal(xml);
    if (!why.isEmpty())
        return {Verdict::Part::Elements, why};
    why = bodies.BodyRefusal(body);
    if (!why.isEmpty())
        return {Verdict::Part::Body, why};
    return {};
}

void DocumentChecks::work()
{
    StoredBody bodies; // made and dropped on this thread
    QMutexLocker locker(&m_lock);
    for (;;) {
        while (m_queued.empty() && !m_stopping)
            m_queuedMore.wait(&m_lock);
        if (m_stopping)
            return;
        Document document = std::move(m_queued.front());
        m_queued.pop_front();
        m_underWay.insert(document.ticket);
        locker.unlock();
        const Verdict verdict = Open(bodies, document.xml, document.body);
        document.xml.clear();
        document.body.clear();
        // Leaving m_underWay and storing the verdict happen under one lock; between the two, Take
        // would find the ticket nowhere and return an empty verdict.
        locker.relock();
        m_underWay.remove(document.ticket);
        if (!m_dropped.remove(document.ticket))
            m_verdicts.insert(document.ticket, verdict);
        m_opened.wakeAll();
    }
}
