/*
 * Defines the process-wide document pointer, which starts out null.
 */
#include "core/datamodule/tdatexml.h"

TDateXML *DateXML = nullptr;
