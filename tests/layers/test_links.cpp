/*
 * Builds a model of the build's targets from the text of the CMakeLists.txt files and compares it
 * with what the sources include. initTestCase() fills the three hashes, and the data functions
 * then make a row per library and per program. included() gives the libraries a target needs,
 * while publicClosure() and reach() give those its links provide. The two tests report the
 * differences between these sets. Nothing is configured or compiled, so a call that the patterns
 * don't match is not seen.
 */
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QtTest>

// Keeps the libraries' links honest, read from the CMakeLists.txt files and the quoted includes:
// every library of the suite (each emr_add_library) links another publicly only when one of its
// headers includes that library's headers; every library its headers include is reachable through
// public links, and every library its sources include through its own links. A program (each
// emr_add_program) reaches through its links every library its files include. The helper libraries
// of tests/ and bench/ are plain targets of their own and stay out.
class TestLinks : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void linksFollowIncludes_data();
    void linksFollowIncludes();
    void programsReachWhatTheyInclude_data();
    void programsReachWhatTheyInclude();

private:
    struct Library {
        // The folder that creates the library comes first, those that only add sources after it.
        QStringList folders; // from the project root, "core/db": its own and those adding sources to it
        // Names as written in the link calls, including ones that are no library of the suite.
        QStringList publicLinks;
        QStringList privateLinks;
    };
    // The libraries of the suite other than name that target's files of one kind ("*.h", "*.cpp")
    // include.
    QSet<QString> included(const Library &target, const QString &name, const QString &pattern) const;
    // name and every library reachable from it through public links.
    QSet<QString> publicClosure(const QString &name) const;
    // Every library reachable through target's public links and its private ones.
    QSet<QString> reach(const Library &target, const QString &name) const;

    QHash<QString, Library> m_libraries;   // by target name
    QHash<QString, Library> m_programs;    // by target name; their folders name no library
    QHash<QString, QString> m_byFolder;    // target name by folder
};

// Works in three passes, since each needs the one before: the files are read and the targets
// found, then folders that add sources are given to known libraries, then links are filed under
// known targets. One pass could meet a target_sources() or link call before the file that creates
// its target.
void TestLinks::initTestCase()
{
    const QDir root(QStringLiteral(EMR_SOURCE_DIR));
    static const QRegularExpression comment(QStringLiteral("#[^\\n]*"));
    static const QRegularExpression library(QStringLiteral("emr_add_library\\(\\s*NAME\\s+(\\S+)"));
    static const QRegularExpression program(QStringLiteral("emr_add_program\\(\\s*NAME\\s+([^\\s)]+)"));
    static const QRegularExpression sources(QStringLiteral("target_sources\\(\\s*(\\S+)"));
    static const QRegularExpression links(QStringLiteral("target_link_libraries\\(\\s*(\\S+)\\s([^)]*)\\)"));
    QHash<QString, QString> texts; // folder -> CMakeLists.txt without comments
    QDirIterator lists(root.path(), {QStringLiteral("CMakeLists.txt")}, QDir::Files, QDirIterator::Subdirectories);
    while (lists.hasNext()) {
        const QString file = root.relativeFilePath(lists.next());
        // Leaves out build trees below the root, whose files are no part of the sources. The test
        // is on the start of the relative path, so any top-level name beginning with "build" is
        // skipped.
        if (file.startsWith(QLatin1String("build")))
            continue;
        QFile list(root.filePath(file));
        QVERIFY2(list.open(QIODevice::ReadOnly | QIODevice::Text), qPrintable(file));
        const QString folder = QFileInfo(file).path();
        // Comments go first, so a call that is commented out creates no target and no link.
        texts.insert(folder, QString::fromUtf8(list.readAll()).remove(comment));
        QRegularExpressionMatchIterator made = library.globalMatch(texts.value(folder));
        while (made.hasNext()) {
            const QString name = made.next().captured(1);
            m_libraries[name].folders.prepend(folder);
            m_byFolder.insert(folder, name);
        }
        QRegularExpressionMatchIterator programs = program.globalMatch(texts.value(folder));
        // Program folders stay out of m_byFolder, so an include from one is never taken for a
        // library.
        while (programs.hasNext())
            m_programs[programs.next().captured(1)].folders << folder;
    }
    for (auto text = texts.cbegin(); text != texts.cend(); ++text) {
        QRegularExpressionMatchIterator added = sources.globalMatch(text.value());
        while (added.hasNext()) {
            const QString name = added.next().captured(1);
            // A folder that creates a library keeps it, even when it also adds sources to another.
            // Folders adding to a target that is neither known nor a library, a program for
            // instance, are ignored.
            if (m_libraries.contains(name) && !m_byFolder.contains(text.key())) {
                m_libraries[name].folders.append(text.key());
                m_byFolder.insert(text.key(), name);
            }
        }
    }
    for (const QString &text : std::as_const(texts)) {
        QRegularExpressionMatchIterator calls = links.globalMatch(text);
        while (calls.hasNext()) {
            const QRegularExpressionMatch call = calls.next();
            const QString target = call.captured(1);
            // contains() is asked first because operator[] would insert an empty entry for an
            // unknown target. As nothing is inserted in this pass, the pointer stays good while
            // the items are read.
            Library *found = m_libraries.contains(target) ? &m_libraries[target]
                             : m_programs.contains(target) ? &m_programs[target]
                                                           : nullptr;
            if (!found)
                continue;
            // Items before the first keyword count as public, as in CMake's keywordless form. A
            // keyword holds until the next one: "PUBLIC a b PRIVATE c" puts a and b in publicLinks
            // and c in privateLinks. INTERFACE counts as public because it too is passed on to
            // those who link the target.
            bool isPublic = true;
            for (const QString &item : call.captured(2).split(QRegularExpression(QStringLiteral("\\s+")),
                                                              Qt::SkipEmptyParts)) {
                if (item == QLatin1String("PUBLIC") || item == QLatin1String("INTERFACE"))
                    isPublic = true;
                else if (item == QLatin1String("PRIVATE"))
                    isPublic = false;
                else
                    (isPublic ? found->publicLinks : found->privateLinks) << item;
            }
        }
    }
    // If the patterns stopped matching the CMake files, there would be no targets to check and no
    // faults to find; these lower bounds turn that into a failure.
    QVERIFY(m_libraries.size() > 10);
    QVERIFY(m_programs.size() >= 5);
}

QSet<QString> TestLinks::included(const Library &target, const QString &name, const QString &pattern) const
{
    static const QRegularExpression include(QStringLiteral("^\\s*#\\s*include\\s*\"([^\"]+)\""),
                                            QRegularExpression::MultilineOption);
    QSet<QString> libraries;
    for (const QString &folder : target.folders) {
        const QDir dir(QDir(QStringLiteral(EMR_SOURCE_DIR)).filePath(folder));
        // Sub-folders are not entered: one that belongs to the target is in folders by itself,
        // through its target_sources() call.
        for (const QString &file : dir.entryList({pattern}, QDir::Files)) {
            QFile source(dir.filePath(file));
            if (!source.open(QIODevice::ReadOnly))
                continue;
            QRegularExpressionMatchIterator hits = include.globalMatch(QString::fromUtf8(source.readAll()));
            while (hits.hasNext()) {
                // The include's folder must be exactly a known one: "core/db/x.h" looks up
                // "core/db". A bare "x.h" gives ".", the key of the project root. An unknown
                // folder gives an empty name and is dropped, as is the target itself.
                const QString target = m_byFolder.value(QFileInfo(hits.next().captured(1)).path());
                if (!target.isEmpty() && target != name)
                    libraries.insert(target);
            }
        }
    }
    return libraries;
}

// Walks the public links with a list of names still to visit. A name enters the list only when
// first reached, so links that form a circle still end. If a links b publicly, and b links c
// publicly and d privately, the result for a is a, b and c.
QSet<QString> TestLinks::publicClosure(const QString &name) const
{
    QSet<QString> reached{name};
    QStringList open{name};
    while (!open.isEmpty()) {
        // value() gives an empty Library for an unknown name, so an outside library joins the
        // result but leads no further.
        for (const QString &next : m_libraries.value(open.takeLast()).publicLinks) {
            if (!reached.contains(next)) {
                reached.insert(next);
                open << next;
            }
        }
    }
    return reached;
}

QSet<QString> TestLinks::reach(const Library &target, const QString &name) const
{
    // A program is not in m_libraries, so this holds just its own name at first; its links come in
    // through the loop below.
    QSet<QString> reached = publicClosure(name);
    // A private link lends its library's public closure but not that library's own private links.
    // If a links b privately and b links c privately, a reaches b but not c.
    for (const QString &linked : target.publicLinks + target.privateLinks)
        reached.unite(publicClosure(linked));
    return reached;
}

void TestLinks::linksFollowIncludes_data()
{
    QTest::addColumn<QString>("name");
    QStringList names = m_libraries.keys();
    // QHash gives its keys in no fixed order; sorting keeps the rows in the same order from run to
    // run.
    names.sort();
    for (const QString &name : std::as_const(names))
        QTest::newRow(qPrintable(name)) << name;
}

void TestLinks::linksFollowIncludes()
{
    QFETCH(QString, name);
    const Library &library = m_libraries[name];
    const QSet<QString> byHeaders = included(library, name, QStringLiteral("*.h"));
    const QSet<QString> bySources = included(library, name, QStringLiteral("*.cpp"));
    QStringList faults;
    for (const QString &linked : library.publicLinks) {
        // Outside libraries are passed over, since included() knows only the suite's own and would
        // never list them.
        if (m_libraries.contains(linked) && !byHeaders.contains(linked))
            faults << QStringLiteral("links %1 publicly, though no header includes it").arg(linked);
    }
    // Headers are held to the public links alone: whoever includes them needs the same libraries,
    // and a private link would not pass those on.
    const QSet<QString> publicReach = publicClosure(name);
    for (const QString &needed : byHeaders) {
        if (!publicReach.contains(needed))
            faults << QStringLiteral("a header includes %1, which no public link reaches").arg(needed);
    }
    // Sources are compiled only within the library, so its private links count for them too.
    const QSet<QString> reached = reach(library, name);
    for (const QString &needed : bySources) {
        if (!reached.contains(needed))
            faults << QStringLiteral("a source includes %1, which no link reaches").arg(needed);
    }
    // The faults come partly from sets, whose order varies, so they are sorted for a stable
    // message.
    faults.sort();
    QVERIFY2(faults.isEmpty(), qPrintable(name + QStringLiteral(":\n  ") + faults.join(QStringLiteral("\n  "))));
}

void TestLinks::programsReachWhatTheyInclude_data()
{
    QTest::addColumn<QString>("name");
    QStringList names = m_programs.keys();
    names.sort();
    for (const QString &name : std::as_const(names))
        QTest::newRow(qPrintable(name)) << name;
}

void TestLinks::programsReachWhatTheyInclude()
{
    QFETCH(QString, name);
    const Library &program = m_programs[name];
    const QSet<QString> reached = reach(program, name);
    QStringList faults;
    // Headers and sources are judged alike, against public and private links together, because a
    // program passes nothing on to other targets.
    for (const QString &needed : included(program, name, QStringLiteral("*.cpp")) +
                                     included(program, name, QStringLiteral("*.h"))) {
        if (!reached.contains(needed))
            faults << QStringLiteral("a source includes %1, which no link reaches").arg(needed);
    }
    faults.sort();
    QVERIFY2(faults.isEmpty(), qPrintable(name + QStringLiteral(":\n  ") + faults.join(QStringLiteral("\n  "))));
}

QTEST_GUILESS_MAIN(TestLinks)
#include "test_links.moc"
