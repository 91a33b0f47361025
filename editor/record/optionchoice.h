#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The text an option element ("固定选项" or "有备选项") takes from the option panel: entries in
// order; chosen holds the checked entries of the check list, or the one selected entry of the
// single-choice list. Empty when the kind is no option kind; the element's default text when the
// choice gives nothing.
namespace OptionChoice {
QString Compose(const QString &kind, bool checkList, const QStringList &entries, const QList<int> &chosen,
                const QString &separator, const QString &defaultText);
bool IsOptionKind(const QString &kind);
} // namespace OptionChoice
