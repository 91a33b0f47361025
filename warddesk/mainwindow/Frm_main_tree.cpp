/*
 * Shows the current admission as a document tree, a patient panel and a chart page, and keeps them
 * in step when the patient changes. BuildRecordTree loads m_topNodes and creates nodes that carry
 * only indexes into that list; RowOf and RecordOf turn a node back into its row. Each way of
 * choosing a patient ends in patientChanged, which compares the editor and the chart with the
 * admission in DMod, closes what belongs to another one and rebuilds the rest. List and nodes are
 * replaced together, so no row pointer may be kept across a rebuild.
 */
#include "warddesk/mainwindow/Frm_main.h"

#include "warddesk/mainwindow/wardstore.h"

#include "chart/Frm_twd.h"
#include "core/access/cemrerror.h"
#include "core/access/cperson.h"
#include "core/datamodule/tdmod.h"
#include "editor/nursing/Frm_edt_bl.h"
#include "frame/admissiontime.h"
#include "patients/cardpictures.h"

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QPixmap>
#include <QStackedWidget>
#include <QStyle>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

constexpr int kTopRole = Qt::UserRole;       // index of the node's top node
constexpr int kRowRole = Qt::UserRole + 1;   // index of the node's row in its top node; -1 for none
constexpr int kLevelRole = Qt::UserRole + 2; // DocumentGroups::Level of a document node

// Prefers the program's own pictures in DMod. If the list is too short, a style icon stands in: a
// file for records, a folder for the rest.
QIcon nodeIcon(int image)
{
    if (DMod && image < DMod->ico16.size())
        return DMod->ico16.at(image);
    static const auto *pictures =
        new QIcon[2]{QApplication::style()->standardIcon(QStyle::SP_DirIcon),
                     QApplication::style()->standardIcon(QStyle::SP_FileIcon)};
    return image == DocumentGroups::RecordImage ? pictures[1] : pictures[0];
}

QTreeWidgetItem *addNode(QTreeWidgetItem *parent, const QString &text, int image, int top, int row = -1)
{
    auto *node = new QTreeWidgetItem(parent, {text});
    node->setIcon(0, nodeIcon(image));
    node->setData(0, kTopRole, top);
    node->setData(0, kRowRole, row);
    // Starts without a level; addGroups sets it for document nodes. Week nodes keep -1 and so
    // never count as records.
    node->setData(0, kLevelRole, -1);
    return node;
}

// Copies the group tree depth first. Each descendant gets the same top index, and its own row
// index refers to that top node's rows.
void addGroups(QTreeWidgetItem *parent, const QList<DocumentGroups::Node> &nodes, int top)
{
    for (const DocumentGroups::Node &node : nodes) {
        QTreeWidgetItem *item = addNode(parent, node.text, DocumentGroups::ImageOf(node.level), top, node.row);
        item->setData(0, kLevelRole, int(node.level));
        addGroups(item, node.children, top);
    }
}

QTreeWidgetItem *topOf(QTreeWidgetItem *node)
{
    while (node->parent())
        node = node->parent();
    return node;
}

} // namespace

// Nodes and list go together, since an index left in a node would point into the wrong list.
// Pointers from RowOf and RecordOf end here.
void Tfm_main::clearTree()
{
    TreeView1->clear();
    m_topNodes.clear();
}

// With no current patient the tree just stays empty.
void Tfm_main::BuildRecordTree()
{
    clearTree();
    if (DMod->ZhuYuanNo.isEmpty())
        return;
    m_topNodes = NursingTree::Build(m_db, DMod->ZhuYuanNo, DMod->RuYuanCount);
    for (int i = 0; i < m_topNodes.size(); ++i)
        addTopNode(i);
    TreeView1->expandAll();
}

// Adds the document groups first and the chart weeks after them. With weeks at 3 the leaves 1 to 3
// are added, with 0 none.
void Tfm_main::addTopNode(int index)
{
    const NursingTree::TopNode &top = m_topNodes.at(index);
    auto *node = new QTreeWidgetItem(TreeView1, {top.root.MC});
    node->setIcon(0, nodeIcon(NursingTree::TopImage));
    node->setData(0, kTopRole, index);
    node->setData(0, kRowRole, -1);
    addGroups(node, top.groups, index);
    for (int week = 1; week <= top.weeks; ++week)
        addNode(node, NursingTree::WeekText(week), NursingTree::WeekImage, index);
}

// The pointer is good until the next rebuild of the tree. Top nodes have no parent, and nodes
// without a row carry -1, so both give null.
const DocumentGroups::Row *Tfm_main::RowOf(const QTreeWidgetItem *node) const
{
    if (!node || !node->parent())
        return nullptr;
    const int top = node->data(0, kTopRole).toInt();
    const int row = node->data(0, kRowRole).toInt();
    if (top < 0 || top >= m_topNodes.size() || row < 0 || row >= m_topNodes.at(top).rows.size())
        return nullptr;
    return &m_topNodes.at(top).rows.at(row);
}

const DocumentGroups::Row *Tfm_main::RecordOf(const QTreeWidgetItem *node, NursingTree::Kind kind) const
{
    // RowOf has already checked the node and its top index, so the list can be read below without
    // another check.
    const DocumentGroups::Row *row = RowOf(node);
    if (!row || node->data(0, kLevelRole).toInt() != int(DocumentGroups::Level::Record))
        return nullptr;
    const int top = node->data(0, kTopRole).toInt();
    return m_topNodes.at(top).kind == kind ? row : nullptr;
}

void Tfm_main::ShowPatientInfo()
{
    const bool chosen = !DMod->ZhuYuanNo.isEmpty();
    Panel2->setVisible(chosen);
    spnl1->setVisible(chosen);
    AdvStringGrid1->setVisible(chosen);
    if (!chosen)
        return;
    const std::optional<WardStore::PatientInfo> found =
        WardStore::ReadPatient(m_db, DMod->ZhuYuanNo, DMod->RuYuanCount, m_deptNo);
    // If the admission is not found the panels stay visible with empty texts, so nothing of the
    // previous patient remains.
    const WardStore::PatientInfo p = found.value_or(WardStore::PatientInfo());
    // The order has to match kGridLabels row by row: the bed, for example, is row 6 in both.
    const QStringList values{p.PeopleName, p.Sex,       p.ZhuZhiYiShengName, p.ZhuYuanNo,
                             p.BingQu,     p.BingAnHao, p.ChuangHao,         AdmissionTimeText(p.RuYuanDate),
                             p.RuYuanZhenDuan, p.ruyuancount};
    for (int row = 0; row < values.size(); ++row)
        AdvStringGrid1->item(row, 1)->setText(values.at(row));
    Label3->setText(p.PeopleName);
    Label6->setText(p.ZhuYuanNo);
    Label4->setText(p.ChuangHao);
    QImage photo;
    // The default portrait is used when there is no photo or its data cannot be read as an image:
    // 1 for "男", 0 for anything else, an empty sex included.
    if (p.photo.isEmpty() || !photo.loadFromData(p.photo))
        photo = CardPictures::Portrait(p.Sex == QStringLiteral("男") ? 1 : 0);
    Image9->setPixmap(QPixmap::fromImage(photo));
}

// Reacts to leaves only: a record opens in the editor, a week in the chart. Top nodes and nodes
// with children do nothing here.
void Tfm_main::TreeView1Click(QTreeWidgetItem *node)
{
    if (!node || !node->parent() || node->childCount() > 0)
        return;
    const int top = topOf(node)->data(0, kTopRole).toInt();
    if (top < 0 || top >= m_topNodes.size())
        return;
    const NursingTree::TopNode &root = m_topNodes.at(top);
    switch (root.kind) {
    case NursingTree::Kind::Nursing:
    case NursingTree::Kind::Doctor: {
        const DocumentGroups::Row *row = RecordOf(node, root.kind);
        if (!row)
            return;
        // The save may rebuild the tree: the node's values are taken first.
        const DocumentGroups::Row record = *row;
        const QString kind = root.root.MC;
        // Changes are saved without a question when the editor is in front, but not for an
        // archived admission.
        if (!DMod->GuiDang && Editor->IsModified() && nb_main->currentIndex() == EditorPage)
            Editor->SaveRecord();
        nb_main->setCurrentIndex(EditorPage);
        DMod->RecordOpen = true;
        Editor->OpenRecord(record.blbh, record.ywyno, kind);
        break;
    }
    case NursingTree::Kind::Chart: {
        const int week = NursingTree::WeekOf(node->text(0));
        Tfm_twd *chart = showChart();
        if (!chart || week <= 0)
            return;
        // The week is found by its text, as the entry "2" for week 2, and not by position. The
        // handler is then called directly, because setCurrentIndex signals no change when that
        // week is already selected.
        chart->cb_Zhoushu->setCurrentIndex(chart->cb_Zhoushu->findText(QString::number(week)));
        chart->cb_ZhoushuChange();
        break;
    }
    case NursingTree::Kind::Other:
        break;
    }
}

void Tfm_main::TreeView1MouseDown(const QPoint &pos)
{
    QTreeWidgetItem *node = TreeView1->itemAt(pos);
    // A right click does not go through TreeView1Click; the leaf under the pointer is made current
    // because N8Click works on the current item.
    if (node && node->childCount() == 0 && RowOf(node))
        TreeView1->setCurrentItem(node);
    // The position is relative to the viewport, not to the tree's frame, so it is mapped from
    // there.
    TreePopMenu->popup(TreeView1->viewport()->mapToGlobal(pos));
}

Tfm_twd *Tfm_main::Chart() const
{
    return m_chart;
}

// Number and count are both compared, as one inpatient number can have several admissions.
bool Tfm_main::chartShowsCurrent() const
{
    return m_chart && m_chartZyh == DMod->ZhuYuanNo && m_chartCount == DMod->RuYuanCount;
}

// Keeps a chart that already shows the current admission and replaces any other. Null means that
// no patient is current.
Tfm_twd *Tfm_main::showChart()
{
    if (!havePatient())
        return nullptr;
    if (!chartShowsCurrent()) {
        freeChart();
        bool ok = false;
        // The chart needs a number: " 2 " becomes 2, while an empty or unreadable count becomes 1.
        int count = DMod->RuYuanCount.trimmed().toInt(&ok);
        if (!ok)
            count = 1;
        m_chart = new Tfm_twd(Twd, TDMod::DocumentContextOf(DMod), count, DMod->ZhuYuanNo, true);
        m_chartZyh = DMod->ZhuYuanNo;
        // Kept as the raw text, because chartShowsCurrent compares it with the raw text in DMod.
        m_chartCount = DMod->RuYuanCount;
        Twd->layout()->addWidget(m_chart);
        connect(m_chart, &Tfm_twd::returnRequested, this, &Tfm_main::returnToList, Qt::DirectConnection);
        m_chart->show();
    }
    nb_main->setCurrentIndex(ChartPage);
    return m_chart;
}

void Tfm_main::freeChart()
{
    if (!m_chart)
        return;
    // The members are cleared before the page changes, so Chart() no longer hands out the chart
    // being taken down.
    Tfm_twd *chart = m_chart;
    m_chart = nullptr;
    m_chartZyh.clear();
    m_chartCount.clear();
    if (nb_main->currentIndex() == ChartPage)
        nb_main->setCurrentIndex(ListPage);
    // It may be freeing itself from its own "返回".
    chart->hide();
    // Takes the chart off its page at once; the object itself lives until control is back in the
    // event loop, so a signal handler of its own can finish.
    chart->setParent(nullptr);
    chart->deleteLater();
}

void Tfm_main::returnToList()
{
    nb_main->setCurrentIndex(ListPage);
    freeChart();
    BuildRecordTree();
}

// Runs after DMod has been given the new admission, while the editor and m_chart may still hold
// the old one. Choosing the same admission again keeps both and only refreshes tree and panel.
void Tfm_main::patientChanged()
{
    const NursingRecordSql::Admission &held = Editor->RecordAdmission();
    if (Editor->HasRecord() && (held.zyh != DMod->ZhuYuanNo || held.ruyuancount != DMod->RuYuanCount)) {
        if (Editor->IsModified()
            && CEmrError::Confirm(QStringLiteral("提示："), QStringLiteral("当前病历没有保存，是否保存?")))
            Editor->SaveRecord();
        // Closed whatever the answer was, so declining to save drops the changes. The record must
        // not stay open under another patient.
        Editor->CloseRecord();
        if (nb_main->currentIndex() == EditorPage)
            nb_main->setCurrentIndex(ListPage);
    }
    if (m_chart && !chartShowsCurrent())
        freeChart();
    BuildRecordTree();
    ShowPatientInfo();
}

// All five values are set before patientChanged, which compares against them and reads the
// database by number and count.
void Tfm_main::makeCurrent(const QString &zhuYuanNo, const QString &ruYuanCount, const QString &name,
                           const QString &sex, bool archived)
{
    DMod->ZhuYuanNo = zhuYuanNo;
    DMod->RuYuanCount = ruYuanCount;
    DMod->PeopleName = name;
    DMod->Sex = sex;
    DMod->GuiDang = archived;
    patientChanged();
}

void Tfm_main::SelectPatientByBarcode(const QString &barcode)
{
    const std::optional<WardStore::Admission> found = WardStore::AdmissionByBarcode(m_db, barcode, m_deptNo);
    if (!found)
        return;
    makeCurrent(found->ZhuYuanNo, found->RuYuanCount, found->PeopleName, found->Sex, found->GuiDang);
}
