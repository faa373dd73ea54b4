// orvex-render - renders one frame of a scene offscreen and writes it as an image file.
//
// It opens an offscreen window (an EGL pbuffer: no display server is needed) with a rendering
// context on it, creates an engine instance, builds the scene, draws one frame with ztRender,
// reads the frame back into an image record and saves it through the library's image code.
// The scene is a 3DS file named on the command line, loaded into a fresh world, or else the
// library's default 3D scene (tools/common/scene_source.h, shared with orvex-view); a scene file's models
// are converted to meshes for the drawing path --path chooses. Unless asked not to, the camera is then moved
// back to show the whole scene from the chosen side (scene_view.h), and the viewports are
// set to the whole picture in pixels, and --overlay's figures become the world's diagnostic
// flags. The size is checked against what EGL can make
// (offscreen_limit.h) and the output file before anything is drawn (output_file.h); after the
// frame a scene without faces and each texture file it names but that was not found get a
// warning line, and --stats prints the figures (scene_report.h). With --frames the animation
// (ztAnimate, and the camera turn of --orbit, orbit.h) is advanced by 1/fps between frames,
// each written as a numbered file or all as one animated GIF (gif_output.h). See
// render_options.h for the command line.
#include "gif_output.h"
#include "offscreen_limit.h"
#include "orbit.h"
#include "output_file.h"
#include "render_options.h"
#include "particle_scene.h"
#include "scene_report.h"
#include "scene_view.h"
#include "tools/common/patch_scene.h"
#include "tools/common/scene_source.h"

#include <Orvex.h>

#include <GL/gl.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using orvex_render::RenderOptions;

constexpr int kExitUsage = 2;                // bad command line
constexpr int kExitFailure = 1;              // the frame could not be made or written
constexpr int kRgbBytes = 3;                 // bytes per pixel of the frame read back
constexpr unsigned kRenderFlags = 0u;        // no host render flags
constexpr int kCaptionLinesPerPicture = 14;  // caption glyphs are this fraction of the height
constexpr int kCaptionMinGlyph = 12;         // smallest caption glyph side in pixels
constexpr int kCaptionMaxGlyph = 64;         // largest caption glyph side in pixels
constexpr unsigned kMeshKind = 100u;         // the indexed mesh model kind a scene file is converted to
constexpr unsigned kConvertEveryKind = 0u;   // no model kind is left out of the conversion
constexpr unsigned kConvertReserved = 0xFFFFu;  // the conversion record's reserved word as made
// What to do when the output file cannot be written.
constexpr const char* kChooseOutput = "; choose another --output";
constexpr int kCaptionTightening = 3;        // eighths of a cell the pen steps back per glyph
constexpr float kCaptionColour[4] = {1.0f, 1.0f, 1.0f, 1.0f};

// Prints one error line and returns the exit status.
int Fail(int status, const std::string& message) {
  std::fprintf(stderr, "orvex-render: %s\n", message.c_str());
  return status;
}

// Prints one warning line.
void Warn(const std::string& message) { std::fprintf(stderr, "orvex-render: warning: %s\n", message.c_str()); }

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
               " (" + orvex_render::kOffscreenSystem + " could not make the surface): try a smaller --size";
      return false;
    }
    return orvex_tools::OpenContextAndEngine(window_, width, height, &context_, &engine_, error);
  }

  // The engine instance (valid after a successful Open).
  ztEngineD* engine() const { return engine_; }
  CZentraOgl* context() const { return context_; }

 private:
  HWND window_ = nullptr;
  CZentraOgl* context_ = nullptr;
  ztEngineD* engine_ = nullptr;
};

// The scene as the messages name it.
std::string SceneName(const RenderOptions& options) {
  if (!options.builtScene.empty()) return "the " + options.builtScene + " scene";
  return options.sceneFile.empty() ? std::string("the default scene") : options.sceneFile;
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

// Why the image file `path` could not be written, for the error line after a failed save.
std::string SaveFailure(const RenderOptions& options, const std::string& path) {
  std::string reason = orvex_render::OutputProblem(path);
  if (reason.empty()) {
    const size_t bytes = static_cast<size_t>(options.width) * static_cast<size_t>(options.height) * kRgbBytes;
    reason = orvex_render::WriteProbeProblem(path, bytes);
  }
  if (reason.empty()) reason = "the image code could not encode or write it";
  return "cannot write " + path + ": " + reason + kChooseOutput;
}

// Where the frames go: the output file itself for one frame without --frames, one numbered
// file per frame, or every frame in one animated GIF.
class FrameOutput {
 public:
  explicit FrameOutput(const RenderOptions& options) : options_(options), gif_(orvex_render::IsGifOutput(options.output)) {}

  // The first file written: checked before anything is drawn.
  std::string FirstFile() const { return FileOf(0); }

  // Reads the frame just drawn back and writes it; false with the reason.
  bool Add(int frame, std::string* error) {
    ztImageD* image = orvex_tools::ReadFrame(options_.width, options_.height);
    if (image == nullptr) {
      *error = "cannot create an image for the frame";
      return false;
    }
    bool written = false;
    if (gif_) {
      written = (frame > 0 || animation_.Open(options_.output, options_.width, options_.height, error)) &&
                animation_.AddFrame(image->pixels, orvex_render::GifFrameDelay(options_.fps), error);
      if (!written) *error = "cannot write " + options_.output + ": " + *error;
    } else {
      const std::string path = FileOf(frame);
      written = ztSaveImageFile(path.c_str(), image, nullptr) == ZT_OK;
      if (written) files_.push_back(path);
      else *error = SaveFailure(options_, path);
    }
    ztDelete(ZT_TYPE_IMAGE, image);
    return written;
  }

  // Ends the output; false with the reason.
  bool Finish(std::string* error) {
    if (!gif_) return true;
    if (!animation_.Close(error)) {
      *error = "cannot write " + options_.output + ": " + *error;
      return false;
    }
    files_.push_back(options_.output);
    return true;
  }

  // The files written, in order.
  const std::vector<std::string>& files() const { return files_; }

 private:
  std::string FileOf(int frame) const {
    if (gif_ || !options_.framesGiven) return options_.output;
    return orvex_render::FrameFileName(options_.output, frame, options_.frames);
  }

  const RenderOptions& options_;
  const bool gif_;
  orvex_render::GifAnimation animation_;
  std::vector<std::string> files_;
};

// Draws the frames and writes them to the output.
// What the caption callback writes, and with which font.
struct Caption {
  std::string text;
  ztFont2DD* font = nullptr;
  int x = 0;  // centre of the text in window pixels
  int y = 0;  // centre of the text in window pixels, counted upwards
};

// Writes the caption in the 2D view (a 2D viewport's callback).
void WriteCaption(void* argument) {
  const Caption* caption = static_cast<const Caption*>(argument);
  ztWriteFont2D(caption->text.c_str(), caption->x, caption->y, kCaptionColour, 1, caption->font);
}

// Lays a 2D viewport over the scene that writes the caption with the library's own font,
// along the bottom of the picture; false with a reason when the font or a record cannot be
// made. The callback element and the caption must outlive the frame.
bool AddCaption(CZentraOgl* context, ztEngineD* engine, int width, int height, Caption* caption,
                ztCR2DCallbackD* element, std::string* error) {
  const int glyph = std::clamp(height / kCaptionLinesPerPicture, kCaptionMinGlyph, kCaptionMaxGlyph);
  const int index = context->CreateSystemFont(nullptr, glyph, glyph, -glyph * kCaptionTightening / 8);
  caption->font = index >= 0 ? context->GetSystemFont(index) : nullptr;
  if (caption->font == nullptr) {
    *error = "cannot load the library's font sheet for --caption (reinstall Orvex, or name a sheet "
             "made by orvex-fontsheet in ORVEX_FONT_SHEET)";
    return false;
  }
  caption->x = width / 2;
  caption->y = glyph;
  ztCR2DNodeD* node = static_cast<ztCR2DNodeD*>(ztCreateNode(ZT_TYPE_2D_NODE));
  ztViewPortD* viewport = static_cast<ztViewPortD*>(ztCreateNode(ZT_TYPE_VIEWPORT));
  if (node == nullptr || viewport == nullptr) {
    *error = "cannot create the caption's 2D view (out of memory): leave out --caption or try a smaller --size";
    return false;
  }
  viewport->kind = ZT_VIEWPORT_2D;
  viewport->clearMask = 0;  // drawn over the scene, which stays
  viewport->pickable = 0;
  ztLinkNodes(viewport, node);
  element->function = WriteCaption;
  element->argument = caption;
  ztAddCR2DNode(&node->callbacks, element);
  ztVPAdd(&engine->viewports, viewport, ZT_VP_PERCENT_FROM_PIXELS);
  return true;
}

// Merges the meshes below each top-level object node of every scene into a static batch; an
// object that cannot be batched is drawn as it is, and a warning says so.
void BatchTopObjects(ztWorldD* world) {
  for (ztSceneNodeD* scene = world->scenes.first; scene != nullptr; scene = scene->next) {
    for (ztObjectNodeD* object = scene->objects.first; object != nullptr; object = object->next) {
      if (ztBatchObjectNode(object, ZT_BATCH_DEFAULT) != ZT_OK) Warn("an object could not be batched and is drawn as it is");
    }
  }
}

// Prepares the scene file's models for the drawing path: the array paths convert them to
// indexed meshes with the default conversion options (one mesh per material), and the
// client-array path clears the controller's buffer-object flag, which the mesh renderer
// reads. A model that cannot be converted stays as loaded and is drawn so; a warning says so.
void PrepareDrawPath(const RenderOptions& options, CZentraOgl* context, ztEngineD* engine) {
  if (options.sceneFile.empty() || options.path == orvex_render::DrawPath::kImmediate) return;
  ztConvertParamsD params{};
  params.reserved = kConvertReserved;
  params.options = ZT_CONVERT_DEFAULT_OPTIONS;
  ztConvertWorld(engine->world, kMeshKind, kConvertEveryKind, &params);
  if (params.status != 0) {
    char status[16];
    std::snprintf(status, sizeof status, "0x%X", params.status);
    Warn("some models of " + options.sceneFile + " could not be converted to meshes (status " + status +
         ") and are drawn as loaded");
  }
  // The split pieces are new nodes: their bounds are computed like the loaded ones'.
  ztComputeBoundingWorld(engine->world, ZT_BOUNDING_ALL);
  if (options.path == orvex_render::DrawPath::kArrays) context->GetCurrentControler()->caps.arbVertexBufferObject = 0;
  if (options.path == orvex_render::DrawPath::kBatched) BatchTopObjects(engine->world);
}

int RenderToFile(const RenderOptions& options) {
  const orvex_render::OffscreenLimit limit = orvex_render::QueryOffscreenLimit();
  if (!orvex_render::SizeFits(options.width, options.height, limit)) {
    return Fail(kExitUsage, "size " + std::to_string(options.width) + "x" + std::to_string(options.height) +
                                " is larger than the offscreen limit of " + orvex_render::LimitText(limit) +
                                " (see --help)");
  }
  FrameOutput output(options);
  const std::string problem = orvex_render::OutputProblem(output.FirstFile());
  if (!problem.empty()) return Fail(kExitFailure, "cannot write " + output.FirstFile() + ": " + problem + kChooseOutput);
  std::string error;
  OffscreenRenderer renderer;
  if (!renderer.Open(options.width, options.height, &error)) return Fail(kExitFailure, error);
  ztEngineD* engine = renderer.engine();
  const unsigned loadFlags = options.asStored ? 0u : orvex_tools::kSceneFileLoadFlags;
  const bool patches = options.builtScene == "patches";
  const int built = patches ? orvex_tools::BuildPatchScene(engine, options.patchMode, &error)
                        : orvex_tools::BuildScene(engine, options.sceneFile, options.grid, &error, loadFlags);
  if (built != ZT_OK) return Fail(kExitFailure, error);
  PrepareDrawPath(options, renderer.context(), engine);
  if (orvex_render::IsParticleScene(options.builtScene) && !orvex_render::AddParticleScene(engine, &error)) {
    return Fail(kExitFailure, error);
  }
  Caption caption;
  ztCR2DCallbackD captionElement{};
  if (!options.caption.empty()) {
    caption.text = options.caption;
    if (!AddCaption(renderer.context(), engine, options.width, options.height, &caption, &captionElement, &error)) {
      return Fail(kExitFailure, error);
    }
  }
  orvex_render::FillWindowWithViewports(&engine->viewports, options.width, options.height);
  // The particles run before the framing, so that the view takes in the cloud they make.
  if (orvex_render::IsParticleScene(options.builtScene)) {
    orvex_render::WarmUpAnimation(engine, orvex_render::kParticleWarmUpSeconds, orvex_render::kParticleWarmUpSteps);
  }
  if (!options.sceneCamera && engine->world != nullptr) {
    const float aspect = static_cast<float>(options.width) / static_cast<float>(options.height);
    // The default scene is y-up; a scene file is z-up unless the command line says otherwise.
    const bool zUp = !options.sceneFile.empty() && !options.yUp;
    const bool fitClipPlanes = !options.sceneFile.empty() || patches;
    orvex_render::FrameWorldFrom(engine->world, engine->world->cameras.active, aspect,
                                 orvex_render::ViewFor(options.view, zUp, fitClipPlanes));
  }
  if (engine->world != nullptr) engine->world->diagnosticFlags = options.overlay;
  ztCameraD* camera = engine->world != nullptr ? engine->world->cameras.active : nullptr;
  const float step = 1.0f / options.fps;
  // The clock at the last frame, summed as the time lines will sum it, so that the turn ends
  // on its last key frame exactly.
  float lastTime = 0.0f;
  for (int frame = 1; frame < options.frames; ++frame) lastTime += step;
  orvex_render::OrbitKeys orbitKeys;
  if (!orvex_render::AddOrbit(camera, options.orbit, lastTime, &orbitKeys, &error)) {
    return Fail(kExitFailure, error);
  }
  orvex_render::SceneFigures figures;
  std::vector<orvex_render::NamedTexture> textures;
  for (int frame = 0; frame < options.frames; ++frame) {
    if (frame > 0) {
      ztAnimate(engine, step);
      if (camera != nullptr) ztCameraV2R(camera);  // the eye the time lines moved is the one drawn from
    }
    ztRender(engine, kRenderFlags);
    glFinish();
    if (frame == 0) {
      figures = orvex_render::FiguresOf(engine->world);
      textures = orvex_tools::SceneTextures(options.sceneFile, engine);
      orvex_tools::WarnAboutScene(SceneName(options), figures.faces, textures, Warn);
    }
    if (!output.Add(frame, &error)) return Fail(kExitFailure, error);
  }
  if (!output.Finish(&error)) return Fail(kExitFailure, error);
  for (const std::string& file : output.files()) {
    std::error_code ec;
    const std::filesystem::path written = std::filesystem::absolute(file, ec);
    std::printf("%s\n", ec ? file.c_str() : written.string().c_str());
  }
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
