// image_types.cpp - type table of the image subsystem's records: images (200200) and textures
// (200300). An image owns its back-end bitmap and two texts; a texture owns its GL name, its
// texture matrix and its name copy, but only refers to its image. Both destructors honour the
// release flag: cleared, the record is re-initialised in place instead of freed.
#include "image/image.h"

namespace {

// ---- Defaults -----------------------------------------------------------------------------

// A fresh image has no bitmap and asks a texture showing it for a first upload.
void ImageDefaults(void* rec) {
  static_cast<ztImageD*>(rec)->changeCounter = orvex::kImageInitialChangeCounter;
}

// A blank texture carries the parameter float -1.0; everything else stays zero.
void TextureDefaults(void* rec) {
  static_cast<ztTextureD*>(rec)->parameter = orvex::kTextureBlankParameter;
}

// ---- Release hooks ------------------------------------------------------------------------

// Type-table hook: what an image owns.
void ImageRelease(void* rec) { orvex::ReleaseImageContents(static_cast<ztImageD*>(rec)); }

// Type-table hook: what a texture owns.
void TextureRelease(void* rec) { orvex::ReleaseTextureContents(static_cast<ztTextureD*>(rec)); }

// {code, size, header, nullWhenEmpty, releaseFlag, defaults, release, destroy}
const orvex::TypeInfo kEntries[] = {
    {ZT_TYPE_IMAGE, sizeof(ztImageD), true, true, true, ImageDefaults, ImageRelease, nullptr},
    {ZT_TYPE_TEXTURE, sizeof(ztTextureD), true, true, true, TextureDefaults, TextureRelease, nullptr},
};

// ---- Layouts hosts read and write (natural alignment) -----------------------------

// Records without pointers first (one layout on every build), then the offsets of 64-bit
// builds (8-byte pointers) and those of 32-bit builds (4-byte pointers: the 32-bit Windows
// DLL's hosts), both by the same natural alignment.
static_assert(offsetof(ztRGBToGrayScaleParamsD, redWeight) == 4);
static_assert(offsetof(ztRGBToGrayScaleParamsD, spare) == 16);
static_assert(offsetof(ztRGBToGrayScaleParamsD, weightScale) == 24);
static_assert(offsetof(ztRGBToGrayScaleParamsD, threshold) == 28);
static_assert(offsetof(ztRGBToGrayScaleParamsD, divisor) == 32);
static_assert(sizeof(ztRGBToGrayScaleParamsD) == 36);

#if UINTPTR_MAX > 0xFFFFFFFFu
static_assert(offsetof(ztImageD, format) == 8);
static_assert(offsetof(ztImageD, width) == 16);
static_assert(offsetof(ztImageD, loadedWidth) == 24);
static_assert(offsetof(ztImageD, loadedBytesPerPixel) == 32);
static_assert(offsetof(ztImageD, pixels) == 40);
static_assert(offsetof(ztImageD, palette) == 48);
static_assert(offsetof(ztImageD, paletteBytes) == 56);
static_assert(offsetof(ztImageD, paletteFormat) == 60);
static_assert(offsetof(ztImageD, fileName) == 64);
static_assert(offsetof(ztImageD, spareText) == 72);
static_assert(offsetof(ztImageD, bitmap) == 80);
static_assert(offsetof(ztImageD, changeCounter) == 88);
static_assert(offsetof(ztImageD, loadFlags) == 92);
static_assert(sizeof(ztImageD) == 96);

static_assert(offsetof(ztCreateImageParamsD, reserved0) == 12);
static_assert(offsetof(ztCreateImageParamsD, fileName) == 16);
static_assert(offsetof(ztCreateImageParamsD, stream) == 24);
static_assert(offsetof(ztCreateImageParamsD, mirror) == 32);
static_assert(offsetof(ztCreateImageParamsD, addToDatabase) == 36);
static_assert(offsetof(ztCreateImageParamsD, reserved1) == 40);
static_assert(offsetof(ztCreateImageParamsD, scrambled) == 44);
static_assert(offsetof(ztCreateImageParamsD, error) == 48);
static_assert(sizeof(ztCreateImageParamsD) == 56);

static_assert(offsetof(ztSaveImageOptionsD, reserved) == 4);
static_assert(offsetof(ztSaveImageOptionsD, comment) == 24);
static_assert(sizeof(ztSaveImageOptionsD) == 32);

static_assert(offsetof(ztTextureD, filterFlags) == 8);
static_assert(offsetof(ztTextureD, border) == 20);
static_assert(offsetof(ztTextureD, parameter) == 24);
static_assert(offsetof(ztTextureD, image) == 32);
static_assert(offsetof(ztTextureD, name) == 40);
static_assert(offsetof(ztTextureD, mipmapLevels) == 48);
static_assert(offsetof(ztTextureD, textureMatrix) == 56);
static_assert(offsetof(ztTextureD, passParameter1) == 64);
static_assert(offsetof(ztTextureD, passParameter4) == 76);
static_assert(offsetof(ztTextureD, glName) == 80);
static_assert(sizeof(ztTextureD) == 88);

static_assert(offsetof(ztTextureParamsD, filterFlags) == 16);
static_assert(offsetof(ztTextureParamsD, parameter) == 36);
static_assert(offsetof(ztTextureParamsD, image) == 40);
static_assert(offsetof(ztTextureParamsD, name) == 48);
static_assert(offsetof(ztTextureParamsD, loadFlags) == 56);
static_assert(offsetof(ztTextureParamsD, addToDatabase) == 60);
static_assert(offsetof(ztTextureParamsD, mirror) == 64);
static_assert(offsetof(ztTextureParamsD, scrambled) == 68);
static_assert(offsetof(ztTextureParamsD, reserved) == 72);
static_assert(offsetof(ztTextureParamsD, passParameter1) == 80);
static_assert(offsetof(ztTextureParamsD, passParameter4) == 84);
static_assert(offsetof(ztTextureParamsD, passParameter2) == 88);
static_assert(offsetof(ztTextureParamsD, passParameter3) == 92);
static_assert(sizeof(ztTextureParamsD) == 96);
#else  // 32-bit builds: 4-byte pointers
static_assert(offsetof(ztImageD, format) == 8);
static_assert(offsetof(ztImageD, width) == 16);
static_assert(offsetof(ztImageD, loadedWidth) == 24);
static_assert(offsetof(ztImageD, loadedBytesPerPixel) == 32);
static_assert(offsetof(ztImageD, pixels) == 36);
static_assert(offsetof(ztImageD, palette) == 40);
static_assert(offsetof(ztImageD, paletteBytes) == 44);
static_assert(offsetof(ztImageD, paletteFormat) == 48);
static_assert(offsetof(ztImageD, fileName) == 52);
static_assert(offsetof(ztImageD, spareText) == 56);
static_assert(offsetof(ztImageD, bitmap) == 60);
static_assert(offsetof(ztImageD, changeCounter) == 64);
static_assert(offsetof(ztImageD, loadFlags) == 68);
static_assert(sizeof(ztImageD) == 72);

static_assert(offsetof(ztCreateImageParamsD, reserved0) == 12);
static_assert(offsetof(ztCreateImageParamsD, fileName) == 16);
static_assert(offsetof(ztCreateImageParamsD, stream) == 20);
static_assert(offsetof(ztCreateImageParamsD, mirror) == 24);
static_assert(offsetof(ztCreateImageParamsD, addToDatabase) == 28);
static_assert(offsetof(ztCreateImageParamsD, reserved1) == 32);
static_assert(offsetof(ztCreateImageParamsD, scrambled) == 36);
static_assert(offsetof(ztCreateImageParamsD, error) == 40);
static_assert(sizeof(ztCreateImageParamsD) == 44);

static_assert(offsetof(ztSaveImageOptionsD, reserved) == 4);
static_assert(offsetof(ztSaveImageOptionsD, comment) == 24);
static_assert(sizeof(ztSaveImageOptionsD) == 28);

static_assert(offsetof(ztTextureD, filterFlags) == 8);
static_assert(offsetof(ztTextureD, border) == 20);
static_assert(offsetof(ztTextureD, parameter) == 24);
static_assert(offsetof(ztTextureD, image) == 28);
static_assert(offsetof(ztTextureD, name) == 32);
static_assert(offsetof(ztTextureD, mipmapLevels) == 36);
static_assert(offsetof(ztTextureD, textureMatrix) == 40);
static_assert(offsetof(ztTextureD, passParameter1) == 44);
static_assert(offsetof(ztTextureD, passParameter4) == 56);
static_assert(offsetof(ztTextureD, glName) == 60);
static_assert(sizeof(ztTextureD) == 64);

static_assert(offsetof(ztTextureParamsD, filterFlags) == 8);
static_assert(offsetof(ztTextureParamsD, parameter) == 28);
static_assert(offsetof(ztTextureParamsD, image) == 32);
static_assert(offsetof(ztTextureParamsD, name) == 36);
static_assert(offsetof(ztTextureParamsD, loadFlags) == 40);
static_assert(offsetof(ztTextureParamsD, addToDatabase) == 44);
static_assert(offsetof(ztTextureParamsD, mirror) == 48);
static_assert(offsetof(ztTextureParamsD, scrambled) == 52);
static_assert(offsetof(ztTextureParamsD, reserved) == 56);
static_assert(offsetof(ztTextureParamsD, passParameter1) == 64);
static_assert(offsetof(ztTextureParamsD, passParameter4) == 68);
static_assert(offsetof(ztTextureParamsD, passParameter2) == 72);
static_assert(offsetof(ztTextureParamsD, passParameter3) == 76);
static_assert(sizeof(ztTextureParamsD) == 80);
#endif  // 64-bit and 32-bit layouts

}  // namespace

namespace orvex {

// Frees the bitmap and both texts of an image; the pixel and palette views die with the bitmap.
void ReleaseImageContents(ztImageD* image) {
  if (image == nullptr) return;
  img::FreeBitmap(static_cast<img::Bitmap*>(image->bitmap));
  image->bitmap = nullptr;
  image->pixels = nullptr;
  image->palette = nullptr;
  FreeAndClear(image->fileName);
  FreeAndClear(image->spareText);
}

// Deletes the GL name (only with a current context), frees the texture matrix and the name.
void ReleaseTextureContents(ztTextureD* texture) {
  if (texture == nullptr) return;
  if (texture->glName != 0) DeleteGLTextures(1, &texture->glName);
  texture->glName = 0;
  ztDelete(ZT_TYPE_TRANSFORM, texture->textureMatrix);
  texture->textureMatrix = nullptr;
  FreeAndClear(texture->name);
}

const TypeTable kImageTypes = {kEntries, static_cast<int>(sizeof kEntries / sizeof kEntries[0])};

}  // namespace orvex
