// What a camera does to OpenGL's matrices: the projection for the current viewport's camera
// (perspective, orthographic, behind a pick region, degenerate viewports and cameras) and the
// view placement of each navigation mode, read back from the context and compared with
// matrices the test builds itself from the definitions; one picture checks the handedness of
// the whole chain.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <array>
#include <cmath>
#include <numbers>
#include <string>

#include "core/core.h"
#include "support/gl_fixture.h"
#include "view/view.h"

namespace {

using orvex::test::GLTest;

// ---- The test's own matrix arithmetic (column-major, double) ----------------------------------

using Mat = std::array<double, 16>;
using Vec = std::array<double, 3>;

double& At(Mat& m, int r, int c) { return m[c * 4 + r]; }
double At(const Mat& m, int r, int c) { return m[c * 4 + r]; }

Mat Identity() {
  Mat m{};
  for (int i = 0; i < 4; ++i) At(m, i, i) = 1.0;
  return m;
}

Mat operator*(const Mat& a, const Mat& b) {
  Mat m{};
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      for (int k = 0; k < 4; ++k) At(m, r, c) += At(a, r, k) * At(b, k, c);
  return m;
}

Mat Translate(double x, double y, double z) {
  Mat m = Identity();
  At(m, 0, 3) = x;
  At(m, 1, 3) = y;
  At(m, 2, 3) = z;
  return m;
}

// Rotation by degrees about a unit axis, right-handed.
Mat Rotate(double degrees, double x, double y, double z) {
  const double a = degrees * std::numbers::pi / 180.0, c = std::cos(a), s = std::sin(a), t = 1.0 - c;
  Mat m = Identity();
  At(m, 0, 0) = t * x * x + c;
  At(m, 0, 1) = t * x * y - s * z;
  At(m, 0, 2) = t * x * z + s * y;
  At(m, 1, 0) = t * x * y + s * z;
  At(m, 1, 1) = t * y * y + c;
  At(m, 1, 2) = t * y * z - s * x;
  At(m, 2, 0) = t * x * z - s * y;
  At(m, 2, 1) = t * y * z + s * x;
  At(m, 2, 2) = t * z * z + c;
  return m;
}

Vec Apply(const Mat& m, const Vec& p) {
  Vec out{};
  for (int r = 0; r < 3; ++r) out[r] = At(m, r, 0) * p[0] + At(m, r, 1) * p[1] + At(m, r, 2) * p[2] + At(m, r, 3);
  return out;
}

Vec Direction(const Mat& m, const Vec& v) {
  Vec out{};
  for (int r = 0; r < 3; ++r) out[r] = At(m, r, 0) * v[0] + At(m, r, 1) * v[1] + At(m, r, 2) * v[2];
  return out;
}

Vec Of(const ztVector3D& v) { return {v.x, v.y, v.z}; }
Vec Sub(const Vec& a, const Vec& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
Vec Add(const Vec& a, const Vec& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
double Length(const Vec& v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }
Vec Unit(const Vec& v) {
  const double l = Length(v);
  return l == 0.0 ? v : Vec{v[0] / l, v[1] / l, v[2] / l};
}
Vec Cross(const Vec& a, const Vec& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

// The look-at of eye, target and up: the rigid motion taking the eye to the origin, the view
// direction to -z and the up vector into the upper half of the y-z plane.
Mat LookAt(const Vec& eye, const Vec& target, const Vec& up) {
  const Vec f = Unit(Sub(target, eye));
  const Vec s = Unit(Cross(f, Unit(up)));
  const Vec u = Cross(s, f);
  Mat m = Identity();
  for (int c = 0; c < 3; ++c) {
    At(m, 0, c) = s[c];
    At(m, 1, c) = u[c];
    At(m, 2, c) = -f[c];
  }
  return m * Translate(-eye[0], -eye[1], -eye[2]);
}

// The frustum matrix of (left, right, bottom, top, near, far).
Mat Frustum(double l, double r, double b, double t, double n, double f) {
  Mat m{};
  At(m, 0, 0) = 2 * n / (r - l);
  At(m, 0, 2) = (r + l) / (r - l);
  At(m, 1, 1) = 2 * n / (t - b);
  At(m, 1, 2) = (t + b) / (t - b);
  At(m, 2, 2) = -(f + n) / (f - n);
  At(m, 2, 3) = -2 * f * n / (f - n);
  At(m, 3, 2) = -1;
  return m;
}

// Half a degree in radians as the camera takes it: the single-precision pi over 360.
constexpr double kHalfDegree = static_cast<double>(std::numbers::pi_v<float>) / 360.0;

// A perspective as a symmetric frustum: ymax = near tan(fov / 2).
Mat Perspective(double fov, double aspect, double n, double f) {
  const double ymax = n * std::tan(fov * kHalfDegree);
  return Frustum(-ymax * aspect, ymax * aspect, -ymax, ymax, n, f);
}

Mat Ortho(double hx, double hy, double hz) {
  Mat m = Identity();
  At(m, 0, 0) = 1 / hx;
  At(m, 1, 1) = 1 / hy;
  At(m, 2, 2) = -1 / hz;
  return m;
}

Mat FromArray(const double* a) {
  Mat m{};
  for (int i = 0; i < 16; ++i) m[i] = a[i];
  return m;
}

Mat ReadMatrix(GLenum which) {
  Mat m{};
  glGetDoublev(which, m.data());
  return m;
}

// Element-wise comparison, relative to the matrix's largest element (matrices are kept in
// single precision by the GL).
::testing::AssertionResult Near(const Mat& actual, const Mat& expected, double relative) {
  double scale = 1.0;
  for (double e : expected) scale = std::fmax(scale, std::fabs(e));
  for (int i = 0; i < 16; ++i) {
    if (!(std::fabs(actual[i] - expected[i]) <= relative * scale)) {
      return ::testing::AssertionFailure() << "element " << i << ": " << actual[i] << " expected " << expected[i];
    }
  }
  return ::testing::AssertionSuccess();
}

constexpr double kGLTolerance = 1e-6;      // single-precision storage in the GL
constexpr double kDoubleTolerance = 1e-13; // the library's own double-precision matrices

// A camera shown by the current viewport of the engine instance.
class CameraView : public GLTest {
 protected:
  void SetUp() override {
    GLTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_NE(engine_, nullptr);
    camera_ = static_cast<ztCameraD*>(ztNew(ZT_TYPE_CAMERA));
    vp_ = static_cast<ztViewPortD*>(ztNew(ZT_TYPE_VIEWPORT));
    ASSERT_NE(camera_, nullptr);
    ASSERT_NE(vp_, nullptr);
    vp_->camera = camera_;
    vp_->width = width_;
    vp_->height = height_;
    engine_->viewports.current = vp_;
  }
  void TearDown() override {
    if (engine_ != nullptr) engine_->viewports.current = nullptr;
    ztDelete(ZT_TYPE_VIEWPORT, vp_);
    ztDelete(ZT_TYPE_CAMERA, camera_);
    GLTest::TearDown();
  }

  // Loads a recognisable matrix into both stacks and leaves the texture mode selected.
  void LoadSentinels() {
    Mat s = Translate(3, 4, 5);
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixd(s.data());
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixd(s.data());
    glMatrixMode(GL_TEXTURE);
  }

  // True when both stacks still hold the sentinels and the texture mode is selected.
  void ExpectSentinelsKept() {
    EXPECT_TRUE(Near(ReadMatrix(GL_PROJECTION_MATRIX), Translate(3, 4, 5), 0));
    EXPECT_TRUE(Near(ReadMatrix(GL_MODELVIEW_MATRIX), Translate(3, 4, 5), 0));
    EXPECT_EQ(GetInt(GL_MATRIX_MODE), GL_TEXTURE);
    glMatrixMode(GL_MODELVIEW);
  }

  // The view placement of the camera from an identity modelview.
  Mat PlacedView() {
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    orvex::PlaceCameraView(camera_);
    return ReadMatrix(GL_MODELVIEW_MATRIX);
  }

  ztCameraD* camera_ = nullptr;
  ztViewPortD* vp_ = nullptr;
};

// ---- Projection ---------------------------------------------------------------------------------

struct ProjectionCase {
  const char* name;
  int perspective;
  float fov, nearDistance, farDistance;
  int width, height;
  ztVector3D extent;
  Mat expected;
};

TEST_F(CameraView, ProjectionOfTheCurrentViewportsCamera) {
  const ProjectionCase cases[] = {
      {"fresh camera", 1, 90, 1, 1000000, 64, 64, {}, Perspective(90, 1, 1, 1000000)},
      {"wide viewport", 1, 60, 0.5f, 200, 640, 480, {}, Perspective(60, 640.0 / 480.0, 0.5, 200)},
      {"tall viewport", 1, 30, 10, 20, 100, 300, {}, Perspective(30, 100.0 / 300.0, 10, 20)},
      {"zero height: aspect 1", 1, 60, 1, 100, 64, 0, {}, Perspective(60, 1, 1, 100)},
      {"zero width: aspect 1", 1, 60, 1, 100, 0, 64, {}, Perspective(60, 1, 1, 100)},
      {"near equals far: nothing multiplied", 1, 60, 5, 5, 64, 64, {}, Identity()},
      {"no field of view: nothing multiplied", 1, 0, 1, 100, 64, 64, {}, Identity()},
      {"orthographic box", 0, 90, 1, 100, 64, 64, {10, 5, 100}, Ortho(10, 5, 100)},
      {"orthographic without depth", 0, 90, 1, 100, 64, 64, {10, 5, 0}, Identity()},
  };
  for (const ProjectionCase& c : cases) {
    SCOPED_TRACE(c.name);
    camera_->perspective = c.perspective;
    camera_->fieldOfView = c.fov;
    camera_->nearDistance = c.nearDistance;
    camera_->farDistance = c.farDistance;
    camera_->orthographicExtent = c.extent;
    vp_->width = c.width;
    vp_->height = c.height;
    LoadSentinels();
    orvex::SetCameraProjection(nullptr);
    EXPECT_TRUE(Near(ReadMatrix(GL_PROJECTION_MATRIX), c.expected, kGLTolerance));
    EXPECT_EQ(GetInt(GL_MATRIX_MODE), GL_MODELVIEW);
    EXPECT_TRUE(Near(ReadMatrix(GL_MODELVIEW_MATRIX), Identity(), 0));
    EXPECT_EQ(TakeGLError(), static_cast<GLenum>(GL_NO_ERROR));
  }
}

TEST_F(CameraView, PerspectiveIsComputedInDoublePrecision) {
  struct Case {
    double fov, aspect, n, f;
  } const cases[] = {{90, 1, 1, 1000000}, {47.5, 1.7, 0.01, 1e5}, {120, 0.25, 3, 7}};
  for (const Case& c : cases) {
    double m[orvex::kMatrixElements];
    ASSERT_TRUE(orvex::PerspectiveMatrix(c.fov, c.aspect, c.n, c.f, m));
    EXPECT_TRUE(Near(FromArray(m), Perspective(c.fov, c.aspect, c.n, c.f), kDoubleTolerance)) << c.fov;
  }
  double untouched[orvex::kMatrixElements] = {7};
  EXPECT_FALSE(orvex::PerspectiveMatrix(60, 0, 1, 10, untouched));
  EXPECT_FALSE(orvex::PerspectiveMatrix(NAN, 1, 1, 10, untouched));
  EXPECT_EQ(untouched[0], 7);
}

TEST_F(CameraView, PickRegionIsMultipliedBeforeTheCamera) {
  const int viewport[4] = {10, 20, 200, 100};
  double pick[orvex::kMatrixElements];
  ASSERT_TRUE(orvex::PickMatrix(60, 50, 4, 2, viewport, pick));
  // The region's edges, as normalised device coordinates of the viewport, go to -1 and 1.
  const auto ndc = [&](double x, double y) {
    return Vec{2 * (x - viewport[0]) / viewport[2] - 1, 2 * (y - viewport[1]) / viewport[3] - 1, 0};
  };
  const Vec low = Apply(FromArray(pick), ndc(58, 49)), high = Apply(FromArray(pick), ndc(62, 51));
  EXPECT_NEAR(low[0], -1, 1e-12);
  EXPECT_NEAR(low[1], -1, 1e-12);
  EXPECT_NEAR(high[0], 1, 1e-12);
  EXPECT_NEAR(high[1], 1, 1e-12);

  orvex::SetCameraProjection(pick);
  EXPECT_TRUE(Near(ReadMatrix(GL_PROJECTION_MATRIX), FromArray(pick) * Perspective(90, 1, 1, 1000000), kGLTolerance));

  const int empty[4] = {0, 0, 0, 100};
  EXPECT_FALSE(orvex::PickMatrix(1, 1, 4, 2, empty, pick));
  EXPECT_FALSE(orvex::PickMatrix(1, 1, 0, 2, viewport, pick));
}

TEST_F(CameraView, NoCameraNoViewportNoEngineSetNothing) {
  LoadSentinels();
  vp_->camera = nullptr;
  orvex::SetCameraProjection(nullptr);
  ExpectSentinelsKept();

  vp_->camera = camera_;
  LoadSentinels();
  engine_->viewports.current = nullptr;
  orvex::SetCameraProjection(nullptr);
  ExpectSentinelsKept();

  engine_->viewports.current = vp_;
  ztZentraControlerD* c = orvex::CurrentController();
  ASSERT_NE(c, nullptr);
  c->currentEngine = nullptr;
  LoadSentinels();
  orvex::SetCameraProjection(nullptr);
  ExpectSentinelsKept();
  c->currentEngine = engine_;

  LoadSentinels();
  glMatrixMode(GL_MODELVIEW);
  orvex::PlaceCameraView(nullptr);
  camera_->navigationMode = 9;  // no such mode
  orvex::PlaceCameraView(camera_);
  glMatrixMode(GL_TEXTURE);
  ExpectSentinelsKept();
  EXPECT_EQ(TakeGLError(), static_cast<GLenum>(GL_NO_ERROR));
}

// ---- View placement -------------------------------------------------------------------------

struct PlacementCase {
  const char* name;
  int mode;
  ztVector3D eye, target, up;
  ztVector3D t, r;  // navigation translation and rotation
};

// The real eye, target and up of a case: mode 0 turns the view direction and up by
// Rz Ry Rx about the eye and moves the eye by t; the other modes copy.
void RealOf(const PlacementCase& c, Vec& eye, Vec& target, Vec& up) {
  eye = Of(c.eye);
  target = Of(c.target);
  up = Of(c.up);
  if (c.mode != 0) return;
  const Mat rot = Rotate(c.r.z, 0, 0, 1) * Rotate(c.r.y, 0, 1, 0) * Rotate(c.r.x, 1, 0, 0);
  const Vec d = Direction(rot, Sub(target, eye));
  up = Direction(rot, up);
  eye = Add(eye, Of(c.t));
  target = Add(eye, d);
}

// A mode-1 rotation matrix the host might have accumulated.
Mat ExamineRotation() { return Rotate(30, 1, 0, 0) * Rotate(-40, 0, 1, 0); }

// The modelview that a case's view placement must leave.
Mat ExpectedView(const PlacementCase& c) {
  Vec eye, target, up;
  RealOf(c, eye, target, up);
  const Mat look = LookAt(eye, target, up);
  const Mat t = Translate(c.t.x, c.t.y, c.t.z);
  const Mat toTarget = Translate(target[0], target[1], target[2]);
  const Mat back = Translate(-target[0], -target[1], -target[2]);
  switch (c.mode) {
    case 1:
      return t * look * toTarget * ExamineRotation() * back;
    case 2:
      return t * look * toTarget * Rotate(c.r.x, 1, 0, 0) * Rotate(c.r.y, 0, 1, 0) * back;
    case 4:
      return t * look * Rotate(c.r.x, 1, 0, 0) * Rotate(c.r.y, 0, 1, 0) * Rotate(c.r.z, 0, 0, 1);
    default:
      return look;
  }
}

const PlacementCase kPlacements[] = {
    {"fixed, fresh camera", 3, {0, 0, 100}, {0, 0, 0}, {0, 1, 0}, {}, {}},
    {"fixed, oblique, z up", 3, {30, -40, 50}, {1, 2, 3}, {0, 0, 1}, {}, {}},
    {"fixed, up not square to the view", 3, {0, 0, 10}, {0, 0, 0}, {0, 2, 2}, {}, {}},
    {"fixed ignores navigation", 3, {5, 5, 5}, {0, 0, 0}, {0, 1, 0}, {1, 2, 3}, {10, 20, 30}},
    {"eye rotation, quarter turn", 0, {0, 0, 100}, {0, 0, 0}, {0, 1, 0}, {5, 6, 7}, {0, 90, 0}},
    {"eye rotation, all axes", 0, {10, 20, 30}, {-5, 0, 2}, {0, 1, 0}, {-3, 4, 1}, {30, -20, 45}},
    {"examine", 1, {0, 0, 100}, {4, 5, 6}, {0, 1, 0}, {1, 2, 3}, {11, 22, 33}},
    {"orbit", 2, {20, 10, 80}, {4, 5, 6}, {0, 1, 0}, {-2, 1, 3}, {25, -60, 99}},
    {"walk", 4, {20, 10, 80}, {4, 5, 6}, {0, 1, 0}, {-2, 1, 3}, {10, 20, 30}},
};

TEST_F(CameraView, ViewPlacementOfEachNavigationMode) {
  for (const PlacementCase& c : kPlacements) {
    SCOPED_TRACE(c.name);
    ztResetCamera(camera_);
    camera_->navigationMode = c.mode;
    camera_->eye = c.eye;
    camera_->target = c.target;
    camera_->up = c.up;
    camera_->navigation.translation = c.t;
    camera_->navigation.rotation = c.r;
    const Mat rot = ExamineRotation();
    for (int i = 0; i < 16; ++i) camera_->rotationMatrix.m[i] = static_cast<float>(rot[i]);
    ztCameraV2R(camera_);

    Vec eye, target, up;
    RealOf(c, eye, target, up);
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(Of(camera_->realEye)[i], eye[i], 1e-4);
      EXPECT_NEAR(Of(camera_->realTarget)[i], target[i], 1e-4);
      EXPECT_NEAR(Of(camera_->realUp)[i], up[i], 1e-5);
    }
    const Mat view = PlacedView();
    EXPECT_TRUE(Near(view, ExpectedView(c), kGLTolerance));
    EXPECT_EQ(TakeGLError(), static_cast<GLenum>(GL_NO_ERROR));
  }
}

TEST_F(CameraView, LookAtIsARigidMotionOntoTheViewAxis) {
  for (const PlacementCase& c : kPlacements) {
    if (c.mode != 0 && c.mode != 3) continue;  // the modes that place the look-at alone
    SCOPED_TRACE(c.name);
    Vec eye, target, up;
    RealOf(c, eye, target, up);
    const auto f = [](const Vec& v) { return ztVector3D{float(v[0]), float(v[1]), float(v[2])}; };
    double m[orvex::kMatrixElements];
    orvex::LookAtMatrix(f(eye), f(target), f(up), m);
    const Mat look = FromArray(m);
    // Computed from the float inputs in double precision: exact to double rounding.
    const Vec e = Of(f(eye)), t = Of(f(target)), u = Of(f(up));
    const Vec atEye = Apply(look, e), atTarget = Apply(look, t), atUp = Direction(look, u);
    // A geometric property, checked loosely: optimised builds round the inputs differently.
    const double scale = Length(t) + Length(e);
    const double tolerance = 1e-6 * scale;
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(atEye[i], 0, tolerance);
    EXPECT_NEAR(atTarget[0], 0, tolerance);
    EXPECT_NEAR(atTarget[1], 0, tolerance);
    EXPECT_NEAR(atTarget[2], -Length(Sub(t, e)), tolerance);
    EXPECT_NEAR(atUp[0], 0, 1e-6 * Length(u));
    EXPECT_GT(atUp[1], 0);
    for (int a = 0; a < 3; ++a)
      for (int b = 0; b < 3; ++b) {
        double dot = 0;
        for (int k = 0; k < 3; ++k) dot += At(look, k, a) * At(look, k, b);
        EXPECT_NEAR(dot, a == b ? 1 : 0, 1e-14) << a << b;
      }
  }
}

TEST_F(CameraView, LookAtAlongTheUpVectorLeavesZeroAxesAndStaysFinite) {
  double m[orvex::kMatrixElements];
  orvex::LookAtMatrix({0, 0, 0}, {0, 5, 0}, {0, 1, 0}, m);  // view along up: no side axis
  for (double v : m) EXPECT_TRUE(std::isfinite(v));
  EXPECT_EQ(m[0], 0.0);
  orvex::LookAtMatrix({1, 1, 1}, {1, 1, 1}, {0, 0, 0}, m);  // no view direction, no up
  for (double v : m) EXPECT_TRUE(std::isfinite(v));
}

// ---- The whole chain in a picture ---------------------------------------------------------------

// Draws a red square of side 2 s centred on (x, y, z), facing the given axis (0 x, 1 y, 2 z).
void RedSquare(double x, double y, double z, int axis, double s) {
  glColor3ub(255, 0, 0);
  glBegin(GL_QUADS);
    for (int i = 0; i < 4; ++i) {
      const double a = (i == 0 || i == 3) ? -s : s, b = i < 2 ? -s : s;
      if (axis == 0) glVertex3d(x, y + a, z + b);
      if (axis == 2) glVertex3d(x + a, y + b, z);
    }
  glEnd();
}

TEST_F(CameraView, PictureShowsWhatTheCameraLooksAt) {
  struct Case {
    const char* name;
    int mode;
    ztVector3D r;
    double x, y, z;
    int axis;
    int px, py;  // where the square's centre must appear
  } const cases[] = {
      {"right of the target", 1, {}, 50, 0, 0, 2, 48, 32},
      {"above the target", 1, {}, 0, 50, 0, 2, 32, 48},
      {"eye turned a quarter to the left", 0, {0, 90, 0}, -50, 0, 100, 0, 32, 32},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ztResetCamera(camera_);
    camera_->navigationMode = c.mode;
    camera_->navigation.rotation = c.r;
    glViewport(0, 0, width_, height_);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_CULL_FACE);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    orvex::SetCameraProjection(nullptr);
    ztCameraV2R(camera_);
    orvex::PlaceCameraView(camera_);
    RedSquare(c.x, c.y, c.z, c.axis, 4);
    const auto hit = Pixel(c.px, c.py);
    EXPECT_EQ(hit[0], 255);
    EXPECT_EQ(hit[1], 0);
    const auto mirror = Pixel(width_ - c.px, height_ - c.py);
    if (c.px != 32 || c.py != 32) {
      EXPECT_EQ(mirror[0], 0) << "drawn on the wrong side";
    }
  }
}

}  // namespace
