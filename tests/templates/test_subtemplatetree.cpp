/*
 * Fills a plain QTreeWidget from rows in a fixture database and compares it with listings written
 * by hand. One test varies the options over the same nine rows; the tree is flattened depth first,
 * so the order of the nodes is checked along with their content. The other test edits a filled
 * leaf through its item and reads the changes back through the model.
 */
#include "tests/templates/templatefixture.h"

#include "core/db/tdatabase.h"
#include "templates/subtemplates/subtemplatetree.h"

#include <QIcon>
#include <QPixmap>
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>

// The sub-template tree from the rows as they are filed: departments and items matched by name,
// sections only for rows whose section applies, hospital-wide rows flat, and rows of an unknown
// department or kind nowhere.
class TestSubTemplateTree : public QObject {
    Q_OBJECT

private:
    // Every leaf as "path=number" and every interior node without children as "path/".
    static void dump(QTreeWidgetItem *node, const QString &path, QStringList &out)
    {
        // A root gets no leading slash. An empty caption still adds its own, so a leaf in a
        // section without a name reads "首次病程//空段".
        const QString here = path.isEmpty() ? node->text(0) : path + "/" + node->text(0);
        // The number in the user role is what tells a leaf from an interior node, which has none.
        const QString number = node->data(0, Qt::UserRole).toString();
        if (!number.isEmpty())
            out << here + "=" + number;
        else if (node->childCount() == 0)
            out << here + "/";
        // Children follow in tree order. A node that has children adds no line of its own, as it
        // already appears in their paths.
        for (int i = 0; i < node->childCount(); ++i)
            dump(node->child(i), here, out);
    }

    // The leaves expected under one department: first the sections, the one with an empty name
    // included, then the leaf without a section. So 000009 comes before 000003 in spite of its
    // higher number.
    static QStringList standard(const QString &root, const QString &dept)
    {
        return {root + "/" + dept + "/首次病程/主诉/内科主诉=000002", root + "/" + dept + "/首次病程//空段=000009",
                root + "/" + dept + "/首次病程/内科查体=000003"};
    }

private slots:
    void tree_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<bool>("scope");
        QTest::addColumn<QString>("department");
        QTest::addColumn<bool>("hospitalWide");
        QTest::addColumn<QString>("owner");
        QTest::addColumn<QStringList>("expected");
        const QString std = "标准专科模板";
        const QStringList personalZhang{"个人模板/内科/日常病程/张的=000004"};
        // 日常病程 stands before 首次病程 here, just as row 000004 comes before 000005.
        const QStringList personal = personalZhang + QStringList{"个人模板/内科/首次病程/李的=000005"};
        for (const QString &b : TestDatabase::backendNames()) {
            // Hands back a pointer because a lambda's deduced return type drops the reference and
            // QTestData can't be copied. The backend is already streamed, so a row goes on with
            // scope.
            auto row = [&](const char *tag) { return &(QTest::newRow(qPrintable(b + ": " + tag)) << b); };
            *row("every department") << false << "" << true << ""
                                     << (QStringList{"标准全院模板/全院一=000001"} + standard(std, "内科")
                                         + QStringList{std + "/外科/首次病程/外科一=000006"} + standard(std, "内科") + personal
                                         + QStringList{"个人模板/外科/"} + personal);
            *row("own department, two of that name")
                << true << "内科" << true << ""
                << (QStringList{"标准全院模板/全院一=000001"} + standard(std, "内科") + standard(std, "内科") + personal
                    + personal);
            *row("department unknown") << true << "眼科" << true << ""
                                       << QStringList{"标准全院模板/全院一=000001", std + "/", "个人模板/"};
            *row("the frame's own items") << true << "内科" << true << "张医生"
                                          << (QStringList{"标准全院模板/全院一=000001"} + standard(std, "内科")
                                              + standard(std, "内科") + personalZhang + personalZhang);
            *row("no hospital-wide root") << true << "内科" << false << ""
                                          << (standard("标准模板", "内科") + standard("标准模板", "内科") + personal
                                              + personal);
        }
    }
    void tree()
    {
        QFETCH(QString, backend);
        QFETCH(bool, scope);
        QFETCH(QString, department);
        QFETCH(bool, hospitalWide);
        QFETCH(QString, owner);
        QFETCH(QStringList, expected);
        TemplateFixture f;
        QVERIFY2(f.isValid(), qPrintable(f.error()));
        // Adds the second department named 内科. It has to be there before the fill for the doubled
        // branches to appear.
        QVERIFY(f.database().exec("insert into EMR_KB (BH, KSMC) values ('03', '内科')"));
        // The second value is the kind: 0 is standard, 1 personal, 2 hospital-wide, and 5 fits no
        // root. The sixth tells whether the section applies. It is 1 for 000001 too, but
        // hospital-wide leaves are listed without item or section.
        const QList<TemplateFixture::SubTemplate> rows{
            {"000001", 2, "全院一", "全部", "首次病程", 1, "主诉"},
            {"000002", 0, "内科主诉", "内科", "首次病程", 1, "主诉"},
            {"000003", 0, "内科查体", "内科", "首次病程", 0, ""},
            {"000004", 1, "张的", "内科", "日常病程", 0, "", "张医生"},
            {"000005", 1, "李的", "内科", "首次病程", 0, "", "李医生"},
            {"000006", 0, "外科一", "外科", "首次病程", 0, ""},
            {"000007", 0, "未知科室", "眼科", "首次病程", 0, ""},
            {"000008", 5, "怪类", "内科", "首次病程", 0, ""},
            {"000009", 0, "空段", "内科", "首次病程", 1, ""},
        };
        for (const auto &r : rows)
            QVERIFY2(f.addSubTemplate(r), qPrintable(f.database().error()));

        QTreeWidget tree;
        SubTemplateTree::Options options;
        options.departmentScope = scope;
        options.departmentName = department;
        options.hospitalWide = hospitalWide;
        options.ownerName = owner;
        SubTemplateTree::Fill(&tree, f.program().moduleDb(), options);
        QStringList shown;
        for (int i = 0; i < tree.topLevelItemCount(); ++i)
            dump(tree.topLevelItem(i), QString(), shown);
        QCOMPARE(shown, expected);
        QCOMPARE(tree.topLevelItemCount(), hospitalWide ? 3 : 2);
    }

    // A leaf takes what a form sets on it later, and the view hears of each change.
    void leafEdits_data() { TestDatabase::addBackendRows(); }
    void leafEdits()
    {
        TemplateFixture f;
        QVERIFY2(f.isValid(), qPrintable(f.error()));
        QVERIFY2(f.addSubTemplate({"000002", 0, "内科主诉", "内科", "首次病程", 0, ""}), qPrintable(f.database().error()));
        QTreeWidget tree;
        SubTemplateTree::Options options;
        options.departmentScope = false;
        SubTemplateTree::Fill(&tree, f.program().moduleDb(), options);
        // Root 1 is the standard one, after the hospital-wide root at 0. Below it come department,
        // item and leaf, with no section level because the row's section flag is 0.
        QTreeWidgetItem *leaf = tree.topLevelItem(1)->child(0)->child(0)->child(0);
        QCOMPARE(leaf->text(0), QStringLiteral("内科主诉"));
        // Attached after the fill, so that building the tree is not counted.
        QSignalSpy changed(tree.model(), &QAbstractItemModel::dataChanged);
        leaf->setText(0, QStringLiteral("新名"));
        leaf->setData(0, Qt::UserRole, QStringLiteral("000003"));
        leaf->setFlags(leaf->flags() | Qt::ItemIsUserCheckable);
        leaf->setCheckState(0, Qt::Checked);
        // A pixmap with a size makes an icon that is not null, which the last check relies on.
        QPixmap red(4, 4);
        red.fill(Qt::red);
        leaf->setIcon(0, QIcon(red));
        // One signal for each of the five setters, setFlags included. The new text and number
        // differ from the old, as setting an equal value would emit nothing.
        QCOMPARE(changed.count(), 5);
        // Read from the inside out: root 1, then the first child three times, the same leaf as
        // above but reached the way a view does.
        const QModelIndex index = tree.model()->index(0, 0, tree.model()->index(0, 0, tree.model()->index(0, 0,
                                                       tree.model()->index(1, 0))));
        QCOMPARE(index.data().toString(), QStringLiteral("新名"));
        QCOMPARE(index.data(Qt::UserRole).toString(), QStringLiteral("000003"));
        QCOMPARE(index.data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
        QVERIFY(!leaf->icon(0).isNull());
    }
};

QTEST_MAIN(TestSubTemplateTree)
#include "test_subtemplatetree.moc"
