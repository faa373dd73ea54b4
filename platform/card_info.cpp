// card_info.cpp - card information for the host: the driver's identification texts and the
// limits and bit depths that matter to the engine, queried afresh from the current context
// into one record that the host owns.
#include "platform/platform.h"

#include <GL/gl.h>
#include <GL/glext.h>

namespace {

// The window system's extension text for the current controller's device context, or null.
const char* WindowSystemExtensions() {
  const ztZentraControlerD* c = orvex::CurrentController();
  if (c == nullptr) return nullptr;
  return c->swapProcs.wglGetExtensionsStringARB(static_cast<HDC>(c->deviceContext));
}

// Copies a text into *field unless it is absent or empty; false when the copy cannot be made.
bool CopyText(char** field, const char* text) {
  if (text == nullptr || text[0] == '\0') return true;
  *field = ztStrCopy(text);
  return *field != nullptr;
}

// A driver text of glGetString.
const char* DriverText(GLenum name) { return reinterpret_cast<const char*>(glGetString(name)); }

}  // namespace

// Describes the card behind the current context in a new record the host owns.
ZT_API zt3DCID* ztCreate3DCI(void) {
  auto* info = static_cast<zt3DCID*>(ztCalloc(1, sizeof(zt3DCID)));
  if (info == nullptr) return nullptr;
  const bool copied = CopyText(&info->vendor, DriverText(GL_VENDOR)) &&
                      CopyText(&info->renderer, DriverText(GL_RENDERER)) &&
                      CopyText(&info->version, DriverText(GL_VERSION)) &&
                      CopyText(&info->extensions, DriverText(GL_EXTENSIONS)) &&
                      CopyText(&info->windowSystemExtensions, WindowSystemExtensions());
  if (!copied) {
    ztDestroy3DCI(info);
    return nullptr;
  }
  const orvex::GLLimits l = orvex::ReadGLLimits();
  info->stencilBits = l.stencilBits;
  info->accumRedBits = l.accumRedBits;
  info->accumGreenBits = l.accumGreenBits;
  info->accumBlueBits = l.accumBlueBits;
  info->accumAlphaBits = l.accumAlphaBits;
  info->accumBits = l.accumBits;
  info->depthBits = l.depthBits;
  info->maxLights = l.maxLights;
  info->redBits = l.redBits;
  info->greenBits = l.greenBits;
  info->blueBits = l.blueBits;
  info->alphaBits = l.alphaBits;
  info->colorBits = l.colorBits;
  info->maxTextureSize[0] = l.maxTextureSize;
  info->maxTextureSize[1] = l.maxTextureSize;
  info->maxModelViewStackDepth = l.maxModelViewStackDepth;
  info->maxTextureUnits = l.maxTextureUnits;
  info->maxGeneralCombiners = l.maxGeneralCombiners;
  info->maxRectangleTextureSize[0] = l.maxRectangleTextureSize;
  info->maxRectangleTextureSize[1] = l.maxRectangleTextureSize;
  return info;
}

// Releases a card information record and its texts.
ZT_API int ztDestroy3DCI(zt3DCID* info) {
  if (info == nullptr) return ztReturnError(ZT_ERR_INVALID_ARG);
  ztFree(info->renderer);
  ztFree(info->vendor);
  ztFree(info->extensions);
  ztFree(info->version);
  ztFree(info->windowSystemExtensions);
  ztFree(info->moreTexts[0]);
  ztFree(info->moreTexts[1]);
  ztFree(info);
  return ZT_OK;
}
