// vector.cpp - 3-component vector operations: scaling, length, normalisation, sum and cross
// product. Lengths are computed in double; every stored component is a float.
#include "math/math.h"

#include <cmath>

// ---- Internal operations --------------------------------------------------------------------

// b := a x b; both are copied first, so a may be b itself.
void ztCrossVector(const ztVector3D* a, ztVector3D* b) {
  if (!a || !b) return;
  const ztVector3D p = *a;
  const ztVector3D q = *b;
  b->x = static_cast<float>(static_cast<double>(p.y) * q.z - static_cast<double>(p.z) * q.y);
  b->y = static_cast<float>(static_cast<double>(p.z) * q.x - static_cast<double>(p.x) * q.z);
  b->z = static_cast<float>(static_cast<double>(p.x) * q.y - static_cast<double>(p.y) * q.x);
}

// b := a + b; returns b (unchanged when a is null).
ztVector3D* ztAddVector(const ztVector3D* a, ztVector3D* b) {
  if (!a || !b) return b;
  b->x += a->x;
  b->y += a->y;
  b->z += a->z;
  return b;
}

// ---- Exported operations --------------------------------------------------------------------

// v := s * v.
ZT_API void ztScalarVector(ztVector3D* v, float s) {
  if (!v) return;
  v->x *= s;
  v->y *= s;
  v->z *= s;
}

// Returns sqrt(x*x + y*y + z*z); 0 for a null vector.
ZT_API double ztVectorLength(const ztVector3D* v) {
  if (!v) return 0.0;
  const double x = v->x, y = v->y, z = v->z;
  return std::sqrt(x * x + y * y + z * z);
}

// v := v / length(v); a zero-length vector is left unchanged.
ZT_API void ztNormalizeVector(ztVector3D* v) {
  const double length = ztVectorLength(v);
  if (length == 0.0) return;
  v->x = static_cast<float>(v->x / length);
  v->y = static_cast<float>(v->y / length);
  v->z = static_cast<float>(v->z / length);
}
