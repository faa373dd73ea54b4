// scene_types.cpp - type table of the scene subsystem's records.
#include "core/core.h"

namespace orvex {

// No records registered yet.
const TypeTable kSceneTypes = {nullptr, 0};

}  // namespace orvex
