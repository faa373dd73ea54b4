// scene_report.h - what orvex-render tells about a scene: the models and faces it holds, and
// the texture files a 3DS file names (its maps and its background bitmap), each found or not.
// The names are read from the file's chunks; a name counts as found when the loaded scene has
// an image from a file of that name, or when the lookup that the loader follows (the name as
// stored, then in the scene file's folder, then there with the letters' case ignored) finds a
// file that decodes. Header-only so that the tests read names directly.
#pragma once

#include <Orvex.h>

#include <strings.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace orvex_render {

inline constexpr int kMaxHierarchyDepth = 64;   // object nesting followed when counting
inline constexpr size_t kChunkHeaderBytes = 6;  // 16-bit id, 32-bit length
inline constexpr size_t kMaxStoredName = 100;   // bytes of a stored file name the loader reads
inline constexpr int kMaxChunkDepth = 8;        // nesting of the chunks that hold file names
inline constexpr uint16_t kMainChunk = 0x4D4D;
inline constexpr uint16_t kEditorChunk = 0x3D3D;
inline constexpr uint16_t kBackgroundBitmapChunk = 0x1100;
inline constexpr uint16_t kMaterialChunk = 0xAFFF;
inline constexpr uint16_t kMapFileChunk = 0xA300;
// The map chunks whose file the loader opens: texture, specular, opacity, reflection, bump.
inline constexpr uint16_t kMapChunks[] = {0xA200, 0xA204, 0xA210, 0xA220, 0xA230};

// What a scene holds and what a frame of it drew.
struct SceneFigures {
  int models = 0;       // model nodes under the world's scenes
  long long faces = 0;  // faces of their meshes and independent triangles
  long long facesDrawn = 0;  // the frame statistics after the frame
  long long verticesDrawn = 0;
};

// One texture file a scene names.
struct NamedTexture {
  std::string name;  // as stored in the scene file
  bool found = false;
  std::string file;        // the file it was found as (empty when not found)
  std::string unreadable;  // a file of that name that does not decode as an image, or empty
};

// ---- File names stored in a 3DS file ------------------------------------------------------

// A 16- or 32-bit little-endian value at p.
inline uint32_t ReadLittle(const uint8_t* p, int bytes) {
  uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}

// The NUL-terminated name at the start of a payload, at most the loader's length.
inline std::string StoredName(const uint8_t* p, size_t size) {
  size_t n = 0;
  while (n < size && n < kMaxStoredName && p[n] != 0) ++n;
  return std::string(reinterpret_cast<const char*>(p), n);
}

// True for a map chunk whose file the loader opens.
inline bool IsMapChunk(uint16_t id) {
  return std::find(std::begin(kMapChunks), std::end(kMapChunks), id) != std::end(kMapChunks);
}

// Adds the file names of the chunks in bytes [begin, end) to names: map files inside the
// map chunks of materials, and background bitmaps of the editor. A chunk that claims more
// than its parent holds is cut at the parent's end.
inline void CollectNames(const uint8_t* data, size_t begin, size_t end, uint16_t parent, int depth,
                         std::vector<std::string>* names) {
  if (depth > kMaxChunkDepth) return;
  size_t at = begin;
  while (end - at >= kChunkHeaderBytes) {
    const uint16_t id = static_cast<uint16_t>(ReadLittle(data + at, 2));
    const size_t length = ReadLittle(data + at + 2, 4);
    const size_t payload = at + kChunkHeaderBytes;
    const size_t next = length < kChunkHeaderBytes || length > end - at ? end : at + length;
    const bool container = id == kMainChunk || id == kEditorChunk || id == kMaterialChunk || IsMapChunk(id);
    if (container) {
      CollectNames(data, payload, next, id, depth + 1, names);
    } else if ((id == kMapFileChunk && IsMapChunk(parent)) || (id == kBackgroundBitmapChunk && parent == kEditorChunk)) {
      const std::string name = StoredName(data + payload, next - payload);
      if (!name.empty() && std::find(names->begin(), names->end(), name) == names->end()) names->push_back(name);
    }
    at = next;
  }
}

// The texture file names a 3DS file's bytes store, each once, in file order.
inline std::vector<std::string> TextureNamesIn3ds(const std::vector<uint8_t>& bytes) {
  std::vector<std::string> names;
  CollectNames(bytes.data(), 0, bytes.size(), 0, 0, &names);
  return names;
}

// ---- Finding the files ----------------------------------------------------------------------

// The last part of a stored name (after its last slash or backslash).
inline std::string LastPart(const std::string& name) {
  const size_t cut = name.find_last_of("/\\");
  return cut == std::string::npos ? name : name.substr(cut + 1);
}

// True when path is a regular file.
inline bool RegularFile(const std::filesystem::path& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec);
}

// The file a stored name stands for, by the loader's three steps; empty when none is found.
inline std::string LookUpTextureFile(const std::string& name, const std::string& sceneFile) {
  if (RegularFile(name)) return name;
  std::filesystem::path folder = std::filesystem::path(sceneFile).parent_path();
  if (folder.empty()) folder = ".";
  std::string relative = name;
  std::replace(relative.begin(), relative.end(), '\\', '/');
  if (RegularFile(folder / relative)) return (folder / relative).string();
  const std::string base = LastPart(name);
  std::string best;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    const std::string candidate = entry.path().filename().string();
    if (strcasecmp(candidate.c_str(), base.c_str()) != 0 || !RegularFile(entry.path())) continue;
    if (best.empty() || candidate < std::filesystem::path(best).filename().string()) best = entry.path().string();
  }
  return best;
}

// True when a file decodes as an image.
inline bool Decodes(const std::string& file) {
  ztCreateImageParamsD params;
  ztInitCreateImageParams(&params);
  params.fileName = file.c_str();
  params.addToDatabase = 0;
  ztImageD* image = ztCreateImageXt(&params);
  if (image == nullptr) return false;
  ztDelete(ZT_TYPE_IMAGE, image);
  return true;
}

// The file of a database image whose name ends in the stored name's last part (the case of
// letters ignored); empty when there is none.
inline std::string LoadedImageFile(const ztDataBaseD* database, const std::string& name) {
  if (database == nullptr) return {};
  const std::string base = LastPart(name);
  const ztResourceListD& images = database->lists[ztResourceListIndex(ZT_TYPE_IMAGE)];
  for (int i = 0; i < images.count; ++i) {
    const ztImageD* image = static_cast<const ztImageD*>(images.entries[i]);
    if (image == nullptr || image->fileName == nullptr) continue;
    if (strcasecmp(LastPart(image->fileName).c_str(), base.c_str()) == 0) return image->fileName;
  }
  return {};
}

// Each name the scene file stores, found or not.
inline std::vector<NamedTexture> FindTextures(const std::vector<std::string>& names, const std::string& sceneFile,
                                              const ztDataBaseD* database) {
  std::vector<NamedTexture> textures;
  for (const std::string& name : names) {
    NamedTexture t;
    t.name = name;
    t.file = LoadedImageFile(database, name);
    if (t.file.empty()) {
      // A map merged into another texture (an opacity map) leaves no image of its own.
      const std::string file = LookUpTextureFile(name, sceneFile);
      if (!file.empty()) (Decodes(file) ? t.file : t.unreadable) = file;
    }
    t.found = !t.file.empty();
    textures.push_back(t);
  }
  return textures;
}

// ---- Models and faces -----------------------------------------------------------------------

// The faces a patch model draws: those of its mesh or independent form, else two triangles
// per evaluator grid cell of its Bezier set.
inline long long PatchModelFaces(const ztPatchModelD* p) {
  if (p->meshForm != nullptr) return p->meshForm->faceCount;
  if (p->indepForm != nullptr) return p->indepForm->faceCount;
  if (p->bezierSet == nullptr) return 0;
  const long long steps = p->bezierSet->gridSteps;
  return static_cast<long long>(p->bezierSet->patchCount) * 2 * steps * steps;
}

// The faces a model's content holds (meshes, independent triangles and patch models; 0 for
// other kinds).
inline long long FacesOf(const ztModelNodeD* model) {
  if (model->content == nullptr) return 0;
  if (model->modelKind == ZT_MODEL_PATCH) return PatchModelFaces(static_cast<const ztPatchModelD*>(model->content));
  if (model->modelKind == ZT_MODEL_TRIANGLES) return static_cast<const ztTrianglesD*>(model->content)->faceCount;
  if (model->modelKind == ZT_MODEL_TRIANGLES_INDEP) {
    return static_cast<const ztTrianglesIndepD*>(model->content)->faceCount;
  }
  return 0;
}

// Adds the models under an object, child objects included.
inline void CountObject(const ztObjectNodeD* object, int depth, SceneFigures* figures) {
  if (depth > kMaxHierarchyDepth) return;
  const ztObjectNodeD* child = object->objects.first;
  for (int i = 0; child != nullptr && i < object->objects.count; ++i, child = child->next) {
    CountObject(child, depth + 1, figures);
  }
  const ztModelNodeD* model = object->models.first;
  for (int i = 0; model != nullptr && i < object->models.count; ++i, model = model->next) {
    figures->models += 1;
    figures->faces += std::max(0LL, FacesOf(model));
  }
}

// The models and faces under the world's scenes, with the last frame's statistics.
inline SceneFigures FiguresOf(const ztWorldD* world) {
  SceneFigures figures;
  if (world == nullptr) return figures;
  const ztSceneNodeD* scene = world->scenes.first;
  for (int s = 0; scene != nullptr && s < world->scenes.count; ++s, scene = scene->next) {
    const ztObjectNodeD* object = scene->objects.first;
    for (int i = 0; object != nullptr && i < scene->objects.count; ++i, object = object->next) {
      CountObject(object, 0, &figures);
    }
  }
  figures.facesDrawn = world->facesDrawn;
  figures.verticesDrawn = world->verticesDrawn;
  return figures;
}

}  // namespace orvex_render
