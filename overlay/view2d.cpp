// view2d.cpp - the pixel-exact 2D view and its immediate drawing: the 2D colour state
// (lighting and culling off, colour material on), colour setters, line and quad batches,
// vertex emitters, circles, and a textured quad drawn with a material's first pass.
// Nothing here checks the GL state it is called in: an emitter belongs between a begin and
// an end.
#include "overlay/overlay.h"
#include "render/render.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <cmath>

namespace {

// Near and far planes of the 2D view's projection.
constexpr double kView2DNear = -1000.0;
constexpr double kView2DFar = 1000.0;
// Reference of the 2D alpha test: with GL_LEQUAL every fragment passes.
constexpr float kAlphaReference = 1.0f;
// A full turn in single precision, the step base of the circles.
constexpr float kFullTurn = 6.2831855f;
// Slots of the 2D colour state block.
constexpr int kStateColorMaterial = 0;
constexpr int kStateLighting = 1;
constexpr int kStateCullFace = 2;

// The four corners of an axis-aligned quad, bottom-left first, counter-clockwise, with the
// texture coordinates (0, 0), (t, 0), (t, t), (0, t) when t > 0.
void EmitQuad(float x0, float y0, float x1, float y1, float z, float t) {
  const bool textured = t > 0.0f;
  if (textured) glTexCoord2f(0.0f, 0.0f);
  glVertex3f(x0, y0, z);
  if (textured) glTexCoord2f(t, 0.0f);
  glVertex3f(x1, y0, z);
  if (textured) glTexCoord2f(t, t);
  glVertex3f(x1, y1, z);
  if (textured) glTexCoord2f(0.0f, t);
  glVertex3f(x0, y1, z);
}

// A point of a circle of radius r around (cx, cy) at step i of n.
void EmitRimPoint(int cx, int cy, int r, int i, int n) {
  const float a = static_cast<float>(i) * kFullTurn / static_cast<float>(n);
  glVertex2f(std::sin(a) * static_cast<float>(r) + static_cast<float>(cx),
             std::cos(a) * static_cast<float>(r) + static_cast<float>(cy));
}

}  // namespace

namespace orvex {

// Sets the texture coordinate (s, t) on the first units units of a pass, skipping empty slots.
void MultiTexCoord(const ztZentraControlerD* c, const ztMultiTextureD& block, int units, float s, float t) {
  for (int k = 0; k < units; ++k) {
    if (block.textures[k] == nullptr) continue;
    c->extensionProcs.glMultiTexCoord2fARB(GL_TEXTURE0_ARB + static_cast<GLenum>(k), s, t);
  }
}

}  // namespace orvex

// ---- 2D view and colour state -------------------------------------------------------------

// Records colour material, lighting and culling, then sets up the unlit 2D colour state.
ZT_API void ztOpen2dColor(uint8_t* state) {
  if (state == nullptr) return;
  state[kStateColorMaterial] = glIsEnabled(GL_COLOR_MATERIAL) ? 1 : 0;
  state[kStateLighting] = glIsEnabled(GL_LIGHTING) ? 1 : 0;
  state[kStateCullFace] = glIsEnabled(GL_CULL_FACE) ? 1 : 0;
  if (state[kStateColorMaterial] == 0) glEnable(GL_COLOR_MATERIAL);
  if (state[kStateLighting] != 0) glDisable(GL_LIGHTING);
  if (state[kStateCullFace] != 0) glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glEnable(GL_ALPHA_TEST);
  glBlendFunc(GL_ONE, GL_ZERO);
  glAlphaFunc(GL_LEQUAL, kAlphaReference);
  glColorMaterial(GL_FRONT_AND_BACK, GL_EMISSION);
  glColor4ub(0, 0, 0, 0);
  glColorMaterial(GL_FRONT_AND_BACK, GL_SPECULAR);
  glColor4ub(0, 0, 0, 0);
  glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT);
  glColor4ub(0, 0, 0, 0);
  glColorMaterial(GL_FRONT_AND_BACK, GL_DIFFUSE);
  glColor4ub(255, 255, 255, 255);
}

// Restores the three recorded states; blending and alpha testing end disabled.
ZT_API void ztClose2dColor(uint8_t* state) {
  if (state == nullptr) return;
  if (state[kStateColorMaterial] == 0) glDisable(GL_COLOR_MATERIAL);
  if (state[kStateLighting] != 0) glEnable(GL_LIGHTING);
  if (state[kStateCullFace] != 0) glEnable(GL_CULL_FACE);
  glDisable(GL_ALPHA_TEST);
  glDisable(GL_BLEND);
}

// One unit per pixel of the current GL viewport, origin bottom left, then the colour state.
ZT_API void ztOpenView2D(uint8_t* state) {
  GLint viewport[4] = {0, 0, 0, 0};
  glGetIntegerv(GL_VIEWPORT, viewport);
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  glOrtho(0.0, viewport[2], 0.0, viewport[3], kView2DNear, kView2DFar);
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
  ztOpen2dColor(state);
}

// Pops both matrices pushed by ztOpenView2D (ending in modelview mode), then the colour state.
ZT_API void ztCloseView2D(uint8_t* state) {
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  glPopMatrix();
  ztClose2dColor(state);
}

// ---- Colours and batches --------------------------------------------------------------------

// glColor4f.
ZT_API void ztSetColor4f(float r, float g, float b, float a) { glColor4f(r, g, b, a); }
// glColor4ub.
ZT_API void ztSetColor4ub(uint8_t r, uint8_t g, uint8_t b, uint8_t a) { glColor4ub(r, g, b, a); }
// glColor4fv; null does nothing.
ZT_API void ztSetColor4fv(const float* rgba) {
  if (rgba != nullptr) glColor4fv(rgba);
}
// glColor4ubv; null does nothing.
ZT_API void ztSetColor4ubv(const uint8_t* rgba) {
  if (rgba != nullptr) glColor4ubv(rgba);
}
// Starts a batch of separate lines.
ZT_API void ztBeginDrawLines() { glBegin(GL_LINES); }
// Starts a line strip.
ZT_API void ztBeginDrawLineStrip() { glBegin(GL_LINE_STRIP); }
// Starts a batch of quads.
ZT_API void ztBeginDrawQuad() { glBegin(GL_QUADS); }
// Ends the current batch.
ZT_API void ztEndDraw() { glEnd(); }
// Turns line smoothing on at the nicest quality.
ZT_API void ztStartLineSmooth() {
  glEnable(GL_LINE_SMOOTH);
  glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
}
// Turns line smoothing off.
ZT_API void ztStopLineSmooth() { glDisable(GL_LINE_SMOOTH); }
// glLineWidth.
ZT_API void ztSetLineWidth(float width) { glLineWidth(width); }

// ---- Vertex emitters ------------------------------------------------------------------------

// One point.
ZT_API void ztDrawPoint2D(int x, int y) { glVertex2i(x, y); }

// The two ends of a line.
ZT_API void ztDrawLine2D(int x1, int y1, int x2, int y2) {
  glVertex2i(x1, y1);
  glVertex2i(x2, y2);
}

// The two ends of a line in space.
ZT_API void ztDrawLine3D(float x1, float y1, float z1, float x2, float y2, float z2) {
  glVertex3f(x1, y1, z1);
  glVertex3f(x2, y2, z2);
}

// A closed rectangle outline for a line strip: five points, the first repeated.
ZT_API void ztDrawSquare2D(int x, int y, int w, int h) {
  glVertex2i(x, y);
  glVertex2i(x + w, y);
  glVertex2i(x + w, y + h);
  glVertex2i(x, y + h);
  glVertex2i(x, y);
}

// A quad with its bottom-left corner at (x, y).
ZT_API void ztDrawQuad2D(int x, int y, int w, int h, float t) {
  EmitQuad(static_cast<float>(x), static_cast<float>(y), static_cast<float>(x + w), static_cast<float>(y + h), 0.0f, t);
}

// A quad around (cx, cy); the half sides are integer halves rounding towards zero.
ZT_API void ztDrawCenteredQuad2D(int cx, int cy, int w, int h, float t) {
  const int hw = w / 2;
  const int hh = h / 2;
  EmitQuad(static_cast<float>(cx - hw), static_cast<float>(cy - hh), static_cast<float>(cx + hw),
           static_cast<float>(cy + hh), 0.0f, t);
}

// A quad around (cx, cy) at depth z.
ZT_API void ztDrawCenteredQuad3DFixed(float cx, float cy, float w, float h, float z, float t) {
  EmitQuad(cx - w * 0.5f, cy - h * 0.5f, cx + w * 0.5f, cy + h * 0.5f, z, t);
}

// ---- Self-contained shapes ------------------------------------------------------------------

// A circle outline of n points, the first straight above the centre, going clockwise.
ZT_API void ztDrawCircle(int cx, int cy, int r, int n) {
  glBegin(GL_LINE_LOOP);
  for (int i = 0; i < n; ++i) EmitRimPoint(cx, cy, r, i, n);
  glEnd();
}

// A filled circle: the centre, then n + 1 rim points counter-clockwise (first and last
// coincide). Below one step only the centre is sent.
ZT_API void ztDrawFillCircle(int cx, int cy, int r, int n) {
  glBegin(GL_TRIANGLE_FAN);
  glVertex2i(cx, cy);
  if (n >= 1)
    for (int i = n; i >= 0; --i) EmitRimPoint(cx, cy, r, i, n);
  glEnd();
}

// A textured quad through the material's first pass and an optional blend block.
ZT_API void ztDrawQuad2DMat(ztMaterialD* material, ztBlendD* blend, int x, int y, int w, int h, float t) {
  const ztZentraControlerD* c = orvex::CurrentController();
  if (material == nullptr || c == nullptr || material->passes.count < 1 || material->passes.first == nullptr)
    return;
  ztOsrD* pass = material->passes.first;
  ztBindOsrDassec(pass);
  ztBindBlend(blend);
  ztBindMultiTexture(&pass->textures);
  const int units = orvex::UnitsToVisit(&pass->textures, c);
  const float x0 = static_cast<float>(x);
  const float y0 = static_cast<float>(y);
  const float x1 = static_cast<float>(x + w);
  const float y1 = static_cast<float>(y + h);
  glBegin(GL_QUADS);
  orvex::MultiTexCoord(c, pass->textures, units, 0.0f, 0.0f);
  glVertex2f(x0, y0);
  orvex::MultiTexCoord(c, pass->textures, units, t, 0.0f);
  glVertex2f(x1, y0);
  orvex::MultiTexCoord(c, pass->textures, units, t, t);
  glVertex2f(x1, y1);
  orvex::MultiTexCoord(c, pass->textures, units, 0.0f, t);
  glVertex2f(x0, y1);
  glEnd();
  ztUnBindMultiTexture(&pass->textures);
  ztUnBindBlend(blend);
}
