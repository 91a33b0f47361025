/*
 * Drives a Tfm_BaseMbEdt by choosing a root in its tree, then a row in its grid, then pressing a
 * button or calling a menu handler. That order matters, because the grid is filled from the chosen
 * root and the actions work on the current row. Results are read from the message recorder, the
 * log rows and the tables. Most tests start from the five templates of addRows, whose owners,
 * items and remarks are chosen so that the rules under test give different results for them.
 */
#include "tests/templates/templatefixture.h"
#include "tests/support/child.h"

#include "core/datamodule/tdmod.h"
#include "core/db/tdatabase.h"
#include "core/db/tquery.h"
#include "templates/management/Frm_basembedt.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

// Template management driven by its controls: the owner check of 修改, 删除 and 编辑, the name
// search, template sets, the default template, the template-set setting and the log rows.
class TestTemplateManagement : public QObject {
    Q_OBJECT

private:
    // Reads the first column of the grid from top to bottom, so the position of a name in the
    // result is also its row in the grid.
    static QStringList names(Tfm_BaseMbEdt &form)
    {
        auto *model = qobject_cast<QStandardItemModel *>(child<QTableView>(form, "DBGridEh1")->model());
        QStringList shown;
        for (int r = 0; r < model->rowCount(); ++r)
            shown << model->index(r, 0).data().toString();
        return shown;
    }
    // Looks at top-level items alone. Making one current lets the form load the grid, so call this
    // before selectRow; false means the program has no such root.
    static bool selectRoot(Tfm_BaseMbEdt &form, const QString &root)
    {
        auto *tree = child<QTreeWidget>(form, "TreeView1");
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            if (tree->topLevelItem(i)->text(0) == root) {
                tree->setCurrentItem(tree->topLevelItem(i));
                return true;
            }
        return false;
    }
    // Takes the first row with that name. When it is not listed the current row stays as it was
    // and the result is false, so callers wrap the call in QVERIFY.
    static bool selectRow(Tfm_BaseMbEdt &form, const QString &name)
    {
        auto *grid = child<QTableView>(form, "DBGridEh1");
        const int row = names(form).indexOf(name);
        if (row >= 0)
            grid->setCurrentIndex(grid->model()->index(row, 0));
        return row >= 0;
    }
    // Stores two personal templates of different users and three standard ones. 标准一 and 标准二 share
    // item 10 while 标准三 has item 11, and the first and third carry the remark 默认 that marks a
    // default.
    static bool addRows(TemplateFixture &f)
    {
        TemplateFixture::Template own("张的个人", 10, 2);
        TemplateFixture::Template other("李的个人", 10, 2);
        other.owner = "李医生";
        TemplateFixture::Template standard("标准一", 10, 0);
        standard.remark = "默认";
        TemplateFixture::Template second("标准二", 10, 0);
        second.remark = "自带备注";
        TemplateFixture::Template third("标准三", 11, 0);
        third.remark = "默认";
        for (const auto &t : {own, other, standard, second, third})
            if (f.addTemplate(t) == 0)
                return false;
        // Designing one opens an empty page.
        return f.database().exec("update Emr_BlGSNew set GsRl = null")
               && f.database().exec("insert into Emr_KbMbSet (kbno, mbno) select '01', gsbh from Emr_BlGSNew "
                                    "where GsMc = '李的个人'");
    }

private slots:
    void ownerCheck_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("root");
        QTest::addColumn<QString>("row");
        // suiButton2 is for 修改, suiButton3 for 删除 and suiButton4 for 编辑, as the refusal texts
        // show.
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("refusal"); // "" when the action goes ahead
        for (const QString &b : TestDatabase::backendNames()) {
            // Starts a row with its back end already streamed and returns its address, so a line
            // below dereferences it and adds the other five values. The back end in the tag keeps
            // tags distinct.
            auto row = [&](const char *tag) { return &(QTest::newRow(qPrintable(b + ": " + tag)) << b); };
            *row("change own") << "doctordesk" << "个人模板" << "张的个人" << "suiButton2" << "";
            *row("change standard") << "doctordesk" << "标准模板" << "标准一" << "suiButton2"
                                    << "对不起，您只有修改个人模板的权限！";
            *row("change another's in the set") << "doctordesk" << "本科模板套餐" << "李的个人" << "suiButton2"
                                                << "对不起，您只有修改个人模板的权限！";
            *row("delete standard") << "doctordesk" << "标准模板" << "标准一" << "suiButton3"
                                    << "对不起，您只有删除个人模板的权限！";
            *row("design another's") << "doctordesk" << "本科模板套餐" << "李的个人" << "suiButton4"
                                     << "对不起，您只有编辑个人模板的权限！";
            *row("design own") << "doctordesk" << "个人模板" << "张的个人" << "suiButton4" << "";
            *row("nothing chosen") << "doctordesk" << "" << "" << "suiButton2" << "请先选择模板！";
            *row("admindesk changes a standard one") << "admindesk" << "标准模板" << "标准一" << "suiButton2" << "";
        }
    }
    // Presses one action button and expects either a dialog and no message, or a message and no
    // dialog.
    void ownerCheck()
    {
        QFETCH(QString, program);
        QFETCH(QString, root);
        QFETCH(QString, row);
        QFETCH(QString, button);
        QFETCH(QString, refusal);
        TemplateFixture f(program);
        QVERIFY2(f.isValid(), qPrintable(f.error()));
        QVERIFY(addRows(f));
        Tfm_BaseMbEdt form(nullptr, TDMod::DocumentContextOf(DMod));
        // An empty root is the case with nothing chosen, where the button is pressed on the form
        // as it opened.
        if (!root.isEmpty()) {
            QVERIFY(selectRoot(form, root));
            QVERIFY(selectRow(form, row));
        }
        QString opened;
        // A modal dialog holds up the click until it is closed. The timer keeps firing in the
        // dialog's own event loop, notes its object name and rejects it, and without it the test
        // would hang.
        QTimer watch;
        connect(&watch, &QTimer::timeout, [&] {
            if (auto *modal = qobject_cast<QDialog *>(QApplication::activeModalWidget()); modal && modal != &form) {
                opened = modal->objectName();
                modal->done(QDialog::Rejected);
            }
        });
        watch.start(20);
        child<QPushButton>(form, qPrintable(button))->click();
        if (refusal.isEmpty()) {
            QCOMPARE(f.messages().texts(), QStringList());
            // Opening the design page writes a log row at once, even though the page is rejected.
            // The row says 修改 although the button is 编辑.
            if (button == "suiButton4")
                QCOMPARE(f.program().logRows(), QStringList{"医生工作站|模板管理|修改|修改" + row + "|张医生|D1"});
            QCOMPARE(opened, button == "suiButton4" ? QStringLiteral("Fm_MbXj") : QStringLiteral("fm_mdsx"));
        } else {
            QCOMPARE(f.messages().texts(), QStringList{refusal});
            QCOMPARE(f.messages().captions(), QStringList{"提示："});
            // An empty name proves that the refusal came before a dialog was opened.
            QCOMPARE(opened, QString());
        }
    }

    void deleteOwn_data() { TestDatabase::addBackendRows(); }
    // Deletes the user's own template with the question answered Yes, then checks the grid, the
    // table and the log.
    void deleteOwn()
    {
        TemplateFixture f;
        QVERIFY2(f.isValid(), qPrintable(f.error()));
        QVERIFY(addRows(f));
        // Replaces the answer to all messages until it is reset below, so the confirmation does
        // not stop the deletion.
        MessageService::setResponder([](const MessageRequest &) { return MessageButton::Yes; });
        Tfm_BaseMbEdt form(nullptr, TDMod::DocumentContextOf(DMod));
        QVERIFY(selectRoot(form, "个人模板"));
        QVERIFY(selectRow(form, "张的个人"));
        child<QPushButton>(form, "suiButton3")->click();
        MessageService::setResponder({});
        // The grid is reloaded after the deletion. It is empty because the other personal template
        // belongs to another user and is not listed here.
        QCOMPARE(names(form), QStringList());
        QCOMPARE(f.count("select count(*) from Emr_BlGSNew where GsMc = '张的个人'"), 0);
        QCOMPARE(f.program().logRows(), QStringList{"医生工作站|模板管理|删除|删除张的个人|张医生|D1"});
    }

    // The name search lists the user's own personal templates whatever root is chosen.
    void nameSearch_data() { TestDatabase::addBackendRows(); }
    void nameSearch()
    {
        TemplateFixture f;
        QVERIFY2(f.isValid(), qPrintable(f.error()));
        QVERIFY(addRows(f));
        Tfm_BaseMbEdt form(nullptr, TDMod::DocumentContextOf(DMod));
        QVERIFY(selectRoot(form, "标准模板"));
        child<QLineEdit>(form, "Edit1")->setText("的");
        // 李的个人 contains 的 as well, and standard templates are what the chosen root lists, so this
        // single row shows both the owner filter and that the root is ignored.
        QCOMPARE(names(form), QStringList{"张的个人"});
        // Switching the box takes the found template out at once, with the search text unchanged.
        child<QCheckBox>(form, "CheckBox1")->click();
        QCOMPARE(names(form), QStringList());
        // Three blanks count as no name, so the button gives the same message as for an empty box.
        child<QLineEdit>(form, "Edit1")->setText("   ");
        child<QPushButton>(form, "suiButton7")->click();
        QCOMPARE(f.messages().texts(), QStringList{"模板名称不能为空！"});
    }

    void setsAndDefault_data() { TestDatabase::addBackendRows(); }
    // Adds a template to the department's set and moves the default mark between templates of one
    // item. The calls build on each other, so their order must stay.
    void setsAndDefault()
    {
        TemplateFixture f;
        QVERIFY2(f.isValid(), qPrintable(f.error()));
        QVERIFY(addRows(f));
        Tfm_BaseMbEdt form(nullptr, TDMod::DocumentContextOf(DMod));
        // No row is chosen yet, so the set keeps the single entry that addRows made.
        form.N2Click();
        QCOMPARE(f.count("select count(*) from Emr_KbMbSet"), 1);
        QVERIFY(selectRoot(form, "标准模板"));
        QVERIFY(selectRow(form, "标准二"));
        // Called twice on purpose: the second call must not add the template again, so the count
        // stays at 1.
        form.N2Click();
        form.N2Click();
        QCOMPARE(f.count("select count(*) from Emr_KbMbSet s join Emr_BlGSNew g on g.gsbh = s.mbno "
                         "where s.kbno = '01' and g.GsMc = '标准二'"),
                 1);
        // Makes 标准二 the default of item 10. Its own remark is overwritten, 标准一 of the same item
        // loses the mark, and 标准三 of item 11 keeps it.
        form.N4Click();
        auto remark = [&](const char *name) {
            TQuery q;
            f.program().db().ExecSql(q, "select BZ from Emr_BlGSNew where GsMc = :n", {{":n", QString::fromUtf8(name)}});
            return q.AsString("BZ");
        };
        QCOMPARE(remark("标准二"), QStringLiteral("默认"));
        QCOMPARE(remark("标准一"), QString());
        QCOMPARE(remark("标准三"), QStringLiteral("默认"));
        QVERIFY(selectRow(form, "标准一"));
        // Gives 标准一 an ordinary remark behind the form's back, to see whether clearing the default
        // leaves such remarks alone.
        QVERIFY(f.database().exec("update Emr_BlGSNew set BZ = '自带备注' where GsMc = '标准一'"));
        // Clears the default for the item of the chosen row, not just the row: 标准一 is current, yet
        // 标准二 loses its mark.
        form.N5Click();
        QCOMPARE(remark("标准二"), QString());
        QCOMPARE(remark("标准一"), QStringLiteral("自带备注"));
        QCOMPARE(remark("标准三"), QStringLiteral("默认"));
    }

    void templateSetSetting_data() { TestDatabase::addBackendRows(); }
    // Covers a stored setting that is changed and a missing one that is created. RadioButton2
    // stands for the value 0 and RadioButton4 for 1.
    void templateSetSetting()
    {
        TemplateFixture f;
        QVERIFY2(f.isValid(), qPrintable(f.error()));
        QVERIFY(f.database().exec("update Emr_XTCSB set CSZ = '0' where MC = 'MBTCSZ'"));
        {
            Tfm_BaseMbEdt form(nullptr, TDMod::DocumentContextOf(DMod));
            QVERIFY(child<QRadioButton>(form, "RadioButton2")->isChecked());
            child<QRadioButton>(form, "RadioButton4")->click();
            // Choosing a radio button alone is not relied on to store the value; this button saves
            // it.
            child<QPushButton>(form, "suiButton9")->click();
        }
        // count() hands back the number the query yields, so with the cast it reads the setting
        // itself here, not a number of rows.
        QCOMPARE(f.count("select cast(CSZ as integer) from Emr_XTCSB where MC = 'MBTCSZ'"), 1);
        QVERIFY(f.database().exec("delete from Emr_XTCSB where MC = 'MBTCSZ'"));
        Tfm_BaseMbEdt form(nullptr, TDMod::DocumentContextOf(DMod));
        // With no row in the table the form falls back to RadioButton4, the choice for 1. Saving
        // then has to insert the row instead of updating it.
        QVERIFY(child<QRadioButton>(form, "RadioButton4")->isChecked());
        child<QRadioButton>(form, "RadioButton2")->click();
        child<QPushButton>(form, "suiButton9")->click();
        QCOMPARE(f.count("select count(*) from Emr_XTCSB where MC = 'MBTCSZ' and CSZ = '0'"), 1);
    }

    void newPersonal_data() { TestDatabase::addBackendRows(); }
    // Creates a template from the personal root and checks that the dialog is preset for a
    // personal one.
    void newPersonal()
    {
        TemplateFixture f;
        QVERIFY2(f.isValid(), qPrintable(f.error()));
        Tfm_BaseMbEdt form(nullptr, TDMod::DocumentContextOf(DMod));
        QVERIFY(selectRoot(form, "个人模板"));
        // Set up before the click, because the dialog is filled in and confirmed while it is open.
        // The name and the item are entered before OK is pressed.
        auto fill = whenShown("fm_mdsx", [](QWidget *dialog) {
            QVERIFY(!dialog->findChild<QRadioButton *>("RadioButton2")->isEnabled());
            QVERIFY(dialog->findChild<QRadioButton *>("RadioButton3")->isChecked());
            dialog->findChild<QLineEdit *>("Edit1")->setText("我的新模板");
            auto *items = dialog->findChild<QComboBox *>("cb_ywy");
            items->setCurrentIndex(items->findText("首次病程"));
            dialog->findChild<QPushButton *>("bu_ok")->click();
        });
        child<QPushButton>(form, "suiButton1")->click();
        QCOMPARE(names(form), QStringList{"我的新模板"});
        // Reads the stored kind, which is 2 for a personal template, through count().
        QCOMPARE(f.count("select kind from Emr_BlGSNew where GsMc = '我的新模板'"), 2);
    }
};

QTEST_MAIN(TestTemplateManagement)
#include "test_templatemanagement.moc"
