// Static batches: the default 3D scene's grid (two materials, one of them blended and
// two-sided), turned, scaled and nested, drawn the same batched and unbatched; the draw
// statistics kept; picking reporting the originals; release and rebuild giving the scene back
// or following its changes; failed allocations leaving the scene as it was; bad arguments.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/core.h"
#include "support/gl_fixture.h"

namespace {

using orvex::test::GLTest;

constexpr int kWidth = 160;
constexpr int kHeight = 120;
constexpr int kChannelTolerance = 3;  // placed on the CPU instead of by GL: rounding differs
constexpr int kPixelsAllowedApart = 12;

// The default scene at n = 1 (27 boxes) with the boxes turned and scaled, three more boxes in
// a turned and scaled child object, every box converted to a mesh.
class BatchTest : public GLTest {
 protected:
  BatchTest() : GLTest(kWidth, kHeight) {}

  void SetUp() override {
    GLTest::SetUp();
    ASSERT_NE(engine_, nullptr);
    ztSetWindowsMainCoord(&engine_->viewports, width_, height_);
    ztDefaultSceneResD made{};
    ASSERT_EQ(ztCreateDefaultScene3D(engine_, 1, 1.0f, 0, &made), ZT_OK);
    made_ = made;
    object_ = made.object;
    int i = 0;
    for (ztModelNodeD* m = object_->models.first; m != nullptr; m = m->next, ++i) {
      m->body.transform->rotation = {static_cast<float>(7 * i), static_cast<float>(13 * i), static_cast<float>(3 * i)};
      m->body.transform->scale = {1.0f, 0.7f + 0.02f * static_cast<float>(i), 1.1f};
    }
    child_ = static_cast<ztObjectNodeD*>(ztCreateNode(ZT_TYPE_OBJECT_NODE));
    ASSERT_EQ(ztLinkNodes(object_, child_), ZT_OK);
    child_->body.transform = static_cast<ztTransformD*>(ztNew(ZT_TYPE_TRANSFORM));
    *child_->body.transform = ztTransformD{{0.0f, 0.0f, 25.0f}, {20.0f, 35.0f, 10.0f}, {1.5f, 0.5f, 1.0f}};
    for (int k = 0; k < 3; ++k) AddBox(child_, made.secondMaterial, -8.0f + 8.0f * static_cast<float>(k));
    ztConvertWorld(made.world, ZT_MODEL_TRIANGLES, 0u, nullptr);
    ztComputeBoundingWorld(made.world, ZT_BOUNDING_ALL);
  }

  void TearDown() override {
    EXPECT_EQ(TakeGLError(), static_cast<GLenum>(GL_NO_ERROR));
    GLTest::TearDown();
  }

  // A box of side 6 at (x, 0, 0) under parent, turned about y.
  void AddBox(ztObjectNodeD* parent, ztMaterialD* material, float x) {
    ztModelNodeD* m = static_cast<ztModelNodeD*>(ztCreateNode(ZT_TYPE_MODEL_NODE));
    ASSERT_EQ(ztLinkNodes(parent, m), ZT_OK);
    m->body.material = material;
    m->body.transform = static_cast<ztTransformD*>(ztNew(ZT_TYPE_TRANSFORM));
    *m->body.transform = ztTransformD{{x, 0.0f, 0.0f}, {0.0f, 30.0f * x, 0.0f}, {1.0f, 1.0f, 1.0f}};
    ztPrimitiveParamsD p;
    ztInitPrimitiveParams(&p);
    p.kind = ZT_PRIMITIVE_BOX;
    p.size = {6.0f, 6.0f, 6.0f};
    ASSERT_EQ(ztAddPrimitive(&m->body, &p), ZT_OK);
  }

  // One frame of the engine under the given render flags: its pixels.
  std::vector<uint8_t> Frame(unsigned flags = 0u) {
    ztRender(engine_, flags);
    glFinish();
    return ReadPixels(0, 0, width_, height_);
  }

  // Pixels of two frames apart by more than the tolerance in a channel.
  static int PixelsApart(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    int apart = 0;
    for (size_t i = 0; i + 3 < a.size(); i += 4) {
      for (size_t k = 0; k < 4; ++k) {
        if (std::abs(static_cast<int>(a[i + k]) - static_cast<int>(b[i + k])) > kChannelTolerance) {
          ++apart;
          break;
        }
      }
    }
    return apart;
  }

  // Pixels of a frame other than the clear colour.
  static int PixelsDrawn(const std::vector<uint8_t>& a) {
    int drawn = 0;
    for (size_t i = 0; i + 3 < a.size(); i += 4) drawn += (a[i] | a[i + 1] | a[i + 2]) != 0 ? 1 : 0;
    return drawn;
  }

  // The model picked at each of a grid of window points (null where nothing was hit).
  std::vector<ztModelNodeD*> PickGrid() {
    std::vector<ztModelNodeD*> picked;
    for (int y = 4; y < height_; y += 8) {
      for (int x = 4; x < width_; x += 8) {
        ztSelectionD sel;
        ztInitSelection(&sel);
        ztSelection(x, y, ZT_SELECT_MODEL, &sel);
        picked.push_back(sel.model);
      }
    }
    return picked;
  }

  // Every model below the batched object, batch nodes left out, with its drawFlagA.
  std::vector<std::pair<ztModelNodeD*, int>> Originals() const {
    std::vector<std::pair<ztModelNodeD*, int>> all;
    const auto take = [&](ztObjectNodeD* o) {
      for (ztModelNodeD* m = o->models.first; m != nullptr; m = m->next) {
        if (m->modelKind != ZT_MODEL_BATCH) all.emplace_back(m, m->body.drawFlagA);
      }
    };
    take(object_);
    take(child_);
    return all;
  }

  int ModelNodesInDatabase() const {
    return engine_->database->lists[ztResourceListIndex(ZT_TYPE_MODEL_NODE)].count;
  }

  ztDefaultSceneResD made_{};
  ztObjectNodeD* object_ = nullptr;
  ztObjectNodeD* child_ = nullptr;
};

// The batched grid draws the unbatched picture in one mesh per material, with the same
// statistics and the same bounds, and the frame leaves no buffer bound.
TEST_F(BatchTest, DrawsTheSamePictureInOneMeshPerMaterial) {
  const ztBoundsD boundsBefore = object_->body.bounds;
  const std::vector<uint8_t> before = Frame();
  const int facesBefore = made_.world->facesDrawn;
  ASSERT_GT(PixelsDrawn(before), width_ * height_ / 10);
  ASSERT_EQ(ztBatchObjectNode(object_, ZT_BATCH_DEFAULT), ZT_OK);
  ztComputeBoundingWorld(made_.world, ZT_BOUNDING_ALL);  // a batch node moves no bounds
  EXPECT_EQ(std::memcmp(&object_->body.bounds, &boundsBefore, sizeof boundsBefore), 0);
  ztModelNodeD* node = ztObjectBatchNode(object_);
  ASSERT_NE(node, nullptr);
  const ztBatchD* batch = static_cast<const ztBatchD*>(node->content);
  EXPECT_EQ(batch->meshCount, 2);  // blue and white boxes
  EXPECT_EQ(batch->originalCount, 30);
  for (const auto& [model, drawFlag] : Originals()) EXPECT_EQ(drawFlag, 0);
  for (int bufferObjects : {1, 0}) {
    SCOPED_TRACE(bufferObjects);
    gl_.controller()->caps.arbVertexBufferObject = bufferObjects;
    const std::vector<uint8_t> after = Frame();
    EXPECT_LE(PixelsApart(before, after), kPixelsAllowedApart);
    EXPECT_EQ(made_.world->facesDrawn, facesBefore);
    EXPECT_EQ(GetInt(GL_ARRAY_BUFFER_BINDING), 0);
    EXPECT_EQ(GetInt(GL_ELEMENT_ARRAY_BUFFER_BINDING), 0);
  }
  gl_.controller()->caps.arbVertexBufferObject = 1;
}

// Picking through the batch reports the original models, at every point as before.
TEST_F(BatchTest, PickingReportsTheOriginals) {
  Frame();
  const std::vector<ztModelNodeD*> before = PickGrid();
  int hits = 0;
  for (ztModelNodeD* m : before) hits += m != nullptr ? 1 : 0;
  ASSERT_GT(hits, 20);
  ASSERT_EQ(ztBatchObjectNode(object_, 0u), ZT_OK);
  Frame();
  EXPECT_EQ(PickGrid(), before);
}

// Releasing gives every original its drawFlagA back (a model hidden by the host stays hidden
// and out of the batch), takes the batch node out of the object and the database, and draws
// the first picture again.
TEST_F(BatchTest, ReleaseRestoresTheScene) {
  object_->models.first->body.drawFlagA = 0;  // hidden by the host
  const std::vector<uint8_t> before = Frame();
  const auto originals = Originals();
  const int models = ModelNodesInDatabase();
  const int objectModels = object_->models.count;
  ASSERT_EQ(ztBatchObjectNode(object_, 0u), ZT_OK);
  EXPECT_EQ(static_cast<const ztBatchD*>(ztObjectBatchNode(object_)->content)->originalCount, 29);
  EXPECT_EQ(ModelNodesInDatabase(), models + 1);
  EXPECT_EQ(object_->models.count, objectModels + 1);
  ASSERT_EQ(ztUnbatchObjectNode(object_), ZT_OK);
  EXPECT_EQ(ztObjectBatchNode(object_), nullptr);
  EXPECT_EQ(Originals(), originals);
  EXPECT_EQ(ModelNodesInDatabase(), models);
  EXPECT_EQ(object_->models.count, objectModels);
  EXPECT_EQ(PixelsApart(before, Frame()), 0);
  EXPECT_EQ(ztUnbatchObjectNode(object_), ZT_ERR_INVALID_ARG);
}

// A batch is a snapshot: a moved original shows after a rebuild, which replaces the batch.
TEST_F(BatchTest, RebuildFollowsChangedOriginals) {
  ASSERT_EQ(ztBatchObjectNode(object_, 0u), ZT_OK);
  ztModelNodeD* moved = object_->models.first->next;
  moved->body.transform->translation.y += 40.0f;
  ASSERT_EQ(ztBatchObjectNode(object_, 0u), ZT_OK);
  int batchNodes = 0;
  for (ztModelNodeD* m = object_->models.first; m != nullptr; m = m->next) batchNodes += m->modelKind == ZT_MODEL_BATCH;
  EXPECT_EQ(batchNodes, 1);
  EXPECT_EQ(moved->body.drawFlagA, 0);
  const std::vector<uint8_t> rebuilt = Frame();
  ASSERT_EQ(ztUnbatchObjectNode(object_), ZT_OK);
  EXPECT_EQ(moved->body.drawFlagA, 1);
  EXPECT_LE(PixelsApart(rebuilt, Frame()), kPixelsAllowedApart);
}

// Every failing allocation of a build and of a rebuild reports -120 and leaves the scene and
// the allocator as they were; the first build that gets its memory succeeds.
TEST_F(BatchTest, FailedAllocationsLeaveTheSceneUnchanged) {
  for (bool rebuild : {false, true}) {
    SCOPED_TRACE(rebuild);
    if (rebuild) {
      ASSERT_EQ(ztBatchObjectNode(object_, 0u), ZT_OK);
    }
    ztModelNodeD* const oldNode = ztObjectBatchNode(object_);
    const auto originals = Originals();
    const int models = ModelNodesInDatabase();
    const int objectModels = object_->models.count;
    int result = ZT_ERR_ALLOC;
    for (long n = 1; result == ZT_ERR_ALLOC && n < 1000; ++n) {
      const long live = orvex::LiveAllocationCount();
      orvex::FailAllocationAfter(n);
      result = ztBatchObjectNode(object_, 0u);
      orvex::FailAllocationAfter(0);
      if (result != ZT_ERR_ALLOC) break;
      EXPECT_EQ(orvex::LiveAllocationCount(), live) << n;
      EXPECT_EQ(Originals(), originals) << n;
      EXPECT_EQ(ModelNodesInDatabase(), models) << n;
      EXPECT_EQ(object_->models.count, objectModels) << n;
      EXPECT_EQ(ztObjectBatchNode(object_), oldNode) << n;
    }
    EXPECT_EQ(result, ZT_OK);
    EXPECT_NE(ztObjectBatchNode(object_), nullptr);
    ASSERT_EQ(ztUnbatchObjectNode(object_), ZT_OK);
  }
}

// Models that move (a linked animation, here on a model and on the child object) stay out of
// the batch and drawn unless ZT_BATCH_ANIMATED freezes them into it.
TEST_F(BatchTest, LeavesAnimatedModelsOutUnlessAsked) {
  ztAnimationD* animation = static_cast<ztAnimationD*>(ztCreateNode(ZT_TYPE_ANIMATION));
  ASSERT_NE(animation, nullptr);
  ztModelNodeD* animated = object_->models.first;
  animated->animation = animation;
  child_->animation = animation;
  const std::vector<uint8_t> before = Frame();
  ASSERT_EQ(ztBatchObjectNode(object_, ZT_BATCH_DEFAULT), ZT_OK);
  EXPECT_EQ(static_cast<const ztBatchD*>(ztObjectBatchNode(object_)->content)->originalCount, 26);
  EXPECT_EQ(animated->body.drawFlagA, 1);
  EXPECT_EQ(child_->models.first->body.drawFlagA, 1);
  EXPECT_LE(PixelsApart(before, Frame()), kPixelsAllowedApart);
  ASSERT_EQ(ztBatchObjectNode(object_, ZT_BATCH_ANIMATED), ZT_OK);
  EXPECT_EQ(static_cast<const ztBatchD*>(ztObjectBatchNode(object_)->content)->originalCount, 30);
  EXPECT_EQ(animated->body.drawFlagA, 0);
  EXPECT_LE(PixelsApart(before, Frame()), kPixelsAllowedApart);
  ASSERT_EQ(ztUnbatchObjectNode(object_), ZT_OK);
  animated->animation = nullptr;
  child_->animation = nullptr;
}

// Under the box render flags the batch draws the box of every original under that original's
// own placement (turned, scaled, in a turned child object), as the unbatched scene does, in
// both frame passes; not one box around each merged mesh.
TEST_F(BatchTest, BoxFlagsDrawTheOriginalsBoxes) {
  for (unsigned flags : {ZT_RENDER_AS_BOX, ZT_RENDER_AS_TEXTURED_BOX}) {
    SCOPED_TRACE(flags);
    const std::vector<uint8_t> before = Frame(flags);
    ASSERT_GT(PixelsDrawn(before), width_ * height_ / 10);
    ASSERT_EQ(ztBatchObjectNode(object_, ZT_BATCH_DEFAULT), ZT_OK);
    EXPECT_LE(PixelsApart(before, Frame(flags)), kPixelsAllowedApart);
    ASSERT_EQ(ztUnbatchObjectNode(object_), ZT_OK);
  }
}

// Deleting the batch node through the database, without a release first, releases the batch:
// the node leaves the object, the originals get their drawFlagA back and the first picture
// is drawn again (a freed node left in the object's models would be drawn, under the
// sanitizer build a use after free).
TEST_F(BatchTest, DeletingTheBatchNodeReleasesTheBatch) {
  object_->models.first->body.drawFlagA = 0;  // hidden by the host, and staying hidden
  const std::vector<uint8_t> before = Frame();
  const auto originals = Originals();
  const int models = ModelNodesInDatabase();
  const int objectModels = object_->models.count;
  ASSERT_EQ(ztBatchObjectNode(object_, 0u), ZT_OK);
  ASSERT_EQ(ztSubResource(engine_->database, ztObjectBatchNode(object_)), ZT_OK);
  EXPECT_EQ(ztObjectBatchNode(object_), nullptr);
  EXPECT_EQ(Originals(), originals);
  EXPECT_EQ(ModelNodesInDatabase(), models);
  EXPECT_EQ(object_->models.count, objectModels);
  EXPECT_EQ(PixelsApart(before, Frame()), 0);
}

// The batched object removed with its subtree takes the batch node and the originals with it.
TEST_F(BatchTest, RemovingTheBatchedSubtreeTakesTheBatchWithIt) {
  const int models = ModelNodesInDatabase();
  ASSERT_EQ(ztBatchObjectNode(object_, 0u), ZT_OK);
  ASSERT_EQ(ztUnLinkNodes(made_.scene, object_), ZT_OK);
  ASSERT_EQ(ztSubResourceRecurse(engine_->database, object_, 0u), ZT_OK);
  EXPECT_EQ(ModelNodesInDatabase(), models - 30);  // the 30 originals went, and the batch node
  Frame();
}

// The batched object removed alone leaves the batch node in the database; neither its
// bounding nor its deletion reads the freed object (a use after free under the sanitizer
// build), and the originals left behind are not touched.
TEST_F(BatchTest, AnObjectRemovedAloneIsNotReadByItsBatch) {
  const int models = ModelNodesInDatabase();
  ASSERT_EQ(ztBatchObjectNode(object_, 0u), ZT_OK);
  ztModelNodeD* node = ztObjectBatchNode(object_);
  ztModelNodeD* original = object_->models.first;
  ASSERT_EQ(ztUnLinkNodes(made_.scene, object_), ZT_OK);
  ASSERT_EQ(ztSubResource(engine_->database, object_), ZT_OK);
  const ztBoundsD bounds = node->body.bounds;
  ztComputeBoundingModelNode(node, ZT_BOUNDING_BOUNDS | ZT_BOUNDING_NO_PROPAGATION);
  EXPECT_EQ(std::memcmp(&node->body.bounds, &bounds, sizeof bounds), 0);
  EXPECT_EQ(ztSubResource(engine_->database, node), ZT_OK);
  EXPECT_EQ(ModelNodesInDatabase(), models);
  EXPECT_EQ(original->body.drawFlagA, 0);
  Frame();
}

// Bad arguments, and an object with nothing to merge.
TEST_F(BatchTest, RefusesBadArgumentsAndMakesNothingForNothing) {
  EXPECT_EQ(ztBatchObjectNode(nullptr, 0u), ZT_ERR_INVALID_ARG);
  EXPECT_EQ(ztBatchObjectNode(object_, 0x80u), ZT_ERR_INVALID_ARG);
  EXPECT_EQ(ztUnbatchObjectNode(nullptr), ZT_ERR_INVALID_ARG);
  EXPECT_EQ(ztObjectBatchNode(nullptr), nullptr);
  ztObjectNodeD* empty = static_cast<ztObjectNodeD*>(ztCreateNode(ZT_TYPE_OBJECT_NODE));
  EXPECT_EQ(ztBatchObjectNode(empty, 0u), ZT_OK);
  EXPECT_EQ(ztObjectBatchNode(empty), nullptr);
  EXPECT_EQ(ztUnbatchObjectNode(empty), ZT_ERR_INVALID_ARG);
}

}  // namespace
