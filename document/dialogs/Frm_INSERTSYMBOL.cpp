/*
 * Shows pages of symbol grids and leaves the picked text in Symbol. The grids are built once from
 * the built-in tables, which fix their number, names and captions; after that loadPages only
 * replaces cell texts, from the database or from the built-in set. setMaintaining switches the
 * same window between picking and editing. Edits live in the grid cells themselves until saveClick
 * reads them back through gridPages and hands them to SymbolStore.
 */
#include "document/dialogs/Frm_INSERTSYMBOL.h"

#include "document/symbolstore.h"

#include "core/access/cemrerror.h"
#include "core/access/cperson.h"
#include "core/profile/programprofile.h"
#include "core/access/rights.h"
#include "core/db/tdatabase.h"
#include "core/ui/namedwidget.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
QPushButton *button(QWidget *parent, const char *name, const QString &caption)
{
    return makeNamed<QPushButton>(parent, QString::fromLatin1(name), caption);
}
}

// Also guards the database pointer: loadPages dereferences it only when this is true, and
// saveClick relies on its button being shown only to users who passed this test in the
// constructor.
bool TF_INSERTSYMBOL::keepsStoredSet() const
{
    return m_context.Profile().storedSymbols && m_context.database;
}

TF_INSERTSYMBOL::TF_INSERTSYMBOL(QWidget *owner, const DocumentContext &context)
    : QDialog(owner), m_context(context)
{
    setObjectName(QStringLiteral("F_INSERTSYMBOL"));
    setWindowTitle(QStringLiteral("插入特殊符号"));

    suiPageControl1 = new QTabWidget(this);
    suiPageControl1->setObjectName(QStringLiteral("suiPageControl1"));
    for (const SymbolTables::Page &page : SymbolTables::BuiltIn()) {
        auto *grid = new QTableWidget(SymbolTables::Rows, SymbolTables::Columns, suiPageControl1);
        grid->setObjectName(page.grid);
        grid->horizontalHeader()->hide();
        grid->verticalHeader()->hide();
        grid->horizontalHeader()->setDefaultSectionSize(40);
        grid->verticalHeader()->setDefaultSectionSize(30);
        grid->horizontalHeader()->setMinimumSectionSize(40);
        grid->verticalHeader()->setMinimumSectionSize(30);
        grid->setSelectionMode(QAbstractItemView::SingleSelection);
        grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
        QFont font = grid->font();
        font.setPointSize(14);
        grid->setFont(font);
        grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        const int frame = 2 * grid->frameWidth();
        // Room for each cell plus the frame on both sides, which is why the scroll bars can be
        // off. The 40 and 30 must match the section sizes above; a frame width of 1 adds 2 pixels
        // each way.
        grid->setFixedSize(40 * SymbolTables::Columns + frame, 30 * SymbolTables::Rows + frame);
        for (int r = 0; r < SymbolTables::Rows; ++r) {
            for (int c = 0; c < SymbolTables::Columns; ++c) {
                auto *item = new QTableWidgetItem;
                item->setTextAlignment(Qt::AlignCenter);
                // Each cell gets its item here, so showPages and gridPages can use item(r, c)
                // without a null test.
                grid->setItem(r, c, item);
            }
        }
        connect(grid, &QTableWidget::currentCellChanged, this, [this, grid](int row, int column) {
            // The item is null when the grid has no current cell; Symbol then keeps its last
            // value.
            if (QTableWidgetItem *item = grid->item(row, column))
                Symbol = item->text();
        });
        connect(grid, &QTableWidget::cellDoubleClicked, this, [this]() {
            // During maintenance a double click must not close the window, since the edits would
            // be lost unsaved.
            if (!m_maintaining)
                accept();
        });
        suiPageControl1->addTab(grid, page.caption);
        m_grids.append(grid);
    }

    bu_ok = button(this, "bu_ok", QStringLiteral("确定"));
    bu_cancle = button(this, "bu_cancle", QStringLiteral("取消"));
    but_Symbol = button(this, "but_Symbol", QStringLiteral("维护特殊符号"));
    but_Save = button(this, "but_Save", QStringLiteral("保存"));
    but_Cancel = button(this, "but_Cancel", QStringLiteral("取消"));
    lab_Hint = new QLabel(QStringLiteral("温馨提示：按 F2 键可进入编辑状态！"), this);
    lab_Hint->setObjectName(QStringLiteral("lab_Hint"));

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(lab_Hint);
    buttons->addStretch();
    for (QPushButton *b : {but_Symbol, but_Save, but_Cancel, bu_ok, bu_cancle})
        buttons->addWidget(b);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(suiPageControl1, 1);
    layout->addLayout(buttons);

    connect(bu_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(bu_cancle, &QPushButton::clicked, this, [this]() {
        // Symbol already follows the current cell, so it is emptied here to keep a cancelled box
        // from leaving a pick behind.
        Symbol.clear();
        reject();
    });
    connect(but_Symbol, &QPushButton::clicked, this, [this]() { setMaintaining(true); });
    connect(but_Save, &QPushButton::clicked, this, &TF_INSERTSYMBOL::saveClick);
    connect(but_Cancel, &QPushButton::clicked, this, [this]() {
        // Reloading overwrites the cells and so discards the edits; no other copy of them exists.
        loadPages();
        setMaintaining(false);
    });

    // A named right of the workstation, not a comparison with the administrator's name.
    const QString workNumber = m_context.User().workNumber;
    // Evaluated left to right, so the right is asked for only when there is a stored set and a
    // work number. It is read once and holds for the life of the window.
    m_mayMaintain =
        keepsStoredSet() && !workNumber.isEmpty() && HasPower(workNumber, QStringLiteral("特殊符号维护权限"));
    loadPages();
    setMaintaining(false);
    suiPageControl1->setCurrentIndex(0);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // The final size has to be settled before geometry() is read for the centring below.
    adjustSize();

    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect frame = geometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

void TF_INSERTSYMBOL::loadPages()
{
    showPages(keepsStoredSet() ? SymbolStore::Load(*m_context.database) : SymbolTables::BuiltIn());
}

void TF_INSERTSYMBOL::showPages(const QVector<SymbolTables::Page> &pages)
{
    // Stops at the shorter of the two lists: surplus pages are ignored, and grids without a page
    // keep their texts.
    for (int p = 0; p < pages.size() && p < m_grids.size(); ++p) {
        for (int r = 0; r < SymbolTables::Rows; ++r) {
            for (int c = 0; c < SymbolTables::Columns; ++c)
                m_grids.at(p)->item(r, c)->setText(pages.at(p).cells[r][c]);
        }
    }
}

// Only the cells are filled in; the pages carry no grid name or caption and are told apart by
// their position.
QVector<SymbolTables::Page> TF_INSERTSYMBOL::gridPages() const
{
    QVector<SymbolTables::Page> pages(m_grids.size());
    for (int p = 0; p < m_grids.size(); ++p) {
        for (int r = 0; r < SymbolTables::Rows; ++r) {
            for (int c = 0; c < SymbolTables::Columns; ++c)
                pages[p].cells[r][c] = m_grids.at(p)->item(r, c)->text();
        }
    }
    return pages;
}

void TF_INSERTSYMBOL::setMaintaining(bool on)
{
    // The request is masked by the right, so without it even true leaves the window in picking
    // mode.
    m_maintaining = on && m_mayMaintain;
    for (QTableWidget *grid : m_grids)
        grid->setEditTriggers(m_maintaining ? QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed
                                            : QAbstractItemView::NoEditTriggers);
    bu_ok->setVisible(!m_maintaining);
    bu_cancle->setVisible(!m_maintaining);
    but_Symbol->setVisible(!m_maintaining && m_mayMaintain);
    but_Save->setVisible(m_maintaining);
    but_Cancel->setVisible(m_maintaining);
    lab_Hint->setVisible(m_maintaining);
}

void TF_INSERTSYMBOL::saveClick()
{
    // A failed save leaves the edit mode and the cell texts as they are, so the user can try
    // again.
    if (!SymbolStore::Save(*m_context.database, gridPages())) {
        CEmrError::ShowError(QStringLiteral("错误："), QStringLiteral("保存失败！"));
        return;
    }
    setMaintaining(false);
}
