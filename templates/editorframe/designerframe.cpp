/*
 * Builds the editing surface that a designer dialog hosts, a page editor with rulers, menus, tool
 * bars and a context menu, and keeps its controls in step with the caret. A font, size or
 * protection change is first put in a member and then applied as a numbered style conversion, for
 * which the editor calls back into convertStyle. Signals from the editor run the other way and
 * fill the font, size and zoom boxes, with m_syncing set so that this is not taken for a user's
 * choice. Options switch parts on or off for each program. Storing the template is left to the
 * host, which is asked through saveRequested.
 */
#include "templates/editorframe/designerframe.h"

#include "document/dialogs/Frm_GroupEdt.h"
#include "document/services/cemr.h"
#include "document/tdoc.h"
#include "pageeditor/editoractions.h"
#include "pageeditor/model/documentstream.h"
#include "pageeditor/model/pagedocument.h"
#include "pageeditor/model/styletable.h"
#include "pageeditor/model/textstyle.h"
#include "pageeditor/pageeditor.h"
#include "pageeditor/pageruler.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFile>
#include <QFontComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPrinter>
#include <QPushButton>
#include <QSaveFile>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// The order is relied on: the last entry is the full page, the one before it the page width, and
// all others are percentages read as numbers. With nine entries these are indexes 8 and 7. A new
// percentage has to go in front of them.
const QStringList kZoomEntries{QStringLiteral("25"),  QStringLiteral("50"),  QStringLiteral("75"),
                               QStringLiteral("100"), QStringLiteral("150"), QStringLiteral("200"),
                               QStringLiteral("500"), QStringLiteral("页宽"), QStringLiteral("满屏")};

} // namespace

// The content widget and the menu bar are separate children of the host, which places them in its
// own layout. The frame is the host's child too and is deleted with it.
DesignerFrame::DesignerFrame(QWidget *host, TDoc &doc, CEmr &emr, const Options &options)
    : QObject(host), m_host(host), m_doc(doc), m_emr(emr), m_options(options), m_elements(doc)
{
    m_content = new QWidget(host);
    m_menuBar = new QMenuBar(host);
    m_editor = new PageEditor(m_content);
    m_editor->setObjectName(QStringLiteral("SRichViewEdit1"));
    m_hRuler = new PageRuler(Qt::Horizontal, m_content);
    m_hRuler->setObjectName(QStringLiteral("SclRVRuler1"));
    m_vRuler = new PageRuler(Qt::Vertical, m_content);
    m_vRuler->setObjectName(QStringLiteral("SclRVRuler2"));
    m_hRuler->setEditor(m_editor);
    m_vRuler->setEditor(m_editor);
    m_actions = new EditorActions(this);
    m_actions->setEditor(m_editor);
    // Every applyStyleConversion call in this class ends up in convertStyle through this handler.
    m_editor->setStyleConversionHandler([this](int styleNo, int code) { return convertStyle(styleNo, code); });
    // The filter's only work is lifting protection while typing, so it is installed only where
    // conversion 11 is in use.
    if (m_options.protectConversion)
        m_editor->installEventFilter(this);

    // The builders take their entries from the stock actions, so m_actions must exist and know the
    // editor before they run.
    buildMenus();
    buildToolBars();
    buildContextMenu();

    auto *grid = new QGridLayout;
    grid->setSpacing(0);
    grid->addWidget(m_hRuler, 0, 1);
    grid->addWidget(m_vRuler, 1, 0);
    grid->addWidget(m_editor, 1, 1);
    auto *layout = new QVBoxLayout(m_content);
    layout->setContentsMargins(0, 0, 0, 0);
    // Picks up the bars made in buildToolBars in the order they were created. A new bar needs
    // m_content as its direct parent to get a place here.
    for (QToolBar *bar : m_content->findChildren<QToolBar *>(Qt::FindDirectChildrenOnly))
        layout->addWidget(bar);
    layout->addLayout(grid, 1);

    // Connected last, because the slots use boxes that buildToolBars creates.
    connect(m_editor, &PageEditor::currentTextStyleChanged, this, &DesignerFrame::styleChanged);
    connect(m_editor, &PageEditor::zoomChanged, this, &DesignerFrame::zoomChanged);
    // A double click in the header or footer does not open the expression editor.
    connect(m_editor, &PageEditor::itemDoubleClicked, this, [this] {
        if (m_editor->activeArea() == EditorArea::Body)
            m_elements.EditSpecialExpressionAtCaret(*m_editor);
    });
}

// Callers use the result without a check, so the name has to be one the action set knows.
QAction *DesignerFrame::stock(const char *name) const
{
    return m_actions->action(QString::fromLatin1(name));
}

// Mixes ready-made menus from the action set, which only get a title here, with menus filled by
// hand. The file menu is left empty for the host.
void DesignerFrame::buildMenus()
{
    m_file = m_menuBar->addMenu(QStringLiteral("文件"));
    m_file->setObjectName(QStringLiteral("mitFile"));
    QMenu *edit = m_actions->editMenu(m_menuBar);
    edit->setTitle(QStringLiteral("编辑"));
    m_menuBar->addMenu(edit);
    QMenu *font = m_actions->fontMenu(m_menuBar);
    font->setTitle(QStringLiteral("字体"));
    m_menuBar->addMenu(font);
    QMenu *paragraph = m_actions->paragraphMenu(m_menuBar);
    paragraph->setTitle(QStringLiteral("段落"));
    m_menuBar->addMenu(paragraph);
    QMenu *format = m_menuBar->addMenu(QStringLiteral("格式"));
    for (const char *name : {"rvActionBackground1", "rvActionColor1", "rvActionFillColor1", "rvActionItemProperties1"})
        format->addAction(stock(name));

    m_insert = m_menuBar->addMenu(QStringLiteral("插入"));
    m_insert->setObjectName(QStringLiteral("mitInsert"));
    QAction *picture = m_insert->addAction(QStringLiteral("图像"), this, [this] { m_emr.InsertPicture(*m_editor); });
    picture->setObjectName(QStringLiteral("actInsertPicture"));
    m_insert->addAction(stock("rvActionInsertHLine1"));
    m_insert->addAction(QStringLiteral("符号"), this, [this] { m_emr.InsertSymbol(*m_editor); })->setObjectName(QStringLiteral("actInsertSymbol"));
    m_insert->addAction(QStringLiteral("特殊表达式"), this, [this] { m_elements.InsertSpecialExpression(*m_editor); })
        ->setObjectName(QStringLiteral("actInsertExpression"));

    QMenu *table = m_actions->tableMenu(m_menuBar);
    table->setTitle(QStringLiteral("表格"));
    m_menuBar->addMenu(table);

    // The entries stay visible but choosing them does nothing. The insert menu is left out of the
    // loop because its other entries must keep working; only its line entry is exchanged. The tool
    // bars hold the real actions and are not affected.
    if (!m_options.stockMenuCommands) {
        for (QMenu *menu : {edit, font, paragraph, format, table})
            makeInert(menu);
        QAction *line = stock("rvActionInsertHLine1");
        auto *inertLine = new QAction(line->icon(), line->text(), m_insert);
        // Inserted in front of the original before that is removed, so the copy takes over its
        // position.
        m_insert->insertAction(line, inertLine);
        m_insert->removeAction(line);
    }

    QMenu *keys = m_menuBar->addMenu(m_options.keywordMenuCaption);
    keys->setObjectName(QStringLiteral("mitKeyword"));
    keys->addAction(QStringLiteral("插入关键字"), this, [this] { m_elements.InsertElement(*m_editor); })
        ->setObjectName(QStringLiteral("actInsertKey"));
    keys->addAction(QStringLiteral("编辑关键字"), this, [this] { m_elements.EditElementAtCaret(*m_editor); })
        ->setObjectName(QStringLiteral("actEditKey"));
    keys->addAction(QStringLiteral("删除关键字"), this, [this] { m_elements.ClearElementAtCaret(*m_editor); })
        ->setObjectName(QStringLiteral("actClearKey"));
    if (m_options.groupEditor) {
        keys->addAction(QStringLiteral("元素组编辑"), this,
                        [this] { Tfm_GroupEdt(m_host, m_doc.Context()).exec(); })
            ->setObjectName(QStringLiteral("actGroupEdit"));
    }
}

// Replaces each command by a copy with the same icon and text but no connection, going down into
// submenus and leaving separators alone. actions() returns a list of its own, so changing the menu
// inside the loop does not disturb it. removeAction only takes the original out of this menu and
// does not delete it, so it stays usable elsewhere.
void DesignerFrame::makeInert(QMenu *menu)
{
    for (QAction *a : menu->actions()) {
        if (a->menu()) {
            makeInert(a->menu());
        } else if (!a->isSeparator()) {
            auto *copy = new QAction(a->icon(), a->text(), menu);
            // A checkable copy still toggles its mark when clicked, with no effect on the text.
            copy->setCheckable(a->isCheckable());
            menu->insertAction(a, copy);
            menu->removeAction(a);
        }
    }
}

// Makes the bars but does not place them; the constructor adds them to the layout afterwards.
void DesignerFrame::buildToolBars()
{
    auto bar = [this](const char *name, const QString &title) {
        auto *b = new QToolBar(title, m_content);
        b->setObjectName(QString::fromLatin1(name));
        b->setIconSize(QSize(16, 16));
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        return b;
    };
    m_mainBar = bar("tbMain", QStringLiteral("Main"));
    // Only emits the signal: what is stored, and where, is for the host to decide.
    QAction *save = m_mainBar->addAction(QStringLiteral("保存"), this, &DesignerFrame::saveRequested);
    save->setObjectName(QStringLiteral("tbSave"));
    m_mainBar->addAction(stock("srvActionPreview1"));
    m_mainBar->addAction(QStringLiteral("打印"), this, &DesignerFrame::print)->setObjectName(QStringLiteral("tbPrint"));
    for (const char *name : {"rvActionFind1", "rvActionReplace1", "rvActionCut1", "rvActionCopy1", "rvActionPaste1",
                             "rvActionUndo1", "rvActionRedo1"})
        m_mainBar->addAction(stock(name));
    m_mainBar->addAction(QStringLiteral("图像"), this, [this] { m_emr.InsertPicture(*m_editor); });
    m_mainBar->addAction(stock("rvActionInsertTable1"));

    QToolBar *formatting = bar("tbFormatting", QStringLiteral("Formatting"));
    for (const char *name : {"rvActionFontBold1", "rvActionFontItalic1", "rvActionFontUnderline1",
                             "rvActionFontStrikeout1", "rvActionFontOverline1", "rvActionFontGrowOnePoint1",
                             "rvActionFontShrinkOnePoint1", "rvActionSuperscript1", "rvActionSubscript1",
                             "rvActionFontColor1", "rvActionFontBackColor1", "rvActionAlignLeft1", "rvActionAlignCenter",
                             "rvActionAlignRight1", "rvActionAlignJustify1", "rvActionParaBullets1",
                             "rvActionParaNumbering1", "rvActionIndentDec1", "rvActionIndentInc1", "rvActionParaColor1"})
        formatting->addAction(stock(name));
    QToolBar *table = bar("tbTable", QStringLiteral("Table"));
    for (const char *name : {"rvActionTableInsertColLeft1", "rvActionTableInsertColRight1",
                             "rvActionTableInsertRowsAbove1", "rvActionTableInsertRowsBelow1",
                             "rvActionTableDeleteRows1", "rvActionTableDeleteCols1", "rvActionTableDeleteTable1",
                             "rvActionTableMergeCells1", "rvActionTableSplitCells1"})
        table->addAction(stock(name));
    QToolBar *borders = bar("tbCellBorders", QStringLiteral("Cell Borders"));
    for (const char *name : {"rvActionTableCellLeftBorder1", "rvActionTableCellRightBorder1",
                             "rvActionTableCellTopBorder1", "rvActionTableCellBottomBorder1",
                             "rvActionTableCellAllBorders1", "rvActionTableCellNoBorders1"})
        borders->addAction(stock(name));

    QToolBar *fontBar = bar("tbFont", QStringLiteral("Font"));
    m_fontBox = new QFontComboBox(fontBar);
    m_fontBox->setObjectName(QStringLiteral("cmbFont"));
    m_fontBox->setEditable(true);
    // The default completer would finish the text while it is typed. In the size box a typed 1
    // would turn into 10.
    m_fontBox->setCompleter(nullptr);
    m_sizeBox = new QComboBox(fontBar);
    m_sizeBox->setObjectName(QStringLiteral("cmbFontSize"));
    m_sizeBox->setEditable(true);
    m_sizeBox->setCompleter(nullptr);
    for (int size : {5, 6, 7, 8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72})
        m_sizeBox->addItem(QString::number(size));
    m_previewButton = new QPushButton(QStringLiteral("预览模式"), fontBar);
    m_previewButton->setObjectName(QStringLiteral("Button3"));
    fontBar->addWidget(m_fontBox);
    fontBar->addWidget(m_sizeBox);
    fontBar->addWidget(m_previewButton);
    // Without this option m_zoomBox stays null, and zoomChanged then limits the zoom instead of
    // showing it.
    if (m_options.zoomBox) {
        m_zoomBox = new QComboBox(fontBar);
        m_zoomBox->setObjectName(QStringLiteral("cmbZoom"));
        m_zoomBox->addItems(kZoomEntries);
        fontBar->addWidget(m_zoomBox);
        connect(m_zoomBox, &QComboBox::activated, this, &DesignerFrame::chooseZoom);
    }
    // activated comes only from a user's pick, never from setCurrentIndex, so filling the boxes
    // from code does not start a change. returnPressed takes the text typed by hand.
    connect(m_fontBox, &QComboBox::activated, this, [this] { chooseFontName(m_fontBox->currentText()); });
    connect(m_fontBox->lineEdit(), &QLineEdit::returnPressed, this, [this] { chooseFontName(m_fontBox->currentText()); });
    connect(m_sizeBox, &QComboBox::activated, this, [this] { chooseFontSize(m_sizeBox->currentText()); });
    connect(m_sizeBox->lineEdit(), &QLineEdit::returnPressed, this, [this] { chooseFontSize(m_sizeBox->currentText()); });
    connect(m_previewButton, &QPushButton::clicked, this, &DesignerFrame::togglePreview);
}

void DesignerFrame::buildContextMenu()
{
    m_context = new QMenu(m_editor);
    m_context->setObjectName(QStringLiteral("PopupMenu1"));
    // Takes the menu as a parameter so that the submenu entries can be made the same way; run is
    // auto because each lambda has its own type.
    auto add = [this](QMenu *menu, const QString &caption, const char *name, auto run) {
        QAction *a = menu->addAction(caption, this, run);
        a->setObjectName(QString::fromLatin1(name));
        return a;
    };
    add(m_context, QStringLiteral("剪切(&X)"), "pmCut", [this] { m_emr.Cut(*m_editor); });
    add(m_context, QStringLiteral("复制(&C)"), "pmCopy", [this] { m_emr.Copy(*m_editor); });
    add(m_context, QStringLiteral("粘贴(&P)"), "pmPaste", [this] { m_emr.Paste(*m_editor); });
    if (m_options.alignmentSubmenu) {
        QMenu *text = m_context->addMenu(QStringLiteral("文本属性(&T)"));
        text->setObjectName(QStringLiteral("pmText"));
        add(text, QStringLiteral("居左(&L)"), "pmAlignLeft", [this] { m_emr.AlignLeft(*m_editor); });
        add(text, QStringLiteral("居中(&M)"), "pmAlignCenter", [this] { m_emr.AlignCenter(*m_editor); });
        add(text, QStringLiteral("居右(&R)"), "pmAlignRight", [this] { m_emr.AlignRight(*m_editor); });
        add(text, QStringLiteral("分散对齐(&C)"), "pmAlignJustify", [this] { m_emr.AlignJustify(*m_editor); });
        add(text, QStringLiteral("上标(&S)"), "pmSuperscript", [this] { stock("rvActionSuperscript1")->trigger(); });
        add(text, QStringLiteral("下标"), "pmSubscript", [this] { stock("rvActionSubscript1")->trigger(); });
    }
    add(m_context, QStringLiteral("符号(&S)"), "pmCharacter", [this] { m_emr.InsertCharacter(*m_editor); });
    add(m_context, QStringLiteral("增加缩进(&I)"), "pmIndentInc", [this] { m_emr.IndentInc(*m_editor); });
    add(m_context, QStringLiteral("减少缩进(&D)"), "pmIndentDec", [this] { m_emr.IndentDec(*m_editor); });
    m_context->addSeparator();
    add(m_context, QStringLiteral("插入关键字"), "pmInsertKey", [this] { m_elements.InsertElement(*m_editor); });
    add(m_context, QStringLiteral("编辑关键字"), "pmEditKey", [this] { m_elements.EditElementAtCaret(*m_editor); });
    add(m_context, QStringLiteral("删除关键字"), "pmClearKey", [this] { m_elements.ClearElementAtCaret(*m_editor); });
    // Style number 0 serves as the plain text style here.
    add(m_context, QStringLiteral("恢复为普通字体样式"), "pmPlainStyle", [this] { m_editor->applyTextStyle(0); });
    // The selected text becomes the name of the new element; with nothing selected the command
    // does nothing.
    add(m_context, QStringLiteral("快速编辑关键字"), "pmQuickKey", [this] {
        const QString text = m_editor->selectedText();
        if (!text.isEmpty())
            m_elements.InsertNamedElement(*m_editor, text);
    });
    add(m_context, QStringLiteral("两端对齐"), "pmJustify", [this] { m_emr.JustifyParagraph(*m_editor); });
    // Qt emits customContextMenuRequested only under this policy.
    m_editor->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_editor, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { m_context->popup(m_editor->mapToGlobal(at)); });
}

// Called back by the editor with a style number and a conversion code; returns the number of the
// style to use instead. It changes a copy, so other text in the same style keeps its look. With a
// chosen size of 12, a 10 point style leads to an equal 12 point style if the table has one,
// otherwise to a newly appended one. Returning styleNo unchanged means no conversion.
int DesignerFrame::convertStyle(int styleNo, int code)
{
    StyleTable *styles = m_editor->document()->styles();
    TextStyle style = styles->textStyle(styleNo);
    switch (code) {
    case 4:
        style.fontName = m_chosenFont;
        break;
    case 6:
        style.sizePt = m_chosenSize;
        break;
    // WidenedStyle already gives a style number, so this case skips the lookup at the end.
    case CEmr::JustifyConversion:
        return CEmr::WidenedStyle(*styles, styleNo);
    case 11:
        if (!m_options.protectConversion)
            return styleNo;
        // Both kinds of protection follow the one flag, so a conversion sets or clears them
        // together.
        style.protectModify = m_protect;
        style.protectDelete = m_protect;
        break;
    default:
        return styleNo;
    }
    return styles->findOrAppendTextStyle(style);
}

// Typing at a protected style first lifts the protection and then lets the key through, so the
// character arrives in text that can be changed. Backspace and Enter carry control characters,
// which are not printable, and leave the protection as it is.
bool DesignerFrame::eventFilter(QObject *watched, QEvent *event)
{
    // Only keys that type text: a navigation key must not unprotect the selection it extends.
    if (watched == m_editor && event->type() == QEvent::KeyPress
        && m_editor->document()->styles()->textStyle(m_editor->currentTextStyle()).protectModify) {
        const QString typed = static_cast<QKeyEvent *>(event)->text();
        if (!typed.isEmpty() && typed.at(0).isPrint()) {
            // Must be set before the conversion, which reads it. It stays false afterwards, so
            // whoever wants to protect text has to set it again.
            m_protect = false;
            m_editor->applyStyleConversion(11);
        }
    }
    return QObject::eventFilter(watched, event);
}

// Shows the font and size of the style at the caret. While m_syncing is set, chooseFontName and
// chooseFontSize return at once, so showing a style cannot apply it to the selection.
void DesignerFrame::styleChanged(int styleNo)
{
    const TextStyle &style = m_editor->document()->styles()->textStyle(styleNo);
    m_syncing = true;
    m_fontBox->setCurrentFont(QFont(style.fontName));
    // Set after the font, so that the box shows the exact name in the style even when that font is
    // not installed.
    m_fontBox->setEditText(style.fontName);
    m_sizeBox->setEditText(QString::number(style.sizePt));
    m_syncing = false;
}

// Fills the boxes without waiting for a change signal, which the host needs once it has loaded a
// document.
void DesignerFrame::showCaretStyle()
{
    styleChanged(m_editor->currentTextStyle());
}

// A name missing from the list is applied all the same; the beep only warns, and only once the
// host is visible.
void DesignerFrame::chooseFontName(const QString &name)
{
    if (m_syncing)
        return;
    const int entry = m_fontBox->findText(name);
    if (entry >= 0)
        m_fontBox->setCurrentIndex(entry);
    else if (m_host->isVisible())
        QApplication::beep();
    // The conversion reads m_chosenFont, so it has to be stored first.
    m_chosenFont = name;
    m_editor->applyStyleConversion(4);
    // Gives the keyboard back to the page, so that typing goes on there and not in the box.
    m_editor->setFocus();
}

void DesignerFrame::chooseFontSize(const QString &text)
{
    if (m_syncing)
        return;
    bool ok = false;
    const int size = text.trimmed().toInt(&ok);
    // Anything that is not a whole number above zero becomes 10: " 12 " gives 12, while "abc", "0"
    // and "10.5" all give 10.
    m_chosenSize = ok && size > 0 ? size : 10;
    m_editor->applyStyleConversion(6);
    m_editor->setFocus();
}

// Index 8 sets the full page, 7 the page width, and the others are read as percentages: index 3 is
// "100" and sets 100. A negative index means no entry and is ignored.
void DesignerFrame::chooseZoom(int index)
{
    if (m_syncing || index < 0)
        return;
    const int last = kZoomEntries.size() - 1;
    if (index == last)
        m_editor->setZoomMode(PageEditor::ZoomMode::FullPage);
    else if (index == last - 1)
        m_editor->setZoomMode(PageEditor::ZoomMode::PageWidth);
    else
        m_editor->setZoomPercent(kZoomEntries.at(index).toInt());
}

void DesignerFrame::zoomChanged()
{
    if (!m_zoomBox) {
        // With no box to choose from, the zoom is held at 100 or below. If the correction brings
        // another zoomChanged, the value is then 100 and the test ends the chain.
        if (m_editor->zoomPercent() > 100)
            m_editor->setZoomPercent(100);
        return;
    }
    m_syncing = true;
    const int last = kZoomEntries.size() - 1;
    switch (m_editor->zoomMode()) {
    case PageEditor::ZoomMode::FullPage:
        m_zoomBox->setCurrentIndex(last);
        break;
    case PageEditor::ZoomMode::PageWidth:
        m_zoomBox->setCurrentIndex(last - 1);
        break;
    case PageEditor::ZoomMode::Custom:
        // A percentage that is not in the list, such as 120, gives -1 from findText and leaves the
        // box without a selected entry.
        m_zoomBox->setCurrentIndex(m_zoomBox->findText(QString::number(m_editor->zoomPercent())));
        break;
    }
    m_syncing = false;
}

// The caption names the mode the next click leads to. It is worked out from the state before the
// switch, so it has to be set before TogglePreview: leaving the preview makes the button offer the
// preview again.
void DesignerFrame::togglePreview()
{
    m_previewButton->setText(m_editor->isPreview() ? QStringLiteral("预览模式") : QStringLiteral("编辑模式"));
    m_emr.TogglePreview(*m_editor);
}

// QSaveFile writes to a temporary file and puts it in place only on commit. If a write fails,
// commit returns false and a file already there keeps its content, so the result of write needs no
// check of its own.
bool DesignerFrame::saveRvf(const QString &file)
{
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    out.write(DocumentStream::save(*m_editor->document()));
    return out.commit();
}

// error must point to a string, since it is written without a test. When opening or loading fails,
// the function returns before the layout is rebuilt and the modified flag set.
bool DesignerFrame::openRvf(const QString &file, QString *error)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly)) {
        *error = in.errorString();
        return false;
    }
    if (!DocumentStream::load(*m_editor->document(), in.readAll(), error))
        return false;
    m_editor->reformat();
    // The content now comes from the file and not from the stored template, so closing has to ask
    // about it.
    m_editor->setModified(true);
    return true;
}

// Each call uses a new QPrinter, so settings made on it for one print are not carried over to the
// next.
void DesignerFrame::print()
{
    QPrinter printer(QPrinter::HighResolution);
    m_emr.Print(*m_editor, printer, true);
}

// The rulers go along so that they can follow the margins of the page.
void DesignerFrame::setDefaultMargins()
{
    m_emr.SetDefaultMargins(*m_editor, m_hRuler, m_vRuler);
}

// templateNo is handed on unread; the template designer leaves it empty when it edits a header or
// footer.
void DesignerFrame::pageSetup(const QString &templateNo)
{
    m_emr.PageSetup(*m_editor, m_hRuler, m_vRuler, templateNo);
}
