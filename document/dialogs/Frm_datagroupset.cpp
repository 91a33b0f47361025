/*
 * Shows the groups of Emr_DataGroup with IsUse = 1 in a grid and hands the chosen one back through
 * three public fields. One profile flag, read once into m_full, decides both how many columns are
 * shown and what starts a search: Enter in the wide form, each text change in the narrow one. Both
 * ways, and the query button, lead to FillList, which rebuilds the grid and selects its first row.
 * okClick copies the current row into the fields before it accepts, so callers should read them
 * only after the dialog was accepted.
 */
#include "document/dialogs/Frm_datagroupset.h"

#include "platform/messageservice.h"
#include "core/profile/programprofile.h"
#include "core/db/querybuilders.h"
#include "core/db/tdatabase.h"
#include "core/db/tquery.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

Tfm_datagroupset::Tfm_datagroupset(QWidget *owner, const DocumentContext &context)
    : QDialog(owner), m_context(context), m_full(context.Profile().dataGroupChooserOnEnter)
{
    setObjectName(QStringLiteral("fm_datagroupset"));
    setWindowTitle(m_full ? QStringLiteral("设置为数据组") : QStringLiteral("存为数据组"));
    setModal(true);

    auto *label = new QLabel(QStringLiteral("数据组名称"), this);
    AdvEdit1 = new QLineEdit(this);
    AdvEdit1->setObjectName(QStringLiteral("AdvEdit1"));
    label->setBuddy(AdvEdit1);
    suiButton7 = new QPushButton(QStringLiteral("查询"), this);
    suiButton7->setObjectName(QStringLiteral("suiButton7"));
    DBGrid1 = new QTableWidget(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->verticalHeader()->hide();
    if (m_full) {
        DBGrid1->setColumnCount(5);
        DBGrid1->setHorizontalHeaderLabels({QStringLiteral("数据组ID"), QStringLiteral("数据组名称"),
                                            QStringLiteral("是否自定义数据组"), QStringLiteral("是否启用"),
                                            QStringLiteral("从属于数据组ID")});
        // One width for each of the five columns. They add up to 540, which fits the 600 wide
        // form; the narrow form uses 58 + 200 = 258 of 320.
        const int widths[] = {80, 200, 100, 60, 100};
        for (int i = 0; i < 5; ++i)
            DBGrid1->setColumnWidth(i, widths[i]);
    } else {
        DBGrid1->setColumnCount(2);
        DBGrid1->setHorizontalHeaderLabels({QStringLiteral("数据组ID"), QStringLiteral("数据组名称")});
        DBGrid1->setColumnWidth(0, 58);
        DBGrid1->setColumnWidth(1, 200);
    }
    btn_ok = new QPushButton(QStringLiteral("确定"), this);
    btn_ok->setObjectName(QStringLiteral("btn_ok"));
    btn_close = new QPushButton(QStringLiteral("退出"), this);
    btn_close->setObjectName(QStringLiteral("btn_close"));

    auto *filterRow = new QHBoxLayout;
    filterRow->addWidget(label);
    filterRow->addWidget(AdvEdit1, 1);
    filterRow->addWidget(suiButton7);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btn_ok);
    buttons->addWidget(btn_close);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(filterRow);
    layout->addWidget(DBGrid1, 1);
    layout->addLayout(buttons);
    resize(m_full ? 600 : 320, 360);

    connect(suiButton7, &QPushButton::clicked, this, [this] { FillList(AdvEdit1->text()); });
    // The two search triggers exclude each other. The wide form waits for Enter, so typing there
    // runs no queries.
    if (m_full)
        AdvEdit1->installEventFilter(this);
    else
        connect(AdvEdit1, &QLineEdit::textChanged, this, &Tfm_datagroupset::FillList);
    connect(btn_ok, &QPushButton::clicked, this, &Tfm_datagroupset::okClick);
    connect(btn_close, &QPushButton::clicked, this, &QDialog::reject);
    // Lists all enabled groups at the start, since neither trigger has fired yet.
    FillList(QString());
}

// Installed on AdvEdit1 only in the wide form. Key_Return is the main key and Key_Enter the one on
// the keypad. Returning true consumes the key, so it does not travel on to the dialog, where Enter
// would press the default button.
bool Tfm_datagroupset::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == AdvEdit1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            FillList(AdvEdit1->text());
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void Tfm_datagroupset::FillList(const QString &filter)
{
    // Old rows go before the database check, so without a connection the grid is empty and okClick
    // asks for a choice.
    DBGrid1->setRowCount(0);
    if (!m_context.database)
        return;
    QString statement = QStringLiteral("select EMR_DataGroupID, EMR_DataGroup, IsCustom, IsUse, BelongDataGroupid, UID "
                                       "from Emr_DataGroup where IsUse = 1");
    SqlParams params;
    // Trimming serves only the test for blank input. Two spaces list all enabled groups, while
    // other text goes into the pattern with its spaces kept.
    if (!filter.trimmed().isEmpty()) {
        statement += QStringLiteral(" and EMR_DataGroup like :filter escape '\\'");
        params << SqlParam{QStringLiteral(":filter"), QueryBuilders::containsPattern(filter)};
    }
    statement += QStringLiteral(" order by EMR_DataGroupID");
    TQuery query;
    const int rows = m_context.database->ExecSql(query, statement, params);
    // The rows must exist before they are filled, because setItem does not add rows by itself.
    DBGrid1->setRowCount(rows);
    for (int i = 0; i < rows; ++i) {
        query.Seek(i);
        auto cell = [&](int column, const QString &text) {
            DBGrid1->setItem(i, column, new QTableWidgetItem(text));
        };
        cell(0, query.AsString(QStringLiteral("EMR_DataGroupID")));
        cell(1, query.AsString(QStringLiteral("EMR_DataGroup")));
        // UID has no column of its own and travels as user data of the first cell. This must
        // follow cell(0, ...), which creates that item; before it, item(i, 0) would be null.
        DBGrid1->item(i, 0)->setData(Qt::UserRole, query.AsString(QStringLiteral("UID")));
        if (m_full) {
            cell(2, query.AsInteger(QStringLiteral("IsCustom")) != 0 ? QStringLiteral("自定义") : QStringLiteral("默认"));
            cell(3, query.AsInteger(QStringLiteral("IsUse")) != 0 ? QStringLiteral("是") : QStringLiteral("否"));
            cell(4, query.AsString(QStringLiteral("BelongDataGroupid")));
        }
    }
    // selectRow also makes the row current, which is what okClick reads, so OK works at once on
    // the first match.
    if (rows > 0)
        DBGrid1->selectRow(0);
}

void Tfm_datagroupset::okClick()
{
    // currentRow is -1 when no cell is current. Checking it here keeps the item lookups below from
    // returning null.
    const int row = DBGrid1->currentRow();
    if (DBGrid1->rowCount() == 0 || row < 0) {
        MessageService::inform(QString(), QStringLiteral("请选择记录"));
        return;
    }
    UID = DBGrid1->item(row, 0)->data(Qt::UserRole).toString();
    DataGroupID = DBGrid1->item(row, 0)->text();
    DataGroupName = DBGrid1->item(row, 1)->text();
    accept();
}
