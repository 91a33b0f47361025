/*
 * Fetches one address into a PlacedFile while a dialog shows the progress. The constructor queues
 * start(), whose reply handlers write the arriving bytes and move the bar; finished() then judges
 * the result, places the file and accepts. The handlers cannot report a problem themselves: they
 * put the reason in m_failure and abort the reply, and finished() picks it up. m_reply is set only
 * while a transfer is under way, which is how reject() and the destructor know whether there is
 * something to stop.
 */
#include "templates/online/Frm_webdown.h"

#include "core/access/cemrerror.h"
#include "platform/placedfile.h"
#include "templates/online/webtemplatefile.h"

#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>


Tfm_WebDown::Tfm_WebDown(QWidget *owner, const QString &address, const QString &localPath)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_address(address)
    , m_localPath(localPath)
    , m_network(new QNetworkAccessManager(this))
{
    setObjectName(QStringLiteral("fm_WebDown"));
    setWindowTitle(QStringLiteral("下载"));
    Label1 = new QLabel(QStringLiteral("正在下载:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    // A range of 0 to 0 shows a busy bar, used until the size of the file is known.
    ProgressBar1->setRange(0, 0);
    suiButton1 = new QPushButton(QStringLiteral("取消"), this);
    suiButton1->setObjectName(QStringLiteral("suiButton1"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(ProgressBar1);
    layout->addWidget(suiButton1, 0, Qt::AlignHCenter);
    setMinimumWidth(360);
    connect(suiButton1, &QPushButton::clicked, this, &Tfm_WebDown::reject);
    // The transfer begins once the dialog's own loop runs, so its first progress finds it shown.
    QTimer::singleShot(0, this, &Tfm_WebDown::start);
}

Tfm_WebDown::~Tfm_WebDown()
{
    // abort() emits finished at once, so the reply is disconnected first; otherwise finished()
    // would run on a dialog being destroyed.
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
    }
}

void Tfm_WebDown::start()
{
    if (!WebTemplateFile::downloadAddress(m_address)) {
        fail(QStringLiteral("地址无效 ") + m_address);
        return;
    }
    // The file is opened before the request is sent, so the first readyRead already has a device
    // to write to.
    m_file = std::make_unique<PlacedFile>(m_localPath);
    if (!m_file->Open()) {
        fail(m_file->Device().errorString());
        return;
    }
    QNetworkRequest request{QUrl(m_address)};
    m_reply = m_network->get(request);
    connect(m_reply, &QNetworkReply::readyRead, this, [this] {
        // Counts what is written plus what is waiting, before writing it. Exactly 67,108,864 bytes
        // still pass. abort() runs finished() before it returns, which clears m_reply and drops
        // m_file, so the handler must leave right after it.
        if (m_file->Device().size() + m_reply->bytesAvailable() > MaxFileSize) {
            m_failure = QStringLiteral("文件超过64 MB");
            m_reply->abort();
            return;
        }
        if (m_file->Device().write(m_reply->readAll()) < 0) {
            m_failure = m_file->Device().errorString();
            m_reply->abort();
            return;
        }
        // Qt holds back progress signals that come in quick succession; what was written counts.
        DownloadProgress(m_reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(), m_file->Device().size());
    });
    // An announced size over the limit stops the transfer without waiting for that many bytes. An
    // unknown size arrives as -1 and leaves the bar busy.
    connect(m_reply, &QNetworkReply::downloadProgress, this, [this](qint64 received, qint64 total) {
        if (total > MaxFileSize) {
            m_failure = QStringLiteral("文件超过64 MB");
            m_reply->abort();
            return;
        }
        DownloadProgress(total, received);
    });
    connect(m_reply, &QNetworkReply::finished, this, &Tfm_WebDown::finished);
}

void Tfm_WebDown::finished()
{
    QNetworkReply *reply = m_reply;
    m_reply = nullptr;
    reply->deleteLater();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Looked at before the cancel test, because the aborts made by the handlers also end in
    // OperationCanceledError and would otherwise close without their reason.
    if (!m_failure.isEmpty()) {
        fail(m_failure);
        return;
    }
    if (reply->error() == QNetworkReply::OperationCanceledError)
        return;
    // Only 200 counts as a full file; a 204, for instance, is no network error to Qt but is
    // refused here. Status 0 means there was no HTTP answer, and the error test below reports it.
    if (status != 0 && status != 200) {
        fail(QStringLiteral("HTTP %1 %2").arg(status).arg(reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString()));
        return;
    }
    if (reply->error() != QNetworkReply::NoError) {
        fail(reply->errorString());
        return;
    }
    // Bytes that no readyRead has taken are still in the reply, so they are written and the limit
    // is tested again. Flushing before Place() lets a full disk show up as a write error here.
    QFileDevice &file = m_file->Device();
    if (file.write(reply->readAll()) < 0 || !file.flush() || file.size() > MaxFileSize) {
        fail(file.size() > MaxFileSize ? QStringLiteral("文件超过64 MB") : file.errorString());
        return;
    }
    if (!m_file->Place()) {
        fail(QStringLiteral("无法写入 ") + m_localPath);
        return;
    }
    m_file.reset();
    DownloadDone(true);
}

// For 1,048,576 bytes the range is 0 to 1025 and the last position is 1024, so the bar becomes
// full only in DownloadDone(). A maximum of 0 or less gives the busy bar and sets no value.
void Tfm_WebDown::DownloadProgress(qint64 maximum, qint64 position)
{
    // The bar counts in kilobytes so that files past 2 GB would still fit its range.
    const int max = maximum > 0 ? int(maximum / 1024) + 1 : 0;
    ProgressBar1->setRange(0, max);
    if (max > 0)
        ProgressBar1->setValue(int(qMin(position / 1024, qint64(max))));
}

void Tfm_WebDown::DownloadDone(bool success)
{
    // Calls the base class directly: fail() has already released the file and no reply is left to
    // stop.
    if (!success) {
        QDialog::reject();
        return;
    }
    // A bar still busy gets the range 0 to 1, so that it can be shown full.
    ProgressBar1->setRange(0, qMax(ProgressBar1->maximum(), 1));
    ProgressBar1->setValue(ProgressBar1->maximum());
    accept();
}

void Tfm_WebDown::fail(const QString &reason)
{
    m_file.reset();
    CEmrError::ShowError(QStringLiteral("错误"), QStringLiteral("下载失败：") + reason);
    DownloadDone(false);
}

// Reached by 取消 and by Esc. The reply is disconnected before abort(), so finished() does not run
// and a cancel by the user shows no message.
void Tfm_WebDown::reject()
{
    if (m_reply) {
        QNetworkReply *reply = m_reply;
        m_reply = nullptr;
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
    m_file.reset();
    QDialog::reject();
}
