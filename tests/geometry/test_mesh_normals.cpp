// Face and vertex normals of the indexed mesh: the normal scale, degenerate faces, unused
// vertices, recomputation, allocation failure and faces whose indices are out of range.
#include "geometry_fixtures.h"

namespace {

using namespace geometry_test;

constexpr float kTol = 1e-6f;

using MeshNormals = LeakCheckedTest;

// The box, one degenerate face (V0 twice) and a ninth vertex that no face uses.
ztTrianglesD* BoxMesh(float scale) {
  Vertices v = kBoxVertices;
  v.push_back({3.0f, 3.0f, 3.0f});
  Faces f = kBoxFaces;
  f.insert(f.end(), {0, 0, 1});
  ztTrianglesD* mesh = MakeMesh(v, f);
  mesh->normalParams.scale = scale;
  return mesh;
}

TEST_F(MeshNormals, ScaleSetsLengthAndDirection) {
  // Face normals are unit times scale; the vertex normals normalise the sum of the (scaled)
  // face normals and scale once more, so a negative scale turns them back outwards.
  struct Case { float scale; float faceFactor; float vertexFactor; };
  const Case cases[] = {{1.0f, 1.0f, 1.0f}, {2.0f, 2.0f, 2.0f}, {-1.0f, -1.0f, 1.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scale);
    ztTrianglesD* mesh = BoxMesh(c.scale);
    orvex::TrianglesVertexNormals(mesh);
    ASSERT_NE(mesh->faceNormals, nullptr);
    ASSERT_NE(mesh->vertexNormals, nullptr);
    for (int f = 0; f < 12; ++f) EXPECT_TRUE(VecNear(mesh->faceNormals[f], Times(c.faceFactor, kBoxSides[f]), kTol));
    for (int i = 0; i < 8; ++i) {
      EXPECT_TRUE(VecNear(mesh->vertexNormals[i], Times(c.vertexFactor, Unit(kBoxCornerSums[i])), kTol)) << "vertex " << i;
    }
    ztDelete(ZT_TYPE_TRIANGLES, mesh);
  }
}

TEST_F(MeshNormals, DegenerateFacesAndUnusedVerticesStayZero) {
  ztTrianglesD* mesh = BoxMesh(1.0f);
  orvex::TrianglesVertexNormals(mesh);
  EXPECT_TRUE(VecNear(mesh->faceNormals[12], (ztVector3D{0, 0, 0}), 0.0f)) << "degenerate face";
  EXPECT_TRUE(VecNear(mesh->vertexNormals[8], (ztVector3D{0, 0, 0}), 0.0f)) << "unused vertex";
  EXPECT_TRUE(VecNear(mesh->vertexNormals[0], Unit(kBoxCornerSums[0]), kTol)) << "the degenerate face adds nothing";
  ztDelete(ZT_TYPE_TRIANGLES, mesh);
}

TEST_F(MeshNormals, RecomputingReplacesTheArrays) {
  ztTrianglesD* mesh = BoxMesh(1.0f);
  orvex::TrianglesVertexNormals(mesh);
  const long live = orvex::LiveAllocationCount();
  std::vector<ztVector3D> first(mesh->vertexNormals, mesh->vertexNormals + 9);
  orvex::TrianglesVertexNormals(mesh);
  orvex::TrianglesFaceNormals(mesh);
  EXPECT_EQ(orvex::LiveAllocationCount(), live);
  EXPECT_EQ(std::memcmp(first.data(), mesh->vertexNormals, 9 * sizeof(ztVector3D)), 0);
  ztDelete(ZT_TYPE_TRIANGLES, mesh);
}

TEST_F(MeshNormals, AllocationFailureLeavesTheNormalsNull) {
  // 1: the face normals fail (and so the vertex normals stop); 2: only the vertex normals.
  struct Case { long failAt; bool faceNormals; };
  for (const Case& c : {Case{1, false}, Case{2, true}}) {
    SCOPED_TRACE(c.failAt);
    ztTrianglesD* mesh = BoxMesh(1.0f);
    orvex::TrianglesVertexNormals(mesh);  // old arrays exist and must be freed
    orvex::FailAllocationAfter(c.failAt);
    orvex::TrianglesVertexNormals(mesh);
    orvex::FailAllocationAfter(0);
    EXPECT_EQ(mesh->faceNormals != nullptr, c.faceNormals);
    EXPECT_EQ(mesh->vertexNormals, nullptr);
    ztDelete(ZT_TYPE_TRIANGLES, mesh);
  }
}

TEST_F(MeshNormals, NullAndEmptyMeshes) {
  orvex::TrianglesFaceNormals(nullptr);
  orvex::TrianglesVertexNormals(nullptr);
  // No positions: the arrays exist but hold zeros, and nothing is read.
  ztTrianglesD* mesh = MakeMesh({}, {0, 1, 2});
  mesh->vertexCount = 3;
  orvex::TrianglesVertexNormals(mesh);
  ASSERT_NE(mesh->faceNormals, nullptr);
  EXPECT_TRUE(VecNear(mesh->faceNormals[0], (ztVector3D{0, 0, 0}), 0.0f));
  ASSERT_NE(mesh->vertexNormals, nullptr);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(VecNear(mesh->vertexNormals[i], (ztVector3D{0, 0, 0}), 0.0f));
  ztDelete(ZT_TYPE_TRIANGLES, mesh);
}

// ---- Damaged input ------------------------------------------------------------------------

TEST_F(MeshNormals, FacesWithIndicesOutOfRangeAreSkipped) {
  // One good face, then faces that name vertices past the end (the arrays are exact-size
  // blocks, so the sanitizers catch any read through them).
  const Vertices v = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  const Faces f = {0, 1, 2, 0, 1, 3, 0xFFFFFFFFu, 1, 2, 2, 0x80000000u, 0};
  ztTrianglesD* mesh = MakeMesh(v, f);
  orvex::TrianglesVertexNormals(mesh);
  EXPECT_TRUE(VecNear(mesh->faceNormals[0], (ztVector3D{0, 0, 1}), kTol));
  for (int i = 1; i < 4; ++i) EXPECT_TRUE(VecNear(mesh->faceNormals[i], (ztVector3D{0, 0, 0}), 0.0f)) << "face " << i;
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(VecNear(mesh->vertexNormals[i], (ztVector3D{0, 0, 1}), kTol)) << i;
  ztDelete(ZT_TYPE_TRIANGLES, mesh);
}

TEST_F(MeshNormals, NegativeCountsAreEmpty) {
  struct Case { int vertexCount; int faceCount; };
  for (const Case& c : {Case{-1, 1}, Case{3, -1}, Case{-5, -5}}) {
    SCOPED_TRACE(::testing::Message() << c.vertexCount << ", " << c.faceCount);
    ztTrianglesD* mesh = MakeMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2});
    mesh->vertexCount = c.vertexCount;
    mesh->faceCount = c.faceCount;
    orvex::TrianglesVertexNormals(mesh);
    if (c.faceCount < 0) {
      EXPECT_EQ(mesh->faceNormals, nullptr);
    } else {
      EXPECT_TRUE(VecNear(mesh->faceNormals[0], (ztVector3D{0, 0, 0}), 0.0f)) << "no vertex to read";
    }
    if (c.vertexCount < 0) {
      EXPECT_EQ(mesh->vertexNormals, nullptr);
    }
    ztDelete(ZT_TYPE_TRIANGLES, mesh);
  }
}

}  // namespace
