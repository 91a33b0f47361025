#pragma once

#include "nursedesk/station/wardstore.h"

#include <QWidget>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QTreeWidget;

// One page of the ward and department form: the tree of the table's rows (codes as item data) and
// the fields of the chosen or new row. The fields take input only while the page is edited.
class WardPage : public QWidget {
    Q_OBJECT
public:
    WardPage(WardStore::Kind kind, TDataBase &db, QWidget *parent);

    WardStore &store() { return m_store; }

    // Reads the tree again and chooses the node of the code (none when empty or missing).
    void FillTree(const QString &code = QString());
    // Departments: the wards to choose from, read again.
    void FillWards();
    bool HasNodes() const;
    // The code of the chosen node; empty when none is chosen.
    QString CurrentCode() const;
    // Shows the row of the chosen node (empty fields without one).
    void ShowCurrent();

    void SetEditing(bool editing);
    // A new row stamped by the user now, or the chosen row stamped as changed now.
    void StartNew(const QString &user, const QDateTime &now);
    void StartChange(const QString &user, const QDateTime &now);
    // The row as the fields give it.
    WardStore::Row Entry() const;

    QTreeWidget *tree;
    QLineEdit *edt_name;      // "名称:"
    QComboBox *cb_ward;       // "病区:" (departments only, else null)
    QLineEdit *edt_address;   // "地址:"
    QPlainTextEdit *mmo_remark; // "备注:"
    QLineEdit *edt_creator;   // "最初创建人："
    QLineEdit *edt_created;   // "最初创建日期："
    QLineEdit *edt_modifier;  // "最后修改人："
    QLineEdit *edt_modified;  // "最后修改日期："

Q_SIGNALS:
    void nodeChosen();

private:
    void show(const WardStore::Row &row);

    WardStore::Kind m_kind;
    WardStore m_store;
    TDataBase &m_db;
    WardStore::Row m_row;
};
