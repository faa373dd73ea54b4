// offscreen_limit_win32.cpp - the offscreen limit on Windows, where offscreen pictures are
// hidden windows: WGL states no largest size before a context exists, so the limit is left
// unsaid (zeros) and the library's own refusal answers for a size the driver cannot make.
#include "offscreen_limit.h"

namespace orvex_render {

OffscreenLimit QueryOffscreenLimit() { return OffscreenLimit{}; }

}  // namespace orvex_render
