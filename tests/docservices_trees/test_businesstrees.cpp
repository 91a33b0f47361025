/*
 * Checks the trees CEmr fills and its category and item readers and writers, on each back end
 * TestDatabase names. A test builds its ProgramFixture, seeds rows with addCatalogue and lets CEmr
 * fill a QTreeWidget, which dump() flattens into strings so that captions, codes, images, depth
 * and order are compared at once. The seeded rows differ in enabled flag, department and sort
 * order, so a filter or ordering that goes missing changes the list. ownCategories() is the shared
 * expectation for a restricted fill by a user of department 01.
 */
#include "core/access/cperson.h"
#include "core/datamodule/tdmod.h"
#include "document/services/cemr.h"
#include "tests/support/programfixture.h"

#include <QTest>
#include <QTreeWidget>

// The business and template trees of the document services and the readers and writers of one
// business category and item, on both back ends.
class TestBusinessTrees : public QObject {
    Q_OBJECT

private:
    // Categories: EMR0101 everyone's (items 11 enabled, 12 disabled), EMR0201 disabled, EMR0301 of
    // department 01 (no enabled item), EMR0401 of department 02. Departments 01 内科, 02 外科. The
    // user belongs to 01 内科.
    static bool addCatalogue(ProgramFixture &f)
    {
        // The sort values run against the codes on purpose: EMR0201 sorts before EMR0101 and item
        // 12 before item 11, so a tree ordered by code or id would not match. ok chains the
        // inserts, so the first failure stops the rest and makes the result false.
        TestDatabase &t = f.database();
        bool ok = t.exec("insert into Emr_Ywhd (ywhdflbh, ywhdfl, enable, kszy, ksbh, sort) values"
                         " ('EMR0101', '病程', 1, 0, NULL, 2), ('EMR0201', '停用', 0, 0, NULL, 1),"
                         " ('EMR0301', '本科', 1, 1, '01', 3), ('EMR0401', '他科', 1, 1, '02', 4)");
        ok = ok && t.exec("insert into Emr_ywhdMx (id, bh, mc, enable, sort) values (11, 'EMR010101', '首次', 1, 2),"
                          " (12, 'EMR010102', '日常', 0, 1), (21, 'EMR020101', '停用项', 1, 1),"
                          " (31, 'EMR030101', '本科停用', 0, 1), (41, 'EMR040101', '他科项', 1, 1)");
        ok = ok && t.exec("insert into EMR_KB (BH, KSMC) values ('01', '内科'), ('02', '外科')");
        // The user's department decides which limited categories a restricted fill shows: "01"
        // lets EMR0301 in and keeps EMR0401 out.
        f.module().Person->DeptNo = "01";
        f.module().Person->DeptName = "内科";
        return ok;
    }

    // One line per node in tree order: indentation by depth, caption, "=code" and "#image" when set.
    static void dump(QTreeWidgetItem *node, int depth, QStringList &out)
    {
        // Item 11 one level down becomes "  首次=11#6": two spaces for the depth, then caption, code
        // and image. A root caption carries no code and so prints as bare text.
        QString line = QString(depth * 2, ' ') + node->text(0);
        if (node->data(0, CEmr::CodeRole).isValid())
            line += "=" + node->data(0, CEmr::CodeRole).toString() + "#"
                    + QString::number(node->data(0, CEmr::StateImageRole).toInt());
        out << line;
        for (int i = 0; i < node->childCount(); ++i)
            dump(node->child(i), depth + 1, out);
    }
    static QStringList dump(QTreeWidget &tree)
    {
        QStringList out;
        for (int i = 0; i < tree.topLevelItemCount(); ++i)
            dump(tree.topLevelItem(i), 0, out);
        return out;
    }

    static QStringList ownCategories(int depth)
    {
        // What a restricted fill leaves: the disabled EMR0201, EMR0401 of the other department and
        // the disabled item 12 are gone. EMR0301 stays although it has no enabled item, so an
        // empty category is still shown. depth is 1 below a root caption and 0 without one.
        const QString pad(depth * 2, ' ');
        return {pad + "病程=EMR0101#8", pad + "  首次=11#6", pad + "本科=EMR0301#8"};
    }

private slots:
    void businessTree_data()
    {
        // Columns are declared in the order in which the rows stream their values, so the back end
        // comes first in each row.
        TestDatabase::addBackendColumn();
        QTest::addColumn<bool>("restrict");
        QTest::addColumn<QString>("root");
        QTest::addColumn<QStringList>("expected");
        for (const QString &b : TestDatabase::backendNames()) {
            QStringList underRoot{"全部"};
            underRoot << ownCategories(1);
            QTest::newRow(qPrintable(b + "/root")) << b << true << "全部" << underRoot;
            QTest::newRow(qPrintable(b + "/no root")) << b << true << "" << ownCategories(0);
            // Unrestricted, neither the enabled flags nor the department count: all four
            // categories come in sort order 1 to 4, and item 12 (sort 1) stands before item 11
            // (sort 2).
            QTest::newRow(qPrintable(b + "/everything"))
                << b << false << ""
                << QStringList{"停用=EMR0201#8", "  停用项=21#6", "病程=EMR0101#8", "  日常=12#6", "  首次=11#6",
                               "本科=EMR0301#8", "  本科停用=31#6", "他科=EMR0401#8", "  他科项=41#6"};
        }
    }

    void businessTree()
    {
        QFETCH(QString, backend);
        QFETCH(bool, restrict);
        QFETCH(QString, root);
        QFETCH(QStringList, expected);
        ProgramFixture f(backend, "doctordesk", ProgramFixture::NoSkin, MessageButton::Ok);
        QVERIFY2(f.isValid(), qPrintable(f.error()));
        QVERIFY2(addCatalogue(f), qPrintable(f.database().error()));
        QTreeWidget tree;
        // The tree owns this node. It must be gone after the first fill, which shows that
        // FillBusinessTree empties the tree before adding.
        new QTreeWidgetItem(&tree, QStringList{"stale"});
        CEmr emr(TDMod::DocumentContextOf(DMod));
        emr.FillBusinessTree(&tree, restrict, root);
        QCOMPARE(dump(tree), expected);
        // A second fill rebuilds rather than adds.
        emr.FillBusinessTree(&tree, restrict, root);
        QCOMPARE(dump(tree), expected);
        QCOMPARE(f.messages().count(), 0);
    }

    // The services work with the database and user their maker gives, not with the data module's.
    void contextOfTheMaker_data() { TestDatabase::addBackendRows(); }
    void contextOfTheMaker()
    {
        QFETCH(QString, backend);
        ProgramFixture f(backend, "doctordesk", ProgramFixture::NoSkin, MessageButton::Ok);
        QVERIFY2(f.isValid(), qPrintable(f.error()));
        QVERIFY2(addCatalogue(f), qPrintable(f.database().error()));
        DocumentContext surgery = TDMod::DocumentContextOf(DMod);
        // Replaces just the user in a copy of the context. The data module's person still belongs
        // to 01, so EMR0401 in place of EMR0301 proves that the department came from the context.
        surgery.user = [] { return DocumentUser{"D2", "外科医生", "02", "外科", false, false}; };
        QTreeWidget tree;
        // The temporary CEmr is gone before the dump; the filled nodes belong to the tree and
        // outlive it.
        CEmr(surgery).FillBusinessTree(&tree, true, "");
        QCOMPARE(dump(tree), (QStringList{"病程=EMR0101#8", "  首次=11#6", "他科=EMR0401#8", "  他科项=41#6"}));
        // A default context gives no rows to show: the root caption stands alone, the nodes of the
        // previous fill are cleared, and no message appears.
        DocumentContext none;
        CEmr(none).FillBusinessTree(&tree, true, "全部");
        QCOMPARE(dump(tree), QStringList{"全部"});
        QCOMPARE(f.messages().count(), 0);
    }

    void businessCodeTree_data() { TestDatabase::addBackendRows(); }
    void businessCodeTree()
    {
        QFETCH(QString, backend);
        ProgramFixture f(backend, "admindesk", ProgramFixture::NoSkin, MessageButton::Ok);
        QVERIFY2(f.isValid(), qPrintable(f.error()));
        QVERIFY2(addCatalogue(f), qPrintable(f.database().error()));
        QTreeWidget tree;
        CEmr emr(TDMod::DocumentContextOf(DMod));
        // Same shape as the business tree, but an item carries its bh as code instead of its id:
        // item 21 shows as EMR020101. Category codes are the same in both trees.
        emr.FillBusinessCodeTree(&tree, false, "");
        QCOMPARE(dump(tree), (QStringList{"停用=EMR0201#8", "  停用项=EMR020101#6", "病程=EMR0101#8",
                                          "  日常=EMR010102#6", "  首次=EMR010101#6", "本科=EMR0301#8",
                                          "  本科停用=EMR030101#6", "他科=EMR0401#8", "  他科项=EMR040101#6"}));
        // Filling the same tree again replaces the unrestricted content, and the root caption
        // moves everything one level down.
        emr.FillBusinessCodeTree(&tree, true, "业务");
        QCOMPARE(dump(tree), (QStringList{"业务", "  病程=EMR0101#8", "    首次=EMR010101#6", "  本科=EMR0301#8"}));
    }

    void templateTree_data()
    {
        TestDatabase::addBackendColumn();
        QTest::addColumn<QString>("program");
        QTest::addColumn<bool>("ownDept");
        QTest::addColumn<QStringList>("specialty");
        // A department node uses its name as code, not its number: "内科=内科", not "内科=01".
        const QStringList allDepartments{"专科模板", "  内科=内科#8", "  外科=外科#8"};
        QStringList categories{"专科模板"};
        categories << ownCategories(1);
        // The program decides what hangs under 专科模板. doctordesk gets the categories; admindesk
        // lists both departments even with ownDept set; nursedesk lists both, or just the user's
        // own when ownDept is set.
        for (const QString &b : TestDatabase::backendNames()) {
            QTest::newRow(qPrintable(b + "/doctordesk: categories")) << b << "doctordesk" << false << categories;
            QTest::newRow(qPrintable(b + "/admindesk: departments")) << b << "admindesk" << true << allDepartments;
            QTest::newRow(qPrintable(b + "/nursedesk: departments")) << b << "nursedesk" << false << allDepartments;
            QTest::newRow(qPrintable(b + "/nursedesk: own department"))
                << b << "nursedesk" << true << QStringList{"专科模板", "  内科=内科#8"};
        }
    }

    void templateTree()
    {
        QFETCH(QString, backend);
        QFETCH(QString, program);
        QFETCH(bool, ownDept);
        QFETCH(QStringList, specialty);
        ProgramFixture f(backend, program, ProgramFixture::NoSkin, MessageButton::Ok);
        QVERIFY2(f.isValid(), qPrintable(f.error()));
        QVERIFY2(addCatalogue(f), qPrintable(f.database().error()));
        // Set before the context is made and the tree filled, since the nursedesk rows depend on
        // it.
        f.module().OwnDeptTemplates = ownDept;
        QTreeWidget tree;
        CEmr emr(TDMod::DocumentContextOf(DMod));
        // Unlike FillBusinessTree, these calls add to the tree: three fills leave three roots in
        // call order. The program and ownDept change the middle one alone.
        emr.FillTemplateTree(&tree, true, "标准模板");
        emr.FillTemplateTree(&tree, true, "专科模板");
        emr.FillTemplateTree(&tree, true, "个人模板");
        QStringList expected{"标准模板"};
        expected << ownCategories(1) << specialty << "个人模板" << ownCategories(1);
        QCOMPARE(dump(tree), expected);
        QCOMPARE(f.messages().count(), 0);
    }

    void templateTreeWithoutRoot_data() { TestDatabase::addBackendRows(); }
    void templateTreeWithoutRoot()
    {
        QFETCH(QString, backend);
        ProgramFixture f(backend, "doctordesk", ProgramFixture::NoSkin, MessageButton::Ok);
        QVERIFY2(f.isValid(), qPrintable(f.error()));
        QTreeWidget tree;
        CEmr emr(TDMod::DocumentContextOf(DMod));
        // No categories and no root caption: nothing at all.
        emr.FillTemplateTree(&tree, true, "");
        QCOMPARE(tree.topLevelItemCount(), 0);
        QVERIFY2(addCatalogue(f), qPrintable(f.database().error()));
        // The same call that gave nothing before now shows the new rows, so the categories are
        // read at each fill and not remembered from the first.
        emr.FillTemplateTree(&tree, true, "");
        QCOMPARE(dump(tree), ownCategories(0));
    }

    void categoryAndItem_data() { TestDatabase::addBackendRows(); }
    void categoryAndItem()
    {
        QFETCH(QString, backend);
        ProgramFixture f(backend, "nursedesk", ProgramFixture::NoSkin, MessageButton::Ok);
        QVERIFY2(f.isValid(), qPrintable(f.error()));
        QVERIFY2(addCatalogue(f), qPrintable(f.database().error()));
        CEmr emr(TDMod::DocumentContextOf(DMod));

        // EMR0301 is the useful row here: it has a department, so ksmc can be checked against the
        // name in EMR_KB.
        CEmr::TYwhdMain category = emr.GetYwhdMain("EMR0301");
        QCOMPARE(category.ywhdflbh, QString("EMR0301"));
        QCOMPARE(category.ywhdfl, QString("本科"));
        QVERIFY(category.Enable);
        QVERIFY(category.kszy);
        QCOMPARE(category.ksbh, QString("01"));
        QCOMPARE(category.ksmc, QString("内科"));
        QCOMPARE(category.sort, 3);
        // EMR0101 has a NULL ksbh, which must read as an empty department name and not fail.
        QCOMPARE(emr.GetYwhdMain("EMR0101").ksmc, QString());

        // Each field set here differs from its seeded value, so one that is left out of the save
        // shows up on reading back.
        category.ywhdfl = "本科室";
        category.Enable = false;
        category.kszy = false;
        category.ksbh = "02";
        category.sort = 7;
        QVERIFY(emr.SaveYwhdMain(category));
        const CEmr::TYwhdMain saved = emr.GetYwhdMain("EMR0301");
        QCOMPARE(saved.ywhdfl, QString("本科室"));
        QVERIFY(!saved.Enable);
        QVERIFY(!saved.kszy);
        // The struct that was saved still held 内科 in ksmc. Reading 外科 back shows that the name
        // follows from ksbh "02" and that the stale text is not stored.
        QCOMPARE(saved.ksmc, QString("外科"));
        QCOMPARE(saved.sort, 7);

        // Items are found by bh, not by id, and a disabled one is still returned.
        CEmr::TYwhdSub item = emr.GetYwhdSub("EMR010102");
        QCOMPARE(item.mc, QString("日常"));
        QVERIFY(!item.Enable);
        QCOMPARE(item.sort, 1);
        item.mc = "日常病程";
        item.Enable = true;
        item.sort = 5;
        QVERIFY(emr.SaveYwhdSub(item));
        const CEmr::TYwhdSub savedItem = emr.GetYwhdSub("EMR010102");
        QCOMPARE(savedItem.mc, QString("日常病程"));
        QVERIFY(savedItem.Enable);
        QCOMPARE(savedItem.sort, 5);

        // Missing rows read empty and are not written.
        const CEmr::TYwhdMain none = emr.GetYwhdMain("EMR9999");
        QVERIFY(none.ywhdflbh.isEmpty() && none.ywhdfl.isEmpty() && !none.Enable && none.sort == 0);
        QVERIFY(emr.GetYwhdSub("EMR999901").bh.isEmpty());
        CEmr::TYwhdSub ghost;
        ghost.bh = "EMR999901";
        // The return value alone reports the unknown code; the message count below must stay 0.
        QVERIFY(!emr.SaveYwhdSub(ghost));
        QCOMPARE(f.messages().count(), 0);
    }
};

// The trees are widgets and need a QApplication, which QTEST_MAIN creates when Qt Widgets is in
// use.
QTEST_MAIN(TestBusinessTrees)
#include "test_businesstrees.moc"
