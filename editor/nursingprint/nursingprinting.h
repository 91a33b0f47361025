#pragma once

#include "core/datamodule/documentcontext.h"
#include "editor/nursingprint/continuationline.h"

#include <QObject>
#include <QPrinter>
#include <functional>

class PageEditor;
class QAction;
class QMenu;
class QPainter;
class QRectF;
class QWidget;

// Page labels, the continuation line and the two prints of the nursing record editor, hosted on
// its page editor. The host puts the menu items where its menus want them, tells the component
// the page-number style of each record it opens and reads it back when it saves. The component
// connects to the editor's page paint and caret, filters its keys and owns its print clip.
class NursingPrinting : public QObject {
    Q_OBJECT
public:
    // `host` is the form: it parents the hidden print copy and the print dialogs.
    // Prints with the context's print settings.
    NursingPrinting(PageEditor &editor, QWidget &host, const DocumentContext &context);
    ~NursingPrinting() override;

    // "是否显示页数" with its style items "<共 页 第 页>" and "<第 页>", each a check item of its own.
    QAction *N44 = nullptr;
    QAction *N11 = nullptr;
    QAction *N12 = nullptr;
    // "调整续打线" / "返回编辑", "续打印病历" and "打    印".
    QAction *N43 = nullptr;
    QAction *N42 = nullptr;
    QAction *N28 = nullptr;
    // N44 followed by its two style items.
    void AddPageNumberItems(QMenu &menu);
    // N28, N43 and N42.
    void AddPrintItems(QMenu &menu);

    // Without page-number styles (the record view and the older nurse station copy) every page shows
    // "第 P 页" while "是否显示页数" is checked, the style items are hidden and "打    印" prints the
    // visible editor itself.
    void SetPageNumberStyles(bool styles);
    bool HasPageNumberStyles() const { return m_pageNumberStyles; }

    // A new record from a template of page-number style `sort`: page numbers are always on.
    void ShowTemplateStyle(int sort);
    // An opened record's stored style (`GKBZ`) and "是否显示页数" (`showPageNo`).
    void ShowRecordStyle(int style, bool showPageNo);
    bool ShowPageNo() const;
    void SetShowPageNo(bool checked);
    bool PageNumbersOn() const { return m_pageNumbers; }
    // The style a save stores: 0 while page numbers are off.
    int PageNumberStyle() const { return m_pageNumbers ? m_style : 0; }

    // Opening a record ends adjusting; a new record also puts the line back at the top.
    void RecordOpened(bool newRecord);
    bool IsAdjusting() const { return m_line.IsAdjusting(); }
    bool IsContinuationPrinting() const { return m_continuationPrinting; }
    double LinePosition() const { return m_line.Position(); }

    void N11Click();
    void N12Click();
    void N44Click();
    void N43Click();
    void N42Click();
    void N28Click();

    // Every paint of the visible editor enables "保存" exactly while it holds unsaved changes.
    void setSaveEnabler(std::function<void(bool enabled)> enable) { m_saveEnabler = std::move(enable); }
    // "返回编辑" gives the editor back the open record's edit state; without a restorer the
    // read-only state it had before adjusting.
    void setEditStateRestorer(std::function<void()> restore) { m_editStateRestorer = std::move(restore); }
    // Whether the admission is discharged, asked before "打    印".
    void setDischargeTest(std::function<bool()> discharged) { m_dischargeTest = std::move(discharged); }
    // Gives the hidden print copy what the host gives its editor (text-run painter, hints).
    void setPrintCopySetUp(const std::function<void(PageEditor &copy)> &setUp);

    // The hidden editor "打    印" prints from, and the printers of the two editors.
    PageEditor &PrintCopy() { return *m_copy; }
    QPrinter &Printer() { return m_printer; }
    QPrinter &CopyPrinter() { return m_copyPrinter; }

    // The page-paint hook of both editors, after their content.
    void SRichViewEdit1PaintPage(PageEditor &editor, QPainter &painter, int pageNo, const QRectF &pageRect,
                                 bool printing);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QAction *checkItem(const char *name, const QString &caption, void (NursingPrinting::*handler)());
    QAction *item(const char *name, const QString &caption, void (NursingPrinting::*handler)());
    void setStyle(int style);
    void leaveAdjusting();
    void repaint();

    PageEditor &m_editor;
    QWidget &m_host;
    const DocumentContext m_context;
    PageEditor *m_copy = nullptr;
    QPrinter m_printer{QPrinter::HighResolution};
    QPrinter m_copyPrinter{QPrinter::HighResolution};
    ContinuationLine m_line;
    bool m_pageNumberStyles = true;
    bool m_pageNumbers = false;
    int m_style = 0;
    bool m_continuationPrinting = false;
    int m_linePage = 0;
    bool m_readOnlyBeforeAdjusting = false;
    std::function<void(bool)> m_saveEnabler;
    std::function<void()> m_editStateRestorer;
    std::function<bool()> m_dischargeTest;
};
