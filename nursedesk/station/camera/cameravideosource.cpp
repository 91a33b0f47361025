/*
 * Drives a Qt camera for the dialog and passes its results on as VideoSource signals. The session
 * and the still capture live as long as the object, while StartPreview creates a new camera each
 * time and StopPreview removes it.
 */
#include "nursedesk/station/camera/cameravideosource.h"

#include <QCamera>
#include <QCameraDevice>
#include <QImageCapture>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QVideoWidget>

CameraVideoSource::CameraVideoSource(QObject *owner)
    : VideoSource(owner), m_session(std::make_unique<QMediaCaptureSession>()),
      m_capture(std::make_unique<QImageCapture>())
{
    m_session->setImageCapture(m_capture.get());
    connect(m_capture.get(), &QImageCapture::imageCaptured, this,
            [this](int, const QImage &image) { Q_EMIT grabbed(image); });
    connect(m_capture.get(), &QImageCapture::errorOccurred, this,
            [this](int, QImageCapture::Error, const QString &text) { Q_EMIT grabFailed(text); });
}

CameraVideoSource::~CameraVideoSource()
{
    StopPreview();
}

QStringList CameraVideoSource::Devices()
{
    QStringList names;
    for (const QCameraDevice &device : QMediaDevices::videoInputs())
        names.append(device.description());
    return names;
}

void CameraVideoSource::StartPreview(int device, QVideoWidget *view)
{
    // The list is read afresh, so an index chosen earlier may no longer fit: with one device left,
    // index 1 is refused.
    const QList<QCameraDevice> devices = QMediaDevices::videoInputs();
    if (device < 0 || device >= devices.size()) {
        Q_EMIT errorOccurred(QStringLiteral("没有找到视频设备！"));
        return;
    }
    StopPreview();
    m_camera = std::make_unique<QCamera>(devices.at(device));
    connect(m_camera.get(), &QCamera::errorOccurred, this,
            [this](QCamera::Error, const QString &text) { Q_EMIT errorOccurred(text); });
    m_session->setCamera(m_camera.get());
    m_session->setVideoOutput(view);
    m_camera->start();
}

void CameraVideoSource::StopPreview()
{
    if (!m_camera)
        return;
    m_camera->stop();
    // The session lets go of camera and view before the camera is deleted.
    m_session->setCamera(nullptr);
    m_session->setVideoOutput(nullptr);
    m_camera.reset();
}

void CameraVideoSource::Grab()
{
    // Also covers a camera that is still starting; the caller learns of it through grabFailed
    // before Grab() returns.
    if (!m_camera || !m_capture->isReadyForCapture()) {
        Q_EMIT grabFailed(QStringLiteral("摄像头尚未就绪"));
        return;
    }
    m_capture->capture();
}
