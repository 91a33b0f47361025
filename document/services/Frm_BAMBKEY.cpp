/*
 * Builds the keyword form, fills it and turns it back into a stored record and an inserted item.
 * Values enter through load for an existing number or through TakeBasicElement for a library
 * element, and the widgets hold them until OK. okClick then reads the widgets, looks up the field
 * code, builds the tag, replaces the stored rows and inserts the item if there is an editor. A
 * step that fails on the way leaves the dialog open. The kind has two numberings, box position and
 * stored number, which load and Kind translate in opposite directions.
 */
#include "document/services/Frm_BAMBKEY.h"

#include "document/services/cemr.h"
#include "document/services/itemtag.h"
#include "document/services/keywordstore.h"
#include "document/services/timetext.h"

#include "document/dialogs/Frm_Edt_EasyElenment.h"
#include "document/basicelementlibrary.h"

#include "core/access/cemrerror.h"
#include "core/access/inputcodes.h"
#include "core/datamodule/tdmod.h"
#include "core/db/tdatabase.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// Returns the widget with its own type, so that it can be created, named and assigned in one
// expression.
template <typename T>
T *named(T *widget, const char *name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

QPushButton *button(QWidget *parent, const char *name, const QString &caption)
{
    return named(new QPushButton(caption, parent), name);
}

QLabel *note(QWidget *parent, const QString &text)
{
    auto *label = new QLabel(text, parent);
    label->setStyleSheet(QStringLiteral("color: #0000c0"));
    return label;
}

// The buttons arrive without a parent, and adding them to the row makes them children of the box.
// Radio buttons exclude each other only among siblings, so the box keeps this pair independent of
// the form's other pair.
QGroupBox *pair(QWidget *parent, const char *name, const QString &caption, QRadioButton *first,
                QRadioButton *second)
{
    auto *box = named(new QGroupBox(caption, parent), name);
    auto *row = new QHBoxLayout(box);
    row->addWidget(first);
    row->addWidget(second);
    first->setChecked(true);
    return box;
}
}

// load, Kind and TakeBasicElement work with positions in this list, so moving or inserting an
// entry means changing all three.
const QStringList &TF_BAMBKEY::KindNames()
{
    static const QStringList names{QStringLiteral("自由输入"), QStringLiteral("有备选项"), QStringLiteral("数据字段"),
                                   QStringLiteral("时间数据"), QStringLiteral("固定选项"), QStringLiteral("医院名称")};
    return names;
}

// m_db is a reference taken from the context, so the database has to outlive the dialog. An empty
// keyNo means a new keyword, and a null editor means the keyword is stored without being inserted.
TF_BAMBKEY::TF_BAMBKEY(QWidget *owner, const DocumentContext &context, const QString &keyNo, PageEditor *editor)
    : QDialog(owner), m_context(context), m_db(*context.database), m_keyNo(keyNo), m_editor(editor)
{
    setObjectName(QStringLiteral("F_BAMBKEY"));
    setWindowTitle(QStringLiteral("关键字属性"));

    m_pages = named(new QTabWidget(this), "pages");
    auto *general = named(new QWidget(m_pages), "generalPage");
    m_pages->addTab(general, QStringLiteral("常规属性"));
    auto *grid = new QGridLayout(general);

    m_kind = named(new QComboBox(general), "kindBox");
    m_kind->addItems(KindNames());
    // Adding items to an empty box selects the first one; -1 takes that back, so a new keyword
    // starts with no kind chosen.
    m_kind->setCurrentIndex(-1);
    grid->addWidget(new QLabel(QStringLiteral("关键字类型:"), general), 0, 0);
    grid->addWidget(m_kind, 0, 1);

    m_single = named(new QRadioButton(QStringLiteral("单选")), "choiceSingle");
    m_multi = named(new QRadioButton(QStringLiteral("多选")), "choiceMulti");
    grid->addWidget(pair(general, "choiceGroup", QStringLiteral("复选标志"), m_single, m_multi), 1, 0, 1, 2);
    m_ignore = named(new QRadioButton(QStringLiteral("忽略")), "mustIgnore");
    m_must = named(new QRadioButton(QStringLiteral("必填")), "mustFill");
    grid->addWidget(pair(general, "mustGroup", QStringLiteral("必填标志"), m_ignore, m_must), 2, 0, 1, 2);

    m_field = named(new QComboBox(general), "fieldBox");
    grid->addWidget(new QLabel(QStringLiteral("关联字段:"), general), 3, 0);
    grid->addWidget(m_field, 3, 1);
    grid->addWidget(note(general, QStringLiteral("注:类型为\"数据字段\"时此选项有效")), 4, 1);

    // The name comes from a stored keyword or from the basic element library only.
    auto *nameLabel = named(new QLabel(QStringLiteral("关键字名称:"), general), "nameLabel");
    m_name = named(new QLineEdit(general), "nameEdit");
    grid->addWidget(nameLabel, 5, 0);
    grid->addWidget(m_name, 5, 1);
    // The hidden field still carries the name: load and TakeBasicElement write it and okClick
    // stores it.
    nameLabel->hide();
    m_name->hide();

    m_default = named(new QComboBox(general), "defaultBox");
    m_default->setEditable(true);
    m_default->addItems({QStringLiteral(" /"), QStringLiteral(" 无"), QStringLiteral("正常")});
    m_default->setEditText(QStringLiteral(" /"));
    grid->addWidget(new QLabel(QStringLiteral("缺省内容:"), general), 6, 0);
    grid->addWidget(m_default, 6, 1);

    m_separator = named(new QComboBox(general), "separatorBox");
    m_separator->setEditable(true);
    m_separator->addItems({QStringLiteral("、"), QStringLiteral(","), QStringLiteral(" "), QStringLiteral("\\"),
                           QStringLiteral("/"), QStringLiteral("-")});
    m_separator->setEditText(QString());
    grid->addWidget(new QLabel(QStringLiteral("间隔符号:"), general), 7, 0);
    grid->addWidget(m_separator, 7, 1);
    grid->addWidget(note(general, QStringLiteral("注:复选标志为\"多选\"时此选项有效")), 8, 1);

    m_timeFormat = named(new QComboBox(general), "timeFormatBox");
    m_timeFormat->addItems(TimeText::Words());
    m_timeFormat->setCurrentIndex(-1);
    grid->addWidget(new QLabel(QStringLiteral("时间格式:"), general), 9, 0);
    grid->addWidget(m_timeFormat, 9, 1);
    grid->addWidget(note(general, QStringLiteral("注:类型为\"时间数据\"时此选项有效")), 10, 1);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(11, 1);

    // Options come from a stored keyword or the basic element library; the page only shows them.
    auto *optionsPage = named(new QWidget(m_pages), "optionsPage");
    m_pages->addTab(optionsPage, QStringLiteral("备选项"));
    auto *optionsRow = new QHBoxLayout(optionsPage);
    m_options = named(new QTreeWidget(optionsPage), "optionList");
    m_options->setColumnCount(1);
    m_options->setHeaderLabels({QStringLiteral("选项")});
    m_options->setRootIsDecorated(false);
    m_options->header()->resizeSection(0, 315);
    m_options->setMinimumWidth(320);
    optionsRow->addWidget(m_options, 1);
    auto *optionButtons = new QVBoxLayout;
    QPushButton *add = button(optionsPage, "btn_add", QStringLiteral("添加"));
    QPushButton *edit = button(optionsPage, "btn_edit", QStringLiteral("修改"));
    QPushButton *remove = button(optionsPage, "btn_delete", QStringLiteral("删除"));
    for (QPushButton *b : {add, edit, remove})
        optionButtons->addWidget(b);
    optionButtons->addStretch();
    optionsRow->addLayout(optionButtons);
    // Disabling the page disables the list and its three buttons too, while load and
    // TakeBasicElement can still fill the list from code.
    optionsPage->setEnabled(false);
    connect(add, &QPushButton::clicked, this, [this] {
        auto *item = new QTreeWidgetItem(m_options);
        item->setFlags(item->flags() | Qt::ItemIsEditable);
        m_options->setCurrentItem(item);
        m_options->editItem(item, 0);
    });
    connect(edit, &QPushButton::clicked, this, [this] {
        if (QTreeWidgetItem *item = m_options->currentItem())
            m_options->editItem(item, 0);
    });
    // Deleting an item takes it out of the tree, and with no current item this deletes null, which
    // does nothing.
    connect(remove, &QPushButton::clicked, this, [this] { delete m_options->currentItem(); });

    QPushButton *library = button(this, "btn_library", QStringLiteral("从基本元素库选择"));
    QPushButton *ok = button(this, "btn_ok", QStringLiteral("确定"));
    QPushButton *cancel = button(this, "btn_cancel", QStringLiteral("取消"));
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(library);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_pages, 1);
    layout->addLayout(buttons);
    setMinimumSize(420, 440);

    // This also runs when code checks the button, not just on a click. Going from single to
    // multiple therefore overwrites the separator with "、"; a button that is already checked emits
    // nothing and leaves the separator alone.
    connect(m_multi, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            m_separator->setEditText(m_separator->itemText(0));
    });
    connect(library, &QPushButton::clicked, this, &TF_BAMBKEY::libraryClick);
    connect(ok, &QPushButton::clicked, this, &TF_BAMBKEY::okClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    // The columns must be in the box before load runs, because load finds the stored column by its
    // text.
    m_field->addItems(BasicElementLibrary(m_db).PatientInfoColumns());
    m_field->setCurrentIndex(-1);
    if (!m_keyNo.isEmpty())
        load();
}

// Called once, at the end of the constructor, so it relies on the boxes being filled, the option
// list being empty and the connections being made.
void TF_BAMBKEY::load()
{
    const std::optional<KeywordStore::Keyword> keyword = KeywordStore(m_db).Read(m_keyNo);
    // A number without a stored keyword opens as free input with empty default content. m_keyNo is
    // kept and still goes to Replace on OK.
    if (!keyword) {
        m_kind->setCurrentIndex(0);
        m_default->setEditText(QString());
        return;
    }
    m_name->setText(keyword->KNAME);
    // Indexed by stored kind, giving the box position. Kinds 1 and 2 share position 1 and differ
    // only in the choice buttons, so kind 2 shows position 1 with multiple choice, and kind 5
    // shows position 4. ItemTag::KindCount may not exceed the seven entries here.
    static const int kindIndex[] = {0, 1, 1, 2, 3, 4, 5};
    // A kind outside the range leaves the box without a choice, which Kind reads as 0.
    if (keyword->KeyKind >= 0 && keyword->KeyKind < ItemTag::KindCount) {
        m_kind->setCurrentIndex(kindIndex[keyword->KeyKind]);
        if (keyword->KeyKind == 1)
            m_single->setChecked(true);
        else if (keyword->KeyKind == 2)
            m_multi->setChecked(true);
    }
    m_default->setEditText(keyword->definestr);
    // This has to follow the choice buttons: checking multiple choice puts "、" into the separator,
    // and the stored one must replace it.
    m_separator->setEditText(keyword->sperotstr);
    // A missing or unknown format gives -1 from findText, so the box shows no choice.
    m_timeFormat->setCurrentIndex(m_timeFormat->findText(keyword->inputmod.value_or(QString())));
    (keyword->bemuset ? m_must : m_ignore)->setChecked(true);
    // The meaning of values depends on the kind: for 3 the first entry is the column name, for 1,
    // 2 and 5 the entries are the options.
    if (keyword->KeyKind == 3) {
        m_field->setCurrentIndex(keyword->values.isEmpty() ? -1 : m_field->findText(keyword->values.first()));
    } else if (keyword->KeyKind == 1 || keyword->KeyKind == 2 || keyword->KeyKind == 5) {
        for (const QString &value : keyword->values)
            new QTreeWidgetItem(m_options, {value});
    }
}

// The reverse of the table in load: position 1 splits into 1 or 2 by the choice buttons, and from
// position 2 on the result is the position plus one.
int TF_BAMBKEY::Kind() const
{
    switch (m_kind->currentIndex()) {
    case 1:
        return m_multi->isChecked() ? 2 : 1;
    case 2:
        return 3;
    case 3:
        return 4;
    case 4:
        return 5;
    case 5:
        return 6;
    default:
        return 0;
    }
}

void TF_BAMBKEY::libraryClick()
{
    // Only the id leaves the inner block, so the chooser is destroyed before the form is filled.
    int id = 0;
    {
        Tfm_Edt_EasyElenment chooser(this, m_context, true);
        if (chooser.exec() != QDialog::Accepted || !chooser.ChosenElement)
            return;
        id = chooser.ChosenElement->id;
    }
    TakeBasicElement(id);
}

// An element that cannot be read leaves the form untouched. Type "2" becomes free input, "1" a
// choice with options and "3" a data field; another type changes just the name and the choice
// buttons. Options already listed stay for types other than "1", but okClick stores them only for
// kinds 1, 2 and 5. Switching to multiple choice at the end resets the separator.
void TF_BAMBKEY::TakeBasicElement(int id)
{
    BasicElementLibrary library(m_db);
    TBaseElement element;
    if (!library.Element(id, &element))
        return;
    m_name->setText(element.caption);
    if (element.BasicElementTypeID == QLatin1String("2")) {
        m_kind->setCurrentIndex(0);
        m_default->setEditText(library.InputDefault(id));
    } else if (element.BasicElementTypeID == QLatin1String("1")) {
        m_kind->setCurrentIndex(1);
        m_options->clear();
        for (const QString &item : library.SelectItems(id))
            new QTreeWidgetItem(m_options, {item});
    } else if (element.BasicElementTypeID == QLatin1String("3")) {
        m_kind->setCurrentIndex(2);
    }
    (element.IsMultiSelect == 1 ? m_multi : m_single)->setChecked(true);
}

QStringList TF_BAMBKEY::options() const
{
    QStringList list;
    for (int i = 0; i < m_options->topLevelItemCount(); ++i)
        list << m_options->topLevelItem(i)->text(0);
    return list;
}

void TF_BAMBKEY::okClick()
{
    KeywordStore::Keyword keyword;
    // Re-editing also gets a new number; the old one reaches Replace as m_keyNo.
    keyword.KeyNo = TDMod::NewGuid();
    keyword.KNAME = m_name->text();
    keyword.KeyKind = Kind();
    keyword.definestr = m_default->currentText();
    keyword.sperotstr = m_separator->currentText();
    keyword.inputmod = m_timeFormat->currentText();
    keyword.bemuset = m_must->isChecked();
    // Kinds 0, 4 and 6 store no values, whatever the list or the field box still shows.
    if (keyword.KeyKind == 1 || keyword.KeyKind == 2 || keyword.KeyKind == 5)
        keyword.values = options();
    else if (keyword.KeyKind == 3)
        keyword.values = QStringList{m_field->currentText()};

    // The look-up depends on a field being selected, not on the kind. Without a selection the code
    // stays empty, and a failed look-up ends OK before anything is written.
    QString fieldCode;
    if (m_field->currentIndex() >= 0 && !InputCodes::wubiCode(m_db, m_field->currentText(), &fieldCode))
        return;
    // The tag is built before the database is touched, so a refused separator changes nothing.
    // inputmod was set above and is an empty string when no format is chosen.
    const std::optional<QString> tag =
        ItemTag::Keyword(keyword.KeyNo, fieldCode, keyword.sperotstr, keyword.KeyKind, *keyword.inputmod);
    if (!tag) {
        CEmrError::ShowError(QStringLiteral("提示："), QStringLiteral("间隔符号不能含有“|”！"));
        return;
    }
    if (!KeywordStore(m_db).Replace(m_keyNo, keyword))
        return;
    // Inserting comes after storing, so a failed write puts no item into the document. The default
    // " /" is stored with its space but inserted as "/".
    if (m_editor)
        CEmr::InsertTaggedItem(*m_editor, keyword.definestr.trimmed(), *tag);
    accept();
}
