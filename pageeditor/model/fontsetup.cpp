/*
 * Registers the same two fallback families, in one order of preference, for four names of one
 * typeface.
 */
#include "pageeditor/model/fontsetup.h"

#include <QFont>
#include <QStringList>

void installFontSubstitutions()
{
    const QStringList song{QStringLiteral("AR PL UMing CN"), QStringLiteral("AR PL UMing TW")};
    for (const char *name : {"宋体", "SimSun", "新宋体", "NSimSun"})
        QFont::insertSubstitutions(QString::fromUtf8(name), song);
}
