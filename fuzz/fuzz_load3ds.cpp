// fuzz_load3ds.cpp - libFuzzer target for the 3DS loader: every input is loaded by ztLoadS
// from a memory stream, as scrambled content, and from a file stream in a folder that holds
// small image files (so that map and background names reach the texture lookup and the
// image filters), that last one with the keyframer's pose and time lines (ztLoadSXt), played
// for a few ticks of ztAnimate, into a fresh engine instance with a viewport. Loading needs an
// engine instance, and an instance needs a controller: one offscreen context is made once.
// Any crash, sanitizer report, hang, mesh index outside its array or library block that
// outlives the instance is a finding.
#include "core/core.h"
#include "tests/support/mesa_pin.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

CZentraOgl* g_context = nullptr;  // the offscreen context every load runs under
HWND g_window = nullptr;          // its offscreen window
std::string g_folder;             // the folder of the scene file and its images
ztSceneNodeD* g_scene = nullptr;  // the scene of the current input's world, loads hang under it
constexpr int kAnimationTicks = 3;          // ztAnimate ticks after each input's loads
constexpr float kAnimationStep = 0.7f;      // seconds a tick (about 21 frames of a 3DS file)

// Writes a binary PPM image of one colour, as the texture lookup finds it.
void WriteImage(const std::string& name, int side, uint8_t r, uint8_t g, uint8_t b) {
  FILE* f = std::fopen((g_folder + "/" + name).c_str(), "wb");
  if (f == nullptr) return;
  std::fprintf(f, "P6\n%d %d\n255\n", side, side);
  for (int i = 0; i < side * side; ++i) {
    const uint8_t rgb[3] = {r, g, b};
    std::fwrite(rgb, 1, 3, f);
  }
  std::fclose(f);
}

// Stops the run when a mesh holds an index outside its arrays.
void CheckMeshes(const ztEngineD* engine) {
  const ztResourceListD& models = engine->database->lists[ztResourceListIndex(ZT_TYPE_MODEL_NODE)];
  for (int i = 0; i < models.count; ++i) {
    const ztModelNodeD* m = static_cast<const ztModelNodeD*>(models.entries[i]);
    if (m->modelKind != ZT_MODEL_TRIANGLES_INDEP || m->content == nullptr) continue;
    const ztTrianglesIndepD* mesh = static_cast<const ztTrianglesIndepD*>(m->content);
    if (mesh->vertexCount < 0 || mesh->faceCount < 0) std::abort();
    for (int f = 0; f < mesh->faceCount; ++f) {
      for (unsigned c : mesh->faces[f].corners) {
        if (c >= static_cast<unsigned>(mesh->vertexCount)) std::abort();
      }
    }
    for (const ztGroupFaceD* g = mesh->groups.first; g != nullptr; g = g->next) {
      for (unsigned k = 0; k < g->count; ++k) {
        if (g->faces[k] >= static_cast<unsigned>(mesh->faceCount)) std::abort();
      }
    }
  }
}

// Where a load reads from.
enum class Source { kMemory, kScrambledMemory, kFile };

// Opens the stream of a source over the input (the file source writes it beside the images).
ztStreamD* OpenSource(Source source, const uint8_t* data, size_t size) {
  static uint8_t empty = 0;
  uint8_t* bytes = size > 0 ? const_cast<uint8_t*>(data) : &empty;
  if (source != Source::kFile) return ztStreamOpenMemory(ZT_STREAM_READ, bytes, static_cast<int64_t>(size));
  const std::string scene = g_folder + "/scene.3ds";
  FILE* f = std::fopen(scene.c_str(), "wb");
  if (f == nullptr) return nullptr;
  const bool written = size == 0 || std::fwrite(data, size, 1, f) == 1;
  std::fclose(f);
  return written ? ztStreamOpenFile(ZT_STREAM_READ, scene.c_str()) : nullptr;
}

// Loads the input from a source under a new object node of the current engine instance.
void LoadFrom(Source source, const uint8_t* data, size_t size) {
  ztStreamD* stream = OpenSource(source, data, size);
  if (stream == nullptr) return;
  void* parent = ztCreateNode(ZT_TYPE_OBJECT_NODE);
  if (parent != nullptr && g_scene != nullptr) ztLinkNodes(g_scene, parent);
  // The file source also reads the keyframer section, places the models and builds the time
  // lines, which a few ticks of ztAnimate then play.
  const unsigned flags = source == Source::kFile ? ZT_LOAD3DS_POSE | ZT_LOAD3DS_TRACKS : 0u;
  const int result = ztLoadSXt(stream, parent, source == Source::kScrambledMemory ? 1 : 0, flags);
  if (result != ZT_OK && result != ZT_ERR_NOT_3DS) std::abort();
  ztStreamClose(stream);
}

// Destroys the context and its window, removes the image folder and checks for leaks, when the
// run ends.
void EndRun() {
  delete g_context;
  g_context = nullptr;
  if (g_window != nullptr) ztDestroyOffscreenWindow(g_window);
  g_window = nullptr;
  for (const char* name : {"wall.ppm", "mask.ppm", "sky.ppm", "scene.3ds"}) {
    std::remove((g_folder + "/" + name).c_str());
  }
  rmdir(g_folder.c_str());
  // The leak check runs here, before Mesa's own exit handlers tear the driver down.
  orvex_test::CheckLeaksNow();
}

}  // namespace

// One offscreen context for the whole run, and the folder with the images seeds name.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  orvex_test::PrepareMesaForLeakChecks();
  g_window = ztCreateOffscreenWindow(64, 64);
  g_context = new CZentraOgl();
  const int made = g_context->CreateContext(g_window, nullptr);
  if (made != ZT_CONTEXT_ACCELERATED && made != ZT_CONTEXT_NOT_ACCELERATED) {
    std::fprintf(stderr, "fuzz_load3ds: no offscreen context (%d)\n", made);
    std::abort();
  }
  // The run's folder lies under ORVEX_FUZZ_WORK when it is set (the build folder, cleaned
  // at each start), so that a killed run leaves nothing in the system's temporary folder.
  const char* work = std::getenv("ORVEX_FUZZ_WORK");
  std::string pattern = std::string(work != nullptr && *work != '\0' ? work : "/tmp") + "/orvex-fuzz-3ds-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) std::abort();
  g_folder = pattern;
  WriteImage("wall.ppm", 4, 255, 0, 0);
  WriteImage("mask.ppm", 4, 100, 100, 100);
  WriteImage("sky.ppm", 2, 0, 0, 255);
  std::atexit(EndRun);
  return 0;
}

// One input, into a fresh engine instance with one viewport: from memory, as scrambled
// content and from a file beside the images; then the meshes are checked, the instance is
// deleted and no block of the library may be left.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const long before = orvex::LiveAllocationCount();
  ztEngineD* engine = static_cast<ztEngineD*>(ztNew(ZT_TYPE_ENGINE));
  if (engine == nullptr) std::abort();
  ztViewPortD* viewport = static_cast<ztViewPortD*>(ztCreateNode(ZT_TYPE_VIEWPORT));
  ztVPAdd(&engine->viewports, viewport, ZT_VP_PERCENT_FROM_PIXELS);
  ztDefaultSceneResD world;
  g_scene = ztCreateEmptyWorld(engine, 0, &world) == ZT_OK ? world.scene : nullptr;
  LoadFrom(Source::kMemory, data, size);
  LoadFrom(Source::kScrambledMemory, data, size);
  LoadFrom(Source::kFile, data, size);
  CheckMeshes(engine);
  for (int tick = 0; tick < kAnimationTicks; ++tick) ztAnimate(engine, kAnimationStep);
  ztDelete(ZT_TYPE_ENGINE, engine);
  g_scene = nullptr;
  if (orvex::LiveAllocationCount() != before) std::abort();
  return 0;
}
