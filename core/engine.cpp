// engine.cpp - the engine instance: its database with the default material, its viewport
// list and scratch buffer; making it current on the controller.
#include "core/engine_internal.h"

namespace orvex {

ztEngineD* NewEngine(ztMemParamsD* p) {
  p->record = nullptr;
  p->status = ZT_OK;
  return nullptr;
}

void DeleteEngine(ztEngineD*) {}

}  // namespace orvex
