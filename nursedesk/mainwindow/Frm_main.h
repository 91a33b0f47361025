#pragma once

#include "frame/documentgroups.h"
#include "nursedesk/mainwindow/subtemplatetree.h"
#include "nursedesk/station/stationhooks.h"

#include <QDialog>
#include <QList>

class HoverLabel;
class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QStackedWidget;
class QStatusBar;
class QTableWidget;
class QTimer;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class SidePanelTab;
class TTestThread;
class Tfm_BrList;
class Tfm_Edt_Bl;
class WindowMessages;

// nursedesk's main window: the patient list and the nursing record editor in the two pages of
// nb_main, the current patient's records as a tree by business category and item with the
// admission's data below it, the top bar with its two menus, and the sub-template panel of the record
// page. The hosted forms tell it about changes through their signals; a card or barcode arrives
// through the program's channel.
class Tfm_main : public QDialog {
    Q_OBJECT
public:
    explicit Tfm_main(const StationHooks &station = {}, QWidget *owner = nullptr);
    ~Tfm_main() override;

    void BuildRecordTree();
    void ShowPatientInfo();
    // Makes the admission of the card or barcode current; an unknown one, or one already current,
    // changes nothing.
    void SelectPatientByBarcode(const QString &barcode);
    // Listens to the program's channel while the window lives (the program's own channel when null).
    void ListenTo(WindowMessages *messages);
    // The card reader's thread while it runs ([comcard] Run on and the reader settings whole numbers).
    TTestThread *CardReader() const { return m_cardReader; }
    // Rebuilds tv1 from the sub-templates read again, with the current search text.
    void RefreshSubTemplates();
    // The row of a tree node (a record's, or the first of a category or item); null for the root.
    const DocumentGroups::Row *RowOf(const QTreeWidgetItem *node) const;

    // Commands.
    void suiImageButton6Click();
    void TreeView1Click(QTreeWidgetItem *node);
    void N8Click();
    void btn1Click();
    void N11Click();
    void tv1DblClick(QTreeWidgetItem *node);

    QWidget *pl_Top;
    QLabel *Label7, *Label8, *Label9, *Label10, *Label11;
    HoverLabel *Label12, *Label13, *Label14, *Label15, *Label16;
    QToolButton *btn1;
    QToolButton *btn2;
    QMenu *AdvPopupMenu1;
    QMenu *AdvPopupMenu2;
    QAction *N1, *N331, *N2;
    QAction *MenuItem1, *MenuItem2, *MenuItem3, *N4, *N5, *N6, *N10, *N7, *N11, *N12;
    QMenu *TreePopMenu;
    QAction *N8;
    QWidget *pl_left;
    QTreeWidget *TreeView1;
    QWidget *Panel2;
    QPushButton *suiImageButton6;
    QWidget *spnl1;
    QTableWidget *advstrngrd1;
    QStackedWidget *nb_main;
    QWidget *Pl_BrList;
    QWidget *Pl_BrEdt;
    SidePanelTab *AdvToolPanelTab1;
    QWidget *AdvToolPanel1;
    QLineEdit *AdvEdit1;
    QPushButton *suiButton1;
    QTreeWidget *tv1;
    QStatusBar *RzStatusBar1;
    QLabel *RzStatusPane1;
    QLabel *RzStatusPane2;
    QLabel *RzClockStatus1;
    QLabel *RzStatusPane3;
    Tfm_BrList *BrList = nullptr;
    Tfm_Edt_Bl *Editor = nullptr;

protected:
    void done(int result) override;

private:
    void buildTopBar();
    void buildMenus();
    void buildLeftPane();
    void buildSubTemplatePanel();
    void buildStatusBar();
    void connectCommands();
    // Starts the card reader's thread when the settings switch it on; its cards select patients.
    void startCardReader();
    void stopCardReader();
    void FormCreate();
    void popUpBelow(QMenu *menu, QWidget *label);
    void patientChanged();
    // Asks to keep the open record's changes, which the editor saves with its own admission, and
    // empties the editor; before another patient's records are shown.
    void leaveOpenRecord();
    void fillSubTemplateTree();
    void clearTree();
    bool userMayDelete() const;

    StationHooks m_station;
    QList<DocumentGroups::Row> m_rows;
    nursedesk::SubTemplateTree::Rows m_subTemplates;
    QTimer *m_clock;
    TTestThread *m_cardReader = nullptr;
    bool m_closed = false;
};
