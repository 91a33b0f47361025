/*
 * Checks when the news window opens by itself, how its check box is stored, how it is shown on
 * demand and which links it passes on. Each test builds a NewsFolder before it makes a window,
 * because the window takes its switch and address from the ini file of the current program folder.
 * Windows come from Tfm_emrinfo's static functions or its constructor, and results are read from
 * their widgets, from the ini file or from the list of opened links.
 */
#include "core/config/configmanage.h"
#include "core/ui/Frm_News.h"
#include "platform/inifile.h"
#include "platform/programfolder.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QFile>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTimer>
#include <QtTest>
#include <memory>

namespace {

// A program folder of its own with the given [IsAutoShowEmrInfo] keys ("" leaves a key out).
class NewsFolder {
public:
    explicit NewsFolder(const QString &isAuto = QString(), const QString &address = QString())
    {
        ProgramFolder::setPath(m_dir.path());
        // The configuration is reset after the path changes and before the first GetIniFile(), so
        // the keys below go to this folder and not to the one an earlier test used.
        ResetConfiguration();
        if (!isAuto.isEmpty())
            GetIniFile().WriteString(QStringLiteral("IsAutoShowEmrInfo"), QStringLiteral("IsAuto"), isAuto);
        if (!address.isEmpty())
            GetIniFile().WriteString(QStringLiteral("IsAutoShowEmrInfo"), QStringLiteral("NewsUrl"), address);
    }
    QString file(const QString &name) const { return m_dir.filePath(name); }
    QString isAuto() const
    {
        // The default "absent" tells a missing key from a stored "0" or "1".
        return GetIniFile().ReadString(QStringLiteral("IsAutoShowEmrInfo"), QStringLiteral("IsAuto"), QStringLiteral("absent"));
    }

private:
    // Deletes the folder when the NewsFolder goes out of scope, so the object has to live as long
    // as the windows that use its settings.
    QTemporaryDir m_dir;
};

QCheckBox *checkBox(QWidget *window)
{
    return window->findChild<QCheckBox *>(QStringLiteral("CheckBox"));
}

}

class TestNews : public QObject {
    Q_OBJECT
public:
    // QDesktopServices calls its handler by name through the meta-object, so this must stay
    // invokable and take one QUrl.
    Q_INVOKABLE void openUrl(const QUrl &url) { opened << url; }

private:
    QList<QUrl> opened;

private slots:
    void opensByItself_data()
    {
        // Kind 2 shows the window unless IsAuto is "0" or the address is missing; kind 1 stays
        // closed even with IsAuto "1".
        QTest::addColumn<int>("conKind");
        QTest::addColumn<QString>("isAuto");
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("shown");
        const QString page = QStringLiteral("file:///nonexistent/emr-news.html");
        QTest::newRow("local file, key missing") << 2 << "" << page << true;
        QTest::newRow("local file, on") << 2 << "1" << page << true;
        QTest::newRow("local file, off") << 2 << "0" << page << false;
        QTest::newRow("local file, on, no address") << 2 << "1" << "" << false;
        QTest::newRow("server, key missing") << 1 << "" << page << false;
        QTest::newRow("server, on") << 1 << "1" << page << false;
    }
    void opensByItself()
    {
        QFETCH(int, conKind);
        QFETCH(QString, isAuto);
        QFETCH(QString, address);
        QFETCH(bool, shown);
        NewsFolder folder(isAuto, address);

        // The result is null when nothing is to be shown; otherwise the caller owns the window.
        std::unique_ptr<Tfm_emrinfo> window(Tfm_emrinfo::ShowAutomatically(conKind, nullptr));

        QCOMPARE(bool(window), shown);
        if (!window)
            return;
        QCOMPARE(window->windowTitle(), QStringLiteral("病历资讯"));
        QVERIFY(window->isVisible());
        QVERIFY(!window->isModal());
        QVERIFY(window->windowFlags() & Qt::WindowStaysOnTopHint);
        QVERIFY(checkBox(window.get())->isVisible());
        QVERIFY(!checkBox(window.get())->isChecked());
        QCOMPARE(checkBox(window.get())->text(), QStringLiteral("下次不再自动弹出"));
    }

    void checkBoxWritesTheKey()
    {
        NewsFolder folder(QString(), QStringLiteral("file:///nonexistent/emr-news.html"));
        std::unique_ptr<Tfm_emrinfo> window(Tfm_emrinfo::ShowAutomatically(2, nullptr));
        QVERIFY(window);

        // The box starts unchecked, so the first click checks it and stores "0"; the second
        // unchecks it and stores "1".
        QTest::mouseClick(checkBox(window.get()), Qt::LeftButton);
        QCOMPARE(folder.isAuto(), QStringLiteral("0"));
        // The first window is still open here, so its own state does not decide the answer: the
        // stored "0" does.
        QVERIFY(!Tfm_emrinfo::ShowAutomatically(2, nullptr));

        QTest::mouseClick(checkBox(window.get()), Qt::LeftButton);
        QCOMPARE(folder.isAuto(), QStringLiteral("1"));
        std::unique_ptr<Tfm_emrinfo> again(Tfm_emrinfo::ShowAutomatically(2, nullptr));
        QVERIFY(again);
    }

    void onDemandHidesTheCheckBox()
    {
        NewsFolder folder(QString(), QStringLiteral("file:///nonexistent/emr-news.html"));
        Tfm_emrinfo *kept = Tfm_emrinfo::ShowAutomatically(2, nullptr);
        QVERIFY(kept);
        bool modalWithoutBox = false;
        // ShowOnDemand blocks in a modal loop, so the check has to run from a timer inside it. The
        // state is sampled before close(), since a closed window would report its box as hidden
        // anyway.
        QTimer::singleShot(0, kept, [&] {
            modalWithoutBox = kept->isModal() && !checkBox(kept)->isVisible();
            kept->close();
        });

        Tfm_emrinfo *before = kept;
        Tfm_emrinfo::ShowOnDemand(kept, nullptr);

        // A kept window is used again, not replaced.
        QCOMPARE(kept, before);
        QVERIFY(modalWithoutBox);
        QVERIFY(!kept->isVisible());
        delete kept;
    }

    void onDemandMakesOneWhenNoneKept()
    {
        // IsAuto "0" stops the automatic window but not one asked for.
        NewsFolder folder(QStringLiteral("0"));
        Tfm_emrinfo *kept = nullptr;
        auto closeLater = std::make_unique<QTimer>();
        closeLater->setInterval(10);
        // No window exists yet to tie a single shot to, so the timer repeats: a tick without a
        // modal window does nothing, and a later one closes it and lets ShowOnDemand return.
        connect(closeLater.get(), &QTimer::timeout, [] {
            if (QWidget *modal = QApplication::activeModalWidget())
                modal->close();
        });
        closeLater->start();

        Tfm_emrinfo::ShowOnDemand(kept, nullptr);

        QVERIFY(kept);
        QVERIFY(!checkBox(kept)->isVisible());
        delete kept;
    }

    void page_data()
    {
        QTest::addColumn<bool>("withPage");
        QTest::addColumn<QString>("shows");
        QTest::newRow("page of the setting") << true << "医院动态新闻";
        QTest::newRow("no address set") << false << "未设置病历资讯的网址。";
    }
    void page()
    {
        QFETCH(bool, withPage);
        QFETCH(QString, shows);
        QTemporaryDir pages;
        const QString page = pages.filePath(QStringLiteral("dynamic-news.html"));
        QFile out(page);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(QStringLiteral("<html><body><p>医院动态新闻</p></body></html>").toUtf8());
        // The file is closed first so that its text is on disk when the constructor loads the
        // page.
        out.close();
        NewsFolder folder(QString(), withPage ? QUrl::fromLocalFile(page).toString() : QString());

        Tfm_emrinfo window;

        auto *browser = window.findChild<QTextBrowser *>(QStringLiteral("WebBrowser1"));
        QVERIFY(browser);
        QVERIFY(browser->toPlainText().contains(shows));
        QVERIFY(!checkBox(&window)->isVisible());
    }

    // Links of the downloaded page open in the system browser, and only web links.
    void onlyWebLinksOpen_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<bool>("opens");
        QTest::newRow("https") << "https://emr.example.org/a" << true;
        QTest::newRow("http") << "http://emr.example.org/b" << true;
        QTest::newRow("file") << "file:///etc/passwd" << false;
        QTest::newRow("other scheme") << "smb://server/share" << false;
    }
    void onlyWebLinksOpen()
    {
        QFETCH(QString, link);
        QFETCH(bool, opens);
        NewsFolder folder;
        // Blocked schemes get the handler too: a link wrongly let through is then counted and
        // starts no real program.
        const QStringList schemes{"http", "https", "file", "smb"};
        for (const QString &scheme : schemes)
            QDesktopServices::setUrlHandler(scheme, this, "openUrl");
        opened.clear();
        Tfm_emrinfo window;
        Q_EMIT window.WebBrowser1->anchorClicked(QUrl(link));
        // The handlers are removed before the comparisons, because a failed QCOMPARE returns at
        // once and would leave them set for later tests.
        for (const QString &scheme : schemes)
            QDesktopServices::unsetUrlHandler(scheme);
        QCOMPARE(opened.size(), opens ? 1 : 0);
        // The browser must not follow the link itself either.
        QVERIFY(window.WebBrowser1->source().isEmpty());
    }
};

QTEST_MAIN(TestNews)
#include "test_news.moc"
