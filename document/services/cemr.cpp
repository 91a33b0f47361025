/*
 * The constructor keeps its own copy of the context, nothing more.
 */
#include "document/services/cemr.h"

CEmr::CEmr(const DocumentContext &context) : m_context(context)
{
}
