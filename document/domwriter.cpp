#include "document/domwriter.h"

#include <QDomDocument>
#include <QStringList>
#include <QXmlStreamWriter>
#include <algorithm>

namespace {
const QStringList &attributeOrder()
{
    static const QStringList order{
        QStringLiteral("GUID"),        QStringLiteral("Root"),      QStringLiteral("DateGroupNo"),
        QStringLiteral("IsMutile"),    QStringLiteral("kind"),      QStringLiteral("Must"),
        QStringLiteral("DefineStr"),   QStringLiteral("DateFiled"), QStringLiteral("TimeFormate"),
        QStringLiteral("DateFiledTimeFormate"), QStringLiteral("SplitStr"), QStringLiteral("BdsKind"),
        QStringLiteral("fontname"),    QStringLiteral("fontsize"),  QStringLiteral("fontcolor"),
        QStringLiteral("ShowLine"),    QStringLiteral("resulttext"), QStringLiteral("values"),
        QStringLiteral("datagroup"),   QStringLiteral("UID")};
    return order;
}

int rank(const QString &name)
{
    const int index = attributeOrder().indexOf(name);
    return index < 0 ? attributeOrder().size() : index;
}

void writeNode(QXmlStreamWriter &out, const QDomNode &node)
{
    if (node.isText() || node.isCDATASection()) {
        out.writeCharacters(node.nodeValue());
        return;
    }
    if (!node.isElement())
        return;
    const QDomElement e = node.toElement();
    out.writeStartElement(e.tagName());
    const QDomNamedNodeMap attributes = e.attributes();
    QStringList names;
    for (int i = 0; i < attributes.count(); ++i)
        names << attributes.item(i).nodeName();
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        const int ra = rank(a), rb = rank(b);
        return ra != rb ? ra < rb : a < b;
    });
    for (const QString &name : names)
        out.writeAttribute(name, e.attribute(name));
    for (QDomNode child = e.firstChild(); !child.isNull(); child = child.nextSibling())
        writeNode(out, child);
    out.writeEndElement();
}
}

QByteArray DomWriter::toBytes(const QDomDocument &document)
{
    const QDomElement root = document.documentElement();
    if (root.isNull())
        return QByteArray();
    QByteArray bytes;
    QXmlStreamWriter out(&bytes);
    out.writeStartDocument(QStringLiteral("1.0"));
    writeNode(out, root);
    out.writeEndDocument();
    return bytes;
}
