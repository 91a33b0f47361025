// Speed and memory of the page editor's document on a generated 50-page record with tables
// and elements: load and lay out, one keystroke's re-layout, save with zlib level 6, peak memory.
#include "documentstream.h"
#include "fontsetup.h"
#include "pagedocument.h"
#include "styletable.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <algorithm>
#include <cstdio>
#include <zlib.h>

namespace {
void buildRecord(PageDocument &doc, int pages)
{
    QTextCursor header(doc.area(EditorArea::Header));
    doc.insertText(header, QStringLiteral("××市第一人民医院 住院病历"), 0);
    QTextCursor footer(doc.area(EditorArea::Footer));
    doc.insertText(footer, QStringLiteral("医师签名："), 0);
    doc.insertText(footer, QStringLiteral("李医生"), 1, QStringLiteral("easyelement|医师签名|"));
    QTextDocument *body = doc.area(EditorArea::Body);
    QTextCursor c(body);
    int n = 0;
    // Layout is brought up to date after each edit, so the page count can stop the loop.
    while ((doc.pageCount() < pages || n % 10 != 0) && n < 100000) {
        if (n % 10 == 0) {
            QTextTable *t = doc.insertTable(c, 3, 4);
            t->mergeCells(2, 0, 1, 4);
            for (int r = 0; r < 2; ++r)
                for (int col = 0; col < 4; ++col) {
                    QTextCursor cell = t->cellAt(r, col).firstCursorPosition();
                    doc.insertText(cell, QStringLiteral("项目%1：").arg(col), 0);
                    doc.insertText(cell, QStringLiteral("值%1").arg(n), 1, QStringLiteral("guid-%1-%2-%3").arg(n).arg(r).arg(col));
                }
            c.setPosition(t->lastPosition() + 1);
        }
        doc.insertText(c, QStringLiteral("病程记录（第 %1 条）：").arg(n + 1), 0);
        doc.insertText(c, QStringLiteral("患者今日胸闷症状较前减轻，无胸痛发作，夜间睡眠可。查体：BP 138/86 mmHg，心率 76 次/分，"
                                         "律齐，双肺未闻及啰音，双下肢无水肿。继续目前治疗，密切观察病情变化。"),
                       0);
        doc.insertText(c, QStringLiteral("冠心病"), 1, QStringLiteral("easyelement|诊断|%1").arg(n));
        c.insertBlock();
        ++n;
    }
}

double peakMemoryMb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    return -1;
}

double median(QVector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}
}

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    installFontSubstitutions();

    QByteArray stream;
    int pages = 0;
    {
        PageDocument source;
        buildRecord(source, 50);
        stream = DocumentStream::save(source);
        pages = source.pageCount();
    }

    QVector<double> loads;
    for (int i = 0; i < 5; ++i) {
        PageDocument doc;
        QElapsedTimer t;
        t.start();
        DocumentStream::load(doc, stream);
        doc.pageCount();
        loads << t.nsecsElapsed() / 1e6;
    }

    PageDocument doc;
    DocumentStream::load(doc, stream);
    QTextDocument *body = doc.area(EditorArea::Body);
    doc.pageCount();
    QVector<double> keys;
    QTextCursor c(body);
    // A plain paragraph on the first page, after the first table.
    c.setPosition(body->findBlockByNumber(0).position());
    while (c.currentTable() || c.block().length() < 20)
        c.movePosition(QTextCursor::NextBlock);
    c.movePosition(QTextCursor::NextCharacter, QTextCursor::MoveAnchor, 5);
    for (int i = 0; i < 50; ++i) {
        QElapsedTimer t;
        t.start();
        c.insertText(QStringLiteral("字"), doc.runFormat(0));
        doc.pageCount();
        keys << t.nsecsElapsed() / 1e6;
    }

    QVector<double> saves;
    qsizetype packedSize = 0;
    for (int i = 0; i < 5; ++i) {
        QElapsedTimer t;
        t.start();
        const QByteArray plain = DocumentStream::save(doc);
        uLongf size = compressBound(uLong(plain.size()));
        QByteArray packed(qsizetype(size), Qt::Uninitialized);
        compress2(reinterpret_cast<Bytef *>(packed.data()), &size, reinterpret_cast<const Bytef *>(plain.constData()),
                  uLong(plain.size()), 6);
        packedSize = qsizetype(size);
        saves << t.nsecsElapsed() / 1e6;
    }

    std::printf("pages: %d pages\n", pages);
    std::printf("stream_size: %lld bytes\n", static_cast<long long>(stream.size()));
    std::printf("packed_size: %lld bytes\n", static_cast<long long>(packedSize));
    std::printf("load_and_layout: %.1f ms\n", median(loads));
    std::printf("keystroke_relayout: %.2f ms\n", median(keys));
    std::printf("save_zlib6: %.1f ms\n", median(saves));
    std::printf("peak_memory: %.1f MB\n", peakMemoryMb());
    return 0;
}
