#include "pageeditor/demo/demowindow.h"
#include "pageeditor/model/fontsetup.h"
#include "pageeditor/pageeditor.h"

#include <QApplication>
#include <QScreen>
#include <QTimer>

// pageeditordemo [screenshot.png]: shows the sample record; with a file name it saves a
// picture of the window once it has been shown and quits.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    installFontSubstitutions();
    QFont uiFont(QStringLiteral("AR PL UMing CN"));
    uiFont.setPointSize(10);
    app.setFont(uiFont);
    DemoWindow window;
    window.resize(1280, 1000);
    window.show();
    if (argc > 1) {
        const QString path = QString::fromLocal8Bit(argv[1]);
        QTimer::singleShot(800, &window, [&window, path] {
            window.editor()->setZoomPercent(75);
            window.editor()->setFocus();
            QApplication::processEvents();
            window.grab().save(path);
            QApplication::quit();
        });
    }
    return app.exec();
}
