// overlay_types.cpp - type table of the overlay subsystem's records.
#include "core/core.h"

namespace orvex {

// No records registered yet.
const TypeTable kOverlayTypes = {nullptr, 0};

}  // namespace orvex
