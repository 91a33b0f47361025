/*
 * Checks which sub-templates the panel lists, how the search narrows them and what a double click
 * inserts. Seven rows are stored in EMR_SUBMB; SubTemplateTree::Load fetches those for a
 * department and user, and Build turns them and the search text into a tree. The paths() helpers
 * flatten such a tree, or the widget showing it, into one list of strings, so that a single
 * comparison covers nesting, order and codes. The last two tests go through Tfm_main instead,
 * whose tree has to be filled from the same rows.
 */
#include "nursedesk/mainwindow/Frm_main.h"
#include "nursedesk/mainwindow/subtemplatetree.h"
#include "tests/nursingeditor/nursingfixture.h"

#include "core/datamodule/tdmod.h"
#include "editor/nursing/Frm_edt_bl.h"
#include "pageeditor/pageeditor.h"
#include "patients/Frm_BrList.h"

#include <QLineEdit>
#include <QTreeWidget>
#include <QtTest>

using nursedesk::SubTemplateTree;

// The sub-template panel of nursedesk's record page: the tree by kind, department, item and folder,
// its search, and inserting a sub-template at the caret.
class TestNurseSubTemplates : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void search_data();
    void search();
    void panelFollowsTheSearch_data() { TestDatabase::addBackendRows(); }
    void panelFollowsTheSearch();
    void doubleClickInserts_data() { TestDatabase::addBackendRows(); }
    void doubleClickInserts();
};

namespace {

// Stores one sub-template and returns false if the insert fails. Its body is "子模板" plus the name,
// which lets doubleClickInserts() recognise the inserted text. Kind 0 lands under 标准模板 and kind 1
// under 个人模板; a row with no folder name and inFolder 0 hangs directly below the item.
bool addSubTemplate(NursingWorld &w, const QString &code, int kind, const QString &name, const QString &py,
                    const QString &folder, const QVariant &inFolder, const QString &card = NursingWorld::Nurse,
                    const QString &department = QStringLiteral("内科"))
{
    return w.exec(QStringLiteral("insert into EMR_SUBMB (SUBMBBH, Kind, SUBMBMC, Py, ksName, ywyNo, ywy, Doc, DocEnable,"
                                 " yhNO, SUBMB, XML, iszip)"
                                 " values (:code, :kind, :name, :py, :dept, 601, '护理记录', :doc, :enable, :card,"
                                 " :body, :xml, 0)"),
                  {{QStringLiteral(":code"), code},
                   {QStringLiteral(":kind"), kind},
                   {QStringLiteral(":name"), name},
                   {QStringLiteral(":py"), py},
                   {QStringLiteral(":dept"), department},
                   {QStringLiteral(":doc"), folder},
                   {QStringLiteral(":enable"), inFolder},
                   {QStringLiteral(":card"), card},
                   {QStringLiteral(":body"), NursingWorld::stream(QStringLiteral("子模板") + name)},
                   {QStringLiteral(":xml"), NursingWorld::elementXml({})}});
}

// Two of the rows must never be listed: 000005 belongs to another department and 000007 is
// personal to another card. 000003 has both SQL wildcards in its name for the literal searches.
// The chain stops at the first insert that fails, so rows must be stored before a window or Load
// reads them.
bool addRows(NursingWorld &w)
{
    return addSubTemplate(w, QStringLiteral("000001"), 0, QStringLiteral("体温记录"), QStringLiteral("twjl"),
                          QStringLiteral("常用"), 1)
           && addSubTemplate(w, QStringLiteral("000002"), 0, QStringLiteral("呼吸观察"), QStringLiteral("hxgc"),
                             QStringLiteral("常用"), 1)
           && addSubTemplate(w, QStringLiteral("000003"), 0, QStringLiteral("a_b%"), QStringLiteral("ab"), QString(), 0)
           && addSubTemplate(w, QStringLiteral("000004"), 0, QStringLiteral("ABC"), QStringLiteral("abc"), QString(), 0)
           && addSubTemplate(w, QStringLiteral("000005"), 0, QStringLiteral("外科的"), QStringLiteral("wkd"), QString(), 0,
                             NursingWorld::Nurse, QStringLiteral("外科"))
           && addSubTemplate(w, QStringLiteral("000006"), 1, QStringLiteral("我的a"), QStringLiteral("wd"),
                             QStringLiteral("私"), 1)
           && addSubTemplate(w, QStringLiteral("000007"), 1, QStringLiteral("别人的a"), QStringLiteral("brd"),
                             QStringLiteral("私"), 1, QStringLiteral("9999"));
}

// Lists a node before its children, with "=code" added for a sub-template, as in
// "标准模板/内科/护理记录/常用/体温记录=000001". The children get the plain path, so a code shows up only at the
// end of its own line. Results are appended to out, never cleared.
void paths(const QList<SubTemplateTree::Node> &nodes, const QString &above, QStringList &out)
{
    for (const SubTemplateTree::Node &node : nodes) {
        const QString path = above.isEmpty() ? node.text : above + QLatin1Char('/') + node.text;
        out << (node.code.isEmpty() ? path : path + QLatin1Char('=') + node.code);
        paths(node.children, path, out);
    }
}

// Gives the same lines for the widget, where the code sits in the UserRole data of column 0. The
// parent itself is not listed, so the invisible root can be passed in.
void paths(const QTreeWidgetItem *parent, const QString &above, QStringList &out)
{
    for (int i = 0; i < parent->childCount(); ++i) {
        const QTreeWidgetItem *node = parent->child(i);
        const QString path = above.isEmpty() ? node->text(0) : above + QLatin1Char('/') + node->text(0);
        const QString code = node->data(0, Qt::UserRole).toString();
        out << (code.isEmpty() ? path : path + QLatin1Char('=') + code);
        paths(node, path, out);
    }
}

const QString kStandard = QStringLiteral("标准模板/内科/护理记录");
const QString kPersonal = QStringLiteral("个人模板/内科/护理记录");

// The three upper levels in the order paths() gives them; the expected lists start with these.
QStringList frame()
{
    return {QStringLiteral("标准模板"), QStringLiteral("标准模板/内科"), kStandard};
}

} // namespace

void TestNurseSubTemplates::search_data()
{
    TestDatabase::addBackendColumn();
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("shown");
    // The folder comes before the loose entries although 000003 and 000004 have no folder, and
    // inside each group the codes ascend.
    const QStringList all = frame() + QStringList{kStandard + QStringLiteral("/常用"),
                                                  kStandard + QStringLiteral("/常用/体温记录=000001"),
                                                  kStandard + QStringLiteral("/常用/呼吸观察=000002"),
                                                  kStandard + QStringLiteral("/a_b%=000003"),
                                                  kStandard + QStringLiteral("/ABC=000004"),
                                                  QStringLiteral("个人模板"), QStringLiteral("个人模板/内科"), kPersonal,
                                                  kPersonal + QStringLiteral("/私"),
                                                  kPersonal + QStringLiteral("/私/我的a=000006")};
    // The upper levels of a branch stay even when nothing below them matches.
    const QStringList personalEmpty{QStringLiteral("个人模板"), QStringLiteral("个人模板/内科"), kPersonal};
    for (const QString &b : TestDatabase::backendNames()) {
        auto row = [&](const char *name) -> QTestData & { return QTest::addRow("%s %s", qPrintable(b), name) << b; };
        row("empty lists all") << "" << all;
        row("blanks list all") << "  " << all;
        // "tw" matches only the pinyin "twjl", yet 呼吸观察 with "hxgc" is listed too: one match in a
        // folder brings in the folder's other entries.
        row("pinyin shows the whole folder")
            << "tw"
            << frame() + QStringList{kStandard + QStringLiteral("/常用"),
                                     kStandard + QStringLiteral("/常用/体温记录=000001"),
                                     kStandard + QStringLiteral("/常用/呼吸观察=000002")}
                   + personalEmpty;
        // 我的a is found by its name, since its pinyin "wd" has no "a"; ABC is found although the
        // search is in lower case.
        row("a by name or pinyin")
            << "a"
            << frame() + QStringList{kStandard + QStringLiteral("/a_b%=000003"), kStandard + QStringLiteral("/ABC=000004"),
                                     QStringLiteral("个人模板"), QStringLiteral("个人模板/内科"), kPersonal,
                                     kPersonal + QStringLiteral("/私"), kPersonal + QStringLiteral("/私/我的a=000006")};
        // As an SQL wildcard "%" would match all names; here only "a_b%" contains it.
        row("percent is literal") << "%" << frame() + QStringList{kStandard + QStringLiteral("/a_b%=000003")}
                                             + personalEmpty;
        // Likewise "_" must not stand for any one character.
        row("underscore is literal") << "_" << frame() + QStringList{kStandard + QStringLiteral("/a_b%=000003")}
                                                + personalEmpty;
    }
}

void TestNurseSubTemplates::search()
{
    QFETCH(QString, text);
    QFETCH(QStringList, shown);
    NursingWorld w(QStringLiteral("nursedesk"));
    QVERIFY2(w.isValid(), qPrintable(w.error()));
    QVERIFY(addRows(w));
    // Load takes no search text, so the filtering is done by Build on rows already in memory.
    const SubTemplateTree::Rows rows = SubTemplateTree::Load(w.fixture().db(), QStringLiteral("内科"), NursingWorld::Nurse);
    QStringList built;
    paths(SubTemplateTree::Build(rows, text), QString(), built);
    QCOMPARE(built, shown);
}

void TestNurseSubTemplates::panelFollowsTheSearch()
{
    NursingWorld w(QStringLiteral("nursedesk"));
    QVERIFY2(w.isValid(), qPrintable(w.error()));
    QVERIFY(addRows(w));
    Tfm_main main;
    QStringList shown;
    // The constructor has already filled the tree; no patient or search is needed.
    paths(main.tv1->invisibleRootItem(), QString(), shown);
    QVERIFY(shown.contains(kStandard + QStringLiteral("/常用/体温记录=000001")));
    // Setting the text is enough to rebuild the tree at once: no key press or event loop runs
    // before the next check.
    main.AdvEdit1->setText(QStringLiteral("ABC"));
    // paths() appends, so the first listing has to go.
    shown.clear();
    paths(main.tv1->invisibleRootItem(), QString(), shown);
    const QStringList narrowed = frame() + QStringList{kStandard + QStringLiteral("/ABC=000004"),
                                                       QStringLiteral("个人模板"), QStringLiteral("个人模板/内科"),
                                                       kPersonal};
    QCOMPARE(shown, narrowed);
}

void TestNurseSubTemplates::doubleClickInserts()
{
    NursingWorld w(QStringLiteral("nursedesk"));
    QVERIFY2(w.isValid(), qPrintable(w.error()));
    QVERIFY(addRows(w));
    const int record = w.addRecord(QStringLiteral("EMR_BGBLB"), NursingWorld::Item, QStringLiteral("r1"));
    Tfm_main main;
    main.Editor->OpenRecord(QString::number(record), QString::number(NursingWorld::Item));
    // The sub-template goes in at the caret, so the caret gets a known place first.
    main.Editor->Editor()->setCaret(0, 0);
    const QString before = NursingWorld::shown(*main.Editor->Editor());
    // The search is recursive because the folder lies below kind, department and item. Exactly one
    // hit is required before first() is used.
    const QList<QTreeWidgetItem *> folder = main.tv1->findItems(QStringLiteral("常用"), Qt::MatchExactly | Qt::MatchRecursive);
    QCOMPARE(folder.size(), 1);
    // Folder and item nodes carry no code, so a double click on them must leave the text as it
    // was.
    main.tv1DblClick(folder.first());
    main.tv1DblClick(folder.first()->parent());
    QCOMPARE(NursingWorld::shown(*main.Editor->Editor()), before);
    // Child 0 is 体温记录, code 000001, whose stored body is "子模板体温记录".
    main.tv1DblClick(folder.first()->child(0));
    QVERIFY(NursingWorld::shown(*main.Editor->Editor()).contains(QStringLiteral("子模板体温记录")));
}

QTEST_MAIN(TestNurseSubTemplates)
#include "test_nursesubtemplates.moc"
