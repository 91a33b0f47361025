/*
 * Runs the maximized dialog in which basic templates are listed, added, changed, deleted,
 * designed, imported and exported. A tree selection or a name search stores its query as a closure
 * in m_lastList, and reopen runs it, so a later refresh repeats the list last chosen. Button and
 * menu actions find their template through rowValue, which looks up the current grid row by column
 * header. Profile switches decide which controls show, which tree roots are filled and whether
 * only the user's own personal templates may be changed.
 */
#include "templates/management/Frm_basembedt.h"

#include "core/access/cemrerror.h"
#include "core/access/temrrz.h"
#include "core/db/querybuilders.h"
#include "core/db/tdatabase.h"
#include "core/db/tquery.h"
#include "core/profile/programprofile.h"
#include "core/ui/namedwidget.h"
#include "document/services/cemr.h"
#include "templates/attributes/Frm_mdsx.h"
#include "templates/designer/Frm_mbxj.h"
#include "templates/exchange/Frm_mbdaocr.h"
#include "templates/lists/treenodes.h"
#include "templates/online/Frm_webmbmanger.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QStandardItemModel>
#include <QTableView>
#include <QTreeWidget>
#include <QVBoxLayout>

using TreeNodes::levelOf;
using TreeNodes::rootOf;

namespace {

const QString kNote = QStringLiteral("提示：");
const QString kDefault = QStringLiteral("默认");

// Any setting other than the two tested falls to OwnPersonal, which lists only the user's own
// templates.
TemplateLists::Scope searchScope(ProgramProfile::TemplateForms::ChooserSearch search)
{
    using S = ProgramProfile::TemplateForms::ChooserSearch;
    return search == S::NursingItems ? TemplateLists::Scope::NursingItems
           : search == S::Everything ? TemplateLists::Scope::Everything
                                     : TemplateLists::Scope::OwnPersonal;
}

} // namespace

// The function-local static is built on first call, so another unit can install its hook during
// start-up without depending on initialization order. It must be installed before the dialog is
// constructed, because buildForm reads it to decide whether btn_plan shows.
std::function<void(QWidget *)> &Tfm_BaseMbEdt::planSetHook()
{
    static std::function<void(QWidget *)> hook;
    return hook;
}

// m_profile and m_emr are initialized from m_context, so m_context has to stay declared ahead of
// them in the class.
Tfm_BaseMbEdt::Tfm_BaseMbEdt(QWidget *owner, const DocumentContext &context)
    : QDialog(owner), m_context(context), m_profile(m_context.Profile()), m_emr(std::make_unique<CEmr>(m_context))
{
    setObjectName(QStringLiteral("fm_BaseMbEdt"));
    setWindowTitle(QStringLiteral("基本模板管理"));
    setModal(true);
    setWindowState(Qt::WindowMaximized);
    if (TEmrRz *log = TEmrRz::current())
        log->SetModule(QStringLiteral("模板管理"));
    buildForm();
    // All three ticked means a search starts without a sex condition. The boxes are wired to
    // clicked, which setChecked does not emit, so no query runs here.
    for (QCheckBox *box : {CheckBox1, CheckBox2, CheckBox3})
        box->setChecked(true);
    // Until this is set, nameSearch returns at once, which keeps signals raised during
    // construction from querying.
    m_ready = true;
    FormCreate();
}

// Defined here because deleting the object held by m_emr needs CEmr as a complete type.
Tfm_BaseMbEdt::~Tfm_BaseMbEdt() = default;

// Dereferences without a test, so code that can run with no database has to check
// m_context.database first, as FormCreate and nameSearch do.
TDataBase &Tfm_BaseMbEdt::database() const
{
    return *m_context.database;
}

// Controls are created whatever the profile says and are merely hidden where it leaves them out,
// so the handlers can use the pointers without null tests. Signals are connected at the end, when
// the widgets they touch exist.
void Tfm_BaseMbEdt::buildForm()
{
    const auto &t = m_profile.templates;
    auto button = [this](const char *name, const QString &caption) {
        return makeNamed<QPushButton>(this, name, caption);
    };
    auto check = [this](const char *name, const QString &caption) {
        return makeNamed<QCheckBox>(this, name, caption);
    };
    suiButton1 = button("suiButton1", QStringLiteral("新增模板"));
    suiButton2 = button("suiButton2", QStringLiteral("修改模板"));
    suiButton3 = button("suiButton3", QStringLiteral("删除模板"));
    suiButton4 = button("suiButton4", QStringLiteral("编辑模板"));
    suiButton5 = button("suiButton5", QStringLiteral("导入"));
    suiButton6 = button("suiButton6", QStringLiteral("导出"));
    suiButton8 = button("suiButton8", QStringLiteral("退出"));
    btn_webmb = button("btn_webmb", QStringLiteral("在线模板"));
    btn_plan = button("btn_plan", QStringLiteral("医生方案模板设置"));
    btn_webmb->setVisible(t.managementDoctorTools);
    // Needs both the profile switch and an installed hook, since the button would otherwise have
    // nothing to open.
    btn_plan->setVisible(t.managementPlanButton && bool(planSetHook()));

    TreeView1 = new QTreeWidget(this);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    AdvComboBox1 = new QComboBox(this);
    AdvComboBox1->setObjectName(QStringLiteral("AdvComboBox1"));
    AdvComboBox1->setVisible(t.managementDepartmentBox);
    ADOQuery1 = new QStandardItemModel(this);
    DBGridEh1 = new QTableView(this);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->setModel(ADOQuery1);
    DBGridEh1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGridEh1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGridEh1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    CheckBox1 = check("CheckBox1", QStringLiteral("通用模板"));
    CheckBox2 = check("CheckBox2", QStringLiteral("男性模板"));
    CheckBox3 = check("CheckBox3", QStringLiteral("女性模板"));
    suiButton7 = button("suiButton7", t.managementDoctorTools || t.managementPlanButton ? QStringLiteral("模板查询")
                                                                                       : QStringLiteral("查询"));

    auto *setBox = new QGroupBox(QStringLiteral("模板套餐"), this);
    setBox->setObjectName(QStringLiteral("GroupBoxMBTCSZ"));
    RadioButton2 = new QRadioButton(QStringLiteral("本科模板套餐"), setBox);
    RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
    RadioButton4 = new QRadioButton(QStringLiteral("自由添加模板"), setBox);
    RadioButton4->setObjectName(QStringLiteral("RadioButton4"));
    // This choice stands when FormCreate finds no stored MBTCSZ setting. The two radio buttons
    // exclude each other because they share setBox as parent.
    RadioButton4->setChecked(true);
    suiButton9 = new QPushButton(QStringLiteral("保存设置"), setBox);
    suiButton9->setObjectName(QStringLiteral("suiButton9"));
    auto *setRow = new QHBoxLayout(setBox);
    setRow->addWidget(RadioButton2);
    setRow->addWidget(RadioButton4);
    setRow->addWidget(suiButton9);
    setBox->setVisible(t.managementDoctorTools);

    suiPopupMenu1 = new QMenu(this);
    suiPopupMenu1->setObjectName(QStringLiteral("suiPopupMenu1"));
    QMenu *setAs = suiPopupMenu1->addMenu(QStringLiteral("设置为"));
    QAction *n2 = setAs->addAction(QStringLiteral("本科模板套餐"), this, &Tfm_BaseMbEdt::N2Click);
    n2->setObjectName(QStringLiteral("N2"));
    QAction *n1 = setAs->addAction(QStringLiteral("全院模板套餐"), this, &Tfm_BaseMbEdt::N1Click);
    n1->setObjectName(QStringLiteral("N1"));
    n1->setVisible(false);
    suiPopupMenu1->addAction(QStringLiteral("设为默认显示模板"), this, &Tfm_BaseMbEdt::N4Click)->setObjectName(QStringLiteral("N4"));
    suiPopupMenu1->addAction(QStringLiteral("取消默认显示模板"), this, &Tfm_BaseMbEdt::N5Click)->setObjectName(QStringLiteral("N5"));
    // Without this switch the grid gets no context menu, so the set and default-mark entries
    // cannot be reached from it.
    if (t.managementDoctorTools) {
        DBGridEh1->setContextMenuPolicy(Qt::CustomContextMenu);
        // For a scroll area the signal gives viewport coordinates, so the point is mapped through
        // the viewport; mapping through the view would shift the menu by the size of the headers.
        connect(DBGridEh1, &QWidget::customContextMenuRequested, this,
                [this](const QPoint &at) { suiPopupMenu1->popup(DBGridEh1->viewport()->mapToGlobal(at)); });
    }

    auto *tools = new QHBoxLayout;
    for (QPushButton *b : {suiButton1, suiButton2, suiButton3, suiButton4, suiButton5, suiButton6, btn_webmb, btn_plan})
        tools->addWidget(b);
    tools->addWidget(setBox);
    tools->addStretch();
    tools->addWidget(suiButton8);
    auto *search = new QHBoxLayout;
    search->addWidget(new QLabel(QStringLiteral("模板名称"), this));
    search->addWidget(Edit1, 1);
    for (QWidget *w : {static_cast<QWidget *>(CheckBox1), static_cast<QWidget *>(CheckBox2),
                       static_cast<QWidget *>(CheckBox3), static_cast<QWidget *>(suiButton7)})
        search->addWidget(w);
    auto *left = new QWidget(this);
    auto *leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->addWidget(AdvComboBox1);
    leftLayout->addWidget(TreeView1, 1);
    auto *right = new QWidget(this);
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->addLayout(search);
    rightLayout->addWidget(DBGridEh1, 1);
    auto *split = new QSplitter(Qt::Horizontal, this);
    split->addWidget(left);
    split->addWidget(right);
    split->setStretchFactor(1, 3);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(tools);
    layout->addWidget(split, 1);
    resize(1000, 680);

    connect(TreeView1, &QTreeWidget::currentItemChanged, this, [this] { TreeView1Change(); });
    // The list follows each keystroke. Emptying the box searches again without a name condition,
    // whereas the button below refuses an empty name.
    connect(Edit1, &QLineEdit::textChanged, this, [this] { nameSearch(); });
    for (QCheckBox *box : {CheckBox1, CheckBox2, CheckBox3})
        connect(box, &QCheckBox::clicked, this, [this] { nameSearch(); });
    connect(suiButton7, &QPushButton::clicked, this, [this] {
        if (Edit1->text().trimmed().isEmpty())
            CEmrError::ShowError(QStringLiteral("提示"), QStringLiteral("模板名称不能为空！"));
        else
            nameSearch();
    });
    connect(suiButton1, &QPushButton::clicked, this, &Tfm_BaseMbEdt::suiButton1Click);
    connect(suiButton2, &QPushButton::clicked, this, &Tfm_BaseMbEdt::suiButton2Click);
    connect(DBGridEh1, &QTableView::doubleClicked, this, &Tfm_BaseMbEdt::suiButton2Click);
    connect(suiButton3, &QPushButton::clicked, this, &Tfm_BaseMbEdt::suiButton3Click);
    connect(suiButton4, &QPushButton::clicked, this, &Tfm_BaseMbEdt::suiButton4Click);
    connect(suiButton9, &QPushButton::clicked, this, &Tfm_BaseMbEdt::suiButton9Click);
    connect(suiButton5, &QPushButton::clicked, this, &Tfm_BaseMbEdt::suiButton5Click);
    connect(suiButton6, &QPushButton::clicked, this, &Tfm_BaseMbEdt::suiButton6Click);
    connect(suiButton8, &QPushButton::clicked, this, &QDialog::accept);
    connect(btn_webmb, &QPushButton::clicked, this, [this] { Tfm_WebMbManger::Open(this, m_context); });
    connect(btn_plan, &QPushButton::clicked, this, [this] {
        if (planSetHook())
            planSetHook()(nullptr);
    });
    // The activated signal comes from a user's choice only, so filling the box in FormCreate does
    // not rebuild the tree. Picking the user's department name switches own-department templates
    // on and any other entry switches them off; the tree is then rebuilt from these two fixed
    // roots instead of the profile's managementRoots.
    connect(AdvComboBox1, &QComboBox::activated, this, [this] {
        m_context.SetOwnDeptTemplates(AdvComboBox1->currentText() == m_context.User().deptName);
        TreeView1->clear();
        buildRoots({QStringLiteral("标准模板"), QStringLiteral("专科模板")});
    });
}

// With no database the dialog still opens, but with an empty tree and box.
void Tfm_BaseMbEdt::FormCreate()
{
    if (!m_context.database)
        return;
    if (m_profile.templates.managementDepartmentBox) {
        AdvComboBox1->addItems({m_context.User().deptName, QStringLiteral("全部科室")});
        AdvComboBox1->setCurrentIndex(0);
    }
    buildRoots(m_profile.templates.managementRoots);
    if (!m_profile.templates.managementDoctorTools)
        return;
    // A stored "0", blanks ignored, checks RadioButton2 and any other value checks RadioButton4,
    // the counterpart of what suiButton9Click writes. With no row, the choice made in buildForm
    // remains.
    TQuery query;
    if (database().ExecSql(query, QStringLiteral("select CSZ from Emr_XTCSB where MC = :mc"),
                           {{QStringLiteral(":mc"), QStringLiteral("MBTCSZ")}})
        > 0)
        (query.AsString(QStringLiteral("CSZ")).trimmed() == QStringLiteral("0") ? RadioButton2 : RadioButton4)
            ->setChecked(true);
}

// Roots are added to whatever the tree already holds, so a caller that rebuilds must clear it
// first. Updates are off meanwhile to avoid a repaint for each root.
void Tfm_BaseMbEdt::buildRoots(const QStringList &roots)
{
    TreeView1->setUpdatesEnabled(false);
    for (const QString &root : roots)
        m_emr->FillTemplateTree(TreeView1, true, root);
    TreeView1->setUpdatesEnabled(true);
}

void Tfm_BaseMbEdt::TreeView1Change()
{
    QTreeWidgetItem *node = TreeView1->currentItem();
    if (!node)
        return;
    const int level = levelOf(node);
    const QString text = node->text(0);
    const QString root = rootOf(node)->text(0);
    // A root node passes an empty code; deeper nodes pass what is stored under CodeRole. A
    // grandchild of a root, for example, has level 2 and its own code.
    const QString code = level == 0 ? QString() : node->data(0, CEmr::CodeRole).toString();
    // The closure holds copies of the node's values, not the node, because the tree can be cleared
    // while this list is still the one to refresh.
    m_lastList = [this, level, text, root, code] {
        SqlStatement s = database().GetTemplateListSql(level, text, root, code);
        // The order is appended as plain text, so GetTemplateListSql has to return a statement
        // that uses the alias g and has no order clause of its own.
        s.text += m_profile.templates.managementListsByUse ? QStringLiteral(" order by coalesce(g.usecount, 0) desc, g.gsbh")
                                                           : QStringLiteral(" order by g.gsbh");
        TQuery query;
        database().ExecSql(query, s);
        TemplateLists::fill(ADOQuery1, query);
    };
    reopen();
}

void Tfm_BaseMbEdt::nameSearch()
{
    if (!m_ready || !m_context.database)
        return;
    const QString name = Edit1->text().trimmed();
    const TemplateLists::SexFilter sex{CheckBox1->isChecked(), CheckBox2->isChecked(), CheckBox3->isChecked()};
    // Name and sex boxes are fixed at the time of the search, while user and profile are read
    // again on each run. The final false keeps the results in gsbh order even where tree lists are
    // sorted by use.
    m_lastList = [this, name, sex] {
        const DocumentUser signedIn = m_context.User();
        TQuery query;
        database().ExecSql(query, TemplateLists::search(searchScope(m_profile.templates.managementSearch),
                                                        {signedIn.name, signedIn.deptName}, name, sex,
                                                        m_profile.templateListsUseCount, false));
        TemplateLists::fill(ADOQuery1, query);
    };
    reopen();
}

// Does nothing until a tree node or a search has supplied a list. m_listOpen, once set here, tells
// the set, default and export actions that the grid has been filled.
void Tfm_BaseMbEdt::reopen()
{
    if (!m_lastList)
        return;
    // The row has to be read before the list runs, because filling clears the model and with it
    // the current index.
    const int row = DBGridEh1->currentIndex().isValid() ? DBGridEh1->currentIndex().row() : 0;
    m_lastList();
    m_listOpen = true;
    for (int c = 0; c < ADOQuery1->columnCount(); ++c)
        DBGridEh1->setColumnHidden(c, TemplateLists::isKeyColumn(ADOQuery1->headerData(c, Qt::Horizontal).toString()));
    // The old position is kept but limited to the last row: after deleting row 4 of rows 0 to 4,
    // four rows remain and min(4, 3) selects row 3. An empty list leaves nothing current.
    if (ADOQuery1->rowCount() > 0)
        DBGridEh1->setCurrentIndex(ADOQuery1->index(qMin(row, ADOQuery1->rowCount() - 1), 0));
}

// Falls back to the first row when none is current. An empty result can mean no rows, no such
// column or an empty cell, so callers treat an empty gsbh as no template selected. The names must
// match the headings selected by TemplateLists, apart from case.
QString Tfm_BaseMbEdt::rowValue(const QString &column) const
{
    if (ADOQuery1->rowCount() == 0)
        return QString();
    const int row = DBGridEh1->currentIndex().isValid() ? DBGridEh1->currentIndex().row() : 0;
    for (int c = 0; c < ADOQuery1->columnCount(); ++c)
        if (ADOQuery1->headerData(c, Qt::Horizontal).toString().compare(column, Qt::CaseInsensitive) == 0)
            return ADOQuery1->index(row, c).data().toString();
    return QString();
}

// Shared gate for change, delete and design; it shows its own message, so callers just return on
// false.
bool Tfm_BaseMbEdt::templateAllowed(const QString &refusal)
{
    const QString gsbh = rowValue(QStringLiteral("gsbh"));
    if (gsbh.isEmpty()) {
        CEmrError::ShowError(kNote, QStringLiteral("请先选择模板！"));
        return false;
    }
    if (!m_profile.templates.managementOwnOnly)
        return true;
    // Ownership is looked up in the database because the grid has no Zhxgr column. A missing row,
    // a kind other than 2 or another user's name is refused: a kind 0 template is turned down even
    // if this user was the one recorded in Zhxgr.
    TQuery query;
    database().ExecSql(query, QStringLiteral("select kind, Zhxgr from Emr_BlGSNew where gsbh = :gsbh"),
                       {{QStringLiteral(":gsbh"), QueryBuilders::integerKey(gsbh)}});
    if (query.RecordCount() == 0 || query.AsInteger(QStringLiteral("kind")) != 2
        || query.AsString(QStringLiteral("Zhxgr")) != m_context.User().name) {
        CEmrError::ShowError(kNote, refusal);
        return false;
    }
    return true;
}

// The order matters when both apply: the search runs second, so its result replaces the tree's
// list and becomes the one reopen repeats. With no tree node and the switch off, the grid stays as
// it was.
void Tfm_BaseMbEdt::afterAttributes()
{
    if (TreeView1->currentItem())
        TreeView1Change();
    if (m_profile.templates.managementSearchAfterEdit)
        nameSearch();
}

void Tfm_BaseMbEdt::suiButton1Click()
{
    Tfm_MdSx form(this, m_context, QString());
    // The preset must be made before exec, since exec returns only once the form is closed.
    if (m_profile.templates.managementPresetsPersonal)
        form.PresetKind(2, true);
    if (form.exec() == QDialog::Accepted)
        afterAttributes();
}

// Also runs on a double click in the grid, so the permission check has to sit here and not on the
// button.
void Tfm_BaseMbEdt::suiButton2Click()
{
    if (!templateAllowed(QStringLiteral("对不起，您只有修改个人模板的权限！")))
        return;
    Tfm_MdSx form(this, m_context, rowValue(QStringLiteral("gsbh")));
    if (m_profile.templates.managementPresetsPersonal)
        form.PresetKind(2, true);
    if (form.exec() == QDialog::Accepted)
        afterAttributes();
}

void Tfm_BaseMbEdt::suiButton3Click()
{
    if (!templateAllowed(QStringLiteral("对不起，您只有删除个人模板的权限！")))
        return;
    // Taken before the delete, as the log entry still needs the name afterwards.
    const QString name = rowValue(QStringLiteral("模板名称"));
    if (!CEmrError::Confirm(kNote, QStringLiteral("确定删除模板") + name + QStringLiteral("?")))
        return;
    TQuery query;
    database().ExecSql(query, QStringLiteral("delete from Emr_BlGSNew where gsbh = :gsbh"),
                       {{QStringLiteral(":gsbh"), QueryBuilders::integerKey(rowValue(QStringLiteral("gsbh")))}}, false);
    // A failed delete is neither logged nor followed by a refresh.
    if (query.Failed())
        return;
    writeLog(QStringLiteral("删除"), QStringLiteral("删除") + name);
    reopen();
}

void Tfm_BaseMbEdt::suiButton4Click()
{
    if (!templateAllowed(QStringLiteral("对不起，您只有编辑个人模板的权限！")))
        return;
    // The entry is written when the designer is opened, whether or not anything is then changed in
    // it.
    writeLog(QStringLiteral("修改"), QStringLiteral("修改") + rowValue(QStringLiteral("模板名称")));
    TFm_MbXj designer(this, m_context, 0, rowValue(QStringLiteral("gsbh")));
    designer.exec();
}

void Tfm_BaseMbEdt::suiButton5Click()
{
    Tfm_MbDaoCR exchange(this, m_context, QString(), true);
    exchange.exec();
}

void Tfm_BaseMbEdt::suiButton6Click()
{
    // Before a list has been opened, or when it has no rows, the number is empty and the export
    // dialog starts with no template listed.
    Tfm_MbDaoCR exchange(this, m_context, m_listOpen ? rowValue(QStringLiteral("gsbh")) : QString(), false);
    exchange.exec();
}

// Entries need both the managementDoctorTools switch and a current log object; otherwise the call
// does nothing, so callers need no test.
void Tfm_BaseMbEdt::writeLog(const QString &operation, const QString &content)
{
    if (!m_profile.templates.managementDoctorTools)
        return;
    if (TEmrRz *log = TEmrRz::current())
        log->WriteLog(operation, content, m_context.User().name, m_context.User().workNumber);
}

// The insert selects its own parameters only where no such pair exists, so adding the same
// template to a set twice leaves one row. The pair is bound under separate names for the insert
// and the test, and both must receive the same values.
void Tfm_BaseMbEdt::addToSet(const QString &kbno)
{
    const QString gsbh = rowValue(QStringLiteral("gsbh"));
    if (!m_listOpen || gsbh.isEmpty())
        return;
    TQuery query;
    database().ExecSql(query,
                       QStringLiteral("insert into Emr_KbMbSet (kbno, mbno) select :kbno, :mbno where not exists "
                                      "(select 1 from Emr_KbMbSet where kbno = :kbno2 and mbno = :mbno2)"),
                       {{QStringLiteral(":kbno"), kbno},
                        {QStringLiteral(":mbno"), QueryBuilders::integerKey(gsbh)},
                        {QStringLiteral(":kbno2"), kbno},
                        {QStringLiteral(":mbno2"), QueryBuilders::integerKey(gsbh)}},
                       false);
}

void Tfm_BaseMbEdt::N2Click()
{
    addToSet(m_context.User().deptNo);
}

void Tfm_BaseMbEdt::N1Click()
{
    // The set is stored under "0" instead of a department number; buildForm keeps this menu entry
    // hidden.
    addToSet(QStringLiteral("0"));
}

// An item has at most one default after marking, because the mark is first cleared from all
// templates sharing the row's YWHDNO. If 10 and 11 share an item and 10 is marked, marking 11
// clears 10 and then sets 11. Cancelling on 11 clears 10's mark as well, since the clearing goes
// by item and not by gsbh.
void Tfm_BaseMbEdt::setDefault(bool makeDefault)
{
    const QString gsbh = rowValue(QStringLiteral("gsbh"));
    if (!m_listOpen || gsbh.isEmpty())
        return;
    TDataBase &db = database();
    // Clearing and marking belong together: committed separately, a failure of the second update
    // would leave the item without its former default.
    TDataBase::Transaction transaction(db);
    TQuery query;
    // Only the default mark is cleared: other remarks of the item's templates stay.
    db.ExecSql(query, QStringLiteral("update Emr_BlGSNew set BZ = '' where YWHDNO = :item and BZ = :mark"),
               {{QStringLiteral(":item"), QueryBuilders::integerKey(rowValue(QStringLiteral("ywhdno")))},
                {QStringLiteral(":mark"), kDefault}},
               false);
    if (makeDefault && !query.Failed())
        db.ExecSql(query, QStringLiteral("update Emr_BlGSNew set BZ = :mark where gsbh = :gsbh"),
                   {{QStringLiteral(":mark"), kDefault}, {QStringLiteral(":gsbh"), QueryBuilders::integerKey(gsbh)}},
                   false);
    // The query object is reused, so this tests the last statement that ran: the marking update if
    // it was reached, otherwise the clearing one.
    if (!query.Failed())
        transaction.Commit();
    reopen();
}

void Tfm_BaseMbEdt::N4Click()
{
    setDefault(true);
}

void Tfm_BaseMbEdt::N5Click()
{
    setDefault(false);
}

void Tfm_BaseMbEdt::suiButton9Click()
{
    const QString value = RadioButton2->isChecked() ? QStringLiteral("0") : QStringLiteral("1");
    TQuery query;
    database().ExecSql(query, QStringLiteral("update Emr_XTCSB set CSZ = :value where MC = :mc"),
                       {{QStringLiteral(":value"), value}, {QStringLiteral(":mc"), QStringLiteral("MBTCSZ")}}, false);
    // The row is inserted only when the update succeeded but matched nothing, as on a first save;
    // a failed update must not lead to an insert.
    if (!query.Failed() && query.RowsAffected() == 0)
        database().ExecSql(query, QStringLiteral("insert into Emr_XTCSB (MC, CSZ) values (:mc, :value)"),
                           {{QStringLiteral(":mc"), QStringLiteral("MBTCSZ")}, {QStringLiteral(":value"), value}}, false);
}
