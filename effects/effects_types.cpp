// effects_types.cpp - type table of the effects subsystem's records.
#include "core/core.h"

namespace orvex {

// No records registered yet.
const TypeTable kEffectsTypes = {nullptr, 0};

}  // namespace orvex
