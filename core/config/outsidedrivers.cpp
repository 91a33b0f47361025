/*
 * Picks the driver names for outside databases from the INI object on each call, falling back from
 * Driver_r to Driver_s to QPSQL; entries of blanks count as missing.
 */
#include "core/config/outsidedrivers.h"

#include "core/config/configmanage.h"
#include "platform/inifile.h"

QString HisDriverName()
{
    const QString driver =
        GetIniFile().ReadString(QStringLiteral("SQL_LINK"), QStringLiteral("Driver_s"), QString()).trimmed();
    return driver.isEmpty() ? QStringLiteral("QPSQL") : driver;
}

QString InterfaceDriverName()
{
    const QString driver =
        GetIniFile().ReadString(QStringLiteral("SQL_LINK"), QStringLiteral("Driver_r"), QString()).trimmed();
    return driver.isEmpty() ? HisDriverName() : driver;
}
