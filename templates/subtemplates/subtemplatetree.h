#pragma once

#include <QIcon>
#include <QString>

class QTreeWidget;
class QTreeWidgetItem;
class TDataBase;

// The three-root tree of the sub-template store, built from one read of the departments and one of
// the sub-templates. Departments and business items are matched by their names, as the rows carry
// them; every leaf holds its SUBMBBH as Qt::UserRole data, interior nodes hold none.
class SubTemplateTree {
public:
    struct Options {
        bool departmentScope = true;   // only the departments named as the user's
        QString departmentName;        // the signed-in user's department name
        bool hospitalWide = true;      // the root "标准全院模板" of kind 2
        QString ownerName;             // not empty: below "个人模板" only items of rows this user saved
        QIcon leafIcon;                // of every node below the roots
    };

    static void Fill(QTreeWidget *tree, TDataBase &db, const Options &options);
    // The tree level of a node (roots 0).
    static int Level(const QTreeWidgetItem *node);
};
