/*
 * Browses, searches and maintains ICD-10 codes, and serves as a picker when it is opened with a
 * caller. Choosing a kind in the tree or typing in the search boxes fetches codes from the store,
 * and both ways end in showCodes. Adding and changing go through enterEntry, btn_SaveClick and
 * leaveEntry, with IsNew telling them apart. The profile's tools setting decides which commands
 * appear and whether entries have boxes of their own. A picker leaves its choice in ResultText and
 * ResultCode before it accepts.
 */
#include "editor/dialogs/Frm_ICD10.h"

#include "core/access/cemrerror.h"
#include "core/ui/namedwidget.h"
#include "core/widgets/columnlength.h"
#include "core/widgets/dialogkeys.h"
#include "editor/dialogs/icd10codemodel.h"
#include "editor/dialogs/icd10kindtree.h"
#include "core/db/tdatabase.h"
#include "core/datamodule/documentcontext.h"
#include "core/widgets/formhelpers.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTableView>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

using Tools = ProgramProfile::Icd10Form::Tools;

// Compared with the caller text as a whole, so a caller has to pass exactly this string to get the
// editor's options.
const QString editorCaller = QStringLiteral("病历编辑");

QLineEdit *box(QWidget *parent, const char *name)
{
    auto *e = makeNamed<QLineEdit>(parent, name);
    e->setMinimumWidth(70);
    return e;
}

// Three labelled boxes side by side on a page of their own.
QWidget *boxRow(QLineEdit *const (&boxes)[3])
{
    auto *page = new QWidget;
    auto *row = new QHBoxLayout(page);
    row->setContentsMargins(0, 0, 0, 0);
    const QString labels[] = {QStringLiteral("编码"), QStringLiteral("名称"), QStringLiteral("拼音")};
    for (int i = 0; i < 3; ++i) {
        row->addWidget(new QLabel(labels[i], page));
        boxes[i]->setParent(page);
        row->addWidget(boxes[i]);
    }
    return page;
}

}

// Without a caller the dialog is no picker, and its insert button stays hidden.
Tfm_ICD10::Tfm_ICD10(QWidget *owner, const DocumentContext &context) : Tfm_ICD10(owner, context, QString(), false) {}

// Passing a caller makes it a picker, even if the text is empty.
Tfm_ICD10::Tfm_ICD10(QWidget *owner, const DocumentContext &context, const QString &caller)
    : Tfm_ICD10(owner, context, caller, true)
{
}

// The other constructors end here. context.database is dereferenced and must not be null, whereas
// the icons are tested before use.
Tfm_ICD10::Tfm_ICD10(QWidget *owner, const DocumentContext &context, const QString &caller, bool picker)
    : QDialog(owner), m_form(context.Profile().icd10), m_caller(caller), m_picker(picker), m_store(*context.database),
      m_icons(context.icons)
{
    setObjectName(QStringLiteral("fm_ICD10"));
    setWindowTitle(QStringLiteral("ICD_10编码"));
    buildForm();
    // Needs the buttons from buildForm, so it cannot run earlier.
    SetButtonState(0);
    LoadKindTree();
}

// Creates every button in every mode and only hides the unused ones, so that SetButtonState and
// the connections need no null checks for them.
void Tfm_ICD10::buildForm()
{
    // A picker loses the tool bar only in Editing mode; with SearchOnly or EntryBoxes it keeps it,
    // and with Hidden nobody gets it.
    const bool toolsShown = m_form.tools != Tools::Hidden && !(m_picker && m_form.tools == Tools::Editing);
    const bool searchOnly = m_form.tools == Tools::SearchOnly;
    // When the profile reserves inserting for the editor, a picker opened by another caller can
    // look codes up but not insert them.
    const bool insertShown = m_picker && (!m_form.insertOnlyForEditor || m_caller == editorCaller);

    TreeView1 = new QTreeWidget(this);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    // Kind names are long ("某些传染病和寄生虫病"): the tree is wide enough for most and scrolls for the rest.
    TreeView1->setMinimumWidth(153);
    TreeView1->resize(260, TreeView1->height());
    TreeView1->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    TreeView1->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // A stretched last section would fit itself to the view; switched off, the column keeps its
    // content width and long names can be scrolled.
    TreeView1->header()->setStretchLastSection(false);

    m_codes = new Icd10CodeModel(this);
    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setModel(m_codes);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->verticalHeader()->hide();
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    DBGrid1->setColumnWidth(1, 260);

    RzToolbar1 = new QWidget(this);
    RzToolbar1->setObjectName(QStringLiteral("RzToolbar1"));
    RzToolbar1->setMinimumHeight(54);
    auto *toolRows = new QVBoxLayout(RzToolbar1);
    toolRows->setContentsMargins(0, 0, 0, 0);
    auto *tools = new QHBoxLayout;
    toolRows->addLayout(tools);
    btn_Add = makeNamed<QPushButton>(RzToolbar1, "btn_Add", QStringLiteral("新增"));
    btn_edt = makeNamed<QPushButton>(RzToolbar1, "btn_edt", QStringLiteral("修改"));
    btn_del = makeNamed<QPushButton>(RzToolbar1, "btn_del", QStringLiteral("删除"));
    btn_Save = makeNamed<QPushButton>(RzToolbar1, "btn_Save", QStringLiteral("保存"));
    btn_cancle = makeNamed<QPushButton>(RzToolbar1, "btn_cancle", QStringLiteral("取消"));
    btn_query = makeNamed<QPushButton>(RzToolbar1, "btn_query", searchOnly ? QStringLiteral("查 询") : QStringLiteral("查询"));
    suiButton2 = makeNamed<QPushButton>(this, "suiButton2", searchOnly ? QStringLiteral("退  出") : QStringLiteral("退出"));

    suiEdit1 = box(RzToolbar1, "suiEdit1");
    suiEdit2 = box(RzToolbar1, "suiEdit2");
    suiEdit3 = box(RzToolbar1, "suiEdit3");
    m_boxes = new QStackedWidget(RzToolbar1);
    // Page 0 of the stack is the search row; enterEntry and leaveEntry rely on this numbering.
    m_boxes->addWidget(boxRow({suiEdit1, suiEdit2, suiEdit3}));
    // Only this mode adds page 1 with separate entry boxes; in the others entryBox falls back to
    // the search boxes.
    if (m_form.tools == Tools::EntryBoxes) {
        m_entry[0] = box(RzToolbar1, "edt_ICD10");
        m_entry[1] = box(RzToolbar1, "edt_ICD10Name");
        m_entry[2] = box(RzToolbar1, "edt_ICD10HeadPY");
        m_boxes->addWidget(boxRow({m_entry[0], m_entry[1], m_entry[2]}));
    }

    QList<QPushButton *> order;
    // In this mode the exit button belongs to the tool bar; in the others it is added to the
    // bottom row further down, so it is laid out exactly once.
    if (m_form.tools == Tools::EntryBoxes)
        order = {btn_Add, btn_Save, btn_edt, btn_del, btn_cancle, btn_query, suiButton2};
    else if (searchOnly)
        order = {btn_query};
    else
        order = {btn_Add, btn_edt, btn_del, btn_Save, btn_cancle, btn_query};
    // Without the tool bar's commands the search boxes stay: the code, name and pinyin search is
    // the way to a code among thousands.
    if (!toolsShown)
        order.clear();
    // Buttons left out of the order are hidden, as they would otherwise float unplaced on the tool
    // bar. The exit button is not in this loop because it is shown in every mode.
    for (QPushButton *b : {btn_Add, btn_edt, btn_del, btn_Save, btn_cancle, btn_query})
        b->setVisible(order.contains(b));
    for (QPushButton *b : order)
        tools->addWidget(b);
    tools->addStretch(1);
    toolRows->addWidget(m_boxes);
    // Gives up the height reserved for a command row, leaving just the search boxes.
    if (!toolsShown)
        RzToolbar1->setMinimumHeight(0);

    RadioGroup1 = new QGroupBox(QStringLiteral("插入内容:"), this);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    auto *choice = new QHBoxLayout(RadioGroup1);
    m_insertName = new QRadioButton(QStringLiteral("名称"), RadioGroup1);
    m_insertName->setObjectName(QStringLiteral("RadioGroup1_Name"));
    m_insertCode = new QRadioButton(QStringLiteral("编码"), RadioGroup1);
    m_insertCode->setObjectName(QStringLiteral("RadioGroup1_Code"));
    m_insertName->setChecked(true);
    choice->addWidget(m_insertName);
    choice->addWidget(m_insertCode);
    // The choice between name and code appears only for the editor and only if the profile offers
    // it; elsewhere suiButton1Click inserts the name.
    RadioGroup1->setVisible(m_picker && m_form.insertChoice && m_caller == editorCaller);

    QString insertCaption = searchOnly ? QStringLiteral("插  入") : QStringLiteral("插入");
    if (m_caller == QStringLiteral("子模板设计"))
        insertCaption = QStringLiteral("确定");
    suiButton1 = makeNamed<QPushButton>(this, "suiButton1", insertCaption);
    suiButton1->setVisible(insertShown);

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(RadioGroup1);
    bottom->addStretch(1);
    bottom->addWidget(suiButton1);
    if (m_form.tools != Tools::EntryBoxes)
        bottom->addWidget(suiButton2);

    auto *right = new QVBoxLayout;
    right->addWidget(RzToolbar1);
    right->addWidget(DBGrid1, 1);
    auto *body = new QHBoxLayout;
    body->addWidget(TreeView1);
    body->addLayout(right, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(body, 1);
    layout->addLayout(bottom);
    resize(728, 643);
    setMinimumSize(728, 643);

    connect(TreeView1, &QTreeWidget::currentItemChanged, this, &Tfm_ICD10::TreeView1Change);
    // textEdited fires for typing but not for setText or clear, so filling the boxes from code
    // starts no search.
    for (QLineEdit *e : {suiEdit1, suiEdit2, suiEdit3})
        connect(e, &QLineEdit::textEdited, this, &Tfm_ICD10::suiEdit1Change);
    connect(btn_query, &QPushButton::clicked, this, &Tfm_ICD10::RunFilter);
    connect(btn_Add, &QPushButton::clicked, this, &Tfm_ICD10::btn_AddClick);
    connect(btn_edt, &QPushButton::clicked, this, &Tfm_ICD10::btn_edtClick);
    connect(btn_del, &QPushButton::clicked, this, &Tfm_ICD10::btn_delClick);
    connect(btn_Save, &QPushButton::clicked, this, &Tfm_ICD10::btn_SaveClick);
    connect(btn_cancle, &QPushButton::clicked, this, &Tfm_ICD10::btn_cancleClick);
    connect(DBGrid1, &QTableView::doubleClicked, this, &Tfm_ICD10::DBGrid1DblClick);
    connect(suiButton1, &QPushButton::clicked, this, &Tfm_ICD10::suiButton1Click);
    connect(suiButton2, &QPushButton::clicked, this, &QDialog::reject);

    // A code, name and pinyin take what their columns hold (the search boxes double as entry boxes).
    const char *const columns[] = {"ICD10", "ICD10Name", "ICD10HeadPY"};
    QLineEdit *const search[] = {suiEdit1, suiEdit2, suiEdit3};
    for (int field = 0; field < 3; ++field) {
        ColumnLength::Limit(search[field], QStringLiteral("EMR_ICD10"), QLatin1String(columns[field]));
        ColumnLength::Limit(m_entry[field], QStringLiteral("EMR_ICD10"), QLatin1String(columns[field]));
    }

    // Enter in a search box searches, in an entry box saves; never the first command of the bar.
    DialogKeys::SetDefault(this, nullptr);
    for (QLineEdit *e : {suiEdit1, suiEdit2, suiEdit3})
        DialogKeys::EnterPresses(e, {btn_Save, btn_query});
    for (QLineEdit *e : m_entry)
        if (e)
            DialogKeys::EnterPresses(e, {btn_Save});
}

// If either list cannot be loaded the tree stays unfilled. Items are later traced back by their
// index in Kinds, so that list must keep its order once the tree is built.
void Tfm_ICD10::LoadKindTree()
{
    QList<Icd10BigKind> bigKinds;
    if (!m_store.LoadKinds(&Kinds) || !m_store.LoadBigKinds(&bigKinds))
        return;
    Icd10KindTree::Fill(TreeView1, bigKinds, Kinds);
    if (m_icons)
        FormHelpers::SetTreeIcons(TreeView1, *m_icons);
}

// State 0 is browsing and any other value is entry: saving and cancelling are enabled exactly when
// adding, changing and deleting are not. Searching stays possible in both.
void Tfm_ICD10::SetButtonState(int state)
{
    const bool browse = state == 0;
    btn_Add->setEnabled(browse);
    btn_edt->setEnabled(browse);
    btn_del->setEnabled(browse);
    btn_Save->setEnabled(!browse);
    btn_cancle->setEnabled(!browse);
    btn_query->setEnabled(true);
}

// Searches by the three boxes alone; the kind selected in the tree plays no part.
void Tfm_ICD10::RunFilter()
{
    QVector<Icd10Code> codes;
    m_store.Search(suiEdit1->text(), suiEdit2->text(), suiEdit3->text(), &codes);
    showCodes(std::move(codes));
}

void Tfm_ICD10::showCodes(QVector<Icd10Code> codes)
{
    m_codes->SetCodes(std::move(codes));
    // Selecting the first row lets the commands that need a current row work without a click.
    if (m_codes->rowCount() > 0)
        DBGrid1->selectRow(0);
}

// Gives -1 when no row is current or the index lies beyond the codes now shown; callers must test
// for it before calling Code.
int Tfm_ICD10::currentRow() const
{
    const QModelIndex index = DBGrid1->currentIndex();
    return index.isValid() && index.row() < m_codes->rowCount() ? index.row() : -1;
}

void Tfm_ICD10::TreeView1Change()
{
    const int index = Icd10KindTree::KindIndex(TreeView1->currentItem());
    // A negative index means the item is no kind of its own, so the codes already shown stay.
    if (index < 0)
        return;
    QVector<Icd10Code> codes;
    m_store.CodesOfKind(Kinds.at(index).id.toInt(), &codes);
    showCodes(std::move(codes));
}

void Tfm_ICD10::suiEdit1Change()
{
    // While an entry is typed into these same boxes, typing is no search.
    if (IsEditing && m_form.tools == Tools::Editing)
        return;
    RunFilter();
}

// Checks only that some tree item is current, not that it is a kind; callers that do not need a
// node pass false and get true without a message.
bool Tfm_ICD10::needNode(bool required)
{
    if (!required || TreeView1->currentItem())
        return true;
    CEmrError::ShowError(QStringLiteral("错误："), m_form.noKindText);
    return false;
}

// The rest of the code reaches entry fields through here, so it works alike with separate and
// shared boxes. Field 0 is the code, 1 the name and 2 the pinyin.
QLineEdit *Tfm_ICD10::entryBox(int field) const
{
    if (m_entry[field])
        return m_entry[field];
    QLineEdit *const search[] = {suiEdit1, suiEdit2, suiEdit3};
    return search[field];
}

// Callers fill or clear the boxes and set IsNew first; this only switches the form over.
void Tfm_ICD10::enterEntry()
{
    SetButtonState(1);
    // The entry page has to be showing before its first box is given the focus, since a hidden
    // widget cannot take it.
    if (m_entry[0])
        m_boxes->setCurrentIndex(1);
    entryBox(0)->setFocus();
    IsEditing = true;
}

// Returns to browsing and the search page but leaves the text in the boxes alone.
void Tfm_ICD10::leaveEntry()
{
    SetButtonState(0);
    m_boxes->setCurrentIndex(0);
    IsEditing = false;
}

void Tfm_ICD10::btn_AddClick()
{
    if (!needNode(true))
        return;
    const int index = Icd10KindTree::KindIndex(TreeView1->currentItem());
    // needNode accepts any item, but a new code needs a kind to belong to, so an item without a
    // kind index gets the same message.
    if (index < 0) {
        CEmrError::ShowError(QStringLiteral("错误："), m_form.noKindText);
        return;
    }
    // Remembered now and used on saving, so selecting another tree item during the entry does not
    // move the new code to another kind.
    CurKindID = Kinds.at(index).id.toInt();
    CurBigKindCode = Icd10KindTree::BigKindCode(TreeView1->currentItem());
    for (int field = 0; field < 3; ++field)
        entryBox(field)->clear();
    IsNew = true;
    enterEntry();
}

void Tfm_ICD10::btn_edtClick()
{
    if (!needNode(m_form.editNeedsNode))
        return;
    const int row = currentRow();
    if (row < 0) {
        CEmrError::ShowError(QStringLiteral("错误"), QStringLiteral("请选择你要修改的ICD10编码!"));
        return;
    }
    const Icd10Code &code = m_codes->Code(row);
    // Saving goes by this id rather than by the current row, which may change while the entry is
    // open.
    m_editId = code.id;
    entryBox(0)->setText(code.code);
    entryBox(1)->setText(code.name);
    entryBox(2)->setText(code.pinyin);
    IsNew = false;
    enterEntry();
}

// Adds or changes according to IsNew. Only Stored gets past the switch; each other result returns
// with the entry still open, so the typed text can be corrected and saved again.
void Tfm_ICD10::btn_SaveClick()
{
    const Icd10Store::Entry entry{entryBox(0)->text(), entryBox(1)->text(), entryBox(2)->text()};
    const Icd10Store::Check result =
        IsNew ? m_store.Add(entry, CurKindID, CurBigKindCode) : m_store.Modify(m_editId, entry);
    const QString caption = QStringLiteral("提示");
    switch (result) {
    case Icd10Store::Check::Stored:
        break;
    case Icd10Store::Check::EmptyCode:
        CEmrError::ShowError(caption, QStringLiteral("编码不能为空！"));
        return;
    case Icd10Store::Check::EmptyName:
        CEmrError::ShowError(caption, QStringLiteral("名称不能为空！"));
        return;
    case Icd10Store::Check::EmptyPinyin:
        CEmrError::ShowError(caption, QStringLiteral("拼音不能为空！"));
        return;
    case Icd10Store::Check::Duplicate:
        CEmrError::ShowError(caption, QStringLiteral("该ICD10编码已存在,请返回更改！"));
        return;
    case Icd10Store::Check::Failed:
        return;
    }
    // The entry is closed first, then the list is refreshed. With shared boxes the search runs on
    // the values just saved and so looks for that very entry; with separate ones it repeats the
    // last search text.
    leaveEntry();
    RunFilter();
}

void Tfm_ICD10::btn_cancleClick()
{
    // Nothing reaches the store before btn_SaveClick, so leaving the entry is all that cancelling
    // takes.
    leaveEntry();
}

void Tfm_ICD10::btn_delClick()
{
    if (!needNode(m_form.editNeedsNode))
        return;
    if (!CEmrError::Confirm(QStringLiteral("提示"), QStringLiteral("您是否真的要删除!")))
        return;
    // Read after the question has been answered, so the row deleted is the one current at that
    // moment.
    const int row = currentRow();
    if (row < 0) {
        CEmrError::ShowError(QStringLiteral("提示"), QStringLiteral("请选择你要删除的ICD10编码！"));
        return;
    }
    // A removal that did not succeed leaves the list and the selection as they are.
    if (!m_store.Remove(m_codes->Code(row).id))
        return;
    RunFilter();
    leaveEntry();
}

void Tfm_ICD10::DBGrid1DblClick()
{
    // isVisibleTo tells whether the button was hidden on purpose, so a double click picks only
    // where the insert button is offered and the profile allows it.
    if (suiButton1->isVisibleTo(this) && m_form.doubleClickPicks)
        suiButton1Click();
}

void Tfm_ICD10::suiButton1Click()
{
    const int row = currentRow();
    if (row < 0) {
        CEmrError::ShowError(QStringLiteral("提示"), QStringLiteral("请先选择记录！"));
        return;
    }
    const Icd10Code &code = m_codes->Code(row);
    // With the choice hidden the name is taken, whatever the radio buttons hold.
    const bool asCode = RadioGroup1->isVisibleTo(this) && m_insertCode->isChecked();
    ResultText = asCode ? code.code : code.name;
    // Set in either case: for code A00 with name 霍乱, choosing the name gives ResultText "霍乱" and
    // ResultCode "A00". Both must be in place before accept ends the dialog.
    ResultCode = code.code;
    accept();
}
