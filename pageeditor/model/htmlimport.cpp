/*
 * Rebuilds an HTML page as document content that uses only numbered styles. The text is first
 * stripped of characters that cannot be stored, then Qt parses it into the body, and each block
 * and run Qt produced is rewritten in place. Formats are replaced by ones from the style table,
 * while pictures are re-inserted through the document from bytes that were checked by decoding
 * them. The target document must already have style 0, since it supplies whatever the HTML leaves
 * open.
 */
#include "pageeditor/model/htmlimport.h"

#include "pageeditor/model/itemproperty.h"
#include "pageeditor/model/pagedocument.h"
#include "pageeditor/model/styletable.h"
#include "pageeditor/model/textsanitizer.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextDocument>
#include <QUrl>

namespace {
// Limits the encoded bytes of one picture, not the size it decodes to.
constexpr qint64 maxPictureBytes = 32 * 1024 * 1024;

// Empty data means there is no usable picture; each refusal below returns it that way.
struct PictureSource
{
    QByteArray data;
    QString format;
};

// Only pictures carried in the HTML itself (data: URIs) or lying on this machine are
// taken; anything that would have to be fetched is left out.
PictureSource pictureOf(const QString &source)
{
    QByteArray bytes;
    if (source.startsWith(QLatin1String("data:"), Qt::CaseInsensitive)) {
        const int comma = source.indexOf(QLatin1Char(','));
        // The comma ends the header, so one missing or beyond index 200 marks the source as
        // malformed.
        if (comma < 0 || comma > 200)
            return {};
        // Skips the five characters of "data:". In "data:image/png;base64,AAAA" the comma is at
        // 21, so 16 characters are taken: "image/png;base64".
        const QString header = source.mid(5, comma - 5);
        if (!header.startsWith(QLatin1String("image/"), Qt::CaseInsensitive))
            return {};
        const QByteArray payload = source.mid(comma + 1).toLatin1();
        bytes = header.endsWith(QLatin1String(";base64"), Qt::CaseInsensitive)
                    ? QByteArray::fromBase64(payload)
                    : QByteArray::fromPercentEncoding(payload);
    } else {
        const QUrl url(source);
        QString path;
        // A relative path is refused, as pasted HTML brings no base folder to resolve it against.
        if (url.isLocalFile())
            path = url.toLocalFile();
        else if (url.scheme().isEmpty() && QFileInfo(source).isAbsolute())
            path = source;
        if (path.isEmpty())
            return {};
        QFile file(path);
        // The size is tested before reading, so an oversized file never gets into memory.
        if (!QFileInfo(path).isFile() || file.size() > maxPictureBytes || !file.open(QIODevice::ReadOnly))
            return {};
        bytes = file.readAll();
    }
    if (bytes.isEmpty() || bytes.size() > maxPictureBytes)
        return {};
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // The format comes from the bytes themselves, not from the declared media type or file suffix.
    // The full decode proves the picture readable, but the original encoded bytes are what is
    // returned.
    const QString format = QString::fromLatin1(reader.format()).toUpper();
    if (format.isEmpty() || reader.read().isNull())
        return {};
    return {bytes, format};
}

// Text the stream could not read back (a NUL, a lone surrogate, ...) never comes in, neither
// as itself nor as a character reference.
QString storableHtml(const QString &html)
{
    static const QRegularExpression reference(QStringLiteral("&#([xX][0-9a-fA-F]{1,8}|[0-9]{1,10});?"));
    QString out = TextSanitizer::clean(html);
    // Searching backwards keeps the positions still to be visited valid after a removal, and also
    // finds a reference that the removal itself joins together: "&#&#xD800;xD800;" loses its inner
    // part at 2, and the next search finds "&#xD800;" at 0.
    for (qsizetype i = out.size(); (i = out.lastIndexOf(reference, i - 1)) >= 0;) {
        const QRegularExpressionMatch m = reference.match(out, i);
        const QString digits = m.captured(1);
        bool ok = false;
        const qulonglong code = digits.startsWith(QLatin1Char('x'), Qt::CaseInsensitive)
                                    ? digits.mid(1).toULongLong(&ok, 16)
                                    : digits.toULongLong(&ok, 10);
        // Codes above 0xFFFF stay: they become a proper surrogate pair. The range test also keeps
        // the cast to char16_t from cutting a large code down to a different character.
        if (ok && (code <= 0xFFFF && (TextSanitizer::isDropped(char16_t(code)) || QChar::isSurrogate(char32_t(code)))))
            out.remove(i, m.capturedLength());
        // Going on from 0 would pass -1, which lastIndexOf takes as the end of the string, and the
        // search would start over.
        if (i == 0)
            break;
    }
    return out;
}
}

void HtmlImport::toDocument(const QString &html, PageDocument &fresh)
{
    QTextDocument *body = fresh.area(EditorArea::Body);
    body->setHtml(storableHtml(html));
    StyleTable *styles = fresh.styles();
    struct Run { int from, to; QTextCharFormat format; };
    for (QTextBlock b = body->begin(); b.isValid(); b = b.next()) {
        // The runs are copied out first because the edits below change the fragments being
        // iterated.
        QVector<Run> runs;
        for (auto it = b.begin(); !it.atEnd(); ++it)
            runs.push_back({it.fragment().position(), it.fragment().position() + it.fragment().length(),
                            it.fragment().charFormat()});
        QTextCursor bc(b);
        QTextBlockFormat bf = styles->blockFormat(0);
        // Alignment is the one paragraph property taken from the HTML; plain left alignment keeps
        // what style 0 says.
        ParagraphStyle para = styles->paragraphStyle(0);
        const Qt::Alignment align = b.blockFormat().alignment();
        if (align & Qt::AlignHCenter)
            para.alignment = ParagraphStyle::Alignment::Center;
        else if (align & Qt::AlignRight)
            para.alignment = ParagraphStyle::Alignment::Right;
        else if (align & Qt::AlignJustify)
            para.alignment = ParagraphStyle::Alignment::Justify;
        bc.setBlockFormat(styles->blockFormat(styles->findOrAppendParagraphStyle(para)));
        // Last run first: dropping a picture shortens the block, and only positions after it move,
        // so the ranges of earlier runs stay right.
        for (int i = runs.size() - 1; i >= 0; --i) {
            const Run &run = runs.at(i);
            QTextCursor c(body);
            c.setPosition(run.from);
            c.setPosition(run.to, QTextCursor::KeepAnchor);
            // Objects other than images get an empty source and so are removed like unusable
            // pictures.
            if (run.format.isImageFormat() || run.format.objectType() != QTextFormat::NoObject) {
                const PictureSource picture =
                    run.format.isImageFormat() ? pictureOf(run.format.toImageFormat().name()) : PictureSource();
                c.removeSelectedText();
                if (!picture.data.isEmpty()) {
                    const QString key = fresh.addPicture(picture.data, picture.format);
                    // Qt joins neighbouring images of equal format into one run, so a run of
                    // length 3 puts back three pictures under a single key.
                    for (int n = 0; n < run.to - run.from; ++n)
                        fresh.insertPicture(c, key, QString(), PictureAlign::Baseline);
                }
                continue;
            }
            TextStyle s = styles->textStyle(0);
            const QFont font = run.format.font();
            if (!font.families().isEmpty())
                s.fontName = font.families().first();
            // A size not given in points reads as 0 here and leaves the size of style 0.
            if (run.format.fontPointSize() > 0)
                s.sizePt = qBound(TextStyle::MinSizePt, run.format.fontPointSize(), TextStyle::MaxSizePt);
            s.bold = run.format.fontWeight() >= QFont::DemiBold;
            s.italic = run.format.fontItalic();
            s.underline = run.format.fontUnderline();
            s.strikeOut = run.format.fontStrikeOut();
            // NoBrush means the HTML set no colour, so the default is kept rather than overwritten
            // with black.
            if (run.format.foreground().style() != Qt::NoBrush)
                s.color = run.format.foreground().color();
            if (run.format.background().style() != Qt::NoBrush)
                s.backColor = run.format.background().color();
            // Setting, not merging, the format discards leftover HTML properties such as link
            // targets.
            c.setCharFormat(fresh.runFormat(styles->findOrAppendTextStyle(s)));
        }
    }
}
