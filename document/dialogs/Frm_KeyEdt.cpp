/*
 * Edits one document element held in a TDocKey: its kind, default text and required flag, and the
 * options, field, time format or data group that the kind calls for. The constructor loads the
 * lists from the database and, when it was given a key, copies that into the widgets through
 * ShowKey. From then on the widgets alone hold the changes, whether typed or taken from the basic
 * element library by Button3Click. OK validates them, creates a key if there is none, and writes
 * them to Key.
 */
#include "document/dialogs/Frm_KeyEdt.h"

#include "document/dialogs/Frm_Edt_EasyElenment.h"
#include "document/basicelementlibrary.h"

#include "core/access/cemrerror.h"
#include "core/profile/programprofile.h"
#include "core/db/querybuilders.h"
#include "core/db/tdatabase.h"
#include "core/datamodule/tdmod.h"
#include "core/db/tquery.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {
// The index is the button id in KindButtons and the number tested in ShowKindPage and
// Button1Click; the text is what goes into Key->kind and what ShowKey compares. Changing the order
// breaks the first use, changing a text breaks the match with keys already written.
const char *const kKinds[] = {"自由输入", "有备选项", "固定选项", "数据字段", "时间数据", "医院名称", "数据组"};
// Has to stay the last entry, because the constructor leaves this kind out by stopping after six
// buttons.
constexpr int kDataGroupKind = 6;
const QString kError = QStringLiteral("错误：");

QWidget *page(QStackedWidget *book, const char *name)
{
    auto *w = new QWidget(book);
    // ShowKindPage finds the page again by this name.
    w->setObjectName(QString::fromLatin1(name));
    book->addWidget(w);
    return w;
}

QListWidget *checkList(QWidget *parent, const char *name, bool twoColumns)
{
    auto *list = new QListWidget(parent);
    list->setObjectName(QString::fromLatin1(name));
    // Items run downwards and wrap into a new column when the height is used up, so the number of
    // columns depends on the size of the list.
    if (twoColumns) {
        list->setFlow(QListView::TopToBottom);
        list->setWrapping(true);
        list->setResizeMode(QListView::Adjust);
    }
    return list;
}

// Items show a check mark that only the single-check rule sets.
void addCheckItem(QListWidget *list, const QString &text, const QVariant &data = QVariant())
{
    auto *item = new QListWidgetItem(text);
    // ItemIsUserCheckable is left out, so Qt does not toggle the box on a click; setCheckState
    // works from code without that flag.
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    item->setCheckState(Qt::Unchecked);
    if (data.isValid())
        item->setData(Qt::UserRole, data);
    list->addItem(item);
}

// Null when nothing is checked, which Button1Click turns into an error message or, for the time
// format, into an empty string.
QListWidgetItem *firstChecked(QListWidget *list)
{
    for (int i = 0; i < list->count(); ++i) {
        if (list->item(i)->checkState() == Qt::Checked)
            return list->item(i);
    }
    return nullptr;
}

// A null choice matches no item and so clears the marks in the whole list.
void checkOnly(QListWidget *list, QListWidgetItem *chosen)
{
    for (int i = 0; i < list->count(); ++i)
        list->item(i)->setCheckState(list->item(i) == chosen ? Qt::Checked : Qt::Unchecked);
}

QStringList someDate(TDataBase &db, const QString &kind)
{
    TQuery query;
    db.ExecSql(query, QStringLiteral("select valus from Emr_SomeDate where kind = :kind order by seq"),
               {{QStringLiteral(":kind"), kind}});
    QStringList values;
    for (query.First(); !query.Eof(); query.Next())
        values << query.AsString(QStringLiteral("valus"));
    return values;
}
}

// Cuts source at each separator from left to right. "a,b,c" with "," gives the options a, b and c;
// the choices are these plus "a,b,c" itself, which is also the default. "a,,b" keeps an empty
// option in the middle, while "a,b," gives just a and b because a blank rest is dropped. With an
// empty separator the whole source is the one option, unless it is blank.
Tfm_KeyEdt::Split Tfm_KeyEdt::SplitText(const QString &source, const QString &separator)
{
    Split result;
    QString rest = source;
    // An empty string is found at position 0 each time and cuts nothing off, so without this test
    // the loop would not end.
    if (!separator.isEmpty()) {
        for (int at = rest.indexOf(separator); at >= 0; at = rest.indexOf(separator)) {
            result.options << rest.left(at);
            rest = rest.mid(at + separator.size());
        }
    }
    if (!rest.trimmed().isEmpty())
        result.options << rest;
    result.choices = result.options;
    result.choices << source;
    result.defaultText = source;
    return result;
}

Tfm_KeyEdt::Tfm_KeyEdt(QWidget *owner, const DocumentContext &context, TDocKey *key)
    : QDialog(owner), Key(key), m_context(context), m_dataGroups(context.Profile().elementsHaveDataGroups)
{
    setObjectName(QStringLiteral("fm_KeyEdt"));
    setWindowTitle(QStringLiteral("元素编辑"));

    Kind = new QGroupBox(QStringLiteral("元素类型"), this);
    Kind->setObjectName(QStringLiteral("Kind"));
    KindButtons = new QButtonGroup(this);
    auto *kindGrid = new QGridLayout(Kind);
    // Without data groups the last kind gets no button, so id 6 cannot be chosen.
    const int kinds = m_dataGroups ? 7 : 6;
    for (int i = 0; i < kinds; ++i) {
        auto *radio = new QRadioButton(QString::fromUtf8(kKinds[i]), Kind);
        radio->setObjectName(QStringLiteral("Kind%1").arg(i));
        KindButtons->addButton(radio, i);
        // Four buttons to a row: index 5 goes to row 1, column 1, counted from 0.
        kindGrid->addWidget(radio, i / 4, i % 4);
    }
    // One button is checked from the start and the group is exclusive, so KindIndex has a valid
    // kind to return.
    KindButtons->button(0)->setChecked(true);

    must = new QGroupBox(QStringLiteral("必填标志"), this);
    must->setObjectName(QStringLiteral("must"));
    mustIgnore = new QRadioButton(QStringLiteral("忽略"), must);
    mustFill = new QRadioButton(QStringLiteral("必填"), must);
    mustIgnore->setChecked(true);
    auto *mustLayout = new QHBoxLayout(must);
    mustLayout->addWidget(mustIgnore);
    mustLayout->addWidget(mustFill);

    auto *defaultGroup = new QGroupBox(QStringLiteral("缺省内容:"), this);
    defaultname = new QComboBox(defaultGroup);
    defaultname->setObjectName(QStringLiteral("defaultname"));
    defaultname->setEditable(true);
    // Enter in the edit would otherwise add the typed text to the list.
    defaultname->setInsertPolicy(QComboBox::NoInsert);
    auto *defaultLayout = new QHBoxLayout(defaultGroup);
    defaultLayout->addWidget(defaultname);

    Notebook1 = new QStackedWidget(this);
    Notebook1->setObjectName(QStringLiteral("Notebook1"));
    QWidget *memo = page(Notebook1, "Memo");
    name = new QLineEdit(memo);
    name->setObjectName(QStringLiteral("name"));
    suiEdit1 = new QLineEdit(memo);
    suiEdit1->setObjectName(QStringLiteral("suiEdit1"));
    SelLines = new QPlainTextEdit(memo);
    SelLines->setObjectName(QStringLiteral("SelLines"));
    select = new QGroupBox(QStringLiteral("复选标志"), memo);
    select->setObjectName(QStringLiteral("select"));
    selectSingle = new QRadioButton(QStringLiteral("单选"), select);
    selectMulti = new QRadioButton(QStringLiteral("多选"), select);
    selectSingle->setChecked(true);
    auto *selectLayout = new QHBoxLayout(select);
    selectLayout->addWidget(selectSingle);
    selectLayout->addWidget(selectMulti);
    split = new QComboBox(memo);
    split->setObjectName(QStringLiteral("split"));
    split->setEditable(true);
    split->addItems({QStringLiteral("、"), QStringLiteral(","), QStringLiteral(" "), QStringLiteral("\\"),
                     QStringLiteral("/"), QStringLiteral("-")});
    split->setCurrentIndex(0);
    splitLabel = new QLabel(QStringLiteral("间隔符号:"), memo);
    auto *memoForm = new QFormLayout;
    memoForm->addRow(QStringLiteral("拆分数据:"), name);
    memoForm->addRow(QStringLiteral("拆分字符:"), suiEdit1);
    memoForm->addRow(splitLabel, split);
    auto *memoLayout = new QHBoxLayout(memo);
    auto *memoLeft = new QVBoxLayout;
    memoLeft->addLayout(memoForm);
    memoLeft->addWidget(select);
    memoLeft->addStretch();
    memoLayout->addLayout(memoLeft);
    memoLayout->addWidget(SelLines, 1);

    QWidget *timedate = page(Notebook1, "timedate");
    TimeList = new QListWidget(timedate);
    TimeList->setObjectName(QStringLiteral("TimeList"));
    auto *timeLayout = new QVBoxLayout(timedate);
    timeLayout->addWidget(TimeList);

    QWidget *datefiled = page(Notebook1, "datefiled");
    DatefiledList = checkList(datefiled, "DatefiledList", true);
    DateFieldCheck = checkList(datefiled, "DateFieldCheck", false);
    auto *fieldLayout = new QVBoxLayout(datefiled);
    fieldLayout->addWidget(DatefiledList, 2);
    fieldLayout->addWidget(new QLabel(QStringLiteral("如果选择的为时间字段，请选择时间格式"), datefiled));
    fieldLayout->addWidget(DateFieldCheck, 1);

    QWidget *datagroup = page(Notebook1, "datagroup");
    // Created without a parent; adding it to belongLayout below puts it under groupBox, which then
    // owns it.
    auto *groupFrame = new QGroupBox(QStringLiteral("数据组"));
    edt_fiter = new QLineEdit(groupFrame);
    edt_fiter->setObjectName(QStringLiteral("edt_fiter"));
    Groups = checkList(groupFrame, "Groups", true);
    auto *filterRow = new QHBoxLayout;
    filterRow->addWidget(new QLabel(QStringLiteral("模糊筛选"), groupFrame));
    filterRow->addWidget(edt_fiter, 1);
    auto *groupLayout = new QVBoxLayout(groupFrame);
    groupLayout->addLayout(filterRow);
    groupLayout->addWidget(Groups, 1);
    groupBox = new QGroupBox(QStringLiteral("从属于元素组"), datagroup);
    groupBox->setObjectName(QStringLiteral("groupBox"));
    groupBox->setVisible(m_dataGroups);
    auto *belongLayout = new QVBoxLayout(groupBox);
    belongLayout->addWidget(groupFrame);
    auto *datagroupLayout = new QVBoxLayout(datagroup);
    datagroupLayout->addWidget(groupBox);
    // An empty page for the kinds that need no further input, free input and hospital name.
    page(Notebook1, "Default");

    Button1 = new QPushButton(QStringLiteral("确定"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button2 = new QPushButton(QStringLiteral("取消"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button3 = new QPushButton(QStringLiteral("从基本元素库选择"), this);
    Button3->setObjectName(QStringLiteral("Button3"));

    auto *top = new QHBoxLayout;
    top->addWidget(must);
    top->addWidget(defaultGroup, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(Button3);
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Kind);
    layout->addLayout(top);
    layout->addWidget(Notebook1, 1);
    layout->addLayout(buttons);

    // In an item view, key events reach the list itself and mouse events reach its viewport, so
    // the filter has to sit on both.
    for (QListWidget *list : {DatefiledList, DateFieldCheck, Groups}) {
        list->installEventFilter(this);
        list->viewport()->installEventFilter(this);
    }
    // idClicked is sent for clicks but not for setChecked, which is why SetKindIndex and ShowKey
    // call ShowKindPage themselves.
    connect(KindButtons, &QButtonGroup::idClicked, this, [this]() { ShowKindPage(); });
    connect(edt_fiter, &QLineEdit::textChanged, this, &Tfm_KeyEdt::LoadDataGroups);
    // The split runs when the separator changes; the text in name is read at that moment, and
    // typing there starts no split.
    connect(suiEdit1, &QLineEdit::textChanged, this, &Tfm_KeyEdt::SplitOptions);
    connect(Button1, &QPushButton::clicked, this, &Tfm_KeyEdt::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    connect(Button3, &QPushButton::clicked, this, &Tfm_KeyEdt::Button3Click);

    setMinimumSize(478, 399);
    resize(478, 399);
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect frame = geometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }

    if (m_dataGroups)
        LoadDataGroups();
    LoadTimeFormats();
    LoadDefaultContents();
    LoadDataFields();
    ShowKindPage();
    // Comes after the loaders, because ShowKey looks up the key's group, field and formats in the
    // lists they fill.
    if (Key)
        ShowKey();
}

Tfm_KeyEdt::~Tfm_KeyEdt() = default;

int Tfm_KeyEdt::KindIndex() const
{
    return KindButtons->checkedId();
}

// An index without a button, such as 6 when data groups are off, leaves the kind as it was.
void Tfm_KeyEdt::SetKindIndex(int index)
{
    if (QAbstractButton *button = KindButtons->button(index))
        button->setChecked(true);
    ShowKindPage();
}

QString Tfm_KeyEdt::KindCaption() const
{
    // checkedId gives -1 when no button is checked; qMax turns that into index 0 instead of
    // reading before the array.
    return QString::fromUtf8(kKinds[qMax(0, KindIndex())]);
}

// Rebuilds the list at the start and on each change of the filter; the new items all start
// unchecked.
void Tfm_KeyEdt::LoadDataGroups()
{
    Groups->clear();
    QString statement = QStringLiteral("select EMR_DataGroupID, EMR_DataGroup from Emr_DataGroup where IsUse = 1");
    SqlParams params;
    const QString filter = edt_fiter->text().trimmed();
    if (!filter.isEmpty()) {
        // The statement names the backslash as escape character, and the pattern comes from
        // containsPattern, so the two have to agree. One entry in params serves both uses of
        // :filter.
        statement += QStringLiteral(" and (EMR_DataGroupID like :filter escape '\\' "
                                    "or EMR_DataGroup like :filter escape '\\')");
        params.append({QStringLiteral(":filter"), QueryBuilders::containsPattern(filter)});
    }
    // Appended last, since the filter condition has to stand before the order clause.
    statement += QStringLiteral(" order by EMR_DataGroupID");
    TQuery query;
    m_context.database->ExecSql(query, statement, params);
    Groups->setUpdatesEnabled(false);
    for (query.First(); !query.Eof(); query.Next()) {
        const QString id = query.AsString(QStringLiteral("EMR_DataGroupID"));
        // Id and name are joined for display only; the id goes into the item data, which ShowKey
        // compares with DateGroupNo and Button1Click reads back.
        addCheckItem(Groups, id + query.AsString(QStringLiteral("EMR_DataGroup")), id);
    }
    Groups->setUpdatesEnabled(true);
}

// The same formats feed two lists that are read differently: in TimeList the selected row counts,
// in DateFieldCheck the check mark.
void Tfm_KeyEdt::LoadTimeFormats()
{
    for (const QString &format : someDate(*m_context.database, QStringLiteral("关键字时间格式"))) {
        TimeList->addItem(format);
        addCheckItem(DateFieldCheck, format);
    }
}

// Also called by SplitOptions, to drop the choices of the split before. The edit text is set after
// the items, because the first item added to an empty box would replace it.
void Tfm_KeyEdt::LoadDefaultContents()
{
    defaultname->clear();
    defaultname->addItems(someDate(*m_context.database, QStringLiteral("关键字默认值")));
    defaultname->setEditText(QStringLiteral("/"));
}

void Tfm_KeyEdt::LoadDataFields()
{
    TQuery query;
    // The condition is false for each row, so the query brings no data but still describes the
    // view's columns, and their names are all that is needed.
    m_context.database->ExecSql(query, QStringLiteral("select * from view_EMR_DOC_EMR_INFO where 1 = 0"));
    for (const QString &field : query.FieldNames())
        addCheckItem(DatefiledList, field);
}

void Tfm_KeyEdt::ShowKindPage()
{
    const char *pageName = "Default";
    switch (KindIndex()) {
    case 1:
    case 2:
        pageName = "Memo";
        break;
    case 3:
        pageName = "datefiled";
        break;
    case 4:
        pageName = "timedate";
        break;
    case kDataGroupKind:
        pageName = "datagroup";
        break;
    default:
        break;
    }
    // The names in the switch must match those passed to page() in the constructor; findChild
    // returns null for a name it does not know.
    Notebook1->setCurrentWidget(Notebook1->findChild<QWidget *>(QString::fromLatin1(pageName)));
    EnableSeparator();
}

// Disabling only keeps the user from changing the separator; Button1Click stores its text for kind
// 1 as well.
void Tfm_KeyEdt::EnableSeparator()
{
    const bool on = KindIndex() == 2;
    splitLabel->setEnabled(on);
    split->setEnabled(on);
}

void Tfm_KeyEdt::ShowKey()
{
    for (int i = 0; i < Groups->count(); ++i) {
        if (Groups->item(i)->data(Qt::UserRole).toString() == Key->DateGroupNo) {
            Groups->item(i)->setCheckState(Qt::Checked);
            break;
        }
    }
    // A kind text that matches no button, such as the data group kind when that button was left
    // out, keeps the first kind checked.
    for (QAbstractButton *button : KindButtons->buttons()) {
        if (button->text() == Key->kind) {
            button->setChecked(true);
            break;
        }
    }
    ShowKindPage();
    defaultname->setEditText(Key->DefineStr);
    (Key->Must ? mustFill : mustIgnore)->setChecked(true);
    // One option to a line, the form that lines() takes apart again on OK.
    SelLines->setPlainText(Key->values.join(QLatin1Char('\n')));
    (Key->IsMutile ? selectMulti : selectSingle)->setChecked(true);
    split->setEditText(Key->SplitStr);
    if (Key->kind == QStringLiteral("数据字段")) {
        const auto fields = DatefiledList->findItems(Key->DateFiled, Qt::MatchExactly);
        if (!fields.isEmpty())
            fields.first()->setCheckState(Qt::Checked);
        if (!Key->DateFiledTimeFormate.isEmpty()) {
            const auto formats = DateFieldCheck->findItems(Key->DateFiledTimeFormate, Qt::MatchExactly);
            if (!formats.isEmpty())
                formats.first()->setCheckState(Qt::Checked);
        }
    } else if (Key->kind == QStringLiteral("时间数据")) {
        const auto formats = TimeList->findItems(Key->TimeFormate, Qt::MatchExactly);
        // A stored format that is not in the list leaves no row current; unless the user picks
        // one, OK then stores the default format.
        TimeList->setCurrentItem(formats.isEmpty() ? nullptr : formats.first());
    }
}

// Waits for the release, because the press has by then moved the current item. Moving with the
// arrow keys therefore moves the check mark too, and clicking the checked item again does not
// clear it. The event is passed on, so the lists still handle it themselves.
bool Tfm_KeyEdt::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyRelease || event->type() == QEvent::MouseButtonRelease) {
        for (QListWidget *list : {DatefiledList, DateFieldCheck, Groups}) {
            if (watched == list || watched == list->viewport()) {
                checkOnly(list, list->currentItem());
                break;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Redoes the split from name at each change of the separator, replacing option lines edited by
// hand. With "red/green" and "/", SelLines gets two lines, the default list gains red, green and
// red/green, and its edit shows red/green.
void Tfm_KeyEdt::SplitOptions()
{
    SelLines->clear();
    LoadDefaultContents();
    const Split result = SplitText(name->text(), suiEdit1->text());
    SelLines->setPlainText(result.options.join(QLatin1Char('\n')));
    defaultname->addItems(result.choices);
    defaultname->setEditText(result.defaultText);
}

QStringList Tfm_KeyEdt::lines() const
{
    const QString text = SelLines->toPlainText();
    if (text.isEmpty())
        return {};
    QStringList result = text.split(QLatin1Char('\n'));
    // A break after the last line opens no further option.
    if (result.last().isEmpty())
        result.removeLast();
    return result;
}

// Gives an empty string both when the group has no row and when its UID is blank; Button1Click
// treats the two alike.
QString Tfm_KeyEdt::GetDataGroupUid(const QString &groupId)
{
    TQuery query;
    if (m_context.database->ExecSql(query, QStringLiteral("select UID from Emr_DataGroup where EMR_DataGroupID = :id"),
                           {{QStringLiteral(":id"), groupId}})
        == 0)
        return QString();
    return query.AsString(QStringLiteral("UID")).trimmed();
}

// All checks come before Key is created or written, so a refused OK leaves the opener's key
// untouched and the dialog open.
void Tfm_KeyEdt::Button1Click()
{
    const int kind = KindIndex();
    const QStringList options = lines();
    if ((kind == 1 || kind == 2) && options.isEmpty()) {
        CEmrError::ShowError(kError, QStringLiteral("选择项数据为空！"));
        return;
    }
    // Stays empty unless the kind is 3, as groupId does unless it is the data group kind. Both are
    // written below whatever the kind, so a key changed to another kind loses its old field and
    // group.
    QString field;
    if (kind == 3) {
        QListWidgetItem *checked = firstChecked(DatefiledList);
        if (!checked) {
            CEmrError::ShowError(kError, QStringLiteral("请选择关联数据字段！"));
            return;
        }
        field = checked->text();
    }
    QString groupId;
    if (kind == kDataGroupKind && m_dataGroups) {
        QListWidgetItem *checked = firstChecked(Groups);
        if (!checked) {
            CEmrError::ShowError(kError, QStringLiteral("请选择元素组！"));
            return;
        }
        groupId = checked->data(Qt::UserRole).toString();
    }
    // Runs only when there is no key yet. Key then stays set, so a second exec of the same dialog
    // would edit the key created here.
    if (!Key) {
        QString guid;
        if (kind == kDataGroupKind && m_dataGroups) {
            // The group's UID is the tag of its elements; without one the element would carry no tag.
            guid = GetDataGroupUid(groupId);
            if (guid.isEmpty()) {
                CEmrError::ShowError(kError, QStringLiteral("所选数据组没有UID！"));
                return;
            }
        } else {
            guid = TDMod::NewGuid();
        }
        m_ownKey = std::make_unique<TDocKey>();
        m_ownKey->GUID = guid;
        // m_ownKey owns the new key and Key merely points to it, while a key passed in by the
        // opener is not owned here.
        Key = m_ownKey.get();
    }
    const QString content = defaultname->currentText();
    Key->DateGroupNo = groupId;
    Key->kind = KindCaption();
    Key->DefineStr = content;
    if (m_context.Profile().elementsHaveResultText)
        Key->resulttext = content;
    Key->DateFiled = field;
    Key->Must = mustFill->isChecked();
    // Options, separator and formats are written only for the kinds that use them; for the other
    // kinds the key keeps the values it had.
    if (kind == 1 || kind == 2) {
        Key->values = options;
        Key->IsMutile = selectMulti->isChecked();
        Key->SplitStr = split->currentText();
    } else if (kind == 3) {
        QListWidgetItem *format = firstChecked(DateFieldCheck);
        Key->DateFiledTimeFormate = format ? format->text() : QString();
    } else if (kind == 4) {
        QListWidgetItem *format = TimeList->currentItem();
        // A row can be current without being selected, for instance through keyboard focus alone,
        // so both are tested before its text is taken.
        Key->TimeFormate = format && format->isSelected() ? format->text() : QStringLiteral("yyyy-mm-dd");
    }
    accept();
}

void Tfm_KeyEdt::Button3Click()
{
    Tfm_Edt_EasyElenment editor(this, m_context, true);
    if (editor.exec() != QDialog::Accepted || !editor.ChosenElement)
        return;
    // ChosenElement points to a record that lives with the editor, so only its id is passed on and
    // the element is read again from the library.
    TakeBasicElement(editor.ChosenElement->id);
}

// Changes the widgets only; Key stays as it is until OK. Type "2" becomes free input with its
// default text, "1" becomes the kind with options, and "3" becomes a data field, which the user
// still has to check in the list. Another type leaves the kind alone but still sets the single or
// multiple choice.
void Tfm_KeyEdt::TakeBasicElement(int id)
{
    BasicElementLibrary library(*m_context.database);
    TBaseElement element;
    // An element that cannot be read leaves all widgets as they were.
    if (!library.Element(id, &element))
        return;
    if (element.BasicElementTypeID == QLatin1String("2")) {
        SetKindIndex(0);
        defaultname->setEditText(library.InputDefault(id));
    } else if (element.BasicElementTypeID == QLatin1String("1")) {
        SetKindIndex(1);
        SelLines->setPlainText(library.SelectItems(id).join(QLatin1Char('\n')));
    } else if (element.BasicElementTypeID == QLatin1String("3")) {
        SetKindIndex(3);
    }
    (element.IsMultiSelect == 1 ? selectMulti : selectSingle)->setChecked(true);
}
