/*
 * Keeps one hook table for the whole process, created on first use.
 */
#include "core/access/accesshooks.h"

AccessHooks &accessHooks()
{
    static AccessHooks hooks;
    return hooks;
}

TDataBase *ProgramDatabase()
{
    return accessHooks().programDatabase ? accessHooks().programDatabase() : nullptr;
}
