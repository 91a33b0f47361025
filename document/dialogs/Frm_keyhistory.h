#pragma once

#include "core/datamodule/documentcontext.h"

#include <QDialog>

class QAction;
class QTableWidget;
class TDataBase;

// "病历修改记录": the element change trail of the current patient admission, with deletion of one
// entry or of all entries for a holder of "关键字痕迹删除权限".
class Tfm_keyhistory : public QDialog {
    Q_OBJECT
public:
    // context: its database keeps the history; its admission and user choose the rows and the rights.
    Tfm_keyhistory(QWidget *owner, const DocumentContext &context);

    void LoadTrail();
    void DeleteOne();
    void DeleteAll();

    QTableWidget *DBGrid1;
    QAction *N1;  // "单个删除"
    QAction *N2;  // "全部删除"

private:
    bool mayDelete() const;
    TDataBase &database() const;

    DocumentContext m_context;
};
