// transparency.cpp - what decides whether a 3D viewport needs its blended pass: each
// material's transparent flag, recomputed from its first pass every frame, and the counting
// walk that writes every node's transparent count (blended items in its subtree) and every
// group face's transparent field before the passes run.
#include "render/render.h"

#include <climits>

namespace {

int g_objectDepth = 0;  // object nodes being counted, one inside the other

// total + n, held within the int range: a count only tells whether blended content exists,
// and counts summed over a cycle of links (or set by a host callback) must not overflow.
int AddCount(int total, int n) {
  const long long sum = static_cast<long long>(total) + n;
  if (sum > INT_MAX) return INT_MAX;
  if (sum < INT_MIN) return INT_MIN;
  return static_cast<int>(sum);
}

// The transparent flag of a material; a missing material is opaque.
int TransparentFlag(const ztMaterialD* m) { return m != nullptr ? m->transparent : 0; }

void CountObject(ztZentraControlerD* c, ztObjectNodeD* o);

// Group faces of independent triangles: each takes its own material's flag, else t.
int CountGroupFaces(const ztTrianglesIndepD* content, int t) {
  if (content == nullptr) return 0;
  int sum = 0;
  ztGroupFaceD* g = content->groups.first;
  for (int i = 0; g != nullptr && i < content->groups.count; ++i, g = g->next) {
    g->transparent = g->material != nullptr ? g->material->transparent : t;
    sum = AddCount(sum, g->transparent);
  }
  return sum;
}

// A particle system: its attached objects when it draws them (1 for an empty slot), plus t.
int CountParticles(ztZentraControlerD* c, const ztParticleSystemD* content, int t) {
  if (content == nullptr) return 0;
  int sum = 0;
  if ((content->drawFlags & ZT_PARTICLE_DRAW_OBJECTS) != 0 && content->attachedCount > 0) {
    for (int i = 0; i < content->attachedCount; ++i) {
      ztObjectNodeD* instance = content->attachedObjects != nullptr ? content->attachedObjects[i] : nullptr;
      if (instance == nullptr) {
        sum = AddCount(sum, 1);
        continue;
      }
      CountObject(c, instance);
      sum = AddCount(sum, instance->transparentCount);
    }
  }
  return AddCount(sum, t);
}

// Counts a model node by its kind, in its own material (or the current one).
void CountModel(ztZentraControlerD* c, ztModelNodeD* n) {
  n->transparentCount = 0;
  ztMaterialD* m0 = c->currentMaterial;
  c->currentMaterial = n->body.material != nullptr ? n->body.material : m0;
  const int t = TransparentFlag(c->currentMaterial);
  switch (n->modelKind) {
    case ZT_MODEL_TRIANGLES_INDEP:
      n->transparentCount = CountGroupFaces(static_cast<const ztTrianglesIndepD*>(n->content), t);
      break;
    case ZT_MODEL_PARTICLES:
      n->transparentCount = CountParticles(c, static_cast<const ztParticleSystemD*>(n->content), t);
      break;
    case ZT_MODEL_HOST:
      n->transparentCount = 1;
      break;
    default:
      n->transparentCount = t;
      break;
  }
  c->currentMaterial = m0;
}

// Counts an object node: its child objects, then its models (count callbacks replace the walk).
void CountObject(ztZentraControlerD* c, ztObjectNodeD* o) {
  o->transparentCount = 0;
  // A cycle of links would otherwise be counted without end.
  const orvex::NodeDepthLevel level(g_objectDepth);
  if (!level.Entered()) return;
  ztMaterialD* m0 = c->currentMaterial;
  c->currentMaterial = o->body.material != nullptr ? o->body.material : m0;
  ztObjectNodeD* child = o->objects.first;
  for (int i = 0; child != nullptr && i < o->objects.count; ++i, child = child->next) {
    if (child->countCallback != nullptr) {
      child->countCallback(child);
    } else {
      CountObject(c, child);
    }
    o->transparentCount = AddCount(o->transparentCount, child->transparentCount);
  }
  ztModelNodeD* n = o->models.first;
  for (int i = 0; n != nullptr && i < o->models.count; ++i, n = n->next) {
    if (n->countCallback != nullptr) {
      n->countCallback(n);
    } else {
      CountModel(c, n);
    }
    o->transparentCount = AddCount(o->transparentCount, n->transparentCount);
  }
  c->currentMaterial = m0;
}

// Counts a scene node: the sum of its objects' counts, in its material.
void CountScene(ztZentraControlerD* c, ztSceneNodeD* s) {
  s->transparentCount = 0;
  ztMaterialD* m0 = c->currentMaterial;
  if (s->body.material != nullptr) c->currentMaterial = s->body.material;
  ztObjectNodeD* o = s->objects.first;
  for (int i = 0; o != nullptr && i < s->objects.count; ++i, o = o->next) {
    CountObject(c, o);
    s->transparentCount = AddCount(s->transparentCount, o->transparentCount);
  }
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
