/*
 * Shows a web or local page in a separate window and keeps the choice whether it appears by
 * itself. The constructor builds the widgets and then calls Navigate, which shows a message, opens
 * a local file or starts a download that ends in pageArrived. Two static entry points share the
 * class: one shows the window without waiting, the other runs it modally and reuses the caller's
 * window.
 */
#include "core/ui/Frm_News.h"

#include "core/config/configmanage.h"
#include "platform/inifile.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QScreen>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace {

const QString section = QStringLiteral("IsAutoShowEmrInfo");
// A news page is small; anything larger is not read.
constexpr qint64 largestPage = 4 * 1024 * 1024;

void showText(QTextBrowser *browser, const QString &text)
{
    browser->setPlainText(text);
}

}

Tfm_emrinfo::Tfm_emrinfo(QWidget *owner) : QDialog(nullptr, Qt::Window)
{
    setObjectName(QStringLiteral("Tfm_emrinfo"));
    setWindowTitle(QStringLiteral("病历资讯"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *top = new QHBoxLayout;
    top->addStretch();
    CheckBox = new QCheckBox(QStringLiteral("下次不再自动弹出"), this);
    CheckBox->setObjectName(QStringLiteral("CheckBox"));
    CheckBox->setVisible(false);
    top->addWidget(CheckBox);
    layout->addLayout(top);
    WebBrowser1 = new QTextBrowser(this);
    WebBrowser1->setObjectName(QStringLiteral("WebBrowser1"));
    // The page comes from outside: its links open in the system browser, and only web links do.
    WebBrowser1->setOpenLinks(false);
    connect(WebBrowser1, &QTextBrowser::anchorClicked, this, [](const QUrl &link) {
        if (link.scheme() == QLatin1String("http") || link.scheme() == QLatin1String("https"))
            QDesktopServices::openUrl(link);
    });
    layout->addWidget(WebBrowser1);
    resize(810, 607);
    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    // Having no Qt parent, the window would outlive its owner without this. Using the window as
    // context drops the connection if it is deleted first.
    if (owner)
        connect(owner, &QObject::destroyed, this, [this] { delete this; });
    connect(CheckBox, &QCheckBox::clicked, this, &Tfm_emrinfo::CheckBoxClick);
    Navigate(NewsAddress());
}

bool Tfm_emrinfo::IsAuto()
{
    return GetIniFile().ReadBool(section, QStringLiteral("IsAuto"), true);
}

QUrl Tfm_emrinfo::NewsAddress()
{
    return QUrl(GetIniFile().ReadString(section, QStringLiteral("NewsUrl"), QString()).trimmed());
}

Tfm_emrinfo *Tfm_emrinfo::ShowAutomatically(int conKind, QWidget *owner)
{
    // Without an address the window would only say that none is set, at every start.
    if (conKind != 2 || !IsAuto() || NewsAddress().isEmpty())
        return nullptr;
    auto *window = new Tfm_emrinfo(owner);
    // Set before show(), because changing window flags hides a window that is already visible.
    window->setWindowFlag(Qt::WindowStaysOnTopHint);
    window->CheckBox->setVisible(true);
    window->show();
    return window;
}

// A new window is written back through the reference, so the next call reuses it without loading
// the page again.
void Tfm_emrinfo::ShowOnDemand(Tfm_emrinfo *&kept, QWidget *owner)
{
    if (!kept)
        kept = new Tfm_emrinfo(owner);
    kept->CheckBox->setVisible(false);
    kept->exec();
}

// An address without a scheme, such as "news.html", is neither a local file nor a web address and
// gets the failure text.
void Tfm_emrinfo::Navigate(const QUrl &address)
{
    if (address.isEmpty() || !address.isValid()) {
        showText(WebBrowser1, QStringLiteral("未设置病历资讯的网址。"));
        return;
    }
    if (address.isLocalFile()) {
        WebBrowser1->setSource(address);
        return;
    }
    if (address.scheme() != QLatin1String("http") && address.scheme() != QLatin1String("https")) {
        showText(WebBrowser1, QStringLiteral("无法打开病历资讯页面。"));
        return;
    }
    m_network = new QNetworkAccessManager(this);
    QNetworkReply *reply = m_network->get(QNetworkRequest(address));
    // Stops once more than 4,194,304 bytes have arrived. abort() still leads to finished, now with
    // an error, so pageArrived shows the failure text.
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64) {
        if (received > largestPage)
            reply->abort();
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply] { pageArrived(reply); });
}

void Tfm_emrinfo::pageArrived(QNetworkReply *reply)
{
    // The reply is still emitting its signal here, so it is deleted later, from the event loop.
    reply->deleteLater();
    if (reply->error() != QNetworkReply::NoError) {
        showText(WebBrowser1, QStringLiteral("无法打开病历资讯页面。"));
        return;
    }
    WebBrowser1->setHtml(QString::fromUtf8(reply->readAll()));
}

void Tfm_emrinfo::CheckBoxClick(bool checked)
{
    // The box asks not to show the window again, hence the inversion: checked stores IsAuto as
    // false, which ShowAutomatically reads on its next call.
    GetIniFile().WriteBool(section, QStringLiteral("IsAuto"), !checked);
}
