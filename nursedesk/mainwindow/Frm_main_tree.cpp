/*
 * Fills the record tree and the patient panel from the current admission, and carries out the
 * commands that add, open and delete records. The current admission lives in the data module:
 * SelectPatientByBarcode() sets it, and patientChanged() then settles the open record and redraws
 * tree and panel. Tree nodes carry only an index into m_rows, so the tree and that list must be
 * filled and emptied together. Page 0 of nb_main is the list and page 1 the editor, and some
 * commands check the page before saving.
 */
#include "nursedesk/mainwindow/Frm_main.h"

#include "nursedesk/mainwindow/stationrecords.h"

#include "core/access/cemrerror.h"
#include "core/access/cperson.h"
#include "core/datamodule/tdmod.h"
#include "core/db/tdatabase.h"
#include "core/db/tquery.h"
#include "editor/nursing/Frm_edt_bl.h"
#include "frame/admissiontime.h"
#include "templates/chooser/Frm_addbl.h"

#include <QApplication>
#include <QStackedWidget>
#include <QStyle>
#include <QTableWidget>
#include <QTreeWidget>

#include <array>

namespace {

constexpr int kRowRole = Qt::UserRole;
constexpr int kPatientImage = 11;
const QString kError = QStringLiteral("错误：");
const QString kInfo = QStringLiteral("提示：");

// The data module's picture of the number, or the style's where the program has none. The style's
// pictures are taken once: each standardIcon() call decodes its images again.
QIcon nodeIcon(int image)
{
    // A number past the end of the data module's list, or a missing data module, falls through to
    // the style's pictures.
    if (DMod && image < DMod->ico16.size())
        return DMod->ico16.at(image);
    // Kept past the application's end on purpose: pictures must not be freed after it.
    static const auto *pictures = new std::array<QIcon, 3>{
        QApplication::style()->standardIcon(QStyle::SP_DirHomeIcon),
        QApplication::style()->standardIcon(QStyle::SP_FileIcon),
        QApplication::style()->standardIcon(QStyle::SP_DirIcon)};
    // The patient's picture 11 maps to the home icon, a record's to the file icon, and other
    // numbers to the folder icon.
    return pictures->at(image == kPatientImage ? 0 : image == DocumentGroups::RecordImage ? 1 : 2);
}

void addNodes(QTreeWidgetItem *parent, const QList<DocumentGroups::Node> &nodes)
{
    for (const DocumentGroups::Node &node : nodes) {
        auto *item = new QTreeWidgetItem(parent, {node.text});
        item->setData(0, kRowRole, node.row);
        item->setIcon(0, nodeIcon(DocumentGroups::ImageOf(node.level)));
        addNodes(item, node.children);
    }
}

// Counts the ancestors: the patient's root gives 0, its children 1 and their children 2.
int level(const QTreeWidgetItem *node)
{
    int depth = 0;
    for (const QTreeWidgetItem *up = node->parent(); up; up = up->parent())
        ++depth;
    return depth;
}

} // namespace

const DocumentGroups::Row *Tfm_main::RowOf(const QTreeWidgetItem *node) const
{
    if (!node)
        return nullptr;
    // The root is created without kRowRole, so its variant is invalid and it has no row.
    const QVariant row = node->data(0, kRowRole);
    if (!row.isValid())
        return nullptr;
    const int index = row.toInt();
    // The pointer leads into m_rows and is valid only until that list changes, as it does in
    // clearTree() and BuildRecordTree().
    return index >= 0 && index < m_rows.size() ? &m_rows.at(index) : nullptr;
}

void Tfm_main::clearTree()
{
    TreeView1->clear();
    m_rows.clear();
}

void Tfm_main::BuildRecordTree()
{
    // Clearing comes before the test for a patient, so with no inpatient number the tree ends up
    // empty.
    clearTree();
    if (DMod->ZhuYuanNo.isEmpty())
        return;
    TreeView1->setUpdatesEnabled(false);
    auto *root = new QTreeWidgetItem(TreeView1, {DMod->PeopleName});
    root->setIcon(0, nodeIcon(kPatientImage));
    TQuery query;
    DMod->DataBase->GetPatientDocuments(query, DMod->ZhuYuanNo, DMod->RuYuanCount, 1, QString());
    // The rows are stored before they are grouped, because the indexes the nodes carry are looked
    // up in m_rows later.
    m_rows = DocumentGroups::Read(query);
    addNodes(root, DocumentGroups::Group(m_rows));
    TreeView1->expandAll();
    TreeView1->setUpdatesEnabled(true);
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
    const std::optional<StationRecords::Panel> panel =
        StationRecords::ReadPanel(*DMod->DataBase, DMod->ZhuYuanNo, DMod->RuYuanCount);
    // An admission without a row gives an empty panel, which overwrites the values of the patient
    // shown before.
    const StationRecords::Panel p = panel.value_or(StationRecords::Panel{});
    // The position in this list is the grid row: name goes to row 0, diagnosis to row 8. The cells
    // of column 1 must already exist, since item() returns null for a cell never set.
    const QStringList values{p.name, p.sex,     p.doctor, p.zhuYuanNo, p.ward, p.caseNo, p.bed,
                             AdmissionTimeText(p.admitted), p.diagnosis};
    for (int row = 0; row < values.size(); ++row)
        advstrngrd1->item(row, 1)->setText(values.at(row));
}

void Tfm_main::patientChanged()
{
    leaveOpenRecord();
    BuildRecordTree();
    ShowPatientInfo();
}

void Tfm_main::leaveOpenRecord()
{
    if (!Editor->HasRecord())
        return;
    // The question appears only for a modified record. Answering no drops the changes, as the
    // record is closed below either way.
    if (Editor->IsModified()
        && CEmrError::Confirm(kInfo, QStringLiteral("当前病历没有保存，是否保存?")))
        Editor->SaveRecord();
    Editor->CloseRecord();
    nb_main->setCurrentIndex(0);
}

void Tfm_main::SelectPatientByBarcode(const QString &barcode)
{
    if (barcode.isEmpty())
        return;
    const std::optional<StationRecords::Admission> admission = StationRecords::ByBarcode(*DMod->DataBase, barcode);
    if (!admission)
        return;
    // Number and count are compared together, so the same inpatient number with count "2" instead
    // of "1" is a different admission and is selected.
    if (admission->zhuYuanNo == DMod->ZhuYuanNo && admission->ruYuanCount == DMod->RuYuanCount)
        return;
    // The data module must hold the whole new admission before patientChanged(), which reads the
    // number, count and name from it.
    DMod->ZhuYuanNo = admission->zhuYuanNo;
    DMod->RuYuanCount = admission->ruYuanCount;
    DMod->PeopleName = admission->name;
    DMod->GuiDang = admission->archived;
    DMod->OtherUsersPatient = admission->doctorCard != DMod->Person->GZKH;
    patientChanged();
}

void Tfm_main::suiImageButton6Click()
{
    if (DMod->ZhuYuanNo.isEmpty()) {
        CEmrError::ShowError(kError, QStringLiteral("请先选择病人！"));
        return;
    }
    if (DMod->GuiDang) {
        CEmrError::ShowError(kError, QStringLiteral("患者已归档,不能增加新病历！"));
        return;
    }
    // Changes are offered for saving only while the editor's page is showing.
    if (Editor->IsModified() && nb_main->currentIndex() == 1
        && CEmrError::Confirm(kInfo, QStringLiteral("当前病历没有保存，是否保存?")))
        Editor->RzToolButton1Click();
    Tfm_AddBl chooser(this, TDMod::DocumentContextOf(DMod));
    if (chooser.exec() == QDialog::Accepted) {
        Editor->NewRecord(chooser.GSBH, chooser.YWHDNO);
        nb_main->setCurrentIndex(1);
    }
    RefreshSubTemplates();
}

void Tfm_main::TreeView1Click(QTreeWidgetItem *node)
{
    // Nodes with children only group others; a click opens a record only at a leaf.
    if (!node || node->childCount() > 0)
        return;
    const DocumentGroups::Row *row = RowOf(node);
    if (!row)
        return;
    // Changes are saved here without a question, and not at all for an archived patient.
    if (!DMod->GuiDang && Editor->IsModified() && nb_main->currentIndex() == 1)
        Editor->SaveRecord();
    nb_main->setCurrentIndex(1);
    Editor->OpenRecord(row->blbh, row->ywyno);
    RefreshSubTemplates();
}

bool Tfm_main::userMayDelete() const
{
    // A patient of one's own needs no special right; for another doctor's patient DeleteRight is
    // required.
    return !DMod->OtherUsersPatient || DMod->Person->DeleteRight;
}

void Tfm_main::N8Click()
{
    QTreeWidgetItem *node = TreeView1->currentItem();
    const DocumentGroups::Row *row = RowOf(node);
    if (!row)
        return;
    if (!userMayDelete()) {
        CEmrError::ShowError(kInfo, QStringLiteral("对不起你没有删除权限！"));
        return;
    }
    // Only a leaf at least two levels below the root counts as a record that can be deleted.
    if (level(node) < 2 || node->childCount() > 0)
        return;
    if (DMod->GuiDang) {
        CEmrError::ShowError(kError, QStringLiteral("当前患者已经归档,不能删除病历!"));
        return;
    }
    if (!CEmrError::Confirm(QStringLiteral("提示"), QStringLiteral("您是否真的要删除!")))
        return;
    const QString recordNo = row->blbh;
    if (!StationRecords::DeleteRecord(*DMod->DataBase, recordNo, DMod->ZhuYuanNo)) {
        CEmrError::ShowError(kError, QStringLiteral("删除失败"));
        return;
    }
    // The editor is emptied only if it holds the deleted record; another open record stays loaded
    // while the list page comes up.
    if (Editor->HasRecord() && Editor->RecordNo == recordNo)
        Editor->CloseRecord();
    nb_main->setCurrentIndex(0);
    BuildRecordTree();
}
