/*
 * Edits one tree node at a time: choosing a node loads its record into one of two pages, an edit
 * raises m_changed, and Store writes the page back through m_emr. Top-level nodes are categories
 * and use the main page, nodes below them are items and use the sub page. On a change of node the
 * one being left is offered for storing first, then m_current moves and load fills the boxes.
 * m_loading mutes the flag during that filling, so that only edits made afterwards count.
 */
#include "templates/business/Frm_Ywhdedt.h"

#include "core/access/cemrerror.h"
#include "core/profile/programprofile.h"
#include "core/ui/namedwidget.h"
#include "core/widgets/formhelpers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

namespace {

// These are indexes into PageControl1, so their order must match the two addWidget calls in
// buildForm.
enum Page { MainPage, SubPage };

// Surrounding blanks are ignored, and text that is no int counts as 0: " 12 " gives 12, "3a" and
// an empty box give 0.
int orderOf(const QLineEdit *edit)
{
    bool ok = false;
    const int value = edit->text().trimmed().toInt(&ok);
    return ok ? value : 0;
}

}

Tfm_Ywhdedt::Tfm_Ywhdedt(QWidget *owner, const DocumentContext &context)
    : QDialog(owner), m_context(context), m_emr(m_context)
{
    setObjectName(QStringLiteral("fm_Ywhdedt"));
    setWindowTitle(QStringLiteral("业务活动记录编辑"));
    buildForm();
    // buildForm has already connected cb_dept, so filling it unblocked would run markChanged
    // before a node is loaded.
    const QSignalBlocker blocker(cb_dept);
    FormHelpers::FillCodeList(*m_context.database, cb_dept, QStringLiteral("EMR_KB"), QStringLiteral("bh"),
                              QStringLiteral("ksmc"));
    // Index -1 means no department chosen; Store tests for it.
    cb_dept->setCurrentIndex(-1);
    cb_dept->setEnabled(false);
    fillTree(m_context.Profile());
}

void Tfm_Ywhdedt::buildForm()
{
    auto *splitter = makeNamed<QSplitter>(this, QStringLiteral("Splitter1"));
    // A splitter takes in widgets created as its children, whereas the stacked widget gets its
    // pages through addWidget below.
    TreeView1 = makeNamed<QTreeWidget>(splitter, QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    TreeView1->setMinimumWidth(220);
    PageControl1 = makeNamed<QStackedWidget>(splitter, QStringLiteral("PageControl1"));

    auto *mainPage = makeNamed<QWidget>(PageControl1, QStringLiteral("MIAN"));
    lb_main = makeNamed<QLabel>(mainPage, QStringLiteral("lb_main"));
    chk_enable = makeNamed<QCheckBox>(mainPage, QStringLiteral("chk_enable"), QStringLiteral("启用否(勾上为启用)"));
    chk_kszy = makeNamed<QCheckBox>(mainPage, QStringLiteral("chk_kszy"), QStringLiteral("科室专用"));
    cb_dept = makeNamed<QComboBox>(mainPage, QStringLiteral("cb_dept"));
    edt_sort = makeNamed<QLineEdit>(mainPage, QStringLiteral("edt_sort"));
    auto *mainForm = new QFormLayout(mainPage);
    mainForm->addRow(lb_main);
    mainForm->addRow(chk_enable);
    mainForm->addRow(chk_kszy);
    mainForm->addRow(QStringLiteral("专用科室"), cb_dept);
    mainForm->addRow(QStringLiteral("显示排序"), edt_sort);

    auto *subPage = makeNamed<QWidget>(PageControl1, QStringLiteral("SUB"));
    lb_sub = makeNamed<QLabel>(subPage, QStringLiteral("lb_sub"));
    chk_subenable = makeNamed<QCheckBox>(subPage, QStringLiteral("chk_subenable"), QStringLiteral("启用否(勾上为启用)"));
    edt_subsort = makeNamed<QLineEdit>(subPage, QStringLiteral("edt_subsort"));
    auto *subForm = new QFormLayout(subPage);
    subForm->addRow(lb_sub);
    subForm->addRow(chk_subenable);
    subForm->addRow(QStringLiteral("显示排序"), edt_subsort);
    PageControl1->addWidget(mainPage);
    PageControl1->addWidget(subPage);
    PageControl1->setEnabled(false);
    splitter->setStretchFactor(1, 1);

    btn_save = makeNamed<QPushButton>(this, QStringLiteral("btn_save"), QStringLiteral("保  存"));
    btn_exit = makeNamed<QPushButton>(this, QStringLiteral("btn_exit"), QStringLiteral("退  出"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton *button : {btn_save, btn_exit}) {
        // With auto-default on, Enter in an order box would press a button and so store or close
        // the window.
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(splitter, 1);
    layout->addLayout(buttons);
    resize(620, 460);

    connect(TreeView1, &QTreeWidget::currentItemChanged, this, &Tfm_Ywhdedt::nodeChanged);
    for (QCheckBox *box : {chk_enable, chk_kszy, chk_subenable})
        connect(box, &QCheckBox::toggled, this, &Tfm_Ywhdedt::markChanged);
    // Connected to clicked, not toggled: setChecked in load must not run reservedClicked, so load
    // enables and sets cb_dept itself.
    connect(chk_kszy, &QCheckBox::clicked, this, &Tfm_Ywhdedt::reservedClicked);
    connect(cb_dept, &QComboBox::currentIndexChanged, this, &Tfm_Ywhdedt::markChanged);
    for (QLineEdit *edit : {edt_sort, edt_subsort})
        connect(edit, &QLineEdit::textChanged, this, &Tfm_Ywhdedt::markChanged);
    connect(btn_save, &QPushButton::clicked, this, &Tfm_Ywhdedt::Store);
    connect(btn_exit, &QPushButton::clicked, this, &Tfm_Ywhdedt::reject);
}

void Tfm_Ywhdedt::fillTree(const ProgramProfile &profile)
{
    // Keeps nodeChanged from running on a tree that is still being filled.
    const QSignalBlocker blocker(TreeView1);
    m_emr.FillBusinessCodeTree(TreeView1, false, QString());
    if (!profile.templates.businessTreeIcons)
        return;
    if (!m_context.icons)
        return;
    const QList<QIcon> &icons = *m_context.icons;
    for (QTreeWidgetItemIterator it(TreeView1); *it; ++it) {
        // Categories take icon 8 and items icon 6; with a shorter list the node stays without one.
        const int icon = (*it)->parent() ? 6 : 8;
        if (icon < icons.size())
            (*it)->setIcon(0, icons.at(icon));
    }
}

void Tfm_Ywhdedt::markChanged()
{
    if (!m_loading)
        m_changed = true;
}

// Unticking also drops the chosen department, so ticking again starts from an empty choice that
// Store refuses until one is picked.
void Tfm_Ywhdedt::reservedClicked(bool reserved)
{
    cb_dept->setEnabled(reserved);
    if (!reserved)
        cb_dept->setCurrentIndex(-1);
}

void Tfm_Ywhdedt::askToStore()
{
    if (!m_current || !m_changed)
        return;
    if (CEmrError::Confirm(QStringLiteral("提示："),
                           QStringLiteral("[") + m_current->text(0) + QStringLiteral("] 数据已改变 ,是否保存?")))
        Store();
    // Answering no gives the edit up, so the same change is not asked about a second time.
    m_changed = false;
}

// The question must come before m_current moves, because its text and Store both take m_current as
// the node the boxes belong to. A null node makes load just disable the pages.
void Tfm_Ywhdedt::nodeChanged(QTreeWidgetItem *current)
{
    askToStore();
    m_current = current;
    load(current);
}

void Tfm_Ywhdedt::load(QTreeWidgetItem *node)
{
    m_loading = true;
    PageControl1->setEnabled(node != nullptr);
    if (node && !node->parent()) {
        PageControl1->setCurrentIndex(MainPage);
        lb_main->setText(node->text(0));
        const CEmr::TYwhdMain category = m_emr.GetYwhdMain(node->data(0, CEmr::CodeRole).toString());
        chk_enable->setChecked(category.Enable);
        chk_kszy->setChecked(category.kszy);
        cb_dept->setEnabled(category.kszy);
        // findData returns -1 for a department code that is not in the list; the category then
        // shows no department, and Store asks for one.
        cb_dept->setCurrentIndex(category.kszy && !category.ksbh.isEmpty() ? cb_dept->findData(category.ksbh) : -1);
        edt_sort->setText(QString::number(category.sort));
    } else if (node) {
        PageControl1->setCurrentIndex(SubPage);
        lb_sub->setText(node->text(0));
        const CEmr::TYwhdSub item = m_emr.GetYwhdSub(node->data(0, CEmr::CodeRole).toString());
        chk_subenable->setChecked(item.Enable);
        edt_subsort->setText(QString::number(item.sort));
    }
    m_loading = false;
    m_changed = false;
}

// Without a current node there is nothing to store, which counts as success. Code and name are
// taken from the tree node, since the pages show the name only as a label.
bool Tfm_Ywhdedt::Store()
{
    if (!m_current)
        return true;
    bool stored;
    if (!m_current->parent()) {
        if (chk_kszy->isChecked() && cb_dept->currentIndex() < 0) {
            CEmrError::ShowError(QStringLiteral("提示："), QStringLiteral("请选择专用科室！"));
            return false;
        }
        CEmr::TYwhdMain category;
        category.ywhdflbh = m_current->data(0, CEmr::CodeRole).toString();
        category.ywhdfl = m_current->text(0);
        category.Enable = chk_enable->isChecked();
        category.kszy = chk_kszy->isChecked();
        // A category that is not reserved is saved with an empty department code.
        category.ksbh = category.kszy ? cb_dept->currentData().toString() : QString();
        category.sort = orderOf(edt_sort);
        stored = m_emr.SaveYwhdMain(category);
    } else {
        CEmr::TYwhdSub item;
        item.bh = m_current->data(0, CEmr::CodeRole).toString();
        item.mc = m_current->text(0);
        item.Enable = chk_subenable->isChecked();
        item.sort = orderOf(edt_subsort);
        stored = m_emr.SaveYwhdSub(item);
    }
    if (!stored) {
        CEmrError::ShowError(QStringLiteral("错误："), QStringLiteral("保存失败！"));
        return false;
    }
    // Reached only after a successful save; when the save button's attempt fails the flag stays
    // up, so leaving the node or closing still asks.
    m_changed = false;
    return true;
}

// QDialog sends Esc and the title-bar close here as well, so they ask just as btn_exit does.
void Tfm_Ywhdedt::reject()
{
    askToStore();
    QDialog::reject();
}
