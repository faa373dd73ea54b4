// 2D nodes drawn by the frame in a visible 2D viewport: the GL state around an empty node,
// the order of sprites, quad sprites and callbacks, hidden records, callbacks that unlink
// themselves and elements without a function.
#include "support/gl_fixture.h"

#include <GL/gl.h>

#include <string>
#include <vector>

namespace {

constexpr std::array<uint8_t, 4> kWhite = {255, 255, 255, 255};
constexpr std::array<uint8_t, 4> kBlack = {0, 0, 0, 0};

// What the callbacks saw, in call order.
struct Seen {
  std::string name;
  std::array<uint8_t, 4> spritePixel;  // the pixel under the sprite when the callback ran
  std::array<uint8_t, 4> quadPixel;    // the pixel under the quad sprite
};
std::vector<Seen>* g_seen = nullptr;

// A callback argument: its name, and optionally a list and element to unlink when called.
struct Argument {
  const char* name;
  ztCR2DCallbackListD* unlinkFrom;
  ztCR2DCallbackD* element;
};

// Records the call and the pixels drawn so far, then unlinks its element when asked.
void Record(void* argument) {
  const Argument* a = static_cast<const Argument*>(argument);
  Seen s{a->name, {}, {}};
  glReadPixels(10, 10, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, s.spritePixel.data());
  glReadPixels(48, 48, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, s.quadPixel.data());
  g_seen->push_back(s);
  if (a->unlinkFrom != nullptr) ztSubCR2DNode(a->unlinkFrom, a->element);
}

// A 64 x 64 window with one full-window 2D viewport showing a fresh 2D node.
class Node2D : public orvex::test::GLTest {
 protected:
  void SetUp() override {
    GLTest::SetUp();
    ASSERT_NE(engine_, nullptr);
    g_seen = &seen_;
    ztSetWindowsMainCoord(&engine_->viewports, width_, height_);
    viewport_ = static_cast<ztViewPortD*>(ztCreateNode(ZT_TYPE_VIEWPORT));
    viewport_->kind = ZT_VIEWPORT_2D;
    viewport_->width = width_;
    viewport_->height = height_;
    ztVPAdd(&engine_->viewports, viewport_, ZT_VP_PERCENT_FROM_PIXELS);
    node_ = static_cast<ztCR2DNodeD*>(ztCreateNode(ZT_TYPE_2D_NODE));
    viewport_->content2D = node_;
    material_ = static_cast<ztMaterialD*>(ztNew(ZT_TYPE_MATERIAL));
    ztAddOsr(&material_->passes, static_cast<ztOsrD*>(ztNew(ZT_TYPE_OSR)));
    glClearColor(0, 0, 0, 0);
  }
  void TearDown() override {
    ztDelete(ZT_TYPE_MATERIAL, material_);
    g_seen = nullptr;
    GLTest::TearDown();
  }

  // The GL state the 2D view changes while it is open.
  static std::vector<int> State() {
    return {IsEnabled(GL_LIGHTING), IsEnabled(GL_CULL_FACE), IsEnabled(GL_COLOR_MATERIAL),
            IsEnabled(GL_BLEND),    IsEnabled(GL_ALPHA_TEST), GetInt(GL_MATRIX_MODE),
            GetInt(GL_MODELVIEW_STACK_DEPTH), GetInt(GL_PROJECTION_STACK_DEPTH)};
  }

  std::vector<Seen> seen_;
  ztViewPortD* viewport_ = nullptr;
  ztCR2DNodeD* node_ = nullptr;
  ztMaterialD* material_ = nullptr;
};

TEST_F(Node2D, AnEmptyNodeLeavesTheStateAsTheFrameWithoutOne) {
  glEnable(GL_LIGHTING);
  glEnable(GL_CULL_FACE);
  viewport_->content2D = nullptr;
  ztRender(engine_, 0);
  const std::vector<int> without = State();
  viewport_->content2D = node_;
  ztRender(engine_, 0);
  EXPECT_EQ(State(), without);
  EXPECT_EQ(Pixel(32, 32), kBlack);
  EXPECT_EQ(TakeGLError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(Node2D, CallbacksRunAfterSpritesAndQuadSpritesInListOrder) {
  ztSpriteD* sprite = ztCreateSprite(material_, 6, 6, 0);
  ztSetSpritePosition(sprite, 10, 10);
  ztSpriteD* hidden = ztCreateSprite(material_, 6, 6, 0);
  ztSetSpritePosition(hidden, 30, 30);
  hidden->visible = 0;
  ztAddSprite(&node_->sprites, sprite);
  ztAddSprite(&node_->sprites, hidden);
  // A quad sprite is placed by its factors of the main window: (0.75, 0.75) is (48, 48).
  ztQuadSpriteD* quad = static_cast<ztQuadSpriteD*>(ztCreateNode(ZT_TYPE_QUAD_SPRITE));
  quad->width = quad->height = 6;
  quad->positionFactors[0] = quad->positionFactors[1] = 0.75f;
  ztAddQuadSprite(&node_->quadSprites, quad);

  ztCR2DCallbackD first{}, selfRemoving{}, empty{}, last{};
  Argument a1{"first", nullptr, nullptr}, a2{"self-removing", &node_->callbacks, &selfRemoving},
      a3{"last", nullptr, nullptr};
  first = {Record, &a1, nullptr, nullptr};
  selfRemoving = {Record, &a2, nullptr, nullptr};
  empty = {nullptr, nullptr, nullptr, nullptr};  // skipped
  last = {Record, &a3, nullptr, nullptr};
  for (ztCR2DCallbackD* cb : {&first, &selfRemoving, &empty, &last}) ztAddCR2DNode(&node_->callbacks, cb);

  ztRender(engine_, 0);
  ASSERT_EQ(seen_.size(), 3u);
  const char* order[] = {"first", "self-removing", "last"};
  for (size_t i = 0; i < seen_.size(); ++i) {
    EXPECT_EQ(seen_[i].name, order[i]);
    EXPECT_EQ(seen_[i].spritePixel, kWhite) << order[i];
    EXPECT_EQ(seen_[i].quadPixel, kWhite) << order[i];
  }
  EXPECT_EQ(quad->x, 48);
  EXPECT_EQ(Pixel(30, 30), kBlack);  // the hidden sprite
  EXPECT_EQ(node_->callbacks.count, 3);

  seen_.clear();
  ztRender(engine_, 0);
  ASSERT_EQ(seen_.size(), 2u);
  EXPECT_EQ(seen_[1].name, "last");
  EXPECT_EQ(TakeGLError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
