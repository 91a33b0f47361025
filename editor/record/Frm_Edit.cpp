/*
 * Opens, creates, merges, saves and closes records in tabs, and points the shared tool bars at the
 * active one. A tab is built in a fixed order: makePage creates the page, a TTabInfo takes down
 * its rights, addTab puts both into m_tabs and the pager with signals blocked, and once the text
 * is loaded tabChanged brings CurrentPage, the commands and the host into line. closeAt undoes
 * this for ClosePage, CloseAllPages and DeleteRecord alike. The tab's Editable flag and the page's
 * read-only state are set together, and a save checks both.
 */
#include "editor/record/Frm_Edit.h"

#include "editor/record/Frm_EditSub.h"
#include "editor/record/recordsql.h"

#include "core/access/cemrerror.h"
#include "core/access/rights.h"
#include "core/db/tdatabase.h"
#include "core/db/tquery.h"
#include "document/dialogs/Frm_Input.h"
#include "pageeditor/editoractions.h"
#include "pageeditor/model/documentstream.h"
#include "pageeditor/model/pagedocument.h"
#include "pageeditor/pageeditor.h"
#include "platform/messageservice.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSqlError>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString kNote = QStringLiteral("提示：");

// Reads the record format numbered `templateNo` with `statement`; false without a database or a row.
bool readFormat(TDataBase *db, TQuery &query, const QString &statement, int templateNo)
{
    // The null test comes first, so a context without a database ends here and callers go on with
    // their empty defaults.
    return db && db->ExecSql(query, statement, {{QStringLiteral(":no"), templateNo}}) > 0;
}

} // namespace

Tfm_Edit::Tfm_Edit(QWidget *owner, const DocumentContext &context, bool preview)
    : QWidget(owner), m_context(context), m_preview(preview)
{
    setObjectName(QStringLiteral("fm_Edit"));
    // Created before buildForm, which looks the actions up by name to fill the bars and skips a
    // name it does not find.
    Actions = new EditorActions(this);
    if (QAction *fonts = Actions->action(QStringLiteral("rvActionFonts1")))
        fonts->setText(fonts->text() + QStringLiteral(" (Standard)"));
    if (QAction *fonts = Actions->action(QStringLiteral("rvActionFontEx1")))
        fonts->setText(fonts->text() + QStringLiteral(" (Advanced)"));
    buildForm();
    buildMenus();
}

Tfm_Edit::~Tfm_Edit()
{
    // Pages go first: each stops its autosave before its editor goes.
    AdvOfficePager1->blockSignals(true);
    // Deleting a page takes it out of the pager, which may then pick another current tab. With
    // signals on, that would run tabChanged over entries whose page is already gone.
    for (const auto &tab : m_tabs)
        delete tab->Page;
    m_tabs.clear();
}

// Each box is filled and given its start value before its signals are connected, so building the
// form runs no page command.
void Tfm_Edit::buildForm()
{
    auto bar = [this](const char *name) {
        auto *b = new QToolBar(this);
        b->setObjectName(QLatin1String(name));
        b->setIconSize(QSize(16, 16));
        return b;
    };
    AdvToolBar1 = bar("AdvToolBar1");
    AdvToolBar2 = bar("AdvToolBar2");
    AdvToolBar3 = bar("AdvToolBar3");
    AdvToolBar4 = bar("AdvToolBar4");
    for (const char *name :
         {"rvActionFontBold1", "rvActionFontItalic1", "rvActionFontUnderline1", "rvActionSuperscript1",
          "rvActionSubscript1", "rvActionRedo1", "rvActionUndo1", "rvActionAlignLeft1", "rvActionAlignCenter",
          "rvActionAlignRight1", "rvActionAlignJustify1", "rvActionParaBullets1", "rvActionParaNumbering1"})
        if (QAction *a = Actions->action(QLatin1String(name)))
            AdvToolBar1->addAction(a);
    for (const char *name :
         {"rvActionCut1", "rvActionCopy1", "rvActionPaste1", "rvActionIndentDec1", "rvActionIndentInc1"})
        if (QAction *a = Actions->action(QLatin1String(name)))
            AdvToolBar2->addAction(a);

    cmbFont = new QComboBox(this);
    cmbFont->setObjectName(QStringLiteral("cmbFont"));
    cmbFont->setEditable(true);
    // Without a completer nothing is added to what the user types, so the text read on Return is
    // exactly the text entered.
    cmbFont->setCompleter(nullptr);
    cmbFont->addItems(QFontDatabase::families());
    cmbFont->setMinimumWidth(140);
    cmbFontSize = new QComboBox(this);
    cmbFontSize->setObjectName(QStringLiteral("cmbFontSize"));
    cmbFontSize->setEditable(true);
    cmbFontSize->setCompleter(nullptr);
    for (int size : {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72})
        cmbFontSize->addItem(QString::number(size));
    cmbZoom = new QComboBox(this);
    cmbZoom->setObjectName(QStringLiteral("cmbZoom"));
    cmbZoom->addItems({QStringLiteral("25"), QStringLiteral("50"), QStringLiteral("75"), QStringLiteral("100"),
                       QStringLiteral("150"), QStringLiteral("200"), QStringLiteral("500"), QStringLiteral("页宽"),
                       QStringLiteral("满屏")});
    // Index 3 is "100". ZoomChange in the page recognizes the last two entries by their distance
    // from the end of the list, so a further percentage has to go before them and page width and
    // full page must stay last, in this order.
    cmbZoom->setCurrentIndex(3);
    AdvToolBar3->addWidget(cmbFont);
    AdvToolBar3->addWidget(cmbFontSize);
    AdvToolBar3->addWidget(cmbZoom);
    // The boxes act on the page of the current tab, when there is one.
    const auto onPage = [this](void (Tfm_EditSub::*command)()) {
        // CurrentPage is looked up when the signal arrives, not when it is connected, so a single
        // connection serves whichever tab is active then.
        return [this, command] {
            if (CurrentPage)
                (CurrentPage->*command)();
        };
    };
    connect(cmbFont, &QComboBox::activated, this, onPage(&Tfm_EditSub::FontNameClick));
    connect(cmbFont->lineEdit(), &QLineEdit::returnPressed, this, onPage(&Tfm_EditSub::FontNameClick));
    connect(cmbFontSize, &QComboBox::activated, this, onPage(&Tfm_EditSub::FontSizeClick));
    connect(cmbFontSize->lineEdit(), &QLineEdit::returnPressed, this, onPage(&Tfm_EditSub::FontSizeClick));
    // Unlike activated, this signal also fires when code changes the index. The reset to 100
    // percent in NewRecord or OpenRecord therefore also zooms the page that is still current at
    // that moment.
    connect(cmbZoom, &QComboBox::currentIndexChanged, this, onPage(&Tfm_EditSub::ZoomChange));

    auto button = [this](const char *name, const QString &caption) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        // A button that takes no focus leaves the caret and the keyboard with the page editor when
        // it is clicked.
        b->setFocusPolicy(Qt::NoFocus);
        AdvToolBar4->addWidget(b);
        return b;
    };
    auto menuButton = [this](const char *name, const QString &caption) {
        auto *b = new QToolButton(this);
        b->setObjectName(QLatin1String(name));
        b->setText(caption);
        b->setPopupMode(QToolButton::InstantPopup);
        b->setFocusPolicy(Qt::NoFocus);
        AdvToolBar4->addWidget(b);
        return b;
    };
    btn_Save = button("btn_Save", QStringLiteral("保存"));
    AdvGlowButton2 = button("AdvGlowButton2", QStringLiteral("存入个人模板"));
    AdvGlowMenuButton9 = menuButton("AdvGlowMenuButton9", QStringLiteral("打印"));
    // This mode gives the menu its own arrow, so a click on the button itself still reaches
    // PrintCurrent; the InstantPopup set by menuButton would spend that click on opening the menu.
    AdvGlowMenuButton9->setPopupMode(QToolButton::MenuButtonPopup);
    AdvGlowMenuButton6 = menuButton("AdvGlowMenuButton6", QStringLiteral("书写助手"));
    AdvGlowMenuButton5 = menuButton("AdvGlowMenuButton5", QStringLiteral("段落"));
    AdvGlowMenuButton2 = menuButton("AdvGlowMenuButton2", QStringLiteral("表格编辑"));
    AdvGlowMenuButton4 = menuButton("AdvGlowMenuButton4", QStringLiteral(" 插入"));
    AdvGlowMenuButton7 = menuButton("AdvGlowMenuButton7", QStringLiteral("字体"));
    AdvGlowMenuButton3 = menuButton("AdvGlowMenuButton3", QStringLiteral("编辑"));
    AdvGlowButton5 = button("AdvGlowButton5", QStringLiteral("病历修改"));
    AdvGlowButton4 = button("AdvGlowButton4", QStringLiteral("病历刷新"));
    AdvGlowButton1 = button("AdvGlowButton1", QStringLiteral("存为典型病例"));
    AdvGlowButton3 = button("AdvGlowButton3", QStringLiteral("返回"));
    // The buttons that setCommandsEnabled switches as a group. Three are left out on purpose:
    // btn_Save is switched there by name, AdvGlowButton1 has a rule of its own in tabChanged, and
    // AdvGlowButton3 stays usable with no tab open.
    m_commands = {AdvGlowButton2,     AdvGlowMenuButton9, AdvGlowMenuButton6, AdvGlowMenuButton5, AdvGlowMenuButton2,
                  AdvGlowMenuButton4, AdvGlowMenuButton7, AdvGlowMenuButton3, AdvGlowButton5,     AdvGlowButton4};
    connect(btn_Save, &QPushButton::clicked, this, &Tfm_Edit::Save);
    connect(AdvGlowButton2, &QPushButton::clicked, this, &Tfm_Edit::SaveAsPersonalTemplate);
    connect(AdvGlowButton5, &QPushButton::clicked, this, &Tfm_Edit::TraceEdit);
    connect(AdvGlowButton4, &QPushButton::clicked, this, &Tfm_Edit::Refresh);
    connect(AdvGlowButton1, &QPushButton::clicked, this, &Tfm_Edit::SaveTypicalCase);
    connect(AdvGlowButton3, &QPushButton::clicked, this, [this] {
        m_context.SetRecordOpen(false);
        CloseAllPages();
    });
    connect(AdvGlowMenuButton9, &QToolButton::clicked, this, &Tfm_Edit::PrintCurrent);

    AdvOfficePager1 = new QTabWidget(this);
    AdvOfficePager1->setObjectName(QStringLiteral("AdvOfficePager1"));
    AdvOfficePager1->setTabsClosable(!m_preview);
    AdvOfficePager1->setDocumentMode(true);
    connect(AdvOfficePager1, &QTabWidget::currentChanged, this, &Tfm_Edit::tabChanged);
    connect(AdvOfficePager1, &QTabWidget::tabCloseRequested, this, &Tfm_Edit::ClosePage);

    auto *bars = new QHBoxLayout;
    bars->setContentsMargins(0, 0, 0, 0);
    bars->addWidget(AdvToolBar1);
    bars->addWidget(AdvToolBar2);
    bars->addWidget(AdvToolBar3);
    bars->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(bars);
    layout->addWidget(AdvToolBar4);
    layout->addWidget(AdvOfficePager1, 1);
    if (m_preview)
        AdvToolBar4->hide();
}

Tfm_Edit::TTabInfo *Tfm_Edit::CurrentTab() const
{
    const int index = AdvOfficePager1->currentIndex();
    if (index < 0)
        return nullptr;
    // With the pager empty the index is -1 and the function has already returned; otherwise the
    // page widget, not the index, leads to the entry.
    return tabOf(qobject_cast<const Tfm_EditSub *>(AdvOfficePager1->widget(index)));
}

// Each entry is its own heap object, so these pointers survive the opening of further tabs, but a
// pointer is dead once closeAt has closed its tab.
QList<Tfm_Edit::TTabInfo *> Tfm_Edit::TabList() const
{
    QList<TTabInfo *> tabs;
    for (const auto &tab : m_tabs)
        tabs << tab.get();
    return tabs;
}

// Matching by page pointer means nothing relies on m_tabs and the pager keeping equal positions. A
// null page finds no entry.
Tfm_Edit::TTabInfo *Tfm_Edit::tabOf(const Tfm_EditSub *page) const
{
    for (const auto &tab : m_tabs)
        if (tab->Page == page)
            return tab.get();
    return nullptr;
}

Tfm_Edit::TTabInfo *Tfm_Edit::editableTab() const
{
    TTabInfo *tab = CurrentTab();
    // Either flag alone is enough to refuse: a tab opened without the right to edit, or an editor
    // that is read-only at the moment.
    return tab && tab->Editable && !tab->Page->IsReadOnly() ? tab : nullptr;
}

void Tfm_Edit::setCommandsEnabled(bool on)
{
    btn_Save->setEnabled(on);
    for (QWidget *w : std::as_const(m_commands))
        w->setEnabled(on);
}

// The page is made without a parent. Until addTab gives it to the pager the caller owns it, and
// must delete it when giving up, as MergeRecords does. The signals of a preview page are not
// passed on, since a preview has no host to answer them.
Tfm_EditSub *Tfm_Edit::makePage(const QString &docNo, const QString &item, int isNew, TDoc::RecordKind kind)
{
    auto *page = new Tfm_EditSub(nullptr, m_context, docNo, item, isNew, cmbFont, cmbFontSize, cmbZoom, kind);
    page->DataGroupTree = DataGroupTree;
    page->TypicalCaseTree = TypicalCaseTree;
    if (!m_preview) {
        connect(page, &Tfm_EditSub::recordsChanged, this, &Tfm_Edit::recordsChanged);
        connect(page, &Tfm_EditSub::dataGroupText, this, &Tfm_Edit::dataGroupText);
    }
    return page;
}

Tfm_Edit::TTabInfo *Tfm_Edit::addTab(std::unique_ptr<TTabInfo> owned)
{
    TTabInfo *info = owned.get();
    // The patient comes from the page, which took it from the context when it was built, so tab
    // and page name the same admission.
    if (m_context.database) {
        info->ZhuYuanNo = info->Page->PatientNo;
        info->RuYuanCount = info->Page->PatientCount;
    }
    m_tabs.push_back(std::move(owned));
    // Adding a first tab or switching to the new one would emit currentChanged and run tabChanged
    // before the page is loaded. The callers run it themselves once the text is in, and until then
    // CurrentPage still names the former tab.
    const QSignalBlocker quiet(AdvOfficePager1);
    AdvOfficePager1->addTab(info->Page, info->RecordName);
    AdvOfficePager1->setCurrentIndex(AdvOfficePager1->count() - 1);
    return info;
}

// Style 2 prints count and page, 1 the page alone, and any other value counts as no number: a 5
// unticks both menu entries and is kept as 0. The menu entries are shared by all tabs, so
// tabChanged sets them again at each switch.
void Tfm_Edit::applyPageNumberStyle(Tfm_EditSub *page, int style)
{
    N47->setChecked(style == 2);
    N48->setChecked(style == 1);
    page->ShowPageNumbers = style == 1 || style == 2;
    page->PageNumberStyle = style == 1 || style == 2 ? style : 0;
}

Tfm_EditSub *Tfm_Edit::addNewRecordTab(const TQuery *format, const QString &docNo)
{
    QString item, name;
    bool copies = false;
    // Without a format row the name and business item stay empty, and the tab opens all the same.
    if (format) {
        item = format->AsString(QStringLiteral("YWHDNO"));
        name = format->AsString(QStringLiteral("GsMc"));
        copies = format->AsInteger(QStringLiteral("IsSingle")) != 0;
    }
    if (copies && m_context.database) {
        // This admission's records of the same business item come before the new one.
        TQuery count;
        m_context.database->ExecSql(count,
                                QStringLiteral("select count(*) as n from EMR_BGBLB where ZYH = :zyh "
                                               "and RuYuanCount = :count and YwyNo = :item"),
                                {{QStringLiteral(":zyh"), m_context.Admission().zhuYuanNo},
                                 {QStringLiteral(":count"), m_context.Admission().ruYuanCount.toInt()},
                                 {QStringLiteral(":item"), item.toInt()}});
        // Two stored records of this item give 2 + 1, so the new name ends in 3. The count covers
        // stored rows; a new tab not yet saved does not raise it.
        name += QString::number(count.AsInteger(QStringLiteral("n")) + 1);
    }
    Tfm_EditSub *page = makePage(docNo, item, 1, TDoc::RecordKind::Doctor);
    auto owned = std::make_unique<TTabInfo>(TTabInfo{name, item, docNo, 1, page});
    TTabInfo *info = owned.get();
    // An archived admission still gets its tab, but read-only. The state is settled before addTab,
    // so the tab never appears in the pager as editable first.
    info->Archived = m_context.Archived();
    info->Editable = !info->Archived;
    page->SetReadOnly(!info->Editable);
    addTab(std::move(owned));
    return page;
}

void Tfm_Edit::NewRecord(int templateNo)
{
    // Reset before the page is made, because a page reads its zoom from this box when it is shown.
    cmbZoom->setCurrentIndex(3);
    TQuery query;
    const bool found = readFormat(m_context.database, query,
                                  QStringLiteral("select YWHDNO, GsMc, IsSingle, Sort from Emr_BlGSNew "
                                                 "where GSBH = :no"),
                                  templateNo);
    const int sort = found ? query.AsInteger(QStringLiteral("Sort")) : 0;
    // The template number travels as the tab's DocNo. SaveCurrentPage passes it on as the template
    // of the new record and then replaces it with the record number.
    Tfm_EditSub *page = addNewRecordTab(found ? &query : nullptr, QString::number(templateNo));
    page->LoadTemplate(templateNo);
    // Other values of Sort leave the page-number settings as the page has them.
    if (sort == 1 || sort == 2)
        applyPageNumberStyle(page, sort);
    tabChanged();
}

void Tfm_Edit::NewRecordFromWebTemplate(int templateNo)
{
    cmbZoom->setCurrentIndex(3);
    TQuery query;
    const bool found = readFormat(m_context.database, query,
                                  QStringLiteral("select YWHDNO, GsMc, IsSingle from Emr_WebBlGSNew "
                                                 "where GSBH = :no"),
                                  templateNo);
    // A web template's number is not kept: DocNo stays empty, so the later save gets no template
    // number. No page-number style is read here either.
    Tfm_EditSub *page = addNewRecordTab(found ? &query : nullptr, QString());
    page->LoadWebTemplate(templateNo);
    tabChanged();
}

// Decides Editable for a stored record. Nursing records and archived admissions are refused
// without a query; the patient's doctor may edit; anyone else needs the named right. With doctor
// "017", user "017" gets true at once, while user "022" gets the answer of CheckPower.
bool Tfm_Edit::applyEditRight(TTabInfo *tab)
{
    if (tab->Kind == TDoc::RecordKind::Nursing || tab->Archived)
        return false;
    QString doctor, department;
    RecordSql::PatientDoctorAndDepartment(m_context.database, tab->ZhuYuanNo, tab->RuYuanCount, &doctor, &department);
    const QString card = m_context.User().workNumber;
    if (card != doctor)
        return CheckPower(card, QStringLiteral("病历修改管理权限"));
    return true;
}

void Tfm_Edit::OpenRecord(int recordNo, bool isNursingRecord)
{
    cmbZoom->setCurrentIndex(3);
    const TDoc::RecordKind kind = isNursingRecord ? TDoc::RecordKind::Nursing : TDoc::RecordKind::Doctor;
    const QString number = QString::number(recordNo);
    for (const auto &tab : m_tabs) {
        // Number and kind are compared together, because doctor's and nursing records lie in two
        // tables and may share a number. New tabs are passed over, since their DocNo can hold a
        // template number that happens to equal recordNo.
        if (tab->IsNewRecord == 0 && tab->DocNo == number && tab->Kind == kind) {
            // Signals are not blocked here, so a real switch of tab runs tabChanged through
            // currentChanged.
            AdvOfficePager1->setCurrentWidget(tab->Page);
            return;
        }
    }
    const QString table = isNursingRecord ? QStringLiteral("EMR_NURSEHULI") : QStringLiteral("EMR_BGBLB");
    TQuery query;
    QString item, name;
    int pageStyle = 0;
    // The table name is put into the text because SQL cannot bind one; it is one of the two
    // literals above, and the record number is bound.
    if (m_context.database
        && m_context.database->ExecSql(query, QStringLiteral("select ywyno, BLMC, GKBZ from %1 where BH = :bh").arg(table),
                                   {{QStringLiteral(":bh"), recordNo}})
               > 0) {
        item = query.AsString(QStringLiteral("ywyno"));
        name = query.AsString(QStringLiteral("BLMC"));
        pageStyle = query.AsInteger(QStringLiteral("GKBZ"));
    }
    Tfm_EditSub *page = makePage(number, item, 0, kind);
    auto owned = std::make_unique<TTabInfo>(TTabInfo{name, item, number, 0, page});
    TTabInfo *info = owned.get();
    // applyEditRight reads the kind, the patient and the archived flag, so they are filled in
    // before it is called; addTab would set the patient too late.
    info->Kind = kind;
    info->ZhuYuanNo = page->PatientNo;
    info->RuYuanCount = page->PatientCount;
    info->Archived = m_context.Archived();
    info->Editable = applyEditRight(info);
    page->SetReadOnly(!info->Editable);
    addTab(std::move(owned));
    // A stored body that cannot be read opens empty and read-only: nothing may be saved over it.
    if (page->LoadRecord(recordNo, kind) == TDoc::LoadResult::Failed) {
        info->Editable = false;
        page->SetReadOnly(true);
    }
    // Only the basic-information record is filled afresh on opening; other records show their text
    // as stored.
    if (item == Tfm_EditSub::BasicInformationItem)
        page->Refill();
    // What the refill changed is not the user's edit. Clearing the mark keeps ClosePage from
    // asking about a record nobody touched.
    page->SetModified(false);
    applyPageNumberStyle(page, pageStyle);
    tabChanged();
    page->Editor()->viewport()->update();
}

// Closes without asking; questions are up to the callers. An index without a page, such as -1,
// matches no entry and changes nothing.
void Tfm_Edit::closeAt(int index)
{
    QWidget *widget = AdvOfficePager1->widget(index);
    for (auto it = m_tabs.begin(); it != m_tabs.end(); ++it) {
        if ((*it)->Page != widget)
            continue;
        // The entry leaves m_tabs before removeTab, which may change the current tab and so run
        // tabChanged; that must not find the closing page any more. The local pointer keeps the
        // entry alive until the page is deleted.
        const std::unique_ptr<TTabInfo> tab = std::move(*it);
        m_tabs.erase(it);
        if (CurrentPage == tab->Page)
            CurrentPage = nullptr;
        AdvOfficePager1->removeTab(index);
        // QTabWidget::removeTab takes the page out but does not delete it.
        delete tab->Page;
        // The erase has invalidated the iterator, so the loop must end here.
        break;
    }
}

void Tfm_Edit::DeleteRecord(int recordNo)
{
    const QString number = QString::number(recordNo);
    for (const auto &tab : m_tabs) {
        if (tab->IsNewRecord == 0 && tab->Kind == TDoc::RecordKind::Doctor && tab->DocNo == number) {
            closeAt(AdvOfficePager1->indexOf(tab->Page));
            if (m_tabs.empty())
                emit showPatientList();
            // closeAt has changed m_tabs under this loop and destroyed the entry behind tab, so
            // neither may be used again.
            break;
        }
    }
}

void Tfm_Edit::RenameRecord(int recordNo, const QString &newName)
{
    RecordSql::Exec(m_context.database, QStringLiteral("update EMR_BGBLB set BLMC = :name where BH = :bh"),
                    {{QStringLiteral(":name"), newName}, {QStringLiteral(":bh"), recordNo}});
}

// Builds one new, unsaved record from several stored ones, in the order given. It is all or
// nothing: the first body that cannot be read or appended ends the merge and no tab appears.
void Tfm_Edit::MergeRecords(const QList<int> &recordNos, const QString &businessItemNo)
{
    Tfm_EditSub *page = makePage(QString(), businessItemNo, 1, TDoc::RecordKind::Doctor);
    bool first = true;
    for (int recordNo : recordNos) {
        // Each body through the document object's read rule (plain, zlib or text form), with its elements.
        TDoc part(page->Doc().Profile(), page->Doc().Context());
        // Every record is read into a document of its own and passed on as a stream, so its
        // loading cannot disturb what the page has already gathered.
        PageDocument reader;
        if (part.LoadRecord(reader, recordNo, TDoc::RecordKind::Doctor) != TDoc::LoadResult::Loaded
            || !page->AppendStream(DocumentStream::save(reader), first)) {
            CEmrError::ShowError(QStringLiteral("错误："), QStringLiteral("病历解压缩失败！"));
            // No tab holds the page yet, so nothing else would free it.
            delete page;
            return;
        }
        for (const TDocGroup &group : std::as_const(part.Groups))
            page->Doc().Groups << group;
        // The first stream replaces the empty page's content; from now on each one is appended.
        first = false;
    }
    // Called once, after the groups of all the parts have been collected.
    page->Doc().WriteElementXml();
    // The last value is IsMerged, which makes SaveCurrentPage ask for a name before the first
    // save.
    auto owned = std::make_unique<TTabInfo>(TTabInfo{QStringLiteral("合并"), businessItemNo, QString(), 1, page, true});
    TTabInfo *info = owned.get();
    info->Archived = m_context.Archived();
    info->Editable = !info->Archived;
    page->SetReadOnly(!info->Editable);
    addTab(std::move(owned));
    // The merged text is stored nowhere yet, so an editable tab must ask before it closes.
    page->SetModified(true);
    tabChanged();
}

void Tfm_Edit::PreviewTemplateFile(const QString &path)
{
    if (!m_context.exchange)
        return;
    QSqlDatabase &exchange = *m_context.exchange;
    // A connection takes a new database name when it is opened, so it is closed before the name is
    // changed.
    exchange.close();
    exchange.setDatabaseName(path);
    if (!exchange.open())
        MessageService::warn(QStringLiteral("错误"), exchange.lastError().text());
    AdvOfficePager1->setTabsClosable(false);
    TQuery query;
    QString item, name;
    if (TDataBase::ExecOn(exchange, query, QStringLiteral("select YWHDNO, GsMc from Emr_BlGSNew limit 1")) > 0) {
        item = query.AsString(QStringLiteral("YWHDNO"));
        name = query.AsString(QStringLiteral("GsMc"));
    }
    Tfm_EditSub *page = makePage(QString(), item, 1, TDoc::RecordKind::Doctor);
    // A preview can never be saved: both the page and, below, its tab are marked as not editable.
    page->SetReadOnly(true);
    auto owned = std::make_unique<TTabInfo>(TTabInfo{name, item, QString(), 1, page});
    TTabInfo *info = owned.get();
    info->Editable = false;
    addTab(std::move(owned));
    page->LoadTemplateFile();
    tabChanged();
}

void Tfm_Edit::ShowPreview(QWidget *owner, const DocumentContext &context, const QString &path)
{
    QDialog dialog(owner);
    dialog.setObjectName(QStringLiteral("dlgPreview"));
    dialog.setWindowTitle(QStringLiteral("预览网上模版"));
    // The frame is a child of the dialog on the stack, so it and its pages are destroyed when the
    // function returns. The template is loaded before exec, which does not return until the window
    // is closed.
    auto *frame = new Tfm_Edit(&dialog, context, true);
    auto *layout = new QVBoxLayout(&dialog);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(frame);
    dialog.resize(900, 700);
    frame->PreviewTemplateFile(path);
    dialog.exec();
}

// The single way into storage for Save and ClosePage. A doctor's record passes; a nursing record
// is turned away even if its page were editable.
bool Tfm_Edit::SaveCurrentPage(TTabInfo *tab)
{
    if (!tab || !tab->Editable || tab->Page->IsReadOnly() || tab->Kind != TDoc::RecordKind::Doctor)
        return false;
    if (tab->IsNewRecord == 1) {
        if (tab->IsMerged) {
            Tfm_Input box(this, m_context, 1, QStringLiteral("合并后病历名称"));
            box.setWindowTitle(QStringLiteral("合并后病历名称"));
            // Cancelling keeps the name the tab has, and the save goes on with it.
            if (box.exec() == QDialog::Accepted)
                tab->RecordName = box.Text();
        }
        QString number, name;
        tab->Page->SaveNewRecord(tab->DocNo, tab->RecordName, &number, &name);
        // SaveNewRecord returns no value. An empty number means that nothing was stored, so the
        // tab stays new and a later save starts over.
        if (number.isEmpty())
            return false;
        // From here DocNo names the stored record, and with IsNewRecord at 0 the next save goes to
        // SaveRecord instead of making a second record.
        tab->DocNo = number;
        tab->RecordName = name;
        tab->IsNewRecord = 0;
        tab->IsMerged = false;
        AdvOfficePager1->setTabText(AdvOfficePager1->indexOf(tab->Page), name);
        return true;
    }
    return tab->Page->SaveRecord(tab->DocNo);
}

void Tfm_Edit::Save()
{
    // With no editable tab this passes null, which SaveCurrentPage turns away.
    SaveCurrentPage(editableTab());
}

// Brings everything outside the page into line with the active tab. It runs on currentChanged and
// is called directly after a tab was added with signals blocked, so it has to give the same result
// when run twice for one tab.
void Tfm_Edit::tabChanged()
{
    TTabInfo *tab = CurrentTab();
    CurrentPage = tab ? tab->Page : nullptr;
    // Null detaches the actions when the last tab closes, so they do not hold on to a deleted
    // editor.
    Actions->setEditor(CurrentPage ? CurrentPage->Editor() : nullptr);
    if (!tab) {
        setCommandsEnabled(false);
        AdvGlowButton1->setEnabled(false);
        return;
    }
    tab->Page->Doc().SetPatient(tab->ZhuYuanNo, tab->RuYuanCount);
    emit subTemplateFilter(tab->BusinessItemNo);
    emit dataGroupText(QString());
    // The data groups belong to one admission, so the host reloads them when the patient or the
    // admission count differs from what was last shown. Switching between two records of the same
    // admission skips the reload.
    if (ShownZhuYuanNo != tab->ZhuYuanNo || ShownRuYuanCount != tab->RuYuanCount) {
        emit dataGroupsChanged();
        ShownZhuYuanNo = tab->ZhuYuanNo;
        ShownRuYuanCount = tab->RuYuanCount;
    }
    tab->Page->DataGroupTree = DataGroupTree;
    tab->Page->TypicalCaseTree = TypicalCaseTree;
    setCommandsEnabled(tab->Editable);
    // A preview or a read-only tab still prints.
    AdvGlowMenuButton9->setEnabled(true);
    // A typical case is made from the basic-information record alone, so other records keep the
    // button off even when editable.
    AdvGlowButton1->setEnabled(tab->BusinessItemNo == Tfm_EditSub::BasicInformationItem && tab->Editable);
    if (tab->IsNewRecord == 0)
        emit selectRecordNode(tab->DocNo);
    N43->setText(tab->Page->ContinueLineMode ? QStringLiteral("返回编辑") : QStringLiteral("调整续打线"));
    N47->setChecked(tab->Page->ShowPageNumbers && tab->Page->PageNumberStyle == 2);
    // A style other than 2 that is shown ticks this entry, so one of the two is ticked whenever
    // numbers are shown.
    N48->setChecked(tab->Page->ShowPageNumbers && tab->Page->PageNumberStyle != 2);
    N40->setChecked(tab->Page->ShowContinuedMark);
}

bool Tfm_Edit::ClosePage(int index)
{
    QWidget *widget = AdvOfficePager1->widget(index);
    TTabInfo *tab = tabOf(qobject_cast<const Tfm_EditSub *>(widget));
    if (!tab)
        return false;
    // Changes in a tab that may not be saved are dropped without a question, since a yes could not
    // be carried out.
    if (tab->Page->IsModified() && tab->Editable) {
        const MessageButton answer = MessageService::ask(
            {kNote,
             QStringLiteral("提示：病历没有保存，是否保存对该病历的修改?点击“是”，保存关闭；点击“否”，不保存关闭"),
             MessageIcon::Information,
             {MessageButton::Yes, MessageButton::No, MessageButton::Cancel}});
        // A save that did not happen keeps the tab and its text.
        if (answer == MessageButton::Yes) {
            if (!SaveCurrentPage(tab))
                return false;
        } else if (answer != MessageButton::No) {
            // Cancel, or any answer other than yes and no, leaves the tab open.
            return false;
        }
    }
    // The position is looked up again, because the question and the save may have run event loops
    // since index was passed in.
    closeAt(AdvOfficePager1->indexOf(tab->Page));
    if (m_tabs.empty())
        emit showPatientList();
    return true;
}

bool Tfm_Edit::CloseAllPages()
{
    QString names;
    for (const auto &tab : m_tabs)
        if (tab->Page->IsModified() && tab->Editable)
            names += QStringLiteral("[") + tab->RecordName + QStringLiteral("] ");
    // One question covers all tabs: unsaved records A and B are named as "[A] [B] ". Agreeing
    // drops their changes; nothing is saved here.
    if (!names.isEmpty() && !CEmrError::Confirm(QStringLiteral("提示"), names + QStringLiteral("没有保存,确定退出?")))
        return false;
    // Every pass removes one entry, which is what ends the loop. The pager position is asked for
    // anew each time because it shifts as tabs go.
    while (!m_tabs.empty())
        closeAt(AdvOfficePager1->indexOf(m_tabs.back()->Page));
    emit showPatientList();
    return true;
}

void Tfm_Edit::Refresh()
{
    // A read-only tab is never refilled, as that would change text that cannot be saved.
    TTabInfo *tab = editableTab();
    if (!tab)
        return;
    tab->Page->Refill();
}
