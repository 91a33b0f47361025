#pragma once

#include "recorddesk/mainwindow/recordtree.h"

#include <QDialog>
#include <QPointer>

class QLabel;
class QMenu;
class QAction;
class QStackedWidget;
class QStatusBar;
class QTableWidget;
class QTimer;
class QToolBar;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;
class TDMod;
class TDataBase;
class Tfm_BrInfo;
class Tfm_BrList;
class Tfm_Edt_Bl;
class Tfm_twd;
class TForm1;
class WindowMessages;

// "病案管理工作站": recorddesk's main window. The current admission's records and chart weeks as a
// tree over the patient panel on the left; on the right the pages of the patient list (0), the
// read-only record view (1), the chart (2, made when a week is opened) and the admission grid (3,
// the start page). The tool bar archives and unarchives the current admission, opens the ICD-10
// dictionary, the case front page, the report documents, the patient list and the template
// management. The hosted forms tell it about a new current admission through their signals; other
// programs make an admission current by barcode through the program's channel.
class Tfm_main : public QDialog {
    Q_OBJECT
public:
    explicit Tfm_main(QWidget *owner = nullptr);
    ~Tfm_main() override;

    void BuildRecordTree();
    void ShowPatientInfo();
    // Makes the newest admission of the barcode current; an unknown barcode changes nothing.
    void SelectPatientByBarcode(const QString &barcode);
    // Listens to the program's channel while the window lives (the program's own channel when null).
    void ListenTo(WindowMessages *messages);

    const RecordDeskTree::Tree &Tree() const { return m_tree; }
    // The record row of a tree node; null for other nodes.
    const DocumentGroups::Row *RecordOf(const QTreeWidgetItem *node) const;
    Tfm_twd *Chart() const;

    // Commands.
    void TreeView1Click(QTreeWidgetItem *node);
    void RzBmpButton1Click();   // 质控评分
    void N1Click();             // 质控评分 › 设置
    void N2Click();             // 质控评分 › 统计
    TForm1 *Statistics() const;
    void N8Click();             // 删除病历
    void RzBmpButton2Click();   // 病历封存
    void RzBmpButton3Click();   // 病历解封
    void RzBmpButton4Click();   // ICD-10编码
    void RzBmpButton5Click();   // 病案首页
    void RzBmpButton6Click();   // 工作提醒
    void RzBmpButton7Click();   // 退出
    void RzBmpButton8Click();   // 模板管理
    void Label12Click();        // 病人列表

    QToolBar *AdvToolBar1;
    QToolButton *RzBmpButton1;
    QToolButton *RzBmpButton2;
    QToolButton *RzBmpButton3;
    QToolButton *RzBmpButton4;
    QToolButton *RzBmpButton5;
    QToolButton *RzBmpButton6;
    QToolButton *AdvToolButton1;
    QToolButton *Label12;
    QToolButton *RzBmpButton8;
    QToolButton *RzBmpButton7;
    QMenu *ReportMenu;
    QMenu *ScoreMenu;           // 质控评分's own menu: right click or its arrow
    QAction *N1;                // 设置
    QAction *N2;                // 统计
    QMenu *TreePopMenu;
    QAction *N8;
    QTreeWidget *TreeView1;
    QWidget *AdvPanel1;         // "病人信息", collapsible
    QToolButton *AdvPanel1Caption;
    QWidget *pnl_labels;
    QTableWidget *advstrngrd1;
    QLabel *Image9;
    QLabel *Label3;             // name
    QLabel *Label4;             // bed
    QLabel *Label6;             // inpatient number
    QStackedWidget *nb_main;
    QWidget *BR_list;
    QWidget *BR_Brinfo;
    QWidget *Twd;
    QWidget *BR_Info;
    Tfm_BrList *BrList = nullptr;
    Tfm_Edt_Bl *BrEdit = nullptr;
    Tfm_BrInfo *BrInfo = nullptr;
    QStatusBar *RzStatusBar1;
    QLabel *RzStatusPane1;
    QLabel *RzStatusPane2;
    QLabel *RzStatusPane3;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildToolBar();
    void buildLeftColumn();
    void buildPages();
    void buildStatusBar();
    void FormCreate();
    void FormShow();
    void admissionChanged();
    void openChartWeek(int week);
    bool havePatient() const;
    // After a change of the audit or archive state: the grid again with its filter, the admission kept.
    void requery();

    TDMod &m_module;
    TDataBase &m_db;
    RecordDeskTree::Tree m_tree;
    QPointer<Tfm_twd> m_chart;
    QPointer<TForm1> m_statistics;
    QString m_chartPatient;
    QTimer *m_clock = nullptr;
    bool m_shown = false;
};
