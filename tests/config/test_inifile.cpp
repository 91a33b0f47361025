/*
 * Checks how ini values are looked up and how a write changes the bytes of the file. Qt Test calls
 * init before each test function and each data row, so every run starts in a new temporary folder
 * with no ini file in it. The _data methods fill tables, and the method of the same name takes
 * them row by row: it writes the bytes, runs IniFile on them and compares the value or the whole
 * file. The later tests make the file or its folder unusable and expect a default or false from
 * the calls.
 */
#include "platform/inifile.h"
#include "tests/support/testfiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

namespace {

// One WriteString call of a table row. A row holds a list of these, so a case can check that a
// second write builds on the first.
struct Write {
    QString section;
    QString key;
    QString value;
};

}

// Lets a QList<Write> travel as a column value through addColumn and QFETCH, which keep values by
// their metatype. The macro has to stand at global scope, so it comes after the unnamed namespace.
Q_DECLARE_METATYPE(QList<Write>)

class TestIniFile : public QObject {
    Q_OBJECT
private slots:
    void init();
    void readString_data();
    void readString();
    void readNumbers_data();
    void readNumbers();
    void sectionExists();
    void writeKeepsOtherBytes_data();
    void writeKeepsOtherBytes();
    void writeIsSeenByNextRead();
    void valueCannotOpenLines();
    void missingFolderIsNoError();
    void readOnlyFolderIsNoError();
    void unreadableFileIsNotReplaced();

private:
    // Only builds the path and creates nothing, so a test that writes no file first runs on a
    // missing one. It needs m_dir, which init sets.
    QString fileName() const { return m_dir->filePath(QStringLiteral("ConfigEMR.ini")); }
    // Replaced by init for each run. QTemporaryDir deletes its folder with its content when it is
    // destroyed, so no run sees the files of an earlier one.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestIniFile::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

// The test passes "default" as the fallback, so a row expecting "default" says that the key was
// not found.
void TestIniFile::readString_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");

    const QByteArray base = "[SQL_LINK]\nServer=db1\nUser = emr user \n[Option]\nServer=other\n";
    QTest::newRow("plain") << base << "SQL_LINK" << "Server" << "db1";
    QTest::newRow("section of another case") << base << "sql_link" << "Server" << "db1";
    QTest::newRow("key of another case") << base << "SQL_LINK" << "SERVER" << "db1";
    QTest::newRow("blanks around value trimmed") << base << "SQL_LINK" << "user" << "emr user";
    // Both sections have a Server key. "other" shows that the search begins at the asked section
    // and does not take the first Server of the file, which is db1.
    QTest::newRow("same key in the next section") << base << "Option" << "server" << "other";
    QTest::newRow("missing key") << base << "SQL_LINK" << "Database" << "default";
    QTest::newRow("missing section") << base << "TS" << "Server" << "default";
    QTest::newRow("mistyped key") << QByteArray("[SQL_LINK]\nSever=db1\n") << "SQL_LINK" << "Server" << "default";
    // A key above the first header belongs to no section, so it is not found under the section
    // that follows.
    QTest::newRow("key before any section") << QByteArray("Server=db0\n[SQL_LINK]\n") << "SQL_LINK" << "Server" << "default";
    // A key that is there with nothing after the equals sign counts as found: the result is the
    // empty string, not the default.
    QTest::newRow("empty value") << QByteArray("[SQL_LINK]\nServer=\n") << "SQL_LINK" << "Server" << "";
    // The line is split at its first equals sign only; the rest, "a=b", is the value.
    QTest::newRow("value with equals sign") << QByteArray("[A]\nK=a=b\n") << "A" << "K" << "a=b";
    QTest::newRow("first of two keys") << QByteArray("[A]\nK=1\nK=2\n") << "A" << "K" << "1";
    // Section names match without regard to case, so [a] is a second [A]. The search ends with the
    // first one, which is empty, and K=2 is not reached.
    QTest::newRow("second section of same name ignored") << QByteArray("[A]\n[a]\nK=2\n") << "A" << "K" << "default";
    QTest::newRow("commented key") << QByteArray("[A]\n;K=1\n#K=2\n") << "A" << "K" << "default";
    // Carriage returns before the line feed, even two of them, and one at the end of the file do
    // not become part of a value: L gives "2", not "2" with a return behind it.
    QTest::newRow("CRLF and CR") << QByteArray("[A]\r\nK=1\r\r\nL=2\r") << "A" << "L" << "2";
    // The three leading bytes are the UTF-8 byte order mark. If they stayed on the first line, it
    // would not begin with a bracket and the section would be missed.
    QTest::newRow("UTF-8 with BOM") << QByteArray("\xEF\xBB\xBF[Hospical]\nName=人民医院\n") << "hospical" << "name" << "人民医院";
    QTest::newRow("Chinese section and key") << QByteArray("[科室]\n名称=内科\n") << "科室" << "名称" << "内科";
    QTest::newRow("blanks in header") << QByteArray("  [ TS ]  \n YSGZZ_DLTS =1\n") << "TS" << "YSGZZ_DLTS" << "1";
    // The length is given because the bytes begin with a NUL, at which a QByteArray made from a
    // plain C string would end. The 16 counts all bytes up to the last line feed.
    QTest::newRow("garbage") << QByteArray("\x00\xff\xfe[[[\n==\n]]\n=x\n", 16) << "A" << "K" << "default";
    QTest::newRow("empty file") << QByteArray() << "A" << "K" << "default";
}

void TestIniFile::readString()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, expected);
    TestFiles::writeAll(fileName(), content);
    QCOMPARE(IniFile(fileName()).ReadString(section, key, QStringLiteral("default")), expected);
}

// No row holds the number 7 itself, so an expected 7 means that the default came back.
void TestIniFile::readNumbers_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<int>("integer");
    QTest::addColumn<bool>("boolean");

    // Defaults are 7 and true, so a value that is not an integer shows as 7 / true.
    QTest::newRow("one") << QByteArray("1") << 1 << true;
    QTest::newRow("zero") << QByteArray("0") << 0 << false;
    // A boolean is true for a number other than zero, so -3 and 2 are true as well as 1.
    QTest::newRow("negative") << QByteArray("-3") << -3 << true;
    QTest::newRow("two") << QByteArray("2") << 2 << true;
    QTest::newRow("blanks around") << QByteArray("  12 ") << 12 << true;
    QTest::newRow("empty") << QByteArray("") << 7 << true;
    QTest::newRow("letters") << QByteArray("abc") << 7 << true;
    // The whole value has to be a decimal integer. The leading 1 is not taken from "1x", nor from
    // "1.0" below.
    QTest::newRow("number then letters") << QByteArray("1x") << 7 << true;
    QTest::newRow("hex") << QByteArray("0x10") << 7 << true;
    QTest::newRow("decimal point") << QByteArray("1.0") << 7 << true;
    // This is 2 to the power of 32. Cut to 32 bits it would read as 0 and false, so 7 and true
    // show that it is refused, not cut.
    QTest::newRow("beyond 32 bits") << QByteArray("4294967296") << 7 << true;
    // Words are not understood as booleans. The true here is the default, which the second
    // ReadBool in the test confirms by passing false.
    QTest::newRow("true as text") << QByteArray("true") << 7 << true;
}

void TestIniFile::readNumbers()
{
    QFETCH(QByteArray, value);
    QFETCH(int, integer);
    QFETCH(bool, boolean);
    TestFiles::writeAll(fileName(), "[Option]\nFree=" + value + "\n");
    IniFile ini(fileName());
    QCOMPARE(ini.ReadInteger(QStringLiteral("option"), QStringLiteral("free"), 7), integer);
    QCOMPARE(ini.ReadBool(QStringLiteral("OPTION"), QStringLiteral("FREE"), true), boolean);
    // With the default true alone, a rejected text could not be told from one read as true. Asking
    // again with false has to give false for these rows.
    if (integer == 7)
        QCOMPARE(ini.ReadBool(QStringLiteral("Option"), QStringLiteral("Free"), false), false);
}

// A section exists by its header alone, even without keys, as [TS] here. A key counts only in its
// own section, so K of [Other] is not found under TS.
void TestIniFile::sectionExists()
{
    TestFiles::writeAll(fileName(), "[TS]\n[Other]\nK=1\n");
    IniFile ini(fileName());
    QVERIFY(ini.SectionExists(QStringLiteral("ts")));
    QVERIFY(!ini.SectionExists(QStringLiteral("LastLoginInfo")));
    QVERIFY(ini.ValueExists(QStringLiteral("other"), QStringLiteral("k")));
    QVERIFY(!ini.ValueExists(QStringLiteral("TS"), QStringLiteral("K")));
}

// Each row gives the file before, the writes and the exact bytes expected after. A write may touch
// the line of its key or add lines; the byte order mark, comments, odd lines, blanks and line
// endings have to stay.
void TestIniFile::writeKeepsOtherBytes_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QList<Write>>("writes");
    QTest::addColumn<QByteArray>("after");

    // Uses CRLF and has no line ending after its last line, so the rows show which ending new
    // lines get and what happens at the end of the file.
    const QByteArray kept = "\xEF\xBB\xBF; settings of this seat\r\n[SQL_LINK]\r\n  Server = db1 \r\n"
                            "odd line without equals\r\n# note\r\nPassword=x\r\n\r\n[IsAutoShowEmrInfo]\r\nIsAuto=1";
    // The key is found without regard to case, and the line keeps its own spelling: writing
    // PASSWORD=y gives Password=y.
    QTest::newRow("existing key, other case")
            << kept << QList<Write>{{"sql_link", "PASSWORD", "y"}}
            << QByteArray("\xEF\xBB\xBF; settings of this seat\r\n[SQL_LINK]\r\n  Server = db1 \r\n"
                          "odd line without equals\r\n# note\r\nPassword=y\r\n\r\n[IsAutoShowEmrInfo]\r\nIsAuto=1");
    // Changing the value of the last line does not add a line ending to it.
    QTest::newRow("last line without line ending")
            << kept << QList<Write>{{"IsAutoShowEmrInfo", "isauto", "0"}}
            << QByteArray("\xEF\xBB\xBF; settings of this seat\r\n[SQL_LINK]\r\n  Server = db1 \r\n"
                          "odd line without equals\r\n# note\r\nPassword=x\r\n\r\n[IsAutoShowEmrInfo]\r\nIsAuto=0");
    // ConKind=2 lands right after Password=x, so the blank line still parts this section from the
    // next one.
    QTest::newRow("new key goes before the blank lines of its section")
            << kept << QList<Write>{{"SQL_LINK", "ConKind", "2"}}
            << QByteArray("\xEF\xBB\xBF; settings of this seat\r\n[SQL_LINK]\r\n  Server = db1 \r\n"
                          "odd line without equals\r\n# note\r\nPassword=x\r\nConKind=2\r\n\r\n[IsAutoShowEmrInfo]\r\nIsAuto=1");
    // The old last line first gets a CRLF. Without it the new key would be joined to it as
    // "IsAuto=1Other=5".
    QTest::newRow("new key after a last line without line ending")
            << kept << QList<Write>{{"IsAutoShowEmrInfo", "Other", "5"}}
            << QByteArray("\xEF\xBB\xBF; settings of this seat\r\n[SQL_LINK]\r\n  Server = db1 \r\n"
                          "odd line without equals\r\n# note\r\nPassword=x\r\n\r\n[IsAutoShowEmrInfo]\r\nIsAuto=1\r\nOther=5\r\n");
    // A section that is not there is added at the end of the file, after the last line has been
    // closed, with no blank line before it.
    QTest::newRow("new section")
            << kept << QList<Write>{{"LastLoginInfo", "GZKH", "0001"}}
            << QByteArray("\xEF\xBB\xBF; settings of this seat\r\n[SQL_LINK]\r\n  Server = db1 \r\n"
                          "odd line without equals\r\n# note\r\nPassword=x\r\n\r\n[IsAutoShowEmrInfo]\r\nIsAuto=1\r\n"
                          "[LastLoginInfo]\r\nGZKH=0001\r\n");
    // All up to and including the equals sign is kept, with its blanks; all after it is replaced,
    // so the blanks around the old value go.
    QTest::newRow("blank key line keeps the key spelling")
            << QByteArray("[TS]\n  YSGZZ_DLTS  =  1  \n") << QList<Write>{{"ts", "ysgzz_dlts", "0"}}
            << QByteArray("[TS]\n  YSGZZ_DLTS  =0\n");
    // A write changes the first of two equal keys, the same one that a read returns, so the new
    // value is the one read next.
    QTest::newRow("first of two keys")
            << QByteArray("[A]\nK=1\nK=2\n") << QList<Write>{{"A", "K", "3"}} << QByteArray("[A]\nK=3\nK=2\n");
    // The empty content stands for a missing file. The first write creates it, with plain line
    // feeds, and the second adds its key to the section made by the first.
    QTest::newRow("no file")
            << QByteArray() << QList<Write>{{"Hospical", "Name", "人民医院"}, {"Hospical", "Code", "1"}}
            << QByteArray("[Hospical]\nName=人民医院\nCode=1\n");
    // "[A" without its closing bracket is no header, so a section A is added behind it. The
    // lengths keep the NUL byte in the data: 11 bytes before, and 8 more for the two new lines.
    QTest::newRow("garbage kept")
            << QByteArray("\xff\xfe\x00junk\n[A\n", 11) << QList<Write>{{"A", "K", "1"}}
            << QByteArray("\xff\xfe\x00junk\n[A\n[A]\nK=1\n", 19);
}

void TestIniFile::writeKeepsOtherBytes()
{
    QFETCH(QByteArray, before);
    QFETCH(QList<Write>, writes);
    QFETCH(QByteArray, after);
    if (!before.isEmpty())
        TestFiles::writeAll(fileName(), before);
    IniFile ini(fileName());
    for (const Write &w : writes)
        QVERIFY(ini.WriteString(w.section, w.key, w.value));
    QCOMPARE(TestFiles::readAll(fileName()), after);
}

// The first check reads through the object that wrote, the second through a new one, which can
// know -4 only from the file. The defaults, true and 0, differ from the written values, so a lost
// write would show.
void TestIniFile::writeIsSeenByNextRead()
{
    IniFile ini(fileName());
    QVERIFY(ini.WriteBool(QStringLiteral("IsAutoShowEmrInfo"), QStringLiteral("IsAuto"), false));
    QVERIFY(ini.WriteInteger(QStringLiteral("Option"), QStringLiteral("Free"), -4));
    QCOMPARE(ini.ReadBool(QStringLiteral("isautoshowemrinfo"), QStringLiteral("isauto"), true), false);
    QCOMPARE(IniFile(fileName()).ReadInteger(QStringLiteral("Option"), QStringLiteral("Free"), 0), -4);
}

// A line break inside a value would begin a new line in the file and could open a section. Each
// carriage return and each line feed is stored as one blank, so the CRLF after [SQL_LINK] leaves
// two.
void TestIniFile::valueCannotOpenLines()
{
    IniFile ini(fileName());
    QVERIFY(ini.WriteString(QStringLiteral("LastLoginInfo"), QStringLiteral("GZKH"),
                            QStringLiteral("1\n[SQL_LINK]\r\nServer=evil")));
    QVERIFY(!ini.SectionExists(QStringLiteral("SQL_LINK")));
    QCOMPARE(ini.ReadString(QStringLiteral("LastLoginInfo"), QStringLiteral("GZKH"), QString()),
             QStringLiteral("1 [SQL_LINK]  Server=evil"));
}

void TestIniFile::missingFolderIsNoError()
{
    // A plain file stands where the folder of the ini file should be. No user can create a file
    // below it, root included, so this test needs no skip for root.
    const QString blocker = m_dir->filePath(QStringLiteral("file"));
    TestFiles::writeAll(blocker, "x");
    IniFile ini(QDir(blocker).filePath(QStringLiteral("ConfigEMR.ini")));
    QCOMPARE(ini.ReadString(QStringLiteral("SQL_LINK"), QStringLiteral("Server"), QStringLiteral(".")), QStringLiteral("."));
    QVERIFY(!ini.WriteString(QStringLiteral("SQL_LINK"), QStringLiteral("Server"), QStringLiteral("db1")));
    // Read again after the refused write: the value that could not be stored must not be
    // remembered by the object either.
    QCOMPARE(ini.ReadString(QStringLiteral("SQL_LINK"), QStringLiteral("Server"), QStringLiteral(".")), QStringLiteral("."));
}

void TestIniFile::readOnlyFolderIsNoError()
{
    if (geteuid() == 0)
        QSKIP("permissions do not bind root");
    TestFiles::writeAll(fileName(), "[A]\nK=1\n");
    QFile::setPermissions(fileName(), QFile::ReadOwner);
    // The folder is locked as well as the file. Replacing a file by renaming another over it needs
    // write permission on the folder, not on the file.
    QFile::setPermissions(m_dir->path(), QFile::ReadOwner | QFile::ExeOwner);
    IniFile ini(fileName());
    QVERIFY(!ini.WriteString(QStringLiteral("A"), QStringLiteral("K"), QStringLiteral("2")));
    QCOMPARE(ini.ReadString(QStringLiteral("A"), QStringLiteral("K"), QString()), QStringLiteral("1"));
    // The folder has to be writable again, or QTemporaryDir could not delete the file in it.
    QFile::setPermissions(m_dir->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// A write has to read the old content first to keep it. The folder stays writable here, so the
// file could be replaced; the write has to give up instead, or [A] would be lost.
void TestIniFile::unreadableFileIsNotReplaced()
{
    if (geteuid() == 0)
        QSKIP("permissions do not bind root");
    TestFiles::writeAll(fileName(), "[A]\nK=1\n");
    QFile::setPermissions(fileName(), QFile::WriteOwner);
    IniFile ini(fileName());
    QVERIFY(!ini.WriteString(QStringLiteral("B"), QStringLiteral("K"), QStringLiteral("2")));
    // Read permission is given back so that the test itself can look at the content.
    QFile::setPermissions(fileName(), QFile::ReadOwner | QFile::WriteOwner);
    QCOMPARE(TestFiles::readAll(fileName()), QByteArray("[A]\nK=1\n"));
}

QTEST_GUILESS_MAIN(TestIniFile)
#include "test_inifile.moc"
