#pragma once

#include <QColor>

// The stored colour of a special expression: a Windows colour value (0x00BBGGRR, or a system
// colour 0x800000nn) held as a double.
namespace FontColor {
double ToStored(const QColor &color);
// The value truncated to a signed 32-bit integer; a system colour takes the palette's colour.
QColor FromStored(double value);
}
