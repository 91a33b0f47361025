/*
 * Manages treatment norms by unit, for western or Chinese medicine as chosen in cb_kind. The kind
 * decides which units are loaded, and the current unit or a name search decides which norms the
 * grid shows; the memo follows the grid's current row. m_listing holds the last query as a closure
 * and relist repeats it after a norm is changed or deleted. List rows index m_units and grid rows
 * index m_norms, so signals are blocked or data replaced first while these are being renewed.
 */
#include "admindesk/dictionaries/Frm_zlgf.h"

#include "admindesk/dictionaries/Frm_zlgfedt.h"
#include "admindesk/dictionaries/dictionaryparts.h"
#include "core/widgets/textrowsmodel.h"
#include "core/access/cemrerror.h"
#include "core/datamodule/tdmod.h"
#include "core/ui/namedwidget.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

namespace admindesk {

using namespace DictionaryParts;

// Takes the database from DMod, which must therefore be set up before the dialog opens.
Tfm_zlgf::Tfm_zlgf(QWidget *owner) : Tfm_zlgf(owner, *DMod->DataBase) {}

Tfm_zlgf::Tfm_zlgf(QWidget *owner, TDataBase &db) : QDialog(owner), m_db(db), m_store(db)
{
    setObjectName(QStringLiteral("fm_zlgf"));
    setWindowTitle(QStringLiteral("常见疾病诊疗规范"));
    buildForm();
    loadUnits();
}

void Tfm_zlgf::buildForm()
{
    const Bars bars = makeBars(this);
    QMenu *units = bars.menus->addMenu(QStringLiteral("编辑疾病类"));
    QAction *addNode = addCommand(this, "bsAddNode", QStringLiteral("添加项目"), units, bars.tools);
    QAction *rename = addCommand(this, "bbRenameNode", QStringLiteral("重命名项目"), units, bars.tools);
    QAction *remove = addCommand(this, "bbDeleteNode", QStringLiteral("删除项目"), units, bars.tools);
    QMenu *norms = bars.menus->addMenu(QStringLiteral("编辑疾病信息"));
    QAction *addNorm = addCommand(this, "dxBarButton2", QStringLiteral("增加疾病信息"), norms);
    QAction *editNormAction = addCommand(this, "dxBarButton6", QStringLiteral("修改疾病信息"), norms);
    QAction *removeNorm = addCommand(this, "dxBarButton3", QStringLiteral("删除疾病信息"), norms);

    auto *left = new QWidget(this);
    cb_kind = makeNamed<QComboBox>(left, QStringLiteral("cb_kind"));
    // The item data, 0 or 1, is the kind passed to the store when units are read or added. The
    // texts can change freely, the numbers cannot.
    cb_kind->addItem(QStringLiteral("西医"), 0);
    cb_kind->addItem(QStringLiteral("中医"), 1);
    dxDBTreeView1 = makeNamed<QListWidget>(left, QStringLiteral("dxDBTreeView1"));
    auto *leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->addWidget(cb_kind);
    leftLayout->addWidget(dxDBTreeView1, 1);

    m_model = new TextRowsModel({QStringLiteral("疾病名称")}, this);
    DBGridEh1 = makeGrid(this, "DBGridEh1", m_model);
    DBMemo1 = makeMemo(this, "DBMemo1", true);
    AdvEdit1 = makeNamed<QLineEdit>(this, QStringLiteral("AdvEdit1"));
    Button3 = makeNamed<QPushButton>(this, QStringLiteral("Button3"), QStringLiteral("查询"));
    QHBoxLayout *search = searchStrip({{QStringLiteral("名称："), AdvEdit1}}, Button3);
    Button1 = makeNamed<QPushButton>(this, QStringLiteral("Button1"), QStringLiteral("复  制"));
    Button2 = makeNamed<QPushButton>(this, QStringLiteral("Button2"), QStringLiteral("退  出"));
    layOut(this, bars, left, rightPanel(DBGridEh1, DBMemo1, search, false), {Button1, Button2});

    // Connected after the two items were added, because the first one becomes current at once and
    // would start a load before the list and grid exist. The constructor does the first load.
    connect(cb_kind, &QComboBox::currentIndexChanged, this, [this] { loadUnits(); });
    connect(dxDBTreeView1, &QListWidget::currentRowChanged, this, &Tfm_zlgf::unitChanged);
    connect(DBGridEh1->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &Tfm_zlgf::showContent);
    connect(Button3, &QPushButton::clicked, this, &Tfm_zlgf::SearchNorms);
    connect(AdvEdit1, &QLineEdit::returnPressed, this, &Tfm_zlgf::SearchNorms);
    connect(addNode, &QAction::triggered, this, &Tfm_zlgf::bsAddNodeClick);
    connect(rename, &QAction::triggered, this, &Tfm_zlgf::bbRenameNodeClick);
    connect(remove, &QAction::triggered, this, &Tfm_zlgf::bbDeleteNodeClick);
    connect(addNorm, &QAction::triggered, this, [this] { editNorm(true); });
    connect(editNormAction, &QAction::triggered, this, [this] { editNorm(false); });
    connect(removeNorm, &QAction::triggered, this, &Tfm_zlgf::dxBarButton3Click);
    connect(Button1, &QPushButton::clicked, this, [this] { copySelection(DBMemo1); });
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
}

// Reads the units of the chosen kind and makes the one with currentId current, or the first if it
// is not there. With ids 4, 9 and 6, asking for 9 selects row 1 and asking for 5 selects row 0.
void Tfm_zlgf::loadUnits(int currentId)
{
    m_store.Units(cb_kind->currentData().toInt(), &m_units);
    {
        // Clearing and refilling would otherwise report row changes along the way, each running a
        // query for a unit that is not the final choice.
        const QSignalBlocker blocker(dxDBTreeView1);
        dxDBTreeView1->clear();
        // An empty list has no row 0, so -1 stands for no selection and leads unitChanged to clear
        // the grid.
        int current = m_units.isEmpty() ? -1 : 0;
        for (int i = 0; i < m_units.size(); ++i) {
            dxDBTreeView1->addItem(m_units.at(i).name);
            if (m_units.at(i).id == currentId)
                current = i;
        }
        dxDBTreeView1->setCurrentRow(current);
    }
    // Takes the place of the blocked signal, so the norms shown belong to the unit just selected.
    unitChanged();
}

// Returns an index into m_units, or -1 when no row is current or the row lies outside the list;
// callers test for a negative value before using it.
int Tfm_zlgf::currentUnit() const
{
    const int row = dxDBTreeView1->currentRow();
    return row >= 0 && row < m_units.size() ? row : -1;
}

void Tfm_zlgf::unitChanged()
{
    const int unit = currentUnit();
    if (unit < 0) {
        // With no unit there is nothing to repeat, so relist must not run the query of the
        // previous one.
        m_listing = nullptr;
        showNorms({});
        return;
    }
    // The id is copied into the closure because loadUnits replaces m_units, after which the same
    // index could mean another unit.
    const int id = m_units.at(unit).id;
    m_listing = [this, id] {
        QVector<NormStore::Norm> norms;
        m_store.NormsOfUnit(id, &norms);
        showNorms(std::move(norms));
    };
    relist();
}

void Tfm_zlgf::relist()
{
    if (m_listing)
        m_listing();
}

void Tfm_zlgf::showNorms(QVector<NormStore::Norm> norms)
{
    // Comes before the model update, since selecting a row can call showContent, which reads
    // m_norms by row number.
    m_norms = std::move(norms);
    QVector<QStringList> rows;
    rows.reserve(m_norms.size());
    for (const NormStore::Norm &norm : std::as_const(m_norms))
        rows.append({norm.name});
    m_model->SetRows(std::move(rows));
    if (!m_norms.isEmpty())
        DBGridEh1->selectRow(0);
    // Updates the memo even when no row change was signalled, and blanks it for an empty listing.
    showContent();
}

void Tfm_zlgf::showContent()
{
    const int row = currentRow(DBGridEh1);
    DBMemo1->setPlainText(row >= 0 ? m_norms.at(row).content : QString());
}

// Makes the search the current listing, replacing that of the unit until another unit is chosen.
// The text goes to the store as typed, and an empty one is searched for as well.
void Tfm_zlgf::SearchNorms()
{
    const QString name = AdvEdit1->text();
    m_listing = [this, name] {
        QVector<NormStore::Norm> norms;
        m_store.Search(name, &norms);
        showNorms(std::move(norms));
    };
    relist();
}

void Tfm_zlgf::bsAddNodeClick()
{
    QString name;
    if (!askName(this, QStringLiteral("类型为:"), &name))
        return;
    // The unit is added under the kind now chosen, so the reload below, which reads the same kind,
    // can find and select it. An id of 0 means it was not stored.
    const int id = m_store.AddUnit(name, cb_kind->currentData().toInt());
    if (id == 0) {
        CEmrError::ShowError(QStringLiteral("错误："), QStringLiteral("保存失败！"));
        return;
    }
    loadUnits(id);
}

void Tfm_zlgf::bbRenameNodeClick()
{
    const int unit = currentUnit();
    if (unit < 0)
        return;
    QString name = m_units.at(unit).name;
    if (!askName(this, QStringLiteral("类型为:"), &name))
        return;
    const int id = m_units.at(unit).id;
    if (!m_store.RenameUnit(id, name)) {
        CEmrError::ShowError(QStringLiteral("错误："), QStringLiteral("保存失败！"));
        return;
    }
    // Loads the list again with the same id, so the renamed unit stays current even if its
    // position has changed.
    loadUnits(id);
}

void Tfm_zlgf::bbDeleteNodeClick()
{
    const int unit = currentUnit();
    if (unit < 0)
        return;
    if (!confirmOk(QStringLiteral("确定删除结点") + m_units.at(unit).name))
        return;
    if (!m_store.DeleteUnit(m_units.at(unit).id)) {
        CEmrError::ShowError(QStringLiteral("错误："), QStringLiteral("删除失败！"));
        return;
    }
    // Called without the deleted id, so the first remaining unit becomes current.
    loadUnits();
}

// Changing needs a current grid row, adding does not. A new norm is opened with id 0, and the unit
// id is likewise 0 when no unit is current.
void Tfm_zlgf::editNorm(bool isNew)
{
    const int row = currentRow(DBGridEh1);
    if (!isNew && row < 0)
        return;
    const int unit = currentUnit();
    Tfm_zlgfedt dialog(this, m_db, isNew ? 0 : m_norms.at(row).id, unit >= 0 ? m_units.at(unit).id : 0);
    // The listing is read again only after OK, and it is the last one used, whether a unit's norms
    // or a search.
    if (dialog.exec() == QDialog::Accepted)
        relist();
}

void Tfm_zlgf::dxBarButton3Click()
{
    const int row = currentRow(DBGridEh1);
    if (row < 0)
        return;
    if (!confirmOk(QStringLiteral("确定删除结点") + m_norms.at(row).name))
        return;
    if (!m_store.DeleteNorm(m_norms.at(row).id)) {
        CEmrError::ShowError(QStringLiteral("错误："), QStringLiteral("删除失败！"));
        return;
    }
    // The row numbers in the grid and m_norms are renewed together here, so the deleted norm
    // cannot be picked again.
    relist();
}

}
