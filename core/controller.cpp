// controller.cpp - the process-wide current controller and GL-object release that is safe
// when no context exists.
#include "core/core.h"

#include <GL/gl.h>

namespace {

ztZentraControlerD* g_controller = nullptr;  // current controller, null until a context makes one

}  // namespace

namespace orvex {

ztZentraControlerD* CurrentController() { return g_controller; }

void SetCurrentController(ztZentraControlerD* c) { g_controller = c; }

ztEngineD* CurrentEngine() { return nullptr; }

void DeleteGLTextures(int n, const unsigned* names) {
  if (g_controller == nullptr || names == nullptr || n <= 0) return;
  glDeleteTextures(n, names);
}

void DeleteGLBuffers(int, const unsigned*) {}

}  // namespace orvex
