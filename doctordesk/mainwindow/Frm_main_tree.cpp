/*
 * Fills and serves the main window's document tree for the patient currently held in DMod.
 * BuildRecordTree loads the admission's documents into m_documents, hangs their nodes under the
 * patient node and adds a top-level chart node with one child per week. Document nodes carry just
 * an index into m_documents, so tree and list have to be cleared and rebuilt together. Clicks, the
 * context menu and selection lookups get from a node back to its document through EntryOf.
 * SelectPatientByBarcode changes the patient in DMod first, then rebuilds the tree and the info
 * grid from it.
 */
#include "doctordesk/mainwindow/Frm_main.h"

#include "doctordesk/mainwindow/recordtree.h"

#include "chart/Frm_twd.h"
#include "chart/ttwd.h"
#include "core/datamodule/tdmod.h"
#include "core/db/admissionrow.h"
#include "core/db/tdatabase.h"
#include "core/db/tquery.h"
#include "editor/record/Frm_Edit.h"
#include "patients/patientlistquery.h"

#include <QApplication>
#include <QCheckBox>
#include <QStyle>
#include <QComboBox>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTreeWidget>

#include <array>

namespace {

// Index into m_documents. The patient and chart nodes are built without it, which is how EntryOf
// tells them from documents.
constexpr int kEntryRole = Qt::UserRole;
constexpr int kImageRole = Qt::UserRole + 1;
// Serves as the chart node's caption and as the mark by which TreeView1Click recognises a week
// node's parent.
const QString kChartNode = QStringLiteral("体温单");

// The data module's picture of the number, or the style's folder, document or patient picture
// where the program has none. The style's pictures are taken once: each standardIcon() call
// decodes its images again, which made a rebuild of a long tree several times slower.
QIcon nodeIcon(int image)
{
    // The number indexes ico16 directly: a list of 12 pictures serves images 9 and 11, while 14
    // falls through to the style's pictures.
    if (DMod && image < DMod->ico16.size())
        return DMod->ico16.at(image);
    // Kept past the application's end on purpose: pictures must not be freed after it.
    static const auto *pictures = new std::array<QIcon, 3>{
        QApplication::style()->standardIcon(QStyle::SP_DirIcon),
        QApplication::style()->standardIcon(QStyle::SP_DirHomeIcon),
        QApplication::style()->standardIcon(QStyle::SP_FileIcon)};
    switch (image) {
    case RecordTree::FolderImage:
        return pictures->at(0);
    case RecordTree::PatientImage:
        return pictures->at(1);
    default:
        return pictures->at(2);
    }
}

QTreeWidgetItem *addNode(QTreeWidgetItem *parent, const QString &text, int image, int entry)
{
    auto *node = new QTreeWidgetItem(parent, {text});
    node->setData(0, kImageRole, image);
    node->setData(0, kEntryRole, entry);
    node->setIcon(0, nodeIcon(image));
    return node;
}

// Recurses depth first; each widget node is created before its children because they need it as
// their parent.
void addNodes(QTreeWidgetItem *parent, const QList<RecordTree::Node> &nodes)
{
    for (const RecordTree::Node &node : nodes)
        addNodes(addNode(parent, node.text, node.image, node.entry), node.children);
}

// Counts the ancestors: 0 for a top-level node, 1 for an item under the patient, 2 for a record
// inside a folder.
int level(const QTreeWidgetItem *node)
{
    int depth = 0;
    for (const QTreeWidgetItem *up = node->parent(); up; up = up->parent())
        ++depth;
    return depth;
}

} // namespace

// The returned pointer refers into m_documents and is dead once clearTree or BuildRecordTree has
// run, so callers must not keep it across a rebuild.
const TMydate *Tfm_main::EntryOf(const QTreeWidgetItem *node) const
{
    if (!node)
        return nullptr;
    const QVariant entry = node->data(0, kEntryRole);
    // Without this test a node lacking the role would convert to 0 and pass for the first
    // document.
    if (!entry.isValid())
        return nullptr;
    const int index = entry.toInt();
    return index >= 0 && index < m_documents.size() ? &m_documents.at(index) : nullptr;
}

// Nodes left behind without the list would hold indexes to documents that are gone, so both are
// emptied in one place.
void Tfm_main::clearTree()
{
    TreeView1->clear();
    m_documents.clear();
}

void Tfm_main::BuildRecordTree()
{
    clearTree();
    if (DMod->ZhuYuanNo.isEmpty())
        return;
    TDataBase &db = *DMod->DataBase;
    auto *root = new QTreeWidgetItem(TreeView1, {DMod->PeopleName});
    root->setData(0, kImageRole, int(RecordTree::PatientImage));
    root->setIcon(0, nodeIcon(RecordTree::PatientImage));
    // ItemNodes stores positions in this very list and marks its entries as placed, so the list
    // must not be reordered or shortened while the tree stands.
    m_documents = RecordTree::Load(db, DMod->ZhuYuanNo, DMod->RuYuanCount);
    addNodes(root, RecordTree::ItemNodes(m_documents));
    // Called before the chart node exists, so the patient's documents start open and the weeks
    // start collapsed.
    TreeView1->expandAll();
    const int weeks = TTWD::WeekCount(db, DMod->ZhuYuanNo);
    if (weeks > 0) {
        auto *chart = new QTreeWidgetItem(TreeView1, {kChartNode});
        for (int week = 1; week <= weeks; ++week)
            new QTreeWidgetItem(chart, {RecordTree::WeekText(week)});
    }
}

// Folders are passed over because a folder carries the index of its first record too; without the
// skip the search would stop at the folder instead of the record's own leaf. The selection stays
// as it was when nothing matches.
void Tfm_main::SelectRecordNode(const QString &recordNo)
{
    for (QTreeWidgetItemIterator it(TreeView1); *it; ++it) {
        QTreeWidgetItem *node = *it;
        if (node == TreeView1->topLevelItem(0) || node->childCount() > 0)
            continue;
        const TMydate *entry = EntryOf(node);
        if (entry && entry->blbh == recordNo) {
            TreeView1->setCurrentItem(node);
            return;
        }
    }
}

void Tfm_main::ShowPatientInfo()
{
    if (DMod->ZhuYuanNo.isEmpty()) {
        spnl1->hide();
        advstrngrd1->hide();
        return;
    }
    spnl1->show();
    advstrngrd1->show();
    TQuery query;
    AdmissionRow::Read(*DMod->DataBase, query,
                       QStringLiteral("PeopleName, ZHAGE, NianLing_Sui, NianLing_Yue, NianLing_Tian, ZhuZhiYiShengName,"
                                      " ZhuYuanNo, BingQu, BingAnHao, ChuangHao, RuYuanDate, RuYuanZhenDuan, RuYuanCount"),
                       DMod->ZhuYuanNo, DMod->RuYuanCount);
    const bool found = query.RecordCount() > 0;
    // Yields an empty string when the admission was not found, so the grid is blanked instead of
    // keeping the previous patient's data.
    auto text = [&](const char *column) { return found ? query.AsString(QLatin1String(column)) : QString(); };
    const QDateTime admitted = found ? query.AsDateTime(QStringLiteral("RuYuanDate")) : QDateTime();
    // The position in this list is the grid row, so the order here has to follow the row order of
    // advstrngrd1.
    const QStringList values{
        text("PeopleName"),
        found ? PatientListQuery::AgeText(text("ZHAGE"), query.AsInteger(QStringLiteral("NianLing_Sui")),
                                          query.AsInteger(QStringLiteral("NianLing_Yue")),
                                          query.AsInteger(QStringLiteral("NianLing_Tian")))
              : QString(),
        text("ZhuZhiYiShengName"),
        text("ZhuYuanNo"),
        text("BingQu"),
        text("BingAnHao"),
        text("ChuangHao"),
        admitted.isValid() ? admitted.toString(QStringLiteral("yyyy-MM-dd HH:mm")) : QString(),
        text("RuYuanZhenDuan"),
        text("RuYuanCount")};
    for (int row = 0; row < values.size(); ++row) {
        // Cells of column 1 are created on first use and reused for later patients.
        if (!advstrngrd1->item(row, 1))
            advstrngrd1->setItem(row, 1, new QTableWidgetItem);
        advstrngrd1->item(row, 1)->setText(values.at(row));
    }
}

void Tfm_main::TreeView1Click(QTreeWidgetItem *node)
{
    if (!node || !node->parent() || node->childCount() > 0)
        return;
    // The parent must also be top level; a folder of the same name under the patient therefore
    // still opens as documents.
    if (node->parent()->text(0) == kChartNode && !node->parent()->parent()) {
        openChartWeek(node);
        return;
    }
    const TMydate *entry = EntryOf(node);
    if (!entry)
        return;
    nb_main->setCurrentIndex(1);
    DMod->RecordOpen = true;
    Frame->OpenRecord(entry->blbh.toInt(), entry->nursing);
}

void Tfm_main::openChartWeek(QTreeWidgetItem *node)
{
    const QString text = node->text(0);
    bool ok = false;
    // Strips the one character that WeekText puts on each side: "第12周" has 4 characters, mid(1, 2)
    // gives "12", and the combo box index becomes 11.
    int week = text.mid(1, text.size() - 2).toInt(&ok);
    if (!ok)
        week = 1;
    bool countOk = false;
    int count = DMod->RuYuanCount.trimmed().toInt(&countOk);
    if (!countOk)
        count = 1;
    Tfm_twd chart(this, TDMod::DocumentContextOf(DMod), count, DMod->ZhuYuanNo);
    chart.cb_Zhoushu->setCurrentIndex(week - 1);
    chart.suiButton1->setEnabled(false);
    chart.suiButton4->setEnabled(false);
    chart.CheckBox1->setEnabled(false);
    chart.exec();
}

// pos is in viewport coordinates, as itemAt expects, hence the mapping through the viewport for
// the menu. The node is made current first so that selectedRecord returns the record under the
// mouse.
void Tfm_main::TreeView1MouseDown(const QPoint &pos)
{
    QTreeWidgetItem *node = TreeView1->itemAt(pos);
    if (!node || node->childCount() > 0 || !EntryOf(node))
        return;
    TreeView1->setCurrentItem(node);
    TreePopMenu->popup(TreeView1->viewport()->mapToGlobal(pos));
}

// minimumLevel 1 accepts any document leaf under the patient, 2 just those inside a folder. Null
// when a folder, a chart week or nothing is current.
const TMydate *Tfm_main::selectedRecord(int minimumLevel) const
{
    QTreeWidgetItem *node = TreeView1->currentItem();
    if (!node || node->childCount() > 0 || level(node) < minimumLevel)
        return nullptr;
    return EntryOf(node);
}

void Tfm_main::SelectPatientByBarcode(const QString &barcode)
{
    if (barcode.isEmpty())
        return;
    TQuery query;
    DMod->DataBase->GetPatientByBarcode(query, barcode);
    // An unknown barcode leaves the current patient and the tree untouched.
    if (query.RecordCount() == 0)
        return;
    DMod->ZhuYuanNo = query.AsString(QStringLiteral("ZhuYuanNo"));
    DMod->PeopleName = query.AsString(QStringLiteral("PeopleName"));
    DMod->RuYuanCount = query.AsString(QStringLiteral("RuYuanCount"));
    DMod->Sex = query.AsString(QStringLiteral("Sex"));
    DMod->GuiDang = query.AsInteger(QStringLiteral("GuiDang")) != 0;
    // Both calls read the patient from DMod, so they have to come after the assignments above.
    BuildRecordTree();
    ShowPatientInfo();
}
