// normals.cpp - crease-angle smoothing of independent-triangle corner normals, built on a
// vertex-to-face adjacency in compressed rows: one offset per vertex and three face entries
// per face, filled in one counting pass and one placing pass. Time and space are linear in the
// number of faces; each corner then visits only the faces at its own vertex (a vertex shared
// by k faces costs k * k crease tests, so the total stays linear while vertices are shared by
// a bounded number of faces). The arccosine of the crease test is taken only for dot products
// within a hair of the crease itself.
#include "geometry/geometry.h"
#include "math/math.h"

namespace orvex {

// ---- Vertex-to-face adjacency -------------------------------------------------------------

// Zeroed offsets and room for three entries per face, both had before any pass runs.
bool AllocateVertexFaces(int vertexCount, int faceCount, VertexFaces* out) {
  if (out == nullptr) return false;
  *out = VertexFaces{0, nullptr, nullptr};
  vertexCount = CountOrZero(vertexCount);
  unsigned* start = NewZeroedArray<unsigned>(static_cast<long long>(vertexCount) + 1);
  if (start == nullptr) return false;
  // At least one entry, so that a mesh without faces still gets a block.
  unsigned* faces = NewArray<unsigned>(faceCount > 0 ? 3LL * faceCount : 1);
  if (faces == nullptr) {
    ztFree(start);
    return false;
  }
  *out = VertexFaces{vertexCount, start, faces};
  return true;
}

// Turns the counts into offsets, then places every face at its vertices in face order.
// Placing advances each vertex's offset to the next vertex's start; one shift afterwards
// restores the starts, so no separate cursors are needed.
void PlaceVertexFaces(VertexFaces* adjacency, const ztTrianglesIndepD* r) {
  unsigned* start = adjacency->start;
  const int vertexCount = adjacency->vertexCount;
  for (int v = 0; v < vertexCount; ++v) start[v + 1] += start[v];
  const int faceCount = CountOrZero(r->faceCount);
  for (int f = 0; f < faceCount; ++f) {
    const ztIndepFaceD& face = r->faces[f];
    if (!CornersBelow(face.corners, vertexCount)) continue;
    for (unsigned vertex : face.corners) adjacency->faces[start[vertex]++] = static_cast<unsigned>(f);
  }
  for (int v = vertexCount; v > 0; --v) start[v] = start[v - 1];
  start[0] = 0;
}

// Counts every face in range at its vertices, then places them.
bool BuildVertexFaces(const ztTrianglesIndepD* r, VertexFaces* out) {
  if (out == nullptr) return false;
  *out = VertexFaces{0, nullptr, nullptr};
  if (r == nullptr || r->faces == nullptr) return false;
  if (!AllocateVertexFaces(r->vertexCount, r->faceCount, out)) return false;
  const int faceCount = CountOrZero(r->faceCount);
  for (int f = 0; f < faceCount; ++f) {
    if (CornersBelow(r->faces[f].corners, out->vertexCount)) CountVertexFaces(out, r->faces[f].corners);
  }
  PlaceVertexFaces(out, r);
  return true;
}

// Frees the adjacency's arrays.
void FreeVertexFaces(VertexFaces* adjacency) {
  if (adjacency == nullptr) return;
  ztFree(adjacency->start);
  ztFree(adjacency->faces);
  *adjacency = VertexFaces{0, nullptr, nullptr};
}

// ---- Crease test --------------------------------------------------------------------------

// Dot products this close to the crease's cosine are decided by the arccosine itself.
constexpr double kCreaseBand = 1e-9;
// The angle between opposite normals, in degrees.
constexpr double kStraightAngle = 180.0;

// Decides whether two faces meet at less than the crease angle. The rule: angle 180 for a dot
// product at or below -1, 0 at or above 1, else arccos(d) in degrees; blend when below the
// crease. Since the angle falls as d rises, d well above the crease's cosine blends and d
// well below it does not; only the band in between needs the arccosine.
class CreaseTest {
 public:
  // Prepares the test for a crease angle in degrees: no angle is below a crease of 0 or less,
  // every angle is below one beyond 180.
  explicit CreaseTest(float creaseAngle) : crease_(creaseAngle) {
    if (crease_ > kStraightAngle) {
      above_ = below_ = -HUGE_VAL;
    } else if (crease_ > 0.0) {
      const double cosine = std::cos(crease_ / kRadiansToDegrees);
      above_ = cosine + kCreaseBand;
      below_ = cosine - kCreaseBand;
    }
  }

  // True when faces whose normals have the dot product d are blended.
  bool Blends(float d) const {
    if (d > above_) return true;
    if (d < below_) return false;
    return Angle(d) < crease_;  // the band, or not a number
  }

 private:
  // The angle in degrees between two normals with the dot product d.
  static double Angle(float d) {
    if (d <= -1.0f) return kStraightAngle;
    if (d >= 1.0f) return 0.0;
    return std::acos(static_cast<double>(d)) * kRadiansToDegrees;
  }

  double crease_;
  double above_ = HUGE_VAL;  // no dot product is above it: nothing blends
  double below_ = HUGE_VAL;
};

// ---- Crease-angle smoothing ---------------------------------------------------------------

// The corner normal from its sum carried in double: normalised unless its length is exactly
// 0, stored as floats, then scaled.
static ztVector3D CornerFromSum(double x, double y, double z, float scale) {
  const double length = std::sqrt(x * x + y * y + z * z);
  if (length != 0.0) {
    x /= length;
    y /= length;
    z /= length;
  }
  ztVector3D n = {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)};
  ApplyNormalScale(&n, scale);
  return n;
}

// One corner: its face's normal plus the normal of every other face at its vertex, in face
// order, that meets the face below the crease angle; normalised and scaled.
static ztVector3D BlendCorner(const VertexFaces& adjacency, const ztVector3D* normals, unsigned f, unsigned vertex,
                              const CreaseTest& crease, float scale) {
  const ztVector3D nf = normals[f];
  double x = nf.x, y = nf.y, z = nf.z;
  for (unsigned i = adjacency.start[vertex]; i < adjacency.start[vertex + 1]; ++i) {
    const unsigned g = adjacency.faces[i];
    const ztVector3D ng = normals[g];
    const float d = static_cast<float>(static_cast<double>(nf.x) * ng.x + static_cast<double>(nf.y) * ng.y +
                                       static_cast<double>(nf.z) * ng.z);
    if (g == f || !crease.Blends(d)) continue;  // a face never blends with itself
    x += ng.x;
    y += ng.y;
    z += ng.z;
  }
  return CornerFromSum(x, y, z, scale);
}

// Three passes over the faces. First: every face normal, kept also in a packed array that
// the crease tests read, and the count of faces at each vertex. Second: the faces placed at
// their vertices. Third: every corner blended, its sum carried in double and normalised at
// once. All work arrays are had before the first pass, so that a failure leaves every normal
// as it was.
bool SmoothCornerNormals(ztTrianglesIndepD* r) {
  if (r == nullptr || r->vertices == nullptr || r->faces == nullptr) return false;
  const int faceCount = CountOrZero(r->faceCount);
  VertexFaces adjacency;
  if (!AllocateVertexFaces(r->vertexCount, faceCount, &adjacency)) return false;
  ztVector3D* normals = NewArray<ztVector3D>(faceCount > 0 ? faceCount : 1);
  if (normals == nullptr) {
    FreeVertexFaces(&adjacency);
    return false;
  }
  const float scale = r->normalParams.scale;
  const int vertexCount = adjacency.vertexCount;
  ztIndepFaceD* faces = r->faces;
  for (int f = 0; f < faceCount; ++f) {
    if (IndepFaceNormal(r->vertices, vertexCount, scale, &faces[f])) CountVertexFaces(&adjacency, faces[f].corners);
    normals[f] = faces[f].faceNormal;
  }
  PlaceVertexFaces(&adjacency, r);
  const CreaseTest crease(r->normalParams.smoothAngle);
  for (int f = 0; f < faceCount; ++f) {
    ztIndepFaceD& face = faces[f];
    if (!CornersBelow(face.corners, vertexCount)) continue;
    for (int k = 0; k < 3; ++k) {
      face.cornerNormals[k] = BlendCorner(adjacency, normals, static_cast<unsigned>(f), face.corners[k], crease, scale);
    }
  }
  ztFree(normals);
  FreeVertexFaces(&adjacency);
  return true;
}

}  // namespace orvex
