/*
 * Holds one set of hooks for the whole program; without a log factory in it, a TEmrRz is made.
 */
#include "loginhooks.h"

#include "temrrz.h"

LoginHooks &loginHooks()
{
    static LoginHooks hooks;
    return hooks;
}

std::unique_ptr<OperationLog> MakeOperationLog()
{
    if (loginHooks().makeOperationLog)
        return loginHooks().makeOperationLog();
    return std::make_unique<TEmrRz>();
}
