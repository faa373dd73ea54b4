// The lit box grid of bench_frame (n = 5 and 10: (2n + 1)^3 boxes, 800 x 600, the default
// scene's two lights, blue and white boxes, the framing orvex-render gives it) drawn by the
// engine's immediate path and as one static batch (the boxes converted to meshes, then
// merged by ztBatchObjectNode into one mesh per material in buffer objects) and, in the same run, by the peer engines a user could take
// instead: Irrlicht (its OpenGL device on an X11 window) and OpenSceneGraph (a pbuffer
// context). Both peers need an X display: ./orvex bench runs this program under Xvfb. Every
// frame ends with glFinish. Reported: milliseconds per frame; each program writes one frame
// of the n = 5 grid to build-bench/results/peer-NAME.png and counts its lit pixels, so that
// a blank picture shows in the results.
//
// The peers are drawn as their own users would write it: one cube scene node per box
// (Irrlicht), one transform per box over a shared box drawable with one material per colour
// (OpenSceneGraph). Both draw the blue boxes opaque; the engine blends them.
#include "bench_support.h"
#include "peer_scene.h"
#include "tools/common/scene_source.h"
#include "tools/orvex-render/scene_view.h"

#include <EGL/egl.h>
#include <GL/gl.h>
#include <benchmark/benchmark.h>

#ifdef ORVEX_BENCH_OSG
#include <osg/Group>
#include <osg/Light>
#include <osg/LightSource>
#include <osg/Material>
#include <osg/MatrixTransform>
#include <osg/ShapeDrawable>
#include <osgViewer/Viewer>
#endif

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

std::string g_resultsDir = "build-bench/results";
using namespace orvex::bench::peers;

// Lit pixels of the current read buffer, and when path is given the frame saved there.
long LitPixels(const char* path) {
  const std::vector<unsigned char> rgba = orvex::bench::ReadFrame(kWidth, kHeight);
  long lit = 0;
  for (size_t i = 0; i + 3 < rgba.size(); i += 4) {
    if (rgba[i] > 8 || rgba[i + 1] > 8 || rgba[i + 2] > 8) ++lit;
  }
  if (path != nullptr) {
    ztImageD* image = orvex_tools::ReadFrame(kWidth, kHeight);
    if (image == nullptr || ztSaveImageFile(path, image, nullptr) != ZT_OK) std::fprintf(stderr, "cannot write %s\n", path);
    if (image != nullptr) ztDelete(ZT_TYPE_IMAGE, image);
  }
  return lit;
}

std::string PicturePath(const char* name) { return g_resultsDir + "/peer-" + name + ".png"; }

// Common ending of every benchmark: the boxes and the lit pixels of the checked frame.
void Report(benchmark::State& state, int grid, long lit) {
  const int side = 2 * grid + 1;
  state.counters["boxes"] = static_cast<double>(side) * side * side;
  state.counters["lit_pixels"] = static_cast<double>(lit);
}

// ---- The engine -------------------------------------------------------------------------

struct Engine {
  orvex::bench::OffscreenEngine offscreen;
  ztDefaultSceneResD scene{};
  int grid = 0;
  bool batched = false;
  bool open = false;
} g_engine;

// Builds the engine's default scene of the grid, framed, and when asked converts its boxes
// to meshes and batches them; false when it cannot.
bool EngineScene(int grid, bool batched = false) {
  if (!g_engine.open) {
    if (!g_engine.offscreen.OpenContext(kWidth, kHeight)) return false;
    g_engine.open = true;
  }
  g_engine.offscreen.context->MakeCurrent();
  if (g_engine.grid == grid && g_engine.batched == batched) return true;
  g_engine.grid = 0;
  if (!g_engine.offscreen.NewEngine(kWidth, kHeight)) return false;
  if (ztCreateDefaultScene3D(g_engine.offscreen.engine, grid, kSpacing, 0, &g_engine.scene) != ZT_OK) return false;
  orvex_render::FrameWorld(g_engine.scene.world, g_engine.scene.camera, static_cast<float>(kWidth) / kHeight);
  if (batched) {
    constexpr unsigned kMeshKind = 100u;
    ztConvertWorld(g_engine.scene.world, kMeshKind, 0u, nullptr);
    if (ztBatchObjectNode(g_engine.scene.object, ZT_BATCH_DEFAULT) != ZT_OK) return false;
  }
  g_engine.grid = grid;
  g_engine.batched = batched;
  return true;
}

// The engine's view of the grid (EngineScene made it).
View EngineView() {
  const ztCameraD* c = g_engine.scene.camera;
  return View{{c->eye.x, c->eye.y, c->eye.z},
              {c->target.x, c->target.y, c->target.z},
              {c->up.x, c->up.y, c->up.z},
              c->fieldOfView,
              c->nearDistance,
              c->farDistance};
}

View g_views[2];

// The engine's frames of the grid, immediate (range 1 = 0) or batched (1).
void BM_OrvexFrame(benchmark::State& state) {
  const int grid = static_cast<int>(state.range(0));
  const bool batched = state.range(1) != 0;
  if (!EngineScene(grid, batched)) {
    state.SkipWithError("cannot open the engine's scene");
    return;
  }
  ztRender(g_engine.offscreen.engine, 0);
  glFinish();
  const char* name = batched ? "orvex-batched" : "orvex";
  const long lit = LitPixels(grid == kGrids[0] ? PicturePath(name).c_str() : nullptr);
  state.SetLabel(batched ? "batched" : "immediate");
  for (auto _ : state) {
    ztRender(g_engine.offscreen.engine, 0);
    glFinish();
  }
  Report(state, grid, lit);
}

// Lets the engine's EGL context go before a peer makes its GLX one current: the thread has
// one current context.
void ReleaseEngineContext() {
  if (eglGetCurrentContext() != EGL_NO_CONTEXT) {
    eglMakeCurrent(eglGetCurrentDisplay(), EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  }
}

// ---- Irrlicht (peer_irrlicht.cpp) -------------------------------------------------------
#ifdef ORVEX_BENCH_IRRLICHT

// The lit pixels of the frame before Irrlicht swaps it away.
struct Checked {
  std::string path;
  long lit = 0;
};
void CheckFrame(void* arg) {
  Checked* checked = static_cast<Checked*>(arg);
  checked->lit = LitPixels(checked->path.empty() ? nullptr : checked->path.c_str());
}

void BM_IrrlichtFrame(benchmark::State& state) {
  const int grid = static_cast<int>(state.range(0));
  ReleaseEngineContext();
  if (!OpenIrrlicht(grid, g_views[grid == kGrids[0] ? 0 : 1])) {
    state.SkipWithError("cannot open Irrlicht's OpenGL device (no X display?)");
    return;
  }
  Checked checked{grid == kGrids[0] ? PicturePath("irrlicht") : std::string()};
  IrrlichtFrame(CheckFrame, &checked);
  for (auto _ : state) IrrlichtFrame(nullptr, nullptr);
  Report(state, grid, checked.lit);
}
#endif

// ---- OpenSceneGraph ---------------------------------------------------------------------
#ifdef ORVEX_BENCH_OSG

struct Osg {
  osg::ref_ptr<osgViewer::Viewer> viewer;
  int grid = 0;
} g_osg;

osg::Vec4 OsgColour(const float* c) { return osg::Vec4(c[0], c[1], c[2], c[3]); }

// One colour's material on a group.
osg::ref_ptr<osg::Group> OsgColourGroup(const float* colour, bool specular) {
  osg::ref_ptr<osg::Group> group = new osg::Group;
  osg::ref_ptr<osg::Material> material = new osg::Material;
  material->setDiffuse(osg::Material::FRONT_AND_BACK, OsgColour(colour));
  material->setAmbient(osg::Material::FRONT_AND_BACK, OsgColour(colour));
  material->setSpecular(osg::Material::FRONT_AND_BACK, specular ? osg::Vec4(1, 1, 1, 1) : osg::Vec4(0, 0, 0, 1));
  material->setShininess(osg::Material::FRONT_AND_BACK, kShininess);
  group->getOrCreateStateSet()->setAttributeAndModes(material.get());
  return group;
}

// Opens a pbuffer viewer with the grid's scene; false when no context can be made.
bool OsgScene(int grid, const View& view) {
  if (g_osg.viewer.valid() && g_osg.grid == grid) return true;
  g_osg.viewer = nullptr;
  ReleaseEngineContext();
  osg::ref_ptr<osg::GraphicsContext::Traits> traits = new osg::GraphicsContext::Traits;
  traits->readDISPLAY();
  traits->setUndefinedScreenDetailsToDefaultScreen();
  traits->width = kWidth;
  traits->height = kHeight;
  traits->red = traits->green = traits->blue = 8;
  traits->depth = 24;
  traits->pbuffer = true;
  traits->doubleBuffer = false;
  traits->vsync = false;
  osg::ref_ptr<osg::GraphicsContext> context = osg::GraphicsContext::createGraphicsContext(traits.get());
  if (!context.valid()) return false;

  osg::ref_ptr<osg::Group> root = new osg::Group;
  osg::StateSet* rootState = root->getOrCreateStateSet();
  rootState->setMode(GL_LIGHTING, osg::StateAttribute::ON);
  rootState->setMode(GL_CULL_FACE, osg::StateAttribute::ON);
  for (int i = 0; i < 2; ++i) {
    const Light& l = kLights[i];
    osg::ref_ptr<osg::Light> light = new osg::Light(i);
    light->setPosition(OsgColour(l.position));
    light->setAmbient(OsgColour(l.ambient));
    light->setDiffuse(OsgColour(l.diffuse));
    light->setSpecular(OsgColour(l.specular));
    osg::ref_ptr<osg::LightSource> source = new osg::LightSource;
    source->setLight(light.get());
    source->setLocalStateSetModes(osg::StateAttribute::ON);
    source->setStateSetModes(*rootState, osg::StateAttribute::ON);
    root->addChild(source.get());
  }
  osg::ref_ptr<osg::Geode> box = new osg::Geode;
  osg::ref_ptr<osg::ShapeDrawable> shape = new osg::ShapeDrawable(new osg::Box(osg::Vec3(0, 0, 0), kBoxSide));
  shape->setUseDisplayList(false);
  shape->setUseVertexBufferObjects(true);
  box->addDrawable(shape.get());
  osg::ref_ptr<osg::Group> colours[2] = {OsgColourGroup(kBlue, false), OsgColourGroup(kWhite, true)};
  const std::vector<float> centres = BoxCentres(grid);
  for (size_t b = 0; b < centres.size() / 3; ++b) {
    osg::ref_ptr<osg::MatrixTransform> place =
        new osg::MatrixTransform(osg::Matrix::translate(centres[3 * b], centres[3 * b + 1], centres[3 * b + 2]));
    place->addChild(box.get());
    colours[b % 2]->addChild(place.get());
  }
  root->addChild(colours[0].get());
  root->addChild(colours[1].get());

  osg::ref_ptr<osgViewer::Viewer> viewer = new osgViewer::Viewer;
  viewer->setThreadingModel(osgViewer::Viewer::SingleThreaded);
  viewer->setLightingMode(osg::View::NO_LIGHT);
  viewer->setReleaseContextAtEndOfFrameHint(false);
  osg::Camera* camera = viewer->getCamera();
  camera->setGraphicsContext(context.get());
  camera->setViewport(new osg::Viewport(0, 0, kWidth, kHeight));
  camera->setDrawBuffer(GL_FRONT);
  camera->setReadBuffer(GL_FRONT);
  camera->setClearColor(osg::Vec4(0, 0, 0, 0));
  camera->setComputeNearFarMode(osg::CullSettings::DO_NOT_COMPUTE_NEAR_FAR);
  camera->setProjectionMatrixAsPerspective(view.fovDegrees, static_cast<double>(kWidth) / kHeight, view.nearDistance,
                                           view.farDistance);
  camera->setViewMatrixAsLookAt(osg::Vec3d(view.eye[0], view.eye[1], view.eye[2]),
                                osg::Vec3d(view.target[0], view.target[1], view.target[2]),
                                osg::Vec3d(view.up[0], view.up[1], view.up[2]));
  viewer->setSceneData(root.get());
  viewer->realize();
  if (!viewer->isRealized()) return false;
  g_osg.viewer = viewer;
  g_osg.grid = grid;
  return true;
}

void OsgFrame() {
  g_osg.viewer->frame();
  glFinish();
}

void BM_OsgFrame(benchmark::State& state) {
  const int grid = static_cast<int>(state.range(0));
#ifdef ORVEX_BENCH_IRRLICHT
  CloseIrrlicht();
#endif
  if (!OsgScene(grid, g_views[grid == kGrids[0] ? 0 : 1])) {
    state.SkipWithError("cannot open an OpenSceneGraph pbuffer (no X display?)");
    return;
  }
  OsgFrame();
  glReadBuffer(GL_FRONT);
  const long lit = LitPixels(grid == kGrids[0] ? PicturePath("osg").c_str() : nullptr);
  for (auto _ : state) OsgFrame();
  Report(state, grid, lit);
}
#endif

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--results=", 10) == 0) g_resultsDir = argv[i] + 10;
  }
  // The views come from the engine's framing, taken before any program draws.
  for (int g = 0; g < 2; ++g) {
    if (!EngineScene(kGrids[g])) {
      std::fprintf(stderr, "bench_frame_peers: cannot open an offscreen context with the default scene\n");
      g_engine.offscreen.Close();
      return 1;
    }
    g_views[g] = EngineView();
  }
  // The engine first: the peers make their own contexts current and keep them.
  for (int batched : {0, 1}) {
    for (int grid : kGrids) {
      benchmark::RegisterBenchmark("BM_OrvexFrame", BM_OrvexFrame)
          ->Args({grid, batched})
          ->Unit(benchmark::kMillisecond)
          ->UseRealTime();
    }
  }
#ifdef ORVEX_BENCH_IRRLICHT
  for (int grid : kGrids) {
    benchmark::RegisterBenchmark("BM_IrrlichtFrame", BM_IrrlichtFrame)->Arg(grid)->Unit(benchmark::kMillisecond)->UseRealTime();
  }
#endif
#ifdef ORVEX_BENCH_OSG
  for (int grid : kGrids) {
    benchmark::RegisterBenchmark("BM_OsgFrame", BM_OsgFrame)->Arg(grid)->Unit(benchmark::kMillisecond)->UseRealTime();
  }
#endif
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
#ifdef ORVEX_BENCH_OSG
  g_osg.viewer = nullptr;
#endif
#ifdef ORVEX_BENCH_IRRLICHT
  CloseIrrlicht();
#endif
  g_engine.offscreen.Close();
  return 0;
}
