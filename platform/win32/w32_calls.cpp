// w32_calls.cpp - the one source of the Windows build that includes <windows.h>: the real
// WGL, GDI, USER32 and KERNEL32 calls behind w32_calls.h.
#include "platform/win32/w32_calls.h"

// The build defines these two for GL/gl.h elsewhere; <windows.h> defines them itself.
#undef APIENTRY
#undef WINGDIAPI
#include <windows.h>

#include <cstring>

namespace orvex::w32 {
namespace {

// Wraps the Windows calls so that callers deal only in integer handles and plain records. Each
// wrapper casts its handles to the Windows types, makes the call and turns the answer into a
// handle, a bool or a number, with 0 or false for most failures. Pixel formats pass through two
// converters, and display-mode calls first find the monitor that shows the window. Wrappers that
// share a name with a Windows function need the leading :: to reach it, since the plain name would
// find the wrapper itself. State kept between calls is the window-class flag and the OpenGL
// library handle.
constexpr const char* kHiddenWindowClass = "OrvexOffscreenWindow";
constexpr int kMaxPaletteEntries = 256;

HWND AsWindow(Handle h) { return reinterpret_cast<HWND>(h); }
HDC AsDC(Handle h) { return reinterpret_cast<HDC>(h); }
HGLRC AsContext(Handle h) { return reinterpret_cast<HGLRC>(h); }
HPALETTE AsPalette(Handle h) { return reinterpret_cast<HPALETTE>(h); }
template <class T>
Handle AsHandle(T h) {
  // A null Windows handle becomes 0, which is how failures of the calls wrapped in this reach the
  // caller.
  return reinterpret_cast<Handle>(h);
}

// Registers the hidden windows' class once (a device context of their own, so that the
// context made on one stays valid for the window's life).
bool HiddenClassReady() {
  // Only success is remembered, so a failed registration is tried again on the next call.
  static bool registered = false;
  if (registered) return true;
  WNDCLASSA c{};
  c.style = CS_OWNDC;
  c.lpfnWndProc = DefWindowProcA;
  c.hInstance = GetModuleHandleA(nullptr);
  c.lpszClassName = kHiddenWindowClass;
  // A class that already exists counts as success, because the name can then be used for creating
  // windows.
  registered = RegisterClassA(&c) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
  return registered;
}

// The Windows record of the library's pixel-format fields.
PIXELFORMATDESCRIPTOR ToWindows(const FormatFields& f) {
  // Zeroing first leaves the fields without a counterpart, such as the per-channel accumulation
  // bits, at 0.
  PIXELFORMATDESCRIPTOR p{};
  p.nSize = sizeof p;
  p.nVersion = 1;
  p.dwFlags = f.flags;
  p.iPixelType = f.pixelType;
  p.cColorBits = f.colorBits;
  p.cRedBits = f.redBits;
  p.cRedShift = f.redShift;
  p.cGreenBits = f.greenBits;
  p.cGreenShift = f.greenShift;
  p.cBlueBits = f.blueBits;
  p.cBlueShift = f.blueShift;
  p.cAlphaBits = f.alphaBits;
  p.cAlphaShift = f.alphaShift;
  p.cAccumBits = f.accumBits;
  p.cDepthBits = f.depthBits;
  p.cStencilBits = f.stencilBits;
  p.iLayerType = PFD_MAIN_PLANE;
  p.bReserved = f.reserved;
  return p;
}

// The reverse of ToWindows, except that size, version and layer type are dropped because ToWindows
// writes them as constants.
FormatFields FromWindows(const PIXELFORMATDESCRIPTOR& p) {
  FormatFields f{};
  f.flags = p.dwFlags;
  f.pixelType = p.iPixelType;
  f.colorBits = p.cColorBits;
  f.redBits = p.cRedBits;
  f.redShift = p.cRedShift;
  f.greenBits = p.cGreenBits;
  f.greenShift = p.cGreenShift;
  f.blueBits = p.cBlueBits;
  f.blueShift = p.cBlueShift;
  f.alphaBits = p.cAlphaBits;
  f.alphaShift = p.cAlphaShift;
  f.accumBits = p.cAccumBits;
  f.depthBits = p.cDepthBits;
  f.stencilBits = p.cStencilBits;
  f.reserved = p.bReserved;
  return f;
}

// The device name of the monitor that shows the window (the primary monitor for none).
bool MonitorDevice(Handle window, char name[CCHDEVICENAME]) {
  HMONITOR monitor = MonitorFromWindow(AsWindow(window), MONITOR_DEFAULTTOPRIMARY);
  MONITORINFOEXA info{};
  // The size tells Windows that this is the extended record; without it the device name would not
  // be filled in.
  info.cbSize = sizeof info;
  if (monitor == nullptr || GetMonitorInfoA(monitor, &info) == 0) return false;
  std::memcpy(name, info.szDevice, CCHDEVICENAME);
  name[CCHDEVICENAME - 1] = '\0';
  return true;
}

}  // namespace

// ---- Windows ------------------------------------------------------------------------------

bool IsWindow(Handle window) { return window != 0 && ::IsWindow(AsWindow(window)) != 0; }

Handle CreateHiddenWindow(int width, int height) {
  if (!HiddenClassReady()) return 0;
  // A popup style without border or caption makes the client area exactly width by height, and
  // without WS_VISIBLE the window stays hidden.
  HWND w = CreateWindowExA(0, kHiddenWindowClass, "Orvex", WS_POPUP | WS_CLIPCHILDREN | WS_CLIPSIBLINGS,
                           0, 0, width, height, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
  return AsHandle(w);
}

void DestroyHiddenWindow(Handle window) {
  if (window != 0) ::DestroyWindow(AsWindow(window));
}

// Grows the wanted client area by the window's own frame. With 8-pixel sides and bottom and a
// 31-pixel top, 640x480 becomes the rectangle -8, -31, 648, 488, so the window is set to 656x519.
bool ResizeClientArea(Handle window, int width, int height) {
  RECT r{0, 0, width, height};
  const DWORD style = static_cast<DWORD>(GetWindowLongA(AsWindow(window), GWL_STYLE));
  const DWORD exStyle = static_cast<DWORD>(GetWindowLongA(AsWindow(window), GWL_EXSTYLE));
  AdjustWindowRectEx(&r, style, FALSE, exStyle);
  // SWP_NOMOVE and SWP_NOZORDER make Windows ignore the zero position and the null insert-after
  // window.
  return SetWindowPos(AsWindow(window), nullptr, 0, 0, r.right - r.left, r.bottom - r.top,
                      SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE) != 0;
}

bool ClientSize(Handle window, int* width, int* height) {
  RECT r{};
  // On failure both outputs keep their old values.
  if (::GetClientRect(AsWindow(window), &r) == 0) return false;
  *width = r.right - r.left;
  *height = r.bottom - r.top;
  return true;
}

Handle GetDC(Handle window) { return AsHandle(::GetDC(AsWindow(window))); }

Handle WindowFromDC(Handle dc) { return AsHandle(::WindowFromDC(AsDC(dc))); }

// Screen coordinates in the order left, top, right, bottom; the right and bottom edges lie just
// outside the window.
bool GetWindowRect(Handle window, int rect[4]) {
  RECT r{};
  if (::GetWindowRect(AsWindow(window), &r) == 0) return false;
  rect[0] = r.left;
  rect[1] = r.top;
  rect[2] = r.right;
  rect[3] = r.bottom;
  return true;
}

// ---- Pixel formats ------------------------------------------------------------------------

int DescribePixelFormat(Handle dc, int index, FormatFields* out) {
  PIXELFORMATDESCRIPTOR p{};
  // A null out asks only for the count: Windows returns the highest format index, and indices
  // start at 1.
  const int count = ::DescribePixelFormat(AsDC(dc), index, sizeof p, out != nullptr ? &p : nullptr);
  if (count > 0 && out != nullptr) *out = FromWindows(p);
  return count;
}

int ChoosePixelFormat(Handle dc, const FormatFields& want) {
  const PIXELFORMATDESCRIPTOR p = ToWindows(want);
  return ::ChoosePixelFormat(AsDC(dc), &p);
}

bool SetPixelFormat(Handle dc, int index) {
  PIXELFORMATDESCRIPTOR p{};
  // Windows wants a descriptor along with the index, so the format's own is fetched first; an
  // invalid index fails here.
  if (::DescribePixelFormat(AsDC(dc), index, sizeof p, &p) == 0) return false;
  return ::SetPixelFormat(AsDC(dc), index, &p) != 0;
}

int GetPixelFormat(Handle dc) { return ::GetPixelFormat(AsDC(dc)); }

// ---- Rendering contexts -------------------------------------------------------------------

Handle CreateContext(Handle dc) { return AsHandle(::wglCreateContext(AsDC(dc))); }

bool DeleteContext(Handle rc) { return ::wglDeleteContext(AsContext(rc)) != 0; }

// The later context joins the first one's display lists, so it should not have any of its own yet.
bool ShareLists(Handle first, Handle later) { return ::wglShareLists(AsContext(first), AsContext(later)) != 0; }

// An rc of 0 leaves the calling thread without a current context.
bool MakeCurrent(Handle dc, Handle rc) { return ::wglMakeCurrent(AsDC(dc), AsContext(rc)) != 0; }

Handle CurrentContext() { return AsHandle(::wglGetCurrentContext()); }

bool SwapBuffers(Handle dc) { return ::SwapBuffers(AsDC(dc)) != 0; }

void (*ProcAddress(const char* name))() {
  // Needs a current context, and the answer may hold only for contexts of the same pixel format.
  PROC p = ::wglGetProcAddress(name);
  // Some drivers answer small values instead of null for names they lack.
  const uintptr_t value = reinterpret_cast<uintptr_t>(p);
  // Catches 0 to 3 and -1. Null is also the normal answer for OpenGL 1.1 functions, which
  // opengl32.dll exports directly.
  if (value <= 3 || value == static_cast<uintptr_t>(-1)) {
    // Loaded once and never freed, so pointers taken from it stay valid.
    static HMODULE gl = LoadLibraryA("opengl32.dll");
    p = gl != nullptr ? GetProcAddress(gl, name) : nullptr;
  }
  return reinterpret_cast<void (*)()>(p);
}

// ---- Display settings ---------------------------------------------------------------------

bool CurrentMode(Handle window, Mode* out) {
  char device[CCHDEVICENAME];
  if (!MonitorDevice(window, device)) return false;
  DEVMODEA d{};
  d.dmSize = sizeof d;
  if (EnumDisplaySettingsA(device, ENUM_CURRENT_SETTINGS, &d) == 0) return false;
  // Marks all four values as set, so a mode read here can go straight back to ChangeMode.
  out->fields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT | DM_DISPLAYFREQUENCY;
  out->bitsPerPixel = d.dmBitsPerPel;
  out->width = d.dmPelsWidth;
  out->height = d.dmPelsHeight;
  out->frequency = d.dmDisplayFrequency;
  return true;
}

int ChangeMode(Handle window, const Mode& mode, bool fullscreen) {
  char device[CCHDEVICENAME];
  if (!MonitorDevice(window, device)) return DISP_CHANGE_FAILED;
  DEVMODEA d{};
  d.dmSize = sizeof d;
  // Fields left out of the mask keep their current setting, whatever value the record holds for
  // them.
  d.dmFields = mode.fields & (DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT | DM_DISPLAYFREQUENCY);
  d.dmBitsPerPel = mode.bitsPerPixel;
  d.dmPelsWidth = mode.width;
  d.dmPelsHeight = mode.height;
  d.dmDisplayFrequency = mode.frequency;
  // Neither flag value stores the mode in the registry; CDS_FULLSCREEN also marks the change as
  // temporary. The result is a DISP_CHANGE code, where 0 is success.
  return ChangeDisplaySettingsExA(device, &d, nullptr, fullscreen ? CDS_FULLSCREEN : 0, nullptr);
}

// ---- System -------------------------------------------------------------------------------

bool Version(unsigned* major, unsigned* minor) {
  OSVERSIONINFOA v{};
  v.dwOSVersionInfoSize = sizeof v;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
  // From Windows 8.1 on, the version reported depends on what the program's manifest declares
  // support for.
  if (GetVersionExA(&v) == 0) return false;
#pragma GCC diagnostic pop
  *major = v.dwMajorVersion;
  *minor = v.dwMinorVersion;
  return true;
}

int ShowMessageBox(Handle owner, const char* text, const char* caption, unsigned style) {
  return ::MessageBoxA(AsWindow(owner), text, caption, style);
}

bool ModuleFileOf(const void* address, char (&out)[kMaxPath]) {
  HMODULE module = nullptr;
  // The address may lie anywhere inside the module, and the reference count stays as it was, so
  // nothing has to be released.
  if (GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                         static_cast<LPCSTR>(address), &module) == 0) {
    return false;
  }
  const DWORD length = GetModuleFileNameA(module, out, kMaxPath);
  // A path that does not fit is cut and reported with the full buffer size, so only a shorter
  // length means a complete path.
  return length > 0 && length < static_cast<DWORD>(kMaxPath);
}

// ---- Palettes -----------------------------------------------------------------------------

Handle CreatePalette(const uint8_t (*entries)[4], int count) {
  if (entries == nullptr || count < 1 || count > kMaxPaletteEntries) return 0;
  // Laid out like LOGPALETTE, whose own entry array has one element, with room for the largest
  // palette.
  struct {
    WORD version;
    WORD count;
    PALETTEENTRY entries[kMaxPaletteEntries];
  } logical{};
  logical.version = 0x300;
  logical.count = static_cast<WORD>(count);
  for (int i = 0; i < count; ++i) {
    logical.entries[i] = PALETTEENTRY{entries[i][0], entries[i][1], entries[i][2], entries[i][3]};
  }
  return AsHandle(::CreatePalette(reinterpret_cast<const LOGPALETTE*>(&logical)));
}

// Returns the palette selected before, which the caller needs to put it back.
Handle SelectPalette(Handle dc, Handle palette, bool background) {
  return AsHandle(::SelectPalette(AsDC(dc), AsPalette(palette), background ? TRUE : FALSE));
}

int RealizePalette(Handle dc) {
  const UINT mapped = ::RealizePalette(AsDC(dc));
  // GDI_ERROR is a large unsigned value, so it is turned into 0 mapped entries.
  return mapped == GDI_ERROR ? 0 : static_cast<int>(mapped);
}

void DeletePalette(Handle palette) {
  if (palette != 0) DeleteObject(AsPalette(palette));
}

// The caller's array must hold as many rows as the palette has entries, up to 256; a failed query
// writes nothing and returns 0.
int PaletteEntries(Handle palette, uint8_t (*out)[4]) {
  PALETTEENTRY entries[kMaxPaletteEntries];
  const UINT count = GetPaletteEntries(AsPalette(palette), 0, kMaxPaletteEntries, entries);
  for (UINT i = 0; i < count; ++i) {
    out[i][0] = entries[i].peRed;
    out[i][1] = entries[i].peGreen;
    out[i][2] = entries[i].peBlue;
    out[i][3] = entries[i].peFlags;
  }
  return static_cast<int>(count);
}

}  // namespace orvex::w32
