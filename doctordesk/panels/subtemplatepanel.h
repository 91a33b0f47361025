#pragma once

#include "doctordesk/panels/activerecordpage.h"
#include "core/db/sqlstatement.h"

#include <QString>
#include <QWidget>

class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;
class QTreeWidget;
class QTreeWidgetItem;

// "插入子模板": the sub-templates as a tree by kind, department, business item and folder, and as a
// list for the business item of the active record page narrowed by a search text; a double-click
// inserts the chosen one at the caret of the active page.
class SubTemplatePanel : public QWidget {
    Q_OBJECT
public:
    SubTemplatePanel(QWidget *parent, ActiveRecordPage activePage);

    // The record editor reported the business item of its active page.
    void SetBusinessItem(const QString &ywyNo);
    void AdvEdit1Change();
    void FillSubTemplateTree();
    void QuerySubTemplateList(const QString &search);
    void TreeView2DblClick();
    void DBGridEh1DblClick();

    QString CurYwyNo;

    QLineEdit *AdvEdit1;
    QPushButton *suiButton1; // "隐藏"
    QTabWidget *PageControl1;
    QWidget *TabSheet1;
    QWidget *TabSheet2;
    QTreeWidget *TreeView2;
    QTableWidget *DBGridEh1;

signals:
    // "隐藏": the host rolls the panel in.
    void hideRequested();

private:
    void addSubTemplateItems(QTreeWidgetItem *department, int kind);
    void addSubTemplateDocs(QTreeWidgetItem *item, int kind);
    void addSubTemplates(QTreeWidgetItem *parent, const QString &statement, const SqlParams &params);
    void insert(const QString &submbbh);

    ActiveRecordPage m_activePage;
};
