// Steering a camera: rotation steps from mouse motion, translation steps and walk steps in each
// navigation mode with the limit flags, the walk guards, and the clamp of the navigation values
// into their limits; then what the frame loads as the modelview after each kind of step.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

#include "core/core.h"
#include "support/gl_fixture.h"
#include "support/leak_check.h"
#include "view/view.h"

namespace {

// Default slack per component, for results that pass through sines, cosines or a normalised
// direction. Checks whose values come out exactly in float pass a tolerance of 0 instead.
constexpr float kTolerance = 1e-4f;

// Rotation and translation limits of [-l, l] on every axis.
void SetSymmetricLimits(ztCameraD* c, float l) {
  // Limits are stored as minimum and maximum pairs, x, y, z in turn: even indices hold minima and
  // odd ones maxima. A negative l therefore puts each minimum above its maximum, which the clamp
  // test uses on purpose.
  for (int i = 0; i < 6; i += 2) {
    c->rotationLimits[i] = -l;
    c->rotationLimits[i + 1] = l;
    c->translationLimits[i] = -l;
    c->translationLimits[i + 1] = l;
  }
}

::testing::AssertionResult Near(const ztVector3D& v, const ztVector3D& expected, float tolerance = kTolerance) {
  // Each axis is compared on its own, not the distance. With tolerance 0 this is plain equality in
  // which 0 and -0 agree, and a NaN in any component fails because its comparison is false.
  if (std::fabs(v.x - expected.x) <= tolerance && std::fabs(v.y - expected.y) <= tolerance &&
      std::fabs(v.z - expected.z) <= tolerance) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "(" << v.x << ", " << v.y << ", " << v.z << ") expected (" << expected.x
                                       << ", " << expected.y << ", " << expected.z << ")";
}

// A fresh camera (eye (0, 0, 100) looking at the origin, y up), given back at the end.
class CameraNav : public orvex::test::LeakCheckedTest {
 protected:
  void SetUp() override {
    LeakCheckedTest::SetUp();
    // Made after the base SetUp and given back before the base TearDown, so the camera's whole
    // life lies inside the span the base fixture brackets.
    camera_ = static_cast<ztCameraD*>(ztNew(ZT_TYPE_CAMERA));
    ASSERT_NE(camera_, nullptr);
    // The snapshot must be taken before a test touches the camera, because Fresh copies it back
    // and several tests read their expected eye, target and matrix from it.
    fresh_ = *camera_;
  }
  void TearDown() override {
    ztDelete(ZT_TYPE_CAMERA, camera_);
    LeakCheckedTest::TearDown();
  }

  // Back to the state of a fresh camera, in the given mode.
  void Fresh(int mode) {
    *camera_ = fresh_;
    // Set after the copy, since the assignment overwrites the whole struct including the mode. For
    // the same reason a test sets flags, limits and angles only after calling Fresh.
    camera_->navigationMode = mode;
  }

  ztCameraD* camera_ = nullptr;
  // A plain member copy used as a source of values. Only camera_ is handed to ztDelete.
  ztCameraD fresh_{};
};

// ---- Modes that do nothing --------------------------------------------------------------------

TEST_F(CameraNav, FixedAndUnknownModesAndNullsChangeNothing) {
  const float d[3] = {1, 2, 3};
  // One list serves both halves of the test: first with a real camera in modes that ignore steps,
  // then with a null camera. The null step array is tried only in those modes.
  const std::function<void(ztCameraD*)> steps[] = {
      [](ztCameraD* c) { ztCameraMouse3DL(c, 5, 7); },
      [&](ztCameraD* c) { ztCameraTranslate(c, d); },
      [](ztCameraD* c) { ztCameraTranslate(c, nullptr); },
      [](ztCameraD* c) { ztCameraWalk(c, 10); },
      [](ztCameraD* c) { ztCameraWalk(c, -10); },
  };
  // The modes are the fixed one, the value just above walk and a negative one, so both ends of the
  // range are tried. Each runs with no flags and with the low eight bits set.
  for (int mode : {ZT_NAV_FIXED, ZT_NAV_WALK + 1, -1}) {
    for (unsigned flags : {0u, 0xFFu}) {
      SCOPED_TRACE(::testing::Message() << "mode " << mode << " flags " << flags);
      Fresh(mode);
      camera_->limitFlags = flags;
      // The limits are far wider than any step here. A step that took effect would stay inside
      // them and show up as a change, instead of being hidden by a refusal or a clamp.
      SetSymmetricLimits(camera_, 1000);
      camera_->walkLimits[0] = -1000;
      camera_->walkLimits[1] = 1000;
      const ztCameraD before = *camera_;
      for (const auto& step : steps) step(camera_);
      // Comparing the whole struct also covers fields this test does not name, such as the
      // accumulators and the rotation matrix.
      EXPECT_EQ(std::memcmp(&before, camera_, sizeof before), 0);
    }
  }
  // There is nothing to compare for a null camera; the test passes when these calls return.
  for (const auto& step : steps) step(nullptr);
  ztCameraApplyLimits(nullptr);
}

// ---- Rotation steps ---------------------------------------------------------------------------

struct MouseCase {
  const char* name;
  int mode;
  unsigned flags;
  // Pairs in the order rx, ry, rz, each minimum then maximum. An empty list means all zeros, which
  // matters only if the flag for that axis is set.
  float rotationLimits[6];
  float dx, dy;
  // How often the same step is repeated, so that a row can show accumulation and clamping after
  // each step.
  int calls;
  ztVector3D rotation;  // rx, ry, rz afterwards
};

// Mouse steps add to the angles and then clamp the flagged ones the mode turns. With dx 3, dy 4
// and two calls, eye rotation gives rx 4 then 8, and ry 3 then 6; under an rx limit of [-5, 5] the
// second step ends at 5. Orbit subtracts instead, and walk turns rz where the others turn ry. A
// flag for an angle the mode does not turn has no effect.
TEST_F(CameraNav, MouseStepsTurnTheNavigationAnglesWithinTheirLimits) {
  const MouseCase cases[] = {
      {"eye rotation: rx += dy, ry += dx", ZT_NAV_EYE_ROTATION, 0, {}, 3, 4, 2, {8, 6, 0}},
      {"eye rotation: rx clamped", ZT_NAV_EYE_ROTATION, ZT_LIMIT_RX, {-5, 5, 0, 0, 0, 0}, 3, 4, 2, {5, 6, 0}},
      {"eye rotation: ry clamped", ZT_NAV_EYE_ROTATION, ZT_LIMIT_RY, {0, 0, -2, 2, 0, 0}, 3, 4, 2, {8, 2, 0}},
      {"eye rotation: rz flag unused", ZT_NAV_EYE_ROTATION, ZT_LIMIT_RZ, {0, 0, 0, 0, 1, 1}, 3, 4, 1, {4, 3, 0}},
      {"eye rotation: minimum above maximum gives the minimum", ZT_NAV_EYE_ROTATION, ZT_LIMIT_RX,
       {5, -5, 0, 0, 0, 0}, 0, 1, 1, {5, 0, 0}},
      {"orbit: rx -= dy, ry -= dx", ZT_NAV_ORBIT, 0, {}, 3, 4, 2, {-8, -6, 0}},
      {"orbit: ten steps stop at the rx maximum", ZT_NAV_ORBIT, ZT_LIMIT_RX, {-10, 10, 0, 0, 0, 0}, 0, -5, 10,
       {10, 0, 0}},
      {"orbit: ry clamped", ZT_NAV_ORBIT, ZT_LIMIT_RY, {0, 0, -4, 4, 0, 0}, 3, 0, 2, {0, -4, 0}},
      {"orbit: both clamped", ZT_NAV_ORBIT, ZT_LIMIT_RX | ZT_LIMIT_RY, {-1, 1, -2, 2, 0, 0}, 3, 4, 1, {-1, -2, 0}},
      {"walk: rz += dx, rx -= dy", ZT_NAV_WALK, 0, {}, 3, 4, 2, {-8, 0, 6}},
      {"walk: rz clamped", ZT_NAV_WALK, ZT_LIMIT_RZ, {0, 0, 0, 0, 0, 5}, 3, 0, 2, {0, 0, 5}},
      {"walk: rx clamped", ZT_NAV_WALK, ZT_LIMIT_RX, {-3, 3, 0, 0, 0, 0}, 0, 4, 2, {-3, 0, 0}},
      {"walk: ry neither turned nor clamped", ZT_NAV_WALK, ZT_LIMIT_RY, {0, 0, 1, 2, 0, 0}, 3, 4, 1, {-4, 0, 3}},
      {"examine: the angles stay", ZT_NAV_EXAMINE, 0x3F, {1, 2, 1, 2, 1, 2}, 3, 4, 1, {0, 0, 0}},
  };
  for (const MouseCase& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh(c.mode);
    camera_->limitFlags = c.flags;
    // The member is a real array reached through a reference, so sizeof gives all six floats and
    // not the size of a pointer.
    std::memcpy(camera_->rotationLimits, c.rotationLimits, sizeof c.rotationLimits);
    for (int i = 0; i < c.calls; ++i) ztCameraMouse3DL(camera_, c.dx, c.dy);
    // The steps are small whole numbers, which float adds exactly, so no tolerance is needed.
    EXPECT_TRUE(Near(camera_->navigation.rotation, c.rotation, 0));
    EXPECT_TRUE(Near(camera_->navigation.translation, {0, 0, 0}, 0));
    // Only examine mode turns the matrix, which the examine test below checks. In the other modes
    // it must keep the fresh camera's bytes, because there the turn lives in the angles.
    if (c.mode != ZT_NAV_EXAMINE) {
      EXPECT_EQ(std::memcmp(&camera_->rotationMatrix, &fresh_.rotationMatrix, sizeof fresh_.rotationMatrix), 0);
    }
  }
}

// Column-major (row r, column c) of the camera's rotation matrix applied to a direction.
ztVector3D Turned(const ztMatrix4D& m, const ztVector3D& v) {
  // Element (r, c) is e[4 * c + r]. The translation column, e[12] to e[14], is left out because a
  // direction is turned but not moved.
  const float* e = m.m;
  return {e[0] * v.x + e[4] * v.y + e[8] * v.z, e[1] * v.x + e[5] * v.y + e[9] * v.z,
          e[2] * v.x + e[6] * v.y + e[10] * v.z};
}

// Each step multiplies its own turn on the left of the stored matrix, so the latest step acts last
// on a vector. For dy 90 then dx 90, the y axis first goes to (0, 0, -1) and then to (1, 0, 0). In
// the opposite order dx leaves y alone and dy takes it to (0, 0, -1), so the two rows tell the
// orders apart.
TEST_F(CameraNav, ExamineStepsTurnTheRotationMatrixAfterWhatItHolds) {
  struct Step {
    float dx, dy;
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
    ztVector3D from, to;  // the matrix takes direction from to direction to
  } const cases[] = {
      {"dx 90: -90 degrees about y", {{90, 0}}, {1, 0, 0}, {0, 0, 1}},
      {"dx 90: y stays", {{90, 0}}, {0, 1, 0}, {0, 1, 0}},
      {"dy 90: -90 degrees about x", {{0, 90}}, {0, 1, 0}, {0, 0, -1}},
      {"dy then dx: the later step applies last", {{0, 90}, {90, 0}}, {0, 1, 0}, {1, 0, 0}},
      {"dx then dy: the later step applies last", {{90, 0}, {0, 90}}, {0, 1, 0}, {0, 0, -1}},
      {"one step with both: x first, then y", {{90, 90}}, {0, 1, 0}, {1, 0, 0}},
      {"four quarter turns come back", {{90, 0}, {90, 0}, {90, 0}, {90, 0}}, {1, 2, 3}, {1, 2, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh(ZT_NAV_EXAMINE);
    camera_->limitFlags = 0xFF;  // no limits apply to the rotation matrix
    for (const Step& s : c.steps) ztCameraMouse3DL(camera_, s.dx, s.dy);
    // The cosine of 90 degrees does not come out as an exact zero in floating point, so a small
    // tolerance is needed, though a tighter one than the default.
    EXPECT_TRUE(Near(Turned(camera_->rotationMatrix, c.from), c.to, 1e-6f));
    // In this mode the turn is kept in the matrix alone. If the angles changed as well, the same
    // motion would be held twice.
    EXPECT_TRUE(Near(camera_->navigation.rotation, {0, 0, 0}, 0));
    const float* e = camera_->rotationMatrix.m;
    // The matrix must stay a pure rotation however many steps it takes: the bottom row is 0, 0, 0,
    // 1 and the translation column is zero. These entries are compared exactly, since composing
    // rotations has no reason to disturb them.
    EXPECT_EQ(e[3], 0.0f);
    EXPECT_EQ(e[7], 0.0f);
    EXPECT_EQ(e[11], 0.0f);
    EXPECT_EQ(e[12], 0.0f);
    EXPECT_EQ(e[13], 0.0f);
    EXPECT_EQ(e[14], 0.0f);
    EXPECT_EQ(e[15], 1.0f);
  }
}

// ---- Translation steps ------------------------------------------------------------------------

struct TranslateCase {
  const char* name;
  int mode;
  unsigned flags;
  float translationLimits[6];
  // Matters in eye rotation mode, where the right and up vectors are turned by these angles before
  // the step is applied along them.
  ztVector3D rotation;  // navigation angles before the steps
  float d[3];
  int calls;
  // The accumulated value follows only the axes whose limit flag is set, so it stays zero in rows
  // without flags even though the translation moves.
  ztVector3D translation, accumulated;  // afterwards
};

// The modes treat a limit differently. Eye rotation adds the move to the accumulated value, clamps
// that, and takes the move back on that axis alone: with x steps of 1 and a limit of 2.5 the
// accumulated value goes 1, 2, 2.5 but the translation stops at 2. Examine and orbit set the
// translation from the clamped value, with x negated: steps of 1 under 1.5 give an accumulated 1,
// then 1.5, and a translation of -1.5.
TEST_F(CameraNav, TranslationStepsMoveTheNavigationTranslationWithinTheirLimits) {
  const TranslateCase cases[] = {
      // Eye rotation: the step moves along the turned camera's right and up vectors.
      {"eye rotation: x goes right", ZT_NAV_EYE_ROTATION, 0, {}, {}, {1, 0, 0}, 1, {1, 0, 0}, {}},
      {"eye rotation: y goes down", ZT_NAV_EYE_ROTATION, 0, {}, {}, {0, 1, 0}, 1, {0, -1, 0}, {}},
      {"eye rotation: depth unused", ZT_NAV_EYE_ROTATION, 0, {}, {}, {0, 0, 5}, 1, {0, 0, 0}, {}},
      {"eye rotation: quarter turn, right is -z", ZT_NAV_EYE_ROTATION, 0, {}, {0, 90, 0}, {1, 0, 0}, 1, {0, 0, -1}, {}},
      {"eye rotation: quarter turn, y still goes down", ZT_NAV_EYE_ROTATION, 0, {}, {0, 90, 0}, {0, 1, 0}, 1,
       {0, -1, 0}, {}},
      {"eye rotation: looking up, x still goes right", ZT_NAV_EYE_ROTATION, 0, {}, {90, 0, 0}, {1, 0, 0}, 1,
       {1, 0, 0}, {}},
      {"eye rotation: looking up, y goes towards -z", ZT_NAV_EYE_ROTATION, 0, {}, {90, 0, 0}, {0, 1, 0}, 1,
       {0, 0, -1}, {}},
      {"eye rotation: y past its limit undone on y only", ZT_NAV_EYE_ROTATION, ZT_LIMIT_Y, {0, 0, -1, 1, 0, 0}, {},
       {1, -0.6f, 0}, 3, {3, 0.6f, 0}, {0, 1, 0}},
      {"eye rotation: x stops short of its limit", ZT_NAV_EYE_ROTATION, ZT_LIMIT_X, {-2.5f, 2.5f, 0, 0, 0, 0}, {},
       {1, 0, 0}, 3, {2, 0, 0}, {2.5f, 0, 0}},
      {"eye rotation: z limit on the turned step", ZT_NAV_EYE_ROTATION, ZT_LIMIT_Z, {0, 0, 0, 0, -1.5f, 1.5f},
       {0, 90, 0}, {1, 0, 0}, 2, {0, 0, -1}, {0, 0, -1.5f}},
      // Examine and orbit: the scene moves in eye coordinates.
      {"examine: no limits", ZT_NAV_EXAMINE, 0, {}, {}, {1, 2, 3}, 2, {-2, 4, 6}, {}},
      {"examine: x snaps to minus its maximum", ZT_NAV_EXAMINE, ZT_LIMIT_X, {-1.5f, 1.5f, 0, 0, 0, 0}, {}, {1, 0, 0}, 2,
       {-1.5f, 0, 0}, {1.5f, 0, 0}},
      {"examine: x snaps to minus its minimum", ZT_NAV_EXAMINE, ZT_LIMIT_X, {-1.5f, 1.5f, 0, 0, 0, 0}, {}, {-1, 0, 0},
       2, {1.5f, 0, 0}, {-1.5f, 0, 0}},
      {"examine: y snaps to its maximum", ZT_NAV_EXAMINE, ZT_LIMIT_Y, {0, 0, -1, 2.5f, 0, 0}, {}, {0, 1, 0}, 3,
       {0, 2.5f, 0}, {0, 2.5f, 0}},
      {"examine: z snaps to its minimum", ZT_NAV_EXAMINE, ZT_LIMIT_Z, {0, 0, 0, 0, -0.5f, 10}, {}, {0, 0, -1}, 1,
       {0, 0, -0.5f}, {0, 0, -0.5f}},
      {"orbit: every axis limited", ZT_NAV_ORBIT, ZT_LIMIT_X | ZT_LIMIT_Y | ZT_LIMIT_Z, {-1, 1, -1, 1, -1, 1}, {},
       {5, 5, 5}, 1, {-1, 1, 1}, {1, 1, 1}},
      {"orbit: within the limits", ZT_NAV_ORBIT, ZT_LIMIT_X | ZT_LIMIT_Y | ZT_LIMIT_Z, {-9, 9, -9, 9, -9, 9}, {},
       {1, 2, -3}, 2, {-2, 4, -6}, {2, 4, -6}},
      {"orbit: rotation flags do not limit translation", ZT_NAV_ORBIT, ZT_LIMIT_RX | ZT_LIMIT_RY | ZT_LIMIT_RZ,
       {-1, 1, -1, 1, -1, 1}, {}, {5, 5, 5}, 1, {-5, 5, 5}, {}},
  };
  for (const TranslateCase& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh(c.mode);
    camera_->limitFlags = c.flags;
    std::memcpy(camera_->translationLimits, c.translationLimits, sizeof c.translationLimits);
    // Set before the steps, because eye rotation derives its directions from the angles at the
    // time of the call.
    camera_->navigation.rotation = c.rotation;
    for (int i = 0; i < c.calls; ++i) ztCameraTranslate(camera_, c.d);
    EXPECT_TRUE(Near(camera_->navigation.translation, c.translation));
    EXPECT_TRUE(Near(camera_->accumulatedTranslation, c.accumulated));
    // In these modes a translation step is held in the navigation values alone; eye and target
    // must keep their exact fresh values.
    EXPECT_TRUE(Near(camera_->eye, fresh_.eye, 0));
    EXPECT_TRUE(Near(camera_->target, fresh_.target, 0));
    EXPECT_TRUE(Near(camera_->navigation.rotation, c.rotation, 0));
  }
}

// Walk mode changes eye and target themselves. With up (0, 1, 0) and forward (0, 0, -1), up x
// forward is (-1, 0, 0), so a sideways step of 3 moves both by (-3, 0, 0). The vertical part uses
// up at its stored length: 1.5 along (0, 2, 0) is 3. When eye and target coincide there is no
// forward direction, so the sideways part drops out and only the vertical part remains.
TEST_F(CameraNav, WalkModeTranslationMovesEyeAndTargetTogether) {
  struct Case {
    const char* name;
    ztVector3D eye, target, up;
    float d[3];
    ztVector3D move;  // of eye and target
  } const cases[] = {
      {"sideways along up x forward", {0, 0, 100}, {0, 0, 0}, {0, 1, 0}, {3, 0, 0}, {-3, 0, 0}},
      {"along the up vector as stored", {0, 0, 100}, {0, 0, 0}, {0, 2, 0}, {0, 1.5f, 0}, {0, 3, 0}},
      {"depth unused", {0, 0, 100}, {0, 0, 0}, {0, 1, 0}, {0, 0, 7}, {0, 0, 0}},
      {"oblique view", {10, 0, 0}, {0, 0, 0}, {0, 0, 1}, {2, 1, 0}, {0, -2, 1}},
      {"no view direction: only up", {5, 5, 5}, {5, 5, 5}, {0, 1, 0}, {2, 1, 0}, {0, 1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh(ZT_NAV_WALK);
    camera_->limitFlags = 0xFF;  // no limit applies here
    camera_->eye = c.eye;
    camera_->target = c.target;
    camera_->up = c.up;
    ztCameraTranslate(camera_, c.d);
    // Applying one move to both points keeps the view direction and the distance to the target.
    EXPECT_TRUE(Near(camera_->eye, {c.eye.x + c.move.x, c.eye.y + c.move.y, c.eye.z + c.move.z}));
    EXPECT_TRUE(Near(camera_->target, {c.target.x + c.move.x, c.target.y + c.move.y, c.target.z + c.move.z}));
    // The move has already gone into eye and target, so neither the navigation translation nor the
    // accumulators may record it too.
    EXPECT_TRUE(Near(camera_->navigation.translation, {0, 0, 0}, 0));
    EXPECT_TRUE(Near(camera_->accumulatedTranslation, {0, 0, 0}, 0));
  }
}

// ---- Walk steps -------------------------------------------------------------------------------

struct WalkCase {
  const char* name;
  int mode;
  unsigned flags;
  // Minimum and maximum of the walked distance, read only when ZT_LIMIT_WALK is set.
  float walkLimits[2];
  ztVector3D eye;       // before; the target is the origin
  ztVector3D rotation;  // navigation angles
  // Applied in order to the same camera, so a later step meets the distance that earlier ones have
  // used up.
  std::vector<float> steps;
  ztVector3D eyeAfter, targetAfter, translation;
  // Signed sum of the accepted steps. It is kept only under ZT_LIMIT_WALK, so rows without that
  // flag expect 0 even where the eye has moved.
  float walked;
};

// The walk limit refuses a whole step and never shortens it. With limits [-5, 25] and three steps
// of 10 the sum goes 10, 20, and then 30 would pass 25, so the distance stays at 20 and so does
// the camera. In eye rotation mode the walk goes into the navigation translation, in the other
// modes into the eye.
TEST_F(CameraNav, WalkStepsAreGuardedAndLimited) {
  std::vector<WalkCase> cases = {
      // Eye rotation: t moves along the turned view direction; no guard, only the walk limit.
      {"eye rotation: forwards", ZT_NAV_EYE_ROTATION, 0, {}, {0, 0, 100}, {}, {10}, {0, 0, 100}, {}, {0, 0, -10}, 0},
      {"eye rotation: along the turned view", ZT_NAV_EYE_ROTATION, 0, {}, {0, 0, 100}, {0, 90, 0}, {10},
       {0, 0, 100}, {}, {-10, 0, 0}, 0},
      {"eye rotation: past the target is allowed", ZT_NAV_EYE_ROTATION, 0, {}, {0, 0, 100}, {}, {150}, {0, 0, 100},
       {}, {0, 0, -150}, 0},
      {"eye rotation: walk limit refuses the third step", ZT_NAV_EYE_ROTATION, ZT_LIMIT_WALK, {-5, 25},
       {0, 0, 100}, {}, {10, 10, 10}, {0, 0, 100}, {}, {0, 0, -20}, 20},
      {"eye rotation: walk limit backwards", ZT_NAV_EYE_ROTATION, ZT_LIMIT_WALK, {-15, 25}, {0, 0, 100}, {},
       {-10, -10}, {0, 0, 100}, {}, {0, 0, 10}, -10},
      {"eye rotation: no view direction", ZT_NAV_EYE_ROTATION, 0, {}, {0, 0, 0}, {}, {10}, {0, 0, 0}, {}, {0, 0, 0}, 0},
  };
  // Examine, orbit and walk (target fixed): the eye moves, guarded by the target.
  for (int mode : {ZT_NAV_EXAMINE, ZT_NAV_ORBIT, ZT_NAV_WALK}) {
    // A step is refused when it would bring the eye nearer than 1 to the target or carry it past.
    // From a distance of 100, a step of 99 leaves exactly 1 and is taken, while 99.5 is refused. A
    // step of 250 would end 150 away, farther than the start, and is still refused, so comparing
    // distances alone would not do. In the oblique row the distance is 50, so a step of 5 covers a
    // tenth of the way: (30, 0, 40) becomes (27, 0, 36).
    const std::vector<WalkCase> guarded = {
        {"forwards", mode, 0, {}, {0, 0, 100}, {}, {10}, {0, 0, 90}, {}, {}, 0},
        {"backwards", mode, 0, {}, {0, 0, 100}, {}, {-10}, {0, 0, 110}, {}, {}, 0},
        {"past the target", mode, 0, {}, {0, 0, 100}, {}, {150}, {0, 0, 100}, {}, {}, 0},
        {"far past the target", mode, 0, {}, {0, 0, 100}, {}, {250}, {0, 0, 100}, {}, {}, 0},
        {"to 0.5 from the target", mode, 0, {}, {0, 0, 100}, {}, {99.5f}, {0, 0, 100}, {}, {}, 0},
        {"to exactly 1 from the target", mode, 0, {}, {0, 0, 100}, {}, {99}, {0, 0, 1}, {}, {}, 0},
        {"oblique", mode, 0, {}, {30, 0, 40}, {}, {5}, {27, 0, 36}, {}, {}, 0},
        {"eye on the target", mode, 0, {}, {0, 0, 0}, {}, {1}, {0, 0, 0}, {}, {}, 0},
        {"rotation does not turn the walk", mode, 0, {}, {0, 0, 100}, {0, 90, 0}, {10}, {0, 0, 90}, {}, {}, 0},
        {"walk limit refuses the third step", mode, ZT_LIMIT_WALK, {-5, 25}, {0, 0, 100}, {}, {10, 10, 10},
         {0, 0, 80}, {}, {}, 20},
        {"walk limit backwards", mode, ZT_LIMIT_WALK, {-15, 25}, {0, 0, 100}, {}, {-10, -10}, {0, 0, 110}, {}, {},
         -10},
        {"a guarded step is not counted", mode, ZT_LIMIT_WALK, {-1000, 1000}, {0, 0, 100}, {}, {150}, {0, 0, 100},
         {}, {}, 0},
        {"no walk limit without its flag", mode, 0, {-5, 5}, {0, 0, 100}, {}, {10, 10}, {0, 0, 80}, {}, {}, 0},
    };
    cases.insert(cases.end(), guarded.begin(), guarded.end());
  }
  // Walk mode with the target carried along: only the walk limit refuses.
  const std::vector<WalkCase> carried = {
      {"carried: past the old target", ZT_NAV_WALK, ZT_WALK_MOVES_TARGET, {}, {0, 0, 100}, {}, {150}, {0, 0, -50},
       {0, 0, -150}, {}, 0},
      {"carried: from within 1 of the target", ZT_NAV_WALK, ZT_WALK_MOVES_TARGET, {}, {0, 0, 0.5f}, {}, {10},
       {0, 0, -9.5f}, {0, 0, -10}, {}, 0},
      {"carried: backwards", ZT_NAV_WALK, ZT_WALK_MOVES_TARGET, {}, {0, 0, 100}, {}, {-10}, {0, 0, 110},
       {0, 0, 10}, {}, 0},
      {"carried: the walk limit puts both back", ZT_NAV_WALK, ZT_WALK_MOVES_TARGET | ZT_LIMIT_WALK, {-5, 25},
       {0, 0, 100}, {}, {10, 30}, {0, 0, 90}, {0, 0, -10}, {}, 10},
  };
  // When the target is carried, its distance from the eye never changes, so the nearness rule does
  // not apply. A step of 150 takes the eye from 100 to -50 and the target from 0 to -150. In the
  // last row the second step would raise the walked distance from 10 to 40, past 25, so eye and
  // target both stay where the first step left them.
  cases.insert(cases.end(), carried.begin(), carried.end());

  for (const WalkCase& c : cases) {
    // The mode is part of the trace because the guarded rows repeat the same names for three
    // modes.
    SCOPED_TRACE(::testing::Message() << "mode " << c.mode << ": " << c.name);
    Fresh(c.mode);
    camera_->limitFlags = c.flags;
    camera_->walkLimits[0] = c.walkLimits[0];
    camera_->walkLimits[1] = c.walkLimits[1];
    // Only the eye is set; the target is the fresh camera's, the origin, so the eye's length is
    // its distance to the target.
    camera_->eye = c.eye;
    camera_->navigation.rotation = c.rotation;
    for (float step : c.steps) ztCameraWalk(camera_, step);
    EXPECT_TRUE(Near(camera_->eye, c.eyeAfter));
    EXPECT_TRUE(Near(camera_->target, c.targetAfter));
    EXPECT_TRUE(Near(camera_->navigation.translation, c.translation));
    // Compared exactly: the limited steps are whole numbers, whose sums float holds without
    // rounding.
    EXPECT_EQ(camera_->walkedDistance, c.walked);
  }
}

// A refused step has to restore the old values or never write them. The byte comparisons below
// would catch a result that is merely close, which the tolerant checks of the earlier tables would
// let through.
TEST_F(CameraNav, RefusedStepsLeaveTheCameraExactlyAsItWas) {
  struct Case {
    const char* name;
    int mode;
    unsigned flags;
    std::function<void(ztCameraD*)> step;
  } const cases[] = {
      {"eye rotation walk over the limit", ZT_NAV_EYE_ROTATION, ZT_LIMIT_WALK,
       [](ztCameraD* c) { ztCameraWalk(c, 0.3f); }},
      {"eye rotation translation over the limits", ZT_NAV_EYE_ROTATION, ZT_LIMIT_X | ZT_LIMIT_Y | ZT_LIMIT_Z,
       [](ztCameraD* c) {
         const float d[3] = {0.3f, 0.7f, 0.1f};
         ztCameraTranslate(c, d);
       }},
      {"examine walk past the target", ZT_NAV_EXAMINE, 0, [](ztCameraD* c) { ztCameraWalk(c, 1e6f); }},
      {"orbit walk over the limit", ZT_NAV_ORBIT, ZT_LIMIT_WALK, [](ztCameraD* c) { ztCameraWalk(c, 0.3f); }},
      {"carried walk over the limit", ZT_NAV_WALK, ZT_WALK_MOVES_TARGET | ZT_LIMIT_WALK,
       [](ztCameraD* c) { ztCameraWalk(c, 0.3f); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh(c.mode);
    camera_->limitFlags = c.flags;
    // Values whose sums with the step round, so that a step taken back by subtraction would
    // not land exactly where it began; every limit is already reached.
    camera_->eye = {0.1f, 0.2f, 33.3f};
    camera_->target = {-0.7f, 1.3f, -2.9f};
    // The up vector is tilted and not of unit length, so directions derived from it do not come
    // out as round numbers.
    camera_->up = {0.1f, 1, 0.3f};
    camera_->navigation.translation = {0.11f, 0.37f, 0.93f};
    camera_->navigation.rotation = {13, 27, 41};
    // A walk of 0.3 would bring this to 1.07, above the maximum of 0.9, so the limited walks are
    // refused. The examine walk has no limit flag; its step of a million is refused because the
    // target is only about 36 away.
    camera_->walkedDistance = 0.77f;
    camera_->walkLimits[0] = -0.1f;
    camera_->walkLimits[1] = 0.9f;
    // Far beyond the translation limits of 0.01. The step is shorter than 1, so whichever way it
    // is turned each axis is still over its maximum and has its move undone.
    camera_->accumulatedTranslation = {5, 5, 5};
    for (int i = 0; i < 6; i += 2) {
      camera_->translationLimits[i] = -0.01f;
      camera_->translationLimits[i + 1] = 0.01f;
    }
    const ztCameraD before = *camera_;
    c.step(camera_);
    // Only the fields that place the view, and the walked distance, are compared. The accumulated
    // translation is left out, because a refused translation step still clamps it, here from 5
    // down to 0.01.
    EXPECT_EQ(std::memcmp(&before.eye, &camera_->eye, sizeof before.eye), 0);
    EXPECT_EQ(std::memcmp(&before.target, &camera_->target, sizeof before.target), 0);
    EXPECT_EQ(std::memcmp(&before.navigation, &camera_->navigation, sizeof before.navigation), 0);
    EXPECT_EQ(before.walkedDistance, camera_->walkedDistance);
  }
}

// ---- Limits -----------------------------------------------------------------------------------

TEST_F(CameraNav, ApplyLimitsClampsTheFlaggedValuesInEveryMode) {
  // Each single-flag row changes one component and leaves the other five, which shows that every
  // flag reaches its own value. The mask 0x3F covers all three angles and all three translations.
  // With a limit of -5 the range is [5, -5], and 20, -20 and 0.5 all become 5, because the minimum
  // wins.
  struct Case {
    const char* name;
    int mode;
    unsigned flags;
    float limit;  // every limit is [-limit, limit]; negative: minimum above maximum
    ztVector3D rotation, translation;  // afterwards, from (20, -20, 0.5) for both
  } const cases[] = {
      {"no flags", ZT_NAV_EXAMINE, 0, 5, {20, -20, 0.5f}, {20, -20, 0.5f}},
      {"rx", ZT_NAV_EXAMINE, ZT_LIMIT_RX, 5, {5, -20, 0.5f}, {20, -20, 0.5f}},
      {"ry", ZT_NAV_EXAMINE, ZT_LIMIT_RY, 5, {20, -5, 0.5f}, {20, -20, 0.5f}},
      {"rz within its limits", ZT_NAV_EXAMINE, ZT_LIMIT_RZ, 5, {20, -20, 0.5f}, {20, -20, 0.5f}},
      {"x", ZT_NAV_EXAMINE, ZT_LIMIT_X, 5, {20, -20, 0.5f}, {5, -20, 0.5f}},
      {"y", ZT_NAV_EXAMINE, ZT_LIMIT_Y, 5, {20, -20, 0.5f}, {20, -5, 0.5f}},
      {"z to its limit", ZT_NAV_EXAMINE, ZT_LIMIT_Z, 0.25f, {20, -20, 0.5f}, {20, -20, 0.25f}},
      {"all", ZT_NAV_EYE_ROTATION, 0x3F, 5, {5, -5, 0.5f}, {5, -5, 0.5f}},
      {"walk flags alone clamp nothing", ZT_NAV_ORBIT, ZT_LIMIT_WALK | ZT_WALK_MOVES_TARGET, 5, {20, -20, 0.5f},
       {20, -20, 0.5f}},
      {"minimum above maximum gives the minimum", ZT_NAV_WALK, 0x3F, -5, {5, 5, 5}, {5, 5, 5}},
      {"fixed mode still clamps", ZT_NAV_FIXED, 0x3F, 5, {5, -5, 0.5f}, {5, -5, 0.5f}},
      {"unknown mode does nothing", ZT_NAV_WALK + 1, 0x3F, 5, {20, -20, 0.5f}, {20, -20, 0.5f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh(c.mode);
    camera_->limitFlags = c.flags;
    SetSymmetricLimits(camera_, c.limit);
    camera_->navigation.rotation = {20, -20, 0.5f};
    camera_->navigation.translation = {20, -20, 0.5f};
    // Both accumulators start outside the limits, so the checks below would notice if the clamp
    // touched them. It works on the navigation values only.
    camera_->accumulatedTranslation = {30, 30, 30};
    camera_->walkedDistance = 40;
    ztCameraApplyLimits(camera_);
    EXPECT_TRUE(Near(camera_->navigation.rotation, c.rotation, 0));
    EXPECT_TRUE(Near(camera_->navigation.translation, c.translation, 0));
    EXPECT_TRUE(Near(camera_->accumulatedTranslation, {30, 30, 30}, 0));
    EXPECT_EQ(camera_->walkedDistance, 40);
  }
}

// Examine and orbit keep tx at minus the accumulated x step, while the clamp holds tx itself in
// the x limits: with limits that are not symmetric about 0 the two disagree.
TEST_F(CameraNav, ExamineXTranslationAndTheClampReadTheLimitsDifferently) {
  // With x limits [0, 4], a step of 1 gives an accumulated 1, which is inside, so the translation
  // becomes -1. The clamp then holds -1 itself against [0, 4] and raises it to 0, undoing a step
  // the translation call had accepted.
  Fresh(ZT_NAV_EXAMINE);
  camera_->limitFlags = ZT_LIMIT_X;
  camera_->translationLimits[0] = 0;
  camera_->translationLimits[1] = 4;
  const float d[3] = {1, 0, 0};
  ztCameraTranslate(camera_, d);
  EXPECT_EQ(camera_->navigation.translation.x, -1);
  EXPECT_EQ(camera_->accumulatedTranslation.x, 1);
  ztCameraApplyLimits(camera_);
  EXPECT_EQ(camera_->navigation.translation.x, 0);
}

TEST_F(CameraNav, ResetsAndTheAccumulators) {
  Fresh(ZT_NAV_ORBIT);
  // Both kinds of limit are switched on because the accumulators are kept only under their flags;
  // without them there would be nothing for the two resets to treat differently.
  camera_->limitFlags = ZT_LIMIT_Y | ZT_LIMIT_WALK;
  camera_->translationLimits[2] = -10;
  camera_->translationLimits[3] = 10;
  camera_->walkLimits[0] = -100;
  camera_->walkLimits[1] = 100;
  // Has to come before the walk, since the last reset below is expected to bring back the eye as
  // it was at this point.
  ztCameraV2R(camera_);  // saves the position
  const float d[3] = {0, 8, 0};
  // Leaves 8 in both the y translation and its accumulator, inside the limit of 10. The walk and
  // mouse steps that follow give the resets an eye, a walked distance and angles to deal with.
  ztCameraTranslate(camera_, d);
  ztCameraWalk(camera_, 10);
  ztCameraMouse3DL(camera_, 3, 4);

  // ztResetCamera keeps the accumulators: the next limited step starts from 8, not from 0.
  ztResetCamera(camera_);
  EXPECT_TRUE(Near(camera_->navigation.translation, {0, 0, 0}, 0));
  EXPECT_TRUE(Near(camera_->navigation.rotation, {0, 0, 0}, 0));
  EXPECT_EQ(camera_->accumulatedTranslation.y, 8);
  EXPECT_EQ(camera_->walkedDistance, 10);
  // The accumulator goes from 8 to 16 and is clamped to 10, and the translation is set from it.
  // Had the reset cleared the accumulator, the result would be 8.
  ztCameraTranslate(camera_, d);
  EXPECT_EQ(camera_->navigation.translation.y, 10);  // snapped to the limit after 2 steps of 8

  // ztResetCameraToOriginalPosition clears them along with the eye's walk.
  ztResetCameraToOriginalPosition(camera_);
  EXPECT_TRUE(Near(camera_->eye, fresh_.eye, 0));
  EXPECT_TRUE(Near(camera_->accumulatedTranslation, {0, 0, 0}, 0));
  EXPECT_EQ(camera_->walkedDistance, 0);
  // The same step now starts from 0 and gives 8, which confirms that the accumulator was really
  // cleared and not just the translation.
  ztCameraTranslate(camera_, d);
  EXPECT_EQ(camera_->navigation.translation.y, 8);
}

// ---- What the frame then loads ----------------------------------------------------------------

using Mat = std::array<double, 16>;

// The camera shown by the current viewport, and the modelview its view placement loads.
class CameraNavView : public orvex::test::GLTest {
 protected:
  void SetUp() override {
    GLTest::SetUp();
    // A fatal assertion in the base SetUp returns only from that function, so without this check
    // the setup would carry on after a failure.
    if (HasFatalFailure()) return;
    camera_ = static_cast<ztCameraD*>(ztNew(ZT_TYPE_CAMERA));
    ASSERT_NE(camera_, nullptr);
    fresh_ = *camera_;
  }
  void TearDown() override {
    ztDelete(ZT_TYPE_CAMERA, camera_);
    GLTest::TearDown();
  }

  // Back to a fresh camera in a mode, looking from (2, 3, 50) at (4, 5, 6).
  void Fresh(int mode) {
    *camera_ = fresh_;
    camera_->navigationMode = mode;
    // Eye and target are both off the origin and the view is slightly oblique, so a turn about the
    // world origin instead of the target would give a different modelview.
    camera_->eye = {2, 3, 50};
    camera_->target = {4, 5, 6};
  }

  // The modelview a frame loads for the camera: its real values, then its view placement.
  Mat View() {
    // Run again for every view, so that the real values follow whatever the last step changed in
    // the camera.
    ztCameraV2R(camera_);
    glMatrixMode(GL_MODELVIEW);
    // Starts from the identity so that nothing of an earlier view is left in the matrix that is
    // read back.
    glLoadIdentity();
    orvex::PlaceCameraView(camera_);
    Mat m{};
    // OpenGL returns the sixteen values column by column, the layout EyeOf indexes.
    glGetDoublev(GL_MODELVIEW_MATRIX, m.data());
    return m;
  }

  ztCameraD* camera_ = nullptr;
  ztCameraD fresh_{};
};

// The eye coordinates of a world point under a modelview.
ztVector3D EyeOf(const Mat& m, const ztVector3D& p) {
  // The sums are formed in double and narrowed at the end. The fourth row is not used, since a
  // view made of turns and moves keeps w at 1.
  return {static_cast<float>(m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12]),
          static_cast<float>(m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13]),
          static_cast<float>(m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14])};
}

ztVector3D Plus(const ztVector3D& a, const ztVector3D& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }

// A mouse step turns the scene about the target: a world point target + from ends where
// target + to was before. Examine (rotation matrix) and orbit (angles) agree on the direction.
TEST_F(CameraNavView, MouseStepsTurnTheViewAboutTheTarget) {
  struct Case {
    const char* name;
    int mode;
    float dx, dy;
    ztVector3D from, to;
  } const cases[] = {
      {"examine, dx", ZT_NAV_EXAMINE, 90, 0, {1, 0, 0}, {0, 0, 1}},
      {"examine, dy", ZT_NAV_EXAMINE, 0, 90, {0, 1, 0}, {0, 0, -1}},
      {"examine, both", ZT_NAV_EXAMINE, 90, 90, {0, 1, 0}, {1, 0, 0}},
      {"orbit, dx", ZT_NAV_ORBIT, 90, 0, {1, 0, 0}, {0, 0, 1}},
      {"orbit, dy", ZT_NAV_ORBIT, 0, 90, {0, 1, 0}, {0, 0, -1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh(c.mode);
    const Mat before = View();
    ztCameraMouse3DL(camera_, c.dx, c.dy);
    const Mat after = View();
    const ztVector3D t = camera_->target;
    // The tolerance is wider than the default because eye coordinates here reach about 50 and pass
    // through several matrix products.
    EXPECT_TRUE(Near(EyeOf(after, Plus(t, c.from)), EyeOf(before, Plus(t, c.to)), 1e-3f));
    EXPECT_TRUE(Near(EyeOf(after, t), EyeOf(before, t), 1e-3f));  // the target stays put
  }
  // Asked once after the loop: OpenGL holds an error until it is read, so one raised by an earlier
  // case would still be found.
  EXPECT_EQ(TakeGLError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Translation and walk steps move the camera: the world point the camera moved to (world
// move) now sits where the old eye position was in eye coordinates, or the scene moves by an
// eye-coordinate shift.
TEST_F(CameraNavView, TranslationAndWalkStepsMoveTheView) {
  struct Case {
    const char* name;
    int mode;
    ztVector3D rotation;
    std::function<void(ztCameraD*)> step;
    // In eye rotation at ry 90 the view points along -x, so a walk of 10 moves the camera by (-10,
    // 0, 0). A point shifted by that amount then looks as the unshifted point did before. The rows
    // that shift the scene instead leave this at zero.
    ztVector3D worldMove;  // the camera's move in world coordinates
    // Added after the view transform, so it does not depend on the angles: the orbit row is turned
    // by 10 and 20 degrees and still expects (-1, 2, 3), with x negated.
    ztVector3D eyeShift;   // the scene's move in eye coordinates
  } const cases[] = {
      {"eye rotation, translate right", ZT_NAV_EYE_ROTATION, {0, 90, 0},
       [](ztCameraD* c) {
         const float d[3] = {1, 0, 0};
         ztCameraTranslate(c, d);
       },
       {0, 0, -1}, {}},
      {"eye rotation, translate vertically", ZT_NAV_EYE_ROTATION, {0, 90, 0},
       [](ztCameraD* c) {
         const float d[3] = {0, 1, 0};
         ztCameraTranslate(c, d);
       },
       {0, -1, 0}, {}},
      {"eye rotation, walk", ZT_NAV_EYE_ROTATION, {0, 90, 0}, [](ztCameraD* c) { ztCameraWalk(c, 10); },
       {-10, 0, 0}, {}},
      {"examine, translate", ZT_NAV_EXAMINE, {},
       [](ztCameraD* c) {
         const float d[3] = {1, 2, 3};
         ztCameraTranslate(c, d);
       },
       {}, {-1, 2, 3}},
      {"orbit, translate", ZT_NAV_ORBIT, {10, 20, 0},
       [](ztCameraD* c) {
         const float d[3] = {1, 2, 3};
         ztCameraTranslate(c, d);
       },
       {}, {-1, 2, 3}},
      {"walk, translate", ZT_NAV_WALK, {},
       [](ztCameraD* c) {
         const float d[3] = {0, 2, 0};
         ztCameraTranslate(c, d);
       },
       {0, 2, 0}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh(c.mode);
    // Replaces the oblique placement from Fresh with a view along -z, so that the expected moves
    // are whole numbers along the axes.
    camera_->eye = {0, 0, 100};
    camera_->target = {0, 0, 0};
    // Set before the first view is read, so the two modelviews differ by the step alone and not by
    // the turn.
    camera_->navigation.rotation = c.rotation;
    const Mat before = View();
    c.step(camera_);
    const Mat after = View();
    // Three points that do not lie on one line, because a single point could land correctly while
    // the view had also turned about it.
    for (const ztVector3D p : {ztVector3D{0, 0, 0}, ztVector3D{3, -4, 5}, ztVector3D{-7, 1, 60}}) {
      const ztVector3D expected = Plus(EyeOf(before, p), c.eyeShift);
      EXPECT_TRUE(Near(EyeOf(after, Plus(p, c.worldMove)), expected, 1e-3f));
    }
  }
}

// Walking in walk mode with the target carried moves the whole view by the step (without
// rotation; the walk-mode angles turn the world about its origin before the look-at).
TEST_F(CameraNavView, CarriedWalkMovesTheViewAlongTheViewDirection) {
  Fresh(ZT_NAV_WALK);
  // The eye is about 44.1 from the target, so a walk of 60 would be refused if the target stayed
  // fixed; this flag lets it through.
  camera_->limitFlags = ZT_WALK_MOVES_TARGET;
  const ztVector3D before = camera_->eye;
  const Mat viewBefore = View();
  ztCameraWalk(camera_, 60);  // past the old target
  const Mat viewAfter = View();
  // The move is read from the eye, so the view check does not repeat the direction arithmetic. The
  // length check after it ties the move to the requested step of 60.
  const ztVector3D w = {camera_->eye.x - before.x, camera_->eye.y - before.y, camera_->eye.z - before.z};
  EXPECT_NEAR(std::sqrt(w.x * w.x + w.y * w.y + w.z * w.z), 60, 1e-3);
  for (const ztVector3D p : {ztVector3D{0, 0, 0}, ztVector3D{4, 5, 6}, ztVector3D{-9, 2, 70}}) {
    // Holds for every sample point only if the target moved by the same amount as the eye;
    // otherwise the view would have turned as well.
    EXPECT_TRUE(Near(EyeOf(viewAfter, Plus(p, w)), EyeOf(viewBefore, p), 1e-3f));
  }
}

}  // namespace
