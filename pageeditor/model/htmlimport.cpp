#include "htmlimport.h"

#include "itemproperty.h"
#include "pagedocument.h"
#include "styletable.h"

#include <QTextBlock>
#include <QTextDocument>

void HtmlImport::toDocument(const QString &html, PageDocument &fresh)
{
    QTextDocument *body = fresh.area(EditorArea::Body);
    body->setHtml(html);
    StyleTable *styles = fresh.styles();
    struct Run { int from, to; QTextCharFormat format; };
    for (QTextBlock b = body->begin(); b.isValid(); b = b.next()) {
        QVector<Run> runs;
        for (auto it = b.begin(); !it.atEnd(); ++it)
            runs.push_back({it.fragment().position(), it.fragment().position() + it.fragment().length(),
                            it.fragment().charFormat()});
        QTextCursor bc(b);
        QTextBlockFormat bf = styles->blockFormat(0);
        ParagraphStyle para = styles->paragraphStyle(0);
        const Qt::Alignment align = b.blockFormat().alignment();
        if (align & Qt::AlignHCenter)
            para.alignment = ParagraphStyle::Alignment::Center;
        else if (align & Qt::AlignRight)
            para.alignment = ParagraphStyle::Alignment::Right;
        else if (align & Qt::AlignJustify)
            para.alignment = ParagraphStyle::Alignment::Justify;
        bc.setBlockFormat(styles->blockFormat(styles->findOrAppendParagraphStyle(para)));
        for (int i = runs.size() - 1; i >= 0; --i) {
            const Run &run = runs.at(i);
            QTextCursor c(body);
            c.setPosition(run.from);
            c.setPosition(run.to, QTextCursor::KeepAnchor);
            if (run.format.isImageFormat() || run.format.objectType() != QTextFormat::NoObject) {
                c.removeSelectedText();
                continue;
            }
            TextStyle s = styles->textStyle(0);
            const QFont font = run.format.font();
            if (!font.families().isEmpty())
                s.fontName = font.families().first();
            if (run.format.fontPointSize() > 0)
                s.sizePt = run.format.fontPointSize();
            s.bold = run.format.fontWeight() >= QFont::DemiBold;
            s.italic = run.format.fontItalic();
            s.underline = run.format.fontUnderline();
            s.strikeOut = run.format.fontStrikeOut();
            if (run.format.foreground().style() != Qt::NoBrush)
                s.color = run.format.foreground().color();
            if (run.format.background().style() != Qt::NoBrush)
                s.backColor = run.format.background().color();
            c.setCharFormat(fresh.runFormat(styles->findOrAppendTextStyle(s)));
        }
    }
}
