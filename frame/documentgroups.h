#pragma once

#include <QList>
#include <QString>

class TQuery;

// The documents of one patient as a record tree shows them under a top node: business category →
// business item → record. The rows are those of TDataBase::GetPatientDocuments (any program's
// form); the grouping needs no widget, so the frames build their tree widgets from its nodes.
//
//     TQuery query;
//     db.GetPatientDocuments(query, zyh, count, 1, kind);
//     const QList<DocumentGroups::Row> rows = DocumentGroups::Read(query);
//     for (const DocumentGroups::Node &category : DocumentGroups::Group(rows)) ...
//
// Each category appears once, in the order of its first row; under it each item of that category
// appears once, in the order of its first row; under an item its records in row order. Rows of one
// item split by rows of another (A, B, A) still give one node for A holding both records.
namespace DocumentGroups {

// One row of the documents query.
struct Row {
    QString ywhdflbh; // business category code (7 characters)
    QString ywhdfl;   // business category name
    QString subbh;    // business item code
    QString submc;    // business item name
    QString blbh;     // record number
    QString blmc;     // record name
    QString ywyno;    // business item id of the record
};

enum class Level { Category, Item, Record };

// The pictures of the 16-pixel list the frames give each level.
enum Image { ItemImage = 0, CategoryImage = 1, RecordImage = 8 };

struct Node {
    Level level = Level::Record;
    QString text;         // ywhdfl, submc or blmc of its row
    int row = -1;         // the row that made the node: the first of its category or item, or its record
    QList<Node> children; // items of a category, records of an item
};

// Every row of an opened documents query, in its order (the query's position moves).
QList<Row> Read(TQuery &query);
// The category nodes of the rows.
QList<Node> Group(const QList<Row> &rows);
// The picture of a node's level.
int ImageOf(Level level);

} // namespace DocumentGroups
