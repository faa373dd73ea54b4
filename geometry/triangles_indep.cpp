// triangles_indep.cpp - independent triangles (model kind 200): shared positions, faces that
// carry their own normals, colours and texture coordinates, and the group faces that draw
// them. Holds the record's defaults and destructor, the face-array and group-face helpers, the
// kind's entry of the model-kind table, the face normals and corner normals (plain averaging here, the crease-angle
// smoothing in normals.cpp), and the record's leaves of the hierarchy operations (bounding,
// real move, scale and rotate). Group-face lists use the library's one intrusive list
// discipline. Faces with an index at or beyond vertexCount are skipped (geometry.h).
#include "geometry/geometry.h"

#include "core/list.h"
#include "core/model_kinds.h"

namespace orvex {

// ---- Group faces --------------------------------------------------------------------------

// A block of count group faces.
ztGroupFaceD* NewGroupFaces(int count, int initialise) {
  if (count < 1) return nullptr;
  return initialise != 0 ? NewZeroedArray<ztGroupFaceD>(count) : NewArray<ztGroupFaceD>(count);
}

// Frees a group's index array, then the group.
void DestroyGroupFace(ztGroupFaceD* group) {
  if (group == nullptr) return;
  ztFree(group->faces);
  ztFree(group);
}

// Destroys every group from first along next.
void DestroyGroupFaceList(ztGroupFaceListD* list, bool freeHead) {
  if (list == nullptr) return;
  ztGroupFaceD* group = list->first;
  while (group != nullptr) {
    ztGroupFaceD* next = group->next;
    DestroyGroupFace(group);
    group = next;
  }
  if (freeHead) {
    ztFree(list);
    return;
  }
  list->count = 0;
  list->first = nullptr;
  list->last = nullptr;
}

// ---- Face arrays --------------------------------------------------------------------------

// New faces hold no colours and no texture coordinates.
void InitIndepFaces(ztIndepFaceD* faces, int count) {
  if (faces == nullptr || count < 1) return;
  std::memset(faces, 0, static_cast<size_t>(count) * sizeof(ztIndepFaceD));
  for (int i = 0; i < count; ++i) {
    for (int k = 0; k < 3; ++k) {
      faces[i].cornerColours[k].r = ZT_FACE_UNSET;
      faces[i].cornerTexCoords[k].x = ZT_FACE_UNSET;
    }
  }
}

// A block of count faces.
ztIndepFaceD* NewIndepFaces(int count, int initialise) {
  if (count < 1) return nullptr;
  ztIndepFaceD* faces = NewArray<ztIndepFaceD>(count);
  if (faces != nullptr && initialise != 0) InitIndepFaces(faces, count);
  return faces;
}

// ---- Record defaults and destructor -------------------------------------------------------

// A fresh record: no positions, faces or groups, default normal parameters.
void TrianglesIndepDefaults(void* rec) {
  InitNormalParams(&static_cast<ztTrianglesIndepD*>(rec)->normalParams);
}

// The group list (its head zeroed), then the faces, then the positions.
void TrianglesIndepRelease(void* rec) {
  ztTrianglesIndepD* r = static_cast<ztTrianglesIndepD*>(rec);
  DestroyGroupFaceList(&r->groups, false);
  FreeAndClear(r->faces);
  FreeAndClear(r->vertices);
}

// True when the group-face entry names one of the record's faces.
bool GroupFaceEntryValid(const ztTrianglesIndepD* r, unsigned faceIndex) {
  return r != nullptr && IndexBelow(faceIndex, r->faceCount);
}

// ---- Normals ------------------------------------------------------------------------------

// Face normals: unit e1 x e2, then scaled; degenerate faces keep zero, damaged faces are cleared.
void TrianglesIndepFaceNormals(ztTrianglesIndepD* r) {
  if (r == nullptr || r->vertices == nullptr || r->faces == nullptr) return;
  const float scale = r->normalParams.scale;
  const int faceCount = CountOrZero(r->faceCount);
  for (int f = 0; f < faceCount; ++f) IndepFaceNormal(r->vertices, r->vertexCount, scale, &r->faces[f]);
}

// Plain averaging: each vertex sums the normals of its faces; the sums are normalised and
// scaled once per vertex, and every corner of the vertex takes its sum. The work array is
// allocated before anything changes, so that a failure leaves every normal as it was.
bool AverageCornerNormals(ztTrianglesIndepD* r) {
  if (r == nullptr || r->vertices == nullptr || r->faces == nullptr) return false;
  const int vertexCount = CountOrZero(r->vertexCount);
  const int faceCount = CountOrZero(r->faceCount);
  ztVector3D* sums = nullptr;
  if (vertexCount > 0) {
    sums = NewZeroedArray<ztVector3D>(vertexCount);
    if (sums == nullptr) return false;
  }
  const float scale = r->normalParams.scale;
  for (int f = 0; f < faceCount; ++f) {
    ztIndepFaceD& face = r->faces[f];
    if (!IndepFaceNormal(r->vertices, vertexCount, scale, &face)) continue;
    for (unsigned vertex : face.corners) {
      sums[vertex].x += face.faceNormal.x;
      sums[vertex].y += face.faceNormal.y;
      sums[vertex].z += face.faceNormal.z;
    }
  }
  for (int v = 0; v < vertexCount; ++v) NormaliseAndScale(&sums[v], scale);
  for (int f = 0; f < faceCount; ++f) {
    ztIndepFaceD& face = r->faces[f];
    if (!CornersBelow(face.corners, vertexCount)) continue;
    for (int k = 0; k < 3; ++k) face.cornerNormals[k] = sums[face.corners[k]];
  }
  ztFree(sums);
  return true;
}

// Face and corner normals, by crease angle or by plain averaging as smoothAngle selects.
void TrianglesIndepCornerNormals(ztTrianglesIndepD* r) {
  if (r == nullptr || r->vertices == nullptr || r->faces == nullptr) return;
  const float angle = r->normalParams.smoothAngle;
  const bool byAngle = angle >= 0.0f && angle <= ZT_SMOOTH_ANGLE_MAX;  // false for NaN
  if (byAngle) {
    SmoothCornerNormals(r);
  } else {
    AverageCornerNormals(r);
  }
}

// ---- Hierarchy leaves ---------------------------------------------------------------------

// The record's bounds from its positions.
void TrianglesIndepBounds(const ztTrianglesIndepD* r, ztBoundsD* bounds) {
  if (r == nullptr) return;
  PositionsBounds(r->vertices, r->vertexCount, bounds);
}

// Moves the record's positions.
void TrianglesIndepRealMove(ztTrianglesIndepD* r, const ztVector3D* offset) {
  if (r == nullptr) return;
  MovePositions(r->vertices, r->vertexCount, offset);
}

// Scales the record's positions.
void TrianglesIndepRealScale(ztTrianglesIndepD* r, const ztVector3D* factors) {
  if (r == nullptr) return;
  ScalePositions(r->vertices, r->vertexCount, factors);
}

// Rotates the record's positions.
void TrianglesIndepRealRotate(ztTrianglesIndepD* r, const ztVector3D* angles) {
  if (r == nullptr) return;
  RotatePositions(r->vertices, r->vertexCount, angles);
}

// ---- Rendering ----------------------------------------------------------------------------
// The immediate-mode renderer and the selection drawing live in render_indep.cpp
// (TrianglesIndepRender, TrianglesIndepSelection); the kind's entry below hands them out.

}  // namespace orvex

// ---- Model kind -------------------------------------------------------------------------

namespace {

// Group faces: each takes its own material's transparent flag, else the model's, and keeps it
// in its transparent field for the pass choice of the renderer.
int CountGroupFaces(void* content, int materialFlag, void (*)(ztObjectNodeD*)) {
  const ztTrianglesIndepD* r = static_cast<const ztTrianglesIndepD*>(content);
  if (r == nullptr) return 0;
  int sum = 0;
  ztGroupFaceD* g = r->groups.first;
  for (int i = 0; g != nullptr && i < r->groups.count; ++i, g = g->next) {
    g->transparent = g->material != nullptr ? g->material->transparent : materialFlag;
    sum = orvex::AddCount(sum, g->transparent);
  }
  return sum;
}

}  // namespace

namespace orvex {

// Kind 200: every operation, drawn group by group in the pass each group face chooses.
extern const ModelKindEntry kTrianglesIndepKind = {.kind = ZT_MODEL_TRIANGLES_INDEP,
                                                   .contentType = ZT_TYPE_TRIANGLES_INDEP,
                                                   .ownsContent = true,
                                                   .passPerItem = true,
                                                   .leavesWalkState = true,
                                                   .render = TrianglesIndepRender,
                                                   .selection = TrianglesIndepSelection,
                                                   .drawsInPass = TrianglesIndepDrawsInPass,
                                                   .prefetch = TrianglesIndepPrefetch,
                                                   .bounds = BoundsOf<ztTrianglesIndepD, TrianglesIndepBounds>,
                                                   .vertexNormals = ContentOp<ztTrianglesIndepD, TrianglesIndepCornerNormals>,
                                                   .move = VectorOp<ztTrianglesIndepD, TrianglesIndepRealMove>,
                                                   .scale = VectorOp<ztTrianglesIndepD, TrianglesIndepRealScale>,
                                                   .rotate = VectorOp<ztTrianglesIndepD, TrianglesIndepRealRotate>,
                                                   .countBlended = CountGroupFaces};

}  // namespace orvex

// ---- Exported functions -------------------------------------------------------------------

// Attaches independent triangles to the model whose body this is; the host passes &model->body.
ZT_API ztTrianglesIndepD* ztAddTrianglesIndepToModel(ztNodeBodyD* model, ztTrianglesIndepD* triangles) {
  return static_cast<ztTrianglesIndepD*>(
      orvex::AttachModelContent(orvex::ModelOfBody(model), triangles, ZT_MODEL_TRIANGLES_INDEP));
}

// A zeroed group face with a zeroed index array of n entries.
ZT_API ztGroupFaceD* ztCreateGroupFace(int n) {
  ztGroupFaceD* group = orvex::NewGroupFaces(1, 1);
  if (group == nullptr) return nullptr;
  if (n > 0) {
    group->faces = orvex::NewZeroedArray<unsigned>(n);
    group->count = group->faces != nullptr ? static_cast<unsigned>(n) : 0u;
  }
  return group;
}

// Appends a group face at the end of a list; a group the list holds already (first, middle or
// last) is refused, since appending it again would loop the list and count it twice.
ZT_API void ztAddGroupFace(ztGroupFaceListD* list, ztGroupFaceD* group) {
  orvex::ListAppend(list, group, &ztGroupFaceD::next, &ztGroupFaceD::prev);
}
