#pragma once

#include "doctordesk/panels/activerecordpage.h"

#include <QString>
#include <QWidget>

class QAction;
class QButtonGroup;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTreeWidget;
class QTreeWidgetItem;
struct TypicalCaseRow;

// "选择典型病例": the typical cases of the user's department, personal or shared; search, show and
// change a case's group texts, pour a case or a group into the active record, change a case's
// properties and kind. The host hands tvlocal to its record editor once (Tfm_Edit::TypicalCaseTree).
class TypicalCasePanel : public QWidget {
    Q_OBJECT
public:
    // Item data of the case roots, besides TDoc::IdRole (the case number as an integer).
    static constexpr int CaseNameRole = 0x0102;

    TypicalCasePanel(QWidget *parent, ActiveRecordPage activePage);

    // The record editor's report that the typical cases changed: reset, then the personal cases.
    void DataGroupsChanged();
    void ResetTypicalCasePanel();
    void FillTypicalCaseTree(const QString &department, int kind);
    // The tree again for the user's department and the kind chosen.
    void Reload();
    void SelectTypicalCases(const QString &text);
    void tvlocalClick();
    void tvlocalDblClick();
    void rglxClick();
    void btn_saveClick();
    void btn_clearClick();
    void agb_alterClick();
    void N10Click();
    void N11Click();
    // Stores text as the selected group's text of its case; an empty text removes the node.
    void SaveTypicalCaseGroupText(const QString &text);
    // 0 "个人模板", 1 "专科模板", 2 "网上模板".
    int Kind() const;

    QLineEdit *AdvEdit2;
    QGroupBox *rglx;
    QRadioButton *rglx0;
    QRadioButton *rglx1;
    QRadioButton *rglx2;
    QTreeWidget *tvlocal;
    QLabel *Label1;
    QPlainTextEdit *datagroupmemo;
    QPushButton *btn_save;  // "保存"
    QPushButton *agb_alter; // "修改典型病例属性"
    QPushButton *btn_clear; // "重填"
    QMenu *pmdatagroup;
    QAction *N10;           // "设为专科模板"
    QAction *N11;           // "设为个人模板"

private:
    Tfm_EditSub *page() const;
    // The case of a root, loaded as the working document with its header; none when its row is gone.
    bool loadCase(Tfm_EditSub &page, const TypicalCaseRow &row);
    void addTypicalCaseGroups(QTreeWidgetItem *caseNode, Tfm_EditSub &page, const TypicalCaseRow &row);
    void setKindOfSelected(int kind);

    ActiveRecordPage m_activePage;
    QButtonGroup *m_kinds;
};
