#pragma once

#include <QByteArray>
#include <QRandomGenerator>

// The same bytes for the same length and seed in every run.
inline QByteArray pseudoRandomBytes(int size, quint32 seed)
{
    QRandomGenerator generator(seed);
    QByteArray bytes(size, Qt::Uninitialized);
    for (char &b : bytes)
        b = static_cast<char>(generator.bounded(256));
    return bytes;
}

// Text with the repetition of a document body: compresses well, but not trivially.
inline QByteArray repetitiveText(int size)
{
    QByteArray text;
    QRandomGenerator generator(7);
    while (text.size() < size)
        text += "体温 " + QByteArray::number(36 + generator.bounded(30) / 10.0) + "℃ 脉搏 "
            + QByteArray::number(60 + generator.bounded(40)) + "次/分\n";
    text.truncate(size);
    return text;
}
