// engine.cpp - the engine instance: its database holding the default material, its embedded
// viewport list and scratch buffer; making it current on the controller; deleting it with
// everything in its database.
#include "core/engine_internal.h"

#include "core/database.h"
#include "core/engine_gl.h"

namespace {

// Creates the instance's database with its default material of one default pass.
ztDataBaseD* CreateDatabaseWithDefaultMaterial() {
  ztDataBaseD* db = orvex::CreateDatabase();
  if (db == nullptr) return nullptr;
  ztMaterialD* material = static_cast<ztMaterialD*>(ztNew(ZT_TYPE_MATERIAL));
  ztOsrD* pass = static_cast<ztOsrD*>(ztNew(ZT_TYPE_OSR));
  if (material == nullptr || pass == nullptr) {
    ztDelete(ZT_TYPE_OSR, pass);
    ztDelete(ZT_TYPE_MATERIAL, material);
    orvex::DestroyDatabase(db);
    return nullptr;
  }
  ztAddOsr(&material->passes, pass);
  ztAddResource(db, material);  // the first add of a fresh list cannot need growth
  return db;
}

// Makes the instance the controller's current one, with its default material and the
// default OpenGL state. Without a controller there is nothing to make current.
void MakeCurrent(ztEngineD* engine) {
  ztZentraControlerD* c = orvex::CurrentController();
  if (c == nullptr) return;
  c->currentEngine = engine;
  c->lightSlotsFree = orvex::MaxLights(c);
  std::memset(c->reserved, 0, sizeof c->reserved);
  c->blendedPass = 0;
  c->colorApply = nullptr;
  c->shadingMode = 0;
  c->vertexColor = 0;
  c->lighting = 0;
  c->currentMaterial = orvex::DefaultMaterial(engine);
  orvex::ApplyDefaultGLState();
}

}  // namespace

namespace orvex {

// The first material of the instance's database.
ztMaterialD* DefaultMaterial(const ztEngineD* engine) {
  if (engine == nullptr || engine->database == nullptr) return nullptr;
  const ztResourceListD& materials = engine->database->lists[ztResourceListIndex(ZT_TYPE_MATERIAL)];
  return materials.count > 0 ? static_cast<ztMaterialD*>(materials.entries[0]) : nullptr;
}

ztEngineD* NewEngine(ztMemParamsD* p) {
  p->record = nullptr;
  ztEngineD* engine = static_cast<ztEngineD*>(ztCalloc(1, sizeof(ztEngineD)));
  if (engine == nullptr) {
    p->status = ztReturnError(ZT_ERR_ALLOC);
    return nullptr;
  }
  InitRecord(ZT_TYPE_VIEWPORT_LIST, &engine->viewports);
  engine->database = CreateDatabaseWithDefaultMaterial();
  engine->world = nullptr;
  engine->scratch = ztMalloc(ZT_ENGINE_SCRATCH_BYTES);
  if (engine->database == nullptr || engine->scratch == nullptr) {
    DestroyDatabase(engine->database);
    ztFree(engine->scratch);
    ztFree(engine);
    p->status = ztReturnError(ZT_ERR_ALLOC);
    return nullptr;
  }
  if ((p->flags & ZT_MEM_ENGINE_NOT_CURRENT) == 0) MakeCurrent(engine);
  p->record = engine;
  p->status = ZT_OK;
  return engine;
}

void DeleteEngine(ztEngineD* engine) {
  if (engine == nullptr) return;
  ztZentraControlerD* c = CurrentController();
  bool wasCurrent = c != nullptr && c->currentEngine == engine;
  ztMaterialD* defaultMaterial = DefaultMaterial(engine);
  DestroyDatabase(engine->database);
  ztFree(engine->scratch);
  ztFree(engine);
  // Leave no dangling pointers to the deleted instance on the controller.
  if (wasCurrent) {
    c->currentEngine = nullptr;
    if (c->currentMaterial == defaultMaterial) c->currentMaterial = nullptr;
  }
}

}  // namespace orvex
