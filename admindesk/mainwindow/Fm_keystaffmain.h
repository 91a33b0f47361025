#pragma once

#include "admindesk/mainwindow/menudispatch.h"
#include "admindesk/mainwindow/menutables.h"

#include <QDialog>
#include <QPixmap>
#include <vector>

class FirstMenuButton;
class QFrame;
class QLabel;
class QPushButton;
class QScrollArea;
class QStatusBar;
class QTimer;
class QToolButton;
class TDataBase;

// admindesk's main window: a column of first-level menu buttons and a grid of 30 item tiles read
// from the menu tables once, when the window is made. A tile opens the form of its item code; the
// top band opens the user manual and the about box and closes the window; the hidden btn1
// (Ctrl+Alt+M) opens the menu editor.
class Tfrm_KeystaffMain : public QDialog {
    Q_OBJECT
public:
    // One first-level button and whether it was the last one clicked.
    struct TControl_FisrtMean {
        FirstMenuButton *button = nullptr;
        bool selected = false;
    };
    // One item tile; code is empty while the tile shows no item.
    struct TControl_SecondMean {
        QFrame *panel = nullptr;
        QLabel *name = nullptr;
        QLabel *info = nullptr;
        QLabel *background = nullptr;
        QLabel *overlay = nullptr;
        QLabel *icon = nullptr;
        QString code;
    };
    enum Layout { TwoColumns = 0, ThreeColumns = 1 };

    explicit Tfrm_KeystaffMain(QWidget *owner = nullptr);
    ~Tfrm_KeystaffMain() override;

    void FirstMenuClick(FirstMenuButton *button);
    void BuildItemTiles(Layout layout);
    void ShowMenuItems(const QString &firstMenuId);
    void DispatchMenuItem(QLabel *overlay);
    void ItemMouseEnter(QLabel *overlay);
    void ItemMouseLeave(QLabel *overlay);
    void btn1Click();
    void bu_syznClick();
    void bu_gyxtClick();
    void bu_tcxtClick();

    const std::vector<TControl_FisrtMean> &FirstMenuButtons() const { return m_buttons; }
    const std::vector<TControl_SecondMean> &Tiles() const { return m_tiles; }
    Layout TileLayout() const { return m_layout; }

    // The file of a first-level picture for a menu id's whole value 1 to 7 (state "normal", "down" or
    // "up"); empty for other values.
    static QString PictureFile(int tag, const QString &state);

    QFrame *Panel1;
    QLabel *img1;
    QToolButton *bu_syzn;
    QToolButton *bu_gyxt;
    QToolButton *bu_tcxt;
    QPushButton *btn1;
    QFrame *pnl1;
    QLabel *img3;
    QScrollArea *ScrollBox1;
    QFrame *Panel5;
    QLabel *lbl1;
    QScrollArea *ScrollBox2;
    QStatusBar *RzStatusBar1;
    QLabel *RzStatusPanel;
    QLabel *RzStatusPanel1;
    QLabel *RzClockStatus1;
    QLabel *RzStatusPane3;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildTopBand();
    void buildMenuColumn();
    void buildStatusBar();
    void buildFirstMenuButtons();
    void placeTiles();
    void fillTile(TControl_SecondMean &tile, const TDate_SecondMean &row);
    TControl_SecondMean *tileOf(QLabel *overlay);

    MenuDispatch::Context m_context;
    QString m_version;
    std::vector<TControl_FisrtMean> m_buttons;
    std::vector<TControl_SecondMean> m_tiles;
    std::vector<TDate_FisrtMean> m_firstMenus;
    std::vector<TDate_SecondMean> m_items;
    QString m_currentMenuName;
    QString m_hoveredItemName;
    QWidget *m_tileArea = nullptr;
    QWidget *m_buttonArea = nullptr;
    QPixmap m_hoverStrip;
    QTimer *m_clock = nullptr;
    Layout m_layout = ThreeColumns;
};
