// orvex-render - renders one frame of a scene offscreen and writes it as an image file.
//
// It opens an offscreen window (an EGL pbuffer: no display server is needed) with a rendering
// context on it, creates an engine instance, builds the scene, draws one frame with ztRender,
// reads the frame back into an image record and saves it through the library's image code.
// Each scene source is one function: a 3DS file named on the command line, loaded into a fresh
// world, or else the library's default 3D scene. Unless asked not to, the camera is then moved
// back to show the whole scene from the chosen side (scene_view.h), and the viewports are
// set to the whole picture in pixels. The size is checked against what EGL can make
// (offscreen_limit.h) and the output file before anything is drawn (output_file.h); after the
// frame a scene without faces and each texture file it names but that was not found get a
// warning line, and --stats prints the figures (scene_report.h). See render_options.h for the
// command line.
#include "offscreen_limit.h"
#include "output_file.h"
#include "render_options.h"
#include "scene_report.h"
#include "scene_view.h"

#include <Orvex.h>

#include <GL/gl.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using orvex_render::RenderOptions;

constexpr int kExitUsage = 2;                // bad command line
constexpr int kExitFailure = 1;              // the frame could not be made or written
constexpr int kRgbBytes = 3;                 // bytes per pixel of the frame read back
constexpr float kDefaultSceneSpacing = 1.0f; // box centres one box side apart
constexpr int kDefaultSceneFlags = 0;        // the empty world with everything in it
constexpr unsigned kRenderFlags = 0u;        // no host render flags
constexpr int kUnscrambled = 0;              // scene files are plain 3DS
// A scene file gets the empty world with both lights moving with the camera: whatever side the
// model is seen from, the light falls on that side.
constexpr uint8_t kSceneFileWorldFlags = ZT_EMPTY_WORLD_FIRST_LIGHT_EYE | ZT_EMPTY_WORLD_SECOND_LIGHT_EYE;

// Prints one error line and returns the exit status.
int Fail(int status, const std::string& message) {
  std::fprintf(stderr, "orvex-render: %s\n", message.c_str());
  return status;
}

// Prints one warning line.
void Warn(const std::string& message) { std::fprintf(stderr, "orvex-render: warning: %s\n", message.c_str()); }

// ---- Scene sources ------------------------------------------------------------------------

// The library's default 3D scene: a cube grid of boxes in two materials, lit by two lights,
// with the camera placed on the world's bounds.
int BuildDefaultScene3D(ztEngineD* engine, const RenderOptions& options, std::string* error) {
  const int result = ztCreateDefaultScene3D(engine, options.grid, kDefaultSceneSpacing, kDefaultSceneFlags, nullptr);
  if (result != ZT_OK) *error = "could not build the default 3D scene (result " + std::to_string(result) + ")";
  return result;
}

// Why a scene file cannot be opened: it is missing, a folder, or not readable.
std::string CannotOpen(const std::string& path) {
  std::error_code ec;
  const std::filesystem::file_status status = std::filesystem::status(path, ec);
  if (!std::filesystem::exists(status)) return "no such file " + path;
  if (std::filesystem::is_directory(status)) return path + " is a folder, not a 3DS file";
  return "cannot read " + path;
}

// The 3DS scene in options.sceneFile: a fresh world, an object node under its scene node that
// receives the file's models, their normals and bounds computed and the camera placed on them.
int BuildSceneFile(ztEngineD* engine, const RenderOptions& options, std::string* error) {
  const std::string& path = options.sceneFile;
  std::error_code ec;
  // A folder opens for reading on Linux; it is refused by name before the loader sees it.
  if (std::filesystem::is_directory(path, ec)) {
    *error = CannotOpen(path);
    return ZT_ERR_INVALID_ARG;
  }
  ztDefaultSceneResD made;
  const int created = ztCreateEmptyWorld(engine, kSceneFileWorldFlags, &made);
  if (created != ZT_OK || made.scene == nullptr) {
    *error = "could not create a world (result " + std::to_string(created) + ")";
    return created != ZT_OK ? created : ZT_ERR_ALLOC;
  }
  ztObjectNodeD* object = static_cast<ztObjectNodeD*>(ztNew(ZT_TYPE_OBJECT_NODE));
  if (object == nullptr || ztAddResource(engine->database, object) != ZT_OK) {
    if (object != nullptr) ztDelete(ZT_TYPE_OBJECT_NODE, object);
    *error = "could not create an object node for the scene";
    return ZT_ERR_ALLOC;
  }
  ztLinkNodes(made.scene, object);  // the database owns the node, the link owns nothing

  ztStreamD* stream = ztStreamOpenFile(ZT_STREAM_READ, path.c_str());
  if (stream == nullptr) {
    *error = CannotOpen(path);
    return ZT_ERR_INVALID_ARG;
  }
  const int loaded = ztLoadS(stream, object, kUnscrambled);
  ztStreamClose(stream);
  if (loaded == ZT_ERR_NOT_3DS) {
    *error = path + " is not a 3DS scene";
    return loaded;
  }
  if (loaded < 0) {
    *error = "cannot load " + path + " (result " + std::to_string(loaded) + ")";
    return loaded;
  }
  // A 3DS file stores no normals: without them the models would be lit as flat silhouettes.
  ztComputeVertexNormalObjectNode(object);
  ztComputeBoundingWorld(made.world, ZT_BOUNDING_ALL);
  ztPlaceCameraFromBCube(made.camera, &made.world->bounds);
  return ZT_OK;
}

// Builds the scene the options ask for into the engine instance.
int BuildScene(ztEngineD* engine, const RenderOptions& options, std::string* error) {
  if (!options.sceneFile.empty()) return BuildSceneFile(engine, options, error);
  return BuildDefaultScene3D(engine, options, error);
}

// ---- Frame and image ----------------------------------------------------------------------

// The offscreen window, its context and the engine instance, released in reverse order.
class OffscreenRenderer {
 public:
  OffscreenRenderer() = default;
  OffscreenRenderer(const OffscreenRenderer&) = delete;
  OffscreenRenderer& operator=(const OffscreenRenderer&) = delete;
  ~OffscreenRenderer() {
    if (engine_ != nullptr) ztDelete(ZT_TYPE_ENGINE, engine_);
    delete context_;
    if (window_ != nullptr) ztDestroyOffscreenWindow(window_);
  }

  // Opens a width x height window, its context and an engine instance; false with a reason.
  bool Open(int width, int height, std::string* error) {
    window_ = ztCreateOffscreenWindow(width, height);
    if (window_ == nullptr) {
      *error = "cannot create an offscreen window of " + std::to_string(width) + "x" + std::to_string(height) +
               " (EGL could not make the surface)";
      return false;
    }
    context_ = new CZentraOgl();
    const int created = context_->CreateContext(window_, nullptr);
    if (created != ZT_CONTEXT_ACCELERATED && created != ZT_CONTEXT_NOT_ACCELERATED) {
      *error = "cannot create an OpenGL context (result " + std::to_string(created) + ")";
      return false;
    }
    engine_ = static_cast<ztEngineD*>(ztNew(ZT_TYPE_ENGINE));
    if (engine_ == nullptr) {
      *error = "cannot create an engine instance";
      return false;
    }
    ztSetWindowsMainCoord(&engine_->viewports, width, height);
    return true;
  }

  // The engine instance (valid after a successful Open).
  ztEngineD* engine() const { return engine_; }

 private:
  HWND window_ = nullptr;
  CZentraOgl* context_ = nullptr;
  ztEngineD* engine_ = nullptr;
};

// Reads the frame buffer into a new RGB image (rows from the bottom, as both keep them).
ztImageD* ReadFrame(int width, int height) {
  ztImageD* image = ztCreateImage(width, height, ZT_IMAGE_FORMAT_RGB, ZT_IMAGE_NOT_IN_DATABASE);
  if (image == nullptr) return nullptr;
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, image->pixels);
  ztNotifyImageChanged(image);
  return image;
}

// The texture files the scene file names, each found or not; none for the default scene or
// a file that cannot be read again.
std::vector<orvex_render::NamedTexture> SceneTextures(const RenderOptions& options, const ztEngineD* engine) {
  if (options.sceneFile.empty()) return {};
  std::ifstream in(options.sceneFile, std::ios::binary);
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return orvex_render::FindTextures(orvex_render::TextureNamesIn3ds(bytes), options.sceneFile, engine->database);
}

// The scene as the messages name it.
std::string SceneName(const RenderOptions& options) {
  return options.sceneFile.empty() ? std::string("the default scene") : options.sceneFile;
}

// One warning line per texture file the scene names that was not found or does not decode,
// and one for a scene without faces.
void WarnAboutScene(const RenderOptions& options, const orvex_render::SceneFigures& figures,
                    const std::vector<orvex_render::NamedTexture>& textures) {
  for (const orvex_render::NamedTexture& t : textures) {
    if (t.found) continue;
    if (!t.unreadable.empty()) {
      Warn("texture " + t.name + " named by " + SceneName(options) + " is not an image that can be read: " +
           t.unreadable);
    } else {
      Warn("texture " + t.name + " named by " + SceneName(options) + " was not found");
    }
  }
  if (figures.faces == 0) Warn(SceneName(options) + " has no faces: the picture shows only the background");
}

// The --stats lines: models and faces held and drawn, then the textures found and not found.
void PrintStats(const orvex_render::SceneFigures& figures, const std::vector<orvex_render::NamedTexture>& textures) {
  std::printf("models: %d\n", figures.models);
  std::printf("faces: %lld (drawn: %lld, vertices drawn: %lld)\n", figures.faces, figures.facesDrawn,
              figures.verticesDrawn);
  std::string found;
  std::string missing;
  int foundCount = 0;
  for (const orvex_render::NamedTexture& t : textures) {
    if (t.found) {
      found += "\n  " + t.name + " (" + t.file + ")";
      ++foundCount;
    } else {
      missing += "\n  " + t.name;
    }
  }
  std::printf("textures found: %d%s\n", foundCount, found.c_str());
  std::printf("textures not found: %d%s\n", static_cast<int>(textures.size()) - foundCount, missing.c_str());
}

// Why the image could not be written, for the error line after a failed save.
std::string SaveFailure(const RenderOptions& options) {
  std::string reason = orvex_render::OutputProblem(options.output);
  if (reason.empty()) {
    const size_t bytes = static_cast<size_t>(options.width) * static_cast<size_t>(options.height) * kRgbBytes;
    reason = orvex_render::WriteProbeProblem(options.output, bytes);
  }
  if (reason.empty()) reason = "the image code could not encode or write it";
  return "cannot write " + options.output + ": " + reason;
}

// Draws one frame and writes it to the output file.
int RenderToFile(const RenderOptions& options) {
  const orvex_render::OffscreenLimit limit = orvex_render::QueryOffscreenLimit();
  if (!orvex_render::SizeFits(options.width, options.height, limit)) {
    return Fail(kExitUsage, "size " + std::to_string(options.width) + "x" + std::to_string(options.height) +
                                " is larger than the offscreen limit of " + orvex_render::LimitText(limit) +
                                " (see --help)");
  }
  const std::string problem = orvex_render::OutputProblem(options.output);
  if (!problem.empty()) return Fail(kExitFailure, "cannot write " + options.output + ": " + problem);
  std::string error;
  OffscreenRenderer renderer;
  if (!renderer.Open(options.width, options.height, &error)) return Fail(kExitFailure, error);
  ztEngineD* engine = renderer.engine();
  if (BuildScene(engine, options, &error) != ZT_OK) return Fail(kExitFailure, error);
  orvex_render::FillWindowWithViewports(&engine->viewports, options.width, options.height);
  if (!options.sceneCamera && engine->world != nullptr) {
    const float aspect = static_cast<float>(options.width) / static_cast<float>(options.height);
    // The default scene is y-up; a scene file is z-up unless the command line says otherwise.
    const bool zUp = !options.sceneFile.empty() && !options.yUp;
    const bool fitClipPlanes = !options.sceneFile.empty();
    orvex_render::FrameWorldFrom(engine->world, engine->world->cameras.active, aspect,
                                 orvex_render::ViewFor(options.view, zUp, fitClipPlanes));
  }
  ztRender(engine, kRenderFlags);
  glFinish();
  const orvex_render::SceneFigures figures = orvex_render::FiguresOf(engine->world);
  const std::vector<orvex_render::NamedTexture> textures = SceneTextures(options, engine);
  WarnAboutScene(options, figures, textures);
  ztImageD* image = ReadFrame(options.width, options.height);
  if (image == nullptr) return Fail(kExitFailure, "cannot create an image for the frame");
  const int saved = ztSaveImageFile(options.output.c_str(), image, nullptr);
  ztDelete(ZT_TYPE_IMAGE, image);
  if (saved != ZT_OK) return Fail(kExitFailure, SaveFailure(options));
  std::error_code ec;
  const std::filesystem::path written = std::filesystem::absolute(options.output, ec);
  std::printf("%s\n", ec ? options.output.c_str() : written.c_str());
  if (options.stats) PrintStats(figures, textures);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  RenderOptions options;
  std::string error;
  if (!orvex_render::ParseRenderOptions(argc, argv, &options, &error)) {
    return Fail(kExitUsage, error + " (see --help)");
  }
  if (options.help) {
    std::fputs(orvex_render::HelpText(orvex_render::QueryOffscreenLimit()).c_str(), stdout);
    return 0;
  }
  return RenderToFile(options);
}
