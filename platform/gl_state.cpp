// gl_state.cpp - the library's default OpenGL state, applied whenever an engine instance is
// made current and when a shared context is made (it ends in the default shading mode of the
// render state), and the two clear operations whose mask bits the viewports and the frame
// renderer use.
#include "platform/platform.h"

#include <GL/gl.h>
#include <GL/glext.h>

namespace {

constexpr GLenum kRescaleNormal = 0x803A;  // GL_RESCALE_NORMAL_EXT
constexpr int kMaxSetUpUnits = 32;         // texture units the default state sets up at most
constexpr GLfloat kAlphaReference = 1.0f;  // reference value of the default alpha test

// The GL buffer bits of the library's clear mask bits.
GLbitfield ClearBits(int mask) {
  GLbitfield bits = 0;
  if ((mask & ZT_CLEAR_DEPTH) != 0) bits |= GL_DEPTH_BUFFER_BIT;
  if ((mask & ZT_CLEAR_COLOR) != 0) bits |= GL_COLOR_BUFFER_BIT;
  if ((mask & ZT_CLEAR_STENCIL) != 0) bits |= GL_STENCIL_BUFFER_BIT;
  if ((mask & ZT_CLEAR_ACCUM) != 0) bits |= GL_ACCUM_BUFFER_BIT;
  return bits;
}

// Sets up one texture unit: 2D textures on, linear filters, repeat wrapping, modulate, name 0.
void SetUpTextureUnit(const ztExtensionProcsD& procs, int unit) {
  procs.glActiveTextureARB(GL_TEXTURE0_ARB + static_cast<GLenum>(unit));
  glEnable(GL_TEXTURE_2D);
  glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  procs.glBindTextureEXT(GL_TEXTURE_2D, 0);
}

}  // namespace

// Applies the library's default OpenGL state on the current context.
ZT_API void zt_InitOGL(void) {
  const ztZentraControlerD* c = orvex::CurrentController();
  if (c == nullptr) return;
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDisable(GL_AUTO_NORMAL);
  glDisable(GL_NORMALIZE);
  glDisable(kRescaleNormal);
  float transparentBlack[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  ztClearValue(ZT_CLEAR_COLOR, transparentBlack, 0.0, 0);
  for (int i = 0; i < c->caps.maxLights; ++i) glDisable(GL_LIGHT0 + static_cast<GLenum>(i));
  const GLfloat ambient[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
  glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, 0);
  glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, 1);
  glEnable(GL_CULL_FACE);
  glFrontFace(GL_CCW);
  glCullFace(GL_BACK);
  glDisable(GL_BLEND);
  glDisable(GL_ALPHA_TEST);
  glBlendFunc(GL_ONE, GL_ZERO);
  glAlphaFunc(GL_LEQUAL, kAlphaReference);
  const int units = c->caps.maxTextureUnits < kMaxSetUpUnits ? c->caps.maxTextureUnits : kMaxSetUpUnits;
  for (int u = 0; u < units; ++u) SetUpTextureUnit(c->extensionProcs, u);
  c->extensionProcs.glActiveTextureARB(GL_TEXTURE0_ARB);
  glEnable(GL_TEXTURE_2D);
  glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
  ztSetZentraShading(ZT_SHADING_AMBIENT_DIFFUSE);
}

// Clears the buffers of the library clear mask with one glClear.
ZT_API void ztClear(int mask) {
  const GLbitfield bits = ClearBits(mask);
  if (bits != 0) glClear(bits);
}

// Sets the clear values that the library clear mask names.
ZT_API void ztClearValue(int mask, float* rgba, double depth, int stencil) {
  if ((mask & ZT_CLEAR_DEPTH) != 0) glClearDepth(depth);
  if ((mask & ZT_CLEAR_COLOR) != 0 && rgba != nullptr) glClearColor(rgba[0], rgba[1], rgba[2], rgba[3]);
  if ((mask & ZT_CLEAR_STENCIL) != 0) glClearStencil(stencil);
  if ((mask & ZT_CLEAR_ACCUM) != 0 && rgba != nullptr) glClearAccum(rgba[0], rgba[1], rgba[2], rgba[3]);
}
