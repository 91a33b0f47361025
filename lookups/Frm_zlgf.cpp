/*
 * Shows disease guidelines from the database as a tree of units with their guidelines, a grid of
 * names and a read-only text. The constructor reads the guidelines' ids, unit ids and names once
 * into Guidelines, and BuildUnitTree hangs them under the units of the kind chosen in the combo
 * box. A tree choice or a name search builds a statement for listGuidelines, which fetches names
 * and texts into m_listed and fills the grid. The grid's current row then selects the text shown
 * in the memo.
 */
#include "lookups/Frm_zlgf.h"

#include "core/db/querybuilders.h"
#include "core/db/tdatabase.h"
#include "core/db/tquery.h"
#include "core/ui/namedwidget.h"
#include "core/widgets/formhelpers.h"

#include <QClipboard>
#include <QHash>
#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Item data of tree nodes: a unit node carries its unitid, a guideline node also its id.
constexpr int UnitRole = Qt::UserRole;
constexpr int GuidelineRole = Qt::UserRole + 1;

}

// Delegates after unpacking the context: the database pointer must be set, while a null icons
// pointer is replaced by an empty list.
Tfm_zlgf::Tfm_zlgf(QWidget *owner, const DocumentContext &context)
    : Tfm_zlgf(owner, *context.database, context.icons ? *context.icons : QList<QIcon>())
{
}

Tfm_zlgf::Tfm_zlgf(QWidget *owner, TDataBase &db, const QList<QIcon> &icons)
    : QDialog(owner), m_db(db), m_icons(icons)
{
    setObjectName(QStringLiteral("fm_zlgf"));
    setWindowTitle(QStringLiteral("常见疾病诊疗规范"));
    suiComboBox1 = new QComboBox(this);
    suiComboBox1->setObjectName(QStringLiteral("suiComboBox1"));
    suiComboBox1->addItems({QStringLiteral("西医"), QStringLiteral("中医")});
    // The window opens with no kind chosen. The index itself is the value compared with unittype,
    // so the order of the items matters: 西医 is 0 and 中医 is 1.
    suiComboBox1->setCurrentIndex(-1);
    TreeView1 = new QTreeWidget(this);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    TreeView1->setMinimumWidth(220);
    DBGrid1 = new QTableWidget(0, 1, this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setHorizontalHeaderLabels({QStringLiteral("名称")});
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    DBGrid1->verticalHeader()->hide();
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBMemo1 = new QPlainTextEdit(this);
    DBMemo1->setObjectName(QStringLiteral("DBMemo1"));
    DBMemo1->setReadOnly(true);
    DBMemo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    suiEdit1 = new QLineEdit(this);
    suiEdit1->setObjectName(QStringLiteral("suiEdit1"));
    QPushButton *query = makeNamed<QPushButton>(this, "suiButton2", QStringLiteral("查 询"));
    QPushButton *copy = makeNamed<QPushButton>(this, "suiButton3", QStringLiteral("复  制"));
    QPushButton *exit = makeNamed<QPushButton>(this, "suiButton1", QStringLiteral("退  出"));

    auto *left = new QVBoxLayout;
    left->addWidget(suiComboBox1);
    left->addWidget(TreeView1, 1);
    auto *search = new QHBoxLayout;
    search->addWidget(new QLabel(QStringLiteral("名称"), this));
    search->addWidget(suiEdit1, 1);
    search->addWidget(query);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(copy);
    buttons->addWidget(exit);
    auto *right = new QVBoxLayout;
    right->addLayout(search);
    right->addWidget(DBGrid1, 1);
    right->addWidget(DBMemo1, 2);
    right->addLayout(buttons);
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(left);
    layout->addLayout(right, 1);
    resize(820, 600);
    setMinimumSize(640, 420);

    // Connected after the combo box is filled, since adding items and resetting the index would
    // otherwise rebuild the tree before Guidelines is loaded.
    connect(suiComboBox1, &QComboBox::currentIndexChanged, this, &Tfm_zlgf::BuildUnitTree);
    connect(TreeView1, &QTreeWidget::currentItemChanged, this, &Tfm_zlgf::TreeView1Change);
    connect(DBGrid1, &QTableWidget::currentCellChanged, this, &Tfm_zlgf::showCurrentContent);
    connect(query, &QPushButton::clicked, this, &Tfm_zlgf::SearchGuidelines);
    connect(copy, &QPushButton::clicked, this, &Tfm_zlgf::copyClick);
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);

    // Content is left out here and fetched when guidelines are listed. Guidelines is not read
    // again, so a guideline added while the window is open does not appear in the tree, though a
    // search can find it.
    TQuery rows;
    m_db.ExecSql(rows, QStringLiteral(" select id,unitid, JiBingMingCheng from Emr_ZhenLiaoFangAn order by id "));
    for (rows.First(); !rows.Eof(); rows.Next())
        Guidelines.append({rows.AsString(QStringLiteral("id")), rows.AsString(QStringLiteral("unitid")),
                           rows.AsString(QStringLiteral("JiBingMingCheng"))});
    // Must follow the loop above, because the tree's guideline nodes are made from Guidelines.
    BuildUnitTree();
}

// Rebuilds the tree for the current kind, querying the units and joining them in memory with the
// guidelines already loaded.
void Tfm_zlgf::BuildUnitTree()
{
    TreeView1->clear();
    TQuery units;
    m_db.ExecSql(units, QStringLiteral("select unitid, unitname from EMR_ZHENLIAOFANGANUNIT "
                                       "where unittype = :kind order by unitid"),
                 {{QStringLiteral(":kind"), suiComboBox1->currentIndex()}});
    // The hash finds a unit's item by its id, while the list keeps the query's order by unitid,
    // which a hash would lose.
    QHash<QString, QTreeWidgetItem *> unitItems;
    QList<QTreeWidgetItem *> tops;
    for (units.First(); !units.Eof(); units.Next()) {
        const QString unitId = units.AsString(QStringLiteral("unitid"));
        auto *item = new QTreeWidgetItem(QStringList{units.AsString(QStringLiteral("unitname"))});
        item->setData(0, UnitRole, unitId);
        tops << item;
        unitItems.insert(unitId, item);
    }
    for (const TzlgfDate &guideline : Guidelines) {
        QTreeWidgetItem *unit = unitItems.value(guideline.unitid);
        // Guidelines holds those of each kind, so one whose unit is not among the units just read
        // is passed over.
        if (!unit)
            continue;
        auto *item = new QTreeWidgetItem(QStringList{guideline.JiBingMingCheng});
        // A guideline node carries its unit's id too, so TreeView1Change can read UnitRole from
        // either sort of node.
        item->setData(0, UnitRole, guideline.unitid);
        item->setData(0, GuidelineRole, guideline.id);
        unit->addChild(item);
    }
    // The tree takes ownership of the items here; until then they belong to no widget. The icons
    // are set afterwards, when the items are in the tree.
    TreeView1->addTopLevelItems(tops);
    FormHelpers::SetTreeIcons(TreeView1, m_icons);
}

void Tfm_zlgf::TreeView1Change()
{
    QTreeWidgetItem *item = TreeView1->currentItem();
    // Clearing the tree leaves no current item; the grid then keeps what it listed.
    if (!item)
        return;
    const QString select = QStringLiteral("select JiBingMingCheng, Content from Emr_ZhenLiaoFangAn where UnitID = :unit");
    const QVariant unit = QueryBuilders::integerKey(item->data(0, UnitRole).toString());
    // A node with a parent is a guideline, one without is a unit. Choosing unit 3 lists the
    // guidelines with UnitID 3 in ID order; choosing guideline 12 below it adds the condition ID =
    // 12.
    if (item->parent())
        listGuidelines(select + QStringLiteral(" and ID = :id order by ID"),
                       {{QStringLiteral(":unit"), unit},
                        {QStringLiteral(":id"), QueryBuilders::integerKey(item->data(0, GuidelineRole).toString())}});
    else
        listGuidelines(select + QStringLiteral(" order by ID"), {{QStringLiteral(":unit"), unit}});
}

// Searches names across units and kinds, whatever the tree and the combo box show.
void Tfm_zlgf::SearchGuidelines()
{
    // SQLite's like already ignores ASCII case; on PostgreSQL lower() and like outrun ilike.
    const QString column =
        m_db.FoldedColumn(QStringLiteral("JiBingMingCheng"));
    // The pattern is lowered to match the folded column. The doubled backslash is C++ notation:
    // the statement itself names a single backslash as the escape character.
    listGuidelines(QStringLiteral("select JiBingMingCheng, Content from Emr_ZhenLiaoFangAn where ") + column
                       + QStringLiteral(" like :name escape '\\' order by ID"),
                   {{QStringLiteral(":name"), QueryBuilders::containsPattern(suiEdit1->text()).toLower()}});
}

// Runs a statement that must return JiBingMingCheng and Content. The texts are kept in m_listed,
// index for index with the grid's rows, so moving through the grid needs no further query.
void Tfm_zlgf::listGuidelines(const QString &statement, const SqlParams &params)
{
    TQuery query;
    m_db.ExecSql(query, statement, params);
    m_listed.clear();
    for (query.First(); !query.Eof(); query.Next())
        m_listed.append({query.AsString(QStringLiteral("JiBingMingCheng")), query.AsString(QStringLiteral("Content"))});
    // m_listed is already complete at this point, because changing the row count can move the
    // current cell and so call showCurrentContent.
    DBGrid1->setRowCount(m_listed.size());
    for (int row = 0; row < m_listed.size(); ++row)
        DBGrid1->setItem(row, 0, new QTableWidgetItem(m_listed.at(row).name));
    if (!m_listed.isEmpty())
        DBGrid1->setCurrentCell(0, 0);
    // Needed besides the signal: if cell 0,0 was current before, setting it again emits nothing
    // and the memo would keep the previous list's text. It also empties the memo when nothing was
    // found.
    showCurrentContent();
}

void Tfm_zlgf::showCurrentContent()
{
    const int row = DBGrid1->currentRow();
    // The row is -1 without a current cell; the upper bound covers moments when the grid and
    // m_listed differ in length.
    DBMemo1->setPlainText(row >= 0 && row < m_listed.size() ? m_listed.at(row).content : QString());
}

void Tfm_zlgf::copyClick()
{
    QString text = DBMemo1->textCursor().selectedText();
    // Selected text carries U+2029 between paragraphs; it becomes a newline so that other programs
    // receive ordinary line breaks.
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    QGuiApplication::clipboard()->setText(text);
}
