// patch_tessellate.cpp - the tessellation of a patch mesh (model kind 700's curved form) into
// independent triangles at its step count. Every edge is sampled once into an edge table, so
// two patches that share an edge share its points; each patch then fills its grid from the
// tables of its edges and evaluates its inner points on the bicubic (quadrilateral) or the
// quartic triangular (triangle) Bezier patch. Faces that a collapsed edge leaves with two
// equal corners are dropped.
//
// The record is trusted for nothing: its counts, every edge, handle, interior and patch index
// and the step count are checked before anything is allocated, and the output is sized from
// the data the loops follow (the kinds of the patchCount patches and the collapsed flags of
// the edgeCount edges), never from the summary counts triCount, quadCount and collapsedEdges.
#include "geometry/geometry.h"

namespace {

using orvex::IndexBelow;
using orvex::NewArray;

// ---- Constants ----------------------------------------------------------------------------

constexpr int kCubicPoints = 4;     // control points of an edge, and of a row of a bicubic net
constexpr int kQuarticPoints = 5;   // control points along a side of the triangular net
constexpr int kTriangleSides = 3;   // edges, interior points and texture vertices of a triangle
constexpr int kCorners = 3;         // corners of a face

// Slots of a patch's edges (0-based; the grid line each one lies on).
constexpr int kEdgeColumn0 = 0;   // column 0 (triangle: column 0)
constexpr int kEdgeColumnN = 1;   // last column (triangle: the diagonal)
constexpr int kEdgeRow0 = 2;      // row 0
constexpr int kEdgeRowN = 3;      // last row (quadrilaterals only)

// ---- Vectors in double --------------------------------------------------------------------

// A point carried in double while it is evaluated.
struct Point {
  double x, y, z;
};

Point ToPoint(const ztVector3D& v) { return Point{v.x, v.y, v.z}; }
ztVector3D ToVector(const Point& p) {
  return ztVector3D{static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z)};
}
Point Add(const Point& a, const Point& b) { return Point{a.x + b.x, a.y + b.y, a.z + b.z}; }
Point Scale(const Point& a, double s) { return Point{a.x * s, a.y * s, a.z * s}; }

// The cubic Bernstein weights at t.
void CubicWeights(double t, double w[kCubicPoints]) {
  const double s = 1.0 - t;
  w[0] = s * s * s;
  w[1] = 3.0 * t * s * s;
  w[2] = 3.0 * t * t * s;
  w[3] = t * t * t;
}

// ---- Validation ---------------------------------------------------------------------------

// What the tessellation of a sound patch mesh produces, counted from the data itself.
struct Layout {
  int steps;            // n, interior points per edge
  long long vertices;   // output vertices
  long long faces;      // faces before those with two equal corners are dropped
};

// Edges a patch of this kind uses.
int SidesOf(const ztPatchD& patch) { return patch.kind == ZT_PATCH_TRIANGLE ? kTriangleSides : ZT_PATCH_SIDES; }

// True when the edge's end points name vertices and its handles name vectors.
bool EdgeValid(const ztPatchMeshD* m, const ztPatchEdgeD& e) {
  return IndexBelow(e.a, m->vertexCount) && IndexBelow(e.b, m->vertexCount) &&
         IndexBelow(e.handleA, m->vectorCount) && IndexBelow(e.handleB, m->vectorCount);
}

// True when the patch's edges name edges and its interior points name vectors.
bool PatchValid(const ztPatchMeshD* m, const ztPatchD& patch) {
  for (int k = 0; k < SidesOf(patch); ++k) {
    if (!IndexBelow(patch.edges[k], m->edgeCount) || !IndexBelow(patch.interior[k], m->vectorCount)) return false;
  }
  return true;
}

// Checks a patch mesh and counts what its tessellation makes; false for a mesh that cannot be
// tessellated soundly: no patches, negative counts, missing arrays, an index out of range, a
// negative step count or one whose output would not fit the allocator.
bool MeasurePatchMesh(const ztPatchMeshD* m, Layout* out) {
  if (m == nullptr || m->patchCount < 1 || m->vertexCount < 0 || m->vectorCount < 0 || m->edgeCount < 0) return false;
  if (m->steps < 0 || m->steps > orvex::kMaxPatchSteps) return false;
  if (m->patchRecords == nullptr || (m->vertexCount > 0 && m->vertices == nullptr) ||
      (m->vectorCount > 0 && m->vectors == nullptr) || (m->edgeCount > 0 && m->edges == nullptr)) {
    return false;
  }
  long long openEdges = 0;
  for (int i = 0; i < m->edgeCount; ++i) {
    if (!EdgeValid(m, m->edges[i])) return false;
    if (m->edges[i].collapsed == 0) ++openEdges;
  }
  long long quads = 0, triangles = 0;
  for (int i = 0; i < m->patchCount; ++i) {
    if (!PatchValid(m, m->patchRecords[i])) return false;
    (m->patchRecords[i].kind == ZT_PATCH_TRIANGLE ? triangles : quads) += 1;
  }
  const long long n = m->steps, cells = (n + 1) * (n + 1);
  out->steps = m->steps;
  out->vertices = m->vertexCount + n * openEdges + n * n * quads + n * (n - 1) / 2 * triangles;
  out->faces = (triangles + 2 * quads) * cells;
  const long long tableEntries = (n + 2) * m->edgeCount;
  return orvex::ArrayFits(out->vertices, sizeof(ztVector3D)) && orvex::ArrayFits(out->faces, sizeof(ztIndepFaceD)) &&
         orvex::ArrayFits(tableEntries, sizeof(unsigned)) && orvex::ArrayFits((n + 2) * (n + 2), sizeof(unsigned)) &&
         out->vertices <= INT_MAX && out->faces <= INT_MAX;
}

// ---- Work state ---------------------------------------------------------------------------

// The output being filled and the work tables of one tessellation.
struct Tessellation {
  const ztPatchMeshD* mesh;
  ztTrianglesIndepD* out;
  int n;                 // interior points per edge
  int side;              // N = n + 2: points along a grid line
  unsigned* edgeTable;   // side entries per edge: output vertex indices from the a end
  unsigned* grid;        // side x side output vertex indices of the patch being filled
  ztVector2D* gridUV;    // side x side texture coordinates of the patch being filled
  int vertices;          // output vertices so far
  int faces;             // output faces so far
};

// Appends one output vertex and returns its index.
unsigned AppendVertex(Tessellation* t, const Point& p) {
  t->out->vertices[t->vertices] = ToVector(p);
  return static_cast<unsigned>(t->vertices++);
}

// The four control points of an edge from its a end; a collapsed edge is its point a four times,
// as its table is a at every entry.
void EdgeControlPoints(const ztPatchMeshD* m, const ztPatchEdgeD& e, Point cp[kCubicPoints]) {
  const Point a = ToPoint(m->vertices[e.a]);
  if (e.collapsed != 0) {
    for (int k = 0; k < kCubicPoints; ++k) cp[k] = a;
    return;
  }
  cp[0] = a;
  cp[1] = ToPoint(m->vectors[e.handleA]);
  cp[2] = ToPoint(m->vectors[e.handleB]);
  cp[3] = ToPoint(m->vertices[e.b]);
}

// Fills every edge's table: a collapsed edge is a at every entry; any other edge is a, its n
// inner points at k / (n + 1) (appended as new vertices in order), then b.
void SampleEdges(Tessellation* t) {
  const ztPatchMeshD* m = t->mesh;
  const int last = t->side - 1;
  for (int i = 0; i < m->edgeCount; ++i) {
    const ztPatchEdgeD& e = m->edges[i];
    unsigned* table = t->edgeTable + static_cast<size_t>(i) * t->side;
    if (e.collapsed != 0) {
      for (int k = 0; k < t->side; ++k) table[k] = e.a;
      continue;
    }
    Point cp[kCubicPoints];
    EdgeControlPoints(m, e, cp);
    table[0] = e.a;
    for (int k = 1; k < last; ++k) {
      double w[kCubicPoints];
      CubicWeights(static_cast<double>(k) / last, w);
      Point p{0.0, 0.0, 0.0};
      for (int j = 0; j < kCubicPoints; ++j) p = Add(p, Scale(cp[j], w[j]));
      table[k] = AppendVertex(t, p);
    }
    table[last] = e.b;
  }
}

// One grid line of a patch: the table entries and the control points of the edge in slot,
// in the line's direction. forward: the line runs from the edge's a end.
struct GridLine {
  const unsigned* table;
  bool forward;
  Point cp[kCubicPoints];
  // Table entry at position k along the line.
  unsigned At(int k, int side) const { return forward ? table[k] : table[side - 1 - k]; }
};

// Whether the line of a slot runs from its edge's a end: columns (and the diagonal) do unless
// the edge is reversed, rows do only when it is.
bool LineForward(const ztPatchD& patch, int slot) {
  const bool reversed = patch.edgeReversed[slot] != 0;
  return (slot == kEdgeRow0 || slot == kEdgeRowN) ? reversed : !reversed;
}

// The grid line of the patch's edge in slot.
GridLine LineOf(const Tessellation* t, const ztPatchD& patch, int slot) {
  const ztPatchEdgeD& e = t->mesh->edges[patch.edges[slot]];
  GridLine line{t->edgeTable + static_cast<size_t>(patch.edges[slot]) * t->side, LineForward(patch, slot), {}};
  Point cp[kCubicPoints];
  EdgeControlPoints(t->mesh, e, cp);
  for (int k = 0; k < kCubicPoints; ++k) line.cp[k] = line.forward ? cp[k] : cp[kCubicPoints - 1 - k];
  return line;
}

// The vector of an interior slot of a patch.
Point Interior(const Tessellation* t, const ztPatchD& patch, int slot) {
  return ToPoint(t->mesh->vectors[patch.interior[slot]]);
}

// Grid index of row r, column c.
size_t Cell(const Tessellation* t, int r, int c) { return static_cast<size_t>(r) * t->side + c; }

// Appends a face unless two of its corners are the same vertex; each corner takes the texture
// coordinates of its grid point when the patch has them.
void AppendFace(Tessellation* t, const size_t cells[kCorners], bool texCoords) {
  const unsigned v[kCorners] = {t->grid[cells[0]], t->grid[cells[1]], t->grid[cells[2]]};
  if (v[0] == v[1] || v[1] == v[2] || v[0] == v[2]) return;
  ztIndepFaceD& face = t->out->faces[t->faces++];
  orvex::InitIndepFaces(&face, 1);  // written once, as it is made
  for (int k = 0; k < kCorners; ++k) {
    face.corners[k] = v[k];
    if (texCoords) face.cornerTexCoords[k] = t->gridUV[cells[k]];
  }
}

// The patch's texture vertex in a (1-based named) slot, as a double pair.
ztVector2D TexVertex(const ztPatchMeshD* m, const ztPatchD& patch, int slot) {
  return m->texVertices[patch.texVerts[slot]];
}

// True when the patch's corners take texture coordinates: the mesh has texture vertices and
// the one the patch's first slot names is set (u above the unset marker).
bool PatchHasTexCoords(const ztPatchMeshD* m, const ztPatchD& patch) {
  return m->texVertices != nullptr && TexVertex(m, patch, 0).x > ZT_FACE_UNSET;
}

// ---- Quadrilateral patches ----------------------------------------------------------------

// Tessellates a quadrilateral patch: its boundary from the tables of its four edges, its
// inner points on the bicubic patch of its net, two faces per grid cell.
void TessellateQuad(Tessellation* t, const ztPatchD& patch) {
  const int side = t->side, last = side - 1;
  const GridLine row0 = LineOf(t, patch, kEdgeRow0), col0 = LineOf(t, patch, kEdgeColumn0);
  const GridLine colN = LineOf(t, patch, kEdgeColumnN), rowN = LineOf(t, patch, kEdgeRowN);
  for (int k = 0; k < side; ++k) {
    t->grid[Cell(t, 0, k)] = row0.At(k, side);
    t->grid[Cell(t, k, 0)] = col0.At(k, side);
    t->grid[Cell(t, k, last)] = colN.At(k, side);
    t->grid[Cell(t, last, k)] = rowN.At(k, side);
  }
  Point net[kCubicPoints][kCubicPoints];
  for (int k = 0; k < kCubicPoints; ++k) {
    net[0][k] = row0.cp[k];
    net[k][0] = col0.cp[k];
    net[k][3] = colN.cp[k];
    net[3][k] = rowN.cp[k];
  }
  net[1][1] = Interior(t, patch, 1);
  net[1][2] = Interior(t, patch, 2);
  net[2][1] = Interior(t, patch, 0);
  net[2][2] = Interior(t, patch, 3);
  for (int r = 1; r < last; ++r) {
    double wr[kCubicPoints];
    CubicWeights(static_cast<double>(r) / last, wr);
    for (int c = 1; c < last; ++c) {
      double wc[kCubicPoints];
      CubicWeights(static_cast<double>(c) / last, wc);
      Point p{0.0, 0.0, 0.0};
      for (int a = 0; a < kCubicPoints; ++a) {
        for (int b = 0; b < kCubicPoints; ++b) p = Add(p, Scale(net[a][b], wr[a] * wc[b]));
      }
      t->grid[Cell(t, r, c)] = AppendVertex(t, p);
    }
  }
  const bool texCoords = PatchHasTexCoords(t->mesh, patch);
  if (texCoords) {
    const ztVector2D t0 = TexVertex(t->mesh, patch, 1), t1 = TexVertex(t->mesh, patch, 0);
    const ztVector2D t2 = TexVertex(t->mesh, patch, 2), t3 = TexVertex(t->mesh, patch, 3);
    for (int r = 0; r < side; ++r) {
      const double s = static_cast<double>(r) / last;
      for (int c = 0; c < side; ++c) {
        const double u = static_cast<double>(c) / last;
        const double w0 = (1 - s) * (1 - u), w1 = s * (1 - u), w2 = (1 - s) * u, w3 = s * u;
        t->gridUV[Cell(t, r, c)] = ztVector2D{static_cast<float>(t0.x * w0 + t1.x * w1 + t2.x * w2 + t3.x * w3),
                                              static_cast<float>(t0.y * w0 + t1.y * w1 + t2.y * w2 + t3.y * w3)};
      }
    }
  }
  for (int r = 0; r < last; ++r) {
    for (int c = 0; c < last; ++c) {
      const size_t upper[kCorners] = {Cell(t, r, c), Cell(t, r, c + 1), Cell(t, r + 1, c + 1)};
      const size_t lower[kCorners] = {Cell(t, r, c), Cell(t, r + 1, c + 1), Cell(t, r + 1, c)};
      AppendFace(t, upper, texCoords);
      AppendFace(t, lower, texCoords);
    }
  }
}

// ---- Triangular patches -------------------------------------------------------------------

// An edge's cubic control points raised to degree 4 (the same curve).
void RaiseDegree(const Point cp[kCubicPoints], Point q[kQuarticPoints]) {
  q[0] = cp[0];
  for (int i = 1; i < kCubicPoints; ++i) {
    const double f = i / 4.0;
    q[i] = Add(Scale(cp[i - 1], f), Scale(cp[i], 1.0 - f));
  }
  q[4] = cp[3];
}

// The trinomial weight 4! / (a! b! (4 - a - b)!).
double Trinomial(int a, int b) {
  static const double kFactorial[kQuarticPoints] = {1.0, 1.0, 2.0, 6.0, 24.0};
  return kFactorial[4] / (kFactorial[a] * kFactorial[b] * kFactorial[4 - a - b]);
}

// x to the power k, k from 0 to 4.
double Power(double x, int k) {
  double p = 1.0;
  for (int i = 0; i < k; ++i) p *= x;
  return p;
}

// Tessellates a triangular patch: row r of its grid holds N - r points; the boundary comes
// from its three edges (row 0, column 0, the diagonal), the inner points from the quartic
// triangular patch of its net.
void TessellateTriangle(Tessellation* t, const ztPatchD& patch) {
  const int side = t->side, last = side - 1;
  const GridLine row0 = LineOf(t, patch, kEdgeRow0), col0 = LineOf(t, patch, kEdgeColumn0);
  const GridLine diagonal = LineOf(t, patch, kEdgeColumnN);
  for (int k = 0; k < side; ++k) {
    t->grid[Cell(t, 0, k)] = row0.At(k, side);
    t->grid[Cell(t, k, 0)] = col0.At(k, side);
    t->grid[Cell(t, k, last - k)] = diagonal.At(k, side);
  }
  Point net[kQuarticPoints][kQuarticPoints];
  Point q[kQuarticPoints];
  RaiseDegree(row0.cp, q);
  for (int k = 0; k < kQuarticPoints; ++k) net[0][k] = q[k];
  RaiseDegree(col0.cp, q);
  for (int k = 0; k < kQuarticPoints; ++k) net[k][0] = q[k];
  RaiseDegree(diagonal.cp, q);
  for (int k = 0; k < kQuarticPoints; ++k) net[k][4 - k] = q[k];
  net[1][1] = Interior(t, patch, 1);
  net[1][2] = Interior(t, patch, 2);
  net[2][1] = Interior(t, patch, 0);
  for (int r = 1; r < last; ++r) {
    for (int c = 1; r + c < last; ++c) {
      const double x = static_cast<double>(r) / last, y = static_cast<double>(c) / last, z = 1.0 - x - y;
      Point p{0.0, 0.0, 0.0};
      for (int a = 0; a < kQuarticPoints; ++a) {
        for (int b = 0; a + b < kQuarticPoints; ++b) {
          p = Add(p, Scale(net[a][b], Trinomial(a, b) * Power(x, a) * Power(y, b) * Power(z, 4 - a - b)));
        }
      }
      t->grid[Cell(t, r, c)] = AppendVertex(t, p);
    }
  }
  const bool texCoords = PatchHasTexCoords(t->mesh, patch);
  if (texCoords) {
    const ztVector2D t0 = TexVertex(t->mesh, patch, 1), t1 = TexVertex(t->mesh, patch, 0);
    const ztVector2D t2 = TexVertex(t->mesh, patch, 2);
    for (int r = 0; r < side; ++r) {
      const double s = static_cast<double>(r) / last;
      for (int c = 0; r + c < side; ++c) {
        const double u = static_cast<double>(c) / last;
        t->gridUV[Cell(t, r, c)] = ztVector2D{static_cast<float>(t0.x + s * (t1.x - t0.x) + u * (t2.x - t0.x)),
                                              static_cast<float>(t0.y + s * (t1.y - t0.y) + u * (t2.y - t0.y))};
      }
    }
  }
  for (int c = 0; c < last; ++c) {
    const size_t face[kCorners] = {Cell(t, 0, c), Cell(t, 0, c + 1), Cell(t, 1, c)};
    AppendFace(t, face, texCoords);
  }
  for (int r = 1; r < last; ++r) {
    for (int c = 0; c + r < last; ++c) {
      const size_t up[kCorners] = {Cell(t, r, c), Cell(t, r - 1, c + 1), Cell(t, r, c + 1)};
      const size_t down[kCorners] = {Cell(t, r, c), Cell(t, r, c + 1), Cell(t, r + 1, c)};
      AppendFace(t, up, texCoords);
      AppendFace(t, down, texCoords);
    }
  }
}

// Frees the work tables of a tessellation.
void FreeWork(Tessellation* t) {
  orvex::FreeAndClear(t->edgeTable);
  orvex::FreeAndClear(t->grid);
  orvex::FreeAndClear(t->gridUV);
}

}  // namespace

namespace orvex {

// Tessellates a sound patch mesh into new independent triangles: the corner vertices first,
// then each open edge's inner points, then each patch's inner points; faces patch by patch.
// Null for a damaged mesh (nothing allocated) or when an allocation fails (nothing kept).
ztTrianglesIndepD* TessellatePatchMesh(const ztPatchMeshD* mesh) {
  Layout layout{};
  if (!MeasurePatchMesh(mesh, &layout)) return nullptr;
  Tessellation t{mesh, nullptr, layout.steps, layout.steps + 2, nullptr, nullptr, nullptr, 0, 0};
  const long long gridCells = static_cast<long long>(t.side) * t.side;
  t.out = static_cast<ztTrianglesIndepD*>(ztNew(ZT_TYPE_TRIANGLES_INDEP));
  if (t.out != nullptr) {
    if (layout.vertices > 0) t.out->vertices = NewArray<ztVector3D>(layout.vertices);
    // Room for every face the patches can make; each face is initialised when it is made.
    if (layout.faces > 0) t.out->faces = NewIndepFaces(static_cast<int>(layout.faces), 0);
  }
  if (mesh->edgeCount > 0) t.edgeTable = NewArray<unsigned>(static_cast<long long>(t.side) * mesh->edgeCount);
  t.grid = NewArray<unsigned>(gridCells);
  t.gridUV = NewArray<ztVector2D>(gridCells);
  if (t.out == nullptr || (layout.vertices > 0 && t.out->vertices == nullptr) ||
      (layout.faces > 0 && t.out->faces == nullptr) || (mesh->edgeCount > 0 && t.edgeTable == nullptr) ||
      t.grid == nullptr || t.gridUV == nullptr) {
    FreeWork(&t);
    ztDelete(ZT_TYPE_TRIANGLES_INDEP, t.out);
    return nullptr;
  }
  for (int i = 0; i < mesh->vertexCount; ++i) t.out->vertices[i] = mesh->vertices[i];
  t.vertices = mesh->vertexCount;
  SampleEdges(&t);
  for (int i = 0; i < mesh->patchCount; ++i) {
    const ztPatchD& patch = mesh->patchRecords[i];
    if (patch.kind == ZT_PATCH_TRIANGLE) {
      TessellateTriangle(&t, patch);
    } else {
      TessellateQuad(&t, patch);
    }
  }
  t.out->vertexCount = t.vertices;
  t.out->faceCount = t.faces;
  FreeWork(&t);
  return t.out;
}

}  // namespace orvex
