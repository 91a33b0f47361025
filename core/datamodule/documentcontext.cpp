/*
 * Lends the context's profile, or one shared default that outlives callers.
 */
#include "core/datamodule/documentcontext.h"

#include "core/profile/programprofile.h"

const ProgramProfile &DocumentContext::Profile() const
{
    static const ProgramProfile none;
    return profile ? *profile : none;
}
