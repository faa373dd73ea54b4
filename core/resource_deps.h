// resource_deps.h - what the database needs to know of the records it holds: the camera's
// use count and the dependants that recursive removal follows.
#pragma once

#include "core/core.h"

namespace orvex {

// Decrements a camera's use count and returns the new value.
int ReleaseCameraUse(void* camera);
// Sets a camera's use count to zero so that its removal deletes it.
void ForceCameraUnused(void* camera);
// Removes, with ztSubResourceRecurse, every record that the given record depends on.
void RemoveDependants(ztDataBaseD* db, void* record, unsigned flags);

}  // namespace orvex
