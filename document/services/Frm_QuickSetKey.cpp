/*
 * Builds a form that splits one text into options and saves them as a new keyword. Each change of
 * the split characters runs Split, which refills the option lines and the default content list;
 * the user may then edit the lines, and okClick reads them as they stand. OK needs a kind and an
 * accepted separator before it replaces the stored rows, and it inserts the tagged item last, if
 * there is an editor. A failed step keeps the dialog open.
 */
#include "document/services/Frm_QuickSetKey.h"

#include "document/services/cemr.h"
#include "document/services/itemtag.h"
#include "document/services/keywordstore.h"

#include "document/dialogs/Frm_KeyEdt.h"

#include "core/access/cemrerror.h"
#include "core/datamodule/tdmod.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
template <typename T>
T *named(T *widget, const char *name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}
}

Tfm_QuickSetKey::Tfm_QuickSetKey(QWidget *owner, const DocumentContext &context, const QString &keyNo,
                                 PageEditor *editor)
    : QDialog(owner), m_context(context), m_db(*context.database), m_keyNo(keyNo), m_editor(editor)
{
    setObjectName(QStringLiteral("fm_QuickSetKey"));
    setWindowTitle(QStringLiteral("快速设置关键字"));

    auto *pages = named(new QTabWidget(this), "pages");
    auto *general = named(new QWidget(pages), "generalPage");
    pages->addTab(general, QStringLiteral("常规属性"));
    auto *grid = new QGridLayout(general);

    m_text = named(new QLineEdit(general), "splitTextEdit");
    grid->addWidget(new QLabel(QStringLiteral("折分数据:"), general), 0, 0);
    grid->addWidget(m_text, 0, 1);
    m_splitChars = named(new QLineEdit(general), "splitCharEdit");
    grid->addWidget(new QLabel(QStringLiteral("折分字符:"), general), 1, 0);
    grid->addWidget(m_splitChars, 1, 1);

    m_kind = named(new QComboBox(general), "kindBox");
    m_kind->addItems({QStringLiteral("有备选项"), QStringLiteral("固定选项")});
    // Starts without a kind, undoing the selection that adding the first item makes; okClick
    // refuses to go on until one is chosen.
    m_kind->setCurrentIndex(-1);
    grid->addWidget(new QLabel(QStringLiteral("关键字类型:"), general), 2, 0);
    grid->addWidget(m_kind, 2, 1);

    m_lines = named(new QPlainTextEdit(general), "optionLines");
    m_lines->setMinimumHeight(90);
    grid->addWidget(new QLabel(QStringLiteral("关键字:"), general), 3, 0, Qt::AlignTop);
    grid->addWidget(m_lines, 3, 1);

    m_default = named(new QComboBox(general), "defaultBox");
    m_default->setEditable(true);
    m_default->addItems({QStringLiteral(" /"), QStringLiteral(" 无"), QStringLiteral("正常")});
    m_default->setEditText(QString());
    grid->addWidget(new QLabel(QStringLiteral("缺省内容:"), general), 4, 0);
    grid->addWidget(m_default, 4, 1);

    m_separator = named(new QComboBox(general), "separatorBox");
    m_separator->setEditable(true);
    m_separator->addItems({QStringLiteral("、"), QStringLiteral(","), QStringLiteral(" "), QStringLiteral("\\"),
                           QStringLiteral("/"), QStringLiteral("-")});
    m_separator->setEditText(QString());
    grid->addWidget(new QLabel(QStringLiteral("间隔符号:"), general), 5, 0);
    grid->addWidget(m_separator, 5, 1);
    auto *note = new QLabel(QStringLiteral("注:复选标志为\"多选\"时\n此选项有效"), general);
    note->setStyleSheet(QStringLiteral("color: #0000c0"));
    grid->addWidget(note, 6, 1);

    auto *choice = named(new QGroupBox(QStringLiteral("复选标志"), general), "choiceGroup");
    auto *choiceRow = new QHBoxLayout(choice);
    m_single = named(new QRadioButton(QStringLiteral("单选"), choice), "choiceSingle");
    m_multi = named(new QRadioButton(QStringLiteral("多选"), choice), "choiceMulti");
    choiceRow->addWidget(m_single);
    choiceRow->addWidget(m_multi);
    m_single->setChecked(true);
    grid->addWidget(choice, 7, 0, 1, 2);
    grid->setColumnStretch(1, 1);

    auto *ok = named(new QPushButton(QStringLiteral("确定"), this), "btn_ok");
    auto *cancel = named(new QPushButton(QStringLiteral("取消"), this), "btn_cancel");
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(pages, 1);
    layout->addLayout(buttons);
    setMinimumSize(380, 420);

    // Only the split characters trigger a split. A new text, typed or given through SetText,
    // leaves the option lines as they are until those characters change or Split is called.
    connect(m_splitChars, &QLineEdit::textChanged, this, &Tfm_QuickSetKey::Split);
    // Switching to multiple choice replaces a separator already typed with the first entry, "、";
    // one typed afterwards is kept.
    connect(m_multi, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            m_separator->setEditText(m_separator->itemText(0));
    });
    connect(ok, &QPushButton::clicked, this, &Tfm_QuickSetKey::okClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void Tfm_QuickSetKey::SetText(const QString &text)
{
    m_text->setText(text);
}

// Refills from scratch: the choices take the place of the preset default items, and option lines
// edited by hand are overwritten.
void Tfm_QuickSetKey::Split()
{
    const Tfm_KeyEdt::Split split = Tfm_KeyEdt::SplitText(m_text->text(), m_splitChars->text());
    // Clearing the box wipes its edit text, and adding to an empty box selects the first item, so
    // the current text is saved here and put back afterwards.
    const QString shown = m_default->currentText();
    m_default->clear();
    m_default->addItems(split.choices);
    m_default->setEditText(shown);
    m_lines->setPlainText(split.options.join(QLatin1Char('\n')));
}

// Position 0 gives 1 for single and 2 for multiple choice. Position 1 gives 5 whichever choice
// button is checked.
int Tfm_QuickSetKey::Kind() const
{
    switch (m_kind->currentIndex()) {
    case 0:
        return m_multi->isChecked() ? 2 : 1;
    case 1:
        return 5;
    default:
        return -1;
    }
}

// "a\nb\n" splits into "a", "b" and an empty string, and dropping the last leaves two options.
// Only one closing break is dropped and inner blank lines stay, so "a\n\nb" gives three options,
// the middle one empty.
QStringList Tfm_QuickSetKey::optionLines() const
{
    const QString text = m_lines->toPlainText();
    if (text.isEmpty())
        return {};
    QStringList lines = text.split(QLatin1Char('\n'));
    // A closing line break starts no line of its own.
    if (lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

void Tfm_QuickSetKey::okClick()
{
    // Without a kind the options would be dropped silently: the user is asked to choose one.
    const int kind = Kind();
    if (kind < 0) {
        CEmrError::ShowError(QStringLiteral("提示："), QStringLiteral("请选择关键字类型！"));
        return;
    }
    // The time format and the must-fill flag are not set here, since the form has no widgets for
    // them; they keep the record's defaults.
    KeywordStore::Keyword keyword;
    keyword.KeyNo = TDMod::NewGuid();
    keyword.KNAME = m_text->text();
    keyword.KeyKind = kind;
    keyword.definestr = m_default->currentText();
    keyword.sperotstr = m_separator->currentText();
    keyword.values = optionLines();
    // The tag also has places for a field code and a time format; one space fills both. It is
    // built before Replace, so a refused separator leaves the stored rows alone.
    const QString blank = QStringLiteral(" ");
    const std::optional<QString> tag = ItemTag::Keyword(keyword.KeyNo, blank, keyword.sperotstr, kind, blank);
    if (!tag) {
        CEmrError::ShowError(QStringLiteral("提示："), QStringLiteral("间隔符号不能含有“|”！"));
        return;
    }
    // Storing comes before inserting, so a failed write leaves the document unchanged. The
    // inserted text is trimmed, the stored default is not: " 无" goes in as "无".
    if (!KeywordStore(m_db).Replace(m_keyNo, keyword))
        return;
    if (m_editor)
        CEmr::InsertTaggedItem(*m_editor, keyword.definestr.trimmed(), *tag);
    accept();
}
