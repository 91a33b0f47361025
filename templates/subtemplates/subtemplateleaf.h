#pragma once

#include <QIcon>
#include <QString>
#include <QTreeWidgetItem>

// A sub-template leaf of the tree: its name, SUBMBBH (Qt::UserRole) and icon live in the item itself
// rather than in the per-role value lists, so a tree of thousands of leaves is built and freed with
// one allocation per leaf.
class SubTemplateLeaf : public QTreeWidgetItem {
public:
    SubTemplateLeaf(QTreeWidgetItem *parent, const QString &name, const QString &number, const QIcon &icon);

    QVariant data(int column, int role) const override;
    void setData(int column, int role, const QVariant &value) override;

private:
    QString m_name;
    QString m_number;
    QIcon m_icon;
};
