#pragma once

#include "core/datamodule/documentcontext.h"

#include "document/symboltables.h"

#include <QDialog>
#include <QVector>

class QLabel;
class QPushButton;
class QTabWidget;
class QTableWidget;

// "插入特殊符号": picks one symbol from five pages of grids. A holder of the right
// "特殊符号维护权限" may edit the pages, which are then stored for every user.
class TF_INSERTSYMBOL : public QDialog {
    Q_OBJECT
public:
    TF_INSERTSYMBOL(QWidget *owner, const DocumentContext &context);

    QString Symbol;  // the picked symbol, empty at start

    bool MayMaintain() const { return m_mayMaintain; }
    bool Maintaining() const { return m_maintaining; }
    QTableWidget *Grid(int page) const { return m_grids.at(page); }

    QTabWidget *suiPageControl1;
    QPushButton *bu_ok;
    QPushButton *bu_cancle;
    QPushButton *but_Symbol;
    QPushButton *but_Save;
    QPushButton *but_Cancel;
    QLabel *lab_Hint;

private:
    void loadPages();
    void showPages(const QVector<SymbolTables::Page> &pages);
    QVector<SymbolTables::Page> gridPages() const;
    void setMaintaining(bool on);
    void saveClick();

    // The pages are those of the database where the program keeps them there.
    bool keepsStoredSet() const;

    DocumentContext m_context;
    QVector<QTableWidget *> m_grids;
    bool m_mayMaintain = false;
    bool m_maintaining = false;
};
