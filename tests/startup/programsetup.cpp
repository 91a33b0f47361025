/*
 * Prepares the process-wide state that a program start reads: the current profile, the program
 * folder and the keys of "ConfigEMR.ini" in that folder. ForDatabase builds on ForKind, and both
 * write through Set. Set finds the file through the program folder, so the folder has to be chosen
 * before the first key is written.
 */
#include "tests/startup/programsetup.h"

#include "core/config/configmanage.h"
#include "core/profile/programprofile.h"
#include "platform/inifile.h"
#include "platform/programfolder.h"
#include "tests/support/testdatabase.h"

namespace ProgramSetup {

void UsePrivateRuntimeFolder(QTemporaryDir &folder)
{
    qputenv("XDG_RUNTIME_DIR", folder.path().toLocal8Bit());
}

void ForDatabase(TestDatabase &database, const QString &program)
{
    // ForKind goes first, because the Set calls below write into the folder it selects.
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
    // The reset follows the write; the other way round, a read in between could keep the old
    // value.
    ResetConfiguration();
}

}
