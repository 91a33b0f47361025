/*
 * Shows the main window: first-level menu buttons on the left, and on the right a grid of tiles
 * for the items of the chosen menu. The constructor builds the widgets, reads both menu tables
 * once and shows a three-column start page. A click on a menu button rebuilds the tiles in two
 * columns and fills them; a click on a tile sends its code to MenuDispatch. Mouse events reach the
 * tiles through eventFilter, as each is covered by a label that the window watches. Menu rows and
 * buttons share their index, and tile pointers last only until the next rebuild.
 */
#include "admindesk/mainwindow/Fm_keystaffmain.h"

#include "admindesk/mainwindow/About.h"
#include "admindesk/mainwindow/Frm_menuset.h"
#include "admindesk/mainwindow/firstmenubutton.h"
#include "core/access/cperson.h"
#include "core/datamodule/tdmod.h"
#include "core/datamodule/tuiset.h"
#include "core/ui/namedwidget.h"
#include "frame/skinsheet.h"
#include "platform/programfolder.h"

#include <QDateTime>
#include <QDesktopServices>
#include <QEvent>
#include <QMouseEvent>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// placeTiles derives the text and icon positions from this height: at 70 the name takes 20 to 35,
// the info 35 to 70 and the 48-pixel icon starts at 11.
constexpr int kTileHeight = 70;
constexpr int kButtonHeight = 45;
constexpr int kColumnWidth = 137;

// The picture names of the first-level menus 1 to 7.
const char *const kPictureNames[] = {"ksgl", "qxgl", "mbgl", "zskwh", "zksz", "sjgl", "zcgl"};

// Takes the preferred family if installed, else the first installed one of the skin's list. An
// empty result tells the constructor to keep the family the window already has.
QString windowFontFamily()
{
    const QStringList installed = QFontDatabase::families();
    const QString wanted = QStringLiteral("微软雅黑");
    if (installed.contains(wanted))
        return wanted;
    for (const QString &family : SkinSheet::SansFamilies()) {
        if (installed.contains(family))
            return family;
    }
    return QString();
}

QToolButton *bandButton(QWidget *parent, const QString &name, const QString &caption, QStyle::StandardPixmap icon)
{
    auto *button = makeNamed<QToolButton>(parent, name);
    button->setText(caption);
    // The icons come from the widget style, so the band needs no picture files.
    button->setIcon(parent->style()->standardIcon(icon));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setAutoRaise(true);
    button->setFixedSize(71, 60);
    return button;
}

} // namespace

Tfrm_KeystaffMain::Tfrm_KeystaffMain(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("frm_KeystaffMain"));
    setWindowFlags(Qt::Window | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    // DMod and its Person and DataBase are used without a test from here on, so sign-in must have
    // set them before this window is made.
    setWindowTitle(QStringLiteral("系统管理工作站") + DMod->Version);
    QFont face = font();
    const QString family = windowFontFamily();
    if (!family.isEmpty())
        face.setFamily(family);
    face.setPixelSize(13);
    setFont(face);
    // Filled once and handed to MenuDispatch with each tile click.
    m_context = {DMod->Person->GZKH, DMod->ConKind, DMod->HisInterface};
    m_version = DMod->Version;
    m_hoverStrip = QPixmap(QStringLiteral(":/admindesk/SecondmenuCheck.bmp"));

    // These three create the panels that the layouts below arrange, so they must run first.
    // buildMenuColumn also makes the path bar and the tile area on the right.
    buildTopBand();
    buildMenuColumn();
    buildStatusBar();
    auto *body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    body->addWidget(pnl1);
    auto *right = new QVBoxLayout;
    right->setContentsMargins(0, 0, 0, 0);
    right->setSpacing(0);
    right->addWidget(Panel5);
    right->addWidget(ScrollBox2, 1);
    body->addLayout(right, 1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Panel1);
    layout->addLayout(body, 1);
    layout->addWidget(RzStatusBar1);

    // Comes after buildStatusBar because SetMainUI is given the status pane created there.
    TUISet &skin = TUISet::Instance();
    if (skin.IsLoaded())
        skin.SetMainUI(this, RzStatusPane3);
    const CPerson &person = *DMod->Person;
    RzStatusPanel->setText(QStringLiteral("工作人员:") + person.Name + QStringLiteral("  工作科室:") + person.DeptName);

    TDataBase &db = *DMod->DataBase;
    // The rows must be read before the buttons are made from them, and the tiles must exist before
    // ShowMenuItems fills them.
    m_firstMenus = MenuTables::ReadFirstMenus(db);
    m_items = MenuTables::ReadItems(db);
    buildFirstMenuButtons();
    BuildItemTiles(ThreeColumns);
    ShowMenuItems(QString());
    // The window opens maximized; this is the size it takes when restored.
    resize(1024, 737);
    setWindowState(windowState() | Qt::WindowMaximized);
}

Tfrm_KeystaffMain::~Tfrm_KeystaffMain() = default;

void Tfrm_KeystaffMain::buildTopBand()
{
    Panel1 = makeNamed<QFrame>(this, QStringLiteral("Panel1"));
    Panel1->setFixedHeight(63);
    Panel1->setStyleSheet(QStringLiteral(
        "#Panel1 { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #3a7bd5, stop:1 #1c4f9c); }"
        "#Panel1 QToolButton { color: white; }"));
    img1 = makeNamed<QLabel>(Panel1, QStringLiteral("img1"), QStringLiteral("系统管理工作站"));
    img1->setFixedSize(217, 63);
    img1->setAlignment(Qt::AlignCenter);
    img1->setStyleSheet(QStringLiteral("color: white; font-size: 20px; font-weight: bold;"));
    bu_syzn = bandButton(Panel1, QStringLiteral("bu_syzn"), QStringLiteral("使用指南"), QStyle::SP_DialogHelpButton);
    bu_gyxt = bandButton(Panel1, QStringLiteral("bu_gyxt"), QStringLiteral("关于系统"),
                         QStyle::SP_MessageBoxInformation);
    bu_tcxt = bandButton(Panel1, QStringLiteral("bu_tcxt"), QStringLiteral("退出系统"), QStyle::SP_DialogCloseButton);
    btn1 = makeNamed<QPushButton>(Panel1, QStringLiteral("btn1"), QStringLiteral("btn1"));
    btn1->setVisible(false);
    auto *row = new QHBoxLayout(Panel1);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(23);
    row->addWidget(img1);
    row->addWidget(bu_syzn);
    row->addWidget(bu_gyxt);
    row->addWidget(bu_tcxt);
    row->addStretch(1);
    connect(bu_syzn, &QToolButton::clicked, this, &Tfrm_KeystaffMain::bu_syznClick);
    connect(bu_gyxt, &QToolButton::clicked, this, &Tfrm_KeystaffMain::bu_gyxtClick);
    connect(bu_tcxt, &QToolButton::clicked, this, &Tfrm_KeystaffMain::bu_tcxtClick);
    connect(btn1, &QPushButton::clicked, this, &Tfrm_KeystaffMain::btn1Click);
    // The hidden button cannot be pressed; its key opens the menu editor.
    auto *menuEditorKey = new QShortcut(QKeySequence(QStringLiteral("Ctrl+Alt+M")), this);
    // click() needs the button enabled but not visible, so the hidden btn1 still emits clicked and
    // btn1Click runs.
    connect(menuEditorKey, &QShortcut::activated, btn1, &QPushButton::click);
}

void Tfrm_KeystaffMain::buildMenuColumn()
{
    pnl1 = makeNamed<QFrame>(this, QStringLiteral("pnl1"));
    pnl1->setFixedWidth(kColumnWidth);
    img3 = makeNamed<QLabel>(pnl1, QStringLiteral("img3"));
    img3->setFixedHeight(29);
    img3->setStyleSheet(QStringLiteral("background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #e8eef8, "
                                       "stop:1 #c9d6ea);"));
    ScrollBox1 = makeNamed<QScrollArea>(pnl1, QStringLiteral("ScrollBox1"));
    ScrollBox1->setFrameShape(QFrame::NoFrame);
    ScrollBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ScrollBox1->setStyleSheet(QStringLiteral("#ScrollBox1, #ScrollBox1 > QWidget > QWidget { background: #f1f7fa; }"));
    // Made without a parent because setWidget hands it to the scroll area, which deletes it. Its
    // size is set later, in buildFirstMenuButtons.
    m_buttonArea = new QWidget;
    m_buttonArea->setObjectName(QStringLiteral("img4"));
    ScrollBox1->setWidget(m_buttonArea);
    auto *column = new QVBoxLayout(pnl1);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(img3);
    column->addWidget(ScrollBox1, 1);

    Panel5 = makeNamed<QFrame>(this, QStringLiteral("Panel5"));
    Panel5->setFixedHeight(31);
    Panel5->setStyleSheet(QStringLiteral("#Panel5 { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, "
                                         "stop:0 #f4f7fb, stop:1 #dde6f2); }"));
    lbl1 = makeNamed<QLabel>(Panel5, QStringLiteral("lbl1"));
    lbl1->move(25, 7);
    auto *pathRow = new QHBoxLayout(Panel5);
    pathRow->setContentsMargins(25, 0, 0, 0);
    pathRow->addWidget(lbl1, 1);

    ScrollBox2 = makeNamed<QScrollArea>(this, QStringLiteral("ScrollBox2"));
    ScrollBox2->setFrameShape(QFrame::NoFrame);
    ScrollBox2->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ScrollBox2->setStyleSheet(QStringLiteral("#ScrollBox2, #ScrollBox2 > QWidget > QWidget { background: white; }"));
    m_tileArea = new QWidget;
    m_tileArea->setObjectName(QStringLiteral("tileArea"));
    ScrollBox2->setWidget(m_tileArea);
    // The viewport, not ScrollBox2 itself, tells the width left beside a scroll bar, so its resize
    // events drive placeTiles.
    ScrollBox2->viewport()->installEventFilter(this);
}

void Tfrm_KeystaffMain::buildStatusBar()
{
    RzStatusBar1 = makeNamed<QStatusBar>(this, QStringLiteral("RzStatusBar1"));
    RzStatusBar1->setSizeGripEnabled(false);
    RzStatusPanel = makeNamed<QLabel>(RzStatusBar1, QStringLiteral("RzStatusPanel"));
    RzStatusPanel->setMinimumWidth(252);
    RzStatusPanel1 = makeNamed<QLabel>(RzStatusBar1, QStringLiteral("RzStatusPanel1"), QStringLiteral("系统时间:"));
    RzStatusPanel1->setMinimumWidth(72);
    RzClockStatus1 = makeNamed<QLabel>(RzStatusBar1, QStringLiteral("RzClockStatus1"));
    RzClockStatus1->setMinimumWidth(177);
    RzStatusPane3 = makeNamed<QLabel>(RzStatusBar1, QStringLiteral("RzStatusPane3"));
    RzStatusPane3->setMinimumWidth(428);
    RzStatusBar1->addWidget(RzStatusPanel);
    RzStatusBar1->addWidget(RzStatusPanel1);
    RzStatusBar1->addWidget(RzClockStatus1);
    RzStatusBar1->addWidget(RzStatusPane3, 1);
    m_clock = new QTimer(this);
    auto tick = [this] {
        RzClockStatus1->setText(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    };
    connect(m_clock, &QTimer::timeout, this, tick);
    // Called once directly, as the timer first fires after a second and the clock would stay blank
    // until then.
    tick();
    m_clock->start(1000);
}

QString Tfrm_KeystaffMain::PictureFile(int tag, const QString &state)
{
    // Tags count from 1 and the array from 0, hence the tag - 1 below. Tag 3 with "down" gives
    // data/mbgldown.BMP; 0 or 8 gives an empty name.
    if (tag < 1 || tag > 7)
        return QString();
    return ProgramFolder::file(QStringLiteral("data/") + QLatin1String(kPictureNames[tag - 1]) + state +
                               QStringLiteral(".BMP"));
}

// A button per first-level row at 45 × its position. A row whose id is no whole number from 1 to 7,
// or whose pictures are missing, gets a button showing the menu's name.
void Tfrm_KeystaffMain::buildFirstMenuButtons()
{
    for (int i = 0; i < int(m_firstMenus.size()); ++i) {
        const TDate_FisrtMean &row = m_firstMenus[i];
        auto *button = new FirstMenuButton(row.firstmenuname, m_buttonArea);
        button->setObjectName(QStringLiteral("FirstMenu") + QString::number(i));
        button->setGeometry(0, kButtonHeight * i, kColumnWidth, kButtonHeight);
        bool whole = false;
        // An id such as "A1" clears whole and keeps the caption, while "01" converts to 1 and gets
        // the pictures of ksgl.
        const int tag = row.firstmenuid.toInt(&whole);
        if (whole && tag >= 1 && tag <= 7)
            button->LoadPictures(PictureFile(tag, QStringLiteral("normal")), PictureFile(tag, QStringLiteral("down")),
                                 PictureFile(tag, QStringLiteral("up")));
        connect(button, &FirstMenuButton::clicked, this, [this, button] { FirstMenuClick(button); });
        // Added in the order of m_firstMenus, so entry k here belongs to row k there;
        // FirstMenuClick relies on this.
        m_buttons.push_back({button, false});
    }
    // The scroll area does not resize its widget, so the height is set here: seven menus need 315
    // pixels, and a lower window scrolls.
    m_buttonArea->setFixedSize(kColumnWidth, kButtonHeight * int(m_firstMenus.size()));
}

// Throws away the old tiles and makes TileCount new ones without text or code, which ShowMenuItems
// must then fill or hide. Deleting a panel deletes its labels too, so pointers from tileOf or to
// an overlay end here, and this must not run while an overlay is handling an event.
void Tfrm_KeystaffMain::BuildItemTiles(Layout layout)
{
    for (TControl_SecondMean &tile : m_tiles)
        delete tile.panel;
    m_tiles.clear();
    m_layout = layout;
    m_tiles.reserve(MenuTables::TileCount);
    for (int j = 0; j < MenuTables::TileCount; ++j) {
        TControl_SecondMean tile;
        const QString name = QStringLiteral("tile") + QString::number(j);
        tile.panel = makeNamed<QFrame>(m_tileArea, name);
        // The rule names the panel because QLabel is itself a QFrame: a plain QFrame rule would
        // also paint the labels white and cover the hover strip.
        tile.panel->setStyleSheet(QStringLiteral("QFrame#%1 { background: white; }").arg(name));
        tile.background = makeNamed<QLabel>(tile.panel, QStringLiteral("img_back"));
        tile.background->setScaledContents(true);
        tile.name = makeNamed<QLabel>(tile.panel, QStringLiteral("lbl_name"));
        QFont bold = tile.name->font();
        bold.setBold(true);
        tile.name->setFont(bold);
        tile.name->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        tile.info = makeNamed<QLabel>(tile.panel, QStringLiteral("lbl_info"));
        tile.info->setStyleSheet(QStringLiteral("color: blue;"));
        tile.info->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        tile.icon = makeNamed<QLabel>(tile.panel, QStringLiteral("img_icon"));
        tile.icon->setAttribute(Qt::WA_TranslucentBackground);
        // Created last, so it lies above the other labels and gets the mouse over the whole tile.
        // eventFilter recognises it by this object name.
        tile.overlay = makeNamed<QLabel>(tile.panel, QStringLiteral("lbl_overlay"));
        tile.overlay->setCursor(Qt::PointingHandCursor);
        tile.overlay->installEventFilter(this);
        m_tiles.push_back(tile);
    }
    placeTiles();
    // Widgets added to a window that is already visible stay hidden until shown, which is the case
    // when a menu click rebuilds the tiles.
    for (TControl_SecondMean &tile : m_tiles)
        tile.panel->show();
}

// Tiles in rows of two or three columns that follow the width of ScrollBox2.
void Tfrm_KeystaffMain::placeTiles()
{
    const int width = ScrollBox2->viewport()->width();
    const int columns = m_layout == TwoColumns ? 2 : 3;
    // At a width of 900, two columns give tiles of 375 and tile 3 lies at left 475, top 70; three
    // columns give 250 and tile 5 lies at left 615, top 70. In a very narrow window the
    // subtraction would go below zero, so qMax stops at 0.
    const int tileWidth = qMax(0, m_layout == TwoColumns ? width / 2 - 75 : width / 3 - 50);
    const int margin = m_layout == TwoColumns ? 25 : 15;
    for (int j = 0; j < int(m_tiles.size()); ++j) {
        const int left = (j % columns) * (width / columns) + margin;
        const int top = (j / columns) * kTileHeight;
        TControl_SecondMean &tile = m_tiles[j];
        tile.panel->setGeometry(left, top, tileWidth, kTileHeight);
        tile.background->setGeometry(0, 0, tileWidth, kTileHeight);
        // Text starts at 50, just right of the 48-pixel icon.
        tile.name->setGeometry(50, 20, qMax(0, tileWidth - 50), kTileHeight / 2 - 20);
        tile.info->setGeometry(50, kTileHeight / 2, qMax(0, tileWidth - 50), kTileHeight / 2);
        tile.icon->setGeometry(0, kTileHeight / 2 - 24, 48, 48);
        tile.overlay->setGeometry(0, 0, tileWidth, kTileHeight);
    }
    // Rounds up so that a part-filled last row still counts: 7 tiles in 3 columns give 9 / 3 = 3
    // rows. Hidden tiles are counted too, so the scroll height does not depend on the menu shown.
    const int rows = (MenuTables::TileCount + columns - 1) / columns;
    m_tileArea->setFixedSize(width, rows * kTileHeight);
}

void Tfrm_KeystaffMain::ShowMenuItems(const QString &firstMenuId)
{
    // TileRows gives indexes into m_items, one for each tile from the first on. It must not give
    // more than there are tiles, as m_tiles is indexed without a check.
    const QList<int> rows = MenuTables::TileRows(m_items, firstMenuId);
    int i = 0;
    for (; i < rows.size(); ++i)
        fillTile(m_tiles[i], m_items[rows.at(i)]);
    for (; i < int(m_tiles.size()); ++i) {
        m_tiles[i].panel->hide();
        // A hidden tile loses its code, so the code of an earlier menu cannot linger in it.
        m_tiles[i].code.clear();
    }
}

void Tfrm_KeystaffMain::fillTile(TControl_SecondMean &tile, const TDate_SecondMean &row)
{
    // The tile may have been hidden by an earlier menu with fewer items.
    tile.panel->show();
    tile.name->setText(row.secondmenuname);
    tile.info->setText(row.secondmenuinfo);
    tile.code = row.secondmenuid;
    QPixmap icon;
    // Bytes that are no readable picture count as no picture, and the icon is cleared so that the
    // former one does not stay. Larger pictures shrink in proportion, 96 by 64 to 48 by 32;
    // smaller ones keep their size.
    if (!row.secondmenuimage.isEmpty() && icon.loadFromData(row.secondmenuimage))
        tile.icon->setPixmap(icon.height() > 48 || icon.width() > 48
                                 ? icon.scaled(48, 48, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                                 : icon);
    else
        tile.icon->clear();
}

// Finds the tile whose top label received the event, or null if none has it. The pointer leads
// into m_tiles and is good only until the next BuildItemTiles.
Tfrm_KeystaffMain::TControl_SecondMean *Tfrm_KeystaffMain::tileOf(QLabel *overlay)
{
    for (TControl_SecondMean &tile : m_tiles) {
        if (tile.overlay == overlay)
            return &tile;
    }
    return nullptr;
}

void Tfrm_KeystaffMain::FirstMenuClick(FirstMenuButton *button)
{
    // Rebuilds on each click, even on the menu already shown, and must come before ShowMenuItems,
    // which writes into the new tiles. The three-column start page does not return after the first
    // click.
    BuildItemTiles(TwoColumns);
    for (TControl_FisrtMean &entry : m_buttons)
        entry.selected = false;
    for (int k = 0; k < int(m_buttons.size()); ++k) {
        if (m_buttons[k].button != button)
            continue;
        m_buttons[k].selected = true;
        // Uses the button's index k to find its menu row. The name is kept for ItemMouseEnter,
        // which puts it in front of the item's name.
        ShowMenuItems(m_firstMenus[k].firstmenuid);
        m_currentMenuName = m_firstMenus[k].firstmenuname;
        break;
    }
    lbl1->setText(QStringLiteral("当前目录为：") + m_currentMenuName);
}

void Tfrm_KeystaffMain::DispatchMenuItem(QLabel *overlay)
{
    for (TControl_FisrtMean &entry : m_buttons)
        entry.selected = false;
    // The hover strip is removed before the form opens, so the clicked tile does not stay lit
    // behind it.
    for (TControl_SecondMean &tile : m_tiles)
        tile.background->clear();
    const TControl_SecondMean *tile = tileOf(overlay);
    if (!tile)
        return;
    MenuDispatch::DispatchMenuItem(tile->code, this, m_context);
}

void Tfrm_KeystaffMain::ItemMouseEnter(QLabel *overlay)
{
    TControl_SecondMean *tile = tileOf(overlay);
    if (!tile)
        return;
    tile->background->setPixmap(m_hoverStrip);
    for (const TDate_SecondMean &row : m_items) {
        // The tile keeps just the code, so the item's name for the path is looked up by it.
        if (row.secondmenuid == tile->code) {
            m_hoveredItemName = row.secondmenuname;
            break;
        }
    }
    // No menu has been clicked yet, so the path starts at 主界面, as in 当前目录为：主界面\职位. The name stays
    // until a menu click replaces it.
    if (m_currentMenuName.isEmpty())
        m_currentMenuName = QStringLiteral("主界面");
    lbl1->setText(QStringLiteral("当前目录为：") + m_currentMenuName + QLatin1Char('\\') + m_hoveredItemName);
}

void Tfrm_KeystaffMain::ItemMouseLeave(QLabel *overlay)
{
    // Only the strip goes; the path above keeps naming the item last pointed at.
    if (TControl_SecondMean *tile = tileOf(overlay))
        tile->background->clear();
}

bool Tfrm_KeystaffMain::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ScrollBox2->viewport() && event->type() == QEvent::Resize) {
        placeTiles();
        // False lets the viewport handle its own resize as well.
        return false;
    }
    auto *overlay = qobject_cast<QLabel *>(watched);
    if (overlay && overlay->objectName() == QLatin1String("lbl_overlay")) {
        switch (event->type()) {
        case QEvent::Enter:
            ItemMouseEnter(overlay);
            break;
        case QEvent::Leave:
            ItemMouseLeave(overlay);
            break;
        case QEvent::MouseButtonPress:
            // The press is consumed and nothing opens yet; the form waits for the release.
            return true;
        case QEvent::MouseButtonRelease:
            // A release outside the tile opens nothing, so a press can be taken back by sliding
            // off before letting go.
            if (overlay->rect().contains(static_cast<QMouseEvent *>(event)->position().toPoint()))
                DispatchMenuItem(overlay);
            return true;
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void Tfrm_KeystaffMain::btn1Click()
{
    // The editor runs modally. The menus were read in the constructor and are not read again here,
    // so changes show once a new main window is built.
    Tfm_menuset(nullptr).exec();
}

void Tfrm_KeystaffMain::bu_syznClick()
{
    const QString manual = ProgramFolder::file(QStringLiteral("data/电子病历4.0.0用户手册.doc"));
    // Without the manual in the data folder the click does nothing and shows no message.
    if (QFileInfo::exists(manual))
        QDesktopServices::openUrl(QUrl::fromLocalFile(manual));
}

void Tfrm_KeystaffMain::bu_gyxtClick()
{
    Tfm_about(nullptr, m_version).exec();
}

void Tfrm_KeystaffMain::bu_tcxtClick()
{
    // Takes the same path as the close button of the window frame.
    close();
}
