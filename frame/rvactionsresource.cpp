/*
 * Defines the one shared pointer, null until other code assigns it.
 */
#include "frame/rvactionsresource.h"

EditorActions *rvActionsResource = nullptr;
