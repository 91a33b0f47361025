// A program run on a fresh database of one back end with the benchmark's rows loaded, the way the
// main-window benchmarks start.
#pragma once

#include "tests/support/programfixture.h"

#include <cstdio>
#include <functional>
#include <memory>

namespace bench {

// The program signed in on a loaded database of the back end; null when there is none to measure:
// *met stays true when the back end is not there (skipped), false when the load failed. Both print
// their line under the prefix.
inline std::unique_ptr<ProgramFixture> loadedProgram(const QString &backend, const QString &program,
                                                     const QString &prefix,
                                                     const std::function<bool(TestDatabase &)> &load, bool *met)
{
    auto fixture = std::make_unique<ProgramFixture>(backend, program, ProgramFixture::NoSkin, MessageButton::Ok);
    *met = true;
    if (!fixture->isValid()) {
        std::printf("%s_%s: skipped (%s)\n", qPrintable(prefix), qPrintable(backend), qPrintable(fixture->error()));
        return nullptr;
    }
    if (!load(fixture->database())) {
        std::printf("%s_%s: load failed\n", qPrintable(prefix), qPrintable(backend));
        *met = false;
        return nullptr;
    }
    return fixture;
}

}
