#pragma once

#include "core/datamodule/documentcontext.h"

#include <QDialog>
#include <memory>

class QListWidget;
class QPushButton;
class QTreeWidget;
class TDoc;

// "元素组编辑": the element groups by data group; adds, changes and deletes them. A double click on a
// group opens the program's element-group designer (DocumentDialogs), when it has one.
class Tfm_GroupEdt : public QDialog {
    Q_OBJECT
public:
    Tfm_GroupEdt(QWidget *owner, const DocumentContext &context);
    ~Tfm_GroupEdt() override;

    void FillGroupList();

    QPushButton *Button1;
    QPushButton *Button2;
    QPushButton *Button3;
    QTreeWidget *TreeView1;
    QListWidget *ListView1;

private:
    void Button1Click();
    void Button2Click();
    void Button3Click();
    QString selectedGuid() const;

    DocumentContext m_context;
    std::unique_ptr<TDoc> m_doc;
};
