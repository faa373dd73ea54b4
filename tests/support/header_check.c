/* Compiles the public header as strict C11. */
#include "Orvex.h"

int orvex_header_check_c(void) { return (int)sizeof(ztMemParamsD); }
