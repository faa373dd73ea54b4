// anim_types.cpp - type table of the anim subsystem's records.
#include "core/core.h"

namespace orvex {

// No records registered yet.
const TypeTable kAnimTypes = {nullptr, 0};

}  // namespace orvex
