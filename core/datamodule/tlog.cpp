/*
 * Opens the log in append mode when constructed; a failure shows the system's error text and
 * leaves isOpen() false.
 */
#include "core/datamodule/tlog.h"

#include "platform/messageservice.h"
#include "platform/programfolder.h"

TLog::TLog()
    : m_file(ProgramFolder::file(QStringLiteral("LOG.DATE")))
{
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        MessageService::inform(QString(), m_file.errorString());
}
