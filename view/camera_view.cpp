// camera_view.cpp - what a camera does to OpenGL's matrices each frame: the projection for the
// current viewport's camera (perspective or orthographic, optionally behind a pick region)
// and the view placement by navigation mode. The perspective, look-at and pick matrices are
// built here in double precision from their standard definitions and loaded with
// glMultMatrixd, so that no single-precision helper library sits in between.
#include "view/view.h"

#include <GL/gl.h>

#include <cmath>

namespace {

// Half a degree in radians, as the perspective takes it: the single-precision pi over 360.
constexpr double kHalfDegreeToRadian = 0.008726646502812704;
static_assert(kHalfDegreeToRadian == static_cast<double>(3.14159265358979f) / 360.0);

constexpr int kSide = 4;  // rows and columns of a 4x4 matrix

// Column-major index of row r, column c.
constexpr int At(int r, int c) { return c * kSide + r; }

// All sixteen elements zero.
void Clear(double m[orvex::kMatrixElements]) {
  for (int i = 0; i < orvex::kMatrixElements; ++i) m[i] = 0.0;
}

// A vector in double precision.
struct Vec {
  double x, y, z;
};

// The vector of a record's three floats.
Vec ToVec(const ztVector3D& v) { return {v.x, v.y, v.z}; }

// a x b.
Vec Cross(const Vec& a, const Vec& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// a . b.
double Dot(const Vec& a, const Vec& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// v / |v|; a zero-length vector is left as it is.
Vec Normalised(const Vec& v) {
  const double length = std::sqrt(Dot(v, v));
  if (length == 0.0) return v;
  return {v.x / length, v.y / length, v.z / length};
}

// True when every element is a finite number.
bool AllFinite(const double m[orvex::kMatrixElements]) {
  for (int i = 0; i < orvex::kMatrixElements; ++i) {
    if (!std::isfinite(m[i])) return false;
  }
  return true;
}

// The current viewport of the current engine instance, or null.
const ztViewPortD* CurrentViewPort() {
  if (orvex::CurrentController() == nullptr) return nullptr;
  ztEngineD* engine = orvex::CurrentEngine();
  return engine == nullptr ? nullptr : engine->viewports.current;
}

// Multiplies the camera's perspective for the viewport onto the current matrix.
void MultPerspective(const ztCameraD* camera, const ztViewPortD* vp) {
  double m[orvex::kMatrixElements];
  if (!orvex::PerspectiveMatrix(camera->fieldOfView, orvex::ViewPortAspect(vp), camera->nearDistance,
                                camera->farDistance, m)) {
    return;
  }
  glMultMatrixd(m);
}

// Multiplies the camera's orthographic box onto the current matrix. A box with a zero (or
// non-finite) extent has no matrix; GL would refuse it with an error, so it is not sent.
void MultOrthographic(const ztCameraD* camera) {
  const ztVector3D& h = camera->orthographicExtent;
  const float extents[] = {h.x, h.y, h.z};
  for (float e : extents) {
    if (e == 0.0f || !std::isfinite(e)) return;
  }
  glOrtho(-h.x, h.x, -h.y, h.y, -h.z, h.z);
}

// The standard look-at of the camera's real eye, target and up, multiplied on.
void MultLookAt(const ztCameraD* camera) {
  double m[orvex::kMatrixElements];
  orvex::LookAtMatrix(camera->realEye, camera->realTarget, camera->realUp, m);
  glMultMatrixd(m);
}

// The camera's accumulated rotation matrix, multiplied on.
void MultRotationMatrix(const ztCameraD* camera) {
  double m[orvex::kMatrixElements];
  for (int i = 0; i < orvex::kMatrixElements; ++i) m[i] = camera->rotationMatrix.m[i];
  glMultMatrixd(m);
}

// Translation by the navigation translation t, issued before the look-at (eye coordinates).
void TranslateByNavigation(const ztCameraD* camera) {
  const ztVector3D& t = camera->navigation.translation;
  glTranslated(t.x, t.y, t.z);
}

// Translation by the real target, or by minus it.
void TranslateByRealTarget(const ztCameraD* camera, double sign) {
  const ztVector3D& c = camera->realTarget;
  glTranslated(sign * c.x, sign * c.y, sign * c.z);
}

}  // namespace

namespace orvex {

// f = cot(fov / 2): diag(f / aspect, f, (far + near) / (near - far)), 2 far near / (near - far), -1.
bool PerspectiveMatrix(double fovDegrees, double aspect, double zNear, double zFar, double out[kMatrixElements]) {
  const double angle = fovDegrees * kHalfDegreeToRadian;
  const double sine = std::sin(angle);
  const double depth = zNear - zFar;
  if (sine == 0.0 || depth == 0.0 || aspect == 0.0) return false;
  const double f = std::cos(angle) / sine;  // cotangent of half the field of view
  double m[kMatrixElements];
  Clear(m);
  m[At(0, 0)] = f / aspect;
  m[At(1, 1)] = f;
  m[At(2, 2)] = (zFar + zNear) / depth;
  m[At(2, 3)] = 2.0 * zFar * zNear / depth;
  m[At(3, 2)] = -1.0;
  if (!AllFinite(m)) return false;
  for (int i = 0; i < kMatrixElements; ++i) out[i] = m[i];
  return true;
}

// Rows s, u, -f of the eye basis, then the translation by minus the eye.
void LookAtMatrix(const ztVector3D& eye, const ztVector3D& target, const ztVector3D& up,
                  double out[kMatrixElements]) {
  const Vec e = ToVec(eye);
  const Vec f = Normalised({target.x - e.x, target.y - e.y, target.z - e.z});
  const Vec upUnit = Normalised(ToVec(up));
  const Vec s = Normalised(Cross(f, upUnit));
  const Vec u = Cross(s, f);
  Clear(out);
  const Vec rows[3] = {s, u, {-f.x, -f.y, -f.z}};
  for (int r = 0; r < 3; ++r) {
    out[At(r, 0)] = rows[r].x;
    out[At(r, 1)] = rows[r].y;
    out[At(r, 2)] = rows[r].z;
    out[At(r, 3)] = -Dot(rows[r], e);  // the translation by minus the eye, folded in
  }
  out[At(3, 3)] = 1.0;
}

// Scales the pick region up to the whole viewport and moves its centre to the middle.
bool PickMatrix(double x, double y, double width, double height, const int viewport[4],
                double out[kMatrixElements]) {
  if (viewport == nullptr || !(width > 0.0) || !(height > 0.0) || viewport[2] <= 0 || viewport[3] <= 0) return false;
  Clear(out);
  out[At(0, 0)] = viewport[2] / width;
  out[At(1, 1)] = viewport[3] / height;
  out[At(2, 2)] = 1.0;
  out[At(0, 3)] = (viewport[2] - 2.0 * (x - viewport[0])) / width;
  out[At(1, 3)] = (viewport[3] - 2.0 * (y - viewport[1])) / height;
  out[At(3, 3)] = 1.0;
  return true;
}

// Width over height, or 1 for a viewport with no area.
double ViewPortAspect(const ztViewPortD* vp) {
  if (vp == nullptr || vp->width == 0 || vp->height == 0) return 1.0;
  return static_cast<double>(vp->width) / static_cast<double>(vp->height);
}

// Projection of the current viewport's camera, then an identity modelview.
void SetCameraProjection(const double* pickMatrix) {
  const ztViewPortD* vp = CurrentViewPort();
  if (vp == nullptr || vp->camera == nullptr) return;
  const ztCameraD* camera = vp->camera;
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  if (pickMatrix != nullptr) glMultMatrixd(pickMatrix);
  if (camera->perspective != 0) {
    MultPerspective(camera, vp);
  } else {
    MultOrthographic(camera);
  }
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
}

// The modelview operations of the camera's navigation mode.
void PlaceCameraView(const ztCameraD* camera) {
  if (camera == nullptr || CurrentController() == nullptr) return;
  const ztVector3D& r = camera->navigation.rotation;
  switch (camera->navigationMode) {
    case ZT_NAV_EYE_ROTATION:
    case ZT_NAV_FIXED:
      MultLookAt(camera);
      break;
    case ZT_NAV_EXAMINE:
      TranslateByNavigation(camera);
      MultLookAt(camera);
      TranslateByRealTarget(camera, 1.0);
      MultRotationMatrix(camera);
      TranslateByRealTarget(camera, -1.0);
      break;
    case ZT_NAV_ORBIT:
      TranslateByNavigation(camera);
      MultLookAt(camera);
      TranslateByRealTarget(camera, 1.0);
      glRotated(r.x, 1.0, 0.0, 0.0);
      glRotated(r.y, 0.0, 1.0, 0.0);
      TranslateByRealTarget(camera, -1.0);
      break;
    case ZT_NAV_WALK:
      TranslateByNavigation(camera);
      MultLookAt(camera);
      glRotated(r.x, 1.0, 0.0, 0.0);
      glRotated(r.y, 0.0, 1.0, 0.0);
      glRotated(r.z, 0.0, 0.0, 1.0);
      break;
    default:
      break;
  }
}

}  // namespace orvex
