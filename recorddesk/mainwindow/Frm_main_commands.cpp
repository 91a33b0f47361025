/*
 * Carries out the tool bar and menu commands on the admission held in the shared module. Archiving
 * and unarchiving take the same path: the user's right, a chosen patient, the known archive flag,
 * a question, then the change through AdmissionState, whose outcome sets the flag and picks the
 * message. Scoring and both archive commands end by repeating the grid's query, so that it shows
 * the new state. Other commands open a dialog or switch the page.
 */
#include "recorddesk/mainwindow/Frm_main.h"

#include "recorddesk/query/Frm_BrInfo.h"
#include "recorddesk/query/admissionstate.h"
#include "recorddesk/reminders/Frm_remind.h"
#include "recorddesk/scoring/Frm_zkpfdj.h"
#include "recorddesk/scoring/Frm_zkpfsz.h"
#include "recorddesk/statistics/Frm_tongji.h"

#include "core/access/cemrerror.h"
#include "core/access/cperson.h"
#include "core/access/rights.h"
#include "core/datamodule/tdmod.h"
#include "editor/dialogs/Frm_ICD10.h"
#include "editor/nursing/Frm_edt_bl.h"
#include "templates/management/Frm_basembedt.h"

#include <QStackedWidget>
#include <QTreeWidget>

namespace {

const QString kError = QStringLiteral("错误：");
const QString kInfo = QStringLiteral("提示：");
// The business item of the case front page.
const QString kFrontPageItem = QStringLiteral("5");

// For the name A and the text 归档成功! this gives 患者[A]归档成功!.
QString patientText(const QString &name, const QString &text)
{
    return QStringLiteral("患者[") + name + QStringLiteral("]") + text;
}

} // namespace

// Shows the error itself, so a caller just returns on false.
bool Tfm_main::havePatient() const
{
    if (!m_module.ZhuYuanNo.isEmpty())
        return true;
    CEmrError::ShowError(kError, QStringLiteral("请先选择病人！"));
    return false;
}

void Tfm_main::requery()
{
    BrInfo->btn1Click();
}

void Tfm_main::N8Click()
{
    QTreeWidgetItem *node = TreeView1->currentItem();
    if (!node)
        return;
    // Records may hang at different depths, so the climb goes on until a node without a parent;
    // its text tells which kind of record was picked.
    QTreeWidgetItem *top = node;
    while (top->parent())
        top = top->parent();
    // Nursing records never hang in this tree, and the office deletes no doctor's record.
    if (top->text(0) == RecordDeskTree::kNursingRoot)
        return;
    CEmrError::ShowError(kError, QStringLiteral("您不能删除住院病历！"));
}

void Tfm_main::RzBmpButton1Click()
{
    if (!havePatient())
        return;
    bool ok = false;
    int count = m_module.RuYuanCount.trimmed().toInt(&ok);
    // An admission count that is no number falls back to 1: "3" gives 3, while "x" gives 1.
    if (!ok)
        count = 1;
    Tfm_zkpfdj(this, m_db, count, m_module.ZhuYuanNo, m_module.Person->GZKH).exec();
    // The dialog's result is not looked at, so the grid is read again even when nothing was
    // scored.
    requery();
}

void Tfm_main::N1Click()
{
    Tfm_zkpfsz(this, m_db).exec();
}

void Tfm_main::N2Click()
{
    // Made at the first use, then shown again as it was left.
    if (!m_statistics) {
        m_statistics = new TForm1(this, m_db);
        // Closing then only hides the form, which keeps its contents. Should it be destroyed
        // otherwise, the QPointer turns null and the next click makes a new one.
        m_statistics->setAttribute(Qt::WA_DeleteOnClose, false);
    }
    m_statistics->show();
    // show() alone does not bring forward a window that is already open behind others.
    m_statistics->raise();
    m_statistics->activateWindow();
}

TForm1 *Tfm_main::Statistics() const
{
    return m_statistics;
}

void Tfm_main::RzBmpButton2Click()
{
    if (!CheckPower(m_module.Person->GZKH, QStringLiteral("病历封存权限")))
        return;
    if (!havePatient())
        return;
    if (m_module.GuiDang) {
        CEmrError::ShowError(kError, QStringLiteral("当前患者已经归档！"));
        return;
    }
    // Local copies keep the state check, the question and the archive call on the same admission,
    // even if the shared fields change while the question is open.
    const QString name = m_module.PeopleName;
    const QString zhuYuanNo = m_module.ZhuYuanNo;
    const QString count = m_module.RuYuanCount;
    // The audit state is read afresh so that an unaudited admission is turned away before the
    // question. Archive can still answer NotAudited or AlreadyArchived, which covers a change made
    // in the meantime.
    const AdmissionState::State state = AdmissionState::Read(m_db, zhuYuanNo, count);
    if (state.failed)
        return;
    if (!state.audited) {
        CEmrError::ShowError(QStringLiteral("提示"), patientText(name, QStringLiteral("未审核，不允许归档！")));
        return;
    }
    if (!CEmrError::Confirm(kInfo, patientText(name, QStringLiteral("确认归档?"))))
        return;
    switch (AdmissionState::Archive(m_db, zhuYuanNo, count)) {
    case AdmissionState::Outcome::Done:
        m_module.GuiDang = true;
        CEmrError::ShowDone(kInfo, patientText(name, QStringLiteral("归档成功!")));
        break;
    case AdmissionState::Outcome::AlreadyArchived:
        // The flag in the module was out of date; it is put right here and the grid is read again
        // below.
        m_module.GuiDang = true;
        CEmrError::ShowError(kError, QStringLiteral("当前患者已经归档！"));
        break;
    case AdmissionState::Outcome::NotAudited:
        CEmrError::ShowError(QStringLiteral("提示"), patientText(name, QStringLiteral("未审核，不允许归档！")));
        break;
    default:
        CEmrError::ShowError(kError, QStringLiteral("操作失败"));
        // After a failure the flag and the grid stay as they were.
        return;
    }
    requery();
}

void Tfm_main::RzBmpButton3Click()
{
    if (!CheckPower(m_module.Person->GZKH, QStringLiteral("病历解封权限")))
        return;
    if (!havePatient())
        return;
    if (!m_module.GuiDang) {
        CEmrError::ShowError(kError, QStringLiteral("当前患者还未归档！"));
        return;
    }
    const QString name = m_module.PeopleName;
    if (!CEmrError::Confirm(kInfo, patientText(name, QStringLiteral("确认反归档?"))))
        return;
    switch (AdmissionState::Unarchive(m_db, m_module.ZhuYuanNo, m_module.RuYuanCount)) {
    case AdmissionState::Outcome::Done:
        m_module.GuiDang = false;
        CEmrError::ShowDone(kInfo, patientText(name, QStringLiteral("反归档成功!")));
        break;
    case AdmissionState::Outcome::NotArchived:
        // Someone else may have unarchived the admission already, so the flag is cleared although
        // this call changed nothing.
        m_module.GuiDang = false;
        CEmrError::ShowError(kError, QStringLiteral("当前患者还未归档！"));
        break;
    default:
        CEmrError::ShowError(kError, QStringLiteral("操作失败"));
        return;
    }
    requery();
}

void Tfm_main::RzBmpButton4Click()
{
    if (!CheckPower(m_module.Person->GZKH, QStringLiteral("编码管理权限")))
        return;
    Tfm_ICD10(this, TDMod::DocumentContextOf(&m_module)).exec();
}

void Tfm_main::RzBmpButton5Click()
{
    // Page 1 holds BrEdit, so it is brought forward before the front page is opened in it.
    nb_main->setCurrentIndex(1);
    BrEdit->OpenRecord(QString(), kFrontPageItem, RecordDeskTree::kRecordsRoot);
}

void Tfm_main::RzBmpButton6Click()
{
    recorddesk::Tfm_remind(nullptr, m_db, m_module.Person->Name).exec();
}

void Tfm_main::RzBmpButton7Click()
{
    close();
}

void Tfm_main::RzBmpButton8Click()
{
    Tfm_BaseMbEdt(nullptr, TDMod::DocumentContextOf(&m_module)).exec();
}

void Tfm_main::Label12Click()
{
    nb_main->setCurrentIndex(0);
}
