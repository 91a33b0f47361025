#pragma once

#include <QDialog>
#include <QString>
#include <memory>

class QLabel;
class QNetworkAccessManager;
class QNetworkReply;
class QProgressBar;
class QPushButton;
class PlacedFile;

// "下载": one template file fetched on the user-interface thread into a private temporary file
// beside its place, put in place only when complete; OK then, cancel on "取消" or a failure (told
// as "下载失败：" + reason), and no partial file is ever left.
class Tfm_WebDown : public QDialog {
    Q_OBJECT
public:
    static constexpr qint64 MaxFileSize = 64 * 1024 * 1024;

    Tfm_WebDown(QWidget *owner, const QString &address, const QString &localPath);
    ~Tfm_WebDown() override;

    // The progress of the transfer: maximum and position of the bar.
    void DownloadProgress(qint64 maximum, qint64 position);
    // The end of the transfer.
    void DownloadDone(bool success);

    void reject() override;

private:
    void start();
    void fail(const QString &reason);
    void finished();

    QString m_address;
    QString m_localPath;
    QNetworkAccessManager *m_network;
    QNetworkReply *m_reply = nullptr;
    std::unique_ptr<PlacedFile> m_file;
    QString m_failure;

    QLabel *Label1;
    QProgressBar *ProgressBar1;
    QPushButton *suiButton1;
};
