/*
 * Converts element groups to a DOM tree and back, and the tree to and from stored bytes. write
 * builds on skeleton; read takes the same tree apart, failing on a missing required attribute but
 * merely stopping early in the optional ones. serialise goes through DomWriter, which settles the
 * attribute order, so the order of the setAttribute calls does not matter. The attribute names,
 * odd spellings included, are the stored format and have to stay the same in write and read.
 */
#include "document/elementxml.h"

#include "document/domwriter.h"

#include <QRegularExpression>

namespace {
const QString kGuid = QStringLiteral("GUID");

QString boolText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

// Takes true and false in any case, and whole numbers, where non-zero means true: "TRUE" and "-1"
// give true, "0" gives false. Other text, the empty one included, gives false with ok set to
// false.
bool readBool(const QString &text, bool *ok)
{
    *ok = true;
    if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    const int number = text.trimmed().toInt(ok);
    return *ok && number != 0;
}

QString colourText(double colour)
{
    // A whole number is written in plain digits, 16711680 as "16711680" and never with an
    // exponent. Other values get 17 significant digits, enough to read back the same double.
    if (colour == double(qint64(colour)))
        return QString::number(qint64(colour));
    return QString::number(colour, 'g', 17);
}

// The optional attributes in their order; the first absent or unreadable one ends the reading.
void readOptional(const QDomElement &e, TDocKey *key)
{
    // Each field is set only after its own check, so the rest keep the values the key came with.
    // With ShowLine and BdsKind present but fontname empty, those two are taken, while fontsize
    // and fontcolor are not read even if they are there.
    if (!e.hasAttribute(QStringLiteral("ShowLine")))
        return;
    bool ok = false;
    const bool showLine = readBool(e.attribute(QStringLiteral("ShowLine")), &ok);
    if (!ok)
        return;
    key->ShowLine = showLine;
    const QString bdsKind = e.attribute(QStringLiteral("BdsKind"));
    if (bdsKind.isEmpty())
        return;
    key->BdsKind = bdsKind;
    const QString fontName = e.attribute(QStringLiteral("fontname"));
    if (fontName.isEmpty())
        return;
    key->fontname = fontName;
    // An absent attribute reads as empty text, which toInt refuses, so absent and unreadable end
    // the reading alike.
    const int size = e.attribute(QStringLiteral("fontsize")).toInt(&ok);
    if (!ok)
        return;
    key->fontsize = size;
    const double colour = e.attribute(QStringLiteral("fontcolor")).toDouble(&ok);
    if (!ok)
        return;
    key->fontcolor = colour;
}
}

QDomDocument ElementXml::skeleton()
{
    QDomDocument doc;
    // DomWriter starts at the root element and writes its own declaration, so this one does not
    // appear twice in serialised text.
    doc.appendChild(doc.createProcessingInstruction(QStringLiteral("xml"),
                                                    QStringLiteral("version=\"1.0\" encoding=\"UTF-8\"")));
    doc.appendChild(doc.createElement(QStringLiteral("doc")));
    return doc;
}

QDomDocument ElementXml::write(const QString &guid, const QVector<TDocGroup> &groups)
{
    QDomDocument doc = skeleton();
    QDomElement root = doc.documentElement();
    root.setAttribute(kGuid, guid);
    // Groups and elements are written in list order, and read restores them in that order.
    for (const TDocGroup &group : groups) {
        QDomElement g = doc.createElement(QStringLiteral("dategroup"));
        g.setAttribute(kGuid, group.guid);
        for (const TDocKey &key : group.Keys) {
            QDomElement e = doc.createElement(QStringLiteral("date"));
            e.setAttribute(kGuid, key.GUID);
            e.setAttribute(QStringLiteral("DateGroupNo"), key.DateGroupNo);
            e.setAttribute(QStringLiteral("IsMutile"), boolText(key.IsMutile));
            e.setAttribute(QStringLiteral("kind"), key.kind);
            e.setAttribute(QStringLiteral("Must"), boolText(key.Must));
            e.setAttribute(QStringLiteral("DefineStr"), key.DefineStr);
            e.setAttribute(QStringLiteral("DateFiled"), key.DateFiled);
            e.setAttribute(QStringLiteral("TimeFormate"), key.TimeFormate);
            e.setAttribute(QStringLiteral("DateFiledTimeFormate"), key.DateFiledTimeFormate);
            e.setAttribute(QStringLiteral("SplitStr"), key.SplitStr);
            e.setAttribute(QStringLiteral("BdsKind"), key.BdsKind);
            e.setAttribute(QStringLiteral("fontname"), key.fontname);
            e.setAttribute(QStringLiteral("fontsize"), QString::number(key.fontsize));
            e.setAttribute(QStringLiteral("fontcolor"), colourText(key.fontcolor));
            e.setAttribute(QStringLiteral("ShowLine"), boolText(key.ShowLine));
            e.setAttribute(QStringLiteral("resulttext"), key.resulttext);
            // Each list entry becomes a child element of its own, so values need no separator and
            // an empty list leaves no child. The tag name tells the two lists apart on reading.
            for (const QString &value : key.values) {
                QDomElement v = doc.createElement(QStringLiteral("datevalue"));
                v.setAttribute(QStringLiteral("values"), value);
                e.appendChild(v);
            }
            for (const QString &value : key.bdsvalues) {
                QDomElement v = doc.createElement(QStringLiteral("bdsvalues"));
                v.setAttribute(QStringLiteral("values"), value);
                e.appendChild(v);
            }
            g.appendChild(e);
        }
        root.appendChild(g);
    }
    return doc;
}

ElementXml::Read ElementXml::read(const QDomDocument &document, bool withResultText)
{
    // The result starts with ok false, so each early return below is a failure. It may still carry
    // the GUID and the groups read so far, so callers have to look at ok first.
    Read result;
    const QDomElement root = document.documentElement();
    // No root is the empty document that parse makes of empty text, and it counts as a successful
    // read.
    if (root.isNull()) {
        result.ok = true;
        return result;
    }
    if (!root.hasAttribute(kGuid))
        return result;
    result.guid = root.attribute(kGuid);
    // Checked for presence, not content: an empty DefineStr passes, a missing one fails the whole
    // read.
    static const char *const required[] = {"DateGroupNo", "kind", "Must", "IsMutile", "DefineStr",
                                           "DateFiled", "TimeFormate", "DateFiledTimeFormate", "SplitStr"};
    // The children of the root are taken as groups and their children as elements, whatever their
    // tag names are.
    for (QDomElement g = root.firstChildElement(); !g.isNull(); g = g.nextSiblingElement()) {
        if (!g.hasAttribute(kGuid))
            return result;
        TDocGroup group;
        group.guid = g.attribute(kGuid);
        for (QDomElement e = g.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
            if (!e.hasAttribute(kGuid))
                return result;
            for (const char *name : required) {
                if (!e.hasAttribute(QString::fromLatin1(name)))
                    return result;
            }
            TDocKey key;
            key.GUID = e.attribute(kGuid);
            key.DateGroupNo = e.attribute(QStringLiteral("DateGroupNo"));
            key.kind = e.attribute(QStringLiteral("kind"));
            bool ok = false;
            key.Must = readBool(e.attribute(QStringLiteral("Must")), &ok);
            key.IsMutile = readBool(e.attribute(QStringLiteral("IsMutile")), &ok);
            key.DefineStr = e.attribute(QStringLiteral("DefineStr"));
            key.DateFiled = e.attribute(QStringLiteral("DateFiled"));
            key.TimeFormate = e.attribute(QStringLiteral("TimeFormate"));
            key.DateFiledTimeFormate = e.attribute(QStringLiteral("DateFiledTimeFormate"));
            key.SplitStr = e.attribute(QStringLiteral("SplitStr"));
            if (withResultText)
                key.resulttext = e.attribute(QStringLiteral("resulttext"));
            readOptional(e, &key);
            for (QDomElement v = e.firstChildElement(); !v.isNull(); v = v.nextSiblingElement()) {
                // Children with other tag names are ignored.
                if (v.tagName() == QLatin1String("datevalue"))
                    key.values << v.attribute(QStringLiteral("values"));
                else if (v.tagName() == QLatin1String("bdsvalues"))
                    key.bdsvalues << v.attribute(QStringLiteral("values"));
            }
            group.Keys << key;
        }
        // A group joins the result once all its elements are read, so a failure inside it leaves
        // no partial group behind.
        result.groups << group;
    }
    result.ok = true;
    return result;
}

bool ElementXml::parse(const QByteArray &text, QDomDocument *document)
{
    // Parsed into a local document, so the caller's document stays as it was when parsing fails.
    // Blank text bypasses setContent, which would reject it.
    QDomDocument doc;
    if (!text.trimmed().isEmpty() && !doc.setContent(text))
        return false;
    *document = doc;
    return true;
}

QByteArray ElementXml::serialise(const QDomDocument &document)
{
    return DomWriter::toBytes(document);
}

bool ElementXml::IsElementName(const QString &text)
{
    // Compiled once and kept. The first character may not be a digit, a hyphen or a full stop,
    // though later ones may: "a1" passes, "1a" and empty text do not.
    static const QRegularExpression name(QStringLiteral(
        "^[A-Za-z_:\\x{00C0}-\\x{FFFD}][A-Za-z0-9_:.\\-\\x{00B7}\\x{00C0}-\\x{FFFD}]*$"));
    return name.match(text).hasMatch();
}
