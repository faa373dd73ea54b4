// One frame of the default 3D scene at 800 x 600, headless, for n = 2, 5 and 10 boxes per side
// of the grid ((2n + 1)^3 boxes), through each of the engine's drawing paths for models:
// "immediate", the boxes as built (independent triangles in immediate mode); "arrays", the
// boxes converted to indexed meshes (ztConvertWorld to kind 100) drawn from client vertex
// arrays (the controller's buffer-object flag cleared); "buffers", the same meshes drawn from
// buffer objects. Beside them, plain OpenGL programs on the same converted boxes (see "The
// plain OpenGL programs" below). Every frame ends with glFinish. Reported: milliseconds per
// frame and the allocations the library makes per frame (goal: none). The paths run one
// after another on one scene per grid size, since the conversion is made once, after the
// immediate frames; the plain programs run after the engine's mesh paths of their grid size.
//
//   cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DORVEX_BUILD_BENCH=ON
//   cmake --build build-bench --target bench_frame_paths
//   build-bench/bench/bench_frame_paths --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include "bench_support.h"
#include "core/core.h"
#include "tools/orvex-render/scene_view.h"
#include "view/view.h"

#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <GL/glext.h>

#include <cstdio>
#include <vector>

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
struct Setup : orvex::bench::OffscreenEngine {
  int grid = -1;         // the grid size of the engine's scene, -1 before the first
  bool converted = false;  // the scene's boxes are meshes
};
Setup g_setup;

void ReleasePlain();

// Makes a fresh engine instance holding the default scene of grid size n, framed whole.
bool BuildGrid(int n) {
  ReleasePlain();
  if (!g_setup.NewEngine(kWidth, kHeight)) return false;
  ztDefaultSceneResD made{};
  if (ztCreateDefaultScene3D(g_setup.engine, n, kSpacing, 0, &made) != ZT_OK) return false;
  orvex_render::FrameWorld(made.world, made.camera, static_cast<float>(kWidth) / kHeight);
  g_setup.grid = n;
  g_setup.converted = false;
  g_setup.context->GetCurrentControler()->caps.arbVertexBufferObject = 1;
  return true;
}

// ---- The plain OpenGL programs ------------------------------------------------------------
// What a user would write instead, on the converted boxes' own arrays: per box a matrix push
// and placement and one glDrawElements from client arrays ("plain arrays") or from one box's
// buffer objects bound again for every box ("plain buffers"), or every box placed into one
// buffer object drawn with one call ("plain floor"). One light, the colour as material.

enum Plain { kPlainArrays = 3, kPlainBuffers = 4, kPlainFloor = 5 };
const char* const kPlainNames[] = {"plain arrays", "plain buffers", "plain floor"};

// The boxes as the plain programs draw them.
struct PlainScene {
  const ztTrianglesD* box = nullptr;  // the first box's mesh (every box is the same)
  std::vector<ztVector3D> places;      // per box its translation
  double projection[16];
  double lookAt[16];
  GLuint boxBuffers[3] = {0, 0, 0};    // one box: vertices, normals, indices
  GLuint floorBuffers[3] = {0, 0, 0};  // every box placed: vertices, normals, indices
  GLsizei floorIndices = 0;
};
PlainScene g_plain;

// Takes the converted boxes, the camera's matrices, and fills the buffer objects once.
bool PreparePlain() {
  g_plain = PlainScene{};
  const ztWorldD* world = g_setup.engine->world;
  const ztCameraD* camera = world->cameras.active;
  const ztViewPortD* vp = g_setup.engine->viewports.first;
  if (camera == nullptr || vp == nullptr) return false;
  orvex::PerspectiveMatrix(camera->fieldOfView, static_cast<double>(vp->width) / vp->height, camera->nearDistance,
                           camera->farDistance, g_plain.projection);
  orvex::LookAtMatrix(camera->eye, camera->target, camera->up, g_plain.lookAt);
  const ztObjectNodeD* object = world->scenes.first->objects.first;
  std::vector<float> vertices, normals;
  std::vector<unsigned> indices;
  for (const ztModelNodeD* m = object->models.first; m != nullptr; m = m->next) {
    if (m->modelKind != static_cast<int>(kMeshKind) || m->body.transform == nullptr) continue;
    const ztTrianglesD* mesh = static_cast<const ztTrianglesD*>(m->content);
    if (g_plain.box == nullptr) g_plain.box = mesh;
    const ztVector3D t = m->body.transform->translation;
    g_plain.places.push_back(t);
    const unsigned base = static_cast<unsigned>(vertices.size() / 3);
    for (int v = 0; v < mesh->vertexCount; ++v) {
      vertices.insert(vertices.end(), {mesh->vertices[v].x + t.x, mesh->vertices[v].y + t.y, mesh->vertices[v].z + t.z});
      normals.insert(normals.end(), {mesh->vertexNormals[v].x, mesh->vertexNormals[v].y, mesh->vertexNormals[v].z});
    }
    for (int i = 0; i < 3 * mesh->faceCount; ++i) indices.push_back(base + mesh->faces[i]);
  }
  if (g_plain.box == nullptr || g_plain.box->vertexNormals == nullptr) return false;
  const ztExtensionProcsD& gl = g_setup.context->GetCurrentControler()->extensionProcs;
  const ztTrianglesD* box = g_plain.box;
  gl.glGenBuffersARB(3, g_plain.boxBuffers);
  gl.glBindBufferARB(GL_ARRAY_BUFFER_ARB, g_plain.boxBuffers[0]);
  gl.glBufferDataARB(GL_ARRAY_BUFFER_ARB, 12 * box->vertexCount, box->vertices, GL_STATIC_DRAW_ARB);
  gl.glBindBufferARB(GL_ARRAY_BUFFER_ARB, g_plain.boxBuffers[1]);
  gl.glBufferDataARB(GL_ARRAY_BUFFER_ARB, 12 * box->vertexCount, box->vertexNormals, GL_STATIC_DRAW_ARB);
  gl.glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, g_plain.boxBuffers[2]);
  gl.glBufferDataARB(GL_ELEMENT_ARRAY_BUFFER_ARB, 12 * box->faceCount, box->faces, GL_STATIC_DRAW_ARB);
  gl.glGenBuffersARB(3, g_plain.floorBuffers);
  gl.glBindBufferARB(GL_ARRAY_BUFFER_ARB, g_plain.floorBuffers[0]);
  gl.glBufferDataARB(GL_ARRAY_BUFFER_ARB, 4 * vertices.size(), vertices.data(), GL_STATIC_DRAW_ARB);
  gl.glBindBufferARB(GL_ARRAY_BUFFER_ARB, g_plain.floorBuffers[1]);
  gl.glBufferDataARB(GL_ARRAY_BUFFER_ARB, 4 * normals.size(), normals.data(), GL_STATIC_DRAW_ARB);
  gl.glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, g_plain.floorBuffers[2]);
  gl.glBufferDataARB(GL_ELEMENT_ARRAY_BUFFER_ARB, 4 * indices.size(), indices.data(), GL_STATIC_DRAW_ARB);
  g_plain.floorIndices = static_cast<GLsizei>(indices.size());
  gl.glBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
  gl.glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, 0);
  return true;
}

// Releases the plain programs' buffer objects.
void ReleasePlain() {
  if (g_plain.box == nullptr) return;
  const ztExtensionProcsD& gl = g_setup.context->GetCurrentControler()->extensionProcs;
  gl.glDeleteBuffersARB(3, g_plain.boxBuffers);
  gl.glDeleteBuffersARB(3, g_plain.floorBuffers);
  g_plain.box = nullptr;
}

// Points the vertex and normal arrays at client memory (bound 0) or at two buffer objects.
void PointArrays(const ztExtensionProcsD& gl, const GLuint* buffers, const void* vertices, const void* normals) {
  gl.glBindBufferARB(GL_ARRAY_BUFFER_ARB, buffers != nullptr ? buffers[0] : 0);
  glVertexPointer(3, GL_FLOAT, 0, buffers != nullptr ? nullptr : vertices);
  gl.glBindBufferARB(GL_ARRAY_BUFFER_ARB, buffers != nullptr ? buffers[1] : 0);
  glNormalPointer(GL_FLOAT, 0, buffers != nullptr ? nullptr : normals);
  gl.glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, buffers != nullptr ? buffers[2] : 0);
}

// One frame of a plain program.
void PlainFrame(Plain plain) {
  const ztExtensionProcsD& gl = g_setup.context->GetCurrentControler()->extensionProcs;
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glViewport(0, 0, kWidth, kHeight);
  glMatrixMode(GL_PROJECTION);
  glLoadMatrixd(g_plain.projection);
  glMatrixMode(GL_MODELVIEW);
  glLoadMatrixd(g_plain.lookAt);
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_CULL_FACE);
  glEnable(GL_LIGHTING);
  glEnable(GL_LIGHT0);
  glEnable(GL_COLOR_MATERIAL);
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_NORMAL_ARRAY);
  const ztTrianglesD* box = g_plain.box;
  if (plain == kPlainFloor) {
    PointArrays(gl, g_plain.floorBuffers, nullptr, nullptr);
    glDrawElements(GL_TRIANGLES, g_plain.floorIndices, GL_UNSIGNED_INT, nullptr);
  } else {
    for (const ztVector3D& t : g_plain.places) {
      glPushMatrix();
      glTranslatef(t.x, t.y, t.z);
      if (plain == kPlainBuffers) {
        PointArrays(gl, g_plain.boxBuffers, nullptr, nullptr);
        glDrawElements(GL_TRIANGLES, 3 * box->faceCount, GL_UNSIGNED_INT, nullptr);
      } else {
        PointArrays(gl, nullptr, box->vertices, box->vertexNormals);
        glDrawElements(GL_TRIANGLES, 3 * box->faceCount, GL_UNSIGNED_INT, box->faces);
      }
      glPopMatrix();
    }
  }
  gl.glBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
  gl.glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, 0);
  glDisableClientState(GL_NORMAL_ARRAY);
  glDisableClientState(GL_VERTEX_ARRAY);
  glDisable(GL_COLOR_MATERIAL);
  glDisable(GL_LIGHT0);
  glDisable(GL_LIGHTING);
  glFinish();
}

// Frames of one plain program for one grid size, on the scene the engine's paths converted.
void BM_PlainFrame(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const Plain plain = static_cast<Plain>(state.range(1));
  if (g_setup.grid != n || !g_setup.converted || g_plain.box == nullptr) {
    state.SkipWithError("the mesh paths of this grid size did not run first");
    return;
  }
  for (int i = 0; i < kWarmUpFrames; ++i) PlainFrame(plain);
  for (auto _ : state) PlainFrame(plain);
  state.counters["boxes"] = static_cast<double>(g_plain.places.size());
  state.SetLabel(kPlainNames[plain - kPlainArrays]);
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
    if (!PreparePlain()) {
      state.SkipWithError("the boxes did not become meshes");
      return;
    }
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
  return g_setup.OpenContext(kWidth, kHeight);
}

// Releases the engine instance, the context and the window.
void CloseSetup() {
  if (g_setup.context != nullptr) ReleasePlain();
  g_setup.Close();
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
    for (int plain : {kPlainArrays, kPlainBuffers, kPlainFloor}) {
      benchmark::RegisterBenchmark("BM_PlainFrame", BM_PlainFrame)
          ->Args({n, plain})
          ->Unit(benchmark::kMillisecond)
          ->UseRealTime();
    }
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  CloseSetup();
  return 0;
}
