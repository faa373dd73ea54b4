// triangles.cpp - the indexed triangle mesh (model kind 100): its record defaults and
// destructor, the normal parameters that every triangle record embeds, the mesh's face and
// vertex normals, and its leaves of the hierarchy operations (bounding, real move and scale;
// real rotate does nothing for meshes) and the kind's entry of the model-kind table (drawn by
// render_mesh.cpp). The mesh's buffer objects are released through the core, which skips the
// GL call when no context is current. Faces with an index at or beyond vertexCount are skipped (geometry.h).
#include "geometry/geometry.h"

#include "core/model_kinds.h"

namespace orvex {

// ---- Normal parameters --------------------------------------------------------------------

// Normal-parameter defaults.
void InitNormalParams(ztNormalParamsD* p) {
  if (p == nullptr) return;
  p->scale = ZT_NORMAL_SCALE_DEFAULT;
  p->reserved = 0;
  p->smoothAngle = ZT_SMOOTH_ANGLE_DEFAULT;
}

// Copies the three normal-parameter words.
void CopyNormalParams(ztNormalParamsD* to, const ztNormalParamsD* from) {
  if (to == nullptr || from == nullptr) return;
  to->scale = from->scale;
  to->reserved = from->reserved;
  to->smoothAngle = from->smoothAngle;
}

// ---- Record defaults and destructor -------------------------------------------------------

// A fresh mesh: empty, no buffer objects, default normal parameters.
void TrianglesDefaults(void* rec) { InitNormalParams(&static_cast<ztTrianglesD*>(rec)->normalParams); }

// Deletes one buffer object name and clears it.
static void DeleteBuffer(unsigned* name) {
  DeleteGLBuffers(1, name);
  *name = 0;
}

// Buffer objects in the order vertex, normal, texture-coordinate, colour, index; then the
// six arrays.
void TrianglesRelease(void* rec) {
  ztTrianglesD* mesh = static_cast<ztTrianglesD*>(rec);
  DeleteBuffer(&mesh->vertexBuffer);
  DeleteBuffer(&mesh->normalBuffer);
  DeleteBuffer(&mesh->texCoordBuffer);
  DeleteBuffer(&mesh->colourBuffer);
  DeleteBuffer(&mesh->indexBuffer);
  FreeTriangleArrays(mesh);
}

// ---- Normals ------------------------------------------------------------------------------

// A zeroed array of n vectors, null for n < 1 or on allocation failure.
static ztVector3D* NewVectors(int n) {
  if (n < 1) return nullptr;
  return orvex::NewZeroedArray<ztVector3D>(n);
}

// Face normals from the positions: unit, then scaled; damaged and degenerate faces stay zero.
void TrianglesFaceNormals(ztTrianglesD* mesh) {
  if (mesh == nullptr) return;
  ztFree(mesh->faceNormals);
  const int faceCount = CountOrZero(mesh->faceCount);
  mesh->faceNormals = NewVectors(faceCount);
  if (mesh->faceNormals == nullptr || mesh->vertices == nullptr || mesh->faces == nullptr) return;
  const ztVector3D* v = mesh->vertices;
  const float scale = mesh->normalParams.scale;
  for (int f = 0; f < faceCount; ++f) {
    const unsigned* corners = &mesh->faces[3 * static_cast<size_t>(f)];
    if (!CornersBelow(corners, mesh->vertexCount)) continue;
    ztVector3D n = UnitFaceNormal(v[corners[0]], v[corners[1]], v[corners[2]]);
    ApplyNormalScale(&n, scale);
    mesh->faceNormals[f] = n;
  }
}

// Vertex normals: each vertex sums the normals of the faces that use it (twice when a face
// uses it twice), then the sums are normalised and scaled. A failed allocation leaves the
// vertex normals null.
void TrianglesVertexNormals(ztTrianglesD* mesh) {
  if (mesh == nullptr) return;
  TrianglesFaceNormals(mesh);
  FreeAndClear(mesh->vertexNormals);
  if (mesh->faceNormals == nullptr && CountOrZero(mesh->faceCount) > 0) return;  // allocation failed
  const int vertexCount = CountOrZero(mesh->vertexCount);
  mesh->vertexNormals = NewVectors(vertexCount);
  if (mesh->vertexNormals == nullptr) return;
  if (mesh->faceNormals != nullptr && mesh->faces != nullptr) {
    const int faceCount = CountOrZero(mesh->faceCount);
    for (int f = 0; f < faceCount; ++f) {
      const unsigned* corners = &mesh->faces[3 * static_cast<size_t>(f)];
      if (!CornersBelow(corners, vertexCount)) continue;
      const ztVector3D& n = mesh->faceNormals[f];
      for (int k = 0; k < 3; ++k) {
        ztVector3D& sum = mesh->vertexNormals[corners[k]];
        sum.x += n.x;
        sum.y += n.y;
        sum.z += n.z;
      }
    }
  }
  const float scale = mesh->normalParams.scale;
  for (int i = 0; i < vertexCount; ++i) NormaliseAndScale(&mesh->vertexNormals[i], scale);
}

// ---- Hierarchy leaves ---------------------------------------------------------------------

// The mesh's bounds from its positions.
void TrianglesBounds(const ztTrianglesD* mesh, ztBoundsD* bounds) {
  if (mesh == nullptr) return;
  PositionsBounds(mesh->vertices, mesh->vertexCount, bounds);
}

// Moves the mesh's positions.
void TrianglesRealMove(ztTrianglesD* mesh, const ztVector3D* offset) {
  if (mesh == nullptr) return;
  MovePositions(mesh->vertices, mesh->vertexCount, offset);
}

// Scales the mesh's positions.
void TrianglesRealScale(ztTrianglesD* mesh, const ztVector3D* factors) {
  if (mesh == nullptr) return;
  ScalePositions(mesh->vertices, mesh->vertexCount, factors);
}

}  // namespace orvex

// ---- Model kind -------------------------------------------------------------------------

namespace orvex {

// Kind 100: drawn by the mesh renderer, counted by its material, not rotated.
extern const ModelKindEntry kTrianglesKind = {.kind = ZT_MODEL_TRIANGLES,
                                              .contentType = ZT_TYPE_TRIANGLES,
                                              .ownsContent = true,
                                              .render = TrianglesRender,
                                              .selection = TrianglesSelection,
                                              .bounds = BoundsOf<ztTrianglesD, TrianglesBounds>,
                                              .vertexNormals = ContentOp<ztTrianglesD, TrianglesVertexNormals>,
                                              .move = VectorOp<ztTrianglesD, TrianglesRealMove>,
                                              .scale = VectorOp<ztTrianglesD, TrianglesRealScale>};

}  // namespace orvex

// ---- Exported functions -------------------------------------------------------------------

// Attaches a mesh to the model whose body this is; the host passes &model->body.
ZT_API ztTrianglesD* ztAddTrianglesToModel(ztNodeBodyD* model, ztTrianglesD* mesh) {
  return static_cast<ztTrianglesD*>(orvex::AttachModelContent(orvex::ModelOfBody(model), mesh, ZT_MODEL_TRIANGLES));
}
