/*
 * Puts the current patient's record tree beside the nursing editor and decides when records may be
 * opened or started. The patient, archive flag and database come from the shared DMod, which can
 * be null and is therefore tested first. Double-clicking a node leads to OpenNode and the button
 * to NewNursingRecord; both set DMod->RecordOpen before the editor loads. When the editor stores a
 * new record, its signal comes back to RefreshList, which rebuilds the tree.
 */
#include "editor/nursing/nursinghostpage.h"

#include "document/storedrecordstate.h"

#include "editor/nursing/Frm_edt_bl.h"

#include "core/access/cemrerror.h"
#include "core/access/rights.h"
#include "core/datamodule/tdmod.h"
#include "core/db/tdatabase.h"
#include "core/db/tquery.h"

#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

constexpr int kNumberRole = Qt::UserRole;
constexpr int kItemRole = Qt::UserRole + 1;
const QString kError = QStringLiteral("错误：");

} // namespace

NursingHostPage::NursingHostPage(QWidget *window, TemplateChooser chooser)
    : QWidget(window), m_window(window), m_chooser(std::move(chooser))
{
    setObjectName(QStringLiteral("NursingHostPage"));
    tv_documents = new QTreeWidget(this);
    tv_documents->setObjectName(QStringLiteral("tv_documents"));
    tv_documents->setHeaderLabel(QStringLiteral("病历"));
    btn_addrecord = new QPushButton(QStringLiteral("添加护理记录"), this);
    btn_addrecord->setObjectName(QStringLiteral("btn_addrecord"));
    Editor = new Tfm_Edt_Bl(this);

    auto *left = new QWidget(this);
    auto *column = new QVBoxLayout(left);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(tv_documents, 1);
    column->addWidget(btn_addrecord);
    auto *split = new QSplitter(this);
    split->addWidget(left);
    split->addWidget(Editor);
    split->setStretchFactor(1, 1);
    split->setSizes({200, 900});
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(split);

    connect(Editor, &Tfm_Edt_Bl::showPatientList, this, [this] { showPage(0); }, Qt::DirectConnection);
    connect(Editor, &Tfm_Edt_Bl::recordsChanged, this, &NursingHostPage::RefreshList, Qt::DirectConnection);
    connect(tv_documents, &QTreeWidget::itemDoubleClicked, this, &NursingHostPage::OpenNode);
    connect(btn_addrecord, &QPushButton::clicked, this, &NursingHostPage::NewNursingRecord);
}

void NursingHostPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Number and count together form the key, so a second admission of the same patient, "100/2"
    // after "100/1", also reloads the list.
    const QString patient = DMod ? DMod->ZhuYuanNo + QLatin1Char('/') + DMod->RuYuanCount : QString();
    if (patient != m_shownPatient)
        RefreshList();
}

// RefreshList has checked DMod and its database before calling this. The root's caption doubles as
// the kind text OpenNode passes to the editor, so it must stay exactly the kind constant.
void NursingHostPage::addRoot(const QString &kindText)
{
    auto *root = new QTreeWidgetItem(tv_documents, {kindText});
    TQuery documents;
    DMod->DataBase->GetPatientDocuments(documents, DMod->ZhuYuanNo, DMod->RuYuanCount, 1, kindText);
    for (int row = 0; row < documents.RecordCount(); ++row) {
        documents.Seek(row);
        auto *node = new QTreeWidgetItem(root, {documents.AsString(QStringLiteral("blmc"))});
        node->setData(0, kNumberRole, documents.AsString(QStringLiteral("blbh")));
        node->setData(0, kItemRole, documents.AsString(QStringLiteral("ywyno")));
    }
    root->setExpanded(true);
}

void NursingHostPage::RefreshList()
{
    tv_documents->clear();
    if (!DMod || !DMod->DataBase)
        return;
    // Noted before the test for an empty number, so that showing the page again without a patient
    // does not rebuild the list. Without a database it is not noted, and the next show tries
    // again.
    m_shownPatient = DMod->ZhuYuanNo + QLatin1Char('/') + DMod->RuYuanCount;
    if (DMod->ZhuYuanNo.isEmpty())
        return;
    addRoot(Tfm_Edt_Bl::NursingKindText);
    addRoot(Tfm_Edt_Bl::DoctorKindText);
}

// Climbs the parents because a QTabWidget keeps its pages in an inner stack and is not their
// direct parent. Outside a tab widget nothing happens.
void NursingHostPage::showPage(int index)
{
    for (QWidget *w = parentWidget(); w; w = w->parentWidget())
        if (auto *pages = qobject_cast<QTabWidget *>(w)) {
            pages->setCurrentIndex(index);
            return;
        }
}

// The checks run from patient to archive state to the user's right, before any question about
// unsaved input. The archive flag is only ever raised here: once true, it is kept without another
// query.
void NursingHostPage::NewNursingRecord()
{
    if (!DMod)
        return;
    if (DMod->ZhuYuanNo.isEmpty()) {
        CEmrError::ShowError(kError, QStringLiteral("请先选择病人！"));
        return;
    }
    // The flag as stored now: another seat may have archived the admission since the list was read.
    if (DMod->DataBase)
        DMod->GuiDang = DMod->GuiDang
                        || StoredRecordState::AdmissionArchived(*DMod->DataBase, DMod->ZhuYuanNo, DMod->RuYuanCount);
    if (DMod->GuiDang) {
        CEmrError::ShowError(kError, QStringLiteral("患者已归档,不能增加新病历！"));
        return;
    }
    if (!CheckPower(DMod->Person->GZKH, QStringLiteral("护理文档录入权限")))
        return;
    if (Editor->IsModified()) {
        const bool save = CEmrError::Confirm(QStringLiteral("提示："), QStringLiteral("当前病历没有保存，是否保存?"));
        // The editor is brought to the front before saving, so its questions appear over the
        // record they concern.
        showPage(1);
        if (save)
            Editor->RzToolButton1Click();
    }
    QString gsbh;
    QString ywhdno;
    // A missing chooser counts as a cancelled one. RecordOpen and the open record are untouched up
    // to here.
    if (!m_chooser || !m_chooser(m_window, &gsbh, &ywhdno))
        return;
    DMod->RecordOpen = true;
    Editor->NewRecord(gsbh, ywhdno);
    showPage(1);
}

void NursingHostPage::OpenNode(QTreeWidgetItem *node)
{
    // The two roots have no parent and stand for no record.
    if (!node || !node->parent() || !DMod || DMod->ZhuYuanNo.isEmpty())
        return;
    // The tree may be rebuilt by the save below.
    const QString number = node->data(0, kNumberRole).toString();
    const QString item = node->data(0, kItemRole).toString();
    const QString kind = node->parent()->text(0);
    // Storing a new record emits recordsChanged, and the direct connection runs RefreshList at
    // once, whose clear deletes the node. From here on only the copied strings may be used. An
    // archived admission is not saved.
    if (!DMod->GuiDang && Editor->IsModified() && isVisible())
        Editor->SaveRecord();
    showPage(1);
    DMod->RecordOpen = true;
    Editor->OpenRecord(number, item, kind);
}

// The page is a child of window, which deletes it.
QWidget *MakeNursingRecordPage(QWidget *window, NursingHostPage::TemplateChooser chooser)
{
    return new NursingHostPage(window, std::move(chooser));
}

// Searches window and its descendants and does nothing if no page is found. window must not be
// null.
void AddNursingRecord(QWidget *window)
{
    if (auto *page = window->findChild<NursingHostPage *>())
        page->NewNursingRecord();
}
