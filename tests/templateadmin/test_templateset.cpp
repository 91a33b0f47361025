#include "admindesk/templates/Frm_MbSet.h"
#include "admindesk/templates/templatesetstore.h"
#include "core/db/tdatabase.h"
#include "core/db/tquery.h"
#include "templates/lists/templatelists.h"
#include "tests/support/child.h"
#include "tests/support/otherseat.h"
#include "tests/support/refusal.h"
#include "tests/templates/templatefixture.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

// admindesk's department template sets on both back ends: the search by business item and name, the
// moves between the lists, and the confirmation in one transaction.
class TestTemplateSet : public QObject {
    Q_OBJECT
private slots:
    void search_data() { TestDatabase::addBackendRows(); }
    void search();
    void moves_data() { TestDatabase::addBackendRows(); }
    void moves();
    void confirm_data();
    void confirm();
    void twoSeats();
};

namespace {

using admindesk::Tfm_MbSet;

// Templates of item 10 (首次病程): 甲 (the first one of the department 01's stored set, whose second
// row names a template that is gone), 乙, 丙, "百分%模板", "下划_模板"; item 12, a second "首次病程",
// holds 丁.
struct Seeded {
    QMap<QString, int> gsbh;
    bool ok = false;
};

Seeded seed(TemplateFixture &f)
{
    Seeded s;
    for (const char *name : {"甲", "乙", "丙", "百分%模板", "下划_模板"})
        s.gsbh[QString::fromUtf8(name)] = f.addTemplate({QString::fromUtf8(name), 10});
    s.ok = f.database().exec("insert into Emr_ywhdMx (id, bh, mc, enable, sort) values (12, 'EMR010103', '首次病程', 1, 3)");
    s.gsbh["丁"] = f.addTemplate({QStringLiteral("丁"), 12});
    const SqlParams first{{":a", s.gsbh["甲"]}};
    s.ok = s.ok && f.database().exec("insert into EMR_KB (BH, KSMC) values ('00', '急诊科')")
           && f.database().exec("insert into Emr_KbMbSet (kbno, mbno, sortno) values ('01', :a, 1)", first)
           && f.database().exec("insert into Emr_KbMbSet (kbno, mbno, sortno) values ('01', 9999, 2)");
    for (int gsbh : s.gsbh)
        s.ok = s.ok && gsbh > 0;
    return s;
}

QStringList texts(const QListWidget *list)
{
    QStringList result;
    for (int i = 0; i < list->count(); ++i)
        result << list->item(i)->text();
    return result;
}

QStringList comboTexts(const QComboBox *box)
{
    QStringList result;
    for (int i = 0; i < box->count(); ++i)
        result << box->itemText(i) + '=' + box->itemData(i).toString();
    return result;
}

// Chooses the business item carrying the id, as a click does.
void chooseItem(Tfm_MbSet &form, int id)
{
    auto *box = child<QComboBox>(form, "cb_ywhd");
    box->setCurrentIndex(box->findData(QString::number(id)));
    emit box->activated(box->currentIndex());
}

void chooseDepartment(Tfm_MbSet &form, const QString &code)
{
    auto *box = child<QComboBox>(form, "cb_ks");
    box->setCurrentIndex(box->findData(code));
}

void select(QListWidget *list, const QStringList &names)
{
    list->clearSelection();
    for (const QString &n : names)
        list->findItems(n, Qt::MatchExactly).value(0)->setSelected(true);
}

void click(Tfm_MbSet &form, const char *name)
{
    child<QPushButton>(form, name)->click();
}

// The department's stored set as "name:sortno" in id order.
QStringList storedSet(TemplateFixture &f, const QString &department)
{
    TQuery query;
    f.program().db().ExecSql(query,
                             "select g.gsmc, s.sortno from Emr_KbMbSet s join Emr_BlGSNew g on g.gsbh = s.mbno "
                             "where s.kbno = :k order by s.id",
                             {{":k", department}});
    QStringList rows;
    for (query.First(); !query.Eof(); query.Next())
        rows << query.AsString("gsmc") + ':' + query.AsString("sortno");
    return rows;
}

}

// The item combo carries ids, so that two items of one name keep their own templates; the name filter
// takes "%" and "_" as they stand; departments come by code.
void TestTemplateSet::search()
{
    TemplateFixture f("admindesk");
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    const Seeded s = seed(f);
    QVERIFY2(s.ok, qPrintable(f.database().error()));
    Tfm_MbSet form(nullptr, f.program().moduleDb());
    QCOMPARE(comboTexts(child<QComboBox>(form, "cb_ks")), (QStringList{"急诊科=00", "内科=01", "外科=02"}));
    QCOMPARE(comboTexts(child<QComboBox>(form, "cb_ywhd")),
             (QStringList{"首次病程=10", "日常病程=11", "首次病程=12", "一般护理记录=24", "基本信息=62", "停用项目=90"}));
    auto *found = child<QListWidget>(form, "lb_found");
    QVERIFY(texts(found).isEmpty());
    QVERIFY(texts(child<QListWidget>(form, "lb_set")).isEmpty());
    QCOMPARE(child<QComboBox>(form, "cb_ks")->currentIndex(), -1);
    chooseItem(form, 10);
    QCOMPARE(texts(found), (QStringList{"甲", "乙", "丙", "百分%模板", "下划_模板"}));
    QCOMPARE(found->item(1)->data(Qt::UserRole).toString(), QString::number(s.gsbh["乙"]));
    chooseItem(form, 12);
    QCOMPARE(texts(found), QStringList{"丁"});
    chooseItem(form, 10);
    auto *name = child<QLineEdit>(form, "edt_mbmc");
    const struct {
        const char *filter;
        QStringList names;
    } filters[] = {{"%", {"百分%模板"}}, {"_", {"下划_模板"}}, {" 乙 ", {"乙"}}, {"模板", {"百分%模板", "下划_模板"}},
                   {"戊", {}}, {"", {"甲", "乙", "丙", "百分%模板", "下划_模板"}}};
    for (const auto &c : filters) {
        name->setText(QString::fromUtf8(c.filter));
        QCOMPARE(texts(found), c.names);
    }
    name->setText("丙");
    found->clear();
    click(form, "btn_query");
    QCOMPARE(texts(found), QStringList{"丙"});
}

// Add, revoke, select all and none, up and down with their two refusals; a department change reloads
// the stored set.
void TestTemplateSet::moves()
{
    TemplateFixture f("admindesk");
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    QVERIFY2(seed(f).ok, qPrintable(f.database().error()));
    Tfm_MbSet form(nullptr, f.program().moduleDb());
    auto *found = child<QListWidget>(form, "lb_found");
    auto *set = child<QListWidget>(form, "lb_set");
    chooseDepartment(form, "01");
    QCOMPARE(texts(set), QStringList{"甲"});
    chooseItem(form, 10);
    click(form, "btn_all");
    QCOMPARE(found->selectedItems().size(), 5);
    click(form, "btn_none");
    QCOMPARE(found->selectedItems().size(), 0);
    // 甲 stands in the set already: it leaves the found list but is not added twice.
    select(found, {"丙", "甲", "乙"});
    click(form, "btn_add");
    QCOMPARE(texts(set), (QStringList{"甲", "乙", "丙"}));
    QCOMPARE(texts(found), (QStringList{"百分%模板", "下划_模板"}));
    select(set, {"乙"});
    click(form, "btn_revoke");
    QCOMPARE(texts(set), (QStringList{"甲", "丙"}));
    QCOMPARE(texts(found), (QStringList{"百分%模板", "下划_模板", "乙"}));
    select(found, {"乙", "下划_模板"});
    click(form, "btn_add");
    QCOMPARE(texts(set), (QStringList{"甲", "丙", "下划_模板", "乙"}));

    set->setCurrentRow(-1);
    click(form, "btn_up");
    click(form, "btn_down");
    QCOMPARE(f.messages().texts(), QStringList());
    set->setCurrentRow(0);
    click(form, "btn_up");
    set->setCurrentRow(3);
    click(form, "btn_down");
    QCOMPARE(f.messages().texts(),
             (QStringList{"已经是第一条记录，不能向上移动！", "已经是最后一条记录，不能向下移动！"}));
    QCOMPARE(f.messages().captions(), (QStringList{"错误：", "错误："}));
    QCOMPARE(texts(set), (QStringList{"甲", "丙", "下划_模板", "乙"}));
    click(form, "btn_up");
    QCOMPARE(texts(set), (QStringList{"甲", "丙", "乙", "下划_模板"}));
    QCOMPARE(set->currentItem()->text(), QStringLiteral("乙"));
    QCOMPARE(set->selectedItems().size(), 1);
    set->setCurrentRow(0);
    click(form, "btn_down");
    QCOMPARE(texts(set), (QStringList{"丙", "甲", "乙", "下划_模板"}));
    QVERIFY(set->currentItem()->isSelected());
    QCOMPARE(set->currentItem()->text(), QStringLiteral("甲"));

    chooseDepartment(form, "02");
    QVERIFY(texts(set).isEmpty());
    chooseDepartment(form, "01");
    QCOMPARE(texts(set), QStringList{"甲"});
    QCOMPARE(storedSet(f, "01"), QStringList{"甲:1"});
}

void TestTemplateSet::confirm_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QString>("department");
    QTest::addColumn<QStringList>("set");        // the list confirmed
    QTest::addColumn<int>("refusedAt");          // the insert the database refuses, 0 none
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("closed");
    QTest::addColumn<QStringList>("stored");     // the department 01's set afterwards
    for (const QString &b : TestDatabase::backendNames()) {
        auto add = [&](const char *tag) { return &(QTest::newRow(qPrintable(b + ": " + tag)) << b); };
        *add("three in order") << "01" << QStringList{"丙", "甲", "乙"} << 0 << "设置成功！" << true
                               << QStringList{"丙:1", "甲:2", "乙:3"};
        *add("empty list clears") << "01" << QStringList{} << 0 << "设置成功！" << true << QStringList{};
        *add("failure on the third insert") << "01" << QStringList{"丙", "甲", "乙"} << 3 << "设置失败！" << false
                                            << QStringList{"甲:1"};
        *add("no department") << "" << QStringList{"乙"} << 0 << "请选择科室！" << false << QStringList{"甲:1"};
    }
}

// "确  定" stores the list as the department's set, numbered from 1, which doctordesk's chooser then
// lists in that order; a refused insert leaves the stored set whole and the window open with its list.
void TestTemplateSet::confirm()
{
    QFETCH(QString, department);
    QFETCH(QStringList, set);
    QFETCH(int, refusedAt);
    QFETCH(QString, message);
    QFETCH(bool, closed);
    QFETCH(QStringList, stored);
    TemplateFixture f("admindesk");
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    QVERIFY2(seed(f).ok, qPrintable(f.database().error()));
    if (refusedAt)
        QVERIFY2(refuse(f.database(), "insert", "Emr_KbMbSet", QStringLiteral("new.sortno = %1").arg(refusedAt)),
                 qPrintable(f.database().error()));
    Tfm_MbSet form(nullptr, f.program().moduleDb());
    QSignalSpy accepted(&form, &QDialog::accepted);
    auto *setList = child<QListWidget>(form, "lb_set");
    chooseDepartment(form, department.isEmpty() ? "01" : department);
    click(form, "btn_revoke");
    select(setList, {"甲"});
    click(form, "btn_revoke");
    chooseItem(form, 10);
    for (const QString &name : set) {
        select(child<QListWidget>(form, "lb_found"), {name});
        click(form, "btn_add");
    }
    if (department.isEmpty())
        child<QComboBox>(form, "cb_ks")->setCurrentIndex(-1);
    f.messages().clear();
    click(form, "btn_ok");
    QCOMPARE(f.messages().texts().value(f.messages().count() - 1), message);
    QCOMPARE(f.messages().captions().value(f.messages().count() - 1), QStringLiteral("提示："));
    QCOMPARE(accepted.count(), closed ? 1 : 0);
    QCOMPARE(texts(setList), set);
    QCOMPARE(storedSet(f, "01"), stored);
    // doctordesk's chooser lists the set in the stored order.
    TQuery query;
    f.program().db().ExecSql(query, TemplateLists::departmentSet("01", false));
    QStringList chooser;
    for (query.First(); !query.Eof(); query.Next())
        chooser << query.AsString(query.FieldNames().value(0));
    QStringList names;
    for (const QString &row : stored)
        names << row.section(':', 0, 0);
    QCOMPARE(chooser, names);
}

// Two administrators store department 01's set at the same moment: afterwards the set is the one
// or the other, whole and in its order, never rows of both.
void TestTemplateSet::twoSeats()
{
    ConnectionSettings server;
    if (!TestDatabase::serverSettings(&server))
        QSKIP("needs the server (EMR_TEST_PG); the local file lets one writer in at a time");
    TemplateFixture f(QStringLiteral("postgresql"), QStringLiteral("admindesk"));
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    const Seeded s = seed(f);
    QVERIFY(s.ok);
    // Each row of a set takes a moment to insert, so that the two saves overlap.
    QVERIFY2(slowInserts(f.database(), QStringLiteral("Emr_KbMbSet")), qPrintable(f.database().error()));
    const auto keys = [&](const QStringList &names) {
        QStringList result;
        for (const QString &name : names)
            result << QString::number(s.gsbh.value(name));
        return result;
    };
    const QStringList mine = keys({"甲", "乙", "丙"});
    const QStringList theirs = keys({"丁", "百分%模板", "下划_模板", "乙"});
    bool stored[2] = {false, false};
    QVERIFY(BothSeats(f.database().settings(), [&](TDataBase &db, int seat) {
        stored[seat] = admindesk::TemplateSetStore(db).Store(QStringLiteral("01"), seat == 0 ? mine : theirs);
    }));
    QVERIFY(stored[0]);
    QVERIFY(stored[1]);
    QStringList set;
    TQuery query;
    f.program().moduleDb().ExecSql(query, QStringLiteral("select mbno from Emr_KbMbSet where kbno = '01' order by sortno"));
    for (query.First(); !query.Eof(); query.Next())
        set << query.AsString(QStringLiteral("mbno"));
    QVERIFY2(set == mine || set == theirs, qPrintable(set.join(QLatin1Char(' '))));
}

QTEST_MAIN(TestTemplateSet)
#include "test_templateset.moc"
