// transparency.cpp - what decides whether a 3D viewport needs its blended pass: each
// material's transparent flag, recomputed from its first pass every frame, and the counting
// walk that writes every node's transparent count (blended items in its subtree) and every
// group face's transparent field before the passes run.
#include "render/render.h"

#include "core/hierarchy_walk.h"
#include "core/model_kinds.h"

namespace {

orvex::HierarchyWalk g_walk;  // the counting walk

// The transparent flag of a material; a missing material is opaque.
int TransparentFlag(const ztMaterialD* m) { return m != nullptr ? m->transparent : 0; }

void CountObject(ztZentraControlerD* c, ztObjectNodeD* o);

// The counting walk for an object node that model content draws itself.
void CountContentObject(ztObjectNodeD* o) { CountObject(orvex::CurrentController(), o); }

// Counts a model node by its kind, in its own material (or the current one).
void CountModel(ztZentraControlerD* c, ztModelNodeD* n) {
  n->transparentCount = 0;
  ztMaterialD* m0 = c->currentMaterial;
  c->currentMaterial = n->body.material != nullptr ? n->body.material : m0;
  const int t = TransparentFlag(c->currentMaterial);
  const orvex::ModelKindEntry* kind = orvex::FindModelKind(n->modelKind);
  if (kind != nullptr && kind->countBlended != nullptr) {
    n->transparentCount = kind->countBlended(n->content, t, CountContentObject);
  } else {
    n->transparentCount = t;
  }
  c->currentMaterial = m0;
}

// Counts an object node: its child objects, then its models (count callbacks replace the walk).
void CountObject(ztZentraControlerD* c, ztObjectNodeD* o) {
  o->transparentCount = 0;
  // A cycle of links would otherwise be counted without end.
  g_walk.Enter([&] {
    ztMaterialD* m0 = c->currentMaterial;
    c->currentMaterial = o->body.material != nullptr ? o->body.material : m0;
    orvex::ForEachChild(
        o,
        [&](ztObjectNodeD* child) {
          if (child->countCallback != nullptr) {
            child->countCallback(child);
          } else {
            CountObject(c, child);
          }
          o->transparentCount = orvex::AddCount(o->transparentCount, child->transparentCount);
        },
        [&](ztModelNodeD* n) {
          if (n->countCallback != nullptr) {
            n->countCallback(n);
          } else {
            CountModel(c, n);
          }
          o->transparentCount = orvex::AddCount(o->transparentCount, n->transparentCount);
        });
    c->currentMaterial = m0;
  });
}

// Counts a scene node: the sum of its objects' counts, in its material.
void CountScene(ztZentraControlerD* c, ztSceneNodeD* s) {
  s->transparentCount = 0;
  ztMaterialD* m0 = c->currentMaterial;
  if (s->body.material != nullptr) c->currentMaterial = s->body.material;
  orvex::ForEachObject(s, [&](ztObjectNodeD* o) {
    CountObject(c, o);
    s->transparentCount = orvex::AddCount(s->transparentCount, o->transparentCount);
  });
  c->currentMaterial = m0;
}

// The transparent flag a material's first pass gives it; keep when it has no pass.
void UpdateMaterialFlag(ztMaterialD* m) {
  const ztOsrD* p = m->passes.count > 0 ? m->passes.first : nullptr;
  if (p == nullptr) return;
  if (p->enabled != 0) {
    m->transparent = (p->blend.sourceFactor != 0 || p->blend.destinationFactor != 0) ? 1 : 0;
  } else {
    m->transparent = m->passes.count > 1 ? 1 : 0;
  }
}

}  // namespace

namespace orvex {

// Every material of the current engine instance's database gets its flag from its first pass.
void UpdateMaterialFlags() {
  const ztEngineD* engine = CurrentEngine();
  if (engine == nullptr || engine->database == nullptr) return;
  const ztResourceListD& materials = engine->database->lists[ztResourceListIndex(ZT_TYPE_MATERIAL)];
  for (int i = 0; i < materials.count; ++i) {
    ztMaterialD* m = static_cast<ztMaterialD*>(materials.entries[i]);
    if (m != nullptr) UpdateMaterialFlag(m);
  }
}

// The world's count is its viewport scene's; the world's material stays current afterwards.
void CountWorld(ztWorldD* world, const ztViewPortD* viewport) {
  ztZentraControlerD* c = CurrentController();
  if (world == nullptr || c == nullptr) return;
  world->transparentCount = 0;
  if (world->material != nullptr) c->currentMaterial = world->material;
  if (viewport == nullptr || viewport->scene == nullptr) return;
  CountScene(c, viewport->scene);
  world->transparentCount = viewport->scene->transparentCount;
}

}  // namespace orvex
