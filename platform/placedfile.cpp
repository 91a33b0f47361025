/*
 * Writes beside the target and swaps the result in: Create or Open makes the temporary file, the
 * caller fills it and Place renames it. Sharing one folder keeps both names on one file system,
 * which the rename needs.
 */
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
    if (!Open())
        return false;
    m_file.close();
    return true;
}

bool PlacedFile::Open()
{
    return m_file.open() && m_file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

bool PlacedFile::Place()
{
    // Closing writes out what is still buffered before the file takes the target's name.
    if (m_file.isOpen())
        m_file.close();
    // QFile::rename refuses an existing target; the rename of the system replaces it in one step.
    if (std::rename(QFile::encodeName(m_file.fileName()).constData(),
                    QFile::encodeName(m_target.absoluteFilePath()).constData())
        != 0)
        return false;
    // Until the rename succeeds, the object still has to delete the temporary file.
    m_file.setAutoRemove(false);
    return true;
}
