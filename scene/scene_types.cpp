// scene_types.cpp - type table of the scene nodes: worlds, scene, object and model nodes and
// the bounds element. Destructors release what a node owns; children stay in the database.
#include "core/core.h"
#include "core/model_kinds.h"

namespace {

// Visibility and draw flags of a fresh node body.
void BodyDefaults(ztNodeBodyD* b) {
  b->visible = 1;
  b->flag1 = 1;
  b->drawFlagA = 1;
  b->drawFlagB = 1;
  b->animate = 1;
  b->buffersStale = 1;
  b->flag6 = 1;
  b->flag7 = 0;
}

// A world takes the current engine's default material (none without a current engine).
void WorldDefaults(void* rec) {
  ztWorldD* w = static_cast<ztWorldD*>(rec);
  w->ambient.a = 1.0f;
  w->material = orvex::DefaultMaterial(orvex::CurrentEngine());
}

// Scene node defaults.
void SceneDefaults(void* rec) { BodyDefaults(&static_cast<ztSceneNodeD*>(rec)->body); }

// Object node defaults.
void ObjectDefaults(void* rec) { BodyDefaults(&static_cast<ztObjectNodeD*>(rec)->body); }

// Model node defaults.
void ModelDefaults(void* rec) { BodyDefaults(&static_cast<ztModelNodeD*>(rec)->body); }

// Frees the three owned strings of a node.
void FreeStrings(char*& name, char* (&extra)[2]) {
  orvex::FreeAndClear(name);
  for (char*& s : extra) orvex::FreeAndClear(s);
}

// World: its transform and strings.
void WorldRelease(void* rec) {
  ztWorldD* w = static_cast<ztWorldD*>(rec);
  ztDelete(ZT_TYPE_TRANSFORM, w->transform);
  w->transform = nullptr;
  FreeStrings(w->name, w->userStrings);
}

// Scene node: its transform, fog and strings.
void SceneRelease(void* rec) {
  ztSceneNodeD* s = static_cast<ztSceneNodeD*>(rec);
  ztDelete(ZT_TYPE_TRANSFORM, s->body.transform);
  s->body.transform = nullptr;
  ztDelete(ZT_TYPE_FOG, s->fog);
  s->fog = nullptr;
  FreeStrings(s->name, s->userStrings);
}

// Object node: its transform, fog and strings.
void ObjectRelease(void* rec) {
  ztObjectNodeD* o = static_cast<ztObjectNodeD*>(rec);
  ztDelete(ZT_TYPE_TRANSFORM, o->body.transform);
  o->body.transform = nullptr;
  ztDelete(ZT_TYPE_FOG, o->fog);
  o->fog = nullptr;
  FreeStrings(o->name, o->userStrings);
}

// Model node: its transform, its content by kind and its strings.
void ModelRelease(void* rec) {
  ztModelNodeD* m = static_cast<ztModelNodeD*>(rec);
  ztDelete(ZT_TYPE_TRANSFORM, m->body.transform);
  m->body.transform = nullptr;
  orvex::ReleaseModelContent(m->modelKind, m->content);
  m->content = nullptr;
  FreeStrings(m->name, m->userStrings);
}

// {code, size, header, nullWhenEmpty, releaseFlag, defaults, release, destroy}
const orvex::TypeInfo kEntries[] = {
    {ZT_TYPE_WORLD, sizeof(ztWorldD), true, false, false, WorldDefaults, WorldRelease, nullptr},
    {ZT_TYPE_SCENE_NODE, sizeof(ztSceneNodeD), true, false, false, SceneDefaults, SceneRelease, nullptr},
    {ZT_TYPE_OBJECT_NODE, sizeof(ztObjectNodeD), true, false, false, ObjectDefaults, ObjectRelease, nullptr},
    {ZT_TYPE_MODEL_NODE, sizeof(ztModelNodeD), true, false, false, ModelDefaults, ModelRelease, nullptr},
    {ZT_TYPE_BOUNDS, sizeof(ztBoundsD), false, false, false, nullptr, nullptr, nullptr},
};

// Layouts hosts read and write (natural alignment).
// Records without pointers first (one layout on every build), then the offsets of 64-bit
// builds (8-byte pointers) and those of 32-bit builds (4-byte pointers: the 32-bit Windows
// DLL's hosts), both by the same natural alignment.
static_assert(sizeof(ztBoundsD) == 40);

#if UINTPTR_MAX > 0xFFFFFFFFu
static_assert(offsetof(ztNodeBodyD, transform) == 32);
static_assert(offsetof(ztNodeBodyD, reserved) == 40);
static_assert(offsetof(ztNodeBodyD, sphere) == 148);
static_assert(offsetof(ztNodeBodyD, bounds) == 176);
static_assert(offsetof(ztNodeBodyD, lights) == 216);
static_assert(offsetof(ztNodeBodyD, material) == 240);
static_assert(sizeof(ztNodeBodyD) == 248);
static_assert(offsetof(ztSceneNodeD, body) == 8);
static_assert(offsetof(ztSceneNodeD, fog) == 256);
static_assert(offsetof(ztSceneNodeD, objects) == 272);
static_assert(offsetof(ztSceneNodeD, world) == 296);
static_assert(offsetof(ztSceneNodeD, next) == 352);
static_assert(offsetof(ztObjectNodeD, objects) == 272);
static_assert(offsetof(ztObjectNodeD, models) == 296);
static_assert(offsetof(ztObjectNodeD, parentObject) == 320);
static_assert(offsetof(ztObjectNodeD, countCallback) == 352);
static_assert(offsetof(ztObjectNodeD, next) == 400);
static_assert(offsetof(ztModelNodeD, modelKind) == 256);
static_assert(offsetof(ztModelNodeD, content) == 264);
static_assert(offsetof(ztModelNodeD, render) == 272);
static_assert(offsetof(ztModelNodeD, selection) == 288);
static_assert(offsetof(ztModelNodeD, parentObject) == 312);
static_assert(offsetof(ztModelNodeD, name) == 344);
static_assert(offsetof(ztModelNodeD, next) == 384);
static_assert(offsetof(ztWorldD, cameras) == 32);
static_assert(offsetof(ztWorldD, transform) == 64);
static_assert(offsetof(ztWorldD, sphere) == 180);
static_assert(offsetof(ztWorldD, lights) == 248);
static_assert(offsetof(ztWorldD, ambient) == 272);
static_assert(offsetof(ztWorldD, material) == 288);
static_assert(offsetof(ztWorldD, name) == 312);
static_assert(offsetof(ztWorldD, diagnosticFlags) == 344);
static_assert(offsetof(ztWorldD, particlesDrawn) == 360);
#else  // 32-bit builds: 4-byte pointers
static_assert(offsetof(ztNodeBodyD, transform) == 32);
static_assert(offsetof(ztNodeBodyD, reserved) == 36);
static_assert(offsetof(ztNodeBodyD, sphere) == 144);
static_assert(offsetof(ztNodeBodyD, bounds) == 172);
static_assert(offsetof(ztNodeBodyD, lights) == 212);
static_assert(offsetof(ztNodeBodyD, material) == 224);
static_assert(sizeof(ztNodeBodyD) == 228);
static_assert(offsetof(ztSceneNodeD, body) == 8);
static_assert(offsetof(ztSceneNodeD, fog) == 236);
static_assert(offsetof(ztSceneNodeD, objects) == 248);
static_assert(offsetof(ztSceneNodeD, world) == 260);
static_assert(offsetof(ztSceneNodeD, next) == 292);
static_assert(offsetof(ztObjectNodeD, objects) == 248);
static_assert(offsetof(ztObjectNodeD, models) == 260);
static_assert(offsetof(ztObjectNodeD, parentObject) == 272);
static_assert(offsetof(ztObjectNodeD, countCallback) == 288);
static_assert(offsetof(ztObjectNodeD, next) == 316);
static_assert(offsetof(ztModelNodeD, modelKind) == 236);
static_assert(offsetof(ztModelNodeD, content) == 240);
static_assert(offsetof(ztModelNodeD, render) == 244);
static_assert(offsetof(ztModelNodeD, selection) == 252);
static_assert(offsetof(ztModelNodeD, parentObject) == 268);
static_assert(offsetof(ztModelNodeD, name) == 284);
static_assert(offsetof(ztModelNodeD, next) == 308);
static_assert(offsetof(ztWorldD, cameras) == 20);
static_assert(offsetof(ztWorldD, transform) == 36);
static_assert(offsetof(ztWorldD, sphere) == 148);
static_assert(offsetof(ztWorldD, lights) == 216);
static_assert(offsetof(ztWorldD, ambient) == 228);
static_assert(offsetof(ztWorldD, material) == 244);
static_assert(offsetof(ztWorldD, name) == 256);
static_assert(offsetof(ztWorldD, diagnosticFlags) == 276);
static_assert(offsetof(ztWorldD, particlesDrawn) == 292);
#endif  // 64-bit and 32-bit layouts

}  // namespace

namespace orvex {

const TypeTable kSceneTypes = {kEntries, static_cast<int>(sizeof kEntries / sizeof kEntries[0])};

}  // namespace orvex
