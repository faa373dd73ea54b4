// Small geometry fixtures shared by the geometry tests: meshes and independent triangles
// built from literal tables into exact-size blocks of the library's allocator (so that the
// sanitizers see any read past them), the unit box of the primitives, a hinge of two faces
// at a chosen angle, a fixture that fails on leaked blocks and one that adds a model node.
#pragma once

#include "core/core.h"
#include "geometry/geometry.h"
#include "support/leak_check.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

namespace geometry_test {

using Vertices = std::vector<ztVector3D>;
using Faces = std::vector<unsigned>;  // three indices per face

// An exact-size copy of a table in the library's allocator; null for an empty table.
template <class T>
T* LibraryCopy(const std::vector<T>& table) {
  if (table.empty()) return nullptr;
  T* block = static_cast<T*>(ztMalloc(static_cast<int>(table.size() * sizeof(T))));
  std::memcpy(block, table.data(), table.size() * sizeof(T));
  return block;
}

// An indexed mesh over the given positions and faces.
inline ztTrianglesD* MakeMesh(const Vertices& v, const Faces& f) {
  ztTrianglesD* mesh = static_cast<ztTrianglesD*>(ztNew(ZT_TYPE_TRIANGLES));
  mesh->vertexCount = static_cast<int>(v.size());
  mesh->faceCount = static_cast<int>(f.size() / 3);
  mesh->vertices = LibraryCopy(v);
  mesh->faces = LibraryCopy(f);
  return mesh;
}

// Independent triangles over the given positions and faces (new-face defaults elsewhere).
inline ztTrianglesIndepD* MakeIndep(const Vertices& v, const Faces& f) {
  ztTrianglesIndepD* r = static_cast<ztTrianglesIndepD*>(ztNew(ZT_TYPE_TRIANGLES_INDEP));
  r->vertexCount = static_cast<int>(v.size());
  r->faceCount = static_cast<int>(f.size() / 3);
  r->vertices = LibraryCopy(v);
  r->faces = orvex::NewIndepFaces(r->faceCount, 1);
  for (int i = 0; i < r->faceCount; ++i) {
    for (int k = 0; k < 3; ++k) r->faces[i].corners[k] = f[3 * i + k];
  }
  return r;
}

// The primitives' box of side 1 about the origin: corners V0 to V7, two faces per side.
inline const Vertices kBoxVertices = {
    {+0.5f, +0.5f, +0.5f}, {-0.5f, +0.5f, +0.5f}, {-0.5f, -0.5f, +0.5f}, {+0.5f, -0.5f, +0.5f},
    {+0.5f, +0.5f, -0.5f}, {-0.5f, +0.5f, -0.5f}, {-0.5f, -0.5f, -0.5f}, {+0.5f, -0.5f, -0.5f},
};
inline const Faces kBoxFaces = {0, 1, 3, 1, 2, 3, 0, 3, 7, 0, 7, 4, 4, 7, 5, 5, 7, 6,
                                1, 5, 6, 1, 6, 2, 0, 4, 5, 0, 5, 1, 3, 6, 7, 3, 2, 6};
// The outward direction of each box face's side.
inline const Vertices kBoxSides = {
    {0, 0, 1}, {0, 0, 1}, {1, 0, 0}, {1, 0, 0}, {0, 0, -1}, {0, 0, -1},
    {-1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, 1, 0}, {0, -1, 0}, {0, -1, 0},
};
// Per box corner, the sum of the side directions of the faces that use it, counted by hand
// from the face table (V0: one +z face, two +x, two +y).
inline const Vertices kBoxCornerSums = {
    {2, 2, 1}, {-2, 1, 2}, {-1, -1, 1}, {1, -2, 2}, {1, 1, -1}, {-1, 2, -2}, {-2, -2, -1}, {2, -1, -2},
};

// v / |v| in double, rounded to floats.
inline ztVector3D Unit(const ztVector3D& v) {
  const double length = std::sqrt(double(v.x) * v.x + double(v.y) * v.y + double(v.z) * v.z);
  return {float(v.x / length), float(v.y / length), float(v.z / length)};
}

// s * v.
inline ztVector3D Times(float s, const ztVector3D& v) { return {s * v.x, s * v.y, s * v.z}; }

// Two faces sharing the edge (0,0,0)-(1,0,0): face 0 lies in z = 0 with normal +z; face 1 is
// folded so that its normal is (0, sin b, cos b), b = the hinge angle in degrees.
inline ztTrianglesIndepD* MakeHinge(double degrees) {
  const double b = degrees * std::numbers::pi / 180.0;
  const Vertices v = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, float(-std::cos(b)), float(std::sin(b))}};
  return MakeIndep(v, {0, 1, 2, 1, 0, 3});
}

// Fails the test when blocks are left over, and turns the allocation seam off afterwards.
using orvex::test::LeakCheckedTest;

// A model node in no database, deleted with everything it owns before the leak check.
class ModelNodeTest : public LeakCheckedTest {
 protected:
  void SetUp() override {
    LeakCheckedTest::SetUp();
    model_ = static_cast<ztModelNodeD*>(ztNew(ZT_TYPE_MODEL_NODE));
    ASSERT_NE(model_, nullptr);
  }
  void TearDown() override {
    orvex::FailAllocationAfter(0);
    ztDelete(ZT_TYPE_MODEL_NODE, model_);
    LeakCheckedTest::TearDown();
  }
  ztModelNodeD* model_ = nullptr;
};

// Componentwise comparison within a tolerance: EXPECT_TRUE(VecNear(a, e, tol)) << context.
inline ::testing::AssertionResult VecNear(const ztVector3D& actual, const ztVector3D& expected, float tolerance) {
  if (std::fabs(actual.x - expected.x) <= tolerance && std::fabs(actual.y - expected.y) <= tolerance &&
      std::fabs(actual.z - expected.z) <= tolerance) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") is not ("
                                       << expected.x << ", " << expected.y << ", " << expected.z << ") within "
                                       << tolerance;
}

}  // namespace geometry_test

