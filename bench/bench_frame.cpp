// One frame of the default 3D scene at n = 5 (11 x 11 x 11 = 1331 boxes; --grid=N for
// (2N + 1)^3) at 800 x 600, headless, drawn by the engine (ztRender) and, side by side in the
// same run, by four plain OpenGL programs written here that draw the same triangles in
// immediate mode: "replay" makes the engine's own GL calls (per pass the view, the two lights
// with all their parameters and the matrix-stack query, the pass's material colours, blend
// function, texture unit and two-sided lighting before its first box and their undo after
// its last, and each box of the pass pushed, translated, drawn as 12 triangles with their
// corner normals and popped), so it shows what the engine's calls cost in GL; "minimal" is
// what a user would write for the same picture (light colours set once, one material per
// pass, each box only translated and drawn), so it shows the engine's whole overhead: what
// the replay leaves out against it is the engine's own work on the CPU, mostly reading each
// box's own face records where both programs read one shared 8-corner array; "minimal, own
// data" is the minimal program drawing every box from its own copy of its corners and corner
// normals, allocated box by box as a program holding separate models keeps them (the
// engine's boxes are separate models, each with its own records), so it shows what reading
// each model's own data costs a plain program; "minimal, engine records" is the minimal
// program drawing every box straight from the engine's own face records (the library's
// independent-triangle layout, 132 bytes a face), so it shows what that layout costs
// whoever draws from it. All finish every
// frame with glFinish. Reported: milliseconds per frame, the engine's ratios to both (goal:
// at most 1.10 to the minimal program), the allocations the library makes per frame (goal:
// none) and how many pixels each program's picture differs from the engine's.
//
// Three views: "framed", the whole grid in view as orvex-render shows it, "scene camera",
// the camera where ztCreateDefaultScene3D puts it (inside the grid, the screen filled with
// near faces), and "inside", from the grid's centre along +x, most boxes outside the view.
// BM_CullingFrames times, on the two views from inside, the engine's frame without and with
// ZT_RENDER_VIEW_CULL and the minimal program's, with the faces the culled frame drew and the
// pixels its picture differs from the unculled one.
//
//   cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DORVEX_BUILD_BENCH=ON
//   cmake --build build-bench --target bench_frame
//   build-bench/bench/bench_frame --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include "bench_support.h"
#include "core/core.h"
#include "tools/orvex-render/scene_view.h"
#include "view/view.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// ---- The scene ----------------------------------------------------------------------------

constexpr int kWidth = 800;
constexpr int kHeight = 600;
int g_grid = 5;                      // --grid=N: 2N + 1 boxes per axis (11 by default)
constexpr float kSpacing = 1.0f;     // box centres one box side apart
constexpr int kWarmUpFrames = 3;
constexpr int kPixelTolerance = 2;   // per channel, when comparing the two pictures
constexpr double kRatioGoal = 1.10;

enum View { kFramed = 0, kSceneCamera = 1, kInside = 2 };
const char* const kViewNames[] = {"framed", "scene camera", "inside"};

// Everything both programs draw with, made once.
struct Setup : orvex::bench::OffscreenEngine {
  ztDefaultSceneResD scene{};
};
Setup g_setup;

// Puts the scene's camera where the view asks.
void PlaceCamera(View view) {
  ztWorldD* world = g_setup.scene.world;
  ztCameraD* camera = g_setup.scene.camera;
  if (view == kFramed) {
    orvex_render::FrameWorld(world, camera, static_cast<float>(kWidth) / kHeight);
  } else if (view == kInside) {
    // From the grid's centre along +x: most boxes lie behind or beside the view.
    ztComputeBoundingWorld(world, ZT_BOUNDING_ALL);
    camera->navigationMode = ZT_NAV_FIXED;
    camera->eye = ztVector3D{0.0f, 2.0f, 3.0f};
    camera->target = ztVector3D{100.0f, 2.0f, 3.0f};
    camera->up = ztVector3D{0.0f, 1.0f, 0.0f};
  } else {
    ztComputeBoundingWorld(world, ZT_BOUNDING_ALL);
    ztPlaceCameraFromBCube(camera, &world->bounds);
  }
}

// One engine frame.
void EngineFrame() {
  ztRender(g_setup.engine, 0);
  glFinish();
}

// One engine frame with view culling.
void CulledEngineFrame() {
  ztRender(g_setup.engine, ZT_RENDER_VIEW_CULL);
  glFinish();
}

// ---- The plain OpenGL program -------------------------------------------------------------

constexpr float kA = 0.57735026f;  // 1/sqrt(3): the box's corner normals
const float kBoxCorners[8][3] = {{0.5f, 0.5f, 0.5f},   {-0.5f, 0.5f, 0.5f},   {-0.5f, -0.5f, 0.5f},
                                 {0.5f, -0.5f, 0.5f},  {0.5f, 0.5f, -0.5f},   {-0.5f, 0.5f, -0.5f},
                                 {-0.5f, -0.5f, -0.5f}, {0.5f, -0.5f, -0.5f}};
const int kBoxFaces[12][3] = {{0, 1, 3}, {1, 2, 3}, {0, 3, 7}, {0, 7, 4}, {4, 7, 5}, {5, 7, 6},
                              {1, 5, 6}, {1, 6, 2}, {0, 4, 5}, {0, 5, 1}, {3, 6, 7}, {3, 2, 6}};
constexpr float kBoxSide = 10.0f;

// A light as the program sends it.
struct PlainLight {
  float position[4];
  float ambient[4];
  float diffuse[4];
  float specular[4];
};

// A material colour block as the program sends it.
struct PlainMaterial {
  float diffuse[4];
  float specular[4];
  float emission[4];
  float shininess;
  bool additive;  // blended with (GL_ONE, GL_ONE), drawn two-sided in the blended pass
};

// One box as a plain program holding separate models keeps it: its corners, and per triangle
// the corner indices and corner normals.
struct OwnBox {
  struct Face {
    int corners[3];
    float normals[9];
  };
  float corners[24];
  Face faces[12];
};

// The baseline's own copy of the scene: box positions, corner data, lights, materials, view.
struct Plain {
  std::vector<float> boxVertices;   // 8 corners x 3, the box of side 10
  std::vector<float> boxNormals;    // 8 corner normals x 3
  std::vector<float> translations;  // per box x, y, z, x outermost, z innermost
  std::vector<std::unique_ptr<OwnBox>> ownBoxes;  // per box its own data, allocated one by one
  std::vector<const ztTrianglesIndepD*> records;  // per box the engine's record, in box order
  PlainLight lights[2];
  PlainMaterial materials[2];       // blue for even boxes, white for odd ones
  double projection[16];
  double lookAt[16];
  float target[3];
  int viewportWidth = 0;
  int viewportHeight = 0;
};
Plain g_plain;

// Fills the baseline's scene: the same boxes, lights and colours the default scene holds.
void BuildPlainScene() {
  Plain& p = g_plain;
  for (int i = 0; i < 8; ++i) {
    for (int k = 0; k < 3; ++k) {
      p.boxVertices.push_back(kBoxCorners[i][k] * kBoxSide);
      p.boxNormals.push_back(kBoxCorners[i][k] > 0.0f ? kA : -kA);
    }
  }
  const float lo = -g_grid * 10.0f;
  const float hi = g_grid * 10.0f;
  const float step = kSpacing * 10.0f;
  for (float x = lo; x <= hi; x += step) {
    for (float y = lo; y <= hi; y += step) {
      for (float z = lo; z <= hi; z += step) p.translations.insert(p.translations.end(), {x, y, z});
    }
  }
  for (size_t b = 0; b < p.translations.size() / 3; ++b) {
    auto box = std::make_unique<OwnBox>();
    std::copy(p.boxVertices.begin(), p.boxVertices.end(), box->corners);
    for (int f = 0; f < 12; ++f) {
      for (int c = 0; c < 3; ++c) {
        const int corner = kBoxFaces[f][c];
        box->faces[f].corners[c] = corner;
        std::copy_n(&p.boxNormals[3 * static_cast<size_t>(corner)], 3, &box->faces[f].normals[3 * c]);
      }
    }
    p.ownBoxes.push_back(std::move(box));
  }
  p.lights[0] = {{-350, 350, 350, 1}, {0.2f, 0.2f, 0.2f, 1}, {0.6f, 0.6f, 0.6f, 1}, {0.9f, 0.9f, 0.9f, 1}};
  p.lights[1] = {{300, -300, 0, 1}, {0.1f, 0.1f, 0.1f, 1}, {0.4f, 0.4f, 0.4f, 1}, {0.9f, 0.9f, 0.9f, 1}};
  p.materials[0] = {{0.3f, 0.3f, 1, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}, 100.0f, true};
  p.materials[1] = {{1, 1, 1, 1}, {1, 1, 1, 1}, {0, 0, 0, 1}, 100.0f, false};
}

// Takes the view of the scene's camera and viewport (where the picture is looked at from).
// The two matrices come from the engine's own functions, once: the same matrices bit for bit
// let the pictures be compared pixel by pixel, coincident faces of neighbouring boxes included.
void TakePlainView() {
  const ztCameraD* camera = g_setup.scene.camera;
  const ztViewPortD* vp = g_setup.scene.viewport;
  g_plain.viewportWidth = vp->width;
  g_plain.viewportHeight = vp->height;
  orvex::PerspectiveMatrix(camera->fieldOfView, static_cast<double>(vp->width) / vp->height, camera->nearDistance,
                           camera->farDistance, g_plain.projection);
  orvex::LookAtMatrix(camera->eye, camera->target, camera->up, g_plain.lookAt);
  g_plain.target[0] = camera->target.x;
  g_plain.target[1] = camera->target.y;
  g_plain.target[2] = camera->target.z;
}

// The program's one-time state: what it draws with, set once before its frames.
void InitPlainState() {
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(GL_CCW);
  glEnable(GL_LIGHTING);
  glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, 1);
  glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, 0);
  glEnable(GL_COLOR_MATERIAL);
  glColorMaterial(GL_FRONT_AND_BACK, GL_DIFFUSE);
  glBlendFunc(GL_ONE, GL_ZERO);
  glAlphaFunc(GL_LEQUAL, 1.0f);
  glClearColor(0, 0, 0, 0);
  glClearDepth(1.0);
}

// Switches one light on in a slot with its colours, position, cone and attenuation.
void SendPlainLight(GLenum slot, const PlainLight& l) {
  glEnable(slot);
  glLightfv(slot, GL_AMBIENT, l.ambient);
  glLightfv(slot, GL_DIFFUSE, l.diffuse);
  glLightfv(slot, GL_SPECULAR, l.specular);
  glLightfv(slot, GL_POSITION, l.position);
  glLightf(slot, GL_SPOT_EXPONENT, 64.0f);
  glLightf(slot, GL_SPOT_CUTOFF, 180.0f);
  glLightf(slot, GL_CONSTANT_ATTENUATION, 1.0f);
  glLightf(slot, GL_LINEAR_ATTENUATION, 0.0f);
  glLightf(slot, GL_QUADRATIC_ATTENUATION, 0.0f);
}

// Draws one box's 12 triangles with a corner normal before every vertex.
void DrawPlainBox() {
  const float* v = g_plain.boxVertices.data();
  const float* n = g_plain.boxNormals.data();
  glBegin(GL_TRIANGLES);
    for (const auto& face : kBoxFaces) {
      for (int corner : face) {
        glNormal3fv(n + 3 * corner);
        glVertex3fv(v + 3 * corner);
      }
    }
  glEnd();
}

// Before a pass's first box: its material's colours, blend function, texture unit and sides.
void StartPlainPassState(const PlainMaterial& m) {
  glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, m.emission);
  glMaterialfv(GL_FRONT_AND_BACK, GL_SHININESS, &m.shininess);
  glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, m.specular);
  glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE, m.diffuse);
  glColor4fv(m.diffuse);
  if (m.additive) glBlendFunc(GL_ONE, GL_ONE);
  glActiveTexture(GL_TEXTURE0);
  if (m.additive) {
    glDisable(GL_CULL_FACE);
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, 1);
  }
}

// After a pass's last box: the sides and blend function it left set back to the defaults.
void EndPlainPassState(const PlainMaterial& m) {
  if (!m.additive) return;
  glEnable(GL_CULL_FACE);
  glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, 0);
  glBlendFunc(GL_ONE, GL_ZERO);
}

// One pass over the grid: the view, the two lights, the matrix-stack room asked for, then
// each box of the pass placed and drawn, the pass's state set before its first box.
void DrawPlainPass(bool blended) {
  static const float kNoAmbient[4] = {0, 0, 0, 1};
  glLightModelfv(GL_LIGHT_MODEL_AMBIENT, kNoAmbient);
  glPushMatrix();
    glTranslated(0.0, 0.0, 0.0);
    glMultMatrixd(g_plain.lookAt);
    glTranslated(g_plain.target[0], g_plain.target[1], g_plain.target[2]);
    static const double kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    glMultMatrixd(kIdentity);
    glTranslated(-g_plain.target[0], -g_plain.target[1], -g_plain.target[2]);
    SendPlainLight(GL_LIGHT0, g_plain.lights[0]);
    SendPlainLight(GL_LIGHT1, g_plain.lights[1]);
    GLint depth = 0;
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth);
    const PlainMaterial& m = g_plain.materials[blended ? 0 : 1];
    const size_t boxes = g_plain.translations.size() / 3;
    for (size_t b = blended ? 0 : 1; b < boxes; b += 2) {
      const float* t = &g_plain.translations[3 * b];
      glPushMatrix();
        glTranslatef(t[0], t[1], t[2]);
        if (b < 2) StartPlainPassState(m);
        DrawPlainBox();
      glPopMatrix();
    }
    if (boxes > (blended ? 0u : 1u)) EndPlainPassState(m);
    glDisable(GL_LIGHT1);
    glDisable(GL_LIGHT0);
  glPopMatrix();
}

// One frame of the plain program.
void PlainFrame() {
  glClear(GL_COLOR_BUFFER_BIT);
  glViewport(0, 0, g_plain.viewportWidth, g_plain.viewportHeight);
  glClear(GL_DEPTH_BUFFER_BIT);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glMultMatrixd(g_plain.projection);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  DrawPlainPass(false);
  glEnable(GL_BLEND);
  glEnable(GL_ALPHA_TEST);
  glDepthMask(GL_FALSE);
  DrawPlainPass(true);
  glDepthMask(GL_TRUE);
  glDisable(GL_ALPHA_TEST);
  glDisable(GL_BLEND);
  glViewport(0, 0, g_plain.viewportWidth, g_plain.viewportHeight);
  glFinish();
}

// ---- The minimal immediate-mode program ---------------------------------------------------
//
// What a user would write for the same picture without an engine: the light colours and the
// fixed state set once, then per frame the view, the two light positions, and per pass one
// material for all of its boxes, each box only translated and drawn.

// The minimal program's one-time state (set again after the engine's frames, which leave the
// same values but are not relied on).
void InitMinimalState() {
  InitPlainState();
  static const float kNoAmbient[4] = {0, 0, 0, 1};
  glLightModelfv(GL_LIGHT_MODEL_AMBIENT, kNoAmbient);
  for (int i = 0; i < 2; ++i) {
    const GLenum slot = GL_LIGHT0 + static_cast<GLenum>(i);
    const PlainLight& l = g_plain.lights[i];
    glLightfv(slot, GL_AMBIENT, l.ambient);
    glLightfv(slot, GL_DIFFUSE, l.diffuse);
    glLightfv(slot, GL_SPECULAR, l.specular);
  }
}

// The pass's material for all its boxes.
void SendMinimalMaterial(const PlainMaterial& m) {
  glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, m.emission);
  glMaterialfv(GL_FRONT_AND_BACK, GL_SHININESS, &m.shininess);
  glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, m.specular);
  glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE, m.diffuse);
  glColor4fv(m.diffuse);
}

// Draws one box from its own data, as DrawPlainBox draws the shared one.
void DrawOwnBox(const OwnBox& box) {
  glBegin(GL_TRIANGLES);
    for (const OwnBox::Face& face : box.faces) {
      for (int c = 0; c < 3; ++c) {
        glNormal3fv(face.normals + 3 * c);
        glVertex3fv(box.corners + 3 * face.corners[c]);
      }
    }
  glEnd();
}

// Draws one box from the engine's record of it.
void DrawRecordBox(const ztTrianglesIndepD& box) {
  glBegin(GL_TRIANGLES);
    for (int f = 0; f < box.faceCount; ++f) {
      const ztIndepFaceD& face = box.faces[f];
      for (int c = 0; c < 3; ++c) {
        glNormal3fv(&face.cornerNormals[c].x);
        glVertex3fv(&box.vertices[face.corners[c]].x);
      }
    }
  glEnd();
}

// Where the minimal program takes each box from.
enum class BoxData { kShared, kOwn, kEngineRecords };

// One pass: the view and light positions, one material, then the pass's boxes, each from the
// shared box, its own data or the engine's record.
void DrawMinimalPass(bool blended, BoxData data) {
  glPushMatrix();
    glMultMatrixd(g_plain.lookAt);
    glEnable(GL_LIGHT0);
    glEnable(GL_LIGHT1);
    glLightfv(GL_LIGHT0, GL_POSITION, g_plain.lights[0].position);
    glLightfv(GL_LIGHT1, GL_POSITION, g_plain.lights[1].position);
    const PlainMaterial& m = g_plain.materials[blended ? 0 : 1];
    SendMinimalMaterial(m);
    if (blended) {
      glBlendFunc(GL_ONE, GL_ONE);
      glDisable(GL_CULL_FACE);
      glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, 1);
    }
    const size_t boxes = g_plain.translations.size() / 3;
    for (size_t b = blended ? 0 : 1; b < boxes; b += 2) {
      const float* t = &g_plain.translations[3 * b];
      glPushMatrix();
        glTranslatef(t[0], t[1], t[2]);
        switch (data) {
          case BoxData::kShared: DrawPlainBox(); break;
          case BoxData::kOwn: DrawOwnBox(*g_plain.ownBoxes[b]); break;
          case BoxData::kEngineRecords: DrawRecordBox(*g_plain.records[b]); break;
        }
      glPopMatrix();
    }
    if (blended) {
      glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, 0);
      glEnable(GL_CULL_FACE);
      glBlendFunc(GL_ONE, GL_ZERO);
    }
    glDisable(GL_LIGHT1);
    glDisable(GL_LIGHT0);
  glPopMatrix();
}

// One frame of the minimal program with its boxes taken from data.
void MinimalFrameOf(BoxData data) {
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glViewport(0, 0, g_plain.viewportWidth, g_plain.viewportHeight);
  glMatrixMode(GL_PROJECTION);
  glLoadMatrixd(g_plain.projection);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  DrawMinimalPass(false, data);
  glEnable(GL_BLEND);
  glDepthMask(GL_FALSE);
  DrawMinimalPass(true, data);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glFinish();
}
void MinimalFrame() { MinimalFrameOf(BoxData::kShared); }
void MinimalOwnDataFrame() { MinimalFrameOf(BoxData::kOwn); }
void MinimalRecordsFrame() { MinimalFrameOf(BoxData::kEngineRecords); }

// ---- Measuring ----------------------------------------------------------------------------

// The frame buffer as RGBA bytes.
std::vector<unsigned char> ReadFrame() { return orvex::bench::ReadFrame(kWidth, kHeight); }

// Pixels whose colour differs by more than the tolerance in a channel.
long DifferingPixels(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b) {
  return orvex::bench::DifferingPixels(a, b, kPixelTolerance);
}

// The programs measured: the engine, the program that replays the engine's GL calls, and
// the minimal immediate-mode program a user would write for the same picture.
enum Program { kEngine = 0, kReplay = 1, kMinimal = 2, kMinimalOwnData = 3, kMinimalRecords = 4 };
const char* const kProgramNames[] = {"engine", "replay", "minimal", "minimal, own data", "minimal, engine records"};
void (*const kProgramFrames[])() = {EngineFrame, PlainFrame, MinimalFrame, MinimalOwnDataFrame, MinimalRecordsFrame};

// Per view and program, the pixels its picture differs from the engine's, measured when the
// view is first set up.
std::map<std::pair<int, int>, long> g_differingPixels;
// Per view and program, the milliseconds of every frame of the alternating runs, for the
// closing summary.
std::map<std::pair<int, int>, std::vector<double>> g_frameTimes;

// Sets the view up for every program, warms each up and compares its picture with the
// engine's once.
void PrepareView(View view) {
  PlaceCamera(view);
  for (int i = 0; i < kWarmUpFrames; ++i) EngineFrame();
  const std::vector<unsigned char> engine = ReadFrame();
  TakePlainView();
  InitPlainState();
  for (int i = 0; i < kWarmUpFrames; ++i) PlainFrame();
  g_differingPixels[{view, kReplay}] = DifferingPixels(engine, ReadFrame());
  InitMinimalState();
  for (int i = 0; i < kWarmUpFrames; ++i) MinimalFrame();
  g_differingPixels[{view, kMinimal}] = DifferingPixels(engine, ReadFrame());
  for (int i = 0; i < kWarmUpFrames; ++i) MinimalOwnDataFrame();
  g_differingPixels[{view, kMinimalOwnData}] = DifferingPixels(engine, ReadFrame());
  for (int i = 0; i < kWarmUpFrames; ++i) MinimalRecordsFrame();
  g_differingPixels[{view, kMinimalRecords}] = DifferingPixels(engine, ReadFrame());
}

// The median of a list of times (0 for none).
double Median(std::vector<double> v) {
  if (v.empty()) return 0.0;
  std::sort(v.begin(), v.end());
  const size_t mid = v.size() / 2;
  return v.size() % 2 == 1 ? v[mid] : 0.5 * (v[mid - 1] + v[mid]);
}

// Milliseconds one call takes.
template <class Frame>
double TimeFrame(Frame frame) {
  const auto start = std::chrono::steady_clock::now();
  frame();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// The counters every frame benchmark reports.
void ReportCounters(benchmark::State& state, View view, long allocations, long liveBefore) {
  state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
  state.counters["live_blocks_change"] = static_cast<double>(orvex::LiveAllocationCount() - liveBefore);
  state.counters["boxes"] =
      static_cast<double>(g_setup.engine->database->lists[ztResourceListIndex(ZT_TYPE_MODEL_NODE)].count);
  state.counters["replay_pixels_differing"] = static_cast<double>(g_differingPixels[{view, kReplay}]);
  state.counters["minimal_pixels_differing"] = static_cast<double>(g_differingPixels[{view, kMinimal}]);
  state.counters["own_data_pixels_differing"] = static_cast<double>(g_differingPixels[{view, kMinimalOwnData}]);
  state.counters["records_pixels_differing"] = static_cast<double>(g_differingPixels[{view, kMinimalRecords}]);
  state.SetLabel(kViewNames[view]);
}

// Frames of one program for one view.
void RunFrames(benchmark::State& state, Program program) {
  const View view = static_cast<View>(state.range(0));
  PrepareView(view);
  if (program >= kMinimal) InitMinimalState();
  const long allocationsBefore = orvex::TotalAllocationCount();
  const long liveBefore = orvex::LiveAllocationCount();
  for (auto _ : state) kProgramFrames[program]();
  ReportCounters(state, view, orvex::TotalAllocationCount() - allocationsBefore, liveBefore);
}

// The engine's frame.
void BM_EngineFrame(benchmark::State& state) { RunFrames(state, kEngine); }
// The frame of the program replaying the engine's calls.
void BM_PlainGLFrame(benchmark::State& state) { RunFrames(state, kReplay); }
// The minimal immediate-mode program's frame.
void BM_MinimalGLFrame(benchmark::State& state) { RunFrames(state, kMinimal); }

// One frame of each program per iteration, each timed, so that a change in the machine's
// load reaches all alike; reports the medians and the engine's ratios. Allocations are
// counted over the engine's frames only.
void BM_AlternatingFrames(benchmark::State& state) {
  const View view = static_cast<View>(state.range(0));
  PrepareView(view);
  long engineAllocations = 0;
  const long liveBefore = orvex::LiveAllocationCount();
  for (auto _ : state) {
    const long before = orvex::TotalAllocationCount();
    g_frameTimes[{view, kEngine}].push_back(TimeFrame(EngineFrame));
    engineAllocations += orvex::TotalAllocationCount() - before;
    g_frameTimes[{view, kReplay}].push_back(TimeFrame(PlainFrame));
    InitMinimalState();
    g_frameTimes[{view, kMinimal}].push_back(TimeFrame(MinimalFrame));
    g_frameTimes[{view, kMinimalOwnData}].push_back(TimeFrame(MinimalOwnDataFrame));
    g_frameTimes[{view, kMinimalRecords}].push_back(TimeFrame(MinimalRecordsFrame));
  }
  ReportCounters(state, view, engineAllocations, liveBefore);
  const double engine = Median(g_frameTimes[{view, kEngine}]);
  const double replay = Median(g_frameTimes[{view, kReplay}]);
  const double minimal = Median(g_frameTimes[{view, kMinimal}]);
  const double ownData = Median(g_frameTimes[{view, kMinimalOwnData}]);
  state.counters["engine_ms"] = engine;
  state.counters["own_data_ms"] = ownData;
  state.counters["ratio_own_data"] = ownData > 0.0 ? engine / ownData : 0.0;
  const double records = Median(g_frameTimes[{view, kMinimalRecords}]);
  state.counters["records_ms"] = records;
  state.counters["ratio_records"] = records > 0.0 ? engine / records : 0.0;
  state.counters["replay_ms"] = replay;
  state.counters["minimal_ms"] = minimal;
  state.counters["ratio_replay"] = replay > 0.0 ? engine / replay : 0.0;
  state.counters["ratio_minimal"] = minimal > 0.0 ? engine / minimal : 0.0;
}

// View culling: per iteration one engine frame without culling, one with it and one frame of
// the minimal program (which draws every box), each timed; reports the medians, the faces the
// culled frame drew against the whole frame's and the pixels the culled picture differs from
// the unculled one.
std::map<int, std::string> g_cullingLines;  // per view, the summary line of the culling runs
void BM_CullingFrames(benchmark::State& state) {
  const View view = static_cast<View>(state.range(0));
  PrepareView(view);
  ztWorldD* world = g_setup.scene.world;
  EngineFrame();
  const double allFaces = world->facesDrawn;
  const std::vector<unsigned char> whole = ReadFrame();
  CulledEngineFrame();
  const double culledFaces = world->facesDrawn;
  const long differing = DifferingPixels(whole, ReadFrame());
  std::vector<double> engine, culled, minimal;
  for (auto _ : state) {
    engine.push_back(TimeFrame(EngineFrame));
    culled.push_back(TimeFrame(CulledEngineFrame));
    InitMinimalState();
    minimal.push_back(TimeFrame(MinimalFrame));
  }
  state.counters["engine_ms"] = Median(engine);
  state.counters["culled_ms"] = Median(culled);
  state.counters["minimal_ms"] = Median(minimal);
  state.counters["culled_faces_share"] = allFaces > 0.0 ? culledFaces / allFaces : 0.0;
  state.counters["culled_pixels_differing"] = static_cast<double>(differing);
  state.SetLabel(kViewNames[view]);
  char line[256];
  std::snprintf(line, sizeof line,
                "  %-13s engine %8.3f ms   culled %8.3f ms   minimal %8.3f ms   faces drawn %.0f of %.0f   "
                "pixels differing %ld\n",
                kViewNames[view], Median(engine), Median(culled), Median(minimal), culledFaces, allFaces, differing);
  g_cullingLines[view] = line;  // the last run's, for the summary
}

// Prints, per view, the median frame of every program and the engine's ratios.
void PrintSummary() {
  if (!g_cullingLines.empty()) std::printf("\nview culling (ZT_RENDER_VIEW_CULL), median frames\n");
  for (const auto& entry : g_cullingLines) std::printf("%s", entry.second.c_str());
  std::printf("\nmedian frame of the alternating runs, %d boxes at %dx%d (goal: engine / minimal <= %.2f)\n",
              (2 * g_grid + 1) * (2 * g_grid + 1) * (2 * g_grid + 1), kWidth, kHeight, kRatioGoal);
  for (int view : {kFramed, kSceneCamera}) {
    const double engine = Median(g_frameTimes[{view, kEngine}]);
    if (engine == 0.0) continue;
    std::printf("  %-13s engine                  %8.3f ms\n", kViewNames[view], engine);
    for (int program : {kReplay, kMinimal, kMinimalOwnData, kMinimalRecords}) {
      const double ms = Median(g_frameTimes[{view, program}]);
      if (ms == 0.0) continue;
      std::printf("  %-13s %-23s %8.3f ms   engine / %s %.3f   pixels differing %ld\n", "", kProgramNames[program], ms,
                  kProgramNames[program], engine / ms, g_differingPixels[{view, program}]);
    }
  }
}

// Opens the offscreen context, the engine instance and the default scene.
bool OpenSetup() {
  if (!g_setup.OpenContext(kWidth, kHeight) || !g_setup.NewEngine(kWidth, kHeight)) return false;
  if (ztCreateDefaultScene3D(g_setup.engine, g_grid, kSpacing, 0, &g_setup.scene) != ZT_OK) return false;
  BuildPlainScene();
  // The engine's box records in the order of the boxes (the grid's models in list order).
  for (ztModelNodeD* m = g_setup.scene.object->models.first; m != nullptr; m = m->next) {
    if (m->modelKind != ZT_MODEL_TRIANGLES_INDEP) return false;
    g_plain.records.push_back(static_cast<const ztTrianglesIndepD*>(m->content));
  }
  return g_plain.records.size() == g_plain.translations.size() / 3;
}

// Releases the engine instance, the context and the window.
void CloseSetup() { g_setup.Close(); }

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--grid=", 7) == 0) g_grid = std::atoi(argv[i] + 7);
  }
  if (g_grid < 1 || g_grid > 20) {
    std::fprintf(stderr, "bench_frame: --grid takes 1 to 20\n");
    return 1;
  }
  if (!OpenSetup()) {
    std::fprintf(stderr, "bench_frame: cannot open an offscreen context with the default scene\n");
    CloseSetup();
    return 1;
  }
  for (int view : {kFramed, kSceneCamera}) {
    benchmark::RegisterBenchmark("BM_EngineFrame", BM_EngineFrame)->Arg(view)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("BM_PlainGLFrame", BM_PlainGLFrame)->Arg(view)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("BM_MinimalGLFrame", BM_MinimalGLFrame)->Arg(view)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("BM_AlternatingFrames", BM_AlternatingFrames)
        ->Arg(view)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
  }
  for (int view : {kSceneCamera, kInside}) {
    benchmark::RegisterBenchmark("BM_CullingFrames", BM_CullingFrames)->Arg(view)->Unit(benchmark::kMillisecond)->UseRealTime();
  }
  benchmark::RunSpecifiedBenchmarks();
  PrintSummary();
  benchmark::Shutdown();
  CloseSetup();
  return 0;
}
