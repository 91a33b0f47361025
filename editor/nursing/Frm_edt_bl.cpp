/*
 * Runs one record at a time in a page editor, either new from a template or read from the
 * database. NewRecord and OpenRecord settle the keys, the admission and m_recordEditable; Saved
 * then decides whether a save inserts through storeNewRecord or rewrites through storeOpenRecord.
 * Both write body and page flags in one transaction and raise the modified flag again when it
 * fails. The admission is fixed when the record is opened, so a save goes to that patient even if
 * the context has since moved to another. CloseRecord puts everything back to the empty, locked
 * state.
 */
#include "editor/nursing/Frm_edt_bl.h"

#include "editor/record/oldtracepainter.h"
#include "editor/record/optionpanel.h"
#include "editor/record/standardstyles.h"
#include "editor/nursingprint/nursingprinting.h"

#include "core/access/cemrerror.h"
#include "core/access/unsavedinput.h"
#include "platform/messageservice.h"
#include "core/db/tdatabase.h"
#include "document/dialogs/Frm_Input.h"
#include "document/elementcommands.h"
#include "document/services/cemr.h"
#include "document/tdocview.h"
#include "pageeditor/editoractions.h"
#include "pageeditor/model/pagedocument.h"
#include "pageeditor/model/styletable.h"
#include "pageeditor/pageeditor.h"
#include "pageeditor/pageruler.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString kNote = QStringLiteral("提示：");
const QString kError = QStringLiteral("错误：");
const QString kSaveFailed = QStringLiteral("病历保存失败！");

// The context with the editor's own profile, which the dialogs it opens follow.
DocumentContext withProfile(DocumentContext context, const ProgramProfile &profile)
{
    context.profile = &profile;
    return context;
}

} // namespace

Tfm_Edt_Bl::Tfm_Edt_Bl(QWidget *owner, const DocumentContext &context) : Tfm_Edt_Bl(owner, context, context.Profile())
{
}

// The context made here points at m_profile, so that member must be initialised before m_context
// and last as long as it does.
Tfm_Edt_Bl::Tfm_Edt_Bl(QWidget *owner, const DocumentContext &context, const ProgramProfile &profile)
    : QWidget(owner), m_profile(profile), m_context(withProfile(context, m_profile))
{
    setObjectName(QStringLiteral("fm_Edt_Bl"));
    setWindowTitle(QStringLiteral("编辑器_病历"));
    m_doc = std::make_unique<TDoc>(m_profile, m_context);
    m_emr = std::make_unique<CEmr>(m_context);
    m_elements = std::make_unique<ElementCommands>(*m_doc);
    // SetEditState works on the editor and the buttons, so the form has to exist before the start
    // state, no record and locked, can be set.
    buildForm();
    m_context.SetRecordOpen(false);
    SetEditState(false);
}

Tfm_Edt_Bl::~Tfm_Edt_Bl() = default;

// The editor comes first because printing, actions and rulers are all bound to it, and the tool
// bar must be built before the layout takes it in.
void Tfm_Edt_Bl::buildForm()
{
    SRichViewEdit1 = new PageEditor(this);
    SRichViewEdit1->setObjectName(QStringLiteral("SRichViewEdit1"));
    setUpEditor();
    Printing = new NursingPrinting(*SRichViewEdit1, *this, m_context);
    N44 = Printing->N44;
    N11 = Printing->N11;
    N12 = Printing->N12;
    N43 = Printing->N43;
    N42 = Printing->N42;
    N28 = Printing->N28;
    Printing->SetPageNumberStyles(m_profile.nursingEditor.pageNumberStyles);
    // Printing reports changes through this, but the save button also needs an editable record: a
    // change in a locked one leaves it disabled.
    Printing->setSaveEnabler([this](bool modified) { RzToolButton1->setEnabled(m_recordEditable && modified); });
    Printing->setEditStateRestorer([this] { SetEditState(m_recordEditable); });
    Printing->setDischargeTest([this] { return IsDischarged(); });
    // The painter is made for the copy and not for the editor on screen, so each draws with a
    // painter of its own.
    Printing->setPrintCopySetUp([](PageEditor &copy) { copy.setTextRunPainter(OldTracePainter(&copy)); });
    Actions = new EditorActions(this);
    Actions->setEditor(SRichViewEdit1);
    SclRVRuler1 = new PageRuler(Qt::Horizontal, this);
    SclRVRuler1->setObjectName(QStringLiteral("SclRVRuler1"));
    SclRVRuler1->setEditor(SRichViewEdit1);
    SclRVRuler2 = new PageRuler(Qt::Vertical, this);
    SclRVRuler2->setObjectName(QStringLiteral("SclRVRuler2"));
    SclRVRuler2->setEditor(SRichViewEdit1);

    buildToolBar();
    buildMenus();
    buildContextMenu();

    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(SclRVRuler2);
    row->addWidget(SRichViewEdit1, 1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(RzToolbar1);
    layout->addWidget(SclRVRuler1);
    layout->addLayout(row, 1);

    buildOptionPanel();
    SRichViewEdit1->setZoomPercent(100);
}

void Tfm_Edt_Bl::setUpEditor()
{
    PageEditor *editor = SRichViewEdit1;
    SetStandardStyles(*editor->document()->styles(),
                      [](TextStyle &modify) { modify.fontName = QStringLiteral("Arial"); });
    // Setting up the styles is not the user's work and must not count as a change.
    editor->document()->setModified(false);
    editor->setEdgeTyping(PageEditor::EdgeTyping::Plain);
    editor->setStyleConversionHandler([this](int styleNo, int code) { return styleConversion(styleNo, code); });
    // Caps the zoom at 100: a change to 150 is set back to 100, and the signal this may raise
    // fails the test, so the handler does not loop.
    connect(editor, &PageEditor::zoomChanged, this, [editor](int percent) {
        if (percent > 100)
            editor->setZoomPercent(100);
    });
    connect(editor, &PageEditor::itemDoubleClicked, this, [this, editor] {
        if (editor->activeArea() == EditorArea::Body && !editor->isReadOnly())
            m_elements->EditSpecialExpressionAtCaret(*editor);
    });
}

QString Tfm_Edt_Bl::Table() const
{
    return NursingRecordSql::Table(RecordKind);
}

// Without a database the patient number and stay count keep their defaults, while byCount is still
// set from the profile.
NursingRecordSql::Admission Tfm_Edt_Bl::currentAdmission() const
{
    NursingRecordSql::Admission a;
    if (m_context.database) {
        const DocumentAdmission admission = m_context.Admission();
        a.zyh = admission.zhuYuanNo;
        a.ruyuancount = admission.ruYuanCount;
    }
    a.byCount = m_profile.nursingEditor.byAdmissionCount;
    return a;
}

// Must run before anything that reads m_admission for the new record, such as fillPatientFields or
// a save.
void Tfm_Edt_Bl::takeCurrentAdmission()
{
    m_admission = currentAdmission();
}

QList<QToolButton *> Tfm_Edt_Bl::stateButtons() const
{
    return {RzToolButton1, btn_print,  btn_savemb, btn_helper, btn_paragraph, btn_preview,
            btn_table,     btn_insert, btn_font,   btn_edit,   btn_trace,     RzToolButton};
}

// Locks or frees editor and buttons together. It does not touch m_recordEditable, so a temporary
// lock can be undone by calling it again with that member.
void Tfm_Edt_Bl::SetEditState(bool editable)
{
    SRichViewEdit1->setReadOnly(!editable);
    for (QToolButton *button : stateButtons())
        button->setEnabled(editable);
    // A record that may not be changed may still be printed and previewed, so these two are
    // switched on again after the loop.
    if (!editable) {
        btn_print->setEnabled(true);
        btn_preview->setEnabled(true);
    }
    // The way back to the patient list is not among stateButtons and stays open in either state.
    RzToolButton10->setEnabled(true);
}

bool Tfm_Edt_Bl::IsDischarged() const
{
    // An open record is judged by the admission it was opened with, not by the patient the context
    // shows now.
    return NursingRecordSql::IsDischarged(m_context.database, HasRecord() ? m_admission : currentAdmission());
}

bool Tfm_Edt_Bl::IsModified() const
{
    return SRichViewEdit1->isModified();
}

// Drops the content without asking; a caller that must not lose input has to go through MayClose
// first.
void Tfm_Edt_Bl::CloseRecord()
{
    Printing->RecordOpened(false);
    TemplateNo.clear();
    BusinessItem.clear();
    RecordNo.clear();
    Saved = false;
    m_unnumberedTraces.clear();
    m_admission = NursingRecordSql::Admission();
    m_recordEditable = false;
    SRichViewEdit1->setPreview(false);
    SRichViewEdit1->document()->clear();
    SRichViewEdit1->reformat();
    // Stands after clearing and reformatting so that emptying the document does not count as
    // unsaved input.
    SRichViewEdit1->setModified(false);
    refreshRulers();
    SetEditState(false);
    m_context.SetRecordOpen(false);
}

void Tfm_Edt_Bl::refreshRulers()
{
    SclRVRuler1->refresh();
    SclRVRuler2->refresh();
}

void Tfm_Edt_Bl::fillPatientFields()
{
    m_doc->SetPatient(m_admission.zyh, m_admission.ruyuancount);
    TDocView::FillElements(*m_doc, *SRichViewEdit1);
}

// Only prepares the editor: the record has no number and no row until storeNewRecord has
// committed.
void Tfm_Edt_Bl::NewRecord(const QString &templateNo, const QString &businessItem)
{
    Printing->RecordOpened(true);
    ShowSelTab->hide();
    TemplateNo = templateNo;
    BusinessItem = businessItem;
    RecordNo.clear();
    Saved = false;
    RecordKind = m_profile.nursingEditor.recordsInDoctorTable ? TDoc::RecordKind::Doctor : TDoc::RecordKind::Nursing;
    m_unnumberedTraces.clear();
    takeCurrentAdmission();
    TDocView::LoadTemplate(*m_doc, *SRichViewEdit1, templateNo.toInt());
    const NursingRecordSql::TemplateSettings settings = NursingRecordSql::ReadTemplate(m_context.database, templateNo);
    fillPatientFields();
    refreshRulers();
    // Template text and filled-in patient fields are not user input, so an untouched new record
    // counts as unmodified.
    SRichViewEdit1->setModified(false);
    SRichViewEdit1->setZoomPercent(100);
    if (m_profile.nursingEditor.pageNumberStyles) {
        Printing->SetShowPageNo(settings.showPageNo);
        Printing->ShowTemplateStyle(settings.sort);
    } else {
        Printing->SetShowPageNo(settings.showPageNo);
    }
    bool editable = !m_profile.nursingEditor.readOnlyView;
    if (m_context.Archived())
        editable = false;
    m_recordEditable = editable;
    SetEditState(editable);
}

// The kind must be known before the body is loaded, because both the body and the page settings
// are read by number and kind.
void Tfm_Edt_Bl::OpenRecord(const QString &recordNo, const QString &businessItem, const QString &kindText)
{
    Printing->RecordOpened(false);
    ShowSelTab->hide();
    const ProgramProfile::NursingEditor &copy = m_profile.nursingEditor;
    QString number = recordNo;
    // The read-only view may be opened without a number; the patient's front page is then looked
    // up, and 0 means there is none.
    if (copy.readOnlyView && number.trimmed().isEmpty()) {
        const int front = NursingRecordSql::FrontPage(m_context.database, businessItem, m_context.Admission().zhuYuanNo);
        if (front == 0) {
            emit showPatientList();
            CEmrError::ShowError(kError, QStringLiteral("该病人没有病案首页！"));
            return;
        }
        number = QString::number(front);
    }
    BusinessItem = businessItem;
    RecordNo = number;
    Saved = true;
    m_unnumberedTraces.clear();
    takeCurrentAdmission();
    // With a shared doctor table the text is ignored. Otherwise a text that names no kind counts
    // as Nursing.
    if (copy.recordsInDoctorTable)
        RecordKind = TDoc::RecordKind::Doctor;
    else
        RecordKind = TDoc::RecordKindFromText(kindText).value_or(TDoc::RecordKind::Nursing);
    // A stored body that cannot be read opens empty and read-only: nothing may be saved over it.
    const bool damaged = TDocView::LoadRecord(*m_doc, *SRichViewEdit1, number.toInt(), RecordKind) == TDoc::LoadResult::Failed;
    const NursingRecordSql::RecordSettings settings = NursingRecordSql::ReadRecord(m_context.database, RecordKind, number);
    if (m_profile.nursingEditor.pageNumberStyles)
        Printing->ShowRecordStyle(settings.gkbz, settings.showPageNo);
    else
        Printing->SetShowPageNo(settings.showPageNo);
    refreshRulers();
    SRichViewEdit1->setModified(false);
    SRichViewEdit1->setZoomPercent(100);
    fillPatientFields();
    // Filling the patient fields can change the document after the first reset, so the flag is
    // cleared once more.
    SRichViewEdit1->setModified(false);

    const bool archived = m_context.Archived();
    // One rule applies, tested from top to bottom. The read-only view never allows editing, and an
    // archived record is locked in the other branches too. Under rightsEditState another user's
    // patient needs the edit or the delete right. Without it, a Doctor record is editable only for
    // the items "24" and "25": item "24" not archived is open, item "30" is locked.
    bool editable;
    if (copy.readOnlyView) {
        editable = false;
    } else if (copy.rightsEditState) {
        editable = !archived;
        if (editable && m_context.OtherUsersPatient())
            editable = m_context.User().editRight || m_context.User().deleteRight;
    } else if (RecordKind == TDoc::RecordKind::Doctor) {
        editable = !archived && (businessItem == QLatin1String("24") || businessItem == QLatin1String("25"));
    } else {
        editable = !archived;
    }
    // Kept in the member because the save paths and the restorer given to Printing ask it again
    // later.
    m_recordEditable = editable && !damaged;
    SetEditState(m_recordEditable);
}

// Rewrites the row of RecordNo. The result is true only after the commit; without a database it is
// false and no message appears.
bool Tfm_Edt_Bl::storeOpenRecord(bool tellSuccess, bool writeStyle)
{
    TDataBase *db = m_context.database;
    if (!db)
        return false;
    const int bh = RecordNo.toInt();
    {
        // The block ends before the success message, so the transaction is not held open while the
        // user reads it.
        TDataBase::Transaction transaction(*db);
        // A save the document object refused has said why already.
        const bool saved = m_doc->SaveRecord(*SRichViewEdit1->document(), bh, RecordKind, false);
        const bool stored = saved
                            && NursingRecordSql::WritePageFlags(m_context.database,
                                RecordKind, bh, Printing->ShowPageNo(),
                                writeStyle && m_profile.nursingEditor.pageNumberStyles
                                    ? std::optional<int>(Printing->PageNumberStyle())
                                    : std::nullopt);
        // Commit is reached only when body and page flags were both written.
        if (!stored || !transaction.Commit()) {
            // The text is not in the database, so it must count as changed even if the save had
            // already cleared the flag.
            SRichViewEdit1->setModified(true);
            if (saved)
                CEmrError::ShowError(kError, kSaveFailed);
            return false;
        }
    }
    if (tellSuccess)
        MessageService::inform(kNote, QStringLiteral("保存成功！"));
    return true;
}

// Inserts the record, or replaces one of the same name after a question. False also when the user
// cancels a box. withQuestions false leaves out the name box, the page style and the success
// message.
bool Tfm_Edt_Bl::storeNewRecord(bool withQuestions)
{
    TDataBase *db = m_context.database;
    if (!db)
        return false;
    const NursingRecordSql::Admission &a = m_admission;
    const QString base = NursingRecordSql::ItemName(m_context.database, BusinessItem);
    const NursingRecordSql::TemplateSettings settings = NursingRecordSql::ReadTemplate(m_context.database, TemplateNo);
    QString name = base;
    // Templates with copies get a preset name, which the user may change; others take the plain
    // name of the item.
    if (settings.copies) {
        name = NursingRecordSql::NamePreset(m_context.database, RecordKind, base, BusinessItem, a);
        if (withQuestions) {
            Tfm_Input box(this, m_doc->Context(), 1, QStringLiteral("病历名称"));
            box.setWindowTitle(QStringLiteral("病历名称"));
            box.Edit1->setText(name);
            if (box.exec() != QDialog::Accepted)
                return false;
            name = box.Text();
        }
    }
    // Every question is asked before the transaction begins.
    int existing = 0;
    // This question comes even when withQuestions is false, since a yes replaces a stored record.
    if (m_doc->FindRecord(RecordKind, a.zyh, a.ruyuancount, BusinessItem, name, &existing)
        && !CEmrError::Confirm(kNote, QStringLiteral("已存在") + name + QStringLiteral("的病历,确定替换?")))
        return false;
    std::optional<int> stored;
    {
        TDataBase::Transaction transaction(*db);
        stored = m_doc->SaveNewRecord(*SRichViewEdit1->document(), RecordKind, a.zyh, a.ruyuancount, BusinessItem, name,
                                      TemplateNo, TDoc::SaveDialogs::Caller);
        // The order matters: stored is tested first because the later calls read its value. Traces
        // noted while the record had no number receive the new one in the same transaction.
        const bool complete =
            stored
            && NursingRecordSql::WritePageFlags(m_context.database, RecordKind, *stored, Printing->ShowPageNo(),
                                                withQuestions && m_profile.nursingEditor.pageNumberStyles
                                                    ? std::optional<int>(Printing->PageNumberStyle())
                                                    : std::nullopt)
            && NursingRecordSql::NumberTraces(m_context.database, m_unnumberedTraces, *stored, RecordKind);
        if (!complete || !transaction.Commit()) {
            SRichViewEdit1->setModified(true);
            CEmrError::ShowError(kError, kSaveFailed);
            return false;
        }
    }
    // Cleared only after the commit, so that after a failure the next try can still number them.
    m_unnumberedTraces.clear();
    SRichViewEdit1->setModified(false);
    if (withQuestions)
        MessageService::inform(kNote, QStringLiteral("保存成功！"));
    emit recordsChanged();
    // From here on a save takes the storeOpenRecord path and rewrites this row instead of
    // inserting a second one.
    RecordNo = QString::number(*stored);
    Saved = true;
    return true;
}

void Tfm_Edt_Bl::RzToolButton1Click()
{
    if (!m_recordEditable || SRichViewEdit1->isReadOnly())
        return;
    // Asked before either kind of save, so a no leaves the database and the editor as they are.
    if (IsDischarged() && !CEmrError::Confirm(kNote, QStringLiteral("病人已出院，是否保存修改?")))
        return;
    if (Saved)
        storeOpenRecord(true, true);
    else
        storeNewRecord(true);
}

void Tfm_Edt_Bl::SaveRecord()
{
    // For a patient still in hospital the record is stored even without changes. After discharge
    // it takes both a change and a yes, and an unmodified record raises no question.
    const bool mayStore = m_recordEditable
                          && (!IsDischarged()
                              || (IsModified()
                                  && CEmrError::Confirm(kNote, QStringLiteral("病人已出院，是否保存修改?"))));
    if (mayStore) {
        if (Saved)
            storeOpenRecord(false, false);
        else
            storeNewRecord(false);
    }
    emit showPatientList();
}

void Tfm_Edt_Bl::RzToolButton10Click()
{
    if (!(m_context.Archived()) && IsModified())
        SaveRecord();
    emit showPatientList();
}

// A locked or unchanged record is not unsaved input. The save passed on gives false on cancel as
// well as on failure, so the caller can tell that the input is still not stored.
bool Tfm_Edt_Bl::MayClose()
{
    const bool unsaved = m_recordEditable && !SRichViewEdit1->isReadOnly() && IsModified();
    return UnsavedInput::MayClose(unsaved, [this] { return Saved ? storeOpenRecord(true, true) : storeNewRecord(true); });
}

void Tfm_Edt_Bl::RzToolButtonClick()
{
    // Fills from the admission kept with the record, not from the patient the context shows at the
    // moment.
    fillPatientFields();
}
