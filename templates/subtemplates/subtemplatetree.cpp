#include "templates/subtemplates/subtemplatetree.h"

#include "core/datamodule/tdmod.h"
#include "core/db/tdatabase.h"
#include "core/db/tquery.h"

#include <QHash>
#include <QList>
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

void addLeaf(QTreeWidgetItem *parent, const Row &row)
{
    QTreeWidgetItem *leaf = addNode(parent, row.name);
    leaf->setData(0, Qt::UserRole, row.number);
    if (DMod && DMod->ico16.size() > 14)
        leaf->setIcon(0, DMod->ico16.at(14));
}

// One department node of one kind: its business items, their sections and leaves.
void fillDepartment(QTreeWidgetItem *department, const QList<const Row *> &rows, const QString &ownerName)
{
    QList<QPair<QString, QString>> items;
    for (const Row *r : rows) {
        if (!ownerName.isEmpty() && r->owner != ownerName)
            continue;
        const QPair<QString, QString> pair{r->itemNo, r->item};
        if (!items.contains(pair))
            items << pair;
    }
    for (const auto &pair : items) {
        QTreeWidgetItem *item = addNode(department, pair.second);
        QStringList sections;
        for (const Row *r : rows)
            if (r->item == pair.second && r->sectionUsed == 1 && !sections.contains(r->section))
                sections << r->section;
        for (const QString &section : sections) {
            QTreeWidgetItem *node = addNode(item, section);
            for (const Row *r : rows)
                if (r->item == pair.second && r->sectionUsed == 1 && r->section == section)
                    addLeaf(node, *r);
        }
        for (const Row *r : rows)
            if (r->item == pair.second && r->sectionUsed == 0)
                addLeaf(item, *r);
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
    db.ExecSql(query, statement,
               options.departmentScope ? SqlParams{{QStringLiteral(":name"), options.departmentName}} : SqlParams{});
    // Columns by position: the rows are many, the names few.
    auto text = [&query](int field) {
        const QVariant value = query.Value(field);
        return value.isNull() ? QString() : value.toString();
    };
    QList<Row> rows;
    rows.reserve(query.RecordCount());
    for (query.First(); !query.Eof(); query.Next()) {
        Row r;
        r.number = text(0);
        r.name = text(1);
        const QVariant kind = query.Value(2);
        r.kind = kind.isNull() ? -1 : kind.toInt();
        if (r.kind < 0 || r.kind > 2)
            continue;
        r.department = text(3);
        r.itemNo = text(4);
        r.item = text(5);
        r.section = text(6);
        const QVariant used = query.Value(7);
        if (!used.isNull())
            r.sectionUsed = used.toInt() != 0 ? 1 : 0;
        if (!options.ownerName.isEmpty())
            r.owner = text(8);
        rows << r;
    }
    // Rows of a kind per department name, in the order read.
    QHash<QString, QList<const Row *>> byDepartment[2];
    QList<const Row *> hospitalWide;
    for (const Row &r : rows) {
        if (r.kind == 0 || r.kind == 1)
            byDepartment[r.kind][r.department] << &r;
        else if (r.kind == 2)
            hospitalWide << &r;
    }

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
        fillDepartment(addNode(standardRoot, department), byDepartment[0].value(department), QString());
        fillDepartment(addNode(personalRoot, department), byDepartment[1].value(department), options.ownerName);
    }
    if (hospitalRoot)
        for (const Row *r : hospitalWide)
            addLeaf(hospitalRoot, *r);
    tree->addTopLevelItems(roots);
}

int SubTemplateTree::Level(const QTreeWidgetItem *node)
{
    int level = 0;
    for (const QTreeWidgetItem *p = node ? node->parent() : nullptr; p; p = p->parent())
        ++level;
    return level;
}
