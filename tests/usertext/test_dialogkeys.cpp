/*
 * Presses Enter in real dialogs and checks which button reacts. DialogKeys::InstallPolicy is set
 * on the application once, before any dialog exists; the first test tries the rule on a bare
 * dialog, and the others on the drug list, the ICD-10 form and the simple element editor. Where no
 * signal is counted, the state of the save button tells whether an entry is being written, and the
 * message count shows that Enter raised no complaint.
 */
#include "core/db/tdatabase.h"
#include "core/datamodule/tdmod.h"
#include "core/db/tquery.h"
#include "core/widgets/dialogkeys.h"
#include "document/dialogs/Frm_Edt_EasyElenment.h"
#include "editor/dialogs/Frm_ICD10.h"
#include "lookups/Frm_YaoPinList.h"
#include "tests/support/programfixture.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QtTest>

// What Enter presses in the dialogs: the button each names, never the first one a box passed.
class TestDialogKeys : public QObject {
    Q_OBJECT
private slots:
    // The policy acts on the whole application, so it is installed once here and holds for the
    // dialogs of every test below.
    void initTestCase() { DialogKeys::InstallPolicy(*qApp); }

    // The rule alone: without a named default Enter in a box presses nothing; with one, that one;
    // Enter on a focused button presses it.
    void policy()
    {
        QDialog dialog;
        auto *box = new QLineEdit(&dialog);
        // Qt makes a push button inside a QDialog an auto-default one, which Enter may press from
        // another field. The two buttons are left as they are, so the test shows that the policy
        // changes this.
        auto *first = new QPushButton(QStringLiteral("增加"), &dialog);
        auto *second = new QPushButton(QStringLiteral("查询"), &dialog);
        auto *layout = new QVBoxLayout(&dialog);
        for (QWidget *w : {static_cast<QWidget *>(box), static_cast<QWidget *>(first), static_cast<QWidget *>(second)})
            layout->addWidget(w);
        QSignalSpy firstPressed(first, &QPushButton::clicked);
        QSignalSpy secondPressed(second, &QPushButton::clicked);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // The focus passes over the first button before it reaches the box, the very path that
        // would let Qt treat that button as the default.
        first->setFocus();
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Return);
        QCOMPARE(firstPressed.count() + secondPressed.count(), 0);
        // Enter must not close the dialog either.
        QVERIFY(dialog.isVisible());

        DialogKeys::SetDefault(&dialog, second);
        QTest::keyClick(box, Qt::Key_Return);
        QCOMPARE(firstPressed.count(), 0);
        QCOMPARE(secondPressed.count(), 1);

        // A focused button comes before the named default: the first count goes from 0 to 1 while
        // the second stays at 1.
        first->setFocus();
        QTest::keyClick(first, Qt::Key_Return);
        QCOMPARE(firstPressed.count(), 1);
        QCOMPARE(secondPressed.count(), 1);
    }

    // Drug list (nursedesk): Enter in 名称 searches while browsing (it pressed "增加") and saves
    // the entry being written.
    void drugList_data() { TestDatabase::addBackendRows(); }
    void drugList()
    {
        ProgramFixture f("nursedesk");
        QVERIFY2(f.isValid(), qPrintable(f.error()));
        // The directory is stored before the form is built, so that the tree has a top-level item
        // to select; paraID -1 goes with level 0.
        QVERIFY(f.database().exec("insert into EMR_YAOPINDIRLIST (ID, paraID, theLevel, DirName) values (1, -1, 0, '抗生素')"));
        Tfm_YaoPinList form(nullptr, TDMod::DocumentContextOf(DMod));
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        auto *tree = form.findChild<QTreeWidget *>("TreeView1");
        tree->setCurrentItem(tree->topLevelItem(0));
        auto *name = form.findChild<QLineEdit *>("Edit1");
        auto *save = form.findChild<QPushButton *>("suiButton3");
        name->setFocus();
        QTest::keyClick(name, Qt::Key_Return);
        // A disabled save button means that Enter did not start a new entry.
        QVERIFY(!save->isEnabled());
        QCOMPARE(f.messages().count(), 0);

        // This button begins a new entry, which enables saving; from here on the same key in the
        // same box has to save instead of search.
        form.findChild<QPushButton *>("suiButton1")->click();
        QVERIFY(save->isEnabled());
        name->setFocus();
        name->clear();
        name->insert(QStringLiteral("阿司匹林"));
        QTest::keyClick(name, Qt::Key_Return);
        // Saving has ended the entry, so the button is disabled again. The query below then proves
        // that the row reached the table and not just the form.
        QVERIFY(!save->isEnabled());
        TQuery q;
        // The count of 1 rules out both a lost entry and one saved twice by a single key press.
        QCOMPARE(f.db().ExecSql(q, "select Name_CN from EMR_YAOPINLIST"), 1);
        QCOMPARE(q.AsString("Name_CN"), QStringLiteral("阿司匹林"));
    }

    // ICD-10 in nursedesk and recorddesk: Enter in a search box searches, it never starts "新增".
    void icd10_data()
    {
        TestDatabase::addBackendColumn();
        QTest::addColumn<QString>("program");
        // Back ends and programs are crossed, so that the form is tried under each of the three
        // programs on every back end.
        for (const QString &b : TestDatabase::backendNames())
            for (const char *program : {"nursedesk", "recorddesk", "doctordesk"})
                QTest::addRow("%s %s", qPrintable(b), program) << b << QString::fromLatin1(program);
    }
    void icd10()
    {
        QFETCH(QString, program);
        ProgramFixture f(program);
        QVERIFY2(f.isValid(), qPrintable(f.error()));
        Tfm_ICD10 form(nullptr, TDMod::DocumentContextOf(DMod));
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        auto *search = form.findChild<QLineEdit *>("suiEdit1");
        QVERIFY2(search->isVisible(), "the code search box is shown");
        search->setFocus();
        QTest::keyClicks(search, QStringLiteral("A0"));
        QTest::keyClick(search, Qt::Key_Return);
        QVERIFY(form.isVisible());
        // If Enter had begun a new entry, the save button would be enabled now.
        QVERIFY(!form.findChild<QPushButton *>("btn_Save")->isEnabled());
        QCOMPARE(f.messages().count(), 0);
    }

    // Simple element editor: Enter in 默认值 presses 保存 (插入 in insert mode), never "增 加".
    void easyElements_data()
    {
        TestDatabase::addBackendColumn();
        QTest::addColumn<bool>("insertMode");
        for (const QString &b : TestDatabase::backendNames()) {
            QTest::addRow("%s maintain", qPrintable(b)) << b << false;
            QTest::addRow("%s insert", qPrintable(b)) << b << true;
        }
    }
    void easyElements()
    {
        QFETCH(bool, insertMode);
        ProgramFixture f("doctordesk");
        QVERIFY2(f.isValid(), qPrintable(f.error()));
        Tfm_Edt_EasyElenment form(nullptr, TDMod::DocumentContextOf(DMod), insertMode);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        auto *addButton = form.findChild<QPushButton *>("btn_add");
        // The named button depends on the mode: btn_insert when the form is opened to insert an
        // element, btn_save when it is opened for upkeep.
        auto *named = form.findChild<QPushButton *>(insertMode ? "btn_insert" : "btn_save");
        QVERIFY(named->isDefault());
        // Both flags have to be off: an auto-default button could still become the default when
        // the focus passes over it.
        QVERIFY(!addButton->isDefault() && !addButton->autoDefault());
        QSignalSpy addPressed(addButton, &QPushButton::clicked);
        QSignalSpy namedPressed(named, &QPushButton::clicked);
        auto *value = form.findChild<QLineEdit *>("Edit1");
        value->setFocus();
        QTest::keyClick(value, Qt::Key_Return);
        QCOMPARE(addPressed.count(), 0);
        // The menu is checked besides the click count, so that Enter cannot open it by a way that
        // sends no clicked signal.
        QVERIFY(!form.findChild<QMenu *>("AddMenu")->isVisible());
        QCOMPARE(namedPressed.count(), 1);
    }
};

// QTEST_MAIN supplies main with the application object the widgets need. The moc include after it
// is required because the Q_OBJECT class is declared in a source file and not in a header.
QTEST_MAIN(TestDialogKeys)
#include "test_dialogkeys.moc"
