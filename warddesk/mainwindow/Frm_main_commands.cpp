/*
 * Carries out the tool bar commands and the deletion of a record. The commands that change records
 * check the nurse's right, then the patient and the archived flag, before they touch the editor or
 * the database, and a failed check ends the command. Creating a record ends in chooseNewRecord,
 * whether it starts from the tool bar or from a reminder, which first makes its own admission
 * current through makeCurrent.
 */
#include "warddesk/mainwindow/Frm_main.h"

#include "warddesk/mainwindow/wardstore.h"
#include "warddesk/reminders/Frm_Workremind.h"

#include "core/access/cemrerror.h"
#include "core/access/cperson.h"
#include "core/access/rights.h"
#include "core/datamodule/tdmod.h"
#include "document/storedrecordstate.h"
#include "editor/nursing/Frm_edt_bl.h"
#include "templates/chooser/Frm_addbl.h"
#include "templates/management/Frm_basembedt.h"

#include <QStackedWidget>
#include <QTreeWidget>

namespace {

const QString kError = QStringLiteral("错误：");
const QString kRecordRight = QStringLiteral("护理文档录入权限");
const QString kArchivedNoNew = QStringLiteral("患者已归档,不能增加新病历！");

} // namespace

// Tells the nurse to choose a patient when none is current, so callers just return on false.
bool Tfm_main::havePatient()
{
    if (!DMod->ZhuYuanNo.isEmpty())
        return true;
    CEmrError::ShowError(kError, QStringLiteral("请先选择病人！"));
    return false;
}

bool Tfm_main::archivedNow()
{
    // The flag as stored now: another seat may have archived the admission since it was chosen.
    DMod->GuiDang = DMod->GuiDang || StoredRecordState::AdmissionArchived(m_db, DMod->ZhuYuanNo, DMod->RuYuanCount);
    return DMod->GuiDang;
}

// Expects the caller to have checked patient and archived flag. Cancelling the chooser leaves the
// editor and the page as they are.
void Tfm_main::chooseNewRecord()
{
    Tfm_AddBl chooser(this, TDMod::DocumentContextOf(DMod));
    if (chooser.exec() != QDialog::Accepted)
        return;
    DMod->RecordOpen = true;
    Editor->NewRecord(chooser.GSBH, chooser.YWHDNO);
    nb_main->setCurrentIndex(EditorPage);
}

void Tfm_main::N8Click()
{
    // Only a record the nurse picked under "护理记录": category and item nodes hold several.
    const DocumentGroups::Row *row = RecordOf(TreeView1->currentItem(), NursingTree::Kind::Nursing);
    if (!row)
        return;
    // A copy, since the row lies in m_topNodes and a tree rebuilt while the question is open would
    // take it away.
    const DocumentGroups::Row record = *row;
    if (!CheckPower(DMod->Person->GZKH, kRecordRight))
        return;
    if (archivedNow()) {
        CEmrError::ShowError(kError, QStringLiteral("当前患者已经归档,不能删除病历!"));
        return;
    }
    if (!CEmrError::Confirm(QStringLiteral("提示"), QStringLiteral("您是否真的要删除!")))
        return;
    const WardStore::Deletion result =
        WardStore::DeleteNursingRecord(m_db, record.blbh, DMod->ZhuYuanNo, DMod->RuYuanCount);
    // Any result other than Failed goes on to refresh the tree below.
    if (result == WardStore::Deletion::Failed) {
        CEmrError::ShowError(kError, QStringLiteral("删除失败"));
        return;
    }
    // The editor is emptied only if it shows the deleted record. The number alone does not decide:
    // the record must have been saved and be a nursing record.
    if (Editor->HasRecord() && Editor->Saved && Editor->RecordNo == record.blbh
        && Editor->Kind() == TDoc::RecordKind::Nursing)
        Editor->CloseRecord();
    BuildRecordTree();
    nb_main->setCurrentIndex(ListPage);
}

void Tfm_main::RzBmpButton1Click()
{
    if (!CEmrError::Confirm(QStringLiteral("提示"), QStringLiteral("您是否真的要返回病人主界面!")))
        return;
    returnToList();
}

void Tfm_main::RzBmpButton2Click()
{
    showChart();
}

void Tfm_main::RzBmpButton3Click()
{
    if (!CheckPower(DMod->Person->GZKH, kRecordRight))
        return;
    if (!havePatient())
        return;
    if (archivedNow()) {
        CEmrError::ShowError(kError, kArchivedNoNew);
        return;
    }
    // The question comes only while the editor page is in front; answering no goes on to the
    // chooser without saving.
    if (Editor->IsModified() && nb_main->currentIndex() == EditorPage
        && CEmrError::Confirm(QStringLiteral("提示："), QStringLiteral("当前病历没有保存，是否保存?")))
        Editor->RzToolButton1Click();
    chooseNewRecord();
}

void Tfm_main::RzBmpButton5Click()
{
    Tfm_Workremind reminders(this);
    if (reminders.exec() != QDialog::Accepted)
        return;
    // The reminder gives only number and count; the rest of the admission is read from the
    // database, and if it is not found the current patient stays.
    const std::optional<WardStore::Admission> chosen =
        WardStore::ReadAdmission(m_db, reminders.ZhuYuanNo, reminders.RuYuanCount);
    if (!chosen)
        return;
    // Runs patientChanged before it returns, so an open record of another admission is already
    // dealt with when the chooser appears.
    makeCurrent(chosen->ZhuYuanNo, chosen->RuYuanCount, chosen->PeopleName, chosen->Sex, chosen->GuiDang);
    if (!havePatient())
        return;
    if (archivedNow()) {
        CEmrError::ShowError(kError, kArchivedNoNew);
        return;
    }
    chooseNewRecord();
}

void Tfm_main::RzBmpButton8Click()
{
    if (!CheckPower(DMod->Person->GZKH, QStringLiteral("护理模板管理权限")))
        return;
    Tfm_BaseMbEdt(nullptr, TDMod::DocumentContextOf(DMod)).exec();
}
