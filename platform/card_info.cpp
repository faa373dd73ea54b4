// card_info.cpp - card information for the host: the driver's identification texts and the
// limits and bit depths that matter to the engine, queried afresh from the current context
// into one record that the host owns.
#include "platform/platform.h"

#include <GL/gl.h>
#include <GL/glext.h>

namespace {

constexpr GLenum kMaxRectangleTextureSize = 0x84F8;  // GL_MAX_RECTANGLE_TEXTURE_SIZE_NV
constexpr GLenum kMaxTextureUnits = 0x84E2;          // GL_MAX_TEXTURE_UNITS_ARB
constexpr GLenum kMaxGeneralCombiners = 0x854D;      // GL_MAX_GENERAL_COMBINERS_NV
constexpr int kMaxDrainedErrors = 64;                // bound on the error flags unanswered queries leave

// One integer state value; 0 when the driver does not answer the query.
int QueryInt(GLenum pname) {
  GLint value = 0;
  glGetIntegerv(pname, &value);
  return value;
}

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
  info->stencilBits = QueryInt(GL_STENCIL_BITS);
  info->accumRedBits = QueryInt(GL_ACCUM_RED_BITS);
  info->accumGreenBits = QueryInt(GL_ACCUM_GREEN_BITS);
  info->accumBlueBits = QueryInt(GL_ACCUM_BLUE_BITS);
  info->accumAlphaBits = QueryInt(GL_ACCUM_ALPHA_BITS);
  info->depthBits = QueryInt(GL_DEPTH_BITS);
  info->maxLights = QueryInt(GL_MAX_LIGHTS);
  info->redBits = QueryInt(GL_RED_BITS);
  info->greenBits = QueryInt(GL_GREEN_BITS);
  info->blueBits = QueryInt(GL_BLUE_BITS);
  info->alphaBits = QueryInt(GL_ALPHA_BITS);
  info->maxTextureSize[0] = QueryInt(GL_MAX_TEXTURE_SIZE);
  info->maxTextureSize[1] = QueryInt(GL_MAX_TEXTURE_SIZE);
  info->maxModelViewStackDepth = QueryInt(GL_MAX_MODELVIEW_STACK_DEPTH);
  info->maxTextureUnits = QueryInt(kMaxTextureUnits);
  info->maxGeneralCombiners = QueryInt(kMaxGeneralCombiners);
  info->maxRectangleTextureSize[0] = QueryInt(kMaxRectangleTextureSize);
  info->maxRectangleTextureSize[1] = QueryInt(kMaxRectangleTextureSize);
  info->colorBits = info->redBits + info->greenBits + info->blueBits + info->alphaBits;
  info->accumBits = info->accumRedBits + info->accumGreenBits + info->accumBlueBits + info->accumAlphaBits;
  for (int i = 0; i < kMaxDrainedErrors && glGetError() != GL_NO_ERROR; ++i) {
  }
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
