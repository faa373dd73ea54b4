// Triangle strips without a context: faces built from the vertex count, face normals that
// alternate sides along the strip, vertex normals, strips too short for a face, failed
// allocations that leave no count promising an array, and the kind's operations reached
// through linking and the hierarchy functions (bounds, normals, move, scale, no rotation).
#include "geometry_fixtures.h"

#include "core/model_kinds.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace {

using geometry_test::LibraryCopy;
using geometry_test::VecNear;
using geometry_test::Vertices;

// A strip over the positions, no faces built yet.
ztTriangleStripD* MakeStrip(const Vertices& v) {
  ztTriangleStripD* strip = static_cast<ztTriangleStripD*>(ztNew(ZT_TYPE_TRIANGLE_STRIP));
  strip->vertexCount = static_cast<int>(v.size());
  strip->vertices = LibraryCopy(v);
  return strip;
}

// Four vertices of a flat square in z = 0, in strip order: (0,1,2) is counter-clockwise
// from +z, (1,2,3) clockwise.
const Vertices kSquare = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};

class StripTest : public geometry_test::ModelNodeTest {};

TEST_F(StripTest, FourVerticesGiveTwoFacesWithOppositeNormals) {
  ztTriangleStripD* strip = MakeStrip(kSquare);
  orvex::TriangleStripFaceNormals(strip);
  ASSERT_EQ(strip->faceCount, 2);
  ASSERT_NE(strip->faces, nullptr);
  const std::vector<unsigned> faces(strip->faces, strip->faces + 6);
  EXPECT_EQ(faces, (std::vector<unsigned>{0, 1, 2, 1, 2, 3}));
  ASSERT_NE(strip->faceNormals, nullptr);
  // (a - c) x (b - c) of each face: the windings alternate, so do the normals.
  EXPECT_TRUE(VecNear(strip->faceNormals[0], {0, 0, 1}, 1e-6f));
  EXPECT_TRUE(VecNear(strip->faceNormals[1], {0, 0, -1}, 1e-6f));
  // Summed as stored they would cancel at the shared vertices; every vertex faces +z.
  orvex::TriangleStripVertexNormals(strip);
  ASSERT_NE(strip->vertexNormals, nullptr);
  for (int v = 0; v < 4; ++v) EXPECT_TRUE(VecNear(strip->vertexNormals[v], {0, 0, 1}, 1e-6f)) << v;
  ztDelete(ZT_TYPE_TRIANGLE_STRIP, strip);
}

TEST_F(StripTest, VertexNormalsSumTheFacesOfEachVertexWithoutTheScale) {
  // A strip folded along its shared edge (1,0,0)-(0,1,0): the last vertex is lifted to z = 1.
  const Vertices folded = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 1}};
  ztTriangleStripD* strip = MakeStrip(folded);
  strip->normalParams.scale = 3.0f;  // not applied to strips
  orvex::TriangleStripVertexNormals(strip);
  ASSERT_NE(strip->vertexNormals, nullptr);
  ASSERT_NE(strip->faceNormals, nullptr);
  const ztVector3D n0 = strip->faceNormals[0];
  const ztVector3D n1 = strip->faceNormals[1];
  // Face 1 = (1, 2, 3): e1 = V1 - V3 = (0,-1,-1), e2 = V2 - V3 = (-1,0,-1); e1 x e2 = (1, 1, -1).
  EXPECT_TRUE(VecNear(n0, {0, 0, 1}, 1e-6f));
  EXPECT_TRUE(VecNear(n1, geometry_test::Unit({1, 1, -1}), 1e-6f));
  // The odd face's normal is turned to the side GL draws as the front before it is summed.
  const ztVector3D front1 = {-n1.x, -n1.y, -n1.z};
  const ztVector3D shared = geometry_test::Unit({n0.x + front1.x, n0.y + front1.y, n0.z + front1.z});
  EXPECT_TRUE(VecNear(strip->vertexNormals[0], n0, 1e-6f));  // only face 0
  EXPECT_TRUE(VecNear(strip->vertexNormals[1], shared, 1e-6f));
  EXPECT_TRUE(VecNear(strip->vertexNormals[2], shared, 1e-6f));
  EXPECT_TRUE(VecNear(strip->vertexNormals[3], front1, 1e-6f));  // only face 1
  ztDelete(ZT_TYPE_TRIANGLE_STRIP, strip);
}

TEST_F(StripTest, AStripTooShortForAFaceKeepsItsFacesAndGetsZeroVertexNormals) {
  for (int n : {0, 1, 2}) {
    SCOPED_TRACE(n);
    ztTriangleStripD* strip = MakeStrip(Vertices(kSquare.begin(), kSquare.begin() + n));
    strip->faceCount = 5;  // whatever the host left: building does not touch it
    orvex::TriangleStripBuildFaces(strip);
    EXPECT_EQ(strip->faceCount, 5);
    EXPECT_EQ(strip->faces, nullptr);
    orvex::TriangleStripVertexNormals(strip);  // reads no face
    EXPECT_EQ(strip->faceNormals, nullptr);
    EXPECT_EQ(strip->vertexNormals == nullptr, n == 0);
    for (int i = 0; i < n; ++i) EXPECT_TRUE(VecNear(strip->vertexNormals[i], {0, 0, 0}, 0));
    ztDelete(ZT_TYPE_TRIANGLE_STRIP, strip);
  }
}

TEST_F(StripTest, RebuildingFollowsAChangedVertexCount) {
  ztTriangleStripD* strip = MakeStrip({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {0, 2, 0}});
  orvex::TriangleStripFaceNormals(strip);
  ASSERT_EQ(strip->faceCount, 3);
  strip->vertexCount = 3;  // the host shortens the strip
  orvex::TriangleStripFaceNormals(strip);
  EXPECT_EQ(strip->faceCount, 1);
  EXPECT_TRUE(VecNear(strip->faceNormals[0], {0, 0, 1}, 1e-6f));
  ztDelete(ZT_TYPE_TRIANGLE_STRIP, strip);
}

// Every allocation of the normals fails in turn: no count then promises an array that is not
// there, and nothing is left behind.
TEST_F(StripTest, AFailedAllocationLeavesNoCountPromisingAnArray) {
  bool complete = false;
  for (long n = 1; n < 20 && !complete; ++n) {
    SCOPED_TRACE(n);
    ztTriangleStripD* strip = MakeStrip(kSquare);
    orvex::FailAllocationAfter(n);
    orvex::TriangleStripVertexNormals(strip);
    orvex::FailAllocationAfter(0);
    EXPECT_EQ(strip->faceCount, strip->faces != nullptr ? 2 : 0);
    complete = strip->faces != nullptr && strip->faceNormals != nullptr && strip->vertexNormals != nullptr;
    ztDelete(ZT_TYPE_TRIANGLE_STRIP, strip);
  }
  EXPECT_TRUE(complete);
}

TEST_F(StripTest, HugeAndNegativeCountsAllocateNothing) {
  // Counts whose face or normal arrays do not fit one block are refused before the allocator.
  for (int count : {-7, INT_MAX, INT_MAX / 4 + 3}) {
    SCOPED_TRACE(count);
    ztTriangleStripD* strip = MakeStrip(kSquare);
    strip->vertexCount = count;
    const long blocks = orvex::TotalAllocationCount();
    orvex::TriangleStripVertexNormals(strip);
    EXPECT_EQ(orvex::TotalAllocationCount(), blocks);
    EXPECT_EQ(strip->faces, nullptr);
    EXPECT_EQ(strip->faceCount, 0);
    EXPECT_EQ(strip->vertexNormals, nullptr);
    ztDelete(ZT_TYPE_TRIANGLE_STRIP, strip);
  }
}

TEST_F(StripTest, LinkingAttachesAsKind300AndTheHierarchyReachesTheStrip) {
  ztTriangleStripD* strip = MakeStrip(kSquare);
  ASSERT_EQ(ztLinkNodes(model_, strip), ZT_OK);
  EXPECT_EQ(model_->modelKind, ZT_MODEL_TRIANGLE_STRIP);
  EXPECT_EQ(model_->content, strip);
  EXPECT_EQ(model_->render, &orvex::TriangleStripRender);

  ztComputeVertexNormalModelNode(model_);
  ASSERT_NE(strip->vertexNormals, nullptr);
  EXPECT_EQ(strip->faceCount, 2);

  const ztVector3D offset = {1, 2, 3};
  ztRealMoveModelNode(model_, &offset);
  const ztVector3D factors = {2, 2, 2};
  ztRealScaleModelNode(model_, &factors);
  EXPECT_TRUE(VecNear(strip->vertices[3], {4, 6, 6}, 1e-6f));
  const ztVector3D angles = {90, 0, 0};
  ztRealRotateModelNode(model_, &angles);  // strips are not rotated
  EXPECT_TRUE(VecNear(strip->vertices[3], {4, 6, 6}, 1e-6f));

  ztComputeBoundingModelNode(model_, ZT_BOUNDING_ALL);
  EXPECT_TRUE(VecNear(model_->body.bounds.min, {2, 4, 6}, 1e-6f));
  EXPECT_TRUE(VecNear(model_->body.bounds.max, {4, 6, 6}, 1e-6f));

  const orvex::ModelKindEntry* entry = orvex::FindModelKind(ZT_MODEL_TRIANGLE_STRIP);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->selection, &orvex::TriangleStripSelection);
}

}  // namespace
