#include "chart/chartfonts.h"

#include <QStringList>

namespace {
QFont face(const QStringList &families, qreal pixels)
{
    QFont font;
    font.setFamilies(families);
    font.setPixelSize(qMax(1, qRound(pixels)));
    font.setStyleStrategy(QFont::PreferAntialias);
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
