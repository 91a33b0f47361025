#pragma once

#include "lookups/drugrows.h"
#include "lookups/drugstore.h"

#include <QDialog>
#include <QList>
#include <QVector>
#include <functional>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableView;
class QTreeWidget;
class QTreeWidgetItem;
class TDataBase;
class TextRowsModel;

namespace admindesk {

// "药品库管理": admindesk's editor of the drug library: the directory tree, the drugs of the current
// directory or of a search, and the chosen drug's text.
class Tfm_YaoPinList : public QDialog {
    Q_OBJECT
public:
    explicit Tfm_YaoPinList(QWidget *owner);
    Tfm_YaoPinList(QWidget *owner, TDataBase &db);

    // Reads the directories; the one of `currentId` (the first when 0 or gone) becomes current and
    // its drugs are listed.
    void LoadDirectories(int currentId = 0);
    void SearchDrugs();

private:
    void buildForm();
    const TYanPinDate *currentDirectory() const;
    void directoryChanged();
    void showDrugs(QVector<DrugEntry> drugs);
    void relist();
    void showContent();
    void addDirectory(bool child);
    void bbRenameNodeClick();
    void bbDeleteNodeClick();
    void editDrug(bool isNew);
    void dxBarButton3Click();

    TDataBase &m_db;
    DrugStore m_store;
    QList<TYanPinDate> m_directories;
    QVector<DrugEntry> m_drugs;
    std::function<void()> m_listing;

    QTreeWidget *dxDBTreeView1 = nullptr;
    QTableView *DBGridEh1 = nullptr;
    TextRowsModel *m_model = nullptr;
    QPlainTextEdit *DBMemo1 = nullptr;
    QLineEdit *AdvEdit1 = nullptr;   // 名称：
    QLineEdit *AdvEdit2 = nullptr;   // 内容：
    QPushButton *Button3 = nullptr;  // 查询
    QPushButton *Button1 = nullptr;  // 复  制
    QPushButton *Button2 = nullptr;  // 退  出
};

}
