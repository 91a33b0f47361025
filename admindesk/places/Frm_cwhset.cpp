/*
 * Shows the beds in a grid with an edit panel beside it and passes changes to BedStore. m_rows and
 * the grid's rows share one order, so a grid row number is also the index into m_rows; readRows
 * renews both together. Making a row current fills the panel through currentRowChanged. Adding and
 * changing share one save button: m_editing governs the buttons, m_adding tells the save which of
 * the two to run. After a successful write the rows are read again instead of being patched in
 * place.
 */
#include "admindesk/places/Frm_cwhset.h"

#include "core/widgets/textrowsmodel.h"
#include "admindesk/places/placelayout.h"

#include "core/access/cemrerror.h"
#include "core/access/cperson.h"
#include "core/datamodule/tdmod.h"
#include "core/ui/formparts.h"

#include <QComboBox>
#include <QDate>
#include <QDateTime>
#include <QFormLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>

namespace {

const QString kPrompt = QStringLiteral("提示");

}

// DMod with its database and person must exist before the form is built: the store keeps using
// that database, while the user's name is taken once here.
Tfm_CwSet::Tfm_CwSet(QWidget *owner)
    : QDialog(owner), m_store(*DMod->DataBase), m_userName(DMod->Person->Name)
{
    setObjectName(QStringLiteral("fm_CwSet"));
    setWindowTitle(QStringLiteral("床位号设置"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    edt_cwh = makeField(this, "edt_cwh", 50);
    edt_dz = makeField(this, "edt_dz", 200);
    cbb_bq = makeNamed<QComboBox>(this, QStringLiteral("cbb_bq"));
    cbb_bq->setEditable(true);
    // A ward typed by hand is accepted as text but not added to the list. The index is set to -1
    // below so that the form does not start with the first ward chosen.
    cbb_bq->setInsertPolicy(QComboBox::NoInsert);
    cbb_bq->addItems(m_store.WardNames());
    cbb_bq->setCurrentIndex(-1);
    mmo_bz = makeNamed<QPlainTextEdit>(this, QStringLiteral("mmo_bz"));
    mmo_bz->setMaximumHeight(80);
    // The stamps show the row's own; the form sets them itself.
    edt_cjr = makeField(this, "edt_cjr", 0, true);
    edt_cjrq = makeField(this, "edt_cjrq", 0, true);
    edt_zhxgr = makeField(this, "edt_zhxgr", 0, true);
    edt_zhxgrq = makeField(this, "edt_zhxgrq", 0, true);
    auto *fields = new QFormLayout;
    fields->addRow(QStringLiteral("床    位   号:"), edt_cwh);
    fields->addRow(QStringLiteral("地         址:"), edt_dz);
    fields->addRow(QStringLiteral("病         区:"), cbb_bq);
    fields->addRow(QStringLiteral("备         注:"), mmo_bz);
    fields->addRow(QStringLiteral("最初创建人："), edt_cjr);
    fields->addRow(QStringLiteral("最初创建日期："), edt_cjrq);
    fields->addRow(QStringLiteral("最后修改人："), edt_zhxgr);
    fields->addRow(QStringLiteral("最后修改日期："), edt_zhxgrq);

    DBGrid1 = makeRowGrid(this, QStringLiteral("DBGrid1"));
    // The order of these eight headings is repeated in the widths below and in the cells built by
    // readRows; a column added or moved must change in all three.
    m_model = new TextRowsModel({QStringLiteral("床位号"), QStringLiteral("病区名称"), QStringLiteral("地址"),
                                            QStringLiteral("创建人"), QStringLiteral("创建日期"),
                                            QStringLiteral("最后修改人"), QStringLiteral("最后修改日期"),
                                            QStringLiteral("备注")},
                                           this);
    DBGrid1->setModel(m_model);
    DBGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    const int widths[] = {70, 110, 110, 80, 140, 80, 140, 120};
    for (int column = 0; column < 8; ++column)
        DBGrid1->setColumnWidth(column, widths[column]);

    // The tuple fills the members by position, so the order of the buttons returned by
    // LayOutPlaceForm decides which slot each one gets.
    std::tie(suiButton1, suiButton2, suiButton3, suiButton4, suiButton5, suiButton6) =
        LayOutPlaceForm(this, fields, DBGrid1);
    resize(1040, 480);

    connect(suiButton1, &QPushButton::clicked, this, &Tfm_CwSet::suiButton1Click);
    connect(suiButton2, &QPushButton::clicked, this, &Tfm_CwSet::suiButton2Click);
    connect(suiButton3, &QPushButton::clicked, this, &Tfm_CwSet::suiButton3Click);
    // Cancelling writes nothing and only leaves the editing state.
    connect(suiButton4, &QPushButton::clicked, this, [this] { setEditing(false); });
    connect(suiButton5, &QPushButton::clicked, this, &Tfm_CwSet::suiButton5Click);
    // The selection model belongs to the model set above, so this connection has to come after
    // setModel. It comes before readRows so that making the first row current already fills the
    // panel. It works during editing as well, which keeps the panel on the row that
    // suiButton3Click will change.
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) { fillPanel(current.row()); });
    readRows();
    setEditing(false);
}

void Tfm_CwSet::readRows()
{
    // m_rows has to be renewed before the current index is set, because the signal makes fillPanel
    // read from it.
    m_store.Rows(&m_rows);
    QVector<QStringList> cells;
    cells.reserve(m_rows.size());
    for (const BedStore::Row &row : m_rows)
        cells.append({row.bed, row.ward, row.address, row.creator, row.created, row.modifier, row.modified, row.remark});
    m_model->SetRows(std::move(cells));
    if (!m_rows.isEmpty())
        DBGrid1->setCurrentIndex(m_model->index(0, 0));
}

// An invalid index has row -1, so an empty grid and a grid without a current row give the same
// answer.
int Tfm_CwSet::currentRow() const
{
    const int row = DBGrid1->currentIndex().row();
    return row >= 0 && row < m_rows.size() ? row : -1;
}

void Tfm_CwSet::fillPanel(int row)
{
    if (row < 0 || row >= m_rows.size())
        return;
    const BedStore::Row &bed = m_rows[row];
    edt_cwh->setText(bed.bed);
    edt_dz->setText(bed.address);
    mmo_bz->setPlainText(bed.remark);
    // The box can show a stored ward only if its name is still in the list. Otherwise it is left
    // empty, and a save then ends in NoWard until a ward is chosen or typed.
    const int ward = cbb_bq->findText(bed.ward, Qt::MatchExactly);
    cbb_bq->setCurrentIndex(ward);
    if (ward < 0)
        cbb_bq->setEditText(QString());
    edt_cjr->setText(bed.creator);
    edt_cjrq->setText(bed.created);
    edt_zhxgr->setText(bed.modifier);
    edt_zhxgrq->setText(bed.modified);
}

void Tfm_CwSet::clearPanel()
{
    for (QLineEdit *e : {edt_cwh, edt_dz, edt_cjr, edt_cjrq, edt_zhxgr, edt_zhxgrq})
        e->clear();
    cbb_bq->setCurrentIndex(-1);
    cbb_bq->setEditText(QString());
    mmo_bz->clear();
}

// m_adding is not touched here; suiButton1Click and suiButton2Click set it when they begin their
// kind of editing.
void Tfm_CwSet::setEditing(bool editing)
{
    m_editing = editing;
    suiButton1->setEnabled(!editing);
    suiButton2->setEnabled(!editing);
    suiButton5->setEnabled(!editing);
    suiButton6->setEnabled(!editing);
    suiButton3->setEnabled(editing);
    suiButton4->setEnabled(editing);
}

// The record number, ward code and times stay empty: the store gets the number and time as
// arguments or makes them itself, and looks up the code by ward name. The creator is filled in
// both cases, though only Add writes it.
BedStore::Row Tfm_CwSet::panelRow() const
{
    BedStore::Row row;
    row.bed = edt_cwh->text();
    row.address = edt_dz->text();
    row.ward = cbb_bq->currentText();
    row.remark = mmo_bz->toPlainText();
    row.creator = m_userName;
    row.modifier = m_userName;
    return row;
}

void Tfm_CwSet::suiButton1Click()
{
    setEditing(true);
    // Clearing comes before the stamps are set, since it empties those fields too. The date shown
    // is a preview; the stored time is taken when the row is saved.
    clearPanel();
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    edt_cjr->setText(m_userName);
    edt_zhxgr->setText(m_userName);
    edt_cjrq->setText(today);
    edt_zhxgrq->setText(today);
    edt_cwh->setFocus();
    m_adding = true;
}

void Tfm_CwSet::suiButton2Click()
{
    const int row = currentRow();
    if (row < 0)
        return;
    // The panel may be blank although a row is current, as after a save, so it is filled again
    // from m_rows before editing starts.
    fillPanel(row);
    edt_cwh->setFocus();
    setEditing(true);
    m_adding = false;
}

void Tfm_CwSet::suiButton3Click()
{
    const QString now = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // Missing is the starting value so that a change without a current row is reported as a bed
    // that no longer exists.
    BedStore::Result result = BedStore::Result::Missing;
    if (m_adding) {
        result = m_store.Add(panelRow(), now);
    } else if (const int row = currentRow(); row >= 0) {
        // The bed is the row current at this moment.
        result = m_store.Change(m_rows[row].number, panelRow(), now);
    }
    // Each refusal returns before the panel is cleared and with editing still on, so the typed
    // values can be corrected and saved again.
    switch (result) {
    case BedStore::Result::Saved:
        break;
    case BedStore::Result::NoBed:
        CEmrError::ShowError(kPrompt, QStringLiteral("床位号不能为空！"));
        return;
    case BedStore::Result::NoWard:
        CEmrError::ShowError(kPrompt, QStringLiteral("病区名称不能为空！"));
        return;
    case BedStore::Result::BedTaken:
        CEmrError::ShowError(kPrompt, QStringLiteral("该床位号已存在,请返回更改！"));
        return;
    case BedStore::Result::Missing:
        CEmrError::ShowError(kPrompt, QStringLiteral("保存失败！该床位已不存在。"));
        return;
    case BedStore::Result::Failed:
        CEmrError::ShowError(kPrompt, QStringLiteral("保存失败！") + m_store.LastError());
        return;
    }
    // The order matters: readRows makes the first row current and thereby fills the panel, so
    // clearing first would leave that row's values in it.
    readRows();
    clearPanel();
    setEditing(false);
}

void Tfm_CwSet::suiButton5Click()
{
    const int row = currentRow();
    // Without a current row the question is not asked at all.
    if (row < 0 || !CEmrError::Confirm(kPrompt, QStringLiteral("您是否真的要删除!")))
        return;
    // Missing counts as a failure here as well: a bed that another seat has already removed is
    // reported, and the grid is not read again.
    if (m_store.Remove(m_rows[row].number) != BedStore::Result::Saved) {
        CEmrError::ShowError(kPrompt, QStringLiteral("删除失败！") + m_store.LastError());
        return;
    }
    readRows();
    setEditing(false);
}
