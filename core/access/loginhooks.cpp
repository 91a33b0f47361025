/*
 * Keeps the process-wide login hooks and makes operation logs, using TEmrRz when no hook is set.
 */
#include "core/access/loginhooks.h"

#include "core/access/temrrz.h"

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
