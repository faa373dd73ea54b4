// offscreen_limit.h - the largest offscreen picture this machine can make: EGL's pbuffer limit
// on the display the library renders headless on (Mesa's surfaceless platform).
#pragma once

#include "render_options.h"

namespace orvex_render {

// The smallest EGL_MAX_PBUFFER_WIDTH and EGL_MAX_PBUFFER_HEIGHT of the OpenGL pbuffer configs
// of the surfaceless display (zeros when EGL gives no such display or does not say). Call it
// before any offscreen window is open: it initialises and terminates the display.
OffscreenLimit QueryOffscreenLimit();

}  // namespace orvex_render
