/*
 * Shows the current admission in the main window: a tree of its records and chart weeks, and a
 * panel with its patient data. The inpatient number and admission count in m_module drive both.
 * BuildRecordTree keeps the tree's data in m_tree and hangs a record index or a week number on the
 * items; a click reads that value back and opens the record in BrEdit or the week in the chart.
 * Item data and m_tree belong together, so they have to be replaced together.
 */
#include "recorddesk/mainwindow/Frm_main.h"

#include "recorddesk/mainwindow/admissioninfo.h"
#include "recorddesk/query/Frm_BrInfo.h"

#include "chart/Frm_twd.h"
#include "core/datamodule/tdmod.h"
#include "editor/nursing/Frm_edt_bl.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QPixmap>
#include <QStackedWidget>
#include <QStyle>
#include <QTableWidget>
#include <QToolButton>
#include <QTreeWidget>

namespace {

// These roles hold an index into m_tree.records and a chart week. An item without the role yields
// an invalid QVariant, which is how the click code tells a record or week node from a plain
// folder.
constexpr int kRecordRole = Qt::UserRole;
constexpr int kWeekRole = Qt::UserRole + 1;

// The data module's picture of the number, or the style's folder or document picture where the
// program has none; the style's pictures are taken once.
QIcon nodeIcon(const TDMod &module, int image)
{
    // A number outside the module's list, negative ones included, falls through to the style's
    // pictures instead of reaching at().
    if (image >= 0 && image < module.ico16.size())
        return module.ico16.at(image);
    // Built at the first call, when QApplication must already exist, and kept until the process
    // ends, so no icon is destroyed after the application object.
    static const auto *pictures = new QIcon[2]{QApplication::style()->standardIcon(QStyle::SP_DirIcon),
                                               QApplication::style()->standardIcon(QStyle::SP_FileIcon)};
    return image == DocumentGroups::CategoryImage || image == DocumentGroups::ItemImage ? pictures[0] : pictures[1];
}

// Works depth first: an item is appended to its parent by its constructor, which also gives the
// parent ownership, and then receives its own children. Sibling order is the order of the list.
void addNodes(const TDMod &module, QTreeWidgetItem *parent, const QList<RecordDeskTree::Node> &nodes)
{
    for (const RecordDeskTree::Node &node : nodes) {
        auto *item = new QTreeWidgetItem(parent, {node.text});
        item->setIcon(0, nodeIcon(module, node.image));
        // Index 0 is a real record, so -1 marks "no record"; weeks start at 1, so 0 marks "no
        // week" below.
        if (node.record >= 0)
            item->setData(0, kRecordRole, node.record);
        if (node.week > 0)
            item->setData(0, kWeekRole, node.week);
        addNodes(module, item, node.children);
    }
}

// Climbs to the top-level item; the node must not be null. A top-level item is returned itself.
QTreeWidgetItem *topOf(QTreeWidgetItem *node)
{
    while (node->parent())
        node = node->parent();
    return node;
}

} // namespace

// Turns an item back into its record, or null for a folder, a week or no item. The pointer leads
// into m_tree.records and dies when BuildRecordTree replaces m_tree, so don't keep it.
const DocumentGroups::Row *Tfm_main::RecordOf(const QTreeWidgetItem *node) const
{
    if (!node)
        return nullptr;
    const QVariant record = node->data(0, kRecordRole);
    if (!record.isValid())
        return nullptr;
    const int index = record.toInt();
    // With 5 records, indexes 0 to 4 give a record and 5 gives null.
    return index >= 0 && index < m_tree.records.size() ? &m_tree.records.at(index) : nullptr;
}

Tfm_twd *Tfm_main::Chart() const
{
    return m_chart;
}

// Rebuilds the whole tree for the module's inpatient number. All earlier QTreeWidgetItem pointers
// are invalid afterwards.
void Tfm_main::BuildRecordTree()
{
    // The old items go before m_tree changes, so none is left holding an index into a list that no
    // longer exists.
    TreeView1->clear();
    m_tree = RecordDeskTree::Build(m_db, m_module.ZhuYuanNo);
    // Painting is held back until all nodes are added and expanded; it must be switched on again
    // below or the tree stays frozen.
    TreeView1->setUpdatesEnabled(false);
    for (const RecordDeskTree::Node &top : std::as_const(m_tree.nodes)) {
        auto *item = new QTreeWidgetItem(TreeView1, {top.text});
        item->setIcon(0, nodeIcon(m_module, top.image));
        addNodes(m_module, item, top.children);
    }
    TreeView1->expandAll();
    TreeView1->setUpdatesEnabled(true);
}

// Reads the admission and copies it into both the module and the panel. Without an inpatient
// number the panel is made visible but its texts stay as they are.
void Tfm_main::ShowPatientInfo()
{
    AdvPanel1Caption->show();
    pnl_labels->show();
    advstrngrd1->show();
    if (m_module.ZhuYuanNo.isEmpty())
        return;
    const AdmissionInfo info = AdmissionInfoStore::Read(m_db, m_module.ZhuYuanNo, m_module.RuYuanCount);
    // Written back because Read picks the latest admission when the count is no number; later
    // steps then work with the count that was really read.
    m_module.RuYuanCount = info.ruYuanCount;
    m_module.GuiDang = info.archived;
    if (info.found) {
        m_module.PeopleName = info.name;
        m_module.Sex = info.sex;
        m_module.ZhuZhiYiShengName = info.doctor;
    }
    // The order is that of the grid's rows: value 0 goes to row 0, the diagnosis to row 8. Column
    // 1 of these rows must already have items, since item() returns null for an empty cell.
    const QStringList values{info.name,      info.sex,  info.doctor, info.zhuYuanNo,
                             info.ward,      info.caseNo, info.bed,
                             AdmissionInfoStore::AdmittedText(info.admitted), info.diagnosis};
    for (int row = 0; row < values.size(); ++row)
        advstrngrd1->item(row, 1)->setText(values.at(row));
    Label3->setText(info.name);
    Label4->setText(info.bed);
    Label6->setText(info.zhuYuanNo);
    Image9->setPixmap(QPixmap::fromImage(AdmissionInfoStore::Picture(info.photo, info.sex)));
}

// Makes the scanned admission current; an unknown barcode leaves everything unchanged.
void Tfm_main::SelectPatientByBarcode(const QString &barcode)
{
    const AdmissionInfo info = AdmissionInfoStore::ByBarcode(m_db, barcode);
    if (!info.found)
        return;
    m_module.ZhuYuanNo = info.zhuYuanNo;
    m_module.PeopleName = info.name;
    m_module.RuYuanCount = info.ruYuanCount;
    // FollowAdmission moves the patient list without its own signal, so the change is announced
    // here once, after the module holds the new values.
    BrInfo->FollowAdmission(info.zhuYuanNo, info.ruYuanCount);
    admissionChanged();
}

// Acts on leaves below a top node; folders and top nodes are ignored. The top node's text decides
// whether the leaf is a week or a record.
void Tfm_main::TreeView1Click(QTreeWidgetItem *node)
{
    if (!node || !node->parent() || node->childCount() > 0)
        return;
    const QString root = topOf(node)->text(0);
    if (root == RecordDeskTree::kChartRoot) {
        const QVariant week = node->data(0, kWeekRole);
        if (week.isValid())
            openChartWeek(week.toInt());
        return;
    }
    if (root != RecordDeskTree::kRecordsRoot)
        return;
    const DocumentGroups::Row *record = RecordOf(node);
    if (!record)
        return;
    // The view opens records read-only: there is nothing to save before another one opens.
    nb_main->setCurrentIndex(1);
    BrEdit->OpenRecord(record->blbh, record->ywyno, RecordDeskTree::kRecordsRoot);
}

// Keeps one chart and reuses it while the inpatient number is the same; for another number the
// chart is deleted and created anew.
void Tfm_main::openChartWeek(int week)
{
    if (!m_chart || m_chartPatient != m_module.ZhuYuanNo) {
        delete m_chart;
        bool ok = false;
        // " 2 " gives 2; an empty or non-numeric count gives 1.
        int count = m_module.RuYuanCount.trimmed().toInt(&ok);
        if (!ok)
            count = 1;
        m_chart = new Tfm_twd(Twd, TDMod::DocumentContextOf(&m_module), count, m_module.ZhuYuanNo, true);
        m_chartPatient = m_module.ZhuYuanNo;
        Twd->layout()->addWidget(m_chart);
        connect(m_chart, &Tfm_twd::returnRequested, this, [this] { nb_main->setCurrentIndex(3); },
                Qt::DirectConnection);
        m_chart->show();
    }
    nb_main->setCurrentIndex(2);
    // A week the box doesn't list gives -1, which leaves the box without a selection.
    const int index = m_chart->cb_Zhoushu->findText(QString::number(week));
    m_chart->cb_Zhoushu->setCurrentIndex(index);
    // Called directly, because a combo box sends no change signal when the index was already the
    // current one.
    m_chart->cb_ZhoushuChange();
}
