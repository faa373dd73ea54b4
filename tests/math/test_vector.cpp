// Vector length, normalisation, cross product and sum.
#include "math/math.h"

#include <gtest/gtest.h>

// Checks vector operations at ordinary sizes, at magnitudes whose squares do not fit a float, and
// with zero or null input. Normalising changes its argument in place, while the cross product and
// the sum write into their second argument, so table cases are copied before the call.
TEST(VectorLength, IsComputedWithoutFloatOverflowOrUnderflow) {
  struct Case {
    ztVector3D v;
    double expected;
  };
  const Case cases[] = {
      {{3, 4, 12}, 13.0},
      {{0, 0, 0}, 0.0},
      {{-3, 0, -4}, 5.0},
      {{3e30f, 4e30f, 0}, 5e30},  // squares overflow a float
      {{3e-30f, 4e-30f, 0}, 5e-30},  // squares underflow a float
  };
  // The tolerance is relative, since a fixed one would accept 0 for 5e-30. For the zero vector it
  // becomes 0, so the length must be exact.
  for (const Case& c : cases) EXPECT_NEAR(ztVectorLength(&c.v), c.expected, c.expected * 1e-6) << c.expected;
}

TEST(NormalizeVector, GivesUnitLengthAndLeavesZeroAlone) {
  struct Case {
    ztVector3D in;
    ztVector3D expected;
  };
  const Case cases[] = {
      {{3, 4, 0}, {0.6f, 0.8f, 0}},
      {{0, 0, -2}, {0, 0, -1}},
      {{0, 0, 0}, {0, 0, 0}},
      {{1e-30f, 0, 0}, {1, 0, 0}},
      {{1e30f, 1e30f, 0}, {0.70710678f, 0.70710678f, 0}},
  };
  for (const Case& c : cases) {
    ztVector3D v = c.in;
    // A zero vector must skip the division by its length, which would give NaN.
    ztNormalizeVector(&v);
    EXPECT_FLOAT_EQ(v.x, c.expected.x) << c.in.x;
    EXPECT_FLOAT_EQ(v.y, c.expected.y) << c.in.x;
    EXPECT_FLOAT_EQ(v.z, c.expected.z) << c.in.x;
  }
}

TEST(CrossVector, WritesATimesBIntoB) {
  struct Case {
    ztVector3D a, b, expected;
    const char* what;
  };
  const Case cases[] = {
      {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, "x cross y"},
      {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}, "y cross x"},
      {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}, "y cross z"},
      {{0, 0, 1}, {0, 1, 0}, {-1, 0, 0}, "z cross y"},
      {{1, 2, 3}, {4, 5, 6}, {-3, 6, -3}, "general"},
  };
  for (const Case& c : cases) {
    ztVector3D b = c.b;
    // The old b must be read in full before it is overwritten. In the general case, storing x = -3
    // first would make y = 3 * -3 - 1 * 6 = -15 instead of 6.
    ztCrossVector(&c.a, &b);
    EXPECT_EQ(b.x, c.expected.x) << c.what;
    EXPECT_EQ(b.y, c.expected.y) << c.what;
    EXPECT_EQ(b.z, c.expected.z) << c.what;
  }
}

TEST(CrossVector, VectorWithItselfIsZero) {
  ztVector3D v = {1, 2, 3};
  ztCrossVector(&v, &v);
  EXPECT_EQ(v.x, 0.0f);
  EXPECT_EQ(v.y, 0.0f);
  EXPECT_EQ(v.z, 0.0f);
}

TEST(AddVector, AddsIntoBAndReturnsIt) {
  const ztVector3D a = {1, 2, 3};
  ztVector3D b = {10, 20, 30};
  EXPECT_EQ(ztAddVector(&a, &b), &b);
  EXPECT_EQ(b.x, 11.0f);
  EXPECT_EQ(b.y, 22.0f);
  EXPECT_EQ(b.z, 33.0f);
  // With a null first vector b keeps its 11 and is still returned; a null b returns null.
  EXPECT_EQ(ztAddVector(nullptr, &b), &b);
  EXPECT_EQ(b.x, 11.0f);
  EXPECT_EQ(ztAddVector(&a, nullptr), nullptr);
}

TEST(VectorOperations, NullArgumentsDoNothing) {
  ztVector3D v = {1, 2, 3};
  ztScalarVector(nullptr, 2);
  ztNormalizeVector(nullptr);
  ztCrossVector(nullptr, &v);
  ztCrossVector(&v, nullptr);
  EXPECT_EQ(ztVectorLength(nullptr), 0.0);
  EXPECT_EQ(v.x, 1.0f);
}
