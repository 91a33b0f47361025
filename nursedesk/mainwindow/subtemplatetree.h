#pragma once

#include <QList>
#include <QString>

class TDataBase;

namespace nursedesk {

// The nurse station's sub-template tree without the tree widget: "标准模板" (kind 0) and "个人模板"
// (kind 1, the user's own only), each with the user's department, its business items, the folders and
// the loose sub-templates. The rows of both kinds are read once; a search text only shapes the nodes
// again.
class SubTemplateTree {
public:
    struct Row {
        QString code;   // SUBMBBH
        QString name;   // SUBMBMC
        QString pinyin; // Py
        QString item;   // ywy
        QString folder; // Doc
        bool inFolder = false; // DocEnable set
        bool loose = false;    // DocEnable clear (neither when it is null)
    };
    struct Rows {
        QString department;
        QList<Row> standard; // kind 0
        QList<Row> personal; // kind 1
    };
    struct Node {
        QString text;
        QString code; // SUBMBBH of a sub-template; empty for the other nodes
        QList<Node> children;
    };

    // The department's sub-templates of both kinds, the personal ones of the card; one statement per
    // kind. A failed statement has been reported and leaves its kind empty.
    static Rows Load(TDataBase &db, const QString &department, const QString &card);
    // The two roots. An item's folders are those holding an enabled sub-template whose name or pinyin
    // initials contain the trimmed search text (any, when it is empty), each listing all its enabled
    // sub-templates; its loose sub-templates are those that match. Texts are compared literally,
    // without regard to case.
    static QList<Node> Build(const Rows &rows, const QString &search);
};

} // namespace nursedesk
