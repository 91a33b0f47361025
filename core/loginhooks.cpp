#include "loginhooks.h"

LoginHooks &loginHooks()
{
    static LoginHooks hooks;
    return hooks;
}
