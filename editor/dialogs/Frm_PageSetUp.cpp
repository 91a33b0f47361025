/*
 * Builds a modal page settings dialog whose state lives in its widgets: the opener fills them and
 * reads them back after OK. Paper choices come from a fixed table followed by the rows of
 * EMR_CustPageSet, and either kind ends in setSize, which lays a portrait size out for the current
 * orientation. Turning the page swaps width and height and moves the margins round. The profile
 * decides which boxes show and whether a click on paper or orientation has an effect.
 */
#include "editor/dialogs/Frm_PageSetUp.h"

#include "core/ui/namedwidget.h"
#include "editor/dialogs/Frm_CustPrintPage.h"

#include "core/access/cemrerror.h"
#include "core/db/tdatabase.h"
#include "core/db/tquery.h"
#include "core/profile/programprofile.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace {

// A built-in paper: its UTF-8 caption and its portrait size in millimetres. Landscape is worked
// out in setSize, not stored.
struct Paper {
    const char *caption;
    int width;
    int height;
};

// ListPaperClick uses the list position directly as the index into this table, so the order here
// must be the order in the combo box. BuiltInPapers also marks where the custom sizes begin.
const Paper papers[Tfm_PageSetUp::BuiltInPapers] = {
    {"A3", 297, 420}, {"A4", 210, 297}, {"A5", 148, 210}, {"B3", 353, 500},
    {"B4", 250, 353}, {"B5", 176, 250}, {"16开", 184, 260},
};

QLineEdit *marginBox(QWidget *parent, const char *name)
{
    auto *box = makeNamed<QLineEdit>(parent, name, QStringLiteral("0"));
    box->setMinimumWidth(60);
    return box;
}

QLineEdit *sizeBox(QWidget *parent, const char *name, const QString &text)
{
    auto *box = makeNamed<QLineEdit>(parent, name, text);
    box->setReadOnly(true);
    box->setMinimumWidth(60);
    return box;
}

bool isNumber(const QString &text)
{
    bool ok = false;
    text.trimmed().toDouble(&ok);
    return ok;
}

}

Tfm_PageSetUp::Tfm_PageSetUp(QWidget *owner, const DocumentContext &context) : QDialog(owner), m_context(context)
{
    setObjectName(QStringLiteral("fm_PageSetUp"));
    setWindowTitle(QStringLiteral("页面设置"));
    setModal(true);

    RadioGroup1 = new QGroupBox(QStringLiteral("打印方向"), this);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    m_orientation = new QButtonGroup(this);
    auto *portrait = new QRadioButton(QStringLiteral("纵向"), RadioGroup1);
    portrait->setObjectName(QStringLiteral("RadioGroup1Portrait"));
    auto *landscape = new QRadioButton(QStringLiteral("横向"), RadioGroup1);
    landscape->setObjectName(QStringLiteral("RadioGroup1Landscape"));
    m_orientation->addButton(portrait, 0);
    m_orientation->addButton(landscape, 1);
    portrait->setChecked(true);
    auto *orientationRow = new QHBoxLayout(RadioGroup1);
    orientationRow->addWidget(portrait);
    orientationRow->addWidget(landscape);

    auto *margins = new QGroupBox(QStringLiteral("页边距"), this);
    PageTop = marginBox(margins, "PageTop");
    PageBottom = marginBox(margins, "PageBottom");
    PageLeft = marginBox(margins, "PageLeft");
    PageRight = marginBox(margins, "PageRight");
    auto *marginGrid = new QGridLayout(margins);
    marginGrid->addWidget(new QLabel(QStringLiteral("顶端:"), margins), 0, 0);
    marginGrid->addWidget(PageTop, 0, 1);
    marginGrid->addWidget(new QLabel(QStringLiteral("底端:"), margins), 0, 2);
    marginGrid->addWidget(PageBottom, 0, 3);
    marginGrid->addWidget(new QLabel(QStringLiteral("左边:"), margins), 1, 0);
    marginGrid->addWidget(PageLeft, 1, 1);
    marginGrid->addWidget(new QLabel(QStringLiteral("右边:"), margins), 1, 2);
    marginGrid->addWidget(PageRight, 1, 3);

    auto *paper = new QGroupBox(QStringLiteral("纸张"), this);
    ListPaper = new QComboBox(paper);
    ListPaper->setObjectName(QStringLiteral("ListPaper"));
    ListPaper->setMinimumWidth(160);
    const ProgramProfile::PageSetupDialog &profile = m_context.Profile().pageSetupDialog;
    for (const Paper &p : papers) {
        // With sizes shown, A4 has two characters and gets three spaces before "(210 x 297)",
        // while 16开 has three characters and gets one.
        QString caption = QString::fromUtf8(p.caption);
        // "16开" is two characters wide already.
        if (profile.sizesInCaptions)
            caption += QString(caption.size() > 2 ? 1 : 3, QLatin1Char(' '))
                       + QStringLiteral("(%1 x %2)").arg(p.width).arg(p.height);
        ListPaper->addItem(caption);
    }
    Button1 = new QPushButton(QStringLiteral("自定义"), paper);
    Button1->setObjectName(QStringLiteral("Button1"));
    edtwidth = sizeBox(paper, "edtwidth", profile.startWidth);
    edtheight = sizeBox(paper, "edtheight", QStringLiteral("297 "));
    auto *paperGrid = new QGridLayout(paper);
    paperGrid->addWidget(new QLabel(QStringLiteral("纸张大小:"), paper), 0, 0);
    paperGrid->addWidget(ListPaper, 0, 1, 1, 2);
    paperGrid->addWidget(Button1, 0, 3);
    auto sizeLabel = [paper](const QString &text) {
        auto *label = new QLabel(text, paper);
        label->setProperty("sizeLabel", true);
        return label;
    };
    paperGrid->addWidget(sizeLabel(QStringLiteral("宽度:")), 1, 0);
    paperGrid->addWidget(edtwidth, 1, 1);
    paperGrid->addWidget(sizeLabel(QStringLiteral("毫米")), 1, 2);
    paperGrid->addWidget(sizeLabel(QStringLiteral("高度:")), 2, 0);
    paperGrid->addWidget(edtheight, 2, 1);
    paperGrid->addWidget(sizeLabel(QStringLiteral("毫米")), 2, 2);

    btn1 = new QPushButton(QStringLiteral("确定"), this);
    btn1->setObjectName(QStringLiteral("btn1"));
    btn1->setDefault(true);
    btn2 = new QPushButton(QStringLiteral("取消"), this);
    btn2->setObjectName(QStringLiteral("btn2"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btn1);
    buttons->addWidget(btn2);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(RadioGroup1);
    layout->addWidget(margins);
    layout->addWidget(paper);
    layout->addLayout(buttons);

    fillCustomPapers();
    // Set explicitly because a combo box selects its first item by itself when filled. -1 leaves
    // nothing chosen, so btn1Click insists on a choice; 1 is A4 in the table.
    ListPaper->setCurrentIndex(profile.sizesInCaptions ? -1 : 1);
    if (profile.digitsOnlySizes) {
        for (QLineEdit *box : {edtwidth, edtheight})
            box->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), box));
    }
    // activated and idClicked fire for the user's choice and not for setCurrentIndex or
    // setChecked, so filling the dialog from code doesn't recompute the size or turn the margins.
    if (profile.paperHandlers) {
        connect(ListPaper, &QComboBox::activated, this, [this] { ListPaperClick(); });
        connect(m_orientation, &QButtonGroup::idClicked, this, [this] { RadioGroup1Click(); });
    }
    if (!profile.sizeBoxes) {
        for (QWidget *w : paper->findChildren<QWidget *>())
            if (w == edtwidth || w == edtheight || w->property("sizeLabel").toBool())
                w->hide();
    }
    connect(Button1, &QPushButton::clicked, this, &Tfm_PageSetUp::Button1Click);
    connect(btn1, &QPushButton::clicked, this, &Tfm_PageSetUp::btn1Click);
    connect(btn2, &QPushButton::clicked, this, &QDialog::reject);
}

int Tfm_PageSetUp::OrientationIndex() const
{
    return m_orientation->checkedId();
}

void Tfm_PageSetUp::SetOrientationIndex(int index)
{
    m_orientation->button(index == 0 ? 0 : 1)->setChecked(true);
    // Recorded here so that RadioGroup1Click sees a later click on the button already checked as
    // no change.
    m_shownOrientation = OrientationIndex();
}

// For A4 (210, 297) portrait gives 210 by 297 and landscape 297 by 210.
void Tfm_PageSetUp::setSize(int portraitWidth, int portraitHeight)
{
    const bool landscape = OrientationIndex() == 1;
    edtwidth->setText(QString::number(landscape ? portraitHeight : portraitWidth));
    edtheight->setText(QString::number(landscape ? portraitWidth : portraitHeight));
}

void Tfm_PageSetUp::ListPaperClick()
{
    const int index = ListPaper->currentIndex();
    if (index < 0)
        return;
    if (index < BuiltInPapers) {
        setSize(papers[index].width, papers[index].height);
        return;
    }
    if (!m_context.database)
        return;
    // A custom size is read by id at the moment of choice, since the item holds only the id and a
    // caption. If no row comes back, the size boxes keep their previous values.
    TQuery query;
    if (m_context.database->ExecSql(query, QStringLiteral("select W, H from EMR_CustPageSet where id = :id"),
                                {{QStringLiteral(":id"), ListPaper->itemData(index, CustomIdRole).toInt()}}) > 0)
        setSize(query.AsInteger(QStringLiteral("W")), query.AsInteger(QStringLiteral("H")));
}

void Tfm_PageSetUp::RadioGroup1Click()
{
    const int now = OrientationIndex();
    // idClicked also comes when the checked button is clicked again; without this test that click
    // would turn the page a second time.
    if (now == m_shownOrientation)
        return;
    m_shownOrientation = now;
    const QString width = edtwidth->text();
    edtwidth->setText(edtheight->text());
    edtheight->setText(width);
    const QString top = PageTop->text();
    const QString bottom = PageBottom->text();
    const QString left = PageLeft->text();
    const QString right = PageRight->text();
    // The margins turn with the sheet, and the else branch is the exact reverse. Top 10, bottom
    // 20, left 30, right 40 become 30, 40, 20, 10 in landscape, and going back restores 10, 20,
    // 30, 40. The old texts were copied first because each box is both source and target.
    if (now == 1) {
        PageTop->setText(left);
        PageBottom->setText(right);
        PageLeft->setText(bottom);
        PageRight->setText(top);
    } else {
        PageTop->setText(right);
        PageBottom->setText(left);
        PageLeft->setText(top);
        PageRight->setText(bottom);
    }
}

void Tfm_PageSetUp::fillCustomPapers()
{
    // Removing at the same position each time works because later items move up into it; the
    // built-in entries stay untouched.
    while (ListPaper->count() > BuiltInPapers)
        ListPaper->removeItem(BuiltInPapers);
    if (!m_context.database)
        return;
    TQuery query;
    m_context.database->ExecSql(query, QStringLiteral("select id, kind, W, H from EMR_CustPageSet order by id"));
    for (query.First(); !query.Eof(); query.Next()) {
        ListPaper->addItem(QStringLiteral("%1   (%2 x %3)")
                               .arg(query.AsString(QStringLiteral("kind")), query.AsString(QStringLiteral("W")),
                                    query.AsString(QStringLiteral("H"))));
        ListPaper->setItemData(ListPaper->count() - 1, query.AsString(QStringLiteral("id")), CustomIdRole);
    }
}

void Tfm_PageSetUp::Button1Click()
{
    {
        Tfm_CustPrintPage sizes(this, m_context);
        sizes.exec();
    }
    // The id is saved before the refill, as removing the items loses a custom selection and the
    // paper may return at another position.
    const QString selectedId = ListPaper->currentData(CustomIdRole).toString();
    const int selected = ListPaper->currentIndex();
    fillCustomPapers();
    if (selected >= BuiltInPapers) {
        // A paper that is gone gives -1, which leaves nothing selected and makes btn1Click ask for
        // a choice. Built-in papers keep their index and need no lookup.
        const int again = ListPaper->findData(selectedId, CustomIdRole);
        ListPaper->setCurrentIndex(again);
    }
}

void Tfm_PageSetUp::btn1Click()
{
    if (ListPaper->currentIndex() < 0) {
        CEmrError::ShowError(QStringLiteral("提示："), QStringLiteral("请选择纸张大小"));
        return;
    }
    // The first margin that fails gets the focus with its text selected, and the dialog stays open
    // until all four pass.
    for (QLineEdit *margin : {PageTop, PageBottom, PageLeft, PageRight}) {
        if (!isNumber(margin->text())) {
            CEmrError::ShowError(QStringLiteral("提示："), QStringLiteral("页边距必须是数字！"));
            margin->setFocus();
            margin->selectAll();
            return;
        }
    }
    accept();
}
