/*
 * Edits one stored template, page header or page footer in a modal dialog whose editor, menus and
 * tool bars belong to a DesignerFrame. The mode chooses the path: with 0 the content goes through
 * TDoc and carries a page-number style, with any other value it goes through CEmr. The constructor
 * builds the frame, adds its own menu entries, makes the extension and only then loads the
 * content. Menu clicks change the page-number members, painting reads them, and Save writes them
 * together with the template. The editor's modified flag ties loading, editing, saving and closing
 * together.
 */
#include "templates/designer/Frm_mbxj.h"

#include "core/access/cemrerror.h"
#include "core/datamodule/tdatexml.h"
#include "core/datamodule/documentcontext.h"
#include "core/db/querybuilders.h"
#include "core/db/tdatabase.h"
#include "core/db/tquery.h"
#include "core/profile/programprofile.h"
#include "document/dialogs/Frm_datagroupset.h"
#include "document/services/cemr.h"
#include "document/tdoc.h"
#include "document/tdocview.h"
#include "pageeditor/editoractions.h"
#include "pageeditor/model/documentitem.h"
#include "pageeditor/pageeditor.h"
#include "platform/messageservice.h"
#include "templates/editorframe/designerframe.h"
#include "templates/editorframe/previewmenu.h"
#include "templates/editorframe/printexitmenu.h"
#include "templates/editorframe/pagenumberlabel.h"

#include <QAction>
#include <QFileDialog>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

using PageNumbers = ProgramProfile::TemplateForms::PageNumbers;

// Only 1 and 2 have captions of their own; every other mode, 0 included, gets the template
// caption.
QString captionOf(int mode)
{
    return mode == 1 ? QStringLiteral("页眉设计") : mode == 2 ? QStringLiteral("页脚设计") : QStringLiteral("模板设计");
}

} // namespace

// One object for the whole program, built on the first call. A program has to fill in
// makeExtension before it constructs a designer, because the constructor reads it once.
TFm_MbXj::Hooks &TFm_MbXj::hooks()
{
    static Hooks h;
    return h;
}

// m_doc is built from m_profile, so m_profile has to stay declared before it in the class: members
// are initialised in declaration order, not in the order written here.
TFm_MbXj::TFm_MbXj(QWidget *owner, const DocumentContext &context, int mode, const QString &key)
    : QDialog(owner), m_profile(context.Profile()), m_mode(mode), m_key(key),
      m_doc(std::make_unique<TDoc>(m_profile, context)), m_emr(std::make_unique<CEmr>(context))
{
    setObjectName(QStringLiteral("Fm_MbXj"));
    setWindowTitle(captionOf(mode));
    setModal(true);
    resize(1024, 768);
    setWindowState(Qt::WindowMaximized);
    // Everything that differs between programs reaches the frame through these options, copied
    // from the profile. The alignment submenu is not set here and keeps its default.
    DesignerFrame::Options options;
    options.zoomBox = m_profile.templates.designerZoomBox;
    options.protectConversion = m_profile.templates.designerUnprotect;
    options.keywordMenuCaption = m_profile.templates.designerKeywordCaption;
    options.stockMenuCommands = m_profile.templates.designerMenuCommands;
    options.groupEditor = m_profile.templates.designerGroupEditor;
    m_frame = new DesignerFrame(this, *m_doc, *m_emr, options);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setMenuBar(m_frame->menuBar());
    layout->addWidget(m_frame->content());
    buildMenus();
    // The frame's save button only emits a signal, so button and menu entry both end in Save.
    connect(m_frame, &DesignerFrame::saveRequested, this, &TFm_MbXj::Save);
    connect(editor(), &PageEditor::pagePaint, this,
            [this](QPainter *p, int pageNo, const QRectF &rect, bool before, bool) { paintPage(p, pageNo, rect, before); });
    // The order matters: the menus exist by now and can be extended, but the content is not loaded
    // yet and PageNumberStyle() still returns 0. Without a hook m_extension stays null, which Save
    // checks.
    if (hooks().makeExtension)
        m_extension = hooks().makeExtension(*this);
    FormCreate();
}

// Defined here because TDoc and CEmr are incomplete types in the header. Members go in reverse
// order, so the extension is freed while frame and editor still exist. The frame is a child object
// and is deleted later, by the base class, when m_emr and m_doc are already gone: its teardown
// must not use them.
TFm_MbXj::~TFm_MbXj() = default;

PageEditor *TFm_MbXj::editor() const
{
    return m_frame->editor();
}

QMenuBar *TFm_MbXj::menuBar() const
{
    return m_frame->menuBar();
}

// A reference into the frame: set the value first, then apply conversion 11, which reads it for
// each style it converts.
bool &TFm_MbXj::protectFlag()
{
    return m_frame->protectFlag();
}

void TFm_MbXj::buildMenus()
{
    const auto &t = m_profile.templates;
    QMenu *file = m_frame->fileMenu();
    QAction *save = file->addAction(QStringLiteral("保存"), this, &TFm_MbXj::Save);
    save->setObjectName(QStringLiteral("Save1"));
    save->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    // Added to the dialog as well, so that Ctrl+S belongs to the window and not only to the menu.
    addAction(save);
    // With "另存为" the page goes into a new template, as the tool button does; no file is written.
    QAction *saveRvfAction = t.designerSaveAs ? file->addAction(QStringLiteral("另存为"), this, &TFm_MbXj::saveAsTemplate)
                                              : file->addAction(QStringLiteral("另存为RVF"), this, &TFm_MbXj::saveRvf);
    saveRvfAction->setObjectName(QStringLiteral("RVF1"));
    QAction *openRvfAction = file->addAction(QStringLiteral("打开RVF"), this, &TFm_MbXj::openRvf);
    openRvfAction->setObjectName(QStringLiteral("RVF2"));
    // The first entry serves two purposes and shows if either flag is set; opening a file depends
    // on designerRvf alone.
    saveRvfAction->setVisible(t.designerRvf || t.designerSaveAs);
    openRvfAction->setVisible(t.designerRvf);
    // Only a template has a gsbh to hand on; a header or footer passes an empty string.
    file->addAction(QStringLiteral("页面设置"), this, [this] { m_frame->pageSetup(m_mode == 0 ? m_key : QString()); })
        ->setObjectName(QStringLiteral("PageSetup1"));
    QAction *preview = file->addAction(QStringLiteral("打印预览"));
    preview->setObjectName(QStringLiteral("PrintPreview1"));
    BindPreviewMenu(preview, *m_frame, this, t.designerPreviewMenu);
    AddPrintAndExit(file, m_frame, this);
    if (t.designerSaveAs)
        m_frame->mainBar()
            ->addAction(QStringLiteral("另存为"), this, &TFm_MbXj::saveAsTemplate)
            ->setObjectName(QStringLiteral("tbSaveAs"));
    // The tool button shows this same action, so hiding the action hides the button.
    if (QAction *previewTool = m_frame->actions()->action(QStringLiteral("srvActionPreview1")))
        previewTool->setVisible(t.designerRvf);

    QMenu *insert = m_frame->insertMenu();
    insert->addSeparator();
    insert->addAction(QStringLiteral("页眉"), this, [this] { editor()->setActiveArea(EditorArea::Header); })
        ->setObjectName(QStringLiteral("N_Header"));
    insert->addAction(QStringLiteral("页脚"), this, [this] { editor()->setActiveArea(EditorArea::Footer); })
        ->setObjectName(QStringLiteral("N_Footer"));
    // With ShowFlag there is a single check item, and m_pageAll and m_pageOnly stay null.
    // Otherwise m_pageFlag is the submenu's own action and the two entries exist. Code that uses
    // the entries must therefore test the same profile value first.
    if (t.designerPageNumbers == PageNumbers::ShowFlag) {
        m_pageFlag = insert->addAction(QStringLiteral("是否显示页数"), this, &TFm_MbXj::pageFlagClicked);
        m_pageFlag->setCheckable(true);
    } else {
        QMenu *pages = insert->addMenu(QStringLiteral("是否显示页数"));
        pages->setObjectName(QStringLiteral("N_PageNumbers"));
        m_pageFlag = pages->menuAction();
        m_pageFlag->setCheckable(t.designerShowsPageFlag);
        m_pageAll = pages->addAction(QStringLiteral("<共 页 第 页>"));
        m_pageOnly = pages->addAction(QStringLiteral("< 第 页>"));
        for (QAction *a : {m_pageAll, m_pageOnly}) {
            a->setCheckable(true);
            // triggered comes after the check mark has flipped, so the handler sees the new state.
            // It is not emitted by setChecked, so loading can set the marks without a call to
            // setPageStyle.
            connect(a, &QAction::triggered, this, [this, a] { pageItemClicked(a); });
        }
        m_pageAll->setObjectName(QStringLiteral("N_PageAll"));
        m_pageOnly->setObjectName(QStringLiteral("N_PageOnly"));
    }
    m_pageFlag->setObjectName(QStringLiteral("N_ShowPageNo"));
    if (t.designerExtras) {
        insert->addAction(QStringLiteral("选择框"), this, [this] { editor()->insertCheckBox(false); })
            ->setObjectName(QStringLiteral("N_CheckBox"));
        m_frame->contextMenu()->addAction(QStringLiteral("存为数据组"), this, &TFm_MbXj::saveAsDataGroup)
            ->setObjectName(QStringLiteral("pmDataGroup"));
    }
    if (t.designerUnprotect)
        m_frame->contextMenu()->addAction(QStringLiteral("插入选择框"), this, [this] { editor()->insertCheckBox(false); })
            ->setObjectName(QStringLiteral("pmCheckBox"));
}

// Loads the content and then sets the page-number members directly. Going through setPageStyle
// would mark the freshly loaded template as changed.
void TFm_MbXj::FormCreate()
{
    PageEditor *e = editor();
    m_frame->setDefaultMargins();
    if (m_mode != 0) {
        if (m_emr->LoadHeaderFooter(*e->document(), m_key))
            e->reformat();
    } else {
        TDocView::LoadTemplate(*m_doc, *e, m_key.toInt());
        // insertText writes into the active area, so the footer is made active first and the body
        // again afterwards. The user then starts in the body.
        e->setActiveArea(EditorArea::Footer);
        e->insertText(QStringLiteral(" "));
        e->setActiveArea(EditorArea::Body);
        TQuery query;
        m_doc->Context().database->ExecSql(
            query, QStringLiteral("select Sort, showPageNo from Emr_BlGSNew where gsbh = :gsbh"),
            {{QStringLiteral(":gsbh"), QueryBuilders::integerKey(m_key)}});
        const int sort = query.AsInteger(QStringLiteral("Sort"));
        const bool showFlag = query.AsInteger(QStringLiteral("showPageNo")) != 0;
        // The two forms read different columns. With ShowFlag only showPageNo counts and gives
        // style 1 or 0. Otherwise Sort decides: 2 checks m_pageAll and gives style 2, 1 checks
        // m_pageOnly and gives style 1, and a value such as 5 checks neither and gives style 0
        // with numbering off.
        if (m_profile.templates.designerPageNumbers == PageNumbers::ShowFlag) {
            m_pageFlag->setChecked(showFlag);
            m_pageNumbers = showFlag;
            m_pageStyle = showFlag ? 1 : 0;
        } else {
            if (m_profile.templates.designerShowsPageFlag)
                m_pageFlag->setChecked(showFlag);
            m_pageAll->setChecked(sort == 2);
            m_pageOnly->setChecked(sort == 1);
            m_pageNumbers = sort == 1 || sort == 2;
            m_pageStyle = m_pageNumbers ? sort : 0;
        }
    }
    m_frame->showCaretStyle();
    // Has to come after the load and the inserted space, or closing an untouched template would
    // ask about unsaved changes.
    e->setModified(false);
    e->setZoomPercent(100);
}

// Only the Choice form makes the two entries exclude each other. Otherwise both can be checked and
// the one checked last wins; unchecking it falls back to the other. With both checked, clearing
// m_pageAll leaves m_pageOnly and gives style 1, and clearing that one too gives 0.
void TFm_MbXj::pageItemClicked(QAction *clicked)
{
    QAction *other = clicked == m_pageAll ? m_pageOnly : m_pageAll;
    if (m_profile.templates.designerPageNumbers == PageNumbers::Choice && clicked->isChecked())
        other->setChecked(false);
    if (clicked->isChecked())
        setPageStyle(clicked == m_pageAll ? 2 : 1);
    else if (other->isChecked())
        setPageStyle(other == m_pageAll ? 2 : 1);
    else
        setPageStyle(0);
}

void TFm_MbXj::pageFlagClicked()
{
    setPageStyle(m_pageFlag->isChecked() ? 1 : 0);
}

void TFm_MbXj::setPageStyle(int style)
{
    // A change of the style alone is a change of the template: the closing question asks about it.
    if (style != m_pageStyle || m_pageNumbers != (style != 0))
        editor()->setModified(true);
    m_pageStyle = style;
    m_pageNumbers = style != 0;
    // The numbers are painted over the page and are no part of its text, so a repaint is enough
    // and nothing has to be laid out again.
    editor()->viewport()->update();
}

// Runs on every page paint and reads the members at that moment, so a changed style shows with the
// next repaint.
void TFm_MbXj::paintPage(QPainter *painter, int pageNo, const QRectF &rect, bool before)
{
    if (before || !m_pageNumbers)
        return;
    PageNumberLabel::paint(*editor(), painter, rect, m_pageStyle, pageNo);
}

// A stored header or footer closes the dialog, while a stored template leaves it open for more
// work. In both cases the extension hears of failures as well as successes.
void TFm_MbXj::Save()
{
    if (m_mode != 0) {
        const bool stored = m_emr->SaveHeaderFooter(*editor()->document(), m_key);
        // Told before accept(), while the dialog is still open.
        if (m_extension)
            m_extension->Saved(stored);
        if (stored) {
            // Cleared only on success: after a failure the dialog stays open and closing still
            // asks.
            editor()->setModified(false);
            accept();
        }
        return;
    }
    // The page-number form is stored in the template's transaction: its failure takes the save back.
    const auto pageNumbers = [this] {
        // Writes only the column that FormCreate reads for this form, showPageNo or Sort, and
        // leaves the other alone. The result tells SaveTemplate whether the update went through.
        TDataBase *database = m_doc->Context().database;
        TQuery query;
        if (m_profile.templates.designerPageNumbers == PageNumbers::ShowFlag)
            database->ExecSql(query, QStringLiteral("update Emr_BlGSNew set showPageNo = :flag where gsbh = :gsbh"),
                              {{QStringLiteral(":flag"), m_pageNumbers ? 1 : 0},
                               {QStringLiteral(":gsbh"), QueryBuilders::integerKey(m_key)}},
                              false);
        else
            database->ExecSql(query, QStringLiteral("update Emr_BlGSNew set Sort = :sort where gsbh = :gsbh"),
                              {{QStringLiteral(":sort"), m_pageStyle},
                               {QStringLiteral(":gsbh"), QueryBuilders::integerKey(m_key)}},
                              false);
        return !query.Failed();
    };
    const bool stored = m_doc->SaveTemplate(*editor()->document(), m_key.toInt(), pageNumbers);
    // What is not stored stays to be saved: closing asks again.
    editor()->setModified(!stored);
    if (m_extension)
        m_extension->Saved(stored);
    if (stored && m_profile.templates.designerSavedMessage)
        MessageService::inform(QStringLiteral("提示："), QStringLiteral("保存成功！"));
}

// Does nothing unless the caret item is a table. The item is taken before the chooser opens, so
// the tag goes to the table the menu was called on.
void TFm_MbXj::saveAsDataGroup()
{
    DocumentItem table = editor()->caretItem();
    if (!table.isTable())
        return;
    Tfm_datagroupset chooser(this, m_doc->Context());
    if (chooser.exec() != QDialog::Accepted)
        return;
    table.setTag(chooser.UID);
    // The tag lives in the document only, so it reaches the database with the next Save.
    editor()->setModified(true);
    MessageService::inform(QString(), QStringLiteral("设置成功"));
}

// m_key and the modified flag are not touched here: a later Save still writes to the template that
// was opened.
void TFm_MbXj::saveAsTemplate()
{
    m_emr->SaveAsTemplate(*editor()->document(), editor()->window(), *m_doc->DateXML);
}

void TFm_MbXj::openRvf()
{
    const QString file =
        QFileDialog::getOpenFileName(this, QString(), QString(), QStringLiteral("*.rvf (*.rvf);;*.* (*)"));
    // An empty name means the file dialog was cancelled.
    if (file.isEmpty())
        return;
    QString error;
    // A file that loads replaces the content in the editor and marks it modified; the stored
    // template changes only with Save.
    if (!m_frame->openRvf(file, &error))
        CEmrError::ShowError(QStringLiteral("错误："), error);
}

// Writing a file does not count as saving: the modified flag stays, and closing still asks about
// the template.
void TFm_MbXj::saveRvf()
{
    const QString file = QFileDialog::getSaveFileName(this, QString(), QString(), QStringLiteral("*.rvf (*.rvf)"));
    if (!file.isEmpty() && !m_frame->saveRvf(file))
        CEmrError::ShowError(QStringLiteral("错误："), QStringLiteral("文件写入失败！"));
}

// Escape and the window's close button both arrive here. Returning without the base call keeps the
// dialog open. Save closes through accept() and so skips the question.
void TFm_MbXj::reject()
{
    if (editor()->isModified()
        && !CEmrError::Confirm(QStringLiteral("提示："), QStringLiteral("模板没有保存，确定退出?")))
        return;
    QDialog::reject();
}
