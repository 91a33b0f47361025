/*
 * Keeps two lists of styles, addressed by index, and turns an entry into the Qt format that shows
 * it. Styles coming in through the set, append and find methods are first clamped by storable(),
 * and comparisons are made on the clamped value. Lookups never fail: a bad number falls back to
 * style 0, and an empty table to a default style. Replacing a style or the whole table is
 * signalled, whereas appending is silent because no existing number changes its look.
 */
#include "pageeditor/model/styletable.h"

#include "pageeditor/model/itemproperty.h"

#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <cmath>

namespace {
double within(double v, double low, double high)
{
    // qBound() gives no useful answer for NaN, so a non-finite value counts as 0 and is then moved
    // to the nearest bound if the range leaves 0 out.
    return std::isfinite(v) ? qBound(low, v, high) : qBound(low, 0.0, high);
}

// Styles are kept within what the stream carries, so a saved record always loads again.
TextStyle storable(TextStyle s)
{
    s.sizePt = within(s.sizePt, TextStyle::MinSizePt, TextStyle::MaxSizePt);
    s.charSpacing = qBound(TextStyle::MinCharSpacing, s.charSpacing, TextStyle::MaxCharSpacing);
    return s;
}

ParagraphStyle storable(ParagraphStyle p)
{
    // The bounds are symmetric, so negative indents and spacing survive; only the border width
    // below is held at 0 or more.
    for (double *v : {&p.leftIndent, &p.rightIndent, &p.firstIndent, &p.spaceBefore, &p.spaceAfter})
        *v = within(*v, -ParagraphStyle::MaxLength, ParagraphStyle::MaxLength);
    p.lineSpacingPercent = qBound(ParagraphStyle::MinLineSpacing, p.lineSpacingPercent, ParagraphStyle::MaxLineSpacing);
    p.borderWidth = within(p.borderWidth, 0, ParagraphStyle::MaxBorderWidth);
    return p;
}
}

StyleTable::StyleTable(QObject *parent) : QObject(parent)
{
    resetToStandard();
}

void StyleTable::resetToStandard()
{
    m_text.clear();
    m_para.clear();
    // The order of the appends below decides the style numbers, so a new standard style belongs at
    // the end.
    TextStyle normal;
    normal.name = QStringLiteral("Normal text");
    m_text << normal;
    TextStyle keywords = normal;
    keywords.name = QStringLiteral("Keywords");
    keywords.backColor = QColor(227, 253, 208);
    keywords.hoverColor = Qt::black;
    keywords.hoverBackColor = QColor(190, 250, 146);
    keywords.hypertext = true;
    m_text << keywords;
    TextStyle modify = normal;
    modify.name = QStringLiteral("Modify");
    modify.backColor = QColor(252, 214, 215);
    modify.hoverColor = QColor(249, 172, 174);
    m_text << modify;

    ParagraphStyle plain;
    plain.name = QStringLiteral("Paragraph Style");
    m_para << plain;
    ParagraphStyle centred = plain;
    centred.name = QStringLiteral("Centered");
    centred.alignment = ParagraphStyle::Alignment::Center;
    m_para << centred;
    // Sent once both lists are filled, so a listener never sees a half-built sheet.
    emit reset();
}

void StyleTable::clear()
{
    m_text.clear();
    m_para.clear();
    emit reset();
}

const TextStyle &StyleTable::textStyle(int no) const
{
    static const TextStyle fallback;
    // The reference points into the list, so it must not be kept across an append, a reset or an
    // assign.
    return isValidTextStyle(no) ? m_text.at(no) : (m_text.isEmpty() ? fallback : m_text.first());
}

void StyleTable::setTextStyle(int no, const TextStyle &wanted)
{
    const TextStyle style = storable(wanted);
    // The clamped style is what gets compared, so a wish that clamps to the present values emits
    // nothing.
    if (!isValidTextStyle(no) || m_text.at(no) == style)
        return;
    m_text[no] = style;
    emit textStyleChanged(no);
}

int StyleTable::appendTextStyle(const TextStyle &style)
{
    // A full table answers 0, so the item takes the look of the first style instead of getting an
    // invalid number.
    if (m_text.size() >= MaxStyles)
        return 0;
    m_text << storable(style);
    return m_text.size() - 1;
}

int StyleTable::findOrAppendTextStyle(const TextStyle &wanted)
{
    // Stored styles are already clamped; searching with the raw one could miss its own earlier
    // copy and append another at each call.
    const TextStyle style = storable(wanted);
    for (int i = 0; i < m_text.size(); ++i)
        if (m_text.at(i).sameLook(style))
            return i;
    TextStyle copy = style;
    copy.standard = false;
    return appendTextStyle(copy);
}

const ParagraphStyle &StyleTable::paragraphStyle(int no) const
{
    static const ParagraphStyle fallback;
    return isValidParagraphStyle(no) ? m_para.at(no) : (m_para.isEmpty() ? fallback : m_para.first());
}

void StyleTable::setParagraphStyle(int no, const ParagraphStyle &wanted)
{
    const ParagraphStyle style = storable(wanted);
    if (!isValidParagraphStyle(no) || m_para.at(no) == style)
        return;
    m_para[no] = style;
    emit paragraphStyleChanged(no);
}

int StyleTable::appendParagraphStyle(const ParagraphStyle &style)
{
    if (m_para.size() >= MaxStyles)
        return 0;
    m_para << storable(style);
    return m_para.size() - 1;
}

int StyleTable::findOrAppendParagraphStyle(const ParagraphStyle &wanted)
{
    const ParagraphStyle style = storable(wanted);
    for (int i = 0; i < m_para.size(); ++i)
        if (m_para.at(i).sameLook(style))
            return i;
    ParagraphStyle copy = style;
    copy.standard = false;
    return appendParagraphStyle(copy);
}

QTextCharFormat StyleTable::charFormat(int no) const
{
    const TextStyle &s = textStyle(no);
    QTextCharFormat f;
    f.setFontFamilies(QStringList{s.fontName});
    f.setFontPointSize(s.sizePt);
    f.setFontWeight(s.bold ? QFont::Bold : QFont::Normal);
    f.setFontItalic(s.italic);
    f.setFontUnderline(s.underline);
    f.setFontStrikeOut(s.strikeOut);
    f.setFontOverline(s.overline);
    if (s.allCaps)
        f.setFontCapitalization(QFont::AllUppercase);
    if (s.position == TextStyle::VerticalPosition::Superscript)
        f.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    else if (s.position == TextStyle::VerticalPosition::Subscript)
        f.setVerticalAlignment(QTextCharFormat::AlignSubScript);
    f.setForeground(s.color.isValid() ? s.color : QColor(Qt::black));
    if (s.backColor.isValid())
        f.setBackground(s.backColor);
    if (s.charSpacing != 0) {
        f.setFontLetterSpacingType(QFont::AbsoluteSpacing);
        f.setFontLetterSpacing(s.charSpacing);
    }
    // The number is stored in the format so that the style can be found again from the text. A bad
    // number is stored as 0, matching the style textStyle() fell back to.
    f.setProperty(ItemProperty::StyleNo, isValidTextStyle(no) ? no : 0);
    return f;
}

QTextBlockFormat StyleTable::blockFormat(int no) const
{
    const ParagraphStyle &p = paragraphStyle(no);
    QTextBlockFormat f;
    switch (p.alignment) {
    // AlignAbsolute keeps left and right as they are in right-to-left paragraphs, where Qt would
    // otherwise swap them.
    case ParagraphStyle::Alignment::Left: f.setAlignment(Qt::AlignLeft | Qt::AlignAbsolute); break;
    case ParagraphStyle::Alignment::Center: f.setAlignment(Qt::AlignHCenter); break;
    case ParagraphStyle::Alignment::Right: f.setAlignment(Qt::AlignRight | Qt::AlignAbsolute); break;
    case ParagraphStyle::Alignment::Justify: f.setAlignment(Qt::AlignJustify); break;
    }
    f.setLeftMargin(p.leftIndent);
    f.setRightMargin(p.rightIndent);
    f.setTextIndent(p.firstIndent);
    f.setTopMargin(p.spaceBefore);
    f.setBottomMargin(p.spaceAfter);
    // At 100 percent the property stays unset, which leaves Qt's normal line height.
    if (p.lineSpacingPercent != 100)
        f.setLineHeight(p.lineSpacingPercent, QTextBlockFormat::ProportionalHeight);
    if (p.backColor.isValid())
        f.setBackground(p.backColor);
    f.setProperty(ItemProperty::ParagraphNo, isValidParagraphStyle(no) ? no : 0);
    return f;
}

void StyleTable::assign(const StyleTable &other)
{
    m_text = other.m_text;
    m_para = other.m_para;
    emit reset();
}
