// scene_source.h - what the command-line tools share about a scene: the context and engine
// instance on a window, building the scene into the engine (a 3DS file loaded into a fresh world, or the library's default 3D scene), the
// texture files a scene file names, found or not, and reading the drawn frame back into an
// image record that the library's image code saves. Header-only: each tool includes it.
#pragma once

#include "tools/orvex-render/scene_report.h"

#include <Orvex.h>

#include <GL/gl.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace orvex_tools {

inline constexpr float kDefaultSceneSpacing = 1.0f;  // box centres one box side apart
inline constexpr int kDefaultSceneFlags = 0;         // the empty world with everything in it
inline constexpr int kUnscrambled = 0;               // scene files are plain 3DS
// A scene file gets the empty world with both lights moving with the camera: whatever side the
// model is seen from, the light falls on that side.
inline constexpr uint8_t kSceneFileWorldFlags = ZT_EMPTY_WORLD_FIRST_LIGHT_EYE | ZT_EMPTY_WORLD_SECOND_LIGHT_EYE;
// A scene file's models are placed as its keyframer places them at frame 0, as other readers
// show them, and its tracks play when the tools step ztAnimate; 0 keeps the coordinates the
// file stores.
inline constexpr unsigned kSceneFileLoadFlags = ZT_LOAD3DS_POSE | ZT_LOAD3DS_TRACKS;

// Makes a rendering context on a width x height window and an engine instance drawing into
// it; false with a reason. The caller owns what was made, also after a failure.
inline bool OpenContextAndEngine(HWND window, int width, int height, CZentraOgl** context, ztEngineD** engine,
                                 std::string* error) {
  *context = new CZentraOgl();
  const int created = (*context)->CreateContext(window, nullptr);
  if (created != ZT_CONTEXT_ACCELERATED && created != ZT_CONTEXT_NOT_ACCELERATED) {
    *error = "cannot create an OpenGL context (result " + std::to_string(created) +
             "): check that Mesa's OpenGL driver is installed (apt-get install libgl1-mesa-dri libegl-mesa0)";
    return false;
  }
  *engine = static_cast<ztEngineD*>(ztNew(ZT_TYPE_ENGINE));
  if (*engine == nullptr) {
    *error = "cannot create an engine instance (out of memory): close other programs and try again";
    return false;
  }
  ztSetWindowsMainCoord(&(*engine)->viewports, width, height);
  return true;
}

// The library's default 3D scene: a cube grid of boxes in two materials, lit by two lights,
// with the camera placed on the world's bounds.
inline int BuildDefaultScene3D(ztEngineD* engine, int grid, std::string* error) {
  const int result = ztCreateDefaultScene3D(engine, grid, kDefaultSceneSpacing, kDefaultSceneFlags, nullptr);
  if (result != ZT_OK) *error = "could not build the default 3D scene (result " + std::to_string(result) + "): try a smaller --grid";
  return result;
}

// Why a scene file cannot be opened: it is missing, a folder, or not readable.
inline std::string CannotOpen(const std::string& path) {
  std::error_code ec;
  const std::filesystem::file_status status = std::filesystem::status(path, ec);
  if (!std::filesystem::exists(status)) return "no such file " + path + ": check the name and the folder";
  if (std::filesystem::is_directory(status)) return path + " is a folder, not a 3DS file: name a .3ds file";
  return "cannot read " + path + ": check that you may read it";
}

// The 3DS scene in path: a fresh world, an object node under its scene node that receives the
// file's models, their normals and bounds computed and the camera placed on them.
inline int BuildSceneFile(ztEngineD* engine, const std::string& path, std::string* error,
                          unsigned loadFlags = kSceneFileLoadFlags) {
  std::error_code ec;
  // A folder opens for reading on Linux; it is refused by name before the loader sees it.
  if (std::filesystem::is_directory(path, ec)) {
    *error = CannotOpen(path);
    return ZT_ERR_INVALID_ARG;
  }
  ztDefaultSceneResD made;
  const int created = ztCreateEmptyWorld(engine, kSceneFileWorldFlags, &made);
  if (created != ZT_OK || made.scene == nullptr) {
    *error = "could not create a world (result " + std::to_string(created) + "): out of memory, close other programs and try again";
    return created != ZT_OK ? created : ZT_ERR_ALLOC;
  }
  ztObjectNodeD* object = static_cast<ztObjectNodeD*>(ztNew(ZT_TYPE_OBJECT_NODE));
  if (object == nullptr || ztAddResource(engine->database, object) != ZT_OK) {
    if (object != nullptr) ztDelete(ZT_TYPE_OBJECT_NODE, object);
    *error = "could not create an object node for the scene (out of memory): close other programs and try again";
    return ZT_ERR_ALLOC;
  }
  ztLinkNodes(made.scene, object);  // the database owns the node, the link owns nothing

  ztStreamD* stream = ztStreamOpenFile(ZT_STREAM_READ, path.c_str());
  if (stream == nullptr) {
    *error = CannotOpen(path);
    return ZT_ERR_INVALID_ARG;
  }
  const int loaded = ztLoadSXt(stream, object, kUnscrambled, loadFlags);
  ztStreamClose(stream);
  if (loaded == ZT_ERR_NOT_3DS) {
    *error = path + " is not a 3DS scene: give a file saved in the 3DS format";
    return loaded;
  }
  if (loaded < 0) {
    *error = "cannot load " + path + " (result " + std::to_string(loaded) +
             "): the file is damaged or beyond the loader's limits; save it again from its editor";
    return loaded;
  }
  // A 3DS file stores no normals: without them the models would be lit as flat silhouettes.
  ztComputeVertexNormalObjectNode(object);
  ztComputeBoundingWorld(made.world, ZT_BOUNDING_ALL);
  ztPlaceCameraFromBCube(made.camera, &made.world->bounds);
  return ZT_OK;
}

// Builds the scene file at sceneFile into the engine instance (loaded with ztLoadSXt's flags),
// or the default 3D scene of the given grid size when sceneFile is empty.
inline int BuildScene(ztEngineD* engine, const std::string& sceneFile, int grid, std::string* error,
                      unsigned loadFlags = kSceneFileLoadFlags) {
  if (!sceneFile.empty()) return BuildSceneFile(engine, sceneFile, error, loadFlags);
  return BuildDefaultScene3D(engine, grid, error);
}

// The texture files the scene file names, each found or not; none for the default scene (an
// empty name) or a file that cannot be read again.
inline std::vector<orvex_render::NamedTexture> SceneTextures(const std::string& sceneFile, const ztEngineD* engine) {
  if (sceneFile.empty()) return {};
  std::ifstream in(sceneFile, std::ios::binary);
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return orvex_render::FindTextures(orvex_render::TextureNamesIn3ds(bytes), sceneFile, engine->database);
}

// One warning line each (through warn) for a texture file the scene names that was not found
// or does not decode, and for a scene without faces. sceneName is the scene as messages name it.
template <typename Warn>
void WarnAboutScene(const std::string& sceneName, long long faces,
                    const std::vector<orvex_render::NamedTexture>& textures, Warn warn) {
  for (const orvex_render::NamedTexture& t : textures) {
    if (t.found) continue;
    if (!t.unreadable.empty()) {
      warn("texture " + t.name + " named by " + sceneName + " is not an image that can be read: " + t.unreadable);
    } else {
      warn("texture " + t.name + " named by " + sceneName + " was not found");
    }
  }
  if (faces == 0) warn(sceneName + " has no faces: the picture shows only the background");
}

// Reads the current read buffer into a new RGB image (rows from the bottom, as both keep
// them); null when the image cannot be made. On a double-buffered window call it before the
// swap: the back buffer holds the frame just drawn.
inline ztImageD* ReadFrame(int width, int height) {
  ztImageD* image = ztCreateImage(width, height, ZT_IMAGE_FORMAT_RGB, ZT_IMAGE_NOT_IN_DATABASE);
  if (image == nullptr) return nullptr;
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, image->pixels);
  ztNotifyImageChanged(image);
  return image;
}

}  // namespace orvex_tools
