// view_cull.cpp - skipping models outside the camera's view volume: with ZT_RENDER_VIEW_CULL
// a model is not drawn when its bounding sphere, in the model's own coordinates, lies wholly
// outside one of the six planes of the view volume pulled back into those coordinates through
// the projection and the modelview matrix in use. Only kinds whose bounds come from fixed
// positions are skipped (models with a bounds and a move operation); others, and models whose
// sphere has no radius (bounds never computed), are always drawn.
#include "render/render.h"

#include <GL/gl.h>

#include <cmath>

#include "core/model_kinds.h"

namespace {

constexpr int kPlanes = 6;

orvex::ViewVolume g_volume{};  // the projection matrix of the walk in progress (column-major)

// Row r of the column-major 4 x 4 product a * b.
void ProductRow(const float* a, const float* b, int r, float row[4]) {
  for (int col = 0; col < 4; ++col) {
    float sum = 0.0f;
    for (int k = 0; k < 4; ++k) sum += a[k * 4 + r] * b[col * 4 + k];
    row[col] = sum;
  }
}

// True when a kind's sphere follows its content's fixed positions.
bool KindCullable(int kind) {
  const orvex::ModelKindEntry* entry = orvex::FindModelKind(kind);
  return entry != nullptr && entry->bounds != nullptr && entry->move != nullptr;
}

}  // namespace

namespace orvex {

// Reads the projection matrix the culling tests against; returns the one it replaces.
ViewVolume ReadViewVolume() {
  const ViewVolume outer = g_volume;
  glGetFloatv(GL_PROJECTION_MATRIX, g_volume.projection);
  return outer;
}

// Gives an outer walk its view volume back.
void RestoreViewVolume(const ViewVolume& volume) { g_volume = volume; }

// True when the model's sphere lies wholly outside a plane of the view volume. The planes of
// clip space (w + x >= 0, w - x >= 0, and so for y and z) are taken into the model's
// coordinates by the product of the projection and the current modelview matrix; a plane's
// equation divided by the length of its normal gives the sphere centre's distance in those
// same coordinates, where the radius is measured.
bool OutsideView(const ztModelNodeD* model) {
  const ztSphereD& s = model->body.sphere;
  if (!(s.radius > 0.0f) || !std::isfinite(s.radius) || !KindCullable(model->modelKind)) return false;
  float modelView[16];
  glGetFloatv(GL_MODELVIEW_MATRIX, modelView);
  float rows[4][4];
  for (int r = 0; r < 4; ++r) ProductRow(g_volume.projection, modelView, r, rows[r]);
  for (int p = 0; p < kPlanes; ++p) {
    const float sign = (p % 2 == 0) ? 1.0f : -1.0f;
    const float* axis = rows[p / 2];
    const float a = rows[3][0] + sign * axis[0];
    const float b = rows[3][1] + sign * axis[1];
    const float c = rows[3][2] + sign * axis[2];
    const float d = rows[3][3] + sign * axis[3];
    const float length = std::sqrt(a * a + b * b + c * c);
    if (!(length > 0.0f)) continue;  // a degenerate plane rejects nothing
    const float distance = (a * s.center.x + b * s.center.y + c * s.center.z + d) / length;
    if (distance < -s.radius) return true;
  }
  return false;
}

}  // namespace orvex
