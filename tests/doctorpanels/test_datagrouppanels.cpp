/*
 * Exercises the patient data group panel and the typical case panel on a seeded database, alone
 * and wired to a record editor. Both panels work through the same editor page and so share one
 * working document, which holds either the patient's groups or those of a case, whichever was
 * loaded last. Many tests load one side, save through the other and then read the stored XML back
 * to see that nothing crossed over. Others cover case labels and numbers, kind changes, the filter
 * by sex, the search and pouring text into the editor. Dialog watchers are armed before the button
 * press that opens the dialog.
 */
#include "doctordesk/panels/datagrouppanel.h"
#include "doctordesk/panels/recordpanels.h"
#include "doctordesk/panels/subtemplatepanel.h"
#include "doctordesk/panels/typicalcasepanel.h"

#include "tests/recordeditor/recordfixture.h"

#include "core/access/cperson.h"
#include "core/datamodule/tdmod.h"
#include "document/tdoc.h"
#include "editor/record/Frm_Edit.h"
#include "editor/record/Frm_EditSub.h"
#include "pageeditor/pageeditor.h"

#include <QAction>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

namespace {

using Values = QList<QPair<QString, QString>>;

// The tree label adds the sex in brackets, giving 感冒(重)(通用). The bracket inside the name catches
// code that takes the name from the label by cutting at the first bracket.
const QString kCase = QStringLiteral("感冒(重)");

// Builds the XML in a document of its own, so seeding leaves the page's working document alone.
// Groups that are not listed get no text.
QByteArray groupsXml(const Values &values)
{
    TDoc doc(ProgramProfile::current(), TDMod::DocumentContextOf(DMod));
    doc.BuildDataGroupXml();
    for (const auto &v : values)
        doc.SetDataGroupText(v.first, v.second);
    return doc.WorkingDataGroupXml();
}

// Parses stored XML in a separate document, so a check cannot change what the panels are working
// on. The tests expect an empty string for a group without text.
QString textIn(const QString &xml, const QString &id)
{
    TDoc doc(ProgramProfile::current(), TDMod::DocumentContextOf(DMod));
    doc.SetWorkingDataGroupXml(xml.toUtf8());
    return doc.GetDataGroupText(id);
}

// Three data groups, the patient's stored texts of two, and one personal typical case of the
// signed-in doctor whose name holds "(".
class PanelWorld {
public:
    // Each step runs only if the one before it succeeded, and "valid" stays false otherwise. A
    // test must check it before it uses the page, which may still be null.
    PanelWorld()
    {
        if (!w.isValid())
            return;
        // The case list is filtered by this sex: a male patient sees the cases for 男 and 通用.
        DMod->Sex = QStringLiteral("男");
        // The group table is emptied first so that the three ids below are the only groups. They
        // are in place before storePatient and addCase build their XML.
        valid = w.exec(QStringLiteral("insert into EMR_KB (BH, KSMC) values ('01', '内科'), ('02', '外科')"))
                && w.exec(QStringLiteral("delete from Emr_DataGroup"))
                && w.exec(QStringLiteral("insert into Emr_DataGroup (EMR_DataGroupID, EMR_DataGroup, IsCustom, IsUse, "
                                         "BelongDataGroupid, UID) values ('S.01', '主诉', 0, 1, '', '000001'), "
                                         "('S.03', '现病史', 0, 1, '', '000002'), ('S.07', '诊断', 0, 1, '', '000003')"))
                && storePatient({{"S.01", "咳嗽,"}, {"S.07", "肺炎,"}})
                && addCase(kCase, 0, QStringLiteral("通用"), QStringLiteral("内科"), RecordWorld::DoctorName,
                           {{"S.01", "发热,"}, {"S.03", "三天,"}, {"S.07", "上感,"}})
                && w.addRecord(QStringLiteral("EMR_BGBLB"), 5, 3, QStringLiteral("病程记录"),
                               RecordWorld::stream(QStringLiteral("原文")));
        if (!valid)
            return;
        // The panels need an open page; opening record 5 supplies it.
        frame.OpenRecord(5, false);
        page = frame.CurrentPage;
        valid = page != nullptr;
    }

    // Replaces the stored row instead of adding a second one. An empty list leaves no row at all,
    // which differs from a row whose groups have no text; the tests use it for a patient with
    // nothing stored.
    bool storePatient(const Values &values)
    {
        if (!w.exec(QStringLiteral("delete from EMR_DataGroupInfo")))
            return false;
        if (values.isEmpty())
            return true;
        const SqlParams params{{QStringLiteral(":zyh"), RecordWorld::Patient},
                               {QStringLiteral(":xml"), QString::fromUtf8(groupsXml(values))}};
        return w.exec(QStringLiteral("insert into EMR_DataGroupInfo (ZhuYuanNo, RuYuanCount, DataGroupXML) "
                                     "values (:zyh, 1, :xml)"),
                      params);
    }
    // Kind 0 is used here for a doctor's own case and kind 1 for one without an owner. The
    // hospital is fixed to 一院, so a later 二院 can come only from the properties dialog. The case
    // number is not supplied and has to be read back from the table.
    bool addCase(const QString &name, int kind, const QString &sex, const QString &department, const QString &owner,
                 const Values &values, const QString &py = QStringLiteral("GMZ"))
    {
        return w.exec(QStringLiteral("insert into EMR_DataGroupMB (datagroupmbname, datagroupmbkind, datagroupmbsex, "
                                     "datagroupmbkeshiname, datagroupmbpeoplename, datagroupmbnamepy, "
                                     "datagroupmbhospitalname, datagroupmbxml) values (:name, :kind, :sex, :dept, "
                                     ":owner, :py, '一院', :xml)"),
                      {{":name", name},
                       {":kind", kind},
                       {":sex", sex},
                       {":dept", department},
                       {":owner", owner},
                       {":py", py},
                       {":xml", QString::fromUtf8(groupsXml(values))}});
    }
    // Reads the database and not the panel, so it shows what was really saved.
    QString patientText(const QString &id)
    {
        return textIn(w.value(QStringLiteral("select DataGroupXML from EMR_DataGroupInfo where ZhuYuanNo = :zyh"),
                              {{":zyh", RecordWorld::Patient}})
                          .toString(),
                      id);
    }
    QString caseText(int bh, const QString &id)
    {
        return textIn(w.value(QStringLiteral("select datagroupmbxml from EMR_DataGroupMB where datagroupmbbh = :bh"),
                              {{":bh", bh}})
                          .toString(),
                      id);
    }
    // Fetches the number through the integer query helper. Name and department together pick the
    // case; two cases that agree in both cannot be told apart this way, which is why the test for
    // namesakes works with the lowest and highest number.
    int caseNo(const QString &name, const QString &department = QStringLiteral("内科"))
    {
        return w.count(QStringLiteral("select datagroupmbbh from EMR_DataGroupMB where datagroupmbname = :name "
                                      "and datagroupmbkeshiname = :dept"),
                       {{":name", name}, {":dept", department}});
    }
    // Messages pile up over a test. Tests that compare the whole list a second time clear it in
    // between.
    QStringList messages() { return w.fixture().messages().texts(); }

    // Members are built in this order and destroyed in reverse: the world comes before the frame,
    // and the panels go before the frame that supplies their page.
    RecordWorld w;
    Tfm_Edit frame{nullptr, TDMod::DocumentContextOf(DMod)};
    Tfm_EditSub *page = nullptr;
    bool valid = false;
    // The lambda reads "page" at each call. It is still null when the panels are built and is set
    // later in the constructor body.
    DataGroupPanel groups{nullptr, [this] { return page; }};
    TypicalCasePanel cases{nullptr, [this] { return page; }};
};

// Keeps the order of the tree, so comparisons check the sorting as well as the labels.
QStringList roots(const QTreeWidget *tree)
{
    QStringList texts;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        texts << tree->topLevelItem(i)->text(0);
    return texts;
}

QStringList childTexts(const QTreeWidgetItem *node)
{
    QStringList texts;
    for (int i = 0; i < node->childCount(); ++i)
        texts << node->child(i)->text(0);
    return texts;
}

// Setting the current item does not emit itemClicked, so the signal is sent by hand. The item is
// made current first, as it would be after a real click.
void click(QTreeWidget *tree, QTreeWidgetItem *node)
{
    tree->setCurrentItem(node);
    emit tree->itemClicked(node, 0);
}

// Sends only the double click signal. With a real mouse a single click comes first, so a test that
// needs the effect of that click must call click() itself.
void doubleClick(QTreeWidget *tree, QTreeWidgetItem *node)
{
    tree->setCurrentItem(node);
    emit tree->itemDoubleClicked(node, 0);
}

// QVERIFY2 returns from this helper only. With a wrong button name the test is marked as failed,
// but its remaining lines still run.
void pressButton(QWidget *panel, const char *name)
{
    auto *b = panel->findChild<QPushButton *>(QString::fromLatin1(name));
    QVERIFY2(b, name);
    b->click();
}

}

// Every test builds its own PanelWorld, so no rows, messages or selections pass from one test to
// the next.
class TestDataGroupPanels : public QObject {
    Q_OBJECT
private slots:
    void patientGroups_data() { TestDatabase::addBackendRows(); }
    void patientGroups();
    // Has its own data function because each backend runs twice, with and without a stored patient
    // row.
    void groupSaveAfterCaseClickKeepsPatientGroups_data();
    void groupSaveAfterCaseClickKeepsPatientGroups();
    void caseNamedWithBracketRoundTrips_data() { TestDatabase::addBackendRows(); }
    void caseNamedWithBracketRoundTrips();
    void casePropertiesChangeTheSelectedCase_data() { TestDatabase::addBackendRows(); }
    void casePropertiesChangeTheSelectedCase();
    void sameNamedCasesStayApart_data() { TestDatabase::addBackendRows(); }
    void sameNamedCasesStayApart();
    void kindCommandsChangeSelectedRowsOnly_data() { TestDatabase::addBackendRows(); }
    void kindCommandsChangeSelectedRowsOnly();
    void casesBySexAndSearch_data() { TestDatabase::addBackendRows(); }
    void casesBySexAndSearch();
    void storeAsTypicalCase_data() { TestDatabase::addBackendRows(); }
    void storeAsTypicalCase();
    void doubleClicksPourText_data() { TestDatabase::addBackendRows(); }
    void doubleClicksPourText();
    void editorReportsReachThePanels_data() { TestDatabase::addBackendRows(); }
    void editorReportsReachThePanels();
};

void TestDataGroupPanels::patientGroups()
{
    PanelWorld p;
    QVERIFY2(p.valid, qPrintable(p.w.error()));
    QTreeWidget *tree = p.groups.findChild<QTreeWidget *>(QStringLiteral("tv_datagroup"));
    QVERIFY(tree);
    // An empty id rebuilds the whole tree from the stored groups. 现病史 has no stored text yet, so
    // only two of the three groups appear.
    p.groups.DataGroupTextChanged(QString());
    QCOMPARE(roots(tree), (QStringList{QStringLiteral("主诉"), QStringLiteral("诊断")}));
    QCOMPARE(tree->topLevelItem(1)->data(0, TDoc::IdRole).toString(), QStringLiteral("S.07"));
    QCOMPARE(p.page->DataGroupTree.data(), tree);

    click(tree, tree->topLevelItem(0));
    auto *memo = p.groups.findChild<QPlainTextEdit *>(QStringLiteral("Memo"));
    // The memo hides the closing comma: 咳嗽, is shown as 咳嗽. Saving puts it back, so 三周 typed below
    // is stored as 三周, with the comma.
    QCOMPARE(memo->toPlainText(), QStringLiteral("咳嗽"));
    // Clearing empties the memo only. The stored text is still found unchanged after the later
    // save of another group.
    pressButton(&p.groups, "agb_clear");
    QCOMPARE(memo->toPlainText(), QString());

    // A group without text is not added; once it holds text it is, and only once.
    p.groups.DataGroupTextChanged(QStringLiteral("S.03"));
    QCOMPARE(tree->topLevelItemCount(), 2);
    // The row is changed behind the panel, so the node can appear only if the panel reads the
    // stored groups again.
    QVERIFY(p.storePatient({{"S.01", "咳嗽,"}, {"S.03", "两周,"}, {"S.07", "肺炎,"}}));
    p.groups.DataGroupTextChanged(QStringLiteral("S.03"));
    p.groups.DataGroupTextChanged(QStringLiteral("S.03"));
    // The new node goes to the end: S.03 follows S.07, although a rebuilt tree might order them
    // differently.
    QCOMPARE(roots(tree), (QStringList{QStringLiteral("主诉"), QStringLiteral("诊断"), QStringLiteral("现病史")}));

    // Saving changes the one group; an emptied memo stores no text and drops the node.
    click(tree, tree->topLevelItem(2));
    memo->setPlainText(QStringLiteral("三周"));
    pressButton(&p.groups, "agb_save");
    QCOMPARE(p.messages(), QStringList{QStringLiteral("操作成功！")});
    QCOMPARE(p.patientText(QStringLiteral("S.03")), QStringLiteral("三周,"));
    QCOMPARE(p.patientText(QStringLiteral("S.01")), QStringLiteral("咳嗽,"));
    click(tree, tree->topLevelItem(0));
    // Text made of blanks only counts as empty.
    memo->setPlainText(QStringLiteral("  "));
    pressButton(&p.groups, "agb_save");
    QCOMPARE(p.patientText(QStringLiteral("S.01")), QString());
    QCOMPARE(roots(tree), (QStringList{QStringLiteral("诊断"), QStringLiteral("现病史")}));
}

void TestDataGroupPanels::groupSaveAfterCaseClickKeepsPatientGroups_data()
{
    QTest::addColumn<QString>("backend");
    // Without stored groups, the patient's row is deleted after the tree has been built, so the
    // save has to create it again.
    QTest::addColumn<bool>("stored");
    for (const QString &backend : TestDatabase::backendNames()) {
        QTest::newRow((backend + " with stored groups").toUtf8()) << backend << true;
        QTest::newRow((backend + " without stored groups").toUtf8()) << backend << false;
    }
}

// A save of one patient group must start from the patient's own groups, even though the shared
// working document holds a typical case at that moment. Otherwise the whole case would end up in
// the patient's row.
void TestDataGroupPanels::groupSaveAfterCaseClickKeepsPatientGroups()
{
    QFETCH(bool, stored);
    PanelWorld p;
    QVERIFY2(p.valid, qPrintable(p.w.error()));
    QTreeWidget *tree = p.groups.findChild<QTreeWidget *>(QStringLiteral("tv_datagroup"));
    QTreeWidget *caseTree = p.cases.findChild<QTreeWidget *>(QStringLiteral("tvlocal"));
    p.groups.DataGroupTextChanged(QString());
    // The first node is 主诉, S.01. Making it current picks the group that the save below writes.
    QTreeWidgetItem *group = tree->topLevelItem(0);
    tree->setCurrentItem(group);
    if (!stored)
        QVERIFY(p.storePatient({}));

    // A click on the case loads it into the working document the two panels share.
    p.cases.DataGroupsChanged();
    QCOMPARE(caseTree->topLevelItemCount(), 1);
    click(caseTree, caseTree->topLevelItem(0));
    // Three children prove that the case is loaded; without that the test would not reach the
    // situation it is about.
    QCOMPARE(childTexts(caseTree->topLevelItem(0)).size(), 3);

    // The text is handed over directly and not through the memo, so it carries its closing comma
    // already.
    p.groups.SavePatientGroupText(QStringLiteral("新主诉,"));
    QCOMPARE(p.messages(), QStringList{QStringLiteral("操作成功！")});
    QCOMPARE(p.patientText(QStringLiteral("S.01")), QStringLiteral("新主诉,"));
    // The case has 三天, in S.03 while the patient has nothing there, so any text here would have
    // come from the case.
    QCOMPARE(p.patientText(QStringLiteral("S.03")), QString());
    // S.07 tells the two sources apart: 肺炎, belongs to the patient and 上感, to the case. Without a
    // stored row neither may appear.
    QCOMPARE(p.patientText(QStringLiteral("S.07")), stored ? QStringLiteral("肺炎,") : QString());
    // The save must update the existing row or create the missing one, and never leave two.
    QCOMPARE(p.w.count(QStringLiteral("select count(*) from EMR_DataGroupInfo")), 1);
    // The case stayed as it was.
    const int bh = p.caseNo(kCase);
    QCOMPARE(p.caseText(bh, QStringLiteral("S.01")), QStringLiteral("发热,"));
}

// Follows a case with a bracket in its name through loading, editing and saving. A second case
// bears the shorter name 感冒, so a save under a name cut off at the bracket would hit the wrong
// row.
void TestDataGroupPanels::caseNamedWithBracketRoundTrips()
{
    PanelWorld p;
    QVERIFY2(p.valid, qPrintable(p.w.error()));
    QVERIFY(p.addCase(QStringLiteral("感冒"), 0, QStringLiteral("通用"), QStringLiteral("内科"), RecordWorld::DoctorName,
                      {{"S.01", "别的,"}}));
    QTreeWidget *caseTree = p.cases.findChild<QTreeWidget *>(QStringLiteral("tvlocal"));
    auto *memo = p.cases.findChild<QPlainTextEdit *>(QStringLiteral("datagroupmemo"));
    p.cases.DataGroupsChanged();
    QCOMPARE(roots(caseTree), (QStringList{QStringLiteral("感冒(重)(通用)"), QStringLiteral("感冒(通用)")}));
    QCOMPARE(p.page->TypicalCaseTree.data(), caseTree);
    QTreeWidgetItem *root = caseTree->topLevelItem(0);
    click(caseTree, root);
    QCOMPARE(childTexts(root), (QStringList{QStringLiteral("主诉"), QStringLiteral("现病史"), QStringLiteral("诊断")}));
    click(caseTree, root->child(1));
    QCOMPARE(memo->toPlainText(), QStringLiteral("三天"));

    // Meanwhile the patient's groups are loaded by the other panel; the case's save stores the case.
    QTreeWidget *tree = p.groups.findChild<QTreeWidget *>(QStringLiteral("tv_datagroup"));
    p.groups.DataGroupTextChanged(QString());
    click(tree, tree->topLevelItem(0));

    // No click signal is sent here, so the test does not load the case again by itself. The save
    // has to cope with a working document that holds the patient's groups.
    caseTree->setCurrentItem(root->child(1));
    memo->setPlainText(QStringLiteral("五天"));
    pressButton(&p.cases, "btn_save");
    QCOMPARE(p.messages(), QStringList{QStringLiteral("操作成功！")});
    const int bh = p.caseNo(kCase);
    QCOMPARE(p.caseText(bh, QStringLiteral("S.03")), QStringLiteral("五天,"));
    // The groups that were not edited must keep the case's texts, not take the patient's 咳嗽, and
    // 肺炎, from the working document.
    QCOMPARE(p.caseText(bh, QStringLiteral("S.01")), QStringLiteral("发热,"));
    QCOMPARE(p.caseText(bh, QStringLiteral("S.07")), QStringLiteral("上感,"));
    QCOMPARE(p.caseText(p.caseNo(QStringLiteral("感冒")), QStringLiteral("S.01")), QStringLiteral("别的,"));
    QCOMPARE(p.w.count(QStringLiteral("select count(*) from EMR_DataGroupMB")), 2);
    // Saving a group's text must leave the other columns of the case alone, such as this search
    // code.
    QCOMPARE(p.w.value(QStringLiteral("select datagroupmbnamepy from EMR_DataGroupMB where datagroupmbbh = :bh"),
                       {{":bh", bh}})
                 .toString(),
             QStringLiteral("GMZ"));
    QCOMPARE(p.patientText(QStringLiteral("S.01")), QStringLiteral("咳嗽,"));

    // An emptied group is stored without text and leaves the tree.
    caseTree->setCurrentItem(root->child(0));
    // The first child is 主诉, whose stored text is emptied while the other two groups stay.
    memo->clear();
    pressButton(&p.cases, "btn_save");
    QCOMPARE(p.caseText(bh, QStringLiteral("S.01")), QString());
    QCOMPARE(childTexts(root), (QStringList{QStringLiteral("现病史"), QStringLiteral("诊断")}));
}

// Changes hospital and sex of a case through the dialog and checks that its group texts survive,
// although the working document was switched to the patient in between.
void TestDataGroupPanels::casePropertiesChangeTheSelectedCase()
{
    PanelWorld p;
    QVERIFY2(p.valid, qPrintable(p.w.error()));
    QTreeWidget *caseTree = p.cases.findChild<QTreeWidget *>(QStringLiteral("tvlocal"));
    p.cases.DataGroupsChanged();
    QTreeWidgetItem *root = caseTree->topLevelItem(0);

    // A case whose groups are not loaded yet is refused.
    caseTree->setCurrentItem(root);
    pressButton(&p.cases, "agb_alter");
    QCOMPARE(p.messages(), QStringList{QStringLiteral("未选中任何典型病例！")});
    // Cleared so that the next comparison of the whole list sees only the message of the change.
    p.w.fixture().messages().clear();

    click(caseTree, root);
    // The working document then holds the patient's groups; the change keeps the case's own.
    QTreeWidget *tree = p.groups.findChild<QTreeWidget *>(QStringLiteral("tv_datagroup"));
    p.groups.DataGroupTextChanged(QString());
    click(tree, tree->topLevelItem(0));
    caseTree->setCurrentItem(root);
    // Filled inside the dialog callback to show that the dialog opens with the full name 感冒(重),
    // not a shortened one.
    QString presetName;
    // Armed before the button press, because the dialog is shown and answered while that press is
    // still running.
    auto watch = whenShown(QStringLiteral("fm_datagroupsx"), [&presetName](QWidget *dialog) {
        presetName = dialog->findChild<QLineEdit *>(QStringLiteral("adv_mbname"))->text();
        dialog->findChild<QLineEdit *>(QStringLiteral("adv_hospitalname"))->setText(QStringLiteral("二院"));
        dialog->findChild<QRadioButton *>(QStringLiteral("rg_sex1"))->setChecked(true);
        dialog->findChild<QPushButton *>(QStringLiteral("btn_ok"))->click();
    });
    pressButton(&p.cases, "agb_alter");
    QCOMPARE(presetName, kCase);
    QCOMPARE(p.messages(), QStringList{QStringLiteral("修改成功！")});
    const int bh = p.caseNo(kCase);
    QVERIFY(bh > 0);
    QCOMPARE(p.w.value(QStringLiteral("select datagroupmbhospitalname from EMR_DataGroupMB where datagroupmbbh = :bh"),
                       {{":bh", bh}})
                 .toString(),
             QStringLiteral("二院"));
    QCOMPARE(p.w.value(QStringLiteral("select datagroupmbsex from EMR_DataGroupMB where datagroupmbbh = :bh"),
                       {{":bh", bh}})
                 .toString(),
             QStringLiteral("男"));
    QCOMPARE(p.caseText(bh, QStringLiteral("S.03")), QStringLiteral("三天,"));
    QCOMPARE(p.caseText(bh, QStringLiteral("S.01")), QStringLiteral("发热,"));
    // The label follows the new sex. The case stays listed because the current patient is male.
    QCOMPARE(roots(caseTree), QStringList{QStringLiteral("感冒(重)(男)")});
}

// Two cases agree in name, sex, department and owner, so the case number is all that separates
// them. Each change to the second must leave the first untouched.
void TestDataGroupPanels::sameNamedCasesStayApart()
{
    PanelWorld p;
    QVERIFY2(p.valid, qPrintable(p.w.error()));
    QVERIFY(p.w.exec(QStringLiteral("delete from EMR_DataGroupMB")));
    // The texts differ, 一, and 二, so that a mix-up shows. The insertion order gives the second
    // case the higher number and the second place in the tree.
    for (const char *text : {"一,", "二,"})
        QVERIFY(p.addCase(QStringLiteral("同名"), 0, QStringLiteral("通用"), QStringLiteral("内科"),
                          RecordWorld::DoctorName, {{"S.01", text}, {"S.07", "诊,"}}));
    // The placeholder takes min or max, which yields the numbers of the two cases without going
    // through their shared name.
    const QString numbers = QStringLiteral("select %1(datagroupmbbh) from EMR_DataGroupMB");
    const int first = p.w.count(numbers.arg(QStringLiteral("min")));
    const int second = p.w.count(numbers.arg(QStringLiteral("max")));
    QVERIFY(first > 0 && second > first);
    QTreeWidget *caseTree = p.cases.findChild<QTreeWidget *>(QStringLiteral("tvlocal"));
    auto *memo = p.cases.findChild<QPlainTextEdit *>(QStringLiteral("datagroupmemo"));
    p.cases.DataGroupsChanged();
    QCOMPARE(roots(caseTree), (QStringList{QStringLiteral("同名(通用)"), QStringLiteral("同名(通用)")}));
    QTreeWidgetItem *root = caseTree->topLevelItem(1);
    // Both labels read 同名(通用); the node finds its row through the number kept in this role.
    QCOMPARE(root->data(0, TDoc::IdRole).toInt(), second);

    click(caseTree, root);
    QCOMPARE(childTexts(root), (QStringList{QStringLiteral("主诉"), QStringLiteral("诊断")}));
    click(caseTree, root->child(0));
    QCOMPARE(memo->toPlainText(), QStringLiteral("二"));

    memo->setPlainText(QStringLiteral("改"));
    pressButton(&p.cases, "btn_save");
    QCOMPARE(p.messages(), QStringList{QStringLiteral("操作成功！")});
    QCOMPARE(p.caseText(second, QStringLiteral("S.01")), QStringLiteral("改,"));
    QCOMPARE(p.caseText(second, QStringLiteral("S.07")), QStringLiteral("诊,"));
    QCOMPARE(p.caseText(first, QStringLiteral("S.01")), QStringLiteral("一,"));
    p.w.fixture().messages().clear();

    // The properties change of the second leaves the first as it was.
    caseTree->setCurrentItem(root);
    auto watch = whenShown(QStringLiteral("fm_datagroupsx"), [](QWidget *dialog) {
        dialog->findChild<QLineEdit *>(QStringLiteral("adv_hospitalname"))->setText(QStringLiteral("二院"));
        dialog->findChild<QPushButton *>(QStringLiteral("btn_ok"))->click();
    });
    pressButton(&p.cases, "agb_alter");
    QCOMPARE(p.messages(), QStringList{QStringLiteral("修改成功！")});
    const QString hospitalOf =
        QStringLiteral("select datagroupmbhospitalname from EMR_DataGroupMB where datagroupmbbh = :bh");
    QCOMPARE(p.w.value(hospitalOf, {{":bh", second}}).toString(), QStringLiteral("二院"));
    QCOMPARE(p.w.value(hospitalOf, {{":bh", first}}).toString(), QStringLiteral("一院"));
    QCOMPARE(p.caseText(second, QStringLiteral("S.01")), QStringLiteral("改,"));
    QCOMPARE(p.caseText(first, QStringLiteral("S.01")), QStringLiteral("一,"));

    // A case removed meanwhile is not reported as stored, nor stored into its namesake.
    p.cases.Reload();
    root = caseTree->topLevelItem(1);
    click(caseTree, root);
    // The row goes while its node is still loaded and selected in the tree, so the save below aims
    // at a number that no longer exists.
    QVERIFY(p.w.exec(QStringLiteral("delete from EMR_DataGroupMB where datagroupmbbh = :bh"), {{":bh", second}}));
    p.w.fixture().messages().clear();
    caseTree->setCurrentItem(root->child(0));
    memo->setPlainText(QStringLiteral("迟"));
    pressButton(&p.cases, "btn_save");
    QCOMPARE(p.messages(), QStringList());
    // Saving to a missing number reports false. The one remaining row below shows that the case
    // was not created anew either.
    QVERIFY(!p.page->SaveTypicalCase(second));
    QCOMPARE(p.caseText(first, QStringLiteral("S.01")), QStringLiteral("一,"));
    QCOMPARE(p.w.count(QStringLiteral("select count(*) from EMR_DataGroupMB")), 1);
}

// Moves a case from kind 0 to kind 1 with N10 and back with N11. Namesakes in another department
// and unselected cases must keep their kind.
void TestDataGroupPanels::kindCommandsChangeSelectedRowsOnly()
{
    PanelWorld p;
    QVERIFY2(p.valid, qPrintable(p.w.error()));
    QVERIFY(p.w.exec(QStringLiteral("delete from EMR_DataGroupMB")));
    // The same name in another department, stored first.
    QVERIFY(p.addCase(QStringLiteral("同名"), 0, QStringLiteral("通用"), QStringLiteral("外科"), RecordWorld::DoctorName,
                      {{"S.01", "外,"}}));
    QVERIFY(p.addCase(QStringLiteral("同名"), 0, QStringLiteral("通用"), QStringLiteral("内科"), RecordWorld::DoctorName,
                      {{"S.01", "内,"}}));
    QVERIFY(p.addCase(QStringLiteral("另一"), 0, QStringLiteral("通用"), QStringLiteral("内科"), RecordWorld::DoctorName,
                      {{"S.01", "另,"}}));
    QTreeWidget *caseTree = p.cases.findChild<QTreeWidget *>(QStringLiteral("tvlocal"));
    auto *n10 = p.cases.findChild<QAction *>(QStringLiteral("N10"));
    auto *n11 = p.cases.findChild<QAction *>(QStringLiteral("N11"));
    QVERIFY(n10 && n11);
    p.cases.DataGroupsChanged();
    // The case of 外科 does not show in the list, so a change to it would go unseen in the tree and
    // is checked in the table.
    QCOMPARE(roots(caseTree), (QStringList{QStringLiteral("同名(通用)"), QStringLiteral("另一(通用)")}));
    // In the list of kind 0 only the command that leads to kind 1 is offered; in the list of kind
    // 1 it is the other way round.
    QVERIFY(n10->isVisible());
    QVERIFY(!n11->isVisible());

    caseTree->topLevelItem(0)->setSelected(true);
    n10->trigger();
    // The integer query helper is used to read the kind itself, not a number of rows.
    const QString kindOf = QStringLiteral("select datagroupmbkind from EMR_DataGroupMB where datagroupmbname = :name "
                                          "and datagroupmbkeshiname = :dept");
    QCOMPARE(p.w.count(kindOf, {{":name", "同名"}, {":dept", "内科"}}), 1);
    QCOMPARE(p.w.count(kindOf, {{":name", "同名"}, {":dept", "外科"}}), 0);
    QCOMPARE(p.w.count(kindOf, {{":name", "另一"}, {":dept", "内科"}}), 0);
    // With kind 1 the case loses its owner; the way back below writes the signed-in doctor as
    // owner again.
    QCOMPARE(p.w.value(QStringLiteral("select datagroupmbpeoplename from EMR_DataGroupMB where datagroupmbname = '同名' "
                                      "and datagroupmbkeshiname = '内科'"))
                 .toString(),
             QString());
    // The moved case leaves the current list at once, without an explicit reload by the test.
    QCOMPARE(roots(caseTree), QStringList{QStringLiteral("另一(通用)")});

    p.cases.findChild<QRadioButton *>(QStringLiteral("rglx1"))->click();
    QCOMPARE(roots(caseTree), QStringList{QStringLiteral("同名(通用)")});
    QVERIFY(!n10->isVisible());
    QVERIFY(n11->isVisible());
    caseTree->topLevelItem(0)->setSelected(true);
    n11->trigger();
    QCOMPARE(p.w.count(kindOf, {{":name", "同名"}, {":dept", "内科"}}), 0);
    QCOMPARE(p.w.value(QStringLiteral("select datagroupmbpeoplename from EMR_DataGroupMB where datagroupmbname = '同名' "
                                      "and datagroupmbkeshiname = '内科'"))
                 .toString(),
             RecordWorld::DoctorName);
    QCOMPARE(caseTree->topLevelItemCount(), 0);

    // The third list is empty here but offers both commands.
    p.cases.findChild<QRadioButton *>(QStringLiteral("rglx2"))->click();
    QCOMPARE(caseTree->topLevelItemCount(), 0);
    QVERIFY(n10->isVisible());
    QVERIFY(n11->isVisible());
    // A report of changed groups also sets the choice back to the first kind and fills the list
    // again.
    p.cases.DataGroupsChanged();
    QVERIFY(p.cases.findChild<QRadioButton *>(QStringLiteral("rglx0"))->isChecked());
    QCOMPARE(roots(caseTree), (QStringList{QStringLiteral("同名(通用)"), QStringLiteral("另一(通用)")}));
}

void TestDataGroupPanels::casesBySexAndSearch()
{
    PanelWorld p;
    QVERIFY2(p.valid, qPrintable(p.w.error()));
    // All three added cases have kind 1 and no owner, so they appear under the second radio
    // button, apart from the personal case of the fixture.
    QVERIFY(p.addCase(QStringLiteral("妇科"), 1, QStringLiteral("女"), QStringLiteral("内科"), QString(), {{"S.01", "x,"}},
                      QStringLiteral("FK")));
    QVERIFY(p.addCase(QStringLiteral("百分100%"), 1, QStringLiteral("通用"), QStringLiteral("内科"), QString(),
                      {{"S.01", "x,"}}, QStringLiteral("BFA")));
    QVERIFY(p.addCase(QStringLiteral("百分1000"), 1, QStringLiteral("男"), QStringLiteral("内科"), QString(),
                      {{"S.01", "x,"}}, QStringLiteral("BFB")));
    QTreeWidget *caseTree = p.cases.findChild<QTreeWidget *>(QStringLiteral("tvlocal"));
    p.cases.findChild<QRadioButton *>(QStringLiteral("rglx1"))->click();
    // For a male patient the case for 女 is left out, while 通用 and 男 stay.
    QCOMPARE(roots(caseTree), (QStringList{QStringLiteral("百分100%(通用)"), QStringLiteral("百分1000(男)")}));
    DMod->Sex = QStringLiteral("女");
    // Changing the sex alone does not touch the tree; the reload applies the filter again.
    p.cases.Reload();
    QCOMPARE(roots(caseTree), (QStringList{QStringLiteral("妇科(女)"), QStringLiteral("百分100%(通用)")}));
    DMod->Sex = QStringLiteral("男");
    p.cases.Reload();

    auto *search = p.cases.findChild<QLineEdit *>(QStringLiteral("AdvEdit2"));
    auto selected = [caseTree] {
        QStringList texts;
        for (const QTreeWidgetItem *item : caseTree->selectedItems())
            texts << item->text(0);
        return texts;
    };
    // The percent sign has to be taken literally. As an SQL wildcard it would match 百分1000 as
    // well, and two rows would be selected.
    search->setText(QStringLiteral("100%"));
    QCOMPARE(selected(), QStringList{QStringLiteral("百分100%(通用)")});
    // The search also looks at the code BFB and ignores case.
    search->setText(QStringLiteral("bfb"));
    QCOMPARE(selected(), QStringList{QStringLiteral("百分1000(男)")});
    // Only a case of another kind bears this name: nothing is selected.
    search->setText(QStringLiteral("gmz"));
    QCOMPARE(selected(), QStringList());
    // This case has the right kind, but the sex is 男 again and the filter has removed it from the
    // list.
    search->setText(QStringLiteral("妇科"));
    QCOMPARE(selected(), QStringList());
    // A search without a hit stays silent.
    QCOMPARE(p.messages(), QStringList());
}

// Storing the patient's groups as a case is refused while there are none. With stored groups it
// creates a new case and emits a signal that other panels can follow.
void TestDataGroupPanels::storeAsTypicalCase()
{
    PanelWorld p;
    QVERIFY2(p.valid, qPrintable(p.w.error()));
    QVERIFY(p.storePatient({}));
    QTreeWidget *tree = p.groups.findChild<QTreeWidget *>(QStringLiteral("tv_datagroup"));
    p.groups.DataGroupTextChanged(QString());
    QCOMPARE(tree->topLevelItemCount(), 0);
    // No dialog watcher is armed, because the refusal is expected before the properties dialog
    // opens.
    pressButton(&p.groups, "agb_saveas");
    QCOMPARE(p.messages(), QStringList{QStringLiteral("没有任何数据组内容，不能存为典型病例！")});
    QCOMPARE(p.w.fixture().messages().captions(), QStringList{QStringLiteral("错误：")});
    p.w.fixture().messages().clear();

    QVERIFY(p.storePatient({{"S.01", "咳嗽,"}, {"S.07", "肺炎,"}}));
    p.groups.DataGroupTextChanged(QString());
    // Created after the refused attempt, so it counts only the successful one.
    QSignalSpy stored(&p.groups, &DataGroupPanel::typicalCaseStored);
    auto watch = whenShown(QStringLiteral("fm_datagroupsx"), [](QWidget *dialog) {
        dialog->findChild<QLineEdit *>(QStringLiteral("adv_mbname"))->setText(QStringLiteral("新病例"));
        dialog->findChild<QPushButton *>(QStringLiteral("btn_ok"))->click();
    });
    pressButton(&p.groups, "agb_saveas");
    QCOMPARE(p.messages(), QStringList{QStringLiteral("存为典型病例成功！")});
    QCOMPARE(stored.count(), 1);
    // The test enters a name only. Finding the case under 内科 shows that the department was filled
    // in without it.
    const int bh = p.caseNo(QStringLiteral("新病例"));
    QVERIFY(bh > 0);
    QCOMPARE(p.caseText(bh, QStringLiteral("S.01")), QStringLiteral("咳嗽,"));
    QCOMPARE(p.caseText(bh, QStringLiteral("S.07")), QStringLiteral("肺炎,"));
    // S.03 had no text with the patient, and the new case must not gain any.
    QCOMPARE(p.caseText(bh, QStringLiteral("S.03")), QString());
}

// A double click on a group puts its text into the open record, for the patient's groups and for
// those of a case alike.
void TestDataGroupPanels::doubleClicksPourText()
{
    PanelWorld p;
    QVERIFY2(p.valid, qPrintable(p.w.error()));
    QTreeWidget *tree = p.groups.findChild<QTreeWidget *>(QStringLiteral("tv_datagroup"));
    QTreeWidget *caseTree = p.cases.findChild<QTreeWidget *>(QStringLiteral("tvlocal"));
    p.groups.DataGroupTextChanged(QString());
    doubleClick(tree, tree->topLevelItem(1));
    QVERIFY2(RecordWorld::shown(*p.page->Editor()).contains(QStringLiteral("肺炎")),
             qPrintable(RecordWorld::shown(*p.page->Editor())));
    p.cases.DataGroupsChanged();
    QTreeWidgetItem *root = caseTree->topLevelItem(0);
    // The click loads the case and creates its child nodes; before it there is no child to
    // double-click.
    click(caseTree, root);
    doubleClick(caseTree, root->child(1));
    QVERIFY(RecordWorld::shown(*p.page->Editor()).contains(QStringLiteral("三天")));
    // The record's original text must still be there, so the groups are inserted and do not
    // replace it.
    QVERIFY(RecordWorld::shown(*p.page->Editor()).contains(QStringLiteral("原文")));
}

// Checks the wiring between a record editor and the panels made for it: opening a record must fill
// all three panels without the test calling any of them.
void TestDataGroupPanels::editorReportsReachThePanels()
{
    PanelWorld p;
    QVERIFY2(p.valid, qPrintable(p.w.error()));
    // The number 3 matches the item of record 5, so this one template must show up in the panel
    // once that record is open.
    QVERIFY(p.w.exec(QStringLiteral("insert into EMR_SUBMB (SUBMBBH, Kind, SUBMBMC, ksName, ywyNo, ywy, Doc, DocEnable, "
                                    "zhxgr, Py, iszip) values ('000001', 0, '查体', '内科', 3, '病程记录', '', 0, 'x', "
                                    "'CT', 0)")));
    // A second editor, separate from the fixture's frame, so that only the panels created below
    // are connected to it.
    Tfm_Edit edit(nullptr, TDMod::DocumentContextOf(DMod));
    QWidget host;
    // The panels are made before the record is opened, so that they are there to receive the
    // editor's reports.
    const RecordPanels panels = MakeRecordPanels(edit, &host);
    QVERIFY(panels.subTemplates && panels.dataGroups && panels.typicalCases);
    QCOMPARE(panels.subTemplates->parent(), &host);
    QCOMPARE(edit.DataGroupTree.data(), panels.dataGroups->tv_datagroup);
    QCOMPARE(edit.TypicalCaseTree.data(), panels.typicalCases->tvlocal);

    edit.OpenRecord(5, false);
    QVERIFY(edit.CurrentPage);
    QCOMPARE(panels.subTemplates->CurYwyNo, QStringLiteral("3"));
    QCOMPARE(panels.subTemplates->DBGridEh1->rowCount(), 1);
    QCOMPARE(roots(panels.dataGroups->tv_datagroup), (QStringList{QStringLiteral("主诉"), QStringLiteral("诊断")}));
    QCOMPARE(roots(panels.typicalCases->tvlocal), QStringList{QStringLiteral("感冒(重)(通用)")});
    // The page opened later points at the same tree as the editor, so both work on the panel's
    // nodes.
    QCOMPARE(edit.CurrentPage->DataGroupTree.data(), panels.dataGroups->tv_datagroup);

    // A typical case stored from the patient's groups shows in the case tree at once.
    auto watch = whenShown(QStringLiteral("fm_datagroupsx"), [](QWidget *dialog) {
        dialog->findChild<QLineEdit *>(QStringLiteral("adv_mbname"))->setText(QStringLiteral("新病例"));
        dialog->findChild<QPushButton *>(QStringLiteral("btn_ok"))->click();
    });
    // The new case reaches the other panel through the wiring alone; the test neither reloads the
    // case tree nor reports a change to it.
    panels.dataGroups->agb_saveas->click();
    QCOMPARE(roots(panels.typicalCases->tvlocal),
             (QStringList{QStringLiteral("感冒(重)(通用)"), QStringLiteral("新病例(通用)")}));
}

QTEST_MAIN(TestDataGroupPanels)
#include "test_datagrouppanels.moc"
