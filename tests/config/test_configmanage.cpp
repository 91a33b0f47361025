/*
 * Checks how the connection settings are read from ConfigEMR.ini and how plain passwords in it are
 * replaced by protected ones. Each test row starts in a fresh temporary folder, which init makes
 * the program folder. The slots typically write an ini file, read it through GetConfigManage and
 * compare the fields, and several then compare the file's bytes. Settings are read once and kept,
 * so a slot that wants a second reading calls ResetConfiguration first.
 */
#include "core/config/configmanage.h"
#include "core/profile/programprofile.h"
#include "platform/inifile.h"
#include "platform/programfolder.h"
#include "tests/support/testfiles.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

namespace {

// Opens the file anew instead of asking GetIniFile, so it reports what is on disk.
QString iniValue(const QString &folder, const QString &key)
{
    return IniFile(QDir(folder).filePath(QStringLiteral("ConfigEMR.ini")))
            .ReadString(QStringLiteral("SQL_LINK"), key, QString());
}

// The marker must be followed by at least one Base64 character and at most two = signs, so a bare
// marker does not match.
const QRegularExpression kProtected(QStringLiteral("^\\{protected\\}[A-Za-z0-9+/]+={0,2}$"));

}

class TestConfigManage : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void defaults_data();
    void defaults();
    void readsFields();
    void readOnceAndShared();
    void plainPasswordIsProtectedAtOnce_data();
    void plainPasswordIsProtectedAtOnce();
    void keyFileIsOwnerOnly();
    void unreadableProtectedValueGivesEmpty_data();
    void unreadableProtectedValueGivesEmpty();
    void unprotectableValueStaysPlain();

private:
    QString folder() const { return m_dir->path(); }
    QString ini() const { return m_dir->filePath(QStringLiteral("ConfigEMR.ini")); }
    void usefolder(const QString &path);
    // Replaced by init for each row; the old folder is deleted along with its object.
    std::unique_ptr<QTemporaryDir> m_dir;
};

// Both steps belong together: without the reset, settings already read from the former folder
// would still be handed out.
void TestConfigManage::usefolder(const QString &path)
{
    ProgramFolder::setPath(path);
    ResetConfiguration();
}

void TestConfigManage::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    usefolder(folder());
}

void TestConfigManage::cleanup()
{
    // defaults() changes the current program and init does not set it back, so it is done here,
    // where QtTest comes even after a failed check.
    ProgramProfile::setCurrent(ProgramProfile::forProgram(QStringLiteral("doctordesk")));
    ResetConfiguration();
}

void TestConfigManage::defaults_data()
{
    QTest::addColumn<bool>("hasFile");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("user");

    // The default user depends on the program: sa for doctordesk, empty for the others in these
    // rows.
    QTest::newRow("no file, doctordesk") << false << QByteArray() << "doctordesk" << "sa";
    QTest::newRow("no file, admindesk") << false << QByteArray() << "admindesk" << "";
    QTest::newRow("no file, nursedesk") << false << QByteArray() << "nursedesk" << "";
    QTest::newRow("empty file") << true << QByteArray() << "doctordesk" << "sa";
    // The length 25 is given because the bytes end in a zero, which would be lost if the literal's
    // end were searched for.
    QTest::newRow("garbage") << true << QByteArray("\x01\x02\xff[SQL_LINK\nServer\n=db\n\x00", 25) << "doctordesk" << "sa";
    // The names are near misses, such as a hyphen for the underscore or a dropped letter. Nothing
    // may be taken over from them, and the misspelt password key must not be rewritten either.
    QTest::newRow("mistyped keys and section")
            << true << QByteArray("[SQL-LINK]\nServer=db\n[SQL_LINK]\nSever=db\nConKnd=1\nPasword=x\n[Options]\nHisInterface=1\n")
            << "warddesk" << "";
    QTest::newRow("numbers that are not numbers")
            << true << QByteArray("[SQL_LINK]\nConKind=one\n[Option]\nHisInterface=yes\n") << "doctordesk" << "sa";
}

void TestConfigManage::defaults()
{
    QFETCH(bool, hasFile);
    QFETCH(QByteArray, content);
    QFETCH(QString, program);
    QFETCH(QString, user);
    // Set before GetConfigManage, which reads the settings and with them the default user.
    ProgramProfile::setCurrent(ProgramProfile::forProgram(program));
    if (hasFile)
        TestFiles::writeAll(ini(), content);

    const ConfigManage &c = GetConfigManage();
    QCOMPARE(c.Server, QStringLiteral("."));
    QCOMPARE(c.Database, QStringLiteral("emr"));
    QCOMPARE(c.User, user);
    QCOMPARE(c.Password, QString());
    QCOMPARE(c.Server_s, QStringLiteral("."));
    QCOMPARE(c.Database_s, QStringLiteral("emr"));
    // Unlike User, User_s has the same default for each program in the rows.
    QCOMPARE(c.User_s, QStringLiteral("sa"));
    QCOMPARE(c.Password_s, QString());
    QCOMPARE(c.ConKind, 0);
    QCOMPARE(c.HisInterface, false);
    // Falling back to defaults must not write: the file keeps its bytes, and where there was none,
    // no content appears.
    QCOMPARE(TestFiles::readAll(ini()), content);
}

void TestConfigManage::readsFields()
{
    // Section and key names are found whatever their case. A HisInterface of -1 counts as true,
    // whereas yes in the rows of defaults gives false.
    TestFiles::writeAll(ini(), "[sql_link]\nSERVER=10.0.0.5\ndatabase=emr2\nUser=doc\nServer_S=his\nDATABASE_s=hisdb\n"
                               "user_s=hisuser\nconkind=2\n[OPTION]\nhisinterface=-1\n");
    const ConfigManage &c = GetConfigManage();
    QCOMPARE(c.Server, QStringLiteral("10.0.0.5"));
    QCOMPARE(c.Database, QStringLiteral("emr2"));
    QCOMPARE(c.User, QStringLiteral("doc"));
    QCOMPARE(c.Server_s, QStringLiteral("his"));
    QCOMPARE(c.Database_s, QStringLiteral("hisdb"));
    QCOMPARE(c.User_s, QStringLiteral("hisuser"));
    QCOMPARE(c.ConKind, 2);
    QCOMPARE(c.HisInterface, true);
}

void TestConfigManage::readOnceAndShared()
{
    TestFiles::writeAll(ini(), "[SQL_LINK]\nServer=first\n");
    QCOMPARE(GetConfigManage().Server, QStringLiteral("first"));
    QVERIFY(GetIniFile().WriteString(QStringLiteral("SQL_LINK"), QStringLiteral("Server"), QStringLiteral("second")));
    // Settings already loaded do not follow a later write, while GetIniFile returns the new value
    // at once.
    QCOMPARE(GetConfigManage().Server, QStringLiteral("first"));
    QCOMPARE(GetIniFile().ReadString(QStringLiteral("sql_link"), QStringLiteral("server"), QString()),
             QStringLiteral("second"));
    QCOMPARE(&GetIniFile(), &GetIniFile());
    QCOMPARE(GetIniFile().fileName(), QDir(folder()).filePath(QStringLiteral("ConfigEMR.ini")));
}

void TestConfigManage::plainPasswordIsProtectedAtOnce_data()
{
    QTest::addColumn<QString>("password");
    QTest::newRow("ascii") << QStringLiteral("Sa#2024");
    QTest::newRow("Chinese") << QStringLiteral("数据库口令");
    QTest::newRow("blanks inside") << QStringLiteral("a b c");
    // Only the marker makes a value protected, so this one must be taken as plain text despite its
    // form.
    QTest::newRow("looks like base64") << QStringLiteral("QUJD==");
}

void TestConfigManage::plainPasswordIsProtectedAtOnce()
{
    QFETCH(QString, password);
    const QByteArray head = "; seat 3\n[SQL_LINK]\nServer=db\n";
    const QByteArray tail = "ConKind=1\n[LastLoginInfo]\nGZKH=0001\n";
    // Password_s gets an x at the end, Sa#2024x for Sa#2024, so a mix-up of the two would show. A
    // search for the password still finds either one if it is left plain.
    TestFiles::writeAll(ini(), head + "Password=" + password.toUtf8() + "\nPassword_s=" + password.toUtf8() + "x\n" + tail);

    QCOMPARE(GetConfigManage().Password, password);
    QCOMPARE(GetConfigManage().Password_s, password + QLatin1Char('x'));

    const QByteArray after = TestFiles::readAll(ini());
    QVERIFY2(!after.contains(password.toUtf8()), after.constData());
    // The comment line, the neighbouring keys and the following section must keep their bytes and
    // order; only the two password lines may change.
    QVERIFY(after.startsWith(head));
    QVERIFY(after.endsWith(tail));
    QVERIFY(kProtected.match(iniValue(folder(), QStringLiteral("Password"))).hasMatch());
    QVERIFY(kProtected.match(iniValue(folder(), QStringLiteral("Password_s"))).hasMatch());

    // The second reading starts from the protected values, and the unchanged file shows that they
    // are not protected once more.
    ResetConfiguration();
    QCOMPARE(GetConfigManage().Password, password);
    QCOMPARE(GetConfigManage().Password_s, password + QLatin1Char('x'));
    QCOMPARE(TestFiles::readAll(ini()), after);
}

void TestConfigManage::keyFileIsOwnerOnly()
{
    TestFiles::writeAll(ini(), "[SQL_LINK]\nPassword=pw\n");
    // The folder is new, so reading this plain password is what creates the key file.
    QCOMPARE(ReadConnectionPassword(QStringLiteral("SQL_LINK"), QStringLiteral("Password")), QStringLiteral("pw"));
    struct stat st;
    QCOMPARE(stat(QFile::encodeName(m_dir->filePath(QStringLiteral("emr.key"))).constData(), &st), 0);
    // The mask drops the file type bits; 0600 leaves reading and writing to the owner alone.
    QCOMPARE(int(st.st_mode & 0777), 0600);
    QCOMPARE(int(st.st_size), 32);
}

void TestConfigManage::unreadableProtectedValueGivesEmpty_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("other installation's key") << QStringLiteral("other key");
    QTest::newRow("key file lost") << QStringLiteral("no key");
    QTest::newRow("one letter changed") << QStringLiteral("damaged");
    QTest::newRow("cut short") << QStringLiteral("short");
    QTest::newRow("not base64") << QStringLiteral("not base64");
    QTest::newRow("marker only") << QStringLiteral("marker only");
}

void TestConfigManage::unreadableProtectedValueGivesEmpty()
{
    QFETCH(QString, how);
    // A normal first reading creates the key and a protected value, which the cases below then
    // spoil.
    TestFiles::writeAll(ini(), "[SQL_LINK]\nPassword=secret\n");
    QCOMPARE(GetConfigManage().Password, QStringLiteral("secret"));
    QString value = iniValue(folder(), QStringLiteral("Password"));
    QVERIFY(kProtected.match(value).hasMatch());

    QTemporaryDir other;
    QString target = folder();
    if (how == QLatin1String("other key")) {
        target = other.path();
        // Reading a second password gives this folder a key of its own; the value from the first
        // folder is then written over it.
        usefolder(target);
        TestFiles::writeAll(QDir(target).filePath(QStringLiteral("ConfigEMR.ini")), "[SQL_LINK]\nPassword=another\n");
        QCOMPARE(GetConfigManage().Password, QStringLiteral("another"));
    } else if (how == QLatin1String("no key")) {
        QVERIFY(QFile::remove(m_dir->filePath(QStringLiteral("emr.key"))));
    } else if (how == QLatin1String("damaged")) {
        // Six from the end is clear of up to two = signs, and choosing between A and B makes sure
        // the letter really changes.
        const int at = value.size() - 6;
        value[at] = value[at] == QLatin1Char('A') ? QLatin1Char('B') : QLatin1Char('A');
    } else if (how == QLatin1String("short")) {
        // 24 characters are six whole groups of four, so the rest keeps the form of Base64 and
        // only its content is too short.
        value.chop(24);
    } else if (how == QLatin1String("not base64")) {
        value = QStringLiteral("{protected}***");
    } else {
        value = QStringLiteral("{protected}");
    }
    // GetIniFile follows usefolder, so the value lands in target, the same file that is read back
    // below.
    QVERIFY(GetIniFile().WriteString(QStringLiteral("SQL_LINK"), QStringLiteral("Password"), value));
    const QByteArray before = TestFiles::readAll(QDir(target).filePath(QStringLiteral("ConfigEMR.ini")));

    // Without the reset, the password read earlier would come back from memory.
    ResetConfiguration();
    QCOMPARE(GetConfigManage().Password, QString());
    // An unreadable value gives an empty password but is neither erased nor protected anew in the
    // file.
    QCOMPARE(TestFiles::readAll(QDir(target).filePath(QStringLiteral("ConfigEMR.ini"))), before);
}

void TestConfigManage::unprotectableValueStaysPlain()
{
    // A folder stands where the key file would go, so no key can be stored. The password must
    // still be usable and stay plain, since a value protected with a key that is not kept could
    // not be read again.
    QVERIFY(QDir(folder()).mkdir(QStringLiteral("emr.key")));
    const QByteArray content = "[SQL_LINK]\nPassword=pw1\n";
    TestFiles::writeAll(ini(), content);
    QCOMPARE(GetConfigManage().Password, QStringLiteral("pw1"));
    QCOMPARE(TestFiles::readAll(ini()), content);
}

QTEST_GUILESS_MAIN(TestConfigManage)
#include "test_configmanage.moc"
