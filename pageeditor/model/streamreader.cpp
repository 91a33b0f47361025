/*
 * Decodes little-endian values from a byte array, with one cursor shared by the reads. Wider
 * numbers are built up from u8(), while length-prefixed and fixed runs are checked by take()
 * before the cursor moves past them. Nothing in the bytes names their type, so the caller must
 * read in the order of writing and look at ok() before relying on a result.
 */
#include "pageeditor/model/streamreader.h"

#include <cmath>
#include <cstring>

bool StreamReader::take(int n)
{
    if (!ok())
        return false;
    // Comparing with the bytes left avoids the overflow that m_pos + n could give. The cursor is
    // not moved here; the caller does that.
    if (n < 0 || m_data.size() - m_pos < n) {
        fail(QStringLiteral("文档流不完整"));
        return false;
    }
    return true;
}

void StreamReader::fail(const QString &why)
{
    if (m_error.isEmpty())
        m_error = why;
}

quint8 StreamReader::u8()
{
    if (!take(1))
        return 0;
    return quint8(m_data.at(m_pos++));
}

quint16 StreamReader::u16()
{
    // Two statements fix the order of the reads; inside one expression C++ could fetch the high
    // byte first.
    const quint16 lo = u8();
    const quint16 hi = u8();
    return quint16(lo | (hi << 8));
}

quint32 StreamReader::u32()
{
    const quint32 lo = u16();
    const quint32 hi = u16();
    return lo | (hi << 16);
}

double StreamReader::f64()
{
    const quint64 lo = u32();
    const quint64 hi = u32();
    const quint64 bits = lo | (hi << 32);
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

bool StreamReader::boolean()
{
    const quint8 v = u8();
    if (v > 1)
        fail(QStringLiteral("文档流已损坏"));
    return v == 1;
}

QColor StreamReader::color()
{
    if (!boolean())
        return QColor();
    return QColor::fromRgba(u32());
}

QString StreamReader::string()
{
    const quint32 n = u32();
    if (!take(int(qMin<quint32>(n, 0x7fffffff))) || n > 0x7fffffff)
        return QString();
    const QString s = QString::fromUtf8(m_data.constData() + m_pos, int(n));
    m_pos += n;
    return s;
}

QByteArray StreamReader::bytes()
{
    const quint32 n = u32();
    if (!take(int(qMin<quint32>(n, 0x7fffffff))) || n > 0x7fffffff)
        return QByteArray();
    const QByteArray b = m_data.mid(m_pos, n);
    m_pos += n;
    return b;
}

bool StreamReader::expect(const char *literal, int size)
{
    if (!take(size))
        return false;
    if (std::memcmp(m_data.constData() + m_pos, literal, size) != 0) {
        fail(QStringLiteral("不是页面编辑器文档流"));
        return false;
    }
    m_pos += size;
    return true;
}

int StreamReader::count(int limit)
{
    const quint32 n = u32();
    if (!ok())
        return 0;
    // Both comparisons are unsigned, so 0xFFFFFFFF is refused rather than turned into -1.
    if (n > quint32(limit) || n > quint32(remaining())) {
        fail(QStringLiteral("文档流已损坏"));
        return 0;
    }
    return int(n);
}

int StreamReader::ranged(int low, int high)
{
    const qint32 v = i32();
    if (!ok())
        return low;
    if (v < low || v > high) {
        fail(QStringLiteral("文档流已损坏"));
        return low;
    }
    return v;
}

double StreamReader::finite(double low, double high)
{
    const double v = f64();
    if (!ok())
        return low;
    // NaN compares false with both bounds, so it needs the isfinite() test.
    if (!std::isfinite(v) || v < low || v > high) {
        fail(QStringLiteral("文档流已损坏"));
        return low;
    }
    return v;
}
