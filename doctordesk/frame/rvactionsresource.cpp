/*
 * Defines the shared EditorActions pointer, which starts out null until it is assigned.
 */
#include "rvactionsresource.h"

EditorActions *rvActionsResource = nullptr;
