#include "templates/subtemplates/subtemplatetree.h"

#include "core/datamodule/tdmod.h"
#include "core/db/tdatabase.h"
#include "core/db/tquery.h"
#include "templates/subtemplates/subtemplateleaf.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QTreeWidget>
#include <QTreeWidgetItem>

namespace {

struct Row {
    QString number;
    QString name;
    QString department;
    QString itemNo;
    QString item;
    QString section;
    QString owner;
    int kind = -1;
    int sectionUsed = -1; // -1 null: shown below no business item
};

QTreeWidgetItem *addNode(QTreeWidgetItem *parent, const QString &text)
{
    return new QTreeWidgetItem(parent, QStringList{text});
}

void addLeaf(QTreeWidgetItem *parent, const Row &row, const QIcon &icon)
{
    new SubTemplateLeaf(parent, row.name, row.number, icon);
}

// What one department of one kind shows below the business items of one name: its sections in
// the order first read, the leaves of each, then the leaves without a section.
struct ItemContent {
    QStringList sections;
    QHash<QString, QList<const Row *>> bySection;
    QList<const Row *> plain;
};

// One department node of one kind: its business items, their sections and leaves, in one pass
// over the department's rows.
void fillDepartment(QTreeWidgetItem *department, const QList<const Row *> &rows, const QString &ownerName,
                    const QIcon &icon)
{
    QList<QPair<QString, QString>> items;
    QSet<QPair<QString, QString>> listed;
    QHash<QString, ItemContent> byItem;
    for (const Row *r : rows) {
        if (ownerName.isEmpty() || r->owner == ownerName) {
            const QPair<QString, QString> pair{r->itemNo, r->item};
            if (!listed.contains(pair)) {
                listed.insert(pair);
                items << pair;
            }
        }
        if (r->sectionUsed < 0)
            continue;
        ItemContent &content = byItem[r->item];
        if (r->sectionUsed == 0) {
            content.plain << r;
            continue;
        }
        auto section = content.bySection.find(r->section);
        if (section == content.bySection.end()) {
            content.sections << r->section;
            section = content.bySection.insert(r->section, {});
        }
        *section << r;
    }
    for (const auto &pair : std::as_const(items)) {
        QTreeWidgetItem *item = addNode(department, pair.second);
        const auto content = byItem.constFind(pair.second);
        if (content == byItem.constEnd())
            continue;
        for (const QString &section : content->sections) {
            QTreeWidgetItem *node = addNode(item, section);
            for (const Row *r : content->bySection.value(section))
                addLeaf(node, *r, icon);
        }
        for (const Row *r : content->plain)
            addLeaf(item, *r, icon);
    }
}

} // namespace

void SubTemplateTree::Fill(QTreeWidget *tree, TDataBase &db, const Options &options)
{
    tree->clear();
    TQuery query;
    QStringList departments;
    if (options.departmentScope)
        db.ExecSql(query, QStringLiteral("select KSMC from EMR_KB where ksmc = :name order by bh"),
                   {{QStringLiteral(":name"), options.departmentName}});
    else
        db.ExecSql(query, QStringLiteral("select KSMC from EMR_KB order by bh"));
    for (query.First(); !query.Eof(); query.Next())
        departments << query.AsString(QStringLiteral("KSMC"));

    // Only the rows some node shows are read: kinds 0 and 1 of a listed department, kind 2 where
    // its root is there; the owner only where the personal items depend on it.
    QString statement = QStringLiteral("select SUBMBBH, SUBMBMC, Kind, ksName, ywyNo, ywy, Doc, DocEnable%1 from EMR_SUBMB "
                                       "where (Kind in (0, 1)%2)%3 order by SUBMBBH")
                            .arg(options.ownerName.isEmpty() ? QString() : QStringLiteral(", Zhxgr"),
                                 options.departmentScope ? QStringLiteral(" and ksName = :name") : QString(),
                                 options.hospitalWide ? QStringLiteral(" or Kind = 2") : QString());
    // Columns by position, read straight from the driver: the rows are many, the names few.
    QList<Row> rows;
    const bool owners = !options.ownerName.isEmpty();
    query.SetRowReader([&rows, owners](const TQuery::Row &row) {
        auto text = [&row](int field) {
            const QVariant value = row.value(field);
            return value.isNull() ? QString() : value.toString();
        };
        const QVariant kind = row.value(2);
        if (kind.isNull() || kind.toInt() < 0 || kind.toInt() > 2)
            return;
        Row r;
        r.kind = kind.toInt();
        r.number = text(0);
        r.name = text(1);
        r.department = text(3);
        r.itemNo = text(4);
        r.item = text(5);
        r.section = text(6);
        const QVariant used = row.value(7);
        if (!used.isNull())
            r.sectionUsed = used.toInt() != 0 ? 1 : 0;
        if (owners)
            r.owner = text(8);
        rows.append(std::move(r));
    });
    db.ExecSql(query, statement,
               options.departmentScope ? SqlParams{{QStringLiteral(":name"), options.departmentName}} : SqlParams{});
    // Rows of a kind per department name, in the order read.
    QHash<QString, QList<const Row *>> byDepartment[2];
    QList<const Row *> hospitalWide;
    for (const Row &r : rows) {
        if (r.kind == 0 || r.kind == 1)
            byDepartment[r.kind][r.department] << &r;
        else if (r.kind == 2)
            hospitalWide << &r;
    }

    const QIcon icon = DMod && DMod->ico16.size() > 14 ? DMod->ico16.at(14) : QIcon();
    // The roots are filled before they join the tree, so the view hears of them once.
    QList<QTreeWidgetItem *> roots;
    QTreeWidgetItem *hospitalRoot = nullptr;
    if (options.hospitalWide)
        roots << (hospitalRoot = new QTreeWidgetItem(QStringList{QStringLiteral("标准全院模板")}));
    auto *standardRoot = new QTreeWidgetItem(
        QStringList{options.hospitalWide ? QStringLiteral("标准专科模板") : QStringLiteral("标准模板")});
    auto *personalRoot = new QTreeWidgetItem(QStringList{QStringLiteral("个人模板")});
    roots << standardRoot << personalRoot;
    for (const QString &department : departments) {
        fillDepartment(addNode(standardRoot, department), byDepartment[0].value(department), QString(), icon);
        fillDepartment(addNode(personalRoot, department), byDepartment[1].value(department), options.ownerName,
                       icon);
    }
    if (hospitalRoot)
        for (const Row *r : hospitalWide)
            addLeaf(hospitalRoot, *r, icon);
    tree->addTopLevelItems(roots);
}

int SubTemplateTree::Level(const QTreeWidgetItem *node)
{
    int level = 0;
    for (const QTreeWidgetItem *p = node ? node->parent() : nullptr; p; p = p->parent())
        ++level;
    return level;
}
