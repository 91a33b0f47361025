#include "programsetup.h"

#include "configmanage.h"
#include "inifile.h"
#include "programfolder.h"
#include "programprofile.h"
#include "testdatabase.h"

namespace ProgramSetup {

void UsePrivateRuntimeFolder(QTemporaryDir &folder)
{
    qputenv("XDG_RUNTIME_DIR", folder.path().toLocal8Bit());
}

void ForDatabase(TestDatabase &database, const QString &program)
{
    ForKind(database.folder(), program, database.kind());
    if (database.kind() == 1) {
        const ConnectionSettings settings = database.settings();
        Set(QStringLiteral("SQL_LINK"), QStringLiteral("Server"), settings.Server);
        Set(QStringLiteral("SQL_LINK"), QStringLiteral("Database"), settings.Database);
        Set(QStringLiteral("SQL_LINK"), QStringLiteral("User"), settings.User);
    }
}

void ForKind(const QString &folder, const QString &program, int kind)
{
    ProgramProfile::setCurrent(ProgramProfile::forProgram(program));
    ProgramFolder::setPath(folder);
    Set(QStringLiteral("SQL_LINK"), QStringLiteral("ConKind"), QString::number(kind));
}

void Set(const QString &section, const QString &key, const QString &value)
{
    IniFile(ProgramFolder::file(QStringLiteral("ConfigEMR.ini"))).WriteString(section, key, value);
    ResetConfiguration();
}

}
