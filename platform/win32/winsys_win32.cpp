// winsys_win32.cpp - the window-system calls of winsys.h on Windows: the real WGL, GDI,
// USER32 and KERNEL32 calls (through w32_calls.h). Offscreen windows are hidden windows with
// a device context of their own; a host's window handle is used as it is. The library keeps
// a list of the offscreen windows and of the contexts it made (for IsOffscreenWindow and the
// leak checks), and the same failure seam as the Linux layer.
#include "platform/winsys.h"

#include "core/list.h"
#include "platform/handle_registry.h"
#include "platform/win32/w32_calls.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace orvex::win {
namespace {

// An offscreen window the library made.
struct OffscreenRecord {
  uintptr_t handle;          // the window
  int width;                 // client size in pixels
  int height;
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

OffscreenRecord* FindOffscreen(HWND window) { return FindByHandle(g_offscreen, reinterpret_cast<uintptr_t>(window)); }

template <class H>
w32::Handle Raw(H h) {
  return reinterpret_cast<w32::Handle>(h);
}

w32::FormatFields ToFields(const PIXELFORMATDESCRIPTOR& p) {
  w32::FormatFields f{};
  f.flags = p.flags;
  f.pixelType = p.pixelType;
  f.colorBits = p.colorBits;
  f.redBits = p.redBits;
  f.redShift = p.redShift;
  f.greenBits = p.greenBits;
  f.greenShift = p.greenShift;
  f.blueBits = p.blueBits;
  f.blueShift = p.blueShift;
  f.alphaBits = p.alphaBits;
  f.alphaShift = p.alphaShift;
  f.accumBits = p.accumBits;
  f.depthBits = p.depthBits;
  f.stencilBits = p.stencilBits;
  f.reserved = p.reserved;
  return f;
}

void FromFields(const w32::FormatFields& f, PIXELFORMATDESCRIPTOR* p) {
  *p = PIXELFORMATDESCRIPTOR{};
  p->size = sizeof(PIXELFORMATDESCRIPTOR);
  p->version = 1;
  p->flags = f.flags;
  p->pixelType = f.pixelType;
  p->colorBits = f.colorBits;
  p->redBits = f.redBits;
  p->redShift = f.redShift;
  p->greenBits = f.greenBits;
  p->greenShift = f.greenShift;
  p->blueBits = f.blueBits;
  p->blueShift = f.blueShift;
  p->alphaBits = f.alphaBits;
  p->alphaShift = f.alphaShift;
  p->accumBits = f.accumBits;
  p->depthBits = f.depthBits;
  p->stencilBits = f.stencilBits;
  p->reserved = f.reserved;
}

constexpr uint32_t kOffscreenBitsPerPixel = 32;  // offscreen windows are read as 32-bit displays

// Gives a window a client area of exactly width x height; false when the system refuses or
// clamps the size (Windows keeps windows within the limits of its display).
bool SizeClientArea(uintptr_t window, int width, int height) {
  int gotWidth = 0;
  int gotHeight = 0;
  return w32::ResizeClientArea(window, width, height) && w32::ClientSize(window, &gotWidth, &gotHeight) &&
         gotWidth == width && gotHeight == height;
}

}  // namespace

// ---- Windows ------------------------------------------------------------------------------

bool IsWindow(HWND window) { return w32::IsWindow(Raw(window)); }

bool IsOffscreenWindow(HWND window) { return FindOffscreen(window) != nullptr; }

HDC GetDC(HWND window) {
  if (InjectedFailure(Call::kGetDC) || !IsWindow(window)) return nullptr;
  return reinterpret_cast<HDC>(w32::GetDC(Raw(window)));
}

HWND WindowFromDC(HDC dc) { return dc != nullptr ? reinterpret_cast<HWND>(w32::WindowFromDC(Raw(dc))) : nullptr; }

bool GetWindowRect(HWND window, int rect[4]) {
  if (rect == nullptr || !IsWindow(window)) return false;
  if (const OffscreenRecord* w = FindOffscreen(window)) {
    rect[0] = 0;
    rect[1] = 0;
    rect[2] = w->width;
    rect[3] = w->height;
    return true;
  }
  return w32::GetWindowRect(Raw(window), rect);
}

bool ResizeOffscreenWindow(HWND window, int width, int height) {
  OffscreenRecord* w = FindOffscreen(window);
  if (w == nullptr || width < 1 || height < 1) return false;
  if (!SizeClientArea(w->handle, width, height)) {
    SizeClientArea(w->handle, w->width, w->height);
    return false;
  }
  w->width = width;
  w->height = height;
  return true;
}

// ---- Pixel formats ------------------------------------------------------------------------

int DescribePixelFormat(HDC dc, int index, unsigned size, PIXELFORMATDESCRIPTOR* pfd) {
  if (InjectedFailure(Call::kDescribePixelFormat) || dc == nullptr || index < 1) return 0;
  if (pfd == nullptr) return w32::DescribePixelFormat(Raw(dc), index, nullptr);
  if (size < sizeof(PIXELFORMATDESCRIPTOR)) return 0;
  w32::FormatFields f{};
  const int count = w32::DescribePixelFormat(Raw(dc), index, &f);
  if (count > 0) FromFields(f, pfd);
  return count;
}

int ChoosePixelFormat(HDC dc, const PIXELFORMATDESCRIPTOR* pfd) {
  if (InjectedFailure(Call::kChoosePixelFormat) || dc == nullptr || pfd == nullptr) return 0;
  if (pfd->pixelType != PFD_TYPE_RGBA) return 0;
  w32::FormatFields want = ToFields(*pfd);
  // Offscreen windows draw into one buffer, which is also what is read back (as the Linux
  // layer's pbuffers do): no back buffer that a read of the front one would miss.
  if (FindOffscreen(WindowFromDC(dc)) != nullptr) want.flags &= ~PFD_DOUBLEBUFFER;
  return w32::ChoosePixelFormat(Raw(dc), want);
}

bool SetPixelFormat(HDC dc, int index, const PIXELFORMATDESCRIPTOR*) {
  if (InjectedFailure(Call::kSetPixelFormat) || dc == nullptr || index < 1) return false;
  // A window keeps its first format: setting it again succeeds, another one fails.
  const int current = w32::GetPixelFormat(Raw(dc));
  if (current != 0) return current == index;
  return w32::SetPixelFormat(Raw(dc), index);
}

int GetPixelFormat(HDC dc) { return dc != nullptr ? w32::GetPixelFormat(Raw(dc)) : 0; }

// ---- Rendering contexts -------------------------------------------------------------------

HGLRC wglCreateContext(HDC dc) {
  if (InjectedFailure(Call::kCreateContext) || dc == nullptr || w32::GetPixelFormat(Raw(dc)) == 0) return nullptr;
  auto* record = static_cast<ContextRecord*>(ztCalloc(1, sizeof(ContextRecord)));
  if (record == nullptr) return nullptr;
  record->handle = w32::CreateContext(Raw(dc));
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
  if (w32::CurrentContext() == record->handle) w32::MakeCurrent(0, 0);
  w32::DeleteContext(record->handle);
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
  return w32::ShareLists(Raw(first), Raw(later));
}

bool wglMakeCurrent(HDC dc, HGLRC rc) {
  if (rc == nullptr) return w32::MakeCurrent(0, 0) || true;
  if (InjectedFailure(Call::kMakeCurrent)) return false;
  if (dc == nullptr || FindByHandle(g_contexts, Raw(rc)) == nullptr) return false;
  return w32::MakeCurrent(Raw(dc), Raw(rc));
}

HGLRC wglGetCurrentContext() {
  ContextRecord* record = FindByHandle(g_contexts, w32::CurrentContext());
  return record != nullptr ? reinterpret_cast<HGLRC>(record->handle) : nullptr;
}

int LiveContextCount() { return g_contexts.count; }

bool SwapBuffers(HDC dc) { return dc != nullptr && w32::GetPixelFormat(Raw(dc)) != 0 && w32::SwapBuffers(Raw(dc)); }

GLProc wglGetProcAddress(const char* name) {
  if (name == nullptr) return nullptr;
  return w32::ProcAddress(name);
}

// ---- Display settings ---------------------------------------------------------------------

bool EnumDisplaySettingsA(HWND window, int mode, DEVMODE* settings) {
  if (InjectedFailure(Call::kEnumDisplaySettings)) return false;
  if (settings == nullptr || mode != ENUM_CURRENT_SETTINGS) return false;
  const OffscreenRecord* w = FindOffscreen(window);
  if (w != nullptr || !IsWindow(window)) {
    settings->fields = ZT_DM_BITSPERPEL | ZT_DM_PELSWIDTH | ZT_DM_PELSHEIGHT | ZT_DM_DISPLAYFREQUENCY;
    settings->bitsPerPixel = kOffscreenBitsPerPixel;
    settings->width = w != nullptr ? static_cast<uint32_t>(w->width) : 0;
    settings->height = w != nullptr ? static_cast<uint32_t>(w->height) : 0;
    settings->frequency = 0;
    return true;
  }
  w32::Mode m{};
  if (!w32::CurrentMode(Raw(window), &m)) return false;
  settings->fields = m.fields;
  settings->bitsPerPixel = m.bitsPerPixel;
  settings->width = m.width;
  settings->height = m.height;
  settings->frequency = m.frequency;
  return true;
}

int ChangeDisplaySettingsA(HWND window, const DEVMODE* settings, uint32_t flags) {
  if (settings == nullptr) return DISP_CHANGE_BADMODE;
  if (FindOffscreen(window) != nullptr || !IsWindow(window)) return DISP_CHANGE_FAILED;
  const w32::Mode m{settings->fields, settings->bitsPerPixel, settings->width, settings->height, settings->frequency};
  const int result = w32::ChangeMode(Raw(window), m, (flags & CDS_FULLSCREEN) != 0);
  return result < 0 ? result : DISP_CHANGE_SUCCESSFUL;
}

// ---- System -------------------------------------------------------------------------------

bool GetVersionExA(OsVersionInfo* info) {
  if (info == nullptr) return false;
  return w32::Version(&info->majorVersion, &info->minorVersion);
}

// The text also goes to standard error, where a console host and the logs see it; with
// ORVEX_NO_MESSAGE_BOX set (unattended runs such as the test suite) no box waits for a click.
int MessageBoxA(HWND owner, const char* text, const char* caption, unsigned style) {
  constexpr int kOkPressed = 1;
  std::fprintf(stderr, "%s: %s\n", caption != nullptr ? caption : "", text != nullptr ? text : "");
  std::fflush(stderr);
  const char* quiet = std::getenv("ORVEX_NO_MESSAGE_BOX");
  if (quiet != nullptr && quiet[0] != '\0') return kOkPressed;
  return w32::ShowMessageBox(Raw(owner), text != nullptr ? text : "", caption != nullptr ? caption : "", style);
}

// ---- Palettes -----------------------------------------------------------------------------

HPALETTE CreatePalette(const PaletteEntry* entries, int count) {
  static_assert(sizeof(PaletteEntry) == 4, "palette entries are four bytes");
  return reinterpret_cast<HPALETTE>(w32::CreatePalette(reinterpret_cast<const uint8_t(*)[4]>(entries), count));
}

HPALETTE SelectPalette(HDC dc, HPALETTE palette, bool background) {
  if (dc == nullptr) return nullptr;
  return reinterpret_cast<HPALETTE>(w32::SelectPalette(Raw(dc), Raw(palette), background));
}

int RealizePalette(HDC dc) { return dc != nullptr ? w32::RealizePalette(Raw(dc)) : 0; }

void DeletePalette(HPALETTE palette) { w32::DeletePalette(Raw(palette)); }

// The entries are copied out of the GDI palette; the block stays valid until the next call.
const PaletteEntry* PaletteEntries(HPALETTE palette, int* count) {
  static PaletteEntry copy[256];
  const int n = palette != nullptr ? w32::PaletteEntries(Raw(palette), reinterpret_cast<uint8_t(*)[4]>(copy)) : 0;
  if (count != nullptr) *count = n;
  return n > 0 ? copy : nullptr;
}

}  // namespace orvex::win

// ---- Exported window functions --------------------------------------------------------------

using orvex::win::OffscreenRecord;

// Creates an offscreen window: a hidden window of the given client size.
ZT_API HWND ztCreateOffscreenWindow(int width, int height) {
  if (width < 1 || height < 1) return nullptr;
  auto* w = static_cast<OffscreenRecord*>(ztCalloc(1, sizeof(OffscreenRecord)));
  if (w == nullptr) return nullptr;
  w->handle = orvex::w32::CreateHiddenWindow(width, height);
  if (w->handle == 0 || !orvex::win::SizeClientArea(w->handle, width, height)) {
    orvex::w32::DestroyHiddenWindow(w->handle);
    ztFree(w);
    return nullptr;
  }
  w->width = width;
  w->height = height;
  orvex::ListAppend(&orvex::win::g_offscreen, w, &OffscreenRecord::next, &OffscreenRecord::previous);
  return reinterpret_cast<HWND>(w->handle);
}

// Destroys an offscreen window; other handles are ignored.
ZT_API void ztDestroyOffscreenWindow(HWND window) {
  OffscreenRecord* w = orvex::win::FindOffscreen(window);
  if (w == nullptr) return;
  orvex::ListRemove(&orvex::win::g_offscreen, w, &OffscreenRecord::next, &OffscreenRecord::previous);
  orvex::w32::DestroyHiddenWindow(w->handle);
  ztFree(w);
}

// There is no X11 on Windows: no X11 window can be wrapped.
ZT_API HWND ztCreateX11Window(void*, unsigned long) { return nullptr; }

// Nothing to release on Windows (ztCreateX11Window makes no wrapper there).
ZT_API void ztDestroyX11Window(HWND) {}
