/*
 * Drives a Tfm_MbDaoCR through its named child widgets and compares what comes out: list rows,
 * message texts, log rows, files and table contents. A test first builds a TemplateFixture, which
 * must be valid before a dialog is made from DMod, then answers the file dialogs through a Dialogs
 * object that has to be alive when a button is clicked. Exports write into a temporary folder and
 * later steps of the same test import those files, so the blocks inside a test depend on their
 * order. Message and file dialog answers come from responders set through static calls, so the one
 * set last is the one in force.
 */
#include "tests/templates/templatefixture.h"
#include "tests/support/child.h"
#include "tests/support/storedbodies.h"

#include "core/datamodule/tdmod.h"
#include "core/db/tdatabase.h"
#include "core/db/tquery.h"
#include "document/filedialogs.h"
#include "templates/exchange/Frm_mbdaocr.h"
#include "templates/management/Frm_basembedt.h"
#include "templates/subtemplates/Frm_submbxj.h"

#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <algorithm>
#include <memory>

// The template export and import dialog driven by its controls: what each opening shows, the
// name, sex and tree queries, export to one file or one file per row with the log row, and import
// with the replace question held for the dialog's life, on both back ends.
class TestTemplateExchangeDialog : public QObject {
    Q_OBJECT

private:
    // Turns each list row into one string of its five columns, so a whole list compares in a
    // single QCOMPARE. With withChecks a "+" or "-" follows: "入院记录,否,通用,否,+" is a checked row
    // whose fifth column, the remark, is empty.
    static QStringList listed(Tfm_MbDaoCR &form, bool withChecks = false)
    {
        auto *list = child<QTreeWidget>(form, "ListView1");
        QStringList out;
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            QTreeWidgetItem *item = list->topLevelItem(i);
            QStringList texts;
            // The count is fixed at five because text() gives an empty string for a column without
            // data, which keeps the trailing comma that the expected strings contain.
            for (int c = 0; c < 5; ++c)
                texts << item->text(c);
            // The mark is joined to the text before it is streamed, as + binds tighter than <<. A
            // partly checked row would read "-".
            out << texts.join(",") + (withChecks ? (item->checkState(0) == Qt::Checked ? "+" : "-") : "");
        }
        return out;
    }
    static void checkOnly(Tfm_MbDaoCR &form, const QStringList &names)
    {
        auto *list = child<QTreeWidget>(form, "ListView1");
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            list->topLevelItem(i)->setCheckState(0, names.contains(list->topLevelItem(i)->text(0)) ? Qt::Checked
                                                                                                  : Qt::Unchecked);
    }
    // A stored body that opens, of about size bytes.
    static QByteArray bytes(int size, quint32 seed) { return StoredBodies::random(size / 3, seed); }

    // Answers the file dialogs with fixed paths and keeps what they were asked.
    struct Dialogs {
        // The responder keeps a pointer to this object, so a Dialogs must stay where it was built
        // and outlive the clicks it answers. An empty answer stands for a cancelled dialog.
        explicit Dialogs(QStringList answer)
            : answer(std::move(answer))
        {
            FileDialogs::setResponder([this](const FileDialogs::Request &r) {
                requests << r;
                // Needs this-> because the constructor's parameter has the same name, is not
                // captured and has already been moved from.
                return this->answer;
            });
        }
        // Takes the responder away with the object, so no later file dialog calls into a destroyed
        // one. Two Dialogs must not overlap, since the first to go would remove the other's
        // responder.
        ~Dialogs() { FileDialogs::setResponder({}); }
        QStringList answer;
        QList<FileDialogs::Request> requests;
    };

    // "name|body|BZ|Zhxgr|sex" of every template, sorted: the rows but their keys.
    static QStringList templateRows(TemplateFixture &f)
    {
        // gsbh is left out of the query because an import gives rows new keys. The body goes in as
        // its hash, which keeps a failed comparison readable, and YWHDNO is part of the row as
        // well.
        TQuery q;
        f.program().db().ExecSql(q, "select GsMc, GsRl, BZ, Zhxgr, SexFiter, YWHDNO from Emr_BlGSNew");
        QStringList out;
        for (q.First(); !q.Eof(); q.Next())
            out << QStringList{q.AsString("GsMc"), QString::number(qHash(q.AsBytes("GsRl"))), q.AsString("BZ"),
                               q.AsString("Zhxgr"), q.AsString("SexFiter"), q.AsString("YWHDNO")}
                       .join("|");
        // The query has no order clause, so sorting makes two snapshots comparable whatever order
        // the back end returns.
        out.sort();
        return out;
    }

private slots:
    void openings_data()
    {
        // One digit of "visible" stands for one control, 1 for shown and 0 for hidden. "0111" for
        // the sub-template export of doctordesk means no tree, but the filter, the open button and
        // the one-file-per-row box.
        QTest::addColumn<QString>("program");
        QTest::addColumn<int>("opening"); // 0 templates export, 1 templates import, 2 sub import, 3 sub export
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("visible"); // tree, filter, 打开模板, 导出成多个文件
        QTest::addColumn<QString>("clear");
        QTest::newRow("doctordesk/export") << "doctordesk" << 0 << "模板导出导入" << "1101" << "清  空";
        QTest::newRow("doctordesk/import") << "doctordesk" << 1 << "模板导出导入" << "0010" << "清  空";
        QTest::newRow("doctordesk/sub import") << "doctordesk" << 2 << "子模板导入" << "0010" << "清  空";
        QTest::newRow("doctordesk/sub export") << "doctordesk" << 3 << "子模板导出" << "0111" << "清  空";
        QTest::newRow("admindesk/export") << "admindesk" << 0 << "模板导出导入" << "1100" << "清  空";
        QTest::newRow("recorddesk/export") << "recorddesk" << 0 << "模板导出导入" << "1000" << "清  空";
        QTest::newRow("nursedesk/export") << "nursedesk" << 0 << "模板导出导入" << "1000" << "全不选";
        QTest::newRow("nursedesk/import") << "nursedesk" << 1 << "模板导出导入" << "0010" << "全不选";
    }

    // Builds the dialog through the constructor that fits the opening and compares its caption,
    // visible controls and clear button. The program name is what makes the same opening differ
    // between rows.
    void openings()
    {
        QFETCH(QString, program);
        QFETCH(int, opening);
        QFETCH(QString, caption);
        QFETCH(QString, visible);
        QFETCH(QString, clear);
        TemplateFixture f("sqlite", program);
        QVERIFY2(f.isValid(), qPrintable(f.error()));
        std::unique_ptr<Tfm_MbDaoCR> form;
        // The last argument picks import when true and export when false. The overloads that take
        // the number 1 before it open the sub-template form of the dialog, as the expected
        // captions show.
        switch (opening) {
        case 0: form = std::make_unique<Tfm_MbDaoCR>(nullptr, TDMod::DocumentContextOf(DMod), QString(), false); break;
        case 1: form = std::make_unique<Tfm_MbDaoCR>(nullptr, TDMod::DocumentContextOf(DMod), QString(), true); break;
        case 2: form = std::make_unique<Tfm_MbDaoCR>(nullptr, TDMod::DocumentContextOf(DMod), 1, QString(), true); break;
        default: form = std::make_unique<Tfm_MbDaoCR>(nullptr, TDMod::DocumentContextOf(DMod), QStringList{}, 1, QString(), false); break;
        }
        // isVisible() is false for a child of a window that has not been shown, so the form must
        // be shown before the digits are collected.
        form->show();
        QCOMPARE(form->windowTitle(), caption);
        QString shown;
        // The order of these names must match the order of the digits in the data rows.
        for (const char *name : {"TreeView1", "Panel7", "suiButton5", "check"})
            shown += form->findChild<QWidget *>(name)->isVisible() ? "1" : "0";
        QCOMPARE(shown, visible);
        QCOMPARE(child<QPushButton>(*form, "suiButton2")->text(), clear);
        // No key was handed over in any of these openings, so the list has to start empty, for
        // export as for import.
        QVERIFY(listed(*form).isEmpty());
    }

    void nothingChecked_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("message");
        QTest::newRow("doctordesk") << "doctordesk" << "请选择导入的模板！";
        QTest::newRow("admindesk") << "admindesk" << "请先选择模板！";
        QTest::newRow("nursedesk") << "nursedesk" << "请先选择模板！";
    }

    // Exporting with no row checked must end in a message before a file dialog is reached. The
    // wording depends on the program, the caption does not.
    void nothingChecked()
    {
        QFETCH(QString, program);
        QFETCH(QString, message);
        TemplateFixture f("sqlite", program);
        QVERIFY2(f.isValid(), qPrintable(f.error()));
        const int gsbh = f.addTemplate({"入院记录"});
        Tfm_MbDaoCR form(nullptr, TDMod::DocumentContextOf(DMod), QString::number(gsbh), false);
        // A template handed over by key arrives checked, so the clear button has to be pressed
        // first to get a list with nothing to export.
        child<QPushButton>(form, "suiButton2")->click();
        Dialogs dialogs({});
        child<QPushButton>(form, "suiButton3")->click();
        QCOMPARE(f.messages().texts(), QStringList{message});
        QCOMPARE(f.messages().captions(), QStringList{"提示："});
        // Dialogs records each request it answers, so an empty record shows that the check of the
        // list comes before the question for a path.
        QVERIFY(dialogs.requests.isEmpty());
    }

    void queries_data() { TestDatabase::addBackendRows(); }

    // Runs the name box, the sex boxes and the tree one after the other on the same dialog. Later
    // steps rely on the state left by earlier ones, such as the text in the name box and the boxes
    // already switched off.
    void queries()
    {
        QFETCH(QString, backend);
        TemplateFixture f(backend, "doctordesk");
        QVERIFY2(f.isValid(), qPrintable(f.error()));
        // The three rows differ in sex, which the list shows as 通用 for the default, 男 for 1 and 女
        // for 2. The third is also the personal template of another user, which the name query
        // shows and the tree does not.
        TemplateFixture::Template common("入院记录", 10, 0);
        TemplateFixture::Template male("男病程_记录", 11, 0);
        male.sex = 1;
        TemplateFixture::Template female("女病程记录", 10, 2);
        female.sex = 2;
        female.owner = "李医生";
        const int first = f.addTemplate(common);
        QVERIFY(first > 0 && f.addTemplate(male) > 0 && f.addTemplate(female) > 0);

        Tfm_MbDaoCR form(nullptr, TDMod::DocumentContextOf(DMod), QString::number(first), false);
        // The row given by key is listed checked, while rows found by a query come unchecked. An
        // export after a query therefore needs the rows checked first.
        QCOMPARE(listed(form, true), QStringList{"入院记录,否,通用,否,+"});
        auto *edit = child<QLineEdit>(form, "Edit1");
        // Changing the text runs the query by itself; no button is pressed before the list is
        // read.
        edit->setText("病程");
        QCOMPARE(listed(form, true), (QStringList{"男病程_记录,否,男,否,-", "女病程记录,否,女,否,-"}));
        // "_" is no wildcard.
        edit->setText(" 程_ ");
        // The blanks around the text are dropped. As a wildcard "_" would stand for any one
        // character, and "程_" would then also find 女病程记录, where 程 is followed by 记.
        QCOMPARE(listed(form), QStringList{"男病程_记录,否,男,否,"});
        // A sex box lists every template of the checked sexes, whatever the name box holds.
        child<QCheckBox>(form, "CheckBox2")->click();
        // The boxes start checked, so one click on CheckBox2 takes out the male template. 入院记录 is
        // back in the list although the name box still holds a text that does not match it.
        QCOMPARE(listed(form), (QStringList{"入院记录,否,通用,否,", "女病程记录,否,女,否,"}));
        child<QCheckBox>(form, "CheckBox1")->click();
        child<QCheckBox>(form, "CheckBox3")->click();
        // With all three boxes off no sex is left to list, so the result is empty and not a full
        // list.
        QVERIFY(listed(form).isEmpty());
        f.messages().clear();
        edit->clear();
        // Emptying the box gives no message of its own; the single text recorded comes from
        // pressing the query button with no name.
        child<QPushButton>(form, "suiButton7")->click();
        QCOMPARE(f.messages().texts(), QStringList{"模板名称不能为空！"});
        QCOMPARE(f.messages().captions(), QStringList{"提示"});

        // The tree: an item lists its templates; another user's personal one stays out.
        auto *tree = child<QTreeWidget>(form, "TreeView1");
        QCOMPARE(tree->topLevelItemCount(), 1);
        QCOMPARE(tree->topLevelItem(0)->text(0), QString("全部"));
        QTreeWidgetItem *item10 = nullptr;
        // The iterator visits items at all depths, which is needed because 首次病程 lies below the one
        // top-level item.
        for (QTreeWidgetItemIterator it(tree); *it; ++it)
            if ((*it)->text(0) == "首次病程")
                item10 = *it;
        QVERIFY(item10);
        // The handler is called directly with the item, so the test needs no mouse position. All
        // three sex boxes are still off here, so the row that appears also shows that the tree
        // query does not look at them.
        form.TreeView1Click(item10);
        QCOMPARE(listed(form, true), QStringList{"入院记录,否,通用,否,-"});
    }

    void templateRoundTrip_data() { TestDatabase::addBackendRows(); }

    // Exports templates, empties the table, imports them again and then imports over existing
    // rows. The files one.emr and both.emr made by the first blocks are the input of the later
    // ones.
    void templateRoundTrip()
    {
        QFETCH(QString, backend);
        TemplateFixture f(backend, "doctordesk");
        QVERIFY2(f.isValid(), qPrintable(f.error()));
        TemplateFixture::Template admission("入院记录", 10, 2);
        // A remark of 200 characters outside ASCII shows that long text comes through export and
        // import whole.
        admission.remark = QString(200, QChar(0x5907));
        TemplateFixture::Template course("病程记录", 11, 2);
        course.sex = 1;
        const int first = f.addTemplate(admission);
        const int second = f.addTemplate(course);
        QVERIFY(first > 0 && second > 0);
        // Gives the first template a body of about 120000 bytes, bound as a parameter because it
        // is binary. This must happen before the snapshot and the exports, which have to see the
        // same body.
        QVERIFY(f.database().exec("update Emr_BlGSNew set GsRl = :b where gsbh = :k",
                                  {{":b", bytes(120000, 7)}, {":k", first}}));
        // Taken before the first export and compared after the import into the emptied table.
        const QStringList before = templateRows(f);
        QTemporaryDir dir;

        // One template: its name is proposed; the log row names it.
        {
            Tfm_MbDaoCR form(nullptr, TDMod::DocumentContextOf(DMod), QString::number(first), false);
            Dialogs dialogs({dir.filePath("one.emr")});
            child<QPushButton>(form, "suiButton3")->click();
            QCOMPARE(dialogs.requests.size(), 1);
            QCOMPARE(dialogs.requests.at(0).fileName, QString("入院记录"));
            QCOMPARE(f.messages().texts(), QStringList{"导出成功！"});
            QVERIFY(f.program().logRows().join("\n").contains("|导出|[入院记录]|张医生|D1"));
            // The form still knows the keys it exported after the file is written, in the same
            // text form in which the key was handed in.
            QCOMPARE(form.exportKeys(), QStringList{QString::number(first)});
        }
        // Both, by name query: no name proposed, one file.
        {
            Tfm_MbDaoCR form(nullptr, TDMod::DocumentContextOf(DMod), QString(), false);
            child<QLineEdit>(form, "Edit1")->setText("记录");
            // Rows of a name query are unchecked, so this button checks them all before the
            // export.
            child<QPushButton>(form, "suiButton1")->click();
            Dialogs dialogs({dir.filePath("both.emr")});
            child<QPushButton>(form, "suiButton3")->click();
            QVERIFY(dialogs.requests.at(0).fileName.isEmpty());
            // The log puts each exported name in its own brackets with no separator, in the order
            // of the list.
            QVERIFY(f.program().logRows().join("\n").contains("|导出|[入院记录][病程记录]|"));
        }
        // A cancelled save dialog says nothing.
        {
            f.messages().clear();
            Tfm_MbDaoCR form(nullptr, TDMod::DocumentContextOf(DMod), QString::number(first), false);
            Dialogs dialogs({});
            child<QPushButton>(form, "suiButton3")->click();
            QVERIFY(f.messages().texts().isEmpty());
        }

        // Into an empty database: rows equal but the keys.
        QVERIFY(f.database().exec("delete from Emr_BlGSNew"));
        {
            f.messages().clear();
            Tfm_MbDaoCR form(nullptr, TDMod::DocumentContextOf(DMod), QString(), true);
            Dialogs dialogs({dir.filePath("both.emr")});
            child<QPushButton>(form, "suiButton5")->click();
            // Rows read from a file are checked from the start, unlike those of a query. The
            // remark fills the fifth column in front of the check mark.
            QCOMPARE(listed(form, true), (QStringList{"入院记录,否,通用,否," + admission.remark + "+",
                                                      "病程记录,否,男,否,+"}));
            child<QPushButton>(form, "suiButton3")->click();
            // The form was not run with exec(), but accepting a QDialog sets its result all the
            // same, so the outcome can be read after the click.
            QCOMPARE(form.result(), int(QDialog::Accepted));
            QCOMPARE(f.messages().texts(), QStringList{"导入成功！"});
            // The import log names the file and not the templates; the path stands there twice,
            // with two rows taken from that one file.
            QVERIFY(f.program().logRows().join("\n").contains("|导入|[" + dir.filePath("both.emr") + "][" +
                                                              dir.filePath("both.emr") + "]|"));
        }
        QCOMPARE(templateRows(f), before);

        // Again: the replace question, answered per row; "全部" holds for the dialog's life.
        auto asked = std::make_shared<QStringList>();
        auto answers = std::make_shared<QList<MessageButton>>(QList<MessageButton>{MessageButton::No, MessageButton::All});
        MessageService::setResponder([asked, answers](const MessageRequest &r) {
            *asked << r.text;
            // The prepared answers are used up in order. Once they are gone the reply is Ok, which
            // serves the closing message.
            return answers->isEmpty() ? MessageButton::Ok : answers->takeFirst();
        });
        // Marks the stored rows, so that a row still carrying 旧 after the import would be one that
        // was not replaced.
        QVERIFY(f.database().exec("update Emr_BlGSNew set BZ = '旧'"));
        {
            Tfm_MbDaoCR form(nullptr, TDMod::DocumentContextOf(DMod), QString(), true);
            // Two rows come from both.emr and one from one.emr. 入院记录 is refused with No, 病程记录 is
            // answered with All, and the second 入院记录, from one.emr, is then replaced without a
            // question.
            Dialogs dialogs({dir.filePath("both.emr"), dir.filePath("one.emr")});
            child<QPushButton>(form, "suiButton5")->click();
            QCOMPARE(listed(form).size(), 3);
            child<QPushButton>(form, "suiButton3")->click();
        }
        QCOMPARE(*asked, (QStringList{"已存在模板入院记录,是否替换?", "已存在模板病程记录,是否替换?", "导入成功！"}));
        QStringList owners;
        TQuery q;
        f.program().db().ExecSql(q, "select GsMc, Zhxgr, BZ from Emr_BlGSNew order by GsMc");
        for (q.First(); !q.Eof(); q.Next())
            owners << q.AsString("GsMc") + "|" + q.AsString("Zhxgr") + "|" + q.AsString("BZ");
        // Both remarks are the exported ones again. That of 入院记录 can only have come from one.emr,
        // because its row in both.emr was skipped.
        QCOMPARE(owners, (QStringList{"入院记录|张医生|" + admission.remark, "病程记录|张医生|"}));

        // Every row skipped: "导入失败！" and still OK.
        asked->clear();
        *answers = {MessageButton::No, MessageButton::No};
        {
            // A new dialog asks again although the one before was answered with All, so that
            // answer belongs to a dialog and not to the program.
            Tfm_MbDaoCR form(nullptr, TDMod::DocumentContextOf(DMod), QString(), true);
            Dialogs dialogs({dir.filePath("both.emr")});
            child<QPushButton>(form, "suiButton5")->click();
            child<QPushButton>(form, "suiButton3")->click();
            QCOMPARE(form.result(), int(QDialog::Accepted));
        }
        QCOMPARE(asked->last(), QString("导入失败！"));
        QCOMPARE(f.count("select count(*) from Emr_BlGSNew"), 2);
    }

    // A file of many rows goes in with one read and one import: only the checked rows, the bar
    // moving through them, a name met twice in the file replacing the row it wrote first.
    void importOfManyRows_data() { TestDatabase::addBackendRows(); }
    // Exports 151 templates, two of them with the same name, and imports 101 of them. It checks
    // the rows written, the single question asked and the course of the progress bar.
    void importOfManyRows()
    {
        QFETCH(QString, backend);
        TemplateFixture f(backend, "doctordesk");
        QVERIFY2(f.isValid(), qPrintable(f.error()));
        // The item number alternates between 10 and 11, so 模板7 gets 10 + 7 % 2 = 11. The extra 模板7
        // below uses 11 too and matches it in name and item.
        for (int i = 0; i < 150; ++i)
            QVERIFY(f.addTemplate({QString("模板%1").arg(i), 10 + i % 2, 2}) > 0);
        QVERIFY(f.addTemplate({"模板7", 11, 2}) > 0);
        // The highest key belongs to the row added last, so the remark tells the second 模板7 from
        // the first.
        QVERIFY(f.database().exec("update Emr_BlGSNew set BZ = 'second' where gsbh = (select max(gsbh) from Emr_BlGSNew)"));
        QTemporaryDir dir;
        {
            Tfm_MbDaoCR form(nullptr, TDMod::DocumentContextOf(DMod), QString(), false);
            child<QLineEdit>(form, "Edit1")->setText("模板");
            child<QPushButton>(form, "suiButton1")->click();
            Dialogs dialogs({dir.filePath("many.emr")});
            child<QPushButton>(form, "suiButton3")->click();
            QCOMPARE(f.messages().texts(), QStringList{"导出成功！"});
        }
        QVERIFY(f.database().exec("delete from Emr_BlGSNew"));
        f.messages().clear();
        Tfm_MbDaoCR form(nullptr, TDMod::DocumentContextOf(DMod), QString(), true);
        Dialogs dialogs({dir.filePath("many.emr")});
        child<QPushButton>(form, "suiButton5")->click();
        QCOMPARE(listed(form).size(), 151);
        QStringList unchecked;
        // Takes out 模板100 to 模板149, which is 50 rows, and leaves 151 - 50 = 101 checked. Names are
        // compared whole, so 模板10 stays checked.
        for (int i = 100; i < 150; ++i)
            unchecked << QString("模板%1").arg(i);
        auto *list = child<QTreeWidget>(form, "ListView1");
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            if (unchecked.contains(list->topLevelItem(i)->text(0)))
                list->topLevelItem(i)->setCheckState(0, Qt::Unchecked);
        auto *bar = child<QProgressBar>(form, "ProgressBar1");
        QList<int> values;
        // valueChanged fires just when the value differs from the one before, so the list holds
        // the real steps of the bar. It has to be connected before the import is started.
        connect(bar, &QProgressBar::valueChanged, bar, [&values](int value) { values << value; });
        // The second 模板7 of the file is asked about as an existing one.
        MessageRecorder answers(MessageButton::Yes);
        child<QPushButton>(form, "suiButton3")->click();
        QCOMPARE(answers.texts(), (QStringList{"已存在模板模板7,是否替换?", "导入成功！"}));
        // 101 rows are written, but the second 模板7 replaces the first, which leaves 100.
        QCOMPARE(f.count("select count(*) from Emr_BlGSNew"), 100);
        QCOMPARE(f.count("select count(*) from Emr_BlGSNew where GsMc = '模板7'"), 1);
        // The remark shows which of the two survived: the one that stands later in the file.
        QCOMPARE(f.count("select count(*) from Emr_BlGSNew where GsMc = '模板7' and BZ = 'second'"), 1);
        QCOMPARE(f.count("select count(*) from Emr_BlGSNew where GsMc = '模板120'"), 0);
        // Over the checks and the writes of the 101 checked rows, one step each.
        QVERIFY(values.size() > 100);
        // The last value is left out of the comparison, so the bar may fall back once the work is
        // over.
        QVERIFY(std::is_sorted(values.begin(), values.end() - 1));
        // Two passes over 101 rows give 2 * 101 = 202 as the highest value.
        QCOMPARE(*std::max_element(values.begin(), values.end()), 202);
    }

    void subTemplatesPerFile_data() { TestDatabase::addBackendRows(); }

    // Exports two sub-templates into a folder as separate files, removes them and imports both
    // files in one go. A third one in another department must stay out of the list.
    void subTemplatesPerFile()
    {
        QFETCH(QString, backend);
        TemplateFixture f(backend, "doctordesk");
        QVERIFY2(f.isValid(), qPrintable(f.error()));
        QVERIFY(f.addSubTemplate({"000001", 1, "查体", "内科", "首次病程", 0, ""}));
        QVERIFY(f.addSubTemplate({"000002", 1, "护理", "内科", "首次病程", 0, ""}));
        QVERIFY(f.addSubTemplate({"000003", 1, "其他科", "外科", "首次病程", 0, ""}));
        // Each row gets its own name as remark, so the last count of the test can tell whether a
        // remark came back with the right row.
        QVERIFY(f.database().exec("update EMR_SUBMB set SUBMB = :b, BZ = SUBMBMC", {{":b", bytes(5000, 3)}}));
        QTemporaryDir dir;
        {
            Tfm_MbDaoCR form(nullptr, TDMod::DocumentContextOf(DMod), QStringList{"000001", "000002"}, 1, "000001", false);
            QCOMPARE(listed(form, true), (QStringList{"查体,是,通用,否,查体+", "护理,是,通用,否,护理+"}));
            // The name query keeps to the user's department.
            child<QLineEdit>(form, "Edit1")->setText("");
            QCOMPARE(listed(form).size(), 2);
            child<QPushButton>(form, "suiButton1")->click();
            // With this box checked the export asks for a folder instead of a file name, so the
            // prepared answer is a directory.
            child<QCheckBox>(form, "check")->setChecked(true);
            Dialogs dialogs({dir.path()});
            child<QPushButton>(form, "suiButton3")->click();
            // One question for the folder is enough for both files.
            QCOMPARE(dialogs.requests.size(), 1);
            QCOMPARE(dialogs.requests.at(0).caption, QString("导出子模板到:"));
            QCOMPARE(f.messages().texts(), QStringList{"导出成功！"});
        }
        // The files are named after the templates with the ending .subemr. They are sorted because
        // the expected list is in code point order, 护 before 查.
        QStringList files = QDir(dir.path()).entryList(QDir::Files);
        files.sort();
        QCOMPARE(files, (QStringList{"护理.subemr", "查体.subemr"}));
        // Sub-template exports name nothing in the log.
        QVERIFY(f.program().logRows().join("\n").contains("|导出||张医生|D1"));

        // Removes just the user's department, so the import meets no existing names and asks
        // nothing.
        QVERIFY(f.database().exec("delete from EMR_SUBMB where ksName = '内科'"));
        {
            f.messages().clear();
            Tfm_MbDaoCR form(nullptr, TDMod::DocumentContextOf(DMod), 1, QString(), true);
            Dialogs dialogs({dir.filePath("护理.subemr"), dir.filePath("查体.subemr")});
            child<QPushButton>(form, "suiButton5")->click();
            QCOMPARE(listed(form).size(), 2);
            child<QPushButton>(form, "suiButton3")->click();
            QCOMPARE(f.messages().texts(), QStringList{"导入成功！"});
        }
        // Comparing the remark with the name shows that both rows came back with their own data
        // and in the right department.
        QCOMPARE(f.count("select count(*) from EMR_SUBMB where ksName = '内科' and BZ = SUBMBMC"), 2);
    }
    // What the import says when rows were left out: the rows named with the reason, then
    // "导入完成：n 条，未导入 m 条" when some came in and "导入失败！" when none did; never "导入成功！".
    void importCounts_data()
    {
        // This adds the backend column first, so each row below has to stream the back end before
        // its other values.
        TestDatabase::addBackendColumn();
        QTest::addColumn<QStringList>("damaged");  // templates of the file whose body is cut short
        QTest::addColumn<QStringList>("refusedByDatabase");
        // Compared as the start of the message. The third case stops after 保存失败： because the
        // wording of the database's refusal differs between back ends.
        QTest::addColumn<QString>("named");
        QTest::addColumn<QString>("last");
        QTest::addColumn<QStringList>("stored");
        for (const QString &b : TestDatabase::backendNames()) {
            QTest::addRow("%s one refused by its check", qPrintable(b))
                << b << QStringList{"病程记录"} << QStringList() << "以下模板未导入：病程记录（GsRl 正文无法打开）"
                << "导入完成：1 条，未导入 1 条" << QStringList{"入院记录"};
            QTest::addRow("%s every row refused", qPrintable(b))
                << b << QStringList{"入院记录", "病程记录"} << QStringList()
                << "以下模板未导入：入院记录（GsRl 正文无法打开）、病程记录（GsRl 正文无法打开）" << "导入失败！"
                << QStringList();
            // The rows of one file go in one transaction: the database's refusal of one takes both back.
            QTest::addRow("%s one refused by the database", qPrintable(b))
                << b << QStringList() << QStringList{"病程记录"} << "以下模板未导入：入院记录（保存失败："
                << "导入失败！" << QStringList();
        }
    }

    // Exports two templates, then spoils either the file or the table, and imports. Cutting a body
    // short makes the dialog's own check refuse the row, while a trigger makes the insert itself
    // fail.
    void importCounts()
    {
        QFETCH(QString, backend);
        QFETCH(QStringList, damaged);
        QFETCH(QStringList, refusedByDatabase);
        QFETCH(QString, named);
        QFETCH(QString, last);
        QFETCH(QStringList, stored);
        TemplateFixture f(backend, "doctordesk");
        QVERIFY2(f.isValid(), qPrintable(f.error()));
        QVERIFY(f.addTemplate({"入院记录", 10, 2}) > 0);
        QVERIFY(f.addTemplate({"病程记录", 11, 2}) > 0);
        QTemporaryDir dir;
        const QString file = dir.filePath("both.emr");
        {
            Tfm_MbDaoCR form(nullptr, TDMod::DocumentContextOf(DMod), QString(), false);
            child<QLineEdit>(form, "Edit1")->setText("记录");
            child<QPushButton>(form, "suiButton1")->click();
            Dialogs dialogs({file});
            child<QPushButton>(form, "suiButton3")->click();
            QCOMPARE(f.messages().texts(), QStringList{"导出成功！"});
        }
        {
            // The exported file is itself an SQLite database. It is opened under a connection name
            // of its own, so the connections of the fixture are left alone.
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "damaged");
            db.setDatabaseName(file);
            QVERIFY(db.open());
            QSqlQuery q(db);
            for (const QString &name : damaged) {
                // Half of the body is kept, so the row can still be read and listed while its body
                // no longer opens.
                QVERIFY(q.prepare("update Emr_BlGSNew set GsRl = substr(GsRl, 1, length(GsRl) / 2) where GsMc = ?"));
                q.addBindValue(name);
                QVERIFY(q.exec());
                // Proves that the name was found in the file; otherwise the import would succeed
                // for the wrong reason.
                QCOMPARE(q.numRowsAffected(), 1);
            }
            // Qt wants no query or database object to use a connection when it is removed, so both
            // are reset before removeDatabase.
            q = QSqlQuery();
            db.close();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase("damaged");
        }
        QVERIFY(f.database().exec("delete from Emr_BlGSNew"));
        for (const QString &name : refusedByDatabase) {
            // A refusal no check of the rows foresees.
            if (f.database().isSqlite()) {
                QVERIFY(f.database().exec("create trigger refuse_one before insert on Emr_BlGSNew when new.GsMc = '"
                                          + name + "' begin select raise(abort, '不收'); end"));
            } else {
                QVERIFY(f.database().exec("create function refuse_one() returns trigger language plpgsql as $$ begin if"
                                          " new.GsMc = '" + name + "' then raise exception '不收'; end if; return new; end $$"));
                QVERIFY(f.database().exec("create trigger refuse_one before insert on Emr_BlGSNew for each row"
                                          " execute function refuse_one()"));
            }
        }
        f.messages().clear();
        {
            Tfm_MbDaoCR form(nullptr, TDMod::DocumentContextOf(DMod), QString(), true);
            Dialogs dialogs({file});
            child<QPushButton>(form, "suiButton5")->click();
            // A damaged row is listed like a sound one; the body is checked when the import runs.
            QCOMPARE(listed(form).size(), 2);
            child<QPushButton>(form, "suiButton3")->click();
        }
        // The database's own refusal is told by the database object first.
        const QStringList texts = f.messages().texts();
        // Two messages are expected, the named rows and the result, and a third in front when the
        // database refused.
        QVERIFY2(texts.size() == (refusedByDatabase.isEmpty() ? 2 : 3), qPrintable(texts.join('\n')));
        // Counted from the end, so the same line fits both message counts.
        QVERIFY2(texts.at(texts.size() - 2).startsWith(named), qPrintable(texts.join('\n')));
        QCOMPARE(texts.last(), last);
        QStringList names;
        TQuery q;
        f.program().db().ExecSql(q, "select GsMc from Emr_BlGSNew order by GsMc");
        for (q.First(); !q.Eof(); q.Next())
            names << q.AsString("GsMc");
        QCOMPARE(names, stored);
    }

    // doctordesk, recorddesk and nursedesk close the dialog with OK after an import; admindesk and
    // warddesk keep it open, its list as it was, for another file.
    void importEnds_data()
    {
        // The column "ends" is true where a finished import closes the dialog.
        QTest::addColumn<QString>("program");
        QTest::addColumn<bool>("ends");
        QTest::newRow("doctordesk") << "doctordesk" << true;
        QTest::newRow("admindesk") << "admindesk" << false;
        QTest::newRow("warddesk") << "warddesk" << false;
        QTest::newRow("recorddesk") << "recorddesk" << true;
        QTest::newRow("nursedesk") << "nursedesk" << true;
    }

    // Imports one file under each program and looks at whether the dialog is still open. The
    // temporary folder is declared first because the file has to outlive the fixture that wrote
    // it.
    void importEnds()
    {
        QFETCH(QString, program);
        QFETCH(bool, ends);
        QTemporaryDir dir;
        const QString file = dir.filePath("one.emr");
        {
            // The file is made under doctordesk for all rows, so they differ just in the importing
            // program. This fixture is gone before the one under test is built.
            TemplateFixture d("sqlite", "doctordesk");
            QVERIFY2(d.isValid(), qPrintable(d.error()));
            const int gsbh = d.addTemplate({"入院记录", 10, 2});
            Tfm_MbDaoCR form(nullptr, TDMod::DocumentContextOf(DMod), QString::number(gsbh), false);
            Dialogs dialogs({file});
            child<QPushButton>(form, "suiButton3")->click();
            QCOMPARE(d.messages().texts(), QStringList{"导出成功！"});
            QCOMPARE(d.messages().requests().last().icon, MessageIcon::Information);
        }
        TemplateFixture f("sqlite", program);
        QVERIFY2(f.isValid(), qPrintable(f.error()));
        Tfm_MbDaoCR form(nullptr, TDMod::DocumentContextOf(DMod), QString(), true);
        // Without this the later isVisible() would be false in all cases and say nothing about
        // closing.
        form.show();
        Dialogs dialogs({file});
        child<QPushButton>(form, "suiButton5")->click();
        QCOMPARE(listed(form, true).size(), 1);
        child<QPushButton>(form, "suiButton3")->click();
        QCOMPARE(f.messages().texts(), QStringList{"导入成功！"});
        QCOMPARE(f.messages().requests().last().icon, MessageIcon::Information);
        QCOMPARE(f.count("select count(*) from Emr_BlGSNew where GsMc = '入院记录'"), 1);
        QCOMPARE(form.isVisible(), !ends);
        // A dialog that was not closed keeps the result 0 it started with.
        QCOMPARE(form.result(), ends ? int(QDialog::Accepted) : 0);
        // The list is the same whether or not the form was closed, since closing hides the form
        // and leaves its rows in place.
        QCOMPARE(listed(form, true).size(), 1);
    }

    // Checks that the two forms that offer export and import open the dialog with the right
    // arguments. Four buttons are pressed, and what each dialog showed is collected in order.
    void openers()
    {
        TemplateFixture f("sqlite", "doctordesk");
        QVERIFY2(f.isValid(), qPrintable(f.error()));
        QVERIFY(f.addTemplate({"入院记录", 10, 2}) > 0);
        QVERIFY(f.addSubTemplate({"000001", 0, "已有的", "内科", "首次病程", 0, ""}));
        QStringList seen;
        // Has to be called before each click, because the dialog is read and rejected while it is
        // open. The result is kept in a variable until the click is over.
        auto watch = [&seen] {
            return whenShown("fm_MbDaoCR", [&seen](QWidget *w) {
                auto *dialog = static_cast<Tfm_MbDaoCR *>(w);
                // Builds "caption:rows", with ":open" added when the open button is visible.
                // "模板导出导入::open" is thus an import that starts with an empty list.
                seen << dialog->windowTitle() + ":" + listed(*dialog).join(";")
                            + (dialog->findChild<QWidget *>("suiButton5")->isVisible() ? ":open" : "");
                dialog->reject();
            });
        };
        {
            Tfm_BaseMbEdt form(nullptr, TDMod::DocumentContextOf(DMod));
            form.show();
            auto *tree = child<QTreeWidget>(form, "TreeView1");
            // The template is a personal one, so this root must be current before the grid has a
            // row to export.
            for (int i = 0; i < tree->topLevelItemCount(); ++i)
                if (tree->topLevelItem(i)->text(0) == "个人模板")
                    tree->setCurrentItem(tree->topLevelItem(i));
            auto *grid = child<QTableView>(form, "DBGridEh1");
            QCOMPARE(grid->model()->rowCount(), 1);
            grid->setCurrentIndex(grid->model()->index(0, 0));
            auto exportWatch = watch();
            child<QPushButton>(form, "suiButton6")->click();
            auto importWatch = watch();
            child<QPushButton>(form, "suiButton5")->click();
        }
        {
            TFm_SubMbXj form(nullptr, TDMod::DocumentContextOf(DMod));
            form.show();
            // The export takes the checked items of this tree, so the one sub-template is looked
            // up by name and checked first.
            for (QTreeWidgetItemIterator it(child<QTreeWidget>(form, "RzCheckTree")); *it; ++it)
                if ((*it)->text(0) == "已有的")
                    (*it)->setCheckState(0, Qt::Checked);
            auto exportWatch = watch();
            child<QPushButton>(form, "btn2")->click();
            auto importWatch = watch();
            child<QPushButton>(form, "btn3")->click();
        }
        QCOMPARE(seen, (QStringList{"模板导出导入:入院记录,否,通用,否,", "模板导出导入::open",
                                    "子模板导出:已有的,是,通用,否,:open", "子模板导入::open"}));
    }
};

QTEST_MAIN(TestTemplateExchangeDialog)
#include "test_templateexchangedialog.moc"
