/*
 * Turns a configured port name into a serial device, opens it and reads one card at a time as
 * text. The constructor opens and sets up the port, and either failing step goes through fail, so
 * a caller asks IsOpen before it relies on ReadCard. ReadCard gathers bytes by timing alone, then
 * decodes and trims them.
 */
#include "nursedesk/station/cardreader/tmid.h"

#include "core/access/inputcodes.h"
#include "platform/messageservice.h"

#include <QRegularExpression>
#include <QSerialPort>

namespace {

// Blanks and control characters at either end.
QString trimmedCard(const QString &text)
{
    int begin = 0;
    int end = text.size();
    auto blank = [](QChar c) { return c.isSpace() || c.category() == QChar::Other_Control; };
    while (begin < end && blank(text.at(begin)))
        ++begin;
    while (end > begin && blank(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

} // namespace

QString TMID::DeviceName(const QString &port)
{
    // The pattern is anchored at both ends, so " COM3 " gives "/dev/ttyS2" while "COM3x" passes
    // through trimmed. "COM0" and a number too large for an int also pass through.
    static const QRegularExpression com(QStringLiteral("^com(\\d+)$"), QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = com.match(port.trimmed());
    if (match.hasMatch()) {
        bool ok = false;
        const int number = match.captured(1).toInt(&ok);
        if (ok && number >= 1)
            return QStringLiteral("/dev/ttyS%1").arg(number - 1);
    }
    return port.trimmed();
}

TMID::TMID(const QString &port, qint32 baud) : m_port(std::make_unique<QSerialPort>())
{
    m_port->setPortName(DeviceName(port));
    if (!m_port->open(QIODevice::ReadWrite)) {
        fail(QStringLiteral("串口打开失败"), QStringLiteral("消息"));
        return;
    }
    // The chain stops at the first setting the port refuses, and fail then closes the open port.
    const bool set = m_port->setBaudRate(baud) && m_port->setDataBits(QSerialPort::Data8)
        && m_port->setParity(QSerialPort::NoParity) && m_port->setStopBits(QSerialPort::OneStop)
        && m_port->setFlowControl(QSerialPort::NoFlowControl);
    if (!set)
        fail(QStringLiteral("设置串口失败"), QStringLiteral("错误"));
}

// The destructor is defined here because the header only declares QSerialPort, and unique_ptr
// needs the complete type to delete it.
TMID::~TMID() = default;

void TMID::fail(const QString &text, const QString &caption)
{
    m_failureText = text;
    m_failureCaption = caption;
    if (m_port->isOpen())
        m_port->close();
}

bool TMID::IsOpen() const
{
    return m_port->isOpen();
}

QString TMID::ReadCard()
{
    if (!IsOpen())
        return QStringLiteral("0");
    QByteArray bytes;
    if (m_port->bytesAvailable() > 0 || m_port->waitForReadyRead(FirstByteWait)) {
        // The remaining room bounds each read: after 12 bytes at most 8 more are taken, so the
        // total never passes MaxBytes.
        while (bytes.size() < MaxBytes) {
            bytes += m_port->read(MaxBytes - bytes.size());
            if (bytes.size() < MaxBytes && m_port->bytesAvailable() == 0 && !m_port->waitForReadyRead(ByteGap))
                break;
        }
    }
    // Leftover input is dropped, or the tail of a long card would be read as the start of the next
    // one.
    m_port->readAll();
    m_port->clear(QSerialPort::Input);
    if (bytes.size() < MinBytes)
        return QStringLiteral("0");
    // Five or more blanks pass the length test and trim to an empty text, so a caller must expect
    // that as well as "0".
    return trimmedCard(InputCodes::fromGbk(bytes));
}

void ShowCardReaderFailure(const QString &text, const QString &caption)
{
    if (caption == QStringLiteral("消息"))
        MessageService::inform(caption, text);
    else
        MessageService::warn(caption, text);
}
