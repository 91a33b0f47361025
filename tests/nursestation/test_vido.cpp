/*
 * Tests the camera dialog without hardware by handing it a FakeVideoSource, which records the
 * calls it receives and lets the test decide what a grab yields. One test goes the whole way: a
 * hook set on the registration form opens the dialog, the photo comes back as bytes, and saving
 * the form puts them in the database. The others use the dialog alone and check which device is
 * previewed, what a failure does and that a pending grab is not started twice. Pictures and errors
 * reach the dialog as signals of the source, so a test can send them at any moment.
 */
#include "core/datamodule/tdmod.h"
#include "nursedesk/station/camera/Frm_Vido.h"
#include "nursedesk/station/camera/videosource.h"
#include "patients/Frm_BrDj.h"
#include "tests/patients/deskfixture.h"

#include <QBuffer>
#include <QComboBox>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QVideoWidget>
#include <QtTest>

namespace {

// A camera without a device behind it: the test says what it has and what a grab gives.
class FakeVideoSource : public VideoSource {
public:
    explicit FakeVideoSource(QStringList devices = {}) : devices(std::move(devices)) {}
    QStringList Devices() override { return devices; }
    // Keeps the device indexes in call order, so a test can check both which devices were
    // previewed and how often.
    void StartPreview(int device, QVideoWidget *) override { previewed.append(device); }
    void StopPreview() override { ++stops; }
    void Grab() override
    {
        ++grabs;
        // Runs inside Grab(), so the picture or the failure arrives before the click on the button
        // returns. Without a result the grab stays pending until the test emits a signal itself.
        if (result)
            result(*this);
    }

    QStringList devices;
    QList<int> previewed;
    int stops = 0;
    int grabs = 0;
    std::function<void(FakeVideoSource &)> result; // what a grab does at once; nothing when empty
};

QImage picture()
{
    // One solid colour in a format without alpha comes back unchanged from an uncompressed bitmap,
    // so the stored photo can be compared pixel by pixel.
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    return image;
}

} // namespace

// The camera dialog over a stand-in video source, and the registration's photo taken with it.
class TestVido : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt runs this after each test, even one that stopped at a failed check. The hook refers to a
    // source that is local to its test, so it must not stay installed once that test has ended.
    void cleanup() { Tfm_BrDj::SetCameraHook({}); }
    void registrationPhoto_data() { TestDatabase::addBackendRows(); }
    void registrationPhoto();
    void chosenDeviceIsPreviewed();
    void failuresKeepTheDialogOpen();
    void okTwiceAcceptsOnce();
};

void TestVido::registrationPhoto()
{
    DeskFixture f(QStringLiteral("nursedesk"));
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    FakeVideoSource source({QStringLiteral("USB 摄像头")});
    source.result = [](FakeVideoSource &s) { Q_EMIT s.grabbed(picture()); };
    Tfm_BrDj::SetCameraHook([&source](QWidget *owner, QByteArray *photo) {
        Tfm_Vido dialog(owner, source);
        // Returning false tells the form that there is no new photo, and *photo is left untouched.
        if (dialog.exec() != QDialog::Accepted)
            return false;
        *photo = dialog.Photo();
        return true;
    });
    Tfm_BrDj form(nullptr, TDMod::DocumentContextOf(DMod), QString());
    // The form itself is never shown, so isVisible() would be false for each of its children;
    // isVisibleTo asks whether the button would appear along with the form.
    QVERIFY(form.btn_camera->isVisibleTo(&form));
    QCOMPARE(form.btn_camera->text(), QStringLiteral("摄  像"));

    auto grab = whenShown(QStringLiteral("fm_Vido"), [](QWidget *shown) {
        auto *dialog = static_cast<Tfm_Vido *>(shown);
        // The click is put off so that it comes from the dialog's own event loop, after this
        // handler has returned.
        QTimer::singleShot(20, dialog->btn_ok, &QPushButton::click);
    });
    form.btn_camera->click();
    QCOMPARE(source.grabs, 1);
    QVERIFY(!form.lbl_photo->pixmap().isNull());

    // Without a camera the dialog says so and closes; the photo stays.
    source.devices.clear();
    // The hook still uses the same source, now with an empty device list. The count of grabs
    // staying at 1 shows that the dialog gave up before taking a picture.
    form.btn_camera->click();
    QCOMPARE(f.program().messages().texts(), QStringList{QStringLiteral("没有找到视频设备！")});
    QCOMPARE(f.program().messages().captions(), QStringList{QStringLiteral("错误：")});
    QCOMPARE(source.grabs, 1);

    // setText does not emit editingFinished, so the signal is sent by hand to have the form take
    // over each value. The number P7 is also the key under which the row is read back below.
    for (const char *column : {"ZhuYuanNo", "PeopleName", "ChuangHao"}) {
        auto *edit = qobject_cast<QLineEdit *>(form.Field(QString::fromLatin1(column)));
        edit->setText(QStringLiteral("P7"));
        Q_EMIT edit->editingFinished();
    }
    f.program().messages().clear();
    form.btn_save->click();
    QCOMPARE(f.program().messages().texts(), QStringList());
    QCOMPARE(f.value(QStringLiteral("P7"), 1, QStringLiteral("PhotoType")).toString(), QStringLiteral(".bmp"));
    QByteArray stored = f.value(QStringLiteral("P7"), 1, QStringLiteral("Photo")).toByteArray();
    QBuffer buffer(&stored);
    QImageReader reader(&buffer);
    // Looks at the bytes themselves, as the .bmp in PhotoType could be set whatever the photo
    // contains.
    QCOMPARE(reader.format(), QByteArray("bmp"));
    // Images of different formats never compare equal, so the decoded one is first brought to the
    // format of picture().
    QCOMPARE(reader.read().convertToFormat(QImage::Format_RGB32), picture());
}

void TestVido::chosenDeviceIsPreviewed()
{
    MessageRecorder messages;
    FakeVideoSource source({QStringLiteral("前置"), QStringLiteral("后置")});
    Tfm_Vido dialog(nullptr, source);
    dialog.show();
    // Waits with the event loop running, as the preview may start some time after show(). The
    // first device is taken without a press on the open button.
    QTRY_COMPARE(source.previewed, QList<int>{0});
    QCOMPARE(dialog.cb_device->count(), 2);
    QCOMPARE(dialog.cb_device->itemText(1), QStringLiteral("后置"));
    QVERIFY(dialog.VideoView->minimumSize() == QSize(640, 480));
    dialog.cb_device->setCurrentIndex(1);
    dialog.btn_open->click();
    // Exactly one more entry: choosing device 1 and pressing open together must start a single
    // preview.
    QCOMPARE(source.previewed, (QList<int>{0, 1}));
    dialog.btn_cancel->click();
    QVERIFY(!dialog.isVisible());
    QVERIFY(source.stops >= 1);
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QCOMPARE(messages.count(), 0);
}

void TestVido::failuresKeepTheDialogOpen()
{
    MessageRecorder messages;
    FakeVideoSource source({QStringLiteral("USB 摄像头")});
    // Fails at once, within the click on the OK button.
    source.result = [](FakeVideoSource &s) { Q_EMIT s.grabFailed(QStringLiteral("抓图失败")); };
    Tfm_Vido dialog(nullptr, source);
    dialog.show();
    QTRY_COMPARE(source.previewed.size(), 1);
    dialog.btn_ok->click();
    QVERIFY(dialog.isVisible());
    QVERIFY(dialog.Photo().isEmpty());
    // An error the device reports by itself, with no grab under way, is shown too and does not
    // close the dialog either.
    Q_EMIT source.errorOccurred(QStringLiteral("设备正忙"));
    QVERIFY(dialog.isVisible());
    QCOMPARE(messages.texts(), (QStringList{QStringLiteral("抓图失败"), QStringLiteral("设备正忙")}));
    // A later grab still works.
    source.result = [](FakeVideoSource &s) { Q_EMIT s.grabbed(picture()); };
    // A failed grab has to free the OK button again, unlike the pending grab in
    // okTwiceAcceptsOnce, which blocks a second one.
    dialog.btn_ok->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(!dialog.Photo().isEmpty());
}

void TestVido::okTwiceAcceptsOnce()
{
    MessageRecorder messages;
    FakeVideoSource source({QStringLiteral("USB 摄像头")});
    Tfm_Vido dialog(nullptr, source);
    QSignalSpy accepted(&dialog, &QDialog::accepted);
    dialog.show();
    QTRY_COMPARE(source.previewed.size(), 1);
    // The source has no result here, so the first grab stays open and the second click must not
    // start another.
    dialog.btn_ok->click();
    dialog.btn_ok->click();
    QCOMPARE(source.grabs, 1);
    Q_EMIT source.grabbed(picture());
    // A picture that comes after the dialog was accepted must not accept it again.
    Q_EMIT source.grabbed(picture());
    QCOMPARE(accepted.count(), 1);
    QCOMPARE(messages.count(), 0);
}

QTEST_MAIN(TestVido)
#include "test_vido.moc"
