// camera.cpp - the camera list (append, remove, active camera) and the camera's pure-data
// resets. Lists follow the library's one intrusive list discipline (core/list.h).
#include "view/view.h"

#include "core/list.h"

namespace {

constexpr int kMatrixSide = 4;  // rows and columns of a 4x4 matrix

// Writes the 4x4 identity.
void SetIdentity(ztMatrix4D* m) {
  for (int i = 0; i < kMatrixSide * kMatrixSide; ++i) m->m[i] = 0.0f;
  for (int i = 0; i < kMatrixSide; ++i) m->m[i * kMatrixSide + i] = 1.0f;
}

}  // namespace

namespace orvex {

void ResetCameraNavigation(ztCameraD* camera) {
  InitRecord(ZT_TYPE_TRANSFORM, &camera->navigation);
  SetIdentity(&camera->rotationMatrix);
}

}  // namespace orvex

// ---- Exported functions -------------------------------------------------------------------

// Appends a camera at the end of a camera list.
ZT_API void ztAddCamera(ztCameraListD* list, ztCameraD* camera) {
  if (list == nullptr || camera == nullptr) return;
  // A second append of the same camera would close the list into a cycle.
  if (orvex::InList(list, camera, &ztCameraD::next)) return;
  orvex::ListAppend(list, camera, &ztCameraD::next, &ztCameraD::previous);
}

// Takes a camera out of a camera list; the last one out clears the active camera too.
ZT_API int ztSubCamera(ztCameraListD* list, ztCameraD* camera) {
  if (list == nullptr || camera == nullptr || list->count < 1) return ztReturnError(ZT_ERR_INVALID_ARG);
  // Unlinking a camera this list does not hold would corrupt the list (or another one).
  if (!orvex::InList(list, camera, &ztCameraD::next)) return ztReturnError(ZT_ERR_INVALID_ARG);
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
