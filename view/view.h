// view.h - internal interface of the view subsystem: the camera's navigation reset, the
// projection and view placement that the frame renderer and picking issue for a camera, and
// the light set-up and tear-down around a node.
#pragma once

#include "core/core.h"

namespace orvex {

// Elements of a 4x4 matrix.
inline constexpr int kMatrixElements = 16;

// Navigation transform to its initial state and the rotation matrix to identity.
void ResetCameraNavigation(ztCameraD* camera);

// ---- Camera matrices (column-major, double precision) -------------------------------------

// The standard perspective matrix (vertical field of view in degrees). Returns false and
// leaves out untouched when the matrix would not be finite: near equal to far, a zero aspect,
// a field of view whose half-angle has a zero sine, or values that are not finite.
bool PerspectiveMatrix(double fovDegrees, double aspect, double zNear, double zFar, double out[kMatrixElements]);
// The standard look-at matrix, the eye translation folded in. Each of its axes (view
// direction, up, side) is normalised; a zero-length axis is left as it is.
void LookAtMatrix(const ztVector3D& eye, const ztVector3D& target, const ztVector3D& up,
                  double out[kMatrixElements]);
// The standard pick matrix of a region (centre x, y; width, height) in a GL viewport
// (x, y, width, height). Returns false and leaves out untouched for a region or viewport of
// zero or negative size.
bool PickMatrix(double x, double y, double width, double height, const int viewport[4],
                double out[kMatrixElements]);

// The aspect the perspective uses for a viewport: width / height, or 1 when either is zero
// (a zero-height viewport would divide by zero; a zero-width one gives a zero aspect, whose
// matrix divides by it). Nothing is visible through such a viewport either way.
double ViewPortAspect(const ztViewPortD* vp);

// Sets the projection for the current viewport's camera of the current engine instance:
// projection matrix := identity, times pickMatrix when it is not null, times the camera's
// perspective or orthographic matrix; then the modelview matrix is selected and loaded with
// the identity. Does nothing at all without a current controller, engine instance, current
// viewport or camera. A degenerate perspective (see PerspectiveMatrix) or an orthographic
// box with a zero extent multiplies nothing on, so the projection stays finite and GL
// reports no error.
void SetCameraProjection(const double* pickMatrix);

// Issues the view placement of a camera onto the current matrix by its navigation mode,
// from its real eye, target and up (ztCameraV2R computes them). Null, or a mode outside
// 0 to 4, issues nothing.
void PlaceCameraView(const ztCameraD* camera);

// ---- Light set-up -------------------------------------------------------------------------

// Switches on the list's enabled lights of one frame (1 or 2) in the controller's free light
// slots, taken as a stack. Does nothing without a controller, while its lighting flag is 0,
// or for a null or empty list; lights beyond the free slots stay unlit.
void SetUpLights(ztLightListD* list, int frame);
// Switches the list's lit lights of one frame off again and gives their slots back to the
// controller's pool. Never gives back more slots than the context has.
void TearDownLights(ztLightListD* list, int frame);

}  // namespace orvex
