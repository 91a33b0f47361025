#pragma once

#include <QString>
#include <memory>

class QSerialPort;

// One card reader on a serial port, opened exclusively with the given baud, 8 data bits, no parity,
// one stop bit and no flow control. Used on one thread only; it shows nothing itself: a port that
// could not be opened or set up leaves the reader closed with the message to show.
class TMID {
public:
    TMID(const QString &port, qint32 baud);
    ~TMID();
    TMID(const TMID &) = delete;
    TMID &operator=(const TMID &) = delete;

    bool IsOpen() const;
    // The message of a failed open and its caption; empty while open.
    QString FailureText() const { return m_failureText; }
    QString FailureCaption() const { return m_failureCaption; }

    // One read: waits up to 1050 ms for a first byte, then reads until a 50 ms gap or 20 bytes and
    // throws away whatever else waits. "0" when closed or under 5 bytes came, else the bytes as GBK
    // text trimmed of blanks and control characters.
    QString ReadCard();

    // The device of a port name: "comN" is "/dev/ttyS" followed by N - 1; anything else is taken as
    // it stands (a device path or a name under /dev).
    static QString DeviceName(const QString &port);

    static constexpr int FirstByteWait = 1050;
    static constexpr int ByteGap = 50;
    static constexpr int MaxBytes = 20;
    static constexpr int MinBytes = 5;

private:
    void fail(const QString &text, const QString &caption);

    std::unique_ptr<QSerialPort> m_port;
    QString m_failureText;
    QString m_failureCaption;
};

// Shows a reader's failure as the reader's message box ("消息" an information, others a warning); on
// the user-interface thread.
void ShowCardReaderFailure(const QString &text, const QString &caption);
