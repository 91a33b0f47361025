#pragma once

#include <QString>

// The Qt SQL drivers of the outside databases, from section "SQL_LINK" of "ConfigEMR.ini".
// The HIS link: Driver_s, QPSQL when missing.
QString HisDriverName();
// The laboratory, imaging and interface databases and the HIS connections of the interface tables:
// Driver_r, the HIS link's driver when missing.
QString InterfaceDriverName();
