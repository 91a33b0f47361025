#pragma once

#include <QSemaphore>
#include <QString>
#include <QThread>

// The thread that polls a card reader: kind 0 reads the reader on the port each cycle, every other
// kind only waits; 500 ms pass between cycles. A card crosses to the owner's thread by the queued
// signal cardRead; the next read waits until the owner has called CardHandled (or the thread is
// stopped), so that a card is never read while the last one is still being handled. A port that
// cannot be used ends the thread after portFailed. The signals are queued: nothing runs on this
// thread but the reader.
class TTestThread : public QThread {
    Q_OBJECT
public:
    struct Settings {
        QString port;
        qint32 baud = 1200;
        int kind = 0;
    };
    // Reads the reader settings as they stand in the settings file: false (the reader must not run)
    // when the baud or the kind is not a whole number.
    static bool ParseSettings(const QString &port, const QString &baud, const QString &kind, Settings *settings);

    explicit TTestThread(const Settings &settings, QObject *owner = nullptr);
    // Stops the thread and waits for it.
    ~TTestThread() override;

    // The owner has handled the last card: the thread reads again.
    void CardHandled();
    // Ends the thread within one cycle and waits for it; a card read meanwhile is not sent.
    void Stop();

    static constexpr int Pause = 500;

Q_SIGNALS:
    void cardRead(const QString &card);
    void portFailed(const QString &text, const QString &caption);

protected:
    void run() override;

private:
    Settings m_settings;
    QSemaphore m_handled;
    QSemaphore m_wake;
};
