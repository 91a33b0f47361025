#pragma once

#include "admindesk/datagroups/datagroupstore.h"

#include <QDialog>
#include <QVector>

class QLineEdit;
class QPushButton;
class QTableWidget;
class TDMod;

namespace admindesk {

// "数据组管理": the data groups, filtered by name, with their new, edit and delete commands.
class Tfm_datagroup : public QDialog {
    Q_OBJECT
public:
    explicit Tfm_datagroup(QWidget *owner);

    // Lists the groups whose name contains the filter, by id.
    void Query(const QString &filter);

private:
    void buildForm();
    int currentRow() const;
    void addClick();
    void editClick();
    void deleteClick();

    DataGroupStore m_store;
    QVector<DataGroupStore::Row> m_rows;

    QLineEdit *Edit1 = nullptr;
    QTableWidget *DBGridEh1 = nullptr;
    QPushButton *btn_query = nullptr;
    QPushButton *btn_add = nullptr;
    QPushButton *btn_edit = nullptr;
    QPushButton *btn_delete = nullptr;
};

}
