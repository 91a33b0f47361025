/*
 * Drives the sub-template designer through its widgets, found by object name, against rows that a
 * TemplateFixture puts in a database. Each test builds the fixture before the form, so the form
 * starts from the fixture's data and is destroyed before it. Tree items are addressed by their
 * captions from the root down, and a click is imitated by setting the current item and emitting
 * the signal. Questions are answered by a responder installed in MessageService, dialogs by a
 * handler set up before the command that opens them. Results are read from the editor, the tree,
 * the recorded messages and the stored rows.
 */
#include "tests/templates/templatefixture.h"

#include "core/datamodule/tdmod.h"
#include "pageeditor/model/pagedocument.h"
#include "pageeditor/pageeditor.h"
#include "templates/subtemplates/Frm_submbxj.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTextDocument>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

// The sub-template designer: a new sub-template under a business item, written, saved, reopened and
// deleted; what switching leaves with unsaved changes asks; what a click on a leaf does.
class TestSubTemplateDesigner : public QObject {
    Q_OBJECT

private:
    static QTreeWidget *tree(QWidget &form) { return form.findChild<QTreeWidget *>("RzCheckTree"); }
    // Finds an item by its captions joined with slashes: "标准专科模板/内科/首次病程/一" is split into four
    // parts and has to equal the item's whole chain of captions. The first match in tree order
    // wins, and null means no such path. A caption that itself holds a slash can't be found this
    // way.
    static QTreeWidgetItem *node(QWidget &form, const QString &path)
    {
        const QStringList parts = path.split('/');
        // The iterator also visits items under collapsed parents, so nothing has to be expanded
        // first.
        for (QTreeWidgetItemIterator it(tree(form)); *it; ++it) {
            QStringList here;
            // Climbs from the item to its root and prepends, which leaves the captions in
            // root-first order like the parts.
            for (QTreeWidgetItem *n = *it; n; n = n->parent())
                here.prepend(n->text(0));
            if (here == parts)
                return *it;
        }
        return nullptr;
    }
    // Setting the current item does not emit itemClicked, so the signal is sent by hand. The order
    // matters: a slot that asks the tree for its current item must already see the new one.
    static void click(QWidget &form, QTreeWidgetItem *n)
    {
        tree(form)->setCurrentItem(n);
        emit tree(form)->itemClicked(n, 0);
    }
    // Gives the text of the body area alone and without formatting. The tests look for a typed
    // phrase in it rather than compare the whole.
    static QString body(TFm_SubMbXj &form)
    {
        return form.editor()->document()->area(EditorArea::Body)->toPlainText();
    }

private slots:
    void lifeOfASubTemplate_data() { TestDatabase::addBackendRows(); }
    // Uses two forms in separate scopes. The first creates and saves, the second is built afresh,
    // so the text it shows must have come from the database.
    void lifeOfASubTemplate()
    {
        TemplateFixture f;
        QVERIFY2(f.isValid(), qPrintable(f.error()));
        // This row makes 000002 the next number and later serves as the second leaf of the
        // deletion.
        QVERIFY(f.addSubTemplate({"000001", 0, "已有的", "内科", "首次病程", 0, ""}));
        QString number;
        {
            TFm_SubMbXj form(nullptr, TDMod::DocumentContextOf(DMod));
            QVERIFY(form.editor()->isReadOnly());
            // A save while nothing is chosen has to pass silently, with neither a success message
            // nor a complaint.
            form.Save();
            QCOMPARE(f.messages().texts(), QStringList());
            QTreeWidgetItem *item = node(form, "标准专科模板/内科/首次病程");
            QVERIFY(item);
            click(form, item);
            // Has to be set up before btn5 is clicked: the new number is read straight after that
            // click, so the dialog must be filled and accepted while the click is still running.
            auto fill = whenShown("fm_mbsubsx", [](QWidget *dialog) {
                // The dialog starts from the chosen node: its root gives the kind 标准模板 and its own
                // caption the item 首次病程.
                QCOMPARE(dialog->findChild<QComboBox *>("cb_subMbkind")->currentText(), QStringLiteral("标准模板"));
                QCOMPARE(dialog->findChild<QComboBox *>("cb_ywy")->currentText(), QStringLiteral("首次病程"));
                dialog->findChild<QLineEdit *>("Edit1")->setText("胸部查体");
                dialog->findChild<QPushButton *>("bu_ok")->click();
            });
            form.findChild<QPushButton *>("btn5")->click();
            number = form.CurrentNumber();
            QCOMPARE(number, QStringLiteral("000002"));
            // A leaf carries its number in the user role, so this shows that the tree has moved to
            // the new leaf.
            QCOMPARE(tree(form)->currentItem()->data(0, Qt::UserRole).toString(), number);
            // The new leaf takes typing at once; choosing it in the tree keeps what was typed.
            QVERIFY(!form.editor()->isReadOnly());
            QTest::keyClicks(form.editor(), QStringLiteral("chest "));
            // Empties the record, so that the next comparison sees just what the click causes.
            f.messages().clear();
            // The clicked leaf is already the open one and its text is modified. The click must
            // neither ask about saving nor load the stored text over the typed one.
            click(form, tree(form)->currentItem());
            QCOMPARE(f.messages().texts(), QStringList());
            QVERIFY(body(form).contains("chest"));
            // Choosing a leaf and checking it are separate: the check marks leaves for deletion
            // and export, and a click must not set it.
            QCOMPARE(tree(form)->currentItem()->checkState(0), Qt::Unchecked);
            form.editor()->insertText("双肺呼吸音清");
            f.messages().clear();
            form.findChild<QAction *>("Save1")->trigger();
            QCOMPARE(f.messages().texts(), QStringList{"保存成功"});
            QVERIFY(!form.editor()->isModified());
        }
        {
            TFm_SubMbXj form(nullptr, TDMod::DocumentContextOf(DMod));
            QTreeWidgetItem *leaf = node(form, "标准专科模板/内科/首次病程/胸部查体");
            QVERIFY(leaf);
            click(form, leaf);
            QVERIFY(body(form).contains("双肺呼吸音清"));
            // Looked up again, so the test does not depend on the item having outlived the click.
            leaf = node(form, "标准专科模板/内科/首次病程/胸部查体");
            leaf->setCheckState(0, Qt::Checked);
            node(form, "标准专科模板/内科/首次病程/已有的")->setCheckState(0, Qt::Checked);
            // Says yes to this exact text alone. The question has to count the two checked leaves;
            // any other wording or number gets a no, the rows stay and the count of 0 below fails.
            MessageService::setResponder([](const MessageRequest &r) {
                return r.text == QStringLiteral("您是否真的要删除这2个子模板!") ? MessageButton::Yes : MessageButton::No;
            });
            form.findChild<QPushButton *>("btn6")->click();
            // An empty responder takes the lambda out again, so it can't answer later messages.
            MessageService::setResponder({});
            QCOMPARE(f.count("select count(*) from EMR_SUBMB"), 0);
            QCOMPARE(node(form, "标准专科模板/内科/首次病程/胸部查体"), nullptr);
            // One of the deleted leaves was open in the editor, so the form has to forget its
            // number and empty the body as well.
            QCOMPARE(form.CurrentNumber(), QString());
            QVERIFY(body(form).trimmed().isEmpty());
            // Nothing is chosen again after the deletion; the save merely has to return.
            form.Save();
        }
    }

    // The keyword menu opens the element-group editor in every program, doctordesk too.
    void groupEditorCommand_data()
    {
        TestDatabase::addBackendColumn();
        QTest::addColumn<QString>("program");
        for (const QString &b : TestDatabase::backendNames())
            for (const char *program : {"doctordesk", "admindesk", "nursedesk"})
                QTest::newRow(qPrintable(b + '/' + program)) << b << program;
    }
    void groupEditorCommand()
    {
        QFETCH(QString, program);
        TemplateFixture f(program);
        QVERIFY2(f.isValid(), qPrintable(f.error()));
        TFm_SubMbXj designer(nullptr, TDMod::DocumentContextOf(DMod));
        QAction *command = designer.findChild<QAction *>("actGroupEdit");
        QVERIFY(command);
        QCOMPARE(command->text(), QStringLiteral("元素组编辑"));
        // Being a child of the form is not enough, the command must also be offered in the keyword
        // menu.
        QVERIFY(designer.findChild<QMenu *>("mitKeyword")->actions().contains(command));
        // Set by the handler. Without it a command that opens nothing would pass unnoticed.
        bool opened = false;
        auto watch = whenShown(QStringLiteral("fm_GroupEdt"), [&](QWidget *editor) {
            opened = true;
            // Closes the editor again, so that control comes back from the trigger below.
            static_cast<QDialog *>(editor)->reject();
        });
        command->trigger();
        QVERIFY(opened);
    }

    // The print and preview commands of each program's copy.
    void previewCommands_data()
    {
        TestDatabase::addBackendColumn();
        QTest::addColumn<QString>("program");
        QTest::addColumn<bool>("previewTool");
        QTest::addColumn<bool>("menuSwitches");
        for (const QString &b : TestDatabase::backendNames())
            QTest::newRow(qPrintable(b + "/doctordesk")) << b << "doctordesk" << false << false;
        // admindesk alone shows the preview tool and lets the menu item switch the editor to
        // preview. In nursedesk the item is there too, but triggering it leaves the editor as it
        // was.
        for (const QString &b : TestDatabase::backendNames())
            QTest::newRow(qPrintable(b + "/admindesk")) << b << "admindesk" << true << true;
        for (const QString &b : TestDatabase::backendNames())
            QTest::newRow(qPrintable(b + "/nursedesk")) << b << "nursedesk" << false << false;
    }
    void previewCommands()
    {
        QFETCH(QString, program);
        QFETCH(bool, previewTool);
        QFETCH(bool, menuSwitches);
        TemplateFixture f(program);
        QVERIFY2(f.isValid(), qPrintable(f.error()));
        TFm_SubMbXj form(nullptr, TDMod::DocumentContextOf(DMod));
        QCOMPARE(form.findChild<QAction *>("tbPrint")->text(), QStringLiteral("打印"));
        // The form is not shown here. That does no harm, as an action's visibility is its own
        // property and does not depend on a window being on screen.
        QCOMPARE(form.findChild<QAction *>("srvActionPreview1")->isVisible(), previewTool);
        QAction *menu = form.findChild<QAction *>("PrintPreview1");
        QVERIFY(menu);
        // Leaves before the menu is triggered, so the menuSwitches value of the doctordesk rows is
        // not compared.
        if (program == "doctordesk")
            return; // its item opens the modal print preview
        menu->trigger();
        QCOMPARE(form.editor()->isPreview(), menuSwitches);
        QCOMPARE(f.messages().texts(), QStringList());
    }

    // "导出" with no leaf checked asks for one and opens nothing.
    void exportNeedsACheckedLeaf_data() { TestDatabase::addBackendRows(); }
    void exportNeedsACheckedLeaf()
    {
        TemplateFixture f("doctordesk");
        QVERIFY2(f.isValid(), qPrintable(f.error()));
        TFm_SubMbXj form(nullptr, TDMod::DocumentContextOf(DMod));
        auto *exportButton = form.findChild<QPushButton *>("btn2");
        // A click on a disabled button does nothing, so this tells a disabled button apart from a
        // missing message.
        QVERIFY(exportButton && exportButton->isEnabled());
        exportButton->click();
        QCOMPARE(f.messages().texts(), QStringList{QStringLiteral("请选择要导出的子模板")});
    }

    void switchingAsks_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<int>("answer"); // MessageButton
        QTest::addColumn<QString>("current");
        QTest::addColumn<bool>("stored");
        // Each answer has its own outcome for leaf 000001, edited while 000002 is clicked: yes
        // stores the text and moves on, no moves on without storing, cancel stays on 000001 and
        // stores nothing.
        for (const QString &b : TestDatabase::backendNames()) {
            QTest::newRow(qPrintable(b + ": yes saves")) << b << int(MessageButton::Yes) << "000002" << true;
            QTest::newRow(qPrintable(b + ": no drops")) << b << int(MessageButton::No) << "000002" << false;
            QTest::newRow(qPrintable(b + ": cancel stays")) << b << int(MessageButton::Cancel) << "000001" << false;
        }
    }
    void switchingAsks()
    {
        QFETCH(int, answer);
        QFETCH(QString, current);
        QFETCH(bool, stored);
        TemplateFixture f;
        QVERIFY2(f.isValid(), qPrintable(f.error()));
        QVERIFY(f.addSubTemplate({"000001", 0, "一", "内科", "首次病程", 0, ""}));
        QVERIFY(f.addSubTemplate({"000002", 0, "二", "内科", "首次病程", 0, ""}));
        TFm_SubMbXj form(nullptr, TDMod::DocumentContextOf(DMod));
        click(form, node(form, "标准专科模板/内科/首次病程/一"));
        form.editor()->insertText("改过的内容");
        QStringList asked;
        // Records each question before answering it. The lambda refers to locals of this test, so
        // it has to be removed before they go out of scope.
        MessageService::setResponder([&](const MessageRequest &r) {
            asked << r.text;
            return MessageButton(answer);
        });
        click(form, node(form, "标准专科模板/内科/首次病程/二"));
        MessageService::setResponder({});
        // Comparing the whole list proves that the question came exactly once.
        QCOMPARE(asked, QStringList{"当前子模板没有保存，是否保存?"});
        QCOMPARE(form.CurrentNumber(), current);
        // A body that was not saved reads back as text beginning with "<null>"; anything else
        // counts as stored.
        QCOMPARE(!f.subValue("000001", "SUBMB").toString().startsWith("<null>"), stored);
        // After a cancel the unsaved text must still be in the editor, not just the old number.
        if (current == "000001")
            QVERIFY(body(form).contains("改过的内容"));
    }
};

// Supplies main with the application object that widgets need. The moc file is included below
// because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestSubTemplateDesigner)
#include "test_subtemplatedesigner.moc"
