// Times the codec library, loaded as the programs load it, against zlib's one-shot calls on
// the same document-sized body.
#include "bench/support/benchfigure.h"
#include "codec/client/tplcodecclient.h"
#include "platform/messageservice.h"
#include "platform/programfolder.h"

#include <QByteArray>

#include <zlib.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <utility>

namespace {
constexpr int bodySize = 1536000;

// Rich text as the editor stores it: repeated formatting and phrases, varying numbers.
QByteArray documentBody()
{
    // The index below is taken modulo 6, the number of strings here; a phrase added or removed
    // must change that number too, or the new one is never drawn or the index runs past the end.
    static const char *const phrases[] = {
        "患者神志清楚，精神可，饮食睡眠正常。", "查体：心肺听诊未闻及异常，腹软无压痛。",
        "血常规：白细胞", "继续目前治疗方案，密切观察病情变化。", "主诉：反复咳嗽、咳痰", "天。"};
    QByteArray body;
    // The seed is fixed, so each run of the benchmark compresses the same bytes and its figures
    // can be compared with earlier ones.
    quint32 state = 12345;
    // The multiplication overflows on purpose: quint32 arithmetic wraps modulo 2^32, and the
    // wrapped value is both the new state and the number returned.
    auto next = [&state] { return state = state * 1103515245u + 12345u; };
    while (body.size() < bodySize) {
        body += "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 SimSun;}}\\f0\\fs21 ";
        body += phrases[next() % 6];
        // The readings stay in plausible ranges: temperature 36 to 37.9 in steps of 0.1, pulse 60
        // to 109, and a last number below 10000.
        body += QByteArray::number(36 + (next() % 20) / 10.0) + "℃ " + QByteArray::number(60 + next() % 50)
            + "次/分 " + QByteArray::number(next() % 10000) + "\\par}\n";
    }
    // The loop stops after the line that passes bodySize, so the surplus is cut here. The cut may
    // fall inside a character, which does no harm because the body is treated as bytes from here
    // on.
    body.truncate(bodySize);
    return body;
}

// steady_clock cannot jump when the system time is adjusted, so the difference is a true duration.
// The std::function call is part of the time for every contender.
double seconds(const std::function<void()> &work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Best wall time of repeated runs, in seconds.
double bestTime(const std::function<void()> &work, int runs)
{
    // Starts above any real duration, so the first run replaces it; with runs at 0 it would be
    // returned as it is.
    double best = 1e30;
    for (int i = 0; i < runs; ++i)
        best = std::min(best, seconds(work));
    return best;
}

// Best wall times of two contenders, run in turns so that a busy moment hits both alike.
std::pair<double, double> bestTimes(const std::function<void()> &first, const std::function<void()> &second, int runs)
{
    std::pair<double, double> best{1e30, 1e30};
    for (int i = 0; i < runs; ++i) {
        best.first = std::min(best.first, seconds(first));
        best.second = std::min(best.second, seconds(second));
    }
    return best;
}
}

int main()
{
    // The folder and the message responder are in place before the client is constructed, so
    // loading sees the intended program folder and a message raised meanwhile goes to stderr and
    // is answered with Ok.
    ProgramFolder::setPath(QStringLiteral(EMR_PROGRAM_DIR));
    MessageService::setResponder([](const MessageRequest &request) {
        std::fprintf(stderr, "message: %s\n", qPrintable(request.text));
        return MessageButton::Ok;
    });
    TplCodecClient client;
    if (!client.isLoaded()) {
        std::fprintf(stderr, "cannot load %s\n", qPrintable(client.libraryPath()));
        return 1;
    }
    const QByteArray body = documentBody();
    const int runs = 50;

    // Each side writes into fresh memory, as a caller does: the library's destination grows as
    // output arrives, the one-shot calls get a buffer of the size they need.
    QByteArray zipped;
    // Both compressed results live outside the lambdas because the decompression runs further down
    // read what the last compression run left in them.
    QByteArray reference;
    const auto zipStream = [&] {
        // Assigning a new array drops the buffer of the previous run; without it later runs would
        // reuse its capacity and skip the growth that is meant to be measured.
        zipped = QByteArray();
        client.zipStream(body, zipped);
    };
    const auto oneShotCompress = [&] {
        // compressBound gives the worst-case size, so compress2 has room for any input. size goes
        // in as the capacity and comes back as the length written, to which the array is then cut.
        uLongf size = compressBound(body.size());
        reference = QByteArray(static_cast<int>(size), Qt::Uninitialized);
        compress2(reinterpret_cast<Bytef *>(reference.data()), &size,
                  reinterpret_cast<const Bytef *>(body.constData()), body.size(), 6);
        reference.truncate(static_cast<int>(size));
    };
    const auto [zipTime, compressTime] = bestTimes(zipStream, oneShotCompress, runs);
    bench::reportInfo("codec_body_size", body.size() / 1e6, "MB");
    bench::reportInfo("codec_zipped_size", zipped.size() / 1e6, "MB");
    bench::reportInfo("codec_zipstream_time", zipTime * 1e3, "ms");
    bench::reportInfo("codec_compress2_time", compressTime * 1e3, "ms");
    bench::reportFigure("codec_zipstream_ratio", zipTime / compressTime, "x", 1.1);

    QByteArray unzipped;
    QByteArray plain;
    const auto unZipStream = [&] {
        unzipped = QByteArray();
        client.unZipStream(zipped, unzipped);
    };
    const auto oneShotUncompress = [&] {
        // uncompress must be told the room available beforehand, and the one-shot format leaves it
        // to the caller to know the size; here it is that of body.
        uLongf size = body.size();
        plain = QByteArray(body.size(), Qt::Uninitialized);
        uncompress(reinterpret_cast<Bytef *>(plain.data()), &size,
                   reinterpret_cast<const Bytef *>(reference.constData()), reference.size());
    };
    const auto [unzipTime, uncompressTime] = bestTimes(unZipStream, oneShotUncompress, runs);
    // Compared after the timing, so the checks cost neither side anything. The library's stream
    // must equal that of compress2 at level 6 byte for byte, and both ways back must give the
    // body.
    if (zipped != reference || unzipped != body || plain != body) {
        std::fprintf(stderr, "zlib round trip differs\n");
        return 1;
    }
    bench::reportInfo("codec_unzipstream_time", unzipTime * 1e3, "ms");
    bench::reportInfo("codec_uncompress_time", uncompressTime * 1e3, "ms");
    bench::reportFigure("codec_unzipstream_ratio", unzipTime / uncompressTime, "x", 1.1);

    QByteArray text;
    // There is no zlib contender for base64, so this side runs alone, 150 times, and is held to an
    // absolute speed instead of a ratio.
    const double encodeTime = bestTime([&] { text = QByteArray(); client.encode(body, text); }, runs * 3);
    QByteArray decoded;
    const double decodeTime = bestTime([&] { decoded = QByteArray(); client.decode(text, decoded); }, runs * 3);
    if (decoded != body) {
        std::fprintf(stderr, "base64 round trip differs\n");
        return 1;
    }
    // Bytes over seconds over 1e9: a body of 1,536,000 bytes encoded in 1.536 ms is exactly 1
    // GB/s. Better::Higher marks a figure where more is better, unlike the ratios above.
    bench::reportFigure("codec_encode_throughput", body.size() / encodeTime / 1e9, "GB/s", 1.0, bench::Better::Higher);
    // Decoding is rated by the text it reads, not the bytes it yields. Base64 turns 3 bytes into 4
    // characters, so the text is about a third longer than the body.
    bench::reportFigure("codec_decode_throughput", text.size() / decodeTime / 1e9, "GB/s", 1.0, bench::Better::Higher);
    return 0;
}
