/*
 * Passes a number to a function exported by the reader library and converts three of its text
 * buffers into a SfzReading, which is left untouched on failure.
 */
#include "patients/sfzreader.h"

#include "platform/pluginlibrary.h"
#include "core/db/querybuilders.h"

#include <array>

bool ReadSfz(const PluginLibrary &reader, const QString &number, SfzReading *reading)
{
    using Function = int (*)(const char *, char *, char *, char *, char *);
    const auto read = reinterpret_cast<Function>(reader.resolve("Get_sfzDate"));
    if (!read)
        return false;
    std::array<std::array<char, 256>, 4> out{};
    const QByteArray input = number.toUtf8();
    // Only the low byte of the result counts, so 0x100 is a failure too.
    if ((read(input.constData(), out[0].data(), out[1].data(), out[2].data(), out[3].data()) & 0xff) == 0)
        return false;
    auto text = [](const std::array<char, 256> &buffer) {
        // The length is capped at the buffer size, in case no zero byte was written.
        return QString::fromUtf8(buffer.data(), int(qstrnlen(buffer.data(), buffer.size())));
    };
    reading->nativePlace = text(out[1]);
    reading->birthDate = QueryBuilders::parseDate(text(out[2]));
    reading->male = text(out[3]).trimmed().toInt() % 2 == 1;
    return true;
}
