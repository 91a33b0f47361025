/*
 * Runs a camera preview in a dialog and turns one grabbed frame into BMP bytes. The dialog drives
 * a VideoSource it does not own and hears back through signals: a frame, a failed grab or a camera
 * fault. m_previewing records that a preview has to be stopped, and m_grabbing that a requested
 * frame is still awaited. Install() connects all this to the patient registration, which receives
 * the bytes only after the dialog was accepted.
 */
#include "nursedesk/station/camera/Frm_Vido.h"

#include "nursedesk/station/camera/cameravideosource.h"

#include "core/access/cemrerror.h"
#include "core/ui/namedwidget.h"
#include "patients/Frm_BrDj.h"

#include <QBuffer>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QVideoWidget>

namespace {

const QString kError = QStringLiteral("错误：");

} // namespace

Tfm_Vido::Tfm_Vido(QWidget *owner, VideoSource &source) : QDialog(owner), m_source(source)
{
    setObjectName(QStringLiteral("fm_Vido"));
    setWindowTitle(QStringLiteral("摄像"));
    cb_device = makeNamed<QComboBox>(this, QStringLiteral("cb_device"));
    cb_device->setMinimumWidth(240);
    btn_open = makeNamed<QPushButton>(this, QStringLiteral("btn_open"), QStringLiteral("开启视频"));
    btn_ok = makeNamed<QPushButton>(this, QStringLiteral("btn_ok"), QStringLiteral("确  定"));
    btn_cancel = makeNamed<QPushButton>(this, QStringLiteral("btn_cancel"), QStringLiteral("取  消"));
    for (QPushButton *button : {btn_open, btn_ok, btn_cancel})
        button->setAutoDefault(false);
    VideoView = makeNamed<QVideoWidget>(this, QStringLiteral("VideoView"));
    VideoView->setMinimumSize(640, 480);

    auto *bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("设备："), this));
    bar->addWidget(cb_device, 1);
    bar->addWidget(btn_open);
    bar->addStretch();
    bar->addWidget(btn_ok);
    bar->addWidget(btn_cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(VideoView, 1);

    connect(btn_open, &QPushButton::clicked, this, &Tfm_Vido::btn_openClick);
    connect(btn_ok, &QPushButton::clicked, this, &Tfm_Vido::btn_okClick);
    connect(btn_cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Connected before any preview starts, so a fault raised inside StartPreview is already heard.
    connect(&m_source, &VideoSource::grabbed, this, &Tfm_Vido::frameGrabbed);
    connect(&m_source, &VideoSource::grabFailed, this, &Tfm_Vido::grabFailed);
    connect(&m_source, &VideoSource::errorOccurred, this, &Tfm_Vido::cameraFailed);
}

Tfm_Vido::~Tfm_Vido()
{
    // Covers a dialog destroyed without passing through done(); the source must let go of
    // VideoView before the widget is gone.
    if (m_previewing)
        m_source.StopPreview();
}

void Tfm_Vido::Install()
{
    Tfm_BrDj::SetCameraHook([](QWidget *owner, QByteArray *photo) {
        // Declared before the dialog so that it is destroyed after it: the dialog keeps a
        // reference and may still stop the preview in its destructor.
        CameraVideoSource source;
        Tfm_Vido dialog(owner, source);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        *photo = dialog.Photo();
        return true;
    });
}

void Tfm_Vido::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A dialog can get several show events, for example after being hidden; only the first one
    // starts the camera.
    if (m_shown)
        return;
    m_shown = true;
    // After the dialog is up, so that a dialog without a device can close again.
    QTimer::singleShot(0, this, &Tfm_Vido::fillDevices);
}

void Tfm_Vido::fillDevices()
{
    cb_device->clear();
    cb_device->addItems(m_source.Devices());
    if (cb_device->count() == 0) {
        CEmrError::ShowError(kError, QStringLiteral("没有找到视频设备！"));
        reject();
        return;
    }
    cb_device->setCurrentIndex(0);
    m_previewing = true;
    m_source.StartPreview(0, VideoView);
}

void Tfm_Vido::btn_openClick()
{
    const int device = cb_device->currentIndex();
    if (device < 0) {
        CEmrError::ShowError(kError, QStringLiteral("请选择视频设备！"));
        return;
    }
    m_source.StopPreview();
    m_previewing = true;
    m_source.StartPreview(device, VideoView);
}

void Tfm_Vido::btn_okClick()
{
    // A second click while a frame is awaited is ignored, as is one before any preview.
    if (m_grabbing || !m_previewing)
        return;
    // Set before the call, because Grab() may report failure at once. Set afterwards, it would
    // undo the reset in grabFailed and block every later click.
    m_grabbing = true;
    m_source.Grab();
}

void Tfm_Vido::frameGrabbed(const QImage &image)
{
    // Drops a frame nobody waits for, such as one arriving after a camera fault ended the grab.
    if (!m_grabbing)
        return;
    m_grabbing = false;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The frame is encoded in memory, and m_photo changes only on success. After a failure the
    // dialog stays open and another grab can be made.
    if (image.isNull() || !image.save(&buffer, "BMP")) {
        CEmrError::ShowError(kError, QStringLiteral("图像保存失败"));
        return;
    }
    m_photo = bytes;
    accept();
}

void Tfm_Vido::grabFailed(const QString &text)
{
    m_grabbing = false;
    if (!text.isEmpty())
        CEmrError::ShowError(kError, text);
}

void Tfm_Vido::cameraFailed(const QString &text)
{
    // A fault also ends a pending grab, so that "确  定" can be tried again.
    m_grabbing = false;
    CEmrError::ShowError(kError, text);
}

void Tfm_Vido::done(int result)
{
    // Each way of closing stops the camera here; the cleared flag keeps the destructor from
    // stopping it again.
    if (m_previewing) {
        m_previewing = false;
        m_source.StopPreview();
    }
    QDialog::done(result);
}
