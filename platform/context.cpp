// context.cpp - CZentraOgl, the rendering context class: pixel format, OpenGL context and
// controller on a host window, shared contexts, buffer swaps, resizes, full-screen display
// modes, the log settings and the system fonts. It reaches the window system only through
// the stand-ins of winsys.h.
//
// What an object makes (its controller, context, palette and fonts) is recorded against the
// object, so that a member-by-member copy never releases it a second time.
#include "core/list.h"
#include "core/log.h"
#include "overlay/overlay.h"
#include "platform/platform.h"
#include "platform/winsys.h"

#include <climits>

namespace {

namespace win = orvex::win;

// System font sheets: kept out of the database and mirrored, so the picture's top row is row 0.
constexpr unsigned kSystemFontTextureFlags = ZT_TEXTURE_CREATE_NOT_IN_DATABASE | ZT_TEXTURE_CREATE_MIRROR;
constexpr int kDefaultDepthBits = 24;   // depth bits asked for when the parameter is 0 or less
constexpr int kDefaultWidth = 800;          // full-screen mode width
constexpr int kDefaultHeight = 600;         // full-screen mode height
constexpr int kDefaultRefresh = 100;        // full-screen mode frequency in hertz
constexpr int kDefaultColorBits = 32;       // colour bits and full-screen bits per pixel
constexpr int kDefaultDepthParam = -1;      // depth-bits parameter: the default depth
constexpr unsigned kNewerSystemMajor = 5;   // systems above this major version compose windows
constexpr int kMaxComponentBits = 255;      // pixel-format bit counts are bytes
constexpr int kViewportsFromPercent = 1;    // ztVPUpDateAll mode: pixel rectangles from percentages
constexpr uint32_t kModeFields = ZT_DM_BITSPERPEL | ZT_DM_PELSWIDTH | ZT_DM_PELSHEIGHT | ZT_DM_DISPLAYFREQUENCY;
constexpr uint32_t kRequestFlags =
    PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER | PFD_GENERIC_ACCELERATED;

// Deletes a system font's texture and the image it loaded (both its own, outside the
// database); null does nothing.
void DeleteFontTexture(ztTextureD* texture) {
  if (texture == nullptr) return;
  ztImageD* image = texture->image;
  ztDelete(ZT_TYPE_TEXTURE, texture);
  ztDelete(ZT_TYPE_IMAGE, image);
}

// What one object made: the record that lets it, and only it, release them.
struct Ownership {
  const CZentraOgl* owner;          // the object
  ztZentraControlerD* controller;   // its controller, null until made (and for shared objects)
  Ownership* next;                  // next record
  Ownership* previous;              // previous record
};

struct OwnershipList {
  int count;
  Ownership* first;
  Ownership* last;
};

OwnershipList g_ownerships;  // one record per object that made a context

// The record of an object, or null for an object that made nothing (or is a copy).
Ownership* FindOwnership(const CZentraOgl* owner) {
  for (Ownership* o = g_ownerships.first; o != nullptr; o = o->next) {
    if (o->owner == owner) return o;
  }
  return nullptr;
}

// A new record for an object; null on allocation failure.
Ownership* NewOwnership(const CZentraOgl* owner) {
  auto* o = static_cast<Ownership*>(ztCalloc(1, sizeof(Ownership)));
  if (o == nullptr) return nullptr;
  o->owner = owner;
  orvex::ListAppend(&g_ownerships, o, &Ownership::next, &Ownership::previous);
  return o;
}

// True when c is the controller of a live object (not one already destroyed).
bool IsLiveController(const ztZentraControlerD* c) {
  if (c == nullptr) return false;
  for (Ownership* o = g_ownerships.first; o != nullptr; o = o->next) {
    if (o->controller == c) return true;
  }
  return false;
}

// A bit count as a pixel-format byte.
uint8_t BitsByte(int bits) {
  if (bits < 0) return 0;
  return static_cast<uint8_t>(bits > kMaxComponentBits ? kMaxComponentBits : bits);
}

// The pixel-format flags asked for on this system.
uint32_t RequestFlags() {
  win::OsVersionInfo v{};
  win::GetVersionExA(&v);
  return v.majorVersion > kNewerSystemMajor ? (kRequestFlags | PFD_SUPPORT_COMPOSITION) : kRequestFlags;
}

// A display mode value from a parameter (negative values ask for no mode at all).
uint32_t ModeValue(int value) { return value < 0 ? UINT32_MAX : static_cast<uint32_t>(value); }

// Bytes a display-settings record says it has: on Windows the ANSI record up to its second
// reserved field, what the display calls read; here the whole record.
#if defined(_WIN32)
constexpr WORD kDisplayModeBytes = 148;
#else
constexpr uint16_t kDisplayModeBytes = sizeof(DEVMODEA);
#endif

// A fresh display-settings record.
DEVMODEA EmptyMode() {
  DEVMODEA m{};
  m.dmSize = kDisplayModeBytes;
  m.dmDriverExtra = 0;
  return m;
}

}  // namespace

// ==== Construction and copies =================================================================

// Zeroes the state and fills the default parameters.
CZentraOgl::CZentraOgl()
    : defaultParams{},
      hardwareFlags(0),
      systemFontCount(0),
      systemFonts(nullptr),
      window(nullptr),
      deviceContext(nullptr),
      firstDeviceContext(nullptr),
      pixelFormat{},
      pixelFormatIndex(0),
      shared(0),
      renderingContext(nullptr),
      palette(nullptr),
      width(0),
      height(0),
      savedDisplayMode{},
      displayModeChanged(0),
      params{},
      controller(nullptr) {
  InitGlp(&defaultParams);
}

// Destroys the controller (unless shared), then releases the context.
CZentraOgl::~CZentraOgl() { ReleaseOwned(); }

// Releases what this object made, then copies every member (both then share the handles).
CZentraOgl& CZentraOgl::operator=(const CZentraOgl& other) {
  if (this == &other) return *this;
  ReleaseOwned();
  defaultParams = other.defaultParams;
  hardwareFlags = other.hardwareFlags;
  systemFontCount = other.systemFontCount;
  systemFonts = other.systemFonts;
  window = other.window;
  deviceContext = other.deviceContext;
  firstDeviceContext = other.firstDeviceContext;
  pixelFormat = other.pixelFormat;
  pixelFormatIndex = other.pixelFormatIndex;
  shared = other.shared;
  renderingContext = other.renderingContext;
  palette = other.palette;
  width = other.width;
  height = other.height;
  savedDisplayMode = other.savedDisplayMode;
  displayModeChanged = other.displayModeChanged;
  params = other.params;
  controller = other.controller;
  return *this;
}

// Releases what this object made: controller unless shared, context, device contexts, system
// fonts.
void CZentraOgl::ReleaseOwned() {
  Ownership* own = FindOwnership(this);
  if (own == nullptr) return;
  if (shared == 0) orvex::DestroyController(own->controller);
  controller = nullptr;
  orvex::ListRemove(&g_ownerships, own, &Ownership::next, &Ownership::previous);
  ztFree(own);
  ReleaseContext();
  // The device contexts taken from the window go back to it (a window of a class without
  // device contexts of its own lends them from a shared cache).
  if (firstDeviceContext != deviceContext) win::ReleaseDC(window, firstDeviceContext);
  win::ReleaseDC(window, deviceContext);
  firstDeviceContext = nullptr;
  deviceContext = nullptr;
  for (int i = 0; i < systemFontCount; ++i) {
    ztTextureD* texture = systemFonts[i] != nullptr ? systemFonts[i]->texture : nullptr;
    if (systemFonts[i] != nullptr) ztDelete(ZT_TYPE_FONT2D, systemFonts[i]);
    DeleteFontTexture(texture);
  }
  orvex::FreeAndClear(systemFonts);
  systemFontCount = 0;
}

// Writes the default parameters (the last word is left as it was).
void CZentraOgl::InitGlp(ztCreateGLContextParamsD* p) { orvex::FillDefaultContextParams(p); }

// The one place the context parameters get their defaults; null does nothing.
void orvex::FillDefaultContextParams(ztCreateGLContextParamsD* p) {
  if (p == nullptr) return;
  p->firstWord = 0;
  p->depthBits = kDefaultDepthParam;
  p->width = kDefaultWidth;
  p->height = kDefaultHeight;
  p->refresh = kDefaultRefresh;
  p->colorBits = kDefaultColorBits;
  p->swapInterval = 0;
}

// ==== Context creation ========================================================================

// Sets a pixel format on the window, creates the context and the controller.
int CZentraOgl::CreateContext(HWND hwnd, ztCreateGLContextParamsD* p) {
  if (hwnd == nullptr) return ztReturnError(ZT_ERR_CTX_NO_WINDOW);
  // A second creation replaces what the first one made.
  ReleaseOwned();
  controller = nullptr;
  renderingContext = nullptr;
  palette = nullptr;
  shared = 0;
  Ownership* own = NewOwnership(this);
  if (own == nullptr) return ztReturnError(ZT_ERR_CTX_CONTROLLER);
  params = p != nullptr ? *p : defaultParams;

  savedDisplayMode = EmptyMode();
  if (!win::EnumDisplaySettingsA(hwnd, ENUM_CURRENT_SETTINGS, &savedDisplayMode)) {
    return ztReturnError(ZT_ERR_CTX_DISPLAY_SETTINGS);
  }
  firstDeviceContext = win::GetDC(hwnd);
  if (firstDeviceContext == nullptr) return ztReturnError(ZT_ERR_CTX_NO_DEVICE_CONTEXT);
  int rect[4] = {0, 0, 0, 0};
  win::GetWindowRect(hwnd, rect);
  width = rect[2] - rect[0];
  height = rect[3] - rect[1];
  window = hwnd;
  deviceContext = win::GetDC(hwnd);
  if (deviceContext == nullptr) return ztReturnError(ZT_ERR_CTX_NO_DEVICE_CONTEXT);

  // Format 1 is the template: only the fields below are changed.
  pixelFormat = PIXELFORMATDESCRIPTOR{};
  if (win::DescribePixelFormat(deviceContext, 1, sizeof(pixelFormat), &pixelFormat) == 0) {
    return ztReturnError(ZT_ERR_CTX_FIRST_FORMAT);
  }
  pixelFormat.dwFlags = RequestFlags();
  pixelFormat.iPixelType = PFD_TYPE_RGBA;
  pixelFormat.cColorBits = BitsByte(params.colorBits);
  pixelFormat.cDepthBits = BitsByte(params.depthBits > 0 ? params.depthBits : kDefaultDepthBits);

  pixelFormatIndex = win::ChoosePixelFormat(deviceContext, &pixelFormat);
  if (pixelFormatIndex == 0) return ztReturnError(ZT_ERR_CTX_NO_FORMAT);
  if (!win::SetPixelFormat(deviceContext, pixelFormatIndex, &pixelFormat)) return ztReturnError(ZT_ERR_CTX_SET_FORMAT);
  renderingContext = win::wglCreateContext(deviceContext);
  if (renderingContext == nullptr) return ztReturnError(ZT_ERR_CTX_CREATE);
  MyCreatePalette();
  if (!win::wglMakeCurrent(deviceContext, renderingContext)) return ztReturnError(ZT_ERR_CTX_MAKE_CURRENT);
  if (win::DescribePixelFormat(deviceContext, pixelFormatIndex, sizeof(pixelFormat), &pixelFormat) == 0) {
    return ztReturnError(ZT_ERR_CTX_CHOSEN_FORMAT);
  }

  using SwapInterval = int (ZT_GLAPI*)(int);
  auto swapInterval = reinterpret_cast<SwapInterval>(win::wglGetProcAddress("wglSwapIntervalEXT"));
  if (swapInterval != nullptr) swapInterval(params.swapInterval);

  const bool accelerated = (pixelFormat.dwFlags & PFD_GENERIC_ACCELERATED) != 0;
  controller = orvex::CreateController(width, height, accelerated ? 1 : 0);
  if (controller == nullptr) return ztReturnError(ZT_ERR_CTX_CONTROLLER);
  own->controller = controller;
  MakeCurrent();

  controller->deviceContext = deviceContext;
  controller->contextWords[0] = pixelFormat.bReserved;
  controller->contextWords[1] = 0;
  controller->contextWords[2] = static_cast<int>(savedDisplayMode.dmPelsWidth);
  controller->contextWords[3] = static_cast<int>(savedDisplayMode.dmPelsHeight);
  controller->contextWords[4] = static_cast<int>(savedDisplayMode.dmDisplayFrequency);
  hardwareFlags = accelerated ? ZT_CONTEXT_ACCELERATED : ZT_CONTEXT_NOT_ACCELERATED;
  return hardwareFlags;
}

// Creates a context on a window that shares lists and textures with another object's.
int CZentraOgl::CreateSharedContext(CZentraOgl* other, HWND hwnd) {
  if (other == nullptr) return ztReturnError(ZT_ERR_INVALID_ARG);
  const PIXELFORMATDESCRIPTOR otherFormat = other->GetPfd();
  const int otherIndex = other->GetPfdIndex();
  const HGLRC otherContext = other->GetHGLRC();
  ReleaseOwned();
  controller = nullptr;
  renderingContext = nullptr;
  palette = nullptr;
  if (NewOwnership(this) == nullptr) return ztReturnError(ZT_ERR_ALLOC);
  shared = 1;
  window = hwnd;
  deviceContext = win::GetDC(hwnd);
  pixelFormat = otherFormat;
  pixelFormatIndex = otherIndex;
  if (!win::SetPixelFormat(deviceContext, pixelFormatIndex, &pixelFormat)) return ztReturnError(ZT_ERR_CTX_SET_FORMAT);
  renderingContext = win::wglCreateContext(deviceContext);
  if (!win::wglShareLists(otherContext, renderingContext)) return ztReturnError(ZT_ERR_CTX_SHARE_LISTS);
  win::wglMakeCurrent(deviceContext, renderingContext);
  zt_InitOGL();
  return ZT_OK;
}

// ==== Current context, release, swap, resize ==================================================

// Makes the object's controller (unless shared) and its context current.
void CZentraOgl::MakeCurrent() {
  if (shared == 0) orvex::SetCurrentController(IsLiveController(controller) ? controller : nullptr);
  win::wglMakeCurrent(deviceContext, renderingContext);
}

// Makes no context current when the object's is, then deletes the object's context.
void CZentraOgl::ReleaseContext() {
  if (renderingContext != nullptr && win::wglGetCurrentContext() == renderingContext) {
    win::wglMakeCurrent(nullptr, nullptr);
  }
  if (renderingContext != nullptr) {
    win::wglDeleteContext(renderingContext);
    renderingContext = nullptr;
  }
  if (palette != nullptr) {
    win::DeletePalette(palette);
    palette = nullptr;
  }
}

// Shows what was drawn; the argument is not used.
void CZentraOgl::SwapBuffer(int) { win::SwapBuffers(deviceContext); }

// Takes a new window size and recomputes the current engine's viewports.
void CZentraOgl::ResizeContext(int newWidth, int newHeight) {
  width = newWidth;
  height = newHeight;
  if (IsLiveController(controller)) {
    controller->windowWidth = newWidth;
    controller->windowHeight = newHeight;
    ztEngineD* engine = controller->currentEngine;
    if (engine != nullptr) {
      ztSetWindowsMainCoord(&engine->viewports, newWidth, newHeight);
      ztVPUpDateAll(&engine->viewports, kViewportsFromPercent);
    }
  }
  if (win::IsOffscreenWindow(window)) win::ResizeOffscreenWindow(window, newWidth, newHeight);
}

// ==== Display modes ===========================================================================

// Switches the display to the parameters' full-screen mode.
int CZentraOgl::ChangeDevMode() {
  DEVMODEA mode = EmptyMode();
  if (!win::EnumDisplaySettingsA(window, ENUM_CURRENT_SETTINGS, &mode)) {
    return ztReturnError(ZT_ERR_CTX_DISPLAY_MODE);
  }
  mode.dmBitsPerPel = ModeValue(params.colorBits);
  mode.dmPelsWidth = ModeValue(params.width);
  mode.dmPelsHeight = ModeValue(params.height);
  mode.dmDisplayFrequency = ModeValue(params.refresh);
  mode.dmFields = kModeFields;
  if (win::ChangeDisplaySettingsA(window, &mode, CDS_FULLSCREEN) < 0) {
    return ztReturnError(ZT_ERR_CTX_DISPLAY_MODE);
  }
  displayModeChanged = 1;
  return ZT_OK;
}

// Restores the display settings saved by CreateContext after a ChangeDevMode.
void CZentraOgl::RestoreDevMode() {
  if (displayModeChanged == 0) return;
  savedDisplayMode.dmFields = kModeFields;
  win::ChangeDisplaySettingsA(window, &savedDisplayMode, CDS_FULLSCREEN);
}

// Stores the full-screen mode that the next ChangeDevMode asks for.
void CZentraOgl::SetDevMode(int newWidth, int newHeight, int bits, int refresh) {
  params.width = newWidth;
  params.height = newHeight;
  params.colorBits = bits;
  params.refresh = refresh;
}

// ==== Log and accessors =======================================================================

// Sets the log mode (when non-zero) and the log file name (when not null).
void CZentraOgl::SetLogMode(int mode, const char* fileName) {
  if (!IsLiveController(controller)) return;
  orvex::SetLogMode(controller->log, mode, fileName);
}

// A copy of the pixel format descriptor.
PIXELFORMATDESCRIPTOR CZentraOgl::GetPfd() { return pixelFormat; }

// The chosen pixel format's index.
int CZentraOgl::GetPfdIndex() { return pixelFormatIndex; }

// The rendering context.
HGLRC CZentraOgl::GetHGLRC() { return renderingContext; }

// The result of the last successful CreateContext, 0 before.
int CZentraOgl::GetOGLHardwareFlags() { return hardwareFlags; }

// The object's controller.
ztZentraControlerD* CZentraOgl::GetCurrentControler() { return controller; }

// ==== System fonts ============================================================================

// Makes a system font from a glyph sheet file (null or empty: the library's own sheet): its
// index, or -120 when the sheet cannot be found or loaded or the font or array not made.
int CZentraOgl::CreateSystemFont(const char* file, int glyphWidth, int glyphHeight, int spacing) {
  char* shipped = nullptr;
  if (file == nullptr || file[0] == '\0') {
    shipped = orvex::FindFontSheet();
    if (shipped == nullptr) return ztReturnError(ZT_ERR_ALLOC);
    file = shipped;
  }
  ztTextureD* texture = ztCreateTexture(file, kSystemFontTextureFlags);
  ztFree(shipped);
  ztFont2DD* font = texture != nullptr
                        ? ztCreateFont2D(texture, glyphWidth, glyphHeight, spacing, ZT_FONT2D_NOT_IN_DATABASE)
                        : nullptr;
  const size_t grown = static_cast<size_t>(systemFontCount) + 1;
  ztFont2DD** fonts = nullptr;
  if (font != nullptr && grown * sizeof(ztFont2DD*) <= static_cast<size_t>(INT_MAX)) {
    fonts = static_cast<ztFont2DD**>(ztMalloc(static_cast<int>(grown * sizeof(ztFont2DD*))));
  }
  if (fonts == nullptr) {
    if (font != nullptr) ztDelete(ZT_TYPE_FONT2D, font);
    DeleteFontTexture(texture);
    return ztReturnError(ZT_ERR_ALLOC);
  }
  for (int i = 0; i < systemFontCount; ++i) fonts[i] = systemFonts[i];
  fonts[systemFontCount] = font;
  ztFree(systemFonts);
  systemFonts = fonts;
  return systemFontCount++;
}

// The system font at index, or null outside 0 to count - 1.
ztFont2DD* CZentraOgl::GetSystemFont(int index) {
  if (index < 0 || index >= systemFontCount || systemFonts == nullptr) return nullptr;
  return systemFonts[index];
}

// ==== Palettes ================================================================================

// Builds and selects a logical palette when the current pixel format needs one.
void CZentraOgl::MyCreatePalette() {
  PIXELFORMATDESCRIPTOR current{};
  if (win::DescribePixelFormat(deviceContext, win::GetPixelFormat(deviceContext), sizeof(current), &current) == 0) {
    return;
  }
  win::PaletteEntry entries[256];
  const int count = win::PaletteForFormat(current, entries);
  if (count == 0) return;
  if (palette != nullptr) win::DeletePalette(palette);
  palette = win::CreatePalette(entries, count);
  if (palette == nullptr) return;
  win::SelectPalette(deviceContext, palette, false);
  win::RealizePalette(deviceContext);
}

// The 8-bit value of a colour component of palette entry index.
unsigned char CZentraOgl::ComponentFromIndex(int index, unsigned bits, unsigned shift) {
  return win::PaletteComponent(index, bits, shift);
}
