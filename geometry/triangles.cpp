// triangles.cpp - the indexed triangle mesh (model kind 100): its record defaults and
// destructor, the geometry slot shared by every attach function, and the normal parameters
// that every triangle record embeds. The mesh's buffer objects are released through the core,
// which skips the GL call when no context is current.
#include "geometry/geometry.h"

namespace orvex {

// ---- Geometry slot and normal parameters --------------------------------------------------

// Fills a model's geometry slot.
void SetGeometrySlot(ztModelNodeD* model, int kind, void* content, ztModelCallbackD render) {
  model->modelKind = kind;
  model->content = content;
  model->render = render;
}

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
// arrays in the order texture coordinates, colours, vertex normals, positions, faces, face
// normals.
void TrianglesRelease(void* rec) {
  ztTrianglesD* mesh = static_cast<ztTrianglesD*>(rec);
  DeleteBuffer(&mesh->vertexBuffer);
  DeleteBuffer(&mesh->normalBuffer);
  DeleteBuffer(&mesh->texCoordBuffer);
  DeleteBuffer(&mesh->colourBuffer);
  DeleteBuffer(&mesh->indexBuffer);
  ztFree(mesh->texCoords);
  mesh->texCoords = nullptr;
  ztFree(mesh->colours);
  mesh->colours = nullptr;
  ztFree(mesh->vertexNormals);
  mesh->vertexNormals = nullptr;
  ztFree(mesh->vertices);
  mesh->vertices = nullptr;
  ztFree(mesh->faces);
  mesh->faces = nullptr;
  ztFree(mesh->faceNormals);
  mesh->faceNormals = nullptr;
}

}  // namespace orvex

// ---- Exported functions -------------------------------------------------------------------

// Attaches a mesh to a model node as kind 100; a new mesh when none is given.
ZT_API ztTrianglesD* ztAddTrianglesToModel(ztModelNodeD* model, ztTrianglesD* mesh) {
  if (model == nullptr) return nullptr;
  if (mesh == nullptr) mesh = static_cast<ztTrianglesD*>(ztNew(ZT_TYPE_TRIANGLES));
  if (mesh == nullptr) {
    ztReturnError(ZT_ERR_ALLOC);
    return nullptr;  // the slot keeps what it held
  }
  orvex::SetGeometrySlot(model, ZT_MODEL_TRIANGLES, mesh, orvex::DoNothingRender);
  return mesh;
}
