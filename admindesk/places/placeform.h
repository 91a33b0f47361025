#pragma once

#include "admindesk/places/placestore.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;
class QStandardItemModel;
class QTableView;
class TextRowsModel;

// The maintenance form of the departments or the wards: a read-only grid of every row by code, the
// current row's fields beside it and the commands of a data-bound form (new row, edit, post, cancel,
// delete). A row begun or edited takes the signed-in user's stamps at once.
class PlaceForm : public QDialog {
    Q_OBJECT
public:
    enum class State { Browsing, Editing, Inserting };

    PlaceForm(QWidget *owner, PlaceStore::Kind kind);
    State CurrentState() const { return m_state; }

private:
    void readRows();
    void showRow(int row);
    void showPending();
    void setState(State state);
    void beginNew();
    PlaceStore::Row panelRow() const;

    void suiButton1Click(); // 增加
    void suiButton2Click(); // 修改
    void suiButton3Click(); // 保存
    void suiButton4Click(); // 取消
    void suiButton5Click(); // 删除

    PlaceStore::Kind m_kind;
    PlaceStore m_store;
    QString m_userName;
    QVector<PlaceStore::Row> m_rows;
    PlaceStore::Row m_pending;     // the row being edited or begun
    QString m_originalCode;        // its stored code; empty for a new row
    State m_state = State::Browsing;

    QTableView *DBGrid1;
    TextRowsModel *m_model;
    QLineEdit *edt_bh, *edt_mc, *edt_dz, *edt_cjr, *edt_cjrq, *edt_zhxgr, *edt_zhxgrq;
    QComboBox *cbb_bq = nullptr;   // departments: the ward chooser
    QStandardItemModel *m_wards = nullptr;
    QPushButton *suiButton1, *suiButton2, *suiButton3, *suiButton4, *suiButton5, *suiButton6;
};

// "科室设置": the departments (EMR_KB).
class Tfm_KsSet : public PlaceForm {
    Q_OBJECT
public:
    explicit Tfm_KsSet(QWidget *owner) : PlaceForm(owner, PlaceStore::Kind::Department) {}
};

// "病区设置": the wards (EMR_BQ).
class Tfm_BqSet : public PlaceForm {
    Q_OBJECT
public:
    explicit Tfm_BqSet(QWidget *owner) : PlaceForm(owner, PlaceStore::Kind::Ward) {}
};
