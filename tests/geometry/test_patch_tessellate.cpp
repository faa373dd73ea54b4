// Tessellation of patch meshes and the conversion of patch models: the counts of one patch at
// a step count, points on the surface, shared seams, collapsed edges, texture coordinates,
// damaged meshes refused before anything is allocated, allocation failures, and the kind's
// bounding, move and scale.
#include "geometry_fixtures.h"

#include "core/model_kinds.h"
#include "tools/common/patch_scene.h"

#include <cmath>
#include <functional>
#include <set>
#include <tuple>

namespace {

using geometry_test::LibraryCopy;
using geometry_test::LeakCheckedTest;
using geometry_test::ModelNodeTest;
using orvex_tools::BezierNet;

// A flat patch whose control points are the grid (x0 + column, y0 + row, 0): its surface is
// the plane itself, evaluated at evenly spaced points. flipRows turns it upside down (rows
// from the top), so that its front faces -z and its column edges run the other way.
BezierNet FlatNet(float x0, float y0, bool flipRows = false) {
  BezierNet net{};
  for (int row = 0; row < 4; ++row) {
    for (int col = 0; col < 4; ++col) {
      const float y = flipRows ? y0 + 3 - row : y0 + row;
      net.points[4 * row + col] = ztVector3D{x0 + col, y, 0.0f};
      net.normals[4 * row + col] = ztVector3D{0.0f, 0.0f, 1.0f};
    }
  }
  return net;
}

// The tables of a hand-made patch mesh.
struct TriangleMesh {
  std::vector<ztVector3D> vertices;
  std::vector<ztVector3D> vectors;
  std::vector<ztPatchEdgeD> edges;
  std::vector<ztPatchD> patches;
  int steps = 0;

  // A new patch mesh with exact-size blocks of every table.
  ztPatchMeshD* Build() const {
    ztPatchMeshD* mesh = static_cast<ztPatchMeshD*>(ztCalloc(1, sizeof(ztPatchMeshD)));
    mesh->patchCount = static_cast<int>(patches.size());
    mesh->vertexCount = static_cast<int>(vertices.size());
    mesh->vectorCount = static_cast<int>(vectors.size());
    mesh->edgeCount = static_cast<int>(edges.size());
    mesh->steps = steps;
    for (const ztPatchD& p : patches) (p.kind == ZT_PATCH_TRIANGLE ? mesh->triCount : mesh->quadCount) += 1;
    for (const ztPatchEdgeD& e : edges) mesh->collapsedEdges += e.collapsed != 0 ? 1 : 0;
    mesh->vertices = LibraryCopy(vertices);
    mesh->vectors = LibraryCopy(vectors);
    mesh->edges = LibraryCopy(edges);
    mesh->patchRecords = LibraryCopy(patches);
    return mesh;
  }
};

// A straight edge between two vertices with its handles a third of the way from each end
// (appended to the vectors).
ztPatchEdgeD StraightEdge(TriangleMesh* m, unsigned a, unsigned b) {
  const ztVector3D& p = m->vertices[a];
  const ztVector3D& q = m->vertices[b];
  const auto along = [&](float t) { return ztVector3D{p.x + t * (q.x - p.x), p.y + t * (q.y - p.y), p.z + t * (q.z - p.z)}; };
  m->vectors.push_back(along(1.0f / 3));
  m->vectors.push_back(along(2.0f / 3));
  const unsigned h = static_cast<unsigned>(m->vectors.size());
  return ztPatchEdgeD{a, h - 2, h - 1, b, 0};
}

// The flat triangle (0,0), (3,0), (0,3) in one triangle patch: column 0 from the origin to
// (0,3), row 0 from the origin to (3,0) (its edge runs the other way, not reversed), the
// diagonal from (3,0) to (0,3); straight edges and the plane's interior points.
TriangleMesh FlatTriangle(int steps) {
  TriangleMesh m;
  m.vertices = {{0, 0, 0}, {0, 3, 0}, {3, 0, 0}};
  m.edges.push_back(StraightEdge(&m, 0, 1));  // edge 1: column 0
  m.edges.push_back(StraightEdge(&m, 2, 1));  // edge 2: the diagonal, from row 0's far end
  m.edges.push_back(StraightEdge(&m, 2, 0));  // edge 3: row 0, read from its b end
  // Interior slots 1, 2, 3 are net (2,1), (1,1), (1,2) of the plane's quartic net.
  m.vectors.push_back({0.75f, 1.5f, 0});
  m.vectors.push_back({0.75f, 0.75f, 0});
  m.vectors.push_back({1.5f, 0.75f, 0});
  ztPatchD patch{};
  patch.kind = ZT_PATCH_TRIANGLE;
  patch.edges[0] = 0;
  patch.edges[1] = 1;
  patch.edges[2] = 2;
  const unsigned first = static_cast<unsigned>(m.vectors.size()) - 3;
  patch.interior[0] = first;
  patch.interior[1] = first + 1;
  patch.interior[2] = first + 2;
  m.patches.push_back(patch);
  m.steps = steps;
  return m;
}

// Signed area (z of the cross product, halved) of a face of a flat tessellation.
double SignedArea(const ztTrianglesIndepD* r, const ztIndepFaceD& face) {
  const ztVector3D& a = r->vertices[face.corners[0]];
  const ztVector3D& b = r->vertices[face.corners[1]];
  const ztVector3D& c = r->vertices[face.corners[2]];
  return 0.5 * ((double(b.x) - a.x) * (double(c.y) - a.y) - (double(b.y) - a.y) * (double(c.x) - a.x));
}

// True when no two output vertices share a position.
bool PositionsUnique(const ztTrianglesIndepD* r) {
  std::set<std::tuple<float, float, float>> seen;
  for (int i = 0; i < r->vertexCount; ++i) {
    const ztVector3D& v = r->vertices[i];
    if (!seen.insert({v.x + 0.0f, v.y + 0.0f, v.z + 0.0f}).second) return false;
  }
  return true;
}

// True when some face has two equal corners.
bool HasDegenerateFace(const ztTrianglesIndepD* r) {
  for (int i = 0; i < r->faceCount; ++i) {
    const unsigned* c = r->faces[i].corners;
    if (c[0] == c[1] || c[1] == c[2] || c[0] == c[2]) return true;
  }
  return false;
}

// Deletes a tessellation result and a patch mesh.
void Release(ztTrianglesIndepD* r, ztPatchMeshD* mesh) {
  ztDelete(ZT_TYPE_TRIANGLES_INDEP, r);
  orvex::DestroyPatchMesh(mesh);
}

using PatchTessellation = LeakCheckedTest;

TEST_F(PatchTessellation, OnePatchGivesTheCountsOfItsSteps) {
  struct Case {
    const char* name;
    bool triangle;
    int steps;
    int vertices;
    int faces;
  } cases[] = {
      {"quad, steps 0", false, 0, 4, 2},
      {"quad, steps 2", false, 2, 4 + 4 * 2 + 4, 18},
      {"quad, steps 5", false, 5, 4 + 4 * 5 + 25, 72},
      {"triangle, steps 2", true, 2, 3 + 3 * 2 + 1, 9},
      {"triangle, steps 0", true, 0, 3, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ztPatchMeshD* mesh = c.triangle ? FlatTriangle(c.steps).Build() : orvex_tools::NewPatchMesh({FlatNet(0, 0)}, c.steps);
    ztTrianglesIndepD* r = orvex::TessellatePatchMesh(mesh);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->vertexCount, c.vertices);
    EXPECT_EQ(r->faceCount, c.faces);
    EXPECT_EQ(r->groups.count, 0) << "the conversion adds the group";
    EXPECT_FALSE(HasDegenerateFace(r));
    // A flat patch is covered exactly once, every face turned to +z.
    double area = 0.0;
    for (int i = 0; i < r->faceCount; ++i) {
      EXPECT_GT(SignedArea(r, r->faces[i]), 0.0) << "face " << i;
      area += SignedArea(r, r->faces[i]);
    }
    EXPECT_NEAR(area, c.triangle ? 4.5 : 9.0, 1e-4);
    EXPECT_TRUE(PositionsUnique(r));
    Release(r, mesh);
  }
}

TEST_F(PatchTessellation, AQuadAtStepsZeroIsItsCornersInTwoFaces) {
  ztPatchMeshD* mesh = orvex_tools::NewPatchMesh({FlatNet(0, 0)}, 0);
  ztTrianglesIndepD* r = orvex::TessellatePatchMesh(mesh);
  ASSERT_NE(r, nullptr);
  ASSERT_EQ(r->faceCount, 2);
  // G[0][0] = (0,0), G[0][1] = (3,0), G[1][1] = (3,3), G[1][0] = (0,3).
  const ztVector3D expected[2][3] = {{{0, 0, 0}, {3, 0, 0}, {3, 3, 0}}, {{0, 0, 0}, {3, 3, 0}, {0, 3, 0}}};
  for (int f = 0; f < 2; ++f) {
    for (int k = 0; k < 3; ++k) {
      EXPECT_TRUE(geometry_test::VecNear(r->vertices[r->faces[f].corners[k]], expected[f][k], 0.0f))
          << "face " << f << " corner " << k;
    }
  }
  Release(r, mesh);
}

TEST_F(PatchTessellation, InnerPointsLieOnTheSurface) {
  // Evenly spaced control points give the plane at evenly spaced parameters: every output
  // vertex of a flat patch at steps 2 is a point of the integer grid 0..3.
  ztPatchMeshD* flat = orvex_tools::NewPatchMesh({FlatNet(0, 0)}, 2);
  ztTrianglesIndepD* r = orvex::TessellatePatchMesh(flat);
  ASSERT_NE(r, nullptr);
  std::set<std::pair<int, int>> grid;
  for (int i = 0; i < r->vertexCount; ++i) {
    const ztVector3D& v = r->vertices[i];
    EXPECT_NEAR(v.x, std::round(v.x), 1e-5) << i;
    EXPECT_NEAR(v.y, std::round(v.y), 1e-5) << i;
    grid.insert({static_cast<int>(std::lround(v.x)), static_cast<int>(std::lround(v.y))});
  }
  EXPECT_EQ(grid.size(), 16u);
  Release(r, flat);
  // The sphere's patches stay within the cubic arcs' error (about 0.03 % for each of the two
  // arcs whose product they are) of radius 1; a misplaced interior point is off by percents.
  ztPatchMeshD* sphere = orvex_tools::NewPatchMesh(orvex_tools::SphereNets(1.0f), 7);
  r = orvex::TessellatePatchMesh(sphere);
  ASSERT_NE(r, nullptr);
  for (int i = 0; i < r->vertexCount; ++i) {
    const ztVector3D& v = r->vertices[i];
    EXPECT_NEAR(std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z), 1.0, 1e-3) << i;
  }
  Release(r, sphere);
}

TEST_F(PatchTessellation, PatchesSharingAnEdgeShareItsPoints) {
  constexpr int kSteps = 3;
  struct Case {
    const char* name;
    std::vector<BezierNet> nets;
    int vertices;  // corners + steps per open edge + steps^2 per patch, each point once
    double area;   // sum of the faces' absolute areas: each patch covered once
  } cases[] = {
      {"side by side", {FlatNet(0, 0), FlatNet(3, 0)}, 6 + 7 * kSteps + 2 * kSteps * kSteps, 18.0},
      {"the second one reversed along the seam", {FlatNet(0, 0), FlatNet(3, 0, true)},
       6 + 7 * kSteps + 2 * kSteps * kSteps, 18.0},
      {"the sphere of eight (poles collapsed)", orvex_tools::SphereNets(1.0f), 6 + 12 * kSteps + 8 * kSteps * kSteps,
       0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ztPatchMeshD* mesh = orvex_tools::NewPatchMesh(c.nets, kSteps);
    ztTrianglesIndepD* r = orvex::TessellatePatchMesh(mesh);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->vertexCount, c.vertices);
    EXPECT_TRUE(PositionsUnique(r)) << "no seam point is made twice";
    EXPECT_FALSE(HasDegenerateFace(r));
    if (c.area > 0.0) {
      // A seam read in the wrong direction folds faces over each other: each patch must keep
      // one orientation and the faces must cover the two squares once.
      double total = 0.0;
      const int perPatch = r->faceCount / 2;
      for (int i = 0; i < r->faceCount; ++i) {
        const double a = SignedArea(r, r->faces[i]);
        const bool flipped = i >= perPatch && c.nets[1].points[0].y != 0.0f;
        EXPECT_GT(flipped ? -a : a, 0.0) << "face " << i;
        total += std::fabs(a);
      }
      EXPECT_NEAR(total, c.area, 1e-4);
    }
    Release(r, mesh);
  }
}

TEST_F(PatchTessellation, ACollapsedEdgeLeavesNoFaceWithTwoEqualCorners) {
  // Row 0 collapsed into the origin: the triangle becomes a lens between columns 0 and the
  // diagonal, both from the origin to (0,3) (the diagonal bulging out to x = 2).
  TriangleMesh m;
  m.vertices = {{0, 0, 0}, {0, 3, 0}};
  m.vectors = {{0, 1, 0}, {0, 2, 0}, {2, 1, 0}, {2, 2, 0}, {1, 1, 0}, {1, 1.5f, 0}, {1, 2, 0}};
  m.edges = {{0, 0, 1, 1, 0}, {0, 2, 3, 1, 0}, {0, 0, 0, 0, 1}};
  ztPatchD patch{};
  patch.kind = ZT_PATCH_TRIANGLE;
  patch.edges[0] = 0;
  patch.edges[1] = 1;
  patch.edges[2] = 2;
  patch.interior[0] = 4;
  patch.interior[1] = 5;
  patch.interior[2] = 6;
  m.patches = {patch};
  m.steps = 2;
  ztPatchMeshD* mesh = m.Build();
  ztTrianglesIndepD* r = orvex::TessellatePatchMesh(mesh);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->vertexCount, 2 + 2 * 2 + 1) << "the collapsed edge makes no vertex";
  EXPECT_EQ(r->faceCount, 9 - 3) << "the three faces along the collapsed row are left out";
  EXPECT_FALSE(HasDegenerateFace(r));
  Release(r, mesh);
}

TEST_F(PatchTessellation, CornersTakeTheTextureCoordinatesOfTheirGridPoints) {
  ztPatchMeshD* mesh = orvex_tools::NewPatchMesh({FlatNet(0, 0)}, 0);
  const std::vector<ztVector2D> texVertices = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
  mesh->texVertices = LibraryCopy(texVertices);
  for (int k = 0; k < 4; ++k) mesh->patchRecords[0].texVerts[k] = static_cast<unsigned>(k);
  ztTrianglesIndepD* r = orvex::TessellatePatchMesh(mesh);
  ASSERT_NE(r, nullptr);
  ASSERT_EQ(r->faceCount, 2);
  // Grid (0,0) takes the second texture vertex, (1,0) the first, (0,1) the third, (1,1) the
  // fourth: face 0 is G[0][0], G[0][1], G[1][1].
  const ztVector2D expected[3] = {{1, 0}, {0, 1}, {1, 1}};
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(r->faces[0].cornerTexCoords[k].x, expected[k].x) << k;
    EXPECT_EQ(r->faces[0].cornerTexCoords[k].y, expected[k].y) << k;
  }
  ztDelete(ZT_TYPE_TRIANGLES_INDEP, r);
  // A first texture vertex with u unset leaves every corner unset.
  mesh->texVertices[0].x = ZT_FACE_UNSET;
  r = orvex::TessellatePatchMesh(mesh);
  ASSERT_NE(r, nullptr);
  for (int f = 0; f < r->faceCount; ++f) {
    for (const ztVector2D& uv : r->faces[f].cornerTexCoords) EXPECT_EQ(uv.x, ZT_FACE_UNSET);
  }
  Release(r, mesh);
}

TEST_F(PatchTessellation, TheOutputIsSizedFromTheDataNotFromTheSummaryCounts) {
  const std::function<void(ztPatchMeshD*)> lies[] = {
      [](ztPatchMeshD* m) { m->quadCount = 0; },
      [](ztPatchMeshD* m) { m->triCount = m->patchCount; m->quadCount = 0; },
      [](ztPatchMeshD* m) { m->collapsedEdges = m->edgeCount; },
      [](ztPatchMeshD* m) { m->quadCount = -7; m->collapsedEdges = 1 << 30; },
  };
  for (size_t i = 0; i < std::size(lies); ++i) {
    SCOPED_TRACE(i);
    ztPatchMeshD* mesh = orvex_tools::NewPatchMesh({FlatNet(0, 0), FlatNet(3, 0)}, 4);
    lies[i](mesh);
    ztTrianglesIndepD* r = orvex::TessellatePatchMesh(mesh);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->vertexCount, 6 + 7 * 4 + 2 * 16);
    EXPECT_EQ(r->faceCount, 2 * 2 * 25);
    Release(r, mesh);
  }
}

TEST_F(PatchTessellation, DamagedMeshesAreRefusedBeforeAnythingIsAllocated) {
  const std::pair<const char*, std::function<void(ztPatchMeshD*)>> damages[] = {
      {"edge end past the vertices", [](ztPatchMeshD* m) { m->edges[1].b = static_cast<unsigned>(m->vertexCount); }},
      {"edge start far out", [](ztPatchMeshD* m) { m->edges[0].a = 0xFFFFFFFFu; }},
      {"handle past the vectors", [](ztPatchMeshD* m) { m->edges[2].handleA = static_cast<unsigned>(m->vectorCount); }},
      {"collapsed edge's handle", [](ztPatchMeshD* m) { m->edges[3].collapsed = 1; m->edges[3].handleB = 1u << 31; }},
      {"patch edge past the edges", [](ztPatchMeshD* m) { m->patchRecords[1].edges[3] = static_cast<unsigned>(m->edgeCount); }},
      {"interior past the vectors", [](ztPatchMeshD* m) { m->patchRecords[0].interior[2] = 99999u; }},
      {"triangle's third interior", [](ztPatchMeshD* m) { m->patchRecords[0].kind = ZT_PATCH_TRIANGLE; m->patchRecords[0].interior[2] = 1000u; }},
      {"vertex count beyond the array", [](ztPatchMeshD* m) { m->vertexCount = -1; }},
      {"no patches", [](ztPatchMeshD* m) { m->patchCount = 0; }},
      {"negative patch count", [](ztPatchMeshD* m) { m->patchCount = -2; }},
      {"negative edge count", [](ztPatchMeshD* m) { m->edgeCount = -1; }},
      {"no patch records", [](ztPatchMeshD* m) { orvex::FreeAndClear(m->patchRecords); }},
      {"no vectors", [](ztPatchMeshD* m) { orvex::FreeAndClear(m->vectors); }},
      {"negative steps", [](ztPatchMeshD* m) { m->steps = -1; }},
      {"steps past the limit", [](ztPatchMeshD* m) { m->steps = orvex::kMaxPatchSteps + 1; }},
      {"steps INT_MAX", [](ztPatchMeshD* m) { m->steps = INT_MAX; }},
      {"steps whose faces do not fit one block", [](ztPatchMeshD* m) { m->steps = 20000; }},
  };
  for (const auto& [name, damage] : damages) {
    SCOPED_TRACE(name);
    ztPatchMeshD* mesh = orvex_tools::NewPatchMesh({FlatNet(0, 0), FlatNet(3, 0)}, 2);
    damage(mesh);
    const long live = orvex::LiveAllocationCount();
    orvex::FailAllocationAfter(1);  // any allocation would fail the check below
    EXPECT_EQ(orvex::TessellatePatchMesh(mesh), nullptr);
    orvex::FailAllocationAfter(0);
    EXPECT_EQ(orvex::LiveAllocationCount(), live);
    orvex::DestroyPatchMesh(mesh);
  }
  EXPECT_EQ(orvex::TessellatePatchMesh(nullptr), nullptr);
}

TEST_F(PatchTessellation, EveryFailedAllocationGivesNullAndKeepsNothing) {
  ztPatchMeshD* mesh = orvex_tools::NewPatchMesh({FlatNet(0, 0), FlatNet(3, 0)}, 3);
  const long live = orvex::LiveAllocationCount();
  ztTrianglesIndepD* r = nullptr;
  int n = 1;
  for (; r == nullptr && n < 64; ++n) {
    orvex::FailAllocationAfter(n);
    r = orvex::TessellatePatchMesh(mesh);
    orvex::FailAllocationAfter(0);
    if (r == nullptr) {
      EXPECT_EQ(orvex::LiveAllocationCount(), live) << "allocation " << n;
    }
  }
  ASSERT_NE(r, nullptr);
  EXPECT_GT(n, 2) << "the output and its work tables are allocated";
  Release(r, mesh);
}

// ---- Conversion and the kind's operations ---------------------------------------------------

using PatchModelKind = ModelNodeTest;

// A patch model of two flat patches attached to the fixture's model node.
ztPatchModelD* AttachTwoPatches(ztModelNodeD* model, int steps) {
  ztPatchModelD* p = static_cast<ztPatchModelD*>(ztNew(ZT_TYPE_PATCH_MODEL));
  p->patchMesh = orvex_tools::NewPatchMesh({FlatNet(0, 0), FlatNet(3, 0)}, steps);
  EXPECT_EQ(ztLinkNodes(model, p), ZT_OK);
  EXPECT_EQ(model->modelKind, ZT_MODEL_PATCH);
  return p;
}

TEST_F(PatchModelKind, ConvertsToIndependentTrianglesAndToAMesh) {
  AttachTwoPatches(model_, 2);
  ztConvertModelNode(model_, ZT_MODEL_TRIANGLES_INDEP, 0u, nullptr);
  ASSERT_EQ(model_->modelKind, ZT_MODEL_TRIANGLES_INDEP);
  const ztTrianglesIndepD* r = static_cast<const ztTrianglesIndepD*>(model_->content);
  EXPECT_EQ(r->vertexCount, 6 + 7 * 2 + 2 * 4);
  ASSERT_EQ(r->groups.count, 1) << "the default options give one group of every face";
  EXPECT_EQ(r->groups.first->count, static_cast<unsigned>(r->faceCount));
  EXPECT_TRUE(geometry_test::VecNear(r->faces[0].cornerNormals[0], {0, 0, 1}, 1e-6f)) << "corner normals computed";

  orvex::ReleaseModelContent(model_->modelKind, model_->content);
  model_->content = nullptr;
  model_->modelKind = ZT_MODEL_NONE;
  AttachTwoPatches(model_, 2);
  ztConvertModelNode(model_, ZT_MODEL_TRIANGLES, 0u, nullptr);
  ASSERT_EQ(model_->modelKind, ZT_MODEL_TRIANGLES);
  const ztTrianglesD* mesh = static_cast<const ztTrianglesD*>(model_->content);
  EXPECT_EQ(mesh->vertexCount, 6 + 7 * 2 + 2 * 4) << "the shared seam stays shared in the mesh";
  EXPECT_EQ(mesh->faceCount, 2 * 18);
}

TEST_F(PatchModelKind, ADamagedPatchMeshLeavesTheNodeAsItWas) {
  ztPatchModelD* p = AttachTwoPatches(model_, 2);
  p->patchMesh->patchRecords[1].interior[0] = 4096u;
  for (unsigned target : {ZT_MODEL_TRIANGLES_INDEP, ZT_MODEL_TRIANGLES}) {
    ztConvertModelNode(model_, target, 0u, nullptr);
    EXPECT_EQ(model_->modelKind, ZT_MODEL_PATCH);
    EXPECT_EQ(model_->content, p);
  }
  // Without one-group options the triangles have no group, which the mesh step refuses.
  p->patchMesh->patchRecords[1].interior[0] = 0u;
  ztConvertParamsD params;
  orvex::InitConvertParams(&params);
  params.options = ZT_CONVERT_VERTEX_NORMALS;
  ztConvertModelNode(model_, ZT_MODEL_TRIANGLES, 0u, &params);
  EXPECT_EQ(model_->modelKind, ZT_MODEL_PATCH);
  EXPECT_EQ(params.status, ZT_CONVERT_ERR_NO_GROUPS);
}

TEST_F(PatchModelKind, BoundsMoveAndScaleGoByThePatchMesh) {
  ztPatchModelD* p = AttachTwoPatches(model_, 1);
  p->bezierSet = orvex_tools::NewBezierSet({FlatNet(0, 0)}, 4);
  const orvex::ModelKindEntry* kind = orvex::FindModelKind(ZT_MODEL_PATCH);
  ASSERT_NE(kind, nullptr);
  ztBoundsD bounds{};
  kind->bounds(p, &bounds);
  EXPECT_TRUE(geometry_test::VecNear(bounds.min, {0, 0, 0}, 0.0f));
  EXPECT_TRUE(geometry_test::VecNear(bounds.max, {6, 3, 0}, 0.0f));
  const ztVector3D offset{1, 2, 3}, factors{2, 2, 2};
  const ztVector3D handle = p->patchMesh->vectors[0];
  kind->move(p, &offset);
  kind->scale(p, &factors);
  EXPECT_TRUE(geometry_test::VecNear(p->patchMesh->vertices[0], {2, 4, 6}, 0.0f));
  EXPECT_TRUE(geometry_test::VecNear(p->patchMesh->vectors[0],
                                     {2 * (handle.x + 1), 2 * (handle.y + 2), 2 * (handle.z + 3)}, 1e-6f));
  EXPECT_TRUE(geometry_test::VecNear(p->bezierSet->points[0], {0, 0, 0}, 0.0f)) << "the Bezier set is not touched";
  EXPECT_EQ(kind->rotate, nullptr) << "rotation changes nothing";
}

TEST_F(PatchModelKind, VertexNormalsGoToEveryFormWithTheModelsParameters) {
  ztPatchModelD* p = AttachTwoPatches(model_, 1);
  p->indepForm = orvex::TessellatePatchMesh(p->patchMesh);
  ASSERT_NE(p->indepForm, nullptr);
  p->meshForm = geometry_test::MakeMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2});
  p->normalParams.scale = 2.0f;
  ztComputeVertexNormalModelNode(model_);
  EXPECT_EQ(p->indepForm->normalParams.scale, 2.0f);
  EXPECT_EQ(p->meshForm->normalParams.scale, 2.0f);
  EXPECT_TRUE(geometry_test::VecNear(p->indepForm->faces[0].cornerNormals[0], {0, 0, 2}, 1e-6f));
  ASSERT_NE(p->meshForm->vertexNormals, nullptr);
  EXPECT_TRUE(geometry_test::VecNear(p->meshForm->vertexNormals[0], {0, 0, 2}, 1e-6f));
}

}  // namespace
