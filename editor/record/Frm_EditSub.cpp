/*
 * Holds one record in SRichViewEdit1 and carries it from a template or the database through
 * editing back into storage. The loads run through TDocView into m_doc and the editor and end in
 * afterLoad, which lays the text out and clears the modified mark; saves hand the editor's
 * document to m_doc, along with the page-number style and a log row. Two hidden editors are set up
 * alike as print copies. The font, size and zoom boxes are shared with other pages, so Updating
 * marks the moments when the page writes to them itself. Autosave must stop before the editor
 * goes.
 */
#include "editor/record/Frm_EditSub.h"

#include "core/access/unsavedinput.h"
#include "document/storedrecordstate.h"

#include "editor/record/oldtracepainter.h"
#include "editor/record/optionpanel.h"
#include "editor/record/recordsql.h"
#include "editor/record/standardstyles.h"
#include "editor/record/thread_blautosave.h"

#include "core/access/cemrerror.h"
#include "core/access/temrrz.h"
#include "core/db/tdatabase.h"
#include "core/db/tquery.h"
#include "document/dialogs/Frm_Input.h"
#include "document/elementcommands.h"
#include "document/services/cemr.h"
#include "document/tdocview.h"
#include "pageeditor/model/documentstream.h"
#include "pageeditor/model/pagedocument.h"
#include "pageeditor/model/pagesetup.h"
#include "pageeditor/model/styletable.h"
#include "pageeditor/pageeditor.h"
#include "pageeditor/pageruler.h"
#include "platform/messageservice.h"
#include "platform/programfolder.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QMenu>
#include <QVBoxLayout>

namespace {

const QString kNote = QStringLiteral("提示：");

PageSetup recordPage()
{
    // An upright A4 sheet is 210 by 297 mm, so these margins leave 210 - 2 x 3.96875 = 202.0625 mm
    // of width and 297 - 20 - 25 = 252 mm of height for the body.
    PageSetup setup;
    setup.setPaper(PageSetup::Paper::A4);
    setup.leftMm = 3.96875;
    setup.rightMm = 3.96875;
    setup.topMm = 20;
    setup.bottomMm = 25;
    setup.headerMm = 10;
    setup.footerMm = 10;
    return setup;
}

} // namespace

Tfm_EditSub::Tfm_EditSub(QWidget *owner, const DocumentContext &context, const QString &docNo,
                         const QString &businessItemNo, int isNew, QComboBox *fontBox, QComboBox *fontSizeBox,
                         QComboBox *zoomBox, TDoc::RecordKind kind)
    : QWidget(owner), BusinessItemNo(businessItemNo), DocNo(docNo), IsNewRecord(isNew), m_context(context), m_kind(kind),
      m_fontBox(fontBox), m_fontSizeBox(fontSizeBox), m_zoomBox(zoomBox)
{
    setObjectName(QStringLiteral("fm_EditSub"));
    if (m_context.database) {
        // Taken down once. Loads, fills and saves use this copy afterwards, so the page stays with
        // the patient it was opened for.
        const DocumentAdmission admission = m_context.Admission();
        PatientNo = admission.zhuYuanNo;
        PatientCount = admission.ruYuanCount;
    }
    if (TEmrRz *log = TEmrRz::current())
        log->SetModule(QStringLiteral("病历编辑"));
    // m_elements refers to the document, and buildForm hands both to the option panel, so they are
    // created in this order and before the form.
    m_doc = std::make_unique<TDoc>(m_context.Profile(), m_context);
    m_emr = std::make_unique<CEmr>(m_context);
    m_elements = std::make_unique<ElementCommands>(*m_doc);
    buildForm();
    m_context.SetRefreshing(false);
    applyWrapMode();
    // Does nothing for a new record, which has no number yet; SaveNewRecord calls it again once
    // there is one.
    StartAutoSave();
}

Tfm_EditSub::~Tfm_EditSub()
{
    // The worker is told first: from now on no hand-over reads the editor.
    StopAutoSave();
}

void Tfm_EditSub::buildForm()
{
    SRichViewEdit1 = new PageEditor(this);
    SRichViewEdit1->setObjectName(QStringLiteral("SRichViewEdit1"));
    SRichViewEdit2 = new PageEditor(this);
    SRichViewEdit2->setObjectName(QStringLiteral("SRichViewEdit2"));
    SRichViewEdit2->hide();
    SRichViewEdit3 = new PageEditor(this);
    SRichViewEdit3->setObjectName(QStringLiteral("SRichViewEdit3"));
    SRichViewEdit3->hide();
    // setUpEditor compares its argument with SRichViewEdit3 to choose the page painter, so all
    // three members are assigned before its first call.
    setUpEditor(SRichViewEdit1, false);
    setUpEditor(SRichViewEdit2, true);
    setUpEditor(SRichViewEdit3, true);

    auto *strip = new QWidget(this);
    strip->setObjectName(QStringLiteral("rulerStrip"));
    SclRVRuler1 = new PageRuler(Qt::Horizontal, strip);
    SclRVRuler1->setObjectName(QStringLiteral("SclRVRuler1"));
    SclRVRuler1->setEditor(SRichViewEdit1);
    SclRVRuler1->hide();
    strip->hide();
    SclRVRuler2 = new PageRuler(Qt::Vertical, this);
    SclRVRuler2->setObjectName(QStringLiteral("SclRVRuler2"));
    SclRVRuler2->setEditor(SRichViewEdit1);

    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(SclRVRuler2);
    row->addWidget(SRichViewEdit1, 1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(strip);
    layout->addLayout(row, 1);

    OptionPanel::Look look;
    look.leastSize = QSize(320, 200);
    look.checkPage = QStringLiteral("pgMut");
    look.singlePage = QStringLiteral("pgSing");
    ShowSelTab = new OptionPanel(this, *SRichViewEdit1, *m_doc, *m_elements, look);

    AdvPopupMenu1 = new QMenu(this);
    AdvPopupMenu1->setObjectName(QStringLiteral("AdvPopupMenu1"));
    mnuPatientGroups = AdvPopupMenu1->addMenu(QStringLiteral("引用数据组"));
    mnuPatientGroups->setObjectName(QStringLiteral("mnuPatientGroups"));
    mnuTypicalGroups = AdvPopupMenu1->addMenu(QStringLiteral("引用典型病例"));
    mnuTypicalGroups->setObjectName(QStringLiteral("mnuTypicalGroups"));
    mnuSaveAsGroup = AdvPopupMenu1->addMenu(QStringLiteral("存为数据组"));
    mnuSaveAsGroup->setObjectName(QStringLiteral("mnuSaveAsGroup"));
    const QList<QPair<QString, QString>> fixed{
        {QStringLiteral("主诉"), QStringLiteral("S.01")},     {QStringLiteral("现病史"), QStringLiteral("S.03")},
        {QStringLiteral("既往史"), QStringLiteral("S.04")},   {QStringLiteral("体格检查"), QStringLiteral("S.02")},
        {QStringLiteral("辅助检查"), QStringLiteral("S.16")}, {QStringLiteral("专科检查"), QStringLiteral("S.17")},
        {QStringLiteral("诊断"), QStringLiteral("S.07")},     {QStringLiteral("诊疗计划"), QStringLiteral("S.10")}};
    for (const auto &entry : fixed) {
        QAction *a = mnuSaveAsGroup->addAction(entry.first);
        // The lambda takes its own copy of the id, because the list is gone when buildForm returns
        // and the menu entry is clicked later.
        const QString id = entry.second;
        connect(a, &QAction::triggered, this, [this, id] { SaveSelectionAsDataGroup(id); });
    }
    connect(mnuSaveAsGroup->addAction(QStringLiteral("其他")), &QAction::triggered, this,
            &Tfm_EditSub::SaveSelectionAsOtherDataGroup);
    AdvPopupMenu1->addSeparator();
    connect(AdvPopupMenu1->addAction(QStringLiteral("剪切(&X)")), &QAction::triggered, this,
            [this] { m_emr->Cut(*SRichViewEdit1); });
    connect(AdvPopupMenu1->addAction(QStringLiteral("复制(&C)")), &QAction::triggered, this,
            [this] { m_emr->Copy(*SRichViewEdit1); });
    connect(AdvPopupMenu1->addAction(QStringLiteral("粘贴为文本")), &QAction::triggered, this,
            [this] { m_emr->PasteAsText(*SRichViewEdit1); });
    connect(AdvPopupMenu1->addAction(QStringLiteral("粘贴(&P)")), &QAction::triggered, this,
            [this] { m_emr->Paste(*SRichViewEdit1); });
    AdvPopupMenu1->addSeparator();
    connect(AdvPopupMenu1->addAction(QStringLiteral("符号(&S)")), &QAction::triggered, this,
            &Tfm_EditSub::InsertSymbol);
    AdvPopupMenu1->addSeparator();
    connect(AdvPopupMenu1->addAction(QStringLiteral("两端对齐")), &QAction::triggered, this, [this] {
        if (!SRichViewEdit1->isReadOnly())
            m_emr->JustifyParagraph(*SRichViewEdit1);
    });

    // With this policy a right click arrives as a signal and opens the page's own menu instead of
    // the editor's.
    SRichViewEdit1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(SRichViewEdit1, &QWidget::customContextMenuRequested, this, &Tfm_EditSub::ShowContextMenu);
    SRichViewEdit1->installEventFilter(this);
    connect(SRichViewEdit1, &PageEditor::itemDoubleClicked, this, [this] {
        // Special expressions are edited in the body alone; a double click in another area or in a
        // read-only page is ignored.
        if (SRichViewEdit1->activeArea() == EditorArea::Body && !SRichViewEdit1->isReadOnly())
            m_elements->EditSpecialExpressionAtCaret(*SRichViewEdit1);
    });
    connect(SRichViewEdit1, &PageEditor::currentTextStyleChanged, this, &Tfm_EditSub::curTextStyleChanged);
    connect(SRichViewEdit1, &PageEditor::caretMoved, this, [this] {
        if (!ContinueLineMode)
            return;
        // While the continue line is being adjusted it follows the caret.
        ContinueLineY = SRichViewEdit1->caretPageY();
        ContinueLineCaretY = ContinueLineY;
        // A caret outside the body has no body position, which -1 stands for.
        ContinueLinePosition =
            SRichViewEdit1->activeArea() == EditorArea::Body ? SRichViewEdit1->textCursor().position() : -1;
        // The line is repainted at once, as a moving caret need not redraw the rest of the page.
        SRichViewEdit1->viewport()->update();
    });
}

// Gives an editor the styles, page and painters of a record. The main and print editors share this
// setup so that the copies look and break like the page on screen; what differs is the page
// painter of SRichViewEdit3 and the hints, which the main editor alone gets.
void Tfm_EditSub::setUpEditor(PageEditor *editor, bool printCopy)
{
    SetStandardStyles(*editor->document()->styles(),
                      [](TextStyle &modify) { modify.hoverColor = BgrColor(11447545); });
    editor->document()->setPageSetup(recordPage());
    // The styles and page set above are not the user's changes.
    editor->document()->setModified(false);
    editor->setEdgeTyping(PageEditor::EdgeTyping::Plain);
    editor->setStyleConversionHandler(
        [this, editor, printCopy](int styleNo, int code) { return styleConversion(editor, styleNo, code, printCopy); });
    editor->setTextRunPainter(OldTracePainter(editor));
    // SRichViewEdit3 paints its pages through paintContinuation; the other two share paintPage,
    // which is told which of them is calling.
    if (editor == SRichViewEdit3) {
        connect(editor, &PageEditor::pagePaint, this,
                [this](QPainter *p, int pageNo, const QRectF &rect, bool before, bool) {
                    paintContinuation(p, pageNo, rect, before);
                });
    } else {
        connect(editor, &PageEditor::pagePaint, this,
                [this, editor](QPainter *p, int pageNo, const QRectF &rect, bool before, bool) {
                    paintPage(editor, p, pageNo, rect, before);
                });
    }
    if (!printCopy)
        editor->setItemHintHandler(
            [db = m_context.database](const QString &hint) { return RecordSql::TraceHint(db, hint); });
}

void Tfm_EditSub::applyWrapMode()
{
    TDataBase *db = m_context.database;
    // 0 means that a line may break anywhere. It also holds when there is no database or no
    // configuration row.
    int mode = 0;
    if (db) {
        TQuery query;
        if (db->ExecSql(query, QStringLiteral("select LINEWRAPMODE from Emr_Gconfig order by ID")) > 0)
            mode = query.AsInteger(QStringLiteral("LINEWRAPMODE"));
    }
    // The print copies need the same rule as the visible editor, or their lines and pages would
    // break elsewhere.
    for (PageEditor *e : {SRichViewEdit1, SRichViewEdit2, SRichViewEdit3})
        e->document()->setWrapAnywhere(mode == 0);
}

QString Tfm_EditSub::RecordTable() const
{
    // The result is put straight into SQL text, so it must remain one of these two fixed names.
    return m_kind == TDoc::RecordKind::Nursing ? QStringLiteral("EMR_NURSEHULI") : QStringLiteral("EMR_BGBLB");
}

void Tfm_EditSub::afterLoad()
{
    // The setting is read again on each load and applied before the reformat, so the new text is
    // laid out with it. The modified mark is cleared after both.
    applyWrapMode();
    SRichViewEdit1->reformat();
    SRichViewEdit1->setModified(false);
    // The loaded page may start in the style the caret had before it: the boxes show it all the same.
    curTextStyleChanged();
}

TDoc::LoadResult Tfm_EditSub::LoadTemplate(int templateNo)
{
    const TDoc::LoadResult result = TDocView::LoadTemplate(*m_doc, *SRichViewEdit1, templateNo);
    // The document must know the patient before its elements are filled, and for the
    // basic-information template the data group tables are filled before the elements too.
    if (m_context.database)
        m_doc->SetPatient(PatientNo, PatientCount);
    if (RecordSql::TemplateItem(m_context.database, templateNo) == BasicInformationItem)
        FillDataGroupTables(false);
    TDocView::FillElements(*m_doc, *SRichViewEdit1);
    // Runs whatever the result, so a failed load also leaves a laid-out, unmodified page.
    afterLoad();
    return result;
}

TDoc::LoadResult Tfm_EditSub::LoadWebTemplate(int templateNo)
{
    // Same order as LoadTemplate, but a web template gets no data group tables.
    const TDoc::LoadResult result = TDocView::LoadWebTemplate(*m_doc, *SRichViewEdit1, templateNo);
    if (m_context.database)
        m_doc->SetPatient(PatientNo, PatientCount);
    TDocView::FillElements(*m_doc, *SRichViewEdit1);
    afterLoad();
    return result;
}

TDoc::LoadResult Tfm_EditSub::LoadRecord(int recordNo, TDoc::RecordKind kind)
{
    const TDoc::LoadResult result = TDocView::LoadRecord(*m_doc, *SRichViewEdit1, recordNo, kind);
    // The elements are not filled again here: a stored record shows the text it was saved with.
    // Tfm_Edit::OpenRecord calls Refill for the basic-information record.
    if (kind == TDoc::RecordKind::Doctor) {
        if (RecordSql::RecordItem(m_context.database, RecordTable(), recordNo) == BasicInformationItem)
            FillDataGroupTables(false);
        if (m_context.database)
            m_doc->SetPatient(PatientNo, PatientCount);
    }
    afterLoad();
    return result;
}

TDoc::LoadResult Tfm_EditSub::LoadTemplateFile()
{
    // No patient is set and no element filled, so a preview shows the bare template.
    const TDoc::LoadResult result = TDocView::LoadTemplateFromExchangeFile(*m_doc, *SRichViewEdit1);
    afterLoad();
    return result;
}

bool Tfm_EditSub::AppendStream(const QByteArray &stream, bool first)
{
    PageDocument *doc = SRichViewEdit1->document();
    bool ok;
    if (first) {
        // Loading replaces whatever the page held, which is why only the first stream takes this
        // way.
        ok = DocumentStream::load(*doc, stream);
    } else {
        QTextCursor end(doc->area(EditorArea::Body));
        end.movePosition(QTextCursor::End);
        // The new paragraph keeps the appended record from running on in the last line of the one
        // before.
        doc->insertParagraph(end, 0);
        ok = DocumentStream::insert(*doc, end, stream);
    }
    // Also done after a failure, so the view matches whatever the document holds by then.
    SRichViewEdit1->reformat();
    return ok;
}

QByteArray Tfm_EditSub::BodyStream() const
{
    // The form that AppendStream reads back; the autosave worker takes its text from here.
    return DocumentStream::save(*SRichViewEdit1->document());
}

bool Tfm_EditSub::writeLog(const QString &operation, const QString &name)
{
    TEmrRz *log = TEmrRz::current();
    // Having no log or no database counts as success, so it does not stop a save. A log row that
    // could not be written does, as both saving methods treat false as a failure.
    if (!log || !m_context.database)
        return true;
    return log->WriteLog(operation,
                  QStringLiteral("住院号:") + PatientNo + QStringLiteral(" 住院次数:") + PatientCount
                      + QStringLiteral(" 的 ") + name,
                  m_context.User().name, m_context.User().workNumber);
}

bool Tfm_EditSub::storePageNumbers(int recordNo)
{
    // The style goes into GKBZ, where Tfm_Edit::OpenRecord finds it again: a stored 2 comes back
    // as count and page. showPageNo is written as 0 whatever the style.
    return RecordSql::Exec(m_context.database,
                           QStringLiteral("update %1 set showPageNo = 0, GKBZ = :style where BH = :bh").arg(RecordTable()),
                           {{QStringLiteral(":style"), PageNumberStyle}, {QStringLiteral(":bh"), recordNo}});
}

void Tfm_EditSub::SaveNewRecord(const QString &templateNo, const QString &name, QString *recordNo, QString *recordName)
{
    // Cleared first, so each early return below leaves the empty number that tells the caller
    // nothing was stored.
    recordNo->clear();
    *recordName = name;
    TDataBase *db = m_context.database;
    if (!db)
        return;
    QString finalName = name;
    // The name is asked for when the template may be used more than once; otherwise the given one
    // stands. Cancelling ends the save.
    if (RecordSql::TemplateAllowsCopies(m_context.database, templateNo.toInt())) {
        Tfm_Input box(this, m_doc->Context(), 1, QStringLiteral("病历名称"));
        box.setWindowTitle(QStringLiteral("病历名称"));
        box.Edit1->setText(name);
        if (box.exec() != QDialog::Accepted)
            return;
        finalName = box.Text();
    }
    const QString zyh = PatientNo;
    const QString count = PatientCount;
    // Every question is asked before the transaction begins.
    int existing = 0;
    // existing stays 0 when no record has this name, and otherwise keeps the number the user
    // agreed to replace.
    if (m_doc->FindRecord(m_kind, zyh, count, BusinessItemNo, finalName, &existing)
        && !CEmrError::Confirm(kNote, QStringLiteral("已存在") + finalName + QStringLiteral("的病历,确定替换?")))
        return;
    // Declared outside the block because the number is needed after the transaction object is
    // gone.
    std::optional<int> stored;
    {
        // Every failure below ends the save with one message.
        TDataBase::CallerReports oneMessage(*db);
        TDataBase::Transaction transaction(*db);
        // The name is checked again under the admission's lock: a record of that name another seat
        // stored since the question above is not replaced unasked.
        int now = 0;
        if (!StoredRecordState::LockAdmission(*db, zyh, count)) {
            transaction.Rollback();
            UnsavedInput::ReportSaveFailure(db->LastFailure());
            return;
        }
        // With existing 0 and now 41, someone else has just stored the name, so the save stops.
        // With both at 41 it is the record the user agreed to replace, and the save goes on.
        if (m_doc->FindRecord(m_kind, zyh, count, BusinessItemNo, finalName, &now) && now != existing) {
            transaction.Rollback();
            UnsavedInput::ReportSaveFailure(StoredRecordState::TakenText(finalName));
            return;
        }
        stored = m_doc->SaveNewRecord(*SRichViewEdit1->document(), m_kind, zyh, count, BusinessItemNo, finalName, templateNo,
                                      TDoc::SaveDialogs::Caller);
        if (!stored) {
            transaction.Rollback();
            // A refusal of the document object's own (an archived admission) was told already.
            if (db->LastFailed())
                UnsavedInput::ReportSaveFailure(db->LastFailure());
            return;
        }
        // The record, its page-number form and its log row are stored together or not at all.
        if (!storePageNumbers(*stored) || !writeLog(QStringLiteral("新增"), finalName)) {
            transaction.Rollback();
            // After the rollback the text is stored nowhere, so the page must count as unsaved,
            // whatever the attempt did to the mark.
            SRichViewEdit1->setModified(true);
            UnsavedInput::ReportSaveFailure(db->LastFailure());
            return;
        }
        if (!transaction.Commit()) {
            // A failed commit stores nothing either, so the same holds.
            SRichViewEdit1->setModified(true);
            UnsavedInput::ReportSaveFailure(db->LastFailure());
            return;
        }
    }
    // Told after the commit and outside the block, so no transaction stays open while the message
    // waits for its answer.
    MessageService::inform(kNote, QStringLiteral("保存成功！"));
    *recordNo = QString::number(*stored);
    *recordName = finalName;
    emit recordsChanged();
    SRichViewEdit1->setModified(false);
    // StartAutoSave reads both fields: it refuses a new record and takes its number from DocNo.
    // They have to be set before it is called.
    DocNo = *recordNo;
    IsNewRecord = 0;
    StartAutoSave();
    // The basic-information record also feeds the data groups. They are stored after the commit,
    // so the record stays stored however this ends.
    if (BusinessItemNo == BasicInformationItem) {
        ReadDataGroupTables();
        SaveDataGroupInfo();
        emit dataGroupText(QString());
    }
}

bool Tfm_EditSub::SaveRecord(const QString &recordNo)
{
    const int bh = recordNo.toInt();
    QString item, name;
    TDataBase *db = m_context.database;
    if (!db)
        return false;
    {
        // A read that failed (another seat's long write, a lost connection) ends the save: what it
        // decides, the record's item and the name in the log row, is not known.
        TDataBase::CallerReports oneMessage(*db);
        if (!RecordSql::RecordItemAndName(db, RecordTable(), bh, &item, &name)) {
            UnsavedInput::ReportSaveFailure(db->LastFailure());
            return false;
        }
    }
    // Checked before anything is written, so a refusal leaves the stored record as it was.
    if (item == BasicInformationItem && HasTableOrPictureInCells()) {
        MessageService::inform(QString(), QStringLiteral("基础信息数据组内暂不支持插入表格或图片"));
        return false;
    }
    // The log row and the page-number style are passed in as a step of the document's own save.
    // The && leaves the style unwritten once the log row has failed.
    if (!m_doc->SaveRecord(*SRichViewEdit1->document(), bh, m_kind, true,
                           [&] { return writeLog(QStringLiteral("修改"), name) && storePageNumbers(bh); }))
        return false;
    SRichViewEdit1->setModified(false);
    if (item == BasicInformationItem) {
        ReadDataGroupTables();
        SaveDataGroupInfo();
        if (m_context.database)
            m_doc->SetPatient(PatientNo, PatientCount);
        emit dataGroupText(QString());
    }
    return true;
}

void Tfm_EditSub::SaveAsTemplate(const QString &)
{
    m_emr->SaveAsTemplate(*SRichViewEdit1->document(), window(), *m_doc->DateXML);
}

void Tfm_EditSub::PageSetup()
{
    m_emr->PageSetup(*SRichViewEdit1, SclRVRuler1, SclRVRuler2, QString());
}

bool Tfm_EditSub::IsModified() const
{
    // The editor's mark is the only one; the page keeps no flag of its own.
    return SRichViewEdit1->isModified();
}

void Tfm_EditSub::SetModified(bool modified)
{
    SRichViewEdit1->setModified(modified);
}

void Tfm_EditSub::SetReadOnly(bool readOnly)
{
    SRichViewEdit1->setReadOnly(readOnly);
}

bool Tfm_EditSub::IsReadOnly() const
{
    return SRichViewEdit1->isReadOnly();
}

void Tfm_EditSub::StartAutoSave()
{
    // May be called at any time: a worker already running, a new record, a nursing record or a
    // missing database ends the call at once.
    if (AutoSaveThread || IsNewRecord != 0 || m_kind != TDoc::RecordKind::Doctor || !m_context.database)
        return;
    bool ok = false;
    const int recordNo = DocNo.toInt(&ok);
    // DocNo has to be a number by now, and autosave has to be switched on in the database.
    if (!ok || !RecordSql::AutoSaveOn(m_context.database))
        return;
    TDataBase &db = *m_context.database;
    const int kind = db.kind();
    const QString file = ProgramFolder::file(QStringLiteral("emr.mdb"));
    if (!thread_BlAutoSave::CanConnect(kind, db.settings(), file))
        return;
    auto *worker = new thread_BlAutoSave(
        this, [this] { return BodyStream(); }, recordNo);
    // The connection data must be in place before the thread starts.
    worker->SetConnection(kind, db.settings(), file);
    AutoSaveThread = worker;
    worker->start(QThread::HighPriority);
}

thread_BlAutoSave *Tfm_EditSub::AutoSave() const
{
    return AutoSaveThread.data();
}

void Tfm_EditSub::StopAutoSave()
{
    if (AutoSaveThread)
        AutoSaveThread->Stop();
    // Back to null, so that StartAutoSave may start a new worker. With none running the call
    // changes nothing.
    AutoSaveThread.clear();
}

void Tfm_EditSub::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The zoom box is shared, so a page that comes to the front takes the zoom shown there, not
    // the one it had when it was last visible.
    ZoomChange();
    // The font boxes serve every open page: they show the style at this page's caret.
    curTextStyleChanged();
}

void Tfm_EditSub::FontNameClick()
{
    if (!m_fontBox)
        return;
    CurrentFontName = m_fontBox->currentText();
    // While Updating is set the text came from the page itself; applying it would restyle the
    // selection merely because the caret moved.
    if (Updating || CurrentFontName.isEmpty())
        return;
    const QString name = CurrentFontName;
    SRichViewEdit1->convertSelection([name](TextStyle &style) { style.fontName = name; });
    // The keyboard goes back to the text, so typing continues there in the new font.
    SRichViewEdit1->setFocus();
}

void Tfm_EditSub::FontSizeClick()
{
    if (Updating || !m_fontSizeBox)
        return;
    bool ok = false;
    CurrentFontSize = m_fontSizeBox->currentText().toInt(&ok);
    // Text that is not a whole number counts as 10: both "abc" and "12.5" end here.
    if (!ok)
        CurrentFontSize = 10;
    const int size = CurrentFontSize;
    SRichViewEdit1->convertSelection([size](TextStyle &style) { style.sizePt = size; });
    SRichViewEdit1->setFocus();
}

void Tfm_EditSub::ZoomChange()
{
    if (Updating || !m_zoomBox)
        return;
    const int index = m_zoomBox->currentIndex();
    if (index < 0)
        return;
    // The special entries are found from the end: with nine entries, index 8 is the full page and
    // index 7 the page width, while 0 to 6 are read as percentages.
    if (index == m_zoomBox->count() - 1)
        SRichViewEdit1->setZoomMode(PageEditor::ZoomMode::FullPage);
    else if (index == m_zoomBox->count() - 2)
        SRichViewEdit1->setZoomMode(PageEditor::ZoomMode::PageWidth);
    else
        SRichViewEdit1->setZoomPercent(m_zoomBox->currentText().toInt());
}

void Tfm_EditSub::curTextStyleChanged()
{
    const StyleTable *styles = SRichViewEdit1->document()->styles();
    const int no = SRichViewEdit1->currentTextStyle();
    // Without a valid style the boxes keep what they show.
    if (!styles->isValidTextStyle(no))
        return;
    const TextStyle &style = styles->textStyle(no);
    // From here until it is reset, the handlers of the three boxes leave the page alone, so
    // showing a style cannot apply it.
    Updating = true;
    if (m_fontBox) {
        m_fontBox->setCurrentText(style.fontName);
        CurrentFontName = style.fontName;
    }
    if (m_fontSizeBox)
        m_fontSizeBox->setCurrentText(QString::number(int(style.sizePt)));
    Updating = false;
}

void Tfm_EditSub::Refill()
{
    if (m_context.database) {
        m_context.SetRefreshing(true);
        // Set before the fill, so the elements are filled for this page's patient.
        m_doc->SetPatient(PatientNo, PatientCount);
    }
    TDocView::FillElements(*m_doc, *SRichViewEdit1);
}

void Tfm_EditSub::InsertSymbol()
{
    if (!SRichViewEdit1->isReadOnly())
        m_emr->InsertSymbol(*SRichViewEdit1);
}

void Tfm_EditSub::InsertPicture()
{
    if (SRichViewEdit1->isReadOnly())
        return;
    // The caret may be in the header or footer; making the body active first puts the picture into
    // the text.
    SRichViewEdit1->setActiveArea(EditorArea::Body);
    m_emr->InsertPicture(*SRichViewEdit1);
}

void Tfm_EditSub::EditPicture()
{
    if (!SRichViewEdit1->isReadOnly())
        m_emr->EditPicture(*SRichViewEdit1);
}

void Tfm_EditSub::ShowContextMenu(const QPoint &at)
{
    // Runs before the menu is shown. The point comes in the editor's coordinates, while popup
    // needs it on the screen.
    AdvPopupMenu1Popup();
    AdvPopupMenu1->popup(SRichViewEdit1->mapToGlobal(at));
}
