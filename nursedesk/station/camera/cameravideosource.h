/*
 * Declares a video source whose camera object exists only between starting and stopping a preview.
 */
#pragma once

#include "nursedesk/station/camera/videosource.h"

#include <memory>

class QCamera;
class QImageCapture;
class QMediaCaptureSession;

// The workstation's cameras through Qt Multimedia; the grabbed frame stays in memory.
class CameraVideoSource : public VideoSource {
    Q_OBJECT
public:
    explicit CameraVideoSource(QObject *owner = nullptr);
    // Defined in the source file, where the forward-declared Qt types are complete and unique_ptr
    // can delete them.
    ~CameraVideoSource() override;

    QStringList Devices() override;
    void StartPreview(int device, QVideoWidget *view) override;
    void StopPreview() override;
    void Grab() override;

private:
    std::unique_ptr<QMediaCaptureSession> m_session;
    std::unique_ptr<QCamera> m_camera;
    std::unique_ptr<QImageCapture> m_capture;
};
