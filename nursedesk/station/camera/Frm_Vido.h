#pragma once

#include <QByteArray>
#include <QDialog>

class QComboBox;
class QPushButton;
class QVideoWidget;
class VideoSource;

// "摄像": a live picture of a camera and the grab of one frame as the patient's photo. The first
// device is previewed when the dialog shows, "开启视频" previews the chosen one, "确  定" grabs a frame
// and closes with OK once it came (the photo then as BMP bytes). Without a device the dialog says so
// and closes; a fault of the camera is shown with the dialog left open.
class Tfm_Vido : public QDialog {
    Q_OBJECT
public:
    Tfm_Vido(QWidget *owner, VideoSource &source);
    ~Tfm_Vido() override;

    // The grabbed frame as a BMP file's bytes; empty until a grab succeeded.
    QByteArray Photo() const { return m_photo; }

    // Lets the patient registration take photos with the workstation's camera.
    static void Install();

    QComboBox *cb_device;
    QPushButton *btn_open;   // "开启视频"
    QPushButton *btn_ok;     // "确  定"
    QPushButton *btn_cancel; // "取  消"
    QVideoWidget *VideoView;

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;

private:
    void fillDevices();
    void btn_openClick();
    void btn_okClick();
    void frameGrabbed(const QImage &image);
    void grabFailed(const QString &text);
    void cameraFailed(const QString &text);

    VideoSource &m_source;
    QByteArray m_photo;
    bool m_shown = false;
    bool m_grabbing = false;
    bool m_previewing = false;
};
