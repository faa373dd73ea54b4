// winsys.cpp - windows, device contexts, pixel formats and rendering contexts over EGL.
//
// Offscreen windows are pbuffers on Mesa's surfaceless platform (no display server needed);
// X11 windows belong to the host and are drawn through EGL's X11 platform. A window's pixel
// formats are the EGL configs that can draw to it with desktop OpenGL; setting one makes the
// window's drawing surface. Contexts are desktop OpenGL compatibility contexts. Handles are
// serial numbers looked up in the lists of live records, so stale handles are harmless.
#include "platform/winsys_internal.h"

#include "core/list.h"
#include "platform/handle_registry.h"

#include <EGL/eglext.h>
#include <GL/gl.h>
#include <X11/Xutil.h>
#include <sys/utsname.h>

#include <cstdio>
#include <cstdlib>

// ==== Handle records ==========================================================================

// HWND and HDC values are handles of orvex::win::WindowRecord (one device context per window).

// A live rendering context.
struct ztGLContextD {
  uintptr_t handle;                      // the HGLRC value
  orvex::win::DisplayRecord* display;    // EGL display the context was made on
  EGLConfig config;                      // config of the window it was made for
  EGLContext egl;                        // the EGL context
  bool everCurrent;                      // made current at least once (it may own objects)
  ztGLContextD* next;                    // next live context
  ztGLContextD* previous;                // previous live context
};

// A logical palette.
struct ztPaletteD {
  uintptr_t handle;                            // the HPALETTE value
  int count;                                   // entries in use
  orvex::win::PaletteEntry entries[256];       // the entries
  ztPaletteD* next;                            // next live palette
  ztPaletteD* previous;                        // previous live palette
};

namespace orvex::win {
namespace {

// ==== Registries ==============================================================================

ListHead<DisplayRecord> g_displays;   // displays in use
ListHead<WindowRecord> g_windows;     // live windows
ListHead<ztGLContextD> g_contexts;    // live contexts
ListHead<ztPaletteD> g_palettes;      // live palettes
uintptr_t g_lastHandle = 0;           // last handle given out (handles are never reused)

constexpr int kMaxPaletteEntries = 256;

// The next unused handle value.
uintptr_t NewHandle() { return ++g_lastHandle; }

ztGLContextD* FindContext(HGLRC rc) { return FindByHandle(g_contexts, reinterpret_cast<uintptr_t>(rc)); }
WindowRecord* FindDCWindow(HDC dc) { return FindWindow(reinterpret_cast<uintptr_t>(dc)); }
ztPaletteD* FindPalette(HPALETTE p) { return FindByHandle(g_palettes, reinterpret_cast<uintptr_t>(p)); }

// ==== X11 errors ==============================================================================

int g_x11Errors = 0;  // errors caught by the trap in force

// Counts an X11 error instead of ending the process.
int CountX11Error(Display*, XErrorEvent*) {
  ++g_x11Errors;
  return 0;
}

// ==== EGL displays ============================================================================

// The EGL display of a native display on a platform; EGL_NO_DISPLAY when EGL has none.
EGLDisplay PlatformDisplay(EGLenum platform, void* native) {
  auto getPlatformDisplay =
      reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
  if (getPlatformDisplay == nullptr) return EGL_NO_DISPLAY;
  return getPlatformDisplay(platform, native, nullptr);
}

// Takes a share of the display for x11 (null: the surfaceless display), initialising it for
// its first user; null when EGL cannot give it.
DisplayRecord* AcquireDisplay(Display* x11) {
  for (DisplayRecord* d = g_displays.first; d != nullptr; d = d->next) {
    if (d->x11 == x11) {
      d->users += 1;
      return d;
    }
  }
  EGLDisplay egl = x11 != nullptr ? PlatformDisplay(EGL_PLATFORM_X11_KHR, x11)
                                  : PlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY);
  if (egl == EGL_NO_DISPLAY) return nullptr;
  EGLint major = 0;
  EGLint minor = 0;
  if (eglInitialize(egl, &major, &minor) != EGL_TRUE) return nullptr;
  auto* d = static_cast<DisplayRecord*>(ztCalloc(1, sizeof(DisplayRecord)));
  if (d == nullptr) {
    eglTerminate(egl);
    return nullptr;
  }
  d->egl = egl;
  d->x11 = x11;
  d->users = 1;
  ListAppend(&g_displays, d, &DisplayRecord::next, &DisplayRecord::previous);
  return d;
}

// Gives a share of a display back; the last user terminates it.
void ReleaseDisplay(DisplayRecord* d) {
  if (d == nullptr) return;
  d->users -= 1;
  if (d->users > 0) return;
  ListRemove(&g_displays, d, &DisplayRecord::next, &DisplayRecord::previous);
  eglTerminate(d->egl);
  ztFree(d);
}

// ==== Configs =================================================================================

// One integer attribute of a config (0 when EGL does not answer).
EGLint ConfigAttrib(EGLDisplay display, EGLConfig config, EGLint attribute) {
  EGLint value = 0;
  if (eglGetConfigAttrib(display, config, attribute, &value) != EGL_TRUE) return 0;
  return value;
}

// True when a config draws RGBA pixels with desktop OpenGL on the given surface type and,
// for a window, with the window's visual.
bool ConfigFits(EGLDisplay display, EGLConfig config, EGLint surfaceBit, EGLint visual) {
  if ((ConfigAttrib(display, config, EGL_RENDERABLE_TYPE) & EGL_OPENGL_BIT) == 0) return false;
  if ((ConfigAttrib(display, config, EGL_SURFACE_TYPE) & surfaceBit) == 0) return false;
  if (ConfigAttrib(display, config, EGL_COLOR_BUFFER_TYPE) != EGL_RGB_BUFFER) return false;
  if (visual != 0 && ConfigAttrib(display, config, EGL_NATIVE_VISUAL_ID) != visual) return false;
  return true;
}

// Lists the window's pixel formats; false when there are none or on allocation failure.
bool CollectConfigs(WindowRecord* w, EGLint surfaceBit, EGLint visual) {
  EGLDisplay display = w->display->egl;
  EGLint total = 0;
  if (eglGetConfigs(display, nullptr, 0, &total) != EGL_TRUE || total < 1) return false;
  auto* all = orvex::NewArray<EGLConfig>(total);
  if (all == nullptr) return false;
  if (eglGetConfigs(display, all, total, &total) != EGL_TRUE) total = 0;
  int kept = 0;
  for (EGLint i = 0; i < total; ++i) {
    if (ConfigFits(display, all[i], surfaceBit, visual)) all[kept++] = all[i];
  }
  if (kept == 0) {
    ztFree(all);
    return false;
  }
  w->configs = all;
  w->configCount = kept;
  return true;
}

// ==== Windows =================================================================================

// Releases a window record and what it holds.
void DestroyWindowRecord(WindowRecord* w) {
  ListRemove(&g_windows, w, &WindowRecord::next, &WindowRecord::previous);
  if (w->surface != EGL_NO_SURFACE) {
    XErrorTrap trap(w->display->x11);
    eglDestroySurface(w->display->egl, w->surface);
  }
  ztFree(w->configs);
  ReleaseDisplay(w->display);
  ztFree(w);
}

// A new window record on display (which it takes over); null on allocation failure.
WindowRecord* NewWindowRecord(WindowKind kind, DisplayRecord* display) {
  auto* w = static_cast<WindowRecord*>(ztCalloc(1, sizeof(WindowRecord)));
  if (w == nullptr) {
    ReleaseDisplay(display);
    return nullptr;
  }
  w->kind = kind;
  w->display = display;
  w->surface = EGL_NO_SURFACE;
  w->handle = NewHandle();
  ListAppend(&g_windows, w, &WindowRecord::next, &WindowRecord::previous);
  return w;
}

// The largest pbuffer the display's first config can have (0 when EGL does not say).
void MaxPbufferSize(const WindowRecord* w, int* width, int* height) {
  *width = ConfigAttrib(w->display->egl, w->configs[0], EGL_MAX_PBUFFER_WIDTH);
  *height = ConfigAttrib(w->display->egl, w->configs[0], EGL_MAX_PBUFFER_HEIGHT);
}

// True when an offscreen size is one EGL can make.
bool PbufferSizeFits(const WindowRecord* w, int width, int height) {
  if (width < 1 || height < 1) return false;
  int maxWidth = 0;
  int maxHeight = 0;
  MaxPbufferSize(w, &maxWidth, &maxHeight);
  return (maxWidth <= 0 || width <= maxWidth) && (maxHeight <= 0 || height <= maxHeight);
}

// A pbuffer surface of the given size for a config.
EGLSurface NewPbuffer(const WindowRecord* w, EGLConfig config, int width, int height) {
  const EGLint attributes[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
  return eglCreatePbufferSurface(w->display->egl, config, attributes);
}

// The surface for the window's pixel format: a pbuffer or an X11 window surface.
EGLSurface NewWindowSurface(const WindowRecord* w, EGLConfig config) {
  if (w->kind == WindowKind::kOffscreen) return NewPbuffer(w, config, w->width, w->height);
  XErrorTrap trap(w->display->x11);
  Window native = w->x11Window;
  EGLSurface s = eglCreateWindowSurface(w->display->egl, config, native, nullptr);
  if (trap.Failed() && s != EGL_NO_SURFACE) {
    eglDestroySurface(w->display->egl, s);
    s = EGL_NO_SURFACE;
  }
  return s;
}

// ==== Pixel-format choice =====================================================================

// The channel sizes a colour depth asks for.
struct ChannelTarget {
  int red, green, blue, alpha;
};

// The usual channel split of a colour depth (32: 8-8-8-8, 24: 8-8-8, 16: 5-6-5, 15: 5-5-5).
ChannelTarget TargetChannels(int colorBits) {
  if (colorBits >= 32) return {8, 8, 8, 8};
  if (colorBits >= 24) return {8, 8, 8, 0};
  if (colorBits >= 16) return {5, 6, 5, 0};
  if (colorBits >= 15) return {5, 5, 5, 0};
  return {colorBits / 3, colorBits - 2 * (colorBits / 3), colorBits / 3, 0};
}

// Distance of an offered bit count from a wanted one: more is better than less.
int BitsPenalty(int offered, int wanted) {
  constexpr int kTooFewPenalty = 1000;
  return offered >= wanted ? offered - wanted : kTooFewPenalty + wanted - offered;
}

// How far a config is from a request, most important first.
struct FormatScore {
  int color, depth, stencil, samples;
  // True when this score is strictly better than other.
  bool Beats(const FormatScore& o) const {
    if (color != o.color) return color < o.color;
    if (depth != o.depth) return depth < o.depth;
    if (stencil != o.stencil) return stencil < o.stencil;
    return samples < o.samples;
  }
};

// Scores a config against a request.
FormatScore ScoreConfig(EGLDisplay display, EGLConfig config, const PIXELFORMATDESCRIPTOR& want) {
  const ChannelTarget t = TargetChannels(want.cColorBits);
  const int r = ConfigAttrib(display, config, EGL_RED_SIZE);
  const int g = ConfigAttrib(display, config, EGL_GREEN_SIZE);
  const int b = ConfigAttrib(display, config, EGL_BLUE_SIZE);
  const int a = ConfigAttrib(display, config, EGL_ALPHA_SIZE);
  FormatScore s{};
  s.color = std::abs(r - t.red) + std::abs(g - t.green) + std::abs(b - t.blue) + std::abs(a - t.alpha) +
            std::abs(r + g + b + a - want.cColorBits);
  s.depth = BitsPenalty(ConfigAttrib(display, config, EGL_DEPTH_SIZE), want.cDepthBits);
  s.stencil = BitsPenalty(ConfigAttrib(display, config, EGL_STENCIL_SIZE), want.cStencilBits);
  s.samples = ConfigAttrib(display, config, EGL_SAMPLES);
  return s;
}

// ==== Contexts ================================================================================

// A desktop OpenGL compatibility context for config, sharing with share (or none).
EGLContext NewEGLContext(EGLDisplay display, EGLConfig config, EGLContext share) {
  eglBindAPI(EGL_OPENGL_API);
  const EGLint compatibility[] = {EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                  EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT, EGL_NONE};
  EGLContext c = eglCreateContext(display, config, share, compatibility);
  if (c == EGL_NO_CONTEXT) c = eglCreateContext(display, config, share, nullptr);
  return c;
}

// ==== Window-system entry points served by this layer =========================================

// Sets the swap interval of the current drawing surface: 1 on success, else 0.
int SwapIntervalEXT(int interval) {
  EGLDisplay display = eglGetCurrentDisplay();
  if (display == EGL_NO_DISPLAY) return 0;
  return eglSwapInterval(display, interval) == EGL_TRUE ? 1 : 0;
}

// The window system's extension string for a device context: its EGL display's extensions.
const char* GetExtensionsStringARB(HDC dc) {
  WindowRecord* w = FindDCWindow(dc);
  if (w == nullptr) return nullptr;
  return eglQueryString(w->display->egl, EGL_EXTENSIONS);
}

}  // namespace

// ==== X11 error trap ==========================================================================

XErrorTrap::XErrorTrap(Display* display) : display_(display), previous_(nullptr) {
  if (display_ == nullptr) return;
  XSync(display_, False);
  g_x11Errors = 0;
  previous_ = XSetErrorHandler(CountX11Error);
}

XErrorTrap::~XErrorTrap() {
  if (display_ == nullptr) return;
  XSync(display_, False);
  XSetErrorHandler(previous_);
}

bool XErrorTrap::Failed() {
  if (display_ == nullptr) return false;
  XSync(display_, False);
  return g_x11Errors != 0;
}

// ==== Windows =================================================================================

WindowRecord* FindWindow(uintptr_t handle) { return FindByHandle(g_windows, handle); }

bool IsWindow(HWND window) { return FindWindow(reinterpret_cast<uintptr_t>(window)) != nullptr; }

bool IsOffscreenWindow(HWND window) {
  WindowRecord* w = FindWindow(reinterpret_cast<uintptr_t>(window));
  return w != nullptr && w->kind == WindowKind::kOffscreen;
}

HDC GetDC(HWND window) {
  if (InjectedFailure(Call::kGetDC)) return nullptr;
  WindowRecord* w = FindWindow(reinterpret_cast<uintptr_t>(window));
  return w != nullptr ? reinterpret_cast<HDC>(w->handle) : nullptr;
}

// A device context here is the window's own handle: there is nothing to give back.
void ReleaseDC(HWND, HDC) {}

HWND WindowFromDC(HDC dc) {
  WindowRecord* w = FindDCWindow(dc);
  return w != nullptr ? reinterpret_cast<HWND>(w->handle) : nullptr;
}

bool GetWindowRect(HWND window, int rect[4]) {
  WindowRecord* w = FindWindow(reinterpret_cast<uintptr_t>(window));
  if (w == nullptr || rect == nullptr) return false;
  if (w->kind == WindowKind::kOffscreen) {
    rect[0] = 0;
    rect[1] = 0;
    rect[2] = w->width;
    rect[3] = w->height;
    return true;
  }
  XErrorTrap trap(w->display->x11);
  XWindowAttributes a{};
  if (XGetWindowAttributes(w->display->x11, w->x11Window, &a) == 0 || trap.Failed()) return false;
  rect[0] = a.x;
  rect[1] = a.y;
  rect[2] = a.x + a.width;
  rect[3] = a.y + a.height;
  return true;
}

bool ResizeOffscreenWindow(HWND window, int width, int height) {
  WindowRecord* w = FindWindow(reinterpret_cast<uintptr_t>(window));
  if (w == nullptr || w->kind != WindowKind::kOffscreen) return false;
  if (!PbufferSizeFits(w, width, height)) return false;
  if (w->surface == EGL_NO_SURFACE) {
    w->width = width;
    w->height = height;
    return true;
  }
  EGLDisplay display = w->display->egl;
  EGLSurface fresh = NewPbuffer(w, w->configs[w->pixelFormat - 1], width, height);
  if (fresh == EGL_NO_SURFACE) return false;
  if (eglGetCurrentSurface(EGL_DRAW) == w->surface) {
    if (eglMakeCurrent(display, fresh, fresh, eglGetCurrentContext()) != EGL_TRUE) {
      eglDestroySurface(display, fresh);
      return false;
    }
  }
  eglDestroySurface(display, w->surface);
  w->surface = fresh;
  w->width = width;
  w->height = height;
  return true;
}

// ==== Pixel formats ===========================================================================

int DescribePixelFormat(HDC dc, int index, unsigned size, PIXELFORMATDESCRIPTOR* pfd) {
  if (InjectedFailure(Call::kDescribePixelFormat)) return 0;
  WindowRecord* w = FindDCWindow(dc);
  if (w == nullptr || index < 1 || index > w->configCount) return 0;
  if (pfd == nullptr) return w->configCount;
  if (size < sizeof(PIXELFORMATDESCRIPTOR)) return 0;
  EGLDisplay display = w->display->egl;
  EGLConfig config = w->configs[index - 1];
  const int r = ConfigAttrib(display, config, EGL_RED_SIZE);
  const int g = ConfigAttrib(display, config, EGL_GREEN_SIZE);
  const int b = ConfigAttrib(display, config, EGL_BLUE_SIZE);
  const int a = ConfigAttrib(display, config, EGL_ALPHA_SIZE);
  *pfd = PIXELFORMATDESCRIPTOR{};
  pfd->nSize = sizeof(PIXELFORMATDESCRIPTOR);
  pfd->nVersion = 1;
  pfd->dwFlags = PFD_SUPPORT_OPENGL;
  if (w->kind == WindowKind::kX11) pfd->dwFlags |= PFD_DRAW_TO_WINDOW | PFD_DOUBLEBUFFER;
  if (ConfigAttrib(display, config, EGL_CONFIG_CAVEAT) == EGL_SLOW_CONFIG) pfd->dwFlags |= PFD_GENERIC_FORMAT;
  pfd->iPixelType = PFD_TYPE_RGBA;
  pfd->cColorBits = static_cast<uint8_t>(r + g + b + a);
  pfd->cRedBits = static_cast<uint8_t>(r);
  pfd->cRedShift = static_cast<uint8_t>(g + b);
  pfd->cGreenBits = static_cast<uint8_t>(g);
  pfd->cGreenShift = static_cast<uint8_t>(b);
  pfd->cBlueBits = static_cast<uint8_t>(b);
  pfd->cBlueShift = 0;
  pfd->cAlphaBits = static_cast<uint8_t>(a);
  pfd->cAlphaShift = static_cast<uint8_t>(r + g + b);
  pfd->cDepthBits = static_cast<uint8_t>(ConfigAttrib(display, config, EGL_DEPTH_SIZE));
  pfd->cStencilBits = static_cast<uint8_t>(ConfigAttrib(display, config, EGL_STENCIL_SIZE));
  return w->configCount;
}

int ChoosePixelFormat(HDC dc, const PIXELFORMATDESCRIPTOR* pfd) {
  if (InjectedFailure(Call::kChoosePixelFormat)) return 0;
  WindowRecord* w = FindDCWindow(dc);
  if (w == nullptr || pfd == nullptr || pfd->iPixelType != PFD_TYPE_RGBA) return 0;
  int best = 0;
  FormatScore bestScore{};
  for (int i = 0; i < w->configCount; ++i) {
    const FormatScore s = ScoreConfig(w->display->egl, w->configs[i], *pfd);
    if (best == 0 || s.Beats(bestScore)) {
      best = i + 1;
      bestScore = s;
    }
  }
  return best;
}

bool SetPixelFormat(HDC dc, int index, const PIXELFORMATDESCRIPTOR*) {
  if (InjectedFailure(Call::kSetPixelFormat)) return false;
  WindowRecord* w = FindDCWindow(dc);
  if (w == nullptr || index < 1 || index > w->configCount) return false;
  if (w->pixelFormat != 0) return w->pixelFormat == index;
  EGLSurface s = NewWindowSurface(w, w->configs[index - 1]);
  if (s == EGL_NO_SURFACE) return false;
  w->surface = s;
  w->pixelFormat = index;
  return true;
}

int GetPixelFormat(HDC dc) {
  WindowRecord* w = FindDCWindow(dc);
  return w != nullptr ? w->pixelFormat : 0;
}

// ==== Rendering contexts ======================================================================

HGLRC wglCreateContext(HDC dc) {
  if (InjectedFailure(Call::kCreateContext)) return nullptr;
  WindowRecord* w = FindDCWindow(dc);
  if (w == nullptr || w->pixelFormat == 0) return nullptr;
  auto* rc = static_cast<ztGLContextD*>(ztCalloc(1, sizeof(ztGLContextD)));
  if (rc == nullptr) return nullptr;
  rc->config = w->configs[w->pixelFormat - 1];
  rc->egl = NewEGLContext(w->display->egl, rc->config, EGL_NO_CONTEXT);
  if (rc->egl == EGL_NO_CONTEXT) {
    ztFree(rc);
    return nullptr;
  }
  rc->display = w->display;
  rc->display->users += 1;
  rc->handle = NewHandle();
  ListAppend(&g_contexts, rc, &ztGLContextD::next, &ztGLContextD::previous);
  return reinterpret_cast<HGLRC>(rc->handle);
}

bool wglDeleteContext(HGLRC handle) {
  ztGLContextD* rc = FindContext(handle);
  if (rc == nullptr) return false;
  EGLDisplay display = rc->display->egl;
  if (eglGetCurrentContext() == rc->egl) eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  eglDestroyContext(display, rc->egl);
  ListRemove(&g_contexts, rc, &ztGLContextD::next, &ztGLContextD::previous);
  ReleaseDisplay(rc->display);
  ztFree(rc);
  return true;
}

bool wglShareLists(HGLRC firstHandle, HGLRC laterHandle) {
  if (InjectedFailure(Call::kShareLists)) return false;
  ztGLContextD* first = FindContext(firstHandle);
  ztGLContextD* later = FindContext(laterHandle);
  if (first == nullptr || later == nullptr || first == later) return false;
  if (first->display != later->display || later->everCurrent) return false;
  // EGL shares object names only at creation: the fresh context is made anew beside first.
  EGLContext shared = NewEGLContext(later->display->egl, later->config, first->egl);
  if (shared == EGL_NO_CONTEXT) return false;
  eglDestroyContext(later->display->egl, later->egl);
  later->egl = shared;
  return true;
}

bool wglMakeCurrent(HDC dc, HGLRC handle) {
  if (handle == nullptr) {
    EGLDisplay current = eglGetCurrentDisplay();
    if (current != EGL_NO_DISPLAY) eglMakeCurrent(current, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    return true;
  }
  if (InjectedFailure(Call::kMakeCurrent)) return false;
  ztGLContextD* rc = FindContext(handle);
  WindowRecord* w = FindDCWindow(dc);
  if (rc == nullptr || w == nullptr || w->surface == EGL_NO_SURFACE || w->display != rc->display) return false;
  eglBindAPI(EGL_OPENGL_API);
  if (eglMakeCurrent(rc->display->egl, w->surface, w->surface, rc->egl) != EGL_TRUE) return false;
  rc->everCurrent = true;
  return true;
}

HGLRC wglGetCurrentContext() {
  EGLContext current = eglGetCurrentContext();
  if (current == EGL_NO_CONTEXT) return nullptr;
  for (ztGLContextD* rc = g_contexts.first; rc != nullptr; rc = rc->next) {
    if (rc->egl == current) return reinterpret_cast<HGLRC>(rc->handle);
  }
  return nullptr;
}

int LiveContextCount() { return g_contexts.count; }

bool SwapBuffers(HDC dc) {
  WindowRecord* w = FindDCWindow(dc);
  if (w == nullptr || w->surface == EGL_NO_SURFACE) return false;
  return eglSwapBuffers(w->display->egl, w->surface) == EGL_TRUE;
}

GLProc wglGetProcAddress(const char* name) {
  if (name == nullptr) return nullptr;
  if (std::strcmp(name, "wglSwapIntervalEXT") == 0) return reinterpret_cast<GLProc>(&SwapIntervalEXT);
  if (std::strcmp(name, "wglGetExtensionsStringARB") == 0) {
    return reinterpret_cast<GLProc>(&GetExtensionsStringARB);
  }
  if (std::strncmp(name, "wgl", 3) == 0) return nullptr;
  return reinterpret_cast<GLProc>(eglGetProcAddress(name));
}

// ==== System ==================================================================================

bool GetVersionExA(OsVersionInfo* info) {
  if (info == nullptr) return false;
  utsname u{};
  if (uname(&u) != 0) return false;
  unsigned major = 0;
  unsigned minor = 0;
  if (std::sscanf(u.release, "%u.%u", &major, &minor) < 1) return false;
  info->majorVersion = major;
  info->minorVersion = minor;
  return true;
}

int MessageBoxA(HWND, const char* text, const char* caption, unsigned) {
  constexpr int kOkPressed = 1;
  std::fprintf(stderr, "%s: %s\n", caption != nullptr ? caption : "", text != nullptr ? text : "");
  std::fflush(stderr);
  return kOkPressed;
}

// ==== Palettes ================================================================================

HPALETTE CreatePalette(const PaletteEntry* entries, int count) {
  if (entries == nullptr || count < 1 || count > kMaxPaletteEntries) return nullptr;
  auto* p = static_cast<ztPaletteD*>(ztCalloc(1, sizeof(ztPaletteD)));
  if (p == nullptr) return nullptr;
  p->count = count;
  std::memcpy(p->entries, entries, static_cast<size_t>(count) * sizeof(PaletteEntry));
  p->handle = NewHandle();
  ListAppend(&g_palettes, p, &ztPaletteD::next, &ztPaletteD::previous);
  return reinterpret_cast<HPALETTE>(p->handle);
}

HPALETTE SelectPalette(HDC dc, HPALETTE palette, bool) {
  WindowRecord* w = FindDCWindow(dc);
  if (w == nullptr) return nullptr;
  HPALETTE previous = w->selectedPalette;
  w->selectedPalette = palette;
  return previous;
}

int RealizePalette(HDC dc) {
  WindowRecord* w = FindDCWindow(dc);
  if (w == nullptr) return 0;
  ztPaletteD* p = FindPalette(w->selectedPalette);
  return p != nullptr ? p->count : 0;
}

void DeletePalette(HPALETTE palette) {
  ztPaletteD* p = FindPalette(palette);
  if (p == nullptr) return;
  for (WindowRecord* w = g_windows.first; w != nullptr; w = w->next) {
    if (w->selectedPalette == palette) w->selectedPalette = nullptr;
  }
  ListRemove(&g_palettes, p, &ztPaletteD::next, &ztPaletteD::previous);
  ztFree(p);
}

const PaletteEntry* PaletteEntries(HPALETTE palette, int* count) {
  ztPaletteD* p = FindPalette(palette);
  if (count != nullptr) *count = p != nullptr ? p->count : 0;
  return p != nullptr ? p->entries : nullptr;
}

}  // namespace orvex::win

// ==== Exported window functions ===============================================================

using orvex::win::WindowKind;
using orvex::win::WindowRecord;

// Creates an offscreen window: an EGL pbuffer of the given size.
ZT_API HWND ztCreateOffscreenWindow(int width, int height) {
  if (width < 1 || height < 1) return nullptr;
  orvex::win::DisplayRecord* display = orvex::win::AcquireDisplay(nullptr);
  if (display == nullptr) return nullptr;
  WindowRecord* w = orvex::win::NewWindowRecord(WindowKind::kOffscreen, display);
  if (w == nullptr) return nullptr;
  w->width = width;
  w->height = height;
  if (!orvex::win::CollectConfigs(w, EGL_PBUFFER_BIT, 0) || !orvex::win::PbufferSizeFits(w, width, height)) {
    orvex::win::DestroyWindowRecord(w);
    return nullptr;
  }
  return reinterpret_cast<HWND>(w->handle);
}

// Destroys an offscreen window; other handles are ignored.
ZT_API void ztDestroyOffscreenWindow(HWND window) {
  WindowRecord* w = orvex::win::FindWindow(reinterpret_cast<uintptr_t>(window));
  if (w != nullptr && w->kind == WindowKind::kOffscreen) orvex::win::DestroyWindowRecord(w);
}

// Wraps a host's X11 window so that a context can be created on it.
ZT_API HWND ztCreateX11Window(void* display, unsigned long window) {
  auto* x11 = static_cast<Display*>(display);
  if (x11 == nullptr || window == 0) return nullptr;
  XWindowAttributes a{};
  {
    orvex::win::XErrorTrap trap(x11);
    if (XGetWindowAttributes(x11, window, &a) == 0 || trap.Failed()) return nullptr;
  }
  // A window without pixels of its own (InputOnly) cannot be drawn into.
  if (a.c_class != InputOutput || a.visual == nullptr) return nullptr;
  orvex::win::DisplayRecord* d = orvex::win::AcquireDisplay(x11);
  if (d == nullptr) return nullptr;
  WindowRecord* w = orvex::win::NewWindowRecord(WindowKind::kX11, d);
  if (w == nullptr) return nullptr;
  w->x11Window = window;
  // When no config draws with the window's visual, the window stays without pixel formats.
  orvex::win::CollectConfigs(w, EGL_WINDOW_BIT, static_cast<EGLint>(XVisualIDFromVisual(a.visual)));
  return reinterpret_cast<HWND>(w->handle);
}

// Releases the wrapper of an X11 window; the window itself stays.
ZT_API void ztDestroyX11Window(HWND window) {
  WindowRecord* w = orvex::win::FindWindow(reinterpret_cast<uintptr_t>(window));
  if (w != nullptr && w->kind == WindowKind::kX11) orvex::win::DestroyWindowRecord(w);
}
