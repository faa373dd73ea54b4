// One frame of the default 3D scene at 800 x 600, headless, for n = 2, 5 and 10 boxes per side
// of the grid ((2n + 1)^3 boxes), through each of the engine's drawing paths for models:
// "immediate", the boxes as built (independent triangles in immediate mode); "arrays", the
// boxes converted to indexed meshes (ztConvertWorld to kind 100) drawn from client vertex
// arrays (the controller's buffer-object flag cleared); "buffers", the same meshes drawn from
// buffer objects. Every frame ends with glFinish. Reported: milliseconds per frame and the
// allocations the library makes per frame (goal: none). The paths run one after another on
// one scene per grid size, since the conversion is made once, after the immediate frames.
//
//   cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DORVEX_BUILD_BENCH=ON
//   cmake --build build-bench --target bench_frame_paths
//   build-bench/bench/bench_frame_paths --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include "core/core.h"
#include "tools/orvex-render/scene_view.h"

#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr float kSpacing = 1.0f;  // box centres one box side apart
constexpr int kWarmUpFrames = 3;
constexpr unsigned kMeshKind = 100u;
constexpr unsigned kConvertEveryKind = 0u;
constexpr int kGrids[] = {2, 5, 10};

enum Path { kImmediate = 0, kArrays = 1, kBuffers = 2 };
const char* const kPathNames[] = {"immediate", "arrays", "buffers"};

// The offscreen context and the engine instance of the grid size being measured.
struct Setup {
  HWND window = nullptr;
  CZentraOgl* context = nullptr;
  ztEngineD* engine = nullptr;
  int grid = -1;         // the grid size of the engine's scene, -1 before the first
  bool converted = false;  // the scene's boxes are meshes
};
Setup g_setup;

// Makes a fresh engine instance holding the default scene of grid size n, framed whole.
bool BuildGrid(int n) {
  if (g_setup.engine != nullptr) ztDelete(ZT_TYPE_ENGINE, g_setup.engine);
  g_setup.engine = static_cast<ztEngineD*>(ztNew(ZT_TYPE_ENGINE));
  if (g_setup.engine == nullptr) return false;
  ztSetWindowsMainCoord(&g_setup.engine->viewports, kWidth, kHeight);
  ztDefaultSceneResD made{};
  if (ztCreateDefaultScene3D(g_setup.engine, n, kSpacing, 0, &made) != ZT_OK) return false;
  orvex_render::FrameWorld(made.world, made.camera, static_cast<float>(kWidth) / kHeight);
  g_setup.grid = n;
  g_setup.converted = false;
  g_setup.context->GetCurrentControler()->caps.arbVertexBufferObject = 1;
  return true;
}

// One engine frame.
void Frame() {
  ztRender(g_setup.engine, 0);
  glFinish();
}

// Frames of one path for one grid size; the first path of a grid size builds its scene, the
// first mesh path converts it.
void BM_PathFrame(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const Path path = static_cast<Path>(state.range(1));
  if (g_setup.grid != n || (path == kImmediate && g_setup.converted)) {
    if (!BuildGrid(n)) {
      state.SkipWithError("cannot build the default scene");
      return;
    }
  }
  if (path != kImmediate && !g_setup.converted) {
    ztConvertWorld(g_setup.engine->world, kMeshKind, kConvertEveryKind, nullptr);
    g_setup.converted = true;
  }
  ztZentraControlerD* controller = g_setup.context->GetCurrentControler();
  controller->caps.arbVertexBufferObject = path == kArrays ? 0 : 1;
  for (int i = 0; i < kWarmUpFrames; ++i) Frame();
  const long allocationsBefore = orvex::TotalAllocationCount();
  for (auto _ : state) Frame();
  state.counters["allocs_per_frame"] =
      static_cast<double>(orvex::TotalAllocationCount() - allocationsBefore) / static_cast<double>(state.iterations());
  state.counters["boxes"] = static_cast<double>((2 * n + 1) * (2 * n + 1) * (2 * n + 1));
  state.SetLabel(kPathNames[path]);
  controller->caps.arbVertexBufferObject = 1;
}

// Opens the offscreen window and its context.
bool OpenSetup() {
  g_setup.window = ztCreateOffscreenWindow(kWidth, kHeight);
  if (g_setup.window == nullptr) return false;
  g_setup.context = new CZentraOgl();
  const int created = g_setup.context->CreateContext(g_setup.window, nullptr);
  return created == ZT_CONTEXT_ACCELERATED || created == ZT_CONTEXT_NOT_ACCELERATED;
}

// Releases the engine instance, the context and the window.
void CloseSetup() {
  if (g_setup.engine != nullptr) ztDelete(ZT_TYPE_ENGINE, g_setup.engine);
  delete g_setup.context;
  if (g_setup.window != nullptr) ztDestroyOffscreenWindow(g_setup.window);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (!OpenSetup()) {
    std::fprintf(stderr, "bench_frame_paths: cannot open an offscreen context\n");
    CloseSetup();
    return 1;
  }
  for (int n : kGrids) {
    for (int path : {kImmediate, kArrays, kBuffers}) {
      benchmark::RegisterBenchmark("BM_PathFrame", BM_PathFrame)
          ->Args({n, path})
          ->Unit(benchmark::kMillisecond)
          ->UseRealTime();
    }
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  CloseSetup();
  return 0;
}
