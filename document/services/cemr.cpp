#include "document/services/cemr.h"

CEmr::CEmr() = default;
