/*
 * Checks a file that is written under a temporary name and put in its target's place when it is
 * complete. A test makes a PlacedFile for a target, calls Create or Open, writes the content and
 * calls Place. Until Place succeeds the target has to stay as it was, and afterwards no temporary
 * file may be left in the folder. The cases without a successful Place check the same for an
 * object that is simply destroyed, a target that cannot be replaced and a missing folder.
 */
#include "platform/placedfile.h"
#include "tests/support/testfiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// The files of dir besides the target's name.
static QStringList othersIn(const QTemporaryDir &dir, const QString &target)
{
    // Hidden is needed to see temporary files whose prefix is a dot. Folders are not listed, so a
    // folder with the target's name does not count.
    QStringList names = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    names.removeAll(target);
    return names;
}

class TestPlacedFile : public QObject {
    Q_OBJECT
private slots:
    void placeReplacesTheTarget_data();
    void placeReplacesTheTarget();
    void unplacedFileLeavesTheTarget();
    void refusedPlaceLeavesNothing();
    void missingFolderIsRefused();
};

void TestPlacedFile::placeReplacesTheTarget_data()
{
    QTest::addColumn<bool>("existing");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<bool>("open");
    QTest::newRow("new file") << false << "." << false;
    QTest::newRow("existing file") << true << "." << false;
    QTest::newRow("own prefix") << true << "~emr-" << false;
    QTest::newRow("written while open") << true << "." << true;
}

// The temporary file lies in the target's folder under the prefix, owner-only, and becomes the target;
// a file kept open for its writer is closed when it is put in place.
void TestPlacedFile::placeReplacesTheTarget()
{
    QFETCH(bool, existing);
    QFETCH(QString, prefix);
    QFETCH(bool, open);
    QTemporaryDir dir;
    const QString target = dir.filePath("out.br");
    if (existing)
        TestFiles::writeAll(target, "old");
    PlacedFile placed(target, prefix);
    // After Create the content is written through the file's name; after Open it goes through
    // Device().
    QVERIFY(open ? placed.Open() : placed.Create());
    const QFileInfo temporary(placed.FileName());
    // Lying in the same folder puts both names on one file system, where a rename can replace the
    // target in one step.
    QCOMPARE(temporary.absolutePath(), QFileInfo(target).absolutePath());
    QVERIFY(temporary.fileName().startsWith(prefix + "out.br."));
    // Masks out the read and write rights of group and others; none of them may be set.
    QCOMPARE(temporary.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup
                                        | QFileDevice::WriteOther),
             QFileDevice::Permissions());
    if (open) {
        QCOMPARE(placed.Device().write("new"), qint64(3));
        QVERIFY(placed.Device().flush());
    } else {
        TestFiles::writeAll(placed.FileName(), "new");
    }
    // The new content is complete but not yet placed: the target still has its old content, or
    // reads as empty where there was none.
    QCOMPARE(TestFiles::readAll(target), existing ? QByteArray("old") : QByteArray());
    QVERIFY(placed.Place());
    QVERIFY(!placed.Device().isOpen());
    QCOMPARE(TestFiles::readAll(target), QByteArray("new"));
    QCOMPARE(othersIn(dir, "out.br"), QStringList());
}

void TestPlacedFile::unplacedFileLeavesTheTarget()
{
    QTemporaryDir dir;
    const QString target = dir.filePath("out.br");
    TestFiles::writeAll(target, "old");
    {
        // The inner block destroys the object without a Place, so the checks after it see what the
        // destructor leaves behind.
        PlacedFile placed(target);
        QVERIFY(placed.Create());
        TestFiles::writeAll(placed.FileName(), "half");
    }
    QCOMPARE(TestFiles::readAll(target), QByteArray("old"));
    QCOMPARE(othersIn(dir, "out.br"), QStringList());
}

// A folder in the target's place cannot be replaced: nothing is put in place and nothing is left.
void TestPlacedFile::refusedPlaceLeavesNothing()
{
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir("out.br"));
    {
        PlacedFile placed(dir.filePath("out.br"));
        QVERIFY(placed.Create());
        TestFiles::writeAll(placed.FileName(), "new");
        // Place fails while the temporary file exists. The object is destroyed at the end of the
        // block, before the folder is searched for leftovers.
        QVERIFY(!placed.Place());
    }
    QVERIFY(QFileInfo(dir.filePath("out.br")).isDir());
    QCOMPARE(othersIn(dir, "out.br"), QStringList());
}

void TestPlacedFile::missingFolderIsRefused()
{
    QTemporaryDir dir;
    // Neither way of making the temporary file works without the folder, and Place then has
    // nothing to put in place and returns false as well.
    PlacedFile placed(dir.filePath("missing/out.br"));
    QVERIFY(!placed.Create());
    QVERIFY(!placed.Open());
    QVERIFY(!placed.Place());
    QVERIFY(!QFileInfo::exists(dir.filePath("missing/out.br")));
}

QTEST_MAIN(TestPlacedFile)
#include "test_placedfile.moc"
