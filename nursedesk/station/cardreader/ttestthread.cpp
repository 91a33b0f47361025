/*
 * Polls a card reader on its own thread and hands over one card at a time. run emits cardRead and
 * then blocks on m_handled until CardHandled releases it, while m_wake cuts the pause between
 * cycles short. The owner must answer each cardRead with one CardHandled.
 */
#include "nursedesk/station/cardreader/ttestthread.h"

#include "nursedesk/station/cardreader/tmid.h"

#include <memory>

bool TTestThread::ParseSettings(const QString &port, const QString &baud, const QString &kind, Settings *settings)
{
    bool baudOk = false;
    bool kindOk = false;
    settings->port = port;
    settings->baud = baud.trimmed().toInt(&baudOk);
    settings->kind = kind.trimmed().toInt(&kindOk);
    return baudOk && kindOk && settings->baud > 0;
}

TTestThread::TTestThread(const Settings &settings, QObject *owner) : QThread(owner), m_settings(settings) {}

TTestThread::~TTestThread()
{
    Stop();
}

void TTestThread::CardHandled()
{
    m_handled.release();
}

void TTestThread::Stop()
{
    // The interruption is requested before the releases, so that run sees it on waking. Both
    // semaphores are released because run may be blocked on either; a read in progress still runs
    // to its end.
    requestInterruption();
    m_wake.release();
    m_handled.release();
    wait();
}

void TTestThread::run()
{
    // The reader is created inside run so that its serial port belongs to the polling thread.
    std::unique_ptr<TMID> reader;
    if (m_settings.kind == 0) {
        reader = std::make_unique<TMID>(m_settings.port, m_settings.baud);
        if (!reader->IsOpen()) {
            Q_EMIT portFailed(reader->FailureText(), reader->FailureCaption());
            return;
        }
    }
    while (!isInterruptionRequested()) {
        if (reader) {
            const QString card = reader->ReadCard();
            if (card != QStringLiteral("0") && !card.isEmpty()) {
                if (isInterruptionRequested())
                    break;
                Q_EMIT cardRead(card);
                m_handled.acquire();
                if (isInterruptionRequested())
                    break;
            }
        }
        m_wake.tryAcquire(1, Pause);
    }
}
