// batch.cpp - the static batch (type 100900, model kind 1200): its record's destructor, and its
// leaves of the model-kind table. A batch node draws its merged meshes (kind-100 model nodes of
// its own, in no database) through the mesh renderer, each in the frame pass its material asks
// for; it bounds itself by the merged positions and draws nothing for picking, so that picking
// reaches the hidden originals. Built and released by batch_build.cpp.
#include "geometry/geometry.h"

#include "core/model_kinds.h"

#include <algorithm>

namespace {

// The transparent flag a merged mesh is drawn with: its material's, else the batch node's.
int MeshTransparency(const ztModelNodeD* mesh, int materialFlag) {
  return mesh->body.material != nullptr ? mesh->body.material->transparent : materialFlag;
}

// Widens bounds by other (the centre weighted by the positions each was made from).
void MergeBounds(ztBoundsD* bounds, const ztBoundsD& other, double weight, double otherWeight) {
  bounds->min.x = std::min(bounds->min.x, other.min.x);
  bounds->min.y = std::min(bounds->min.y, other.min.y);
  bounds->min.z = std::min(bounds->min.z, other.min.z);
  bounds->max.x = std::max(bounds->max.x, other.max.x);
  bounds->max.y = std::max(bounds->max.y, other.max.y);
  bounds->max.z = std::max(bounds->max.z, other.max.z);
  bounds->extent = std::max(bounds->max.x, std::max(bounds->max.y, bounds->max.z));
  const double total = weight + otherWeight;
  const auto mean = [&](float a, float b) { return static_cast<float>((a * weight + b * otherWeight) / total); };
  bounds->center = ztVector3D{mean(bounds->center.x, other.center.x), mean(bounds->center.y, other.center.y),
                              mean(bounds->center.z, other.center.z)};
}

}  // namespace

namespace orvex {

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

// The bounds of every merged position.
void BatchBounds(const ztBatchD* batch, ztBoundsD* bounds) {
  if (batch == nullptr || bounds == nullptr) return;
  double weight = 0.0;
  for (int i = 0; batch->meshes != nullptr && i < batch->meshCount; ++i) {
    const ztTrianglesD* mesh = static_cast<const ztTrianglesD*>(batch->meshes[i]->content);
    if (mesh == nullptr || mesh->vertexCount < 1) continue;
    ztBoundsD part{};
    TrianglesBounds(mesh, &part);
    if (weight == 0.0) {
      *bounds = part;
    } else {
      MergeBounds(bounds, part, weight, mesh->vertexCount);
    }
    weight += mesh->vertexCount;
  }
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
