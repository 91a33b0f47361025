/*
 * Checks how TDoc builds, reads, writes and loads data groups, and how it lists them in widgets.
 * Most tests open a ProgramFixture, insert the rows they need, and create a TDoc on the context of
 * DMod; results are read from two places, the DataGroupValues list and the working XML. Parent
 * groups get special attention, because their text can come from their sub-groups. Further tests
 * cover element lookup in a page and merging a sub-template's elements.
 */
#include "document/domwriter.h"
#include "document/elementxml.h"
#include "document/tdoc.h"

#include "tests/document/documentfixture.h"
#include "pageeditor/model/pagedocument.h"
#include "pageeditor/pageeditor.h"
#include "tests/support/programfixture.h"
#include "core/db/tdatabase.h"
#include "core/datamodule/tdmod.h"

#include <QListWidget>
#include <QTextCursor>
#include <QTextTable>
#include <QTreeWidget>
#include <QtTest>

using namespace DocumentFixture;

namespace {

// P with sub-groups S1 and S2, a top-level group T, and a group below a sub-group.
bool addGroups(ProgramFixture &fixture)
{
    // The table already holds groups, as other tests here count eight, so it is emptied to make
    // sizes and XML depend on these five rows alone.
    if (!fixture.database().exec(QStringLiteral("delete from Emr_DataGroup")))
        return false;
    // Columns are id, name, parent id and UID. An empty parent means top level; X hangs below S1,
    // which is itself below P.
    const char *const rows[][4] = {{"P", "父组", "", "900001"}, {"S1", "子一", "P", "900002"},
                                   {"S2", "子二", "P", "900003"}, {"T", "顶组", "", "900004"},
                                   {"X", "孙组", "S1", "900005"}};
    // Stops at the first failed insert, leaving the earlier rows in place.
    for (const auto &row : rows) {
        if (!fixture.database().exec(
                QStringLiteral("insert into Emr_DataGroup (EMR_DataGroupID, EMR_DataGroup, IsCustom, IsUse, "
                               "BelongDataGroupid, UID) values (:id, :name, 0, 1, :parent, :uid)"),
                {{QStringLiteral(":id"), QString::fromUtf8(row[0])},
                 {QStringLiteral(":name"), QString::fromUtf8(row[1])},
                 {QStringLiteral(":parent"), QString::fromUtf8(row[2])},
                 {QStringLiteral(":uid"), QString::fromUtf8(row[3])}}))
            return false;
    }
    return true;
}

// Gives for example "S1=t1 S2=t2". List order and repeated ids are kept, and an empty value still
// shows as "U=".
QString valuesText(const TDoc &doc)
{
    QStringList parts;
    for (const TDoc::TDataGroupInfo &info : doc.DataGroupValues)
        parts << info.DataGroupID + QLatin1Char('=') + info.Value;
    return parts.join(QLatin1Char(' '));
}

}

// Apart from findDataGroupElement, the tests here take their rows from a _data slot and run once
// per row.
class TestDataGroups : public QObject {
    Q_OBJECT
private slots:
    void buildAndTextRule_data() { TestDatabase::addBackendRows(); }
    void buildAndTextRule()
    {
        ProgramFixture fixture;
        QVERIFY2(fixture.isValid(), qPrintable(fixture.error()));
        QVERIFY2(addGroups(fixture), qPrintable(fixture.database().error()));
        TDoc doc(ProgramProfile::current(), TDMod::DocumentContextOf(DMod), codecLibrary());
        // GUID and CaseInfo are filled before the build, because it copies them into the head of
        // the XML: the Root attribute, mbname and mbkind.
        doc.GUID = QStringLiteral("DOCGUID");
        doc.CaseInfo.name = QStringLiteral("病例");
        doc.CaseInfo.kind = 1;

        doc.BuildDataGroupXml();

        // All five groups get an entry in the value list, X included, although the XML below
        // leaves X out.
        QCOMPARE(doc.DataGroupValues.size(), 5);
        const QByteArray built = doc.WorkingDataGroupXml();
        QVERIFY(built.contains("<doc Root=\"DOCGUID\"><datagroupinfo><keshiname/><sex/><mbname>病例</mbname><mbkind>1</mbkind>"));
        // P has sub-groups and so ends with a parenttext element for its own text; T has none and
        // gets no such element.
        QVERIFY(built.contains("<P datagroup=\"父组\" UID=\"900001\"><S1 datagroup=\"子一\" UID=\"900002\"/>"
                               "<S2 datagroup=\"子二\" UID=\"900003\"/><parenttext/></P><T datagroup=\"顶组\" UID=\"900004\"/>"));
        // Only two levels are written, so the group below S1 is missing from the XML.
        QVERIFY(!built.contains("<X"));

        doc.SetDataGroupText(QStringLiteral("S1"), QStringLiteral("t1"));
        doc.SetDataGroupText(QStringLiteral("S2"), QStringLiteral("t2"));
        doc.SetDataGroupText(QStringLiteral("T"), QStringLiteral("t"));
        // P has no text of its own yet, so the texts of its sub-groups are joined in order: "t1"
        // and "t2" give "t1t2".
        QCOMPARE(doc.GetDataGroupText(QStringLiteral("P")), QStringLiteral("t1t2"));
        QCOMPARE(doc.GetDataGroupText(QStringLiteral("S1")), QStringLiteral("t1"));
        QCOMPARE(doc.GetDataGroupText(QStringLiteral("T")), QStringLiteral("t"));
        // An unknown id yields an empty string and, by the message count at the end, no message.
        QCOMPARE(doc.GetDataGroupText(QStringLiteral("none")), QString());
        // Once a parent has its own text, that text wins over the joined one. The sub-groups keep
        // theirs, as S1 shows.
        doc.SetDataGroupText(QStringLiteral("P"), QStringLiteral("t3"));
        QCOMPARE(doc.GetDataGroupText(QStringLiteral("P")), QStringLiteral("t3"));
        QCOMPARE(doc.GetDataGroupText(QStringLiteral("S1")), QStringLiteral("t1"));
        // Setting a text again replaces it: "t" becomes "new", not "tnew".
        doc.SetDataGroupText(QStringLiteral("T"), QStringLiteral("new"));
        QCOMPARE(doc.GetDataGroupText(QStringLiteral("T")), QStringLiteral("new"));

        doc.CaseInfo.peoplename = QStringLiteral("王医生");
        // peoplename was set after the build, so this call has to bring it into the XML that
        // already exists.
        doc.SetDataGroupInfo();
        QVERIFY(doc.WorkingDataGroupXml().contains("<peoplename>王医生</peoplename>"));
        QCOMPARE(fixture.messages().count(), 0);
    }

    void idThatIsNoName_data() { TestDatabase::addBackendRows(); }
    // An XML element name may not start with a digit, so the group 0101 cannot be written. It must
    // be reported once and skipped without stopping the build.
    void idThatIsNoName()
    {
        ProgramFixture fixture;
        QVERIFY2(fixture.isValid(), qPrintable(fixture.error()));
        QVERIFY(fixture.database().exec(QStringLiteral("insert into Emr_DataGroup (EMR_DataGroupID, EMR_DataGroup, "
                                                       "IsUse, BelongDataGroupid, UID) values ('0101', 'x', 1, '', '900100')")));
        TDoc doc(ProgramProfile::current(), TDMod::DocumentContextOf(DMod), codecLibrary());

        doc.BuildDataGroupXml();

        QCOMPARE(fixture.messages().texts(), QStringList{QStringLiteral("数据组编号不能作为名称：0101")});
        QVERIFY(!doc.WorkingDataGroupXml().contains("0101"));
        // The trailing space matches an element that goes on with attributes, showing that the
        // other groups were still written.
        QVERIFY(doc.WorkingDataGroupXml().contains("<S.01 "));
    }

    // Each case gives one XML text and the values expected from two loaders, because a patient
    // load and a typical case load read the same XML differently.
    void patientAndTypicalCaseLoads_data()
    {
        TestDatabase::addBackendColumn();
        QTest::addColumn<QString>("xml");
        QTest::addColumn<QString>("patient");
        QTest::addColumn<QString>("typicalCase");
        const QString head = QStringLiteral("<?xml version=\"1.0\"?><doc Root=\"R\"><datagroupinfo><mbname>n</mbname></datagroupinfo>");
        for (const QString &backend : TestDatabase::backendNames()) {
            // With an empty parenttext the patient load lists just the sub-groups. The typical
            // case load also adds the parent, with their texts joined: "t1" and "t2" give P=t1t2.
            QTest::newRow(qPrintable(backend + "/empty parenttext"))
                << backend << head + "<P><S1>t1</S1><S2>t2</S2><parenttext/></P></doc>" << "S1=t1 S2=t2"
                << "S1=t1 S2=t2 P=t1t2";
            // The empty sub-group S2 is left out by both loaders, and P takes its own text t3
            // instead of a joined one.
            QTest::newRow(qPrintable(backend + "/parenttext"))
                << backend << head + "<P><S1>t1</S1><S2/><parenttext>t3</parenttext></P></doc>" << "S1=t1 P=t3"
                << "S1=t1 P=t3";
            // Unlike an empty sub-group, the empty top-level U is kept, as "U=". The typical case
            // load also lists the text node inside T, ahead of T itself.
            QTest::newRow(qPrintable(backend + "/own text")) << backend << head + "<T>t</T><U/></doc>" << "T=t U="
                                                             << "#text=t T=t U=";
        }
    }
    void patientAndTypicalCaseLoads()
    {
        QFETCH(QString, xml);
        QFETCH(QString, patient);
        QFETCH(QString, typicalCase);
        ProgramFixture fixture;
        QVERIFY2(fixture.isValid(), qPrintable(fixture.error()));
        // The same XML goes into both tables, so any difference in the values comes from the
        // loader and not from the data.
        QVERIFY(fixture.database().exec(
            QStringLiteral("insert into EMR_DataGroupInfo (ZhuYuanNo, RuYuanCount, DataGroupXML) values ('Z1', 2, :x)"),
            {{QStringLiteral(":x"), xml}}));
        QVERIFY(fixture.database().exec(
            QStringLiteral("insert into EMR_DataGroupMB (datagroupmbname, datagroupmbkind, datagroupmbkeshiname, "
                           "datagroupmbxml) values ('病例', 1, '内科', :x)"),
            {{QStringLiteral(":x"), xml}}));
        TDoc doc(ProgramProfile::current(), TDMod::DocumentContextOf(DMod), codecLibrary());

        // The two arguments select the row: ZhuYuanNo 'Z1' and RuYuanCount 2, here passed as text.
        doc.SetPatient(QStringLiteral("Z1"), QStringLiteral("2"));
        QCOMPARE(valuesText(doc), patient);
        QVERIFY(!doc.WorkingDataGroupXml().isEmpty());

        QVERIFY(doc.LoadTypicalCase(QStringLiteral("病例"), 1, QStringLiteral("内科")));
        // The patient's values are still in the list when the case is loaded; an exact match shows
        // that they are replaced, not extended.
        QCOMPARE(valuesText(doc), typicalCase);
        // No row has kind 0. The failed load returns false and also empties the list, so earlier
        // values do not survive it.
        QVERIFY(!doc.LoadTypicalCase(QStringLiteral("病例"), 0, QStringLiteral("内科")));
        QVERIFY(doc.DataGroupValues.isEmpty());

        // S2 appears twice to show that filtering goes by id: both entries stay, in order. An
        // empty id list keeps nothing.
        doc.DataGroupValues = {{"S1", {}, {}, {}, "a"}, {"S2", {}, {}, {}, "b"}, {"S2", {}, {}, {}, "c"}};
        doc.KeepDataGroups({QStringLiteral("S2")});
        QCOMPARE(valuesText(doc), QStringLiteral("S2=b S2=c"));
        doc.KeepDataGroups({});
        QVERIFY(doc.DataGroupValues.isEmpty());
    }

    void patientTextWithoutRow_data() { TestDatabase::addBackendRows(); }
    void patientTextWithoutRow()
    {
        ProgramFixture fixture;
        QVERIFY2(fixture.isValid(), qPrintable(fixture.error()));
        // Set before the TDoc is created, since the document takes its context from DMod.
        DMod->ZhuYuanNo = QStringLiteral("nobody");
        DMod->RuYuanCount = QStringLiteral("1");
        TDoc doc(ProgramProfile::current(), TDMod::DocumentContextOf(DMod), codecLibrary());
        // A patient without a stored row gives an empty text, yet the call leaves the document
        // with its default groups: eight values and XML that contains S.01.
        QCOMPARE(doc.GetPatientDataGroupText(QStringLiteral("S.01")), QString());
        QCOMPARE(doc.DataGroupValues.size(), 8);
        QVERIFY(doc.WorkingDataGroupXml().contains("<S.01 datagroup=\"主诉\""));
    }

    void twoDocumentsKeepApart_data() { TestDatabase::addBackendRows(); }
    // Both documents share DMod, so this guards against values or XML being shared as well.
    void twoDocumentsKeepApart()
    {
        ProgramFixture fixture;
        QVERIFY2(fixture.isValid(), qPrintable(fixture.error()));
        TDoc first(ProgramProfile::current(), TDMod::DocumentContextOf(DMod), codecLibrary());
        TDoc second(ProgramProfile::current(), TDMod::DocumentContextOf(DMod), codecLibrary());
        first.BuildDataGroupXml();
        second.BuildDataGroupXml();

        // Both writes come before the first read; with shared state the first document would
        // answer 腹痛.
        first.SetDataGroupText(QStringLiteral("S.01"), QStringLiteral("头痛"));
        second.SetDataGroupText(QStringLiteral("S.01"), QStringLiteral("腹痛"));

        QCOMPARE(first.GetDataGroupText(QStringLiteral("S.01")), QStringLiteral("头痛"));
        QCOMPARE(second.GetDataGroupText(QStringLiteral("S.01")), QStringLiteral("腹痛"));
    }

    // Runs without a database row, as keys and page are made in memory. The lookup goes from the
    // group id to a key with that DateGroupNo, then to a page item tagged with the key's GUID.
    void findDataGroupElement()
    {
        TDoc doc(ProgramProfile::forProgram(QStringLiteral("doctordesk")), TDMod::DocumentContextOf(DMod), QStringLiteral("/none"));
        TDocKey group = key(QStringLiteral("UID1"), QStringLiteral("数据组"));
        group.DateGroupNo = QStringLiteral("S.01");
        doc.AddKey(group);
        PageDocument page;
        QTextCursor header(page.area(EditorArea::Header));
        // The tag is put in the header first. The lookup must not find it there, because only the
        // body counts.
        page.insertText(header, QStringLiteral("眉"), 1, QStringLiteral("UID1"));

        doc.FindDataGroupElement(page, QStringLiteral("S.01"));
        QVERIFY(!doc.HasDataGroupElement);

        QTextCursor body(page.area(EditorArea::Body));
        // The body item sits inside a table cell, so the search has to descend into tables and not
        // just read top-level paragraphs.
        QTextTable *table = page.insertTable(body, 1, 1);
        QTextCursor cell = table->cellAt(0, 0).firstCursorPosition();
        page.insertText(cell, QStringLiteral("格"), 1, QStringLiteral("UID1"));
        doc.FindDataGroupElement(page, QStringLiteral("S.01"));
        QVERIFY(doc.HasDataGroupElement);
        // No key carries S.02. The flag was true before, so this also shows that each call sets it
        // afresh.
        doc.FindDataGroupElement(page, QStringLiteral("S.02"));
        QVERIFY(!doc.HasDataGroupElement);
    }

    void mergeSubTemplateElements_data() { TestDatabase::addBackendRows(); }
    void mergeSubTemplateElements()
    {
        ProgramFixture fixture;
        QVERIFY2(fixture.isValid(), qPrintable(fixture.error()));
        TDocGroup group;
        group.guid = QStringLiteral("SG");
        TDocKey k = key(QStringLiteral("SK"), QStringLiteral("自由输入"));
        // Filled on purpose: the merge has to clear it, and an empty value at the start would
        // prove nothing.
        k.resulttext = QStringLiteral("dropped");
        group.Keys << k;
        // Stores the group in the XML format that the merge reads back, under sub-template number
        // 4.
        QVERIFY(fixture.database().exec(QStringLiteral("insert into EMR_SUBMB (SUBMBBH, XML) values ('4', :x)"),
                                        {{QStringLiteral(":x"), DomWriter::toBytes(ElementXml::write("SUBDOC", {group}))}}));
        TDoc doc(ProgramProfile::current(), TDMod::DocumentContextOf(DMod), codecLibrary());
        doc.GUID = QStringLiteral("MINE");
        // Gives the document an element of its own, so the merged group has to come second, at
        // index 1.
        doc.AddKey(key(QStringLiteral("OWN"), QStringLiteral("自由输入")));

        doc.MergeSubTemplateElements(QStringLiteral("4"));

        QCOMPARE(doc.Groups.size(), 2);
        QCOMPARE(doc.Groups.at(1).Keys.first().GUID, QStringLiteral("SK"));
        QVERIFY(doc.Groups.at(1).Keys.first().resulttext.isEmpty());
        // The merge also replaces the document's GUID with the one stored in the sub-template's
        // XML, so MINE is gone afterwards.
        QCOMPARE(doc.GUID, QStringLiteral("SUBDOC"));
    }

    void treesAndLists_data() { TestDatabase::addBackendRows(); }
    void treesAndLists()
    {
        ProgramFixture fixture;
        QVERIFY2(fixture.isValid(), qPrintable(fixture.error()));
        // The tree is found through two tables: number 62 leads to MBBZ B1 here, and B1 to the
        // group list in EMR_BASEMB, whose entries are separated by "|".
        QVERIFY(fixture.database().exec(QStringLiteral("insert into Emr_ywhdMx (id, bh, MBBZ) values (1, '62', 'B1')")));
        QVERIFY(fixture.database().exec(QStringLiteral("insert into EMR_BASEMB (MBBZ, DATEGROUP) values ('B1', :t)"),
                                        {{QStringLiteral(":t"), QStringLiteral("S.01主诉|S.03现病史|S.04尾")}}));
        // Two element groups belong to S.01, one to S.03, and G4 to ZZ, an id that the template's
        // list does not contain.
        for (const char *row : {"('G1', 'S.01', '组一', 0)", "('G2', 'S.01', '组二', 1)", "('G3', 'S.03', '组三', 2)",
                                "('G4', 'ZZ', '无组', 0)"})
            QVERIFY(fixture.database().exec(
                QStringLiteral("insert into Emr_Groups (guid, DataGroupID, GroupName, powerkindNo) values ") +
                QString::fromUtf8(row)));
        TDoc doc(ProgramProfile::current(), TDMod::DocumentContextOf(DMod), codecLibrary());
        // Has to be set before FillDataGroupTree, which starts from this number.
        doc.YwhdNo = QStringLiteral("62");
        QTreeWidget tree;
        QListWidget list;

        doc.FillDataGroupTree(&tree);
        // The stored list has three entries, but S.04尾 gives no node.
        QCOMPARE(tree.topLevelItemCount(), 2);
        QCOMPARE(tree.topLevelItem(0)->text(0), QStringLiteral("S.01主诉"));
        // The caption keeps id and name together, while IdRole holds the id alone. Child nodes use
        // the same role for the guid of their element group.
        QCOMPARE(tree.topLevelItem(0)->data(0, TDoc::IdRole).toString(), QStringLiteral("S.01"));
        QCOMPARE(tree.topLevelItem(0)->childCount(), 2);
        QCOMPARE(tree.topLevelItem(0)->child(1)->data(0, TDoc::IdRole).toString(), QStringLiteral("G2"));

        // The tree still holds the nodes from before; with 全部 as item 0 they no longer lead it.
        // Here id and name are stored in separate roles.
        doc.FillAllDataGroups(&tree);
        QCOMPARE(tree.topLevelItem(0)->text(0), QStringLiteral("全部"));
        QCOMPARE(tree.topLevelItem(0)->childCount(), 8);
        QCOMPARE(tree.topLevelItem(0)->child(0)->data(0, TDoc::IdRole).toString(), QStringLiteral("S.01"));
        QCOMPARE(tree.topLevelItem(0)->child(0)->data(0, TDoc::NameRole).toString(), QStringLiteral("主诉"));

        // An empty id means no filter, so all four element groups are listed, G4 included.
        doc.FillElementGroupList(&list, QString());
        QCOMPARE(list.count(), 4);
        doc.FillElementGroupList(&list, QStringLiteral("S.01"));
        // Dropping from four entries to two shows that the list is cleared before it is filled
        // again.
        QCOMPARE(list.count(), 2);
        QCOMPARE(list.item(1)->text(), QStringLiteral("组二"));
        QCOMPARE(list.item(1)->data(TDoc::IdRole).toString(), QStringLiteral("G2"));
    }
};

QTEST_MAIN(TestDataGroups)
#include "test_datagroups.moc"
