#pragma once

#include <QImage>
#include <QObject>
#include <QStringList>

class QVideoWidget;

// A source of camera pictures: its devices, a live preview of one of them on a video widget and the
// grab of one frame, whose result comes later as grabbed or grabFailed. Faults of the device itself
// (busy, driver) come as errorOccurred at any time.
class VideoSource : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // The devices' descriptions, one a device; empty without a camera or a multimedia back end.
    virtual QStringList Devices() = 0;
    virtual void StartPreview(int device, QVideoWidget *view) = 0;
    virtual void StopPreview() = 0;
    virtual void Grab() = 0;

Q_SIGNALS:
    void grabbed(const QImage &image);
    void grabFailed(const QString &text);
    void errorOccurred(const QString &text);
};
