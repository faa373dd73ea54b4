// Particle systems: the step alone at 1,000, 10,000 and 100,000 particles (time per particle
// per step, which stays flat when stepping is linear in the count), against the plain loop a
// host would write for the same motion over its own arrays; and a step plus a draw of 100,000
// camera-facing quads at 800 x 600 headless, against the plain immediate-mode program that
// draws the same quads in the same colours. Every run reports the library allocations made
// during the measured steps and draws (the goal is none).
//
//   cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DORVEX_BUILD_BENCH=ON
//   cmake --build build-bench --target bench_particles
//   build-bench/bench/bench_particles --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include "bench_support.h"
#include "core/core.h"
#include "effects/effects.h"
#include "effects/particle_step.h"

#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr float kStep = 0.04f;        // 25 steps a second
constexpr int kDrawnParticles = 100000;
constexpr int kWarmUpSteps = 60;      // long enough for continuous emission to fill most slots
constexpr float kQuadHalf = 0.004f;   // half a quad side in the plain program (the size keys' 0.008)

// A running system of n particles: continuous emission over one lifetime, sphere emitter,
// gravity, damping, and quads sized to be seen in normalised device coordinates.
ztParticleSystemD* NewRunningSystem(int n) {
  ztParticleSystemD* s = static_cast<ztParticleSystemD*>(ztNew(ZT_TYPE_PARTICLE_SYSTEM));
  ztParticleParamsD p;
  ztInitParticleParams(&p);
  p.drawFlags = ZT_PARTICLE_DRAW_QUADS;
  p.capacity = p.activeCount = n;
  p.extent = {0.5f, 0.5f, 0.5f};
  p.speed = 0.2f;
  p.gravity = {0.0f, -0.001f, 0.0f};
  p.damping = 0.99f;
  p.lifetime = 2.0f;
  p.period = 2.0f;
  ztSetCustomParticle(s, &p);
  for (int k = 0; k < s->sizeKeyCount; ++k) s->sizeKeys[k] = {2 * kQuadHalf, 2 * kQuadHalf, 2 * kQuadHalf};
  s->colorKeys[0] = {1.0f, 0.8f, 0.2f, 1.0f};
  s->colorKeys[1] = {0.2f, 0.1f, 0.0f, 1.0f};
  orvex::SeedRandom(1);
  for (int i = 0; i < kWarmUpSteps; ++i) orvex::StepParticleSystem(s, kStep);
  return s;
}

// Reports the time per particle per step and the allocations made while measuring.
void Report(benchmark::State& state, int n, long allocations) {
  // Inverted rate: elapsed seconds per unit, the unit being a billionth of the particle steps.
  const double particleSteps = static_cast<double>(state.iterations()) * n;
  state.counters["ns_per_particle"] =
      benchmark::Counter(particleSteps / 1e9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["allocations"] = static_cast<double>(allocations);
}

// ---- Stepping -----------------------------------------------------------------------------

void BM_LibraryStep(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  ztParticleSystemD* s = NewRunningSystem(n);
  const long before = orvex::TotalAllocationCount();
  for (auto _ : state) {
    orvex::StepParticleSystem(s, kStep);
    benchmark::ClobberMemory();
  }
  Report(state, n, orvex::TotalAllocationCount() - before);
  ztDelete(ZT_TYPE_PARTICLE_SYSTEM, s);
}
BENCHMARK(BM_LibraryStep)->Arg(1000)->Arg(10000)->Arg(100000);

// What a host writes instead: its own arrays, the same ageing, motion, damping and gravity,
// and a birth on a unit sphere for each particle whose life ended.
struct PlainParticles {
  std::vector<float> position, velocity, life;
};

void PlainStep(PlainParticles* p, int n, float dt) {
  for (int i = 0; i < n; ++i) {
    float* x = &p->position[3 * i];
    float* v = &p->velocity[3 * i];
    p->life[i] -= dt;
    if (p->life[i] <= 0.0f) {
      const float a = _zt_Rand() - 0.5f, b = _zt_Rand() - 0.5f, c = _zt_Rand() - 0.5f;
      const float l = std::sqrt(a * a + b * b + c * c) + 1e-6f;
      x[0] = 0.5f * a / l, x[1] = 0.5f * b / l, x[2] = 0.5f * c / l;
      v[0] = 0.2f * a / l, v[1] = 0.2f * b / l, v[2] = 0.2f * c / l;
      p->life[i] = 2.0f;
    }
    for (int k = 0; k < 3; ++k) {
      x[k] += dt * v[k];
      v[k] *= 0.99f;
    }
    v[1] -= 0.001f;
  }
}

// Lives spread over one lifetime, then the same warm-up as the library's system, so that
// every particle has been born on the sphere before the measurement.
void StartPlain(PlainParticles* p, int n) {
  for (int i = 0; i < n; ++i) p->life[i] = 2.0f * static_cast<float>(i) / static_cast<float>(n);
  for (int i = 0; i < kWarmUpSteps; ++i) PlainStep(p, n, kStep);
}

void BM_PlainStep(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  PlainParticles p{std::vector<float>(3 * n), std::vector<float>(3 * n), std::vector<float>(n)};
  StartPlain(&p, n);
  for (auto _ : state) {
    PlainStep(&p, n, kStep);
    benchmark::ClobberMemory();
  }
  Report(state, n, 0);
}
BENCHMARK(BM_PlainStep)->Arg(1000)->Arg(10000)->Arg(100000);

// ---- Stepping and drawing -------------------------------------------------------------------

orvex::bench::OffscreenEngine g_gl;
bool g_glOpen = false;

// The offscreen context, opened once, with unlit colours and the identity projection.
bool OpenGL() {
  if (!g_glOpen) {
    g_glOpen = g_gl.OpenContext(kWidth, kHeight) && g_gl.NewEngine(kWidth, kHeight);
    if (g_glOpen) {
      ztSetZentraShading(ZT_SHADING_UNLIT);
      glViewport(0, 0, kWidth, kHeight);
      glMatrixMode(GL_PROJECTION);
      glLoadIdentity();
      glMatrixMode(GL_MODELVIEW);
      glLoadIdentity();
    }
  }
  return g_glOpen;
}

void BM_LibraryStepAndDraw(benchmark::State& state) {
  if (!OpenGL()) {
    state.SkipWithError("no offscreen context");
    return;
  }
  ztModelNodeD* model = static_cast<ztModelNodeD*>(ztCreateNode(ZT_TYPE_MODEL_NODE));
  model->body.material = static_cast<ztMaterialD*>(ztCreateNode(ZT_TYPE_MATERIAL));
  ztAddOsr(&model->body.material->passes, static_cast<ztOsrD*>(ztNew(ZT_TYPE_OSR)));
  ztParticleSystemD* s = ztAddParticleToModel(model, NewRunningSystem(kDrawnParticles));
  const long before = orvex::TotalAllocationCount();
  for (auto _ : state) {
    orvex::StepParticleSystem(s, kStep);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    orvex::ParticleRender(model, ZT_RENDER_OPAQUE_PASS);
    glFinish();
  }
  Report(state, kDrawnParticles, orvex::TotalAllocationCount() - before);
}
BENCHMARK(BM_LibraryStepAndDraw)->Unit(benchmark::kMillisecond);

// The plain program: the same step loop, then every living particle as a quad with its colour
// blended along its life, in immediate mode; with range 1 each corner also carries the texture
// coordinates the engine's quads carry (for a textured material), without them the least a
// host sends for this untextured picture.
void BM_PlainStepAndDraw(benchmark::State& state) {
  const bool texCoords = state.range(0) != 0;
  if (!OpenGL()) {
    state.SkipWithError("no offscreen context");
    return;
  }
  const int n = kDrawnParticles;
  PlainParticles p{std::vector<float>(3 * n), std::vector<float>(3 * n), std::vector<float>(n)};
  StartPlain(&p, n);
  for (auto _ : state) {
    PlainStep(&p, n, kStep);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glBegin(GL_QUADS);
      for (int i = 0; i < n; ++i) {
        if (p.life[i] <= 0.0f) continue;
        const float f = 1.0f - p.life[i] / 2.0f;
        glColor4f(1.0f - 0.8f * f, 0.8f - 0.7f * f, 0.2f - 0.2f * f, 1.0f);
        const float* x = &p.position[3 * i];
        if (texCoords) glTexCoord2f(0.0f, 0.0f);
        glVertex3f(x[0] - kQuadHalf, x[1] - kQuadHalf, x[2]);
        if (texCoords) glTexCoord2f(1.0f, 0.0f);
        glVertex3f(x[0] + kQuadHalf, x[1] - kQuadHalf, x[2]);
        if (texCoords) glTexCoord2f(1.0f, 1.0f);
        glVertex3f(x[0] + kQuadHalf, x[1] + kQuadHalf, x[2]);
        if (texCoords) glTexCoord2f(0.0f, 1.0f);
        glVertex3f(x[0] - kQuadHalf, x[1] + kQuadHalf, x[2]);
      }
    glEnd();
    glFinish();
  }
  Report(state, n, 0);
}
BENCHMARK(BM_PlainStepAndDraw)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
