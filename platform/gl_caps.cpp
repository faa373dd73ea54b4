// gl_caps.cpp - the controller's card-capability block: bit depths and limits read from the
// current context, the version number, one flag per known extension (a plain substring test
// on the extension text, as the engine has always made it) and the version rule that takes
// OpenGL 1.2 as offering what it made core.
#include "platform/platform.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <cstdlib>

namespace orvex {
namespace {

constexpr GLenum kMaxGeneralCombiners = 0x854D;      // GL_MAX_GENERAL_COMBINERS_NV
constexpr GLenum kMaxTextureUnits = 0x84E2;          // GL_MAX_TEXTURE_UNITS_ARB
constexpr GLenum kMaxRectangleTextureSize = 0x84F8;  // GL_MAX_RECTANGLE_TEXTURE_SIZE_NV
constexpr float kVersionWithCoreFormats = 1.2f;  // OpenGL 1.2 made BGRA, packed pixels, 3D textures core
constexpr int kMaxDrainedErrors = 64;            // bound on the error flags an unanswered query leaves

const char* g_forcedVersion = nullptr;     // test seam: version text read instead of the driver's
const char* g_forcedExtensions = nullptr;  // test seam: extension text read instead of the driver's

// An extension flag of the block and the name whose presence sets it.
struct ExtensionFlag {
  const char* name;
  int ztCardCapsD::*flag;
};

const ExtensionFlag kExtensionFlags[] = {
    {"GL_ARB_imaging", &ztCardCapsD::arbImaging},
    {"GL_ARB_multitexture", &ztCardCapsD::arbMultitexture},
    {"GL_ARB_texture_cube_map", &ztCardCapsD::arbTextureCubeMap},
    {"GL_ARB_texture_env_combine", &ztCardCapsD::arbTextureEnvCombine},
    {"GL_ARB_texture_env_dot3", &ztCardCapsD::arbTextureEnvDot3},
    {"GL_ARB_point_sprite", &ztCardCapsD::arbPointSprite},
    {"GL_ARB_point_parameters", &ztCardCapsD::arbPointParameters},
    {"GL_ARB_texture_non_power_of_two", &ztCardCapsD::arbTextureNonPowerOfTwo},
    {"GL_ARB_vertex_buffer_object", &ztCardCapsD::arbVertexBufferObject},
    {"GL_NV_texgen_reflection", &ztCardCapsD::nvTexgenReflection},
    {"GL_NV_texgen_emboss", &ztCardCapsD::nvTexgenEmboss},
    {"GL_NV_texture_env_combine4", &ztCardCapsD::nvTextureEnvCombine4},
    {"GL_NV_register_combiners", &ztCardCapsD::nvRegisterCombiners},
    {"GL_NV_vertex_program", &ztCardCapsD::nvVertexProgram},
    {"GL_ATIX_pn_triangles", &ztCardCapsD::atixPnTriangles},
    {"GL_ATIX_texture_env_combine3", &ztCardCapsD::atixTextureEnvCombine3},
    {"GL_ATIX_envmap_bumpmap", &ztCardCapsD::atixEnvmapBumpmap},
    {"GL_EXT_blend_minmax", &ztCardCapsD::extBlendMinmax},
    {"GL_EXT_blend_color", &ztCardCapsD::extBlendColor},
    {"GL_EXT_polygon_offset", &ztCardCapsD::extPolygonOffset},
    {"GL_EXT_vertex_array", &ztCardCapsD::extVertexArray},
    {"GL_EXT_compiled_vertex_array", &ztCardCapsD::extCompiledVertexArray},
    {"GL_EXT_texture3D", &ztCardCapsD::extTexture3D},
    {"GL_EXT_convolution", &ztCardCapsD::extConvolution},
    {"GL_EXT_vertex_weighting", &ztCardCapsD::extVertexWeighting},
    {"GL_EXT_separate_specular_color", &ztCardCapsD::extSeparateSpecularColor},
    {"GL_EXT_secondary_color", &ztCardCapsD::extSecondaryColor},
    {"GL_EXT_rescale_normal", &ztCardCapsD::extRescaleNormal},
    {"GL_EXT_texture_filter_anisotropic", &ztCardCapsD::extTextureFilterAnisotropic},
    {"GL_EXT_texture_env_dot3", &ztCardCapsD::extTextureEnvDot3},
    {"GL_EXT_texture_env_combine", &ztCardCapsD::extTextureEnvCombine},
};

// The flags that OpenGL 1.2 sets whatever the extension text says.
int ztCardCapsD::*const kVersionRuleFlags[] = {
    &ztCardCapsD::extTexture3D,
    &ztCardCapsD::extSeparateSpecularColor,
    &ztCardCapsD::extRescaleNormal,
    &ztCardCapsD::extTextureFilterAnisotropic,
};

// One integer state value; 0 when the driver does not answer the query.
int QueryInt(GLenum pname) {
  GLint value = 0;
  glGetIntegerv(pname, &value);
  return value;
}

// True when name occurs anywhere in the extension text (1 or 0).
int Present(const char* extensions, const char* name) {
  return extensions != nullptr && std::strstr(extensions, name) != nullptr ? 1 : 0;
}

// A driver text, or the forced one when a test set it.
const char* DriverText(GLenum name, const char* forced) {
  if (forced != nullptr) return forced;
  return reinterpret_cast<const char*>(glGetString(name));
}

// Clears the error flags that unanswered queries left behind.
void DrainGLErrors() {
  for (int i = 0; i < kMaxDrainedErrors && glGetError() != GL_NO_ERROR; ++i) {
  }
}

}  // namespace

float ReadGLVersion(const char* text) {
  if (text == nullptr) return 0.0f;
  const char* p = text;
  if (*p < '0' || *p > '9') return 0.0f;
  while (*p >= '0' && *p <= '9') ++p;
  if (*p == '.') {
    ++p;
    while (*p >= '0' && *p <= '9') ++p;
  }
  // The number ends at the second point (or the first character that is not a digit).
  constexpr size_t kMaxVersionChars = 31;
  char number[kMaxVersionChars + 1] = {};
  const size_t length = static_cast<size_t>(p - text) < kMaxVersionChars ? static_cast<size_t>(p - text)
                                                                          : kMaxVersionChars;
  std::memcpy(number, text, length);
  return std::strtof(number, nullptr);
}

void ApplyCapsTexts(ztCardCapsD* caps, const char* versionText, const char* extensionText) {
  if (caps == nullptr) return;
  caps->glVersion = ReadGLVersion(versionText);
  for (const ExtensionFlag& e : kExtensionFlags) caps->*e.flag = Present(extensionText, e.name);
  caps->extTextureEnvAdd =
      Present(extensionText, "GL_EXT_texture_env_add") | Present(extensionText, "GL_ARB_texture_env_add");
  const int bgra = Present(extensionText, "GL_EXT_bgra");
  const int packed = Present(extensionText, "GL_EXT_packed_pixel");
  caps->pixelBgra = bgra;
  caps->pixelAbgr = Present(extensionText, "GL_ABGR_EXT");
  caps->pixelBgraSecond = bgra;
  for (int& word : caps->pixelPacked) word = packed;
  // The version rule comes after every text test.
  if (caps->glVersion >= kVersionWithCoreFormats) {
    caps->pixelBgra = 1;
    caps->pixelBgraSecond = 1;
    for (int& word : caps->pixelPacked) word = 1;
    for (int ztCardCapsD::*flag : kVersionRuleFlags) caps->*flag = 1;
  }
}

GLLimits ReadGLLimits() {
  GLLimits l{};
  l.redBits = QueryInt(GL_RED_BITS);
  l.greenBits = QueryInt(GL_GREEN_BITS);
  l.blueBits = QueryInt(GL_BLUE_BITS);
  l.alphaBits = QueryInt(GL_ALPHA_BITS);
  l.colorBits = l.redBits + l.greenBits + l.blueBits + l.alphaBits;
  l.accumRedBits = QueryInt(GL_ACCUM_RED_BITS);
  l.accumGreenBits = QueryInt(GL_ACCUM_GREEN_BITS);
  l.accumBlueBits = QueryInt(GL_ACCUM_BLUE_BITS);
  l.accumAlphaBits = QueryInt(GL_ACCUM_ALPHA_BITS);
  l.accumBits = l.accumRedBits + l.accumGreenBits + l.accumBlueBits + l.accumAlphaBits;
  l.depthBits = QueryInt(GL_DEPTH_BITS);
  l.stencilBits = QueryInt(GL_STENCIL_BITS);
  l.maxLights = QueryInt(GL_MAX_LIGHTS);
  l.maxTextureSize = QueryInt(GL_MAX_TEXTURE_SIZE);
  l.maxModelViewStackDepth = QueryInt(GL_MAX_MODELVIEW_STACK_DEPTH);
  l.maxTextureUnits = QueryInt(kMaxTextureUnits);
  l.maxGeneralCombiners = QueryInt(kMaxGeneralCombiners);
  l.maxRectangleTextureSize = QueryInt(kMaxRectangleTextureSize);
  DrainGLErrors();
  return l;
}

void FillCardCaps(ztCardCapsD* caps) {
  if (caps == nullptr) return;
  *caps = ztCardCapsD{};
  const GLLimits l = ReadGLLimits();
  caps->depthBits = l.depthBits;
  caps->stencilBits = l.stencilBits;
  caps->redBits = l.redBits;
  caps->greenBits = l.greenBits;
  caps->blueBits = l.blueBits;
  caps->alphaBits = l.alphaBits;
  caps->colorBits = l.colorBits;
  caps->accumRedBits = l.accumRedBits;
  caps->accumGreenBits = l.accumGreenBits;
  caps->accumBlueBits = l.accumBlueBits;
  caps->accumAlphaBits = l.accumAlphaBits;
  caps->accumBits = l.accumBits;
  for (int& size : caps->maxTextureSize) size = l.maxTextureSize;
  for (int& size : caps->maxTextureSizeMore) size = l.maxTextureSize;
  caps->maxLights = l.maxLights;
  caps->maxGeneralCombiners = l.maxGeneralCombiners;
  caps->maxTextureUnits = l.maxTextureUnits < 1 ? 1 : l.maxTextureUnits;
  ApplyCapsTexts(caps, DriverText(GL_VERSION, g_forcedVersion), DriverText(GL_EXTENSIONS, g_forcedExtensions));
  DrainGLErrors();
}

void ForceGLTextsForTesting(const char* versionText, const char* extensionText) {
  g_forcedVersion = versionText;
  g_forcedExtensions = extensionText;
}

}  // namespace orvex
