/*
 * Runs the catalogue statements against small seeded tables on each back end and compares the rows
 * that come back. Most of the template tests share addTemplates, whose rows are laid out so that
 * each filter (enabled flags, owner, specialty, department package) has something to keep and
 * something to drop. What a statement returns also depends on two pieces of shared state: the
 * current ProgramProfile and the signed-in person held by TDMod. A test therefore sets both before
 * it asks for a statement. Lists are compared sorted where the order is not part of the check, and
 * as returned where the sort column matters.
 */
#include "core/datamodule/tdmod.h"
#include "core/db/tdatabase.h"
#include "core/db/tquery.h"
#include "core/profile/programprofile.h"
#include "tests/support/messagerecorder.h"
#include "tests/support/testdatabase.h"

#include <QTest>

// Business catalogue, template list statements, header and footer list and new department and ward
// rows of both dialects.
class TestCatalogQueries : public QObject {
    Q_OBJECT

private:
    // One row for Emr_BlGSNew. The kind is a QVariant because one of the templates needs a NULL
    // there, which an int could not hold.
    struct Template {
        QString name;
        QVariant kind;
        int item;
        QString owner;
        QString specialty;
        int usecount = 0;
    };

    // Reads the named column from first row to last and leaves the query past its end, so a caller
    // that wants a certain row afterwards has to position it again. Sorting suits statements whose
    // order is not under test.
    static QStringList column(TQuery &q, const QString &name, bool sorted = false)
    {
        QStringList out;
        for (q.First(); !q.Eof(); q.Next())
            out << q.AsString(name);
        if (sorted)
            out.sort();
        return out;
    }

    // Category EMR0101 enabled with items 11 (enabled) and 12 (disabled); category EMR0201 disabled
    // with item 21; the templates of the template-list cases; the user 张三 of department 01, 内科.
    static bool addTemplates(TestDatabase &t)
    {
        // The sort values run against the codes: EMR0201 has 1 and EMR0101 has 2, so ordering by
        // code would be noticed. The last two categories have kszy 1 and belong to departments 01
        // and 02, so each of them should reach one department only.
        bool ok = t.exec("insert into Emr_Ywhd (ywhdflbh, ywhdfl, enable, kszy, ksbh, sort) values"
                         " ('EMR0101', '病程', 1, 0, NULL, 2), ('EMR0201', '停用', 0, 0, NULL, 1),"
                         " ('EMR0301', '本科', 1, 1, '01', 3), ('EMR0401', '他科', 1, 1, '02', 4)");
        // Here too the order is turned round: the disabled item 12 sorts before the enabled 11.
        ok = ok && t.exec("insert into Emr_ywhdMx (id, bh, mc, enable, sort) values (11, 'EMR010101', '首次', 1, 2),"
                          " (12, 'EMR010102', '日常', 0, 1), (21, 'EMR020101', '停用项', 1, 1)");
        // A typed null, bound as SQL NULL for the template without a kind and for the templates
        // without a sex filter.
        const QVariant null(QMetaType::fromType<int>());
        // The position in this list becomes the template number: std11 is 1, pack is 9, packOther
        // is 10. A new entry belongs at the end, or the numbers 9 and 10 used for the department
        // packages below would point at other templates.
        const QList<Template> templates{
            {"std11", 0, 11, "李四", "", 5}, {"stdnull", null, 11, "", "", 1}, {"std12", 0, 12, "", ""},
            {"std21", 0, 21, "", ""}, {"mine", 2, 11, "张三", ""}, {"theirs", 2, 11, "李四", ""},
            {"specialty", 1, 11, "", "内科"}, {"specialtyOther", 1, 11, "", "外科"}, {"pack", 0, 11, "", "", 9},
            {"packOther", 0, 11, "", ""}};
        int gsbh = 0;
        // The braced list is evaluated from left to right, so ++gsbh has happened before gsbh is
        // compared with 1. Only std11 gets issingle 1 and sex filter 2, which templateColumns
        // relies on.
        for (const Template &g : templates)
            ok = ok && t.exec("insert into Emr_BlGSNew (gsbh, GsMc, kind, YWHDNO, Zhxgr, SpecialistName, usecount,"
                              " issingle, SexFiter) values (:g, :n, :k, :i, :o, :s, :u, :single, :sex)",
                              {{":g", ++gsbh}, {":n", g.name}, {":k", g.kind}, {":i", g.item}, {":o", g.owner},
                               {":s", g.specialty}, {":u", g.usecount}, {":single", gsbh == 1 ? 1 : 0},
                               {":sex", gsbh == 1 ? QVariant(2) : null}});
        // Links department 01 to pack and department 02 to packOther.
        ok = ok && t.exec("insert into Emr_KbMbSet (kbno, mbno) values ('01', 9), ('02', 10)");
        return ok;
    }

private slots:
    // The current profile is shared by the whole process and several tests switch it. It is reset
    // before each test and again afterwards, since cleanup also runs when a test has failed
    // halfway.
    void init() { ProgramProfile::setCurrent(ProgramProfile::forProgram("doctordesk")); }
    void cleanup() { ProgramProfile::setCurrent(ProgramProfile::forProgram("doctordesk")); }

    void templateList_data()
    {
        TestDatabase::addBackendColumn();
        QTest::addColumn<int>("level");
        QTest::addColumn<QString>("node");
        QTest::addColumn<QString>("root");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QStringList>("expected");
        for (const QString &b : TestDatabase::backendNames()) {
            // The expected names are sorted here because the test compares them with a sorted
            // column; the cases can then list them in any order.
            auto row = [&](const char *name, int level, const QString &node, const QString &root, const QString &code,
                           QStringList expected) {
                expected.sort();
                QTest::newRow(qPrintable(b + "/" + name)) << b << level << node << root << code << expected;
            };
            // Left out are std12, whose item is disabled, std21, whose category is disabled, and
            // the personal and specialty kinds. A template with an empty kind counts as standard.
            row("standard root", 0, "标准模板", "", "", {"std11", "stdnull", "pack", "packOther"});
            row("personal root: own only", 0, "个人模板", "", "", {"mine"});
            row("specialty root: own department", 0, "专科模板", "", "", {"specialty"});
            // Department 01 owns template 9 alone, so packOther must not appear although it has
            // the same kind and item.
            row("package root: own department", 0, "本科模板套餐", "", "", {"pack"});
            // One level down the disabled item no longer hides its template: std12 joins the names
            // of the standard root.
            row("category below standard, disabled item listed", 1, "病程", "标准模板", "EMR0101",
                {"std11", "stdnull", "std12", "pack", "packOther"});
            // At level 2 the code is the item's id, not a category code as at level 1.
            row("disabled item node", 2, "日常", "标准模板", "12", {"std12"});
            row("item below package", 2, "首次", "本科模板套餐", "11", {"pack"});
            row("category below personal", 1, "病程", "个人模板", "EMR0101", {"mine"});
            row("category below specialty", 1, "病程", "专科模板", "EMR0101", {"specialty"});
        }
    }

    void templateList()
    {
        QFETCH(int, level);
        QFETCH(QString, node);
        QFETCH(QString, root);
        QFETCH(QString, code);
        QFETCH(QStringList, expected);
        TestDatabase t;
        QVERIFY2(t.isValid(), qPrintable(t.error()));
        QVERIFY2(addTemplates(t), qPrintable(t.error()));
        // GetTemplateListSql is given no user, so the person set here decides whose personal
        // templates, which specialty and which department's package the cases expect.
        TDMod dmod;
        dmod.Person->Name = "张三";
        dmod.Person->DeptNo = "01";
        dmod.Person->DeptName = "内科";
        MessageRecorder messages;

        SqlStatement s = t.db().GetTemplateListSql(level, node, root, code);
        TQuery q;
        t.db().ExecSql(q, s);
        QVERIFY2(!q.Failed(), qPrintable(q.ErrorText()));
        QCOMPARE(column(q, "模板名称", true), expected);

        // The chooser appends its own order.
        s.text += " order by usecount desc";
        // This works only while the text from GetTemplateListSql ends without an order of its own.
        // The bound values travel with the statement, so the second run must find the same names.
        t.db().ExecSql(q, s);
        QVERIFY2(!q.Failed(), qPrintable(q.ErrorText()));
        QCOMPARE(column(q, "模板名称", true), expected);
        // Starts at the largest int so that the first row passes. For the standard root the counts
        // then fall 9, 5, 1, 0: pack, std11, stdnull, packOther.
        int previous = INT_MAX;
        for (q.First(); !q.Eof(); q.Next()) {
            TQuery use;
            // The count is looked up by template number, so the check does not need usecount among
            // the list's own columns.
            t.db().ExecSql(use, "select usecount from Emr_BlGSNew where gsbh = :g", {{":g", q.AsInteger("gsbh")}});
            QVERIFY(use.AsInteger("usecount") <= previous);
            previous = use.AsInteger("usecount");
        }
        // Neither run may have reported anything to the user.
        QCOMPARE(messages.count(), 0);
    }

    void templateColumns_data() { TestDatabase::addBackendRows(); }
    void templateColumns()
    {
        TestDatabase t;
        QVERIFY2(t.isValid(), qPrintable(t.error()));
        QVERIFY2(addTemplates(t), qPrintable(t.error()));
        TQuery q;
        t.db().ExecSql(q, t.db().GetItemTemplatesSql(11));
        // Eight of the ten templates hang on item 11; std12 and std21 do not. This statement
        // filters by item alone, so even the personal template of another user is among them.
        QCOMPARE(q.RecordCount(), 8);
        QCOMPARE(q.FieldNames().size(), 8);
        for (q.First(); !q.Eof(); q.Next()) {
            // std11 was stored with issingle 1 and sex filter 2 and must read 是 and 女; the others
            // have 0 and NULL and must read 否 and an empty text, not a NULL marker.
            const bool first = q.AsString("模板名称") == "std11";
            QCOMPARE(q.AsString("是否多份"), QString(first ? "是" : "否"));
            QCOMPARE(q.AsString("适应性别"), QString(first ? "女" : ""));
            QCOMPARE(q.AsString("是否必须"), QString("否"));
            QVERIFY(q.HasField("备注") && q.HasField("ywhdno") && q.HasField("kind"));
        }
        ProgramProfile::setCurrent(ProgramProfile::forProgram("nursedesk"));
        // The statement is asked for again after the switch, because the profile has its effect
        // when the text is built.
        t.db().ExecSql(q, t.db().GetItemTemplatesSql(11));
        QVERIFY(q.HasField("模板使用次数"));
    }

    void templateQuery_data()
    {
        TestDatabase::addBackendColumn();
        QTest::addColumn<QString>("program");
        QTest::addColumn<int>("level");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QStringList>("expected");
        for (const QString &b : TestDatabase::backendNames()) {
            auto row = [&](const char *name, const QString &program, int level, const QString &code, QStringList expected) {
                expected.sort();
                QTest::newRow(qPrintable(b + "/" + name)) << b << program << level << code << expected;
            };
            // Unlike the template list, this query mixes the kinds and does not narrow specialty
            // templates to the user's department. Only std12, std21 and another user's personal
            // template drop out.
            row("root: enabled items, own personal, empty kind too", "doctordesk", 0, "",
                {"std11", "stdnull", "mine", "specialty", "specialtyOther", "pack", "packOther"});
            // As in the list, choosing a category brings back the template of its disabled item.
            row("category", "doctordesk", 1, "EMR0101",
                {"std11", "stdnull", "std12", "mine", "specialty", "specialtyOther", "pack", "packOther"});
            row("item", "doctordesk", 2, "12", {"std12"});
            // The single difference from the doctordesk root is theirs: this program is not held
            // to its own user's templates.
            row("admindesk lists every personal template", "admindesk", 0, "",
                {"std11", "stdnull", "mine", "theirs", "specialty", "specialtyOther", "pack", "packOther"});
        }
    }

    void templateQuery()
    {
        QFETCH(QString, program);
        QFETCH(int, level);
        QFETCH(QString, code);
        QFETCH(QStringList, expected);
        TestDatabase t;
        QVERIFY2(t.isValid(), qPrintable(t.error()));
        QVERIFY2(addTemplates(t), qPrintable(t.error()));
        // The profile is switched before the module and the statement are made, so both come about
        // under the program being tested.
        ProgramProfile::setCurrent(ProgramProfile::forProgram(program));
        TDMod dmod;
        dmod.Person->Name = "张三";
        TQuery q;
        t.db().ExecSql(q, t.db().GetTemplateQuerySql(level, code));
        QVERIFY2(!q.Failed(), qPrintable(q.ErrorText()));
        QCOMPARE(column(q, "模板名称", true), expected);
    }

    void olderTemplateList_data()
    {
        TestDatabase::addBackendColumn();
        QTest::addColumn<QString>("program");
        QTest::addColumn<int>("level");
        QTest::addColumn<QString>("root");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QStringList>("expected");
        for (const QString &b : TestDatabase::backendNames()) {
            auto row = [&](const char *name, const QString &program, int level, const QString &root,
                           const QString &code, QStringList expected) {
                expected.sort();
                QTest::newRow(qPrintable(b + "/" + name)) << b << program << level << root << code << expected;
            };
            row("admindesk specialty root: every department", "admindesk", 0, "专科模板", "", {"specialty", "specialtyOther"});
            // Below the specialty root the code is a department name, here 外科, and it outweighs
            // the user's own 内科.
            row("admindesk department node", "admindesk", 1, "专科模板", "外科", {"specialtyOther"});
            // The same program that sees every personal template in templateQuery sees only its
            // own user's here.
            row("admindesk personal: own only", "admindesk", 1, "个人模板", "EMR0101", {"mine"});
            row("admindesk standard", "admindesk", 0, "标准模板", "", {"std11", "stdnull", "pack", "packOther", "nurse"});
            // At the root this program is cut down to the nursing category EMR0601, while the next
            // case shows that a category chosen below the root is not narrowed.
            row("warddesk roots: nursing categories only", "warddesk", 0, "标准模板", "", {"nurse"});
            row("warddesk category below the root", "warddesk", 1, "标准模板", "EMR0101",
                {"std11", "stdnull", "std12", "pack", "packOther"});
        }
    }

    void olderTemplateList()
    {
        QFETCH(QString, program);
        QFETCH(int, level);
        QFETCH(QString, root);
        QFETCH(QString, code);
        QFETCH(QStringList, expected);
        TestDatabase t;
        QVERIFY2(t.isValid(), qPrintable(t.error()));
        QVERIFY2(addTemplates(t), qPrintable(t.error()));
        // Adds a nursing category with one item and one template. Number 11 follows the ten that
        // addTemplates has used, and the category is present for every program, which is why
        // admindesk lists nurse under its standard root.
        QVERIFY(t.exec("insert into Emr_Ywhd (ywhdflbh, ywhdfl, enable, sort) values ('EMR0601', '护理', 1, 9)"));
        QVERIFY(t.exec("insert into Emr_ywhdMx (id, bh, mc, enable, sort) values (61, 'EMR060101', '护理单', 1, 1)"));
        QVERIFY(t.exec("insert into Emr_BlGSNew (gsbh, GsMc, kind, YWHDNO) values (11, 'nurse', 0, 61)"));
        ProgramProfile::setCurrent(ProgramProfile::forProgram(program));
        TDMod dmod;
        dmod.Person->Name = "张三";
        dmod.Person->DeptName = "内科";
        TQuery q;
        // At level 0 the node is the root itself. Deeper down a placeholder name is passed, so the
        // expected rows have to come from the root and the code alone.
        t.db().ExecSql(q, t.db().GetTemplateListSql(level, level == 0 ? root : "节点", root, code));
        QVERIFY2(!q.Failed(), qPrintable(q.ErrorText()));
        QCOMPARE(column(q, "模板名称", true), expected);
    }

    void ownCategories_data()
    {
        TestDatabase::addBackendColumn();
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("categories");
        QTest::addColumn<QStringList>("enabledCategories");
        QTest::addColumn<QStringList>("allItems");
        for (const QString &b : TestDatabase::backendNames()) {
            QTest::newRow(qPrintable(b + "/doctordesk")) << b << "doctordesk"
                << QStringList{"EMR0101", "EMR0601", "EMR0602"} << QStringList{"EMR0101", "EMR0601", "EMR0602"}
                << QStringList{"11", "61"};
            QTest::newRow(qPrintable(b + "/warddesk")) << b << "warddesk" << QStringList{"EMR0601", "EMR0602"}
                << QStringList{"EMR0601", "EMR0602"} << QStringList{"61"};
            // The two category calls part here: GetCategories returns every enabled category,
            // GetEnabledCategories and the item list only the nursing ones. For the other two
            // programs both category calls agree.
            QTest::newRow(qPrintable(b + "/recorddesk")) << b << "recorddesk"
                << QStringList{"EMR0101", "EMR0601", "EMR0602"} << QStringList{"EMR0601", "EMR0602"}
                << QStringList{"61"};
        }
    }

    void ownCategories()
    {
        QFETCH(QString, program);
        QFETCH(QStringList, categories);
        QFETCH(QStringList, enabledCategories);
        QFETCH(QStringList, allItems);
        TestDatabase t;
        QVERIFY2(t.isValid(), qPrintable(t.error()));
        // EMR0602 has no items and must still be listed. EMR0603 is disabled, so neither it nor
        // its enabled item 63 may turn up.
        QVERIFY(t.exec("insert into Emr_Ywhd (ywhdflbh, ywhdfl, enable, sort) values ('EMR0101', '病程', 1, 1),"
                       " ('EMR0601', '护理', 1, 2), ('EMR0602', '护理二', 1, 3), ('EMR0603', '停用', 0, 4)"));
        QVERIFY(t.exec("insert into Emr_ywhdMx (id, bh, mc, enable, sort) values (11, 'EMR010101', '首次', 1, 1),"
                       " (61, 'EMR060101', '护理单', 1, 1), (63, 'EMR060301', '停用单', 1, 1)"));
        ProgramProfile::setCurrent(ProgramProfile::forProgram(program));
        TQuery q;
        t.db().GetCategories(q, "01", true);
        QCOMPARE(column(q, "ywhdflbh"), categories);
        t.db().GetEnabledCategories(q, "01", true);
        QCOMPARE(column(q, "ywhdflbh"), enabledCategories);
        t.db().GetAllSubItems(q);
        QCOMPARE(column(q, "id"), allItems);
    }

    void catalogue_data() { TestDatabase::addBackendRows(); }
    void catalogue()
    {
        TestDatabase t;
        QVERIFY2(t.isValid(), qPrintable(t.error()));
        QVERIFY2(addTemplates(t), qPrintable(t.error()));
        TQuery q;
        // With false as last argument the disabled category and those of other departments come
        // along, in the order of the sort column: 1, 2, 3, 4.
        t.db().GetCategories(q, "01", false);
        QCOMPARE(column(q, "ywhdflbh"), QStringList({"EMR0201", "EMR0101", "EMR0301", "EMR0401"}));
        // With true, EMR0201 falls out as disabled and EMR0401 as belonging to department 02. The
        // categories with kszy 0 are open to both departments, so the next call for 02 swaps only
        // the last entry.
        t.db().GetCategories(q, "01", true);
        QCOMPARE(column(q, "ywhdfl"), QStringList({"病程", "本科"}));
        t.db().GetEnabledCategories(q, "02", true);
        QCOMPARE(column(q, "ywhdflbh"), QStringList({"EMR0101", "EMR0401"}));
        // False keeps the disabled item 12, and its sort value 1 puts it before 11.
        t.db().GetSubItems(q, "EMR0101", false);
        QCOMPARE(column(q, "id"), QStringList({"12", "11"}));
        t.db().GetSubItems(q, "EMR0101", true);
        QCOMPARE(column(q, "mc"), QStringList({"首次"}));
        t.db().GetEnabledSubItems(q, "EMR0101", true);
        QCOMPARE(column(q, "id"), QStringList({"11"}));
        t.db().GetSubItemCodes(q, "EMR0101", false);
        QCOMPARE(column(q, "bh"), QStringList({"EMR010102", "EMR010101"}));
        // The disabled item 12 stays, while item 21 goes because its category is disabled. The
        // order is 11, 12, against the sort column, so the calls above and this one do not share
        // an order.
        t.db().GetAllSubItems(q);
        QCOMPARE(column(q, "id"), QStringList({"11", "12"}));
    }

    void headerFooterList_data()
    {
        TestDatabase::addBackendColumn();
        QTest::addColumn<QString>("levelName");
        QTest::addColumn<QString>("kindName");
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<QStringList>("levels");
        for (const QString &b : TestDatabase::backendNames()) {
            QTest::newRow(qPrintable(b + "/hospital footers")) << b << "全院" << "页脚" << QStringList{"F1"}
                                                              << QStringList{"全院"};
            // 其他 puts no limit on the level. F4 has a NULL level and is shown as 个人, yet the next
            // case finds only F3 when 个人 is asked for: the displayed name and the filter treat
            // NULL differently.
            QTest::newRow(qPrintable(b + "/every level")) << b << "其他" << "页脚" << QStringList{"F1", "F2", "F3", "F4"}
                                                          << QStringList{"全院", "科室", "个人", "个人"};
            QTest::newRow(qPrintable(b + "/personal")) << b << "个人" << "页脚" << QStringList{"F3"}
                                                       << QStringList{"个人"};
            QTest::newRow(qPrintable(b + "/headers")) << b << "全院" << "页眉" << QStringList{"H1"}
                                                      << QStringList{"全院"};
        }
    }

    void headerFooterList()
    {
        QFETCH(QString, levelName);
        QFETCH(QString, kindName);
        QFETCH(QStringList, codes);
        QFETCH(QStringList, levels);
        TestDatabase t;
        QVERIFY2(t.isValid(), qPrintable(t.error()));
        // The levels 0, 1 and 2 come back as 全院, 科室 and 个人; kind 0 is a header and 1 a footer.
        QVERIFY(t.exec("insert into EMR_PAGEHEADERFOOTERMARK (DocCode, DocName, jibie, kind, CJR) values"
                       " ('H1', '页眉一', 0, 0, 'a'), ('F1', '页脚一', 0, 1, 'a'), ('F2', '页脚二', 1, 1, 'b'),"
                       " ('F3', '页脚三', 2, 1, 'c'), ('F4', '页脚四', NULL, 1, 'd')"));
        TQuery q;
        t.db().GetHeaderFooterList(q, levelName, kindName);
        QVERIFY(!q.Failed());
        QStringList gotCodes = column(q, "编号");
        QStringList gotLevels;
        QStringList order = gotCodes;
        order.sort();
        // The order of the list is not fixed here, so the codes are sorted and each level is read
        // by seeking back to the row its code came from. That keeps code and level paired,
        // provided the codes are unique.
        for (const QString &c : order) {
            q.Seek(gotCodes.indexOf(c));
            gotLevels << q.AsString("级别");
        }
        QCOMPARE(order, codes);
        QCOMPARE(gotLevels, levels);
        QCOMPARE(q.FieldNames().size(), 6);
    }

    void appendNumbered_data()
    {
        TestDatabase::addBackendColumn();
        QTest::addColumn<QString>("table");
        QTest::addColumn<QStringList>("existing");
        QTest::addColumn<QString>("next");
        for (const QString &b : TestDatabase::backendNames()) {
            for (const QString &table : {QString("EMR_KB"), QString("EMR_BQ")}) {
                QTest::newRow(qPrintable(b + "/" + table + " empty")) << b << table << QStringList{} << "1";
                // Compared as text, "9" is greater than "10"; the new number has to come from a
                // numeric comparison.
                QTest::newRow(qPrintable(b + "/" + table + " 10 after 9")) << b << table << QStringList{"9"} << "10";
                // The highest code stands in the middle, so neither the last row nor the greatest
                // text would give 11.
                QTest::newRow(qPrintable(b + "/" + table + " numeric order")) << b << table
                                                                              << QStringList{"2", "10", "9"} << "11";
                // A1 is passed over instead of failing the statement, and 07 counts as 7. The
                // result is a plain 8 without a leading zero.
                QTest::newRow(qPrintable(b + "/" + table + " codes that are no number")) << b << table
                                                                                         << QStringList{"A1", "07"} << "8";
            }
        }
    }

    void appendNumbered()
    {
        QFETCH(QString, table);
        QFETCH(QStringList, existing);
        QFETCH(QString, next);
        TestDatabase t;
        QVERIFY2(t.isValid(), qPrintable(t.error()));
        for (const QString &bh : existing)
            QVERIFY(t.exec("insert into " + table + " (BH) values (:bh)", {{":bh", bh}}));
        TQuery q;
        const bool ok = table == "EMR_KB" ? t.db().AppendNewDept(q) : t.db().AppendNewWard(q);
        QVERIFY(ok);
        // After the append the query holds just the new row, ready to be read or edited, and not
        // the whole table.
        QCOMPARE(q.RecordCount(), 1);
        QCOMPARE(q.AsString("BH"), next);
        TQuery count;
        // Counting the table separately shows that one row was really stored and the existing ones
        // are still there.
        t.db().ExecSql(count, "select count(*) from " + table);
        QCOMPARE(count.Value(0).toInt(), existing.size() + 1);
        // The second append must see the row added by the first: after 9 and the new 10 it gives
        // 11.
        const bool again = table == "EMR_KB" ? t.db().AppendNewDept(q) : t.db().AppendNewWard(q);
        QVERIFY(again);
        QCOMPARE(q.AsString("BH"), QString::number(next.toInt() + 1));
    }
};

QTEST_MAIN(TestCatalogQueries)
#include "test_catalogqueries.moc"
