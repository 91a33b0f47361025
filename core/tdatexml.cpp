/*
 * Defines the global DateXML pointer, which starts out null.
 */
#include "tdatexml.h"

TDateXML *DateXML = nullptr;
