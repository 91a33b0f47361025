#pragma once

#include <QFont>

// The chart page's three faces by pixel size, each on an installed Debian font so that the page
// lays out and prints the same everywhere.
namespace ChartFonts {

QFont song(qreal pixels);    // "宋体": AR PL UMing
QFont hei(qreal pixels);     // "黑体": WenQuanYi Zen Hei
QFont tahoma(qreal pixels);  // "Tahoma": DejaVu Sans

} // namespace ChartFonts
