#pragma once

#include "admindesk/places/bedstore.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableView;
class TextRowsModel;

// "床位号设置": the catalogue of beds. The panel is filled from the grid's current row and written
// by the form's own statements.
class Tfm_CwSet : public QDialog {
    Q_OBJECT
public:
    explicit Tfm_CwSet(QWidget *owner);
    bool Editing() const { return m_editing; }

private:
    void readRows();
    void fillPanel(int row);
    void clearPanel();
    void setEditing(bool editing);
    BedStore::Row panelRow() const;
    int currentRow() const;

    void suiButton1Click(); // 增加
    void suiButton2Click(); // 修改
    void suiButton3Click(); // 保存
    void suiButton5Click(); // 删除

    BedStore m_store;
    QString m_userName;
    QVector<BedStore::Row> m_rows;
    bool m_editing = false;
    bool m_adding = false;

    QTableView *DBGrid1;
    TextRowsModel *m_model;
    QLineEdit *edt_cwh, *edt_dz, *edt_cjr, *edt_cjrq, *edt_zhxgr, *edt_zhxgrq;
    QComboBox *cbb_bq;
    QPlainTextEdit *mmo_bz;
    QPushButton *suiButton1, *suiButton2, *suiButton3, *suiButton4, *suiButton5, *suiButton6;
};
