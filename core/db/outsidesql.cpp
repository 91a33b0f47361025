/*
 * Accepts or refuses configured SQL fragments by their form, then joins the accepted pieces into
 * statements. IsSelect and IsWhere test how the trimmed text begins and leave the rest to IsClean.
 * Base and WithConditions join without checking, so the checks have to come first.
 */
#include "core/db/outsidesql.h"

#include <QRegularExpression>

namespace OutsideSql {

bool IsIdentifier(const QString &name)
{
    static const QRegularExpression identifier(
        QStringLiteral("^[\\p{L}_][\\p{L}\\p{N}_]*(\\.[\\p{L}_][\\p{L}\\p{N}_]*)?$"));
    return identifier.match(name).hasMatch();
}

bool IsClean(const QString &text)
{
    // The search does not know quotes, so a semicolon or "--" inside a string literal refuses the
    // text too.
    return !text.contains(QLatin1Char(';')) && !text.contains(QLatin1String("--")) && !text.contains(QLatin1String("/*"))
        && !text.contains(QLatin1String("*/"));
}

bool IsSelect(const QString &sql)
{
    static const QRegularExpression select(QStringLiteral("^select\\s"), QRegularExpression::CaseInsensitiveOption);
    return select.match(sql.trimmed()).hasMatch() && IsClean(sql);
}

bool IsWhere(const QString &where)
{
    static const QRegularExpression clause(QStringLiteral("^where\\s"), QRegularExpression::CaseInsensitiveOption);
    const QString text = where.trimmed();
    return text.isEmpty() || (clause.match(text).hasMatch() && IsClean(text));
}

QString Base(const QString &sql, const QString &where)
{
    const QString text = where.trimmed();
    return text.isEmpty() ? sql.trimmed() : sql.trimmed() + QLatin1Char(' ') + text;
}

SqlStatement WithConditions(const QString &head, bool headHasWhere, const SqlStatement &conditions)
{
    // Parameters come from conditions alone; head brings only text.
    SqlStatement s{head, conditions.params};
    if (!conditions.text.isEmpty())
        s.text += (headHasWhere ? QStringLiteral(" and ") : QStringLiteral(" where ")) + conditions.text;
    return s;
}

}
