// texture_bind.cpp - binding textures to the active texture unit: the lazy upload of the
// image (upload-format table, border, mipmaps made by OpenGL from 1.4 on and by hand below),
// the re-upload when the image's change counter moves, and the filter, environment and
// texture-coordinate generation flags with their extension fall-backs. Texture-object calls
// go through the controller's entry-point table; with no current controller nothing is done.
#include "image/image.h"

#include <GL/gl.h>
#include <GL/glext.h>

namespace img = orvex::img;

namespace {

// ---- Constants ----------------------------------------------------------------------------

// Internal formats of the upload table, given as component counts.
constexpr GLint kOneComponent = 1;
constexpr GLint kTwoComponents = 2;
constexpr GLint kThreeComponents = 3;
constexpr GLint kFourComponents = 4;

// The first OpenGL version whose driver makes mipmaps itself (GL_GENERATE_MIPMAP).
constexpr float kAutomaticMipmapVersion = 1.4f;
// Slack when comparing the version read from the driver's text.
constexpr float kVersionTolerance = 0.001f;

// Filter flags that ask for a mipmapped minification filter.
constexpr int kMipmapFilterBits =
    ZT_TEXTURE_MIPMAP_NEAREST | ZT_TEXTURE_MIPMAP_LINEAR_NEAREST | ZT_TEXTURE_MIPMAP_LINEAR;
// Generation flags that choose a coordinate generation mode.
constexpr int kGenerationModeBits =
    ZT_TEXGEN_SPHERE_MAP | ZT_TEXGEN_REFLECTION_MAP | ZT_TEXGEN_NORMAL_MAP;

// Entries of a colour map (256 RGB triples).
constexpr int kPaletteEntries = ZT_IMAGE_PALETTE_BYTES / 3;
// Largest byte value, for scaling colour-map bytes to 0..1.
constexpr float kByteMax = 255.0f;
// Row alignments OpenGL can unpack besides 1.
constexpr GLint kRowAlignments[] = {2, 4, 8};

// ---- Upload formats -----------------------------------------------------------------------

// How one image format is handed to glTexImage2D.
struct UploadFormat {
  int imageFormat;       // ZT_IMAGE_FORMAT_...
  GLint internalFormat;  // internal format (component count)
  GLenum format;         // pixel format of the rows
  GLenum type;           // pixel type of the rows
};

// The upload table. Grey and binary images hold one byte a pixel and go up as luminance.
// Formats outside the table have no known row layout and are never uploaded.
constexpr UploadFormat kUploadFormats[] = {
    {ZT_IMAGE_FORMAT_BINARY, kOneComponent, GL_LUMINANCE, GL_UNSIGNED_BYTE},
    {ZT_IMAGE_FORMAT_GREY, kOneComponent, GL_LUMINANCE, GL_UNSIGNED_BYTE},
    {ZT_IMAGE_FORMAT_PALETTE, kOneComponent, GL_COLOR_INDEX, GL_UNSIGNED_BYTE},
    {ZT_IMAGE_FORMAT_RGB332, kOneComponent, GL_RGB, GL_UNSIGNED_BYTE_3_3_2},
    {ZT_IMAGE_FORMAT_RGB565, kTwoComponents, GL_RGB, GL_UNSIGNED_SHORT_5_6_5},
    {ZT_IMAGE_FORMAT_RGBA4444, kTwoComponents, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4},
    {ZT_IMAGE_FORMAT_RGBA5551, kTwoComponents, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1},
    {ZT_IMAGE_FORMAT_BGR, kThreeComponents, GL_BGR_EXT, GL_UNSIGNED_BYTE},
    {ZT_IMAGE_FORMAT_RGB, kThreeComponents, GL_RGB, GL_UNSIGNED_BYTE},
    {ZT_IMAGE_FORMAT_BGRA, kFourComponents, GL_BGRA_EXT, GL_UNSIGNED_BYTE},
    {ZT_IMAGE_FORMAT_RGBA, kFourComponents, GL_RGBA, GL_UNSIGNED_BYTE},
};

// The table entry of an image format, or null.
const UploadFormat* FindUploadFormat(int imageFormat) {
  for (const UploadFormat& entry : kUploadFormats) {
    if (entry.imageFormat == imageFormat) return &entry;
  }
  return nullptr;
}

// An image's pixels as OpenGL is to read them.
struct PixelSource {
  const UploadFormat* format;  // the upload table's row
  int width;                   // pixels per row
  int height;                  // rows
  GLint rowLength;             // GL_UNPACK_ROW_LENGTH (0: the width)
  GLint alignment;             // GL_UNPACK_ALIGNMENT
  const void* pixels;          // first (bottom) row
  const uint8_t* colorMap;     // palette images: 256 RGB triples, or null
};

// Unpack settings that read rows stride bytes apart; false when none does.
bool RowLayout(int width, int bytesPerPixel, int stride, GLint* rowLength, GLint* alignment) {
  const long long tight = static_cast<long long>(width) * bytesPerPixel;
  *rowLength = 0;
  *alignment = 1;
  if (stride == tight) return true;
  if (stride < tight) return false;
  if (stride % bytesPerPixel == 0) {
    *rowLength = stride / bytesPerPixel;
    return true;
  }
  for (GLint a : kRowAlignments) {
    if ((tight + a - 1) / a * a == stride) {
      *alignment = a;
      return true;
    }
  }
  return false;
}

// Describes what an image uploads; false for a null or empty image, a format without a row
// layout, or a record that no longer matches its bitmap (nothing is read then).
bool DescribePixels(const ztImageD* image, PixelSource* out) {
  if (image == nullptr || image->pixels == nullptr || image->width < 1 || image->height < 1) {
    return false;
  }
  const UploadFormat* format = FindUploadFormat(image->format);
  const int bytesPerPixel = orvex::FormatBytesPerPixel(image->format);
  if (format == nullptr || bytesPerPixel < 1) return false;
  *out = PixelSource{format, image->width, image->height, 0, 1, image->pixels, nullptr};
  const img::Bitmap* bitmap = static_cast<const img::Bitmap*>(image->bitmap);
  if (bitmap == nullptr) return true;  // a host-made record: its fields are all there is
  if (bitmap->data != image->pixels || bitmap->width != image->width ||
      bitmap->height != image->height || bitmap->bytesPerPixel != bytesPerPixel) {
    return false;
  }
  out->colorMap = bitmap->colorMap;
  return RowLayout(bitmap->width, bytesPerPixel, bitmap->stride, &out->rowLength, &out->alignment);
}

// Loads the colour map into the index-to-RGBA pixel maps, so palette indices unpack to the
// image's colours.
void LoadPaletteMaps(const uint8_t* colorMap) {
  float red[kPaletteEntries];
  float green[kPaletteEntries];
  float blue[kPaletteEntries];
  float alpha[kPaletteEntries];
  for (int i = 0; i < kPaletteEntries; ++i) {
    red[i] = colorMap[3 * i] / kByteMax;
    green[i] = colorMap[3 * i + 1] / kByteMax;
    blue[i] = colorMap[3 * i + 2] / kByteMax;
    alpha[i] = 1.0f;
  }
  glPixelMapfv(GL_PIXEL_MAP_I_TO_R, kPaletteEntries, red);
  glPixelMapfv(GL_PIXEL_MAP_I_TO_G, kPaletteEntries, green);
  glPixelMapfv(GL_PIXEL_MAP_I_TO_B, kPaletteEntries, blue);
  glPixelMapfv(GL_PIXEL_MAP_I_TO_A, kPaletteEntries, alpha);
}

// Hands pixels to the bound texture: a whole level (glTexImage2D) or, with procs, level 0's
// pixels replaced (the table's glTexSubImage2D). The unpack and pixel-map state is restored.
void SendPixels(const PixelSource& src, GLint level, GLint border, const ztExtensionProcsD* procs) {
  const bool palette = src.format->format == GL_COLOR_INDEX && src.colorMap != nullptr;
  glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glPixelStorei(GL_UNPACK_SWAP_BYTES, GL_FALSE);
    glPixelStorei(GL_UNPACK_LSB_FIRST, GL_FALSE);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, src.rowLength);
    glPixelStorei(GL_UNPACK_ALIGNMENT, src.alignment);
    if (palette) glPushAttrib(GL_PIXEL_MODE_BIT);
      if (palette) LoadPaletteMaps(src.colorMap);
      if (procs != nullptr) {
        procs->glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, src.width, src.height, src.format->format,
                               src.format->type, src.pixels);
      } else {
        glTexImage2D(GL_TEXTURE_2D, level, src.format->internalFormat, src.width, src.height,
                     border, src.format->format, src.format->type, src.pixels);
      }
    if (palette) glPopAttrib();
  glPopClientAttrib();
}

// ---- Flags --------------------------------------------------------------------------------

// True when the card's OpenGL makes mipmaps itself.
bool DriverMakesMipmaps(const ztZentraControlerD* c) {
  return c->caps.glVersion + kVersionTolerance >= kAutomaticMipmapVersion;
}

// Border width of the texture's uploads.
GLint UploadBorder(const ztTextureD* texture) {
  return (texture->filterFlags & ZT_TEXTURE_BORDER) != 0 ? texture->border : 0;
}

// Minification filter of the mipmap bits (the highest wins).
GLint MipmapMinFilter(int filterFlags) {
  if ((filterFlags & ZT_TEXTURE_MIPMAP_LINEAR) != 0) return GL_LINEAR_MIPMAP_LINEAR;
  if ((filterFlags & ZT_TEXTURE_MIPMAP_LINEAR_NEAREST) != 0) return GL_LINEAR_MIPMAP_NEAREST;
  return GL_NEAREST_MIPMAP_NEAREST;
}

// Wrap, filters, mipmap levels and anisotropy of the bound texture. A full chain (negative
// level count) keeps OpenGL's own level range; below OpenGL 1.4 the levels are made by hand.
void ApplyFilterFlags(const ztTextureD* texture, const ztZentraControlerD* c) {
  const int flags = texture->filterFlags;
  const GLint wrap = (flags & ZT_TEXTURE_REPEAT) != 0 ? GL_REPEAT : GL_CLAMP;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  if ((flags & kMipmapFilterBits) != 0) {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, MipmapMinFilter(flags));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    if (texture->mipmapLevels > 0) {
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, texture->mipmapLevels - 1);
    }
    if (texture->mipmapLevels != 0 && DriverMakesMipmaps(c)) {
      glTexParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP, GL_TRUE);
    }
  } else {
    const GLint filter = (flags & ZT_TEXTURE_NEAREST) != 0 ? GL_NEAREST : GL_LINEAR;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  }
  if ((flags & ZT_TEXTURE_ANISOTROPIC) != 0 && c->caps.extTextureFilterAnisotropic != 0) {
    GLfloat maximum = 0.0f;
    glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &maximum);
    if (maximum >= 1.0f) glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, maximum);
  }
}

// The texture environment mode of the environment flags (the last set bit wins); 0 sets none.
void ApplyEnvironmentFlags(int flags) {
  GLint mode = 0;
  if ((flags & ZT_TEXENV_MODULATE) != 0) mode = GL_MODULATE;
  if ((flags & ZT_TEXENV_REPLACE) != 0) mode = GL_REPLACE;
  if ((flags & ZT_TEXENV_DECAL) != 0) mode = GL_DECAL;
  if ((flags & ZT_TEXENV_BLEND) != 0) mode = GL_BLEND;
  if ((flags & ZT_TEXENV_ADD) != 0) mode = GL_ADD;
  if (mode != 0) glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, mode);
}

// The S and T generation mode of the generation flags (the last set bit wins); reflection
// and normal maps fall back to sphere maps without "GL_NV_texgen_reflection".
void ApplyGenerationFlags(int flags, const ztZentraControlerD* c) {
  if ((flags & kGenerationModeBits) == 0) return;
  const bool nvReflection = c->caps.nvTexgenReflection != 0;
  GLint mode = GL_SPHERE_MAP;
  if ((flags & ZT_TEXGEN_REFLECTION_MAP) != 0) mode = nvReflection ? GL_REFLECTION_MAP_NV : GL_SPHERE_MAP;
  if ((flags & ZT_TEXGEN_NORMAL_MAP) != 0) mode = nvReflection ? GL_NORMAL_MAP_NV : GL_SPHERE_MAP;
  glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, mode);
  glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, mode);
}

// ---- Upload -------------------------------------------------------------------------------

// Halves an image (each side at least 1); false when it is 1 x 1 already or cannot shrink.
bool HalveImage(ztImageD* image) {
  if (image->width <= 1 && image->height <= 1) return false;
  const int width = image->width > 1 ? image->width / 2 : 1;
  const int height = image->height > 1 ? image->height / 2 : 1;
  return ztScaleImage(image, width, height, ZT_IMAGE_SCALE_BILINEAR) == ZT_OK;
}

// Uploads levels 1 and up of the bound texture from halvings of a private copy of its image:
// levels - 1 of them, or a full chain down to 1 x 1 for a negative count.
void UploadMipmapsByHand(const ztTextureD* texture, GLint border) {
  ztImageD* copy = ztCopyImage(texture->image, 0, 0, texture->image->width,
                               texture->image->height, ZT_IMAGE_NOT_IN_DATABASE);
  if (copy == nullptr) return;
  const int lastLevel = texture->mipmapLevels - 1;
  if (texture->mipmapLevels > 0) {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, lastLevel);
  }
  PixelSource src;
  for (int level = 1; texture->mipmapLevels < 0 || level <= lastLevel; ++level) {
    if (!HalveImage(copy) || !DescribePixels(copy, &src)) break;
    SendPixels(src, level, border, nullptr);
  }
  ztDelete(ZT_TYPE_IMAGE, copy);
}

// First upload: a new GL name with the flags applied and the image's pixels as level 0 (and
// the mipmaps by hand below OpenGL 1.4). False when the image has nothing to upload.
bool UploadTexture(ztTextureD* texture, const ztZentraControlerD* c) {
  PixelSource src;
  if (!DescribePixels(texture->image, &src)) return false;
  const ztExtensionProcsD& procs = c->extensionProcs;
  GLuint name = 0;
  procs.glGenTexturesEXT(1, &name);
  if (name == 0) return false;
  texture->glName = name;
  const GLint border = UploadBorder(texture);
  procs.glBindTextureEXT(GL_TEXTURE_2D, name);
    ApplyFilterFlags(texture, c);
    ApplyGenerationFlags(texture->generationFlags, c);
    ApplyEnvironmentFlags(texture->environmentFlags);
    SendPixels(src, 0, border, nullptr);
    if (texture->mipmapLevels != 0 && !DriverMakesMipmaps(c)) UploadMipmapsByHand(texture, border);
  procs.glBindTextureEXT(GL_TEXTURE_2D, 0);
  return true;
}

// True when the bound texture's level 0 has the size and internal format the image uploads
// (OpenGL may report a bordered level with or without its border).
bool LevelZeroMatches(const PixelSource& src, GLint border) {
  GLint width = 0;
  GLint height = 0;
  GLint internalFormat = 0;
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &internalFormat);
  const bool sameWidth = width == src.width || width == src.width - 2 * border;
  const bool sameHeight = height == src.height || height == src.height - 2 * border;
  return sameWidth && sameHeight && internalFormat == src.format->internalFormat;
}

// Brings an uploaded texture in line with its changed image: level 0's pixels replaced when
// the size and format still fit, else a whole new upload under a new name. False when the
// image has nothing to upload (the GL object is kept then).
bool RefreshTexture(ztTextureD* texture, const ztZentraControlerD* c) {
  PixelSource src;
  if (!DescribePixels(texture->image, &src)) return false;
  const ztExtensionProcsD& procs = c->extensionProcs;
  procs.glBindTextureEXT(GL_TEXTURE_2D, texture->glName);
  if (LevelZeroMatches(src, UploadBorder(texture))) {
    SendPixels(src, 0, 0, &procs);
    ApplyFilterFlags(texture, c);
    return true;
  }
  procs.glBindTextureEXT(GL_TEXTURE_2D, 0);
  procs.glDeleteTexturesEXT(1, &texture->glName);
  texture->glName = 0;
  return UploadTexture(texture, c);
}

// Loads the texture's placement into the texture matrix of the active unit.
void LoadTextureMatrix(ztTransformD* placement) {
  glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    ztPlace(placement, 0);
  glMatrixMode(GL_MODELVIEW);
}

}  // namespace

// ---- Exported functions -------------------------------------------------------------------

// Uploads when the image changed (or was never uploaded), then binds with the texture's
// environment, generation and matrix. The change counter is cleared only by an upload.
ZT_API void ztBindTexture(ztTextureD* texture) {
  if (texture == nullptr) return;
  const ztZentraControlerD* c = orvex::CurrentController();
  if (c == nullptr) return;
  ztImageD* image = texture->image;
  if (image != nullptr && image->changeCounter != 0) {
    const bool uploaded =
        texture->glName != 0 ? RefreshTexture(texture, c) : UploadTexture(texture, c);
    if (uploaded) image->changeCounter = 0;
  }
  if (texture->glName == 0) return;
  c->extensionProcs.glBindTextureEXT(GL_TEXTURE_2D, texture->glName);
  ApplyEnvironmentFlags(texture->environmentFlags);
  ApplyGenerationFlags(texture->generationFlags, c);
  if (texture->textureMatrix != nullptr) LoadTextureMatrix(texture->textureMatrix);
  if (texture->generationFlags != 0) {
    glEnable(GL_TEXTURE_GEN_S);
    glEnable(GL_TEXTURE_GEN_T);
  }
}

// Identity texture matrix, generation off, no texture bound.
ZT_API void ztUnBindTexture(ztTextureD* texture) {
  if (texture == nullptr) return;
  const ztZentraControlerD* c = orvex::CurrentController();
  if (c == nullptr) return;
  if (texture->textureMatrix != nullptr) {
    glMatrixMode(GL_TEXTURE);
      glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
  }
  if (texture->generationFlags != 0) {
    glDisable(GL_TEXTURE_GEN_S);
    glDisable(GL_TEXTURE_GEN_T);
  }
  c->extensionProcs.glBindTextureEXT(GL_TEXTURE_2D, 0);
}
