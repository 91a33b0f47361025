#pragma once

#include "core/datamodule/documentcontext.h"
#include "document/services/cemr.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTreeWidget;
class QTreeWidgetItem;
struct ProgramProfile;

// "业务活动记录编辑": the business categories and their items, each switched on or off and ordered; a
// category may be reserved to one department. A change not stored is asked about before another node
// is entered and before the window closes.
class Tfm_Ywhdedt : public QDialog {
    Q_OBJECT
public:
    Tfm_Ywhdedt(QWidget *owner, const DocumentContext &context);

    // Stores the current node; false (and told) when refused or failed.
    bool Store();

protected:
    void reject() override;

private:
    void buildForm();
    void fillTree(const ProgramProfile &profile);
    void nodeChanged(QTreeWidgetItem *current);
    void askToStore();
    void load(QTreeWidgetItem *node);
    void markChanged();
    void reservedClicked(bool reserved);

    const DocumentContext m_context;
    CEmr m_emr;
    QTreeWidgetItem *m_current = nullptr;
    bool m_loading = false;
    bool m_changed = false;

    QTreeWidget *TreeView1 = nullptr;
    QStackedWidget *PageControl1 = nullptr;
    QLabel *lb_main = nullptr;
    QCheckBox *chk_enable = nullptr;
    QCheckBox *chk_kszy = nullptr;
    QComboBox *cb_dept = nullptr;
    QLineEdit *edt_sort = nullptr;
    QLabel *lb_sub = nullptr;
    QCheckBox *chk_subenable = nullptr;
    QLineEdit *edt_subsort = nullptr;
    QPushButton *btn_save = nullptr;
    QPushButton *btn_exit = nullptr;
};
