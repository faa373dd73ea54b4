// camera.cpp - the camera list (append, remove, active camera), the camera's pure-data
// resets, the real eye, target and up derived from the navigation state, and placement from
// a bounding cube. Lists follow the library's one intrusive list discipline (core/list.h);
// the projection and view placement with OpenGL live in camera_view.cpp.
#include "view/view.h"

#include "core/list.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kMatrixSide = 4;  // rows and columns of a 4x4 matrix
// 1 / 1.1 with the single-precision 1.1: a bounding cube's eye distance is its largest side
// divided by 1.1.
constexpr double kInverseEyeMargin = 1.0 / static_cast<double>(1.1f);
constexpr float kHalf = 0.5f;  // the centre lies half-way between minimum and maximum

static_assert(kInverseEyeMargin == 0.9090908893868948);

// Writes the 4x4 identity.
void SetIdentity(ztMatrix4D* m) {
  for (int i = 0; i < kMatrixSide * kMatrixSide; ++i) m->m[i] = 0.0f;
  for (int i = 0; i < kMatrixSide; ++i) m->m[i * kMatrixSide + i] = 1.0f;
}

// Copies eye, target, up and the navigation transform into the saved position, once.
void SavePositionOnce(ztCameraD* camera) {
  if (camera->positionSaved != 0) return;
  camera->savedPosition.eye = camera->eye;
  camera->savedPosition.target = camera->target;
  camera->savedPosition.up = camera->up;
  camera->savedPosition.navigation = camera->navigation;
  camera->positionSaved = 1;
}

// Navigation mode 0: the rotation turns the view direction and the up vector about the eye,
// and the translation moves the eye in world coordinates.
void RealFromEyeRotation(ztCameraD* camera) {
  const ztTransformD& n = camera->navigation;
  ztMatrix3D r;
  ztCreateRotationMatrix(&r, n.rotation.x, n.rotation.y, n.rotation.z);
  ztVector3D d = {camera->target.x - camera->eye.x, camera->target.y - camera->eye.y,
                  camera->target.z - camera->eye.z};
  ztApplyMatrix3DToVector3D(&r, &d);
  ztVector3D up = camera->up;
  ztApplyMatrix3DToVector3D(&r, &up);
  const ztVector3D& t = n.translation;
  const ztVector3D& e = camera->eye;
  camera->realUp = up;
  camera->realEye = {e.x + t.x, e.y + t.y, e.z + t.z};
  camera->realTarget = {t.x + d.x + e.x, t.y + d.y + e.y, t.z + d.z + e.z};
}

// The centre of a bounding cube, half-way between its minimum and maximum.
ztVector3D CentreOf(const ztBoundsD* cube) {
  return {cube->min.x + (cube->max.x - cube->min.x) * kHalf, cube->min.y + (cube->max.y - cube->min.y) * kHalf,
          cube->min.z + (cube->max.z - cube->min.z) * kHalf};
}

}  // namespace

namespace orvex {

// Navigation transform to its initial state and the rotation matrix to identity.
void ResetCameraNavigation(ztCameraD* camera) {
  InitRecord(ZT_TYPE_TRANSFORM, &camera->navigation);
  SetIdentity(&camera->rotationMatrix);
}

}  // namespace orvex

// ---- Exported functions -------------------------------------------------------------------

// Appends a camera at the end of a camera list; a camera the list holds already stays where it is.
ZT_API void ztAddCamera(ztCameraListD* list, ztCameraD* camera) {
  orvex::ListAppend(list, camera, &ztCameraD::next, &ztCameraD::previous);
}

// Takes a camera out of a camera list (-100 for one it does not hold); the last one out
// clears the active camera too.
ZT_API int ztSubCamera(ztCameraListD* list, ztCameraD* camera) {
  int result = orvex::ListRemove(list, camera, &ztCameraD::next, &ztCameraD::previous);
  if (result != ZT_OK) return result;
  if (list->count == 0) list->active = nullptr;
  return ZT_OK;
}

// Stores the list's active camera (the camera need not be in the list).
ZT_API void ztSetActiveCamera(ztCameraListD* list, ztCameraD* camera) {
  if (list == nullptr || camera == nullptr) return;
  list->active = camera;
}

// Navigation transform and rotation matrix back to their initial state.
ZT_API void ztResetCamera(ztCameraD* camera) {
  if (camera == nullptr) return;
  orvex::ResetCameraNavigation(camera);
}

// Back to the position the first ztCameraV2R saved, with the accumulators cleared.
ZT_API void ztResetCameraToOriginalPosition(ztCameraD* camera) {
  if (camera == nullptr || camera->positionSaved == 0) return;
  ztMatrix4D identity;
  SetIdentity(&identity);
  camera->rotationMatrix = identity;
  camera->eye = camera->savedPosition.eye;
  camera->target = camera->savedPosition.target;
  camera->up = camera->savedPosition.up;
  camera->navigation = camera->savedPosition.navigation;
  camera->walkedDistance = 0.0f;
  camera->accumulatedTranslation = ztVector3D{0.0f, 0.0f, 0.0f};
}

// Derives the real eye, target and up from the navigation state (saving the position once).
ZT_API void ztCameraV2R(ztCameraD* camera) {
  if (camera == nullptr) return;
  SavePositionOnce(camera);
  switch (camera->navigationMode) {
    case ZT_NAV_EYE_ROTATION:
      RealFromEyeRotation(camera);
      break;
    case ZT_NAV_EXAMINE:
    case ZT_NAV_ORBIT:
    case ZT_NAV_FIXED:
    case ZT_NAV_WALK:
      camera->realEye = camera->eye;
      camera->realTarget = camera->target;
      camera->realUp = camera->up;
      break;
    default:
      break;
  }
}

// Looks at the cube's centre from a distance set by its largest side, with y up.
ZT_API void ztPlaceCameraFromBCube(ztCameraD* camera, ztBoundsD* cube) {
  if (camera == nullptr || cube == nullptr) return;
  const ztVector3D c = CentreOf(cube);
  camera->target = c;
  camera->realTarget = c;
  camera->eye.x = c.x;
  camera->eye.y = c.y;
  const double side = std::max({std::fabs(static_cast<double>(cube->max.y - cube->min.y)),
                                std::fabs(static_cast<double>(cube->max.x - cube->min.x)),
                                std::fabs(static_cast<double>(cube->max.z - cube->min.z))});
  const float e = static_cast<float>(side * kInverseEyeMargin);
  // An eye on the target would leave no view direction: step back by the cube's extent.
  camera->eye.z = e == c.z ? e + cube->extent : e;
  camera->up = {0.0f, 1.0f, 0.0f};
  camera->realUp = camera->up;
  camera->realEye = camera->eye;
  orvex::ResetCameraNavigation(camera);
}

// Aims the camera at the cube's centre.
ZT_API void ztPlaceCameraTargetFromBCube(ztCameraD* camera, ztBoundsD* cube) {
  if (camera == nullptr || cube == nullptr) return;
  const ztVector3D c = CentreOf(cube);
  camera->target = c;
  camera->realTarget = c;
}
