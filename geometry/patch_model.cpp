// patch_model.cpp - the Bezier patch model (model kind 700): a patch mesh, a set of bicubic
// patches and optional converted triangle forms, all owned by the record. Holds the record's
// defaults and destructor, the destructors of its sub-records and the kind's entry of the
// model-kind table, empty but for attaching and releasing until patches are built.
#include "geometry/geometry.h"

#include "core/model_kinds.h"

namespace {

// The reserved word of a fresh patch model.
constexpr int kPatchModelReservedInitial = 2;

}  // namespace

namespace orvex {

// The five arrays, then the mesh.
void DestroyPatchMesh(ztPatchMeshD* mesh) {
  if (mesh == nullptr) return;
  ztFree(mesh->vectors);
  ztFree(mesh->vertices);
  ztFree(mesh->patchRecords);
  ztFree(mesh->edges);
  ztFree(mesh->texVertices);
  ztFree(mesh);
}

// The four arrays, then the set.
void DestroyBezierPatchSet(ztBezierPatchSetD* set) {
  if (set == nullptr) return;
  ztFree(set->patches);
  ztFree(set->points);
  ztFree(set->normals);
  ztFree(set->texCoords);
  ztFree(set);
}

// A fresh patch model: no forms, default normal parameters, reserved word 2.
void PatchModelDefaults(void* rec) {
  ztPatchModelD* p = static_cast<ztPatchModelD*>(rec);
  p->reserved = kPatchModelReservedInitial;
  InitNormalParams(&p->normalParams);
}

// Patch mesh, mesh form, independent form, strip form (each by its type), Bezier set and the
// reserved block.
void PatchModelRelease(void* rec) {
  ztPatchModelD* p = static_cast<ztPatchModelD*>(rec);
  DestroyPatchMesh(p->patchMesh);
  p->patchMesh = nullptr;
  ztDelete(ZT_TYPE_TRIANGLES, p->meshForm);
  p->meshForm = nullptr;
  ztDelete(ZT_TYPE_TRIANGLES_INDEP, p->indepForm);
  p->indepForm = nullptr;
  ztDelete(ZT_TYPE_TRIANGLE_STRIP, p->stripForm);
  p->stripForm = nullptr;
  DestroyBezierPatchSet(p->bezierSet);
  p->bezierSet = nullptr;
  FreeAndClear(p->reservedData);
}

// Kind 700: attached and released; drawing, bounding and the other operations are not built.
extern const ModelKindEntry kPatchKind = {
    .kind = ZT_MODEL_PATCH, .contentType = ZT_TYPE_PATCH_MODEL, .ownsContent = true, .render = DoNothingRender};

}  // namespace orvex
