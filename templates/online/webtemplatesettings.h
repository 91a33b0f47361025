#pragma once

#include <QString>

// Where the on-line template service is: [WebTemplate] BaseUrl, Namespace and Timeout (seconds) of
// "ConfigEMR.ini".
struct WebTemplateSettings {
    QString baseUrl;
    QString nameSpace;
    int timeoutSeconds = 30;

    static WebTemplateSettings read();
};
