// camera_nav.cpp - steering a camera from input events: a rotation step from mouse motion, a
// translation step, a step forwards or backwards, and a clamp of the navigation values into
// their limits. Each operation dispatches on the camera's navigation mode and changes the
// navigation transform, the rotation matrix, or the eye and target themselves; the view that
// results is derived by ztCameraV2R and placed by camera_view.cpp. Relies on the rotation
// matrices and vector helpers of the math module.
#include "view/view.h"

#include "math/math.h"

#include <cmath>

namespace {

// Axes: they index a vector's components and the (minimum, maximum) pairs of the rotation
// and translation limits. The walk limits are a single pair.
constexpr int kAxisX = 0;
constexpr int kAxisY = 1;
constexpr int kAxisZ = 2;
constexpr int kWalkMin = 0;
constexpr int kWalkMax = 1;
// The eye may come no closer to the target than this when walking.
constexpr double kMinTargetDistance = 1.0;

// ---- Internal helpers ---------------------------------------------------------------------

// True for the navigation modes the operations know.
bool KnownMode(int mode) { return mode >= ZT_NAV_EYE_ROTATION && mode <= ZT_NAV_WALK; }

// True when the camera's limit flags hold the bit.
bool HasFlag(const ztCameraD* camera, unsigned flag) { return (camera->limitFlags & flag) != 0; }

// The minimum of an axis in a limit array laid out as (min, max) pairs.
float LimitMin(const float* limits, int axis) { return limits[2 * axis]; }

// The maximum of an axis in a limit array laid out as (min, max) pairs.
float LimitMax(const float* limits, int axis) { return limits[2 * axis + 1]; }

// Clamps v into [min, max], the maximum tested first: with min > max the result is min.
void Clamp(float& v, float min, float max) {
  if (v >= max) v = max;
  if (v <= min) v = min;
}

// Clamps v to the rotation or translation limits of an axis.
void ClampToAxis(float& v, const float* limits, int axis) { Clamp(v, LimitMin(limits, axis), LimitMax(limits, axis)); }

// True when v has reached or passed either end of [min, max].
bool AtOrBeyond(float v, float min, float max) { return v >= max || v <= min; }

// Component a (0 = x, 1 = y, 2 = z) of a vector.
float& Component(ztVector3D& v, int a) { return a == kAxisX ? v.x : (a == kAxisY ? v.y : v.z); }

// Component a (0 = x, 1 = y, 2 = z) of a vector, read only.
float Component(const ztVector3D& v, int a) { return a == kAxisX ? v.x : (a == kAxisY ? v.y : v.z); }

// The limit flag that guards the translation along an axis.
unsigned TranslationFlag(int axis) {
  return axis == kAxisX ? ZT_LIMIT_X : (axis == kAxisY ? ZT_LIMIT_Y : ZT_LIMIT_Z);
}

// a - b.
ztVector3D Minus(const ztVector3D& a, const ztVector3D& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }

// v := v + s * w.
void AddScaled(ztVector3D& v, float s, const ztVector3D& w) {
  v.x += s * w.x;
  v.y += s * w.y;
  v.z += s * w.z;
}

// The rotation of the navigation angles (rx, ry, rz).
ztMatrix3D NavigationRotation(const ztCameraD* camera) {
  const ztVector3D& r = camera->navigation.rotation;
  ztMatrix3D m;
  ztCreateRotationMatrix(&m, r.x, r.y, r.z);
  return m;
}

// m * v.
ztVector3D Rotated(const ztMatrix3D& m, ztVector3D v) {
  ztApplyMatrix3DToVector3D(&m, &v);
  return v;
}

// True when a and b count as the same sign: below zero is negative, anything else positive.
bool SameSign(float a, float b) { return (a < 0.0f) == (b < 0.0f); }

// True when the eye, moved from an eye-to-target vector `before` to `after`, has neither
// passed the target on any axis nor come closer to it than the minimum distance.
bool StepKeepsOffTarget(const ztVector3D& before, const ztVector3D& after) {
  return SameSign(before.x, after.x) && SameSign(before.y, after.y) && SameSign(before.z, after.z) &&
         ztVectorLength(&after) >= kMinTargetDistance;
}

// Adds a walk step to the walked distance when the walk limit is on. Returns false, with the
// walked distance as it was, when the sum reaches or passes either walk limit.
bool WalkLimitAccepts(ztCameraD* camera, float step) {
  if (!HasFlag(camera, ZT_LIMIT_WALK)) return true;
  const float before = camera->walkedDistance;
  camera->walkedDistance += step;
  if (!AtOrBeyond(camera->walkedDistance, camera->walkLimits[kWalkMin], camera->walkLimits[kWalkMax])) return true;
  camera->walkedDistance = before;
  return false;
}

// ---- Rotation steps -----------------------------------------------------------------------

// Clamps rx (flag rx) and ry (flag ry) to their rotation limits.
void ClampPitchAndYaw(ztCameraD* camera) {
  ztVector3D& r = camera->navigation.rotation;
  if (HasFlag(camera, ZT_LIMIT_RX)) ClampToAxis(r.x, camera->rotationLimits, kAxisX);
  if (HasFlag(camera, ZT_LIMIT_RY)) ClampToAxis(r.y, camera->rotationLimits, kAxisY);
}

// The examine rotation: the step's rotation is applied after the accumulated one.
void TurnRotationMatrix(ztCameraD* camera, float dx, float dy) {
  ztMatrix4D step;
  ztCreateRotationMatrix4D(&step, -dy, -dx, 0.0f);
  ztPreMultMatrix4D(&step, &camera->rotationMatrix);
}

// ---- Translation steps --------------------------------------------------------------------

// Eye rotation: the step moves the eye by d[0] along the turned camera's right vector and by
// -d[1] along its up vector (d[2] is not used). The step is taken in the turned frame as it
// stands: turning the step by the navigation rotation once more would let the vertical part
// vanish at a quarter turn and reverse beyond it. An axis whose accumulated translation
// reaches a limit keeps its old value.
void TranslateInRotatedFrame(ztCameraD* camera, const float d[3]) {
  const ztMatrix3D rotation = NavigationRotation(camera);
  const ztVector3D forward = Rotated(rotation, Minus(camera->target, camera->eye));
  ztVector3D up = Rotated(rotation, camera->up);
  ztVector3D right = up;
  ztCrossVector(&forward, &right);  // right := forward x up
  ztNormalizeVector(&right);
  ztNormalizeVector(&up);
  ztVector3D m = {0.0f, 0.0f, 0.0f};
  AddScaled(m, d[0], right);
  AddScaled(m, -d[1], up);

  ztVector3D& t = camera->navigation.translation;
  const ztVector3D before = t;
  AddScaled(t, 1.0f, m);
  for (int axis = kAxisX; axis <= kAxisZ; ++axis) {
    if (!HasFlag(camera, TranslationFlag(axis))) continue;
    float& sum = Component(camera->accumulatedTranslation, axis);
    sum += Component(m, axis);
    const float min = LimitMin(camera->translationLimits, axis), max = LimitMax(camera->translationLimits, axis);
    if (!AtOrBeyond(sum, min, max)) continue;
    Component(t, axis) = Component(before, axis);  // the step is undone on this axis
    Clamp(sum, min, max);
  }
}

// Examine and orbit: the translation moves the scene in eye coordinates. With a limit on, the
// accumulated step of an axis that reaches a limit snaps the translation to that limit.
void TranslateInEyeSpace(ztCameraD* camera, const float d[3]) {
  ztVector3D& t = camera->navigation.translation;
  ztVector3D& sum = camera->accumulatedTranslation;
  const float* limits = camera->translationLimits;
  t.x -= d[0];  // the scene moves against the step, so the view moves with it
  t.y += d[1];
  t.z += d[2];
  if (HasFlag(camera, ZT_LIMIT_X)) {
    sum.x += d[0];
    if (sum.x >= LimitMax(limits, kAxisX)) {
      sum.x = LimitMax(limits, kAxisX);
      t.x = -sum.x;
    }
    if (sum.x <= LimitMin(limits, kAxisX)) {
      sum.x = LimitMin(limits, kAxisX);
      t.x = -sum.x;
    }
  }
  for (int axis = kAxisY; axis <= kAxisZ; ++axis) {
    if (!HasFlag(camera, TranslationFlag(axis))) continue;
    float& s = Component(sum, axis);
    s += d[axis];
    if (s >= LimitMax(limits, axis)) s = Component(t, axis) = LimitMax(limits, axis);
    if (s <= LimitMin(limits, axis)) s = Component(t, axis) = LimitMin(limits, axis);
  }
}

// Walk mode: eye and target move together, sideways and along the (unnormalised) up vector.
void TranslateEyeAndTarget(ztCameraD* camera, const float d[3]) {
  ztVector3D side = Minus(camera->target, camera->eye);
  ztCrossVector(&camera->up, &side);  // side := up x forward
  ztNormalizeVector(&side);
  const ztVector3D up = camera->up;
  AddScaled(camera->eye, d[0], side);
  AddScaled(camera->target, d[0], side);
  AddScaled(camera->eye, d[1], up);
  AddScaled(camera->target, d[1], up);
}

// ---- Walk steps ---------------------------------------------------------------------------

// Eye rotation: t moves along the rotated viewing direction; the walk limit refuses a step.
void WalkAlongRotatedView(ztCameraD* camera, float step) {
  ztVector3D w = Minus(camera->target, camera->eye);
  ztNormalizeVector(&w);
  w = Rotated(NavigationRotation(camera), w);
  ztScalarVector(&w, step);
  ztVector3D& t = camera->navigation.translation;
  const ztVector3D before = t;
  AddScaled(t, 1.0f, w);
  if (!WalkLimitAccepts(camera, step)) t = before;
}

// Examine, orbit and walk: the eye moves towards the target (the target with it when
// withTarget). A step that passes the target or ends closer to it than the minimum distance
// is refused, unless the target moves too; so is one the walk limit refuses.
void WalkTowardsTarget(ztCameraD* camera, float step, bool withTarget) {
  const ztVector3D oldEye = camera->eye, oldTarget = camera->target;
  const ztVector3D before = Minus(camera->target, camera->eye);
  ztVector3D w = before;
  ztNormalizeVector(&w);
  ztScalarVector(&w, step);
  AddScaled(camera->eye, 1.0f, w);
  if (withTarget) AddScaled(camera->target, 1.0f, w);
  // A target that moves with the eye keeps the eye-to-target vector, so only the walk limit
  // can refuse the step (rounding of the two sums must not).
  const bool accepted = (withTarget || StepKeepsOffTarget(before, Minus(camera->target, camera->eye))) &&
                        WalkLimitAccepts(camera, step);
  if (accepted) return;
  camera->eye = oldEye;
  camera->target = oldTarget;
}

}  // namespace

// ---- Exported functions -------------------------------------------------------------------

// One rotation step from mouse motion (dx horizontal, dy vertical), by navigation mode.
ZT_API void ztCameraMouse3DL(ztCameraD* camera, float dx, float dy) {
  if (camera == nullptr) return;
  ztVector3D& r = camera->navigation.rotation;
  switch (camera->navigationMode) {
    case ZT_NAV_EYE_ROTATION:
      r.x += dy;
      r.y += dx;
      ClampPitchAndYaw(camera);
      break;
    case ZT_NAV_EXAMINE:
      TurnRotationMatrix(camera, dx, dy);
      break;
    case ZT_NAV_ORBIT:
      r.x -= dy;
      r.y -= dx;
      ClampPitchAndYaw(camera);
      break;
    case ZT_NAV_WALK:
      r.z += dx;
      r.x -= dy;
      if (HasFlag(camera, ZT_LIMIT_RZ)) ClampToAxis(r.z, camera->rotationLimits, kAxisZ);
      if (HasFlag(camera, ZT_LIMIT_RX)) ClampToAxis(r.x, camera->rotationLimits, kAxisX);
      break;
    default:  // fixed, or no such mode
      break;
  }
}

// One translation step (d[0] horizontal, d[1] vertical, d[2] depth), by navigation mode.
ZT_API void ztCameraTranslate(ztCameraD* camera, const float d[3]) {
  if (camera == nullptr || d == nullptr) return;
  switch (camera->navigationMode) {
    case ZT_NAV_EYE_ROTATION:
      TranslateInRotatedFrame(camera, d);
      break;
    case ZT_NAV_EXAMINE:
    case ZT_NAV_ORBIT:
      TranslateInEyeSpace(camera, d);
      break;
    case ZT_NAV_WALK:
      TranslateEyeAndTarget(camera, d);
      break;
    default:  // fixed, or no such mode
      break;
  }
}

// One step forwards (positive) or backwards (negative), by navigation mode.
ZT_API void ztCameraWalk(ztCameraD* camera, float step) {
  if (camera == nullptr) return;
  switch (camera->navigationMode) {
    case ZT_NAV_EYE_ROTATION:
      WalkAlongRotatedView(camera, step);
      break;
    case ZT_NAV_EXAMINE:
    case ZT_NAV_ORBIT:
      WalkTowardsTarget(camera, step, false);
      break;
    case ZT_NAV_WALK:
      WalkTowardsTarget(camera, step, HasFlag(camera, ZT_WALK_MOVES_TARGET));
      break;
    default:  // fixed, or no such mode
      break;
  }
}

// Clamps the navigation angles and translation whose limit flags are set (in every mode,
// fixed included); the accumulators and the walked distance stay as they are.
ZT_API void ztCameraApplyLimits(ztCameraD* camera) {
  if (camera == nullptr || camera->limitFlags == 0 || !KnownMode(camera->navigationMode)) return;
  ztVector3D& r = camera->navigation.rotation;
  ztVector3D& t = camera->navigation.translation;
  const unsigned rotationFlags[] = {ZT_LIMIT_RX, ZT_LIMIT_RY, ZT_LIMIT_RZ};
  for (int axis = kAxisX; axis <= kAxisZ; ++axis) {
    if (HasFlag(camera, rotationFlags[axis])) ClampToAxis(Component(r, axis), camera->rotationLimits, axis);
  }
  for (int axis = kAxisX; axis <= kAxisZ; ++axis) {
    if (HasFlag(camera, TranslationFlag(axis))) ClampToAxis(Component(t, axis), camera->translationLimits, axis);
  }
}
