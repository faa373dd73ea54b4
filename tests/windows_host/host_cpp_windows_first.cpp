// A C++ host that includes all of <windows.h> (with min and max macros) before Orvex.h and
// drives the rendering context class.
#undef WIN32_LEAN_AND_MEAN
#undef NOMINMAX
#include <windows.h>
// The Windows SDK defines these for C++ as well (mingw-w64 for C only): Orvex.h must read
// the same with them.
#ifndef max
#define max(a, b) (((a) > (b)) ? (a) : (b))
#endif
#ifndef min
#define min(a, b) (((a) < (b)) ? (a) : (b))
#endif

#include <Orvex.h>

#include "host_calls.h"

// Reaches the class's protected record of the display settings (the system's DEVMODEA).
class ModeProbe : public CZentraOgl {
 public:
  const DEVMODEA& Saved() const { return savedDisplayMode; }
};

extern "C" int HostCppWindowsFirst() {
  HWND window = ztCreateOffscreenWindow(40, 30);
  if (window == nullptr) return 1;
  int check = 0;
  {
    ModeProbe c;
    const int created = c.CreateContext(window, nullptr);
    if (created != ZT_CONTEXT_ACCELERATED && created != ZT_CONTEXT_NOT_ACCELERATED) {
      check = 2;
    } else if (c.GetPfd().nVersion != 1 || max(c.GetPfd().cColorBits, BYTE{24}) != c.GetPfd().cColorBits) {
      check = 3;
    } else if (c.Saved().dmPelsWidth != 40 || c.Saved().dmPelsHeight != 30 || c.Saved().dmBitsPerPel != 32) {
      check = 4;
    } else if (wglGetCurrentContext() != c.GetHGLRC()) {
      check = 5;
    }
  }
  ztDestroyOffscreenWindow(window);
  return check;
}
