// matrix.cpp - 3x3 and 4x4 matrices in OpenGL's column-major order: identities, products,
// rotation matrices from Euler angles in degrees, the general 4x4 inverse and the products
// of a matrix with a vector. Sums are carried in double; every stored element is a float.
#include "math/math.h"

#include <cmath>

namespace {

// ---- Layout -------------------------------------------------------------------------------

constexpr int kDim3 = 3;    // rows and columns of a 3x3
constexpr int kDim4 = 4;    // rows and columns of a 4x4
constexpr int kCount3 = 9;  // elements of a 3x3
constexpr int kCount4 = 16; // elements of a 4x4

// Index of element (row, column) in a column-major 3x3.
constexpr int At3(int row, int column) { return kDim3 * column + row; }
// Index of element (row, column) in a column-major 4x4.
constexpr int At4(int row, int column) { return kDim4 * column + row; }

// ---- Rotation helpers ---------------------------------------------------------------------

// Sine and cosine of an angle in degrees, converted with the single-precision factor.
struct SinCos {
  float s;  // sine
  float c;  // cosine
};

// Sine and cosine of an angle given in degrees.
SinCos SinCosDegrees(float degrees) {
  double radians = static_cast<double>(degrees) * static_cast<double>(orvex::kDegreesToRadians);
  return {static_cast<float>(std::sin(radians)), static_cast<float>(std::cos(radians))};
}

// Elementary rotation about one axis: the two other axes (first, second) in cyclic order.
struct AxisPlane {
  int first;   // axis turned towards second by a positive angle
  int second;  // axis that first turns into
};

constexpr AxisPlane kPlaneX = {1, 2};  // about X: Y towards Z
constexpr AxisPlane kPlaneY = {2, 0};  // about Y: Z towards X
constexpr AxisPlane kPlaneZ = {0, 1};  // about Z: X towards Y

// Writes the rotation about one axis into a 3x3 identity.
void SetRotation3(ztMatrix3D* t, AxisPlane p, SinCos a) {
  t->m[At3(p.first, p.first)] = a.c;
  t->m[At3(p.second, p.first)] = a.s;
  t->m[At3(p.first, p.second)] = -a.s;
  t->m[At3(p.second, p.second)] = a.c;
}

// Writes the rotation about one axis into a 4x4 identity.
void SetRotation4(ztMatrix4D* t, AxisPlane p, SinCos a) {
  t->m[At4(p.first, p.first)] = a.c;
  t->m[At4(p.second, p.first)] = a.s;
  t->m[At4(p.first, p.second)] = -a.s;
  t->m[At4(p.second, p.second)] = a.c;
}

// ---- Inverse helpers ----------------------------------------------------------------------

// Determinant p*s - q*r of a 2x2.
double Det2(double p, double q, double r, double s) { return p * s - q * r; }

// Cofactor of element (row, column) of a 4x4: the signed determinant of its 3x3 minor,
// expanded along the minor's first row.
double Cofactor4(const double a[kDim4][kDim4], int row, int column) {
  int rows[kDim3];
  int columns[kDim3];
  for (int i = 0, n = 0; i < kDim4; ++i)
    if (i != row) rows[n++] = i;
  for (int i = 0, n = 0; i < kDim4; ++i)
    if (i != column) columns[n++] = i;
  auto e = [&](int r, int c) { return a[rows[r]][columns[c]]; };
  double det = e(0, 0) * Det2(e(1, 1), e(1, 2), e(2, 1), e(2, 2)) -
               e(0, 1) * Det2(e(1, 0), e(1, 2), e(2, 0), e(2, 2)) +
               e(0, 2) * Det2(e(1, 0), e(1, 1), e(2, 0), e(2, 1));
  return ((row + column) % 2 == 0) ? det : -det;
}

}  // namespace

// ---- Internal operations --------------------------------------------------------------------

// Sets out to the 3x3 identity.
void ztIdentityMatrix3D(ztMatrix3D* out) {
  if (!out) return;
  for (float& e : out->m) e = 0.0f;
  for (int i = 0; i < kDim3; ++i) out->m[At3(i, i)] = 1.0f;
}

// Sets out to the 4x4 identity.
void ztIdentityMatrix4D(ztMatrix4D* out) {
  if (!out) return;
  for (float& e : out->m) e = 0.0f;
  for (int i = 0; i < kDim4; ++i) out->m[At4(i, i)] = 1.0f;
}

// m := r * m; both are copied first, so r may be m itself.
void ztPreMultMatrix3D(const ztMatrix3D* r, ztMatrix3D* m) {
  if (!r || !m) return;
  const ztMatrix3D a = *r;
  const ztMatrix3D b = *m;
  for (int column = 0; column < kDim3; ++column) {
    for (int row = 0; row < kDim3; ++row) {
      double sum = 0.0;
      for (int k = 0; k < kDim3; ++k)
        sum += static_cast<double>(a.m[At3(row, k)]) * static_cast<double>(b.m[At3(k, column)]);
      m->m[At3(row, column)] = static_cast<float>(sum);
    }
  }
}

// m := r * m; both are copied first, so r may be m itself.
void ztPreMultMatrix4D(const ztMatrix4D* r, ztMatrix4D* m) {
  if (!r || !m) return;
  const ztMatrix4D a = *r;
  const ztMatrix4D b = *m;
  for (int column = 0; column < kDim4; ++column) {
    for (int row = 0; row < kDim4; ++row) {
      double sum = 0.0;
      for (int k = 0; k < kDim4; ++k)
        sum += static_cast<double>(a.m[At4(row, k)]) * static_cast<double>(b.m[At4(k, column)]);
      m->m[At4(row, column)] = static_cast<float>(sum);
    }
  }
}

// v := m * v for a homogeneous vector.
void ztApplyMatrix4DToVector4D(const ztMatrix4D* m, ztVector4D* v) {
  if (!m || !v) return;
  const double in[kDim4] = {v->x, v->y, v->z, v->w};
  double out[kDim4];
  for (int row = 0; row < kDim4; ++row) {
    double sum = 0.0;
    for (int c = 0; c < kDim4; ++c) sum += static_cast<double>(m->m[At4(row, c)]) * in[c];
    out[row] = sum;
  }
  v->x = static_cast<float>(out[0]);
  v->y = static_cast<float>(out[1]);
  v->z = static_cast<float>(out[2]);
  v->w = static_cast<float>(out[3]);
}

// v := m * v.
void ztVectorApplyMatrix3D(ztVector3D* v, const ztMatrix3D* m) {
  if (!m || !v) return;
  const double in[kDim3] = {v->x, v->y, v->z};
  double out[kDim3];
  for (int row = 0; row < kDim3; ++row) {
    double sum = 0.0;
    for (int c = 0; c < kDim3; ++c) sum += static_cast<double>(m->m[At3(row, c)]) * in[c];
    out[row] = sum;
  }
  v->x = static_cast<float>(out[0]);
  v->y = static_cast<float>(out[1]);
  v->z = static_cast<float>(out[2]);
}

// ---- Exported operations --------------------------------------------------------------------

// Writes Rz(az) * Ry(ay) * Rx(ax): a vector turns about X first, then Y, then Z.
ZT_API void ztCreateRotationMatrix(ztMatrix3D* out, float ax, float ay, float az) {
  if (!out) return;
  ztIdentityMatrix3D(out);
  const SinCos x = SinCosDegrees(ax), y = SinCosDegrees(ay), z = SinCosDegrees(az);
  ztMatrix3D t;
  ztIdentityMatrix3D(&t);
  SetRotation3(&t, kPlaneX, x);
  ztPreMultMatrix3D(&t, out);
  ztIdentityMatrix3D(&t);
  SetRotation3(&t, kPlaneY, y);
  ztPreMultMatrix3D(&t, out);
  ztIdentityMatrix3D(&t);
  SetRotation3(&t, kPlaneZ, z);
  ztPreMultMatrix3D(&t, out);
}

// Writes the same rotation as ztCreateRotationMatrix into a 4x4 with zero translation.
ZT_API void ztCreateRotationMatrix4D(ztMatrix4D* out, float ax, float ay, float az) {
  if (!out) return;
  ztIdentityMatrix4D(out);
  const SinCos x = SinCosDegrees(ax), y = SinCosDegrees(ay), z = SinCosDegrees(az);
  ztMatrix4D t;
  ztIdentityMatrix4D(&t);
  SetRotation4(&t, kPlaneX, x);
  ztPreMultMatrix4D(&t, out);
  ztIdentityMatrix4D(&t);
  SetRotation4(&t, kPlaneY, y);
  ztPreMultMatrix4D(&t, out);
  ztIdentityMatrix4D(&t);
  SetRotation4(&t, kPlaneZ, z);
  ztPreMultMatrix4D(&t, out);
}

// Replaces m by its inverse (adjugate over determinant). A singular matrix, or one whose
// determinant has no finite reciprocal, is left as it is rather than filled with inf/NaN.
ZT_API void ztInvertMatrix4D(ztMatrix4D* m) {
  if (!m) return;
  double a[kDim4][kDim4];
  for (int row = 0; row < kDim4; ++row)
    for (int column = 0; column < kDim4; ++column) a[row][column] = m->m[At4(row, column)];

  double cofactor[kDim4][kDim4];
  for (int row = 0; row < kDim4; ++row)
    for (int column = 0; column < kDim4; ++column) cofactor[row][column] = Cofactor4(a, row, column);

  double det = 0.0;
  for (int row = 0; row < kDim4; ++row) det += a[row][0] * cofactor[row][0];
  if (det == 0.0 || !std::isfinite(det)) return;
  const double reciprocal = 1.0 / det;
  if (!std::isfinite(reciprocal)) return;

  float result[kCount4];
  for (int row = 0; row < kDim4; ++row)
    for (int column = 0; column < kDim4; ++column)
      result[At4(row, column)] = static_cast<float>(cofactor[column][row] * reciprocal);
  for (int i = 0; i < kCount4; ++i) m->m[i] = result[i];
}

// v := m * v.
ZT_API void ztApplyMatrix3DToVector3D(const ztMatrix3D* m, ztVector3D* v) { ztVectorApplyMatrix3D(v, m); }

// Applies m to v taken as (unit direction, length), or as (0, 0, 0, 1) for a zero vector,
// and writes back the result's x, y, z times its w.
ZT_API void ztApplyMatrix4DToVector3D(const ztMatrix4D* m, ztVector3D* v) {
  if (!m || !v) return;
  const double x = v->x, y = v->y, z = v->z;
  const double length = std::sqrt(x * x + y * y + z * z);
  ztVector4D h;
  if (length == 0.0) {
    h = {v->x, v->y, v->z, 1.0f};
  } else {
    h = {static_cast<float>(x / length), static_cast<float>(y / length), static_cast<float>(z / length),
         static_cast<float>(length)};
  }
  ztApplyMatrix4DToVector4D(m, &h);
  v->x = h.x * h.w;
  v->y = h.y * h.w;
  v->z = h.z * h.w;
}

static_assert(sizeof(ztMatrix3D) == kCount3 * sizeof(float));
static_assert(sizeof(ztMatrix4D) == kCount4 * sizeof(float));
