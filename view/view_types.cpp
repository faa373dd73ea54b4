// view_types.cpp - type table of the view subsystem's records.
#include "core/core.h"

namespace orvex {

// No records registered yet.
const TypeTable kViewTypes = {nullptr, 0};

}  // namespace orvex
