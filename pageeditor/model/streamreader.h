#pragma once

#include <QByteArray>
#include <QColor>
#include <QString>

// Bounds-checked reader of the document stream. The first failure sticks: every later read
// returns a zero value, and ok() tells the loader to refuse the stream.
class StreamReader
{
public:
    explicit StreamReader(const QByteArray &data) : m_data(data) {}

    quint8 u8();
    quint16 u16();
    quint32 u32();
    qint32 i32() { return qint32(u32()); }
    double f64();
    bool boolean();
    QColor color();
    QString string();
    QByteArray bytes();
    bool expect(const char *literal, int size);

    // A count that cannot exceed `limit` nor the bytes left (every counted thing takes one byte at least).
    int count(int limit);
    // A number that must lie in [low, high].
    int ranged(int low, int high);
    double finite(double low, double high);

    bool ok() const { return m_error.isEmpty(); }
    bool atEnd() const { return m_pos == m_data.size(); }
    int remaining() const { return int(m_data.size() - m_pos); }
    void fail(const QString &why);
    QString error() const { return m_error; }

private:
    bool take(int n);
    const QByteArray &m_data;
    qsizetype m_pos = 0;
    QString m_error;
};
