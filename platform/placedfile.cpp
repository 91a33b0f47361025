#include "platform/placedfile.h"

#include <QFile>
#include <cstdio>

PlacedFile::PlacedFile(const QString &target, const QString &prefix)
    : m_target(target), m_file(m_target.absolutePath() + QLatin1Char('/') + prefix + m_target.fileName()
                               + QStringLiteral(".XXXXXX"))
{
}

bool PlacedFile::Create()
{
    if (!m_file.open())
        return false;
    m_file.close();
    return m_file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

bool PlacedFile::Place()
{
    // QFile::rename refuses an existing target; the rename of the system replaces it in one step.
    if (std::rename(QFile::encodeName(m_file.fileName()).constData(),
                    QFile::encodeName(m_target.absoluteFilePath()).constData())
        != 0)
        return false;
    m_file.setAutoRemove(false);
    return true;
}
