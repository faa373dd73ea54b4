/* A C host that includes Orvex.h first (which brings <windows.h> itself), then <windows.h>
 * again, and reads the display settings record the library uses. */
#undef WIN32_LEAN_AND_MEAN
#undef NOMINMAX
#include <Orvex.h>

#include <windows.h>

#include "host_calls.h"

int HostCOrvexFirst(void) {
  HWND window = ztCreateOffscreenWindow(20, 10);
  int result = 0;
  ztRenderContextD* context;
  HDC dc;
  PIXELFORMATDESCRIPTOR mine, system;
  if (window == NULL) return 1;
  context = ztCreateRenderContext(window, NULL, &result);
  if (context == NULL) return 2;
  /* The context the library made is the system's own: WGL answers for it. */
  if (wglGetCurrentContext() != ztGetRenderContextHGLRC(context)) return 3;
  /* The system describes the chosen format as the library does. */
  ZeroMemory(&mine, sizeof mine);
  ZeroMemory(&system, sizeof system);
  if (ztGetRenderContextPfd(context, &mine) != ZT_OK) return 4;
  dc = GetDC(window);
  if (dc == NULL || DescribePixelFormat(dc, ztGetRenderContextPfdIndex(context), sizeof system, &system) == 0) return 5;
  ReleaseDC(window, dc);
  if (system.cColorBits != mine.cColorBits || system.cDepthBits != mine.cDepthBits) return 5;
  if (ztDestroyRenderContext(context) != ZT_OK) return 6;
  ztDestroyOffscreenWindow(window);
  return 0;
}
