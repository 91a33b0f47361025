#pragma once

#include "warddesk/mainwindow/nursingtree.h"

#include <QDialog>
#include <QList>
#include <QPointer>
#include <QString>

class QLabel;
class QMenu;
class QAction;
class QPushButton;
class QStackedWidget;
class QStatusBar;
class QTableWidget;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;
class TDataBase;
class Tfm_BrList;
class Tfm_Edt_Bl;
class Tfm_twd;
class WindowMessages;

// warddesk's main window "住院护士工作站": the ward's patient list, the nursing record editor and the
// temperature chart of the current admission in the pages of nb_main, the admission's documents as a
// tree above the patient panel, and the tool bar. The hosted forms tell it about changes through
// their signals, connected directly; other programs make a patient current by barcode through the
// program's channel.
class Tfm_main : public QDialog {
    Q_OBJECT
public:
    using TTreeRootDate = NursingTree::TTreeRootDate;
    enum Page { ListPage = 0, EditorPage = 1, ChartPage = 2 };

    explicit Tfm_main(QWidget *owner = nullptr);
    ~Tfm_main() override;

    void BuildRecordTree();
    void ShowPatientInfo();
    // Makes the newest admission of the barcode in the nurse's department current; any other barcode
    // changes nothing.
    void SelectPatientByBarcode(const QString &barcode);
    // Listens to the program's channel while the window lives (the program's own channel when null).
    void ListenTo(WindowMessages *messages);

    // The tree's top nodes as last built; the row of a document node (null for others).
    const QList<NursingTree::TopNode> &TopNodes() const { return m_topNodes; }
    const DocumentGroups::Row *RowOf(const QTreeWidgetItem *node) const;
    // The row of a record node under a top node of the kind; null for any other node.
    const DocumentGroups::Row *RecordOf(const QTreeWidgetItem *node, NursingTree::Kind kind) const;
    // The chart window while one exists.
    Tfm_twd *Chart() const;

    // Commands.
    void TreeView1Click(QTreeWidgetItem *node);
    void N8Click();
    void RzBmpButton1Click();
    void RzBmpButton2Click();
    void RzBmpButton3Click();
    void RzBmpButton5Click();
    void RzBmpButton8Click();

    QWidget *RzToolbar;
    QPushButton *RzBmpButton1; // "返回病人列表"
    QPushButton *RzBmpButton2; // "体温单"
    QPushButton *RzBmpButton3; // "新建护理记录"
    QPushButton *RzBmpButton8; // "模板管理"
    QPushButton *RzBmpButton5; // "工作提醒"
    QPushButton *RzBmpButton7; // "退出"
    QTreeWidget *TreeView1;
    QMenu *TreePopMenu;
    QAction *N8; // "删除病历"
    QWidget *Panel2;
    QLabel *Image9;
    QLabel *Label3; // name
    QLabel *Label6; // inpatient number
    QLabel *Label4; // bed
    QWidget *spnl1;
    QTableWidget *AdvStringGrid1;
    QStackedWidget *nb_main;
    QWidget *BR_list;
    QWidget *BR_Brinfo;
    QWidget *Twd;
    QStatusBar *RzStatusBar1;
    QLabel *RzStatusPane1;
    QLabel *RzStatusPane2;
    QLabel *RzStatusPane3;
    Tfm_BrList *BrList;
    Tfm_Edt_Bl *Editor;

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;

private:
    void buildToolBar();
    void buildLeftColumn();
    void buildPages();
    void buildStatusBar();
    void connectCommands();
    void FormCreate();
    void FormClose();
    void TreeView1MouseDown(const QPoint &pos);
    void clearTree();
    void addTopNode(int index);

    // The current patient changed (list, barcode, reminder): the editor's record of another admission
    // is saved on request and closed, a chart of another admission freed, tree and panel rebuilt.
    void patientChanged();
    void makeCurrent(const QString &zhuYuanNo, const QString &ruYuanCount, const QString &name,
                     const QString &sex, bool archived);
    // "返回" of the chart and the back button: page 0, the chart freed, the tree rebuilt.
    void returnToList();
    // The chart of the current admission on page 2, made when none shows it.
    Tfm_twd *showChart();
    void freeChart();
    bool chartShowsCurrent() const;
    // The new-record chooser and, on OK, the new record on page 1.
    void chooseNewRecord();
    bool havePatient();
    // The current admission's archived flag, read again from its row.
    bool archivedNow();

    TDataBase &m_db;
    QString m_deptNo;
    QList<NursingTree::TopNode> m_topNodes;
    QPointer<Tfm_twd> m_chart;
    QString m_chartZyh;
    QString m_chartCount;
    QTimer *m_clock;
    bool m_shown = false;
    bool m_closed = false;
};
