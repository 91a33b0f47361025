/*
 * Splits numbers into bytes by shifting, lowest byte first, so the output does not depend on the
 * machine's byte order; text and byte runs are preceded by their 32-bit length.
 */
#include "pageeditor/model/streamwriter.h"

#include <cstring>

void StreamWriter::u16(quint16 v)
{
    const char bytes[2] = {char(v), char(v >> 8)};
    m_out.append(bytes, 2);
}

void StreamWriter::u32(quint32 v)
{
    const char bytes[4] = {char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
    m_out.append(bytes, 4);
}

void StreamWriter::f64(double v)
{
    quint64 bits;
    std::memcpy(&bits, &v, sizeof bits);
    char bytes[8];
    for (int i = 0; i < 8; ++i)
        bytes[i] = char(bits >> (8 * i));
    m_out.append(bytes, 8);
}

void StreamWriter::color(const QColor &c)
{
    // The flag tells the reader whether four colour bytes follow.
    boolean(c.isValid());
    if (c.isValid())
        u32(c.rgba());
}

void StreamWriter::string(const QString &s)
{
    const QByteArray utf8 = s.toUtf8();
    u32(quint32(utf8.size()));
    m_out.append(utf8);
}

void StreamWriter::bytes(const QByteArray &b)
{
    u32(quint32(b.size()));
    m_out.append(b);
}
