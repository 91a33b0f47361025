/*
 * Exercises the patient exchange dialog from the outside: admissions and records are inserted, the
 * dialog's own buttons are clicked, and then the database, the messages shown and the SQLite file
 * written are compared with what was put in. The import tests usually export a sound file first,
 * alter it over a second SQLite connection, change or empty the database, and import it again.
 * File dialogs and message boxes are answered by responders shared by the whole process, so one
 * must be installed before the click that needs it. Extra SQLite connections have to be released
 * before their names are removed.
 */
#include "core/profile/programprofile.h"
#include "tests/patients/deskfixture.h"
#include "tests/support/messagerecorder.h"
#include "tests/support/storedbodies.h"
#include "core/datamodule/tdmod.h"
#include "core/db/tdatabase.h"
#include "core/db/tquery.h"
#include "document/filedialogs.h"
#include "patients/Frm_BrList.h"
#include "patients/Frm_brdcr.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCryptographicHash>
#include <QFile>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <memory>

// The patient exchange dialog driven by its controls: export of the checked admissions with their
// records, deletion after a written file only, import for the signed-in user with the replace
// question, and files whose records carry no admission count, on both back ends.
class TestPatientExchange : public QObject {
    Q_OBJECT

private:
    // Answers the file dialogs for as long as it lives and keeps what was asked. The responder
    // holds a pointer to this object, so it must not be copied or moved. The destructor clears the
    // shared responder, so two of these must not overlap: the one that ends first would take away
    // the answers of the other.
    struct Dialogs {
        explicit Dialogs(QStringList answer)
            : answer(std::move(answer))
        {
            // The constructor's parameter has the member's name and has been moved from by now, so
            // the lambda reads the member through this. It does so at each request, not once at
            // construction.
            FileDialogs::setResponder([this](const FileDialogs::Request &r) {
                requests << r;
                return this->answer;
            });
        }
        ~Dialogs() { FileDialogs::setResponder({}); }
        QStringList answer;
        QList<FileDialogs::Request> requests;
    };

    // The business item a record names, added once.
    static bool addItem(DeskFixture &f, int item)
    {
        // A count above zero means the item is there already, which lets several records share one
        // item without a second insert.
        TQuery found;
        if (f.program().db().ExecSql(found, "select id from Emr_ywhdMx where id = :i", {{":i", item}}) > 0)
            return true;
        // A count that is not above zero does not tell a missing item from a failed query, so the
        // failure is checked before the insert is tried.
        if (found.Failed())
            return false;
        return f.database().exec("insert into Emr_ywhdMx (id, bh, mc, enable, sort) values (:i, :bh, '项目', 1, 1)",
                                 {{":i", item}, {":bh", QString("B%1").arg(item)}});
    }
    static bool addRecord(DeskFixture &f, const QString &zyh, int count, const QString &name, const QByteArray &body)
    {
        // The records added here all name item 10, which has to exist in the database: the import
        // refuses a record whose business item is unknown.
        if (!addItem(f, 10))
            return false;
        return f.database().exec("insert into EMR_BGBLB (YwyNo, BLMC, ZYH, RuYuanCount, BLNR, CJR) values (10, :n, :z, :c, :b, '作者')",
                                 {{":n", name}, {":z", zyh}, {":c", count}, {":b", body}});
    }
    // "zyh/count/name/md5" of every record, sorted.
    static QStringList records(DeskFixture &f)
    {
        // The query has no order, so the strings are sorted at the end and tests can compare the
        // list whatever order a back end returns. The body is reduced to the first 8 hex digits of
        // its MD5, the same form digest() gives.
        TQuery q;
        f.program().db().ExecSql(q, "select ZYH, RuYuanCount, BLMC, BLNR from EMR_BGBLB");
        QStringList out;
        for (q.First(); !q.Eof(); q.Next())
            out << q.AsString("ZYH") + "/" + q.AsString("RuYuanCount") + "/" + q.AsString("BLMC") + "/"
                       + QCryptographicHash::hash(q.AsBytes("BLNR"), QCryptographicHash::Md5).toHex().left(8);
        out.sort();
        return out;
    }
    // A record body that opens.
    static QByteArray body(const char *text) { return StoredBodies::packed(QString::fromUtf8(text)); }
    // Must stay in step with the shortening in records(): expected strings are built with this one
    // and compared with the other's.
    static QString digest(const QByteArray &body)
    {
        return QCryptographicHash::hash(body, QCryptographicHash::Md5).toHex().left(8);
    }
    // Checks the row of one admission and unchecks the others, so checks left from before do not
    // count. Both number (column 1) and admission count (column 6) must match: with Z1/1 and Z1/2
    // listed, "Z1" and "1" check one row.
    static void checkOnly(Tfm_BrDCR &form, const QString &zyh, const QString &count)
    {
        auto *list = form.findChild<QTreeWidget *>("ListView1");
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            QTreeWidgetItem *item = list->topLevelItem(i);
            item->setCheckState(0, item->text(1) == zyh && item->text(6) == count ? Qt::Checked : Qt::Unchecked);
        }
    }
    // The name is the widget's object name. An unknown name gives null, and the callers use the
    // result without a test, so renaming a button in the form has to be followed here.
    static QPushButton *button(Tfm_BrDCR &form, const char *name)
    {
        return form.findChild<QPushButton *>(name);
    }
    static int listed(Tfm_BrDCR &form) { return form.findChild<QTreeWidget *>("ListView1")->topLevelItemCount(); }
    // Exports every admission of the department list to file, as a user does with "全选" and "导出".
    static void exportAll(const QString &file)
    {
        // The third argument false opens the dialog for export, true for import. No outcome is
        // returned, so a caller looks at the messages or at the file.
        Tfm_BrDCR form(nullptr, TDMod::DocumentContextOf(DMod), false);
        form.findChild<QComboBox *>("ComboBox1")->setCurrentIndex(0);
        button(form, "btnquery")->click();
        button(form, "suiButton1")->click();
        // Installed right before the export button, which asks for the path during the click.
        Dialogs dialogs({file});
        button(form, "suiButton3")->click();
    }
    // Runs one statement on a patient file as another program would; the rows it changed, -1 when it failed.
    static int changeFile(const QString &file, const QString &statement)
    {
        // Stays -1 unless the statement ran, so 0 means it ran and matched no row. Callers expect
        // 1, which proves that the file really was altered.
        int changed = -1;
        {
            // The inner block ends the life of the query and the connection handle before
            // removeDatabase, which Qt requires: a connection still referred to is reported as in
            // use and its queries stop working.
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "changed-file");
            db.setDatabaseName(file);
            if (db.open()) {
                QSqlQuery q(db);
                if (q.exec(statement))
                    changed = q.numRowsAffected();
                else
                    qWarning("%s", qPrintable(q.lastError().text()));
            }
            db.close();
        }
        QSqlDatabase::removeDatabase("changed-file");
        return changed;
    }
    // Every column of every row of the statement but those left out, row by row.
    static QList<QVariantList> rowsOf(DeskFixture &f, const QString &statement, const QStringList &leftOut)
    {
        // The statement must order its rows when it can return more than one, because callers
        // compare two results by position.
        TQuery q;
        f.program().db().ExecSql(q, statement);
        QList<QVariantList> out;
        for (q.First(); !q.Eof(); q.Next()) {
            QVariantList row;
            // Column names are lowered before the lookup, as their case can differ by back end.
            // The names in leftOut must therefore be given in lower case, or they leave nothing
            // out.
            for (int c = 0; c < q.FieldCount(); ++c)
                if (!leftOut.contains(q.FieldNames().at(c).toLower()))
                    row << q.Value(c);
            out << row;
        }
        return out;
    }

private slots:
    void roundTrip_data() { TestDatabase::addBackendRows(); }

    void roundTrip()
    {
        DeskFixture f;
        QVERIFY2(f.isValid(), qPrintable(f.error()));
        // One body of 20000 pseudo-random bytes and two packed texts, told apart afterwards by
        // their digests.
        const QByteArray first = StoredBodies::random(20000, 1), second = body("病程"), other = body("other");
        // Z1 is there twice, so export and deletion have to go by number and count together: going
        // by number alone would also take Z1/2 and its record. Z3 belongs to another doctor.
        QVERIFY(addAdmission(f.database(), {"Z1", 1, "甲", "出院", "01", "D1", "3"}));
        QVERIFY(addAdmission(f.database(), {"Z1", 2, "甲", "在院", "01", "D1", "2"}));
        QVERIFY(addAdmission(f.database(), {"Z3", 1, "丙", "在院", "01", "D2", "1"}));
        QVERIFY(addRecord(f, "Z1", 1, "入院记录", first) && addRecord(f, "Z1", 1, "病程", second)
                && addRecord(f, "Z1", 2, "再入院", other) && addRecord(f, "Z3", 1, "丙的", other));
        QTemporaryDir dir;
        const QString file = dir.filePath("甲.br");
        {
            // The export form lives in its own block, so it is gone before the import forms open.
            Tfm_BrDCR form(nullptr, TDMod::DocumentContextOf(DMod), false);
            form.findChild<QComboBox *>("ComboBox1")->setCurrentIndex(0);
            form.findChild<QComboBox *>("cbbgzkh")->setCurrentIndex(0);
            button(form, "btnquery")->click();
            QCOMPARE(listed(form), 3);
            // A cancelled save with deletion asked deletes nothing.
            checkOnly(form, "Z1", "1");
            // Set before the cancelled save and left on for the real one, so both runs ask for
            // deletion and the difference lies in whether a file was written.
            form.findChild<QCheckBox *>("chkdel")->setChecked(true);
            {
                // An empty answer list stands for a cancelled file dialog. The block ends this
                // responder before the next one is installed.
                Dialogs cancel({});
                button(form, "suiButton3")->click();
            }
            QCOMPARE(f.program().messages().texts(), QStringList{"导出失败！"});
            QCOMPARE(f.rows("EMR_BGBLB", "ZYH", "Z1", 1), 2);
            // The recorder collects messages, and the next comparison expects the success message
            // alone.
            f.program().messages().clear();
            // The path is given without an extension, while the file is looked for as 甲.br further
            // down, so the dialog has to add ".br" itself.
            Dialogs dialogs({dir.filePath("甲")});
            button(form, "suiButton3")->click();
            QCOMPARE(dialogs.requests.at(0).filter, QString("*.br (*.br)"));
            QCOMPARE(f.program().messages().texts(), QStringList{"导出成功！"});
            // Three rows less the deleted one: the list was refreshed after the export.
            QCOMPARE(listed(form), 2);
        }
        QVERIFY(QFile::exists(file));
        // The file holds patient data, so neither the group nor others may read it. Masking to
        // these two bits leaves the owner's rights out of the comparison.
        QCOMPARE(QFile::permissions(file) & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());
        // Only the checked admission went, with its records; the other admission kept its own.
        QVERIFY(!f.value("Z1", 1, "PeopleName").isValid());
        QCOMPARE(records(f), (QStringList{"Z1/2/再入院/" + digest(other), "Z3/1/丙的/" + digest(other)}));

        // Into the database again, for the signed-in user: the file's doctor D2 becomes D1.
        QVERIFY(f.database().exec("update EMR_DOC_EMR_INFO set ZhuZhiYiShengUid = 'D2'"));
        // Shared pointers captured by value keep both lists alive as long as the responder, which
        // stays installed after this function's locals are gone.
        auto asked = std::make_shared<QStringList>();
        auto answers = std::make_shared<QList<MessageButton>>();
        MessageService::setResponder([asked, answers](const MessageRequest &r) {
            *asked << r.text;
            // Answers are taken from the front, one for each message. With none left the answer is
            // Ok, which serves for the closing success or failure message.
            return answers->isEmpty() ? MessageButton::Ok : answers->takeFirst();
        });
        {
            // Import takes two clicks: suiButton5 asks for the file and lists its admissions,
            // suiButton3 writes them. The file dialog responder has to be in place before the
            // first.
            Tfm_BrDCR form(nullptr, TDMod::DocumentContextOf(DMod), true);
            Dialogs dialogs({file});
            button(form, "suiButton5")->click();
            QCOMPARE(listed(form), 1);
            button(form, "suiButton3")->click();
            QCOMPARE(form.result(), int(QDialog::Accepted));
        }
        // Z1/1 was deleted by the export, so there is nothing to replace and no question comes
        // before the success message.
        QCOMPARE(*asked, QStringList{"导入成功！"});
        // Doctor and department are those of the signed-in user, while the state 出院 comes from the
        // file.
        QCOMPARE(f.value("Z1", 1, "ZhuZhiYiShengUid").toString(), QString("D1"));
        QCOMPARE(f.value("Z1", 1, "ZhuZhiYiShengName").toString(), QString("张医生"));
        QCOMPARE(f.value("Z1", 1, "TagReciveUnitID").toString(), QString("01"));
        QCOMPARE(f.value("Z1", 1, "PeopleEmrState").toString(), QString("出院"));
        QCOMPARE(records(f), (QStringList{"Z1/1/入院记录/" + digest(first), "Z1/1/病程/" + digest(second),
                                          "Z1/2/再入院/" + digest(other), "Z3/1/丙的/" + digest(other)}));

        // Existing: "否" keeps it; "全部" replaces it without doubling its records.
        asked->clear();
        *answers = {MessageButton::No};
        // The changed name is a marker: 改 afterwards means the row was kept, 甲 means the file's
        // row replaced it.
        QVERIFY(f.database().exec("update EMR_DOC_EMR_INFO set PeopleName = '改' where ZhuYuanNo = 'Z1' and RuYuanCount = 1"));
        {
            Tfm_BrDCR form(nullptr, TDMod::DocumentContextOf(DMod), true);
            Dialogs dialogs({file});
            button(form, "suiButton5")->click();
            button(form, "suiButton3")->click();
            QCOMPARE(form.result(), int(QDialog::Rejected));
        }
        // The one admission of the file was declined, so nothing came in. The dialog reports this
        // as a failure and ends as rejected.
        QCOMPARE(*asked, (QStringList{"已存在患者Z1,是否替换?", "导入失败！"}));
        QCOMPARE(f.value("Z1", 1, "PeopleName").toString(), QString("改"));
        asked->clear();
        *answers = {MessageButton::All};
        {
            Tfm_BrDCR form(nullptr, TDMod::DocumentContextOf(DMod), true);
            Dialogs dialogs({file});
            button(form, "suiButton5")->click();
            button(form, "suiButton3")->click();
        }
        QCOMPARE(asked->last(), QString("导入成功！"));
        QCOMPARE(f.value("Z1", 1, "PeopleName").toString(), QString("甲"));
        // Two records, not four: the old ones went before the file's were written.
        QCOMPARE(f.rows("EMR_BGBLB", "ZYH", "Z1", 1), 2);

        // Another doctor's admission is not replaced.
        QVERIFY(f.database().exec("update EMR_DOC_EMR_INFO set ZhuZhiYiShengUid = 'D2', PeopleName = '他的'"
                                  " where ZhuYuanNo = 'Z1' and RuYuanCount = 1"));
        // The answer would be Yes, so what stops the replacement is the other doctor's ownership
        // and not the user.
        asked->clear();
        *answers = {MessageButton::Yes};
        {
            Tfm_BrDCR form(nullptr, TDMod::DocumentContextOf(DMod), true);
            Dialogs dialogs({file});
            button(form, "suiButton5")->click();
            button(form, "suiButton3")->click();
        }
        QCOMPARE(asked->last(), QString("导入失败！"));
        QCOMPARE(f.value("Z1", 1, "PeopleName").toString(), QString("他的"));
    }

    void recordsWithoutCount_data() { TestDatabase::addBackendRows(); }

    void recordsWithoutCount()
    {
        DeskFixture f;
        QVERIFY2(f.isValid(), qPrintable(f.error()));
        // Two admissions under one number with a record each: without the count column the file no
        // longer says which record belongs to which.
        QVERIFY(addAdmission(f.database(), {"Z5", 1, "戊", "出院", "01", "D1"}));
        QVERIFY(addAdmission(f.database(), {"Z5", 2, "戊", "在院", "01", "D1"}));
        QVERIFY(addRecord(f, "Z5", 1, "一", body("1")) && addRecord(f, "Z5", 2, "二", body("2")));
        QTemporaryDir dir;
        const QString file = dir.filePath("戊.br");
        exportAll(file);
        {
            // The column is dropped through a separate connection. The query is a temporary that
            // ends with its statement, and the block ends the handle before the connection name is
            // removed.
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "older-file");
            db.setDatabaseName(file);
            QVERIFY(db.open());
            QVERIFY(QSqlQuery(db).exec("alter table EMR_BGBLB drop column RuYuanCount"));
            db.close();
        }
        QSqlDatabase::removeDatabase("older-file");
        // With both tables emptied, what is found later can come from the file alone, and no
        // replace question arises.
        QVERIFY(f.database().exec("delete from EMR_BGBLB"));
        QVERIFY(f.database().exec("delete from EMR_DOC_EMR_INFO"));
        {
            Tfm_BrDCR form(nullptr, TDMod::DocumentContextOf(DMod), true);
            Dialogs dialogs({file});
            button(form, "suiButton5")->click();
            QCOMPARE(listed(form), 2);
            button(form, "suiButton3")->click();
            QCOMPARE(form.result(), int(QDialog::Accepted));
        }
        // Once, with the first admission taken from the file.
        QCOMPARE(records(f), (QStringList{"Z5/1/一/" + digest(body("1")), "Z5/1/二/" + digest(body("2"))}));
        // The second admission comes in as well, though without records: both went to Z5/1, the
        // first of that number.
        QVERIFY(f.value("Z5", 2, "PeopleName").isValid());
    }

    // A file that is no patient file is named and lists nothing; the database stays as it was.
    void foreignFilesAreNamed_data()
    {
        // The back end column is added first, so each row must give the back end's name first and
        // the kind second. Six kinds for each back end.
        TestDatabase::addBackendColumn();
        QTest::addColumn<QString>("kind");
        for (const QString &b : TestDatabase::backendNames())
            for (const char *kind : {"text", "empty", "truncated", "other table", "view in place of the table",
                                     "missing column"})
                QTest::addRow("%s %s", qPrintable(b), kind) << b << QString::fromLatin1(kind);
    }
    void foreignFilesAreNamed()
    {
        // The kind selects how the file at path is made. The sound file is written in each case,
        // though some kinds do not use it.
        QFETCH(QString, kind);
        DeskFixture f;
        QVERIFY2(f.isValid(), qPrintable(f.error()));
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("病人.br"));
        // A sound file of one admission, whose tables the damaged ones are made of.
        QVERIFY(addAdmission(f.database(), {"Z1", 1, "甲", "在院", "01", "D1", "3"}));
        QVERIFY(addRecord(f, "Z1", 1, "一", body("1")));
        const QString whole = dir.filePath(QStringLiteral("whole.br"));
        exportAll(whole);
        // Opening for writing is enough for the empty kind: it leaves a file of zero bytes. SQLite
        // opens such a file as a database without tables, so a successful open does not prove a
        // patient file.
        if (kind == QLatin1String("text") || kind == QLatin1String("empty")) {
            QFile text(path);
            QVERIFY(text.open(QIODevice::WriteOnly));
            if (kind == QLatin1String("text"))
                text.write("ZhuYuanNo,PeopleName\nZ1,甲\n");
        } else if (kind == QLatin1String("truncated")) {
            // The first third keeps the SQLite header at the start of the file but loses later
            // pages, so the damage shows on reading and not by the signature. The block's end
            // closes the file, which puts the bytes on disk before the dialog reads them.
            QFile from(whole);
            QVERIFY(from.open(QIODevice::ReadOnly));
            const QByteArray bytes = from.readAll();
            QFile to(path);
            QVERIFY(to.open(QIODevice::WriteOnly));
            to.write(bytes.left(bytes.size() / 3));
        } else {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("foreign-file"));
            db.setDatabaseName(path);
            QVERIFY(db.open());
            QSqlQuery q(db);
            // Three valid SQLite files of the wrong shape: one without the admission table, one
            // whose admission table has two columns, and one with full data where EMR_DOC_EMR_INFO
            // is a view. A select on the view would give sound rows, so this kind needs a check of
            // what sort of object the name stands for. The data is copied into the file before
            // whole is detached, so the view does not depend on the other file.
            if (kind == QLatin1String("other table"))
                QVERIFY(q.exec(QStringLiteral("create table EMR_BGBLB (BH integer, BLMC text)")));
            else if (kind == QLatin1String("missing column"))
                QVERIFY(q.exec(QStringLiteral("create table EMR_DOC_EMR_INFO (ZhuYuanNo text, PeopleName text)")));
            else
                QVERIFY(q.exec(QStringLiteral("attach '%1' as whole").arg(whole))
                        && q.exec(QStringLiteral("create table t as select * from whole.EMR_DOC_EMR_INFO"))
                        && q.exec(QStringLiteral("create table EMR_BGBLB as select * from whole.EMR_BGBLB"))
                        && q.exec(QStringLiteral("detach whole"))
                        && q.exec(QStringLiteral("create view EMR_DOC_EMR_INFO as select * from t")));
            // Query and handle are still in scope here, so both are replaced by empty ones before
            // the connection name is removed.
            q = QSqlQuery();
            db.close();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(QStringLiteral("foreign-file"));
        }
        const QList<QVariantList> before = rowsOf(f, QStringLiteral("select * from EMR_DOC_EMR_INFO order by ZhuYuanNo"), {});
        // Drops the success message of the export, so the refusal has to be the one message left.
        f.program().messages().clear();
        Tfm_BrDCR form(nullptr, TDMod::DocumentContextOf(DMod), true);
        Dialogs dialogs({path});
        button(form, "suiButton5")->click();
        QCOMPARE(listed(form), 0);
        // The message gives the file's name without its folder.
        QCOMPARE(f.program().messages().texts(), QStringList{QStringLiteral("“病人.br”不是可读的病人交换文件，未列出")});
        QVERIFY(!f.program().messages().texts().contains(QStringLiteral("导入成功！")));
        QCOMPARE(rowsOf(f, QStringLiteral("select * from EMR_DOC_EMR_INFO order by ZhuYuanNo"), {}), before);
    }

    // An admission of a sound file whose row or one of whose records may not be written is refused
    // before anything of it is written, and named with the reason; the others come in and the import
    // ends with the counts instead of "导入成功！". The refused admission's rows in the database stay as
    // they were, row by row.
    void refusedRows_data()
    {
        // Each row holds a statement to run on the exported file and the reason the import must
        // then give.
        TestDatabase::addBackendColumn();
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("reason");
        // The condition on Z2 meets one row in either table, as Z2 has one admission and one
        // record. %1 takes the assignment of the case.
        const QString admission = "update EMR_DOC_EMR_INFO set %1 where ZhuYuanNo = 'Z2'";
        const QString record = "update EMR_BGBLB set %1 where ZYH = 'Z2'";
        // Each entry is a label, a statement and a reason; a reason about a record starts with the
        // record's name 二. The limits are passed by the smallest step: 41 characters against 40,
        // and 67108865 bytes against 67108864. SQLite keeps the text abc even in an integer
        // column, so such values can reach the import.
        const QList<QStringList> cases{
            {"abc as admission count", admission.arg("RuYuanCount = 'abc'"), "RuYuanCount 不是数字（abc）"},
            {"abc in an integer column", admission.arg("NianLing_Sui = 'abc'"), "NianLing_Sui 不是数字（abc）"},
            {"text over its width", admission.arg("BingAnHao = '" + QString(41, QChar('7')) + "'"), "BingAnHao 超过 40 个字"},
            {"picture over the cap", admission.arg("Photo = zeroblob(67108865)"), "Photo 超过 67108864 字节"},
            {"abc in a record's integer column", record.arg("DYBZ = 'abc'"), "二：DYBZ 不是数字（abc）"},
            {"unknown business item", record.arg("YwyNo = 999"), "二：业务项 999 不存在"},
            {"body cut short", record.arg("BLNR = substr(BLNR, 1, length(BLNR) / 2)"), "二：BLNR 正文无法打开"},
            {"body of text", record.arg("BLNR = cast('正文' as blob)"), "二：BLNR 正文无法打开"},
            {"element XML cut short", record.arg("ZSK = cast('<doc GUID=' as blob)"), "二：ZSK 元素无法读取"},
            {"body over the cap", record.arg("BLNR = zeroblob(67108865)"), "二：BLNR 超过 67108864 字节"},
        };
        for (const QString &b : TestDatabase::backendNames())
            for (const QStringList &c : cases)
                QTest::addRow("%s %s", qPrintable(b), qPrintable(c[0])) << b << c[1] << c[2];
    }
    void refusedRows()
    {
        QFETCH(QString, change);
        QFETCH(QString, reason);
        DeskFixture f;
        QVERIFY2(f.isValid(), qPrintable(f.error()));
        for (const char *zyh : {"Z1", "Z2", "Z3"})
            QVERIFY(addAdmission(f.database(), {zyh, 1, zyh == QLatin1String("Z2") ? "乙" : "甲", "在院", "01", "D1"}));
        QVERIFY(addRecord(f, "Z1", 1, "一", body("1")) && addRecord(f, "Z2", 1, "二", body("2"))
                && addRecord(f, "Z3", 1, "三", body("3")));
        QTemporaryDir dir;
        const QString file = dir.filePath("三人.br");
        exportAll(file);
        QCOMPARE(f.program().messages().texts(), QStringList{"导出成功！"});
        // Exactly one row changed. With 0 the file would still be sound and the test would show
        // nothing about refusal.
        QCOMPARE(changeFile(file, change), 1);
        // Z2 stays in the database under other values; Z1 and Z3 are gone.
        QVERIFY(f.database().exec("update EMR_DOC_EMR_INFO set PeopleName = '改' where ZhuYuanNo = 'Z2'"));
        QVERIFY(f.database().exec("update EMR_BGBLB set BLNR = :b where ZYH = 'Z2'", {{":b", body("新")}}));
        QVERIFY(f.database().exec("delete from EMR_BGBLB where ZYH <> 'Z2'"));
        QVERIFY(f.database().exec("delete from EMR_DOC_EMR_INFO where ZhuYuanNo <> 'Z2'"));
        const QString admissionQuery = "select * from EMR_DOC_EMR_INFO where ZhuYuanNo = 'Z2'";
        const QString recordQuery = "select * from EMR_BGBLB where ZYH = 'Z2'";
        // Taken after the changes above, so these rows hold the marker name and the new body. A
        // replacement from the file would show in either.
        const QList<QVariantList> admissionBefore = rowsOf(f, admissionQuery, {});
        const QList<QVariantList> recordsBefore = rowsOf(f, recordQuery, {});
        {
            // Each question gets Yes, so Z2 is kept by the checks on the file and not by a
            // declined replacement.
            MessageRecorder yes(MessageButton::Yes);
            Tfm_BrDCR form(nullptr, TDMod::DocumentContextOf(DMod), true);
            Dialogs dialogs({file});
            button(form, "suiButton5")->click();
            QCOMPARE(listed(form), 3);
            button(form, "suiButton3")->click();
            // Accepted although one admission was refused, because others came in. The dialog ends
            // as rejected when none does.
            QCOMPARE(form.result(), int(QDialog::Accepted));
            QVERIFY(!yes.texts().contains("导入成功！"));
            // The name 乙 is the file's: the database calls Z2 改 by now. On failure the full list
            // of messages is printed.
            QVERIFY2(yes.texts().contains("以下患者导入失败：乙(Z2)（" + reason + "）"), qPrintable(yes.texts().join("\n")));
            QCOMPARE(yes.texts().last(), QString("导入完成：2 条，未导入 1 条"));
        }
        QCOMPARE(rowsOf(f, admissionQuery, {}), admissionBefore);
        QCOMPARE(rowsOf(f, recordQuery, {}), recordsBefore);
        QCOMPARE(records(f), (QStringList{"Z1/1/一/" + digest(body("1")), "Z2/1/二/" + digest(body("新")),
                                          "Z3/1/三/" + digest(body("3"))}));
    }

    void nothingChecked_data() { TestDatabase::addBackendRows(); }

    void nothingChecked()
    {
        DeskFixture f;
        QVERIFY2(f.isValid(), qPrintable(f.error()));
        Tfm_BrDCR form(nullptr, TDMod::DocumentContextOf(DMod), true);
        // The form is not shown here, so isVisible() would be false for any child. isVisibleTo
        // asks whether the panel would appear if the form did.
        QVERIFY(!form.findChild<QWidget *>("Panel3")->isVisibleTo(&form));
        // No file was loaded and no row checked, so the click has to end in the hint before any
        // work starts.
        button(form, "suiButton3")->click();
        QCOMPARE(f.program().messages().texts(), QStringList{"请先选择患者！"});
        QCOMPARE(f.program().messages().captions(), QStringList{"提示："});
    }
    void listButtons_data() { TestDatabase::addBackendRows(); }

    void listButtons()
    {
        DeskFixture f;
        QVERIFY2(f.isValid(), qPrintable(f.error()));
        Tfm_BrList list(nullptr, *DMod, ProgramProfile::current());
        list.show();
        QStringList seen;
        for (const char *name : {"suiImageButton10", "suiImageButton11"}) {
            // The watcher must be set before the click, since the click opens the dialog and the
            // callback is what closes it with reject(). Because the dialog is on screen at that
            // moment, isVisible() tells the modes apart: suiButton5, which loads a file, shows for
            // import alone.
            auto watch = whenShown("fm_BrDCR", [&seen](QWidget *w) {
                seen << w->windowTitle() + (w->findChild<QWidget *>("suiButton5")->isVisible() ? ":import" : ":export");
                static_cast<QDialog *>(w)->reject();
            });
            list.findChild<QPushButton *>(name)->click();
        }
        QCOMPARE(list.findChild<QPushButton *>("suiImageButton10")->text(), QString("导入患者"));
        QCOMPARE(list.findChild<QPushButton *>("suiImageButton11")->text(), QString("患者导出"));
        // Both buttons open the same dialog under the same title, so the suffix carries the
        // difference.
        QCOMPARE(seen, (QStringList{"患者导出导入:import", "患者导出导入:export"}));
    }
    void nurseExportByNumber_data() { TestDatabase::addBackendRows(); }

    void nurseExportByNumber()
    {
        // A nurse's desk in place of the default one, with two admissions of the same number and
        // one record in each.
        DeskFixture f("nursedesk");
        QVERIFY2(f.isValid(), qPrintable(f.error()));
        QVERIFY(addAdmission(f.database(), {"Z1", 1, "甲", "在院", "01", "D1"}));
        QVERIFY(addAdmission(f.database(), {"Z1", 2, "甲", "在院", "01", "D1"}));
        QVERIFY(addRecord(f, "Z1", 1, "一", body("1")) && addRecord(f, "Z1", 2, "二", body("2")));
        QTemporaryDir dir;
        {
            // The fourth argument selects the listing used for nurses, where the admission count
            // in column 6 is hidden.
            Tfm_BrDCR form(nullptr, TDMod::DocumentContextOf(DMod), false, true);
            QCOMPARE(button(form, "suiButton2")->text(), QString("全不选"));
            QVERIFY(form.findChild<QTreeWidget *>("ListView1")->isColumnHidden(6));
            QVERIFY(listed(form) > 0);
            form.findChild<QTreeWidget *>("ListView1")->topLevelItem(0)->setCheckState(0, Qt::Checked);
            Dialogs dialogs({dir.filePath("n.br")});
            button(form, "suiButton3")->click();
        }
        QCOMPARE(f.program().messages().texts(), QStringList{"导出成功！"});
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "nurse-file");
            db.setDatabaseName(dir.filePath("n.br"));
            QVERIFY(db.open());
            QSqlQuery q(db);
            // Two scalar subqueries give both counts in a single row. Both admissions of Z1 and
            // both records must be in the file.
            QVERIFY(q.exec("select (select count(*) from EMR_DOC_EMR_INFO), (select count(*) from EMR_BGBLB)") && q.next());
            QCOMPARE(q.value(0).toInt(), 2);
            QCOMPARE(q.value(1).toInt(), 2);
        }
        QSqlDatabase::removeDatabase("nurse-file");
    }

    // A record of the file that the database refuses takes the whole admission back: the admission it
    // was to replace keeps its row and its records.
    void failingRecordKeepsReplaced_data() { TestDatabase::addBackendRows(); }

    void failingRecordKeepsReplaced()
    {
        DeskFixture f;
        QVERIFY2(f.isValid(), qPrintable(f.error()));
        QVERIFY(addAdmission(f.database(), {"Z1", 1, "甲", "在院", "01", "D1"}));
        QVERIFY(addRecord(f, "Z1", 1, "一", body("1")) && addRecord(f, "Z1", 1, "二", body("2")));
        QTemporaryDir dir;
        const QString file = dir.filePath("甲.br");
        {
            Tfm_BrDCR form(nullptr, TDMod::DocumentContextOf(DMod), false);
            form.findChild<QComboBox *>("ComboBox1")->setCurrentIndex(0);
            button(form, "btnquery")->click();
            // The single admission is checked explicitly, and chkdel is not touched, so Z1 is
            // still in the database for the import to replace.
            checkOnly(form, "Z1", "1");
            Dialogs dialogs({file});
            button(form, "suiButton3")->click();
            QCOMPARE(f.program().messages().texts(), QStringList{"导出成功！"});
        }
        // Two records of one name: every row passes its checks, the database's unique index refuses.
        QCOMPARE(changeFile(file, "update EMR_BGBLB set BLMC = '一' where BLMC = '二'"), 1);
        // Name and body are changed after the export, so the rows in the database differ from the
        // file's and a replacement that was not taken back would be noticed.
        QVERIFY(f.database().exec("update EMR_DOC_EMR_INFO set PeopleName = '改' where ZhuYuanNo = 'Z1'"));
        QVERIFY(f.database().exec("update EMR_BGBLB set BLNR = :b where BLMC = '一'", {{":b", QByteArray("新")}}));
        const QStringList before = records(f);
        f.program().messages().clear();
        {
            // Yes permits the replacement, so the import gets as far as writing before the
            // duplicate name stops it.
            MessageRecorder yes(MessageButton::Yes);
            Tfm_BrDCR form(nullptr, TDMod::DocumentContextOf(DMod), true);
            Dialogs dialogs({file});
            button(form, "suiButton5")->click();
            QCOMPARE(listed(form), 1);
            button(form, "suiButton3")->click();
            QCOMPARE(yes.texts().first(), QString("已存在患者Z1,是否替换?"));
            QCOMPARE(yes.texts().last(), QString("导入失败！"));
        }
        QCOMPARE(f.value("Z1", 1, "PeopleName").toString(), QString("改"));
        QCOMPARE(records(f), before);
        // Comparing with before would also pass if both lists were empty. The size rules that out.
        QCOMPARE(records(f).size(), 2);
    }

    // Every replace question comes before anything is written; an admission the database refuses goes
    // back alone and is named, the others of the run come in.
    void failedAdmissionReportedOthersKept_data() { TestDatabase::addBackendRows(); }

    void failedAdmissionReportedOthersKept()
    {
        DeskFixture f;
        QVERIFY2(f.isValid(), qPrintable(f.error()));
        QVERIFY(addAdmission(f.database(), {"Z1", 1, "甲", "在院", "01", "D1"}));
        QVERIFY(addAdmission(f.database(), {"Z2", 1, "乙", "在院", "01", "D1"}));
        QVERIFY(addAdmission(f.database(), {"Z3", 1, "丙", "在院", "01", "D1"}));
        QVERIFY(addRecord(f, "Z1", 1, "一", body("1")) && addRecord(f, "Z2", 1, "二", body("2")) && addRecord(f, "Z3", 1, "三", body("3")));
        QTemporaryDir dir;
        const QString file = dir.filePath("三人.br");
        exportAll(file);
        QCOMPARE(f.program().messages().texts(), QStringList{"导出成功！"});
        // A second record of one name: every row passes its checks, the database's unique index refuses.
        QCOMPARE(changeFile(file, "insert into EMR_BGBLB (YwyNo, BLMC, ZYH, RuYuanCount, BLNR, CJR)"
                                  " select YwyNo, BLMC, ZYH, RuYuanCount, BLNR, CJR from EMR_BGBLB where BLMC = '二'"),
                 1);
        // Marks the remaining rows before Z3 is removed. Z1 and Z2 will then raise a replace
        // question, and Z3 comes in as new.
        QVERIFY(f.database().exec("update EMR_DOC_EMR_INFO set PeopleName = '改'"));
        QVERIFY(f.database().exec("delete from EMR_DOC_EMR_INFO where ZhuYuanNo = 'Z3'"));
        QVERIFY(f.database().exec("delete from EMR_BGBLB where ZYH = 'Z3'"));
        auto asked = std::make_shared<QStringList>();
        auto unchangedWhenAsked = std::make_shared<QStringList>();
        // The responder reads the database at the moment of each question. It holds the fixture by
        // reference, so it has to be removed before the fixture ends.
        MessageService::setResponder([&f, asked, unchangedWhenAsked](const MessageRequest &r) {
            *asked << r.text;
            // Joins the names of Z1 and Z2 as they stand: 改改 means neither is replaced yet. If Z1
            // were written before Z2 was asked about, the second entry would be 甲改.
            if (r.text.startsWith("已存在患者"))
                *unchangedWhenAsked << f.value("Z1", 1, "PeopleName").toString() + f.value("Z2", 1, "PeopleName").toString();
            return MessageButton::Yes;
        });
        {
            Tfm_BrDCR form(nullptr, TDMod::DocumentContextOf(DMod), true);
            Dialogs dialogs({file});
            button(form, "suiButton5")->click();
            QCOMPARE(listed(form), 3);
            button(form, "suiButton3")->click();
            QCOMPARE(form.result(), int(QDialog::Accepted));
        }
        // Clears the responder that refers to the fixture; the lists it filled stay alive through
        // the shared pointers here.
        MessageService::setResponder({});
        QCOMPARE(unchangedWhenAsked->size(), 2);
        QCOMPARE(*unchangedWhenAsked, (QStringList{"改改", "改改"}));
        QCOMPARE(asked->mid(0, 2), (QStringList{"已存在患者Z1,是否替换?", "已存在患者Z2,是否替换?"}));
        // No reason follows the name, unlike for rows refused by the import's own checks: here it
        // was the database that refused.
        QVERIFY(asked->contains("以下患者导入失败：乙(Z2)"));
        QCOMPARE(asked->last(), QString("导入完成：2 条，未导入 1 条"));
        QCOMPARE(f.value("Z1", 1, "PeopleName").toString(), QString("甲"));
        // The marker is still there, so Z2 went back to its old row although Z1 and Z3 were
        // written in the same run.
        QCOMPARE(f.value("Z2", 1, "PeopleName").toString(), QString("改"));
        QCOMPARE(f.value("Z3", 1, "PeopleName").toString(), QString("丙"));
        QCOMPARE(records(f), (QStringList{"Z1/1/一/" + digest(body("1")), "Z2/1/二/" + digest(body("2")), "Z3/1/三/" + digest(body("3"))}));
    }
    // What comes in is what went out, every column and every body byte for byte: bodies with zero
    // bytes and missing ones, texts with quotes, backslashes and placeholder-like words, times,
    // and an admission with more records than one insert takes.
    void importKeepsEveryValue_data() { TestDatabase::addBackendRows(); }

    void importKeepsEveryValue()
    {
        DeskFixture f;
        QVERIFY2(f.isValid(), qPrintable(f.error()));
        QVERIFY(addAdmission(f.database(), {"Z1", 1, "O'Brien \\ :p1", "出院", "01", "D1", "7", QDateTime({2026, 3, 4}, {5, 6, 7}),
                                            QDateTime({2026, 4, 5}, {6, 7, 8}), 1, "诊断'\"", "B1"}));
        QVERIFY(addAdmission(f.database(), {"Z2", 3, "乙", "在院", "01", "D1"}));
        const QDateTime made({2026, 1, 2}, {3, 4, 5});
        // Bodies that open; their bytes take every value, zeros among them.
        const QByteArray zeros = StoredBodies::random(30000, 5);
        // Guards the test data: without a zero byte in it, a body cut at the first zero would go
        // unnoticed.
        QVERIFY(zeros.contains('\0'));
        QByteArray all;
        // The values 0 to 255, repeated 40 times: 10240 bytes. Prefixes of it serve as Foot, so
        // for n = 1 that is a single zero byte and for n = 100 the bytes 0 to 99.
        for (int i = 0; i < 256 * 40; ++i)
            all.append(char(i % 256));
        const QString insert = "insert into EMR_BGBLB (YwyNo, BLLX, BLMC, JGBH, GSBH, ZYH, ZYCS, BLNR, ZSK, XGHJ, DYBZ, GDBZ,"
                               " GKBZ, QRBZ, SZQM, CJR, CJRQ, ZHXGR, ZHXGRQ, Head, Headimage, Foot, Footimage, RuYuanCount)"
                               " values (:ywy, 2, :name, 3, 4, :z, 5, :body, :zsk, :xghj, 1, 0, 1, 0, :szqm, '作者', :made,"
                               " :changer, :changed, :head, NULL, :foot, NULL, :c)";
        // Adds a record with its columns filled or set to NULL on purpose. Each n gets its own
        // item, 10 + n, which gives the records of an admission a definite order by YwyNo.
        auto addFull = [&](const QString &zyh, int count, int n, const QByteArray &body, const QVariant &zsk) {
            if (!addItem(f, 10 + n))
                return false;
            // Both %1 are replaced, so n = 3 gives the name 记录'3 :p3 \x41, with a quote, a
            // placeholder-like word and a backslash. An even n leaves SZQM NULL and an odd one
            // fills it. The change time is n seconds after the creation time, so times must be
            // kept to the second.
            return f.database().exec(insert, {{":ywy", 10 + n}, {":name", QString("记录'%1 :p%1 \\x41").arg(n)}, {":z", zyh},
                                              {":body", body}, {":zsk", zsk}, {":xghj", QByteArray("'\\x00'")},
                                              {":szqm", n % 2 ? QVariant(QString("签'名")) : QVariant()}, {":made", f.program().db().DateTimeValue(made)},
                                              {":changer", QString("改\"者")}, {":changed", f.program().db().DateTimeValue(made.addSecs(n))},
                                              {":head", QByteArray(1, '\x7f')}, {":foot", all.left(n)}, {":c", count}});
        };
        QVERIFY(addFull("Z1", 1, 1, zeros, QVariant()));
        QVERIFY(addFull("Z1", 1, 2, body("二"), StoredBodies::noElements("G2")));
        // A null body, which has to come back as NULL and not as an empty value; the last check
        // looks at this record.
        QVERIFY(addFull("Z1", 1, 3, QByteArray(), QByteArray()));
        // 45 records in one admission with bodies of 200 to 244 bytes. With the three of Z1 that
        // makes 48.
        for (int n = 0; n < 45; ++n)
            QVERIFY(addFull("Z2", 3, 100 + n, StoredBodies::random(200 + n, n), QVariant()));
        // Rows are matched by position before and after, so the order must be definite. The key
        // cannot serve for it, as it is left out of the comparison.
        const QString records = "select * from EMR_BGBLB order by ZYH, RuYuanCount, YwyNo";
        const QString admissions = "select * from EMR_DOC_EMR_INFO order by ZhuYuanNo, RuYuanCount";
        const QStringList recordKey{"bh"};
        // The key, and what the import sets for the signed-in user.
        const QStringList admissionKey{"bh", "zhuzhiyishenguid", "zhuzhiyishengname", "tagreciveunitid"};
        const QList<QVariantList> recordsBefore = rowsOf(f, records, recordKey);
        const QList<QVariantList> admissionsBefore = rowsOf(f, admissions, admissionKey);
        QCOMPARE(recordsBefore.size(), 48);
        QTemporaryDir dir;
        const QString file = dir.filePath("全部.br");
        exportAll(file);
        QCOMPARE(f.program().messages().texts(), QStringList{"导出成功！"});
        // Three values for each record, so the body of row i is at 3 * i. Index 0 is the body of
        // Z1's first record, the one with zero bytes.
        QByteArrayList fileBodies;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "full-file");
            db.setDatabaseName(file);
            QVERIFY(db.open());
            QSqlQuery q(db);
            QVERIFY(q.exec("select BLNR, ZSK, Foot from EMR_BGBLB order by ZYH, RuYuanCount, YwyNo"));
            while (q.next())
                fileBodies << q.value(0).toByteArray() << q.value(1).toByteArray() << q.value(2).toByteArray();
            // The query lets go of its result before the connection is closed; the block's end
            // then drops the handle.
            q = QSqlQuery();
            db.close();
        }
        QSqlDatabase::removeDatabase("full-file");
        QCOMPARE(fileBodies.size(), 3 * 48);
        QCOMPARE(fileBodies.at(0), zeros);
        QVERIFY(f.database().exec("delete from EMR_BGBLB"));
        QVERIFY(f.database().exec("delete from EMR_DOC_EMR_INFO"));
        {
            MessageRecorder ok(MessageButton::Ok);
            Tfm_BrDCR form(nullptr, TDMod::DocumentContextOf(DMod), true);
            Dialogs dialogs({file});
            button(form, "suiButton5")->click();
            QCOMPARE(listed(form), 2);
            button(form, "suiButton3")->click();
            // Equality with a single text also proves that no replace question was asked.
            QCOMPARE(ok.texts(), QStringList{"导入成功！"});
        }
        const QList<QVariantList> recordsAfter = rowsOf(f, records, recordKey);
        QCOMPARE(recordsAfter.size(), recordsBefore.size());
        // The sizes were compared just before, so at(i) stays in range. Comparing row by row stops
        // at the first record that differs.
        for (int i = 0; i < recordsBefore.size(); ++i)
            QCOMPARE(recordsAfter.at(i), recordsBefore.at(i));
        QCOMPARE(rowsOf(f, admissions, admissionKey), admissionsBefore);
        // Compares the bodies as bytes with what the file held, apart from the column values
        // above.
        TQuery bodies;
        f.program().db().ExecSql(bodies, "select BLNR, ZSK, Foot from EMR_BGBLB order by ZYH, RuYuanCount, YwyNo");
        QByteArrayList bodiesAfter;
        for (bodies.First(); !bodies.Eof(); bodies.Next())
            bodiesAfter << bodies.AsBytes("BLNR") << bodies.AsBytes("ZSK") << bodies.AsBytes("Foot");
        QCOMPARE(bodiesAfter, fileBodies);
        // Goes to the third row, the record of Z1 added without a body. The byte comparison cannot
        // settle this one, since Qt treats a null and an empty QByteArray as equal.
        bodies.Seek(2);
        QVERIFY(bodies.IsNull("BLNR"));
    }
};

// The class with Q_OBJECT is declared in this source and not in a header, so its moc output has to
// be included after it or the test would not link.
QTEST_MAIN(TestPatientExchange)
#include "test_patientexchange.moc"
