/*
 * Goes through QFile in binary mode, so bytes pass unchanged, and a short write is caught by
 * comparing the written count with the size.
 */
#include "tests/support/testfiles.h"

#include <QFile>
#include <QtTest>

namespace TestFiles {

QByteArray readAll(const QString &fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeAll(const QString &fileName, const QByteArray &bytes)
{
    QFile file(fileName);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), qint64(bytes.size()));
}

}
