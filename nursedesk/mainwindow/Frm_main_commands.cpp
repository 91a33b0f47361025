/*
 * Wires the window's labels, menu actions, buttons and trees to their commands, and holds the
 * commands that open dialogs or work on the sub-templates. Entries that depend on a station hook
 * are enabled only when that hook is set. Sub-templates go from the database into m_subTemplates,
 * from there through the search text into tv1, and by double click into the editor's document.
 * connectCommands() needs the widgets, the actions and m_station in place before it runs.
 */
#include "nursedesk/mainwindow/Frm_main.h"

#include "nursedesk/mainwindow/hoverlabel.h"
#include "nursedesk/station/superpassword.h"

#include "chart/Frm_twd.h"
#include "core/access/cemrerror.h"
#include "core/access/cperson.h"
#include "core/datamodule/tdmod.h"
#include "core/ui/Frm_Backup.h"
#include "document/dialogs/Frm_Edt_EasyElenment.h"
#include "document/dialogs/Frm_Input.h"
#include "document/tdoc.h"
#include "document/tdocview.h"
#include "editor/dialogs/Frm_ICD10.h"
#include "editor/nursing/Frm_edt_bl.h"
#include "frame/sidepaneltab.h"
#include "lookups/Frm_YaoPinList.h"
#include "lookups/Frm_zlgf.h"
#include "pageeditor/pageeditor.h"
#include "templates/management/Frm_basembedt.h"
#include "templates/subtemplates/Frm_submbxj.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QTreeWidget>

namespace {

constexpr int kCodeRole = Qt::UserRole;

// Copies the nodes depth first. Only a node with a code gets kCodeRole, and that is how
// tv1DblClick() tells a sub-template from a mere grouping node.
void addNodes(QTreeWidgetItem *parent, const QList<nursedesk::SubTemplateTree::Node> &nodes)
{
    for (const nursedesk::SubTemplateTree::Node &node : nodes) {
        auto *item = new QTreeWidgetItem(parent, {node.text});
        if (!node.code.isEmpty())
            item->setData(0, kCodeRole, node.code);
        addNodes(item, node.children);
    }
}

// The command opens the station's form through its entry, disabled while the entry is empty.
template <typename Hook, typename Run>
void bindStation(QAction *item, const Hook &hook, Run run)
{
    item->setEnabled(static_cast<bool>(hook));
    if (hook)
        QObject::connect(item, &QAction::triggered, item, run);
}

} // namespace

void Tfm_main::connectCommands()
{
    connect(Label12, &HoverLabel::clicked, this, [this] { nb_main->setCurrentIndex(0); });
    connect(Label13, &HoverLabel::clicked, this, [] { Tfm_BaseMbEdt(nullptr, TDMod::DocumentContextOf(DMod)).exec(); });
    connect(Label14, &HoverLabel::clicked, this, [this] { popUpBelow(AdvPopupMenu1, Label14); });
    connect(Label15, &HoverLabel::clicked, this, [this] { popUpBelow(AdvPopupMenu2, Label15); });
    connect(Label16, &HoverLabel::clicked, this, &QDialog::reject);
    connect(btn1, &QToolButton::clicked, this, &Tfm_main::btn1Click);
    connect(btn2, &QToolButton::clicked, this, [] { TFm_SubMbXj(nullptr, TDMod::DocumentContextOf(DMod)).exec(); });

    connect(N1, &QAction::triggered, this, [this] { Tfm_YaoPinList(this, TDMod::DocumentContextOf(DMod)).exec(); });
    connect(N331, &QAction::triggered, this, [this] { Tfm_ICD10(this, TDMod::DocumentContextOf(DMod)).exec(); });
    connect(N2, &QAction::triggered, this, [this] { Tfm_zlgf(this, TDMod::DocumentContextOf(DMod)).exec(); });

    // The local reference serves only the tests made here; the lambdas capture the window and read
    // m_station when they are triggered.
    const StationHooks &station = m_station;
    bindStation(MenuItem1, station.wardsAndDepartments, [this] { m_station.wardsAndDepartments(this); });
    bindStation(MenuItem2, station.passwords, [this] { m_station.passwords(this); });
    connect(MenuItem3, &QAction::triggered, this,
            [this] { Tfm_Edt_EasyElenment(this, TDMod::DocumentContextOf(DMod), false).exec(); });
    bindStation(N4, station.businessActivities, [this] { m_station.businessActivities(this); });
    // These three entries share one hook and differ only in the text passed to it, so they are
    // enabled or disabled together.
    bindStation(N5, station.codeTable, [this] { m_station.codeTable(this, QStringLiteral("职位")); });
    bindStation(N6, station.codeTable, [this] { m_station.codeTable(this, QStringLiteral("职称")); });
    bindStation(N10, station.codeTable, [this] { m_station.codeTable(this, QStringLiteral("职业")); });
    connect(N7, &QAction::triggered, this, [this] {
        Tfm_Input input(this, TDMod::DocumentContextOf(DMod), 1, QStringLiteral("医院名称"));
        // The name in the data module changes only when the dialog is accepted; a cancelled one
        // leaves it as it was.
        if (input.exec() == QDialog::Accepted)
            DMod->HospitalName = input.Text();
    });
    bindStation(N11, station.rightsGroups, [this] { N11Click(); });
    connect(N12, &QAction::triggered, this, [] { Tfm_Backup(nullptr).exec(); });

    connect(TreeView1, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *node) { TreeView1Click(node); });
    connect(TreeView1, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        QTreeWidgetItem *node = TreeView1->itemAt(pos);
        // Empty space and nodes without a row, such as the patient's root, get no menu.
        if (!node || !RowOf(node))
            return;
        // N8Click() works on the tree's current item, so the node under the mouse must be current
        // before the menu opens.
        TreeView1->setCurrentItem(node);
        TreePopMenu->popup(TreeView1->viewport()->mapToGlobal(pos));
    });
    connect(N8, &QAction::triggered, this, &Tfm_main::N8Click);
    connect(suiImageButton6, &QPushButton::clicked, this, &Tfm_main::suiImageButton6Click);

    connect(AdvEdit1, &QLineEdit::textChanged, this, &Tfm_main::fillSubTemplateTree);
    connect(suiButton1, &QPushButton::clicked, this, [this] {
        AdvToolPanelTab1->setLocked(false);
        AdvToolPanelTab1->rollIn();
    });
    connect(tv1, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *node) { tv1DblClick(node); });
}

void Tfm_main::btn1Click()
{
    if (DMod->ZhuYuanNo.isEmpty()) {
        CEmrError::ShowError(QStringLiteral("错误："), QStringLiteral("请先选择病人！"));
        return;
    }
    // A count that is not a whole number falls back to 1: " 2 " gives 2, while an empty text gives
    // 1.
    bool counted = false;
    int count = DMod->RuYuanCount.trimmed().toInt(&counted);
    Tfm_twd chart(this, TDMod::DocumentContextOf(DMod), counted ? count : 1, DMod->ZhuYuanNo);
    chart.exec();
}

void Tfm_main::N11Click()
{
    // The hook is tested first, so the administrator's password is not asked for when there is no
    // form to open.
    if (m_station.rightsGroups && SuperPassword::AskAdministrator(this, *DMod->DataBase))
        m_station.rightsGroups(this);
}

// Reads the rows for the current person's department and GZKH, then draws them. Typing in the
// search box only calls fillSubTemplateTree(), which filters the rows kept here without another
// query.
void Tfm_main::RefreshSubTemplates()
{
    const CPerson &person = *DMod->Person;
    m_subTemplates = nursedesk::SubTemplateTree::Load(*DMod->DataBase, person.DeptName, person.GZKH);
    fillSubTemplateTree();
}

void Tfm_main::fillSubTemplateTree()
{
    // Painting is held back while the tree is emptied and refilled, so a keystroke in the search
    // box shows just the finished result. It must be switched on again at the end.
    tv1->setUpdatesEnabled(false);
    tv1->clear();
    addNodes(tv1->invisibleRootItem(), nursedesk::SubTemplateTree::Build(m_subTemplates, AdvEdit1->text()));
    // Depth counts from 0, so the top two levels are opened and nodes down to the third are
    // visible.
    tv1->expandToDepth(1);
    tv1->setUpdatesEnabled(true);
}

void Tfm_main::tv1DblClick(QTreeWidgetItem *node)
{
    if (!node)
        return;
    // A node without kCodeRole yields an invalid variant, which reads as an empty string and ends
    // the command.
    const QString code = node->data(0, kCodeRole).toString();
    if (code.isEmpty())
        return;
    TDocView::InsertSubTemplate(Editor->Doc(), *Editor->Editor(), code);
}
