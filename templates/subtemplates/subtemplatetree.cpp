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

    db.ExecSql(query, QStringLiteral("select SUBMBBH, SUBMBMC, Kind, ksName, ywyNo, ywy, Doc, DocEnable, Zhxgr "
                                     "from EMR_SUBMB order by SUBMBBH"));
    QList<Row> rows;
    rows.reserve(query.RecordCount());
    for (query.First(); !query.Eof(); query.Next()) {
        Row r;
        r.number = query.AsString(QStringLiteral("SUBMBBH"));
        r.name = query.AsString(QStringLiteral("SUBMBMC"));
        r.department = query.AsString(QStringLiteral("ksName"));
        r.itemNo = query.AsString(QStringLiteral("ywyNo"));
        r.item = query.AsString(QStringLiteral("ywy"));
        r.section = query.AsString(QStringLiteral("Doc"));
        r.owner = query.AsString(QStringLiteral("Zhxgr"));
        r.kind = query.IsNull(QStringLiteral("Kind")) ? -1 : query.AsInteger(QStringLiteral("Kind"));
        if (!query.IsNull(QStringLiteral("DocEnable")))
            r.sectionUsed = query.AsInteger(QStringLiteral("DocEnable")) != 0 ? 1 : 0;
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

    QTreeWidgetItem *hospitalRoot = nullptr;
    if (options.hospitalWide)
        hospitalRoot = new QTreeWidgetItem(tree, QStringList{QStringLiteral("标准全院模板")});
    auto *standardRoot = new QTreeWidgetItem(
        tree, QStringList{options.hospitalWide ? QStringLiteral("标准专科模板") : QStringLiteral("标准模板")});
    auto *personalRoot = new QTreeWidgetItem(tree, QStringList{QStringLiteral("个人模板")});
    for (const QString &department : departments) {
        fillDepartment(addNode(standardRoot, department), byDepartment[0].value(department), QString());
        fillDepartment(addNode(personalRoot, department), byDepartment[1].value(department), options.ownerName);
    }
    if (hospitalRoot)
        for (const Row *r : hospitalWide)
            addLeaf(hospitalRoot, *r);
}

int SubTemplateTree::Level(const QTreeWidgetItem *node)
{
    int level = 0;
    for (const QTreeWidgetItem *p = node ? node->parent() : nullptr; p; p = p->parent())
        ++level;
    return level;
}
