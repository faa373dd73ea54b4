// Corner normals of independent triangles over generated height fields of 10^4, 10^5 and
// 10^6 faces: the crease-angle smoothing (vertex-to-face adjacency, then the crease test per
// corner and incident face) beside plain averaging. Reports time per face, which stays flat
// when the work is linear in the number of faces.
//
//   cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DORVEX_BUILD_BENCH=ON
//   cmake --build build-bench --target bench_smoothing
//   build-bench/bench/bench_smoothing --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include "core/core.h"
#include "geometry/geometry.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>

namespace {

// A grid of cells x cells squares, two faces each, over shared corners. Heights follow two
// triangle waves, so neighbouring faces meet at 0, about 35 to 60, and 90 degrees: the crease
// test both blends and keeps.
ztTrianglesIndepD* HeightField(int cells) {
  const int side = cells + 1;
  ztTrianglesIndepD* r = static_cast<ztTrianglesIndepD*>(ztNew(ZT_TYPE_TRIANGLES_INDEP));
  r->vertexCount = side * side;
  r->faceCount = 2 * cells * cells;
  r->vertices = static_cast<ztVector3D*>(ztMalloc(r->vertexCount * static_cast<int>(sizeof(ztVector3D))));
  r->faces = orvex::NewIndepFaces(r->faceCount, 1);
  if (r->vertices == nullptr || r->faces == nullptr) std::abort();
  const float cell = 1.0f / static_cast<float>(cells);
  for (int j = 0; j < side; ++j) {
    for (int i = 0; i < side; ++i) {
      const float height = cell * 0.7f * static_cast<float>(std::abs(i % 4 - 2) + std::abs(j % 6 - 3));
      r->vertices[j * side + i] = ztVector3D{i * cell, j * cell, height};
    }
  }
  int f = 0;
  for (int j = 0; j < cells; ++j) {
    for (int i = 0; i < cells; ++i) {
      const unsigned a = static_cast<unsigned>(j * side + i), b = a + 1, c = a + side, d = c + 1;
      const unsigned quad[2][3] = {{a, b, d}, {a, d, c}};
      for (const auto& corners : quad) std::memcpy(r->faces[f++].corners, corners, sizeof corners);
    }
  }
  return r;
}

// Cells per side for about 10^4, 10^5 and 10^6 faces.
void Sizes(benchmark::internal::Benchmark* b) {
  for (int cells : {71, 224, 707}) b->Arg(cells);
}

// Runs the corner normals with the given smoothing angle and reports per-face figures.
void RunCornerNormals(benchmark::State& state, float smoothAngle) {
  ztTrianglesIndepD* r = HeightField(static_cast<int>(state.range(0)));
  r->normalParams.smoothAngle = smoothAngle;
  for (auto _ : state) {
    orvex::TrianglesIndepCornerNormals(r);
    benchmark::DoNotOptimize(r->faces[0].cornerNormals[0]);
    benchmark::ClobberMemory();
  }
  const double faces = r->faceCount;
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(r->faceCount));
  state.counters["faces"] = faces;
  // Seconds per face: the inverse of the face rate, shown with its unit (for example 250ns).
  state.counters["per_face"] =
      benchmark::Counter(faces, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  ztDelete(ZT_TYPE_TRIANGLES_INDEP, r);
}

// Crease-angle smoothing at the default angle of 60 degrees.
void BM_CreaseSmoothing(benchmark::State& state) { RunCornerNormals(state, 60.0f); }
BENCHMARK(BM_CreaseSmoothing)->Apply(Sizes)->Unit(benchmark::kMillisecond);

// Plain averaging (angle -1), for comparison.
void BM_PlainAveraging(benchmark::State& state) { RunCornerNormals(state, -1.0f); }
BENCHMARK(BM_PlainAveraging)->Apply(Sizes)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
