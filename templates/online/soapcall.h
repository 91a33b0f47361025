#pragma once

#include "templates/online/webtemplatesettings.h"

#include <QByteArray>
#include <QString>

#include <memory>

class QNetworkAccessManager;

// One SOAP 1.2 call of the on-line template service: the operation posted to BaseUrl +
// "/ws_manager.asmx" with its action, waited for in a local event loop up to the time-out.
class SoapCall {
public:
    // Larger answers are refused, whatever the service says they hold.
    static constexpr qint64 MaxAnswerSize = 64 * 1024 * 1024;

    struct Answer {
        bool ok = false;
        QString error;  // what went wrong, for the user: transport, HTTP status, time-out or fault
        QByteArray body;
    };

    explicit SoapCall(const WebTemplateSettings &settings);
    ~SoapCall();
    SoapCall(const SoapCall &) = delete;
    SoapCall &operator=(const SoapCall &) = delete;

    Answer post(const QString &operation);

    QString endpoint() const;
    static QString contentType(const QString &nameSpace, const QString &operation);
    // The request: the operation's element in the service's namespace as the only child of Body.
    static QByteArray envelope(const QString &nameSpace, const QString &operation);

private:
    WebTemplateSettings m_settings;
    std::unique_ptr<QNetworkAccessManager> m_network;
};
