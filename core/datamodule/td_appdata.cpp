/*
 * Defines the process-wide module pointer, which starts out null.
 */
#include "core/datamodule/td_appdata.h"

TD_APPDATA *D_APPDATA = nullptr;
