// gl_entry.h - OpenGL functions above version 1.1 for the tests, looked up through the
// platform layer's proc-address call with the test's context current: Windows's opengl32.dll
// exports only OpenGL 1.1, and the same lookup serves Linux, so no test links them directly.
#pragma once

#include <GL/gl.h>
#include <GL/glext.h>

#include "platform/winsys.h"

namespace orvex::test {

// The entry point of that name for the current context, or null when the driver has none.
template <typename Function>
Function GLEntry(const char* name) {
  return reinterpret_cast<Function>(orvex::win::wglGetProcAddress(name));
}

// glActiveTexture (OpenGL 1.3) of the driver, whatever the engine's own table holds. Looked
// up on every call: a Windows driver's entry points belong to the context current at the time.
inline void ActiveTexture(GLenum unit) { GLEntry<PFNGLACTIVETEXTUREPROC>("glActiveTexture")(unit); }

// glBlendEquation (OpenGL 1.4) of the driver.
inline void BlendEquation(GLenum mode) { GLEntry<PFNGLBLENDEQUATIONPROC>("glBlendEquation")(mode); }

}  // namespace orvex::test
