// Picking on the default 3D scene at n = 5 (11 x 11 x 11 = 1331 boxes) at 800 x 600, headless,
// against one frame of the same scene: ztSelection at the window's centre naming viewports,
// scenes and models (flags 1 | 2 | 4), with a 1 x 1 and a 5 x 5 pick region, and with
// bounding boxes (flag 32); ztRender with glFinish for the frame. Runs alternate a pick and a
// frame, so machine load falls on both alike. Reported: milliseconds per pick and per frame
// side by side and their ratio (goal: a pick costs no more than a frame), and that the pick
// hits a box.
//
// The view is the whole grid in view, as orvex-render shows it.
//
//   cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DORVEX_BUILD_BENCH=ON
//   cmake --build build-bench --target bench_pick
//   build-bench/bench/bench_pick --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include "bench_support.h"
#include "core/core.h"
#include "tools/orvex-render/scene_view.h"

#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr int kGrid = 5;          // 11 boxes per axis
constexpr float kSpacing = 1.0f;  // box centres one box side apart
constexpr int kWarmUp = 3;
constexpr unsigned kNameAll = ZT_SELECT_SCENE | ZT_SELECT_MODEL | ZT_SELECT_VIEWPORT;

// The pick variants measured.
struct PickCase {
  const char* name;
  int size;
  unsigned flags;
};
const PickCase kCases[] = {
    {"1x1", 1, kNameAll},
    {"5x5", 5, kNameAll},
    {"1x1 boxes", 1, kNameAll | ZT_SELECT_BOXES},
};
constexpr int kCaseCount = static_cast<int>(sizeof kCases / sizeof kCases[0]);

struct Setup : orvex::bench::OffscreenEngine {
  ztDefaultSceneResD scene{};
};
Setup g_setup;

std::vector<double> g_pickMs[kCaseCount];
std::vector<double> g_frameMs[kCaseCount];
bool g_hit[kCaseCount] = {};

// Milliseconds that fn takes.
template <class Fn>
double TimeMs(Fn fn) {
  const auto t0 = std::chrono::steady_clock::now();
  fn();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

// One engine frame, finished.
void Frame() {
  ztRender(g_setup.engine, 0);
  glFinish();
}

// One pick at the centre; the hit count comes back with glRenderMode, so it is finished.
void Pick(ztSelectionD* sel, unsigned flags) { ztSelection(kWidth / 2, kHeight / 2, flags, sel); }

// A pick and a frame in turn; both times are kept for the summary.
void BM_PickAndFrame(benchmark::State& state) {
  const int index = static_cast<int>(state.range(0));
  const PickCase& k = kCases[index];
  ztSelectionD sel;
  ztInitSelection(&sel);
  sel.pickWidth = sel.pickHeight = k.size;
  for (int i = 0; i < kWarmUp; ++i) {
    Frame();
    Pick(&sel, k.flags);
  }
  sel.model = nullptr;
  for (auto _ : state) {
    g_pickMs[index].push_back(TimeMs([&] { Pick(&sel, k.flags); }));
    g_frameMs[index].push_back(TimeMs(Frame));
  }
  g_hit[index] = sel.model != nullptr;
  state.SetLabel(k.name);
}

// Median of a list of times (0 for none).
double Median(std::vector<double> v) {
  if (v.empty()) return 0.0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// Medians per pick and per frame over every measured pair.
void PrintSummary() {
  std::printf("\nPicking against one frame, default scene n = %d, %d x %d (medians):\n", kGrid, kWidth, kHeight);
  for (int i = 0; i < kCaseCount; ++i) {
    const double pick = Median(g_pickMs[i]);
    const double frame = Median(g_frameMs[i]);
    if (frame == 0.0) continue;
    std::printf("  pick %-10s %8.3f ms   frame %8.3f ms   ratio %.3f   hit %s\n", kCases[i].name, pick, frame,
                pick / frame, g_hit[i] ? "yes" : "no");
  }
}

// Opens the offscreen context, the engine instance and the default scene, framed.
bool OpenSetup() {
  if (!g_setup.OpenContext(kWidth, kHeight) || !g_setup.NewEngine(kWidth, kHeight)) return false;
  if (ztCreateDefaultScene3D(g_setup.engine, kGrid, kSpacing, 0, &g_setup.scene) != ZT_OK) return false;
  orvex_render::FrameWorld(g_setup.scene.world, g_setup.scene.camera, static_cast<float>(kWidth) / kHeight);
  return true;
}

// Releases the engine instance, the context and the window.
void CloseSetup() { g_setup.Close(); }

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (!OpenSetup()) {
    std::fprintf(stderr, "bench_pick: cannot open an offscreen context with the default scene\n");
    CloseSetup();
    return 1;
  }
  for (int i = 0; i < kCaseCount; ++i) {
    benchmark::RegisterBenchmark("BM_PickAndFrame", BM_PickAndFrame)->Arg(i)->Unit(benchmark::kMillisecond)->UseRealTime();
  }
  benchmark::RunSpecifiedBenchmarks();
  PrintSummary();
  benchmark::Shutdown();
  CloseSetup();
  return 0;
}
