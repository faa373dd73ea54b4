// Bezier patch models, headless. Two parts:
//
// Tessellation: the sphere of eight bicubic patches (tools/common/patch_scene.h) tessellated
// by the conversion's step (orvex::TessellatePatchMesh) at step counts that give about 10^3,
// 10^4, 10^5 and 10^6 triangles; reported per output triangle (goal: flat, the work is
// linear). Beside it the plain program a user would write instead: every patch evaluated on
// its own (m + 1)^2 grid into a vertex and an index vector, seams made twice.
//
// Drawing: one 800 x 600 frame of the patch demonstration scene through ztRender, by the
// evaluators ("evaluator"), as the independent-triangle form ("triangles") and as the mesh
// form from buffer objects ("mesh"); beside them plain OpenGL programs drawing the same
// picture with the engine camera's matrices: glMap2f / glEvalMesh2 per patch ("plain
// evaluator") and the tessellated mesh from buffer objects in one glDrawElements ("plain
// mesh"). Every frame ends with glFinish.
//
//   cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DORVEX_BUILD_BENCH=ON
//   cmake --build build-bench --target bench_patches
//   build-bench/bench/bench_patches --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include "bench_support.h"
#include "geometry/geometry.h"
#include "tools/common/patch_scene.h"
#include "view/view.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

using orvex_tools::BezierNet;

constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr int kWarmUpFrames = 3;
// Cells per edge: 8 patches x 2 m^2 triangles = about 10^3, 10^4, 10^5 and 10^6.
constexpr int kCells[] = {8, 25, 79, 250};

// ---- Tessellation ---------------------------------------------------------------------------

// The engine's tessellation of the sphere's patch mesh at m cells per edge.
void BM_Tessellate(benchmark::State& state) {
  const int m = static_cast<int>(state.range(0));
  ztPatchMeshD* mesh = orvex_tools::NewPatchMesh(orvex_tools::SphereNets(1.0f), m - 1);
  long long faces = 0;
  for (auto _ : state) {
    ztTrianglesIndepD* r = orvex::TessellatePatchMesh(mesh);
    faces = r->faceCount;
    benchmark::DoNotOptimize(r->vertices);
    ztDelete(ZT_TYPE_TRIANGLES_INDEP, r);
  }
  orvex::DestroyPatchMesh(mesh);
  state.counters["triangles"] = static_cast<double>(faces);
  state.counters["ns_per_triangle"] = benchmark::Counter(static_cast<double>(faces) * 1e-9,
                                                         benchmark::Counter::kIsIterationInvariantRate |
                                                             benchmark::Counter::kInvert);
}

// The plain program: each patch's (m + 1)^2 grid points by the Bernstein sums, two triangles
// per cell, into standard vectors.
void PlainTessellate(const std::vector<BezierNet>& nets, int m, std::vector<ztVector3D>* vertices,
                     std::vector<unsigned>* faces) {
  vertices->clear();
  faces->clear();
  std::vector<double> w(4 * (m + 1));
  for (int k = 0; k <= m; ++k) {
    const double t = static_cast<double>(k) / m, s = 1.0 - t;
    w[4 * k] = s * s * s;
    w[4 * k + 1] = 3 * t * s * s;
    w[4 * k + 2] = 3 * t * t * s;
    w[4 * k + 3] = t * t * t;
  }
  for (const BezierNet& net : nets) {
    const unsigned base = static_cast<unsigned>(vertices->size());
    for (int r = 0; r <= m; ++r) {
      for (int c = 0; c <= m; ++c) {
        double x = 0, y = 0, z = 0;
        for (int a = 0; a < 4; ++a) {
          for (int b = 0; b < 4; ++b) {
            const double f = w[4 * r + a] * w[4 * c + b];
            const ztVector3D& p = net.points[4 * a + b];
            x += f * p.x;
            y += f * p.y;
            z += f * p.z;
          }
        }
        vertices->push_back(ztVector3D{static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)});
      }
    }
    const unsigned side = static_cast<unsigned>(m + 1);
    for (unsigned r = 0; r < static_cast<unsigned>(m); ++r) {
      for (unsigned c = 0; c < static_cast<unsigned>(m); ++c) {
        const unsigned g = base + r * side + c;
        faces->insert(faces->end(), {g, g + 1, g + side + 1, g, g + side + 1, g + side});
      }
    }
  }
}

void BM_PlainTessellate(benchmark::State& state) {
  const int m = static_cast<int>(state.range(0));
  const std::vector<BezierNet> nets = orvex_tools::SphereNets(1.0f);
  std::vector<ztVector3D> vertices;
  std::vector<unsigned> faces;
  for (auto _ : state) {
    PlainTessellate(nets, m, &vertices, &faces);
    benchmark::DoNotOptimize(vertices.data());
  }
  const double triangles = static_cast<double>(faces.size() / 3);
  state.counters["triangles"] = triangles;
  state.counters["ns_per_triangle"] = benchmark::Counter(
      triangles * 1e-9, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// ---- Drawing --------------------------------------------------------------------------------

enum Path { kEvaluator = 0, kTriangles = 1, kMesh = 2, kPlainEvaluator = 3, kPlainMesh = 4 };
const char* const kPathNames[] = {"evaluator", "triangles", "mesh", "plain evaluator", "plain mesh"};

orvex::bench::OffscreenEngine g_setup;
bool g_opened = false;

// What the plain programs draw with: the camera's matrices, the nets and the tessellated mesh
// in buffer objects.
struct Plain {
  double projection[16];
  double lookAt[16];
  std::vector<BezierNet> nets;
  GLuint buffers[3] = {0, 0, 0};  // vertices, normals, indices
  GLsizei indices = 0;
};
Plain g_plain;

// A fresh engine instance holding the demonstration scene drawn as path says (the plain
// programs take the mesh's scene for its camera and mesh).
bool BuildScene(Path path) {
  if (!g_opened) {
    if (!g_setup.OpenContext(kWidth, kHeight)) return false;
    g_opened = true;
  }
  if (!g_setup.NewEngine(kWidth, kHeight)) return false;
  const orvex_tools::PatchMode mode = path == kEvaluator ? orvex_tools::PatchMode::kEvaluator
                                      : path == kTriangles ? orvex_tools::PatchMode::kTriangles
                                                           : orvex_tools::PatchMode::kMesh;
  std::string error;
  return orvex_tools::BuildPatchScene(g_setup.engine, mode, &error) == ZT_OK;
}

// Takes the camera's matrices and the mesh form's arrays (after one engine frame has placed
// the camera), and fills the plain mesh's buffer objects.
bool PreparePlain() {
  const ztWorldD* world = g_setup.engine->world;
  const ztCameraD* camera = world->cameras.active;
  const ztViewPortD* vp = g_setup.engine->viewports.first;
  const ztModelNodeD* model = world->scenes.first->objects.first->models.first;
  const ztTrianglesD* mesh = static_cast<const ztPatchModelD*>(model->content)->meshForm;
  if (camera == nullptr || vp == nullptr || mesh == nullptr || mesh->vertexNormals == nullptr) return false;
  orvex::PerspectiveMatrix(camera->fieldOfView, static_cast<double>(vp->width) / vp->height, camera->nearDistance,
                           camera->farDistance, g_plain.projection);
  orvex::LookAtMatrix(camera->eye, camera->target, camera->up, g_plain.lookAt);
  g_plain.nets = orvex_tools::SphereNets(orvex_tools::kPatchSceneRadius);
  const ztExtensionProcsD& gl = g_setup.context->GetCurrentControler()->extensionProcs;
  gl.glGenBuffersARB(3, g_plain.buffers);
  gl.glBindBufferARB(GL_ARRAY_BUFFER_ARB, g_plain.buffers[0]);
  gl.glBufferDataARB(GL_ARRAY_BUFFER_ARB, 12 * mesh->vertexCount, mesh->vertices, GL_STATIC_DRAW_ARB);
  gl.glBindBufferARB(GL_ARRAY_BUFFER_ARB, g_plain.buffers[1]);
  gl.glBufferDataARB(GL_ARRAY_BUFFER_ARB, 12 * mesh->vertexCount, mesh->vertexNormals, GL_STATIC_DRAW_ARB);
  gl.glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, g_plain.buffers[2]);
  gl.glBufferDataARB(GL_ELEMENT_ARRAY_BUFFER_ARB, 12 * mesh->faceCount, mesh->faces, GL_STATIC_DRAW_ARB);
  g_plain.indices = 3 * mesh->faceCount;
  gl.glBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
  gl.glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, 0);
  return true;
}

// One frame of a plain program: one light, the colour as material, the camera's matrices.
void PlainFrame(Path path) {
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
  glEnable(GL_NORMALIZE);
  if (path == kPlainEvaluator) {
    glEnable(GL_MAP2_VERTEX_3);
    glEnable(GL_MAP2_NORMAL);
    glFrontFace(GL_CW);
    for (const BezierNet& net : g_plain.nets) {
      glMap2f(GL_MAP2_VERTEX_3, 0, 1, 3, 4, 0, 1, 12, 4, &net.points[0].x);
      glMap2f(GL_MAP2_NORMAL, 0, 1, 3, 4, 0, 1, 12, 4, &net.normals[0].x);
      glMapGrid2f(orvex_tools::kPatchSceneGrid, 0, 1, orvex_tools::kPatchSceneGrid, 0, 1);
      glEvalMesh2(GL_FILL, 0, orvex_tools::kPatchSceneGrid, 0, orvex_tools::kPatchSceneGrid);
    }
    glFrontFace(GL_CCW);
    glDisable(GL_MAP2_NORMAL);
    glDisable(GL_MAP2_VERTEX_3);
  } else {
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    gl.glBindBufferARB(GL_ARRAY_BUFFER_ARB, g_plain.buffers[0]);
    glVertexPointer(3, GL_FLOAT, 0, nullptr);
    gl.glBindBufferARB(GL_ARRAY_BUFFER_ARB, g_plain.buffers[1]);
    glNormalPointer(GL_FLOAT, 0, nullptr);
    gl.glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, g_plain.buffers[2]);
    glDrawElements(GL_TRIANGLES, g_plain.indices, GL_UNSIGNED_INT, nullptr);
    gl.glBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
    gl.glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, 0);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
  }
  glDisable(GL_NORMALIZE);
  glDisable(GL_LIGHT0);
  glDisable(GL_LIGHTING);
  glFinish();
}

// Frames of one path: the engine's through ztRender, the plain programs on the mesh scene.
void BM_Frame(benchmark::State& state) {
  const Path path = static_cast<Path>(state.range(0));
  const bool plain = path >= kPlainEvaluator;
  if (!BuildScene(plain ? kMesh : path)) {
    state.SkipWithError("cannot build the patch scene on an offscreen context");
    return;
  }
  ztRender(g_setup.engine, 0u);
  if (plain && !PreparePlain()) {
    state.SkipWithError("the mesh scene has no mesh form to draw plainly");
    return;
  }
  const auto frame = [&] {
    if (plain) {
      PlainFrame(path);
    } else {
      ztRender(g_setup.engine, 0u);
      glFinish();
    }
  };
  for (int i = 0; i < kWarmUpFrames; ++i) frame();
  const long before = orvex::TotalAllocationCount();
  for (auto _ : state) frame();
  state.counters["allocations_per_frame"] =
      benchmark::Counter(static_cast<double>(orvex::TotalAllocationCount() - before), benchmark::Counter::kAvgIterations);
  state.SetLabel(kPathNames[path]);
  if (plain) g_setup.context->GetCurrentControler()->extensionProcs.glDeleteBuffersARB(3, g_plain.buffers);
}

}  // namespace

BENCHMARK(BM_Tessellate)->ArgName("cells")->Arg(kCells[0])->Arg(kCells[1])->Arg(kCells[2])->Arg(kCells[3])
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainTessellate)->ArgName("cells")->Arg(kCells[0])->Arg(kCells[1])->Arg(kCells[2])->Arg(kCells[3])
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Frame)->ArgName("path")->DenseRange(kEvaluator, kPlainMesh)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
