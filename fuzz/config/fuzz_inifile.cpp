/*
 * Runs IniFile on a real file that each input overwrites. One IniFile object does the typed reads,
 * two writes and the reads that check them; a mismatch aborts.
 */
#include "platform/inifile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

// Arbitrary bytes as "ConfigEMR.ini": read, write back, read again. A value written must
// be read back as written (after the trimming every read applies).
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Static, so one folder serves all inputs of the process.
    static QTemporaryDir dir;
    const QString fileName = dir.filePath(QStringLiteral("ConfigEMR.ini"));
    {
        // The block closes the file, so that the bytes are on disk before IniFile reads them.
        QFile file(fileName);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    IniFile ini(fileName);
    const QString section = QStringLiteral("SQL_LINK");
    const QString server = ini.ReadString(section, QStringLiteral("Server"), QStringLiteral("."));
    // The results are ignored; these calls only have to survive the input.
    ini.ReadInteger(section, QStringLiteral("ConKind"), 0);
    ini.ReadBool(QStringLiteral("Option"), QStringLiteral("HisInterface"), false);
    ini.SectionExists(QStringLiteral("TS"));

    // The added letter makes the value differ from the one just read and never empty.
    const QString written = server + QStringLiteral("x");
    if (!ini.WriteString(section, QStringLiteral("Server"), written))
        return 0;
    ini.WriteString(QStringLiteral("LastLoginInfo"), QStringLiteral("GZKH"), QStringLiteral("0001"));
    if (ini.ReadString(section, QStringLiteral("Server"), QString()) != written.trimmed())
        abort();
    // Section and key must be found regardless of case.
    if (ini.ReadString(QStringLiteral("lastlogininfo"), QStringLiteral("gzkh"), QString()) != QStringLiteral("0001"))
        abort();
    return 0;
}
