/*
 * Maintains the list of writing time limits on one tab and displays the archiving limit on
 * another. The constructor builds both pages, loads the first and only then listens for tab
 * changes, which reload the page being shown. Database work goes through m_store; m_limits keeps
 * the rows last read, in grid order, so that a grid row leads back to its code. Saving goes from
 * the input checks through ItemHeld to AddLimit, and both adding and deleting end in readLimits to
 * bring the grid and m_limits back in step with the table.
 */
#include "admindesk/settings/Frm_timecontrol.h"

#include "core/access/cemrerror.h"
#include "core/datamodule/tdmod.h"
#include "core/ui/namedwidget.h"

#include <QComboBox>
#include <QDoubleValidator>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Shared by the validator and the check in suiButton1Click, so typing and saving keep to the same
// upper bound.
constexpr double kLargestLimit = 9999.99;

// Makes an edit for hours with at most two decimals, starting at "0.00". The edit owns its
// validator.
QLineEdit *hoursEdit(QWidget *parent, const QString &name)
{
    auto *edit = makeNamed<QLineEdit>(parent, name, QStringLiteral("0.00"));
    auto *validator = new QDoubleValidator(0, kLargestLimit, 2, edit);
    // Standard notation keeps out exponent forms such as "1e3", which the default scientific
    // notation would accept.
    validator->setNotation(QDoubleValidator::StandardNotation);
    // The C locale fixes the decimal point as "." whatever the system's regional settings;
    // suiButton1Click parses with the same locale, and the two must stay alike.
    validator->setLocale(QLocale::c());
    edit->setValidator(validator);
    return edit;
}

// The returned row has no parent yet; the form layout it is added to takes it over.
QHBoxLayout *withSuffix(QWidget *edit, QLabel *suffix)
{
    auto *row = new QHBoxLayout;
    row->addWidget(edit, 1);
    row->addWidget(suffix);
    return row;
}

} // namespace

// Relies on the global DMod, which must be set up before the dialog is created.
Tfm_timecontrol::Tfm_timecontrol(QWidget *owner) : Tfm_timecontrol(owner, *DMod) {}

Tfm_timecontrol::Tfm_timecontrol(QWidget *owner, TDMod &module) : QDialog(owner), m_store(module)
{
    setObjectName(QStringLiteral("fm_timecontrol"));
    setWindowTitle(QStringLiteral("病历时限控制"));
    setMinimumSize(560, 400);
    suiPageControl1 = makeNamed<QTabWidget>(this, QStringLiteral("suiPageControl1"));
    // The limits page has to be added first: suiPageControl1Change recognises the archiving page
    // by tab index 1.
    buildLimitsPage();
    buildArchivingPage();
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(suiPageControl1);
    readLimits();
    readBusinessItems();
    // Connected last because adding the first tab already emits currentChanged; connected earlier,
    // the slot would query the database while the pages are still being built.
    connect(suiPageControl1, &QTabWidget::currentChanged, this, &Tfm_timecontrol::suiPageControl1Change);
}

void Tfm_timecontrol::buildLimitsPage()
{
    suiTabSheet1 = makeNamed<QWidget>(suiPageControl1, QStringLiteral("suiTabSheet1"));
    DBGridEh1 = makeNamed<QTableWidget>(suiTabSheet1, QStringLiteral("DBGridEh1"));
    DBGridEh1->setColumnCount(3);
    DBGridEh1->setHorizontalHeaderLabels({QStringLiteral("项目名称"), QStringLiteral("事件"), QStringLiteral("时限")});
    DBGridEh1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGridEh1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGridEh1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridEh1->verticalHeader()->hide();
    DBGridEh1->horizontalHeader()->setStretchLastSection(true);
    DBGridEh1->setColumnWidth(0, 200);
    DBGridEh1->setColumnWidth(1, 120);

    Panel3 = makeNamed<QWidget>(suiTabSheet1, QStringLiteral("Panel3"));
    DBLookupComboBox1 = makeNamed<QComboBox>(Panel3, QStringLiteral("DBLookupComboBox1"));
    DBLookupComboBox1->setMinimumWidth(160);
    adv_sx = hoursEdit(Panel3, QStringLiteral("adv_sx"));
    cb_event = makeNamed<QComboBox>(Panel3, QStringLiteral("cb_event"));
    // The chosen text itself is stored as the limit's event, so rewording an entry changes what
    // new rows contain while existing rows keep the old wording.
    cb_event->addItems({QStringLiteral("入院之后"), QStringLiteral("出院之后")});
    cb_event->setCurrentIndex(0);
    auto *fields = new QFormLayout(Panel3);
    fields->addRow(QStringLiteral("项目名称"), DBLookupComboBox1);
    fields->addRow(QStringLiteral("时限"), withSuffix(adv_sx, new QLabel(QStringLiteral("/时"), Panel3)));
    fields->addRow(QStringLiteral("事件"), cb_event);

    suiButton1 = makeNamed<QPushButton>(suiTabSheet1, QStringLiteral("suiButton1"), QStringLiteral("保存"));
    suiButton2 = makeNamed<QPushButton>(suiTabSheet1, QStringLiteral("suiButton2"), QStringLiteral("删除"));
    suiButton5 = makeNamed<QPushButton>(suiTabSheet1, QStringLiteral("suiButton5"), QStringLiteral("退出"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton *button : {suiButton1, suiButton2, suiButton5}) {
        // Push buttons in a dialog are auto-default, so Enter in the hours edit could press one of
        // them; switching this off means a save or delete takes a deliberate click.
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    auto *page = new QVBoxLayout(suiTabSheet1);
    page->addWidget(DBGridEh1, 1);
    page->addWidget(Panel3);
    page->addLayout(buttons);
    suiPageControl1->addTab(suiTabSheet1, QStringLiteral("病历书写时限控制"));
    connect(suiButton1, &QPushButton::clicked, this, &Tfm_timecontrol::suiButton1Click);
    connect(suiButton2, &QPushButton::clicked, this, &Tfm_timecontrol::suiButton2Click);
    connect(suiButton5, &QPushButton::clicked, this, &QDialog::reject);
}

// The archiving limit is shown only: its edit and buttons take no input.
void Tfm_timecontrol::buildArchivingPage()
{
    suiTabSheet2 = makeNamed<QWidget>(suiPageControl1, QStringLiteral("suiTabSheet2"));
    AdvEdit1 = hoursEdit(suiTabSheet2, QStringLiteral("AdvEdit1"));
    suiButton3 = makeNamed<QPushButton>(suiTabSheet2, QStringLiteral("suiButton3"), QStringLiteral("确定"));
    suiButton4 = makeNamed<QPushButton>(suiTabSheet2, QStringLiteral("suiButton4"), QStringLiteral("退出"));
    for (QWidget *control : std::initializer_list<QWidget *>{AdvEdit1, suiButton3, suiButton4})
        control->setEnabled(false);
    auto *fields = new QFormLayout;
    fields->addRow(QStringLiteral("时限"), withSuffix(AdvEdit1, new QLabel(QStringLiteral("(单位：时)"), suiTabSheet2)));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(suiButton3);
    buttons->addWidget(suiButton4);
    auto *page = new QVBoxLayout(suiTabSheet2);
    page->addLayout(fields);
    page->addStretch(1);
    page->addLayout(buttons);
    suiPageControl1->addTab(suiTabSheet2, QStringLiteral("病历归档时限控制"));
}

void Tfm_timecontrol::readLimits()
{
    m_limits = m_store.ReadLimits();
    // Sized before filling, since setItem needs a position inside the grid. Grid row n must stay
    // m_limits entry n, because suiButton2Click looks up the code by row number.
    DBGridEh1->setRowCount(int(m_limits.size()));
    for (int row = 0; row < m_limits.size(); ++row) {
        const TimeLimitStore::Limit &limit = m_limits.at(row);
        DBGridEh1->setItem(row, 0, new QTableWidgetItem(limit.item));
        DBGridEh1->setItem(row, 1, new QTableWidgetItem(limit.event));
        // Fixed at two decimals, so 24 shows as "24.00" and 1.5 as "1.50".
        DBGridEh1->setItem(row, 2, new QTableWidgetItem(QString::number(limit.hours, 'f', 2)));
    }
    // Each reload moves the selection back to the first row, also after a save or a delete.
    if (!m_limits.isEmpty())
        DBGridEh1->selectRow(0);
}

void Tfm_timecontrol::readBusinessItems()
{
    DBLookupComboBox1->clear();
    for (const TimeLimitStore::BusinessItem &item : m_store.ReadBusinessItems())
        DBLookupComboBox1->addItem(item.name, item.id);
    // Adding the first entry to an empty combo box selects it, so the choice is cleared after the
    // loop. suiButton1Click then refuses to save until the user picks an item.
    DBLookupComboBox1->setCurrentIndex(-1);
}

// "保存": a new limit for an item that has none yet.
void Tfm_timecontrol::suiButton1Click()
{
    const QString hoursText = adv_sx->text().trimmed();
    if (DBLookupComboBox1->currentIndex() < 0 || hoursText.isEmpty() || cb_event->currentIndex() < 0) {
        CEmrError::ShowError(QStringLiteral("错误："), QStringLiteral("项目名称或时限不能为空！"));
        return;
    }
    bool number = false;
    const double hours = QLocale::c().toDouble(hoursText, &number);
    // The validator lets unfinished text such as a lone "." stay in the edit, so the number is
    // checked again here. Both ends are allowed: 0 and 9999.99 pass.
    if (!number || hours < 0 || hours > kLargestLimit) {
        CEmrError::ShowError(QStringLiteral("错误："), QStringLiteral("时限必须是0到9999.99之间的数！"));
        return;
    }
    const TimeLimitStore::BusinessItem item{DBLookupComboBox1->currentData().toInt(),
                                            DBLookupComboBox1->currentText()};
    // ItemHeld also returns true when its query failed, so nothing is added on an uncertain
    // answer. An empty LastError means that the item really has a limit; otherwise the text tells
    // why the lookup failed.
    if (m_store.ItemHeld(item.name)) {
        if (m_store.LastError().isEmpty())
            CEmrError::ShowError(QStringLiteral("错误："), QStringLiteral("该项目名称已存在，请先删除该记录再重新设置"));
        else
            CEmrError::ShowError(QStringLiteral("提示："), QStringLiteral("保存失败！") + m_store.LastError());
        return;
    }
    // AddLimit returns the new row's code, and an empty one signals failure. The inputs are left
    // as they are, so the user can try again.
    if (m_store.AddLimit(item, hours, cb_event->currentText()).isEmpty()) {
        CEmrError::ShowError(QStringLiteral("提示："), QStringLiteral("保存失败！") + m_store.LastError());
        return;
    }
    readLimits();
}

// "删除": the selected limit, after a question.
void Tfm_timecontrol::suiButton2Click()
{
    if (!CEmrError::Confirm(QStringLiteral("提示"), QStringLiteral("您是否真的要删除!")))
        return;
    // Keeps the lookup below inside the list: with no limits there is no entry 0 to fall back on.
    if (m_limits.isEmpty()) {
        CEmrError::ShowError(QStringLiteral("提示"), QStringLiteral("请选择你要删除的记录！"));
        return;
    }
    // currentRow is -1 when no cell is current; qMax turns that into 0, the row readLimits
    // selects.
    const int row = qMax(0, DBGridEh1->currentRow());
    if (!m_store.DeleteLimit(m_limits.at(row).bh))
        CEmrError::ShowError(QStringLiteral("提示："), QStringLiteral("删除失败！") + m_store.LastError());
    // Runs after a failed delete too, so the grid shows what the table holds now.
    readLimits();
}

// Returning to the limits page reads the limits and the items anew, which also clears the chosen
// item; the hours and the event keep their values.
void Tfm_timecontrol::suiPageControl1Change(int page)
{
    if (page == 1) {
        // The text is empty when no archiving limit is stored, and it then replaces the initial
        // "0.00".
        AdvEdit1->setText(m_store.ArchivingLimit());
    } else {
        readLimits();
        readBusinessItems();
    }
}
