// Compiles the public header as C++.
#include "Orvex.h"

int orvex_header_check_cxx() { return static_cast<int>(sizeof(ztMemParamsD)); }
