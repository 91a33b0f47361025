/*
 * Puts a page editor into a main window with rulers, menus and toolbars and fills it with a sample
 * record. User commands go to the editor mostly through the shared EditorActions object, while the
 * editor's signals come back to refresh the status line and the font, size and zoom boxes. Signals
 * of those boxes are blocked while they are refreshed, so that a display update is not taken for a
 * user's choice. The constructor's order matters: the actions come before the menus and toolbars
 * that fetch them, and the boxes and status label before the slots that write to them.
 */
#include "pageeditor/demo/demowindow.h"

#include "pageeditor/editoractions.h"
#include "pageeditor/model/pagedocument.h"
#include "pageeditor/pageeditor.h"
#include "pageeditor/pageprinter.h"
#include "pageeditor/pageruler.h"
#include "pageeditor/demo/samplerecord.h"
#include "pageeditor/model/styletable.h"

#include <QAction>
#include <QComboBox>
#include <QFontComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>
#include <QStatusBar>
#include <QToolBar>

DemoWindow::DemoWindow(QWidget *parent) : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("病历编辑 - 入院记录"));
    m_editor = new PageEditor(this);
    m_editor->setObjectName(QStringLiteral("SRichViewEdit1"));
    auto *central = new QWidget(this);
    auto *grid = new QGridLayout(central);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    auto *horizontal = new PageRuler(Qt::Horizontal, central);
    horizontal->setObjectName(QStringLiteral("SclRVRuler1"));
    auto *vertical = new PageRuler(Qt::Vertical, central);
    vertical->setObjectName(QStringLiteral("SclRVRuler2"));
    // Cell 0,0 stays empty, so the top ruler begins where the editor does and not above the left
    // ruler.
    grid->addWidget(horizontal, 0, 1);
    grid->addWidget(vertical, 1, 0);
    grid->addWidget(m_editor, 1, 1);
    horizontal->setEditor(m_editor);
    vertical->setEditor(m_editor);
    setCentralWidget(central);
    m_actions = new EditorActions(this);
    m_actions->setEditor(m_editor);
    // The sample is loaded before any editor signal is connected to this window; updateStatus and
    // showTextStyle would otherwise run without their label and boxes.
    buildSampleRecord(*m_editor->document());
    // A new cursor on the body area puts the caret at the start of the body text.
    m_editor->setTextCursor(QTextCursor(m_editor->document()->area(EditorArea::Body)));
    buildMenus();
    buildToolBars();
    m_status = new QLabel(this);
    statusBar()->addWidget(m_status);
    connect(m_editor, &PageEditor::caretMoved, this, &DemoWindow::updateStatus);
    connect(m_editor, &PageEditor::pagePaint, this, &DemoWindow::paintPageNumber);
    connect(m_editor, &PageEditor::currentTextStyleChanged, this, &DemoWindow::showTextStyle);
    // The signal reports only later changes, so the boxes get their first values by this direct
    // call. It needs m_font and m_size, which buildToolBars has created.
    showTextStyle(m_editor->currentTextStyle());
    connect(m_editor, &PageEditor::zoomChanged, this, [this](int percent) {
        // Without the block, selecting an entry would run the zoom box's handler and set the zoom
        // again. A percentage not in the list, such as 110, makes findText return -1, which
        // empties the box; the handler would read that as a zoom of 0.
        const QSignalBlocker block(m_zoom);
        // In the page-width and full-page modes the box goes on showing the mode's name, and only
        // the status line shows the resulting percentage.
        if (m_editor->zoomMode() == PageEditor::ZoomMode::Custom)
            m_zoom->setCurrentIndex(m_zoom->findText(QString::number(percent)));
        updateStatus();
    });
    updateStatus();
}

void DemoWindow::paintPageNumber(QPainter *painter, int pageNo, const QRectF &pageRect, bool before)
{
    // The slot is called with before either set or not; drawing in only one of the two cases keeps
    // the number from being painted twice.
    if (before)
        return;
    const QString text = QStringLiteral("共 %1 页   第 %2 页").arg(m_editor->pageCount()).arg(m_editor->displayPageNumber(pageNo));
    QFont font(QStringLiteral("宋体"));
    font.setPointSizeF(9);
    painter->setFont(font);
    painter->setPen(Qt::black);
    // The text starts 4 pixels below the footer line, which is measured upwards from the page's
    // bottom edge in the document's own page setup.
    const double y = pageRect.bottom() - PageSetup::mmToPixels(m_editor->document()->pageSetup().footerMm) + 4;
    painter->drawText(QRectF(pageRect.left(), y, pageRect.width(), 16), Qt::AlignHCenter | Qt::AlignTop, text);
}

void DemoWindow::showTextStyle(int styleNo)
{
    const TextStyle &s = m_editor->document()->styles()->textStyle(styleNo);
    const QSignalBlocker a(m_font), b(m_size);
    // Both boxes are editable, so a font or size missing from their lists, such as 10.5, is still
    // shown as text.
    m_font->setCurrentText(s.fontName);
    m_size->setCurrentText(QString::number(s.sizePt));
}

void DemoWindow::updateStatus()
{
    m_status->setText(QStringLiteral("第 %1 页 / 共 %2 页    缩放 %3%")
                          .arg(m_editor->currentPage())
                          .arg(m_editor->pageCount())
                          .arg(m_editor->zoomPercent()));
}

// Entries are fetched from m_actions by name, so a name here must be spelled exactly as it is
// registered there. The edit, font, paragraph and table menus come ready-made from the same
// object.
void DemoWindow::buildMenus()
{
    QMenu *file = menuBar()->addMenu(QStringLiteral("文件"));
    file->addAction(m_actions->action(QStringLiteral("srvActionPreview1")));
    QAction *quit = file->addAction(QStringLiteral("退出"));
    connect(quit, &QAction::triggered, this, &QWidget::close);
    menuBar()->addMenu(m_actions->editMenu(this));
    menuBar()->addMenu(m_actions->fontMenu(this));
    menuBar()->addMenu(m_actions->paragraphMenu(this));
    QMenu *insert = menuBar()->addMenu(QStringLiteral("插入"));
    for (const char *n : {"rvActionInsertTable1", "rvActionInsertHLine1", "rvActionInsertSymbol1"})
        insert->addAction(m_actions->action(QString::fromLatin1(n)));
    QAction *header = insert->addAction(QStringLiteral("页眉"));
    connect(header, &QAction::triggered, this, [this] { m_editor->setActiveArea(EditorArea::Header); });
    QAction *footer = insert->addAction(QStringLiteral("页脚"));
    connect(footer, &QAction::triggered, this, [this] { m_editor->setActiveArea(EditorArea::Footer); });
    menuBar()->addMenu(m_actions->tableMenu(this));
}

// Creates m_font, m_size and m_zoom, which the constructor's later connections use, so it must run
// before them.
void DemoWindow::buildToolBars()
{
    QToolBar *main = addToolBar(QStringLiteral("Main"));
    main->setObjectName(QStringLiteral("AdvToolBar1"));
    main->setToolButtonStyle(Qt::ToolButtonTextOnly);
    for (const char *n : {"rvActionUndo1", "rvActionRedo1", "rvActionCut1", "rvActionCopy1", "rvActionPaste1",
                          "rvActionFind1", "rvActionInsertTable1", "srvActionPreview1"})
        main->addAction(m_actions->action(QString::fromLatin1(n)));
    QToolBar *fonts = addToolBar(QStringLiteral("Font"));
    fonts->setObjectName(QStringLiteral("AdvToolBar3"));
    m_font = new QComboBox(this);
    m_font->setObjectName(QStringLiteral("cmbFont"));
    m_font->setEditable(true);
    m_font->addItems({QStringLiteral("宋体"), QStringLiteral("黑体"), QStringLiteral("楷体"), QStringLiteral("Arial")});
    m_font->setMinimumWidth(110);
    m_size = new QComboBox(this);
    m_size->setObjectName(QStringLiteral("cmbFontSize"));
    m_size->setMinimumWidth(64);
    m_size->setEditable(true);
    for (int s : {8, 9, 10, 11, 12, 14, 16, 18, 20, 24, 28, 36})
        m_size->addItem(QString::number(s));
    m_zoom = new QComboBox(this);
    m_zoom->setObjectName(QStringLiteral("cmbZoom"));
    // The handler below knows the last two entries by their distance from the end, so new
    // percentages belong before them. The numbers carry no percent sign because they are parsed
    // with toInt and searched for by plain number.
    m_zoom->addItems({"25", "50", "75", "100", "150", "200", "500", QStringLiteral("页宽"), QStringLiteral("满屏")});
    // Chosen before the handler is connected, so building the box does not touch the editor's
    // zoom.
    m_zoom->setCurrentText(QStringLiteral("100"));
    m_zoom->setMinimumWidth(72);
    fonts->addWidget(m_font);
    fonts->addWidget(m_size);
    fonts->addWidget(m_zoom);
    connect(m_font, &QComboBox::textActivated, m_actions, &EditorActions::applyFontName);
    // Typed text can be anything; what is not a number is applied as size 10. textActivated comes
    // only from the user, not from showTextStyle.
    connect(m_size, &QComboBox::textActivated, this, [this](const QString &t) {
        bool ok = false;
        const double size = t.toDouble(&ok);
        m_actions->applyFontSize(ok ? size : 10);
    });
    // This signal also fires when code changes the index, which is why the zoomChanged slot blocks
    // it. Of the nine entries, index 8 is full page, 7 is page width, and 5, for example, sets 200
    // percent.
    connect(m_zoom, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index == m_zoom->count() - 1)
            m_editor->setZoomMode(PageEditor::ZoomMode::FullPage);
        else if (index == m_zoom->count() - 2)
            m_editor->setZoomMode(PageEditor::ZoomMode::PageWidth);
        else
            m_editor->setZoomPercent(m_zoom->itemText(index).toInt());
        updateStatus();
    });
    // Puts the formatting bar on a row of its own below the first two bars.
    addToolBarBreak();
    QToolBar *format = addToolBar(QStringLiteral("Formatting"));
    format->setObjectName(QStringLiteral("AdvToolBar2"));
    format->setToolButtonStyle(Qt::ToolButtonTextOnly);
    for (const char *n : {"rvActionFontBold1", "rvActionFontItalic1", "rvActionFontUnderline1", "rvActionSuperscript1",
                          "rvActionSubscript1", "rvActionAlignLeft1", "rvActionAlignCenter", "rvActionAlignRight1",
                          "rvActionAlignJustify1", "rvActionParaBullets1", "rvActionParaNumbering1",
                          "rvActionIndentDec1", "rvActionIndentInc1", "rvActionTableMergeCells1"})
        format->addAction(m_actions->action(QString::fromLatin1(n)));
}
