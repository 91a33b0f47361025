#pragma once

#include "lookups/drugrows.h"
#include "lookups/drugstore.h"
#include "core/datamodule/documentcontext.h"
#include "core/profile/programprofile.h"

#include <QDialog>
#include <QIcon>
#include <QList>

class DrugEntryModel;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTableView;
class QTreeWidget;
class QTreeWidgetItem;

// The drug reference list: directories in a tree, entries of a directory or of a search, the
// entry's text. The maintaining form "资料列表" adds, modifies and deletes entries and directories;
// the look-up form "药品列表" only reads and copies the selected text to the clipboard. The window
// returns nothing to its opener. The program's form works on the database, profile and icons of the
// context its opener gives.
class Tfm_YaoPinList : public QDialog {
    Q_OBJECT
public:
    Tfm_YaoPinList(QWidget *owner, const DocumentContext &context);
    // icons: the tree's icons by level (8 a directory at the top, 10 one below), none when too few.
    Tfm_YaoPinList(QWidget *owner, const ProgramProfile &profile, TDataBase &db, const QList<QIcon> &icons);
    ~Tfm_YaoPinList() override;

    using TYanPinDate = ::TYanPinDate;
    QList<TYanPinDate> Rows;
    int EditMode = 0; // 0 browse, 1 adding, 2 modifying

    void LoadDirectories();
    void ListDirectoryEntries(int directoryId);
    void SearchEntries();

private:
    void buildMaintaining();
    void buildLookup();
    void buildDirectoryDialog();
    void showEntries(QVector<DrugEntry> entries);
    void showCurrentContent();
    int currentRow() const;
    QTreeWidgetItem *selectedDirectory(bool required);
    bool askDirectoryName();
    void setEntryControlsShown(bool shown);

    void TreeView1Change();
    void SetEditing(bool on);
    void suiButton1Click(); // 增加
    void suiButton2Click(); // 修改
    void suiButton3Click(); // 保存
    void suiButton4Click(); // 取消
    void suiButton5Click(); // 删除
    void copyClick();       // 复  制
    void N53Click();        // 增加目录
    void N49Click();        // 增加子目录
    void N58Click();        // 修改目录
    void N1Click();         // 删除目录

    const bool m_maintains;
    DrugStore m_store;
    const QList<QIcon> m_icons;
    int m_editId = 0;

    QTreeWidget *TreeView1 = nullptr;
    QTableView *m_grid = nullptr;
    DrugEntryModel *m_entries = nullptr;
    QPlainTextEdit *m_memo = nullptr;
    QLineEdit *m_nameBox = nullptr;
    QLineEdit *m_contentBox = nullptr;
    QLabel *Label2 = nullptr;
    QPushButton *m_add = nullptr;
    QPushButton *m_modify = nullptr;
    QPushButton *m_save = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_delete = nullptr;
    QPushButton *m_query = nullptr;
    QPushButton *m_exit = nullptr;
    QMenu *AdvPopupMenu1 = nullptr;
    QDialog *advnptskdlg1 = nullptr;
    QLineEdit *m_directoryName = nullptr;
};
