#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;
class QTreeWidget;

// "查找": finds the next node of a tree whose caption holds the text, in the tree's full
// depth-first order after the selected node; it never wraps round to the first node.
class Tfm_Find : public QDialog {
    Q_OBJECT
public:
    Tfm_Find(QWidget *owner, QTreeWidget *tree);

    void FindNext();

    QLineEdit *Edit1;
    QPushButton *Button1;  // "查找"
    QPushButton *Button2;  // "取消"

private:
    QTreeWidget *m_tree;
};
