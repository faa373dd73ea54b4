// Rotation matrices, products, the 4x4 inverse and matrix-vector application.
#include "math/math.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Checks matrices through what they do to vectors and through their single elements. Storage is
// column-major, so a 4x4 keeps its translation in elements 12 to 14, and a product or inverse
// overwrites the matrix passed in. Because of that, the tests copy a matrix first when they need
// the original for comparison. Exact comparison is used where no rounding is expected, and a small
// tolerance where sines, cosines or divisions take part.
constexpr float kTol = 1e-6f;

// Expects two vectors to agree within kTol.
void ExpectNear(const ztVector3D& got, const ztVector3D& want, const char* what) {
  EXPECT_NEAR(got.x, want.x, kTol) << what;
  EXPECT_NEAR(got.y, want.y, kTol) << what;
  EXPECT_NEAR(got.z, want.z, kTol) << what;
}

// A 4x4 with every element set to one value, to show which elements an operation writes.
ztMatrix4D Filled4(float value) {
  ztMatrix4D m;
  for (float& e : m.m) e = value;
  return m;
}

// Rotation (degrees) plus translation as one 4x4.
ztMatrix4D RotationTranslation(float ax, float ay, float az, float tx, float ty, float tz) {
  ztMatrix4D m;
  ztCreateRotationMatrix4D(&m, ax, ay, az);
  // The translation must be set after the rotation is created, because creation resets elements 12
  // to 14 to zero.
  m.m[12] = tx;
  m.m[13] = ty;
  m.m[14] = tz;
  return m;
}

struct RotationCase {
  float ax, ay, az;
  ztVector3D in;
  ztVector3D expected;
  const char* what;
};

// The two-angle rows fix the order. With (90, 90, 0), the X turn takes Y to Z and the Y turn takes
// Z to X, giving (1, 0, 0); turning about Y first would leave Y alone and end at Z.
const RotationCase kRotationCases[] = {
    {90, 0, 0, {0, 1, 0}, {0, 0, 1}, "about X: Y turns to Z"},
    {-90, 0, 0, {0, 1, 0}, {0, 0, -1}, "about X, negative angle"},
    {0, 90, 0, {0, 0, 1}, {1, 0, 0}, "about Y: Z turns to X"},
    {0, 0, 90, {1, 0, 0}, {0, 1, 0}, "about Z: X turns to Y"},
    {90, 90, 0, {0, 1, 0}, {1, 0, 0}, "X first, then Y"},
    {90, 0, 90, {0, 1, 0}, {0, 0, 1}, "X first, then Z"},
    {0, 90, 90, {0, 0, 1}, {0, 1, 0}, "Y first, then Z"},
    {0, 0, 180, {1, 2, 3}, {-1, -2, 3}, "half turn about Z"},
};

}  // namespace

TEST(RotationMatrix, TurnsVectorsAboutEachAxisInXYZOrder) {
  for (const RotationCase& c : kRotationCases) {
    ztMatrix3D m3;
    ztCreateRotationMatrix(&m3, c.ax, c.ay, c.az);
    ztVector3D v = c.in;
    ztApplyMatrix3DToVector3D(&m3, &v);
    ExpectNear(v, c.expected, c.what);

    ztMatrix4D m4;
    ztCreateRotationMatrix4D(&m4, c.ax, c.ay, c.az);
    // With w = 1 any stray translation would shift the result, and a wrong last row would change
    // w.
    ztVector4D h = {c.in.x, c.in.y, c.in.z, 1.0f};
    ztApplyMatrix4DToVector4D(&m4, &h);
    ExpectNear({h.x, h.y, h.z}, c.expected, c.what);
    EXPECT_EQ(h.w, 1.0f) << c.what;
  }
}

TEST(RotationMatrix, ElementsAreColumnMajor) {
  const float s = std::sin(30.0f * orvex::kDegreesToRadians), c = std::cos(30.0f * orvex::kDegreesToRadians);
  ztMatrix3D m3;
  ztCreateRotationMatrix(&m3, 30, 0, 0);
  // In a 3x3, row r of column c is element 3 * c + r. The positive sine of an X turn sits at row
  // 2, column 1, which is element 5, and its negative at element 7; a transposed matrix would swap
  // the two signs.
  EXPECT_NEAR(m3.m[4], c, kTol);
  EXPECT_NEAR(m3.m[5], s, kTol);
  EXPECT_NEAR(m3.m[7], -s, kTol);
  EXPECT_NEAR(m3.m[8], c, kTol);

  // Filling with 7 first shows that creation writes all the elements and does not rely on a
  // cleared matrix.
  ztMatrix4D m4 = Filled4(7.0f);
  ztCreateRotationMatrix4D(&m4, 0, 0, 30);
  EXPECT_NEAR(m4.m[0], c, kTol);
  EXPECT_NEAR(m4.m[1], s, kTol);
  EXPECT_NEAR(m4.m[4], -s, kTol);
  EXPECT_NEAR(m4.m[5], c, kTol);
  // Zero translation, last row and column (0, 0, 0, 1), whatever was there before.
  for (int i : {3, 7, 11, 12, 13, 14}) EXPECT_EQ(m4.m[i], 0.0f) << i;
  EXPECT_EQ(m4.m[15], 1.0f);
}

TEST(RotationMatrix, ZeroAnglesGiveTheExactIdentity) {
  ztMatrix3D m3;
  for (float& e : m3.m) e = 7.0f;
  ztCreateRotationMatrix(&m3, 0, 0, 0);
  // The diagonal of a 3x3 is at 0, 4 and 8, hence i % 4; the 4x4 below has it at 0, 5, 10 and 15,
  // hence i % 5. A negative zero also passes, since it compares equal to 0.
  for (int i = 0; i < 9; ++i) EXPECT_EQ(m3.m[i], (i % 4 == 0) ? 1.0f : 0.0f) << i;

  ztMatrix4D m4 = Filled4(7.0f);
  ztCreateRotationMatrix4D(&m4, 0, 0, 0);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(m4.m[i], (i % 5 == 0) ? 1.0f : 0.0f) << i;
}

TEST(MatrixProduct, PreMultiplyAppliesTheGivenMatrixLast) {
  // r translates, m scales: r*m scales first, so the translation stays unscaled.
  ztMatrix4D r;
  ztIdentityMatrix4D(&r);
  r.m[12] = 1;
  r.m[13] = 2;
  r.m[14] = 3;
  ztMatrix4D m;
  ztIdentityMatrix4D(&m);
  m.m[0] = m.m[5] = m.m[10] = 2;
  // The product r * m replaces m and r stays as it was. The opposite order would scale the
  // translation too, giving (2, 4, 6).
  ztPreMultMatrix4D(&r, &m);
  EXPECT_EQ(m.m[0], 2.0f);
  EXPECT_EQ(m.m[12], 1.0f);
  EXPECT_EQ(m.m[13], 2.0f);
  EXPECT_EQ(m.m[14], 3.0f);

  // 3x3: turning X by 90 after Z by 90 sends X to Z; the other order would give Y.
  ztMatrix3D rx, rz;
  ztCreateRotationMatrix(&rx, 90, 0, 0);
  ztCreateRotationMatrix(&rz, 0, 0, 90);
  ztPreMultMatrix3D(&rx, &rz);
  ztVector3D v = {1, 0, 0};
  ztVectorApplyMatrix3D(&v, &rz);
  ExpectNear(v, {0, 0, 1}, "Rx * Rz");
}

TEST(MatrixProduct, SameArrayOnBothSidesSquaresTheMatrix) {
  ztMatrix4D m;
  ztIdentityMatrix4D(&m);
  m.m[12] = 1;
  m.m[1] = 2;  // shear: y += 2x
  // The matrix maps x to x + 1 and y to y + 2x. Applied twice, y becomes (y + 2x) + 2(x + 1) = y +
  // 4x + 2, which gives the 4 and the second 2 below. Writing results over elements still to be
  // read would spoil these values.
  ztPreMultMatrix4D(&m, &m);
  EXPECT_EQ(m.m[12], 2.0f);
  EXPECT_EQ(m.m[13], 2.0f);
  EXPECT_EQ(m.m[1], 4.0f);

  ztMatrix3D r;
  ztCreateRotationMatrix(&r, 0, 0, 45);
  ztPreMultMatrix3D(&r, &r);
  ztVector3D v = {1, 0, 0};
  ztApplyMatrix3DToVector3D(&r, &v);
  ExpectNear(v, {0, 1, 0}, "45 degrees twice");
}

TEST(MatrixInverse, RotationAndTranslationInvertToTransposeAndBackRotatedTranslation) {
  ztMatrix4D m = RotationTranslation(30, 45, 60, 1, 2, 3);
  ztMatrix4D inv = m;
  ztInvertMatrix4D(&inv);
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(inv.m[4 * c + r], m.m[4 * r + c], kTol) << r << "," << c;
  // -R^T t
  for (int r = 0; r < 3; ++r) {
    // Elements 4 * r to 4 * r + 2 are column r of the rotation, which is row r of its transpose.
    // Summing in double keeps the expected value from adding float rounding of its own.
    double want = 0;
    for (int k = 0; k < 3; ++k) want -= m.m[4 * r + k] * m.m[12 + k];
    EXPECT_NEAR(inv.m[12 + r], want, 1e-5) << r;
  }
  for (int i : {3, 7, 11}) EXPECT_NEAR(inv.m[i], 0.0f, kTol) << i;
  EXPECT_NEAR(inv.m[15], 1.0f, kTol);
}

TEST(MatrixInverse, GeneralMatrixInvertsAndInvertsBack) {
  // A projection-like matrix with a non-trivial last row, and a skewed affine one.
  const ztMatrix4D cases[] = {
      {{1.5f, 0, 0, 0, 0, 2, 0, 0, 0.2f, 0.1f, -1.2f, -1, 0, 0, -2.2f, 0}},
      {{2, 1, 0, 0, 0.5f, 3, 1, 0, 0, 0.25f, 4, 0, 5, -6, 7, 1}},
      RotationTranslation(-10, 170, 33, -4, 0.5f, 9),
  };
  for (const ztMatrix4D& m : cases) {
    ztMatrix4D inv = m;
    ztInvertMatrix4D(&inv);
    ztMatrix4D product = m;
    // This leaves inverse * m in product, which must be the identity; inv itself is unchanged and
    // can be inverted back below.
    ztPreMultMatrix4D(&inv, &product);
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(product.m[i], (i % 5 == 0) ? 1.0f : 0.0f, 1e-5f) << i;
    ztInvertMatrix4D(&inv);
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(inv.m[i], m.m[i], 1e-5f) << i;
  }
}

TEST(MatrixInverse, SingularMatrixIsLeftUnchanged) {
  // Equal elements make all columns the same, so the determinant is zero. The exact comparison
  // means that a failed inversion must not leave partial results behind.
  ztMatrix4D cases[] = {Filled4(0.0f), Filled4(3.0f), RotationTranslation(10, 20, 30, 1, 2, 3)};
  cases[2].m[0] = cases[2].m[1] = cases[2].m[2] = cases[2].m[3] = 0;  // a zero column
  for (ztMatrix4D& m : cases) {
    const ztMatrix4D before = m;
    ztInvertMatrix4D(&m);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(m.m[i], before.m[i]) << i;
  }
}

TEST(ApplyMatrix4DToVector3D, FollowsTheDirectionAndLengthRule) {
  struct Case {
    ztMatrix4D m;
    ztVector3D in;
    ztVector3D expected;
    const char* what;
  };
  ztMatrix4D identity;
  ztIdentityMatrix4D(&identity);
  ztMatrix4D translated = identity;
  translated.m[12] = 1;
  translated.m[13] = 2;
  translated.m[14] = 3;
  ztMatrix4D weighted = translated;
  weighted.m[15] = 2;
  ztMatrix4D rotation;
  ztCreateRotationMatrix4D(&rotation, 0, 0, 90);
  // A vector enters as its unit direction with its length as w, and the resulting x, y and z are
  // multiplied by the resulting w. The identity therefore restores the length: (3, -4, 12) is
  // divided by 13 and multiplied back. The zero vector behaves as (0, 0, 0, 1): weighted gives (1,
  // 2, 3) with w = 2, hence (2, 4, 6).
  const Case cases[] = {
      {identity, {3, -4, 12}, {3, -4, 12}, "identity keeps the vector"},
      {identity, {0, 0, 0}, {0, 0, 0}, "identity keeps the zero vector"},
      {rotation, {2, 0, 0}, {0, 2, 0}, "plain rotation"},
      {weighted, {0, 0, 0}, {2, 4, 6}, "zero vector: translation times element 15"},
      // (1, 0, 0, 2) -> (3, 4, 6, 2), then times w.
      {translated, {2, 0, 0}, {6, 8, 12}, "translation weighted by the length"},
  };
  for (const Case& c : cases) {
    ztVector3D v = c.in;
    ztApplyMatrix4DToVector3D(&c.m, &v);
    EXPECT_NEAR(v.x, c.expected.x, 1e-5f) << c.what;
    EXPECT_NEAR(v.y, c.expected.y, 1e-5f) << c.what;
    EXPECT_NEAR(v.z, c.expected.z, 1e-5f) << c.what;
  }
}

TEST(MatrixOperations, NullArgumentsDoNothing) {
  ztMatrix4D m4;
  ztIdentityMatrix4D(&m4);
  ztMatrix3D m3;
  ztIdentityMatrix3D(&m3);
  ztVector3D v = {1, 2, 3};
  ztVector4D h = {1, 2, 3, 4};
  ztCreateRotationMatrix(nullptr, 1, 2, 3);
  ztCreateRotationMatrix4D(nullptr, 1, 2, 3);
  ztInvertMatrix4D(nullptr);
  ztIdentityMatrix3D(nullptr);
  ztIdentityMatrix4D(nullptr);
  ztPreMultMatrix3D(nullptr, &m3);
  ztPreMultMatrix3D(&m3, nullptr);
  ztPreMultMatrix4D(nullptr, &m4);
  ztPreMultMatrix4D(&m4, nullptr);
  ztApplyMatrix3DToVector3D(nullptr, &v);
  ztApplyMatrix3DToVector3D(&m3, nullptr);
  ztVectorApplyMatrix3D(nullptr, &m3);
  ztApplyMatrix4DToVector3D(nullptr, &v);
  ztApplyMatrix4DToVector3D(&m4, nullptr);
  ztApplyMatrix4DToVector4D(nullptr, &h);
  ztApplyMatrix4DToVector4D(&m4, nullptr);
  EXPECT_EQ(v.x, 1.0f);
  EXPECT_EQ(h.w, 4.0f);
  // m4 was the target of a product with a null left side, so it must still be the identity.
  for (int i = 0; i < 16; ++i) EXPECT_EQ(m4.m[i], (i % 5 == 0) ? 1.0f : 0.0f);
}
