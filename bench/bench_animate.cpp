// The animation tick: ztAnimate over a scene of N animated objects, each with one time line of
// 16 key frames played looping (linear or Catmull-Rom), with the time per time line per tick
// and the allocations per tick; beside it, in the same run, the plain program a host would
// write for the same motion (arrays of keys, a cursor per track, the same interpolation) and
// lib3ds' keyframer tracks (lib3ds_lin3_track_eval, its Kochanek-Bartels spline with default
// tension, continuity and bias, which for evenly spaced keys is Catmull-Rom) on the same keys.
// lib3ds is opened at run time when Debian's lib3ds-dev (lib3ds-1.so.3) is on the machine.
//
//   cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DORVEX_BUILD_BENCH=ON
//   cmake --build build-bench --target bench_animate
//   build-bench/bench/bench_animate --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include "core/core.h"

#include <benchmark/benchmark.h>

#include <dlfcn.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

constexpr int kKeys = 16;            // key frames a track
constexpr float kKeySpacing = 10.0f; // frames between two keys
constexpr float kTick = 1.0f;        // one frame a tick
constexpr float kEnd = (kKeys - 1) * kKeySpacing;

// The value of key k of track t: a wobbly path, different for every track.
void KeyValue(int t, int k, float out[3]) {
  out[0] = std::sin(0.37f * static_cast<float>(k) + 0.11f * static_cast<float>(t)) * 10.0f;
  out[1] = std::cos(0.23f * static_cast<float>(k) + 0.07f * static_cast<float>(t)) * 10.0f;
  out[2] = static_cast<float>(k) + 0.01f * static_cast<float>(t);
}

// ---- The engine: one animation record a object -------------------------------------------

struct EngineScene {
  ztEngineD* engine = nullptr;
  std::vector<float> keyValues;  // the host's key values, 3 floats a key
  std::vector<float> targets;    // what the time lines write, 3 floats a track

  EngineScene(int tracks, int interpolation) : keyValues(static_cast<size_t>(tracks) * kKeys * 3), targets(static_cast<size_t>(tracks) * 3) {
    ztMemParamsD p;
    ztInitMemParams(&p);
    p.flags = ZT_MEM_ENGINE_NOT_CURRENT;
    engine = static_cast<ztEngineD*>(ztNewXt(ZT_TYPE_ENGINE, &p));
    ztDataBaseD* db = engine->database;
    ztWorldD* world = static_cast<ztWorldD*>(ztNew(ZT_TYPE_WORLD));
    ztAddResource(db, world);
    engine->world = world;
    ztSceneNodeD* scene = static_cast<ztSceneNodeD*>(ztNew(ZT_TYPE_SCENE_NODE));
    ztAddResource(db, scene);
    ztLinkNodes(world, scene);
    for (int t = 0; t < tracks; ++t) {
      ztObjectNodeD* object = static_cast<ztObjectNodeD*>(ztNew(ZT_TYPE_OBJECT_NODE));
      ztAddResource(db, object);
      ztLinkNodes(scene, object);
      ztAnimationD* animation = static_cast<ztAnimationD*>(ztNew(ZT_TYPE_ANIMATION));
      ztAddResource(db, animation);
      ztLinkNodes(object, animation);
      ztKeyFrameListD* list = static_cast<ztKeyFrameListD*>(ztNew(ZT_TYPE_KEY_FRAME_LIST));
      for (int k = 0; k < kKeys; ++k) {
        float* value = &keyValues[(static_cast<size_t>(t) * kKeys + k) * 3];
        KeyValue(t, k, value);
        ztAddKeyFrame(list, ztCreateKeyFrame(static_cast<float>(k) * kKeySpacing, value));
      }
      ztTimeLineD* line = ztCreateTimeLine(&targets[static_cast<size_t>(t) * 3], ZT_TYPE_VECTOR3_A, interpolation,
                                           ZT_PLAY_FORWARD_LOOP);
      ztSetKeyFrameList(line, list);
      line->time = static_cast<float>(t % kKeys);  // the tracks at different places of their keys
      ztAddTimeLine(animation, line);
    }
  }
  ~EngineScene() { ztDelete(ZT_TYPE_ENGINE, engine); }
};

void BM_ZtAnimate(benchmark::State& state) {
  const int tracks = static_cast<int>(state.range(0));
  EngineScene scene(tracks, static_cast<int>(state.range(1)));
  const long allocationsBefore = orvex::TotalAllocationCount();
  for (auto _ : state) {
    ztAnimate(scene.engine, kTick);
    benchmark::DoNotOptimize(scene.targets.data());
  }
  const double ticks = static_cast<double>(state.iterations());
  state.counters["allocs_per_tick"] = static_cast<double>(orvex::TotalAllocationCount() - allocationsBefore) / ticks;
  state.counters["ns_per_track"] =
      benchmark::Counter(ticks * tracks, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ZtAnimate)
    ->ArgsProduct({{1000, 10000, 100000}, {ZT_INTERPOLATE_LINEAR, ZT_INTERPOLATE_CATMULL_ROM}})
    ->Unit(benchmark::kMicrosecond);

// ---- The plain program: arrays of keys and a cursor a track -------------------------------

struct PlainTrack {
  float time[kKeys];
  float value[kKeys][3];
  int cursor = 0;
  float clock = 0;
};

// Interpolates one track at its clock, searching forwards from its cursor.
inline void PlayPlain(PlainTrack& track, int interpolation, float* out) {
  const float t = track.clock;
  int k = track.cursor;
  if (t < track.time[k]) k = 0;
  while (k < kKeys - 2 && t > track.time[k + 1]) ++k;
  track.cursor = k;
  const float u = (t - track.time[k]) / (track.time[k + 1] - track.time[k]);
  if (interpolation == ZT_INTERPOLATE_LINEAR) {
    for (int c = 0; c < 3; ++c) out[c] = (1 - u) * track.value[k][c] + u * track.value[k + 1][c];
    return;
  }
  const int k0 = k > 0 ? k - 1 : k;
  const int k3 = k + 2 < kKeys ? k + 2 : k + 1;
  for (int c = 0; c < 3; ++c) {
    const float p0 = track.value[k0][c], p1 = track.value[k][c], p2 = track.value[k + 1][c], p3 = track.value[k3][c];
    out[c] = ((((3 * p1 - p0 - 3 * p2 + p3) * u + (2 * p0 - 5 * p1 + 4 * p2 - p3)) * u + (p2 - p0)) * u + 2 * p1) * 0.5f;
  }
}

void BM_PlainTracks(benchmark::State& state) {
  const int tracks = static_cast<int>(state.range(0));
  const int interpolation = static_cast<int>(state.range(1));
  std::vector<PlainTrack> all(static_cast<size_t>(tracks));
  std::vector<float> targets(static_cast<size_t>(tracks) * 3);
  for (int t = 0; t < tracks; ++t) {
    for (int k = 0; k < kKeys; ++k) {
      all[t].time[k] = static_cast<float>(k) * kKeySpacing;
      KeyValue(t, k, all[t].value[k]);
    }
    all[t].clock = static_cast<float>(t % kKeys);
  }
  for (auto _ : state) {
    for (int t = 0; t < tracks; ++t) {
      PlainTrack& track = all[t];
      track.clock += kTick;
      if (track.clock > kEnd) {
        track.clock -= kEnd;
        track.cursor = 0;
      }
      PlayPlain(track, interpolation, &targets[static_cast<size_t>(t) * 3]);
    }
    benchmark::DoNotOptimize(targets.data());
  }
  state.counters["ns_per_track"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * tracks, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PlainTracks)
    ->ArgsProduct({{1000, 10000, 100000}, {ZT_INTERPOLATE_LINEAR, ZT_INTERPOLATE_CATMULL_ROM}})
    ->Unit(benchmark::kMicrosecond);

// ---- lib3ds' keyframer tracks, opened at run time ---------------------------------------

// The layouts of lib3ds 1.3's position track (tracks.h, tcb.h).
struct Lib3dsTcb {
  int32_t frame;
  uint16_t flags;
  float tens, cont, bias, easeTo, easeFrom;
};
struct Lib3dsLin3Key {
  Lib3dsTcb tcb;
  Lib3dsLin3Key* next;
  float value[3];
  float dd[3];
  float ds[3];
};
struct Lib3dsLin3Track {
  uint32_t flags;
  Lib3dsLin3Key* keyL;
};

struct Lib3dsTracks {
  Lib3dsLin3Key* (*newKey)() = nullptr;
  void (*insert)(Lib3dsLin3Track*, Lib3dsLin3Key*) = nullptr;
  void (*setup)(Lib3dsLin3Track*) = nullptr;
  void (*eval)(Lib3dsLin3Track*, float*, float) = nullptr;
  void (*freeKeys)(Lib3dsLin3Track*) = nullptr;
};

const Lib3dsTracks& Lib3ds() {
  static Lib3dsTracks l;
  static bool opened = false;
  if (opened) return l;
  opened = true;
  void* h = dlopen("lib3ds-1.so.3", RTLD_NOW);
  if (h == nullptr) h = dlopen("lib3ds.so", RTLD_NOW);
  if (h == nullptr) return l;
  l.newKey = reinterpret_cast<Lib3dsLin3Key* (*)()>(dlsym(h, "lib3ds_lin3_key_new"));
  l.insert = reinterpret_cast<void (*)(Lib3dsLin3Track*, Lib3dsLin3Key*)>(dlsym(h, "lib3ds_lin3_track_insert"));
  l.setup = reinterpret_cast<void (*)(Lib3dsLin3Track*)>(dlsym(h, "lib3ds_lin3_track_setup"));
  l.eval = reinterpret_cast<void (*)(Lib3dsLin3Track*, float*, float)>(dlsym(h, "lib3ds_lin3_track_eval"));
  l.freeKeys = reinterpret_cast<void (*)(Lib3dsLin3Track*)>(dlsym(h, "lib3ds_lin3_track_free_keys"));
  if (!l.newKey || !l.insert || !l.setup || !l.eval || !l.freeKeys) l = Lib3dsTracks{};
  return l;
}

void BM_Lib3dsTracks(benchmark::State& state) {
  const Lib3dsTracks& lib = Lib3ds();
  if (lib.eval == nullptr) {
    state.SkipWithError("lib3ds-1.so.3 is not on this machine (apt-get install lib3ds-dev)");
    return;
  }
  const int tracks = static_cast<int>(state.range(0));
  std::vector<Lib3dsLin3Track> all(static_cast<size_t>(tracks), Lib3dsLin3Track{0, nullptr});
  std::vector<float> clocks(static_cast<size_t>(tracks));
  std::vector<float> targets(static_cast<size_t>(tracks) * 3);
  for (int t = 0; t < tracks; ++t) {
    for (int k = 0; k < kKeys; ++k) {
      Lib3dsLin3Key* key = lib.newKey();
      key->tcb.frame = static_cast<int32_t>(static_cast<float>(k) * kKeySpacing);
      KeyValue(t, k, key->value);
      lib.insert(&all[t], key);
    }
    lib.setup(&all[t]);
    clocks[t] = static_cast<float>(t % kKeys);
  }
  for (auto _ : state) {
    for (int t = 0; t < tracks; ++t) {
      clocks[t] += kTick;
      if (clocks[t] > kEnd) clocks[t] -= kEnd;
      lib.eval(&all[t], &targets[static_cast<size_t>(t) * 3], clocks[t]);
    }
    benchmark::DoNotOptimize(targets.data());
  }
  for (Lib3dsLin3Track& track : all) lib.freeKeys(&track);
  state.counters["ns_per_track"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * tracks, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Lib3dsTracks)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
