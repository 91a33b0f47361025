/*
 * Makes the chart's fonts by pixel size, each with its list of families in order of preference,
 * and keeps every font made in a cache that lasts as long as the program.
 */
#include "chart/chartfonts.h"

#include <QHash>
#include <QStringList>

namespace {
// Fonts are kept per face and size: a page draws a few hundred texts in eight fonts.
QFont face(const QStringList &families, qreal pixels)
{
    static QHash<QString, QFont> made;
    // Only the first family enters the key, so two lists that start alike would share one font.
    const QString key = families.first() + QLatin1Char('/') + QString::number(pixels);
    const auto found = made.constFind(key);
    if (found != made.constEnd())
        return found.value();
    QFont font;
    font.setFamilies(families);
    // QFont takes no pixel size below 1.
    font.setPixelSize(qMax(1, qRound(pixels)));
    font.setStyleStrategy(QFont::PreferAntialias);
    made.insert(key, font);
    return font;
}
}

QFont ChartFonts::song(qreal pixels)
{
    return face({QStringLiteral("AR PL UMing CN"), QStringLiteral("AR PL UMing TW")}, pixels);
}

QFont ChartFonts::hei(qreal pixels)
{
    return face({QStringLiteral("WenQuanYi Zen Hei"), QStringLiteral("AR PL UMing CN")}, pixels);
}

QFont ChartFonts::tahoma(qreal pixels)
{
    return face({QStringLiteral("DejaVu Sans")}, pixels);
}
