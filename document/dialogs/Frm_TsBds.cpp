/*
 * Runs a dialog that edits a fraction or a four-quadrant expression beside a drawn preview. The
 * constructor builds and connects the widgets; the first show then loads the element, or defaults
 * when there is none. Changes in the font, size and colour boxes go into a working font and
 * colour, which Redraw passes with the texts to one of two drawing objects before copying its
 * bitmap into the preview. OK writes the state back to the element and keeps a copy of the bitmap.
 * List row 1 means four quadrants and other rows a fraction, for loading, drawing and saving
 * alike.
 */
#include "document/dialogs/Frm_TsBds.h"

#include "document/fontcolor.h"

#include "core/datamodule/tdmod.h"
#include "core/ui/namedwidget.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontComboBox>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {
// The list shows these two texts, and the chosen one is also stored in BdsKind and matched exactly
// on loading. If a text changes, elements stored with the old one no longer select their row.
const QString kFraction = QStringLiteral("分数表达式");
const QString kQuadrants = QStringLiteral("正四角表达式");
// Given only to an element created on OK; one passed in keeps its own kind.
const QString kExpressionKind = QStringLiteral("特殊表达示");

QLineEdit *edit(QWidget *parent, const char *name)
{
    return makeNamed<QLineEdit>(parent, QString::fromLatin1(name));
}

QPixmap swatch(const QColor &color)
{
    QPixmap pixmap(16, 12);
    pixmap.fill(color);
    return pixmap;
}
}

Tfm_TsBds::Tfm_TsBds(QWidget *owner, TDocKey *key) : QDialog(owner), Key(key)
{
    setObjectName(QStringLiteral("fm_TsBds"));
    setWindowTitle(QStringLiteral("特殊表达式"));

    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->addItems({kFraction, kQuadrants});
    ListBox1->setFixedWidth(ListBox1->fontMetrics().horizontalAdvance(kQuadrants) + 24);

    Notebook1 = new QStackedWidget(this);
    Notebook1->setObjectName(QStringLiteral("Notebook1"));
    auto *fractionPage = new QWidget(Notebook1);
    fractionPage->setObjectName(QStringLiteral("分数线"));
    Edit1 = edit(fractionPage, "Edit1");
    Edit2 = edit(fractionPage, "Edit2");
    ch_ShowLine = new QCheckBox(QStringLiteral("是否显示分数线"), fractionPage);
    ch_ShowLine->setObjectName(QStringLiteral("ch_ShowLine"));
    ch_ShowLine->setChecked(true);
    auto *fractionForm = new QFormLayout(fractionPage);
    fractionForm->addRow(QStringLiteral("分子"), Edit1);
    fractionForm->addRow(QStringLiteral("分母"), Edit2);
    fractionForm->addRow(ch_ShowLine);
    auto *toothPage = new QWidget(Notebook1);
    toothPage->setObjectName(QStringLiteral("牙齿"));
    edt_topleft = edit(toothPage, "edt_topleft");
    edt_toprighte = edit(toothPage, "edt_toprighte");
    edt_butleft = edit(toothPage, "edt_butleft");
    edt_burighte = edit(toothPage, "edt_burighte");
    auto *toothForm = new QFormLayout(toothPage);
    toothForm->addRow(QStringLiteral("左上"), edt_topleft);
    toothForm->addRow(QStringLiteral("右上"), edt_toprighte);
    toothForm->addRow(QStringLiteral("左下"), edt_butleft);
    toothForm->addRow(QStringLiteral("右下"), edt_burighte);
    Notebook1->addWidget(fractionPage);
    Notebook1->addWidget(toothPage);

    suiFontComboBox1 = new QFontComboBox(this);
    suiFontComboBox1->setObjectName(QStringLiteral("suiFontComboBox1"));
    suiFontComboBox1->setEditable(false);
    suiFontSizeComboBox1 = new QComboBox(this);
    suiFontSizeComboBox1->setObjectName(QStringLiteral("suiFontSizeComboBox1"));
    suiColorBox1 = new QComboBox(this);
    suiColorBox1->setObjectName(QStringLiteral("suiColorBox1"));
    for (Qt::GlobalColor color : {Qt::black, Qt::darkRed, Qt::darkGreen, Qt::darkYellow, Qt::darkBlue,
                                  Qt::darkMagenta, Qt::darkCyan, Qt::gray, Qt::lightGray, Qt::red, Qt::green,
                                  Qt::yellow, Qt::blue, Qt::magenta, Qt::cyan, Qt::white}) {
        // The QColor itself is kept as item data, which is what findData and boxColor work with;
        // the name is just the visible text.
        const QColor c(color);
        suiColorBox1->addItem(swatch(c), c.name(), c);
    }
    Button3 = new QPushButton(QStringLiteral("选择字体"), this);
    Button3->setObjectName(QStringLiteral("Button3"));
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setFixedSize(PreviewWidth, PreviewHeight);
    Image1->setFrameShape(QFrame::Box);
    Button1 = new QPushButton(QStringLiteral("确定"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button2 = new QPushButton(QStringLiteral("取消"), this);
    Button2->setObjectName(QStringLiteral("Button2"));

    auto *fontRow = new QHBoxLayout;
    fontRow->addWidget(new QLabel(QStringLiteral("字体"), this));
    fontRow->addWidget(suiFontComboBox1, 1);
    fontRow->addWidget(new QLabel(QStringLiteral("大小"), this));
    fontRow->addWidget(suiFontSizeComboBox1);
    fontRow->addWidget(new QLabel(QStringLiteral("颜色"), this));
    fontRow->addWidget(suiColorBox1);
    fontRow->addWidget(Button3);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    auto *right = new QVBoxLayout;
    right->addWidget(Notebook1);
    right->addLayout(fontRow);
    right->addWidget(Image1, 0, Qt::AlignLeft);
    right->addStretch();
    right->addLayout(buttons);
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(ListBox1);
    layout->addLayout(right, 1);

    m_preview = QImage(PreviewWidth, PreviewHeight, QImage::Format_RGB32);
    m_workFont = QFont(QStringLiteral("宋体"), 11);
    // Row 0 is selected before the signal is connected, so this does not start a redraw while the
    // dialog is still being built.
    ListBox1->setCurrentRow(0);

    connect(ListBox1, &QListWidget::currentRowChanged, this, &Tfm_TsBds::chooseKind);
    for (QLineEdit *e : {Edit1, Edit2, edt_topleft, edt_toprighte, edt_butleft, edt_burighte})
        connect(e, &QLineEdit::textChanged, this, &Tfm_TsBds::Redraw);
    // The clicked signal is not emitted by setChecked, so FormShow can set the box without causing
    // a redraw.
    connect(ch_ShowLine, &QCheckBox::clicked, this, &Tfm_TsBds::Redraw);
    connect(suiFontComboBox1, &QFontComboBox::currentFontChanged, this, [this](const QFont &font) {
        {
            // Refilling the list changes its index more than once. With the signals blocked, the
            // size handler does not run on a half-filled list, and takeControls reads the boxes
            // once, after the first size is selected.
            const QSignalBlocker block(suiFontSizeComboBox1);
            fillSizes(font.family());
            suiFontSizeComboBox1->setCurrentIndex(0);
        }
        takeControls();
        Redraw();
    });
    connect(suiFontSizeComboBox1, &QComboBox::currentIndexChanged, this, [this]() {
        takeControls();
        Redraw();
    });
    connect(suiColorBox1, &QComboBox::currentIndexChanged, this, [this]() {
        takeControls();
        Redraw();
    });
    connect(Button3, &QPushButton::clicked, this, [this]() {
        bool ok = false;
        const QFont chosen = QFontDialog::getFont(&ok, QFont(), this, QStringLiteral("选择字体"));
        if (ok)
            m_workFont = chosen;
    });
    connect(Button1, &QPushButton::clicked, this, &Tfm_TsBds::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);

    setMinimumSize(607, 298);
    resize(607, 298);
    // Centres the dialog on the area left free by system panels; without a screen the position
    // stays as it is.
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect frame = geometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

Tfm_TsBds::~Tfm_TsBds() = default;

// Loads the element on the first show only, so hiding and showing the dialog again keeps what the
// user has entered.
void Tfm_TsBds::showEvent(QShowEvent *event)
{
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
    QDialog::showEvent(event);
}

// Fills the controls without letting them react: the list and edits are blocked here, the font
// boxes in setFontControls, and one Redraw at the end draws the result. The kind has to be
// selected first, because isFraction then decides which edits receive the values.
void Tfm_TsBds::FormShow()
{
    if (!Key) {
        setFontControls(QStringLiteral("宋体"), 11, Qt::black);
        m_workFont = QFont(QStringLiteral("宋体"), 11);
        m_workColor = Qt::black;
        Redraw();
        return;
    }
    const QSignalBlocker blockList(ListBox1);
    // An unknown kind matches nothing and leaves the current row, which the constructor set to 0,
    // so the element opens as a fraction.
    const QList<QListWidgetItem *> kinds = ListBox1->findItems(Key->BdsKind, Qt::MatchExactly);
    if (!kinds.isEmpty())
        ListBox1->setCurrentItem(kinds.first());
    const QColor color = FontColor::FromStored(Key->fontcolor);
    // A stored size of 0 starts at 11 here, and the later test for a positive box value keeps it
    // at 11. A stored 12 gives 12 in both places.
    m_workFont = QFont(Key->fontname, Key->fontsize > 0 ? Key->fontsize : 11);
    m_workColor = color;
    // Reads a missing value as empty: with one stored value, a fraction gets its numerator and an
    // empty denominator.
    const auto value = [this](int i) { return i < Key->bdsvalues.size() ? Key->bdsvalues.at(i) : QString(); };
    QVector<QLineEdit *> edits;
    if (isFraction())
        edits = {Edit1, Edit2};
    else
        edits = {edt_topleft, edt_toprighte, edt_butleft, edt_burighte};
    for (int i = 0; i < edits.size(); ++i) {
        const QSignalBlocker block(edits.at(i));
        edits.at(i)->setText(value(i));
    }
    setFontControls(Key->fontname, Key->fontsize, color);
    ch_ShowLine->setChecked(Key->ShowLine);
    // The stored name is kept even where the font box shows a substitute.
    m_workFont.setPointSize(suiFontSizeComboBox1->currentText().toInt() > 0
                                ? suiFontSizeComboBox1->currentText().toInt()
                                : m_workFont.pointSize());
    m_workColor = boxColor();
    // The blocked list cannot call chooseKind, so the matching page is selected here.
    Notebook1->setCurrentIndex(isFraction() ? 0 : 1);
    Redraw();
}

// Shows the given values with the boxes' signals blocked. Otherwise takeControls would run and
// replace the stored font name with the family the box settled on.
void Tfm_TsBds::setFontControls(const QString &family, int size, const QColor &color)
{
    const QSignalBlocker blockFont(suiFontComboBox1);
    const QSignalBlocker blockSize(suiFontSizeComboBox1);
    const QSignalBlocker blockColor(suiColorBox1);
    suiFontComboBox1->setCurrentFont(QFont(family));
    fillSizes(family);
    int sizeIndex = suiFontSizeComboBox1->findText(QString::number(size));
    // A size the family does not offer is appended and selected: if 13 is absent, it becomes the
    // last entry until the list is next refilled.
    if (sizeIndex < 0) {
        suiFontSizeComboBox1->addItem(QString::number(size));
        sizeIndex = suiFontSizeComboBox1->count() - 1;
    }
    suiFontSizeComboBox1->setCurrentIndex(sizeIndex);
    int colorIndex = suiColorBox1->findData(color);
    // A colour outside the list gets its own entry in the same way, so boxColor returns it
    // unchanged.
    if (colorIndex < 0) {
        suiColorBox1->addItem(swatch(color), color.name(), color);
        colorIndex = suiColorBox1->count() - 1;
    }
    suiColorBox1->setCurrentIndex(colorIndex);
}

// Callers block the size box first, since clearing and adding the first item both move its index.
// A family that reports no sizes gets the standard ones.
void Tfm_TsBds::fillSizes(const QString &family)
{
    suiFontSizeComboBox1->clear();
    QList<int> sizes = QFontDatabase::pointSizes(family);
    if (sizes.isEmpty())
        sizes = QFontDatabase::standardSizes();
    for (int size : sizes)
        suiFontSizeComboBox1->addItem(QString::number(size));
}

// Rebuilds the working font from family and size. An empty box reads as 0 and is raised to 1,
// because QFont needs a positive point size.
void Tfm_TsBds::takeControls()
{
    m_workFont = QFont(suiFontComboBox1->currentFont().family(), qMax(1, suiFontSizeComboBox1->currentText().toInt()));
    m_workColor = boxColor();
}

// With no entry selected the data is an invalid variant, which is read as black.
QColor Tfm_TsBds::boxColor() const
{
    const QVariant data = suiColorBox1->currentData();
    return data.isValid() ? data.value<QColor>() : QColor(Qt::black);
}

// No selection gives row -1 and counts as a fraction, in agreement with chooseKind and the
// fallback text in Button1Click.
bool Tfm_TsBds::isFraction() const
{
    return ListBox1->currentRow() != 1;
}

void Tfm_TsBds::chooseKind(int row)
{
    Notebook1->setCurrentIndex(row == 1 ? 1 : 0);
    Redraw();
}

void Tfm_TsBds::Redraw()
{
    const QImage *drawn;
    if (isFraction()) {
        m_fraction.Draw(Edit1->text(), Edit2->text(), ch_ShowLine->isChecked(), m_workFont, m_workColor);
        drawn = &m_fraction.Bitmap;
    } else {
        m_quadrants.Draw(edt_topleft->text(), edt_toprighte->text(), edt_butleft->text(), edt_burighte->text(),
                         m_workFont, m_workColor);
        drawn = &m_quadrants.Bitmap;
    }
    // The white fill removes the previous drawing, which a smaller bitmap would not cover. The new
    // one starts at the top left, and what exceeds 169 by 137 pixels is cut off.
    m_preview.fill(Qt::white);
    {
        // The inner scope ends the painter before the image is converted to a pixmap.
        QPainter painter(&m_preview);
        painter.drawImage(0, 0, *drawn);
    }
    Image1->setPixmap(QPixmap::fromImage(m_preview));
}

void Tfm_TsBds::Button1Click()
{
    if (!Key) {
        // The dialog keeps ownership, so Key is valid only while the dialog lives; a caller that
        // needs the element longer must copy it first.
        m_ownKey = std::make_unique<TDocKey>();
        m_ownKey->GUID = TDMod::NewGuid();
        m_ownKey->kind = kExpressionKind;
        Key = m_ownKey.get();
    }
    Key->BdsKind = ListBox1->currentItem() ? ListBox1->currentItem()->text() : kFraction;
    Key->fontname = m_workFont.family();
    Key->fontsize = m_workFont.pointSize();
    Key->fontcolor = FontColor::ToStored(m_workColor);
    // The order is the one FormShow reads back: numerator, denominator, or top left, top right,
    // bottom left, bottom right. Clearing first means a change from four quadrants to a fraction
    // leaves two values, not six.
    Key->bdsvalues.clear();
    if (isFraction())
        Key->bdsvalues << Edit1->text() << Edit2->text();
    else
        Key->bdsvalues << edt_topleft->text() << edt_toprighte->text() << edt_butleft->text() << edt_burighte->text();
    Key->ShowLine = ch_ShowLine->isChecked();
    // The deep copy gives Picture its own pixels, independent of the drawing object.
    Picture = isFraction() ? m_fraction.Bitmap.copy() : m_quadrants.Bitmap.copy();
    accept();
}
