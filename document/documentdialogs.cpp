/*
 * Keeps the installed dialog callbacks in one function-local static, which Install replaces as a
 * whole.
 */
#include "document/documentdialogs.h"

namespace {

DocumentDialogs &dialogs()
{
    static DocumentDialogs installed;
    return installed;
}

}

void DocumentDialogs::Install(DocumentDialogs set)
{
    dialogs() = std::move(set);
}

const DocumentDialogs &DocumentDialogs::installed()
{
    return dialogs();
}
