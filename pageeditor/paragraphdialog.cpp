/*
 * Edits a paragraph style through a form: the constructor copies the style into the inputs, and
 * apply() copies them back into a style the caller supplies. Nothing is written on OK by itself,
 * so the caller has to call apply().
 */
#include "pageeditor/paragraphdialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QSpinBox>

namespace {
QDoubleSpinBox *pixels(QWidget *parent, double value)
{
    auto *box = new QDoubleSpinBox(parent);
    // The range comes before the value because a spin box clamps to its current range, by default
    // 0 to 99.99. Negative values are allowed, as for a hanging first line.
    box->setRange(-2000, 2000);
    box->setSuffix(QStringLiteral(" 像素"));
    box->setValue(value);
    return box;
}
}

ParagraphDialog::ParagraphDialog(const ParagraphStyle &style, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ParagraphDialog"));
    setWindowTitle(QStringLiteral("段落"));
    auto *form = new QFormLayout(this);
    m_align = new QComboBox(this);
    // The order must match the ParagraphStyle::Alignment enumerators, since the index is cast to
    // and from that type.
    m_align->addItems({QStringLiteral("左对齐"), QStringLiteral("居中"), QStringLiteral("右对齐"),
                       QStringLiteral("分散对齐")});
    m_align->setCurrentIndex(int(style.alignment));
    form->addRow(QStringLiteral("对齐方式:"), m_align);
    form->addRow(QStringLiteral("左缩进:"), m_left = pixels(this, style.leftIndent));
    form->addRow(QStringLiteral("右缩进:"), m_right = pixels(this, style.rightIndent));
    form->addRow(QStringLiteral("首行缩进:"), m_first = pixels(this, style.firstIndent));
    form->addRow(QStringLiteral("段前间距:"), m_before = pixels(this, style.spaceBefore));
    form->addRow(QStringLiteral("段后间距:"), m_after = pixels(this, style.spaceAfter));
    m_lineSpacing = new QSpinBox(this);
    m_lineSpacing->setRange(10, 1000);
    m_lineSpacing->setSuffix(QStringLiteral(" %"));
    m_lineSpacing->setValue(style.lineSpacingPercent);
    form->addRow(QStringLiteral("行距:"), m_lineSpacing);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);
}

// Only the fields shown in the form are written; anything else in `style` keeps its value.
void ParagraphDialog::apply(ParagraphStyle &style) const
{
    style.alignment = ParagraphStyle::Alignment(m_align->currentIndex());
    style.leftIndent = m_left->value();
    style.rightIndent = m_right->value();
    style.firstIndent = m_first->value();
    style.spaceBefore = m_before->value();
    style.spaceAfter = m_after->value();
    style.lineSpacingPercent = m_lineSpacing->value();
}
