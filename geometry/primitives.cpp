// primitives.cpp - generated shapes built as independent triangles: a box, a flat quad, a
// tessellated plane and a tessellated box, each with per-corner normals, optional corner
// texture coordinates and one group face per side, so that they draw, convert and pick like
// loaded models. A shape is built completely in a record of its own and only then handed to
// the model, so a refused or failed call leaves the model as it was.
#include "geometry/geometry.h"

#include "core/model_kinds.h"

#include <bit>
#include <climits>
#include <cstdint>

namespace {

// ---- Constants ----------------------------------------------------------------------------

constexpr float kA = 0.57735026f;        // 1/sqrt(3): each component of a corner normal
constexpr float kHalf = 0.5f;            // half an extent
constexpr float kBoxFaceNormal = 0.5f;   // length of the box's face normals
constexpr int kBoxVertices = 8;          // corners of a box
constexpr int kBoxFaces = 12;            // two triangles per side
constexpr int kQuadVertices = 4;         // corners of a quad
constexpr int kQuadFaces = 2;            // two triangles
constexpr int kBoxSides = 6;             // planes of a tessellated box
constexpr int kCorners = 3;              // corners of a face

static_assert(std::bit_cast<std::uint32_t>(kA) == 0x3F13CD3Au);

// ---- Shape tables -------------------------------------------------------------------------

// Unit box corners, centred on the origin.
const ztVector3D kBoxCorner[kBoxVertices] = {
    {+kHalf, +kHalf, +kHalf}, {-kHalf, +kHalf, +kHalf}, {-kHalf, -kHalf, +kHalf}, {+kHalf, -kHalf, +kHalf},
    {+kHalf, +kHalf, -kHalf}, {-kHalf, +kHalf, -kHalf}, {-kHalf, -kHalf, -kHalf}, {+kHalf, -kHalf, -kHalf},
};

// Texture coordinates of the box corners.
const ztVector2D kBoxTexCoord[kBoxVertices] = {
    {1.0f, 1.0f}, {0.0f, 1.0f}, {0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}, {0.0f, 0.0f}, {1.0f, 0.0f},
};

// Box faces, counter-clockwise seen from outside: +z, +x, -z, -x, +y, -y, two each.
const unsigned kBoxFace[kBoxFaces][kCorners] = {
    {0, 1, 3}, {1, 2, 3}, {0, 3, 7}, {0, 7, 4}, {4, 7, 5}, {5, 7, 6},
    {1, 5, 6}, {1, 6, 2}, {0, 4, 5}, {0, 5, 1}, {3, 6, 7}, {3, 2, 6},
};

// Face normals of the box faces.
const ztVector3D kBoxFaceNormalOf[kBoxFaces] = {
    {0, 0, kBoxFaceNormal},  {0, 0, kBoxFaceNormal},  {kBoxFaceNormal, 0, 0},  {kBoxFaceNormal, 0, 0},
    {0, 0, -kBoxFaceNormal}, {0, 0, -kBoxFaceNormal}, {-kBoxFaceNormal, 0, 0}, {-kBoxFaceNormal, 0, 0},
    {0, kBoxFaceNormal, 0},  {0, kBoxFaceNormal, 0},  {0, -kBoxFaceNormal, 0}, {0, -kBoxFaceNormal, 0},
};

// Quad faces and their shared face normal.
const unsigned kQuadFace[kQuadFaces][kCorners] = {{0, 1, 2}, {2, 3, 0}};
const ztVector3D kQuadFaceNormal = {0.0f, 0.0f, 1.0f};

// Quad corner normals and texture coordinates, by vertex.
const ztVector3D kQuadCornerNormal[kQuadVertices] = {{-kA, -kA, kA}, {kA, -kA, kA}, {kA, kA, kA}, {-kA, kA, kA}};
const ztVector2D kQuadTexCoord[kQuadVertices] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};

// Face normal of every plane face before it is turned.
const ztVector3D kPlaneFaceNormal = {0.0f, 0.0f, 1.0f};

// One side of a tessellated box: the plane's extents, its turn and its offset.
enum class Extent { X, Y, Z };
struct BoxSide {
  Extent width;       // extent of the plane along its x
  Extent height;      // extent of the plane along its y
  ztVector3D angles;  // ztCreateRotationMatrix angles, degrees
  ztVector3D offset;  // multiples of half the box's size.x, size.y, size.z
};

// +z, +x, -z, -x, -y, +y.
const BoxSide kBoxSide[kBoxSides] = {
    {Extent::X, Extent::Y, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}},
    {Extent::Z, Extent::Y, {0.0f, 90.0f, 0.0f}, {1.0f, 0.0f, 0.0f}},
    {Extent::X, Extent::Y, {0.0f, 180.0f, 0.0f}, {0.0f, 0.0f, -1.0f}},
    {Extent::Z, Extent::Y, {0.0f, -90.0f, 0.0f}, {-1.0f, 0.0f, 0.0f}},
    {Extent::X, Extent::Z, {90.0f, 0.0f, 0.0f}, {0.0f, -1.0f, 0.0f}},
    {Extent::X, Extent::Z, {-90.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}},
};

// The component of size that an extent names.
float ExtentOf(const ztVector3D& size, Extent e) {
  switch (e) {
    case Extent::X: return size.x;
    case Extent::Y: return size.y;
    default: return size.z;
  }
}

// ---- Records under construction -----------------------------------------------------------

// A new unattached record with vertexCount positions and faceCount new faces; null (nothing
// held) when any part cannot be allocated.
ztTrianglesIndepD* NewRecord(int vertexCount, int faceCount) {
  ztTrianglesIndepD* r = static_cast<ztTrianglesIndepD*>(ztNew(ZT_TYPE_TRIANGLES_INDEP));
  if (r == nullptr) return nullptr;
  if (vertexCount > 0) r->vertices = orvex::NewArray<ztVector3D>(vertexCount);
  r->faces = orvex::NewIndepFaces(faceCount, 1);
  if (r->vertices == nullptr || r->faces == nullptr) {
    ztDelete(ZT_TYPE_TRIANGLES_INDEP, r);
    return nullptr;
  }
  r->vertexCount = vertexCount;
  r->faceCount = faceCount;
  return r;
}

// Appends a group face listing count faces from first on; false when it cannot be allocated.
bool AppendGroup(ztTrianglesIndepD* r, unsigned first, int count) {
  ztGroupFaceD* group = ztCreateGroupFace(count);
  if (group == nullptr) return false;
  if (group->faces == nullptr) {
    orvex::DestroyGroupFace(group);
    return false;
  }
  for (unsigned i = 0; i < static_cast<unsigned>(count); ++i) group->faces[i] = first + i;
  ztAddGroupFace(&r->groups, group);
  return true;
}

// Deletes a record that was never handed over and reports the failed allocation.
int FailBuild(ztTrianglesIndepD* r) {
  ztDelete(ZT_TYPE_TRIANGLES_INDEP, r);
  return ztReturnError(ZT_ERR_ALLOC);
}

// Hands a finished record to the model as kind 200. Attaching does not free what the slot
// held, so the content the model owned before is released here by its kind.
int AttachRecord(ztModelNodeD* model, ztTrianglesIndepD* r) {
  int oldKind = model->modelKind;
  void* oldContent = model->content;
  orvex::AttachModelContent(model, r, ZT_MODEL_TRIANGLES_INDEP);
  if (oldContent != r) orvex::ReleaseModelContent(oldKind, oldContent);
  return ZT_OK;
}

// Adds centre to count positions.
void AddCentre(ztVector3D* positions, int count, const ztVector3D& centre) {
  for (int i = 0; i < count; ++i) {
    positions[i].x += centre.x;
    positions[i].y += centre.y;
    positions[i].z += centre.z;
  }
}

// Writes a face's corners, face normal, corner normals and (when given) texture coordinates.
void SetFace(ztIndepFaceD* face, const unsigned (&corners)[kCorners], const ztVector3D& faceNormal,
             const ztVector3D (&normals)[kCorners], const ztVector2D* texCoords) {
  for (int k = 0; k < kCorners; ++k) {
    face->corners[k] = corners[k];
    face->cornerNormals[k] = normals[k];
    if (texCoords != nullptr) face->cornerTexCoords[k] = texCoords[k];
  }
  face->faceNormal = faceNormal;
}

// ---- Box and quad -------------------------------------------------------------------------

// Corner normal of a box corner: the corner's signs, magnitude a.
ztVector3D BoxCornerNormal(const ztVector3D& corner) {
  return ztVector3D{corner.x > 0.0f ? kA : -kA, corner.y > 0.0f ? kA : -kA, corner.z > 0.0f ? kA : -kA};
}

// Kind 1: eight corners scaled by size around centre, twelve faces, one group.
int BuildBox(ztModelNodeD* model, const ztPrimitiveParamsD& p) {
  ztTrianglesIndepD* r = NewRecord(kBoxVertices, kBoxFaces);
  if (r == nullptr) return ztReturnError(ZT_ERR_ALLOC);
  for (int i = 0; i < kBoxVertices; ++i) {
    const ztVector3D& v = kBoxCorner[i];
    r->vertices[i] = ztVector3D{v.x * p.size.x + p.centre.x, v.y * p.size.y + p.centre.y, v.z * p.size.z + p.centre.z};
  }
  for (int f = 0; f < kBoxFaces; ++f) {
    const unsigned(&corners)[kCorners] = kBoxFace[f];
    ztVector3D normals[kCorners];
    ztVector2D texCoords[kCorners];
    for (int k = 0; k < kCorners; ++k) {
      normals[k] = BoxCornerNormal(kBoxCorner[corners[k]]);
      texCoords[k] = kBoxTexCoord[corners[k]];
    }
    SetFace(&r->faces[f], corners, kBoxFaceNormalOf[f], normals, p.withTexCoords != 0 ? texCoords : nullptr);
  }
  if (!AppendGroup(r, 0, kBoxFaces)) return FailBuild(r);
  return AttachRecord(model, r);
}

// Kind 3: a size.x by size.y quad in the plane z = centre.z, two faces, one group.
int BuildQuad(ztModelNodeD* model, const ztPrimitiveParamsD& p) {
  ztTrianglesIndepD* r = NewRecord(kQuadVertices, kQuadFaces);
  if (r == nullptr) return ztReturnError(ZT_ERR_ALLOC);
  float hx = kHalf * p.size.x;
  float hy = kHalf * p.size.y;
  const ztVector3D& c = p.centre;
  r->vertices[0] = ztVector3D{c.x - hx, c.y - hy, c.z};
  r->vertices[1] = ztVector3D{c.x + hx, c.y - hy, c.z};
  r->vertices[2] = ztVector3D{c.x + hx, c.y + hy, c.z};
  r->vertices[3] = ztVector3D{c.x - hx, c.y + hy, c.z};
  for (int f = 0; f < kQuadFaces; ++f) {
    const unsigned(&corners)[kCorners] = kQuadFace[f];
    ztVector3D normals[kCorners];
    ztVector2D texCoords[kCorners];
    for (int k = 0; k < kCorners; ++k) {
      normals[k] = kQuadCornerNormal[corners[k]];
      texCoords[k] = kQuadTexCoord[corners[k]];
    }
    SetFace(&r->faces[f], corners, kQuadFaceNormal, normals, p.withTexCoords != 0 ? texCoords : nullptr);
  }
  if (!AppendGroup(r, 0, kQuadFaces)) return FailBuild(r);
  return AttachRecord(model, r);
}

// ---- Tessellated planes -------------------------------------------------------------------

// Sizes of one n-by-n plane; 0 counts when n is refused (below 1, or totals past int for
// `planes` planes).
struct PlaneCounts {
  int vertices;  // (n + 1)^2 per plane
  int faces;     // 2 n^2 per plane
};

// Counts of one plane, or zeros when n is below 1 (nothing to build) or `planes` of them
// would not fit an int; either way the shape cannot be made, which its builder reports as a
// failed allocation.
PlaneCounts CountPlane(int n, int planes) {
  if (n < 1) return {0, 0};
  long long side = static_cast<long long>(n) + 1;
  long long vertices = side * side;
  long long faces = 2LL * n * n;
  if (vertices > INT_MAX / planes || faces > INT_MAX / planes) return {0, 0};
  return {static_cast<int>(vertices), static_cast<int>(faces)};
}

// The per-vertex work values of an n-by-n plane: corner normal and texture coordinate.
struct PlaneWork {
  ztVector3D normal;   // a (2i/n - 1, 2j/n - 1, 1), normalised
  ztVector2D texCoord; // (i/n, j/n)
};

// The work values of every vertex of the plane, row by row; null when not allocated.
PlaneWork* NewPlaneWork(int n, int vertexCount) {
  PlaneWork* work = orvex::NewArray<PlaneWork>(vertexCount);
  if (work == nullptr) return nullptr;
  float cells = static_cast<float>(n);
  for (int j = 0; j <= n; ++j) {
    float rj = static_cast<float>(j) / cells;
    for (int i = 0; i <= n; ++i) {
      float ri = static_cast<float>(i) / cells;
      PlaneWork& w = work[j * (n + 1) + i];
      w.normal = ztVector3D{kA * (2.0f * ri - 1.0f), kA * (2.0f * rj - 1.0f), kA};
      ztNormalizeVector(&w.normal);
      w.texCoord = ztVector2D{ri, rj};
    }
  }
  return work;
}

// Fills one width-by-height plane centred on the origin in z = 0: its positions from
// `vertices` on, its faces from `faces` on, with corner indices raised by `base`.
void FillPlane(ztVector3D* vertices, ztIndepFaceD* faces, unsigned base, int n, float width, float height,
               const PlaneWork* work, bool withTexCoords) {
  float cells = static_cast<float>(n);
  float hw = kHalf * width;
  float hh = kHalf * height;
  for (int j = 0; j <= n; ++j) {
    for (int i = 0; i <= n; ++i) {
      vertices[j * (n + 1) + i] = ztVector3D{static_cast<float>(i) / cells * width - hw,
                                             static_cast<float>(j) / cells * height - hh, 0.0f};
    }
  }
  unsigned w = static_cast<unsigned>(n) + 1;
  ztIndepFaceD* face = faces;
  for (unsigned row = 0; row < static_cast<unsigned>(n); ++row) {
    for (unsigned k = 0; k < 2u * static_cast<unsigned>(n); ++k, ++face) {
      unsigned local[kCorners];
      if (k % 2 == 0) {
        unsigned m = k / 2;
        local[0] = row * w + m;
        local[1] = row * w + m + 1;
        local[2] = (row + 1) * w + m;
      } else {
        unsigned m = (k + 1) / 2;
        local[0] = row * w + m;
        local[1] = (row + 1) * w + m;
        local[2] = (row + 1) * w + m - 1;
      }
      unsigned corners[kCorners];
      ztVector3D normals[kCorners];
      ztVector2D texCoords[kCorners];
      for (int c = 0; c < kCorners; ++c) {
        corners[c] = local[c] + base;
        normals[c] = work[local[c]].normal;
        texCoords[c] = work[local[c]].texCoord;
      }
      SetFace(face, corners, kPlaneFaceNormal, normals, withTexCoords ? texCoords : nullptr);
    }
  }
}

// Kind 4: an n-by-n plane of size.x by size.y around centre, one group of all its faces.
int BuildPlane(ztModelNodeD* model, const ztPrimitiveParamsD& p) {
  int n = p.tessellation;
  PlaneCounts counts = CountPlane(n, 1);
  if (counts.vertices == 0) return ztReturnError(ZT_ERR_ALLOC);
  ztTrianglesIndepD* r = NewRecord(counts.vertices, counts.faces);
  if (r == nullptr) return ztReturnError(ZT_ERR_ALLOC);
  PlaneWork* work = NewPlaneWork(n, counts.vertices);
  if (work == nullptr) return FailBuild(r);
  FillPlane(r->vertices, r->faces, 0, n, p.size.x, p.size.y, work, p.withTexCoords != 0);
  ztFree(work);
  AddCentre(r->vertices, r->vertexCount, p.centre);
  if (!AppendGroup(r, 0, counts.faces)) return FailBuild(r);
  return AttachRecord(model, r);
}

// Turns a side's positions, face normals and corner normals by its rotation, then moves the
// positions by its offset.
void PlaceSide(ztVector3D* vertices, int vertexCount, ztIndepFaceD* faces, int faceCount, const BoxSide& side,
               const ztVector3D& size) {
  ztMatrix3D turn;
  ztCreateRotationMatrix(&turn, side.angles.x, side.angles.y, side.angles.z);
  ztVector3D offset{side.offset.x * (kHalf * size.x), side.offset.y * (kHalf * size.y),
                    side.offset.z * (kHalf * size.z)};
  for (int i = 0; i < vertexCount; ++i) {
    ztApplyMatrix3DToVector3D(&turn, &vertices[i]);
    vertices[i].x += offset.x;
    vertices[i].y += offset.y;
    vertices[i].z += offset.z;
  }
  for (int f = 0; f < faceCount; ++f) {
    ztApplyMatrix3DToVector3D(&turn, &faces[f].faceNormal);
    for (ztVector3D& normal : faces[f].cornerNormals) ztApplyMatrix3DToVector3D(&turn, &normal);
  }
}

// Kind 5: six n-by-n planes turned and moved onto the sides of a size box around centre, one
// group per side. The caller's parameters are only read.
int BuildTessellatedBox(ztModelNodeD* model, const ztPrimitiveParamsD& p) {
  int n = p.tessellation;
  PlaneCounts side = CountPlane(n, kBoxSides);
  if (side.vertices == 0) return ztReturnError(ZT_ERR_ALLOC);
  ztTrianglesIndepD* r = NewRecord(side.vertices * kBoxSides, side.faces * kBoxSides);
  if (r == nullptr) return ztReturnError(ZT_ERR_ALLOC);
  PlaneWork* work = NewPlaneWork(n, side.vertices);
  if (work == nullptr) return FailBuild(r);
  for (int s = 0; s < kBoxSides; ++s) {
    const BoxSide& b = kBoxSide[s];
    ztVector3D* vertices = r->vertices + static_cast<long long>(s) * side.vertices;
    ztIndepFaceD* faces = r->faces + static_cast<long long>(s) * side.faces;
    unsigned base = static_cast<unsigned>(s) * static_cast<unsigned>(side.vertices);
    FillPlane(vertices, faces, base, n, ExtentOf(p.size, b.width), ExtentOf(p.size, b.height), work,
              p.withTexCoords != 0);
    PlaceSide(vertices, side.vertices, faces, side.faces, b, p.size);
  }
  ztFree(work);
  for (int s = 0; s < kBoxSides; ++s) {
    if (!AppendGroup(r, static_cast<unsigned>(s) * static_cast<unsigned>(side.faces), side.faces)) {
      return FailBuild(r);
    }
  }
  AddCentre(r->vertices, r->vertexCount, p.centre);
  return AttachRecord(model, r);
}

}  // namespace

// ---- Exported functions -------------------------------------------------------------------

// Primitive defaults: a box of side 10 at the origin, with texture coordinates.
ZT_API void ztInitPrimitiveParams(ztPrimitiveParamsD* p) {
  if (p == nullptr) return;
  p->kind = ZT_PRIMITIVE_BOX;
  p->centre = ztVector3D{0.0f, 0.0f, 0.0f};
  p->size = ztVector3D{ZT_PRIMITIVE_SIZE_DEFAULT, ZT_PRIMITIVE_SIZE_DEFAULT, ZT_PRIMITIVE_SIZE_DEFAULT};
  p->reserved = 0;
  p->tessellation = 0;
  p->withTexCoords = 1;
  p->reserved2 = 0;
}

// Builds the shape of p's kind into the model; unknown kinds change nothing and succeed.
namespace orvex {

// Generates a primitive into a model node.
int AddPrimitive(ztModelNodeD* model, const ztPrimitiveParamsD* p) {
  ztPrimitiveParamsD defaults;
  if (p == nullptr) {
    ztInitPrimitiveParams(&defaults);
    p = &defaults;
  }
  switch (p->kind) {
    case ZT_PRIMITIVE_BOX:
    case ZT_PRIMITIVE_QUAD:
    case ZT_PRIMITIVE_PLANE:
    case ZT_PRIMITIVE_TESSELLATED_BOX: break;
    case ZT_PRIMITIVE_NOT_IMPLEMENTED: return ztReturnError(ZT_ERR_NOT_IMPLEMENTED);
    default: return ZT_OK;
  }
  if (model == nullptr) return ztReturnError(ZT_ERR_ALLOC);
  switch (p->kind) {
    case ZT_PRIMITIVE_BOX: return BuildBox(model, *p);
    case ZT_PRIMITIVE_QUAD: return BuildQuad(model, *p);
    case ZT_PRIMITIVE_PLANE: return BuildPlane(model, *p);
    default: return BuildTessellatedBox(model, *p);
  }
}

}  // namespace orvex

// Generates a primitive into the model whose body this is; the host passes &model->body.
ZT_API int ztAddPrimitive(ztNodeBodyD* model, const ztPrimitiveParamsD* p) {
  return orvex::AddPrimitive(orvex::ModelOfBody(model), p);
}
