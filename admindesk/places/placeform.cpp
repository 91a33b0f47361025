/*
 * One form for two catalogues, departments and wards; the kind given to the constructor decides
 * titles, columns and whether there is a ward box. The row being shown or edited is held in
 * m_pending: showPending copies it to the panel, and panelRow lays the typed fields over it for
 * saving. m_state separates browsing, inserting and editing and controls which fields and buttons
 * are live. m_originalCode keeps the code a row had when editing began, so the code itself can be
 * changed. Grid rows and m_rows share their order.
 */
#include "admindesk/places/placeform.h"

#include "core/widgets/textrowsmodel.h"
#include "admindesk/places/placelayout.h"

#include "core/access/cemrerror.h"
#include "core/access/cperson.h"
#include "core/datamodule/tdmod.h"
#include "core/ui/formparts.h"
#include "platform/messageservice.h"

#include <QComboBox>
#include <QDateTime>
#include <QFormLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTreeView>

namespace {

const QString kPrompt = QStringLiteral("提示");
const QString kTimeFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

// A time that was never set shows as an empty field.
QString timeText(const QDateTime &value)
{
    return value.isValid() ? value.toString(kTimeFormat) : QString();
}

// The current time to the second, as the columns keep it.
QDateTime now()
{
    const QDateTime current = QDateTime::currentDateTime();
    // Taking off the milliseconds turns 10:15:30.482 into 10:15:30.000, so the value in memory is
    // the same as the text shown for it.
    return current.addMSecs(-current.time().msec());
}

}

PlaceForm::PlaceForm(QWidget *owner, PlaceStore::Kind kind)
    : QDialog(owner), m_kind(kind), m_store(*DMod->DataBase, kind), m_userName(DMod->Person->Name)
{
    const bool department = kind == PlaceStore::Kind::Department;
    setObjectName(department ? QStringLiteral("fm_KsSet") : QStringLiteral("fm_BqSet"));
    setWindowTitle(department ? QStringLiteral("科室设置") : QStringLiteral("病区设置"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    edt_bh = makeField(this, "edt_bh", 50);
    edt_mc = makeField(this, "edt_mc", 200);
    edt_dz = makeField(this, "edt_dz", 200);
    edt_cjr = makeField(this, "edt_cjr", 0, true);
    edt_cjrq = makeField(this, "edt_cjrq", 0, true);
    edt_zhxgr = makeField(this, "edt_zhxgr", 0, true);
    edt_zhxgrq = makeField(this, "edt_zhxgrq", 0, true);
    auto *fields = new QFormLayout;
    fields->addRow(department ? QStringLiteral("科室编号") : QStringLiteral("病区编号"), edt_bh);
    fields->addRow(department ? QStringLiteral("科室名称") : QStringLiteral("病区名称"), edt_mc);
    // Only the department form builds the ward box. The later tests of cbb_bq rely on the pointer
    // being null in the ward form.
    if (department) {
        cbb_bq = makeNamed<QComboBox>(this, QStringLiteral("cbb_bq"));
        m_wards = new QStandardItemModel(0, 2, this);
        m_wards->setHorizontalHeaderLabels({QStringLiteral("病区编号"), QStringLiteral("病区名称")});
        QVector<PlaceStore::Row> wards;
        // A short-lived store of the other kind reads the wards. This happens once, so a ward
        // added while the form is open is not offered until the form is opened again.
        PlaceStore(*DMod->DataBase, PlaceStore::Kind::Ward).Rows(&wards);
        for (const PlaceStore::Row &ward : wards)
            m_wards->appendRow({new QStandardItem(ward.code), new QStandardItem(ward.name)});
        auto *view = new QTreeView(cbb_bq);
        view->setRootIsDecorated(false);
        view->setMinimumWidth(260);
        cbb_bq->setModel(m_wards);
        cbb_bq->setView(view);
        // The popup lists code and name side by side, but the closed box shows column 1, the name.
        // Column 0 is the one that showPending searches.
        cbb_bq->setModelColumn(1);
        fields->addRow(QStringLiteral("病         区"), cbb_bq);
        // The signal activated comes from a choice by the user and not from setCurrentIndex, so
        // showing a row does not write back into m_pending.
        connect(cbb_bq, QOverload<int>::of(&QComboBox::activated), this, [this](int row) {
            // The view and warddesk read the department's ward name: both columns follow the choice.
            m_pending.wardCode = m_wards->item(row, 0)->text();
            m_pending.wardName = m_wards->item(row, 1)->text();
        });
    }
    fields->addRow(QStringLiteral("地    址"), edt_dz);
    fields->addRow(QStringLiteral("创建人"), edt_cjr);
    fields->addRow(QStringLiteral("创建日期"), edt_cjrq);
    fields->addRow(QStringLiteral("最后修改人"), edt_zhxgr);
    fields->addRow(QStringLiteral("最后修改日期"), edt_zhxgrq);

    DBGrid1 = makeRowGrid(this, QStringLiteral("DBGrid1"));
    QStringList headers;
    if (department)
        headers << QStringLiteral("科室编号") << QStringLiteral("科室名称") << QStringLiteral("病区名称");
    else
        headers << QStringLiteral("病区编号") << QStringLiteral("病区名称");
    headers << QStringLiteral("地址") << QStringLiteral("创建人") << QStringLiteral("创建日期")
            << QStringLiteral("最后修改人") << QStringLiteral("最后修改日期") << QStringLiteral("备注");
    m_model = new TextRowsModel(headers, this);
    DBGrid1->setModel(m_model);

    std::tie(suiButton1, suiButton2, suiButton3, suiButton4, suiButton5, suiButton6) =
        LayOutPlaceForm(this, fields, DBGrid1);
    resize(900, 480);

    connect(suiButton1, &QPushButton::clicked, this, &PlaceForm::suiButton1Click);
    connect(suiButton2, &QPushButton::clicked, this, &PlaceForm::suiButton2Click);
    connect(suiButton3, &QPushButton::clicked, this, &PlaceForm::suiButton3Click);
    connect(suiButton4, &QPushButton::clicked, this, &PlaceForm::suiButton4Click);
    connect(suiButton5, &QPushButton::clicked, this, &PlaceForm::suiButton5Click);
    // While a row is inserted or edited, moving in the grid must not load another row, because
    // that would replace m_pending and lose the ward and stamps held there.
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                if (m_state == State::Browsing)
                    showRow(current.row());
            });
    readRows();
    setState(State::Browsing);
}

// Reads the rows anew and stands on the first.
void PlaceForm::readRows()
{
    m_store.Rows(&m_rows);
    const bool department = m_kind == PlaceStore::Kind::Department;
    QVector<QStringList> cells;
    for (const PlaceStore::Row &row : m_rows) {
        QStringList line{row.code, row.name};
        // The ward name is an extra third column for departments, matching the headings chosen in
        // the constructor; without it all later cells would stand one column too far left.
        if (department)
            line << row.wardName;
        line << row.address << row.creator << timeText(row.created) << row.modifier << timeText(row.modified)
             << row.remark;
        cells.append(line);
    }
    m_model->SetRows(std::move(cells));
    DBGrid1->resizeColumnsToContents();
    if (!m_rows.isEmpty())
        DBGrid1->setCurrentIndex(m_model->index(0, 0));
    // Called directly as well, since the signal shows nothing when the table is empty or the form
    // is not browsing. The -1 empties the panel.
    showRow(m_rows.isEmpty() ? -1 : 0);
}

// Any row outside m_rows, such as the -1 of an invalid index, gives a blank row, so the panel does
// not keep values of a row that is gone.
void PlaceForm::showRow(int row)
{
    m_pending = row >= 0 && row < m_rows.size() ? m_rows[row] : PlaceStore::Row();
    showPending();
}

void PlaceForm::showPending()
{
    edt_bh->setText(m_pending.code);
    edt_mc->setText(m_pending.name);
    edt_dz->setText(m_pending.address);
    edt_cjr->setText(m_pending.creator);
    edt_cjrq->setText(timeText(m_pending.created));
    edt_zhxgr->setText(m_pending.modifier);
    edt_zhxgrq->setText(timeText(m_pending.modified));
    if (cbb_bq) {
        int chosen = -1;
        // The ward is found by its code, not its name. An empty code skips the search and leaves
        // nothing chosen, as does a code that is no longer in the list.
        for (int row = 0; row < m_wards->rowCount() && !m_pending.wardCode.isEmpty(); ++row)
            if (m_wards->item(row, 0)->text() == m_pending.wardCode) {
                chosen = row;
                break;
            }
        cbb_bq->setCurrentIndex(chosen);
    }
}

// Starts from m_pending because the stamps, the ward and the remark are not read from text fields;
// built from the fields alone, the row would lose them. m_pending stays unchanged, so a refused
// save can be repeated.
PlaceStore::Row PlaceForm::panelRow() const
{
    PlaceStore::Row row = m_pending;
    row.code = edt_bh->text();
    row.name = edt_mc->text();
    row.address = edt_dz->text();
    return row;
}

void PlaceForm::setState(State state)
{
    m_state = state;
    const bool browsing = state == State::Browsing;
    suiButton1->setEnabled(browsing);
    suiButton2->setEnabled(browsing);
    suiButton3->setEnabled(!browsing);
    suiButton4->setEnabled(!browsing);
    // Deleting stays possible in every state: suiButton5Click drops a new row and removes the
    // original of an edited one.
    suiButton5->setEnabled(true);
    for (QLineEdit *e : {edt_bh, edt_mc, edt_dz})
        e->setReadOnly(browsing);
    if (cbb_bq)
        cbb_bq->setEnabled(!browsing);
}

void PlaceForm::beginNew()
{
    m_pending = PlaceStore::Row();
    m_pending.creator = m_userName;
    m_pending.created = now();
    // An empty original code is what tells the store's Save that this row is new. The modifier and
    // its time stay blank until the row is edited later.
    m_originalCode.clear();
    showPending();
    setState(State::Inserting);
    edt_bh->setFocus();
}

void PlaceForm::suiButton1Click()
{
    // The department grid waits while a new row is begun.
    if (m_kind == PlaceStore::Kind::Department)
        DBGrid1->setEnabled(false);
    beginNew();
}

void PlaceForm::suiButton2Click()
{
    DBGrid1->setEnabled(true);
    const int row = DBGrid1->currentIndex().row();
    // With no row to change, the button starts a new one instead.
    if (m_rows.isEmpty() || row < 0) {
        beginNew();
        return;
    }
    m_pending = m_rows[row];
    // Kept apart from the panel: if "03" is retyped as "05", Save gets a row with code "05" and
    // the original code "03" to find it by.
    m_originalCode = m_pending.code;
    m_pending.modifier = m_userName;
    // The time is taken when editing begins, not when the row is saved, and is shown in the panel
    // right away.
    m_pending.modified = now();
    showPending();
    setState(State::Editing);
    edt_bh->setFocus();
}

void PlaceForm::suiButton3Click()
{
    const PlaceStore::Row row = panelRow();
    // Trimming serves the test alone; the row goes to the store as typed.
    if (row.code.trimmed().isEmpty()) {
        CEmrError::ShowError(kPrompt, m_kind == PlaceStore::Kind::Department ? QStringLiteral("科室编号不能为空！")
                                                                             : QStringLiteral("病区编号不能为空！"));
        return;
    }
    // A refused row stays in the panel for correction or "取消".
    if (!m_store.Save(row, m_originalCode)) {
        CEmrError::ShowError(kPrompt, m_store.LastError());
        return;
    }
    DBGrid1->setEnabled(true);
    // Browsing is set before the rows are read, so that the grid's signal is followed again when
    // readRows makes the first row current.
    setState(State::Browsing);
    readRows();
}

void PlaceForm::suiButton4Click()
{
    DBGrid1->setEnabled(true);
    setState(State::Browsing);
    // Loads the stored row from m_rows again, which discards everything typed. The table is not
    // read.
    showRow(DBGrid1->currentIndex().row());
}

void PlaceForm::suiButton5Click()
{
    DBGrid1->setEnabled(true);
    const bool department = m_kind == PlaceStore::Kind::Department;
    // The question depends on the kind of form and is asked in every state, even for a new row
    // that was never saved.
    if (department) {
        if (!CEmrError::Confirm(kPrompt, QStringLiteral("您是否真的要删除!")))
            return;
    } else {
        MessageRequest question;
        question.caption = kPrompt;
        question.text = QStringLiteral("确定删除记录");
        question.icon = MessageIcon::Warning;
        question.buttons = {MessageButton::Ok, MessageButton::Cancel};
        if (MessageService::ask(question) != MessageButton::Ok)
            return;
    }
    // A row only begun is dropped: nothing is in the table yet.
    if (m_state == State::Inserting) {
        setState(State::Browsing);
        showRow(DBGrid1->currentIndex().row());
        return;
    }
    // In editing, the row to remove is the one editing began with. The grid may have moved on
    // since and the code in the panel may have been retyped, so neither is used; -1 just marks the
    // grid row as not needed.
    const int row = m_state == State::Editing ? -1 : DBGrid1->currentIndex().row();
    const QString code = m_state == State::Editing ? m_originalCode
                                                   : (row >= 0 && row < m_rows.size() ? m_rows[row].code : QString());
    if (code.isEmpty())
        return;
    // After a failed removal the state is kept, so a row being edited stays open with its typed
    // values.
    if (!m_store.Remove(code)) {
        CEmrError::ShowError(kPrompt, m_store.LastError());
        return;
    }
    setState(State::Browsing);
    readRows();
}
