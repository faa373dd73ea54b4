// Drawing patch models on a real (offscreen) OpenGL context: the Bezier set through the
// evaluators and the triangle forms that take its place, the same surface by every path, the
// evaluator state left behind, the box renderer taking over before any map is enabled, the
// frame pass of blended materials (also through ztRender), picking, and drawing that allocates
// nothing.
#include "support/gl_fixture.h"
#include "support/records.h"

#include "core/model_kinds.h"
#include "geometry/geometry.h"
#include "geometry/render_fixture.h"
#include "geometry/geometry_fixtures.h"
#include "render/render.h"
#include "tools/common/patch_scene.h"

#include <array>
#include <vector>

namespace {

using orvex::test::NewPass;
using orvex_tools::BezierNet;
using Rgba = std::array<uint8_t, 4>;

constexpr Rgba kClear = {0, 0, 0, 0};
constexpr Rgba kRed = {255, 0, 0, 255};
constexpr unsigned kOpaque = ZT_RENDER_OPAQUE_PASS;
constexpr unsigned kBlended = ZT_RENDER_BLENDED_PASS;

// A flat patch over the square [x0, x1] x [y0, y1] in the plane z = 0, its front towards +z
// (towards the viewer of the identity projection); facing away when turned.
BezierNet FlatNet(float x0, float y0, float x1, float y1, bool turned = false) {
  BezierNet net{};
  for (int row = 0; row < 4; ++row) {
    for (int col = 0; col < 4; ++col) {
      const float x = x0 + (x1 - x0) * (turned ? 3 - col : col) / 3.0f;
      net.points[4 * row + col] = ztVector3D{x, y0 + (y1 - y0) * row / 3.0f, 0.0f};
      net.normals[4 * row + col] = ztVector3D{0.0f, 0.0f, turned ? -1.0f : 1.0f};
    }
  }
  return net;
}

// A material in the engine's database with one red pass.
ztMaterialD* RedMaterial() {
  ztMaterialD* m = static_cast<ztMaterialD*>(ztCreateNode(ZT_TYPE_MATERIAL));
  ztAddOsr(&m->passes, NewPass(1, 0, 0));
  return m;
}

// The triangle forms of a set of nets at steps, made by the library's conversion.
ztTrianglesIndepD* IndepForm(const std::vector<BezierNet>& nets) {
  return static_cast<ztTrianglesIndepD*>(orvex_tools::ConvertedPatchForm(nets, ZT_MODEL_TRIANGLES_INDEP));
}
ztTrianglesD* MeshForm(const std::vector<BezierNet>& nets) {
  return static_cast<ztTrianglesD*>(orvex_tools::ConvertedPatchForm(nets, ZT_MODEL_TRIANGLES));
}

// How a test model is drawn: which forms its patch model holds.
enum class Path { kEvaluator, kTriangles, kMesh };

class PatchRenderTest : public geometry_test::RenderTest {
 protected:
  // A model node in the engine's database, red, holding a patch model of the nets: a Bezier
  // set at gridSteps (bounds from its patch mesh) and the triangle form the path asks for.
  ztModelNodeD* Model(const std::vector<BezierNet>& nets, Path path, int gridSteps = 8) {
    ztPatchModelD* p = orvex_tools::NewPatchModel(nets, gridSteps, orvex_tools::kPatchSceneSteps);
    if (path == Path::kTriangles) p->indepForm = IndepForm(nets);
    if (path == Path::kMesh) p->meshForm = MeshForm(nets);
    ztModelNodeD* n = static_cast<ztModelNodeD*>(ztCreateNode(ZT_TYPE_MODEL_NODE));
    EXPECT_EQ(ztLinkNodes(n, p), ZT_OK);
    n->body.material = RedMaterial();
    ztComputeBoundingModelNode(n, ZT_BOUNDING_ALL);
    return n;
  }

  // The pixels of the window that hold anything but the clear colour.
  int DrawnPixels() const {
    int drawn = 0;
    const std::vector<uint8_t> pixels = ReadPixels(0, 0, width_, height_);
    for (size_t i = 0; i < pixels.size(); i += 4) drawn += (pixels[i] | pixels[i + 1] | pixels[i + 2]) != 0 ? 1 : 0;
    return drawn;
  }

  // Fails unless no evaluator map is left enabled.
  void ExpectMapsDisabled(const char* context) {
    EXPECT_FALSE(IsEnabled(GL_MAP2_VERTEX_3)) << context;
    EXPECT_FALSE(IsEnabled(GL_MAP2_NORMAL)) << context;
    EXPECT_FALSE(IsEnabled(GL_MAP2_TEXTURE_COORD_2)) << context;
  }
};

constexpr Path kPaths[] = {Path::kEvaluator, Path::kTriangles, Path::kMesh};
constexpr const char* kPathNames[] = {"evaluator", "triangles", "mesh"};

TEST_F(PatchRenderTest, EveryPathDrawsTheSameSurfaceWithItsFrontTowardsTheFrontSide) {
  const std::vector<BezierNet> sphere = orvex_tools::SphereNets(0.8f);
  std::vector<std::vector<uint8_t>> pictures;
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(kPathNames[i]);
    Clear();
    ztModelNodeD* n = Model(sphere, kPaths[i], orvex_tools::kPatchSceneGrid);
    orvex::PatchModelRender(n, 0u);
    EXPECT_EQ(At(0, 0), kRed);
    EXPECT_EQ(At(0.9f, 0.9f), kClear);
    ExpectMapsDisabled(kPathNames[i]);
    ExpectSideStatesRestored(kPathNames[i]);
    pictures.push_back(ReadPixels(0, 0, width_, height_));
    // With culling on, a flat patch is drawn when it faces the viewer and not when turned.
    for (bool turned : {false, true}) {
      Clear();
      orvex::PatchModelRender(Model({FlatNet(-0.5f, -0.5f, 0.5f, 0.5f, turned)}, kPaths[i]), 0u);
      EXPECT_EQ(At(0, 0), turned ? kClear : kRed) << (turned ? "turned away" : "facing");
    }
  }
  for (int i = 1; i < 3; ++i) {
    int apart = 0;
    for (size_t k = 0; k < pictures[0].size(); k += 4) apart += pictures[0][k] != pictures[i][k] ? 1 : 0;
    EXPECT_LE(apart, width_ / 4) << kPathNames[i] << ": only the silhouette's edge pixels may differ";
  }
}

TEST_F(PatchRenderTest, TheEvaluatorsDrawEachPatchOverItsGridAndAreSwitchedOffAfter) {
  ztModelNodeD* n = Model({FlatNet(-0.9f, -0.9f, 0.0f, 0.0f), FlatNet(0.0f, 0.0f, 0.9f, 0.9f)}, Path::kEvaluator, 8);
  n->body.material->passes.first->frontFlags = ZT_PASS_FRONT | ZT_PASS_INDEXED;
  orvex::PatchModelRender(n, 0u);
  EXPECT_EQ(At(-0.45f, -0.45f), kRed);
  EXPECT_EQ(At(0.45f, 0.45f), kRed);
  EXPECT_EQ(At(-0.45f, 0.45f), kClear);
  const std::array<int, 4> segments = GetInt4(GL_MAP2_GRID_SEGMENTS);
  EXPECT_EQ(segments[0], 8);
  EXPECT_EQ(segments[1], 8);
  ExpectMapsDisabled("after the patches");
  ExpectSideStatesRestored("after the patches");
  EXPECT_FALSE(IsEnabled(GL_NORMALIZE)) << "normalised only while the evaluated normals are drawn";
  // A grid of no steps, or one past the limit, draws nothing.
  for (int steps : {0, -3, orvex::kMaxBezierGridSteps + 1}) {
    Clear();
    static_cast<ztPatchModelD*>(n->content)->bezierSet->gridSteps = steps;
    orvex::PatchModelRender(n, 0u);
    EXPECT_TRUE(WindowClear()) << steps;
  }
}

TEST_F(PatchRenderTest, TheBoxRendererTakesOverBeforeAnyMapIsEnabled) {
  struct Case {
    const char* name;
    unsigned renderFlags;
    unsigned firstPassFlags;
  } cases[] = {
      {"box render flag", ZT_RENDER_AS_BOX, 0u},
      {"textured box render flag", ZT_RENDER_AS_TEXTURED_BOX, 0u},
      {"first pass's box flag", 0u, ZT_PASS_BOX},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Clear();
    ztModelNodeD* n = Model({FlatNet(-0.5f, -0.5f, 0.5f, 0.5f)}, Path::kEvaluator);
    n->body.material->passes.first->frontFlags |= c.firstPassFlags;
    orvex::PatchModelRender(n, c.renderFlags);
    ExpectMapsDisabled(c.name);
    EXPECT_NE(At(0, 0), kClear) << "the box is drawn";
    EXPECT_EQ(At(0.8f, 0.8f), kClear);
  }
}

TEST_F(PatchRenderTest, AFirstTriangleFormIsDrawnInPlaceOfTheBezierSet) {
  // The Bezier set covers the right half, the triangle forms the left half.
  const std::vector<BezierNet> right = {FlatNet(0.1f, -0.5f, 0.9f, 0.5f)};
  const std::vector<BezierNet> left = {FlatNet(-0.9f, -0.5f, -0.1f, 0.5f)};
  struct Case {
    const char* name;
    bool leftDrawn;  // a strip form has no renderer of its own here
    void (*add)(ztPatchModelD* p, const std::vector<BezierNet>& nets);
  } cases[] = {
      {"independent form", true, [](ztPatchModelD* p, const std::vector<BezierNet>& nets) { p->indepForm = IndepForm(nets); }},
      {"mesh form", true, [](ztPatchModelD* p, const std::vector<BezierNet>& nets) { p->meshForm = MeshForm(nets); }},
      {"mesh before independent",
       true,
       [](ztPatchModelD* p, const std::vector<BezierNet>& nets) {
         p->meshForm = MeshForm(nets);
         p->indepForm = IndepForm({FlatNet(0.1f, -0.9f, 0.9f, -0.6f)});
       }},
      {"strip form", false,
       [](ztPatchModelD* p, const std::vector<BezierNet>&) {
         p->stripForm = static_cast<ztTriangleStripD*>(ztNew(ZT_TYPE_TRIANGLE_STRIP));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Clear();
    ztModelNodeD* n = Model(right, Path::kEvaluator);
    c.add(static_cast<ztPatchModelD*>(n->content), left);
    orvex::PatchModelRender(n, 0u);
    EXPECT_EQ(At(0.5f, 0.0f), kClear) << "the Bezier set is not drawn";
    EXPECT_EQ(At(0.5f, -0.75f), kClear) << "only the first form is drawn";
    EXPECT_EQ(At(-0.5f, 0.0f), c.leftDrawn ? kRed : kClear);
  }
}

TEST_F(PatchRenderTest, ABlendedMaterialIsDrawnInTheBlendedPass) {
  const orvex::ModelKindEntry* kind = orvex::FindModelKind(ZT_MODEL_PATCH);
  ASSERT_NE(kind, nullptr);
  ASSERT_NE(kind->countBlended, nullptr);
  for (Path path : kPaths) {
    SCOPED_TRACE(kPathNames[static_cast<int>(path)]);
    ztModelNodeD* n = Model({FlatNet(-0.5f, -0.5f, 0.5f, 0.5f)}, path);
    // What the frame's counting walk does for a model whose material is blended.
    n->transparentCount = kind->countBlended(n->content, 1, nullptr);
    EXPECT_GT(n->transparentCount, 0);
    Clear();
    orvex::PatchModelRender(n, kOpaque);
    EXPECT_EQ(At(0, 0), kClear) << "not in the opaque pass";
    Clear();
    orvex::PatchModelRender(n, kBlended);
    EXPECT_EQ(At(0, 0), kRed) << "in the blended pass";
    // And an opaque material the other way round.
    n->transparentCount = kind->countBlended(n->content, 0, nullptr);
    EXPECT_EQ(n->transparentCount, 0);
    Clear();
    orvex::PatchModelRender(n, kBlended);
    EXPECT_EQ(At(0, 0), kClear);
    Clear();
    orvex::PatchModelRender(n, kOpaque);
    EXPECT_EQ(At(0, 0), kRed);
  }
}

TEST_F(PatchRenderTest, PickingHitsTheSurfaceOfEveryPath) {
  for (Path path : kPaths) {
    SCOPED_TRACE(kPathNames[static_cast<int>(path)]);
    ztModelNodeD* n = Model({FlatNet(-0.5f, -0.5f, 0.5f, 0.5f)}, path);
    EXPECT_EQ(Pick(orvex::PatchModelSelection, n, 0.0f, 0.0f, 0u).size(), 1u);
    EXPECT_TRUE(Pick(orvex::PatchModelSelection, n, 0.8f, 0.8f, 0u).empty());
    ExpectMapsDisabled("after picking");
  }
}

TEST_F(PatchRenderTest, DrawingAllocatesNothingAndUploadsAMeshFormOnce) {
  for (Path path : kPaths) {
    SCOPED_TRACE(kPathNames[static_cast<int>(path)]);
    ztModelNodeD* n = Model({FlatNet(-0.5f, -0.5f, 0.5f, 0.5f)}, path);
    orvex::PatchModelRender(n, 0u);  // a mesh form uploads its buffers here
    const long blocks = orvex::TotalAllocationCount();
    const long live = orvex::LiveAllocationCount();
    for (int frame = 0; frame < 3; ++frame) orvex::PatchModelRender(n, 0u);
    EXPECT_EQ(orvex::TotalAllocationCount(), blocks) << "the drawing node is a local record";
    EXPECT_EQ(orvex::LiveAllocationCount(), live);
    EXPECT_EQ(At(0, 0), kRed);
    const ztTrianglesD* mesh = static_cast<const ztPatchModelD*>(n->content)->meshForm;
    if (mesh != nullptr && c_->caps.arbVertexBufferObject != 0) {
      EXPECT_NE(mesh->vertexBuffer, 0u);
      EXPECT_EQ(n->body.buffersStale, 0) << "the upload cleared the model's flag";
    }
  }
}

TEST_F(PatchRenderTest, TheCornersTexelCoordinatesAreEvaluatedAcrossThePatch) {
  // A 2 x 2 texture, red on the left column and green on the right (nearest, replace); the
  // patch's corner coordinates run u from 0 on its left to 1 on its right.
  ztTextureParamsD params;
  ztInitTextureParams(&params);
  const Rgba red = {255, 0, 0, 255};
  params.image = ztCreateFilledImage(2, 2, ZT_IMAGE_FORMAT_RGB, red.data(), 0);
  ASSERT_NE(params.image, nullptr);
  for (int y = 0; y < 2; ++y) {
    uint8_t* right = params.image->pixels + (static_cast<size_t>(y) * 2 + 1) * params.image->bytesPerPixel;
    right[0] = 0;
    right[1] = 255;
  }
  params.loadFlags = 0;
  params.filterFlags = ZT_TEXTURE_NEAREST;
  params.environmentFlags = ZT_TEXENV_REPLACE;
  ztModelNodeD* n = Model({FlatNet(-0.8f, -0.8f, 0.8f, 0.8f)}, Path::kEvaluator);
  ztAddTexture(&n->body.material->passes.first->textures, ztCreateTextureXt(&params));
  ztBezierPatchSetD* set = static_cast<ztPatchModelD*>(n->content)->bezierSet;
  const std::vector<ztVector2D> coords = [] {
    std::vector<ztVector2D> c(16);
    for (int k = 0; k < 16; ++k) c[k] = ztVector2D{(k % 4) / 3.0f, (k / 4) / 3.0f};
    return c;
  }();
  set->texCoords = geometry_test::LibraryCopy(coords);
  orvex::PatchModelRender(n, 0u);
  EXPECT_EQ(At(-0.5f, 0.0f), red);
  EXPECT_EQ(At(0.5f, 0.0f), (Rgba{0, 255, 0, 255}));
  ExpectMapsDisabled("after a textured patch");
  EXPECT_EQ(GetInt(GL_ACTIVE_TEXTURE), GL_TEXTURE0) << "unit 0 is the active unit again";
}

// ---- Through the frame ----------------------------------------------------------------------

// A world, scene and object node drawn by ztRender through a camera at z = 10 looking at the
// origin, unlit, so that a model's pixels are its material's colour.
class PatchFrameTest : public orvex::test::GLTest {
 protected:
  void SetUp() override {
    GLTest::SetUp();
    ASSERT_NE(engine_, nullptr);
    ztSetZentraShading(ZT_SHADING_UNLIT);
    ztSetWindowsMainCoord(&engine_->viewports, width_, height_);
    world_ = static_cast<ztWorldD*>(ztCreateNode(ZT_TYPE_WORLD));
    engine_->world = world_;
    ztSceneNodeD* scene = static_cast<ztSceneNodeD*>(ztCreateNode(ZT_TYPE_SCENE_NODE));
    ztLinkNodes(world_, scene);
    object_ = static_cast<ztObjectNodeD*>(ztCreateNode(ZT_TYPE_OBJECT_NODE));
    ztLinkNodes(scene, object_);
    ztCameraD* camera = static_cast<ztCameraD*>(ztCreateNode(ZT_TYPE_CAMERA));
    camera->navigationMode = ZT_NAV_FIXED;
    camera->eye = {0, 0, 10};
    camera->target = {0, 0, 0};
    ztLinkNodes(world_, camera);
    ztViewPortD* vp = static_cast<ztViewPortD*>(ztCreateNode(ZT_TYPE_VIEWPORT));
    vp->camera = camera;
    vp->scene = scene;
    vp->width = width_;
    vp->height = height_;
    ztVPAdd(&engine_->viewports, vp, ZT_VP_PERCENT_FROM_PIXELS);
  }

  // A material of one pass; blended when it adds its colour (GL_ONE, GL_ONE).
  static ztMaterialD* Material(float r, float g, float b, bool blended) {
    ztMaterialD* m = static_cast<ztMaterialD*>(ztCreateNode(ZT_TYPE_MATERIAL));
    ztAddOsr(&m->passes, blended ? NewPass(r, g, b, GL_ONE, GL_ONE) : NewPass(r, g, b));
    return m;
  }

  // The pixel of window coordinates at world (x, y) on the plane z = 0 (90-degree view).
  Rgba WorldPixel(float x, float y) const {
    return Pixel(static_cast<int>((x / 10.0f + 1.0f) * 0.5f * width_), static_cast<int>((y / 10.0f + 1.0f) * 0.5f * height_));
  }

  ztWorldD* world_ = nullptr;
  ztObjectNodeD* object_ = nullptr;
};

TEST_F(PatchFrameTest, EachGroupOfABlendedIndependentFormIsDrawnInItsPass) {
  // Two flat patches tessellated into one independent form: the left one's group has an
  // opaque green material, the right one's none, so it takes the model's blended red.
  ztPatchMeshD* mesh = orvex_tools::NewPatchMesh({FlatNet(-8, -4, -1, 4), FlatNet(1, -4, 8, 4)}, 3);
  ztTrianglesIndepD* form = orvex::TessellatePatchMesh(mesh);
  orvex::DestroyPatchMesh(mesh);
  ASSERT_NE(form, nullptr);
  const int half = form->faceCount / 2;
  ztGroupFaceD* left = ztCreateGroupFace(half);
  ztGroupFaceD* right = ztCreateGroupFace(form->faceCount - half);
  for (int i = 0; i < form->faceCount; ++i) (i < half ? left->faces[i] : right->faces[i - half]) = static_cast<unsigned>(i);
  left->material = Material(0, 1, 0, false);
  ztAddGroupFace(&form->groups, left);
  ztAddGroupFace(&form->groups, right);
  ztPatchModelD* p = static_cast<ztPatchModelD*>(ztNew(ZT_TYPE_PATCH_MODEL));
  p->indepForm = form;
  p->bezierSet = orvex_tools::NewBezierSet({FlatNet(-8, -8, 8, -6)}, 4);  // not drawn
  ztModelNodeD* n = static_cast<ztModelNodeD*>(ztCreateNode(ZT_TYPE_MODEL_NODE));
  ASSERT_EQ(ztLinkNodes(n, p), ZT_OK);
  ASSERT_EQ(ztLinkNodes(object_, n), ZT_OK);
  n->body.material = Material(1, 0, 0, true);
  ztRender(engine_, 0u);
  EXPECT_EQ(WorldPixel(-4, 0), (Rgba{0, 255, 0, 255})) << "the opaque group, in the opaque pass";
  EXPECT_EQ(WorldPixel(4, 0)[0], 255) << "the blended group, in the blended pass";
  EXPECT_EQ(WorldPixel(4, 0)[1], 0);
  EXPECT_EQ(WorldPixel(0, -7), (Rgba{0, 0, 0, 0})) << "the Bezier set gives way to the form";
  EXPECT_FALSE(IsEnabled(GL_MAP2_VERTEX_3));
}

TEST_F(PatchFrameTest, ABlendedBezierSetIsDrawnOnceInTheBlendedPass) {
  ztPatchModelD* p = orvex_tools::NewPatchModel({FlatNet(-4, -4, 4, 4)}, 8, 2);
  ztModelNodeD* n = static_cast<ztModelNodeD*>(ztCreateNode(ZT_TYPE_MODEL_NODE));
  ASSERT_EQ(ztLinkNodes(n, p), ZT_OK);
  ASSERT_EQ(ztLinkNodes(object_, n), ZT_OK);
  n->body.material = Material(0.5f, 0, 0, true);
  ztRender(engine_, 0u);
  // Added once over the black clear: drawn in both passes it would be twice as bright.
  EXPECT_NEAR(WorldPixel(0, 0)[0], 128, 2);
  EXPECT_EQ(n->transparentCount, 1);
}

}  // namespace
