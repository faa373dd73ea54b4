// winsys.h - the window-system calls the rendering context class makes: windows (offscreen
// windows, or a host's window), device contexts, pixel formats, rendering contexts, buffer
// swaps, display settings, the system version, the message box and the proc-address lookup.
// On Linux they stand in for the Windows calls of the same names (winsys.cpp and
// display_modes.cpp, over EGL, X11 and XRandR, which stay inside them); on Windows
// win32/winsys_win32.cpp makes the real calls. The names and results follow those calls.
#pragma once

#include "core/core.h"

// ---- Constants the class uses ---------------------------------------------------------------

// <windows.h> gives these on Windows (as macros); the Linux layer defines them with the same
// values, outside any namespace, so that the library names them alike on both systems.
#if !defined(_WIN32)

constexpr uint32_t PFD_DOUBLEBUFFER = 0x1;            // the format has a back buffer
constexpr uint32_t PFD_DRAW_TO_WINDOW = 0x4;          // the format can draw to a window
constexpr uint32_t PFD_SUPPORT_OPENGL = 0x20;         // the format supports OpenGL
constexpr uint32_t PFD_GENERIC_FORMAT = 0x40;         // a generic (software) format
constexpr uint32_t PFD_NEED_PALETTE = 0x80;           // the format needs a logical palette
constexpr uint32_t PFD_GENERIC_ACCELERATED = 0x1000;  // a generic format with acceleration
constexpr uint32_t PFD_SUPPORT_COMPOSITION = 0x8000;  // the format works with a compositor
constexpr uint8_t PFD_TYPE_RGBA = 0;                  // RGBA pixels

constexpr int ENUM_CURRENT_SETTINGS = -1;  // EnumDisplaySettingsA: the settings in force
constexpr uint32_t CDS_FULLSCREEN = 4;     // ChangeDisplaySettingsA: a temporary mode change
constexpr int DISP_CHANGE_SUCCESSFUL = 0;  // ChangeDisplaySettingsA: done
constexpr int DISP_CHANGE_FAILED = -1;     // ChangeDisplaySettingsA: the display refused
constexpr int DISP_CHANGE_BADMODE = -2;    // ChangeDisplaySettingsA: no such mode

constexpr unsigned MB_OK = 0x0;               // message box with one OK button
constexpr unsigned MB_ICONINFORMATION = 0x40;  // message box with the information icon
#endif

namespace orvex::win {

// The operating-system version (the kernel's release numbers on Linux).
struct OsVersionInfo {
  unsigned majorVersion;  // e.g. 6 for 6.1
  unsigned minorVersion;  // e.g. 1 for 6.1
};

// An entry point as the lookup returns it.
using GLProc = void (*)();

// ---- Windows ------------------------------------------------------------------------------

// True when window names a live window (offscreen or X11).
bool IsWindow(HWND window);
// True when window names a live offscreen window.
bool IsOffscreenWindow(HWND window);
// The window's device context, or null for a window that is not live.
HDC GetDC(HWND window);
// Gives back a device context taken with GetDC once the library no longer uses it; nothing
// for null, for a window that is gone and for device contexts a window keeps for its life.
void ReleaseDC(HWND window, HDC dc);
// The window a device context belongs to, or null when the window is gone.
HWND WindowFromDC(HDC dc);
// The window's rectangle (left, top, right, bottom in pixels); false for a window not live.
bool GetWindowRect(HWND window, int rect[4]);
// Gives an offscreen window a new size (its drawing surface is made anew and stays current
// when it was); does nothing for other windows or sizes below 1. False on failure.
bool ResizeOffscreenWindow(HWND window, int width, int height);

// ---- Pixel formats ------------------------------------------------------------------------

// Describes format index (1-based) of the device context into pfd (when pfd is not null)
// and returns the number of formats; 0 on failure (no such format or device context).
int DescribePixelFormat(HDC dc, int index, unsigned size, PIXELFORMATDESCRIPTOR* pfd);
// The format closest to the request (colour and depth bits first), 1-based; 0 for none.
int ChoosePixelFormat(HDC dc, const PIXELFORMATDESCRIPTOR* pfd);
// Sets the window's pixel format and makes its drawing surface; a window keeps its first
// format, so setting another later fails.
bool SetPixelFormat(HDC dc, int index, const PIXELFORMATDESCRIPTOR* pfd);
// The pixel format set on the device context's window, 0 when none.
int GetPixelFormat(HDC dc);

// ---- Rendering contexts -------------------------------------------------------------------

// A new desktop OpenGL compatibility context for the window's pixel format; null on failure.
HGLRC wglCreateContext(HDC dc);
// Deletes a context (made not current first when it is); false for a context not live.
bool wglDeleteContext(HGLRC rc);
// Makes later's lists and textures those of first's. later must be fresh and not current.
bool wglShareLists(HGLRC first, HGLRC later);
// Makes rc current on the device context's window; a null rc makes no context current.
bool wglMakeCurrent(HDC dc, HGLRC rc);
// The context current on this thread, or null.
HGLRC wglGetCurrentContext();
// The live contexts (for leak checks in tests).
int LiveContextCount();
// Shows what was drawn on the device context's window; false when there is nothing to swap on.
bool SwapBuffers(HDC dc);
// Looks an entry point up: the window-system names are served by this layer, the OpenGL ones
// by EGL; null when there is no such function.
GLProc wglGetProcAddress(const char* name);

// ---- Display settings ---------------------------------------------------------------------

// Reads the settings of the display that shows the window (mode ENUM_CURRENT_SETTINGS). An
// offscreen window is its own display: its size, 32 bits per pixel and 0 Hz; a handle that
// is not a window reads as an empty display of the same kind.
bool EnumDisplaySettingsA(HWND window, int mode, DEVMODEA* settings);
// Switches the window's display to the fields the settings name: DISP_CHANGE_SUCCESSFUL, or
// a negative DISP_CHANGE_ code (always for offscreen windows, which have no display).
int ChangeDisplaySettingsA(HWND window, const DEVMODEA* settings, uint32_t flags);

// ---- System -------------------------------------------------------------------------------

// Fills the system version; false when it cannot be read.
bool GetVersionExA(OsVersionInfo* info);
// Shows a message: writes the caption and the text to standard error. Returns 1 (OK).
int MessageBoxA(HWND owner, const char* text, const char* caption, unsigned style);

// ---- Palettes -----------------------------------------------------------------------------

// One entry of a logical palette.
struct PaletteEntry {
  uint8_t red;    // red
  uint8_t green;  // green
  uint8_t blue;   // blue
  uint8_t flags;  // 0
};

// The 8-bit value of a colour component of palette entry index, for a component of bits
// bits at shift (bit counts other than 1, 2 and 3 give 0).
unsigned char PaletteComponent(int index, unsigned bits, unsigned shift);
// Fills out with the logical palette of a palette-based format: 2 to the colour bits entries
// (the system colours in place for the 3-3-2 format); 0 when the format has no palette or
// more than 8 colour bits.
int PaletteForFormat(const PIXELFORMATDESCRIPTOR& pfd, PaletteEntry out[256]);
// A palette made of count entries (copied); null on failure or for count outside 1..256.
HPALETTE CreatePalette(const PaletteEntry* entries, int count);
// Selects a palette into a device context (palettes change nothing on this platform).
HPALETTE SelectPalette(HDC dc, HPALETTE palette, bool background);
// Realises the selected palette: the number of entries mapped.
int RealizePalette(HDC dc);
// Releases a palette; null is ignored.
void DeletePalette(HPALETTE palette);
// The entries of a palette and their count, for tests; null for null.
const PaletteEntry* PaletteEntries(HPALETTE palette, int* count);

// ---- Test seams ---------------------------------------------------------------------------

// The calls a test can make fail.
enum class Call {
  kNone,
  kEnumDisplaySettings,
  kGetDC,
  kDescribePixelFormat,
  kChoosePixelFormat,
  kSetPixelFormat,
  kCreateContext,
  kMakeCurrent,
  kShareLists,
};

// Makes the nth call of that kind from now (1-based) fail; kNone turns the seam off.
void FailCallForTesting(Call call, int nth);
// True when this call is the one a test asked to fail (for the platform layer's calls).
bool InjectedFailure(Call call);

}  // namespace orvex::win
