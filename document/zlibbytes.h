#pragma once

#include <QByteArray>

// zlib (RFC 1950) on whole byte arrays, as the stored bodies and the typical-case files use it.
class ZlibBytes {
public:
    // Bodies and case texts are never inflated past this: the editor's own stream budgets end
    // well below it, so a larger result can only be damage or an attack.
    static constexpr qint64 InflateCap = 64 * 1024 * 1024;

    // Level 6. False when zlib fails.
    static bool compress(const QByteArray &source, QByteArray *target);
    // The source must be exactly one complete zlib stream inflating to at most cap bytes.
    static bool inflate(const QByteArray &source, QByteArray *target, qint64 cap = InflateCap);
};
