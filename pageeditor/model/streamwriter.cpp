#include "pageeditor/model/streamwriter.h"

#include <cstring>

void StreamWriter::u16(quint16 v)
{
    u8(quint8(v));
    u8(quint8(v >> 8));
}

void StreamWriter::u32(quint32 v)
{
    u16(quint16(v));
    u16(quint16(v >> 16));
}

void StreamWriter::f64(double v)
{
    quint64 bits;
    std::memcpy(&bits, &v, sizeof bits);
    u32(quint32(bits));
    u32(quint32(bits >> 32));
}

void StreamWriter::color(const QColor &c)
{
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
