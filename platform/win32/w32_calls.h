// w32_calls.h - the WGL, GDI, USER32 and KERNEL32 calls of the Windows build, behind plain
// types: handles travel as uintptr_t and pixel formats as the library's own field set, so
// that <windows.h> (whose HWND, HDC, PIXELFORMATDESCRIPTOR and DEVMODE are not the library's)
// stays inside w32_calls.cpp. Only platform/win32 includes this header.
#pragma once

#include <cstdint>

namespace orvex::w32 {

using Handle = uintptr_t;

// The fields of a pixel format the library reads and asks for (Windows' flag values).
struct FormatFields {
  uint32_t flags;
  uint8_t pixelType;
  uint8_t colorBits, redBits, redShift, greenBits, greenShift, blueBits, blueShift;
  uint8_t alphaBits, alphaShift, accumBits, depthBits, stencilBits;
  uint8_t reserved;
};

// ---- Windows ------------------------------------------------------------------------------

// True for a live window of this process or another.
bool IsWindow(Handle window);
// A new hidden window whose client area is width x height pixels, with a device context of
// its own (the offscreen windows); 0 on failure.
Handle CreateHiddenWindow(int width, int height);
// Destroys a window this layer made.
void DestroyHiddenWindow(Handle window);
// Gives a window a client area of width x height pixels; false on failure.
bool ResizeClientArea(Handle window, int width, int height);
// The size of the window's client area; false on failure.
bool ClientSize(Handle window, int* width, int* height);
// The window's device context; 0 on failure.
Handle GetDC(Handle window);
// The window of a device context; 0 for none.
Handle WindowFromDC(Handle dc);
// The window's rectangle on the screen (left, top, right, bottom); false on failure.
bool GetWindowRect(Handle window, int rect[4]);

// ---- Pixel formats ------------------------------------------------------------------------

// Describes format index into out (when not null); the number of formats, 0 on failure.
int DescribePixelFormat(Handle dc, int index, FormatFields* out);
// The format closest to the request, 0 for none.
int ChoosePixelFormat(Handle dc, const FormatFields& want);
// Sets the format of the device context's window.
bool SetPixelFormat(Handle dc, int index);
// The format set on the device context's window, 0 for none.
int GetPixelFormat(Handle dc);

// ---- Rendering contexts -------------------------------------------------------------------

Handle CreateContext(Handle dc);
bool DeleteContext(Handle rc);
bool ShareLists(Handle first, Handle later);
// Makes rc current on dc; rc 0 makes no context current.
bool MakeCurrent(Handle dc, Handle rc);
Handle CurrentContext();
bool SwapBuffers(Handle dc);
// An OpenGL or WGL entry point: the driver's extensions through wglGetProcAddress, the
// OpenGL 1.1 functions from opengl32.dll; null when neither has it.
void (*ProcAddress(const char* name))();

// ---- Display settings ---------------------------------------------------------------------

// A display mode as the library reads and asks for it.
struct Mode {
  uint32_t fields;  // ZT_DM_ flags (the values of Windows' DM_ flags)
  uint32_t bitsPerPixel, width, height, frequency;
};

// The settings in force on the monitor that shows the window (the primary monitor for 0).
bool CurrentMode(Handle window, Mode* out);
// Switches that monitor to the mode's fields (fullscreen: a temporary change); Windows'
// DISP_CHANGE_ result (0 done, negative refused).
int ChangeMode(Handle window, const Mode& mode, bool fullscreen);

// ---- System -------------------------------------------------------------------------------

// The system's version numbers; false when they cannot be read.
bool Version(unsigned* major, unsigned* minor);
// Shows a message box with an OK button; the button pressed.
int ShowMessageBox(Handle owner, const char* text, const char* caption, unsigned style);

// Longest file name ModuleFileOf writes, with its terminating zero.
constexpr int kMaxPath = 1024;
// Writes the file name of the module (DLL or program) that holds address; false when unknown.
bool ModuleFileOf(const void* address, char (&out)[kMaxPath]);

// ---- Palettes -----------------------------------------------------------------------------

// A logical palette of count entries of red, green, blue and flags bytes; 0 on failure.
Handle CreatePalette(const uint8_t (*entries)[4], int count);
// Selects a palette into a device context: the palette selected before.
Handle SelectPalette(Handle dc, Handle palette, bool background);
// Maps the selected palette: the entries mapped.
int RealizePalette(Handle dc);
void DeletePalette(Handle palette);
// Copies up to 256 entries of a palette into out; their number.
int PaletteEntries(Handle palette, uint8_t (*out)[4]);

}  // namespace orvex::w32
