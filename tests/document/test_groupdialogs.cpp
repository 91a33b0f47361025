/*
 * Drives the data group dialogs against a prepared database: the chooser that filters and returns
 * a group, the small property dialog, and the editor that lists, adds, changes and deletes. Texts
 * are read back from the grid and the list, and the stored rows are queried to confirm what the
 * editor did. A property dialog opened by the editor has to be answered while the click that
 * opened it is still running, so the answering timer is set up before that click.
 */
#include "document/dialogs/Frm_GroupEdt.h"
#include "core/datamodule/tdmod.h"
#include "document/dialogs/Frm_GroupEdtPop.h"
#include "document/dialogs/Frm_datagroupset.h"
#include "document/tdoc.h"

#include "tests/support/programfixture.h"
#include "core/db/tdatabase.h"
#include "core/db/tquery.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTreeWidget>
#include <QtTest>

namespace {

// Reads the first column in row order; each row must have an item there, as its text is taken
// directly.
QStringList gridIds(const Tfm_datagroupset &form)
{
    QStringList ids;
    for (int row = 0; row < form.DBGrid1->rowCount(); ++row)
        ids << form.DBGrid1->item(row, 0)->text();
    return ids;
}

QStringList listed(const QListWidget *list)
{
    QStringList names;
    for (int i = 0; i < list->count(); ++i)
        names << list->item(i)->text();
    return names;
}

// Fills the property dialog as soon as it shows and presses "确定".
std::unique_ptr<QTimer> answerPop(const QString &name, int kindIndex, int powerIndex)
{
    // The lambda runs after this function has returned, so name and indexes are captured by value.
    // The caller owns the returned timer and has to keep it until the dialog has been answered;
    // destroying it ends the wait.
    return whenShown(QStringLiteral("fm_GroupEdtPop"), [=](QWidget *w) {
        auto *pop = static_cast<Tfm_GroupEdtPop *>(w);
        pop->Edt_Name->setText(name);
        // A negative index leaves the kind as the dialog opened with it.
        if (kindIndex >= 0)
            pop->cb_kind->setCurrentIndex(kindIndex);
        pop->cb_power->setCurrentIndex(powerIndex);
        pop->Button1->click();
    });
}

}

class TestGroupDialogs : public QObject {
    Q_OBJECT
private slots:
    void chooserFilters_data()
    {
        TestDatabase::addBackendColumn();
        QTest::addColumn<QString>("program");
        for (const QString &backend : TestDatabase::backendNames()) {
            QTest::newRow(qPrintable(backend + "/doctordesk")) << backend << "doctordesk";
            QTest::newRow(qPrintable(backend + "/admindesk")) << backend << "admindesk";
        }
    }
    void chooserFilters()
    {
        QFETCH(QString, program);
        ProgramFixture fixture(program);
        QVERIFY2(fixture.isValid(), qPrintable(fixture.error()));
        // Eight groups are on file, so switching S.02 off leaves seven for the chooser.
        QVERIFY(fixture.database().exec(QStringLiteral("update Emr_DataGroup set IsUse = 0 where EMR_DataGroupID = 'S.02'")));
        Tfm_datagroupset form(nullptr, TDMod::DocumentContextOf(DMod));
        // admindesk filters on Enter and doctordesk while typing: after typing 史 the first still
        // lists 7 groups and the second already 2.
        const bool onEnter = program == QLatin1String("admindesk");
        QCOMPARE(form.DBGrid1->columnCount(), onEnter ? 5 : 2);
        QCOMPARE(gridIds(form).size(), 7);
        QVERIFY(!gridIds(form).contains(QStringLiteral("S.02")));

        form.AdvEdit1->setText(QStringLiteral(" 史 "));
        QCOMPARE(gridIds(form).size(), onEnter ? 7 : 2);
        QTest::keyClick(form.AdvEdit1, Qt::Key_Return);
        QCOMPARE(gridIds(form), (QStringList{QStringLiteral("S.03"), QStringLiteral("S.04")}));

        form.DBGrid1->selectRow(1);
        form.btn_ok->click();
        QCOMPARE(form.result(), int(QDialog::Accepted));
        QCOMPARE(form.DataGroupID, QStringLiteral("S.04"));
        QCOMPARE(form.DataGroupName, QStringLiteral("既往史"));
        QCOMPARE(form.UID.size(), 6);

        form.AdvEdit1->setText(QStringLiteral("没有"));
        // The button applies the filter in both programs; with nothing listed, OK has no record to
        // take and asks for one.
        form.suiButton7->click();
        form.btn_ok->click();
        QCOMPARE(fixture.messages().texts(), QStringList{QStringLiteral("请选择记录")});
    }

    void popRefusesEmpty_data() { TestDatabase::addBackendRows(); }
    void popRefusesEmpty()
    {
        ProgramFixture fixture;
        QVERIFY2(fixture.isValid(), qPrintable(fixture.error()));
        Tfm_GroupEdtPop pop(nullptr, DMod->DataBase.get(), QString());
        QCOMPARE(pop.cb_kind->count(), 8);
        QCOMPARE(pop.cb_kind->itemText(0), QStringLiteral("S.01 主诉"));
        QCOMPARE(pop.cb_power->count(), 3);

        // One gap is closed per click: without a kind the first is refused, with a kind but no
        // power the second, and only the third is accepted.
        pop.Button1->click();
        pop.cb_kind->setCurrentIndex(2);
        pop.Button1->click();
        pop.cb_power->setCurrentIndex(1);
        pop.Button1->click();

        QCOMPARE(fixture.messages().texts(),
                 (QStringList{QStringLiteral("元素组类型不能为空！"), QStringLiteral("元素组权限不能为空！")}));
        QCOMPARE(pop.result(), int(QDialog::Accepted));
        // Index 2 is the third entry, and KindID takes just the number in front of the name, while
        // the power is the index itself.
        QCOMPARE(pop.KindID, QStringLiteral("S.03"));
        QCOMPARE(pop.PowerNo, 1);
    }

    void editorAddsChangesDeletes_data() { TestDatabase::addBackendRows(); }
    void editorAddsChangesDeletes()
    {
        ProgramFixture fixture(QStringLiteral("admindesk"));
        QVERIFY2(fixture.isValid(), qPrintable(fixture.error()));
        QVERIFY(fixture.database().exec(QStringLiteral("insert into Emr_Groups (guid, DataGroupID, GroupName, powerkindNo) "
                                                       "values ('G0', 'S.03', '现病史组', 0)")));
        Tfm_GroupEdt editor(nullptr, TDMod::DocumentContextOf(DMod));
        QTreeWidgetItem *all = editor.TreeView1->topLevelItem(0);
        QCOMPARE(all->text(0), QStringLiteral("全部"));
        QCOMPARE(all->childCount(), 8);
        editor.TreeView1->setCurrentItem(all);
        // setCurrentItem does not emit itemClicked, so the signal is sent by hand to make the
        // editor load its list.
        emit editor.TreeView1->itemClicked(all, 0);
        QCOMPARE(listed(editor.ListView1), QStringList{QStringLiteral("现病史组")});

        {
            auto answer = answerPop(QStringLiteral("主诉组"), 0, 2);
            editor.Button1->click();
        }
        QCOMPARE(listed(editor.ListView1), (QStringList{QStringLiteral("现病史组"), QStringLiteral("主诉组")}));
        QTreeWidgetItem *chief = all->child(0);
        editor.TreeView1->setCurrentItem(chief);
        emit editor.TreeView1->itemClicked(chief, 0);
        QCOMPARE(listed(editor.ListView1), QStringList{QStringLiteral("主诉组")});
        TQuery query;
        QCOMPARE(fixture.db().ExecSql(query, QStringLiteral("select guid, powerkindNo from Emr_Groups where GroupName = '主诉组'")), 1);
        QCOMPARE(query.AsString(QStringLiteral("guid")).size(), 32);
        QCOMPARE(query.AsInteger(QStringLiteral("powerkindNo")), 2);

        editor.ListView1->setCurrentRow(0);
        {
            auto answer = whenShown(QStringLiteral("fm_GroupEdtPop"), [](QWidget *w) {
                auto *pop = static_cast<Tfm_GroupEdtPop *>(w);
                // The dialog has to open with the values of the selected group, among them power 2
                // as stored above.
                QCOMPARE(pop->Edt_Name->text(), QStringLiteral("主诉组"));
                QCOMPARE(pop->cb_power->currentIndex(), 2);
                pop->Edt_Name->setText(QStringLiteral("主诉新名"));
                pop->Button1->click();
            });
            editor.Button2->click();
        }
        QCOMPARE(listed(editor.ListView1), QStringList{QStringLiteral("主诉新名")});
        // Still two rows: the change updated the group in place.
        QCOMPARE(fixture.db().ExecSql(query, QStringLiteral("select guid from Emr_Groups")), 2);

        editor.ListView1->setCurrentRow(0);
        {
            // Each recorder answers only within its own block, so No and Yes cannot mix.
            MessageRecorder no(MessageButton::No);
            editor.Button3->click();
            QCOMPARE(no.texts(), QStringList{QStringLiteral("您是否真的要删除!")});
        }
        QCOMPARE(listed(editor.ListView1).size(), 1);
        {
            MessageRecorder yes(MessageButton::Yes);
            editor.Button3->click();
        }
        QVERIFY(listed(editor.ListView1).isEmpty());
        // The remaining row is the seeded G0 of kind S.03; only the selected group was deleted.
        QCOMPARE(fixture.db().ExecSql(query, QStringLiteral("select guid from Emr_Groups")), 1);
    }
};

QTEST_MAIN(TestGroupDialogs)
#include "test_groupdialogs.moc"
