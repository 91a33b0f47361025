#pragma once

#include <QByteArray>
#include <QString>

// Whole-file reads and writes of the tests' own files.
namespace TestFiles {

// The file's bytes; empty when it cannot be read.
QByteArray readAll(const QString &fileName);
// Replaces the file's bytes; a file that cannot be written fails the test.
void writeAll(const QString &fileName, const QByteArray &bytes);

}
