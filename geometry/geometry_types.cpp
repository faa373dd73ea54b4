// geometry_types.cpp - type table of the geometry subsystem's records.
#include "core/core.h"

namespace orvex {

// No records registered yet.
const TypeTable kGeometryTypes = {nullptr, 0};

}  // namespace orvex
