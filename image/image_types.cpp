// image_types.cpp - type table of the image subsystem's records.
#include "core/core.h"

namespace orvex {

// No records registered yet.
const TypeTable kImageTypes = {nullptr, 0};

}  // namespace orvex
