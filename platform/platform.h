// platform.h - what the OpenGL platform offers the rest of the library: the controller's
// creation and destruction, the card-capability snapshot, the entry-point tables, the
// message box, and the seams that tests use to force driver answers.
#pragma once

#include "core/core.h"

namespace orvex {

// ---- Controller ---------------------------------------------------------------------------

// Creates the controller of the current OpenGL context and makes it current: log, card
// capabilities, window size, generic-accelerated flag, entry points, image library. On
// failure nothing is left and the current controller is null.
ztZentraControlerD* CreateController(int windowWidth, int windowHeight, int genericAccelerated);
// Destroys a controller: log, image library, the record; clears the current-controller
// pointer when it names this controller. Null does nothing.
void DestroyController(ztZentraControlerD* controller);

// ---- Rendering context ----------------------------------------------------------------------

// Writes the default context creation parameters (the last word is left as it was); null
// does nothing. Both the class's InitGlp and the C hosts' ztInitRenderContextParams use it.
void FillDefaultContextParams(ztCreateGLContextParamsD* p);

// ---- Card capabilities --------------------------------------------------------------------

// The bit depths and limits of the current context, as both the capability block and the
// host's card information report them (0 where the driver does not answer).
struct GLLimits {
  int redBits, greenBits, blueBits, alphaBits, colorBits;
  int accumRedBits, accumGreenBits, accumBlueBits, accumAlphaBits, accumBits;
  int depthBits, stencilBits;
  int maxLights, maxTextureSize, maxModelViewStackDepth;
  int maxTextureUnits, maxGeneralCombiners, maxRectangleTextureSize;
};

// Reads the limits of the current context and clears the error flags unanswered queries left.
GLLimits ReadGLLimits();

// Fills the capability block from the current context (zeroed first; unanswered queries stay 0).
void FillCardCaps(ztCardCapsD* caps);
// The version number of an OpenGL version text, read up to its second point ("1.2.1" -> 1.2);
// 0 for null or a text that does not start with a number.
float ReadGLVersion(const char* versionText);
// Sets the version, the extension and pixel-format flags and the version rule from the texts.
void ApplyCapsTexts(ztCardCapsD* caps, const char* versionText, const char* extensionText);
// Test seam: the version and extension texts the capability fill reads instead of the
// driver's (null keeps the driver's). The texts must outlive the fills that read them.
void ForceGLTextsForTesting(const char* versionText, const char* extensionText);

// ---- Entry points -------------------------------------------------------------------------

// An entry point as a lookup returns it.
using GLProc = void (*)();
// Looks an entry point up by name; null when the driver does not offer it.
using ProcLookup = GLProc (*)(const char* name);

// Fills the client-array table (glEnableClientState .. glDepthMask).
void FillVertexArrayProcs(ztVertexArrayProcsD* table);
// Fills the extension table.
void FillExtensionProcs(ztExtensionProcsD* table);
// Fills the swap-hint and extension-string table.
void FillSwapProcs(ztSwapProcsD* table);
// Test seam: the lookup the tables use instead of the driver's (null restores the driver's).
void SetProcLookupForTesting(ProcLookup lookup);

// ---- Messages -----------------------------------------------------------------------------

// The library's message box ("Orvex Message", information icon, OK): caption and text go to
// standard error.
void ShowMessage(const char* text);

}  // namespace orvex
