// Primitives: the exact vertices, faces, normals, texture coordinates and group faces of the
// box, quad, plane and tessellated box; refused parameters; allocation failures that leave the
// model as it was; content replaced without a leak.
#include "core/core.h"
#include "geometry/geometry.h"
#include "geometry_fixtures.h"

#include <gtest/gtest.h>

#include <bit>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Builds shapes with ztAddPrimitive on a new model node, then compares the triangle record it
// leaves with tables written out by hand or with geometric properties. A test usually adjusts p_,
// passes it with the model's body, asserts ZT_OK and only then reads the record through Record and
// Groups. The box, the quad and the one-cell plane are compared float for float; the finer plane
// and the tessellated box are checked by counts, winding, area or a tolerance. The closing tests
// compare live allocation counts and the model's content around refused or failing builds, and
// replace one shape by another.
constexpr float kA = 0.57735026f;

// A shape to build, and what ztAddPrimitive gives for it.
struct ShapeCase {
  const char* name;
  int kind;
  // Ignored by the box and the quad, which build with 0 here; the plane and the tessellated box
  // need at least 1.
  int tessellation;
  // Defaults to success, so the table of shapes that build leaves it out and only the refused
  // cases spell it.
  int result = ZT_OK;
};

// A fresh model node per test; fails on blocks left behind.
class PrimitiveTest : public geometry_test::ModelNodeTest {
 protected:
  // Starting from the defaults lets a test set only the fields it is about. PlaneOfTwentyCells,
  // for instance, never sets a size and relies on the default 10 by 10.
  void SetUp() override {
    ModelNodeTest::SetUp();
    ztInitPrimitiveParams(&p_);
  }
  // The model's independent triangles (asserts the kind).
  const ztTrianglesIndepD* Record() const {
    // A non-fatal check, since gtest's ASSERT macros need a void function. After a wrong kind the
    // cast pointer is still returned, so the failure is recorded but the caller reads on.
    EXPECT_EQ(model_->modelKind, ZT_MODEL_TRIANGLES_INDEP);
    return static_cast<const ztTrianglesIndepD*>(model_->content);
  }
  // The group faces of the model's record, in list order.
  std::vector<const ztGroupFaceD*> Groups() const {
    std::vector<const ztGroupFaceD*> out;
    for (const ztGroupFaceD* g = Record()->groups.first; g != nullptr; g = g->next) out.push_back(g);
    return out;
  }
  // Sets the parameters' kind and tessellation to a case's.
  void Choose(const ShapeCase& c) {
    // Touches these two fields only; centre, size and withTexCoords carry over from one case to
    // the next in a loop. The expected result is left to the caller.
    p_.kind = c.kind;
    p_.tessellation = c.tessellation;
  }
  ztPrimitiveParamsD p_{};
};

// Exact comparison of a vector.
void ExpectExact(const ztVector3D& v, float x, float y, float z) {
  // Compares with ==, so -0 matches 0 and a NaN fails. Tests using it pick sizes and centres whose
  // corners are exact in a float.
  EXPECT_EQ(v.x, x);
  EXPECT_EQ(v.y, y);
  EXPECT_EQ(v.z, z);
}

// (a - c) x (b - c) of a face's corners.
ztVector3D Winding(const ztTrianglesIndepD* r, const ztIndepFaceD& f) {
  // The result points to the side from which the corners run counter-clockwise, and its length is
  // twice the face's area. For (-1,-1,0), (1,-1,0), (-1,1,0) the edges are (0,-2,0) and (2,-2,0),
  // giving (0,0,4): facing +z with area 2. The corner indices are used unchecked.
  const ztVector3D& a = r->vertices[f.corners[0]];
  const ztVector3D& b = r->vertices[f.corners[1]];
  const ztVector3D& c = r->vertices[f.corners[2]];
  ztVector3D e1{a.x - c.x, a.y - c.y, a.z - c.z};
  ztVector3D e2{b.x - c.x, b.y - c.y, b.z - c.z};
  return ztVector3D{e1.y * e2.z - e1.z * e2.y, e1.z * e2.x - e1.x * e2.z, e1.x * e2.y - e1.y * e2.x};
}

// A group listing faces first to first + count - 1 with no material, opaque.
void ExpectGroup(const ztGroupFaceD* g, unsigned first, unsigned count) {
  // The count is asserted first so that the loop cannot index past the group's list. A failed
  // ASSERT leaves only this helper; the calling test goes on.
  ASSERT_EQ(g->count, count);
  for (unsigned i = 0; i < count; ++i) ASSERT_EQ(g->faces[i], first + i);
  EXPECT_EQ(g->material, nullptr);
  EXPECT_EQ(g->transparent, 0);
}

TEST_F(PrimitiveTest, CornerNormalConstantHasItsBits) {
  // 1/sqrt(3), the component of a unit vector with three equal parts. The exact normal comparisons
  // depend on the decimal literal rounding to this very float.
  EXPECT_EQ(std::bit_cast<std::uint32_t>(kA), 0x3F13CD3Au);
}

TEST_F(PrimitiveTest, NullParametersBuildTheDefaultBox) {
  ASSERT_EQ(ztAddPrimitive(&model_->body, nullptr), ZT_OK);
  const ztTrianglesIndepD* r = Record();
  ASSERT_EQ(r->vertexCount, 8);
  ASSERT_EQ(r->faceCount, 12);
  // Corners 0 and 6 are diagonally opposite, so these two fix both the default size of 10 and the
  // centre at the origin.
  ExpectExact(r->vertices[0], 5, 5, 5);
  ExpectExact(r->vertices[6], -5, -5, -5);
  EXPECT_EQ(r->faces[0].cornerTexCoords[0].x, 1.0f);  // with texture coordinates
  ASSERT_EQ(Groups().size(), 1u);
  ExpectGroup(Groups()[0], 0, 12);
}

TEST_F(PrimitiveTest, BoxHasTheTableCornersNormalsAndCoordinates) {
  p_.centre = ztVector3D{1, 2, 3};
  p_.size = ztVector3D{2, 4, 6};
  ASSERT_EQ(ztAddPrimitive(&model_->body, &p_), ZT_OK);
  const ztTrianglesIndepD* r = Record();
  // Centre plus or minus half the size: x is 1 ± 1, y is 2 ± 2, z is 3 ± 3. Corners 0 to 3 run
  // round the +z side and 4 to 7 repeat them at the lower z.
  const float corner[8][3] = {{2, 4, 6}, {0, 4, 6}, {0, 0, 6}, {2, 0, 6}, {2, 4, 0}, {0, 4, 0}, {0, 0, 0}, {2, 0, 0}};
  for (int i = 0; i < 8; ++i) ExpectExact(r->vertices[i], corner[i][0], corner[i][1], corner[i][2]);
  // Two consecutive faces make one side, in the order +z, +x, -z, -x, +y, -y, so f / 2 picks the
  // side's normal below.
  const unsigned faces[12][3] = {{0, 1, 3}, {1, 2, 3}, {0, 3, 7}, {0, 7, 4}, {4, 7, 5}, {5, 7, 6},
                                 {1, 5, 6}, {1, 6, 2}, {0, 4, 5}, {0, 5, 1}, {3, 6, 7}, {3, 2, 6}};
  // The box's face normals have length 0.5, not 1, unlike those of the other shapes. Code that
  // needs unit length must not assume it here.
  const float faceNormal[6][3] = {{0, 0, 0.5f}, {0.5f, 0, 0}, {0, 0, -0.5f}, {-0.5f, 0, 0}, {0, 0.5f, 0}, {0, -0.5f, 0}};
  // Coordinates belong to the vertex, not the side: u is 1 at the larger x and v is 1 at the
  // larger y. Along the +x and -x sides u is therefore constant.
  const float texCoord[8][2] = {{1, 1}, {0, 1}, {0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}, {1, 0}};
  // Signs of each corner's offset from the centre. Scaled by kA they give a unit normal along the
  // box's diagonal, shared by all faces that meet at that corner.
  const float unitSigns[8][3] = {{1, 1, 1}, {-1, 1, 1}, {-1, -1, 1}, {1, -1, 1},
                                 {1, 1, -1}, {-1, 1, -1}, {-1, -1, -1}, {1, -1, -1}};
  for (int f = 0; f < 12; ++f) {
    SCOPED_TRACE(f);
    const ztIndepFaceD& face = r->faces[f];
    const float* n = faceNormal[f / 2];
    ExpectExact(face.faceNormal, n[0], n[1], n[2]);
    for (int k = 0; k < 3; ++k) {
      unsigned v = faces[f][k];
      ASSERT_EQ(face.corners[k], v);
      ExpectExact(face.cornerNormals[k], unitSigns[v][0] * kA, unitSigns[v][1] * kA, unitSigns[v][2] * kA);
      EXPECT_EQ(face.cornerTexCoords[k].x, texCoord[v][0]);
      EXPECT_EQ(face.cornerTexCoords[k].y, texCoord[v][1]);
      EXPECT_LT(face.cornerColours[k].r, ZT_FACE_COLOUR_SET_MIN);  // colours stay unset
    }
    ztVector3D w = Winding(r, face);  // counter-clockwise seen from outside
    // Only the sign matters, so the half-length normal serves. Face 0 winds to (0,0,8), and its
    // product with (0,0,0.5) is 4.
    EXPECT_GT(w.x * n[0] + w.y * n[1] + w.z * n[2], 0.0f);
  }
}

// A flat shape of four corners and two faces in the plane z = centre.z, facing +z.
struct FlatCase {
  const char* name;
  int kind;
  int tessellation;
  ztVector3D centre;
  ztVector3D size;
  // In the record's vertex order, which differs by shape: the quad goes round its outline, while
  // the plane goes row by row.
  float corners[4][3];
  unsigned faces[2][3];
  // One pair per vertex; the test also derives the expected corner normals from them.
  float texCoords[4][2];
  bool normalised;  // corner normals (kA (2u - 1), kA (2v - 1), kA) pass through ztNormalizeVector
};

const FlatCase kFlat[] = {
    // The quad lies in the centre's plane; size.z is not used.
    {"quad_in_the_centres_plane", ZT_PRIMITIVE_QUAD, 0, {1, 2, 3}, {4, 6, 100},
     {{-1, -1, 3}, {3, -1, 3}, {3, 5, 3}, {-1, 5, 3}}, {{0, 1, 2}, {2, 3, 0}},
     {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, false},
    {"plane_of_one_cell", ZT_PRIMITIVE_PLANE, 1, {0, 0, 0}, {2, 2, 7},
     {{-1, -1, 0}, {1, -1, 0}, {-1, 1, 0}, {1, 1, 0}}, {{0, 1, 2}, {1, 3, 2}},
     {{0, 0}, {1, 0}, {0, 1}, {1, 1}}, true},
};

class FlatPrimitive : public PrimitiveTest, public ::testing::WithParamInterface<FlatCase> {};

TEST_P(FlatPrimitive, HasTheTableCornersNormalsAndCoordinates) {
  const FlatCase& c = GetParam();
  p_.kind = c.kind;
  p_.tessellation = c.tessellation;
  p_.centre = c.centre;
  p_.size = c.size;
  ASSERT_EQ(ztAddPrimitive(&model_->body, &p_), ZT_OK);
  const ztTrianglesIndepD* r = Record();
  // Both counts are asserted before the loops, which index the record's arrays by the table's
  // sizes.
  ASSERT_EQ(r->vertexCount, 4);
  ASSERT_EQ(r->faceCount, 2);
  for (int i = 0; i < 4; ++i) ExpectExact(r->vertices[i], c.corners[i][0], c.corners[i][1], c.corners[i][2]);
  for (int f = 0; f < 2; ++f) {
    SCOPED_TRACE(f);
    ExpectExact(r->faces[f].faceNormal, 0, 0, 1);
    for (int k = 0; k < 3; ++k) {
      unsigned v = c.faces[f][k];
      ASSERT_EQ(r->faces[f].corners[k], v);
      const float* t = c.texCoords[v];
      ztVector3D expected{kA * (2.0f * t[0] - 1.0f), kA * (2.0f * t[1] - 1.0f), kA};
      // The components are already kA long, but normalising again may change their last bits.
      // Running the expectation through the same function keeps the exact comparison valid.
      if (c.normalised) ztNormalizeVector(&expected);
      ExpectExact(r->faces[f].cornerNormals[k], expected.x, expected.y, expected.z);
      EXPECT_EQ(r->faces[f].cornerTexCoords[k].x, t[0]);
      EXPECT_EQ(r->faces[f].cornerTexCoords[k].y, t[1]);
    }
  }
  ASSERT_EQ(Groups().size(), 1u);
  ExpectGroup(Groups()[0], 0, 2);
}

// gtest accepts only letters, digits and underscores in these names, hence the underscores in this
// table; the names in the ShapeCase tables go to SCOPED_TRACE and may hold spaces.
INSTANTIATE_TEST_SUITE_P(Shapes, FlatPrimitive, ::testing::ValuesIn(kFlat),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PrimitiveTest, PlaneOfTwentyCellsIsOneCounterClockwiseGroup) {
  p_.kind = ZT_PRIMITIVE_PLANE;
  p_.tessellation = 20;
  p_.centre = ztVector3D{0, 0, 5};
  ASSERT_EQ(ztAddPrimitive(&model_->body, &p_), ZT_OK);
  const ztTrianglesIndepD* r = Record();
  // n cells a side give (n + 1) squared vertices and 2n squared faces: 21 * 21 = 441 and 2 * 400 =
  // 800.
  ASSERT_EQ(r->vertexCount, 441);
  ASSERT_EQ(r->faceCount, 800);
  ASSERT_EQ(Groups().size(), 1u);
  ExpectGroup(Groups()[0], 0, 800);
  for (int i = 0; i < r->vertexCount; ++i) EXPECT_EQ(r->vertices[i].z, 5.0f);
  ExpectExact(r->vertices[0], -5, -5, 5);
  ExpectExact(r->vertices[440], 5, 5, 5);
  double area = 0;
  for (int f = 0; f < r->faceCount; ++f) {
    // Has to come before Winding, which would read past the vertices on a bad index.
    ASSERT_TRUE(orvex::CornersBelow(r->faces[f].corners, r->vertexCount));
    ztVector3D w = Winding(r, r->faces[f]);
    ASSERT_GT(w.z, 0.0f) << f;
    // Each cell is 0.5 by 0.5, so a face has w.z = 0.25 and adds 0.125; 800 of them make 100. As
    // w.z is asserted positive, no reversed face can cancel another in the sum.
    area += 0.5 * w.z;
  }
  EXPECT_NEAR(area, 100.0, 1e-3);  // the cells cover the plane once
}

TEST_F(PrimitiveTest, TessellatedBoxHasSixOutwardSides) {
  p_.kind = ZT_PRIMITIVE_TESSELLATED_BOX;
  p_.tessellation = 2;
  p_.centre = ztVector3D{10, 0, 0};
  p_.size = ztVector3D{2, 4, 6};
  ztPrimitiveParamsD copy = p_;
  ASSERT_EQ(ztAddPrimitive(&model_->body, &p_), ZT_OK);
  EXPECT_EQ(std::memcmp(&copy, &p_, sizeof p_), 0);  // the caller's sizes are unchanged
  const ztTrianglesIndepD* r = Record();
  // Each side is a grid of its own with 3 * 3 vertices and 2 * 2 * 2 faces; six of them give 54
  // and 48.
  ASSERT_EQ(r->vertexCount, 54);
  ASSERT_EQ(r->faceCount, 48);
  std::vector<const ztGroupFaceD*> groups = Groups();
  ASSERT_EQ(groups.size(), 6u);
  // Outward direction and the half size along it, side by side: +z, +x, -z, -x, -y, +y.
  const float outward[6][3] = {{0, 0, 1}, {1, 0, 0}, {0, 0, -1}, {-1, 0, 0}, {0, -1, 0}, {0, 1, 0}};
  const float half[3] = {1, 2, 3};
  const float centre[3] = {10, 0, 0};
  // Side s owns faces 8s to 8s + 7 and vertices 9s to 9s + 8. The last two sides come as -y, +y,
  // the reverse of the plain box.
  for (int s = 0; s < 6; ++s) {
    SCOPED_TRACE(s);
    ExpectGroup(groups[s], 8u * s, 8);
    const float* out = outward[s];
    for (int f = 8 * s; f < 8 * s + 8; ++f) {
      const ztIndepFaceD& face = r->faces[f];
      EXPECT_NEAR(face.faceNormal.x, out[0], 1e-6f);
      EXPECT_NEAR(face.faceNormal.y, out[1], 1e-6f);
      EXPECT_NEAR(face.faceNormal.z, out[2], 1e-6f);
      ztVector3D w = Winding(r, face);
      EXPECT_GT(w.x * out[0] + w.y * out[1] + w.z * out[2], 0.0f);
      for (int k = 0; k < 3; ++k) {
        unsigned v = face.corners[k];
        // Sides share no vertices, even along a common edge, so an index outside the side's own
        // nine is an error.
        ASSERT_GE(v, 9u * s);
        ASSERT_LT(v, 9u * s + 9);
        const ztVector3D& n = face.cornerNormals[k];
        // By the plane's normal formula the product is smallest at a side's corners, where it is
        // kA, about 0.577; 0.5 leaves room for rounding.
        EXPECT_GT(n.x * out[0] + n.y * out[1] + n.z * out[2], 0.5f);  // turned with the side
      }
    }
    for (int i = 9 * s; i < 9 * s + 9; ++i) {
      const float p[3] = {r->vertices[i].x, r->vertices[i].y, r->vertices[i].z};
      for (int axis = 0; axis < 3; ++axis) {
        float local = p[axis] - centre[axis];
        if (out[axis] != 0.0f) {
          // For side 1 (+x) the vertices must lie at x = 11, which is a local 1; on the other two
          // axes they need only stay within the half size.
          EXPECT_NEAR(local, out[axis] * half[axis], 1e-5f);  // on its side's face of the box
        } else {
          EXPECT_LE(std::abs(local), half[axis] + 1e-5f);
        }
      }
    }
  }
}

// One shape of each kind that builds.
const ShapeCase kShapes[] = {
    {"box", ZT_PRIMITIVE_BOX, 0},
    {"quad", ZT_PRIMITIVE_QUAD, 0},
    {"plane", ZT_PRIMITIVE_PLANE, 3},
    {"tessellated box", ZT_PRIMITIVE_TESSELLATED_BOX, 1},
};

TEST_F(PrimitiveTest, WithoutTexCoordsEveryCornerStaysUnset) {
  for (const ShapeCase& c : kShapes) {
    SCOPED_TRACE(c.name);
    Choose(c);
    p_.withTexCoords = 0;
    ASSERT_EQ(ztAddPrimitive(&model_->body, &p_), ZT_OK);
    const ztTrianglesIndepD* r = Record();
    for (int f = 0; f < r->faceCount; ++f) {
      // Only x is tested, as it holds the unset marker.
      for (const ztVector2D& t : r->faces[f].cornerTexCoords) ASSERT_EQ(t.x, ZT_FACE_UNSET);
    }
  }
}

// ---- Refused and failing calls ------------------------------------------------------------

const ShapeCase kRefused[] = {
    {"plane of no cells", ZT_PRIMITIVE_PLANE, 0, ZT_ERR_ALLOC},
    {"plane of negative cells", ZT_PRIMITIVE_PLANE, -1, ZT_ERR_ALLOC},
    {"plane of INT_MIN cells", ZT_PRIMITIVE_PLANE, INT_MIN, ZT_ERR_ALLOC},
    {"plane whose face count overflows", ZT_PRIMITIVE_PLANE, 32768, ZT_ERR_ALLOC},
    {"plane of INT_MAX cells", ZT_PRIMITIVE_PLANE, INT_MAX, ZT_ERR_ALLOC},
    {"plane too big to allocate", ZT_PRIMITIVE_PLANE, 32767, ZT_ERR_ALLOC},
    {"box of no cells", ZT_PRIMITIVE_TESSELLATED_BOX, 0, ZT_ERR_ALLOC},
    {"box of negative cells", ZT_PRIMITIVE_TESSELLATED_BOX, -3, ZT_ERR_ALLOC},
    {"box whose face count overflows", ZT_PRIMITIVE_TESSELLATED_BOX, 13378, ZT_ERR_ALLOC},
    {"box of INT_MAX cells", ZT_PRIMITIVE_TESSELLATED_BOX, INT_MAX, ZT_ERR_ALLOC},
    {"box too big to allocate", ZT_PRIMITIVE_TESSELLATED_BOX, 13377, ZT_ERR_ALLOC},
    {"kind 2", ZT_PRIMITIVE_NOT_IMPLEMENTED, 1, ZT_ERR_NOT_IMPLEMENTED},
    {"kind 0", 0, 1, ZT_OK},
    {"kind 6", 6, 1, ZT_OK},
    {"kind -1", -1, 1, ZT_OK},
};

// The sizes sit on both sides of the int limit of 2147483647. A plane has 2n squared faces: 32768
// gives 2147483648, while 32767 gives 2147352578, which fits and must fail in allocation instead.
// A tessellated box has 12n squared: 13378 gives 2147650608, 13377 gives 2147329548. Unknown kinds
// return ZT_OK yet build nothing, so that result alone does not prove there is content.
TEST_F(PrimitiveTest, RefusedParametersLeaveTheModelAndAllocateNothing) {
  for (const ShapeCase& c : kRefused) {
    SCOPED_TRACE(c.name);
    Choose(c);
    long live = orvex::LiveAllocationCount();
    EXPECT_EQ(ztAddPrimitive(&model_->body, &p_), c.result);
    EXPECT_EQ(orvex::LiveAllocationCount(), live);
    EXPECT_EQ(model_->modelKind, ZT_MODEL_NONE);
    EXPECT_EQ(model_->content, nullptr);
  }
}

TEST_F(PrimitiveTest, NullModelFailsForEveryShape) {
  const int shapes[] = {ZT_PRIMITIVE_BOX, ZT_PRIMITIVE_QUAD, ZT_PRIMITIVE_PLANE, ZT_PRIMITIVE_TESSELLATED_BOX};
  // A plane or tessellated box of 0 cells also returns ZT_ERR_ALLOC, so a valid count is needed to
  // pin the failure on the null model.
  p_.tessellation = 2;
  for (int kind : shapes) {
    p_.kind = kind;
    EXPECT_EQ(ztAddPrimitive(nullptr, &p_), ZT_ERR_ALLOC) << kind;
  }
  p_.kind = ZT_PRIMITIVE_NOT_IMPLEMENTED;
  // The unimplemented kind is reported even without a model, so this result takes precedence over
  // the null-model error.
  EXPECT_EQ(ztAddPrimitive(nullptr, &p_), ZT_ERR_NOT_IMPLEMENTED);
}

TEST_F(PrimitiveTest, EveryAllocationFailureReleasesWhatWasMade) {
  for (const ShapeCase& c : kShapes) {
    SCOPED_TRACE(c.name);
    Choose(c);
    int result = ZT_ERR_ALLOC;
    long n = 1;
    // Moves the failure point one step later each round until a build gets through; 64 only keeps
    // a build that never succeeds from looping forever.
    for (; n < 64 && result != ZT_OK; ++n) {
      long live = orvex::LiveAllocationCount();
      orvex::FailAllocationAfter(n);
      result = ztAddPrimitive(&model_->body, &p_);
      // Switches the forced failure off before anything else runs, so that it cannot hit the
      // checks or a later step.
      orvex::FailAllocationAfter(0);
      // Leaves before ++n, so n stays at the round that succeeded and n > 1 proves that an earlier
      // round failed.
      if (result == ZT_OK) break;
      ASSERT_EQ(result, ZT_ERR_ALLOC) << n;
      EXPECT_EQ(orvex::LiveAllocationCount(), live) << n;
      EXPECT_EQ(model_->content, nullptr) << n;
    }
    EXPECT_EQ(result, ZT_OK);
    EXPECT_GT(n, 1);  // at least one allocation was made and failed
    // The next shape must start from an empty model, or the null-content check after its first
    // failure would see this record. Clearing the pointer also keeps the fixture from meeting a
    // released record.
    ztDelete(ZT_TYPE_TRIANGLES_INDEP, model_->content);
    model_->content = nullptr;
    model_->modelKind = ZT_MODEL_NONE;
  }
}

TEST_F(PrimitiveTest, ANewShapeReplacesAndReleasesTheOldContent) {
  // Starting from another kind of content makes the first build release a mesh and the second an
  // independent-triangle record, so both replacements are exercised.
  ASSERT_NE(ztAddTrianglesToModel(&model_->body, nullptr), nullptr);  // a mesh the model owns
  ASSERT_EQ(ztAddPrimitive(&model_->body, nullptr), ZT_OK);
  p_.kind = ZT_PRIMITIVE_QUAD;
  ASSERT_EQ(ztAddPrimitive(&model_->body, &p_), ZT_OK);
  EXPECT_EQ(Record()->vertexCount, 4);
  // TearDown finds no block left of the mesh or the first box.
}

}  // namespace
