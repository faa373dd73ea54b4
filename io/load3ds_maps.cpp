// load3ds_maps.cpp - the map chunks of a 3DS material: each names a texture file and, by its
// kind, puts a texture on the material's first pass (texture map), adds an additive pass
// (specular map), writes the file's grey level into the pass texture's alpha (opacity map),
// sphere-maps a texture (reflection map) or pairs a dot3 bump texture with the pass's last
// texture (bump map). Relies on the chunk reader, the load's texture cache, the image filters
// and the card's capabilities.
#include "io/load3ds_internal.h"

#include "core/core.h"
#include "image/image.h"

#include <cstring>

namespace orvex::load3ds {
namespace {

// Map strength when the map chunk holds no readable percentage.
constexpr float kFullMapStrength = 100.0f;
constexpr int kPercentMax = 100;

// Texture settings of the reflection and bump maps.
constexpr int kBumpEnvironment = ZT_TEXENV_MODULATE | ZT_TEXENV_BUMP_PAIR;
constexpr int kBumpPassParameter = 1;

// Image conversions of the opacity map.
constexpr int kAlphaChannel = 3;
constexpr int kRgbaBytes = 4;

// 0xA200: the texture on the pass; the diffuse colour scaled by the map's strength.
void ApplyTextureMap(Loader* l, ztOsrD* pass, const char* file, float strength) {
  ztTextureD* texture = CreateMapTexture(l, file);
  if (texture == nullptr) return;
  ztAddTexture(&pass->textures, texture);
  for (float& c : pass->colors.diffuse) c *= strength * kPercentToUnit;
}

// 0xA204: a second, additive pass carrying the texture with the first pass's specular colour
// and shininess; the first pass loses its specular colour.
void ApplySpecularMap(Loader* l, ztMaterialD* material, ztOsrD* pass, const char* file) {
  ztTextureD* texture = CreateMapTexture(l, file);
  if (texture == nullptr) return;
  ztOsrD* second = static_cast<ztOsrD*>(CreateOwned(ZT_TYPE_OSR));
  if (second == nullptr) return;
  if (ztAddOsr(&material->passes, second) != ZT_OK) {
    ztDelete(ZT_TYPE_OSR, second);
    return;
  }
  second->blend.sourceFactor = kBlendOne;
  second->blend.destinationFactor = kBlendOne;
  std::memset(&second->colors, 0, sizeof second->colors);
  second->colors.shininess = pass->colors.shininess;
  std::memcpy(second->colors.specular, pass->colors.specular, sizeof second->colors.specular);
  for (int i = 0; i < 3; ++i) pass->colors.specular[i] = 0.0f;
  pass->colors.specular[3] = kOpaque;
  ztAddTexture(&second->textures, texture);
}

// True when an image has pixels described as four bytes each.
bool HasRgbaPixels(const ztImageD* image) {
  return image != nullptr && image->pixels != nullptr && image->width > 0 && image->height > 0 &&
         image->bytesPerPixel == kRgbaBytes;
}

// The map strength as the whole percentage the alpha scale uses, within 0 to 100.
int WholePercent(float strength) {
  if (!(strength > 0.0f)) return 0;
  if (strength >= static_cast<float>(kPercentMax)) return kPercentMax;
  return static_cast<int>(strength);
}

// Opacity with a texture already on the pass: the file's grey level, scaled to the first
// texture's image, becomes that image's alpha. False when the file does not load.
bool GreyIntoFirstTexture(Loader* l, ztTextureD* first, const char* file) {
  if (first->image == nullptr || first->image->pixels == nullptr) return false;
  ztImageD* loaded = LoadMapImage(l, file);
  if (loaded == nullptr) return false;
  if (!MakeImagePrivate(l, first)) {
    ztDelete(ZT_TYPE_IMAGE, loaded);
    return false;
  }
  ztImageD* target = first->image;
  ztScaleImage(loaded, target->width, target->height, ZT_IMAGE_SCALE_QUICK);
  ztConvertImage(loaded, ZT_IMAGE_FORMAT_RGBA);
  ztConvertImage(target, ZT_IMAGE_FORMAT_RGBA);
  ztRgbToGrayInAlpha(loaded, target);
  ztDelete(ZT_TYPE_IMAGE, loaded);
  return true;
}

// Opacity without a texture yet: the file becomes the pass's texture, its grey level in its
// alpha. False when it does not load.
bool GreyTextureOnPass(Loader* l, ztOsrD* pass, const char* file) {
  ztTextureD* texture = CreateMapTexture(l, file);
  if (texture == nullptr) return false;
  if (!MakeImagePrivate(l, texture)) return false;  // the texture stays in the database, unused
  ztImageD* image = texture->image;
  ztConvertImage(image, ZT_IMAGE_FORMAT_RGB);
  ztRgbToGray(image, image);
  if (image != nullptr && image->bytesPerPixel != kRgbaBytes) {
    ztConvertImage(image, ZT_IMAGE_FORMAT_RGBA);
    ztRgbToGrayInAlpha(image, image);
  }
  ztAddTexture(&pass->textures, texture);
  return true;
}

// 0xA210: the opacity map into the alpha of the pass's first texture, scaled by the map's
// strength; alpha blending on, diffuse alpha 1.
void ApplyOpacityMap(Loader* l, ztOsrD* pass, const char* file, float strength) {
  ztTextureD* first = pass->textures.count > 0 ? pass->textures.textures[0] : nullptr;
  const bool built = first != nullptr ? GreyIntoFirstTexture(l, first, file)
                                      : GreyTextureOnPass(l, pass, file);
  if (!built) return;
  first = pass->textures.count > 0 ? pass->textures.textures[0] : nullptr;
  ztImageD* image = first != nullptr && MakeImagePrivate(l, first) ? first->image : nullptr;
  if (HasRgbaPixels(image)) {
    const int percent = WholePercent(strength);
    const long long pixels = static_cast<long long>(image->width) * image->height;
    for (long long i = 0; i < pixels; ++i) {
      uint8_t* alpha = image->pixels + i * kRgbaBytes + kAlphaChannel;
      *alpha = static_cast<uint8_t>(*alpha * percent / kPercentMax);
    }
  }
  pass->blend.sourceFactor = kBlendSourceAlpha;
  pass->blend.destinationFactor = kBlendOneMinusSourceAlpha;
  pass->colors.diffuse[3] = kOpaque;
}

// 0xA220: a sphere-mapped, modulating texture on the pass.
void ApplyReflectionMap(Loader* l, ztOsrD* pass, const char* file) {
  ztTextureD* texture = CreateMapTexture(l, file);
  if (texture == nullptr) return;
  texture->environmentFlags = ZT_TEXENV_MODULATE;
  texture->generationFlags = ZT_TEXGEN_SPHERE_MAP;
  ztAddTexture(&pass->textures, texture);
}

// True when the card offers the dot3 texture environment.
bool CardHasDot3() {
  const ztZentraControlerD* c = orvex::CurrentController();
  return c != nullptr && c->caps.arbTextureEnvDot3 != 0;
}

// 0xA230: with the dot3 environment, a bump texture paired with the pass's last texture and
// placed before it.
void ApplyBumpMap(Loader* l, ztOsrD* pass, const char* file) {
  if (!CardHasDot3()) return;
  ztTextureD* bump = CreateMapTexture(l, file);
  if (bump == nullptr) return;
  bump->environmentFlags = kBumpEnvironment;
  bump->passParameter1 = kBumpPassParameter;
  bump->passParameter4 = kBumpPassParameter;
  ztMultiTextureD* block = &pass->textures;
  const int before = block->count;
  if (before > 0 && before <= ZT_MAX_MULTITEXTURE && block->textures[before - 1] != nullptr) {
    ztTextureD* last = block->textures[before - 1];
    last->environmentFlags |= ZT_TEXENV_BUMP_PAIR;
    last->passParameter4 = 0;
    last->passParameter1 = kBumpPassParameter;
  }
  ztAddTexture(block, bump);
  const int after = block->count;
  if (after == before + 1 && after >= 2) {
    ztTextureD* swap = block->textures[after - 1];
    block->textures[after - 1] = block->textures[after - 2];
    block->textures[after - 2] = swap;
  }
}

}  // namespace

// A map chunk: its strength, then the file name of the chunk that follows (0xA300 in 3DS
// files, its id not checked); an empty name ends the handling. Then by map kind. A map whose
// first sub-chunk is its file name has no strength chunk: it is at full strength.
void ReadMap(Loader* l, MaterialBuild* m, uint16_t kind) {
  float strength = kFullMapStrength;
  char file[kMaxNameBytes + 1] = "";
  if (!ReadHeader(l)) return;
  const bool nameFirst = l->header.id == kChunkMapFile;
  if (IsPercentChunk(l->header.id)) {
    UnreadHeader(l);
    ReadPercent(l, &strength);
  }
  if (nameFirst || ReadHeader(l)) ReadName(l, file);
  if (file[0] == '\0') return;
  switch (kind) {
    case kChunkTextureMap: ApplyTextureMap(l, m->pass, file, strength); break;
    case kChunkSpecularMap: ApplySpecularMap(l, m->material, m->pass, file); break;
    case kChunkOpacityMap: ApplyOpacityMap(l, m->pass, file, strength); break;
    case kChunkReflectionMap: ApplyReflectionMap(l, m->pass, file); break;
    case kChunkBumpMap: ApplyBumpMap(l, m->pass, file); break;
    default: break;
  }
}

}  // namespace orvex::load3ds
