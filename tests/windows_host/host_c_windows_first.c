/* A C host that includes all of <windows.h> (no lean part, min and max as macros) before
 * Orvex.h and uses the context functions with the system's records. */
#undef WIN32_LEAN_AND_MEAN
#undef NOMINMAX
#include <windows.h>

#include <Orvex.h>

#include "host_calls.h"

int HostCWindowsFirst(void) {
  HWND window = ztCreateOffscreenWindow(32, 16);
  int result = 0;
  ztRenderContextD* context;
  PIXELFORMATDESCRIPTOR pfd;
  RECT client;
  if (window == NULL) return 1;
  context = ztCreateRenderContext(window, NULL, &result);
  if (context == NULL) return 2;
  ZeroMemory(&pfd, sizeof pfd);
  if (ztGetRenderContextPfd(context, &pfd) != ZT_OK) return 3;
  /* The library describes the chosen format in the system's own record. */
  if (pfd.nSize != sizeof(PIXELFORMATDESCRIPTOR) || (pfd.dwFlags & PFD_SUPPORT_OPENGL) == 0) return 4;
  if (max(pfd.cColorBits, 24) != pfd.cColorBits || pfd.cDepthBits < 16) return 5;
  if (!GetClientRect(window, &client) || client.right != 32 || client.bottom != 16) return 6;
  if (ztDestroyRenderContext(context) != ZT_OK) return 7;
  ztDestroyOffscreenWindow(window);
  return IsWindow(window) ? 8 : 0;
}
