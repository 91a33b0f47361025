#pragma once

#include "core/datamodule/documentcontext.h"
#include "document/basicelementlibrary.h"
#include "document/tbaseelement.h"

#include <QDialog>
#include <memory>
#include <vector>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTreeWidget;
class QTreeWidgetItem;
class Tfm_Find;

// "简单元素编辑器": shows and maintains the basic element library; in insert mode the user picks
// one node without children, left in ChosenElement.
class Tfm_Edt_EasyElenment : public QDialog {
    Q_OBJECT
public:
    // context: its database must be there.
    Tfm_Edt_EasyElenment(QWidget *owner, const DocumentContext &context, bool insertMode);
    ~Tfm_Edt_EasyElenment() override;

    void LoadTree();
    TBaseElement *ChosenElement = nullptr;
    Tfm_Find *FindWindow() const { return m_find; }

    QTreeWidget *TreeView1;
    QStackedWidget *Notebook1;
    QRadioButton *RadioButton1;  // "单选类型"
    QRadioButton *RadioButton2;  // "多选类型"
    QPlainTextEdit *Memo1;
    QLineEdit *Edit1;
    QLabel *DirCaption;
    QComboBox *suiComboBox1;
    QPushButton *btn_add;
    QPushButton *btn_edit;
    QPushButton *btn_delete;
    QPushButton *btn_find;
    QPushButton *btn_save;
    QPushButton *btn_cancel;
    QPushButton *btn_insert;
    QPushButton *btn_close;
    QMenu *AddMenu;

private:
    void TreeView1Change();
    void addNode(BasicElementLibrary::NodeType type, bool topLevel, const QString &caption);
    // Asks a name through the input box; false when cancelled.
    bool askName(const QString &caption, const QString &preset, QString *name);
    void renameClick();
    void deleteClick();
    void saveClick();
    void insertClick();
    TBaseElement *recordOf(QTreeWidgetItem *item) const;
    QTreeWidgetItem *makeItem(TBaseElement *record);

    DocumentContext m_context;
    BasicElementLibrary m_library;
    std::vector<std::unique_ptr<TBaseElement>> m_records;
    Tfm_Find *m_find;
    bool m_insertMode;
};
