/*
 * Runs the card reader's thread with the data module's port settings, passes the cards it reads on
 * to the patient selection, and stops and frees it again.
 */
#include "nursedesk/mainwindow/Frm_main.h"

#include "nursedesk/station/cardreader/tmid.h"
#include "nursedesk/station/cardreader/ttestthread.h"

#include "core/access/cemrerror.h"
#include "core/datamodule/tdmod.h"

void Tfm_main::startCardReader()
{
    if (!DMod->ComCardRun)
        return;
    TTestThread::Settings settings;
    if (!TTestThread::ParseSettings(DMod->ComPort, DMod->ComBaud, DMod->ComKind, &settings)) {
        CEmrError::ShowError(QStringLiteral("错误："), QStringLiteral("读卡器设置不正确"));
        return;
    }
    m_cardReader = new TTestThread(settings, this);
    // Queued, so the lambda runs in the window's thread. The pointer is tested after the selection
    // because stopCardReader() sets it to null.
    connect(m_cardReader, &TTestThread::cardRead, this, [this](const QString &card) {
        SelectPatientByBarcode(card);
        if (m_cardReader)
            m_cardReader->CardHandled();
    }, Qt::QueuedConnection);
    connect(m_cardReader, &TTestThread::portFailed, this, &ShowCardReaderFailure, Qt::QueuedConnection);
    m_cardReader->start();
}

void Tfm_main::stopCardReader()
{
    if (!m_cardReader)
        return;
    m_cardReader->Stop();
    delete m_cardReader;
    m_cardReader = nullptr;
}
