/*
 * Carries out the commands of the main window's buttons and menus. A record command checks the
 * current patient in DMod, then the user's rights and the selected node, as far as it needs them,
 * and hands a record or template number to Frame; afterwards it either shows the editor page or
 * rebuilds the tree. The other commands mostly open a modal dialog on the shared document context.
 * connectCommands ties them to their widgets and must run after these are built.
 */
#include "doctordesk/mainwindow/Frm_main.h"

#include "document/storedrecordstate.h"

#include "doctordesk/compaction/compactlocaldatabase.h"
#include "doctordesk/delegation/opendelegation.h"
#include "doctordesk/mainwindow/departmentrefresh.h"
#include "doctordesk/mainwindow/recorddeletion.h"
#include "doctordesk/merge/showcombine.h"
#include "doctordesk/panels/typicalcasepanel.h"
#include "doctordesk/reminders/openreminders.h"

#include "core/access/cemrerror.h"
#include "core/access/cperson.h"
#include "core/access/rights.h"
#include "core/access/temrrz.h"
#include "core/datamodule/tdmod.h"
#include "core/db/querybuilders.h"
#include "core/db/admissionrow.h"
#include "core/db/tdatabase.h"
#include "core/db/tquery.h"
#include "core/profile/programprofile.h"
#include "core/ui/Frm_Backup.h"
#include "document/dialogs/Frm_Input.h"
#include "document/dialogs/Frm_datagroupdaocr.h"
#include "document/dialogs/Frm_keyhistory.h"
#include "editor/dialogs/Frm_ICD10.h"
#include "editor/record/Frm_Edit.h"
#include "editor/record/Frm_PrintHistory.h"
#include "editor/reports/Frm_BGmain.h"
#include "frame/Frm_AQGZKL.h"
#include "lookups/Frm_YaoPinList.h"
#include "lookups/Frm_zlgf.h"
#include "orders/Frm_YiZhu.h"
#include "templates/chooser/Frm_addbl.h"
#include "templates/management/Frm_basembedt.h"
#include "templates/subtemplates/Frm_submbxj.h"

#include <QAction>
#include <QLineEdit>
#include <QMessageBox>
#include <QStackedWidget>
#include <QToolButton>

namespace {

const QString kError = QStringLiteral("错误：");
const QString kInfo = QStringLiteral("提示：");

// Unlike a plain test of ZhuYuanNo, this tells the user that a patient has to be chosen first.
bool havePatient()
{
    if (!DMod->ZhuYuanNo.isEmpty())
        return true;
    CEmrError::ShowError(kError, QStringLiteral("请先选择病人！"));
    return false;
}

} // namespace

void Tfm_main::showRecordPage()
{
    // Page 1 is the editor, the second page the constructor adds to nb_main.
    nb_main->setCurrentIndex(1);
}

// Asks the database on each call and keeps nothing, so a change of doctor counts at once. An
// admission without a row gives an empty string.
QString Tfm_main::attendingDoctor() const
{
    TQuery query;
    if (AdmissionRow::Read(*DMod->DataBase, query, QStringLiteral("zhuzhiyishenguid"), DMod->ZhuYuanNo,
                           DMod->RuYuanCount) == 0)
        return QString();
    return query.AsString(QStringLiteral("zhuzhiyishenguid"));
}

bool Tfm_main::userAttends() const
{
    const QString doctor = attendingDoctor();
    // The test for empty matters: without it, an admission with no doctor would match a user whose
    // card number is empty too.
    return !doctor.isEmpty() && doctor == DMod->Person->GZKH;
}

// Without a patient it returns null silently. The right is checked before the selection, so a user
// who does not attend the patient gets the message even when no record is selected.
const TMydate *Tfm_main::changeableRecord() const
{
    if (DMod->ZhuYuanNo.isEmpty())
        return nullptr;
    if (!userAttends()) {
        CEmrError::ShowError(kInfo, QStringLiteral("对不起你没有修改权限！"));
        return nullptr;
    }
    const TMydate *selected = selectedRecord(2);
    return selected && !selected->nursing ? selected : nullptr;
}

void Tfm_main::suiImageButton6Click()
{
    if (!havePatient())
        return;
    // The flag as stored now: another seat may have archived the admission since the list was read.
    if (DMod->DataBase)
        DMod->GuiDang = DMod->GuiDang
                        || StoredRecordState::AdmissionArchived(*DMod->DataBase, DMod->ZhuYuanNo, DMod->RuYuanCount);
    if (DMod->GuiDang) {
        CEmrError::ShowError(kError, QStringLiteral("患者已归档,不能增加新病历！"));
        return;
    }
    // The attending doctor needs no further right; CheckPower is called only for other users.
    if (!userAttends() && !CheckPower(DMod->Person->GZKH, QStringLiteral("病历录入权限")))
        return;
    Tfm_AddBl chooser(this, TDMod::DocumentContextOf(DMod));
    if (chooser.exec() != QDialog::Accepted)
        return;
    // Choice 0 creates the record from a local number, any other choice from a web template. GSBH
    // is text, and toInt gives 0 when it is not a number.
    if (chooser.RadioGroup1Index() != 0)
        Frame->NewRecordFromWebTemplate(chooser.GSBH.toInt());
    else
        Frame->NewRecord(chooser.GSBH.toInt());
    showRecordPage();
}

void Tfm_main::N8Click()
{
    if (DMod->ZhuYuanNo.isEmpty())
        return;
    if (!userAttends() && !CheckPower(DMod->Person->GZKH, QStringLiteral("病历删除管理权限")))
        return;
    // Level 1 accepts a record anywhere under the patient, while the changing commands ask for
    // level 2, below a folder.
    const TMydate *selected = selectedRecord(1);
    // Only a doctor's record: a nursing record's number belongs to another table.
    if (!selected || selected->nursing)
        return;
    if (DMod->GuiDang) {
        CEmrError::ShowError(kError, QStringLiteral("当前患者已经归档,不能删除病历!"));
        return;
    }
    if (!CEmrError::Confirm(kInfo, QStringLiteral("你确定要删除病人病历吗?")))
        return;
    // A copy, because its number is still needed after the deletion, when the entry in the list
    // need not exist any more.
    const TMydate record = *selected;
    // Declared outside the block below, so that a log made here lives until the deletion has
    // finished. It is made only when no current log exists.
    std::unique_ptr<TEmrRz> ownLog;
    OperationLog *log = TEmrRz::current();
    if (!log) {
        ownLog = std::make_unique<TEmrRz>();
        ownLog->SetWorkStation(ProgramProfile::current().workstation);
        log = ownLog.get();
    }
    const RecordDeletion::Result result = RecordDeletion::Delete(
        *DMod->DataBase, *log, {DMod->ZhuYuanNo, DMod->RuYuanCount}, record, {DMod->Person->Name, DMod->Person->GZKH});
    // The editor drops the record only when it was really deleted. The tree is rebuilt after any
    // result, so that it shows the documents as they now stand.
    if (result == RecordDeletion::Result::Deleted)
        Frame->DeleteRecord(record.blbh.toInt());
    BuildRecordTree();
}

// Continues a record by starting a new one with the same GSBH, which is looked up by the selected
// record's number. If that record has no row, nothing happens.
void Tfm_main::N13Click()
{
    const TMydate *selected = changeableRecord();
    if (!selected)
        return;
    TQuery query;
    if (DMod->DataBase->ExecSql(query, QStringLiteral("select GSBH from EMR_BGBLB where BH = :bh"),
                                {{QStringLiteral(":bh"), QueryBuilders::integerKey(selected->blbh)}}) == 0)
        return;
    Frame->NewRecord(query.AsInteger(QStringLiteral("GSBH")));
    showRecordPage();
}

void Tfm_main::N14Click()
{
    const TMydate *selected = changeableRecord();
    if (!selected)
        return;
    // Taken before the dialog opens: events handled while it runs can rebuild the tree, so the
    // selected entry is not used after it.
    const QString item = selected->ywyno;
    QStringList chosen;
    if (!ShowCombine(this, DMod->ZhuYuanNo, &chosen))
        return;
    // Cancelling has already returned silently; confirming with none or one chosen is answered
    // with a message.
    if (chosen.size() < 2) {
        CEmrError::ShowError(kError, QStringLiteral("请添加两个或两个以上病历进行合并！"));
        return;
    }
    // The numbers keep the order in which the dialog returned them.
    QList<int> numbers;
    for (const QString &number : std::as_const(chosen))
        numbers << number.toInt();
    Frame->MergeRecords(numbers, item);
    showRecordPage();
}

void Tfm_main::N6Click()
{
    const TMydate *selected = selectedRecord(2);
    if (!selected || selected->nursing)
        return;
    // Copied for the same reason as in N14Click: the dialog runs an event loop before the number
    // is used.
    const TMydate record = *selected;
    Tfm_Input input(this, TDMod::DocumentContextOf(DMod), 1, QStringLiteral("病历名称"));
    input.Edit1->setText(record.blmc);
    if (input.exec() != QDialog::Accepted)
        return;
    Frame->RenameRecord(record.blbh.toInt(), input.Text());
    BuildRecordTree();
}

void Tfm_main::N4Click()
{
    if (!havePatient())
        return;
    Tfm_keyhistory history(this, TDMod::DocumentContextOf(DMod));
    history.exec();
}

void Tfm_main::btn_yzClick()
{
    if (!havePatient())
        return;
    bool ok = false;
    // A count that is not a number falls back to the first admission: " 2 " gives 2, an empty text
    // gives 1.
    int count = DMod->RuYuanCount.trimmed().toInt(&ok);
    if (!ok)
        count = 1;
    Tfm_YiZhu orders(this, TDMod::DocumentContextOf(DMod), DMod->ADoCon_Interface, count, DMod->ZhuYuanNo);
    // The window may turn out not to be ready after construction; then it is dropped without being
    // shown.
    if (orders.IsReady())
        orders.exec();
}

// The question comes only while a record is open, and no keeps the window. closeEvent also ends
// here, so both ways out ask the same.
void Tfm_main::btn_CloseClick()
{
    if (DMod->RecordOpen && !CEmrError::Confirm(QStringLiteral("提示"), QStringLiteral("病例是否已保存?")))
        return;
    accept();
}

void Tfm_main::connectCommands()
{
    connect(btn_brlb, &QToolButton::clicked, this, [this] { btn_brlbClick(this); });
    // The dialogs in these lambdas are temporaries: exec blocks until the user closes the window,
    // and then the object is destroyed.
    connect(btn_mbgl, &QToolButton::clicked, this, [] { Tfm_BaseMbEdt(nullptr, TDMod::DocumentContextOf(DMod)).exec(); });
    connect(btn_yz, &QToolButton::clicked, this, &Tfm_main::btn_yzClick);
    connect(btn_zmb, &QToolButton::clicked, this, [this] { TFm_SubMbXj(this, TDMod::DocumentContextOf(DMod)).exec(); });
    connect(btn_gztx, &QToolButton::clicked, this, [this] { ShowReminders(this); });
    connect(btn_datagroup, &QToolButton::clicked, this, [this] {
        Tfm_datagroupdaocr exchange(this, TDMod::DocumentContextOf(DMod));
        // Connected before exec, so that AdvToolPanel4 hears of changes while the dialog is still
        // open. The connection ends with the dialog, a local object.
        connect(&exchange, &Tfm_datagroupdaocr::DataGroupsChanged, AdvToolPanel4, &TypicalCasePanel::DataGroupsChanged);
        exchange.exec();
    });
    connect(btn_ckbg, &QToolButton::clicked, this, [this] { TBG_Fmain(this, TDMod::DocumentContextOf(DMod), DMod->ZhuYuanNo).exec(); });
    connect(btn_Close, &QToolButton::clicked, this, &Tfm_main::btn_CloseClick);

    // The windows of the tool bar's menus open once the menu and its button have closed, so the
    // button is drawn up again, not held down under the window.
    const Qt::ConnectionType later = Qt::QueuedConnection;
    // A connection type can only be given along with a context object, hence this as receiver; a
    // queued call is dropped if the window is destroyed first.
    connect(
        N1, &QAction::triggered, this, [this] { Tfm_YaoPinList(this, TDMod::DocumentContextOf(DMod)).exec(); }, later);
    connect(N331, &QAction::triggered, this, [this] { Tfm_ICD10(this, TDMod::DocumentContextOf(DMod)).exec(); }, later);
    connect(N2, &QAction::triggered, this, [this] { Tfm_zlgf(this, TDMod::DocumentContextOf(DMod)).exec(); }, later);

    connect(N7, &QAction::triggered, this, [this] {
        Tfm_Input input(this, TDMod::DocumentContextOf(DMod), 1, QStringLiteral("医院名称"));
        if (input.exec() == QDialog::Accepted)
            DMod->SetHospitalName(input.Text());
    }, later);
    connect(N12, &QAction::triggered, this, [] { Tfm_Backup(nullptr).exec(); }, later);
    connect(N15, &QAction::triggered, this, [this] {
        TF_AQGZKL dialog(this);
        dialog.SetCard(DMod->Person->GZKH);
        dialog.exec();
    }, later);
    connect(N3, &QAction::triggered, this, [this] { Tfm_PrintHistory(this, TDMod::DocumentContextOf(DMod)).exec(); }, later);
    connect(N4, &QAction::triggered, this, &Tfm_main::N4Click, later);
    // N9 shares the handler of N4, which FormCreate keeps hidden.
    connect(N9, &QAction::triggered, this, &Tfm_main::N4Click, later);
    connect(mniN5, &QAction::triggered, this, [this] { ShowDelegation(this); }, later);
    connect(N5, &QAction::triggered, this, [this] { CompactLocalDatabase(this); }, later);

    // The items of the tree's menu have no tool button to redraw, so they keep the default
    // connection and act at once on the node selected at that moment.
    connect(N8, &QAction::triggered, this, &Tfm_main::N8Click);
    connect(N13, &QAction::triggered, this, &Tfm_main::N13Click);
    connect(N14, &QAction::triggered, this, &Tfm_main::N14Click);
    connect(N6, &QAction::triggered, this, &Tfm_main::N6Click);
}
