// render.h - internal interface of the render state: pass-list helpers shared by the
// material's destructor and the pass-list functions.
#pragma once

#include "core/core.h"

namespace orvex {

// True when pass is one of the elements of the list (walks at most head->count elements).
bool PassInList(const ztOsrListD* head, const ztOsrD* pass);
// Frees every pass of a list (each through its destructor) and leaves the head empty.
void ReleasePasses(ztOsrListD* head);

}  // namespace orvex
