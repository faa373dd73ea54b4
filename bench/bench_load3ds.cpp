// Loading speed of 3DS scenes: ztLoadS from a file stream and from memory beside reading the
// file into memory, on a generated scene of about 94 MB (48 mesh objects of 65535 vertices
// with texture coordinates and 65535 faces with a face-material list) and on the shared
// sample files; with lib3ds (lib3ds_file_load) and assimp (aiImportFile without
// post-processing) side by side when their libraries are on the machine (Debian's lib3ds-dev
// and libassimp-dev; they are opened at run time, so nothing links them). Reports bytes per
// second, and for ztLoadS the peak resident memory during the load beside the memory the
// loaded scene occupies.
//
//   apt-get install lib3ds-dev libassimp-dev        (optional: the comparison)
//   cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DORVEX_BUILD_BENCH=ON
//   cmake --build build-bench --target bench_load3ds
//   build-bench/bench/bench_load3ds --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include "bench_support.h"
#include "core/core.h"
#include "support/tds_writer.h"

#include <benchmark/benchmark.h>

#include <dlfcn.h>
#include <malloc.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using orvex::test::Chunk;

constexpr int kObjects = 48;
constexpr int kGridSide = 255;  // 255 x 257 = 65535 vertices a mesh
constexpr int kGridRows = 257;
constexpr double kMegabyte = 1024.0 * 1024.0;

// ---- The generated scene ------------------------------------------------------------------

// One mesh object: a grid of vertices with texture coordinates, its faces (two per cell,
// 65535 of them) and one face-material list over all of them.
Chunk GridObject(int index) {
  const int vertices = kGridSide * kGridRows;
  Chunk v(orvex::test::kVertices);
  Chunk uv(orvex::test::kTexCoords);
  v.U16(static_cast<uint16_t>(vertices));
  uv.U16(static_cast<uint16_t>(vertices));
  for (int j = 0; j < kGridRows; ++j) {
    for (int i = 0; i < kGridSide; ++i) {
      v.F32(static_cast<float>(i)).F32(static_cast<float>(j)).F32(static_cast<float>((i * j + index) % 7));
      uv.F32(static_cast<float>(i) / kGridSide).F32(static_cast<float>(j) / kGridRows);
    }
  }
  std::vector<uint16_t> abc;
  const int faces = 65535;
  for (int f = 0; f < faces; ++f) {
    const int cell = f / 2;
    const int i = cell % (kGridSide - 1);
    const int j = cell / (kGridSide - 1);
    const uint16_t a = static_cast<uint16_t>(j * kGridSide + i);
    const uint16_t b = static_cast<uint16_t>(a + 1);
    const uint16_t c = static_cast<uint16_t>(a + kGridSide);
    const uint16_t d = static_cast<uint16_t>(c + 1);
    if (f % 2 == 0) {
      abc.insert(abc.end(), {a, b, d});
    } else {
      abc.insert(abc.end(), {a, d, c});
    }
  }
  std::vector<uint16_t> all(faces);
  for (int f = 0; f < faces; ++f) all[f] = static_cast<uint16_t>(f);
  Chunk faceList = orvex::test::Faces(abc);
  faceList.Add(orvex::test::FaceMaterial(index % 2 == 0 ? "Even" : "Odd", all));
  return orvex::test::MeshObjectOf("Grid" + std::to_string(index), {v, uv, faceList});
}

// The generated scene's file (written once, removed at exit).
const std::string& LargeSceneFile() {
  static std::string path;
  if (!path.empty()) return path;
  std::vector<Chunk> chunks = {orvex::test::Material("Even", {orvex::test::ColorChunk(orvex::test::kDiffuse, orvex::test::ColorBytes(200, 100, 50))}),
                               orvex::test::Material("Odd")};
  for (int i = 0; i < kObjects; ++i) chunks.push_back(GridObject(i));
  std::vector<uint8_t> bytes = orvex::test::Scene(chunks);
  path = (std::filesystem::temp_directory_path() / ("orvex-bench-" + std::to_string(getpid()) + ".3ds")).string();
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  std::atexit([] { std::remove(path.c_str()); });
  return path;
}

// The shared sample scenes ($ORVEX_SAMPLES, or ../shared/samples beside the project), or none.
const std::vector<std::string>& SampleFiles() {
  static std::vector<std::string> files;
  static bool looked = false;
  if (looked) return files;
  looked = true;
  const char* env = std::getenv("ORVEX_SAMPLES");
  const std::filesystem::path project = ORVEX_SOURCE_DIR;
  const std::filesystem::path base = env != nullptr && env[0] != '\0' ? std::filesystem::path(env) : project / "../shared/samples";
  const std::filesystem::path folder = base / "3ds";
  std::error_code ignored;
  if (!std::filesystem::is_directory(folder, ignored)) return files;
  for (const auto& e : std::filesystem::directory_iterator(folder)) {
    const std::string ext = e.path().extension().string();
    if (ext == ".3ds" || ext == ".3DS") files.push_back(e.path().string());
  }
  return files;
}

// Bytes of a file.
int64_t FileBytes(const std::string& path) { return static_cast<int64_t>(std::filesystem::file_size(path)); }

// A whole file in memory.
std::vector<uint8_t> ReadWhole(const std::string& path) {
  std::vector<uint8_t> bytes(static_cast<size_t>(FileBytes(path)));
  FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr || std::fread(bytes.data(), 1, bytes.size(), f) != bytes.size()) std::abort();
  std::fclose(f);
  return bytes;
}

// ---- The engine ---------------------------------------------------------------------------

// The offscreen context loads run under (an engine instance needs a controller).
void EnsureContext() {
  static CZentraOgl* context = nullptr;
  if (context != nullptr) return;
  HWND window = ztCreateOffscreenWindow(64, 64);
  context = new CZentraOgl();
  const int made = context->CreateContext(window, nullptr);
  if (made != ZT_CONTEXT_ACCELERATED && made != ZT_CONTEXT_NOT_ACCELERATED) std::abort();
}

// One ztLoadSXt from a file (path) or from memory into a parent.
void LoadInto(void* parent, const std::string* path, std::vector<uint8_t>* memory, unsigned flags) {
  ztStreamD* s = path != nullptr ? ztStreamOpenFile(ZT_STREAM_READ, path->c_str())
                                 : ztStreamOpenMemory(ZT_STREAM_READ, memory->data(), static_cast<int64_t>(memory->size()));
  if (ztLoadSXt(s, parent, 0, flags) != ZT_OK) std::abort();
  ztStreamClose(s);
}

// Deletes an instance and gives the freed scene's pages back to the kernel, so that the next
// load is a cold one.
void DeleteCold(ztEngineD* engine) {
  ztDelete(ZT_TYPE_ENGINE, engine);
  malloc_trim(0);
}

// One ztLoadSXt into a fresh instance; the instance is made and deleted with the timer paused,
// and the heap gives the freed scene back, so that every load gets fresh pages as a first one does.
void TimedLoad(benchmark::State& state, const std::string* path, std::vector<uint8_t>* memory, unsigned flags = 0) {
  state.PauseTiming();
  ztEngineD* engine = static_cast<ztEngineD*>(ztNew(ZT_TYPE_ENGINE));
  void* parent = ztCreateNode(ZT_TYPE_OBJECT_NODE);
  state.ResumeTiming();
  LoadInto(parent, path, memory, flags);
  state.PauseTiming();
  DeleteCold(engine);
  state.ResumeTiming();
}

// Milliseconds of one cold ztLoadS into a fresh instance (made and deleted outside the time).
double ColdLoadMilliseconds(const std::string* path, std::vector<uint8_t>* memory) {
  ztEngineD* engine = static_cast<ztEngineD*>(ztNew(ZT_TYPE_ENGINE));
  void* parent = ztCreateNode(ZT_TYPE_OBJECT_NODE);
  const auto start = std::chrono::steady_clock::now();
  LoadInto(parent, path, memory, 0);
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  DeleteCold(engine);
  return ms;
}

using orvex::bench::StatusKilobytes;

// Peak resident memory during one file load beside the heap bytes the loaded scene holds,
// both in MB, as counters.
void MeasureMemory(benchmark::State& state, const std::string& path) {
  ztEngineD* engine = static_cast<ztEngineD*>(ztNew(ZT_TYPE_ENGINE));
  void* parent = ztCreateNode(ZT_TYPE_OBJECT_NODE);
  malloc_trim(0);
  std::ofstream("/proc/self/clear_refs") << "5";  // the peak starts again from the current size
  const long rssBefore = StatusKilobytes("VmRSS:");
  const size_t heapBefore = mallinfo2().uordblks + mallinfo2().hblkhd;
  ztStreamD* s = ztStreamOpenFile(ZT_STREAM_READ, path.c_str());
  ztLoadS(s, parent, 0);
  ztStreamClose(s);
  const size_t heapAfter = mallinfo2().uordblks + mallinfo2().hblkhd;
  const long peak = StatusKilobytes("VmHWM:");
  ztDelete(ZT_TYPE_ENGINE, engine);
  const double scene = static_cast<double>(heapAfter - heapBefore) / kMegabyte;
  const double growth = static_cast<double>(peak - rssBefore) / 1024.0;
  state.counters["scene_MB"] = scene;
  state.counters["peak_growth_MB"] = growth;
  state.counters["peak_over_scene"] = scene > 0 ? growth / scene : 0;
}

// ---- Other readers, opened at run time ----------------------------------------------------

// lib3ds 1.x: lib3ds_file_load and lib3ds_file_free.
struct Lib3ds {
  void* (*load)(const char*) = nullptr;
  void (*free)(void*) = nullptr;
  void (*eval)(void*, float) = nullptr;  // lib3ds_file_eval: the keyframer's nodes at a frame
};
const Lib3ds& Lib3dsReader() {
  static Lib3ds r;
  static bool opened = false;
  if (opened) return r;
  opened = true;
  void* h = dlopen("lib3ds-1.so.3", RTLD_NOW);
  if (h == nullptr) h = dlopen("lib3ds.so", RTLD_NOW);
  if (h == nullptr) return r;
  r.load = reinterpret_cast<void* (*)(const char*)>(dlsym(h, "lib3ds_file_load"));
  r.free = reinterpret_cast<void (*)(void*)>(dlsym(h, "lib3ds_file_free"));
  r.eval = reinterpret_cast<void (*)(void*, float)>(dlsym(h, "lib3ds_file_eval"));
  if (r.load == nullptr || r.free == nullptr) r = Lib3ds{};
  return r;
}

// assimp: aiImportFile (flags 0: no post-processing) and aiReleaseImport.
struct Assimp {
  const void* (*import)(const char*, unsigned) = nullptr;
  void (*release)(const void*) = nullptr;
};
const Assimp& AssimpReader() {
  static Assimp r;
  static bool opened = false;
  if (opened) return r;
  opened = true;
  void* h = dlopen("libassimp.so.5", RTLD_NOW);
  if (h == nullptr) h = dlopen("libassimp.so", RTLD_NOW);
  if (h == nullptr) return r;
  r.import = reinterpret_cast<const void* (*)(const char*, unsigned)>(dlsym(h, "aiImportFile"));
  r.release = reinterpret_cast<void (*)(const void*)>(dlsym(h, "aiReleaseImport"));
  if (r.import == nullptr || r.release == nullptr) r = Assimp{};
  return r;
}

// ---- Benchmarks: the generated scene ------------------------------------------------------

// Reading the file into memory: the floor every loader is measured against.
void BM_LargeReadIntoMemory(benchmark::State& state) {
  const std::string& path = LargeSceneFile();
  for (auto _ : state) {
    std::vector<uint8_t> bytes = ReadWhole(path);
    benchmark::DoNotOptimize(bytes.data());
  }
  state.SetBytesProcessed(state.iterations() * FileBytes(path));
}
BENCHMARK(BM_LargeReadIntoMemory)->Unit(benchmark::kMillisecond)->UseRealTime();

// ztLoadS from a file stream, with the memory counters.
void BM_LargeZtLoadSFile(benchmark::State& state) {
  EnsureContext();
  const std::string& path = LargeSceneFile();
  for (auto _ : state) TimedLoad(state, &path, nullptr);
  state.SetBytesProcessed(state.iterations() * FileBytes(path));
  MeasureMemory(state, path);
}
BENCHMARK(BM_LargeZtLoadSFile)->Unit(benchmark::kMillisecond)->UseRealTime();

// ztLoadS from a memory stream over the file's bytes (parsing and building only).
void BM_LargeZtLoadSMemory(benchmark::State& state) {
  EnsureContext();
  std::vector<uint8_t> bytes = ReadWhole(LargeSceneFile());
  for (auto _ : state) TimedLoad(state, nullptr, &bytes);
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_LargeZtLoadSMemory)->Unit(benchmark::kMillisecond)->UseRealTime();

// A cold load from the file and one from memory in every iteration, the file first in every
// other one, so that drift of a busy machine and whatever a load leaves to the next fall on
// both alike; reports both and memory / file.
void BM_LargeZtLoadSFileAndMemory(benchmark::State& state) {
  EnsureContext();
  const std::string& path = LargeSceneFile();
  std::vector<uint8_t> bytes = ReadWhole(path);
  double fileMs = 0.0, memoryMs = 0.0;
  bool fileFirst = true;
  for (auto _ : state) {
    if (fileFirst) fileMs += ColdLoadMilliseconds(&path, nullptr);
    memoryMs += ColdLoadMilliseconds(nullptr, &bytes);
    if (!fileFirst) fileMs += ColdLoadMilliseconds(&path, nullptr);
    fileFirst = !fileFirst;
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["file_ms"] = fileMs / n;
  state.counters["memory_ms"] = memoryMs / n;
  state.counters["memory_over_file"] = fileMs > 0.0 ? memoryMs / fileMs : 0.0;
}
BENCHMARK(BM_LargeZtLoadSFileAndMemory)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

// lib3ds on the file (freed outside the timer).
void BM_LargeLib3ds(benchmark::State& state) {
  const Lib3ds& r = Lib3dsReader();
  if (r.load == nullptr) {
    state.SkipWithError("lib3ds not found (apt-get install lib3ds-dev)");
    return;
  }
  const std::string& path = LargeSceneFile();
  for (auto _ : state) {
    void* f = r.load(path.c_str());
    if (f == nullptr) std::abort();
    state.PauseTiming();
    r.free(f);
    state.ResumeTiming();
  }
  state.SetBytesProcessed(state.iterations() * FileBytes(path));
}
BENCHMARK(BM_LargeLib3ds)->Unit(benchmark::kMillisecond)->UseRealTime();

// assimp's import without post-processing (released outside the timer).
void BM_LargeAssimp(benchmark::State& state) {
  const Assimp& r = AssimpReader();
  if (r.import == nullptr) {
    state.SkipWithError("assimp not found (apt-get install libassimp-dev)");
    return;
  }
  const std::string& path = LargeSceneFile();
  for (auto _ : state) {
    const void* scene = r.import(path.c_str(), 0);
    if (scene == nullptr) std::abort();
    state.PauseTiming();
    r.release(scene);
    state.ResumeTiming();
  }
  state.SetBytesProcessed(state.iterations() * FileBytes(path));
}
BENCHMARK(BM_LargeAssimp)->Unit(benchmark::kMillisecond)->UseRealTime();

// ---- Benchmarks: the sample files ---------------------------------------------------------

// Total bytes of the sample files.
int64_t SampleBytes() {
  int64_t total = 0;
  for (const std::string& f : SampleFiles()) total += FileBytes(f);
  return total;
}

// Every sample loaded with the given ztLoadSXt flags, each read into memory first (no
// texture lookup: the other readers load no images either).
void LoadEverySample(benchmark::State& state, unsigned flags) {
  if (SampleFiles().empty()) {
    state.SkipWithError("sample folder not found (set ORVEX_SAMPLES)");
    return;
  }
  EnsureContext();
  for (auto _ : state) {
    for (const std::string& f : SampleFiles()) {
      std::vector<uint8_t> bytes = ReadWhole(f);
      TimedLoad(state, nullptr, &bytes, flags);
    }
  }
  state.SetBytesProcessed(state.iterations() * SampleBytes());
}

// ztLoadS over every sample.
void BM_SamplesZtLoadS(benchmark::State& state) { LoadEverySample(state, 0); }
BENCHMARK(BM_SamplesZtLoadS)->Unit(benchmark::kMicrosecond)->UseRealTime();

// ztLoadSXt over every sample with the keyframer's pose and time lines, from memory.
void BM_SamplesZtLoadSXtPoseAndTracks(benchmark::State& state) {
  LoadEverySample(state, ZT_LOAD3DS_POSE | ZT_LOAD3DS_TRACKS);
}
BENCHMARK(BM_SamplesZtLoadSXtPoseAndTracks)->Unit(benchmark::kMicrosecond)->UseRealTime();

// lib3ds over every sample, with its keyframer evaluated at frame 0 (lib3ds_file_eval), as a
// reader that shows the placed scene does.
void BM_SamplesLib3dsEvaluated(benchmark::State& state) {
  const Lib3ds& r = Lib3dsReader();
  if (r.load == nullptr || r.eval == nullptr || SampleFiles().empty()) {
    state.SkipWithError("lib3ds or the sample folder not found");
    return;
  }
  for (auto _ : state) {
    for (const std::string& f : SampleFiles()) {
      void* file = r.load(f.c_str());
      if (file == nullptr) continue;
      r.eval(file, 0.0f);
      r.free(file);
    }
  }
  state.SetBytesProcessed(state.iterations() * SampleBytes());
}
BENCHMARK(BM_SamplesLib3dsEvaluated)->Unit(benchmark::kMicrosecond)->UseRealTime();

// lib3ds over every sample.
void BM_SamplesLib3ds(benchmark::State& state) {
  const Lib3ds& r = Lib3dsReader();
  if (r.load == nullptr || SampleFiles().empty()) {
    state.SkipWithError("lib3ds or the sample folder not found");
    return;
  }
  for (auto _ : state) {
    for (const std::string& f : SampleFiles()) {
      void* file = r.load(f.c_str());
      if (file != nullptr) r.free(file);
    }
  }
  state.SetBytesProcessed(state.iterations() * SampleBytes());
}
BENCHMARK(BM_SamplesLib3ds)->Unit(benchmark::kMicrosecond)->UseRealTime();

// assimp over every sample.
void BM_SamplesAssimp(benchmark::State& state) {
  const Assimp& r = AssimpReader();
  if (r.import == nullptr || SampleFiles().empty()) {
    state.SkipWithError("assimp or the sample folder not found");
    return;
  }
  for (auto _ : state) {
    for (const std::string& f : SampleFiles()) {
      const void* scene = r.import(f.c_str(), 0);
      if (scene != nullptr) r.release(scene);
    }
  }
  state.SetBytesProcessed(state.iterations() * SampleBytes());
}
BENCHMARK(BM_SamplesAssimp)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
