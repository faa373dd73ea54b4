// controller.cpp - the process-wide current controller, the GL hooks that making an engine
// instance current uses, and GL-object release that is safe when no context exists.
#include "core/core.h"
#include "core/engine_gl.h"

#include <GL/gl.h>

namespace {

ztZentraControlerD* g_controller = nullptr;  // current controller, null until a context makes one
constexpr int kDefaultMaxLights = 8;         // the minimum every OpenGL implementation offers

}  // namespace

namespace orvex {

ztZentraControlerD* CurrentController() { return g_controller; }

void SetCurrentController(ztZentraControlerD* c) { g_controller = c; }

ztEngineD* CurrentEngine() { return g_controller != nullptr ? g_controller->currentEngine : nullptr; }

int MaxLights(const ztZentraControlerD* c) {
  if (c == nullptr || c->caps.maxLights < 1) return kDefaultMaxLights;
  return c->caps.maxLights;
}

void ApplyDefaultGLState() { zt_InitOGL(); }

void DeleteGLTextures(int n, const unsigned* names) {
  if (g_controller == nullptr || names == nullptr || n <= 0) return;
  glDeleteTextures(n, names);
}

void DeleteGLBuffers(int n, const unsigned* names) {
  if (g_controller == nullptr || names == nullptr || n <= 0) return;
  g_controller->extensionProcs.glDeleteBuffersARB(n, names);
}

}  // namespace orvex
