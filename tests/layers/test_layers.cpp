/*
 * Ranks the project's folders from a table, then searches their source text for includes that
 * point the wrong way. initTestCase() fills m_folders and m_freeRank before the rows are made, and
 * folderOf() turns a file's or an include's path into its ranked folder. The data functions make
 * one row per folder to check, so a failure names the folder and lists what broke the rule there.
 * contextFromCaller() works apart from the ranks, on a table of its own.
 */
#include "tests/layers/tablefile.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QtTest>

// Keeps the dependencies pointing one way: every quoted include of a ranked folder's sources must
// name its own folder or one ranked below it in layers.txt. The folders of contextfree.txt take the
// program's context from their callers: none of their sources reads the data module DMod or the
// current program profile.
class TestLayers : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void everySourceFolderIsRanked();
    void includesPointDown_data();
    void includesPointDown();
    void contextFromCaller_data();
    void contextFromCaller();

private:
    struct Folder {
        QString path; // from the project root, "core/db"
        // Counted from 1 over the table's remaining lines; a folder may include those of a lower
        // rank.
        int rank = 0;
    };
    // The listed folder a path from the project root lies in: the longest listed prefix.
    const Folder *folderOf(const QString &path) const;

    // Filled once by initTestCase(). folderOf() hands out pointers into this list, so nothing may
    // be added while one is in use.
    QList<Folder> m_folders;
    // The rank of the table's last line. Its folders get no row in includesPointDown(), so their
    // own includes are not checked, yet a lower folder that includes one of them is still
    // reported.
    int m_freeRank = 0;
};

void TestLayers::initTestCase()
{
    bool read = false;
    const QStringList lines = tableLines(QStringLiteral(EMR_LAYER_TABLE), &read);
    QVERIFY2(read, EMR_LAYER_TABLE);
    int rank = 0;
    // Folders on one line share a rank: the lines "a b" and "c" give a and b rank 1, c rank 2, and
    // m_freeRank ends as 2.
    for (const QString &line : lines) {
        ++rank;
        for (const QString &path : line.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            m_folders.append({path, rank});
    }
    m_freeRank = rank;
    // A readable but nearly empty table would otherwise leave the later checks little to compare.
    QVERIFY(m_folders.size() > 10);
}

const TestLayers::Folder *TestLayers::folderOf(const QString &path) const
{
    const Folder *found = nullptr;
    for (const Folder &folder : m_folders) {
        // The added slash keeps core/dbx from matching core/db. The longest match wins whatever
        // the table's order: with core and core/db both listed, core/db/x.h belongs to core/db. A
        // path under no listed folder gives null.
        if ((path == folder.path || path.startsWith(folder.path + QLatin1Char('/')))
            && (!found || folder.path.size() > found->path.size()))
            found = &folder;
    }
    return found;
}

// A folder the build adds that the table leaves out would escape the check.
void TestLayers::everySourceFolderIsRanked()
{
    const QDir root(QStringLiteral(EMR_SOURCE_DIR));
    QStringList missing;
    QStringList folders = root.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &sub : QDir(root.filePath(QStringLiteral("core"))).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        folders << QStringLiteral("core/") + sub;
    for (const QString &folder : folders) {
        // Only a folder with a CMakeLists.txt of its own counts as built. core is passed over
        // because its sub-folders are judged one by one.
        if (folder == QLatin1String("core") || !QFileInfo::exists(root.filePath(folder + QStringLiteral("/CMakeLists.txt"))))
            continue;
        const Folder *ranked = folderOf(folder);
        // A listed "core" would match core/db as a prefix, so a folder below core must be listed
        // by its own full path.
        if (!ranked || (folder.startsWith(QLatin1String("core/")) && ranked->path != folder))
            missing << folder;
    }
    QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("not in layers.txt: ") + missing.join(QStringLiteral(", "))));
}

void TestLayers::includesPointDown_data()
{
    QTest::addColumn<QString>("folder");
    for (const Folder &folder : std::as_const(m_folders)) {
        if (folder.rank < m_freeRank)
            QTest::newRow(qPrintable(folder.path)) << folder.path;
    }
}

void TestLayers::includesPointDown()
{
    QFETCH(QString, folder);
    const QDir root(QStringLiteral(EMR_SOURCE_DIR));
    // MultilineOption lets ^ match at the start of every line, not just of the text. Includes in
    // angle brackets don't match.
    static const QRegularExpression include(QStringLiteral("^\\s*#\\s*include\\s*\"([^\"]+)\""),
                                            QRegularExpression::MultilineOption);
    QStringList upward;
    QDirIterator files(root.filePath(folder), {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString file = root.relativeFilePath(files.next());
        const Folder *own = folderOf(file);
        if (!own || own->path != folder)
            continue; // a sub-folder listed on its own is checked in its own row
        QFile source(root.filePath(file));
        QVERIFY2(source.open(QIODevice::ReadOnly), qPrintable(file));
        QRegularExpressionMatchIterator hits = include.globalMatch(QString::fromUtf8(source.readAll()));
        while (hits.hasNext()) {
            const QString included = hits.next().captured(1);
            const Folder *target = folderOf(included);
            // A bare file name or an unlisted folder has no rank to compare.
            if (!target || target->path == own->path)
                continue;
            // Equal ranks count as upward too, so two folders on the same table line may not
            // include each other.
            if (target->rank >= own->rank)
                upward << file + QStringLiteral(" -> ") + included;
        }
    }
    QVERIFY2(upward.isEmpty(), qPrintable(QStringLiteral("includes of a folder at or above its own rank:\n  ")
                                          + upward.join(QStringLiteral("\n  "))));
}

void TestLayers::contextFromCaller_data()
{
    QTest::addColumn<QString>("folder");
    bool read = false;
    const QStringList lines = tableLines(QStringLiteral(EMR_CONTEXT_FREE_TABLE), &read);
    QVERIFY2(read, EMR_CONTEXT_FREE_TABLE);
    for (const QString &line : lines)
        QTest::newRow(qPrintable(line)) << line;
}

void TestLayers::contextFromCaller()
{
    QFETCH(QString, folder);
    const QDir root(QStringLiteral(EMR_SOURCE_DIR));
    // A misspelt folder would yield no files and pass unnoticed.
    QVERIFY2(root.exists(folder), qPrintable(folder));
    // The word boundaries keep TDMod from matching. Lines are searched as plain text, so a mention
    // in a comment counts as well.
    static const QRegularExpression global(QStringLiteral("\\bDMod\\b|ProgramProfile::current\\s*\\("));
    QStringList reads;
    QDirIterator files(root.filePath(folder), {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString file = root.relativeFilePath(files.next());
        QFile source(root.filePath(file));
        QVERIFY2(source.open(QIODevice::ReadOnly | QIODevice::Text), qPrintable(file));
        const QStringList lines = QString::fromUtf8(source.readAll()).split(QLatin1Char('\n'));
        for (int i = 0; i < lines.size(); ++i) {
            if (global.match(lines.at(i)).hasMatch())
                reads << QStringLiteral("%1:%2: %3").arg(file).arg(i + 1).arg(lines.at(i).trimmed());
        }
    }
    QVERIFY2(reads.isEmpty(), qPrintable(QStringLiteral("reads of the program's context:\n  ")
                                         + reads.join(QStringLiteral("\n  "))));
}

// A QCoreApplication is enough here, so the test runs without a display.
QTEST_GUILESS_MAIN(TestLayers)
#include "test_layers.moc"
