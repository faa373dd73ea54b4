// The angle between two vectors and the signed angles about the coordinate axes.
#include "math/math.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Checks the angle between two vectors and the signed angle of one vector about X, Y or Z, all in
// degrees. The pair function is tested in bands: exact 0 or 180 close to parallel or opposite, the
// arc cosine elsewhere. The axis functions share one signature, so a single table of function
// pointers drives them.
constexpr double kTolDegrees = 1e-4;

// A unit vector in the XY plane at the given angle (degrees) from +X.
ztVector3D InPlane(double degrees) {
  const double r = degrees * M_PI / 180.0;
  return {static_cast<float>(std::cos(r)), static_cast<float>(std::sin(r)), 0.0f};
}

}  // namespace

TEST(VectorAngulus, ParallelVectorsGiveExactlyZeroOr180) {
  struct Case {
    ztVector3D a, b;
    double expected;
    const char* what;
  };
  // The threshold lies between 0.05 and 0.1 degrees: 0.05 must snap to 0 here, while 0.1 in the
  // next test must keep its own value.
  const Case cases[] = {
      {{1, 2, 3}, {1, 2, 3}, 0.0, "equal"},
      {{1, 2, 3}, {2, 4, 6}, 0.0, "same direction, other length"},
      {{1, 2, 3}, {-1, -2, -3}, 180.0, "opposite"},
      {{1, 0, 0}, InPlane(0.05), 0.0, "inside the parallel threshold"},
      {{1, 0, 0}, InPlane(179.95), 180.0, "inside the opposite threshold"},
  };
  for (const Case& c : cases) EXPECT_EQ(ztVectorAngulus(&c.a, &c.b), c.expected) << c.what;
}

TEST(VectorAngulus, OtherPairsGiveTheArcCosineInDegrees) {
  struct Case {
    ztVector3D a, b;
    double expected;
    double tolerance;
    const char* what;
  };
  // A zero vector must give acos(0), 90 degrees, and not NaN. Near 0 and 180 the arc cosine
  // magnifies rounding: at 0.1 degrees a cosine error of 6e-8 moves the result by about 0.002
  // degrees, hence the wider 0.01.
  const Case cases[] = {
      {{1, 0, 0}, {0, 1, 0}, 90.0, kTolDegrees, "right angle"},
      {{0, 0, 0}, {1, 2, 3}, 90.0, kTolDegrees, "zero vector first"},
      {{1, 2, 3}, {0, 0, 0}, 90.0, kTolDegrees, "zero vector second"},
      {{0, 0, 0}, {0, 0, 0}, 90.0, kTolDegrees, "both zero"},
      {{2, 0, 0}, InPlane(60), 60.0, kTolDegrees, "sixty degrees"},
      {{1, 0, 0}, InPlane(0.1), 0.1, 0.01, "just outside the parallel threshold"},
      {{1, 0, 0}, InPlane(179.9), 179.9, 0.01, "just outside the opposite threshold"},
  };
  for (const Case& c : cases) EXPECT_NEAR(ztVectorAngulus(&c.a, &c.b), c.expected, c.tolerance) << c.what;
}

TEST(VectorAngulus, ConvertsWithTheSinglePrecisionFactor) {
  const ztVector3D x = {1, 0, 0}, y = {0, 1, 0};
  // The factor is 180/pi rounded to a float, so a right angle comes out as about 90.000001. The
  // comparison allows only 4 units in the last place, so the double-precision factor would fail.
  EXPECT_DOUBLE_EQ(ztVectorAngulus(&x, &y), std::acos(0.0) * 57.295780181884766);
  EXPECT_DOUBLE_EQ(ztGetKAngulus(&y), std::acos(0.0) * 57.295780181884766);
}

TEST(AxisAngulus, SignedAnglesAboutEachAxis) {
  using AngleFn = double (*)(const ztVector3D*);
  struct Case {
    AngleFn fn;
    ztVector3D v;
    double expected;
    const char* what;
  };
  const Case cases[] = {
      {ztGetKAngulus, {1, 0, 0}, 0.0, "K along +X"},
      {ztGetKAngulus, {0, -1, 0}, -90.0, "K along -Y"},
      {ztGetKAngulus, {-1, 0, 0}, 180.0, "K along -X"},
      {ztGetKAngulus, {-1, -0.0f, 0}, 180.0, "K: negative zero is not negative"},
      {ztGetKAngulus, {1, 1, 0}, 45.0, "K first quadrant"},
      {ztGetKAngulus, {1, -1, 7}, -45.0, "K ignores z"},
      {ztGetIAngulus, {0, 0, 1}, 90.0, "I along +Z"},
      {ztGetIAngulus, {5, 0, -1}, -90.0, "I along -Z, ignores x"},
      {ztGetIAngulus, {0, -1, 0}, 180.0, "I along -Y"},
      {ztGetJAngulus, {1, 0, 0}, 90.0, "J along +X"},
      {ztGetJAngulus, {-1, 3, 0}, -90.0, "J along -X, ignores y"},
      {ztGetJAngulus, {0, 0, -1}, 180.0, "J along -Z"},
      {ztGetJAngulus, {-1, 0, -1}, -135.0, "J third quadrant"},
  };
  for (const Case& c : cases) EXPECT_NEAR(c.fn(&c.v), c.expected, kTolDegrees) << c.what;
}

TEST(AxisAngulus, ZeroProjectionOrNullMeasuresZero) {
  const ztVector3D alongX = {3, 0, 0}, alongY = {0, 3, 0}, alongZ = {0, 0, 3}, zero = {0, 0, 0};
  EXPECT_EQ(ztGetIAngulus(&alongX), 0.0);
  EXPECT_EQ(ztGetJAngulus(&alongY), 0.0);
  EXPECT_EQ(ztGetKAngulus(&alongZ), 0.0);
  EXPECT_EQ(ztGetKAngulus(&zero), 0.0);
  EXPECT_EQ(ztGetIAngulus(nullptr), 0.0);
  EXPECT_EQ(ztGetJAngulus(nullptr), 0.0);
  EXPECT_EQ(ztGetKAngulus(nullptr), 0.0);
  // A null argument measures 0, unlike a zero vector, which measures 90.
  EXPECT_EQ(ztVectorAngulus(nullptr, &alongX), 0.0);
  EXPECT_EQ(ztVectorAngulus(&alongX, nullptr), 0.0);
}
