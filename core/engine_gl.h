// engine_gl.h - what making an engine instance current needs from the OpenGL platform.
#pragma once

#include "core/core.h"

namespace orvex {

// GL_MAX_LIGHTS as the controller's card capabilities recorded it (at least 1).
int MaxLights(const ztZentraControlerD* c);
// Applies the library's default OpenGL state (zt_InitOGL) on the current context.
void ApplyDefaultGLState();

}  // namespace orvex
