// A C++ host built for the wide-character calls (UNICODE) that includes Orvex.h before
// <windows.h>: the library's records stay the ANSI ones whatever the host's character set.
#undef WIN32_LEAN_AND_MEAN
#undef NOMINMAX
#ifndef UNICODE
#define UNICODE
#endif
#ifndef _UNICODE
#define _UNICODE
#endif
#include <Orvex.h>

#include <windows.h>

#include <type_traits>

#include "host_calls.h"

// The display settings the class keeps are the ANSI record, not the host's DEVMODE (DEVMODEW
// here).
class ModeProbe : public CZentraOgl {
 public:
  static constexpr bool kAnsi = std::is_same_v<decltype(savedDisplayMode), DEVMODEA>;
};
static_assert(ModeProbe::kAnsi, "the class keeps the ANSI display settings");
static_assert(!std::is_same_v<DEVMODE, DEVMODEA>, "this host sees the wide DEVMODE");

extern "C" int HostCppOrvexFirst() {
  HWND window = ztCreateOffscreenWindow(24, 24);
  if (window == nullptr) return 1;
  int check = 0;
  {
    CZentraOgl c;
    const int created = c.CreateContext(window, nullptr);
    const PIXELFORMATDESCRIPTOR pfd = c.GetPfd();
    if (created != ZT_CONTEXT_ACCELERATED && created != ZT_CONTEXT_NOT_ACCELERATED) {
      check = 2;
    } else if (pfd.iPixelType != PFD_TYPE_RGBA || (pfd.dwFlags & PFD_SUPPORT_OPENGL) == 0) {
      check = 3;
    } else if (c.GetPfdIndex() < 1 || wglGetCurrentContext() != c.GetHGLRC()) {
      check = 4;
    }
  }
  ztDestroyOffscreenWindow(window);
  return check;
}
