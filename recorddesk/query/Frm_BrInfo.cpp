/*
 * Lists patients by filter and makes the selected row the program's current admission. The fields
 * are gathered by ShownFilter and handed to RunQuery, which fills the model and selects a row; the
 * row change then runs qry1AfterScroll, which writes the row into the shared module and emits
 * admissionChanged. FollowAdmission goes the other way, moving the selection to an admission
 * chosen elsewhere without announcing it again. The audit action works on the admission in the
 * module.
 */
#include "recorddesk/query/Frm_BrInfo.h"

#include "recorddesk/query/admissionstate.h"
#include "recorddesk/query/brinfomodel.h"

#include "core/access/cemrerror.h"
#include "core/datamodule/tdmod.h"
#include "core/db/tdatabase.h"
#include "core/ui/namedwidget.h"
#include "core/widgets/textcelldelegate.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Stands for "no date". It is also the minimum of the date fields, and a QDateEdit shows its
// special text exactly at the minimum, so the two must stay the same value.
const QDate kNoDate(1900, 1, 1);

QDateEdit *dateField(QWidget *parent, const QString &name)
{
    auto *edit = makeNamed<QDateEdit>(parent, name);
    edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    edit->setMinimumDate(kNoDate);
    // A single blank, because an empty text would switch the special value off and show
    // 1900-01-01.
    edit->setSpecialValueText(QStringLiteral(" "));
    edit->setCalendarPopup(true);
    edit->setDate(kNoDate);
    edit->setMinimumWidth(110);
    return edit;
}

QComboBox *choiceField(QWidget *parent, const QString &name)
{
    auto *box = makeNamed<QComboBox>(parent, name);
    box->setMinimumWidth(110);
    return box;
}

// Turns the placeholder into an invalid QDate: 1900-01-01 gives no date, 2024-05-01 gives itself.
QDate dateOf(const QDateEdit *edit)
{
    return edit->date() == kNoDate ? QDate() : edit->date();
}

} // namespace

// Builds the form in a fixed order: the filter bar first, since it creates the layout the grid
// joins, then the grid and its menu, and last the choices. No query for patients runs here, so the
// list starts without a selection made by this class.
Tfm_BrInfo::Tfm_BrInfo(QWidget *owner, TDMod &module)
    : QWidget(owner), m_module(module), m_db(*module.DataBase), m_model(new BrInfoModel(this))
{
    setObjectName(QStringLiteral("fm_BrInfo"));
    setWindowTitle(QStringLiteral("病人列表"));
    // Creates the QVBoxLayout that is fetched again below; without this call the cast there would
    // give null.
    buildFilterBar();

    DBGrid1 = makeNamed<QTableView>(this, QStringLiteral("DBGrid1"));
    DBGrid1->setModel(m_model);
    DBGrid1->setItemDelegate(new TextCellDelegate(DBGrid1));
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    DBGrid1->setWordWrap(false);
    // Fixed row heights and column widths: the grid never measures its tens of thousands of rows.
    DBGrid1->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    DBGrid1->verticalHeader()->setDefaultSectionSize(22);
    DBGrid1->verticalHeader()->hide();
    DBGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    // The given widths, widened where a caption would be clipped.
    const QFontMetrics captions(DBGrid1->horizontalHeader()->font());
    // A given width of 80 with a caption 90 pixels wide becomes 106, the 16 being room around the
    // text; a given width of 120 stays 120.
    for (int column = 0; column < BrInfoModel::ColumnCount; ++column)
        DBGrid1->setColumnWidth(
            column, qMax(BrInfoModel::ColumnWidth(column),
                         captions.horizontalAdvance(m_model->headerData(column, Qt::Horizontal).toString()) + 16));

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    N8 = PopupMenu1->addAction(QStringLiteral("审核"));
    N8->setObjectName(QStringLiteral("N8"));
    connect(N8, &QAction::triggered, this, &Tfm_BrInfo::N8Click);
    // The position comes in viewport coordinates, hence the mapping through the viewport and not
    // through the table itself.
    connect(DBGrid1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { PopupMenu1->popup(DBGrid1->viewport()->mapToGlobal(pos)); });
    // Must follow setModel, which installs a new selection model; a connection made earlier would
    // hang on the old one.
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                // Skipped when no row is current and while FollowAdmission moves the selection,
                // because the caller has then already set the module.
                if (current.isValid() && !m_following)
                    qry1AfterScroll(current.row());
            });

    auto *layout = qobject_cast<QVBoxLayout *>(this->layout());
    layout->addWidget(DBGrid1, 1);
    fillChoices();
}

// Places the nine fields three to a row and installs the form's main layout with the bar on top.
void Tfm_BrInfo::buildFilterBar()
{
    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("pnl_filter"));
    auto *grid = new QGridLayout(bar);
    grid->setContentsMargins(4, 4, 4, 4);
    AdvComboBox1 = choiceField(bar, QStringLiteral("AdvComboBox1"));
    AdvComboBox2 = choiceField(bar, QStringLiteral("AdvComboBox2"));
    AdvEdit1 = makeNamed<QLineEdit>(bar, QStringLiteral("AdvEdit1"));
    AdvEdit2 = makeNamed<QLineEdit>(bar, QStringLiteral("AdvEdit2"));
    AdvEdit3 = makeNamed<QLineEdit>(bar, QStringLiteral("AdvEdit3"));
    AdvComboBox6 = choiceField(bar, QStringLiteral("AdvComboBox6"));
    AdvComboBox7 = choiceField(bar, QStringLiteral("AdvComboBox7"));
    RzDateTimeEdit1 = dateField(bar, QStringLiteral("RzDateTimeEdit1"));
    RzDateTimeEdit2 = dateField(bar, QStringLiteral("RzDateTimeEdit2"));
    btn1 = makeNamed<QPushButton>(bar, QStringLiteral("btn1"), QStringLiteral("查询"));
    btn2 = makeNamed<QPushButton>(bar, QStringLiteral("btn2"), QStringLiteral("重置"));
    const struct {
        const char *caption;
        QWidget *field;
    } fields[] = {{"病区", AdvComboBox1}, {"科室", AdvComboBox2}, {"姓名", AdvEdit1},
                  {"病案号", AdvEdit2},   {"住院号", AdvEdit3},   {"状态", AdvComboBox6},
                  {"主治医生", AdvComboBox7}, {"入院时间", RzDateTimeEdit1}, {"出院时间", RzDateTimeEdit2}};
    int index = 0;
    for (const auto &f : fields) {
        // Each field takes two columns, one for the caption and one for the input: index 4 lands
        // in row 1 with its caption in column 2 and its input in column 3.
        const int row = index / 3;
        const int column = (index % 3) * 2;
        grid->addWidget(new QLabel(QString::fromUtf8(f.caption), bar), row, column, Qt::AlignRight);
        grid->addWidget(f.field, row, column + 1);
        ++index;
    }
    // The fields use columns 0 to 5, so the buttons go into column 6, and the empty column 7 takes
    // up spare width.
    grid->addWidget(btn1, 0, 6);
    grid->addWidget(btn2, 1, 6);
    grid->setColumnStretch(7, 1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    connect(btn1, &QPushButton::clicked, this, &Tfm_BrInfo::btn1Click);
    connect(btn2, &QPushButton::clicked, this, &Tfm_BrInfo::btn2Click);
}

// Every box gets a blank first entry that stands for "no restriction"; btn2Click relies on it
// being index 0.
void Tfm_BrInfo::fillChoices()
{
    const BrInfoChoices choices = BrInfoQuery::Choices(m_db);
    AdvComboBox1->addItem(QString());
    AdvComboBox1->addItems(choices.wards);
    AdvComboBox2->addItem(QString());
    // The department's name is shown and its second value kept as item data, which is what the
    // filter uses.
    for (const auto &department : choices.departments)
        AdvComboBox2->addItem(department.first, department.second);
    AdvComboBox6->addItems({QString(), QStringLiteral("出院未封存"), QStringLiteral("出院已封存"), QStringLiteral("在院")});
    AdvComboBox7->addItem(QString());
    AdvComboBox7->addItems(choices.doctors);
}

// Collects the fields as they stand, without trimming. The blank department entry has no data and
// so gives an empty text, like the other blank entries.
BrInfoFilter Tfm_BrInfo::ShownFilter() const
{
    BrInfoFilter f;
    f.department = AdvComboBox2->currentData().toString();
    f.ward = AdvComboBox1->currentText();
    f.name = AdvEdit1->text();
    f.caseNo = AdvEdit2->text();
    f.zhuYuanNo = AdvEdit3->text();
    f.state = AdvComboBox6->currentText();
    f.doctor = AdvComboBox7->currentText();
    f.admitted = dateOf(RzDateTimeEdit1);
    f.discharged = dateOf(RzDateTimeEdit2);
    return f;
}

// Replaces the rows and selects one, which makes that row the current admission. With keepCurrent
// the previous admission is selected again if it is still listed, otherwise the first row.
void Tfm_BrInfo::RunQuery(const BrInfoFilter &filter, bool keepCurrent)
{
    // Copied before the rows are replaced, because a row change on the way would let
    // qry1AfterScroll overwrite the module's values.
    const QString zhuYuanNo = m_module.ZhuYuanNo;
    const QString count = m_module.RuYuanCount;
    bool ok = false;
    QVector<BrInfoRow> rows = BrInfoQuery::Run(m_db, filter, &ok);
    m_model->SetRows(std::move(rows));
    // With no rows there is nothing to select, and the module keeps its admission.
    if (m_model->rowCount() == 0)
        return;
    int row = keepCurrent ? m_model->RowOf(zhuYuanNo, count) : -1;
    if (row < 0)
        row = 0;
    // Selecting the row triggers qry1AfterScroll through the selection model, so the module isn't
    // set here.
    DBGrid1->setCurrentIndex(m_model->index(row, 0));
}

// Moves the selection to the given admission; if it isn't among the loaded rows, the selection
// stays where it is.
void Tfm_BrInfo::FollowAdmission(const QString &zhuYuanNo, const QString &ruYuanCount)
{
    const int row = m_model->RowOf(zhuYuanNo, ruYuanCount);
    if (row < 0)
        return;
    // Set just around the move. Left on, it would stop later row changes from reaching the module.
    m_following = true;
    // Keeps the current column, so the grid doesn't jump sideways; column 0 is used when nothing
    // was selected.
    DBGrid1->setCurrentIndex(m_model->index(row, DBGrid1->currentIndex().isValid() ? DBGrid1->currentIndex().column() : 0));
    m_following = false;
}

void Tfm_BrInfo::btn1Click()
{
    RunQuery(ShownFilter(), true);
}

// Resets the fields but runs no query: the old rows stay until the user searches again.
void Tfm_BrInfo::btn2Click()
{
    for (QComboBox *box : {AdvComboBox1, AdvComboBox2, AdvComboBox6, AdvComboBox7})
        box->setCurrentIndex(0);
    for (QLineEdit *edit : {AdvEdit1, AdvEdit2, AdvEdit3})
        edit->clear();
    for (QDateEdit *edit : {RzDateTimeEdit1, RzDateTimeEdit2})
        edit->setDate(kNoDate);
}

// The row must exist in the model. All module fields are written before the signal, so that
// receivers already find the new admission there.
void Tfm_BrInfo::qry1AfterScroll(int row)
{
    const BrInfoRow &r = m_model->Rows().at(row);
    m_module.ZhuYuanNo = r.zhuYuanNo;
    m_module.PeopleName = r.name;
    m_module.ZhuZhiYiShengName = r.doctor;
    m_module.RuYuanCount = r.ruYuanCount;
    emit admissionChanged();
}

// Audits the current admission: checks its state, asks the user, then audits and reports the
// outcome.
void Tfm_BrInfo::N8Click()
{
    // Local copies, so that the admission checked, confirmed and audited is the same one even if
    // the module changes while a dialog is open.
    const QString zhuYuanNo = m_module.ZhuYuanNo;
    const QString count = m_module.RuYuanCount;
    if (zhuYuanNo.isEmpty()) {
        CEmrError::ShowError(QStringLiteral("错误："), QStringLiteral("请先选择病人！"));
        return;
    }
    const AdmissionState::State state = AdmissionState::Read(m_db, zhuYuanNo, count);
    if (state.failed)
        return;
    // Tested before asking, to spare the user a pointless confirmation.
    if (state.audited) {
        CEmrError::ShowError(QStringLiteral("提示"), QStringLiteral("该记录已经审核！"));
        return;
    }
    if (!CEmrError::Confirm(QStringLiteral("提示"), QStringLiteral("是否审核？")))
        return;
    // The state may have changed since it was read, for instance while the question was open, so
    // "already audited" is handled here a second time.
    switch (AdmissionState::Audit(m_db, zhuYuanNo, count)) {
    case AdmissionState::Outcome::Done:
        CEmrError::ShowDone(QStringLiteral("提示"), QStringLiteral("审核成功！"));
        // Reloads with the fields' present filter. If the audited admission no longer matches it,
        // the first row becomes current instead.
        btn1Click();
        break;
    case AdmissionState::Outcome::AlreadyAudited:
        CEmrError::ShowError(QStringLiteral("提示"), QStringLiteral("该记录已经审核！"));
        break;
    default:
        CEmrError::ShowError(QStringLiteral("错误："), QStringLiteral("操作失败"));
        break;
    }
}
