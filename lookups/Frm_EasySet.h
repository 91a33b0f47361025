#pragma once

#include "core/datamodule/documentcontext.h"
#include "lookups/codetablestore.h"

#include <QDialog>
#include <QString>
#include <QVector>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class TDataBase;

// The editor of one small code table, chosen by its title: "职位" (EMR_ZW), "职称" (EMR_ZC) or
// "职业" (EMR_ZY). A name is typed into Edit1 after "新  增" or "修改" and stored by "保  存"; the
// grid's chosen row is the one "修改" and "删  除" act on. In the programs whose profile takes the
// names in the grid, "新  增" adds a grid row for the name, "保  存" stores the new row and the names
// changed in the grid, "取  消" drops them, "删  除" removes the chosen row unasked, and there is no
// "修改".
class Tfm_EasySet : public QDialog {
    Q_OBJECT
public:
    // On the database and profile of the context its opener gives.
    Tfm_EasySet(QWidget *owner, const QString &title, const DocumentContext &context);

    // The table, the label and the caption of a title; false for a title of no code table.
    struct Table {
        QString table;
        QString caption;
        QString label;
    };
    static bool TableOfTitle(const QString &title, Table *table);

    // While editing only "保  存" and "取  消" are enabled, while browsing only the others.
    void SetEditing(bool editing);
    // Reads the table again; the first row becomes current.
    void Reload();

private:
    enum class SaveMode { New, Change };

    void buildForm();
    int currentRow() const;
    void rowChanged();
    void newClick();
    void changeClick();
    void saveClick();
    void cancelClick();
    void deleteClick();
    void saveGridClick();
    void deleteGridClick();
    // Each refusal is told with the form's caption; false when one was refused or failed.
    bool saveGridRow(int row);
    // Tells the refusal or failure of a write; true when it was stored.
    bool told(CodeTableStore::Check check, const QString &failure);

    Table m_table;
    CodeTableStore m_store;
    QVector<CodeTableStore::Row> m_rows;
    SaveMode m_mode = SaveMode::Change;
    bool m_inGrid;
    int m_newRow = -1; // the grid row of "新  增" until it is stored or dropped

    QLabel *Label1 = nullptr;
    QTableWidget *DBGridEh1 = nullptr;
    QLineEdit *Edit1 = nullptr;
    QPushButton *suiButton1 = nullptr; // 新  增
    QPushButton *suiButton2 = nullptr; // 保  存
    QPushButton *suiButton3 = nullptr; // 删  除
    QPushButton *suiButton4 = nullptr; // 取  消
    QPushButton *suiButton5 = nullptr; // 退  出
    QPushButton *suiButton6 = nullptr; // 修改
};
