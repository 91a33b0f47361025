/*
 * Maintains the table of custom page sizes in a modal dialog. load copies the table into m_rows
 * and the grid, and rowChanged shows the selected row in the three boxes. The new and change
 * commands unlock the boxes and set EditMode, from which SaveEntry chooses between insert and
 * update. Grid row i stands for m_rows[i], so the two must be filled together.
 */
#include "editor/dialogs/Frm_CustPrintPage.h"

#include "core/access/cemrerror.h"
#include "core/datamodule/documentcontext.h"
#include "core/db/tdatabase.h"
#include "core/db/tquery.h"
#include "core/ui/namedwidget.h"
#include "core/widgets/columnlength.h"

#include <QAbstractItemView>
#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Boxes start disabled; SaveEntry takes an enabled name box as the sign that an entry is open.
QLineEdit *box(QWidget *parent, const char *name)
{
    auto *edit = makeNamed<QLineEdit>(parent, name);
    edit->setMinimumWidth(90);
    edit->setEnabled(false);
    return edit;
}

// A whole number above 0, or 0 when the text is none.
int positiveWhole(const QString &text)
{
    // " 210 " gives 210, while "12.5", "-3", an empty text and a number too large for int all give
    // 0.
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok && value > 0 ? value : 0;
}

}

Tfm_CustPrintPage::Tfm_CustPrintPage(QWidget *owner, const DocumentContext &context)
    : QDialog(owner), m_db(context.database)
{
    setObjectName(QStringLiteral("fm_CustPrintPage"));
    setWindowTitle(QStringLiteral("页面自定义大小"));
    setModal(true);

    auto *menu = new QMenuBar(this);
    N1 = menu->addAction(QStringLiteral("新增"));
    N1->setObjectName(QStringLiteral("N1"));
    N2 = menu->addAction(QStringLiteral("修改"));
    N2->setObjectName(QStringLiteral("N2"));
    N3 = menu->addAction(QStringLiteral("删除"));
    N3->setObjectName(QStringLiteral("N3"));

    DBGridEh1 = new QTableWidget(0, 3, this);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->setHorizontalHeaderLabels({QStringLiteral("类型名称"), QStringLiteral("页面宽"), QStringLiteral("页面高")});
    DBGridEh1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGridEh1->setSelectionMode(QAbstractItemView::SingleSelection);
    // Cells are read-only, so that changes pass through the boxes and the checks in SaveEntry.
    DBGridEh1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridEh1->verticalHeader()->hide();
    DBGridEh1->horizontalHeader()->setStretchLastSection(true);

    Edit1 = box(this, "Edit1");
    ColumnLength::Limit(Edit1, QStringLiteral("EMR_CustPageSet"), QStringLiteral("kind"));
    Edit2 = box(this, "Edit2");
    Edit3 = box(this, "Edit3");
    auto *boxes = new QGridLayout;
    boxes->addWidget(new QLabel(QStringLiteral("类型名称"), this), 0, 0);
    boxes->addWidget(Edit1, 0, 1, 1, 2);
    boxes->addWidget(new QLabel(QStringLiteral("页面宽:"), this), 1, 0);
    boxes->addWidget(Edit2, 1, 1);
    boxes->addWidget(new QLabel(QStringLiteral("毫米"), this), 1, 2);
    boxes->addWidget(new QLabel(QStringLiteral("页面高:"), this), 2, 0);
    boxes->addWidget(Edit3, 2, 1);
    boxes->addWidget(new QLabel(QStringLiteral("毫米"), this), 2, 2);

    Button1 = makeNamed<QPushButton>(this, "Button1", QStringLiteral("保存并新增"));
    Button2 = makeNamed<QPushButton>(this, "Button2", QStringLiteral("确定"));
    Button3 = makeNamed<QPushButton>(this, "Button3", QStringLiteral("退出"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    buttons->addWidget(Button3);

    auto *layout = new QVBoxLayout(this);
    layout->setMenuBar(menu);
    layout->addWidget(DBGridEh1, 1);
    layout->addLayout(boxes);
    layout->addLayout(buttons);
    resize(420, 360);

    connect(N1, &QAction::triggered, this, &Tfm_CustPrintPage::N1Click);
    connect(N2, &QAction::triggered, this, &Tfm_CustPrintPage::N2Click);
    connect(N3, &QAction::triggered, this, &Tfm_CustPrintPage::N3Click);
    connect(Button1, &QPushButton::clicked, this, &Tfm_CustPrintPage::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &Tfm_CustPrintPage::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &Tfm_CustPrintPage::Button3Click);
    // The lambda drops the signal's cell arguments, since rowChanged asks the grid for its current
    // row.
    connect(DBGridEh1, &QTableWidget::currentCellChanged, this, [this] { rowChanged(); });

    // Comes last because it fills the grid and boxes created above.
    load();
}

// Rereads the whole table and selects its first row; without a database the list is simply empty.
// Pointers from selectedRow are invalid afterwards.
void Tfm_CustPrintPage::load()
{
    m_rows.clear();
    if (TDataBase *db = m_db) {
        TQuery query;
        db->ExecSql(query, QStringLiteral("select id, kind, W, H from EMR_CustPageSet order by id"));
        for (query.First(); !query.Eof(); query.Next())
            m_rows.append({query.AsInteger(QStringLiteral("id")), query.AsString(QStringLiteral("kind")),
                           query.AsInteger(QStringLiteral("W")), query.AsInteger(QStringLiteral("H"))});
    }
    {
        // Keeps currentCellChanged from firing while rows and cells are being replaced; the
        // blocker ends with this scope, before rowChanged is called by hand.
        const QSignalBlocker quiet(DBGridEh1);
        DBGridEh1->setRowCount(m_rows.size());
        for (int i = 0; i < m_rows.size(); ++i) {
            DBGridEh1->setItem(i, 0, new QTableWidgetItem(m_rows[i].kind));
            DBGridEh1->setItem(i, 1, new QTableWidgetItem(QString::number(m_rows[i].w)));
            DBGridEh1->setItem(i, 2, new QTableWidgetItem(QString::number(m_rows[i].h)));
        }
        // Row -1 clears the current cell when there is nothing to select.
        DBGridEh1->setCurrentCell(m_rows.isEmpty() ? -1 : 0, 0);
    }
    // The blocked signal did not reach the boxes, so they are filled here.
    rowChanged();
}

// Returns a pointer into m_rows, or null when no row is current; it holds only until the next
// load.
const Tfm_CustPrintPage::Row *Tfm_CustPrintPage::selectedRow() const
{
    const int row = DBGridEh1->currentRow();
    return row >= 0 && row < m_rows.size() ? &m_rows[row] : nullptr;
}

// Also runs while a change is open: the boxes then follow the selection, and so does SaveEntry,
// which updates the row selected at that moment. Without a selected row the boxes keep their text.
void Tfm_CustPrintPage::rowChanged()
{
    if (const Row *row = selectedRow()) {
        Edit1->setText(row->kind);
        Edit2->setText(QString::number(row->w));
        Edit3->setText(QString::number(row->h));
    }
}

void Tfm_CustPrintPage::setBoxesEnabled(bool enabled)
{
    Edit1->setEnabled(enabled);
    Edit2->setEnabled(enabled);
    Edit3->setEnabled(enabled);
}

void Tfm_CustPrintPage::clearBoxes()
{
    Edit1->clear();
    Edit2->clear();
    Edit3->clear();
}

void Tfm_CustPrintPage::N1Click()
{
    setBoxesEnabled(true);
    clearBoxes();
    EditMode = 0;
    Edit1->setFocus();
}

// Relies on rowChanged for the content of the boxes; it only unlocks them and marks the entry as a
// change.
void Tfm_CustPrintPage::N2Click()
{
    if (!selectedRow())
        return;
    setBoxesEnabled(true);
    EditMode = 1;
    Edit1->setFocus();
}

// Checks name, width and height in that order and reports the first one that is wrong. Each early
// return leaves the boxes enabled and their text in place.
bool Tfm_CustPrintPage::SaveEntry()
{
    if (!Edit1->isEnabled())
        return false;
    if (Edit1->text().trimmed().isEmpty()) {
        CEmrError::ShowError(QStringLiteral("错误："), QStringLiteral("类型名称不能为空！"));
        return false;
    }
    const int w = positiveWhole(Edit2->text());
    if (w == 0) {
        CEmrError::ShowError(QStringLiteral("错误："), QStringLiteral("页面宽必须为大于0的整数！"));
        return false;
    }
    const int h = positiveWhole(Edit3->text());
    if (h == 0) {
        CEmrError::ShowError(QStringLiteral("错误："), QStringLiteral("页面高必须为大于0的整数！"));
        return false;
    }
    TDataBase *db = m_db;
    if (!db)
        return false;
    // Both statements share these three parameters; the id is appended only for the update,
    // because the insert has no :id.
    SqlParams params{{QStringLiteral(":kind"), Edit1->text()}, {QStringLiteral(":w"), w}, {QStringLiteral(":h"), h}};
    QString statement = QStringLiteral("insert into EMR_CustPageSet (kind, W, H) values (:kind, :w, :h)");
    if (EditMode == 1) {
        // A change needs a row to write to, so an empty selection ends the save instead of falling
        // back to an insert.
        const Row *row = selectedRow();
        if (!row)
            return false;
        statement = QStringLiteral("update EMR_CustPageSet set kind = :kind, W = :w, H = :h where id = :id");
        params.append({QStringLiteral(":id"), row->id});
    }
    TQuery query;
    db->ExecSql(query, statement, params, false);
    if (query.Failed())
        return false;
    // Locking the boxes closes the entry, so a second save returns at the first check.
    setBoxesEnabled(false);
    clearBoxes();
    return true;
}

void Tfm_CustPrintPage::Button2Click()
{
    // With the boxes disabled this does nothing, and the button just rereads the list.
    SaveEntry();
    load();
}

void Tfm_CustPrintPage::Button1Click()
{
    // Stops before load, which would select the first row and overwrite what was typed.
    if (!SaveEntry())
        return;
    load();
    // Has to follow load: load puts the first row into the boxes, and N1Click then empties them
    // for the next entry.
    N1Click();
}

void Tfm_CustPrintPage::N3Click()
{
    const Row *row = selectedRow();
    TDataBase *db = m_db;
    if (row && db) {
        if (CEmrError::Confirm(QStringLiteral("提示："), QStringLiteral("确定删除") + row->kind + QStringLiteral("?"))) {
            TQuery query;
            db->ExecSql(query, QStringLiteral("delete from EMR_CustPageSet where id = :id"),
                        {{QStringLiteral(":id"), row->id}}, false);
        }
        // Any open entry is dropped whether or not the deletion was confirmed.
        setBoxesEnabled(false);
        clearBoxes();
    }
    // row points into m_rows, so the list is rebuilt only after its last use.
    load();
}

void Tfm_CustPrintPage::Button3Click()
{
    reject();
}
