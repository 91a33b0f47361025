/*
 * Shows the patients as a grid of bed cards under a tool bar whose filters and action buttons
 * depend on m_settings. A query runs from the filter widgets through readFilter and
 * PatientListQuery into m_rows, which FillListView may re-sort by bed before it resets the model.
 * Clicking a card copies that row into the shared m_module, and the action buttons work on the
 * patient held there, not on the view's selection. Each action on an existing patient first calls
 * requirePatient, then checks the user's right. After a successful change the list is queried
 * again, and deletion, discharge, its reversal and transfer also clear the current patient number.
 */
#include "patients/Frm_BrList.h"

#include "patients/Frm_BrDj.h"
#include "patients/Frm_ZhuangKe.h"
#include "core/access/cemrerror.h"
#include "platform/messageservice.h"
#include "core/access/cperson.h"
#include "patients/admissionactions.h"
#include "patients/bedcarddelegate.h"
#include "patients/bedcardmodel.h"
#include "patients/dischargetime.h"
#include "patients/Frm_brdcr.h"
#include "patients/his/Frm_BrDR.h"
#include "patients/his/hisdischarge.h"
#include "patients/his/hispatientinterface.h"
#include "core/profile/programprofile.h"
#include "core/access/rights.h"
#include "core/db/tdatabase.h"
#include "core/datamodule/tdmod.h"
#include "core/access/temrrz.h"
#include "core/db/tquery.h"
#include "core/ui/namedwidget.h"
#include "core/widgets/optionaldateedit.h"

#include <QAction>
#include <QComboBox>
#include <QDateTime>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Serves both as the caption of the "no restriction" entry and as the text readFilter hands on
// when that entry is chosen, so the lists and the query have to agree on it.
const QString all = QStringLiteral("全部");
const QString error = QStringLiteral("错误：");
const QString hint = QStringLiteral("提示：");

// A tool-bar button never narrower than its longest caption (one that changes with the current
// patient names the longer one), so that a narrow screen squeezes no caption; no wider either, so
// that the row fits beside the record list on a screen 1024 pixels wide.
QPushButton *button(QWidget *parent, const char *name, const QString &caption, const QString &longest = QString())
{
    // Built with the longest caption first because sizeHint measures the current text. Setting the
    // real caption before the minimum width is taken would let "病人出院" fix a width too small for
    // "病人反出院".
    auto *b = makeNamed<QPushButton>(parent, QString::fromLatin1(name), longest.isEmpty() ? caption : longest);
    b->setAutoDefault(false);
    b->setMinimumSize(b->sizeHint().width(), 29);
    b->setText(caption);
    return b;
}

QLineEdit *edit(QWidget *parent, const char *name, int width = 64)
{
    auto *e = makeNamed<QLineEdit>(parent, QString::fromLatin1(name));
    e->setMinimumWidth(width);
    return e;
}

QComboBox *combo(QWidget *parent, const char *name, bool editable = false)
{
    auto *c = makeNamed<QComboBox>(parent, QString::fromLatin1(name));
    c->setEditable(editable);
    c->setMinimumWidth(80);
    return c;
}


void addLabelled(QHBoxLayout *row, QWidget *parent, const QString &label, QWidget *field)
{
    row->addWidget(new QLabel(label, parent));
    row->addWidget(field);
}

} // namespace

// Dereferences the module's Person without a test, so it has to be set before this widget is
// constructed with advanced filters and before any query runs.
CPerson &Tfm_BrList::person() const
{
    return *m_module.Person;
}

// Built anew on each call from the module's present state, with this program's profile added, so a
// dialog gets the patient and admission that are current at the moment it opens.
DocumentContext Tfm_BrList::context() const
{
    DocumentContext made = TDMod::DocumentContextOf(&m_module);
    made.profile = &m_profile;
    return made;
}

Tfm_BrList::Tfm_BrList(QWidget *owner, TDMod &module, const ProgramProfile &profile)
    : QWidget(owner), m_module(module), m_profile(profile), m_settings(profile.patientList)
{
    setObjectName(QStringLiteral("fm_BrList"));
    setWindowTitle(QStringLiteral("病人列表"));
    // Has to come before buildForm: the buttons and the count label measure their captions while
    // being built, using the font they inherit from this widget.
    setFont(BedCardDelegate::CardFont());
    if (TEmrRz *log = TEmrRz::current())
        log->SetModule(QStringLiteral("患者管理"));
    buildForm();
    if (m_settings.advancedFilters) {
        fillDoctorLists(person().DeptNo);
        // Index 0 is the "全部" entry, so only an index above 0 means the user was found among the
        // department's doctors. The list then starts limited to the user's own patients, with the
        // card number selected to match. Otherwise both boxes start blank. With doctorByName the
        // lists are empty and only the edit texts are set.
        const int own = cb_doc->findText(person().Name);
        if (m_settings.doctorByName) {
            cb_doc->setEditText(all);
            ComboBox2->setEditText(QString());
        } else if (own > 0) {
            cb_doc->setCurrentIndex(own);
            ComboBox2->setCurrentIndex(ComboBox2->findText(person().GZKH));
        } else {
            cb_doc->setCurrentIndex(-1);
            ComboBox2->setCurrentIndex(-1);
            ComboBox2->setEditText(QString());
        }
    }
    // Uses cb_kb and cb_ksid, which buildAdvancedPanel creates, so a profile with departmentLists
    // needs advancedFilters as well.
    if (m_settings.departmentLists)
        fillDepartmentLists();
}

Tfm_BrList::~Tfm_BrList() = default;

// Builds the bars before the list and its model. Nothing connected in the bars may therefore fire
// a query during construction, because LoadPatients uses m_model.
void Tfm_BrList::buildForm()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(buildTopBar());
    if (m_settings.advancedFilters)
        layout->addWidget(buildAdvancedPanel());

    ListView1 = new QListView(this);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setViewMode(QListView::IconMode);
    ListView1->setMovement(QListView::Static);
    ListView1->setResizeMode(QListView::Adjust);
    // Lets the view measure one item and reuse the size for the rest, which requires that the
    // cards do not differ in size.
    ListView1->setUniformItemSizes(true);
    ListView1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListView1->setWrapping(true);
    m_model = new BedCardModel(m_settings.cards, this);
    // The model keeps working on this member's address. Code that replaces or reorders m_rows has
    // to tell the model through SetRows or Reset afterwards, or the view shows outdated cards.
    m_model->SetRows(&m_rows);
    m_delegate = new BedCardDelegate(m_settings.cell, this);
    ListView1->setModel(m_model);
    ListView1->setItemDelegate(m_delegate);
    connect(ListView1, &QListView::clicked, this, &Tfm_BrList::ListView1Click);
    if (m_settings.popupMenu) {
        PopupMenu1 = new QMenu(this);
        PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
        QAction *time = PopupMenu1->addAction(QStringLiteral("时间排序"));
        time->setObjectName(QStringLiteral("mni1"));
        QAction *name = PopupMenu1->addAction(QStringLiteral("名字排序"));
        name->setObjectName(QStringLiteral("mniN3"));
        // The numbers become m_sortMode and reach the query through the filter: 0 for the time
        // order, 1 for the name order.
        connect(time, &QAction::triggered, this, [this] { sortBy(0); });
        connect(name, &QAction::triggered, this, [this] { sortBy(1); });
        ListView1->setContextMenuPolicy(Qt::CustomContextMenu);
        // A scroll area reports this position in viewport coordinates, so the viewport, not the
        // list widget, has to map it to the screen.
        connect(ListView1, &QWidget::customContextMenuRequested, this,
                [this](const QPoint &at) { PopupMenu1->popup(ListView1->viewport()->mapToGlobal(at)); });
    }
    layout->addWidget(ListView1, 1);
}

// Creates only the widgets the settings ask for. The pointers of optional ones such as ComboBox1,
// cb_bq, cb_sort and Label11 are tested for null before readFilter or LoadPatients uses them.
QWidget *Tfm_BrList::buildTopBar()
{
    auto *bar = new QFrame(this);
    bar->setObjectName(QStringLiteral("pnl_top"));
    bar->setAutoFillBackground(true);
    QPalette palette = bar->palette();
    palette.setColor(QPalette::Window, QColor(214, 238, 232));
    palette.setColor(QPalette::WindowText, QColor(64, 64, 64));
    bar->setPalette(palette);
    auto *rows = new QVBoxLayout(bar);
    rows->setContentsMargins(6, 4, 6, 4);
    auto *first = new QHBoxLayout;
    auto *second = new QHBoxLayout;
    first->setSpacing(4);
    second->setSpacing(4);
    const bool withActions = m_settings.actions != PatientListSettings::Actions::None;
    if (withActions) {
        suiImageButton1 = button(bar, "suiImageButton1", QStringLiteral("添加病人"));
        suiImageButton7 = button(bar, "suiImageButton7", QStringLiteral("编辑病人"));
        suiImageButton4 = button(bar, "suiImageButton4", QStringLiteral("删除病人"));
        suiImageButton3 = button(bar, "suiImageButton3", QStringLiteral("病人出院"), QStringLiteral("病人反出院"));
        suiImageButton2 = button(bar, "suiImageButton2", QStringLiteral("病人转科"));
        btn_GuiDan = button(bar, "btn_GuiDan", QStringLiteral("病历归档"), QStringLiteral("患者反归档"));
        suiImageButton10 = button(bar, "suiImageButton10", QStringLiteral("导入患者"));
        suiImageButton11 = button(bar, "suiImageButton11", QStringLiteral("患者导出"));
        for (QPushButton *b : {suiImageButton1, suiImageButton7, suiImageButton4, suiImageButton3, suiImageButton2,
                               btn_GuiDan, suiImageButton10, suiImageButton11})
            first->addWidget(b);
        connect(suiImageButton10, &QPushButton::clicked, this, [this] { openPatientExchange(true); });
        connect(suiImageButton11, &QPushButton::clicked, this, [this] { openPatientExchange(false); });
        connect(suiImageButton1, &QPushButton::clicked, this, &Tfm_BrList::suiImageButton1Click);
        connect(suiImageButton7, &QPushButton::clicked, this, &Tfm_BrList::suiImageButton7Click);
        connect(suiImageButton4, &QPushButton::clicked, this, &Tfm_BrList::suiImageButton4Click);
        connect(suiImageButton3, &QPushButton::clicked, this, &Tfm_BrList::suiImageButton3Click);
        connect(suiImageButton2, &QPushButton::clicked, this, &Tfm_BrList::suiImageButton2Click);
        connect(btn_GuiDan, &QPushButton::clicked, this, &Tfm_BrList::btn_GuiDanClick);
    }
    if (m_settings.advancedFilters) {
        suiImageButton5 = button(bar, "suiImageButton5", QStringLiteral("高级查询"));
        first->addWidget(suiImageButton5);
        connect(suiImageButton5, &QPushButton::clicked, this, &Tfm_BrList::suiImageButton5Click);
    }

    // These three boxes are built for every profile because readFilter reads them without a null
    // test. Only their captions and order differ between the two layouts below.
    Edit2 = edit(bar, "Edit2");
    suiEdit1 = edit(bar, "suiEdit1", 50);
    Edit1 = edit(bar, "Edit1");
    if (withActions) {
        addLabelled(second, bar, QStringLiteral("床  位:"), suiEdit1);
        addLabelled(second, bar, QStringLiteral("住院号:"), Edit1);
        addLabelled(second, bar, QStringLiteral("姓  名: "), Edit2);
    } else {
        addLabelled(second, bar, QStringLiteral("姓名"), Edit2);
        addLabelled(second, bar, QStringLiteral("床位"), suiEdit1);
        addLabelled(second, bar, QStringLiteral("住院号"), Edit1);
    }
    if (m_settings.wardFilter) {
        cb_bq = combo(bar, "cb_bq", true);
        TQuery q;
        m_module.DataBase->ExecSql(q, QStringLiteral("select BQMC from EMR_BQ order by BH"));
        for (q.First(); !q.Eof(); q.Next())
            cb_bq->addItem(q.AsString(QStringLiteral("BQMC")).trimmed());
        // Adding items to an empty combo box selects the first one, so the selection is removed to
        // start without a ward restriction.
        cb_bq->setCurrentIndex(-1);
        addLabelled(second, bar, QStringLiteral("病    区"), cb_bq);
    }
    if (m_settings.stateFilter) {
        ComboBox1 = combo(bar, "ComboBox1");
        ComboBox1->addItems({all, QStringLiteral("在院"), QStringLiteral("出院")});
        if (m_settings.archivedState)
            ComboBox1->addItem(QStringLiteral("归档"));
        // Starts on "在院". The selection is made before the signal is connected below; the other
        // way round, RefreshList would run while the model does not exist yet.
        ComboBox1->setCurrentIndex(1);
        addLabelled(second, bar, QStringLiteral("状  态:"), ComboBox1);
        if (m_settings.keysRunQuery)
            connect(ComboBox1, &QComboBox::currentIndexChanged, this, [this] { RefreshList(); });
    }
    if (m_settings.sortBox) {
        cb_sort = combo(bar, "cb_sort");
        cb_sort->addItems({QStringLiteral("按姓名排序"), QStringLiteral("按床位排序"), QStringLiteral("按住院号排序")});
        cb_sort->setMinimumWidth(cb_sort->sizeHint().width());
        // With a ward filter the box starts with no choice, so readFilter passes an empty sort
        // text until the user picks one. Otherwise it starts on the order by name.
        cb_sort->setCurrentIndex(m_settings.wardFilter ? -1 : 0);
        QHBoxLayout *row = m_settings.wardFilter ? first : second;
        addLabelled(row, bar, QStringLiteral("排序方式:"), cb_sort);
    }
    if (m_settings.countLabel) {
        Label11 = new QLabel(QStringLiteral("0人"), bar);
        Label11->setObjectName(QStringLiteral("Label11"));
        // As wide as a count of five digits, so that the buttons after it stay where they are.
        Label11->setMinimumWidth(Label11->fontMetrics().horizontalAdvance(QStringLiteral("99999人")));
        addLabelled(second, bar, QStringLiteral("病人数:"), Label11);
    }
    const QString run = withActions ? QStringLiteral("开始查询")
                                    : (m_settings.wardFilter ? QStringLiteral("快速查询") : QStringLiteral("查询"));
    suiImageButton6 = button(bar, "suiImageButton6", run);
    second->addWidget(suiImageButton6);
    connect(suiImageButton6, &QPushButton::clicked, this, &Tfm_BrList::RefreshList);
    if (withActions) {
        const bool nurse = m_settings.actions == PatientListSettings::Actions::Nurse;
        suiImageButton8 = button(bar, "suiImageButton8", nurse ? QStringLiteral("在院病人") : QStringLiteral("取消查询"));
        second->addWidget(suiImageButton8);
        connect(suiImageButton8, &QPushButton::clicked, this, &Tfm_BrList::suiImageButton8Click);
    }
    if (m_settings.keysRunQuery)
        for (QLineEdit *e : {suiEdit1, Edit1, Edit2})
            connect(e, &QLineEdit::returnPressed, this, &Tfm_BrList::RefreshList);
    first->addStretch();
    second->addStretch();
    // The stretch counts as one item, so a count of 1 means the row is empty and is left out. A
    // sort box alone gives 3 (label, box and stretch) and keeps the row.
    if (first->count() > 1)
        rows->addLayout(first);
    rows->addLayout(second);
    bar->setMinimumHeight(withActions ? 74 : (m_settings.wardFilter ? 81 : 33));
    return bar;
}

// Builds the second filter panel, hidden at first. Its fields are read by readFilter even while it
// is hidden, which is why closing it also empties them.
QWidget *Tfm_BrList::buildAdvancedPanel()
{
    pnl_advanced = new QFrame(this);
    pnl_advanced->setObjectName(QStringLiteral("pnl_advanced"));
    pnl_advanced->setMinimumHeight(56);
    auto *rows = new QVBoxLayout(pnl_advanced);
    rows->setContentsMargins(6, 2, 6, 2);
    auto *first = new QHBoxLayout;
    auto *second = new QHBoxLayout;
    edt_Ban = edit(pnl_advanced, "edt_Ban");
    Edit3 = edit(pnl_advanced, "Edit3");
    cb_doc = combo(pnl_advanced, "cb_doc", m_settings.doctorByName);
    ComboBox2 = combo(pnl_advanced, "ComboBox2", true);
    addLabelled(first, pnl_advanced, QStringLiteral("病案号:"), edt_Ban);
    addLabelled(first, pnl_advanced, QStringLiteral("诊  断:"), Edit3);
    addLabelled(first, pnl_advanced, QStringLiteral("主治医生:"), cb_doc);
    addLabelled(first, pnl_advanced, QStringLiteral("工作卡号:"), ComboBox2);
    if (m_settings.departmentLists) {
        cb_kb = combo(pnl_advanced, "cb_kb");
        cb_ksid = combo(pnl_advanced, "cb_ksid");
        // Runs parallel to cb_kb: the entry at an index holds the BH of the department whose name
        // stands at the same index there. It stays hidden, yet it is the box readFilter takes the
        // department from.
        cb_ksid->setVisible(false);
        addLabelled(first, pnl_advanced, QStringLiteral("科室:"), cb_kb);
        first->addWidget(cb_ksid);
        connect(cb_kb, &QComboBox::activated, this, &Tfm_BrList::cb_kbClick);
    }
    if (!m_settings.doctorByName) {
        // The signal activated is sent only when the user picks an entry, not on setCurrentIndex.
        // So cb_docClick can set ComboBox2, and ComboBox2Click can set cb_doc, without the two
        // calling each other in a loop.
        connect(cb_doc, &QComboBox::activated, this, &Tfm_BrList::cb_docClick);
        connect(ComboBox2, &QComboBox::activated, this, &Tfm_BrList::ComboBox2Click);
    }
    RzDateTimeEdit1 = makeNamed<OptionalDateEdit>(pnl_advanced, "RzDateTimeEdit1");
    RzDateTimeEdit2 = makeNamed<OptionalDateEdit>(pnl_advanced, "RzDateTimeEdit2");
    RzDateTimeEdit3 = makeNamed<OptionalDateEdit>(pnl_advanced, "RzDateTimeEdit3");
    RzDateTimeEdit4 = makeNamed<OptionalDateEdit>(pnl_advanced, "RzDateTimeEdit4");
    addLabelled(second, pnl_advanced, QStringLiteral("入院日期:"), RzDateTimeEdit1);
    addLabelled(second, pnl_advanced, QStringLiteral("至:"), RzDateTimeEdit2);
    addLabelled(second, pnl_advanced, QStringLiteral("出院日期:"), RzDateTimeEdit3);
    addLabelled(second, pnl_advanced, QStringLiteral("至:"), RzDateTimeEdit4);
    if (m_settings.keysRunQuery)
        for (QLineEdit *e : {edt_Ban, Edit3})
            connect(e, &QLineEdit::returnPressed, this, &Tfm_BrList::RefreshList);
    first->addStretch();
    second->addStretch();
    rows->addLayout(first);
    rows->addLayout(second);
    pnl_advanced->setVisible(false);
    return pnl_advanced;
}

// Refills the doctor names and card numbers for one department, adding one entry to each box per
// row after "全部" at index 0. Whatever was chosen is lost, so callers restore or reset the
// selection afterwards. With doctorByName both lists just end up empty and the user types the
// name.
void Tfm_BrList::fillDoctorLists(const QString &deptNo)
{
    cb_doc->clear();
    ComboBox2->clear();
    if (m_settings.doctorByName)
        return;
    TQuery q;
    m_module.DataBase->ExecSql(q,
                            QStringLiteral("select xm, GZKH from EMR_YHB where Zt <> 0 and DoctorWorkStation <> 0"
                                           " and KBBH = :dept"),
                            {{QStringLiteral(":dept"), deptNo.trimmed()}});
    cb_doc->addItem(all);
    ComboBox2->addItem(all);
    for (q.First(); !q.Eof(); q.Next()) {
        cb_doc->addItem(q.AsString(QStringLiteral("xm")));
        ComboBox2->addItem(q.AsString(QStringLiteral("GZKH")));
    }
}

void Tfm_BrList::fillDepartmentLists()
{
    TQuery q;
    m_module.DataBase->ExecSql(q, QStringLiteral("select BH, KSMC from EMR_KB order by BH"));
    cb_kb->addItem(all);
    cb_ksid->addItem(all);
    for (q.First(); !q.Eof(); q.Next()) {
        cb_kb->addItem(q.AsString(QStringLiteral("KSMC")).trimmed());
        cb_ksid->addItem(q.AsString(QStringLiteral("BH")).trimmed());
    }
    // The user's department is looked up by number and the index found is applied to both boxes,
    // which works because they were filled in step. If it is not found, the index is -1, both
    // boxes are blank and the filter's department is empty.
    const int own = cb_ksid->findText(person().DeptNo);
    cb_kb->setCurrentIndex(own);
    cb_ksid->setCurrentIndex(own);
    m_departmentIndex = own;
}

PatientListUser Tfm_BrList::user() const
{
    const CPerson &p = person();
    // Any one of the three rights, to show, edit or delete, is enough to set the last member.
    PatientListUser u{p.GZKH, p.Name, p.DeptNo, p.ViewKb, p.ShowRight || p.EditRight || p.DeleteRight};
    return u;
}

// Collects the query conditions from the widgets that exist; a filter that was not built keeps the
// default of PatientListFilter.
PatientListFilter Tfm_BrList::readFilter() const
{
    PatientListFilter f;
    f.bed = suiEdit1->text();
    f.zhuYuanNo = Edit1->text();
    f.name = Edit2->text();
    if (ComboBox1)
        f.state = ComboBox1->currentText();
    if (cb_bq)
        f.ward = cb_bq->currentText();
    if (cb_sort)
        f.sortBox = cb_sort->currentText();
    if (m_settings.advancedFilters) {
        f.caseNo = edt_Ban->text();
        f.diagnosis = Edit3->text();
        // The meaning of this value depends on the profile: a doctor's name when doctorByName is
        // set, otherwise the card number from ComboBox2. PatientListQuery gets the same settings
        // and can tell which it is.
        f.doctor = m_settings.doctorByName ? cb_doc->currentText() : ComboBox2->currentText();
        f.admittedFrom = RzDateTimeEdit1->Date();
        f.admittedTo = RzDateTimeEdit2->Date();
        f.dischargedFrom = RzDateTimeEdit3->Date();
        f.dischargedTo = RzDateTimeEdit4->Date();
    }
    // Without department lists the query is given the user's own department. With them it gets the
    // hidden number, or "全部" for index 0.
    f.department = cb_ksid ? cb_ksid->currentText() : person().DeptNo;
    f.sortMode = m_sortMode;
    return f;
}

// Runs the query and replaces m_rows without telling the view to redraw. Callers follow it with
// FillListView or a model reset.
void Tfm_BrList::LoadPatients()
{
    const PatientListFilter filter = readFilter();
    if (m_settings.dateCheck && !PatientListQuery::DateRangesValid(filter)) {
        CEmrError::ShowError(hint, QStringLiteral("查询时起始日期不能大于截止日期，请重新设置"));
        // The previous rows stay in place after the message. Emptying all four dates means the
        // next query runs without a date restriction instead of failing the same check again.
        clearDates();
        return;
    }
    PatientListQuery query(*m_module.DataBase, m_settings, user());
    query.Run(filter);
    // The model is detached while the rows are exchanged, so it cannot read m_rows half replaced,
    // and is attached again once the copy is complete.
    m_model->SetRows(nullptr);
    m_rows = query.rows;
    m_model->SetRows(&m_rows);
    if (Label11)
        Label11->setText(QString::number(query.count) + QStringLiteral("人"));
}

// Applies the profile's bed order to m_rows in place, then resets the model so the view drops what
// it knew about the old order. With WhenSortBoxBed the rows are re-sorted only while the sort box
// reads "按床位排序"; otherwise the order from the query stands.
void Tfm_BrList::FillListView()
{
    using B = PatientListSettings::BedOrder;
    switch (m_settings.bedOrder) {
    case B::NonEmptyFirst:
        PatientListQuery::SortByBed(m_rows, true);
        break;
    case B::EmptyFirst:
        PatientListQuery::SortByBed(m_rows, false);
        break;
    case B::WhenSortBoxBed:
        if (cb_sort && cb_sort->currentText() == QStringLiteral("按床位排序"))
            PatientListQuery::SortByBed(m_rows, false);
        break;
    case B::Never:
        break;
    }
    m_model->Reset();
    ListView1->viewport()->update();
}

void Tfm_BrList::RefreshList()
{
    LoadPatients();
    FillListView();
}

void Tfm_BrList::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Show events also arrive when the widget is merely shown again after being hidden. Only the
    // first one loads the list, so switching back later keeps the rows and the selection.
    if (m_shown)
        return;
    m_shown = true;
    if (TEmrRz *log = TEmrRz::current())
        log->SetModule(QStringLiteral("患者管理"));
    // The grid step is the card plus a gap: a card of 200 by 100 would get a step of 215 by 110.
    ListView1->setGridSize(m_settings.cell + QSize(15, 10));
    RefreshList();
}

// Resets the model directly instead of going through FillListView, whose bed sort could undo the
// order just chosen. The mode is remembered, so later queries pass it on too.
void Tfm_BrList::sortBy(int mode)
{
    m_sortMode = mode;
    LoadPatients();
    m_model->Reset();
}

// Makes the clicked row the current patient for the whole program by copying it into m_module,
// then emits patientChanged. The signal has to come last, so that listeners reading the module
// find the complete new patient.
void Tfm_BrList::ListView1Click(const QModelIndex &index)
{
    // The row is checked against m_rows because an index is only a position. A click that leaves
    // the card unselected changes nothing.
    if (!index.isValid() || index.row() >= m_rows.size() || !ListView1->selectionModel()->isSelected(index))
        return;
    const TRoomDate &r = m_rows.at(index.row());
    m_module.ZhuYuanNo = r.zhuYuanNo;
    m_module.PeopleName = r.name;
    if (m_settings.readsCount)
        m_module.RuYuanCount = r.ruYuanCount;
    if (m_settings.setsSex)
        m_module.Sex = r.sex;
    m_module.GuiDang = m_settings.setsArchived && r.archived;
    if (m_settings.setsNotOwn)
        m_module.OtherUsersPatient = r.doctorCard != person().GZKH;
    if (btn_GuiDan)
        btn_GuiDan->setText(r.archived ? QStringLiteral("患者反归档") : QStringLiteral("患者归档"));
    // This caption is more than display: suiImageButton3Click reads it to decide between discharge
    // and its reversal. A change of the wording has to be made in both places.
    if (suiImageButton3)
        suiImageButton3->setText(r.state == QStringLiteral("出院") ? QStringLiteral("病人反出院")
                                                                   : QStringLiteral("病人出院"));
    emit patientChanged();
}

// Switches the department filter. The user's own department is open to them without a further
// check, while another one, and "全部" too, needs the hospital-wide search right. Without it the box
// returns to m_departmentIndex, the last choice that was accepted.
void Tfm_BrList::cb_kbClick(int index)
{
    const QString name = cb_kb->itemText(index).trimmed();
    if (name != person().DeptName && !CheckPower(person().GZKH, QStringLiteral("全院病历检索权限"))) {
        cb_kb->setCurrentIndex(m_departmentIndex);
        return;
    }
    m_departmentIndex = index;
    QString deptNo;
    if (index == 0) {
        deptNo = cb_ksid->itemText(0);
    } else if (name == person().DeptName) {
        deptNo = person().DeptNo;
    } else {
        TQuery q;
        if (m_module.DataBase->ExecSql(q, QStringLiteral("select BH from EMR_KB where KSMC = :name"),
                                    {{QStringLiteral(":name"), name}}) > 0)
            deptNo = q.AsString(QStringLiteral("BH")).trimmed();
    }
    cb_ksid->setCurrentIndex(cb_ksid->findText(deptNo));
    // Kept because fillDoctorLists clears the box. It is put back as edit text as well, since a
    // card from the former department may be missing from the new list, where findText gives -1.
    const QString card = ComboBox2->currentText();
    fillDoctorLists(deptNo);
    cb_doc->setCurrentIndex(-1);
    ComboBox2->setCurrentIndex(ComboBox2->findText(card));
    ComboBox2->setEditText(card);
}

// Keeps the card number in step with the chosen doctor, because without doctorByName the query
// uses the card and not the name. "全部" in one box selects "全部" in the other; a name without a
// listed card leaves the card box blank.
void Tfm_BrList::cb_docClick(int index)
{
    if (index <= 0) {
        ComboBox2->setCurrentIndex(0);
        return;
    }
    TQuery q;
    QString card;
    if (m_module.DataBase->ExecSql(q, QStringLiteral("select GZKH from EMR_YHB where xm = :xm"),
                                {{QStringLiteral(":xm"), cb_doc->itemText(index).trimmed()}}) > 0)
        card = q.AsString(QStringLiteral("GZKH")).trimmed();
    const int at = card.isEmpty() ? -1 : ComboBox2->findText(card);
    ComboBox2->setCurrentIndex(at);
    if (at < 0)
        ComboBox2->setEditText(QString());
}

void Tfm_BrList::ComboBox2Click(int index)
{
    if (index <= 0) {
        cb_doc->setCurrentIndex(0);
        return;
    }
    TQuery q;
    QString name;
    if (m_module.DataBase->ExecSql(q, QStringLiteral("select xm from EMR_YHB where GZKH = :gzkh"),
                                {{QStringLiteral(":gzkh"), ComboBox2->itemText(index).trimmed()}}) > 0)
        name = q.AsString(QStringLiteral("xm"));
    // The name is not trimmed here, as the entries of cb_doc were added untrimmed and findText
    // compares the whole text.
    cb_doc->setCurrentIndex(name.isEmpty() ? -1 : cb_doc->findText(name));
}

void Tfm_BrList::clearDates()
{
    for (OptionalDateEdit *d : {RzDateTimeEdit1, RzDateTimeEdit2, RzDateTimeEdit3, RzDateTimeEdit4})
        d->SetDate(QDate());
}

void Tfm_BrList::clearAdvancedFilters()
{
    edt_Ban->clear();
    Edit3->clear();
    // Editable name boxes are emptied, while list boxes go back to index 0, "全部", so the doctor no
    // longer restricts the query.
    if (m_settings.doctorByName) {
        cb_doc->setEditText(QString());
        ComboBox2->setEditText(QString());
    } else {
        cb_doc->setCurrentIndex(0);
        ComboBox2->setCurrentIndex(0);
    }
    clearDates();
}

// Toggles the panel. Closing it empties its fields so that conditions the user can no longer see
// do not go on limiting later queries. The rows on screen stay until the next query.
void Tfm_BrList::suiImageButton5Click()
{
    if (!pnl_advanced->isVisible()) {
        pnl_advanced->setVisible(true);
        return;
    }
    pnl_advanced->setVisible(false);
    clearAdvancedFilters();
}

void Tfm_BrList::suiImageButton8Click()
{
    Edit1->clear();
    Edit2->clear();
    suiEdit1->clear();
    // Setting the state box can itself trigger RefreshList when keysRunQuery is on. Blocking its
    // signal leaves the single query at the end, made after all the filters have been reset.
    const QSignalBlocker block(ComboBox1);
    ComboBox1->setCurrentIndex(1);
    clearAdvancedFilters();
    RefreshList();
}

std::unique_ptr<AdmissionActions> Tfm_BrList::actions() const
{
    // A nurse's actions are given a null log; the others get the current one, which may be null as
    // well.
    TEmrRz *log = m_settings.actions == PatientListSettings::Actions::Nurse ? nullptr : TEmrRz::current();
    return std::make_unique<AdmissionActions>(*m_module.DataBase, log, person().Name, person().GZKH);
}

bool Tfm_BrList::requirePatient() const
{
    if (!m_module.ZhuYuanNo.isEmpty())
        return true;
    CEmrError::ShowError(error, QStringLiteral("请先选择病人！"));
    return false;
}

// Lets a nurse act when the admission's doctor card is their own, or with the delete right, which
// covers every change. The edit right covers changes other than deletion: with it alone a nurse
// may discharge a patient but not delete one.
bool Tfm_BrList::nurseMayChange(bool deleting) const
{
    const CPerson &p = person();
    if (actions()->DoctorCard(m_module.ZhuYuanNo, m_module.RuYuanCount) == p.GZKH || p.DeleteRight ||
        (!deleting && p.EditRight))
        return true;
    CEmrError::ShowError(hint, QStringLiteral("对不起你没有修改权限！"));
    return false;
}

void Tfm_BrList::clearCurrentPatient()
{
    // Clearing the number alone is enough to stop further actions, because requirePatient tests
    // nothing else. Name, count and the other values in the module remain.
    m_module.ZhuYuanNo.clear();
}

void Tfm_BrList::suiImageButton1Click()
{
    // The registration form opens unless the connection kind is 1 and HasJkRow finds a row; the
    // second test is not run for other kinds. The empty number passed further down marks a new
    // admission.
    if (m_module.ConKind == 1 && HisPatientInterface::HasJkRow(*m_module.DataBase)) {
        Tfm_BrDR form(this, context());
        if (form.exec() == QDialog::Accepted)
            RefreshList();
        return;
    }
    Tfm_BrDj form(this, context(), QString());
    if (form.exec() == QDialog::Accepted)
        RefreshList();
}

HisDischarge Tfm_BrList::QueryHisDischarge(QDateTime *when)
{
    // The leading :: is needed because this method has the same name as the free function and
    // would hide it.
    return ::QueryHisDischarge(*m_module.DataBase, m_module.ZhuYuanNo, m_module.RuYuanCount, when);
}

void Tfm_BrList::suiImageButton7Click()
{
    if (!requirePatient())
        return;
    // The right is looked up only for a patient whose doctor card is someone else's; users may
    // edit their own patients without it.
    if (actions()->DoctorCard(m_module.ZhuYuanNo, m_module.RuYuanCount) != person().GZKH &&
        !CheckPower(person().GZKH, QStringLiteral("病人资料修改权限")))
        return;
    Tfm_BrDj form(this, context(), m_module.ZhuYuanNo);
    if (form.exec() == QDialog::Accepted)
        RefreshList();
}

// Deletes the current admission after a check of the right and a confirmation that shows the name.
// A nurse is judged by nurseMayChange, while other users have to hold the admission's doctor card.
// If deletion is refused or fails, the list and the current patient stay as they were.
void Tfm_BrList::suiImageButton4Click()
{
    if (!requirePatient())
        return;
    const bool nurse = m_settings.actions == PatientListSettings::Actions::Nurse;
    const auto act = actions();
    if (nurse) {
        if (!nurseMayChange(true))
            return;
    } else if (act->DoctorCard(m_module.ZhuYuanNo, m_module.RuYuanCount) != person().GZKH) {
        CEmrError::ShowError(hint, QStringLiteral("对不起你没有修改权限！"));
        return;
    }
    const QString name = act->PeopleName(m_module.ZhuYuanNo, m_module.RuYuanCount);
    if (!CEmrError::Confirm(hint, QStringLiteral("确定删除病人[") + name + QStringLiteral("] ?")))
        return;
    switch (act->Delete(m_module.ZhuYuanNo, m_module.RuYuanCount)) {
    case AdmissionActions::DeleteResult::HasNursingRecords:
        CEmrError::ShowError(hint, QStringLiteral("该病人已有护理记录或体温单，不能删除！"));
        return;
    case AdmissionActions::DeleteResult::Failed:
        return;
    case AdmissionActions::DeleteResult::Deleted:
        break;
    }
    RefreshList();
    // Done before the signal, so that a listener reading the module no longer finds the deleted
    // number.
    clearCurrentPatient();
    emit patientCleared();
}

void Tfm_BrList::openPatientExchange(bool importMode)
{
    Tfm_BrDCR exchange(this, context(), importMode, m_settings.actions == PatientListSettings::Actions::Nurse);
    if (exchange.exec() == QDialog::Accepted)
        RefreshList();
}

// Discharges the current patient or reverses the discharge, depending on the button's caption,
// which ListView1Click set from the row. Both directions need the same right.
void Tfm_BrList::suiImageButton3Click()
{
    if (!requirePatient())
        return;
    const bool nurse = m_settings.actions == PatientListSettings::Actions::Nurse;
    if (nurse ? !nurseMayChange(false) : !CheckPower(person().GZKH, QStringLiteral("出院审核权限")))
        return;
    const auto act = actions();
    // Number and count are copied so that the confirmation, the change and the time dialog all
    // refer to one admission, even though the module's number is cleared at the end.
    const QString zyh = m_module.ZhuYuanNo;
    const QString count = m_module.RuYuanCount;
    if (suiImageButton3->text() == QStringLiteral("病人出院")) {
        // A nurse only confirms, and the present time is stored. For other users it is the
        // starting value handed to ChooseDischargeTime, which gets two callbacks, one querying the
        // HIS and one asking the user. When it returns false nothing is changed.
        QDateTime when = QDateTime::currentDateTime();
        if (nurse) {
            const QString name = act->PeopleName(zyh, count);
            if (!CEmrError::Confirm(hint, QStringLiteral("确定将病人[") + name + QStringLiteral("] 出院?")))
                return;
        } else if (!ChooseDischargeTime(
                       *m_module.DataBase, m_module.ConKind, [this](QDateTime *his) { return QueryHisDischarge(his); },
                       [this](QDateTime *chosen) {
                           return AskDischargeTime(this, context(), chosen);
                       },
                       &when)) {
            return;
        }
        if (!act->Discharge(zyh, count, when))
            return;
        RefreshList();
        clearCurrentPatient();
        emit patientChanged();
        return;
    }
    const QString name = act->PeopleName(zyh, count);
    if (!CEmrError::Confirm(hint, QStringLiteral("确定将病人[") + name + QStringLiteral("] 反出院?")))
        return;
    if (!act->UndoDischarge(zyh, count))
        return;
    RefreshList();
    clearCurrentPatient();
}

void Tfm_BrList::suiImageButton2Click()
{
    if (!requirePatient())
        return;
    const bool nurse = m_settings.actions == PatientListSettings::Actions::Nurse;
    if (nurse ? !nurseMayChange(false) : !CheckPower(person().GZKH, QStringLiteral("转科审核权限")))
        return;
    Tfm_ZhuangKe dialog(this, context(), m_module.ZhuYuanNo, m_module.RuYuanCount, !nurse);
    if (dialog.exec() == QDialog::Accepted) {
        RefreshList();
        clearCurrentPatient();
    }
    // Sent after a cancelled dialog too. After an accepted one the number is already empty, so
    // listeners have to cope with no current patient.
    emit patientChanged();
}

void Tfm_BrList::btn_GuiDanClick()
{
    if (!requirePatient())
        return;
    const bool nurse = m_settings.actions == PatientListSettings::Actions::Nurse;
    if (nurse ? !nurseMayChange(false) : !CheckPower(person().GZKH, QStringLiteral("病历归档权限")))
        return;
    const auto act = actions();
    const QString name = m_module.PeopleName;
    const QString patient = QStringLiteral("患者[") + name + QStringLiteral("]");
    // The caption picks the direction and m_module.GuiDang has to agree with it, otherwise a
    // message is shown and nothing changes. After success flag and caption are switched together,
    // so the next click does the reverse.
    if (btn_GuiDan->text() == QStringLiteral("患者归档")) {
        if (m_module.GuiDang) {
            CEmrError::ShowError(error, QStringLiteral("当前患者已经归档！"));
            return;
        }
        if (!CEmrError::Confirm(hint, patient + QStringLiteral("确认归档?")))
            return;
        if (!act->SetArchived(m_module.ZhuYuanNo, m_module.RuYuanCount, true, patient + QStringLiteral("归档成功!")))
            return;
        MessageService::inform(hint, patient + QStringLiteral("归档成功!"));
        m_module.GuiDang = true;
        btn_GuiDan->setText(QStringLiteral("患者反归档"));
    } else {
        if (!m_module.GuiDang) {
            CEmrError::ShowError(error, QStringLiteral("当前患者还未归档！"));
            return;
        }
        if (!CEmrError::Confirm(hint, patient + QStringLiteral("确认反归档?")))
            return;
        if (!act->SetArchived(m_module.ZhuYuanNo, m_module.RuYuanCount, false, patient + QStringLiteral("反归档成功!")))
            return;
        MessageService::inform(hint, patient + QStringLiteral("反归档成功!"));
        m_module.GuiDang = false;
        btn_GuiDan->setText(QStringLiteral("患者归档"));
    }
    // The patient stays current here, unlike after discharge or transfer, so the archiving can be
    // undone at once without selecting the card again.
    RefreshList();
}
