// load3ds_texture_cache.cpp - the texture files of one ztLoadS call: each distinct file is
// loaded once. Its stored name, and the file it resolves to, map to one image that every
// texture made from it shares (a map that changes pixels, the opacity map, gives its texture a
// private copy first); the plain image the opacity map reads is decoded once as well, and a
// file that cannot be found or loaded is tried once. Relies on the texture-file lookup, the
// loaders' name map and the image and texture records.
#include "io/load3ds_internal.h"

#include "core/core.h"
#include "image/image.h"

#include <cstdio>

namespace orvex::load3ds {

// A texture file named in the scene: where it resolved to, the image its textures share and
// the plain image the opacity map reads, each loaded at most once.
struct MapFile {
  MapFile* next;            // the next file of the load
  char* path;               // owned: the file the name resolved to, or null (not found)
  ztImageD* textureImage;   // the image of the first texture made from it (in the database)
  bool textureTried;        // a texture was made from it, or failed to be
  ztImageD* plainImage;     // owned: the file loaded as a plain image, or null
  bool plainTried;          // the plain image was loaded, or failed to be
};

namespace {

// The map key of an image's address.
void ImageKey(const ztImageD* image, char key[2 * sizeof(void*) + 3]) {
  std::snprintf(key, 2 * sizeof(void*) + 3, "%p", static_cast<const void*>(image));
}

// The key a resolved path is known by in the load's map: the path itself; on Windows, whose
// file names ignore the case of ASCII letters and take either slash, a copy folded to lower
// case with forward slashes, so that "WALL.PPM" and "wall.ppm" of one folder are one file.
// Null when memory runs out; release with ReleasePathKey.
char* PathKey(char* path) {
#if defined(_WIN32)
  char* key = ztStrCopy(path);
  if (key == nullptr) return nullptr;
  for (char* p = key; *p != '\0'; ++p) {
    if (*p >= 'A' && *p <= 'Z') *p = static_cast<char>(*p - 'A' + 'a');
    if (*p == '\\') *p = '/';
  }
  return key;
#else
  return path;
#endif
}

// Releases a key PathKey made for path.
void ReleasePathKey(char* key, const char* path) {
  if (key != path) ztFree(key);
}

// The texture file a stored name stands for, resolved at its first mention; null when memory
// runs out. Names and paths seen before give the same MapFile.
MapFile* FindMapFile(Loader* l, const char* name) {
  void* known = nullptr;
  if (orvex::NameMapFind(&l->fileNames, name, &known)) return static_cast<MapFile*>(known);
  char* path = ResolveMapFile(l, name);
  char* key = path != nullptr ? PathKey(path) : nullptr;
  if (path != nullptr && key == nullptr) {
    ztFree(path);
    return nullptr;
  }
  MapFile* file = nullptr;
  if (key != nullptr && orvex::NameMapFind(&l->fileNames, key, &known)) {
    file = static_cast<MapFile*>(known);
    ReleasePathKey(key, path);
    ztFree(path);
  } else {
    file = static_cast<MapFile*>(ztCalloc(1, sizeof(MapFile)));
    if (file == nullptr) {
      ReleasePathKey(key, path);
      ztFree(path);
      return nullptr;
    }
    file->path = path;
    file->next = l->files;
    l->files = file;
    if (key != nullptr) orvex::NameMapInsert(&l->fileNames, key, file);
    ReleasePathKey(key, path);
  }
  orvex::NameMapInsert(&l->fileNames, name, file);  // when it fails the name is resolved again
  return file;
}

// A new texture with ztCreateTexture's settings over an image that is loaded, sized and
// mirrored already; null when it cannot be made.
ztTextureD* TextureOverImage(ztImageD* image) {
  ztTextureParamsD params;
  ztInitTextureParams(&params);
  params.image = image;
  params.loadFlags = 0;
  params.mirror = 0;
  return ztCreateTextureXt(&params);
}

// True when textures of the load share the image.
bool IsSharedImage(const Loader* l, const ztImageD* image) {
  char key[2 * sizeof(void*) + 3];
  ImageKey(image, key);
  void* unused = nullptr;
  return image != nullptr && orvex::NameMapFind(&l->sharedImages, key, &unused);
}

// A copy of an image's pixels and load description; added to the database unless flags has
// ZT_IMAGE_NOT_IN_DATABASE. Null when memory runs out.
ztImageD* CopyOfImage(ztImageD* image, unsigned flags) {
  ztImageD* copy = ztCopyImage(image, 0, 0, image->width, image->height, flags);
  if (copy == nullptr) return nullptr;
  copy->loadedWidth = image->loadedWidth;
  copy->loadedHeight = image->loadedHeight;
  copy->loadedBytesPerPixel = image->loadedBytesPerPixel;
  copy->loadFlags = image->loadFlags;
  return copy;
}

}  // namespace

// A texture from the file a stored name stands for: the first one by ztCreateTexture(file, 0),
// the others over the first one's image; null when there is no such file or it does not load.
ztTextureD* CreateMapTexture(Loader* l, const char* name) {
  if (name[0] == '\0') return nullptr;
  MapFile* file = FindMapFile(l, name);
  if (file == nullptr || file->path == nullptr) return nullptr;
  if (file->textureImage != nullptr) return TextureOverImage(file->textureImage);
  if (file->textureTried) return nullptr;
  file->textureTried = true;
  ztTextureD* texture = ztCreateTexture(file->path, 0);
  if (texture == nullptr || texture->image == nullptr) return texture;
  // Shared only when it can be recognised as shared (see MakeImagePrivate).
  char key[2 * sizeof(void*) + 3];
  ImageKey(texture->image, key);
  if (orvex::NameMapInsert(&l->sharedImages, key, texture->image)) file->textureImage = texture->image;
  return texture;
}

// Before a texture's pixels change: a texture that shares its image gets a copy of its own (in
// the database). False when the copy cannot be made.
bool MakeImagePrivate(const Loader* l, ztTextureD* texture) {
  if (!IsSharedImage(l, texture->image)) return true;
  ztImageD* copy = CopyOfImage(texture->image, 0);
  if (copy == nullptr) return false;
  texture->image = copy;
  return true;
}

// A fresh image (in no database) holding the file a stored name stands for, as loaded by
// ztLoadImageFile; null when it cannot be found or loaded. The file is read once per load.
ztImageD* LoadMapImage(Loader* l, const char* name) {
  MapFile* file = FindMapFile(l, name);
  if (file == nullptr || file->path == nullptr) return nullptr;
  if (!file->plainTried) {
    file->plainTried = true;
    ztImageD* image = static_cast<ztImageD*>(ztNew(ZT_TYPE_IMAGE));
    if (image != nullptr && ztLoadImageFile(file->path, image) != ZT_OK) {
      ztDelete(ZT_TYPE_IMAGE, image);
      image = nullptr;
    }
    file->plainImage = image;
  }
  return file->plainImage != nullptr ? CopyOfImage(file->plainImage, ZT_IMAGE_NOT_IN_DATABASE) : nullptr;
}

// Frees the load's texture files and their name maps (the shared images stay with their
// textures).
void ReleaseTextureFiles(Loader* l) {
  for (MapFile* file = l->files; file != nullptr;) {
    MapFile* next = file->next;
    if (file->plainImage != nullptr) ztDelete(ZT_TYPE_IMAGE, file->plainImage);
    ztFree(file->path);
    ztFree(file);
    file = next;
  }
  l->files = nullptr;
  orvex::NameMapRelease(&l->fileNames);
  orvex::NameMapRelease(&l->sharedImages);
}

}  // namespace orvex::load3ds
