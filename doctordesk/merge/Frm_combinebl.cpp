/*
 * Lets the user pick and order records by moving them between two lists. The constructor builds
 * the widgets, connects the buttons and fills ListBox1 from the database; moveSelected carries
 * records to ListBox2 and back. Each list item holds its record number under NumberRole, and that
 * number is what finally counts, not the caption. The confirm button copies the numbers of
 * ListBox2 into items before it accepts, so the caller has to read items after exec and before the
 * dialog is destroyed.
 */
#include "doctordesk/merge/Frm_combinebl.h"

#include "core/access/cemrerror.h"
#include "core/datamodule/tdmod.h"
#include "core/db/tdatabase.h"
#include "core/db/tquery.h"
#include "core/ui/namedwidget.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {

// Holds the record number (bh); captions may repeat, so the number is what identifies a record.
constexpr int NumberRole = Qt::UserRole;

QPushButton *button(QWidget *parent, const char *name, const QString &caption, int width)
{
    auto *b = makeNamed<QPushButton>(parent, name, caption);
    b->setMinimumSize(width, 27);
    return b;
}

// Copies caption and record number but not the selection. The new item belongs to no list yet; the
// caller has to add it to one, which then owns it.
QListWidgetItem *copyOf(const QListWidgetItem *item)
{
    auto *copy = new QListWidgetItem(item->text());
    copy->setData(NumberRole, item->data(NumberRole));
    return copy;
}

QLabel *titleStrip(QWidget *parent, const QString &text)
{
    auto *title = new QLabel(text, parent);
    title->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    title->setFrameShape(QFrame::StyledPanel);
    title->setMinimumHeight(22);
    return title;
}

}

Tfm_combinebl::Tfm_combinebl(QWidget *owner, const QString &zhuYuanNo) : QDialog(owner)
{
    setObjectName(QStringLiteral("fm_combinebl"));
    setWindowTitle(QStringLiteral("合并病历"));
    setModal(true);

    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ListBox2 = new QListWidget(this);
    ListBox2->setObjectName(QStringLiteral("ListBox2"));
    ListBox2->setSelectionMode(QAbstractItemView::ExtendedSelection);

    suiButton1 = button(this, "suiButton1", QStringLiteral("添  加"), 80);
    suiButton2 = button(this, "suiButton2", QStringLiteral("撤 销"), 80);
    suiButton5 = button(this, "suiButton5", QStringLiteral("全 选"), 80);
    suiButton6 = button(this, "suiButton6", QStringLiteral("全不选"), 80);
    suiButton7 = button(this, "suiButton7", QStringLiteral("向上"), 50);
    suiButton8 = button(this, "suiButton8", QStringLiteral("向下"), 50);
    suiButton3 = button(this, "suiButton3", QStringLiteral("确  定"), 80);
    suiButton4 = button(this, "suiButton4", QStringLiteral("退  出"), 80);

    auto *leftButtons = new QVBoxLayout;
    leftButtons->addSpacing(100);
    for (QPushButton *b : {suiButton1, suiButton2, suiButton5, suiButton6}) {
        leftButtons->addWidget(b);
        leftButtons->addSpacing(29);
    }
    leftButtons->addStretch();
    auto *leftBody = new QHBoxLayout;
    leftBody->addWidget(ListBox1, 1);
    leftBody->addLayout(leftButtons);
    auto *left = new QWidget(this);
    left->setObjectName(QStringLiteral("Panel1"));
    left->setMinimumWidth(408);
    auto *leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->addWidget(titleStrip(left, QStringLiteral("可以合并的病历:")));
    leftLayout->addLayout(leftBody, 1);

    auto *rightButtons = new QVBoxLayout;
    rightButtons->addSpacing(150);
    rightButtons->addWidget(suiButton7);
    rightButtons->addSpacing(39);
    rightButtons->addWidget(suiButton8);
    rightButtons->addStretch();
    auto *rightBody = new QHBoxLayout;
    rightBody->addWidget(ListBox2, 1);
    rightBody->addLayout(rightButtons);
    auto *right = new QWidget(this);
    right->setObjectName(QStringLiteral("Panel2"));
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->addWidget(titleStrip(right, QStringLiteral("待合并的病历:")));
    rightLayout->addLayout(rightBody, 1);

    auto *bottom = new QHBoxLayout;
    // The two stretches share the spare width 457 to 185, which keeps the buttons right of the
    // middle at any window size.
    bottom->addStretch(457);
    bottom->addWidget(suiButton3);
    bottom->addSpacing(32);
    bottom->addWidget(suiButton4);
    bottom->addStretch(185);
    auto *lists = new QHBoxLayout;
    lists->addWidget(left);
    lists->addWidget(right, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(lists, 1);
    layout->addSpacing(12);
    layout->addLayout(bottom);
    layout->addSpacing(12);

    connect(suiButton1, &QPushButton::clicked, this, &Tfm_combinebl::suiButton1Click);
    connect(suiButton2, &QPushButton::clicked, this, &Tfm_combinebl::suiButton2Click);
    connect(suiButton5, &QPushButton::clicked, this, &Tfm_combinebl::suiButton5Click);
    connect(suiButton6, &QPushButton::clicked, this, &Tfm_combinebl::suiButton6Click);
    connect(suiButton7, &QPushButton::clicked, this, &Tfm_combinebl::suiButton7Click);
    connect(suiButton8, &QPushButton::clicked, this, &Tfm_combinebl::suiButton8Click);
    connect(suiButton3, &QPushButton::clicked, this, &Tfm_combinebl::suiButton3Click);
    // Leaves through reject without filling items, so the caller sees a result other than
    // Accepted.
    connect(suiButton4, &QPushButton::clicked, this, &QDialog::reject);

    resize(834, 625);
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect frame = geometry();
        // Centres on the available area, which excludes task bars. The size has to be set before
        // this, since the centre is computed from it.
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    // Comes last because it needs both lists to exist.
    fill(zhuYuanNo);
}

void Tfm_combinebl::fill(const QString &zhuYuanNo)
{
    ListBox1->clear();
    ListBox2->clear();
    items.clear();
    // Without a database the dialog still opens, with both lists empty.
    if (!DMod || !DMod->DataBase)
        return;
    // Records without a creation date come first on both back ends, then by number.
    TQuery query;
    // The query is bound to the inpatient number alone, so records of all that patient's
    // admissions are offered together.
    const int rows = DMod->DataBase->ExecSql(
        query,
        QStringLiteral("select BLMC, CJRQ, zyh, bh from EMR_BGBLB where zyh = :zyh "
                       "order by case when CJRQ is null then 0 else 1 end, CJRQ, bh"),
        {{QStringLiteral(":zyh"), zhuYuanNo}});
    for (int i = 0; i < rows; ++i) {
        query.Seek(i);
        // Passing the list as parent appends the item and gives the list ownership.
        auto *item = new QListWidgetItem(query.AsString(QStringLiteral("BLMC")), ListBox1);
        item->setData(NumberRole, query.AsString(QStringLiteral("bh")));
    }
}

// Works in three passes: note the selected rows, append copies to the target in their list order,
// then remove the originals. Moved records land at the end of the target, so taking one back does
// not restore its old place in ListBox1.
void Tfm_combinebl::moveSelected(QListWidget *from, QListWidget *to)
{
    QList<int> rows;
    for (int row = 0; row < from->count(); ++row)
        if (from->item(row)->isSelected())
            rows << row;
    for (int row : std::as_const(rows))
        to->addItem(copyOf(from->item(row)));
    // Removes from the bottom up so that the remaining row numbers stay valid: with rows 1 and 3,
    // taking 1 first would shift the other to row 2. takeItem hands over ownership, hence the
    // delete.
    for (auto it = rows.crbegin(); it != rows.crend(); ++it)
        delete from->takeItem(*it);
}

void Tfm_combinebl::suiButton1Click()
{
    moveSelected(ListBox1, ListBox2);
}

void Tfm_combinebl::suiButton2Click()
{
    moveSelected(ListBox2, ListBox1);
}

void Tfm_combinebl::suiButton5Click()
{
    ListBox1->selectAll();
}

void Tfm_combinebl::suiButton6Click()
{
    ListBox1->clearSelection();
}

// Moves the current row alone, however many are selected; with no current row it does nothing.
void Tfm_combinebl::suiButton7Click()
{
    const int row = ListBox2->currentRow();
    if (row < 0)
        return;
    if (row == 0) {
        CEmrError::ShowError(QStringLiteral("错误："), QStringLiteral("已经是第一条记录，不能向上移动！"));
        return;
    }
    // With A, B, C and row 2, C is taken out and inserted at row 1, giving A, C, B.
    ListBox2->insertItem(row - 1, ListBox2->takeItem(row));
    // Drops the old selection so that the current row set next, the moved record, is the one that
    // stands out and a further click moves it on.
    ListBox2->clearSelection();
    ListBox2->setCurrentRow(row - 1);
}

void Tfm_combinebl::suiButton8Click()
{
    const int row = ListBox2->currentRow();
    if (row < 0)
        return;
    if (row == ListBox2->count() - 1) {
        CEmrError::ShowError(QStringLiteral("错误："), QStringLiteral("已经是最后一条记录，不能向下移动！"));
        return;
    }
    // Lifts the neighbour below over the current row instead of taking the current one out: with
    // A, B, C and row 0, B goes to row 0 and A ends at row 1. The check above guarantees that row
    // + 1 exists.
    ListBox2->insertItem(row, ListBox2->takeItem(row + 1));
    ListBox2->clearSelection();
    ListBox2->setCurrentRow(row + 1);
}

void Tfm_combinebl::suiButton3Click()
{
    // An empty choice keeps the dialog open; a single record is accepted here.
    if (ListBox2->count() == 0) {
        CEmrError::ShowError(QStringLiteral("错误："), QStringLiteral("请先选择要合并的病历！"));
        return;
    }
    // Cleared first so that items holds exactly the present content of ListBox2, in its order from
    // top to bottom.
    items.clear();
    for (int row = 0; row < ListBox2->count(); ++row)
        items << ListBox2->item(row)->data(NumberRole).toString();
    accept();
}
