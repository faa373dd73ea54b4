// offscreen_limit.cpp - asks EGL for the largest pbuffer of the surfaceless display. The
// smallest limit over every OpenGL pbuffer config is taken, so that whichever config the
// library's platform layer chooses can make a picture of that size.
#include "offscreen_limit.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <algorithm>
#include <vector>

namespace orvex_render {

namespace {

// The smaller of a limit so far (0: none yet) and a config's value (0 or less: not said).
int Tighter(int sofar, EGLint value) {
  if (value <= 0) return sofar;
  return sofar <= 0 ? value : std::min(sofar, static_cast<int>(value));
}

}  // namespace

OffscreenLimit QueryOffscreenLimit() {
  OffscreenLimit limit;
  EGLDisplay display = eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
  if (display == EGL_NO_DISPLAY) return limit;
  if (eglInitialize(display, nullptr, nullptr) != EGL_TRUE) return limit;
  const EGLint wanted[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_NONE};
  EGLint count = 0;
  if (eglChooseConfig(display, wanted, nullptr, 0, &count) == EGL_TRUE && count > 0) {
    std::vector<EGLConfig> configs(static_cast<size_t>(count));
    if (eglChooseConfig(display, wanted, configs.data(), count, &count) != EGL_TRUE) count = 0;
    for (EGLint i = 0; i < count; ++i) {
      EGLint width = 0;
      EGLint height = 0;
      if (eglGetConfigAttrib(display, configs[static_cast<size_t>(i)], EGL_MAX_PBUFFER_WIDTH, &width) != EGL_TRUE) width = 0;
      if (eglGetConfigAttrib(display, configs[static_cast<size_t>(i)], EGL_MAX_PBUFFER_HEIGHT, &height) != EGL_TRUE) height = 0;
      limit.width = Tighter(limit.width, width);
      limit.height = Tighter(limit.height, height);
    }
  }
  eglTerminate(display);
  return limit;
}

}  // namespace orvex_render
