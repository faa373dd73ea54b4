// card_info.cpp - a small C++ host: opens an offscreen rendering context (no display needed),
// creates an engine instance on it and prints what the library found out about the card.
#include <cstdio>

#include "Orvex.h"

// Runs strictly nested: window, then context, then engine instance and card record, released in
// reverse order on the way out. The report goes to stdout and failures to stderr; the exit code is
// 1 only when the window or the context cannot be made.
int main() {
  HWND window = ztCreateOffscreenWindow(640, 480);
  if (window == nullptr) {
    std::fprintf(stderr, "card_info: could not create an offscreen window\n");
    return 1;
  }
  int rc;
  {
    // Scoped to the inner block so that its destructor runs before the final call destroys the
    // window it was created on.
    CZentraOgl context;
    rc = context.CreateContext(window, nullptr);
    // Two codes count as success; the one received is printed again in the last line.
    if (rc != 1000 && rc != 1001) {
      std::fprintf(stderr, "card_info: could not create a rendering context (%d)\n", rc);
      ztDestroyOffscreenWindow(window);
      return 1;
    }
    ztEngineD* engine = static_cast<ztEngineD*>(ztNew(ZT_TYPE_ENGINE));
    zt3DCID* info = ztCreate3DCI();
    // A reference into the controller's record, not a copy, so it is read while the context still
    // exists.
    const ztCardCapsD& caps = context.GetCurrentControler()->caps;
    if (info != nullptr) {
      // Passing a null pointer to %s is undefined, hence the substitute text.
      std::printf("renderer:        %s\n", info->renderer ? info->renderer : "?");
      std::printf("vendor:          %s\n", info->vendor ? info->vendor : "?");
      std::printf("version:         %s\n", info->version ? info->version : "?");
      std::printf("colour bits:     %d (r %d g %d b %d a %d), depth %d, stencil %d\n", info->colorBits,
                  info->redBits, info->greenBits, info->blueBits, info->alphaBits, info->depthBits,
                  info->stencilBits);
      std::printf("max texture:     %d, texture units %d, lights %d\n", info->maxTextureSize[0],
                  info->maxTextureUnits, info->maxLights);
      std::printf("EGL extensions:  %s\n", info->windowSystemExtensions ? info->windowSystemExtensions : "");
      ztDestroy3DCI(info);
    }
    std::printf("buffer objects %d, multitexture %d, non-power-of-two textures %d, point sprites %d\n",
                caps.arbVertexBufferObject, caps.arbMultitexture, caps.arbTextureNonPowerOfTwo,
                caps.arbPointSprite);
    std::printf("context created with code %d; engine instance %s\n", rc, engine ? "current" : "missing");
    // Deleted here because the context ends at the next brace.
    ztDelete(ZT_TYPE_ENGINE, engine);
  }
  ztDestroyOffscreenWindow(window);
  return 0;
}
