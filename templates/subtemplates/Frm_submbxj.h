#pragma once

#include "core/datamodule/documentcontext.h"

#include <QDialog>
#include <QString>
#include <QStringList>
#include <memory>

struct ProgramProfile;
class CEmr;
class DesignerFrame;
class PageEditor;
class QAction;
class QComboBox;
class QMenu;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TDoc;

// "子模板设计": the sub-template tree of the store beside a page editor in which the chosen
// sub-template is written and saved; new sub-templates, their attributes and deletions.
class TFm_SubMbXj : public QDialog {
    Q_OBJECT
public:
    TFm_SubMbXj(QWidget *owner, const DocumentContext &context);
    ~TFm_SubMbXj() override;

    void FillTree(QTreeWidget *tree, bool departmentScope, const QString &departmentName) const;
    // One statement for all the numbers; false when it failed (reported by the statement runner).
    bool DeleteSubTemplates(const QStringList &numbers) const;

    void NewSubTemplate();
    void EditAttributes();
    void SelectNumber(const QString &number);
    void Save();
    QString CurrentNumber() const { return m_current; }
    PageEditor *editor() const;
    // Closing asks first while the sub-template holds unsaved changes.
    void reject() override;

private:
    void buildPanel(QWidget *panel);
    void buildMenus();
    void rebuildTree();
    QTreeWidgetItem *leafOf(const QString &number) const;
    void nodeClicked(QTreeWidgetItem *node);
    void openLeaf(const QString &number);
    void deleteSelected();
    void deleteChecked();
    void afterDelete();
    QStringList checkedNumbers() const;
    // Unsaved changes of the current sub-template: saved, dropped, or (false) the choice is kept.
    bool settleUnsaved();

    const DocumentContext m_context;
    const ProgramProfile &m_profile;
    std::unique_ptr<TDoc> m_doc;
    std::unique_ptr<CEmr> m_emr;
    DesignerFrame *m_frame = nullptr;
    QString m_current;
    QTreeWidgetItem *m_currentNode = nullptr;
    bool m_pageNumbers = false;

    QComboBox *AdvComboBox1;
    QTreeWidget *RzCheckTree;
    QPushButton *btn5;
    QPushButton *btn6;
    QPushButton *btn7;
    QPushButton *btn8;
    QPushButton *btn3;
    QPushButton *btn2;
    QMenu *treeMenu;
};
