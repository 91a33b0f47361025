/*
 * Lets the user find a record template and hands back its numbers. The tree, the search controls
 * and the local/online switch lead to a statement that openList runs and copies into the ADOQuery1
 * model; the grid's current row then feeds the preview and the choice. OK reads that row, checks
 * it against the patient's admission, emits templateChosen and closes. The rows don't say which
 * table they came from, so online() decides that for preview and use counter, and the list has to
 * match the switch. m_ready holds searches back until the form is set up.
 */
#include "templates/chooser/Frm_addbl.h"

#include "core/access/cemrerror.h"
#include "core/db/querybuilders.h"
#include "core/db/tdatabase.h"
#include "core/db/tquery.h"
#include "core/profile/programprofile.h"
#include "core/ui/namedwidget.h"
#include "document/services/cemr.h"
#include "document/tdoc.h"
#include "document/tdocview.h"
#include "pageeditor/pageeditor.h"
#include "templates/lists/treenodes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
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

const QString kError = QStringLiteral("错误：");
// These names are compared with the profile's chooserRoots and with the text of the root nodes, so
// they must match those entries exactly.
const QString kPlan = QStringLiteral("医生方案模板");
const QString kUsed = QStringLiteral("常用模板");
const QString kOnlineRoot = QStringLiteral("网上模板");

} // namespace

Tfm_AddBl::Tfm_AddBl(QWidget *owner, const DocumentContext &context)
    : QDialog(owner), m_context(context), m_profile(m_context.Profile()), m_emr(std::make_unique<CEmr>(m_context))
{
    setObjectName(QStringLiteral("fm_addbl"));
    setWindowTitle(m_profile.templates.chooserCaption);
    setModal(true);
    setWindowState(Qt::WindowMaximized);
    buildForm();
    for (QCheckBox *box : {CheckBox1, CheckBox2, CheckBox3})
        box->setChecked(true);
    // From here on searchChanged may run; before this it returns at once.
    m_ready = true;
    // Good for one search: searchChanged passes it on and then clears it, until the 常用模板 node sets
    // it again.
    m_byUse = true;
    if (m_context.database) {
        AdvComboBox1->addItem(m_context.User().deptName);
        AdvComboBox1->addItem(QStringLiteral("全部科室"));
        AdvComboBox1->setCurrentIndex(0);
        // The combo box is connected to activated, which setCurrentIndex does not emit, so the
        // scope matching item 0 is set by hand. This comes before the tree is built, the same
        // order as in AdvComboBox1Click.
        m_context.SetOwnDeptTemplates(true);
    }
    // Clicks on chk flip m_preview instead of reading the box, so the two have to start out equal.
    m_preview = chk->isChecked();
    FormCreate();
}

// Defined here, where cemr.h is included, because unique_ptr needs the complete CEmr to delete it.
Tfm_AddBl::~Tfm_AddBl() = default;

// Requires m_context.database to be set; TreeView1Change and searchChanged return early when it is
// null.
TDataBase &Tfm_AddBl::database() const
{
    return *m_context.database;
}

void Tfm_AddBl::buildForm()
{
    auto check = [this](const char *name, const QString &caption) {
        return makeNamed<QCheckBox>(this, name, caption);
    };
    TreeView1 = new QTreeWidget(this);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    AdvComboBox1 = new QComboBox(this);
    AdvComboBox1->setObjectName(QStringLiteral("AdvComboBox1"));
    auto *kindBox = new QGroupBox(QStringLiteral("模板类别"), this);
    kindBox->setObjectName(QStringLiteral("RadioGroup1"));
    RadioGroup1Local = new QRadioButton(QStringLiteral("本地模板"), kindBox);
    RadioGroup1Local->setObjectName(QStringLiteral("RadioGroup1Local"));
    RadioGroup1Online = new QRadioButton(QStringLiteral("网上模板"), kindBox);
    RadioGroup1Online->setObjectName(QStringLiteral("RadioGroup1Online"));
    RadioGroup1Local->setChecked(true);
    auto *kindRow = new QHBoxLayout(kindBox);
    kindRow->addWidget(RadioGroup1Local);
    kindRow->addWidget(RadioGroup1Online);
    // Controls a profile does without are hidden, not left out, so the other methods can read them
    // without null tests.
    kindBox->setVisible(m_profile.templates.chooserOnline);

    // The preset name goes in through the constructor, before textChanged is connected, and so
    // starts no search.
    Edit1 = new QLineEdit(m_profile.templates.chooserPresetName, this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    CheckBox1 = check("CheckBox1", QStringLiteral("通用模板"));
    CheckBox2 = check("CheckBox2", QStringLiteral("男性模板"));
    CheckBox3 = check("CheckBox3", QStringLiteral("女性模板"));
    suiButton7 = new QPushButton(m_profile.templates.chooserOnline ? QStringLiteral("模板查询") : QStringLiteral("查询"),
                                 this);
    suiButton7->setObjectName(QStringLiteral("suiButton7"));
    chk = check("chk", QStringLiteral("模板预览"));
    chk->setVisible(m_profile.templates.chooserPreview);

    ADOQuery1 = new QStandardItemModel(this);
    ADOQuery1->setObjectName(QStringLiteral("ADOQuery1"));
    DBGridEh1 = new QTableView(this);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->setModel(ADOQuery1);
    DBGridEh1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGridEh1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGridEh1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridEh1->horizontalHeader()->setSectionsClickable(true);
    DBGridEh1->horizontalHeader()->setSortIndicatorShown(false);
    SRichViewEdit1 = new PageEditor(this);
    SRichViewEdit1->setObjectName(QStringLiteral("SRichViewEdit1"));
    SRichViewEdit1->setReadOnly(true);
    SRichViewEdit1->hide();

    suiButton1 = new QPushButton(QStringLiteral("确  定"), this);
    suiButton1->setObjectName(QStringLiteral("suiButton1"));
    suiButton2 = new QPushButton(QStringLiteral("取  消"), this);
    suiButton2->setObjectName(QStringLiteral("suiButton2"));

    auto *left = new QWidget(this);
    auto *leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    auto *deptRow = new QHBoxLayout;
    deptRow->addWidget(new QLabel(QStringLiteral("科室"), left));
    deptRow->addWidget(AdvComboBox1, 1);
    leftLayout->addLayout(deptRow);
    leftLayout->addWidget(TreeView1, 1);
    AdvComboBox1->setVisible(m_profile.templates.chooserDepartmentBox);
    left->setVisible(m_profile.templates.chooserTree);

    auto *searchRow = new QHBoxLayout;
    searchRow->addWidget(new QLabel(QStringLiteral("模板名称"), this));
    searchRow->addWidget(Edit1, 1);
    for (QWidget *w : {static_cast<QWidget *>(CheckBox1), static_cast<QWidget *>(CheckBox2),
                       static_cast<QWidget *>(CheckBox3), static_cast<QWidget *>(suiButton7)})
        searchRow->addWidget(w);
    searchRow->addWidget(kindBox);
    searchRow->addWidget(chk);
    auto *right = new QSplitter(Qt::Vertical, this);
    right->addWidget(DBGridEh1);
    right->addWidget(SRichViewEdit1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(suiButton1);
    buttons->addWidget(suiButton2);
    auto *rightPanel = new QWidget(this);
    auto *rightLayout = new QVBoxLayout(rightPanel);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->addLayout(searchRow);
    rightLayout->addWidget(right, 1);
    rightLayout->addLayout(buttons);
    auto *split = new QSplitter(Qt::Horizontal, this);
    split->addWidget(left);
    split->addWidget(rightPanel);
    split->setStretchFactor(1, 3);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(split);
    resize(1000, 680);

    connect(TreeView1, &QTreeWidget::currentItemChanged, this, [this] { TreeView1Change(); });
    connect(Edit1, &QLineEdit::textChanged, this, [this] { searchChanged(); });
    // clicked is emitted for the user's clicks and not by setChecked, so ticking the boxes in the
    // constructor starts no search.
    for (QCheckBox *box : {CheckBox1, CheckBox2, CheckBox3})
        connect(box, &QCheckBox::clicked, this, [this] { searchChanged(); });
    connect(suiButton7, &QPushButton::clicked, this, &Tfm_AddBl::suiButton7Click);
    connect(AdvComboBox1, &QComboBox::activated, this, [this] { AdvComboBox1Click(); });
    connect(RadioGroup1Local, &QRadioButton::clicked, this, [this] { RadioGroup1Click(); });
    connect(RadioGroup1Online, &QRadioButton::clicked, this, [this] { RadioGroup1Click(); });
    connect(DBGridEh1->horizontalHeader(), &QHeaderView::sectionClicked, this, &Tfm_AddBl::titleClicked);
    connect(DBGridEh1, &QTableView::doubleClicked, this, [this] { bu_okClick(); });
    // The selection model comes into being with setModel, so this has to follow it. A different
    // model set later would bring a new selection model without this connection; ADOQuery1 is
    // therefore refilled, never replaced.
    connect(DBGridEh1->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { currentRowChanged(); });
    connect(chk, &QCheckBox::clicked, this, [this] {
        m_preview = !m_preview;
        currentRowChanged();
    });
    connect(suiButton1, &QPushButton::clicked, this, &Tfm_AddBl::bu_okClick);
    connect(suiButton2, &QPushButton::clicked, this, &QDialog::reject);
}

void Tfm_AddBl::FormCreate()
{
    buildLocalTree(true);
}

// Rebuilds the tree from the profile's roots in their order. 医生方案模板 and 常用模板 are bare nodes whose
// lists are queried when chosen, so they appear even without a database; the other roots are
// filled by m_emr. withPlan false skips 医生方案模板.
void Tfm_AddBl::buildLocalTree(bool withPlan)
{
    TreeView1->setUpdatesEnabled(false);
    TreeView1->clear();
    for (const QString &root : m_profile.templates.chooserRoots) {
        if (root == kPlan && !withPlan)
            continue;
        if (root == kPlan || root == kUsed)
            new QTreeWidgetItem(TreeView1, QStringList{root});
        else if (m_context.database)
            m_emr->FillTemplateTree(TreeView1, true, root);
    }
    TreeView1->setUpdatesEnabled(true);
}

// Puts one child per distinct SpecialistName under a single root. The child's text later serves as
// the filter of the online list, while the root stands for an empty filter.
void Tfm_AddBl::buildOnlineTree()
{
    TreeView1->setUpdatesEnabled(false);
    TreeView1->clear();
    auto *root = new QTreeWidgetItem(TreeView1, QStringList{kOnlineRoot});
    TQuery query;
    database().ExecSql(query, QStringLiteral("select distinct SpecialistName from Emr_WebBlGSNew order by SpecialistName"));
    for (query.First(); !query.Eof(); query.Next())
        new QTreeWidgetItem(root, QStringList{query.AsString(QStringLiteral("SpecialistName"))});
    root->setExpanded(true);
    TreeView1->setUpdatesEnabled(true);
}

bool Tfm_AddBl::online() const
{
    return RadioGroup1Online->isChecked();
}

int Tfm_AddBl::RadioGroup1Index() const
{
    return online() ? 1 : 0;
}

TemplateLists::SexFilter Tfm_AddBl::sexFilter() const
{
    return {CheckBox1->isChecked(), CheckBox2->isChecked(), CheckBox3->isChecked()};
}

TemplateLists::User Tfm_AddBl::user() const
{
    const DocumentUser signedIn = m_context.User();
    return {signedIn.name, signedIn.deptName};
}

// The common end of every query: replaces the rows, chooses the first one and brings the preview
// up to date.
void Tfm_AddBl::openList(const SqlStatement &statement)
{
    TQuery query;
    database().ExecSql(query, statement);
    TemplateLists::fill(ADOQuery1, query);
    // Hidden columns stay in the model, so rowValue can still read them.
    for (int c = 0; c < ADOQuery1->columnCount(); ++c)
        DBGridEh1->setColumnHidden(c, TemplateLists::isKeyColumn(ADOQuery1->headerData(c, Qt::Horizontal).toString()));
    // A new list has no sorting of its own, so the first header click is ascending again.
    m_sortTag = 0;
    if (ADOQuery1->rowCount() > 0)
        DBGridEh1->setCurrentIndex(ADOQuery1->index(0, 0));
    currentRowChanged();
}

// Turns the chosen node into a list. Clearing the tree can make the current item null, which ends
// here without touching the grid.
void Tfm_AddBl::TreeView1Change()
{
    QTreeWidgetItem *node = TreeView1->currentItem();
    if (!node || !m_context.database)
        return;
    if (online()) {
        openList(TemplateLists::online(node->parent() ? node->text(0) : QString(), Edit1->text(), sexFilter()));
        return;
    }
    const QString root = rootOf(node)->text(0);
    const bool counts = m_profile.templates.chooserCountsUse;
    if (root == kUsed) {
        // 常用模板 has no query of its own: it reruns the search with the current name and sex boxes,
        // and the flag must be set first because that search uses it up.
        m_byUse = true;
        searchChanged();
    } else if (root == kPlan) {
        openList(TemplateLists::departmentSet(m_context.User().deptNo, counts));
    } else {
        const int level = levelOf(node);
        // The root's text goes along with the node's own text; a level-0 node passes an empty
        // code, deeper ones the code kept in CodeRole.
        SqlStatement s = database().GetTemplateListSql(level, node->text(0), root,
                                                        level == 0 ? QString() : node->data(0, CEmr::CodeRole).toString());
        // Appended as plain text, so the statement must not already end in an order by and must
        // call its table g. A null count ranks as 0: counts 5, null and 0 put the 5 first and the
        // other two in order of gsbh.
        if (counts)
            s.text += QStringLiteral(" order by coalesce(g.usecount, 0) desc, g.gsbh");
        openList(s);
    }
}

// Runs on each change of the name and each click on a sex box, as well as from the search button.
// Online, the chosen specialist narrows the search further; locally the tree node plays no part,
// and the profile sets the scope, OwnKinds unless it names another.
void Tfm_AddBl::searchChanged()
{
    if (!m_ready || !m_context.database)
        return;
    const QString name = Edit1->text().trimmed();
    if (online()) {
        QTreeWidgetItem *node = TreeView1->currentItem();
        openList(TemplateLists::online(node && node->parent() ? node->text(0) : QString(), name, sexFilter()));
        return;
    }
    TemplateLists::Scope scope = TemplateLists::Scope::OwnKinds;
    if (m_profile.templates.chooserSearch == ProgramProfile::TemplateForms::ChooserSearch::NursingItems)
        scope = TemplateLists::Scope::NursingItems;
    else if (m_profile.templates.chooserSearch == ProgramProfile::TemplateForms::ChooserSearch::Everything)
        scope = TemplateLists::Scope::Everything;
    openList(TemplateLists::search(scope, user(), name, sexFilter(), true,
                                   m_byUse && m_profile.templates.chooserCountsUse));
    m_byUse = false;
}

// Only the button insists on a name; typing and the sex boxes search with an empty one too.
void Tfm_AddBl::suiButton7Click()
{
    if (Edit1->text().trimmed().isEmpty()) {
        CEmrError::ShowError(QStringLiteral("提示"), QStringLiteral("模板名称不能为空！"));
        return;
    }
    searchChanged();
}

void Tfm_AddBl::RadioGroup1Click()
{
    // The list is emptied on every switch, so that OK never takes a row of the other table.
    ADOQuery1->clear();
    // The new online tree has no chosen specialist yet, so the list is opened here with an empty
    // filter. Going back to local leaves it empty until a node is chosen or a search runs.
    if (online()) {
        buildOnlineTree();
        openList(TemplateLists::online(QString(), Edit1->text().trimmed(), sexFilter()));
    } else {
        buildLocalTree(true);
    }
}

void Tfm_AddBl::AdvComboBox1Click()
{
    if (!m_context.database)
        return;
    // Item 0 is the user's own department name, so the comparison is true for it and false for
    // 全部科室. The scope has to be set before the tree is rebuilt.
    m_context.SetOwnDeptTemplates(AdvComboBox1->currentText() == m_context.User().deptName);
    buildLocalTree(false);
}

// One flag serves all columns: after an ascending click on column 2, a click on column 4 sorts
// descending. openList resets it.
void Tfm_AddBl::titleClicked(int column)
{
    ADOQuery1->sort(column, m_sortTag == 0 ? Qt::AscendingOrder : Qt::DescendingOrder);
    m_sortTag = m_sortTag == 0 ? 1 : 0;
}

// Shows the current row's template, provided both the user's toggle and the profile allow a
// preview; otherwise the editor is hidden. The TDoc is made anew for each row and lives only for
// this call.
void Tfm_AddBl::currentRowChanged()
{
    if (!m_preview || !m_profile.templates.chooserPreview) {
        SRichViewEdit1->hide();
        return;
    }
    if (ADOQuery1->rowCount() == 0)
        return;
    SRichViewEdit1->show();
    TDoc doc(m_profile, m_context);
    const int gsbh = rowValue(QStringLiteral("gsbh")).toInt();
    // gsbh alone does not tell the two tables apart, so the switch picks the loader.
    if (online())
        TDocView::LoadWebTemplate(doc, *SRichViewEdit1, gsbh);
    else
        TDocView::LoadTemplate(doc, *SRichViewEdit1, gsbh);
    SRichViewEdit1->setZoomPercent(90);
}

// Finds the column by its header, ignoring case, and returns an empty string when there is none.
// Without a current index row 0 is used, so callers that need a real row test rowCount first, as
// bu_okClick does.
QString Tfm_AddBl::rowValue(const QString &column) const
{
    const int row = DBGridEh1->currentIndex().isValid() ? DBGridEh1->currentIndex().row() : 0;
    for (int c = 0; c < ADOQuery1->columnCount(); ++c)
        if (ADOQuery1->headerData(c, Qt::Horizontal).toString().compare(column, Qt::CaseInsensitive) == 0)
            return ADOQuery1->index(row, c).data().toString();
    return QString();
}

void Tfm_AddBl::bu_okClick()
{
    if (ADOQuery1->rowCount() == 0) {
        CEmrError::ShowError(kError, QStringLiteral("请先选择模板！"));
        return;
    }
    // Both numbers are set before the check because choiceAllowed reads YWHDNO. After a refusal
    // they keep the refused row's values while the window stays open, so they count only once the
    // dialog is accepted.
    GSBH = rowValue(QStringLiteral("gsbh"));
    YWHDNO = rowValue(QStringLiteral("ywhdno"));
    if (!choiceAllowed())
        return;
    emit templateChosen(YWHDNO);
    // Counts the use in the table the row came from; coalesce lets a template never used before go
    // from null to 1, and 4 becomes 5.
    if (m_profile.templates.chooserCountsUse) {
        TQuery query;
        database().ExecSql(query,
                           QStringLiteral("update %1 set usecount = coalesce(usecount, 0) + 1 where gsbh = :gsbh")
                               .arg(online() ? QStringLiteral("Emr_WebBlGSNew") : QStringLiteral("Emr_BlGSNew")),
                           {{QStringLiteral(":gsbh"), QueryBuilders::integerKey(GSBH)}}, false);
    }
    accept();
}

// Makes two tests in turn: a repeated record is refused outright, a sex conflict is only asked
// about.
bool Tfm_AddBl::choiceAllowed()
{
    TQuery query;
    const DocumentAdmission admission = m_context.Admission();
    // A template not marked 是 may occur once per admission. The query matches item, patient number
    // and admission count, so a record from admission 1 does not block the same template in
    // admission 2. The profile decides whether nursing records or the others are searched.
    if (rowValue(QStringLiteral("是否多份")) != QStringLiteral("是")) {
        const QString statement = m_profile.templates.chooserNursingRecords
                                      ? QStringLiteral("select BH from EMR_NURSEHULI where ywyno = :item and zyh = :zyh "
                                                       "and ruyuancount = :count")
                                      : QStringLiteral("select BH from EMR_BGBLB where YwyNo = :item and ZYH = :zyh "
                                                       "and RuYuanCount = :count");
        if (database().ExecSql(query, statement,
                               {{QStringLiteral(":item"), QueryBuilders::integerKey(YWHDNO)},
                                {QStringLiteral(":zyh"), admission.zhuYuanNo},
                                {QStringLiteral(":count"), QueryBuilders::integerKey(admission.ruYuanCount)}})
            > 0) {
            CEmrError::ShowError(kError, QStringLiteral("当前病人已存在此病历！"));
            return false;
        }
    }
    // 通用 suits everyone and skips the query. Otherwise the texts are compared as they stand, so
    // template and view must use the same words. If no row is found for the admission there is
    // nothing to compare, and the choice passes without a question.
    const QString sex = rowValue(QStringLiteral("适应性别"));
    if (sex == QStringLiteral("通用"))
        return true;
    if (database().ExecSql(query, QStringLiteral("select 性别 from view_EMR_DOC_EMR_INFO where 住院号 = :zyh and 入院次数 = :count"),
                           {{QStringLiteral(":zyh"), admission.zhuYuanNo},
                            {QStringLiteral(":count"), QueryBuilders::integerKey(admission.ruYuanCount)}})
            > 0
        && query.AsString(QStringLiteral("性别")) != sex)
        return CEmrError::Confirm(QStringLiteral("提示："), QStringLiteral("模板性别冲突，是否继续使用此模板?"));
    return true;
}

// accept and reject both end here, so a choice of 全部科室 is undone whichever way the dialog is
// closed.
void Tfm_AddBl::done(int result)
{
    m_context.SetOwnDeptTemplates(true);
    QDialog::done(result);
}
