// winsys_win32.cpp - the window-system calls of winsys.h on Windows: the real WGL, GDI,
// USER32 and KERNEL32 calls, on the system's own handles and records (Orvex.h includes
// <windows.h> there).
//
// An offscreen window is a pair of hidden windows with device contexts of their own: the
// handle window, whose HWND and HDC are what the library hands out and which lives as long as
// the offscreen window, and the surface window, which carries the pixel format and is what
// OpenGL draws into. A resize replaces the surface window by one of the new size with the
// same pixel format (the system keeps a hidden window's OpenGL surface at the size it had
// when its format was set), so the handles a host and the context class hold never change;
// the calls below pass the surface's handles to the system in place of the handle window's.
// A host's window is used as it is. The library keeps a list of its offscreen windows and of
// the contexts it made (for IsOffscreenWindow and the leak checks), and the same failure
// seam as the Linux layer.
#include "platform/winsys.h"

#include "core/list.h"
#include "platform/handle_registry.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace orvex::win {
namespace {

constexpr const char* kHiddenWindowClass = "OrvexOffscreenWindow";
constexpr uint32_t kOffscreenBitsPerPixel = 32;  // offscreen windows are read as 32-bit displays
constexpr int kMaxPaletteEntries = 256;
constexpr WORD kLogPaletteVersion = 0x300;       // the version every logical palette carries
// Bytes the display calls are told the settings record has: the ANSI record up to its second
// reserved field, which is what the display calls read.
constexpr WORD kDisplayModeBytes = 148;
static_assert(sizeof(DEVMODEA) >= kDisplayModeBytes, "the ANSI display settings reach the fields the calls read");

// An offscreen window the library made.
struct OffscreenRecord {
  uintptr_t handle;          // the handle window (the HWND handed out)
  HDC handleDC;              // its device context (the HDC handed out)
  HWND surface;              // the window OpenGL draws into
  HDC surfaceDC;             // its device context
  int width;                 // client size in pixels
  int height;
  HPALETTE selectedPalette;  // palette selected into the surface's device context, or null
  OffscreenRecord* next;
  OffscreenRecord* previous;
};

// A rendering context the library made.
struct ContextRecord {
  uintptr_t handle;          // the HGLRC
  ContextRecord* next;
  ContextRecord* previous;
};

ListHead<OffscreenRecord> g_offscreen;  // live offscreen windows
ListHead<ContextRecord> g_contexts;     // live contexts

template <class H>
uintptr_t Raw(H h) {
  return reinterpret_cast<uintptr_t>(h);
}

OffscreenRecord* FindOffscreen(HWND window) { return FindByHandle(g_offscreen, Raw(window)); }

// The offscreen window whose handed-out device context dc is, or null.
OffscreenRecord* FindOffscreenDC(HDC dc) {
  if (dc == nullptr) return nullptr;
  for (OffscreenRecord* w = g_offscreen.first; w != nullptr; w = w->next) {
    if (w->handleDC == dc) return w;
  }
  return nullptr;
}

// The device context the system draws through for dc: an offscreen window's surface, or dc.
HDC SurfaceDC(HDC dc) {
  const OffscreenRecord* w = FindOffscreenDC(dc);
  return w != nullptr ? w->surfaceDC : dc;
}

// Registers the hidden windows' class once (a device context of their own, so that the
// context made on one stays valid for the window's life).
bool HiddenClassReady() {
  static bool registered = false;
  if (registered) return true;
  WNDCLASSA c{};
  c.style = CS_OWNDC;
  c.lpfnWndProc = DefWindowProcA;
  c.hInstance = GetModuleHandleA(nullptr);
  c.lpszClassName = kHiddenWindowClass;
  registered = RegisterClassA(&c) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
  return registered;
}

// Gives a window a client area of exactly width x height; false when the system refuses or
// clamps the size (Windows keeps windows within the limits of its display).
bool SizeClientArea(HWND window, int width, int height) {
  RECT r{0, 0, width, height};
  const DWORD style = static_cast<DWORD>(GetWindowLongA(window, GWL_STYLE));
  const DWORD exStyle = static_cast<DWORD>(GetWindowLongA(window, GWL_EXSTYLE));
  AdjustWindowRectEx(&r, style, FALSE, exStyle);
  if (SetWindowPos(window, nullptr, 0, 0, r.right - r.left, r.bottom - r.top,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE) == 0) {
    return false;
  }
  RECT client{};
  return ::GetClientRect(window, &client) != 0 && client.right - client.left == width &&
         client.bottom - client.top == height;
}

// A new hidden window with a client area of exactly width x height and its own device
// context in *dc; null on failure.
HWND CreateHiddenWindow(int width, int height, HDC* dc) {
  if (!HiddenClassReady()) return nullptr;
  HWND w = CreateWindowExA(0, kHiddenWindowClass, "Orvex", WS_POPUP | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, 0, 0,
                           width, height, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
  if (w == nullptr) return nullptr;
  *dc = ::GetDC(w);
  if (*dc == nullptr || !SizeClientArea(w, width, height)) {
    ::DestroyWindow(w);
    return nullptr;
  }
  return w;
}

// Replaces an offscreen window's surface by one of width x height with the same pixel format
// and palette; a context current on the old surface is made current on the new one. False
// (the old surface kept) when the new one cannot be made.
bool ReplaceSurface(OffscreenRecord* w, int width, int height) {
  HDC dc = nullptr;
  HWND surface = CreateHiddenWindow(width, height, &dc);
  if (surface == nullptr) return false;
  const int format = ::GetPixelFormat(w->surfaceDC);
  if (format != 0) {
    PIXELFORMATDESCRIPTOR pfd{};
    if (::DescribePixelFormat(dc, format, sizeof pfd, &pfd) == 0 || ::SetPixelFormat(dc, format, &pfd) == 0) {
      ::DestroyWindow(surface);
      return false;
    }
  }
  if (w->selectedPalette != nullptr) {
    ::SelectPalette(dc, w->selectedPalette, FALSE);
    ::RealizePalette(dc);
  }
  HGLRC current = ::wglGetCurrentContext();
  if (current != nullptr && ::wglGetCurrentDC() == w->surfaceDC && ::wglMakeCurrent(dc, current) == 0) {
    ::DestroyWindow(surface);
    return false;
  }
  ::DestroyWindow(w->surface);
  w->surface = surface;
  w->surfaceDC = dc;
  return true;
}

// Copies the fields a display-settings record shares with the system's current settings.
void CopyMode(const DEVMODEA& from, DEVMODEA* to) {
  to->dmFields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT | DM_DISPLAYFREQUENCY;
  to->dmBitsPerPel = from.dmBitsPerPel;
  to->dmPelsWidth = from.dmPelsWidth;
  to->dmPelsHeight = from.dmPelsHeight;
  to->dmDisplayFrequency = from.dmDisplayFrequency;
}

// The device name of the monitor that shows the window (the primary monitor for none).
bool MonitorDevice(HWND window, char (&name)[CCHDEVICENAME]) {
  HMONITOR monitor = MonitorFromWindow(window, MONITOR_DEFAULTTOPRIMARY);
  MONITORINFOEXA info{};
  info.cbSize = sizeof info;
  if (monitor == nullptr || GetMonitorInfoA(monitor, &info) == 0) return false;
  std::memcpy(name, info.szDevice, CCHDEVICENAME);
  name[CCHDEVICENAME - 1] = '\0';
  return true;
}

// A fresh settings record for the display calls.
DEVMODEA EmptyMode() {
  DEVMODEA d{};
  d.dmSize = kDisplayModeBytes;
  return d;
}

}  // namespace

// ---- Windows ------------------------------------------------------------------------------

bool IsWindow(HWND window) { return window != nullptr && ::IsWindow(window) != 0; }

bool IsOffscreenWindow(HWND window) { return FindOffscreen(window) != nullptr; }

HDC GetDC(HWND window) {
  if (InjectedFailure(Call::kGetDC) || !win::IsWindow(window)) return nullptr;
  if (const OffscreenRecord* w = FindOffscreen(window)) return w->handleDC;
  return ::GetDC(window);
}

void ReleaseDC(HWND window, HDC dc) {
  // An offscreen window's device context is its own for the window's life.
  if (dc == nullptr || FindOffscreen(window) != nullptr || !win::IsWindow(window)) return;
  ::ReleaseDC(window, dc);
}

HWND WindowFromDC(HDC dc) {
  if (dc == nullptr) return nullptr;
  if (const OffscreenRecord* w = FindOffscreenDC(dc)) return reinterpret_cast<HWND>(w->handle);
  return ::WindowFromDC(dc);
}

bool GetWindowRect(HWND window, int rect[4]) {
  if (rect == nullptr || !win::IsWindow(window)) return false;
  if (const OffscreenRecord* w = FindOffscreen(window)) {
    rect[0] = 0;
    rect[1] = 0;
    rect[2] = w->width;
    rect[3] = w->height;
    return true;
  }
  RECT r{};
  if (::GetWindowRect(window, &r) == 0) return false;
  rect[0] = r.left;
  rect[1] = r.top;
  rect[2] = r.right;
  rect[3] = r.bottom;
  return true;
}

bool ResizeOffscreenWindow(HWND window, int width, int height) {
  OffscreenRecord* w = FindOffscreen(window);
  if (w == nullptr || width < 1 || height < 1) return false;
  if (!ReplaceSurface(w, width, height)) return false;
  // The handle window follows, for hosts that ask the system its size (a refusal changes
  // nothing the library reads).
  SizeClientArea(reinterpret_cast<HWND>(w->handle), width, height);
  w->width = width;
  w->height = height;
  return true;
}

// ---- Pixel formats ------------------------------------------------------------------------

int DescribePixelFormat(HDC dc, int index, unsigned size, PIXELFORMATDESCRIPTOR* pfd) {
  if (InjectedFailure(Call::kDescribePixelFormat) || dc == nullptr || index < 1) return 0;
  if (pfd != nullptr && size < sizeof(PIXELFORMATDESCRIPTOR)) return 0;
  return ::DescribePixelFormat(SurfaceDC(dc), index, sizeof(PIXELFORMATDESCRIPTOR), pfd);
}

int ChoosePixelFormat(HDC dc, const PIXELFORMATDESCRIPTOR* pfd) {
  if (InjectedFailure(Call::kChoosePixelFormat) || dc == nullptr || pfd == nullptr) return 0;
  if (pfd->iPixelType != PFD_TYPE_RGBA) return 0;
  PIXELFORMATDESCRIPTOR want = *pfd;
  want.nSize = sizeof want;
  want.nVersion = 1;
  want.iLayerType = PFD_MAIN_PLANE;
  // Offscreen windows draw into one buffer, which is also what is read back (as the Linux
  // layer's pbuffers do): no back buffer that a read of the front one would miss.
  if (FindOffscreenDC(dc) != nullptr) want.dwFlags &= ~static_cast<DWORD>(PFD_DOUBLEBUFFER);
  return ::ChoosePixelFormat(SurfaceDC(dc), &want);
}

bool SetPixelFormat(HDC dc, int index, const PIXELFORMATDESCRIPTOR*) {
  if (InjectedFailure(Call::kSetPixelFormat) || dc == nullptr || index < 1) return false;
  HDC surface = SurfaceDC(dc);
  // A window keeps its first format: setting it again succeeds, another one fails.
  const int current = ::GetPixelFormat(surface);
  if (current != 0) return current == index;
  PIXELFORMATDESCRIPTOR p{};
  if (::DescribePixelFormat(surface, index, sizeof p, &p) == 0) return false;
  return ::SetPixelFormat(surface, index, &p) != 0;
}

int GetPixelFormat(HDC dc) { return dc != nullptr ? ::GetPixelFormat(SurfaceDC(dc)) : 0; }

// ---- Rendering contexts -------------------------------------------------------------------

HGLRC wglCreateContext(HDC dc) {
  if (InjectedFailure(Call::kCreateContext) || dc == nullptr) return nullptr;
  HDC surface = SurfaceDC(dc);
  if (::GetPixelFormat(surface) == 0) return nullptr;
  auto* record = static_cast<ContextRecord*>(ztCalloc(1, sizeof(ContextRecord)));
  if (record == nullptr) return nullptr;
  record->handle = Raw(::wglCreateContext(surface));
  if (record->handle == 0) {
    ztFree(record);
    return nullptr;
  }
  ListAppend(&g_contexts, record, &ContextRecord::next, &ContextRecord::previous);
  return reinterpret_cast<HGLRC>(record->handle);
}

bool wglDeleteContext(HGLRC rc) {
  ContextRecord* record = FindByHandle(g_contexts, Raw(rc));
  if (record == nullptr) return false;
  if (::wglGetCurrentContext() == rc) ::wglMakeCurrent(nullptr, nullptr);
  ::wglDeleteContext(rc);
  ListRemove(&g_contexts, record, &ContextRecord::next, &ContextRecord::previous);
  ztFree(record);
  return true;
}

bool wglShareLists(HGLRC first, HGLRC later) {
  if (InjectedFailure(Call::kShareLists)) return false;
  if (FindByHandle(g_contexts, Raw(first)) == nullptr || FindByHandle(g_contexts, Raw(later)) == nullptr ||
      first == later) {
    return false;
  }
  return ::wglShareLists(first, later) != 0;
}

bool wglMakeCurrent(HDC dc, HGLRC rc) {
  if (rc == nullptr) {
    ::wglMakeCurrent(nullptr, nullptr);
    return true;
  }
  if (InjectedFailure(Call::kMakeCurrent)) return false;
  if (dc == nullptr || FindByHandle(g_contexts, Raw(rc)) == nullptr) return false;
  return ::wglMakeCurrent(SurfaceDC(dc), rc) != 0;
}

HGLRC wglGetCurrentContext() {
  HGLRC current = ::wglGetCurrentContext();
  return FindByHandle(g_contexts, Raw(current)) != nullptr ? current : nullptr;
}

int LiveContextCount() { return g_contexts.count; }

bool SwapBuffers(HDC dc) {
  if (dc == nullptr) return false;
  HDC surface = SurfaceDC(dc);
  return ::GetPixelFormat(surface) != 0 && ::SwapBuffers(surface) != 0;
}

GLProc wglGetProcAddress(const char* name) {
  if (name == nullptr) return nullptr;
  PROC p = ::wglGetProcAddress(name);
  // Some drivers answer small values instead of null for names they lack; the OpenGL 1.1
  // functions come from opengl32.dll itself.
  const uintptr_t value = Raw(p);
  if (value <= 3 || value == static_cast<uintptr_t>(-1)) {
    static HMODULE gl = LoadLibraryA("opengl32.dll");
    p = gl != nullptr ? GetProcAddress(gl, name) : nullptr;
  }
  return reinterpret_cast<GLProc>(reinterpret_cast<void*>(p));
}

// ---- Display settings ---------------------------------------------------------------------

bool EnumDisplaySettingsA(HWND window, int mode, DEVMODEA* settings) {
  if (InjectedFailure(Call::kEnumDisplaySettings)) return false;
  if (settings == nullptr || static_cast<DWORD>(mode) != ENUM_CURRENT_SETTINGS) return false;
  const OffscreenRecord* w = FindOffscreen(window);
  if (w != nullptr || !win::IsWindow(window)) {
    settings->dmFields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT | DM_DISPLAYFREQUENCY;
    settings->dmBitsPerPel = kOffscreenBitsPerPixel;
    settings->dmPelsWidth = w != nullptr ? static_cast<DWORD>(w->width) : 0;
    settings->dmPelsHeight = w != nullptr ? static_cast<DWORD>(w->height) : 0;
    settings->dmDisplayFrequency = 0;
    return true;
  }
  char device[CCHDEVICENAME];
  DEVMODEA now = EmptyMode();
  if (!MonitorDevice(window, device) || ::EnumDisplaySettingsA(device, ENUM_CURRENT_SETTINGS, &now) == 0) {
    return false;
  }
  CopyMode(now, settings);
  return true;
}

int ChangeDisplaySettingsA(HWND window, const DEVMODEA* settings, uint32_t flags) {
  if (settings == nullptr) return DISP_CHANGE_BADMODE;
  if (FindOffscreen(window) != nullptr || !win::IsWindow(window)) return DISP_CHANGE_FAILED;
  char device[CCHDEVICENAME];
  if (!MonitorDevice(window, device)) return DISP_CHANGE_FAILED;
  DEVMODEA wanted = EmptyMode();
  wanted.dmFields = settings->dmFields & (DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT | DM_DISPLAYFREQUENCY);
  wanted.dmBitsPerPel = settings->dmBitsPerPel;
  wanted.dmPelsWidth = settings->dmPelsWidth;
  wanted.dmPelsHeight = settings->dmPelsHeight;
  wanted.dmDisplayFrequency = settings->dmDisplayFrequency;
  const LONG result = ::ChangeDisplaySettingsExA(device, &wanted, nullptr, flags & CDS_FULLSCREEN, nullptr);
  return result < 0 ? static_cast<int>(result) : DISP_CHANGE_SUCCESSFUL;
}

// ---- System -------------------------------------------------------------------------------

bool GetVersionExA(OsVersionInfo* info) {
  if (info == nullptr) return false;
  OSVERSIONINFOA v{};
  v.dwOSVersionInfoSize = sizeof v;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
  if (::GetVersionExA(&v) == 0) return false;
#pragma GCC diagnostic pop
  info->majorVersion = v.dwMajorVersion;
  info->minorVersion = v.dwMinorVersion;
  return true;
}

// The text also goes to standard error, where a console host and the logs see it; with
// ORVEX_NO_MESSAGE_BOX set (unattended runs such as the test suite) no box waits for a click.
int MessageBoxA(HWND owner, const char* text, const char* caption, unsigned style) {
  constexpr int kOkPressed = 1;
  std::fprintf(stderr, "%s: %s\n", caption != nullptr ? caption : "", text != nullptr ? text : "");
  std::fflush(stderr);
  const char* quiet = std::getenv("ORVEX_NO_MESSAGE_BOX");
  if (quiet != nullptr && quiet[0] != '\0') return kOkPressed;
  return ::MessageBoxA(owner, text != nullptr ? text : "", caption != nullptr ? caption : "", style);
}

// ---- Palettes -----------------------------------------------------------------------------

HPALETTE CreatePalette(const PaletteEntry* entries, int count) {
  if (entries == nullptr || count < 1 || count > kMaxPaletteEntries) return nullptr;
  struct {
    WORD version;
    WORD count;
    PALETTEENTRY entries[kMaxPaletteEntries];
  } logical{};
  logical.version = kLogPaletteVersion;
  logical.count = static_cast<WORD>(count);
  for (int i = 0; i < count; ++i) {
    logical.entries[i] = PALETTEENTRY{entries[i].red, entries[i].green, entries[i].blue, entries[i].flags};
  }
  return ::CreatePalette(reinterpret_cast<const LOGPALETTE*>(&logical));
}

HPALETTE SelectPalette(HDC dc, HPALETTE palette, bool background) {
  if (dc == nullptr) return nullptr;
  if (OffscreenRecord* w = FindOffscreenDC(dc)) w->selectedPalette = palette;
  return ::SelectPalette(SurfaceDC(dc), palette, background ? TRUE : FALSE);
}

int RealizePalette(HDC dc) {
  if (dc == nullptr) return 0;
  const UINT mapped = ::RealizePalette(SurfaceDC(dc));
  return mapped == GDI_ERROR ? 0 : static_cast<int>(mapped);
}

void DeletePalette(HPALETTE palette) {
  if (palette == nullptr) return;
  // A palette deleted while selected is no longer given to a new surface.
  for (OffscreenRecord* w = g_offscreen.first; w != nullptr; w = w->next) {
    if (w->selectedPalette == palette) w->selectedPalette = nullptr;
  }
  DeleteObject(palette);
}

// The entries are copied out of the GDI palette; the block stays valid until the next call.
const PaletteEntry* PaletteEntries(HPALETTE palette, int* count) {
  static PaletteEntry copy[kMaxPaletteEntries];
  PALETTEENTRY entries[kMaxPaletteEntries];
  const UINT n = palette != nullptr ? GetPaletteEntries(palette, 0, kMaxPaletteEntries, entries) : 0;
  for (UINT i = 0; i < n; ++i) {
    copy[i] = PaletteEntry{entries[i].peRed, entries[i].peGreen, entries[i].peBlue, entries[i].peFlags};
  }
  if (count != nullptr) *count = static_cast<int>(n);
  return n > 0 ? copy : nullptr;
}

}  // namespace orvex::win

// ---- Exported window functions --------------------------------------------------------------

using orvex::win::OffscreenRecord;

// Creates an offscreen window: a hidden handle window and a hidden surface window of the
// given client size.
ZT_API HWND ztCreateOffscreenWindow(int width, int height) {
  if (width < 1 || height < 1) return nullptr;
  auto* w = static_cast<OffscreenRecord*>(ztCalloc(1, sizeof(OffscreenRecord)));
  if (w == nullptr) return nullptr;
  HWND handle = orvex::win::CreateHiddenWindow(width, height, &w->handleDC);
  w->surface = handle != nullptr ? orvex::win::CreateHiddenWindow(width, height, &w->surfaceDC) : nullptr;
  if (w->surface == nullptr) {
    if (handle != nullptr) DestroyWindow(handle);
    ztFree(w);
    return nullptr;
  }
  w->handle = reinterpret_cast<uintptr_t>(handle);
  w->width = width;
  w->height = height;
  orvex::ListAppend(&orvex::win::g_offscreen, w, &OffscreenRecord::next, &OffscreenRecord::previous);
  return handle;
}

// Destroys an offscreen window; other handles are ignored.
ZT_API void ztDestroyOffscreenWindow(HWND window) {
  OffscreenRecord* w = orvex::win::FindOffscreen(window);
  if (w == nullptr) return;
  orvex::ListRemove(&orvex::win::g_offscreen, w, &OffscreenRecord::next, &OffscreenRecord::previous);
  DestroyWindow(w->surface);
  DestroyWindow(window);
  ztFree(w);
}

// There is no X11 on Windows: no X11 window can be wrapped.
ZT_API HWND ztCreateX11Window(void*, unsigned long) { return nullptr; }

// Nothing to release on Windows (ztCreateX11Window makes no wrapper there).
ZT_API void ztDestroyX11Window(HWND) {}
