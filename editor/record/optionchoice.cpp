/*
 * Turns the choice made in an option list into the text of the element, without touching any
 * widget or document.
 */
#include "editor/record/optionchoice.h"

namespace {

const QString kFixed = QStringLiteral("固定选项");
const QString kOptional = QStringLiteral("有备选项");
const QString kMark = QStringLiteral("√");

} // namespace

namespace OptionChoice {

bool IsOptionKind(const QString &kind)
{
    return kind == kFixed || kind == kOptional;
}

QString Compose(const QString &kind, bool checkList, const QStringList &entries, const QList<int> &chosen,
                const QString &separator, const QString &defaultText)
{
    if (!IsOptionKind(kind))
        return QString();
    QStringList parts;
    // The fixed kind ignores checkList. With entries A, B, C, chosen 0 and 2 and separator "/", it
    // gives "√A/B/√C", where the optional kind with a check list gives "A/C".
    if (kind == kFixed) {
        // Every entry shows; the chosen ones carry the mark.
        for (int i = 0; i < entries.size(); ++i)
            parts << (chosen.contains(i) ? kMark + entries.at(i) : entries.at(i));
    } else if (checkList) {
        for (int i = 0; i < entries.size(); ++i)
            if (chosen.contains(i))
                parts << entries.at(i);
    } else if (!chosen.isEmpty() && chosen.first() >= 0 && chosen.first() < entries.size()) {
        parts << entries.at(chosen.first());
    }
    const QString text = parts.join(separator);
    return text.isEmpty() ? defaultText : text;
}

} // namespace OptionChoice
