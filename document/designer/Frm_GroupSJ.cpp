/*
 * Builds and runs the modal designer of an element group: a page editor with rulers, menus, tool
 * bars and a context menu. EditorActions supplies ready-made actions that menus and bars share,
 * while other commands hand the editor to m_emr. The constructor creates editor and actions first,
 * since the build methods draw on both, then prepares styles and page, loads a template if the
 * guid is a number, and connects the editor's signals. The font boxes follow the caret through
 * styleChanged and write back through fontChosen and sizeChosen.
 */
#include "document/designer/Frm_GroupSJ.h"

#include "document/tdoc.h"
#include "document/tdocview.h"

#include "core/access/cemrerror.h"
#include "core/profile/programprofile.h"
#include "pageeditor/editoractions.h"
#include "pageeditor/model/pagedocument.h"
#include "pageeditor/model/pagesetup.h"
#include "pageeditor/model/styletable.h"
#include "pageeditor/pageeditor.h"
#include "pageeditor/pageruler.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFontComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPrinter>
#include <QPushButton>
#include <QScrollBar>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// Paragraph styles 2 to 9: left indents, then two hanging indents (the stored values are twips).
struct Indent {
    double left;
    double first;
};
// An inch has 1440 twips, so dividing by 15 gives units of 1/96 inch: 5000 becomes about 333.3 and
// -4293 becomes -286.2. The divisor is 15.0 because integer division would drop the fraction. The
// negative value pulls the first line back to the left; in the last entry it cancels the left
// indent.
const Indent indents[] = {{2, 0}, {3, 0}, {4, 0}, {10, 0}, {15, 0}, {20, 0}, {5000 / 15.0, -4293 / 15.0},
                          {4293 / 15.0, -4293 / 15.0}};

// Starts from the standard styles and appends one paragraph style for each indent. The appended
// styles share one name and are told apart by number alone, which follows from the order of
// indents: an entry inserted in the middle would renumber those after it. The reset must come
// first, as it would otherwise undo the additions.
void applyStyles(StyleTable &styles)
{
    styles.resetToStandard();
    // A copy is altered and set back, so text style 2 keeps its other standard attributes and
    // takes just the new font.
    TextStyle modify = styles.textStyle(2);
    modify.fontName = QStringLiteral("Arial");
    styles.setTextStyle(2, modify);
    for (const Indent &indent : indents) {
        ParagraphStyle style;
        style.name = QStringLiteral("Paragraph Style");
        style.leftIndent = indent.left;
        style.firstIndent = indent.first;
        styles.appendParagraphStyle(style);
    }
}

}

TFm_GroupSJ::TFm_GroupSJ(QWidget *owner, const DocumentContext &context, const QString &guid)
    : QDialog(owner), m_guid(guid), m_doc(std::make_unique<TDoc>(context.Profile(), context)), m_emr(context),
      m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    setObjectName(QStringLiteral("Fm_GroupSJ"));
    setWindowTitle(QStringLiteral("元素组设计"));
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    setModal(true);
    resize(1024, 768);
    setWindowState(Qt::WindowMaximized);

    SRichViewEdit1 = new PageEditor(this);
    SRichViewEdit1->setObjectName(QStringLiteral("SRichViewEdit1"));
    SRulerH = new PageRuler(Qt::Horizontal, this);
    SRulerH->setObjectName(QStringLiteral("SRulerH"));
    SRulerV = new PageRuler(Qt::Vertical, this);
    SRulerV->setObjectName(QStringLiteral("SRulerV"));
    // Must exist before buildMenus and buildToolBars, which fetch their actions from it.
    m_actions = new EditorActions(this);
    m_actions->setEditor(SRichViewEdit1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    buildMenus();
    layout->setMenuBar(MainMenu1);
    buildToolBars(this, layout);

    auto *page = new QGridLayout;
    page->setSpacing(0);
    page->addWidget(SRulerH, 0, 1);
    page->addWidget(SRulerV, 1, 0);
    page->addWidget(SRichViewEdit1, 1, 1);
    layout->addLayout(page, 1);
    SRulerH->setEditor(SRichViewEdit1);
    SRulerV->setEditor(SRichViewEdit1);

    // A child of the editor and in no layout, so the button floats over the page at a fixed place.
    Button1 = new QPushButton(QStringLiteral("OK"), SRichViewEdit1);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->move(8, 8);

    // Styles and page setup have to be in place before a template is loaded into the document.
    setUpEditor();
    buildPopup();

    // An element group's guid is no template number: the page starts empty without asking.
    bool isNumber = false;
    const int number = guid.toInt(&isNumber);
    // "1204" converts and loads template 1204; a guid with letters or braces does not convert, and
    // nothing is loaded.
    if (isNumber)
        TDocView::LoadTemplate(*m_doc, *SRichViewEdit1, number);
    // Clears what the setup and loading above may have marked as a change; otherwise mayClose
    // could ask about a page the user never touched.
    SRichViewEdit1->setModified(false);
    SRichViewEdit1->setZoomPercent(100);

    connect(SRichViewEdit1, &PageEditor::currentTextStyleChanged, this, &TFm_GroupSJ::styleChanged);
    // Caps the zoom at 100 percent. Setting it back may raise the signal again, but 100 fails the
    // test, so a zoom of 150 is corrected once and the handler does not loop.
    connect(SRichViewEdit1, &PageEditor::zoomChanged, this, [this](int percent) {
        if (percent > 100)
            SRichViewEdit1->setZoomPercent(100);
    });
    connect(Button1, &QPushButton::clicked, this, &TFm_GroupSJ::OkButtonClick);
    // The signal was connected only after the setup, so the font boxes are filled by hand once.
    styleChanged(SRichViewEdit1->currentTextStyle());
}

// Defined here because std::unique_ptr needs the complete TDoc and QPrinter where the destructor
// is generated, and this file includes both headers.
TFm_GroupSJ::~TFm_GroupSJ() = default;

// Changes the editor's document in place. reformat comes last so that the layout takes in the
// styles, margins and wrapping set before it.
void TFm_GroupSJ::setUpEditor()
{
    PageDocument *document = SRichViewEdit1->document();
    applyStyles(*document->styles());
    ::PageSetup setup;
    setup.setPaper(::PageSetup::Paper::A4);
    setup.leftMm = 3.96875;
    setup.rightMm = 3.96875;
    setup.topMm = 7.9375;
    setup.bottomMm = 25;
    setup.headerMm = 10;
    setup.footerMm = 10;
    document->setPageSetup(setup);
    document->setWrapAnywhere(m_emr.Context().Profile().pagePrinting.designerWrapsAnywhere);
    SRichViewEdit1->setEdgeTyping(PageEditor::EdgeTyping::Plain);
    SRichViewEdit1->reformat();
}

// Hands on whatever EditorActions gives for the name, without a check. buildMenus calls text() on
// the results for rvActionFonts1 and rvActionFontEx1, so those two names must exist.
QAction *TFm_GroupSJ::stock(const char *name) const
{
    return m_actions->action(QLatin1String(name));
}

QAction *TFm_GroupSJ::command(QMenu *menu, const char *name, const QString &caption, std::function<void()> run)
{
    QAction *action = menu->addAction(caption);
    action->setObjectName(QLatin1String(name));
    // An empty std::function must not be connected, as calling it would throw
    // std::bad_function_call. The action is returned so that the caller can add a shortcut.
    if (run)
        connect(action, &QAction::triggered, this, std::move(run));
    return action;
}

QToolBar *TFm_GroupSJ::toolBar(QWidget *host, const QString &title, const QStringList &actions)
{
    auto *bar = new QToolBar(title, host);
    // The title loses its blanks for the object name: "Cell Borders" gives ToolBarCellBorders.
    bar->setObjectName(QStringLiteral("ToolBar") + title.simplified().remove(QLatin1Char(' ')));
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    for (const QString &name : actions) {
        // A name for which there is no action is skipped, and the bar simply goes without it.
        if (QAction *action = m_actions->action(name))
            bar->addAction(action);
    }
    return bar;
}

void TFm_GroupSJ::buildToolBars(QWidget *host, QVBoxLayout *layout)
{
    QToolBar *mainBar = toolBar(host, QStringLiteral("Main"), {});
    QAction *save = mainBar->addAction(QStringLiteral("&Save"));
    save->setObjectName(QStringLiteral("tbSave"));
    QAction *print = mainBar->addAction(QStringLiteral("&Print"));
    print->setObjectName(QStringLiteral("tbPrint"));
    connect(print, &QAction::triggered, this, [this] { m_emr.Print(*SRichViewEdit1, *m_printer, true); });
    for (const char *name : {"rvActionFind1", "rvActionReplace1", "rvActionCut1", "rvActionCopy1", "rvActionPaste1",
                             "rvActionUndo1", "rvActionRedo1"})
        mainBar->addAction(stock(name));
    mainBar->addAction(QStringLiteral("&Picture..."))->setObjectName(QStringLiteral("tbPicture"));
    mainBar->addAction(stock("rvActionInsertTable1"));

    QToolBar *formatting = toolBar(
        host, QStringLiteral("Formatting"),
        {"rvActionFontBold1", "rvActionFontItalic1", "rvActionFontUnderline1", "rvActionFontStrikeout1",
         "rvActionFontOverline1", "rvActionFontGrowOnePoint1", "rvActionFontShrinkOnePoint1", "rvActionSuperscript1",
         "rvActionSubscript1", "rvActionFontColor1", "rvActionFontBackColor1", "rvActionAlignLeft1",
         "rvActionAlignCenter", "rvActionAlignRight1", "rvActionAlignJustify1", "rvActionParaBullets1",
         "rvActionParaNumbering1", "rvActionIndentDec1", "rvActionIndentInc1", "rvActionParaColor1"});
    QToolBar *table = toolBar(host, QStringLiteral("Table"),
                              {"rvActionTableInsertColLeft1", "rvActionTableInsertColRight1",
                               "rvActionTableInsertRowsAbove1", "rvActionTableInsertRowsBelow1",
                               "rvActionTableDeleteRows1", "rvActionTableDeleteCols1", "rvActionTableDeleteTable1",
                               "rvActionTableMergeCells1", "rvActionTableSplitCells1"});
    QToolBar *borders = toolBar(host, QStringLiteral("Cell Borders"),
                                {"rvActionTableCellLeftBorder1", "rvActionTableCellRightBorder1",
                                 "rvActionTableCellTopBorder1", "rvActionTableCellBottomBorder1",
                                 "rvActionTableCellAllBorders1", "rvActionTableCellNoBorders1"});

    QToolBar *font = toolBar(host, QStringLiteral("Font"), {});
    cmbFont = new QComboBox(font);
    cmbFont->setObjectName(QStringLiteral("cmbFont"));
    cmbFont->setEditable(true);
    // Without a completer the typed text stays as typed instead of being extended to a listed
    // name.
    cmbFont->setCompleter(nullptr);
    cmbFont->addItems(QFontDatabase::families());
    cmbFont->setMinimumWidth(160);
    cmbFontSize = new QComboBox(font);
    cmbFontSize->setObjectName(QStringLiteral("cmbFontSize"));
    cmbFontSize->setEditable(true);
    cmbFontSize->setCompleter(nullptr);
    for (int size : {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72})
        cmbFontSize->addItem(QString::number(size));
    btnMode = new QPushButton(QStringLiteral("预览模式"), font);
    btnMode->setObjectName(QStringLiteral("btnMode"));
    font->addWidget(cmbFont);
    font->addWidget(cmbFontSize);
    font->addWidget(btnMode);
    // activated reports a pick from the list and returnPressed a typed entry; both lead to the
    // same method, which reads the box's text.
    connect(cmbFont, &QComboBox::activated, this, &TFm_GroupSJ::fontChosen);
    connect(cmbFont->lineEdit(), &QLineEdit::returnPressed, this, &TFm_GroupSJ::fontChosen);
    connect(cmbFontSize, &QComboBox::activated, this, &TFm_GroupSJ::sizeChosen);
    connect(cmbFontSize->lineEdit(), &QLineEdit::returnPressed, this, &TFm_GroupSJ::sizeChosen);
    connect(btnMode, &QPushButton::clicked, this, &TFm_GroupSJ::ModeButtonClick);

    // Three rows, so that every bar shows whole on a maximised window.
    const QList<QList<QToolBar *>> rows{{mainBar, font}, {formatting}, {table, borders}};
    for (const QList<QToolBar *> &bars : rows) {
        auto *row = new QHBoxLayout;
        row->setSpacing(0);
        for (QToolBar *bar : bars)
            row->addWidget(bar);
        // The stretch takes the spare width, so the bars stay together at the left.
        row->addStretch();
        layout->addLayout(row);
    }
}

void TFm_GroupSJ::buildMenus()
{
    MainMenu1 = new QMenuBar(this);
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));

    QMenu *file = MainMenu1->addMenu(QStringLiteral("文件"));
    command(file, "mnSave", QStringLiteral("保存"))->setShortcut(QKeySequence(QStringLiteral("Ctrl+S")));
    command(file, "mnPageSetup", QStringLiteral("页面设置"),
            [this] { m_emr.PageSetup(*SRichViewEdit1, SRulerH, SRulerV, QString()); });
    command(file, "mnPrintPreview", QStringLiteral("打印预览"));
    command(file, "mnPrint", QStringLiteral("打印"))->setShortcut(QKeySequence(QStringLiteral("Ctrl+P")));
    command(file, "mnExit", QStringLiteral("退出"));

    QMenu *edit = MainMenu1->addMenu(QStringLiteral("编辑"));
    // Menus and tool bars hold the same QAction objects, so disabling or checking an action shows
    // in both places.
    for (const char *name : {"rvActionUndo1", "rvActionRedo1", "rvActionCut1", "rvActionCopy1", "rvActionPaste1",
                             "rvActionPasteSpecial1", "rvActionFind1", "rvActionFindNext1", "rvActionReplace1",
                             "rvActionCharCase1", "rvActionInsertPageBreak1", "rvActionRemovePageBreak1",
                             "rvActionSelectAll1"})
        edit->addAction(stock(name));

    QMenu *font = MainMenu1->addMenu(QStringLiteral("字体"));
    // A separate action, so the shared one keeps its own text elsewhere. The caption is copied
    // once, here, and a click is passed on through trigger(), which has no effect while the shared
    // action is disabled. The Advanced entry below works the same way.
    QAction *standard = font->addAction(stock("rvActionFonts1")->text() + QStringLiteral(" (Standard)"));
    standard->setObjectName(QStringLiteral("mnFontStandard"));
    connect(standard, &QAction::triggered, stock("rvActionFonts1"), &QAction::trigger);
    QAction *advanced = font->addAction(stock("rvActionFontEx1")->text() + QStringLiteral(" (Advanced)"));
    advanced->setObjectName(QStringLiteral("mnFontAdvanced"));
    connect(advanced, &QAction::triggered, stock("rvActionFontEx1"), &QAction::trigger);
    QMenu *style = font->addMenu(QStringLiteral("样式"));
    for (const char *name : {"rvActionFontBold1", "rvActionFontItalic1", "rvActionFontUnderline1",
                             "rvActionFontStrikeout1", "rvActionFontAllCaps1", "rvActionFontOverline1"})
        style->addAction(stock(name));
    QMenu *size = font->addMenu(QStringLiteral("大小"));
    for (const char *name : {"rvActionFontShrink1", "rvActionFontGrow1", "rvActionFontShrinkOnePoint1",
                             "rvActionFontGrowOnePoint1"})
        size->addAction(stock(name));
    font->addAction(stock("rvActionFontColor1"));
    font->addAction(stock("rvActionFontBackColor1"));

    QMenu *paragraph = MainMenu1->addMenu(QStringLiteral("段落"));
    for (const char *name : {"rvActionParagraph1", "rvActionParaBorder1", "rvActionAlignLeft1", "rvActionAlignCenter",
                             "rvActionAlignRight1", "rvActionAlignJustify1", "rvActionWordWrap1", "rvActionIndentDec1",
                             "rvActionIndentInc1", "rvActionLineSpacing1001", "rvActionLineSpacing1501",
                             "rvActionLineSpacing2001", "rvActionParaColor1"})
        paragraph->addAction(stock(name));

    QMenu *format = MainMenu1->addMenu(QStringLiteral("格式"));
    for (const char *name : {"rvActionBackground1", "rvActionColor1", "rvActionFillColor1", "rvActionItemProperties1"})
        format->addAction(stock(name));

    QMenu *insert = MainMenu1->addMenu(QStringLiteral("插入"));
    command(insert, "mnPicture", QStringLiteral("图片"));
    insert->addAction(stock("rvActionInsertHLine1"));
    insert->addAction(stock("rvActionInsertSymbol1"));
    command(insert, "mnHeaderEdit", QStringLiteral("页眉编辑"));
    command(insert, "mnHeaderDelete", QStringLiteral("删除页眉"));
    command(insert, "mnFooterEdit", QStringLiteral("页脚编辑"));
    command(insert, "mnFooterDelete", QStringLiteral("删除页脚"));

    QMenu *table = MainMenu1->addMenu(QStringLiteral("表格"));
    for (const char *name :
         {"rvActionInsertTable1", "rvActionTableInsertColLeft1", "rvActionTableInsertColRight1",
          "rvActionTableInsertRowsAbove1", "rvActionTableInsertRowsBelow1", "rvActionTableDeleteRows1",
          "rvActionTableDeleteCols1", "rvActionTableDeleteTable1", "rvActionTableSelectTable1",
          "rvActionTableSelectCols1", "rvActionTableSelectRows1", "rvActionTableSelectCell1",
          "rvActionTableCellVAlignTop1", "rvActionTableCellVAlignMiddle1", "rvActionTableCellVAlignBottom1",
          "rvActionTableCellVAlignDefault1", "rvActionTableCellLeftBorder1", "rvActionTableCellTopBorder1",
          "rvActionTableCellRightBorder1", "rvActionTableCellBottomBorder1", "rvActionTableCellAllBorders1",
          "rvActionTableCellNoBorders1", "rvActionTableSplitCells1", "rvActionTableMergeCells1", "rvActionTableGrid1",
          "rvActionTableProperties1"})
        table->addAction(stock(name));

    QMenu *keywords = MainMenu1->addMenu(QStringLiteral("关健字"));
    command(keywords, "mnNewKeyword", QStringLiteral("插入关键字"), [this] { m_emr.NewKeyword(*SRichViewEdit1); });
    command(keywords, "mnEditKeyword", QStringLiteral("编辑关键字"),
            [this] { m_emr.EditKeywordAtCaret(*SRichViewEdit1); });
}

void TFm_GroupSJ::buildPopup()
{
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    // The lambdas below outlive this call. Capturing this reference binds them to the editor
    // object itself, not to a local variable, so they hold as long as the editor, which is a child
    // of the dialog.
    PageEditor &editor = *SRichViewEdit1;
    command(PopupMenu1, "pmCut", QStringLiteral("剪切(&X)"), [this, &editor] { m_emr.Cut(editor); });
    command(PopupMenu1, "pmCopy", QStringLiteral("复制(&C)"), [this, &editor] { m_emr.Copy(editor); });
    command(PopupMenu1, "pmPaste", QStringLiteral("粘贴(&P)"), [this, &editor] { m_emr.Paste(editor); });
    PopupMenu1->addSeparator();
    QMenu *text = PopupMenu1->addMenu(QStringLiteral("文本属性(&T)"));
    text->setObjectName(QStringLiteral("pmTextProperties"));
    command(text, "pmAlignLeft", QStringLiteral("居左(&L)"), [this, &editor] { m_emr.AlignLeft(editor); });
    command(text, "pmAlignCenter", QStringLiteral("居中(&M)"), [this, &editor] { m_emr.AlignCenter(editor); });
    command(text, "pmAlignRight", QStringLiteral("居右(&R)"), [this, &editor] { m_emr.AlignRight(editor); });
    command(text, "pmAlignJustify", QStringLiteral("分散对齐(&C)"), [this, &editor] { m_emr.AlignJustify(editor); });
    // These two raise and lower the text, as their captions say.
    command(text, "pmSuperscript", QStringLiteral("上标(&S)"), [this] { stock("rvActionSuperscript1")->trigger(); });
    command(text, "pmSubscript", QStringLiteral("下标"), [this] { stock("rvActionSubscript1")->trigger(); });
    command(PopupMenu1, "pmSymbol", QStringLiteral("符号(&S)"), [this, &editor] { m_emr.InsertCharacter(editor); });
    command(PopupMenu1, "pmIndentInc", QStringLiteral("增加缩进(&I)"), [this, &editor] { m_emr.IndentInc(editor); });
    command(PopupMenu1, "pmIndentDec", QStringLiteral("减少缩进(&D)"), [this, &editor] { m_emr.IndentDec(editor); });
    PopupMenu1->addSeparator();
    command(PopupMenu1, "pmNewKeyword", QStringLiteral("插入关键字"), [this, &editor] { m_emr.NewKeyword(editor); });
    command(PopupMenu1, "pmEditKeyword", QStringLiteral("编辑关键字"),
            [this, &editor] { m_emr.EditKeywordAtCaret(editor); });
    command(PopupMenu1, "pmProperties", QStringLiteral("属性"));
    command(PopupMenu1, "pmQuickKeyword", QStringLiteral("快速编辑关键字"), [this, &editor] {
        // With nothing selected the command does nothing, so QuickSetKeyword is called only with a
        // non-empty text.
        const QString text = editor.selectedText();
        if (!text.isEmpty())
            m_emr.QuickSetKeyword(editor, text);
    });

    // With this policy the editor emits customContextMenuRequested instead of handling the menu
    // event itself.
    editor.setContextMenuPolicy(Qt::CustomContextMenu);
    // A scroll area gives this position relative to its viewport, so the viewport does the
    // mapping; mapping from the editor would be off by any frame or margin around it.
    connect(&editor, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { PopupMenu1->popup(SRichViewEdit1->viewport()->mapToGlobal(at)); });
}

// Shows the font and size of the given text style in the two boxes. While m_updatingFonts is set,
// fontChosen and sizeChosen return at once, so displaying a style can't apply it to the text. The
// flag must be cleared again at the end, or both boxes would stop working.
void TFm_GroupSJ::styleChanged(int styleNo)
{
    const TextStyle &style = SRichViewEdit1->document()->styles()->textStyle(styleNo);
    m_updatingFonts = true;
    cmbFont->setCurrentText(style.fontName);
    cmbFontSize->setCurrentText(QString::number(style.sizePt));
    m_updatingFonts = false;
}

void TFm_GroupSJ::fontChosen()
{
    if (m_updatingFonts)
        return;
    const QString name = cmbFont->currentText().trimmed();
    // Qt::MatchFixedString ignores case, and the list's own spelling is applied: typing "arial"
    // applies Arial if that is listed. A name that is not found changes nothing in the text.
    const int found = cmbFont->findText(name, Qt::MatchFixedString);
    if (found >= 0) {
        m_actions->applyFontName(cmbFont->itemText(found));
    } else if (isVisible()) {
        QApplication::beep();
    }
    // Focus returns to the page so that typing goes on there, after a refused entry too.
    SRichViewEdit1->setFocus();
}

void TFm_GroupSJ::sizeChosen()
{
    if (m_updatingFonts)
        return;
    bool isNumber = false;
    const int size = cmbFontSize->currentText().trimmed().toInt(&isNumber);
    // Only whole positive sizes pass: " 12 " is trimmed and applies 12, while "0", "-3" and "10.5"
    // are refused, with a beep if the dialog is visible.
    if (isNumber && size > 0)
        m_actions->applyFontSize(size);
    else if (isVisible())
        QApplication::beep();
    SRichViewEdit1->setFocus();
}

void TFm_GroupSJ::ModeButtonClick()
{
    // The caption names the mode the next click leads to, and isPreview is read before
    // TogglePreview changes it. Leaving preview therefore sets 预览模式; with the two lines swapped
    // the test would have to be reversed.
    btnMode->setText(SRichViewEdit1->isPreview() ? QStringLiteral("预览模式") : QStringLiteral("编辑模式"));
    m_emr.TogglePreview(*SRichViewEdit1);
}

void TFm_GroupSJ::OkButtonClick()
{
    // The profile can switch the button off altogether. Otherwise it only resets the view,
    // dropping the selection and scrolling to the top left corner, and the dialog stays open.
    if (m_emr.Context().Profile().pagePrinting.designerOkInert)
        return;
    SRichViewEdit1->clearSelection();
    SRichViewEdit1->horizontalScrollBar()->setValue(0);
    SRichViewEdit1->verticalScrollBar()->setValue(0);
    SRichViewEdit1->viewport()->update();
}

// An unmodified page may close without a question, because the right side is evaluated only after
// a change; then the user's answer decides.
bool TFm_GroupSJ::mayClose()
{
    return !SRichViewEdit1->isModified()
        || CEmrError::Confirm(QStringLiteral("提示："), QStringLiteral("模板没有保存，确定退出?"));
}

// QDialog calls this for the Escape key and, while visible, for closing the window, so both pass
// the question about unsaved changes. Not calling the base method keeps the dialog open.
void TFm_GroupSJ::reject()
{
    if (mayClose())
        QDialog::reject();
}
