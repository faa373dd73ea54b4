// texture.cpp - making textures: the image comes from scrambled content, a stream, a file or
// the host (resized by the size rule when asked), then the texture record takes the
// parameters' flags and an owned copy of the name, and both go into the current engine
// instance's database. Creation never touches OpenGL (the GL object is made at the first
// bind) and a failure leaves nothing behind: no record, no database entry, no block.
#include "image/image.h"

namespace {

// ---- Constants ----------------------------------------------------------------------------

// Load flags bits that ask for a resize of an existing image by the size rule.
constexpr int kResizeRuleBits =
    ZT_IMAGE_LOAD_ROUND_DOWN | ZT_IMAGE_LOAD_ROUND_NEAREST | ZT_IMAGE_LOAD_ROUND_UP;

// ---- Image -------------------------------------------------------------------------------

// True when an image has pixels to work on.
bool HasPixels(const ztImageD* image) {
  return image->bitmap != nullptr && image->pixels != nullptr && image->width > 0 &&
         image->height > 0;
}

// Loads the texture's image from scrambled content, a stream or a file, sized by the
// parameters' load flags; ZT_OK, or the load error (the image keeps its old pixels then).
int LoadTextureImage(ztImageD* image, const ztTextureParamsD* params) {
  image->loadFlags = params->loadFlags;
  return orvex::LoadImageFromSource(image, params->fileName, params->stream, params->scrambled,
                                    nullptr);
}

// Resizes an existing image to the size rule's answer when its load flags ask for it.
int ResizeExistingImage(ztImageD* image, int loadFlags) {
  if ((loadFlags & kResizeRuleBits) == 0 || !HasPixels(image)) return ZT_OK;
  int width = 0;
  int height = 0;
  orvex::SizeRule(image->width, image->height, loadFlags, &width, &height);
  if (width == image->width && height == image->height) return ZT_OK;
  return ztScaleImage(image, width, height, loadFlags);
}

// Prepares the pixels a new texture shows: loaded, or the host's image resized; then mirrored.
int PrepareImage(ztImageD* image, const ztTextureParamsD* params) {
  const bool load = params->stream != nullptr || params->fileName != nullptr;
  const int prepared = load ? LoadTextureImage(image, params)
                            : ResizeExistingImage(image, params->loadFlags);
  if (prepared != ZT_OK) return prepared;
  if (params->mirror != 0 && HasPixels(image)) return ztYMirrorImage(image);
  return ZT_OK;
}

// ---- Texture record ----------------------------------------------------------------------

// A new texture record over an image with the parameters' settings, or null.
ztTextureD* MakeTextureRecord(ztImageD* image, const ztTextureParamsD* params) {
  ztTextureD* texture = static_cast<ztTextureD*>(ztNew(ZT_TYPE_TEXTURE));
  if (texture == nullptr) return nullptr;
  texture->image = image;
  texture->filterFlags = params->filterFlags;
  texture->environmentFlags = params->environmentFlags;
  texture->generationFlags = params->generationFlags;
  texture->border = params->border;
  texture->parameter = params->parameter;
  texture->mipmapLevels = params->mipmapLevels;
  texture->passParameter1 = params->passParameter1;
  texture->passParameter2 = params->passParameter2;
  texture->passParameter3 = params->passParameter3;
  texture->passParameter4 = params->passParameter4;
  if (params->name != nullptr) {
    texture->name = ztStrCopy(params->name);
    if (texture->name == nullptr) {
      ztDelete(ZT_TYPE_TEXTURE, texture);
      return nullptr;
    }
  }
  return texture;
}

// Adds the texture, and the image when it was made for it, to the current engine's database.
// On failure neither stays there; an image made here and already added is deleted with its
// entry (*imageGone is set then).
bool AddToDatabase(ztTextureD* texture, bool imageMadeHere, bool* imageGone) {
  ztEngineD* engine = orvex::CurrentEngine();
  if (engine == nullptr || engine->database == nullptr) return true;
  ztDataBaseD* db = engine->database;
  if (imageMadeHere && ztAddResource(db, texture->image) != ZT_OK) return false;
  if (ztAddResource(db, texture) == ZT_OK) return true;
  if (imageMadeHere) {
    ztSubResource(db, texture->image);
    *imageGone = true;
  }
  return false;
}

}  // namespace

// ---- Exported functions -------------------------------------------------------------------

// Image first (made here or the host's), then the record, then the database entries.
ZT_API ztTextureD* ztCreateTextureXt(ztTextureParamsD* params) {
  if (params == nullptr) return nullptr;
  if (params->stream == nullptr && params->fileName == nullptr && params->image == nullptr) {
    return nullptr;
  }
  const bool imageMadeHere = params->image == nullptr;
  ztImageD* image = imageMadeHere ? static_cast<ztImageD*>(ztNew(ZT_TYPE_IMAGE)) : params->image;
  if (image == nullptr) return nullptr;
  const int hostLoadFlags = image->loadFlags;
  ztTextureD* texture = nullptr;
  bool imageGone = false;
  if (PrepareImage(image, params) == ZT_OK) texture = MakeTextureRecord(image, params);
  if (texture != nullptr && params->addToDatabase != 0 &&
      !AddToDatabase(texture, imageMadeHere, &imageGone)) {
    ztDelete(ZT_TYPE_TEXTURE, texture);
    texture = nullptr;
  }
  if (texture == nullptr && imageMadeHere && !imageGone) ztDelete(ZT_TYPE_IMAGE, image);
  if (texture == nullptr && !imageMadeHere) image->loadFlags = hostLoadFlags;
  return texture;
}

// The defaults with a file and the short form's flags.
ZT_API ztTextureD* ztCreateTexture(const char* fileName, unsigned flags) {
  if (fileName == nullptr) return nullptr;
  ztTextureParamsD params;
  ztInitTextureParams(&params);
  params.fileName = fileName;
  if ((flags & ZT_TEXTURE_CREATE_NO_MIRROR) != 0) {
    params.mirror = 0;
  } else if ((flags & ZT_TEXTURE_CREATE_MIRROR) != 0) {
    params.mirror = 1;
  }
  if ((flags & ZT_TEXTURE_CREATE_NOT_IN_DATABASE) != 0) params.addToDatabase = 0;
  if ((flags & ZT_TEXTURE_CREATE_NO_RESIZE) != 0) params.loadFlags = 0;
  if ((flags & ZT_TEXTURE_CREATE_SCRAMBLED) != 0) params.scrambled = 1;
  return ztCreateTextureXt(&params);
}
