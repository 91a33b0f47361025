/*
 * Exports templates to a file, changes the stored rows, imports the file again through the
 * exchange dialog and looks at which side won. The remark BZ carries the answer: it reads 文件里的 in
 * the file and 库里的 in the database, so its value after the import shows whether the row was
 * replaced. The message texts are compared as well, because a refused template is named without a
 * question while a replaceable one is asked about.
 */
#include "tests/templates/templatefixture.h"

#include "core/datamodule/tdmod.h"
#include "core/db/tdatabase.h"
#include "core/db/tquery.h"
#include "document/filedialogs.h"
#include "document/services/cemr.h"
#include "templates/exchange/Frm_mbdaocr.h"

#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <memory>

// Which existing templates and sub-templates an import may replace: in doctordesk only the user's own
// personal ones (the rule of "修改模板"), elsewhere any, through the exchange dialog on both back ends.
class TestImportRights : public QObject {
    Q_OBJECT

private:
    // Answers each file dialog with the same paths for as long as it lives. The responder is set
    // through a static call and so outlasts any one test; the destructor clears it, and an early
    // return from a failed check does so too.
    struct Dialogs {
        explicit Dialogs(QStringList answer)
        {
            FileDialogs::setResponder([answer](const FileDialogs::Request &) { return answer; });
        }
        ~Dialogs() { FileDialogs::setResponder({}); }
    };

    // The responder must still be alive during both clicks, so it is created here and not by the
    // caller.
    static void run(Tfm_MbDaoCR &form, const QString &file)
    {
        Dialogs dialogs({file});
        form.findChild<QPushButton *>("suiButton5")->click();
        form.findChild<QPushButton *>("suiButton3")->click();
    }

private slots:
    void templates_data()
    {
        TestDatabase::addBackendColumn();
        QTest::addColumn<QString>("program");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("owner");
        QTest::addColumn<bool>("replaced");
        for (const QString &b : TestDatabase::backendNames()) {
            // For templates kind 2 is personal, 0 standard and 1 specialty. The owner decides only
            // in the personal rows; the standard and specialty rows carry the same owner as the
            // replaceable one and are refused.
            QTest::newRow(qPrintable(b + "/own personal")) << b << "doctordesk" << 2 << "张医生" << true;
            QTest::newRow(qPrintable(b + "/foreign personal")) << b << "doctordesk" << 2 << "李医生" << false;
            QTest::newRow(qPrintable(b + "/standard")) << b << "doctordesk" << 0 << "张医生" << false;
            QTest::newRow(qPrintable(b + "/specialty")) << b << "doctordesk" << 1 << "张医生" << false;
            QTest::newRow(qPrintable(b + "/admindesk standard")) << b << "admindesk" << 0 << "李医生" << true;
        }
    }

    void templates()
    {
        QFETCH(QString, backend);
        QFETCH(QString, program);
        QFETCH(int, kind);
        QFETCH(QString, owner);
        QFETCH(bool, replaced);
        TemplateFixture f(backend, program);
        QVERIFY2(f.isValid(), qPrintable(f.error()));
        TemplateFixture::Template admission("入院记录", 10, kind);
        admission.owner = owner;
        admission.remark = "文件里的";
        // The key is kept because the row stays in the table throughout, and its values are read
        // by it after the import.
        const int key = f.addTemplate(admission);
        TemplateFixture::Template course("病程记录", 10, 2);
        QVERIFY(key > 0 && f.addTemplate(course) > 0);
        QTemporaryDir dir;
        const QString file = dir.filePath("all.emr");
        {
            CEmr emr(TDMod::DocumentContextOf(DMod));
            TQuery all;
            f.program().db().ExecSql(all, "select * from Emr_BlGSNew order by gsbh");
            Dialogs dialogs({file});
            QCOMPARE(emr.ExportTemplates(all, nullptr, QString(), 0), 0);
        }
        // With 病程记录 gone from the database, the file holds one template that exists and one that
        // is new. The new one must arrive even when the other is refused.
        QVERIFY(f.database().exec("delete from Emr_BlGSNew where GsMc = '病程记录'"));
        QVERIFY(f.database().exec("update Emr_BlGSNew set BZ = '库里的'"));
        f.messages().clear();
        {
            // Answers the replace question with Yes, so a row that keeps its old remark was
            // refused by the rule and not by the user.
            MessageRecorder yes(MessageButton::Yes);
            Tfm_MbDaoCR form(nullptr, TDMod::DocumentContextOf(DMod), QString(), true);
            run(form, file);
            const QString question = "已存在模板入院记录,是否替换?";
            // A refusal does not spoil the run: one template was written, which is enough for
            // 导入成功！.
            QCOMPARE(yes.texts(), replaced ? (QStringList{question, "导入成功！"})
                                           : (QStringList{"不能替换模板入院记录", "导入成功！"}));
        }
        QCOMPARE(f.value(key, "BZ").toString(), replaced ? QString("文件里的") : QString("库里的"));
        QCOMPARE(f.value(key, "kind").toInt(), kind);
        // The other template of the file came in either way.
        TQuery count;
        f.program().db().ExecSql(count, "select count(*) as n from Emr_BlGSNew");
        QCOMPARE(count.AsInteger("n"), 2);

        // A file whose only template is refused imports nothing: "导入失败！".
        if (!replaced) {
            QVERIFY(f.database().exec("delete from Emr_BlGSNew where GsMc = '病程记录'"));
            CEmr emr(TDMod::DocumentContextOf(DMod));
            TQuery one;
            // Only 入院记录 is left now, so the exported file holds nothing that may be written.
            f.program().db().ExecSql(one, "select * from Emr_BlGSNew");
            const QString single = dir.filePath("one.emr");
            {
                Dialogs dialogs({single});
                QCOMPARE(emr.ExportTemplates(one, nullptr, QString(), 0), 0);
            }
            MessageRecorder yes(MessageButton::Yes);
            Tfm_MbDaoCR form(nullptr, TDMod::DocumentContextOf(DMod), QString(), true);
            run(form, single);
            QCOMPARE(yes.texts(), (QStringList{"不能替换模板入院记录", "导入失败！"}));
            // The dialog closes as accepted even though the import failed.
            QCOMPARE(form.result(), int(QDialog::Accepted));
        }
    }

    void subTemplates_data()
    {
        TestDatabase::addBackendColumn();
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("ownerCard");
        QTest::addColumn<bool>("replaced");
        for (const QString &b : TestDatabase::backendNames()) {
            // Here kind 1 is personal, 0 the department's and 2 hospital-wide, unlike templates,
            // where 2 is personal. Ownership goes by the card number in yhNO and not by a name.
            QTest::newRow(qPrintable(b + "/own personal")) << b << 1 << "D1" << true;
            QTest::newRow(qPrintable(b + "/foreign personal")) << b << 1 << "D2" << false;
            QTest::newRow(qPrintable(b + "/department standard")) << b << 0 << "D1" << false;
            QTest::newRow(qPrintable(b + "/hospital-wide")) << b << 2 << "" << false;
        }
    }

    void subTemplates()
    {
        QFETCH(QString, backend);
        QFETCH(int, kind);
        QFETCH(QString, ownerCard);
        QFETCH(bool, replaced);
        TemplateFixture f(backend, "doctordesk");
        QVERIFY2(f.isValid(), qPrintable(f.error()));
        QVERIFY(f.addSubTemplate({"000001", kind, "查体", "内科", "首次病程", 0, ""}));
        // addSubTemplate is given no owner card, so it is set here, before the export, together
        // with the remark that marks the file's copy.
        QVERIFY(f.database().exec("update EMR_SUBMB set yhNO = :card, BZ = '文件里的'", {{":card", ownerCard}}));
        QTemporaryDir dir;
        const QString file = dir.filePath("查体.subemr");
        {
            CEmr emr(TDMod::DocumentContextOf(DMod));
            TQuery all;
            f.program().db().ExecSql(all, "select * from EMR_SUBMB");
            Dialogs dialogs({file});
            QCOMPARE(emr.ExportTemplates(all, nullptr, QString(), 1), 0);
        }
        QVERIFY(f.database().exec("update EMR_SUBMB set BZ = '库里的'"));
        f.messages().clear();
        {
            MessageRecorder yes(MessageButton::Yes);
            // The additional argument 1 makes the dialog work on sub-templates.
            Tfm_MbDaoCR form(nullptr, TDMod::DocumentContextOf(DMod), 1, QString(), true);
            run(form, file);
            // The file has a single row, so refusing it leaves nothing imported and the whole run
            // reports failure.
            QCOMPARE(yes.texts(), replaced ? (QStringList{"已存在模板查体,是否替换?", "导入成功！"})
                                           : (QStringList{"不能替换模板查体", "导入失败！"}));
        }
        QCOMPARE(f.subValue("000001", "BZ").toString(), replaced ? QString("文件里的") : QString("库里的"));
        TQuery count;
        f.program().db().ExecSql(count, "select count(*) as n from EMR_SUBMB");
        // One row in either case: a replacement overwrites the existing row and adds none.
        QCOMPARE(count.AsInteger("n"), 1);
    }
};

QTEST_MAIN(TestImportRights)
#include "test_importrights.moc"
