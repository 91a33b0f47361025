#pragma once

#include "doctordesk/mainwindow/tmydate.h"

#include <QDialog>
#include <QList>
#include <memory>

class DataGroupPanel;
class QAction;
class QLabel;
class QMenu;
class QStackedWidget;
class QStatusBar;
class QTableWidget;
class QTimer;
class QToolBar;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;
class SidePanelTab;
class SubTemplatePanel;
class TEmr_Message;
class TMenuControl;
class Tfm_BrList;
class Tfm_Edit;
class Tfm_emrinfo;
class TypicalCasePanel;
class WindowMessages;

// doctordesk's main window: the patient list and the record editor in the two pages of nb_main, the
// current patient's documents as a tree with the patient's admission data below it, the tool bar by
// module switch and back end, the menus, and the slide-out panels of the record page. The hosted
// forms tell it about changes through their signals; other programs make a patient current by
// barcode through the program's channel.
class Tfm_main : public QDialog {
    Q_OBJECT
public:
    using TMydate = ::TMydate;

    explicit Tfm_main(QWidget *owner = nullptr);
    ~Tfm_main() override;

    void BuildRecordTree();
    void ShowPatientInfo();
    void SelectRecordNode(const QString &recordNo);
    // Makes the admission of the barcode current; an unknown or empty barcode changes nothing.
    void SelectPatientByBarcode(const QString &barcode);
    // Listens to the program's channel while the window lives (the program's own channel when null).
    void ListenTo(WindowMessages *messages);
    // The patient list's "病历列表" panel rolled into its tab and unlocked, or rolled out and locked.
    void RecordListIn();
    void RecordListOut();

    const QList<TMydate> &Documents() const { return m_documents; }
    // The entry of a tree node; null for nodes without one.
    const TMydate *EntryOf(const QTreeWidgetItem *node) const;

    // Commands.
    void TreeView1Click(QTreeWidgetItem *node);
    void suiImageButton6Click();
    void N8Click();
    void N13Click();
    void N14Click();
    void N6Click();
    void N4Click();
    void btn_yzClick();
    void btn_CloseClick();

    QToolBar *AdvToolBar1;
    QToolButton *AdvToolBarButton9;
    QToolButton *btn_brlb;
    QToolButton *btn_mbgl;
    QToolButton *btn_datagroup;
    QToolButton *btn_zsk;
    QToolButton *btn_yz;
    QToolButton *btn_xtgl;
    QToolButton *btn_zmb;
    QToolButton *btn_gztx;
    QToolButton *btn_emrinfo;
    QToolButton *btn_ckbg;
    QToolButton *btn_Close;
    QMenu *AdvPopupMenu1;
    QMenu *AdvPopupMenu2;
    QMenu *TreePopMenu;
    QAction *N1, *N331, *N2;
    QAction *N7, *N12, *N15, *N3, *N4, *mniN5, *N5, *N9;
    QAction *N8, *N13, *N14, *N6;
    QStatusBar *RzStatusBar1;
    QLabel *RzStatusPane1;
    QLabel *RzStatusPane2;
    QLabel *RzClockStatus1;
    QLabel *RzStatusPane3;
    QLabel *RzMessagePort; // says when the quality-control messages cannot be received
    SidePanelTab *AdvToolPanelTab2;
    QWidget *AdvToolPanel2;
    QToolButton *suiImageButton6;
    QTreeWidget *TreeView1;
    QWidget *spnl1;
    QTableWidget *advstrngrd1;
    QStackedWidget *nb_main;
    QWidget *Pl_BrList;
    QWidget *Pl_BrEdt;
    SidePanelTab *AdvToolPanelTab1;
    SubTemplatePanel *AdvToolPanel1;
    DataGroupPanel *AdvToolPanel3;
    TypicalCasePanel *AdvToolPanel4;
    Tfm_BrList *BrList = nullptr;
    Tfm_Edit *Frame = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void buildToolBar();
    void buildMenus();
    void buildRecordList();
    void buildStatusBar();
    void connectCommands();
    void FormCreate();
    void FormShow();
    void FormClose();
    void TreeView1MouseDown(const QPoint &pos);
    void clearTree();
    void showRecordPage();
    // The attending doctor's card of the current admission.
    QString attendingDoctor() const;
    // The selected node when it stands for one record of the record commands: no children, below a
    // folder (minimumLevel 2) or anywhere under the patient (1).
    const TMydate *selectedRecord(int minimumLevel) const;
    bool userAttends() const;
    // The selected doctor's record (below a folder) for a command that changes it; null when there
    // is none, or when the user does not attend the patient, which the user is told.
    const TMydate *changeableRecord() const;
    void openChartWeek(QTreeWidgetItem *node);

    QList<TMydate> m_documents;
    std::unique_ptr<TMenuControl> m_modules;
    Tfm_emrinfo *m_news = nullptr;
    TEmr_Message *m_messages = nullptr;
    QTimer *m_clock;
    bool m_shown = false;
    bool m_closed = false;
};
