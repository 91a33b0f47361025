/*
 * Collects encoded values in one growing byte array, which data() exposes by reference.
 */
#pragma once

#include <QByteArray>
#include <QColor>
#include <QString>

// Little-endian writer of the document stream's primitive values.
class StreamWriter
{
public:
    void reserve(qsizetype bytes) { m_out.reserve(bytes); }
    void u8(quint8 v) { m_out.append(char(v)); }
    void u16(quint16 v);
    void u32(quint32 v);
    void i32(qint32 v) { u32(quint32(v)); }
    void f64(double v);
    void boolean(bool v) { u8(v ? 1 : 0); }
    void color(const QColor &c);
    void string(const QString &s);
    void bytes(const QByteArray &b);
    // Writes no length, unlike bytes(), so the reading side must know the size, as
    // StreamReader::expect() does.
    void raw(const char *data, int size) { m_out.append(data, size); }
    const QByteArray &data() const { return m_out; }

private:
    QByteArray m_out;
};
