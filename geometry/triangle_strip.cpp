// triangle_strip.cpp - the triangle strip (model kind 300): vertices in strip order, face i
// is (i, i + 1, i + 2). Holds the record's defaults and destructor, the building of its faces,
// face normals and vertex normals, and the kind's entry of the model-kind table (drawn and
// selected by render_strip.cpp).
//
// The faces of a strip alternate their winding, so the face normals point alternately to the
// two sides of a flat strip; they are kept as computed, and the normal scale is not applied.
// What GL draws from a strip has one winding throughout: the vertex normals, the flat drawing
// and the conversion to separate triangles turn the odd faces to it (StripFaceInDrawOrder).
// A failed allocation never leaves a count that promises an array: faceCount is 0 when the
// faces could not be made, and an array that could not be made stays null.
#include "geometry/geometry.h"

#include "core/model_kinds.h"

namespace {

constexpr int kStripMinVertices = 3;  // vertices of the shortest strip that has a face

// Adds n to sum.
void AddTo(ztVector3D* sum, const ztVector3D& n) {
  sum->x += n.x;
  sum->y += n.y;
  sum->z += n.z;
}

}  // namespace

namespace orvex {

// A fresh strip: empty, default normal parameters.
void TriangleStripDefaults(void* rec) { InitNormalParams(&static_cast<ztTriangleStripD*>(rec)->normalParams); }

// The six arrays.
void TriangleStripRelease(void* rec) { FreeTriangleArrays(static_cast<ztTriangleStripD*>(rec)); }

// ---- Faces and normals --------------------------------------------------------------------

// Face i becomes (i, i + 1, i + 2) for vertexCount - 2 faces; fewer than three vertices keep
// what the strip held. Faces already of that count are rewritten in place, so that the
// normals, which rebuild the faces first, cannot lose them to a failed allocation. Otherwise
// on allocation failure the faces are null and faceCount is 0.
void TriangleStripBuildFaces(ztTriangleStripD* strip) {
  if (strip == nullptr || strip->vertexCount < kStripMinVertices) return;
  const int faceCount = strip->vertexCount - 2;
  if (strip->faces == nullptr || strip->faceCount != faceCount) {
    FreeAndClear(strip->faces);
    strip->faces = NewArray<unsigned>(3LL * faceCount);
    if (strip->faces == nullptr) {
      strip->faceCount = 0;
      return;
    }
    strip->faceCount = faceCount;
  }
  for (int i = 0; i < faceCount; ++i) {
    unsigned* face = &strip->faces[3 * static_cast<size_t>(i)];
    face[0] = static_cast<unsigned>(i);
    face[1] = static_cast<unsigned>(i) + 1;
    face[2] = static_cast<unsigned>(i) + 2;
  }
}

// The faces rebuilt, then per face the unit (a - c) x (b - c) (zero when degenerate). The
// face normals stay null when they, or the faces, could not be allocated, and zero without
// positions.
void TriangleStripFaceNormals(ztTriangleStripD* strip) {
  if (strip == nullptr || strip->vertexCount < kStripMinVertices) return;
  TriangleStripBuildFaces(strip);
  FreeAndClear(strip->faceNormals);
  if (strip->faces == nullptr) return;
  strip->faceNormals = NewZeroedArray<ztVector3D>(strip->faceCount);
  if (strip->faceNormals == nullptr || strip->vertices == nullptr) return;
  const ztVector3D* v = strip->vertices;
  for (int i = 0; i < strip->faceCount; ++i) strip->faceNormals[i] = UnitFaceNormal(v[i], v[i + 1], v[i + 2]);
}

// Face normals, then per vertex the normalised sum of the normals of the faces that use it,
// the odd faces' normals turned to the side of the even ones (the side GL draws as the front),
// since summed as stored they would cancel on a flat strip. A strip of fewer than three vertices has no face that could add to them: its vertex normals
// are all zero. They stay null when they cannot be allocated.
void TriangleStripVertexNormals(ztTriangleStripD* strip) {
  if (strip == nullptr) return;
  TriangleStripFaceNormals(strip);
  FreeAndClear(strip->vertexNormals);
  if (strip->vertexCount < 1) return;
  strip->vertexNormals = NewZeroedArray<ztVector3D>(strip->vertexCount);
  if (strip->vertexNormals == nullptr) return;
  const bool facesBuilt = strip->vertexCount >= kStripMinVertices && strip->faceCount == strip->vertexCount - 2;
  if (facesBuilt && strip->faceNormals != nullptr && strip->faces != nullptr) {
    for (int i = 0; i < strip->faceCount; ++i) {
      const float side = StripFaceFrontSign(i);
      const ztVector3D& n = strip->faceNormals[i];
      for (int k = 0; k < 3; ++k) AddTo(&strip->vertexNormals[i + k], ztVector3D{side * n.x, side * n.y, side * n.z});
    }
  }
  for (int i = 0; i < strip->vertexCount; ++i) NormaliseAndScale(&strip->vertexNormals[i], 1.0f);
}

// ---- Model kind -------------------------------------------------------------------------

// Kind 300: bounded, moved and scaled like a mesh, not rotated; drawn from client arrays.
extern const ModelKindEntry kTriangleStripKind = {
    .kind = ZT_MODEL_TRIANGLE_STRIP,
    .contentType = ZT_TYPE_TRIANGLE_STRIP,
    .ownsContent = true,
    .render = TriangleStripRender,
    .selection = TriangleStripSelection,
    .bounds = BoundsOf<ztTriangleStripD, TriangleStripBounds>,
    .vertexNormals = ContentOp<ztTriangleStripD, TriangleStripVertexNormals>,
    .move = VectorOp<ztTriangleStripD, TriangleStripRealMove>,
    .scale = VectorOp<ztTriangleStripD, TriangleStripRealScale>};

}  // namespace orvex
