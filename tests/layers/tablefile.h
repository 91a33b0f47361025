#pragma once

#include <QFile>
#include <QStringList>

// The lines of one of the tables beside these tests: blank lines and "#" comments left out, the
// others trimmed. *ok tells whether the file could be read.
inline QStringList tableLines(const QString &path, bool *ok)
{
    QFile table(path);
    *ok = table.open(QIODevice::ReadOnly | QIODevice::Text);
    QStringList lines;
    for (const QString &raw : QString::fromUtf8(table.readAll()).split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        if (!line.isEmpty() && !line.startsWith(QLatin1Char('#')))
            lines << line;
    }
    return lines;
}
