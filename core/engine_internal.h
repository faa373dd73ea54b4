// engine_internal.h - engine instance creation and destruction, used by the type dispatch.
#pragma once

#include "core/core.h"

namespace orvex {

// Creates one engine instance by the rules of ztNewXt(100, p); fills p->record and p->status.
ztEngineD* NewEngine(ztMemParamsD* p);
// Destroys an engine instance and everything in its database; null does nothing.
void DeleteEngine(ztEngineD* engine);

}  // namespace orvex
