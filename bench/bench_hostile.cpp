// Cost of hostile files: the small generated files of tests/io/hostile_files.h (3DS scenes of
// many tiny chunks, images whose headers or side chunks promise much work), each loaded in a
// fresh process of its own (this program run again) so that its peak resident memory is its
// own: ztLoadS from a file
// stream for the scenes (under an offscreen context and a fresh engine instance), and
// ztLoadImageFile for the images. Reports the load time (manual time) and, as counters, the
// file size and the growth of the peak resident memory during the load. Goal: every file under
// 0.5 s and 300 MB.
//
//   cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DORVEX_BUILD_BENCH=ON
//   cmake --build build-bench --target bench_hostile
//   build-bench/bench/bench_hostile --benchmark_repetitions=3
#include "bench_support.h"
#include "core/core.h"
#include "io/hostile_files.h"

#include <benchmark/benchmark.h>

#include <sys/wait.h>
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

using orvex::test::HostileFile;

// What a child reports: the load time and the growth of its peak resident memory.
struct Measure {
  double seconds;
  double peakMegabytes;
  int result;
};

// The folder the files are written to (made once, removed at exit).
const std::string& Folder() {
  static std::string folder;
  if (!folder.empty()) return folder;
  folder = (std::filesystem::temp_directory_path() / ("orvex-hostile-" + std::to_string(getpid()))).string();
  std::filesystem::create_directories(folder);
  std::atexit([] {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  });
  return folder;
}

// Writes bytes to a file of the folder; its path.
std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) {
  const std::string path = Folder() + "/" + name;
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return path;
}

using orvex::bench::StatusKilobytes;

// Argument that makes this program load one file and report its measure.
constexpr const char* kLoadOne = "--load-one";

// In the child: loads one file and measures it (the context and the instance are made first).
Measure LoadInChild(bool scene, const std::string& path) {
  CZentraOgl* context = nullptr;
  void* parent = nullptr;
  if (scene) {
    HWND window = ztCreateOffscreenWindow(64, 64);
    context = new CZentraOgl();
    context->CreateContext(window, nullptr);
    ztNew(ZT_TYPE_ENGINE);
    parent = ztCreateNode(ZT_TYPE_OBJECT_NODE);
  }
  std::ofstream("/proc/self/clear_refs") << "5";  // the peak starts again from the current size
  const long rssBefore = StatusKilobytes("VmRSS:");
  const auto start = std::chrono::steady_clock::now();
  int result = 0;
  if (scene) {
    ztStreamD* s = ztStreamOpenFile(ZT_STREAM_READ, path.c_str());
    result = ztLoadS(s, parent, 0);
    ztStreamClose(s);
  } else {
    ztImageD* image = static_cast<ztImageD*>(ztNew(ZT_TYPE_IMAGE));
    result = ztLoadImageFile(path.c_str(), image);
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const long peak = StatusKilobytes("VmHWM:");
  return Measure{seconds, static_cast<double>(peak - rssBefore) / 1024.0, result};
}

// Runs this program again to load the file and reads its measure back; aborts when the child
// dies.
Measure MeasureInChild(const HostileFile& file, const std::string& path) {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) std::abort();
  const pid_t child = fork();
  if (child == 0) {
    close(pipeEnds[0]);
    const std::string fd = std::to_string(pipeEnds[1]);
    const char* scene = file.scene ? "scene" : "image";
    execl("/proc/self/exe", "bench_hostile", kLoadOne, fd.c_str(), scene, path.c_str(), static_cast<char*>(nullptr));
    _exit(1);
  }
  close(pipeEnds[1]);
  Measure m{};
  const bool got = read(pipeEnds[0], &m, sizeof m) == static_cast<ssize_t>(sizeof m);
  close(pipeEnds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  if (!got) std::abort();
  return m;
}

// One hostile file: each iteration loads it in a fresh child.
void BM_Hostile(benchmark::State& state, const HostileFile* file) {
  for (const auto& [name, bytes] : file->beside) Write(name, bytes);
  const std::string path = Write(file->name, file->bytes);
  double peak = 0.0;
  int result = 0;
  for (auto _ : state) {
    const Measure m = MeasureInChild(*file, path);
    state.SetIterationTime(m.seconds);
    if (m.peakMegabytes > peak) peak = m.peakMegabytes;
    result = m.result;
  }
  state.counters["file_KB"] = static_cast<double>(file->bytes.size()) / 1024.0;
  state.counters["peak_growth_MB"] = peak;
  state.counters["result"] = result;
}

// The set, and beside it the ordinary pictures the JPEG scan work is weighed against: a
// baseline and a libjpeg progressive file of the size of the one with many scans.
std::vector<HostileFile> FilesToLoad() {
  std::vector<HostileFile> files = orvex::test::HostileFiles(1);
  files.push_back({"reference_baseline.jpg", false, orvex::test::FlatJpeg(4096, 4096, 1), {}});
  files.push_back({"reference_progressive.jpg", false, orvex::test::FlatJpeg(4096, 4096, 1, {}, true), {}});
  files.push_back({"reference_64_scans.jpg", false, orvex::test::FlatJpeg(4096, 4096, 1, orvex::test::LongProgression(1)), {}});
  return files;
}

// Registers one benchmark per file.
void RegisterAll() {
  static const std::vector<HostileFile> files = FilesToLoad();
  for (const HostileFile& f : files) {
    benchmark::RegisterBenchmark(("BM_Hostile/" + f.name).c_str(), BM_Hostile, &f)
        ->UseManualTime()
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 5 && std::strcmp(argv[1], kLoadOne) == 0) {
    const Measure m = LoadInChild(std::strcmp(argv[3], "scene") == 0, argv[4]);
    return write(std::atoi(argv[2]), &m, sizeof m) == static_cast<ssize_t>(sizeof m) ? 0 : 1;
  }
  RegisterAll();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
