/*
 * Writes a DOM tree as XML with a fixed attribute order, so equal content gives equal text.
 * toBytes writes the declaration and hands the root to writeNode, which recurses through the
 * children. Elements, text and CDATA are written; comments and processing instructions are left
 * out.
 */
#include "document/domwriter.h"

#include <QDomDocument>
#include <QHash>
#include <QVector>
#include <QStringList>
#include <QXmlStreamWriter>
#include <algorithm>

namespace {
// The defined order of the attributes; others follow by name.
const QHash<QString, int> &attributeRanks()
{
    // Built once, on first use: each name maps to its position, from GUID at 0 to UID at 19.
    static const QHash<QString, int> ranks = [] {
        const QStringList order{
            QStringLiteral("GUID"),        QStringLiteral("Root"),      QStringLiteral("DateGroupNo"),
            QStringLiteral("IsMutile"),    QStringLiteral("kind"),      QStringLiteral("Must"),
            QStringLiteral("DefineStr"),   QStringLiteral("DateFiled"), QStringLiteral("TimeFormate"),
            QStringLiteral("DateFiledTimeFormate"), QStringLiteral("SplitStr"), QStringLiteral("BdsKind"),
            QStringLiteral("fontname"),    QStringLiteral("fontsize"),  QStringLiteral("fontcolor"),
            QStringLiteral("ShowLine"),    QStringLiteral("resulttext"), QStringLiteral("values"),
            QStringLiteral("datagroup"),   QStringLiteral("UID")};
        QHash<QString, int> r;
        for (int i = 0; i < order.size(); ++i)
            r.insert(order.at(i), i);
        return r;
    }();
    return ranks;
}

struct Attribute
{
    int rank;
    QString name;
    QString value;
};

// The vector is scratch space shared by the whole recursion. An element's attributes are written
// out before its children are visited, so a child may clear it.
void writeNode(QXmlStreamWriter &out, const QDomNode &node, QVector<Attribute> &attributes)
{
    if (node.isText() || node.isCDATASection()) {
        // CDATA comes out as ordinary escaped text, not as a CDATA section.
        out.writeCharacters(node.nodeValue());
        return;
    }
    if (!node.isElement())
        return;
    const QDomElement e = node.toElement();
    out.writeStartElement(e.tagName());
    const QDomNamedNodeMap map = e.attributes();
    const int count = map.count();
    const QHash<QString, int> &ranks = attributeRanks();
    attributes.clear();
    for (int i = 0; i < count; ++i) {
        const QDomAttr a = map.item(i).toAttr();
        const QString name = a.name();
        // A name outside the list gets rank 20, behind the known ones, where the comparison below
        // falls back to the name.
        attributes.push_back({ranks.value(name, int(ranks.size())), name, a.value()});
    }
    std::sort(attributes.begin(), attributes.end(), [](const Attribute &a, const Attribute &b) {
        return a.rank != b.rank ? a.rank < b.rank : a.name < b.name;
    });
    for (const Attribute &a : attributes)
        out.writeAttribute(a.name, a.value);
    for (QDomNode child = e.firstChild(); !child.isNull(); child = child.nextSibling())
        writeNode(out, child, attributes);
    out.writeEndElement();
}
}

QByteArray DomWriter::toBytes(const QDomDocument &document)
{
    const QDomElement root = document.documentElement();
    // A document without a root gives no bytes at all, not even a declaration.
    if (root.isNull())
        return QByteArray();
    QByteArray bytes;
    QXmlStreamWriter out(&bytes);
    out.writeStartDocument(QStringLiteral("1.0"));
    QVector<Attribute> attributes;
    writeNode(out, root, attributes);
    out.writeEndDocument();
    return bytes;
}
