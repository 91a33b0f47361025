#pragma once

#include <QString>
#include <QUrl>

// The SQLite URI of a file that must already exist ("mode=rw": the driver would otherwise create a
// missing one). The path is percent-encoded, so "?", "#" and "%" in a folder name stay part of it.
inline QString SqliteFileUri(const QString &path)
{
    return QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded) + QStringLiteral("?mode=rw");
}
