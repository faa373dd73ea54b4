// batch.cpp - the static batch (type 100900, model kind 1200): its record's destructor, and its
// leaves of the model-kind table. A batch node draws its merged meshes (kind-100 model nodes of
// its own, in no database) through the mesh renderer, each in the frame pass its material asks
// for; for the hierarchy's bounding it counts as the models it hides, and it draws nothing
// for picking, so that picking reaches the hidden originals. Built and released by
// batch_build.cpp.
#include "geometry/geometry.h"

#include "core/hierarchy_walk.h"
#include "core/model_kinds.h"
#include "scene/scene.h"

#include <cstdlib>

namespace {

// The transparent flag a merged mesh is drawn with: its material's, else the batch node's.
int MeshTransparency(const ztModelNodeD* mesh, int materialFlag) {
  return mesh->body.material != nullptr ? mesh->body.material->transparent : materialFlag;
}

}  // namespace

namespace orvex {

// Orders model pointers by address.
int CompareModels(const void* a, const void* b) {
  const auto x = *static_cast<ztModelNodeD* const*>(a);
  const auto y = *static_cast<ztModelNodeD* const*>(b);
  return x < y ? -1 : (x > y ? 1 : 0);
}

// The index of a model among the batch's originals, -1 when the batch does not hide it. Only
// the pointer is compared, so a model deleted since is never read.
int BatchOriginalIndex(const ztBatchD* batch, const ztModelNodeD* model) {
  if (batch == nullptr || batch->originals == nullptr) return -1;
  const void* at = std::bsearch(&model, batch->originals, static_cast<size_t>(batch->originalCount),
                                sizeof(ztModelNodeD*), CompareModels);
  return at != nullptr ? static_cast<int>(static_cast<ztModelNodeD* const*>(at) - batch->originals) : -1;
}

// Deletes the merged meshes (their buffer objects with them) and frees the arrays.
void BatchRelease(void* rec) {
  ztBatchD* batch = static_cast<ztBatchD*>(rec);
  for (int i = 0; batch->meshes != nullptr && i < batch->meshCount; ++i) {
    if (batch->meshes[i] != nullptr) ztDelete(ZT_TYPE_MODEL_NODE, batch->meshes[i]);
  }
  FreeAndClear(batch->meshes);
  FreeAndClear(batch->originals);
  FreeAndClear(batch->savedDrawFlags);
  batch->meshCount = 0;
  batch->originalCount = 0;
}

// The bounds the hidden originals still below the batched object have: the union of their
// boxes and the mean of their centres, so that adding a batch node to an object moves neither
// its box nor its centre (the hierarchy's boxes are each node's own, placements not applied).
// Only models found by walking the object are read. Kept as they are when none is found.
void BatchBounds(const ztBatchD* batch, ztBoundsD* bounds) {
  if (batch == nullptr || bounds == nullptr || batch->object == nullptr || batch->originals == nullptr) return;
  ztBoundsD total{};
  ztVector3D centre{0.0f, 0.0f, 0.0f};
  int found = 0;
  HierarchyWalk walk;
  walk.Models(batch->object, [&](ztModelNodeD* m) {
    if (BatchOriginalIndex(batch, m) < 0) return;
    const ztBoundsD& b = m->body.bounds;
    if (found == 0) total = b;
    MergeBounds(&total, &b);
    centre = ztVector3D{centre.x + b.center.x, centre.y + b.center.y, centre.z + b.center.z};
    ++found;
  });
  if (found == 0) return;
  const float n = static_cast<float>(found);
  total.center = ztVector3D{centre.x / n, centre.y / n, centre.z / n};
  *bounds = total;
}

// Draws the merged meshes of the frame pass being drawn: in the blended pass those whose
// material is transparent, in the opaque pass the others (as counted before the passes).
void BatchRender(ztModelNodeD* model, unsigned flags) {
  const ztBatchD* batch = model != nullptr ? static_cast<const ztBatchD*>(model->content) : nullptr;
  if (batch == nullptr || batch->meshes == nullptr) return;
  const bool blended = (flags & ZT_RENDER_BLENDED_PASS) != 0;
  for (int i = 0; i < batch->meshCount; ++i) {
    ztModelNodeD* mesh = batch->meshes[i];
    if ((mesh->transparentCount != 0) != blended) continue;
    TrianglesRender(mesh, flags);
  }
}

// The merged meshes whose material is transparent; each mesh keeps its flag for the passes.
int BatchCountBlended(void* content, int materialFlag, void (*)(ztObjectNodeD*)) {
  const ztBatchD* batch = static_cast<const ztBatchD*>(content);
  if (batch == nullptr || batch->meshes == nullptr) return 0;
  int total = 0;
  for (int i = 0; i < batch->meshCount; ++i) {
    ztModelNodeD* mesh = batch->meshes[i];
    mesh->transparentCount = MeshTransparency(mesh, materialFlag);
    total = AddCount(total, mesh->transparentCount);
  }
  return total;
}

// Kind 1200: drawn per merged mesh in the pass its material asks for; no selection drawing
// (the hidden originals are picked instead); its positions are placed already, so the real
// move, scale and rotate of the hierarchy leave it alone (a rebuild follows the originals).
extern const ModelKindEntry kBatchKind = {.kind = ZT_MODEL_BATCH,
                                          .contentType = ZT_TYPE_BATCH,
                                          .ownsContent = true,
                                          .passPerItem = true,
                                          .render = BatchRender,
                                          .bounds = BoundsOf<ztBatchD, BatchBounds>,
                                          .countBlended = BatchCountBlended};

}  // namespace orvex
