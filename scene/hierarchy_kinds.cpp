// hierarchy_kinds.cpp - the model-kind table of the hierarchy operations and the release of a
// model's content by kind. Each entry forwards to the geometry module that owns the kind;
// kinds whose operations belong to the patch models and the particle systems have no leaves
// yet and accept every operation without change.
#include "scene/hierarchy_kinds.h"

#include "geometry/geometry.h"
#include "scene/scene.h"

namespace {

// ---- Indexed meshes (kind 100) ------------------------------------------------------------

// Mesh bounds.
void MeshBounds(void* content, ztBoundsD* bounds) {
  orvex::TrianglesBounds(static_cast<const ztTrianglesD*>(content), bounds);
}

// Mesh face and vertex normals.
void MeshVertexNormals(void* content) { orvex::TrianglesVertexNormals(static_cast<ztTrianglesD*>(content)); }

// Mesh real move.
void MeshMove(void* content, const ztVector3D* offset) {
  orvex::TrianglesRealMove(static_cast<ztTrianglesD*>(content), offset);
}

// Mesh real scale.
void MeshScale(void* content, const ztVector3D* factors) {
  orvex::TrianglesRealScale(static_cast<ztTrianglesD*>(content), factors);
}

// ---- Independent triangles (kind 200) -----------------------------------------------------

// Independent-triangle bounds.
void IndepBounds(void* content, ztBoundsD* bounds) {
  orvex::TrianglesIndepBounds(static_cast<const ztTrianglesIndepD*>(content), bounds);
}

// Independent-triangle face and corner normals.
void IndepVertexNormals(void* content) {
  orvex::TrianglesIndepCornerNormals(static_cast<ztTrianglesIndepD*>(content));
}

// Independent-triangle real move.
void IndepMove(void* content, const ztVector3D* offset) {
  orvex::TrianglesIndepRealMove(static_cast<ztTrianglesIndepD*>(content), offset);
}

// Independent-triangle real scale.
void IndepScale(void* content, const ztVector3D* factors) {
  orvex::TrianglesIndepRealScale(static_cast<ztTrianglesIndepD*>(content), factors);
}

// Independent-triangle real rotate.
void IndepRotate(void* content, const ztVector3D* angles) {
  orvex::TrianglesIndepRealRotate(static_cast<ztTrianglesIndepD*>(content), angles);
}

// ---- Triangle strips (kind 300): the mesh's bounds, move and scale ------------------------

// Strip bounds.
void StripBounds(void* content, ztBoundsD* bounds) {
  orvex::TriangleStripBounds(static_cast<const ztTriangleStripD*>(content), bounds);
}

// Strip real move.
void StripMove(void* content, const ztVector3D* offset) {
  orvex::TriangleStripRealMove(static_cast<ztTriangleStripD*>(content), offset);
}

// Strip real scale.
void StripScale(void* content, const ztVector3D* factors) {
  orvex::TriangleStripRealScale(static_cast<ztTriangleStripD*>(content), factors);
}

// ---- The table ----------------------------------------------------------------------------

// {kind, content type, bounds, vertex normals, move, scale, rotate}. Strip normals, patch
// models and particle systems come with their own modules; until then they change nothing.
const orvex::ModelKindOps kKinds[] = {
    {ZT_MODEL_TRIANGLES, ZT_TYPE_TRIANGLES, MeshBounds, MeshVertexNormals, MeshMove, MeshScale, nullptr},
    {ZT_MODEL_TRIANGLES_INDEP, ZT_TYPE_TRIANGLES_INDEP, IndepBounds, IndepVertexNormals, IndepMove, IndepScale,
     IndepRotate},
    {ZT_MODEL_TRIANGLE_STRIP, ZT_TYPE_TRIANGLE_STRIP, StripBounds, nullptr, StripMove, StripScale, nullptr},
    {ZT_MODEL_PATCH, ZT_TYPE_PATCH_MODEL, nullptr, nullptr, nullptr, nullptr, nullptr},
    {ZT_MODEL_PARTICLES, ZT_TYPE_PARTICLE_SYSTEM, nullptr, nullptr, nullptr, nullptr, nullptr},
};

}  // namespace

namespace orvex {

// Linear look-up: the table is a handful of entries.
const ModelKindOps* FindModelKindOps(int kind) {
  for (const ModelKindOps& ops : kKinds) {
    if (ops.kind == kind) return &ops;
  }
  return nullptr;
}

// The content goes by the type its kind owns.
void ReleaseModelContent(int kind, void* content) {
  const ModelKindOps* ops = FindModelKindOps(kind);
  if (ops == nullptr || ops->contentType == 0 || content == nullptr) return;
  ztDelete(ops->contentType, content);
}

}  // namespace orvex
