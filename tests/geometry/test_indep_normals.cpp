// Face and corner normals of independent triangles: the choice between crease-angle smoothing
// and plain averaging, the crease test itself, the normal scale, the vertex-to-face adjacency
// and its allocation failures, and faces whose indices are out of range.
#include "geometry_fixtures.h"

#include <limits>

namespace {

using namespace geometry_test;

constexpr float kTol = 1e-6f;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

using IndepNormals = LeakCheckedTest;

// The box with a ninth vertex that no face uses.
ztTrianglesIndepD* Box(float smoothAngle, float scale = 1.0f) {
  Vertices v = kBoxVertices;
  v.push_back({7.0f, 7.0f, 7.0f});
  ztTrianglesIndepD* r = MakeIndep(v, kBoxFaces);
  r->normalParams.smoothAngle = smoothAngle;
  r->normalParams.scale = scale;
  return r;
}

// What a box's corner normal is, per case.
enum class Expect {
  Side,      // the direction of the face's side (only faces of the same side, or none, blended)
  Averaged,  // the normalised sum of the sides of every face at the vertex
};

TEST_F(IndepNormals, BoxBySmoothAngleAndScale) {
  struct Case { float angle; float scale; Expect expect; };
  const Case cases[] = {
      {60.0f, 1.0f, Expect::Side},       // sides meet at 90 degrees, a side's two faces at 0
      {-1.0f, 1.0f, Expect::Averaged},   // below 0: plain averaging
      {100.0f, 1.0f, Expect::Averaged},  // above 99: plain averaging
      {kNaN, 1.0f, Expect::Averaged},    // not a number: plain averaging
      {0.0f, 1.0f, Expect::Side},        // nothing blended: no angle is below 0
      {60.0f, 2.0f, Expect::Side},
      {60.0f, -1.0f, Expect::Side},
      {-1.0f, 2.0f, Expect::Averaged},
      {-1.0f, -1.0f, Expect::Averaged},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "angle " << c.angle << ", scale " << c.scale);
    ztTrianglesIndepD* r = Box(c.angle, c.scale);
    orvex::TrianglesIndepCornerNormals(r);
    // Face normals carry the scale; corner sums of scaled normals are normalised and scaled
    // again, so their length is |scale| and they point outwards for either sign.
    const float cornerLength = std::fabs(c.scale);
    for (int f = 0; f < 12; ++f) {
      const ztIndepFaceD& face = r->faces[f];
      EXPECT_TRUE(VecNear(face.faceNormal, Times(c.scale, kBoxSides[f]), kTol)) << "face " << f;
      for (int k = 0; k < 3; ++k) {
        ztVector3D expected = kBoxSides[f];
        if (c.expect == Expect::Averaged) expected = Unit(kBoxCornerSums[face.corners[k]]);
        EXPECT_TRUE(VecNear(face.cornerNormals[k], Times(cornerLength, expected), kTol)) << "face " << f << " corner " << k;
      }
    }
    ztDelete(ZT_TYPE_TRIANGLES_INDEP, r);
  }
}

TEST_F(IndepNormals, AveragedCornerAtTheTopCorner) {
  // (+1/2, +1/2, +1/2) belongs to one +z face and two each of the +x and +y faces.
  ztTrianglesIndepD* r = Box(-1.0f);
  orvex::TrianglesIndepCornerNormals(r);
  int corners = 0;
  for (int f = 0; f < 12; ++f) {
    for (int k = 0; k < 3; ++k) {
      if (r->faces[f].corners[k] != 0) continue;
      EXPECT_TRUE(VecNear(r->faces[f].cornerNormals[k], (ztVector3D{2.0f / 3, 2.0f / 3, 1.0f / 3}), kTol));
      ++corners;
    }
  }
  EXPECT_EQ(corners, 5);
  ztDelete(ZT_TYPE_TRIANGLES_INDEP, r);
}

TEST_F(IndepNormals, CreaseTestOnAHinge) {
  // Two faces at a hinge angle: blended corners (at the shared edge) get the normalised sum
  // of both normals; unblended corners keep their own face's normal.
  struct Case { double hinge; float crease; bool blended; };
  const Case cases[] = {
      {45.0, 60.0f, true},   {45.0, 30.0f, false},  {44.99, 45.0f, true}, {45.01, 45.0f, false},
      {120.0, 99.0f, false},  // 99 still selects smoothing, and 120 is not below it
      {120.0, 99.5f, true},   // above 99: plain averaging blends everything
      {120.0, -0.5f, true},   // below 0: plain averaging
      {0.0, 0.5f, true},      {1.0, 0.5f, false}, {0.0, 0.0f, false},
      {170.0, 98.0f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "hinge " << c.hinge << ", crease " << c.crease);
    ztTrianglesIndepD* r = MakeHinge(c.hinge);
    r->normalParams.smoothAngle = c.crease;
    orvex::TrianglesIndepCornerNormals(r);
    const double b = c.hinge * std::numbers::pi / 180.0;
    const ztVector3D n0 = {0, 0, 1};
    const ztVector3D n1 = {0, float(std::sin(b)), float(std::cos(b))};
    const ztVector3D mid = {0, float(std::sin(b / 2)), float(std::cos(b / 2))};
    EXPECT_TRUE(VecNear(r->faces[0].faceNormal, n0, kTol));
    EXPECT_TRUE(VecNear(r->faces[1].faceNormal, n1, kTol));
    // Face 0 is (0, 1, 2) and face 1 is (1, 0, 3): vertices 0 and 1 are shared.
    for (int k = 0; k < 2; ++k) {
      EXPECT_TRUE(VecNear(r->faces[0].cornerNormals[k], c.blended ? mid : n0, 1e-5f)) << "corner " << k;
      EXPECT_TRUE(VecNear(r->faces[1].cornerNormals[k], c.blended ? mid : n1, 1e-5f)) << "corner " << k;
    }
    EXPECT_TRUE(VecNear(r->faces[0].cornerNormals[2], n0, kTol));
    EXPECT_TRUE(VecNear(r->faces[1].cornerNormals[2], n1, kTol));
    ztDelete(ZT_TYPE_TRIANGLES_INDEP, r);
  }
}

TEST_F(IndepNormals, CreaseDecisionFollowsTheArccosineRuleAtTheCrease) {
  // Hinges within a few float steps of the crease: the decision must be the one the rule
  // gives for the dot product of the stored face normals, rounded to a float: angle 180 at or
  // below -1, 0 at or above 1, else arccos(d) * 57.295780181884766, blended when below.
  // Near 0 degrees a float dot product resolves only hundredths of a degree: wider steps there.
  struct Case { float crease; double step; };
  for (const Case& c : {Case{45.0f, 2e-6}, Case{1.5f, 2e-4}, Case{98.9f, 2e-6}}) {
    const float crease = c.crease;
    int blendedCount = 0, keptCount = 0;
    for (int step = -100; step <= 100; ++step) {
      const double hinge = crease + step * c.step;
      ztTrianglesIndepD* r = MakeHinge(hinge < 0 ? 0 : hinge);
      r->normalParams.smoothAngle = crease;
      orvex::TrianglesIndepCornerNormals(r);
      const ztVector3D a = r->faces[0].faceNormal, b = r->faces[1].faceNormal;
      const float d = float(double(a.x) * b.x + double(a.y) * b.y + double(a.z) * b.z);
      const double angle = d <= -1.0f ? 180.0 : d >= 1.0f ? 0.0 : std::acos(double(d)) * 57.295780181884766;
      const bool blended = !VecNear(r->faces[0].cornerNormals[0], a, 1e-9f);
      EXPECT_EQ(blended, angle < crease) << "crease " << crease << ", hinge " << hinge << ", d " << d;
      (blended ? blendedCount : keptCount) += 1;
      ztDelete(ZT_TYPE_TRIANGLES_INDEP, r);
    }
    EXPECT_GT(blendedCount, 0) << crease;
    EXPECT_GT(keptCount, 0) << crease;
  }
}

TEST_F(IndepNormals, DegenerateFaceKeepsAZeroFaceNormal) {
  // Face 1 uses vertex 0 twice: zero normal, and by crease angle (90 degrees to every face)
  // its corners blend nothing and stay zero; the good face is not disturbed by it.
  ztTrianglesIndepD* r = MakeIndep({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2, 0, 0, 1});
  orvex::TrianglesIndepCornerNormals(r);
  EXPECT_TRUE(VecNear(r->faces[1].faceNormal, (ztVector3D{0, 0, 0}), 0.0f));
  for (int k = 0; k < 3; ++k) {
    EXPECT_TRUE(VecNear(r->faces[1].cornerNormals[k], (ztVector3D{0, 0, 0}), 0.0f));
    EXPECT_TRUE(VecNear(r->faces[0].cornerNormals[k], (ztVector3D{0, 0, 1}), kTol));
  }
  ztDelete(ZT_TYPE_TRIANGLES_INDEP, r);
}

TEST_F(IndepNormals, NothingWithoutPositionsOrFaces) {
  orvex::TrianglesIndepFaceNormals(nullptr);
  orvex::TrianglesIndepCornerNormals(nullptr);
  ztTrianglesIndepD* r = Box(60.0f);
  r->faces[0].faceNormal = {7, 7, 7};
  ztVector3D* vertices = r->vertices;
  r->vertices = nullptr;
  orvex::TrianglesIndepCornerNormals(r);
  EXPECT_TRUE(VecNear(r->faces[0].faceNormal, (ztVector3D{7, 7, 7}), 0.0f));
  r->vertices = vertices;
  r->faceCount = -3;  // negative: no faces
  orvex::TrianglesIndepCornerNormals(r);
  EXPECT_TRUE(VecNear(r->faces[0].faceNormal, (ztVector3D{7, 7, 7}), 0.0f));
  r->faceCount = 12;
  ztDelete(ZT_TYPE_TRIANGLES_INDEP, r);
}

// ---- Damaged input ------------------------------------------------------------------------

TEST_F(IndepNormals, FacesWithIndicesOutOfRangeAreSkippedAndCleared) {
  // Faces 1 to 3 name vertices past the end; their stale normals are cleared and they take
  // part in no vertex's sum. Exact-size arrays let the sanitizers see any stray read.
  for (float angle : {60.0f, -1.0f}) {
    SCOPED_TRACE(angle);
    ztTrianglesIndepD* r = MakeIndep({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}},
                                     {0, 1, 2, 0, 1, 3, 0xFFFFFFFFu, 1, 2, 2, 0x80000000u, 0});
    r->normalParams.smoothAngle = angle;
    for (int f = 0; f < 4; ++f) {
      r->faces[f].faceNormal = {9, 9, 9};
      for (ztVector3D& n : r->faces[f].cornerNormals) n = {9, 9, 9};
    }
    orvex::TrianglesIndepCornerNormals(r);
    for (int k = 0; k < 3; ++k) EXPECT_TRUE(VecNear(r->faces[0].cornerNormals[k], (ztVector3D{0, 0, 1}), kTol));
    for (int f = 1; f < 4; ++f) {
      EXPECT_TRUE(VecNear(r->faces[f].faceNormal, (ztVector3D{0, 0, 0}), 0.0f)) << "face " << f;
      for (int k = 0; k < 3; ++k) EXPECT_TRUE(VecNear(r->faces[f].cornerNormals[k], (ztVector3D{0, 0, 0}), 0.0f));
    }
    ztDelete(ZT_TYPE_TRIANGLES_INDEP, r);
  }
}

TEST_F(IndepNormals, NegativeVertexCountDamagesEveryFace) {
  ztTrianglesIndepD* r = Box(60.0f);
  r->vertexCount = -1;
  orvex::TrianglesIndepCornerNormals(r);
  for (int f = 0; f < 12; ++f) EXPECT_TRUE(VecNear(r->faces[f].faceNormal, (ztVector3D{0, 0, 0}), 0.0f));
  r->vertexCount = 9;
  ztDelete(ZT_TYPE_TRIANGLES_INDEP, r);
}

TEST(GroupFaceEntries, ValidOnlyBelowTheFaceCount) {
  ztTrianglesIndepD r = {};
  r.faceCount = 3;
  struct Case { unsigned index; bool valid; };
  for (const Case& c : {Case{0, true}, Case{2, true}, Case{3, false}, Case{0xFFFFFFFFu, false}}) {
    EXPECT_EQ(orvex::GroupFaceEntryValid(&r, c.index), c.valid) << c.index;
  }
  r.faceCount = -1;
  EXPECT_FALSE(orvex::GroupFaceEntryValid(&r, 0));
  EXPECT_FALSE(orvex::GroupFaceEntryValid(nullptr, 0));
}

// ---- Adjacency ----------------------------------------------------------------------------

using VertexFaces = LeakCheckedTest;

TEST_F(VertexFaces, ListsEveryFaceAtItsVerticesInFaceOrder) {
  // Face 1 uses vertex 2 twice; face 3 names a vertex that does not exist; vertex 4 is unused.
  ztTrianglesIndepD* r = MakeIndep({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {5, 5, 5}},
                                   {0, 1, 2, 2, 2, 3, 1, 3, 2, 0, 1, 5});
  orvex::VertexFaces adjacency;
  ASSERT_TRUE(orvex::BuildVertexFaces(r, &adjacency));
  EXPECT_EQ(adjacency.vertexCount, 5);
  const std::vector<std::vector<unsigned>> expected = {{0}, {0, 2}, {0, 1, 1, 2}, {1, 2}, {}};
  for (int v = 0; v < 5; ++v) {
    std::vector<unsigned> listed(adjacency.faces + adjacency.start[v], adjacency.faces + adjacency.start[v + 1]);
    EXPECT_EQ(listed, expected[v]) << "vertex " << v;
  }
  orvex::FreeVertexFaces(&adjacency);
  EXPECT_EQ(adjacency.start, nullptr);
  EXPECT_EQ(adjacency.faces, nullptr);
  ztDelete(ZT_TYPE_TRIANGLES_INDEP, r);
}

TEST_F(VertexFaces, AllocationFailureHoldsNothing) {
  ztTrianglesIndepD* r = Box(60.0f);
  for (long failAt : {1, 2}) {
    SCOPED_TRACE(failAt);
    const long live = orvex::LiveAllocationCount();
    orvex::VertexFaces adjacency;
    orvex::FailAllocationAfter(failAt);
    EXPECT_FALSE(orvex::BuildVertexFaces(r, &adjacency));
    orvex::FailAllocationAfter(0);
    EXPECT_EQ(adjacency.start, nullptr);
    EXPECT_EQ(adjacency.faces, nullptr);
    EXPECT_EQ(orvex::LiveAllocationCount(), live);
  }
  ztDelete(ZT_TYPE_TRIANGLES_INDEP, r);
}

TEST_F(IndepNormals, AllocationFailureLeavesEveryNormalAsItWas) {
  // Smoothing allocates the adjacency's two arrays and a packed copy of the face normals,
  // averaging its one accumulator array.
  struct Case { float angle; long failAt; };
  for (const Case& c : {Case{60.0f, 1}, Case{60.0f, 2}, Case{60.0f, 3}, Case{-1.0f, 1}}) {
    SCOPED_TRACE(::testing::Message() << "angle " << c.angle << ", failing allocation " << c.failAt);
    ztTrianglesIndepD* r = Box(c.angle);
    for (int f = 0; f < 12; ++f) {
      r->faces[f].faceNormal = {float(f), 1, 2};
      for (ztVector3D& n : r->faces[f].cornerNormals) n = {3, float(f), 4};
    }
    std::vector<ztIndepFaceD> before(r->faces, r->faces + 12);
    orvex::FailAllocationAfter(c.failAt);
    orvex::TrianglesIndepCornerNormals(r);
    orvex::FailAllocationAfter(0);
    EXPECT_EQ(std::memcmp(before.data(), r->faces, 12 * sizeof(ztIndepFaceD)), 0);
    ztDelete(ZT_TYPE_TRIANGLES_INDEP, r);
  }
}

}  // namespace
