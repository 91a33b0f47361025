/*
 * Runs a modal designer in which a tree of sub-templates picks what the page editor shows. A click
 * goes through nodeClicked(), which settles unsaved edits and then has openLeaf() load the number;
 * m_current keeps that number and is what Save() writes to. m_currentNode points at the clicked
 * tree item and is valid only until the tree is refilled, so rebuildTree() resets it. Creating,
 * changing attributes and deleting start from the tree's current item or its ticked leaves and,
 * once confirmed, refill the tree. The profile chooses between buttons with check boxes and a
 * plain tree with a context menu.
 */
#include "templates/subtemplates/Frm_submbxj.h"

#include "core/access/cemrerror.h"
#include "core/db/tdatabase.h"
#include "core/db/tquery.h"
#include "core/profile/programprofile.h"
#include "core/ui/namedwidget.h"
#include "document/services/cemr.h"
#include "document/tdoc.h"
#include "document/tdocview.h"
#include "pageeditor/editoractions.h"
#include "pageeditor/model/pagedocument.h"
#include "pageeditor/pageeditor.h"
#include "platform/messageservice.h"
#include "templates/editorframe/designerframe.h"
#include "templates/editorframe/previewmenu.h"
#include "templates/editorframe/printexitmenu.h"
#include "templates/editorframe/pagenumberlabel.h"
#include "templates/exchange/Frm_mbdaocr.h"
#include "templates/subtemplates/Frm_mbsubsx.h"
#include "templates/subtemplates/subtemplatetree.h"

#include <QAction>
#include <QComboBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QSplitter>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

namespace {

const QString kNote = QStringLiteral("提示：");

// Empty for a null node and for a group node, which carries no Qt::UserRole value; callers read an
// empty number as "no sub-template here".
QString numberOf(const QTreeWidgetItem *node)
{
    return node ? node->data(0, Qt::UserRole).toString() : QString();
}

} // namespace

// m_emr is built from the context of m_doc, so m_doc has to stay declared before it in the class.
TFm_SubMbXj::TFm_SubMbXj(QWidget *owner, const DocumentContext &context)
    : QDialog(owner), m_context(context), m_profile(m_context.Profile()),
      m_doc(std::make_unique<TDoc>(m_profile, m_context)),
      m_emr(std::make_unique<CEmr>(m_doc->Context()))
{
    setObjectName(QStringLiteral("Fm_SubMbXj"));
    setWindowTitle(QStringLiteral("子模板设计"));
    setModal(true);
    resize(1024, 768);
    setWindowState(Qt::WindowMaximized);
    DesignerFrame::Options options;
    options.zoomBox = false;
    options.alignmentSubmenu = m_profile.templates.subOlderDesigner;
    options.keywordMenuCaption = m_profile.templates.subOlderDesigner ? QStringLiteral("关健字") : QStringLiteral("关键字");
    m_frame = new DesignerFrame(this, *m_doc, *m_emr, options);

    auto *panel = new QWidget(this);
    buildPanel(panel);
    auto *split = new QSplitter(Qt::Horizontal, this);
    split->addWidget(panel);
    split->addWidget(m_frame->content());
    split->setStretchFactor(1, 4);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setMenuBar(m_frame->menuBar());
    layout->addWidget(split);
    buildMenus();
    connect(m_frame, &DesignerFrame::saveRequested, this, &TFm_SubMbXj::Save);
    // Draws only in the pass after the page content. m_pageNumbers starts false and is switched
    // only by the older designer's insert menu, so other profiles never draw the label.
    connect(editor(), &PageEditor::pagePaint, this, [this](QPainter *p, int pageNo, const QRectF &rect, bool before, bool) {
        if (!before && m_pageNumbers)
            PageNumberLabel::paint(*editor(), p, rect, 1, pageNo);
    });

    editor()->setModified(false);
    if (m_context.database) {
        AdvComboBox1->addItems({m_context.User().deptName, QStringLiteral("全部科室")});
        AdvComboBox1->setCurrentIndex(0);
        // Has to come before rebuildTree(), which reads this flag to choose between the own
        // department and all of them.
        m_context.SetOwnDeptTemplates(true);
    }
    rebuildTree();
    m_frame->setDefaultMargins();
    editor()->setZoomPercent(100);
    // Cleared again after margins and zoom are set, so that preparing the window cannot count as
    // an edit that reject() would ask about.
    editor()->setModified(false);
    // Nothing is open yet; nodeClicked() and NewSubTemplate() lift this when a sub-template is
    // loaded.
    editor()->setReadOnly(true);
}

// Defined here because the header only forward-declares TDoc and CEmr, and unique_ptr needs the
// complete types to delete them.
TFm_SubMbXj::~TFm_SubMbXj() = default;

PageEditor *TFm_SubMbXj::editor() const
{
    return m_frame->editor();
}

// With subPlainTree the six buttons are created but hidden and the context menu takes over. The
// same profile flag leaves the tree without check boxes, so the handlers that work on ticked
// leaves belong to the button layout.
void TFm_SubMbXj::buildPanel(QWidget *panel)
{
    const bool plain = m_profile.templates.subPlainTree;
    auto button = [panel](const char *name, const QString &caption) {
        return makeNamed<QPushButton>(panel, name, caption);
    };
    AdvComboBox1 = new QComboBox(panel);
    AdvComboBox1->setObjectName(QStringLiteral("AdvComboBox1"));
    btn5 = button("btn5", QStringLiteral("新建"));
    btn6 = button("btn6", QStringLiteral("删除"));
    btn7 = button("btn7", QStringLiteral("修改"));
    btn8 = button("btn8", QStringLiteral("刷新"));
    btn3 = button("btn3", QStringLiteral("导入"));
    btn2 = button("btn2", QStringLiteral("导出"));
    // Sub-template files are exchanged only where the program's document services make them.
    btn3->setEnabled(m_profile.templateExchange.subTemplates);
    btn2->setEnabled(m_profile.templateExchange.subTemplates);
    RzCheckTree = new QTreeWidget(panel);
    RzCheckTree->setObjectName(QStringLiteral("RzCheckTree"));
    RzCheckTree->setHeaderHidden(true);

    auto *deptRow = new QHBoxLayout;
    deptRow->addWidget(new QLabel(QStringLiteral("科室"), panel));
    deptRow->addWidget(AdvComboBox1, 1);
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {btn5, btn6, btn7, btn8, btn3, btn2}) {
        buttons->addWidget(b);
        b->setVisible(!plain);
    }
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addLayout(deptRow);
    layout->addLayout(buttons);
    layout->addWidget(RzCheckTree, 1);
    panel->setMinimumWidth(260);

    treeMenu = new QMenu(RzCheckTree);
    treeMenu->setObjectName(QStringLiteral("TreePopupMenu"));
    treeMenu->addAction(QStringLiteral("新建子模板"), this, &TFm_SubMbXj::NewSubTemplate)->setObjectName(QStringLiteral("tmNew"));
    treeMenu->addAction(QStringLiteral("修改子模板"), this, &TFm_SubMbXj::EditAttributes)->setObjectName(QStringLiteral("tmEdit"));
    treeMenu->addAction(QStringLiteral("删除子模板"), this, &TFm_SubMbXj::deleteSelected)->setObjectName(QStringLiteral("tmDelete"));
    if (plain) {
        RzCheckTree->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(RzCheckTree, &QWidget::customContextMenuRequested, this,
                [this](const QPoint &at) { treeMenu->popup(RzCheckTree->viewport()->mapToGlobal(at)); });
    }

    // activated comes from a choice by the user, not from setCurrentIndex(), so filling the box in
    // the constructor does not trigger a rebuild. Choosing "全部科室" differs from the department name
    // and sets the flag to false.
    connect(AdvComboBox1, &QComboBox::activated, this, [this] {
        m_context.SetOwnDeptTemplates(AdvComboBox1->currentText() == m_context.User().deptName);
        rebuildTree();
    });
    connect(RzCheckTree, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *node) { nodeClicked(node); });
    connect(btn5, &QPushButton::clicked, this, &TFm_SubMbXj::NewSubTemplate);
    connect(btn7, &QPushButton::clicked, this, &TFm_SubMbXj::EditAttributes);
    connect(btn6, &QPushButton::clicked, this, &TFm_SubMbXj::deleteChecked);
    connect(btn8, &QPushButton::clicked, this, &TFm_SubMbXj::rebuildTree);
    connect(btn3, &QPushButton::clicked, this, [this] {
        Tfm_MbDaoCR exchange(this, m_context, 1, QString(), true);
        if (exchange.exec() == QDialog::Accepted)
            rebuildTree();
    });
    connect(btn2, &QPushButton::clicked, this, [this] {
        const QStringList numbers = checkedNumbers();
        if (numbers.isEmpty()) {
            MessageService::inform(QString(), QStringLiteral("请选择要导出的子模板"));
            return;
        }
        Tfm_MbDaoCR exchange(this, m_context, numbers, 1, numbers.value(0), false);
        exchange.exec();
    });
}

void TFm_SubMbXj::buildMenus()
{
    QMenu *file = m_frame->fileMenu();
    file->addAction(QStringLiteral("新建子模板"), this, &TFm_SubMbXj::NewSubTemplate)->setObjectName(QStringLiteral("N57"));
    file->addAction(QStringLiteral("修改子模版"), this, &TFm_SubMbXj::EditAttributes)->setObjectName(QStringLiteral("N45"));
    file->addAction(QStringLiteral("删除子模板"), this, &TFm_SubMbXj::deleteSelected)->setObjectName(QStringLiteral("N46"));
    file->addSeparator();
    QAction *save = file->addAction(QStringLiteral("保存"), this, &TFm_SubMbXj::Save);
    save->setObjectName(QStringLiteral("Save1"));
    save->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    // The dialog owns the action as well, so Ctrl+S belongs to the window and not just to the
    // menu.
    addAction(save);
    if (!m_profile.templates.subOlderDesigner) {
        file->addAction(QStringLiteral("另存为RVF"), this, [this] {
                const QString name = QFileDialog::getSaveFileName(this, QString(), QString(), QStringLiteral("*.rvf (*.rvf)"));
                if (!name.isEmpty() && !m_frame->saveRvf(name))
                    CEmrError::ShowError(QStringLiteral("错误："), QStringLiteral("文件写入失败！"));
            })->setObjectName(QStringLiteral("RVF1"));
        file->addAction(QStringLiteral("打开RVF"), this, [this] {
                const QString name = QFileDialog::getOpenFileName(this, QString(), QString(),
                                                                  QStringLiteral("*.rvf (*.rvf);;*.* (*)"));
                QString error;
                if (!name.isEmpty() && !m_frame->openRvf(name, &error))
                    CEmrError::ShowError(QStringLiteral("错误："), error);
            })->setObjectName(QStringLiteral("RVF2"));
    }
    QAction *preview = file->addAction(QStringLiteral("打印预览"));
    preview->setObjectName(QStringLiteral("PrintPreview1"));
    BindPreviewMenu(preview, *m_frame, this, m_profile.templates.subPreviewMenu);
    // The tool is looked up by object name and may be absent from the frame's actions, hence the
    // test.
    if (QAction *previewTool = m_frame->actions()->action(QStringLiteral("srvActionPreview1")))
        previewTool->setVisible(m_profile.templates.subPreviewTool);
    QAction *print = AddPrintAndExit(file, m_frame, this);
    if (m_profile.templates.subOlderDesigner) {
        auto *setup = new QAction(QStringLiteral("页面设置"), file);
        setup->setObjectName(QStringLiteral("PageSetup1"));
        // The print action is returned by AddPrintAndExit() so that page setup can be placed
        // directly above it.
        file->insertAction(print, setup);
        connect(setup, &QAction::triggered, this, [this] { m_frame->pageSetup(QString()); });
        QMenu *insert = m_frame->insertMenu();
        insert->addAction(QStringLiteral("页眉"), this, [this] { editor()->setActiveArea(EditorArea::Header); });
        insert->addAction(QStringLiteral("页脚"), this, [this] { editor()->setActiveArea(EditorArea::Footer); });
        QAction *pages = insert->addAction(QStringLiteral("是否显示页数"));
        pages->setObjectName(QStringLiteral("N_ShowPageNo"));
        pages->setCheckable(true);
        connect(pages, &QAction::toggled, this, [this](bool on) {
            m_pageNumbers = on;
            // Forces a repaint; the pagePaint handler then adds or omits the numbers on the
            // visible pages.
            editor()->viewport()->update();
        });
    }
}

void TFm_SubMbXj::FillTree(QTreeWidget *tree, bool departmentScope, const QString &departmentName) const
{
    const ProgramProfile &profile = m_profile;
    SubTemplateTree::Options options;
    options.departmentScope = departmentScope;
    options.departmentName = departmentName;
    options.hospitalWide = profile.templates.subHospitalWide;
    if (m_context.icons && m_context.icons->size() > 14)
        options.leafIcon = m_context.icons->at(14);
    SubTemplateTree::Fill(tree, *m_context.database, options);
    if (profile.templates.subPlainTree)
        return;
    // A box appears once a check state is stored, so each node is given Unchecked explicitly.
    // Groups get a box too, but ticking one does not tick its leaves, and checkedNumbers() skips
    // groups.
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        (*it)->setFlags((*it)->flags() | Qt::ItemIsUserCheckable);
        (*it)->setCheckState(0, Qt::Unchecked);
    }
}

// Filling clears the tree and frees its items, so m_currentNode must be dropped first. m_current
// stays: the editor keeps its text and Save() its target across a refresh.
void TFm_SubMbXj::rebuildTree()
{
    m_currentNode = nullptr;
    FillTree(RzCheckTree, m_context.OwnDeptTemplates(), m_context.User().deptName);
}

bool TFm_SubMbXj::DeleteSubTemplates(const QStringList &numbers) const
{
    // An empty list would produce "in ()", which is not valid SQL.
    if (numbers.isEmpty())
        return true;
    QStringList marks;
    SqlParams params;
    // Builds one bound parameter per number: three numbers give "in (:n0, :n1, :n2)" with the
    // values in the same order.
    for (int i = 0; i < numbers.size(); ++i) {
        marks << QStringLiteral(":n%1").arg(i);
        params.append({marks.last(), numbers.at(i)});
    }
    TQuery query;
    m_context.database->ExecSql(
        query, QStringLiteral("delete from EMR_SUBMB where SUBMBBH in (%1)").arg(marks.join(QStringLiteral(", "))),
        params, false);
    return !query.Failed();
}

// True means the caller may replace the editor's content. With nothing open there is nowhere to
// save to, so no question is asked. A failed save returns false like Cancel, which keeps the edits
// on screen.
bool TFm_SubMbXj::settleUnsaved()
{
    if (m_current.isEmpty() || !editor()->isModified())
        return true;
    MessageRequest request;
    request.caption = kNote;
    request.text = QStringLiteral("当前子模板没有保存，是否保存?");
    request.icon = MessageIcon::Warning;
    request.buttons = {MessageButton::Yes, MessageButton::No, MessageButton::Cancel};
    switch (MessageService::ask(request)) {
    case MessageButton::Yes:
        return m_doc->SaveSubTemplate(*editor()->document(), m_current);
    case MessageButton::No:
        editor()->setModified(false);
        return true;
    default:
        return false;
    }
}

void TFm_SubMbXj::nodeClicked(QTreeWidgetItem *node)
{
    if (!node || node == m_currentNode)
        return;
    if (!settleUnsaved()) {
        // The click has already moved the highlight, so it is put back on the old node.
        // setCurrentItem() does not emit itemClicked, so this does not re-enter the handler.
        RzCheckTree->setCurrentItem(m_currentNode);
        return;
    }
    m_currentNode = node;
    const QString number = numberOf(node);
    // A group has nothing to load. Clearing m_current leaves Save() without a target, so text
    // still on screen is not written to the previous number.
    if (number.isEmpty()) {
        m_current.clear();
        return;
    }
    if (m_profile.templates.subPlainTree)
        node->setExpanded(true);
    editor()->setReadOnly(false);
    openLeaf(number);
}

// Loads a number and makes it the save target. Callers settle unsaved edits and lift read-only
// beforehand; neither is checked here.
void TFm_SubMbXj::openLeaf(const QString &number)
{
    TDocView::LoadSubTemplate(*m_doc, *editor(), number);
    editor()->setActiveArea(EditorArea::Footer);
    editor()->insertText(QStringLiteral(" "));
    editor()->setActiveArea(EditorArea::Body);
    m_frame->showCaretStyle();
    // Must follow the load and the space put into the footer, otherwise a freshly opened
    // sub-template would already ask to be saved.
    editor()->setModified(false);
    m_current = number;
}

void TFm_SubMbXj::Save()
{
    if (m_current.isEmpty())
        return;
    if (m_doc->SaveSubTemplate(*editor()->document(), m_current))
        MessageService::inform(kNote, QStringLiteral("保存成功"));
}

void TFm_SubMbXj::NewSubTemplate()
{
    QTreeWidgetItem *node = RzCheckTree->currentItem();
    if (!node) {
        CEmrError::ShowError(QStringLiteral("错误："), QStringLiteral("请先鼠标左键选择相应类别！"));
        return;
    }
    // The number is tested first, so starting from a leaf ends quietly without the save question;
    // only a group can take a new sub-template.
    if (!numberOf(node).isEmpty() || !settleUnsaved())
        return;
    QString section;
    QString item;
    // Levels count from the root: 1 is a department, 2 a business item, 3 a section. On a section
    // its text and its parent's text preset the dialog; on a root or department both presets stay
    // empty.
    const int level = SubTemplateTree::Level(node);
    if (level == 3) {
        section = node->text(0);
        item = node->parent()->text(0);
    } else if (level == 2) {
        item = node->text(0);
    }
    QTreeWidgetItem *root = node;
    while (root->parent())
        root = root->parent();
    // Any root other than "个人模板", the hospital-wide one included, presets the standard type.
    const QString type = root->text(0) == QStringLiteral("个人模板") ? QStringLiteral("个人模板") : QStringLiteral("标准模板");
    Tfm_MbSubSx dialog(this, m_context, QString(), type, item, section);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The new leaf takes typing at once, as a chosen one does; choosing it again reloads nothing.
    editor()->setReadOnly(false);
    openLeaf(dialog.Number);
    rebuildTree();
    if (m_profile.templates.subPlainTree && !m_profile.templates.subHospitalWide)
        RzCheckTree->expandAll();
    else
        SelectNumber(dialog.Number);
    // Looked up only after the rebuild, which reset the pointer. It is null when the new number is
    // not in the department scope shown.
    m_currentNode = leafOf(dialog.Number);
}

void TFm_SubMbXj::EditAttributes()
{
    const QString number = numberOf(RzCheckTree->currentItem());
    if (number.isEmpty())
        return;
    Tfm_MbSubSx dialog(this, m_context, number);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The editor is left alone, but m_currentNode is now null, so clicking the open leaf again
    // loads it anew after settling any edits.
    rebuildTree();
    if (!(m_profile.templates.subPlainTree && !m_profile.templates.subHospitalWide))
        SelectNumber(number);
}

// Returns the first match in tree order, or null. The number must not be empty, since group nodes
// yield an empty number and the first root would match.
QTreeWidgetItem *TFm_SubMbXj::leafOf(const QString &number) const
{
    for (QTreeWidgetItemIterator it(RzCheckTree); *it; ++it) {
        if (numberOf(*it) == number)
            return *it;
    }
    return nullptr;
}

// Collapses everything first, so that scrolling to the leaf opens just the path above it. This
// only highlights: loading hangs on itemClicked, which is not emitted here.
void TFm_SubMbXj::SelectNumber(const QString &number)
{
    RzCheckTree->collapseAll();
    if (QTreeWidgetItem *leaf = leafOf(number)) {
        RzCheckTree->setCurrentItem(leaf);
        RzCheckTree->scrollToItem(leaf);
    }
}

QStringList TFm_SubMbXj::checkedNumbers() const
{
    QStringList numbers;
    for (QTreeWidgetItemIterator it(RzCheckTree); *it; ++it) {
        const QTreeWidgetItem *node = *it;
        // Level 2 is a leaf directly below a business item, level 3 one below a section. An item
        // without leaves also has no children, so the number test is what rules it out.
        if (node->childCount() == 0 && node->parent() && SubTemplateTree::Level(node) >= 2
            && node->checkState(0) == Qt::Checked && !numberOf(node).isEmpty())
            numbers << numberOf(node);
    }
    return numbers;
}

void TFm_SubMbXj::deleteSelected()
{
    // Takes the highlighted node, which need not be the sub-template open in the editor. On a
    // group the empty number ends the call before the question is shown.
    const QString number = numberOf(RzCheckTree->currentItem());
    if (number.isEmpty() || !CEmrError::Confirm(QStringLiteral("提示"), QStringLiteral("您是否真的要删除!")))
        return;
    DeleteSubTemplates({number});
    afterDelete();
}

void TFm_SubMbXj::deleteChecked()
{
    const QStringList numbers = checkedNumbers();
    if (numbers.isEmpty()) {
        MessageService::inform(QString(), QStringLiteral("请选择您要删除的模板"));
        return;
    }
    if (!CEmrError::Confirm(QStringLiteral("提示"), QStringLiteral("您是否真的要删除这%1个子模板!").arg(numbers.size())))
        return;
    DeleteSubTemplates(numbers);
    afterDelete();
}

// Empties the editor and drops m_current, so that Save() cannot write to a number that may no
// longer exist. The modified flag is cleared after the text, because reject() looks at that flag
// even when nothing is open.
void TFm_SubMbXj::afterDelete()
{
    rebuildTree();
    editor()->document()->clear();
    editor()->reformat();
    editor()->setModified(false);
    m_current.clear();
}

// Offers only leaving or staying; unlike settleUnsaved() it saves nothing.
void TFm_SubMbXj::reject()
{
    if (editor()->isModified()
        && !CEmrError::Confirm(QStringLiteral("提示："), QStringLiteral("模板没有保存，确定退出?")))
        return;
    // Undoes a choice of "全部科室" before closing, and only once the user has agreed to leave.
    m_context.SetOwnDeptTemplates(true);
    QDialog::reject();
}
