/*
 * Converts between QColor and the stored number, whose low byte is red. Plain colours survive the
 * round trip without their alpha, while a system colour comes back as whatever the application
 * palette holds at that moment.
 */
#include "document/fontcolor.h"

#include <QGuiApplication>
#include <QPalette>

#include <cstdint>

namespace FontColor {

double ToStored(const QColor &color)
{
    // Red 255, green 128, blue 0 gives 255 + 128 * 256 = 33023.
    const QColor rgb = color.toRgb();
    return double(qint32(rgb.red() | (rgb.green() << 8) | (rgb.blue() << 16)));
}

QColor FromStored(double value)
{
    // The bound comes before the cast, because converting a double outside the int range is
    // undefined.
    const auto bits = std::uint32_t(qint32(qBound(-2147483648.0, value, 2147483647.0)));
    // A non-zero top byte of any value selects this branch: -2147483643 is 0x80000005, index 5,
    // the Base role.
    if (bits & 0xFF000000u) {
        // The Windows system colour indices, by the palette role that stands for each.
        static const QPalette::ColorRole roles[] = {
            QPalette::Window,     QPalette::Window,          QPalette::Highlight,     QPalette::Window,
            QPalette::Window,     QPalette::Base,            QPalette::WindowText,    QPalette::WindowText,
            QPalette::WindowText, QPalette::HighlightedText, QPalette::Mid,           QPalette::Mid,
            QPalette::Window,     QPalette::Highlight,       QPalette::HighlightedText, QPalette::Button,
            QPalette::Shadow,     QPalette::PlaceholderText, QPalette::ButtonText,    QPalette::WindowText,
            QPalette::Light,      QPalette::Dark,            QPalette::Midlight,      QPalette::ToolTipText,
            QPalette::ToolTipBase,
        };
        const std::uint32_t index = bits & 0xFFu;
        const QPalette palette = QGuiApplication::palette();
        if (index < sizeof roles / sizeof roles[0])
            return palette.color(roles[index]);
        return palette.color(QPalette::WindowText);
    }
    return QColor(int(bits & 0xFF), int((bits >> 8) & 0xFF), int((bits >> 16) & 0xFF));
}

}
