// view_types.cpp - type table of the view subsystem's records: cameras (with their use
// count), lights, viewports and the viewport list, their defaults and release rules, and the
// layouts that hosts read and write.
#include "view/view.h"

namespace {

// ---- Defaults -----------------------------------------------------------------------------

constexpr float kCameraEyeDistance = 100.0f;   // eye z of a fresh camera
// Vertical and in degrees. Half of it is 45, whose tangent is 1, so the visible half-height at
// some distance equals that distance.
constexpr float kFieldOfViewDefault = 90.0f;   // vertical field of view in degrees
// Must stay above zero and differ from the far distance: PerspectiveMatrix refuses equal
// distances, and a near distance of zero would flatten all depths to one value.
constexpr float kNearDefault = 1.0f;           // near clipping distance
// Perspective depth is finest close to the near plane, so a far distance this large costs little
// precision, while lowering the near distance would cost much.
constexpr float kFarDefault = 1000000.0f;      // far clipping distance
// OpenGL takes a spot cutoff of 0 to 90, or exactly 180 for light in all directions; values
// between 90 and 180 are errors.
constexpr float kSpotCutoffDefault = 180.0f;   // degrees: no cone
// Has no effect while the cutoff is 180; it shapes the falloff only once a host narrows the cone.
// OpenGL accepts 0 to 128.
constexpr float kSpotExponentDefault = 64.0f;
// With linear and quadratic attenuation at zero the factor is 1 / (1 + 0 + 0) = 1, so the light
// does not fade with distance.
constexpr float kConstantAttenuationDefault = 1.0f;
// The masks are separate bits and can be combined: 1 | 2 = 3 asks for both buffers.
constexpr int kClearDepth = 1;                 // clear mask bit: depth buffer
constexpr int kClearColor = 2;                 // clear mask bit: colour buffer
constexpr float kFullPercent = 100.0f;         // a viewport covers the whole main window
constexpr int kViewPortReservedMarker = -1;    // first three reserved words of a viewport

// Mode examine, perspective, eye on the z axis looking at the origin, y up.
void CameraDefaults(void* rec) {
  // The cast holds only because the type table pairs this function with the camera's code and
  // size; a wrong pairing would compile and write past the record.
  ztCameraD* c = static_cast<ztCameraD*>(rec);
  c->navigationMode = ZT_NAV_EXAMINE;
  // The orthographic extent is not set here, so a host that switches to orthographic must supply
  // one: a box with a zero extent adds no matrix to the projection.
  c->perspective = 1;
  // Only fields with a non-zero default are written; eye.x, eye.y and the target at the origin
  // rely on the record arriving zeroed. The view direction is then (0, 0, -100), normalised to (0,
  // 0, -1).
  c->eye.z = kCameraEyeDistance;
  // Up must not be parallel to the view direction, or the side axis has zero length. Here (0, 0,
  // -1) cross (0, 1, 0) gives the side axis (1, 0, 0).
  c->up.y = 1.0f;
  c->fieldOfView = kFieldOfViewDefault;
  // The origin, 100 units from the eye, must lie between near and far to be seen: 1 < 100 <
  // 1000000.
  c->nearDistance = kNearDefault;
  c->farDistance = kFarDefault;
  // Zeroed memory would not do for the rotation matrix: an all-zero matrix collapses every point,
  // so it has to become the identity.
  orvex::ResetCameraNavigation(c);
}

// An enabled point light set up before its owner's placement, with default colours.
void LightDefaults(void* rec) {
  ztLightD* l = static_cast<ztLightD*>(rec);
  l->kind = ZT_LIGHT_POINT;
  l->spotCutoff = kSpotCutoffDefault;
  l->spotExponent = kSpotExponentDefault;
  l->constantAttenuation = kConstantAttenuationDefault;
  // This is the host's request, kept apart from the lit field: an enabled light still stays dark
  // when SetUpLights finds no free slot.
  l->enabled = 1;
  // SetUpLights and TearDownLights handle one frame per call, so this value decides which of the
  // calls picks the light up.
  l->frame = ZT_LIGHT_FRAME_EYE;
  // The colour block and the transform are embedded records, not pointers, so they are initialised
  // in place through their own type entries and LightRelease has nothing to free for them.
  orvex::InitRecord(ZT_TYPE_COLOR_BLOCK, &l->colors);
  orvex::InitRecord(ZT_TYPE_TRANSFORM, &l->transform);
}

// A visible, pickable 3D view over the whole main window that clears depth.
void ViewPortDefaults(void* rec) {
  ztViewPortD* v = static_cast<ztViewPortD*>(rec);
  // Only percentages are set. The pixel rectangle needs a main window size, so it is derived by
  // ztVPUpDate, which does nothing until ztVPAdd has set the owning list.
  v->widthPercent = kFullPercent;
  v->heightPercent = kFullPercent;
  v->visible = 1;
  v->kind = ZT_VIEWPORT_3D;
  // Colour is left alone so that a viewport can draw over those beneath it, while clearing depth
  // keeps their geometry from hiding its own.
  v->clearMask = kClearDepth;
  v->pickable = 1;
  // The reserved area is 16 bytes, four words; the fourth is not written here.
  v->reserved[0] = v->reserved[1] = v->reserved[2] = kViewPortReservedMarker;
}

// The whole window is cleared to the background colour each frame.
void ViewPortListDefaults(void* rec) { static_cast<ztViewPortListD*>(rec)->clearMask = kClearColor; }

// ---- Release ------------------------------------------------------------------------------

// The camera's use count: each delete drops one use; the camera goes when none is left.
void CameraDestroy(void* rec, int /*releaseFlag: cameras ignore it*/) {
  // Counts of 0 and 1 both mean the last use, so a fresh camera whose count was never raised goes
  // on its first delete.
  ztCameraD* c = static_cast<ztCameraD*>(rec);
  // Tested before decrementing so that a count near INT_MIN cannot overflow.
  if (c->useCount > 1) {
    // A count of 3 drops to 2, then to 1, and the third delete frees the camera.
    c->useCount -= 1;
    return;
  }
  // Must come before the camera itself is freed, since the pointer is read from it. Nothing here
  // unlinks the camera, so it has to be out of any list by now.
  ztFree(c->auxiliary);
  ztFree(c);
}

// A light owns its auxiliary block.
void LightRelease(void* rec) {
  ztLightD* l = static_cast<ztLightD*>(rec);
  ztFree(l->auxiliary);
  // The light record outlives this call, so the pointer is cleared to keep a second release from
  // freeing the same block twice.
  l->auxiliary = nullptr;
}

// The viewport list is freed only with the release flag; the engine's embedded one is kept.
void ViewPortListDestroy(void* rec, int releaseFlag) {
  // An embedded list was not allocated on its own, so freeing its address would damage the heap.
  // The viewports in the list are not deleted either way.
  if (releaseFlag != 0) ztFree(rec);
}

// {code, size, header, nullWhenEmpty, releaseFlag, defaults, release, destroy}
const orvex::TypeInfo kEntries[] = {
    {ZT_TYPE_VIEWPORT_LIST, sizeof(ztViewPortListD), true, true, true, ViewPortListDefaults, nullptr,
     ViewPortListDestroy},
    {ZT_TYPE_LIGHT, sizeof(ztLightD), true, true, false, LightDefaults, LightRelease, nullptr},
    {ZT_TYPE_CAMERA, sizeof(ztCameraD), true, true, false, CameraDefaults, nullptr, CameraDestroy},
    {ZT_TYPE_VIEWPORT, sizeof(ztViewPortD), true, true, false, ViewPortDefaults, nullptr, nullptr},
};

// ---- Layouts hosts read and write (natural alignment) -----------------------------

// Records without pointers first (one layout on every build), then the offsets of 64-bit
// builds (8-byte pointers) and those of 32-bit builds (4-byte pointers: the 32-bit Windows
// DLL's hosts), both by the same natural alignment.
static_assert(sizeof(ztCameraPositionD) == 72);

#if UINTPTR_MAX > 0xFFFFFFFFu
static_assert(offsetof(ztCameraD, navigationMode) == 8);
static_assert(offsetof(ztCameraD, perspective) == 12);
static_assert(offsetof(ztCameraD, animation) == 16);
// Vectors are three 4-byte floats, so eye, target and up follow at steps of 12: 24, 36, 48.
static_assert(offsetof(ztCameraD, eye) == 24);
static_assert(offsetof(ztCameraD, target) == 36);
static_assert(offsetof(ztCameraD, up) == 48);
static_assert(offsetof(ztCameraD, navigation) == 60);
static_assert(offsetof(ztCameraD, fieldOfView) == 96);
static_assert(offsetof(ztCameraD, nearDistance) == 100);
static_assert(offsetof(ztCameraD, farDistance) == 104);
static_assert(offsetof(ztCameraD, orthographicExtent) == 108);
static_assert(offsetof(ztCameraD, rotationLimits) == 120);
static_assert(offsetof(ztCameraD, walkLimits) == 144);
static_assert(offsetof(ztCameraD, translationLimits) == 152);
static_assert(offsetof(ztCameraD, limitFlags) == 176);
// limitFlags ends at 180; the pointer needs a multiple of 8, which leaves 4 bytes of padding.
static_assert(offsetof(ztCameraD, auxiliary) == 184);
static_assert(offsetof(ztCameraD, realEye) == 192);
static_assert(offsetof(ztCameraD, realTarget) == 204);
static_assert(offsetof(ztCameraD, realUp) == 216);
// 292 - 228 = 64 bytes, so the stored matrix is 16 single-precision elements, unlike the double
// matrices of the projection functions.
static_assert(offsetof(ztCameraD, rotationMatrix) == 228);
static_assert(offsetof(ztCameraD, walkedDistance) == 292);
static_assert(offsetof(ztCameraD, accumulatedTranslation) == 296);
static_assert(offsetof(ztCameraD, positionSaved) == 308);
static_assert(offsetof(ztCameraD, savedPosition) == 312);
// 312 + 72 = 384: the saved position's size, asserted above for both builds, fixes this offset.
static_assert(offsetof(ztCameraD, useCount) == 384);
static_assert(offsetof(ztCameraD, useCountReserved) == 388);
static_assert(offsetof(ztCameraD, next) == 400);
static_assert(offsetof(ztCameraD, previous) == 408);
static_assert(sizeof(ztCameraD) == 416);

static_assert(offsetof(ztCameraListD, first) == 8);
static_assert(offsetof(ztCameraListD, last) == 16);
static_assert(offsetof(ztCameraListD, active) == 24);
static_assert(sizeof(ztCameraListD) == 32);

static_assert(offsetof(ztLightD, position) == 8);
static_assert(offsetof(ztLightD, kind) == 20);
static_assert(offsetof(ztLightD, spotTarget) == 24);
static_assert(offsetof(ztLightD, spotCutoff) == 36);
static_assert(offsetof(ztLightD, spotExponent) == 40);
static_assert(offsetof(ztLightD, quadraticAttenuation) == 44);
static_assert(offsetof(ztLightD, linearAttenuation) == 48);
static_assert(offsetof(ztLightD, constantAttenuation) == 52);
static_assert(offsetof(ztLightD, enabled) == 56);
static_assert(offsetof(ztLightD, frame) == 60);
static_assert(offsetof(ztLightD, colors) == 64);
static_assert(offsetof(ztLightD, animation) == 136);
static_assert(offsetof(ztLightD, auxiliary) == 144);
static_assert(offsetof(ztLightD, transform) == 152);
static_assert(offsetof(ztLightD, lit) == 188);
// Takes 16 bytes where position takes 12: four components, as OpenGL expects of a light position.
static_assert(offsetof(ztLightD, glPosition) == 192);
static_assert(offsetof(ztLightD, glSpotDirection) == 208);
// The spot direction ends at 220 and is padded to 224 for the pointer.
static_assert(offsetof(ztLightD, next) == 224);
static_assert(offsetof(ztLightD, previous) == 232);
static_assert(sizeof(ztLightD) == 240);

static_assert(offsetof(ztLightListD, first) == 8);
static_assert(offsetof(ztLightListD, last) == 16);
static_assert(sizeof(ztLightListD) == 24);

// Checked because two of these lists are embedded in each viewport: 80 + 24 = 104 and 104 + 24 =
// 128 below.
static_assert(sizeof(ztXGroundListD) == 24);

static_assert(offsetof(ztViewPortD, x) == 8);
static_assert(offsetof(ztViewPortD, y) == 12);
static_assert(offsetof(ztViewPortD, width) == 16);
static_assert(offsetof(ztViewPortD, height) == 20);
static_assert(offsetof(ztViewPortD, xPercent) == 24);
static_assert(offsetof(ztViewPortD, yPercent) == 28);
static_assert(offsetof(ztViewPortD, widthPercent) == 32);
static_assert(offsetof(ztViewPortD, heightPercent) == 36);
static_assert(offsetof(ztViewPortD, visible) == 40);
static_assert(offsetof(ztViewPortD, kind) == 44);
static_assert(offsetof(ztViewPortD, clearMask) == 48);
static_assert(offsetof(ztViewPortD, camera) == 56);
static_assert(offsetof(ztViewPortD, scene) == 64);
static_assert(offsetof(ztViewPortD, content2D) == 72);
static_assert(offsetof(ztViewPortD, foreground) == 80);
static_assert(offsetof(ztViewPortD, background) == 104);
static_assert(offsetof(ztViewPortD, order) == 128);
static_assert(offsetof(ztViewPortD, pickable) == 132);
static_assert(offsetof(ztViewPortD, beforeDraw) == 136);
static_assert(offsetof(ztViewPortD, afterDraw) == 144);
static_assert(offsetof(ztViewPortD, animation) == 152);
static_assert(offsetof(ztViewPortD, reserved) == 160);
static_assert(offsetof(ztViewPortD, owningList) == 176);
static_assert(offsetof(ztViewPortD, next) == 184);
static_assert(offsetof(ztViewPortD, previous) == 192);
static_assert(sizeof(ztViewPortD) == 200);

static_assert(offsetof(ztViewPortListD, clearMask) == 8);
static_assert(offsetof(ztViewPortListD, mainWidth) == 12);
static_assert(offsetof(ztViewPortListD, mainHeight) == 16);
static_assert(offsetof(ztViewPortListD, count) == 20);
static_assert(offsetof(ztViewPortListD, orderCounter) == 24);
// orderCounter ends at 28, so 4 bytes of padding precede the first pointer.
static_assert(offsetof(ztViewPortListD, first) == 32);
static_assert(offsetof(ztViewPortListD, last) == 40);
static_assert(offsetof(ztViewPortListD, current) == 48);
static_assert(sizeof(ztViewPortListD) == 56);
#else  // 32-bit builds: 4-byte pointers
static_assert(offsetof(ztCameraD, navigationMode) == 8);
static_assert(offsetof(ztCameraD, perspective) == 12);
static_assert(offsetof(ztCameraD, animation) == 16);
// The layouts part here: the animation pointer takes 4 bytes instead of 8, so later fields move
// down and any new field needs its offset worked out in both branches.
static_assert(offsetof(ztCameraD, eye) == 20);
static_assert(offsetof(ztCameraD, target) == 32);
static_assert(offsetof(ztCameraD, up) == 44);
static_assert(offsetof(ztCameraD, navigation) == 56);
static_assert(offsetof(ztCameraD, fieldOfView) == 92);
static_assert(offsetof(ztCameraD, nearDistance) == 96);
static_assert(offsetof(ztCameraD, farDistance) == 100);
static_assert(offsetof(ztCameraD, orthographicExtent) == 104);
static_assert(offsetof(ztCameraD, rotationLimits) == 116);
static_assert(offsetof(ztCameraD, walkLimits) == 140);
static_assert(offsetof(ztCameraD, translationLimits) == 148);
static_assert(offsetof(ztCameraD, limitFlags) == 172);
static_assert(offsetof(ztCameraD, auxiliary) == 176);
static_assert(offsetof(ztCameraD, realEye) == 180);
static_assert(offsetof(ztCameraD, realTarget) == 192);
static_assert(offsetof(ztCameraD, realUp) == 204);
static_assert(offsetof(ztCameraD, rotationMatrix) == 216);
static_assert(offsetof(ztCameraD, walkedDistance) == 280);
static_assert(offsetof(ztCameraD, accumulatedTranslation) == 284);
static_assert(offsetof(ztCameraD, positionSaved) == 296);
static_assert(offsetof(ztCameraD, savedPosition) == 300);
static_assert(offsetof(ztCameraD, useCount) == 372);
static_assert(offsetof(ztCameraD, useCountReserved) == 376);
static_assert(offsetof(ztCameraD, next) == 384);
static_assert(offsetof(ztCameraD, previous) == 388);
static_assert(sizeof(ztCameraD) == 392);

static_assert(offsetof(ztCameraListD, first) == 4);
static_assert(offsetof(ztCameraListD, last) == 8);
static_assert(offsetof(ztCameraListD, active) == 12);
static_assert(sizeof(ztCameraListD) == 16);

static_assert(offsetof(ztLightD, position) == 8);
static_assert(offsetof(ztLightD, kind) == 20);
static_assert(offsetof(ztLightD, spotTarget) == 24);
static_assert(offsetof(ztLightD, spotCutoff) == 36);
static_assert(offsetof(ztLightD, spotExponent) == 40);
static_assert(offsetof(ztLightD, quadraticAttenuation) == 44);
static_assert(offsetof(ztLightD, linearAttenuation) == 48);
static_assert(offsetof(ztLightD, constantAttenuation) == 52);
static_assert(offsetof(ztLightD, enabled) == 56);
static_assert(offsetof(ztLightD, frame) == 60);
static_assert(offsetof(ztLightD, colors) == 64);
// 132 is a multiple of 4 but not of 8, so a pointer can stand here only in this build.
static_assert(offsetof(ztLightD, animation) == 132);
static_assert(offsetof(ztLightD, auxiliary) == 136);
static_assert(offsetof(ztLightD, transform) == 140);
static_assert(offsetof(ztLightD, lit) == 176);
static_assert(offsetof(ztLightD, glPosition) == 180);
static_assert(offsetof(ztLightD, glSpotDirection) == 196);
static_assert(offsetof(ztLightD, next) == 208);
static_assert(offsetof(ztLightD, previous) == 212);
static_assert(sizeof(ztLightD) == 216);

static_assert(offsetof(ztLightListD, first) == 4);
static_assert(offsetof(ztLightListD, last) == 8);
static_assert(sizeof(ztLightListD) == 12);

static_assert(sizeof(ztXGroundListD) == 12);

static_assert(offsetof(ztViewPortD, x) == 8);
static_assert(offsetof(ztViewPortD, y) == 12);
static_assert(offsetof(ztViewPortD, width) == 16);
static_assert(offsetof(ztViewPortD, height) == 20);
static_assert(offsetof(ztViewPortD, xPercent) == 24);
static_assert(offsetof(ztViewPortD, yPercent) == 28);
static_assert(offsetof(ztViewPortD, widthPercent) == 32);
static_assert(offsetof(ztViewPortD, heightPercent) == 36);
static_assert(offsetof(ztViewPortD, visible) == 40);
static_assert(offsetof(ztViewPortD, kind) == 44);
static_assert(offsetof(ztViewPortD, clearMask) == 48);
static_assert(offsetof(ztViewPortD, camera) == 52);
static_assert(offsetof(ztViewPortD, scene) == 56);
static_assert(offsetof(ztViewPortD, content2D) == 60);
static_assert(offsetof(ztViewPortD, foreground) == 64);
// The embedded ground lists take 12 bytes each here: 64 + 12 = 76 and 76 + 12 = 88.
static_assert(offsetof(ztViewPortD, background) == 76);
static_assert(offsetof(ztViewPortD, order) == 88);
static_assert(offsetof(ztViewPortD, pickable) == 92);
static_assert(offsetof(ztViewPortD, beforeDraw) == 96);
static_assert(offsetof(ztViewPortD, afterDraw) == 100);
static_assert(offsetof(ztViewPortD, animation) == 104);
static_assert(offsetof(ztViewPortD, reserved) == 108);
static_assert(offsetof(ztViewPortD, owningList) == 124);
static_assert(offsetof(ztViewPortD, next) == 128);
static_assert(offsetof(ztViewPortD, previous) == 132);
static_assert(sizeof(ztViewPortD) == 136);

static_assert(offsetof(ztViewPortListD, clearMask) == 8);
static_assert(offsetof(ztViewPortListD, mainWidth) == 12);
static_assert(offsetof(ztViewPortListD, mainHeight) == 16);
static_assert(offsetof(ztViewPortListD, count) == 20);
static_assert(offsetof(ztViewPortListD, orderCounter) == 24);
// Follows orderCounter directly at 24 + 4 = 28, without the padding of the 64-bit layout.
static_assert(offsetof(ztViewPortListD, first) == 28);
static_assert(offsetof(ztViewPortListD, last) == 32);
static_assert(offsetof(ztViewPortListD, current) == 36);
static_assert(sizeof(ztViewPortListD) == 40);
#endif  // 64-bit and 32-bit layouts

}  // namespace

namespace orvex {

// The count comes from the array itself, so a new row in kEntries is included without another
// edit. kEntries is local to the file and is reached from outside through this table.
const TypeTable kViewTypes = {kEntries, static_cast<int>(sizeof kEntries / sizeof kEntries[0])};

}  // namespace orvex
