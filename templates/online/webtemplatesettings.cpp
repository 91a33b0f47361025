/*
 * Builds the service's settings from the ini file, with addresses trimmed and empty when missing,
 * and with 30 seconds in place of a time-out that is absent, zero or negative.
 */
#include "templates/online/webtemplatesettings.h"

#include "core/config/configmanage.h"
#include "platform/inifile.h"

WebTemplateSettings WebTemplateSettings::read()
{
    const IniFile &ini = GetIniFile();
    const QString section = QStringLiteral("WebTemplate");
    WebTemplateSettings settings;
    settings.baseUrl = ini.ReadString(section, QStringLiteral("BaseUrl"), QString()).trimmed();
    settings.nameSpace = ini.ReadString(section, QStringLiteral("Namespace"), QString()).trimmed();
    const int timeout = ini.ReadInteger(section, QStringLiteral("Timeout"), 30);
    settings.timeoutSeconds = timeout > 0 ? timeout : 30;
    return settings;
}
