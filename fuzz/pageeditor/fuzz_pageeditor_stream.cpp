// Any bytes given to the stream loader are either refused with a reason, leaving the document
// as it was, or loaded; a loaded document saves to a stream that loads and saves to itself.
#include "pageeditor/model/documentstream.h"
#include "pageeditor/model/fontsetup.h"
#include "pageeditor/model/pagedocument.h"

#include <QGuiApplication>
#include <QTextDocument>
#include <cstdlib>

namespace {
void check(bool condition)
{
    if (!condition)
        std::abort();
}

void ensureApplication()
{
    static int argc = 1;
    static char name[] = "fuzz_pageeditor_stream";
    static char *argv[] = {name, nullptr};
    static QGuiApplication *app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        auto *created = new QGuiApplication(argc, argv);
        installFontSubstitutions();
        return created;
    }();
    (void)app;
}
}

// Qt's font database keeps fontconfig's patterns for every family a stream names, where the
// leak checker cannot see them; they belong to the system library, not to the loader.
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size)
{
    ensureApplication();
    const QByteArray stream(reinterpret_cast<const char *>(data), qsizetype(size));
    PageDocument target;
    const QByteArray before = DocumentStream::save(target);
    QString error;
    if (!DocumentStream::load(target, stream, &error)) {
        check(!error.isEmpty());
        check(DocumentStream::save(target) == before);
        return 0;
    }
    target.pageCount();
    const QByteArray saved = DocumentStream::save(target);
    PageDocument again;
    check(DocumentStream::load(again, saved, &error));
    check(DocumentStream::save(again) == saved);
    return 0;
}
