#include "pageeditor/editoractions.h"

#include "pageeditor/finddialog.h"
#include "pageeditor/model/itemproperty.h"
#include "pageeditor/model/pagedocument.h"
#include "pageeditor/pageeditor.h"
#include "pageeditor/pageprinter.h"
#include "pageeditor/paragraphdialog.h"
#include "pageeditor/model/styletable.h"
#include "pageeditor/symboldialog.h"
#include "pageeditor/tablesizedialog.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QColorDialog>
#include <QFontDialog>
#include <QInputDialog>
#include <QMenu>
#include <QMimeData>
#include <QTextBlock>
#include <QTextList>
#include <QTextTable>

namespace {
const double fontSizes[] = {5, 5.5, 6.5, 7.5, 8, 9, 10, 10.5, 11, 12, 14, 15, 16, 18, 20, 22, 24, 26, 28, 36, 42, 48, 72};
constexpr double indentStep = 24;
}

EditorActions::EditorActions(QObject *parent) : QObject(parent)
{
    auto ed = [this] { return m_editor.data(); };
    auto font = [this](const std::function<void(TextStyle &)> &change) {
        if (m_editor)
            m_editor->convertSelection(change);
        updateStates();
    };
    auto para = [this](const std::function<void(ParagraphStyle &)> &change) {
        if (m_editor)
            m_editor->convertParagraphs(change);
    };
    auto current = [this]() -> TextStyle {
        return m_editor ? m_editor->document()->styles()->textStyle(m_editor->currentTextStyle()) : TextStyle();
    };
    auto tableAt = [this]() -> QTextTable * { return m_editor ? m_editor->textCursor().currentTable() : nullptr; };

    add("rvActionUndo1", QStringLiteral("撤消"), [ed] { if (ed()) ed()->undo(); }, QKeySequence::Undo);
    add("rvActionRedo1", QStringLiteral("重做"), [ed] { if (ed()) ed()->redo(); }, QKeySequence::Redo);
    add("rvActionCut1", QStringLiteral("剪切"), [ed] { if (ed()) ed()->cut(); }, QKeySequence::Cut);
    add("rvActionCopy1", QStringLiteral("复制"), [ed] { if (ed()) ed()->copy(); }, QKeySequence::Copy);
    add("rvActionPaste1", QStringLiteral("粘贴"), [ed] { if (ed()) ed()->paste(); }, QKeySequence::Paste);
    add("rvActionPasteAsText1", QStringLiteral("粘贴为文本"), [ed] { if (ed()) ed()->pasteAsText(); });
    add("rvActionPasteSpecial1", QStringLiteral("选择性粘贴..."), [this] {
        if (!m_editor)
            return;
        const QMimeData *mime = QApplication::clipboard()->mimeData();
        QStringList kinds;
        if (mime && mime->hasFormat(QStringLiteral("application/x-emr-pageeditor")))
            kinds << QStringLiteral("病历文档格式");
        if (mime && mime->hasHtml())
            kinds << QStringLiteral("HTML 格式");
        if (mime && mime->hasText())
            kinds << QStringLiteral("无格式文本");
        if (kinds.isEmpty())
            return;
        bool ok = false;
        const QString kind = QInputDialog::getItem(m_editor, QStringLiteral("选择性粘贴"), QStringLiteral("粘贴为:"),
                                                   kinds, 0, false, &ok);
        if (!ok)
            return;
        if (kind == QStringLiteral("无格式文本"))
            m_editor->pasteAsText();
        else
            m_editor->paste();
    });
    add("rvActionSelectAll1", QStringLiteral("全选"), [ed] { if (ed()) ed()->selectAll(); }, QKeySequence::SelectAll);
    add("rvActionFind1", QStringLiteral("查找..."), [this] {
        if (!m_editor)
            return;
        FindDialog dialog(m_editor, false, m_editor);
        dialog.exec();
        m_lastFind = dialog.findText();
    }, QKeySequence::Find);
    add("rvActionFindNext1", QStringLiteral("查找下一个"), [this] {
        if (m_editor && !m_editor->find(m_lastFind))
            QApplication::beep();
    }, QKeySequence::FindNext);
    add("rvActionReplace1", QStringLiteral("替换..."), [this] {
        if (!m_editor)
            return;
        FindDialog dialog(m_editor, true, m_editor);
        dialog.exec();
        m_lastFind = dialog.findText();
    }, QKeySequence::Replace);
    add("rvActionCharCase1", QStringLiteral("更改大小写"), [this] { changeCase(); });
    add("rvActionInsertPageBreak1", QStringLiteral("插入分页符"), [ed] { if (ed()) ed()->insertPageBreak(); });
    add("rvActionRemovePageBreak1", QStringLiteral("删除分页符"), [ed] { if (ed()) ed()->removePageBreak(); });

    add("rvActionFonts1", QStringLiteral("字体..."), [this, current] {
        if (!m_editor)
            return;
        const TextStyle s = current();
        QFont f(s.fontName);
        f.setPointSizeF(s.sizePt);
        f.setBold(s.bold);
        f.setItalic(s.italic);
        f.setUnderline(s.underline);
        f.setStrikeOut(s.strikeOut);
        bool ok = false;
        const QFont chosen = QFontDialog::getFont(&ok, f, m_editor, QStringLiteral("字体"));
        if (!ok)
            return;
        m_editor->convertSelection([&](TextStyle &t) {
            t.fontName = chosen.family();
            t.sizePt = chosen.pointSizeF();
            t.bold = chosen.bold();
            t.italic = chosen.italic();
            t.underline = chosen.underline();
            t.strikeOut = chosen.strikeOut();
        });
    });
    add("rvActionFontEx1", QStringLiteral("字体(高级)..."), [this] { action("rvActionFonts1")->trigger(); });
    add("rvActionFontBold1", QStringLiteral("粗体"), [font, current] {
        const bool on = !current().bold;
        font([on](TextStyle &s) { s.bold = on; });
    }, QKeySequence::Bold, true);
    add("rvActionFontItalic1", QStringLiteral("斜体"), [font, current] {
        const bool on = !current().italic;
        font([on](TextStyle &s) { s.italic = on; });
    }, QKeySequence::Italic, true);
    add("rvActionFontUnderline1", QStringLiteral("下划线"), [font, current] {
        const bool on = !current().underline;
        font([on](TextStyle &s) { s.underline = on; });
    }, QKeySequence::Underline, true);
    add("rvActionFontStrikeout1", QStringLiteral("删除线"), [font, current] {
        const bool on = !current().strikeOut;
        font([on](TextStyle &s) { s.strikeOut = on; });
    }, {}, true);
    add("rvActionFontOverline1", QStringLiteral("上划线"), [font, current] {
        const bool on = !current().overline;
        font([on](TextStyle &s) { s.overline = on; });
    }, {}, true);
    add("rvActionFontAllCaps1", QStringLiteral("全部大写"), [font, current] {
        const bool on = !current().allCaps;
        font([on](TextStyle &s) { s.allCaps = on; });
    }, {}, true);
    add("rvActionSuperscript1", QStringLiteral("上标"), [font, current] {
        const bool on = current().position != TextStyle::VerticalPosition::Superscript;
        font([on](TextStyle &s) {
            s.position = on ? TextStyle::VerticalPosition::Superscript : TextStyle::VerticalPosition::Normal;
        });
    }, {}, true);
    add("rvActionSubscript1", QStringLiteral("下标"), [font, current] {
        const bool on = current().position != TextStyle::VerticalPosition::Subscript;
        font([on](TextStyle &s) {
            s.position = on ? TextStyle::VerticalPosition::Subscript : TextStyle::VerticalPosition::Normal;
        });
    }, {}, true);
    add("rvActionFontGrow1", QStringLiteral("增大字体"), [font] {
        font([](TextStyle &s) {
            for (double size : fontSizes)
                if (size > s.sizePt + 0.01) {
                    s.sizePt = size;
                    return;
                }
        });
    });
    add("rvActionFontShrink1", QStringLiteral("缩小字体"), [font] {
        font([](TextStyle &s) {
            for (int i = int(std::size(fontSizes)) - 1; i >= 0; --i)
                if (fontSizes[i] < s.sizePt - 0.01) {
                    s.sizePt = fontSizes[i];
                    return;
                }
        });
    });
    add("rvActionFontGrowOnePoint1", QStringLiteral("增大一磅"), [font] {
        font([](TextStyle &s) { s.sizePt = qMin(1638.0, s.sizePt + 1); });
    });
    add("rvActionFontShrinkOnePoint1", QStringLiteral("缩小一磅"), [font] {
        font([](TextStyle &s) { s.sizePt = qMax(1.0, s.sizePt - 1); });
    });
    add("rvActionFontColor1", QStringLiteral("文字颜色..."), [this, font, current] {
        const QColor c = QColorDialog::getColor(current().color, m_editor, QStringLiteral("文字颜色"));
        if (c.isValid())
            font([c](TextStyle &s) { s.color = c; });
    });
    add("rvActionFontBackColor1", QStringLiteral("文字背景色..."), [this, font, current] {
        const QColor c = QColorDialog::getColor(current().backColor, m_editor, QStringLiteral("文字背景色"));
        if (c.isValid())
            font([c](TextStyle &s) { s.backColor = c; });
    });

    add("rvActionAlignLeft1", QStringLiteral("左对齐"), [para] {
        para([](ParagraphStyle &p) { p.alignment = ParagraphStyle::Alignment::Left; });
    }, {}, true);
    add("rvActionAlignCenter", QStringLiteral("居中"), [para] {
        para([](ParagraphStyle &p) { p.alignment = ParagraphStyle::Alignment::Center; });
    }, {}, true);
    add("rvActionAlignRight1", QStringLiteral("右对齐"), [para] {
        para([](ParagraphStyle &p) { p.alignment = ParagraphStyle::Alignment::Right; });
    }, {}, true);
    add("rvActionAlignJustify1", QStringLiteral("分散对齐"), [para] {
        para([](ParagraphStyle &p) { p.alignment = ParagraphStyle::Alignment::Justify; });
    }, {}, true);
    add("rvActionIndentInc1", QStringLiteral("增加缩进"), [para] {
        para([](ParagraphStyle &p) { p.leftIndent += indentStep; });
    });
    add("rvActionIndentDec1", QStringLiteral("减少缩进"), [para] {
        para([](ParagraphStyle &p) { p.leftIndent = qMax(0.0, p.leftIndent - indentStep); });
    });
    add("rvActionLineSpacing1001", QStringLiteral("单倍行距"), [para] {
        para([](ParagraphStyle &p) { p.lineSpacingPercent = 100; });
    });
    add("rvActionLineSpacing1501", QStringLiteral("1.5 倍行距"), [para] {
        para([](ParagraphStyle &p) { p.lineSpacingPercent = 150; });
    });
    add("rvActionLineSpacing2001", QStringLiteral("2 倍行距"), [para] {
        para([](ParagraphStyle &p) { p.lineSpacingPercent = 200; });
    });
    add("rvActionParagraph1", QStringLiteral("段落..."), [this, para] {
        if (!m_editor)
            return;
        const int no = m_editor->textCursor().blockFormat().intProperty(ItemProperty::ParagraphNo);
        ParagraphDialog dialog(m_editor->document()->styles()->paragraphStyle(no), m_editor);
        if (dialog.exec() == QDialog::Accepted)
            para([&dialog](ParagraphStyle &p) { dialog.apply(p); });
    });
    add("rvActionParaBorder1", QStringLiteral("边框和底纹..."), [this, para] {
        if (!m_editor)
            return;
        bool ok = false;
        const double width = QInputDialog::getDouble(m_editor, QStringLiteral("边框和底纹"), QStringLiteral("边框宽度:"),
                                                     1, 0, 20, 1, &ok);
        if (ok)
            para([width](ParagraphStyle &p) {
                p.borderWidth = width;
                p.borderColor = Qt::black;
            });
    });
    add("rvActionParaColor1", QStringLiteral("段落背景色..."), [this, para] {
        const QColor c = QColorDialog::getColor(Qt::white, m_editor, QStringLiteral("段落背景色"));
        if (c.isValid())
            para([c](ParagraphStyle &p) { p.backColor = c; });
    });
    add("rvActionParaBullets1", QStringLiteral("项目符号"), [this] { toggleList(QTextListFormat::ListDisc); }, {}, true);
    add("rvActionParaNumbering1", QStringLiteral("编号"), [this] { toggleList(QTextListFormat::ListDecimal); }, {}, true);
    add("rvActionParaList1", QStringLiteral("项目符号和编号..."), [this] {
        if (!m_editor)
            return;
        const QStringList kinds{QStringLiteral("● 圆点"), QStringLiteral("○ 圆圈"), QStringLiteral("■ 方块"),
                                QStringLiteral("1. 数字"), QStringLiteral("a. 小写字母"), QStringLiteral("A. 大写字母"),
                                QStringLiteral("i. 小写罗马数字"), QStringLiteral("I. 大写罗马数字")};
        bool ok = false;
        const QString kind = QInputDialog::getItem(m_editor, QStringLiteral("项目符号和编号"), QStringLiteral("样式:"),
                                                   kinds, 0, false, &ok);
        if (ok)
            toggleList(-1 - int(kinds.indexOf(kind)), true);
    });
    add("rvActionWordWrap1", QStringLiteral("自动换行"), [this] {
        if (!m_editor || m_editor->isReadOnly())
            return;
        QTextCursor c = m_editor->textCursor();
        QTextBlockFormat f;
        f.setNonBreakableLines(!c.blockFormat().nonBreakableLines());
        c.mergeBlockFormat(f);
        updateStates();
    }, {}, true);

    add("rvActionInsertTable1", QStringLiteral("插入表格..."), [this] { insertTableDialog(); });
    add("rvActionInsertHLine1", QStringLiteral("水平线"), [this] {
        if (m_editor && !m_editor->isReadOnly()) {
            QTextCursor c = m_editor->textCursor();
            m_editor->document()->insertHorizontalLine(c);
            m_editor->setTextCursor(c);
        }
    });
    add("rvActionInsertSymbol1", QStringLiteral("符号..."), [this] {
        if (!m_editor)
            return;
        SymbolDialog dialog(m_editor);
        if (dialog.exec() == QDialog::Accepted && !dialog.symbol().isEmpty())
            m_editor->insertText(dialog.symbol());
    });
    add("rvActionTableInsertColLeft1", QStringLiteral("在左侧插入列"), [this, tableAt] {
        if (QTextTable *t = tableAt())
            t->insertColumns(t->cellAt(m_editor->textCursor()).column(), 1);
    });
    add("rvActionTableInsertColRight1", QStringLiteral("在右侧插入列"), [this, tableAt] {
        if (QTextTable *t = tableAt()) {
            const QTextTableCell cell = t->cellAt(m_editor->textCursor());
            t->insertColumns(cell.column() + cell.columnSpan(), 1);
        }
    });
    add("rvActionTableInsertRowsAbove1", QStringLiteral("在上方插入行"), [this, tableAt] {
        if (QTextTable *t = tableAt())
            t->insertRows(t->cellAt(m_editor->textCursor()).row(), 1);
    });
    add("rvActionTableInsertRowsBelow1", QStringLiteral("在下方插入行"), [this, tableAt] {
        if (QTextTable *t = tableAt()) {
            const QTextTableCell cell = t->cellAt(m_editor->textCursor());
            t->insertRows(cell.row() + cell.rowSpan(), 1);
        }
    });
    add("rvActionTableDeleteRows1", QStringLiteral("删除行"), [this] {
        QTextTable *t = nullptr;
        int r, c, rows, cols;
        if (selectedCells(&t, &r, &c, &rows, &cols) && !cellsLocked(t, r, 0, rows, t->columns()))
            t->removeRows(r, rows);
    });
    add("rvActionTableDeleteCols1", QStringLiteral("删除列"), [this] {
        QTextTable *t = nullptr;
        int r, c, rows, cols;
        if (selectedCells(&t, &r, &c, &rows, &cols) && !cellsLocked(t, 0, c, t->rows(), cols))
            t->removeColumns(c, cols);
    });
    add("rvActionTableDeleteTable1", QStringLiteral("删除表格"), [this, tableAt] {
        QTextTable *t = tableAt();
        if (t && !cellsLocked(t, 0, 0, t->rows(), t->columns())) {
            QTextCursor c = m_editor->textCursor();
            c.setPosition(t->firstPosition() - 1);
            c.setPosition(t->lastPosition() + 1, QTextCursor::KeepAnchor);
            c.removeSelectedText();
            m_editor->setTextCursor(c);
        }
    });
    auto selectCells = [this, tableAt](int which) {
        QTextTable *t = tableAt();
        if (!t)
            return;
        const QTextTableCell cell = t->cellAt(m_editor->textCursor());
        int r0 = 0, c0 = 0, r1 = t->rows() - 1, c1 = t->columns() - 1;
        if (which == 1) { c0 = cell.column(); c1 = cell.column() + cell.columnSpan() - 1; }
        if (which == 2) { r0 = cell.row(); r1 = cell.row() + cell.rowSpan() - 1; }
        if (which == 3) { r0 = r1 = cell.row(); c0 = c1 = cell.column(); }
        QTextCursor c = t->cellAt(r0, c0).firstCursorPosition();
        c.setPosition(t->cellAt(r1, c1).lastCursorPosition().position(), QTextCursor::KeepAnchor);
        m_editor->setTextCursor(c);
    };
    add("rvActionTableSelectTable1", QStringLiteral("选择表格"), [selectCells] { selectCells(0); });
    add("rvActionTableSelectCols1", QStringLiteral("选择列"), [selectCells] { selectCells(1); });
    add("rvActionTableSelectRows1", QStringLiteral("选择行"), [selectCells] { selectCells(2); });
    add("rvActionTableSelectCell1", QStringLiteral("选择单元格"), [selectCells] { selectCells(3); });
    add("rvActionTableCellVAlignTop1", QStringLiteral("顶端对齐"), [this] {
        changeCells([](QTextTableCellFormat &f) { f.setVerticalAlignment(QTextCharFormat::AlignTop); });
    });
    add("rvActionTableCellVAlignMiddle1", QStringLiteral("垂直居中"), [this] {
        changeCells([](QTextTableCellFormat &f) { f.setVerticalAlignment(QTextCharFormat::AlignMiddle); });
    });
    add("rvActionTableCellVAlignBottom1", QStringLiteral("底端对齐"), [this] {
        changeCells([](QTextTableCellFormat &f) { f.setVerticalAlignment(QTextCharFormat::AlignBottom); });
    });
    add("rvActionTableCellVAlignDefault1", QStringLiteral("默认对齐"), [this] {
        changeCells([](QTextTableCellFormat &f) { f.setVerticalAlignment(QTextCharFormat::AlignNormal); });
    });
    auto border = [this](int side) {
        changeCells([side](QTextTableCellFormat &f) {
            const bool known = f.hasProperty(QTextFormat::TableCellLeftBorder);
            double b[4] = {known ? f.leftBorder() : 1, known ? f.topBorder() : 1, known ? f.rightBorder() : 1,
                           known ? f.bottomBorder() : 1};
            if (side < 4)
                b[side] = b[side] > 0 ? 0 : 1;
            else
                for (double &v : b)
                    v = side == 4 ? 1 : 0;
            f.setLeftBorder(b[0]);
            f.setTopBorder(b[1]);
            f.setRightBorder(b[2]);
            f.setBottomBorder(b[3]);
            f.setBorderBrush(Qt::black);
        });
    };
    add("rvActionTableCellLeftBorder1", QStringLiteral("左边框"), [border] { border(0); });
    add("rvActionTableCellTopBorder1", QStringLiteral("上边框"), [border] { border(1); });
    add("rvActionTableCellRightBorder1", QStringLiteral("右边框"), [border] { border(2); });
    add("rvActionTableCellBottomBorder1", QStringLiteral("下边框"), [border] { border(3); });
    add("rvActionTableCellAllBorders1", QStringLiteral("所有边框"), [border] { border(4); });
    add("rvActionTableCellNoBorders1", QStringLiteral("无边框"), [border] { border(5); });
    add("rvActionTableMergeCells1", QStringLiteral("合并单元格"), [this, tableAt] {
        if (QTextTable *t = tableAt())
            t->mergeCells(m_editor->textCursor());
    });
    add("rvActionTableSplitCells1", QStringLiteral("拆分单元格..."), [this, tableAt] {
        QTextTable *t = tableAt();
        if (!t)
            return;
        const QTextTableCell cell = t->cellAt(m_editor->textCursor());
        if (cell.rowSpan() == 1 && cell.columnSpan() == 1)
            return;
        TableSizeDialog dialog(QStringLiteral("拆分单元格"), cell.rowSpan(), cell.columnSpan(), m_editor);
        if (dialog.exec() == QDialog::Accepted)
            t->splitCell(cell.row(), cell.column(), qMin(dialog.rows(), cell.rowSpan()),
                         qMin(dialog.columns(), cell.columnSpan()));
    });
    add("rvActionTableGrid1", QStringLiteral("显示网格线"), [this] {
        if (m_editor)
            m_editor->setShowTableGrid(!m_editor->showTableGrid());
        updateStates();
    }, {}, true);
    add("rvActionTableProperties1", QStringLiteral("表格属性..."), [this, tableAt] {
        QTextTable *t = tableAt();
        if (!t)
            return;
        bool ok = false;
        const double width = QInputDialog::getDouble(m_editor, QStringLiteral("表格属性"), QStringLiteral("边框宽度:"),
                                                     t->format().border(), 0, 20, 1, &ok);
        if (ok) {
            QTextTableFormat f = t->format();
            f.setBorder(width);
            t->setFormat(f);
        }
    });

    add("rvActionBackground1", QStringLiteral("背景..."), [this] {
        if (!m_editor)
            return;
        const QColor c = QColorDialog::getColor(m_editor->document()->background(), m_editor, QStringLiteral("背景"));
        if (c.isValid())
            m_editor->document()->setBackground(c);
    });
    add("rvActionColor1", QStringLiteral("背景颜色..."), [this] { action("rvActionBackground1")->trigger(); });
    add("rvActionFillColor1", QStringLiteral("填充颜色..."), [this, tableAt] {
        if (!m_editor)
            return;
        const QColor c = QColorDialog::getColor(Qt::white, m_editor, QStringLiteral("填充颜色"));
        if (!c.isValid())
            return;
        if (tableAt())
            changeCells([c](QTextTableCellFormat &f) { f.setBackground(c); });
        else
            m_editor->convertParagraphs([c](ParagraphStyle &p) { p.backColor = c; });
    });
    add("rvActionItemProperties1", QStringLiteral("对象属性..."), [this] {
        if (!m_editor || m_editor->isReadOnly())
            return;
        DocumentItem item = m_editor->caretItem();
        if (!item.isPicture())
            return;
        const QStringList aligns{QStringLiteral("基线"), QStringLiteral("居中"), QStringLiteral("顶端"),
                                 QStringLiteral("底端"), QStringLiteral("行中部")};
        bool ok = false;
        const QString chosen = QInputDialog::getItem(m_editor, QStringLiteral("对象属性"), QStringLiteral("垂直对齐:"),
                                                     aligns, int(item.pictureAlign()), false, &ok);
        if (ok)
            item.setPicture(item.picture(), item.pictureName(), PictureAlign(aligns.indexOf(chosen)));
    });
    add("srvActionPreview1", QStringLiteral("打印预览"), [this] {
        if (m_editor)
            PagePrinter::preview(*m_editor, m_editor);
    });
}

QAction *EditorActions::add(const char *name, const QString &text, const std::function<void()> &run,
                            const QKeySequence &shortcut, bool checkable)
{
    auto *a = new QAction(text, this);
    a->setObjectName(QString::fromLatin1(name));
    a->setCheckable(checkable);
    if (!shortcut.isEmpty()) {
        a->setShortcut(shortcut);
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    }
    connect(a, &QAction::triggered, this, [this, run] {
        if (m_editor)
            run();
        updateStates();
    });
    m_actions.insert(a->objectName(), a);
    m_ordered << a;
    return a;
}

QAction *EditorActions::action(const QString &objectName) const
{
    return m_actions.value(objectName);
}

void EditorActions::setEditor(PageEditor *editor)
{
    // The shortcuts work while the editor (or its viewport) has the focus, wherever it is hosted.
    if (m_editor) {
        disconnect(m_editor, nullptr, this, nullptr);
        for (QAction *a : qAsConst(m_ordered))
            m_editor->removeAction(a);
    }
    m_editor = editor;
    if (editor) {
        for (QAction *a : qAsConst(m_ordered))
            if (!a->shortcut().isEmpty())
                editor->addAction(a);
        connect(editor, &PageEditor::caretMoved, this, &EditorActions::updateStates);
        connect(editor, &PageEditor::currentTextStyleChanged, this, &EditorActions::updateStates);
        connect(editor, &PageEditor::readOnlyChanged, this, &EditorActions::updateStates);
        connect(editor, &PageEditor::tableGridChanged, this, &EditorActions::updateStates);
    }
    updateStates();
}

void EditorActions::applyFontName(const QString &name)
{
    if (m_editor && !name.isEmpty())
        m_editor->convertSelection([&name](TextStyle &s) { s.fontName = name; });
    updateStates();
}

void EditorActions::applyFontSize(double points)
{
    if (m_editor && points >= 1 && points <= 1638)
        m_editor->convertSelection([points](TextStyle &s) { s.sizePt = points; });
    updateStates();
}

void EditorActions::updateStates()
{
    if (!m_editor)
        return;
    const TextStyle &s = m_editor->document()->styles()->textStyle(m_editor->currentTextStyle());
    const QTextCursor c = m_editor->textCursor();
    const ParagraphStyle &p =
        m_editor->document()->styles()->paragraphStyle(c.blockFormat().intProperty(ItemProperty::ParagraphNo));
    auto check = [this](const char *name, bool on) {
        if (QAction *a = action(QString::fromLatin1(name)))
            a->setChecked(on);
    };
    check("rvActionFontBold1", s.bold);
    check("rvActionFontItalic1", s.italic);
    check("rvActionFontUnderline1", s.underline);
    check("rvActionFontStrikeout1", s.strikeOut);
    check("rvActionFontOverline1", s.overline);
    check("rvActionFontAllCaps1", s.allCaps);
    check("rvActionSuperscript1", s.position == TextStyle::VerticalPosition::Superscript);
    check("rvActionSubscript1", s.position == TextStyle::VerticalPosition::Subscript);
    check("rvActionAlignLeft1", p.alignment == ParagraphStyle::Alignment::Left);
    check("rvActionAlignCenter", p.alignment == ParagraphStyle::Alignment::Center);
    check("rvActionAlignRight1", p.alignment == ParagraphStyle::Alignment::Right);
    check("rvActionAlignJustify1", p.alignment == ParagraphStyle::Alignment::Justify);
    QTextList *list = c.currentList();
    check("rvActionParaBullets1", list && list->format().style() >= QTextListFormat::ListSquare);
    check("rvActionParaNumbering1", list && list->format().style() < QTextListFormat::ListSquare);
    check("rvActionWordWrap1", !c.blockFormat().nonBreakableLines());
    check("rvActionTableGrid1", m_editor->showTableGrid());
    const bool editable = !m_editor->isReadOnly();
    const bool inTable = c.currentTable() != nullptr;
    for (QAction *a : m_ordered) {
        const QString name = a->objectName();
        const bool changes = !(name.startsWith(QLatin1String("rvActionCopy")) || name.startsWith(QLatin1String("rvActionFind"))
                               || name.startsWith(QLatin1String("rvActionSelect")) || name == QLatin1String("srvActionPreview1")
                               || name.startsWith(QLatin1String("rvActionTableSelect"))
                               || name == QLatin1String("rvActionTableGrid1"));
        bool enabled = editable || !changes;
        if (name.startsWith(QLatin1String("rvActionTable")) && name != QLatin1String("rvActionTableGrid1"))
            enabled = enabled && inTable;
        a->setEnabled(enabled);
    }
}

bool EditorActions::cellsLocked(QTextTable *table, int row, int column, int rows, int columns) const
{
    bool locked = m_editor->isReadOnly();
    for (int r = row; r < row + rows && !locked; ++r)
        for (int c = column; c < column + columns && !locked; ++c) {
            const QTextTableCell cell = table->cellAt(r, c);
            QTextCursor range = cell.firstCursorPosition();
            range.setPosition(cell.lastPosition(), QTextCursor::KeepAnchor);
            locked = m_editor->document()->rangeIsProtected(range);
        }
    if (locked)
        QApplication::beep();
    return locked;
}

bool EditorActions::selectedCells(QTextTable **table, int *row, int *column, int *rows, int *columns) const
{
    if (!m_editor)
        return false;
    const QTextCursor c = m_editor->textCursor();
    QTextTable *t = c.currentTable();
    if (!t)
        return false;
    *table = t;
    if (c.hasComplexSelection()) {
        c.selectedTableCells(row, rows, column, columns);
    } else {
        const QTextTableCell cell = t->cellAt(c);
        *row = cell.row();
        *column = cell.column();
        *rows = cell.rowSpan();
        *columns = cell.columnSpan();
    }
    return true;
}

void EditorActions::changeCells(const std::function<void(QTextTableCellFormat &)> &change)
{
    QTextTable *t = nullptr;
    int r, c, rows, cols;
    if (!selectedCells(&t, &r, &c, &rows, &cols) || m_editor->isReadOnly())
        return;
    QTextCursor edit = m_editor->textCursor();
    edit.beginEditBlock();
    for (int i = r; i < r + rows; ++i)
        for (int j = c; j < c + cols; ++j) {
            QTextTableCell cell = t->cellAt(i, j);
            if (cell.row() != i || cell.column() != j)
                continue;
            QTextTableCellFormat f = cell.format().toTableCellFormat();
            change(f);
            cell.setFormat(f);
        }
    edit.endEditBlock();
}

void EditorActions::toggleList(int style, bool chosen)
{
    if (!m_editor || m_editor->isReadOnly())
        return;
    QTextCursor c = m_editor->textCursor();
    QTextList *list = c.currentList();
    const bool bullet = style == QTextListFormat::ListDisc;
    if (list && chosen) {
        QTextListFormat f = list->format();
        f.setStyle(QTextListFormat::Style(style));
        list->setFormat(f);
        return;
    }
    c.beginEditBlock();
    if (list && (list->format().style() >= QTextListFormat::ListSquare) == bullet) {
        for (QTextBlock b = m_editor->activeDocument()->findBlock(c.selectionStart());
             b.isValid() && b.position() <= c.selectionEnd(); b = b.next())
            if (b.textList())
                b.textList()->remove(b);
        QTextBlockFormat f = c.blockFormat();
        f.setIndent(0);
        c.setBlockFormat(f);
    } else {
        QTextListFormat f;
        f.setStyle(QTextListFormat::Style(style));
        c.createList(f);
    }
    c.endEditBlock();
    m_editor->setTextCursor(c);
}

void EditorActions::changeCase()
{
    if (!m_editor || m_editor->isReadOnly() || !m_editor->hasSelection())
        return;
    QTextCursor sel = m_editor->textCursor();
    const QString text = sel.selectedText();
    const bool toUpper = text != text.toUpper();
    const int start = sel.selectionStart();
    const int end = sel.selectionEnd();
    sel.beginEditBlock();
    for (int pos = start; pos < end; ++pos) {
        QTextCursor one(m_editor->activeDocument());
        one.setPosition(pos);
        one.setPosition(pos + 1, QTextCursor::KeepAnchor);
        const QString ch = one.selectedText();
        const QString changed = toUpper ? ch.toUpper() : ch.toLower();
        if (changed != ch && changed.size() == 1)
            one.insertText(changed, one.charFormat());
    }
    sel.endEditBlock();
    QTextCursor keep(m_editor->activeDocument());
    keep.setPosition(start);
    keep.setPosition(end, QTextCursor::KeepAnchor);
    m_editor->setTextCursor(keep);
}

void EditorActions::insertTableDialog()
{
    if (!m_editor || m_editor->isReadOnly())
        return;
    TableSizeDialog dialog(QStringLiteral("插入表格"), 2, 3, m_editor);
    if (dialog.exec() == QDialog::Accepted)
        m_editor->insertTable(dialog.rows(), dialog.columns());
}

QMenu *EditorActions::fontMenu(QWidget *parent) const
{
    auto *menu = new QMenu(QStringLiteral("字体"), parent);
    menu->addAction(action("rvActionFonts1"));
    menu->addAction(action("rvActionFontEx1"));
    QMenu *style = menu->addMenu(QStringLiteral("样式"));
    for (const char *n : {"rvActionFontBold1", "rvActionFontItalic1", "rvActionFontUnderline1", "rvActionFontStrikeout1"})
        style->addAction(action(QString::fromLatin1(n)));
    QMenu *size = menu->addMenu(QStringLiteral("大小"));
    for (const char *n : {"rvActionFontShrink1", "rvActionFontGrow1", "rvActionFontShrinkOnePoint1", "rvActionFontGrowOnePoint1"})
        size->addAction(action(QString::fromLatin1(n)));
    menu->addAction(action("rvActionFontColor1"));
    menu->addAction(action("rvActionFontBackColor1"));
    return menu;
}

QMenu *EditorActions::paragraphMenu(QWidget *parent) const
{
    auto *menu = new QMenu(QStringLiteral("段落"), parent);
    for (const char *n : {"rvActionParagraph1", "rvActionParaBorder1", "rvActionAlignLeft1", "rvActionAlignCenter",
                          "rvActionAlignRight1", "rvActionAlignJustify1", "rvActionParaList1", "rvActionParaBullets1",
                          "rvActionParaNumbering1", "rvActionIndentDec1", "rvActionIndentInc1",
                          "rvActionLineSpacing1001", "rvActionLineSpacing1501", "rvActionLineSpacing2001",
                          "rvActionParaColor1"})
        menu->addAction(action(QString::fromLatin1(n)));
    return menu;
}

QMenu *EditorActions::tableMenu(QWidget *parent) const
{
    auto *menu = new QMenu(QStringLiteral("表格"), parent);
    auto addAll = [this](QMenu *m, std::initializer_list<const char *> names) {
        for (const char *n : names)
            m->addAction(action(QString::fromLatin1(n)));
    };
    addAll(menu, {"rvActionInsertTable1", "rvActionTableInsertColLeft1", "rvActionTableInsertColRight1",
                  "rvActionTableInsertRowsAbove1", "rvActionTableInsertRowsBelow1", "rvActionTableDeleteRows1",
                  "rvActionTableDeleteCols1", "rvActionTableDeleteTable1"});
    addAll(menu->addMenu(QStringLiteral("选择")), {"rvActionTableSelectTable1", "rvActionTableSelectCols1",
                                                    "rvActionTableSelectRows1", "rvActionTableSelectCell1"});
    addAll(menu->addMenu(QStringLiteral("排列单元格内容")),
           {"rvActionTableCellVAlignTop1", "rvActionTableCellVAlignMiddle1", "rvActionTableCellVAlignBottom1",
            "rvActionTableCellVAlignDefault1"});
    addAll(menu->addMenu(QStringLiteral("单元格边框")),
           {"rvActionTableCellLeftBorder1", "rvActionTableCellTopBorder1", "rvActionTableCellRightBorder1",
            "rvActionTableCellBottomBorder1", "rvActionTableCellAllBorders1", "rvActionTableCellNoBorders1"});
    addAll(menu, {"rvActionTableSplitCells1", "rvActionTableMergeCells1", "rvActionTableGrid1",
                  "rvActionTableProperties1"});
    return menu;
}

QMenu *EditorActions::editMenu(QWidget *parent) const
{
    auto *menu = new QMenu(QStringLiteral("编辑"), parent);
    for (const char *n : {"rvActionUndo1", "rvActionRedo1", "rvActionCut1", "rvActionCopy1", "rvActionPaste1",
                          "rvActionPasteSpecial1", "rvActionPasteAsText1", "rvActionFind1", "rvActionFindNext1",
                          "rvActionReplace1", "rvActionCharCase1", "rvActionInsertPageBreak1",
                          "rvActionRemovePageBreak1", "rvActionSelectAll1"})
        menu->addAction(action(QString::fromLatin1(n)));
    return menu;
}
