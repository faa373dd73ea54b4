// batch.cpp - the static batch (type 100900, model kind 1200): its record's destructor, and its
// leaves of the model-kind table. A batch node draws its merged meshes (kind-100 model nodes of
// its own, in no database) through the mesh renderer, each in the frame pass its material asks
// for (under the box render flags, the originals' boxes); for the hierarchy's bounding it counts as the models it hides, and it draws nothing
// for picking, so that picking reaches the hidden originals. Built and released by
// batch_build.cpp.
#include "geometry/geometry.h"

#include "core/hierarchy_walk.h"
#include "core/model_kinds.h"
#include "render/render.h"
#include "scene/scene.h"

#include <cstdlib>

namespace {

constexpr unsigned kRenderAsBox = ZT_RENDER_AS_BOX | ZT_RENDER_AS_TEXTURED_BOX;  // render flags: boxes

orvex::HierarchyWalk g_boxWalk;  // the walk that draws the originals' boxes

// The transparent flag a merged mesh is drawn with: its material's, else the batch node's.
int MeshTransparency(const ztModelNodeD* mesh, int materialFlag) {
  return mesh->body.material != nullptr ? mesh->body.material->transparent : materialFlag;
}

// True when the merged mesh of a material is drawn in the blended frame pass.
bool MaterialBlended(const ztBatchD* batch, const ztMaterialD* material) {
  for (int i = 0; i < batch->meshCount; ++i) {
    if (batch->meshes[i]->body.material == material) return batch->meshes[i]->transparentCount != 0;
  }
  return false;
}

// Draws the bounding box of every original still hidden below an object, each under its own
// placements and with the material it is drawn with, in the frame pass of its merged mesh:
// the boxes the unbatched scene draws under the box render flags. The object's own placement
// is already made (the batch node is drawn inside it).
void DrawOriginalBoxes(const ztBatchD* batch, ztObjectNodeD* o, ztMaterialD* current, bool blended) {
  g_boxWalk.EnterPlaced(orvex::ModelViewLevelsLeft, [&] {
    ztMaterialD* inner = o->body.material != nullptr ? o->body.material : current;
    orvex::ForEachChild(
        o,
        [&](ztObjectNodeD* child) {
          ztPlace(child->body.transform, 1);
          DrawOriginalBoxes(batch, child, inner, blended);
          ztUnPlace(child->body.transform, 1);
        },
        [&](ztModelNodeD* m) {
          if (m->body.drawFlagA != 0 || orvex::BatchOriginalIndex(batch, m) < 0) return;
          ztNodeBodyD body = m->body;
          if (body.material == nullptr) body.material = inner;  // null: the batch node's current one
          if (MaterialBlended(batch, body.material) != blended) return;
          ztPlace(body.transform, 1);
          orvex::RenderBoundingBox(&body);
          ztUnPlace(body.transform, 1);
        });
  });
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

// True when the object is one of the database's object nodes. Only pointers are compared, so
// an object deleted since is never read.
bool DatabaseHoldsObject(const ztDataBaseD* db, const ztObjectNodeD* object) {
  if (db == nullptr || object == nullptr) return false;
  const ztResourceListD& list = db->lists[ztResourceListIndex(ZT_TYPE_OBJECT_NODE)];
  for (int i = 0; i < list.count; ++i) {
    if (list.entries[i] == object) return true;
  }
  return false;
}

// True when the batched object was in the batch's database at the build and still is.
bool BatchObjectHeld(const ztBatchD* batch) {
  return batch->objectInDatabase != 0 && DatabaseHoldsObject(batch->database, batch->object);
}

// True when the batch may read its object: one kept outside the database by the host, or one
// the database still holds.
bool BatchObjectReadable(const ztBatchD* batch) {
  return batch->object != nullptr && (batch->objectInDatabase == 0 || BatchObjectHeld(batch));
}

// Deletes the merged meshes (their buffer objects with them) and frees the arrays; a batch
// node still among its object's models leaves them first, giving the originals back.
void BatchRelease(void* rec) {
  ztBatchD* batch = static_cast<ztBatchD*>(rec);
  BatchLeaveObject(batch);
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
// Only models found by walking the object are read. Kept as they are when none is found, and
// when the object (built in the database) has left it: a deleted object is not read.
void BatchBounds(const ztBatchD* batch, ztBoundsD* bounds) {
  if (batch == nullptr || bounds == nullptr || batch->originals == nullptr || !BatchObjectReadable(batch)) return;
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
// Under the box render flags the originals' own boxes are drawn instead.
void BatchRender(ztModelNodeD* model, unsigned flags) {
  const ztBatchD* batch = model != nullptr ? static_cast<const ztBatchD*>(model->content) : nullptr;
  if (batch == nullptr || batch->meshes == nullptr) return;
  const bool blended = (flags & ZT_RENDER_BLENDED_PASS) != 0;
  if ((flags & kRenderAsBox) != 0) {
    if (BatchObjectReadable(batch)) DrawOriginalBoxes(batch, batch->object, nullptr, blended);
    return;
  }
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
