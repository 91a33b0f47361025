/*
 * Turns the flat rows of a documents query into a three-level tree in two steps: one copies the
 * query's fields into plain rows, the other groups those rows without touching the database. Each
 * node keeps the index of the row that made it, so the row list must be kept unchanged alongside
 * the tree for as long as those indexes are used.
 */
#include "frame/documentgroups.h"

#include "core/db/tquery.h"

#include <QHash>

namespace DocumentGroups {

QList<Row> Read(TQuery &query)
{
    QList<Row> rows;
    const int count = query.RecordCount();
    if (count <= 0)
        return rows;
    rows.reserve(count);
    // The field positions are looked up once, before the loop, and then serve every row.
    const int ywhdflbh = query.FieldIndex(QStringLiteral("ywhdflbh"));
    const int ywhdfl = query.FieldIndex(QStringLiteral("ywhdfl"));
    const int subbh = query.FieldIndex(QStringLiteral("subbh"));
    const int submc = query.FieldIndex(QStringLiteral("submc"));
    const int blbh = query.FieldIndex(QStringLiteral("blbh"));
    const int blmc = query.FieldIndex(QStringLiteral("blmc"));
    const int ywyno = query.FieldIndex(QStringLiteral("ywyno"));
    for (int i = 0; i < count; ++i) {
        query.Seek(i);
        rows.append(Row{query.Value(ywhdflbh).toString(), query.Value(ywhdfl).toString(),
                        query.Value(subbh).toString(), query.Value(submc).toString(),
                        query.Value(blbh).toString(), query.Value(blmc).toString(),
                        query.Value(ywyno).toString()});
    }
    return rows;
}

// One pass with two hash look-ups per row. Rows (A, 1), (B, 1), (A, 1) give category A with row 0
// and B with row 1; the third row finds A's item 1 again and only adds a record, with row 2.
QList<Node> Group(const QList<Row> &rows)
{
    QList<Node> categories;
    QHash<QString, int> categoryAt;           // category code → index in categories
    QHash<QString, QPair<int, int>> itemAt;   // category code + item code → (category, item) indexes
    for (int i = 0; i < rows.size(); ++i) {
        const Row &row = rows.at(i);
        auto category = categoryAt.constFind(row.ywhdflbh);
        if (category == categoryAt.cend()) {
            category = categoryAt.insert(row.ywhdflbh, int(categories.size()));
            categories.append(Node{Level::Category, row.ywhdfl, i, {}});
        }
        // Taken only after the append above, which may move the nodes and would leave an earlier
        // reference dangling.
        Node &categoryNode = categories[*category];
        // The line feed keeps the two codes apart: without it "A" + "BC" and "AB" + "C" would
        // share one key.
        const QString itemKey = row.ywhdflbh + QLatin1Char('\n') + row.subbh;
        auto item = itemAt.constFind(itemKey);
        if (item == itemAt.cend()) {
            item = itemAt.insert(itemKey, {*category, int(categoryNode.children.size())});
            categoryNode.children.append(Node{Level::Item, row.submc, i, {}});
        }
        categoryNode.children[item->second].children.append(Node{Level::Record, row.blmc, i, {}});
    }
    return categories;
}

int ImageOf(Level level)
{
    switch (level) {
    case Level::Category:
        return CategoryImage;
    case Level::Item:
        return ItemImage;
    case Level::Record:
        break;
    }
    return RecordImage;
}

} // namespace DocumentGroups
