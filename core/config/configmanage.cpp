/*
 * Reads the connection settings from the INI file and keeps them in one object for the process.
 * GetConfigManage builds that object on first use, and its constructor in turn makes GetIniFile
 * open the file. Connection passwords pass through ReadConnectionPassword, so merely loading the
 * settings can write to the INI file.
 */
#include "core/config/configmanage.h"

#include "core/profile/programprofile.h"
#include "platform/inifile.h"
#include "platform/programfolder.h"
#include "platform/secretbox.h"

#include <memory>

namespace {

const QLatin1String kSqlLink("SQL_LINK");

std::unique_ptr<IniFile> &iniFile()
{
    static std::unique_ptr<IniFile> ini;
    return ini;
}

std::unique_ptr<ConfigManage> &configManage()
{
    static std::unique_ptr<ConfigManage> config;
    return config;
}

}

ConfigManage::ConfigManage()
{
    IniFile &ini = GetIniFile();
    const QString dot = QStringLiteral(".");
    const QString emr = QStringLiteral("emr");
    Server = ini.ReadString(kSqlLink, QStringLiteral("Server"), dot);
    Database = ini.ReadString(kSqlLink, QStringLiteral("Database"), emr);
    User = ini.ReadString(kSqlLink, QStringLiteral("User"), ProgramProfile::current().defaultUser);
    Password = ReadConnectionPassword(kSqlLink, QStringLiteral("Password"));
    Server_s = ini.ReadString(kSqlLink, QStringLiteral("Server_s"), dot);
    Database_s = ini.ReadString(kSqlLink, QStringLiteral("Database_s"), emr);
    User_s = ini.ReadString(kSqlLink, QStringLiteral("User_s"), QStringLiteral("sa"));
    Password_s = ReadConnectionPassword(kSqlLink, QStringLiteral("Password_s"));
    ConKind = ini.ReadInteger(kSqlLink, QStringLiteral("ConKind"), 0);
    HisInterface = ini.ReadBool(QStringLiteral("Option"), QStringLiteral("HisInterface"), false);
}

IniFile &GetIniFile()
{
    auto &ini = iniFile();
    // The path is fixed at the first call; a program folder changed later has no effect until
    // ResetConfiguration.
    if (!ini)
        ini = std::make_unique<IniFile>(ProgramFolder::file(QStringLiteral("ConfigEMR.ini")));
    return *ini;
}

ConfigManage &GetConfigManage()
{
    auto &config = configManage();
    if (!config)
        config = std::make_unique<ConfigManage>();
    return *config;
}

QString ReadConnectionPassword(const QString &section, const QString &key)
{
    IniFile &ini = GetIniFile();
    const QString value = ini.ReadString(section, key, QString());
    if (value.isEmpty())
        return QString(QLatin1String(""));
    // A protected value that can't be opened is never handed on in its protected form as if it
    // were the password.
    if (SecretBox::isProtected(value)) {
        const QString plain = SecretBox::unprotect(value);
        return plain.isNull() ? QString(QLatin1String("")) : plain;
    }
    const QString protectedValue = SecretBox::protect(value);
    // The plain entry is overwritten only when the protected form opens to the same text again.
    // Otherwise the file keeps it, so the password can't be lost.
    if (!protectedValue.isEmpty() && SecretBox::unprotect(protectedValue) == value)
        ini.WriteString(section, key, protectedValue);
    return value;
}

void ResetConfiguration()
{
    // References given out earlier by GetConfigManage and GetIniFile dangle after this, so callers
    // must fetch them anew.
    configManage().reset();
    iniFile().reset();
}
