#include "pageeditor/model/paragraphthreads.h"

#include <QFontMetricsF>
#include <QTextDocument>
#include <QTextLayout>
#include <QThread>
#include <QThreadPool>
#include <algorithm>
#include <atomic>

namespace {
// The calling thread and at most three more: beyond that the font set-up of each new thread
// costs more than it brings.
constexpr int maxThreads = 4;
}

void layOutInThreads(const QTextDocument *doc, const std::vector<QTextBlock> &paragraphs,
                     const std::function<void(size_t index)> &layOut)
{
    // A format resolves its font once and keeps it in data its copies share: resolved here, the
    // workers only read it.
    for (const QTextFormat &format : doc->allFormats())
        if (format.isCharFormat())
            format.toCharFormat().font();
    // The font database is set up here, on first use, not by a worker.
    QFontMetricsF(doc->defaultFont()).height();
    // A paragraph makes its layout object on first use.
    for (const QTextBlock &block : paragraphs)
        block.layout();
    std::atomic<size_t> next{0};
    const auto work = [&] {
        for (size_t i = next++; i < paragraphs.size(); i = next++)
            layOut(i);
    };
    QThreadPool pool;
    const int helpers = qBound(0, QThread::idealThreadCount() - 1, maxThreads - 1);
    pool.setMaxThreadCount(qMax(1, helpers));
    for (int i = 0; i < helpers; ++i)
        pool.start(work);
    work();
    pool.waitForDone();
    // Setting the font again empties a layout's font engine cache: drawing and hit tests then take
    // this thread's engines, and a worker's engines go with the worker's thread.
    for (const QTextBlock &block : paragraphs) {
        QTextLayout *layout = block.layout();
        layout->setFont(layout->font());
    }
}
