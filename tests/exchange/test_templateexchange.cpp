/*
 * Sends template and sub-template rows through CEmr into an exchange file, which is an SQLite
 * database, and back, comparing return codes, messages and stored bytes. Throughout, kind 0 means
 * Emr_BlGSNew and .emr files, and kind 1 means EMR_SUBMB and .subemr files. A typical test seeds
 * rows, exports them, alters or deletes the stored ones, then lists or reads the file and imports
 * from it. File dialogs are answered by Dialogs and message boxes by a preset button. The author
 * column tells the outcomes apart: a replaced row takes the importing user's name, an appended one
 * keeps the file's.
 */
#include "core/access/cperson.h"
#include "core/datamodule/tdmod.h"
#include "core/db/tdatabase.h"
#include "core/db/tquery.h"
#include "document/filedialogs.h"
#include "document/services/cemr.h"
#include "document/services/exchangefile.h"
#include "platform/programfolder.h"
#include "tests/support/programfixture.h"
#include "tests/support/storedbodies.h"
#include "tests/support/testfiles.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProgressBar>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <QUrl>

// Template and sub-template exchange files: export, listing, import with the replace question, and
// the files that are refused, on both back ends.
class TestTemplateExchange : public QObject {
    Q_OBJECT

private:
    // Whether a connection of this program is still open on the file.
    static bool openOn(const QString &path)
    {
        // The connection's database name may be a percent-encoded file URI with options behind the
        // path, so it is decoded and searched for the path instead of being compared whole.
        const QString wanted = QFileInfo(path).absoluteFilePath();
        for (const QString &name : QSqlDatabase::connectionNames()) {
            // The argument false keeps database() from opening a closed connection, which would
            // make this check report its own doing.
            const QSqlDatabase db = QSqlDatabase::database(name, false);
            if (db.isOpen() && QUrl::fromPercentEncoding(db.databaseName().toUtf8()).contains(wanted))
                return true;
        }
        return false;
    }

    // The numbers show up in the listing as words: single and must as 是 or 否, sex as 通用 for 0, 男
    // for 1 and 女 for 2. So 1, 2, 0 is listed as 是, 女, 否.
    struct Template {
        QString name;
        int item = 0;
        QByteArray body;
        QByteArray xml;
        int single = 0;
        int sex = 0;
        int must = 0;
        QString remark;
        QString author = QStringLiteral("作者");
    };

    // Stored bodies that open, of about size bytes, with every byte value, zeros included, so that any
    // text conversion shows.
    static QByteArray bytes(int size, quint32 seed) { return StoredBodies::random(size / 3, seed); }

    // Built once, so that the bytes seeded in one place can be compared with the bytes expected in
    // another. Callers may keep references to the entries, as the list lives until the program
    // ends.
    static const QList<Template> &twoTemplates()
    {
        static const QList<Template> templates{
            {"入院记录", 11, bytes(200000, 1), StoredBodies::noElements("G1"), 1, 2, 0, "默认"},
            {"病程记录", 12, bytes(150000, 3), StoredBodies::noElements("G2"), 0, 1, 1, ""},
        };
        return templates;
    }

    // The business item a template names, added once.
    static bool addItem(TestDatabase &t, int item)
    {
        TQuery found;
        // A result of zero or less can mean no row or a failed query. Failed() separates the two,
        // so a broken query is reported and not followed by an insert.
        if (t.db().ExecSql(found, "select id from Emr_ywhdMx where id = :i", {{":i", item}}) > 0)
            return true;
        if (found.Failed())
            return false;
        return t.exec("insert into Emr_ywhdMx (id, bh, mc, enable, sort) values (:i, :bh, '项目', 1, 1)",
                         {{":i", item}, {":bh", QString("B%1").arg(item)}});
    }

    // The business item goes in first, because an import refuses a row whose item is unknown. gsbh
    // is left out of the insert: the database numbers the rows, and in a new fixture the tests
    // rely on it starting at 1. The fixed time and the pair k1|k2 are looked for again after the
    // import in exportListImport.
    static bool addTemplate(TestDatabase &t, const Template &g)
    {
        if (!addItem(t, g.item))
            return false;
        return t.exec("insert into Emr_BlGSNew (GsMc, YWHDNO, GsRl, XML, BaseElenments, issingle, SexFiter,"
                      " MustFiter, BZ, Zhxgr, zhxgrq, kind, iszip) values (:n, :i, :b, :x, :e, :s, :sex, :m, :bz, :z,"
                      " :when, 2, 1)",
                      {{":n", g.name}, {":i", g.item}, {":b", g.body}, {":x", g.xml}, {":e", QByteArray("k1|k2")},
                       {":s", g.single}, {":sex", g.sex}, {":m", g.must}, {":bz", g.remark}, {":z", g.author},
                       {":when", t.db().DateTimeValue(QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7)))}});
    }

    // Unlike gsbh, the key SUBMBBH is text that the caller supplies, such as 000001. The remark is
    // 备 followed by the name, and the author is 作者 in every row.
    static bool addSubTemplate(TestDatabase &t, const QString &key, const QString &name, int item,
                               const QByteArray &body, int sex)
    {
        if (!addItem(t, item))
            return false;
        return t.exec("insert into EMR_SUBMB (SUBMBBH, SUBMBMC, ywyNo, SUBMB, XML, sexfiter, BZ, Zhxgr, iszip, Kind)"
                      " values (:k, :n, :i, :b, :x, :sex, :bz, '作者', 1, 2)",
                      {{":k", key}, {":n", name}, {":i", item}, {":b", body}, {":x", StoredBodies::noElements()},
                       {":sex", sex}, {":bz", "备" + name}});
    }

    // "name|body md5|Zhxgr" of every row of the table, sorted, and the key of one name.
    static QStringList rows(TDataBase &db, const QString &table = "Emr_BlGSNew")
    {
        // The aliases n, b and z let one loop read both tables. Sorting the result makes the
        // comparison independent of the order in which a back end returns rows.
        const bool sub = table == "EMR_SUBMB";
        TQuery q;
        db.ExecSql(q, sub ? "select SUBMBMC as n, SUBMB as b, Zhxgr as z from EMR_SUBMB"
                          : "select GsMc as n, GsRl as b, Zhxgr as z from Emr_BlGSNew");
        QStringList out;
        for (q.First(); !q.Eof(); q.Next())
            out << q.AsString("n") + "|" + QCryptographicHash::hash(q.AsBytes("b"), QCryptographicHash::Md5).toHex()
                       + "|" + q.AsString("z");
        out.sort();
        return out;
    }
    // Builds the expected entry in the form that rows() produces, so the two have to change
    // together.
    static QString row(const QString &name, const QByteArray &body, const QString &author)
    {
        return name + "|" + QCryptographicHash::hash(body, QCryptographicHash::Md5).toHex() + "|" + author;
    }

    // Answers the file dialogs with fixed paths and keeps what they were asked.
    struct Dialogs {
        // The responder holds a pointer to this object, so the object has to stay where it was
        // built and clear the responder when it ends. The destructor sets an empty one and does
        // not restore an earlier one, so two instances must not overlap. The default empty answer
        // stands for a cancelled dialog.
        explicit Dialogs(QStringList answer = {})
            : answer(std::move(answer))
        {
            FileDialogs::setResponder([this](const FileDialogs::Request &r) {
                requests << r;
                return this->answer;
            });
        }
        ~Dialogs() { FileDialogs::setResponder({}); }
        QStringList answer;
        QList<FileDialogs::Request> requests;
    };

    // Takes only the five visible texts. Columns 5 and 6 hold the row's key within the file and
    // the path of the file, and importListed reads them from there.
    static QStringList listed(QTreeWidget &list)
    {
        QStringList out;
        for (int i = 0; i < list.topLevelItemCount(); ++i) {
            QStringList texts;
            for (int c = 0; c < 5; ++c)
                texts << list.topLevelItem(i)->text(c);
            out << texts.join(",");
        }
        return out;
    }

    // Exports every template of the fixture into path through the save dialog.
    static int exportAll(CEmr &emr, TDataBase &db, const QString &path, const QString &key = QString(),
                         const QString &table = "Emr_BlGSNew", int kind = 0)
    {
        // The query stays open during the export, since ExportTemplates copies the rows from it.
        // The dialog answer is installed only for this call, so callers must not have a Dialogs of
        // their own alive.
        TQuery all;
        db.ExecSql(all, "select * from " + table);
        Dialogs dialogs({path});
        QProgressBar bar;
        return emr.ExportTemplates(all, &bar, key, kind);
    }

    // Imports every listed row as the exchange dialog does: one file row at a time.
    static QList<int> importListed(CEmr &emr, QTreeWidget &list, int kind = 0)
    {
        // Normally gives one code for each listed row, 0 for written and 1 for not written. A row
        // that cannot be read gives -1. A progress bar not back at zero adds a -2, which makes the
        // list too long and so fails the caller's comparison.
        QList<int> results;
        QProgressBar bar;
        for (int i = 0; i < list.topLevelItemCount(); ++i) {
            TQuery fileRow;
            if (!emr.ReadTemplateFileRow(fileRow, list.topLevelItem(i)->text(6), list.topLevelItem(i)->text(5), kind)) {
                results << -1;
                continue;
            }
            results << emr.ImportTemplates(fileRow, &bar, kind);
            if (bar.value() != 0)
                results << -2;
        }
        return results;
    }

    // Hidden files are included so that a leftover temporary file whose name begins with a dot is
    // seen too.
    static QStringList filesIn(const QString &folder)
    {
        return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }

private slots:
    void exportListImport_data()
    {
        TestDatabase::addBackendColumn();
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("replaced");
        QTest::addColumn<int>("questionsOnSecondRun");
        for (const QString &b : TestDatabase::backendNames()) {
            // Closing the box without an answer counts as 否. 全部 replaces like 是 but also stops
            // further questions, hence none on the second run.
            QTest::newRow(qPrintable(b + "/是")) << b << int(MessageButton::Yes) << true << 2;
            QTest::newRow(qPrintable(b + "/否")) << b << int(MessageButton::No) << false << 2;
            QTest::newRow(qPrintable(b + "/全部")) << b << int(MessageButton::All) << true << 0;
            QTest::newRow(qPrintable(b + "/closed")) << b << int(MessageButton::None) << false << 2;
        }
    }

    void exportListImport()
    {
        QFETCH(QString, backend);
        QFETCH(int, answer);
        QFETCH(bool, replaced);
        QFETCH(int, questionsOnSecondRun);
        ProgramFixture f(backend, "admindesk", ProgramFixture::NoSkin, MessageButton(answer));
        QVERIFY2(f.isValid(), qPrintable(f.error()));
        f.module().Person->Name = "导入人";
        const Template &first = twoTemplates().at(0);
        const Template &second = twoTemplates().at(1);
        for (const Template &g : twoTemplates())
            QVERIFY2(addTemplate(f.database(), g), qPrintable(f.database().error()));
        QTemporaryDir dir;
        CEmr emr(TDMod::DocumentContextOf(DMod));

        // Two templates propose no name; the typed name gets ".emr".
        {
            TQuery all;
            // The order by gsbh fixes the numbering inside the file: 入院记录 becomes 1 and 病程记录
            // becomes 2, which the key column of the listing is checked for below.
            f.db().ExecSql(all, "select * from Emr_BlGSNew order by gsbh");
            Dialogs dialogs({dir.filePath("两个")});
            QProgressBar bar;
            QCOMPARE(emr.ExportTemplates(all, &bar, QString(), 0), 0);
            QCOMPARE(dialogs.requests.size(), 1);
            QCOMPARE(dialogs.requests.at(0).kind, FileDialogs::Request::Kind::SaveFile);
            QCOMPARE(dialogs.requests.at(0).filter, QString("*.emr (*.emr)"));
            QVERIFY(dialogs.requests.at(0).fileName.isEmpty());
            // The bar has to be reset after the work, ready for the next export.
            QCOMPARE(bar.value(), 0);
        }
        const QString file = dir.filePath("两个.emr");
        QCOMPARE(filesIn(dir.path()), QStringList{"两个.emr"});

        QTreeWidget list;
        {
            Dialogs dialogs({file});
            QCOMPARE(emr.OpenTemplateFiles(&list, 0), 0);
            QCOMPARE(dialogs.requests.at(0).kind, FileDialogs::Request::Kind::OpenFiles);
        }
        QCOMPARE(listed(list), (QStringList{"入院记录,是,女,否,默认", "病程记录,否,男,是,"}));
        // Texts 5 and 6 are what a later import goes by: the key in the file and the full path, so
        // rows of several files can share one list.
        QCOMPARE(list.topLevelItem(0)->text(5), QString("1"));
        QCOMPARE(list.topLevelItem(1)->text(5), QString("2"));
        QCOMPARE(list.topLevelItem(1)->text(6), file);

        // The database now holds the first template only, with another body and author.
        QVERIFY(f.database().exec("delete from Emr_BlGSNew where GsMc = :n", {{":n", second.name}}));
        // Only the first template is left at this point, so the update without a condition touches
        // one row. Body old and author 旧 make an untouched row easy to recognise.
        QVERIFY(f.database().exec("update Emr_BlGSNew set GsRl = :b, Zhxgr = '旧'", {{":b", QByteArray("old")}}));
        f.messages().clear();

        // The first row exists and depends on the answer; the second is missing and is appended
        // without a question. That is why a single message is expected although two rows were
        // imported.
        QCOMPARE(importListed(emr, list), (QList<int>{replaced ? 0 : 1, 0}));
        QCOMPARE(f.messages().count(), 1);
        QCOMPARE(f.messages().requests().at(0).text, QString("已存在模板入院记录,是否替换?"));
        QCOMPARE(f.messages().requests().at(0).buttons,
                 (QList<MessageButton>{MessageButton::Yes, MessageButton::No, MessageButton::All}));
        // Replacing writes the file's body together with the importing user's name. Declining
        // leaves both the old body and the old author.
        const QString firstRow = replaced ? row(first.name, first.body, "导入人") : row(first.name, "old", "旧");
        QCOMPARE(rows(f.db()), (QStringList{firstRow, row(second.name, second.body, "作者")}));

        // The appended row took every shared column from the file, the database numbering it.
        TQuery added;
        QCOMPARE(f.db().ExecSql(added, "select * from Emr_BlGSNew where GsMc = :n", {{":n", second.name}}), 1);
        QCOMPARE(added.AsBytes("XML"), second.xml);
        QCOMPARE(added.AsBytes("BaseElenments"), QByteArray("k1|k2"));
        QCOMPARE(added.AsInteger("YWHDNO"), 12);
        QCOMPARE(added.AsInteger("MustFiter"), 1);
        QCOMPARE(added.AsInteger("kind"), 2);
        // The seeded row had iszip 1 and the imported one has 0, so this column is not carried
        // over from the file, while the body bytes in GsRl are the same.
        QCOMPARE(added.AsInteger("iszip"), 0);
        QCOMPARE(added.AsDateTime("zhxgrq"), QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7)));
        // Numbers 1 and 2 were given out before, and the deleted 2 is not used again.
        QVERIFY(added.AsInteger("gsbh") > 2);

        // A second run asks for both unless "全部" was answered; nothing is doubled.
        f.messages().clear();
        // The same CEmr is used again because it remembers the answer 全部. Both templates exist by
        // now, so declining gives 1 for each, while any answer that replaces gives 0 for each.
        QCOMPARE(importListed(emr, list), (QList<int>{replaced ? 0 : 1, replaced ? 0 : 1}));
        QCOMPARE(f.messages().count(), questionsOnSecondRun);
        TQuery count;
        f.db().ExecSql(count, "select count(*) as n from Emr_BlGSNew");
        // Still two rows, so the second run replaced or skipped and appended nothing.
        QCOMPARE(count.AsInteger("n"), 2);
        QVERIFY(!emr.AskBeforeReplace() == (answer == int(MessageButton::All)));
    }

    void exportAnswers_data() { TestDatabase::addBackendRows(); }
    // Takes one target path through the outcomes of an export: 0 for written, 1 for declined or
    // failed, 2 for cancelled. The fixture answers No by default, and blocks that need a Yes put
    // their own recorder in place.
    void exportAnswers()
    {
        QFETCH(QString, backend);
        ProgramFixture f(backend, "warddesk", ProgramFixture::NoSkin, MessageButton::No);
        QVERIFY2(f.isValid(), qPrintable(f.error()));
        const Template &first = twoTemplates().at(0);
        QVERIFY(addTemplate(f.database(), first));
        QTemporaryDir dir;
        const QString file = dir.filePath("x.emr");
        TestFiles::writeAll(file, "old file");
        CEmr emr(TDMod::DocumentContextOf(DMod));

        // One template proposes its name; the existing file is kept when the question is declined.
        TQuery one;
        f.db().ExecSql(one, "select * from Emr_BlGSNew");
        {
            Dialogs dialogs({file});
            // The proposed file name comes from the key passed as third argument; with an empty
            // key none is proposed.
            QCOMPARE(emr.ExportTemplates(one, nullptr, one.AsString("gsbh"), 0), 1);
            QCOMPARE(dialogs.requests.at(0).fileName, first.name);
        }
        QCOMPARE(f.messages().texts(), QStringList{"文件已存在，是否替换?"});
        QCOMPARE(f.messages().captions(), QStringList{"提示："});
        QCOMPARE(TestFiles::readAll(file), QByteArray("old file"));

        // A copy that fails leaves the existing file as it was and no temporary file behind.
        f.messages().clear();
        // This query is never run, so there is nothing to copy from. The export fails after the
        // user has agreed to replace the file, which is the moment when the old contents could be
        // lost.
        TQuery nothing;
        {
            Dialogs dialogs({file});
            MessageRecorder yes(MessageButton::Yes);
            QCOMPARE(emr.ExportTemplates(nothing, nullptr, QString(), 0), 1);
        }
        QCOMPARE(TestFiles::readAll(file), QByteArray("old file"));
        // The listing includes hidden files, so x.emr alone means that the unfinished copy was
        // removed.
        QCOMPARE(filesIn(dir.path()), QStringList{"x.emr"});

        // Confirmed, it is replaced by a complete file.
        {
            Dialogs dialogs({file});
            MessageRecorder yes(MessageButton::Yes);
            QCOMPARE(emr.ExportTemplates(one, nullptr, QString(), 0), 0);
        }
        // The old contents were plain text. That the file can be listed afterwards shows it was
        // replaced as a whole and not written into.
        QCOMPARE(filesIn(dir.path()), QStringList{"x.emr"});
        QTreeWidget list;
        {
            Dialogs dialogs({file});
            QCOMPARE(emr.OpenTemplateFiles(&list, 0), 0);
        }
        QCOMPARE(list.topLevelItemCount(), 1);

        // Cancelled: 2, nothing written; an unwritable folder: 1.
        {
            Dialogs dialogs;
            QCOMPARE(emr.ExportTemplates(one, nullptr, QString(), 0), 2);
        }
        {
            // The folder missing does not exist, so the file cannot be created there. This gives 1
            // like other failures, and not the 2 of a cancelled dialog.
            Dialogs dialogs({dir.filePath("missing/y.emr")});
            QCOMPARE(emr.ExportTemplates(one, nullptr, QString(), 0), 1);
        }
    }

    void recorddeskNeitherProposesNorListsSeveral()
    {
        ProgramFixture f("sqlite", "recorddesk", ProgramFixture::NoSkin, MessageButton::Ok);
        QVERIFY2(f.isValid(), qPrintable(f.error()));
        QVERIFY(addTemplate(f.database(), twoTemplates().at(0)));
        QTemporaryDir dir;
        CEmr emr(TDMod::DocumentContextOf(DMod));
        TQuery one;
        f.db().ExecSql(one, "select * from Emr_BlGSNew");
        {
            Dialogs dialogs({dir.filePath("r")});
            // A key is passed just as in exportAnswers, but in this program the dialog gets
            // neither a file name nor a folder.
            QCOMPARE(emr.ExportTemplates(one, nullptr, one.AsString("gsbh"), 0), 0);
            QVERIFY(dialogs.requests.at(0).fileName.isEmpty());
            QVERIFY(dialogs.requests.at(0).folder.isEmpty());
        }
        QTreeWidget list;
        Dialogs dialogs({dir.filePath("r")});
        // The answer r has no extension and is opened as r.emr. The template file is listed here
        // although kind 1 is passed, and the dialog lets the user choose one file instead of
        // several.
        QCOMPARE(emr.OpenTemplateFiles(&list, 1), 0);
        QCOMPARE(dialogs.requests.at(0).kind, FileDialogs::Request::Kind::OpenFile);
        QCOMPARE(listed(list), QStringList{"入院记录,是,女,否,默认"});
        QCOMPARE(list.topLevelItem(0)->text(6), dir.filePath("r.emr"));
    }

    void refusedFiles_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("damage");
        // Each damage is tried on both kinds, which makes 2 * 7 = 14 cases.
        for (int kind : {0, 1}) {
            const char *suffix = kind == 0 ? "emr" : "subemr";
            for (const char *damage : {"text", "empty", "missing column", "view in place of the table",
                                       "other kind's table", "truncated", "body over 64 MB"})
                QTest::addRow("%s %s", suffix, damage) << kind << QString::fromLatin1(damage);
        }
    }

    // A chosen file that is no exchange file of its kind is named and lists nothing; reading from it
    // fails, and neither the file nor the database changes.
    void refusedFiles()
    {
        QFETCH(int, kind);
        QFETCH(QString, damage);
        ProgramFixture f("sqlite", "doctordesk", ProgramFixture::NoSkin, MessageButton::Ok);
        QVERIFY2(f.isValid(), qPrintable(f.error()));
        const QString table = kind == 0 ? "Emr_BlGSNew" : "EMR_SUBMB";
        const QString otherTable = kind == 0 ? "EMR_SUBMB" : "Emr_BlGSNew";
        const QString key = kind == 0 ? "gsbh" : "SUBMBBH";
        if (kind == 0) {
            for (const Template &g : twoTemplates())
                QVERIFY(addTemplate(f.database(), g));
        } else {
            // The sub-templates carry the same names as the two templates, so the expected listing
            // below serves both kinds.
            QVERIFY(addSubTemplate(f.database(), "000001", "入院记录", 11, bytes(500, 1), 2));
            QVERIFY(addSubTemplate(f.database(), "000002", "病程记录", 12, bytes(600, 2), 1));
        }
        QTemporaryDir dir;
        CEmr emr(TDMod::DocumentContextOf(DMod));
        const QString suffix = kind == 0 ? ".emr" : ".subemr";
        const QString good = dir.filePath("good" + suffix);
        QCOMPARE(exportAll(emr, f.db(), good, QString(), table, kind), 0);
        const QString bad = dir.filePath("bad" + suffix);
        if (damage == "text") {
            // One copy of the text is 28 bytes, so the file has 5600. That is longer than the
            // 100-byte header of an SQLite file, so it is refused for its contents and not for
            // being too short.
            TestFiles::writeAll(bad, QByteArray("GsMc,YWHDNO\n入院记录,11\n").repeated(200));
        } else if (damage == "empty") {
            TestFiles::writeAll(bad, QByteArray());
        } else if (damage == "truncated") {
            const QByteArray whole = TestFiles::readAll(good);
            // Half of a sound file still begins with a valid header, so looking at the first bytes
            // is not enough to refuse it.
            TestFiles::writeAll(bad, whole.left(whole.size() / 2));
        } else {
            // The remaining cases are SQLite databases that open without trouble and are wrong
            // only inside. Only the oversized body starts from a copy of the good file; the others
            // begin with an empty database.
            if (damage == "body over 64 MB")
                QVERIFY(QFile::copy(good, bad));
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "refused");
            db.setDatabaseName(bad);
            QVERIFY(db.open());
            QSqlQuery q(db);
            if (damage == "missing column") {
                QVERIFY(q.exec(QString("create table %1 (%2 integer, %3 text)").arg(table, key, ExchangeFile::nameColumn(kind))));
                QVERIFY(q.exec(QString("insert into %1 values (1, '入院记录')").arg(table)));
            } else if (damage == "view in place of the table") {
                // Every column the listing reads, from a table of another name.
                QVERIFY(q.exec(QString("attach '%1' as good").arg(good)));
                // The view offers the right name and the right columns with real data, so it
                // differs from a sound file only in not being a table.
                QVERIFY(q.exec(QString("create table copied as select * from good.%1").arg(table)));
                QVERIFY(q.exec("detach good"));
                QVERIFY(q.exec(QString("create view %1 as select * from copied").arg(table)));
            } else if (damage == "other kind's table") {
                // As kind is 0 or 1, 1 - kind is the other one, and the columns match the other
                // table.
                QVERIFY(q.exec(QString("create table %1 (%2 integer primary key, %3 text)")
                                   .arg(otherTable, ExchangeFile::keyColumn(1 - kind), ExchangeFile::nameColumn(1 - kind))));
            } else {
                // 64 MB is 64 * 1024 * 1024 = 67108864 bytes, so this body is one byte over. The
                // file numbers its rows from 1, so key 2 is the second row for either kind,
                // although the database key of a sub-template is text.
                QVERIFY(q.exec(QString("update %1 set %2 = zeroblob(67108865) where %3 = 2")
                                   .arg(table, ExchangeFile::documentColumn(kind), key)));
            }
            // The query and the database handle are emptied before removeDatabase, because Qt
            // keeps a connection in use, and warns, as long as either still refers to it.
            q = QSqlQuery();
            db.close();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase("refused");
        }
        // Taken after the damage is done, so that any difference later comes from listing or
        // reading the file.
        const QByteArray before = TestFiles::readAll(bad);
        const QStringList stored = rows(f.db(), table);
        f.messages().clear();

        QTreeWidget list;
        {
            // The bad file is placed first, so the two listed rows show that the good one after it
            // was still opened. One refused file is enough to turn the result into 1.
            Dialogs dialogs({bad, good});
            QCOMPARE(emr.OpenTemplateFiles(&list, kind), 1);
        }
        QCOMPARE(list.topLevelItemCount(), 2);
        QCOMPARE(list.topLevelItem(0)->text(0), QString("入院记录"));
        QCOMPARE(list.topLevelItem(0)->text(6), good);
        TQuery fileRow;
        // Reading by path and key skips the listing, so the file has to be refused here as well.
        QVERIFY(!emr.ReadTemplateFileRow(fileRow, bad, "1", kind));
        // A connection left open would keep the file in use after the refusal.
        QVERIFY(!openOn(bad));
        QCOMPARE(TestFiles::readAll(bad), before);
        // One message in all: the listing names the file, and the failed read adds nothing to it.
        QCOMPARE(f.messages().texts(),
                 QStringList{QString("“bad%1”不是可读的%2交换文件，未列出").arg(suffix, kind == 0 ? "模板" : "子模板")});
        QCOMPARE(rows(f.db(), table), stored);
    }

    // Rows of a sound file that may not be written are left out and named; the others are imported
    // and nothing else in the database changes.
    void refusedRows_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("reason");
        for (const QString &backend : TestDatabase::backendNames()) {
            for (int kind : {0, 1}) {
                const QString table = kind == 0 ? "Emr_BlGSNew" : "EMR_SUBMB";
                // Each change hits the second row, 病程记录, so 入院记录 is the one that must always come
                // through.
                const QString key = kind == 0 ? "gsbh = 2" : "SUBMBBH = 2";
                const QString item = kind == 0 ? "YWHDNO" : "ywyNo";
                const QString sex = kind == 0 ? "SexFiter" : "sexfiter";
                const QString body = kind == 0 ? "GsRl" : "SUBMB";
                const QString prefix = backend + (kind == 0 ? "/emr/" : "/subemr/");
                // SQLite accepts text in a column declared as integer when it cannot be converted,
                // so such a value can really be in a file.
                QTest::newRow(qPrintable(prefix + "abc in an integer column"))
                    << backend << kind << QString("update %1 set %2 = 'abc' where %3").arg(table, sex, key)
                    << sex + " 不是数字（abc）";
                QTest::newRow(qPrintable(prefix + "unknown business item"))
                    << backend << kind << QString("update %1 set %2 = 999 where %3").arg(table, item, key)
                    << "业务项 999 不存在";
                // 51 characters is one more than the 50 that Zhxgr may hold.
                QTest::newRow(qPrintable(prefix + "text over its width"))
                    << backend << kind
                    << QString("update %1 set Zhxgr = '%2' where %3").arg(table, QString(51, 'z'), key)
                    << "Zhxgr 超过 50 个字";
                // One byte over the cap of 250000 that refusedRows sets before it reads the file.
                QTest::newRow(qPrintable(prefix + "body over the cap"))
                        << backend << kind << QString("update %1 set %2 = zeroblob(250001) where %3").arg(table, body, key)
                    << body + " 超过 250000 字节";
                // The argument %2 stands in three places and is filled in once. Half a body is
                // within the cap and is still a blob, so only trying to open it can reveal the
                // damage.
                QTest::newRow(qPrintable(prefix + "body cut short"))
                    << backend << kind
                    << QString("update %1 set %2 = substr(%2, 1, length(%2) / 2) where %3").arg(table, body, key)
                    << body + " 正文无法打开";
                QTest::newRow(qPrintable(prefix + "body of text"))
                    << backend << kind << QString("update %1 set %2 = cast('正文' as blob) where %3").arg(table, body, key)
                    << body + " 正文无法打开";
                QTest::newRow(qPrintable(prefix + "element XML cut short"))
                    << backend << kind << QString("update %1 set XML = cast('<doc GUID=' as blob) where %3").arg(table, key)
                    << "XML 元素无法读取";
            }
        }
    }

    void refusedRows()
    {
        QFETCH(QString, backend);
        QFETCH(int, kind);
        QFETCH(QString, change);
        QFETCH(QString, reason);
        ProgramFixture f(backend, "doctordesk", ProgramFixture::NoSkin, MessageButton::Yes);
        QVERIFY2(f.isValid(), qPrintable(f.error()));
        const QString table = kind == 0 ? "Emr_BlGSNew" : "EMR_SUBMB";
        if (kind == 0) {
            for (const Template &g : twoTemplates())
                QVERIFY(addTemplate(f.database(), g));
        } else {
            QVERIFY(addSubTemplate(f.database(), "000001", "入院记录", 11, bytes(500, 1), 0));
            QVERIFY(addSubTemplate(f.database(), "000002", "病程记录", 12, bytes(600, 2), 1));
        }
        QTemporaryDir dir;
        const QString path = dir.filePath(kind == 0 ? "all.emr" : "all.subemr");
        CEmr emr(TDMod::DocumentContextOf(DMod));
        QCOMPARE(exportAll(emr, f.db(), path, QString(), table, kind), 0);
        {
            // The change is made in the exported file through a separate connection, as export
            // itself would not write such a row. The handle ends with this block, so
            // removeDatabase after it finds the connection unused.
            QSqlDatabase file = QSqlDatabase::addDatabase("QSQLITE", "changed");
            file.setDatabaseName(path);
            QVERIFY(file.open());
            QSqlQuery q(file);
            QVERIFY2(q.exec(change), qPrintable(q.lastError().text()));
            q = QSqlQuery();
            file.close();
        }
        QSqlDatabase::removeDatabase("changed");
        // With the table empty, the sound row is appended and not replaced, so it keeps the author
        // 作者.
        QVERIFY(f.database().exec("delete from " + table));

        // The cap lies above the sound bodies, the largest being about 200000 bytes, so it stops
        // only the row made too large on purpose.
        emr.SetBodyCap(250000);
        TQuery all;
        QVERIFY(emr.ReadTemplateFileRows(all, path, kind));
        QProgressBar bar;
        // One written row is enough for 0. What was left out can be learned only from RefusedRows,
        // which gives the name and the reason in brackets.
        QCOMPARE(emr.ImportTemplates(all, &bar, kind), 0);
        QCOMPARE(emr.RefusedRows(), QStringList{"病程记录（" + reason + "）"});
        QCOMPARE(rows(f.db(), table),
                 QStringList{row("入院记录", kind == 0 ? twoTemplates().at(0).body : bytes(500, 1), "作者")});
    }

    // All rows of a file in one call, one template twice among them: the second is an existing one.
    void wholeFileInOneCall_data() { TestDatabase::addBackendRows(); }
    void wholeFileInOneCall()
    {
        QFETCH(QString, backend);
        ProgramFixture f(backend, "nursedesk", ProgramFixture::NoSkin, MessageButton::Yes);
        QVERIFY2(f.isValid(), qPrintable(f.error()));
        f.module().Person->Name = "导入人";
        // The copy keeps the name and business item and changes body and author, so an import
        // takes it for the same template.
        Template again = twoTemplates().at(0);
        again.body = StoredBodies::packed("again");
        again.author = "另一人";
        for (const Template &g : {twoTemplates().at(0), twoTemplates().at(1), again})
            QVERIFY(addTemplate(f.database(), g));
        QTemporaryDir dir;
        CEmr emr(TDMod::DocumentContextOf(DMod));
        QCOMPARE(exportAll(emr, f.db(), dir.filePath("all.emr")), 0);
        QVERIFY(f.database().exec("delete from Emr_BlGSNew"));

        TQuery all;
        QVERIFY(emr.ReadTemplateFileRows(all, dir.filePath("all.emr"), 0));
        QProgressBar bar;
        // The table is empty at the start, so the first 入院记录 is appended without a question. The
        // third row then finds it and asks once; Yes puts in the later body and the importing
        // user's name. Existing rows therefore have to be looked up as each row is written, not
        // once before the run.
        QCOMPARE(emr.ImportTemplates(all, &bar, 0), 0);
        QCOMPARE(bar.value(), 0);
        QCOMPARE(f.messages().texts(), QStringList{"已存在模板入院记录,是否替换?"});
        QCOMPARE(rows(f.db()), (QStringList{row("入院记录", again.body, "导入人"),
                                            row("病程记录", twoTemplates().at(1).body, "作者")}));
    }

    // Two rows of one name and business item: the first is replaced, the other left alone.
    void firstOfTwoReplaced_data() { TestDatabase::addBackendRows(); }
    void firstOfTwoReplaced()
    {
        QFETCH(QString, backend);
        ProgramFixture f(backend, "doctordesk", ProgramFixture::NoSkin, MessageButton::Yes);
        QVERIFY2(f.isValid(), qPrintable(f.error()));
        f.module().Person->Name = "导入人";
        const Template &original = twoTemplates().at(0);
        // The same template goes in twice and gets the numbers 1 and 2, two rows that differ in
        // nothing but the key.
        QVERIFY(addTemplate(f.database(), original));
        QVERIFY(addTemplate(f.database(), original));
        QTemporaryDir dir;
        CEmr emr(TDMod::DocumentContextOf(DMod));
        TQuery first;
        f.db().ExecSql(first, "select * from Emr_BlGSNew where gsbh = 1");
        {
            Dialogs dialogs({dir.filePath("one.emr")});
            QCOMPARE(emr.ExportTemplates(first, nullptr, QString(), 0), 0);
        }
        // The bodies x and y make it visible which of the twins was replaced.
        QVERIFY(f.database().exec("update Emr_BlGSNew set GsRl = :b where gsbh = 1", {{":b", QByteArray("x")}}));
        QVERIFY(f.database().exec("update Emr_BlGSNew set GsRl = :b where gsbh = 2", {{":b", QByteArray("y")}}));
        TQuery fileRow;
        QVERIFY(emr.ReadTemplateFileRow(fileRow, dir.filePath("one.emr"), "1", 0));
        // The progress bar is optional here as it is for the export; null is passed for it.
        QCOMPARE(emr.ImportTemplates(fileRow, nullptr, 0), 0);
        TQuery bodies;
        f.db().ExecSql(bodies, "select GsRl from Emr_BlGSNew order by gsbh");
        QCOMPARE(bodies.RecordCount(), 2);
        QCOMPARE(bodies.AsBytes("GsRl"), original.body);
        bodies.Next();
        // The second twin still has its y, so the replacement was made by key and not by name and
        // business item, which would have changed both.
        QCOMPARE(bodies.AsBytes("GsRl"), QByteArray("y"));
    }

    // A file made elsewhere, without the suite's constraints: null flags, a name too long for the database.
    void foreignRows_data() { TestDatabase::addBackendRows(); }
    void foreignRows()
    {
        QFETCH(QString, backend);
        ProgramFixture f(backend, "warddesk", ProgramFixture::NoSkin, MessageButton::Yes);
        QVERIFY2(f.isValid(), qPrintable(f.error()));
        // Both rows of the file name item 11, so it must exist or they would be refused for that
        // reason instead.
        QVERIFY(addItem(f.database(), 11));
        QTemporaryDir dir;
        const QString file = dir.filePath("foreign.emr");
        const QByteArray foreignBody = bytes(3000, 9);
        // Makes sure that the body really holds a zero byte; otherwise a conversion that stops at
        // zero would go unnoticed.
        QVERIFY(foreignBody.contains('\0'));
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "foreign");
            db.setDatabaseName(file);
            QVERIFY(db.open());
            QSqlQuery q(db);
            // The table lacks kind, iszip and zhxgrq, and writes IsSingle where the database has
            // issingle. An import has to work with the columns both sides share, whatever their
            // case.
            QVERIFY(q.exec("create table Emr_BlGSNew (gsbh integer primary key, GsMc text, YWHDNO integer, BZ text,"
                           " IsSingle integer, SexFiter integer, MustFiter integer, GsRl blob, XML blob,"
                           " BaseElenments blob, Zhxgr text)"));
            QVERIFY(q.prepare("insert into Emr_BlGSNew (GsMc, YWHDNO, IsSingle, MustFiter, GsRl, Zhxgr)"
                              " values (?, 11, ?, -1, ?, 'x')"));
            // The second name has 60 characters where GsMc holds 50. It gets key 2, by which it is
            // read alone below.
            for (const QString &name : {QString("新模板"), QString(60, QChar(0x6A21))}) {
                q.addBindValue(name);
                // A typed null, so that IsSingle is stored as NULL and not as 0.
                q.addBindValue(QVariant(QMetaType::fromType<int>()));
                q.addBindValue(foreignBody);
                QVERIFY(q.exec());
            }
            q = QSqlQuery();
            db.close();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase("foreign");
        }
        CEmr emr(TDMod::DocumentContextOf(DMod));
        TQuery tooLong;
        QVERIFY(emr.ReadTemplateFileRow(tooLong, file, "2", 0));
        // The only row is refused, so nothing is written and the result is 1.
        QCOMPARE(emr.ImportTemplates(tooLong, nullptr, 0), 1);
        QVERIFY(!openOn(file));
        QCOMPARE(emr.RefusedRows(), QStringList{QString(60, QChar(0x6A21)) + "（GsMc 超过 50 个字）"});
        QCOMPARE(rows(f.db()), QStringList());

        // Both rows at once: the long one is left out before anything is written, the good one is written.
        TQuery both;
        QVERIFY(emr.ReadTemplateFileRows(both, file, 0));
        QCOMPARE(both.RecordCount(), 2);
        QCOMPARE(emr.ImportTemplates(both, nullptr, 0), 0);
        // One entry and not two: the list starts anew with each import and does not keep the row
        // refused before.
        QCOMPARE(emr.RefusedRows().size(), 1);
        TQuery added;
        QCOMPARE(f.db().ExecSql(added, "select GsMc, issingle, MustFiter, GsRl from Emr_BlGSNew"), 1);
        QCOMPARE(added.AsString("GsMc"), QString("新模板"));
        // Flags are brought to 0 or 1 on the way in: the null IsSingle becomes 0 and the -1 in
        // MustFiter becomes 1.
        QCOMPARE(added.AsInteger("issingle"), 0);
        QCOMPARE(added.AsInteger("MustFiter"), 1);
        QCOMPARE(added.AsBytes("GsRl"), foreignBody);
    }

    void subTemplates_data() { TestDatabase::addBackendRows(); }
    void subTemplates()
    {
        QFETCH(QString, backend);
        ProgramFixture f(backend, "doctordesk", ProgramFixture::NoSkin, MessageButton::Yes);
        QVERIFY2(f.isValid(), qPrintable(f.error()));
        f.module().Person->Name = "导入人";
        const QByteArray first = bytes(120000, 7);
        const QByteArray second = bytes(90000, 8);
        QVERIFY(addSubTemplate(f.database(), "000003", "主诉", 11, first, 0));
        QVERIFY(addSubTemplate(f.database(), "000007", "现病史", 11, second, 1));
        // A remark of 120 characters, of which the listing below shows the first 50.
        QVERIFY(f.database().exec("update EMR_SUBMB set BZ = :bz where SUBMBBH = '000007'",
                                  {{":bz", QString(120, QChar(0x5907))}}));
        CEmr emr(TDMod::DocumentContextOf(DMod));

        TQuery all;
        f.db().ExecSql(all, "select * from EMR_SUBMB order by SUBMBBH");
        const QString folder = ProgramFolder::file("子模板");
        {
            Dialogs dialogs({folder + "/子"});
            // The key 000003 selects the proposed name 主诉, while both rows of the query are
            // exported. The dialog starts in the program's 子模板 folder, and the typed name gets the
            // extension .subemr.
            QCOMPARE(emr.ExportTemplates(all, nullptr, "000003", 1), 0);
            QCOMPARE(dialogs.requests.at(0).folder, folder);
            QCOMPARE(dialogs.requests.at(0).filter, QString("*.subemr (*.subemr)"));
            QCOMPARE(dialogs.requests.at(0).fileName, QString("主诉"));
        }
        QVERIFY(QFile::exists(folder + "/子.subemr"));
        QTreeWidget list;
        {
            Dialogs dialogs({folder + "/子.subemr"});
            QCOMPARE(emr.OpenTemplateFiles(&list, 1), 0);
        }
        // The second and fourth texts are 是 and 否 for both rows, although addSubTemplate stores no
        // such flags.
        QCOMPARE(listed(list), (QStringList{"主诉,是,通用,否,备主诉", "现病史,是,男,否," + QString(50, QChar(0x5907))}));
        // The row stored as 000003 is number 1 in the file, so the database key does not travel
        // with it.
        QCOMPARE(list.topLevelItem(0)->text(5), QString("1"));

        // The database keeps 现病史 only, under another body; 主诉 comes back with a new number.
        QVERIFY(f.database().exec("delete from EMR_SUBMB where SUBMBBH = '000003'"));
        QVERIFY(f.database().exec("update EMR_SUBMB set SUBMB = :b", {{":b", QByteArray("old")}}));
        // 主诉 is missing and is appended; 现病史 exists and is replaced after the one question.
        QCOMPARE(importListed(emr, list, 1), (QList<int>{0, 0}));
        QCOMPARE(f.messages().texts(), QStringList{"已存在模板现病史,是否替换?"});
        QCOMPARE(rows(f.db(), "EMR_SUBMB"), (QStringList{row("主诉", first, "作者"), row("现病史", second, "导入人")}));
        TQuery keys;
        f.db().ExecSql(keys, "select SUBMBBH, SUBMBMC from EMR_SUBMB order by SUBMBBH");
        QCOMPARE(keys.RecordCount(), 2);
        QCOMPARE(keys.AsString("SUBMBBH"), QString("000007"));
        QCOMPARE(keys.AsString("SUBMBMC"), QString("现病史"));
        keys.Next();
        // The new number is the highest one present plus one, padded to six digits: 000007 gives
        // 000008. The free 000003 is not taken again.
        QCOMPARE(keys.AsString("SUBMBBH"), QString("000008"));

        // A template file is no sub-template file.
        QTreeWidget none;
        Dialogs dialogs({folder + "/子.subemr"});
        QCOMPARE(emr.OpenTemplateFiles(&none, 0), 1);
        QCOMPARE(none.topLevelItemCount(), 0);
    }

    void folderExport()
    {
        ProgramFixture f("sqlite", "doctordesk", ProgramFixture::NoSkin, MessageButton::Ok);
        QVERIFY2(f.isValid(), qPrintable(f.error()));
        Template a = twoTemplates().at(0);
        QVERIFY(addTemplate(f.database(), a));
        // Same name, other body, so both templates want the file 入院记录.emr.
        a.body = "second";
        QVERIFY(addTemplate(f.database(), a));
        Template dotted = twoTemplates().at(1);
        dotted.name = "../出院.记录";
        QVERIFY(addTemplate(f.database(), dotted));
        QTemporaryDir dir;
        CEmr emr(TDMod::DocumentContextOf(DMod));
        f.messages().clear();
        int result = -1;
        {
            Dialogs dialogs({dir.path()});
            MessageRecorder no(MessageButton::No);
            // Key 99 belongs to no template and is passed over, and neither that nor the declined
            // file changes the result 0.
            result = emr.ExportTemplatesToFolder({"1", "2", "3", "99"}, nullptr, 0);
            QCOMPARE(dialogs.requests.at(0).kind, FileDialogs::Request::Kind::Folder);
            QCOMPARE(dialogs.requests.at(0).caption, QString("导出子模板到:"));
            QCOMPARE(dialogs.requests.at(0).folder, ProgramFolder::file("模板"));
            // The second template of the same name asks for its path and is declined.
            QCOMPARE(no.texts(), QStringList{QDir::toNativeSeparators(dir.filePath("入院记录.emr")) + "文件已存在，是否替换?"});
        }
        QCOMPARE(result, 0);
        // The slash is dropped from ../出院.记录, so the file stays in the chosen folder as
        // ..出院.记录.emr. Dots within the name are kept and are not taken for an extension.
        QCOMPARE(filesIn(dir.path()), (QStringList{"..出院.记录.emr", "入院记录.emr"}));
        QTreeWidget list;
        Dialogs dialogs({dir.filePath("入院记录.emr")});
        QCOMPARE(emr.OpenTemplateFiles(&list, 0), 0);
        QCOMPARE(list.topLevelItemCount(), 1);
        TQuery fileRow;
        QVERIFY(emr.ReadTemplateFileRow(fileRow, dir.filePath("入院记录.emr"), "1", 0));
        // The file still has the first template's body, so declining kept it and the body second
        // was never written.
        QCOMPARE(fileRow.AsBytes("GsRl"), twoTemplates().at(0).body);
        QVERIFY(!openOn(dir.filePath("入院记录.emr")));
    }

    // One file per name in the chosen folder: separators, colons and control characters dropped, the
    // kind's extension always there, so the open dialog's filter lists every file written.
    void perFileNames_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<int>("questions");
        QTest::newRow("plain") << 0 << QStringList{"入院记录"} << QStringList{"入院记录.emr"} << 0;
        QTest::newRow("dotted") << 0 << QStringList{"a.b"} << QStringList{"a.b.emr"} << 0;
        QTest::newRow("path") << 0 << QStringList{"x/../y"} << QStringList{"x..y.emr"} << 0;
        // Removing the colon, the backslash and the tab from the name leaves cde.
        QTest::newRow("backslash, colon, control")
            << 0 << QStringList{QString("c:\\d") + QChar(9) + "e"} << QStringList{"cde.emr"} << 0;
        // An extension of the own kind is not doubled, while the next case shows that the other
        // kind's counts as part of the name.
        QTest::newRow("own extension") << 0 << QStringList{"已有.emr"} << QStringList{"已有.emr"} << 0;
        QTest::newRow("other kind's extension") << 0 << QStringList{"子.subemr"} << QStringList{"子.subemr.emr"} << 0;
        QTest::newRow("duplicate names") << 0 << QStringList{"病程", "病程"} << QStringList{"病程.emr"} << 1;
        QTest::newRow("sub-template dotted") << 1 << QStringList{"主诉.v2"} << QStringList{"主诉.v2.subemr"} << 0;
        QTest::newRow("sub-template path") << 1 << QStringList{"../现病史"} << QStringList{"..现病史.subemr"} << 0;
    }

    void perFileNames()
    {
        QFETCH(int, kind);
        QFETCH(QStringList, names);
        QFETCH(QStringList, files);
        QFETCH(int, questions);
        ProgramFixture f("sqlite", "doctordesk", ProgramFixture::NoSkin, MessageButton::Yes);
        QVERIFY2(f.isValid(), qPrintable(f.error()));
        QStringList keys;
        for (int i = 0; i < names.size(); ++i) {
            Template t = twoTemplates().at(0);
            t.name = names.at(i);
            // Sub-template keys are text padded to six digits, so i = 0 gives 000001. Templates
            // are numbered by the database in order of insertion, which makes their key simply i +
            // 1.
            const QString key = QString("%1").arg(i + 1, 6, 10, QChar('0'));
            QVERIFY(kind == 0 ? addTemplate(f.database(), t) : addSubTemplate(f.database(), key, t.name, 11, t.body, 0));
            keys << (kind == 0 ? QString::number(i + 1) : key);
        }
        QTemporaryDir dir;
        CEmr emr(TDMod::DocumentContextOf(DMod));
        {
            Dialogs dialogs({dir.path()});
            QCOMPARE(emr.ExportTemplatesToFolder(keys, nullptr, kind), 0);
        }
        // Only the duplicate name asks, and the fixture answers Yes, so the second file takes the
        // place of the first and one remains.
        QCOMPARE(f.messages().count(), questions);
        QCOMPARE(filesIn(dir.path()), files);
        const QString suffix = kind == 0 ? "*.emr" : "*.subemr";
        // Applies the pattern of the open dialog's filter. Hidden files are included because a
        // name such as ..现病史.subemr begins with a dot.
        QCOMPARE(QDir(dir.path()).entryList({suffix}, QDir::Files | QDir::Hidden, QDir::Name), files);
        QTreeWidget list;
        QStringList paths;
        for (const QString &file : files)
            paths << dir.filePath(file);
        Dialogs dialogs(paths);
        QCOMPARE(emr.OpenTemplateFiles(&list, kind), 0);
        QCOMPARE(list.topLevelItemCount(), files.size());
        // The row in the file keeps its full name, separators and all; only the file name was
        // cleaned.
        QCOMPARE(list.topLevelItem(0)->text(0), names.last());
    }
};

QTEST_MAIN(TestTemplateExchange)
#include "test_templateexchange.moc"
