// render_types.cpp - type table of the render subsystem's records.
#include "core/core.h"

namespace orvex {

// No records registered yet.
const TypeTable kRenderTypes = {nullptr, 0};

}  // namespace orvex
