// A camera's real eye, target and up derived from its navigation state, the position saved by
// the first derivation, and placement from a bounding cube.
#include "core/core.h"
#include "support/leak_check.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

// A fresh camera, given back at the end.
class CameraReal : public orvex::test::LeakCheckedTest {
 protected:
  // The base class is set up before the camera is made, and TearDown runs the other way round, so
  // the camera's whole life lies inside the span the base class watches.
  void SetUp() override {
    LeakCheckedTest::SetUp();
    camera_ = static_cast<ztCameraD*>(ztNew(ZT_TYPE_CAMERA));
    // A fatal failure here makes gtest skip the test body, but TearDown still runs, then with a
    // null camera_.
    ASSERT_NE(camera_, nullptr);
  }
  void TearDown() override {
    ztDelete(ZT_TYPE_CAMERA, camera_);
    LeakCheckedTest::TearDown();
  }

  ztCameraD* camera_ = nullptr;
};

// With the default tolerance of 0 the components must be equal, though 0 and -0 still pass. Turned
// vectors need a tolerance because the sine and cosine of 90 degrees are not exact in floating
// point.
void ExpectVector(const ztVector3D& v, float x, float y, float z, float tolerance = 0) {
  EXPECT_NEAR(v.x, x, tolerance);
  EXPECT_NEAR(v.y, y, tolerance);
  EXPECT_NEAR(v.z, z, tolerance);
}

// Compares bytes, so it is stricter than ExpectVector: 0 and -0 differ here. That suits values
// which must be plain copies.
bool Same(const ztVector3D& a, const ztVector3D& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// ---- ztCameraV2R ------------------------------------------------------------------------------

TEST_F(CameraReal, EyeRotationTurnsTheViewAboutTheEye) {
  camera_->navigationMode = ZT_NAV_EYE_ROTATION;
  camera_->navigation.rotation = {0, 90, 0};
  ztCameraV2R(camera_);
  ExpectVector(camera_->realEye, 0, 0, 100);
  // The view direction (0, 0, -100) turned by 90 degrees about y becomes (-100, 0, 0); added to
  // the eye (0, 0, 100) it gives this target.
  ExpectVector(camera_->realTarget, -100, 0, 100, 1e-4f);
  ExpectVector(camera_->realUp, 0, 1, 0, 1e-6f);

  camera_->navigation.rotation = {90, 0, 0};  // about x: the view turns up, up turns back
  camera_->navigation.translation = {1, 2, 3};
  ztCameraV2R(camera_);
  ExpectVector(camera_->realEye, 1, 2, 103);
  // The direction (0, 0, -100) turns to (0, 100, 0) and is added to the moved eye (1, 2, 103). The
  // translation itself is not turned, and nothing is left of the 90 degrees about y from the first
  // call, because each derivation starts from eye, target and up.
  ExpectVector(camera_->realTarget, 1, 102, 103, 1e-4f);
  ExpectVector(camera_->realUp, 0, 0, 1, 1e-6f);
}

TEST_F(CameraReal, OtherModesCopyAndUnknownModesChangeNothing) {
  camera_->eye = {1, 2, 3};
  camera_->target = {4, 5, 6};
  camera_->up = {0, 0, 1};
  // Translation and rotation are non-zero so that a mode which applied them, instead of copying,
  // would fail the comparison.
  camera_->navigation.translation = {7, 8, 9};
  camera_->navigation.rotation = {10, 20, 30};
  for (int mode : {ZT_NAV_EXAMINE, ZT_NAV_ORBIT, ZT_NAV_FIXED, ZT_NAV_WALK}) {
    // The value -1 occurs in none of the source vectors, so a field that was not written is
    // noticed.
    camera_->realEye = camera_->realTarget = camera_->realUp = {-1, -1, -1};
    camera_->navigationMode = mode;
    ztCameraV2R(camera_);
    EXPECT_TRUE(Same(camera_->realEye, camera_->eye)) << mode;
    EXPECT_TRUE(Same(camera_->realTarget, camera_->target)) << mode;
    EXPECT_TRUE(Same(camera_->realUp, camera_->up)) << mode;
  }
  // These values lie on both sides of the valid modes; the marker vectors must survive them.
  for (int mode : {-1, 5, 1000}) {
    camera_->realEye = camera_->realTarget = camera_->realUp = {-1, -1, -1};
    camera_->navigationMode = mode;
    ztCameraV2R(camera_);
    ExpectVector(camera_->realEye, -1, -1, -1);
    ExpectVector(camera_->realTarget, -1, -1, -1);
    ExpectVector(camera_->realUp, -1, -1, -1);
  }
  // Passes by returning; there is no camera left to inspect.
  ztCameraV2R(nullptr);
}

TEST_F(CameraReal, FirstDerivationSavesThePositionForTheReset) {
  camera_->eye = {1, 2, 3};
  camera_->navigation.translation = {4, 5, 6};
  ztResetCameraToOriginalPosition(camera_);  // nothing saved yet: nothing changes
  ExpectVector(camera_->eye, 1, 2, 3);

  ztCameraV2R(camera_);
  EXPECT_EQ(camera_->positionSaved, 1);
  // The fields change after the first save. If the second derivation saved again, the reset would
  // bring back (9, 9, 9) instead of (1, 2, 3).
  camera_->eye = {9, 9, 9};
  camera_->navigation.translation = {0, 0, 0};
  camera_->walkedDistance = 5;
  ztCameraV2R(camera_);  // the second call does not save again
  ztResetCameraToOriginalPosition(camera_);
  ExpectVector(camera_->eye, 1, 2, 3);
  ExpectVector(camera_->navigation.translation, 4, 5, 6);
  EXPECT_EQ(camera_->walkedDistance, 0);
}

// ---- Placement from a bounding cube ---------------------------------------------------------

// The eye distance of a cube's largest side: divided by the single-precision 1.1.
float EyeDistance(double side) { return static_cast<float>(side / static_cast<double>(1.1f)); }

TEST_F(CameraReal, PlacementFromABoundingCube) {
  // The last case puts the cube's centre at this z. Its largest side is 11, so the computed eye z
  // equals the centre's z and the eye would sit on its target; the expected eye is then moved on
  // by the extent 7.
  const float onCentre = EyeDistance(11);
  struct Case {
    const char* name;
    ztBoundsD cube;
    ztVector3D centre;
    // An absolute z, not an offset from the centre: the second case has its centre at z = 32 but
    // its eye at 6 / 1.1, about 5.45.
    float eyeZ;
  } const cases[] = {
      {"symmetric", {{-1, -2, -3}, {1, 2, 3}, 7, {}}, {0, 0, 0}, EyeDistance(6)},
      {"offset, largest side on y", {{10, 20, 30}, {12, 26, 34}, 7, {}}, {11, 23, 32}, EyeDistance(6)},
      {"inverted cube uses the side lengths", {{1, 2, 3}, {-1, -2, -3}, 7, {}}, {0, 0, 0}, EyeDistance(6)},
      {"eye on the centre steps back by the extent", {{0, 0, onCentre}, {11, 0, onCentre}, 7, {}}, {5.5f, 0, onCentre},
       onCentre + 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ztCameraD* cam = camera_;
    // Everything placement must reset starts with a wrong value, and everything it must keep
    // starts with a recognisable one, again for each case since the camera is shared.
    cam->navigation = {{1, 2, 3}, {4, 5, 6}, {2, 2, 2}};
    cam->rotationMatrix.m[1] = 3;
    cam->up = {1, 0, 0};
    cam->positionSaved = 1;
    cam->savedPosition.eye = {8, 8, 8};
    cam->walkedDistance = 4;
    ztBoundsD cube = c.cube;
    ztPlaceCameraFromBCube(cam, &cube);
    ExpectVector(cam->target, c.centre.x, c.centre.y, c.centre.z);
    ExpectVector(cam->realTarget, c.centre.x, c.centre.y, c.centre.z);
    ExpectVector(cam->eye, c.centre.x, c.centre.y, c.eyeZ);
    EXPECT_TRUE(Same(cam->realEye, cam->eye));
    ExpectVector(cam->up, 0, 1, 0);
    ExpectVector(cam->realUp, 0, 1, 0);
    const ztTransformD initial = {{0, 0, 0}, {0, 0, 0}, {1, 1, 1}};
    EXPECT_EQ(std::memcmp(&cam->navigation, &initial, sizeof initial), 0);
    // Element 1 lies off the diagonal and was set to 3 above, element 5 lies on it; together they
    // sample the return to identity.
    EXPECT_EQ(cam->rotationMatrix.m[1], 0);
    EXPECT_EQ(cam->rotationMatrix.m[5], 1);
    EXPECT_EQ(cam->positionSaved, 1);  // the saved position and accumulators are kept
    ExpectVector(cam->savedPosition.eye, 8, 8, 8);
    EXPECT_EQ(cam->walkedDistance, 4);
  }
  EXPECT_EQ(EyeDistance(6), static_cast<float>(6 * 0.9090908893868948));
}

TEST_F(CameraReal, TargetPlacementMovesOnlyTheTarget) {
  ztBoundsD cube = {{10, 20, 30}, {12, 26, 34}, 7, {}};
  ztCameraD before;
  // A byte copy takes any padding along too, so the later memcmp over the whole structure is
  // meaningful.
  std::memcpy(&before, camera_, sizeof before);
  ztPlaceCameraTargetFromBCube(camera_, &cube);
  ExpectVector(camera_->target, 11, 23, 32);
  ExpectVector(camera_->realTarget, 11, 23, 32);
  // The two fields allowed to change, already checked above, are carried into the snapshot; any
  // other byte that differs then fails the comparison.
  before.target = camera_->target;
  before.realTarget = camera_->realTarget;
  EXPECT_EQ(std::memcmp(&before, camera_, sizeof before), 0);
}

TEST_F(CameraReal, NullCameraOrCubeChangesNothing) {
  ztBoundsD cube = {{-1, -1, -1}, {1, 1, 1}, 1, {}};
  ztCameraD before;
  std::memcpy(&before, camera_, sizeof before);
  ztPlaceCameraFromBCube(camera_, nullptr);
  ztPlaceCameraTargetFromBCube(camera_, nullptr);
  ztPlaceCameraFromBCube(nullptr, &cube);
  ztPlaceCameraTargetFromBCube(nullptr, &cube);
  EXPECT_EQ(std::memcmp(&before, camera_, sizeof before), 0);
}

}  // namespace
