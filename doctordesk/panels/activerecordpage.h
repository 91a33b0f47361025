#pragma once

#include <functional>

class Tfm_EditSub;

// How a panel finds the record page it works on: the host (the main window) answers with the
// active page of its record editor, or null when no record is open.
using ActiveRecordPage = std::function<Tfm_EditSub *()>;
