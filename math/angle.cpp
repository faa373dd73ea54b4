// angle.cpp - angle measurements in degrees: the unsigned angle between two vectors and the
// signed angle of a vector about each coordinate axis. The arc cosine is taken in double and
// converted with the single-precision radians-to-degrees factor.
#include "math/math.h"

#include <algorithm>
#include <cmath>

namespace {

// Converts the double result of an arc cosine to degrees.
double Degrees(double radians) { return radians * orvex::kRadiansToDegrees; }

// Signed angle in the plane of two components: from the +p direction towards +q, negated
// when q is strictly negative. A zero projection has no direction and measures 0.
double PlaneAngle(float p, float q) {
  const double dp = p, dq = q;
  const double length = std::sqrt(dp * dp + dq * dq);
  if (length == 0.0) return 0.0;
  const double angle = Degrees(std::acos(std::clamp(dp / length, -1.0, 1.0)));
  return q < 0.0f ? -angle : angle;
}

}  // namespace

// Unsigned angle between a and b in degrees; exactly 0 or 180 for (nearly) parallel vectors.
ZT_API double ztVectorAngulus(const ztVector3D* a, const ztVector3D* b) {
  if (!a || !b) return 0.0;
  ztVector3D u = *a;
  ztVector3D w = *b;
  ztNormalizeVector(&u);
  ztNormalizeVector(&w);
  const float dot = static_cast<float>(static_cast<double>(u.x) * w.x + static_cast<double>(u.y) * w.y +
                                       static_cast<double>(u.z) * w.z);
  if (dot < -orvex::kParallelDot) return 180.0;
  if (dot > orvex::kParallelDot) return 0.0;
  return Degrees(std::acos(static_cast<double>(dot)));
}

// Signed angle of v about X: from +Y towards +Z, negative when z < 0.
ZT_API double ztGetIAngulus(const ztVector3D* v) { return v ? PlaneAngle(v->y, v->z) : 0.0; }

// Signed angle of v about Y: from +Z towards +X, negative when x < 0.
ZT_API double ztGetJAngulus(const ztVector3D* v) { return v ? PlaneAngle(v->z, v->x) : 0.0; }

// Signed angle of v about Z: from +X towards +Y, negative when y < 0.
ZT_API double ztGetKAngulus(const ztVector3D* v) { return v ? PlaneAngle(v->x, v->y) : 0.0; }
