/*
 * Lets the user pick one dictionary row and leaves its code and name in ChosenCode and ChosenName.
 * The constructor runs the search once and fills m_rows; typing in AdvEdit1 starts no new search,
 * as that field only mirrors the pinyin code of the current row. Enter and Escape in the table
 * lead to the same two handlers as the buttons. An accepted window can still carry empty Chosen
 * fields, when the list had no current row.
 */
#include "orders/Frm_helpwind.h"

#include "orders/itemdictionary.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

Tfm_helpwind::Tfm_helpwind(QWidget *owner, SqlSession &his, const QString &kindLabel,
                           const QString &searchText)
    : QDialog(owner), KindLabel(kindLabel), m_his(his), m_rows(new QStandardItemModel(this))
{
    setObjectName(QStringLiteral("Tfm_helpwind"));
    setWindowTitle(QStringLiteral("项目输入帮助窗口"));
    resize(546, 321);
    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("输入简码")));
    AdvEdit1 = new QLineEdit;
    AdvEdit1->setObjectName(QStringLiteral("AdvEdit1"));
    AdvEdit1->setMinimumWidth(286);
    top->addWidget(AdvEdit1);
    top->addStretch();
    layout->addLayout(top);
    DBGridEh1 = new QTableView;
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->setModel(m_rows);
    DBGridEh1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGridEh1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGridEh1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The table has the focus, so Enter and Escape reach it first; the filter sees them before the
    // view does.
    DBGridEh1->installEventFilter(this);
    layout->addWidget(DBGridEh1, 1);
    auto *buttons = new QHBoxLayout;
    Button1 = new QPushButton(QStringLiteral("确定"));
    Button1->setObjectName(QStringLiteral("Button1"));
    Button2 = new QPushButton(QStringLiteral("取消"));
    Button2->setObjectName(QStringLiteral("Button2"));
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addStretch();
    buttons->addWidget(Button2);
    buttons->addStretch();
    layout->addLayout(buttons);
    connect(Button1, &QPushButton::clicked, this, &Tfm_helpwind::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &Tfm_helpwind::Button2Click);
    openList(searchText);
    // The selection model exists only after setModel, and the connection has to stand before the
    // first row is made current, or AdvEdit1 would stay blank until the user moved.
    connect(DBGridEh1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &Tfm_helpwind::currentRowChanged);
    if (m_rows->rowCount() > 0)
        DBGridEh1->setCurrentIndex(m_rows->index(0, 0));
}

void Tfm_helpwind::openList(const QString &searchText)
{
    ItemDictionary::Rows rows;
    // An unknown kind or a failed query leaves the model empty, and the window opens with a bare
    // table.
    if (!ItemDictionary::Search(m_his, KindLabel, searchText, &rows))
        return;
    m_rows->setColumnCount(rows.titles.size());
    for (int column = 0; column < rows.titles.size(); ++column)
        m_rows->setHeaderData(column, Qt::Horizontal, rows.titles[column]);
    for (const QStringList &values : std::as_const(rows.values)) {
        QList<QStandardItem *> row;
        // The items pass to the model with appendRow, which deletes them later.
        for (const QString &value : values)
            row << new QStandardItem(value);
        m_rows->appendRow(row);
    }
}

void Tfm_helpwind::currentRowChanged()
{
    const int row = DBGridEh1->currentIndex().row();
    // The column is found by its title because its place depends on the kind: index 4 for
    // "1:护理项目", index 2 for "Z:草药头".
    for (int column = 0; column < m_rows->columnCount(); ++column)
        if (m_rows->headerData(column, Qt::Horizontal).toString() == QStringLiteral("拼音简码"))
            AdvEdit1->setText(m_rows->index(row, column).data().toString());
}

void Tfm_helpwind::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // With the focus on the table the arrow keys move the row at once and Enter gets to
    // eventFilter.
    DBGridEh1->setFocus();
}

bool Tfm_helpwind::eventFilter(QObject *object, QEvent *event)
{
    if (object == DBGridEh1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            Button1Click();
            // True ends the key's handling here, so it does not go on to the view or the dialog.
            return true;
        }
        if (key == Qt::Key_Escape) {
            Button2Click();
            return true;
        }
    }
    return QDialog::eventFilter(object, event);
}

void Tfm_helpwind::Button1Click()
{
    const int row = DBGridEh1->currentIndex().row();
    if (row >= 0) {
        // Each statement of ItemDictionary::Search selects the code first and the name second, so
        // fixed columns serve every kind.
        ChosenCode = m_rows->index(row, 0).data().toString();
        ChosenName = m_rows->index(row, 1).data().toString();
    }
    accept();
}

void Tfm_helpwind::Button2Click()
{
    reject();
}
