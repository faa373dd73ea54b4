// Sprites and quad sprites: creation and geometry, pixels of each kind drawn in the 2D view,
// the quad sprite's size and placement factors, and list membership of sprites, quad sprites
// and 2D node callbacks.
#include "support/gl_fixture.h"

#include <GL/gl.h>

#include <cstdio>
#include <string>
#include <unistd.h>

namespace {

constexpr std::array<uint8_t, 4> kWhite = {255, 255, 255, 255};
constexpr std::array<uint8_t, 4> kBlack = {0, 0, 0, 0};
constexpr std::array<uint8_t, 4> kRed = {255, 0, 0, 255};

// Sprite parameters of a kind, flags, position and size, kept out of the database.
ztSpriteParamsD ParamsOf(int kind, int flags, int x, int y, int width, int height, ztMaterialD* material) {
  ztSpriteParamsD p;
  ztInitSpriteParams(&p);
  p.kind = kind;
  p.flags = flags;
  p.material = material;
  p.x = x;
  p.y = y;
  p.width = width;
  p.height = height;
  p.addToDatabase = 0;
  return p;
}

// A 64 x 64 window cleared to transparent black, with a one-pass material at hand.
class Sprites : public orvex::test::GLTest {
 protected:
  void SetUp() override {
    GLTest::SetUp();
    ASSERT_NE(engine_, nullptr);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_DEPTH_TEST);
    material_ = static_cast<ztMaterialD*>(ztNew(ZT_TYPE_MATERIAL));
    ztAddOsr(&material_->passes, static_cast<ztOsrD*>(ztNew(ZT_TYPE_OSR)));
  }
  void TearDown() override {
    ztDelete(ZT_TYPE_MATERIAL, material_);
    for (const std::string& f : files_) std::remove(f.c_str());
    GLTest::TearDown();
  }

  // Draws the sprite alone in the 2D view in white, from a cleared window.
  static void DrawAlone(ztSpriteD* s) {
    glClear(GL_COLOR_BUFFER_BIT);
    uint8_t state[3] = {};
    ztOpenView2D(state);
    ztDrawSprite(s);
    ztCloseView2D(state);
  }

  // Writes a filled RGBA image of a size as a PNG file and returns its name.
  std::string SaveImage(int width, int height, const uint8_t* colour) {
    ztImageD* image = ztCreateFilledImage(width, height, ZT_IMAGE_FORMAT_RGBA, colour, ZT_IMAGE_NOT_IN_DATABASE);
    EXPECT_NE(image, nullptr);
    const std::string file = "/tmp/orvex_sprite_" + std::to_string(getpid()) + "_" + std::to_string(files_.size()) + ".png";
    EXPECT_EQ(ztSaveImageFile(file.c_str(), image, nullptr), ZT_OK);
    ztDelete(ZT_TYPE_IMAGE, image);
    files_.push_back(file);
    return file;
  }

  ztMaterialD* material_ = nullptr;
  std::vector<std::string> files_;
};

TEST_F(Sprites, CreationGivesTheGeometryOfEachKind) {
  struct Case {
    const char* name;
    int kind, flags, width, height;
    int corners[4][2];
    int radius;
  };
  const Case cases[] = {
      {"centred quad", 1, 5, 40, 20, {{-20, -10}, {20, -10}, {20, 10}, {-20, 10}}, 0},
      {"odd centred quad", 1, 5, 5, 3, {{-2, -1}, {2, -1}, {2, 1}, {-2, 1}}, 0},
      {"corner-anchored quad", 1, 2, 10, 6, {{0, 0}, {10, 0}, {10, 6}, {0, 6}}, 0},
      {"square", 3, 5, 30, 40, {}, 50},
      // w * w + h * h is beyond a 32-bit integer here.
      {"large square", 3, 5, 40000, 30000, {}, 50000},
      {"reserved kind", 2, 5, 30, 40, {}, 0},
  };
  for (const Case& c : cases) {
    ztSpriteParamsD p = ParamsOf(c.kind, c.flags, 0, 0, c.width, c.height, nullptr);
    ztSpriteD* s = ztCreateSpriteXt(&p);
    ASSERT_NE(s, nullptr) << c.name;
    EXPECT_EQ(p.result, ZT_OK) << c.name;
    EXPECT_EQ(s->width, c.width) << c.name;
    EXPECT_EQ(s->radius, c.radius) << c.name;
    for (int k = 0; k < 4; ++k) {
      EXPECT_EQ(s->corners[k][0], c.corners[k][0]) << c.name << " corner " << k;
      EXPECT_EQ(s->corners[k][1], c.corners[k][1]) << c.name << " corner " << k;
    }
    ztDelete(ZT_TYPE_SPRITE, s);
  }
}

TEST_F(Sprites, CreationFailuresAndTheDatabase) {
  ztSpriteD* listed = ztCreateSprite(material_, 40, 20, 0);
  ASSERT_NE(listed, nullptr);
  EXPECT_GE(listed->slot, 0);
  EXPECT_EQ(listed->material, material_);
  ztSpriteD* unlisted = ztCreateSprite(material_, 40, 20, 1);
  ASSERT_NE(unlisted, nullptr);
  EXPECT_EQ(unlisted->slot, -1);
  ztDelete(ZT_TYPE_SPRITE, unlisted);
  for (int kind : {0, 5, -1}) {
    ztSpriteParamsD p;
    ztInitSpriteParams(&p);
    p.kind = kind;
    EXPECT_EQ(ztCreateSpriteXt(&p), nullptr) << kind;
    EXPECT_EQ(p.result, ZT_ERR_INVALID_ARG) << kind;
  }
  EXPECT_EQ(ztCreateSpriteXt(nullptr), nullptr);
  EXPECT_EQ(ztSetSpritePosition(nullptr, 1, 2), nullptr);
  EXPECT_EQ(ztSetSpritePosition(listed, 7, 9), listed);
  EXPECT_EQ(listed->x, 7);
  EXPECT_EQ(listed->y, 9);
}

TEST_F(Sprites, EachKindLightsItsPixels) {
  struct Case {
    const char* name;
    int kind, flags, x, y, width, height;
    std::array<int, 2> inside, outside;
    std::array<uint8_t, 4> colour;
  };
  const Case cases[] = {
      {"centred quad", 1, 5, 32, 32, 20, 10, {23, 28}, {23, 26}, kWhite},
      {"square of radius 10", 3, 5, 32, 32, 6, 8, {22, 41}, {42, 41}, kWhite},
      // Anchored at a corner, the quad moves by twice its size: (40, 40) draws from (30, 30).
      {"corner-anchored quad", 1, 2, 40, 40, 5, 5, {30, 30}, {35, 35}, kWhite},
      {"corner colours", 1, 8, 32, 32, 20, 10, {32, 32}, {32, 38}, kRed},
      {"reserved kind", 4, 5, 32, 32, 20, 10, {0, 0}, {32, 32}, kBlack},
  };
  for (const Case& c : cases) {
    ztSpriteParamsD p = ParamsOf(c.kind, c.flags, c.x, c.y, c.width, c.height, material_);
    ztSpriteD* s = ztCreateSpriteXt(&p);
    ASSERT_NE(s, nullptr) << c.name;
    for (auto& rgba : s->cornerColors) rgba[0] = 255, rgba[3] = 255;
    DrawAlone(s);
    EXPECT_EQ(Pixel(c.inside[0], c.inside[1]), c.colour) << c.name;
    EXPECT_EQ(Pixel(c.outside[0], c.outside[1]), kBlack) << c.name;
    // Without a material, or with one without a pass, nothing is drawn.
    ztMaterialD* empty = static_cast<ztMaterialD*>(ztNew(ZT_TYPE_MATERIAL));
    for (ztMaterialD* m : {static_cast<ztMaterialD*>(nullptr), empty}) {
      s->material = m;
      DrawAlone(s);
      EXPECT_EQ(Pixel(c.inside[0], c.inside[1]), kBlack) << c.name;
    }
    ztDelete(ZT_TYPE_MATERIAL, empty);
    EXPECT_EQ(GetInt(GL_MODELVIEW_STACK_DEPTH), 1) << c.name;
    ztDelete(ZT_TYPE_SPRITE, s);
  }
  ztDrawSprite(nullptr);
  EXPECT_EQ(TakeGLError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(Sprites, QuadSpriteTakesItsImagesSizeAndDraws) {
  const uint8_t red[4] = {255, 0, 0, 255};
  const std::string file = SaveImage(64, 32, red);
  ztQuadSpriteD* q = ztCreateQuadSprite(file.c_str(), 2);
  ASSERT_NE(q, nullptr);
  EXPECT_GE(q->slot, 0);
  EXPECT_EQ(q->width, 64);
  EXPECT_EQ(q->height, 32);
  EXPECT_FLOAT_EQ(q->sizeFactors[0], 100.0f);
  EXPECT_EQ(q->blend, 1);
  ztUpDateQuadSpriteLength(q, 32, 16, 1);
  EXPECT_EQ(q->width, 32);
  EXPECT_FLOAT_EQ(q->sizeFactors[0], 0.5f);
  EXPECT_FLOAT_EQ(q->sizeFactors[1], 0.5f);
  ztUpDateQuadSpriteLength(q, 25, 50, 0);
  EXPECT_EQ(q->width, 16);
  EXPECT_EQ(q->height, 16);
  q->x = 20;
  q->y = 20;
  ztUpDateQuadSpriteLength(q, 10, 10, 1);
  uint8_t state[3] = {};
  ztOpenView2D(state);
  ztDrawQuadSprite(q);
  ztDrawQuadSprite(nullptr);
  ztCloseView2D(state);
  EXPECT_EQ(Pixel(16, 16), kRed);
  EXPECT_EQ(Pixel(24, 24), kRed);
  EXPECT_EQ(Pixel(26, 20), kBlack);
  EXPECT_EQ(GetInt(GL_BLEND_DST_RGB), GL_ZERO);
  EXPECT_EQ(TakeGLError(), static_cast<GLenum>(GL_NO_ERROR));
  EXPECT_EQ(ztCreateQuadSprite("/nonexistent/orvex.png", 0), nullptr);
  ztQuadSpriteD* unlisted = ztCreateQuadSprite(file.c_str(), 1);
  ASSERT_NE(unlisted, nullptr);
  EXPECT_EQ(unlisted->slot, -1);
  EXPECT_EQ(unlisted->blend, 0);
  ztDelete(ZT_TYPE_QUAD_SPRITE, unlisted);
}

TEST_F(Sprites, QuadSpriteFactorsFollowTheWindowAndSkipZeroSides) {
  ztQuadSpriteD* q = static_cast<ztQuadSpriteD*>(ztNew(ZT_TYPE_QUAD_SPRITE));
  q->x = 400;
  q->y = 300;
  ztUpDateQuadSpriteCoord(q, 800, 600, 0);
  EXPECT_FLOAT_EQ(q->positionFactors[0], 0.5f);
  EXPECT_FLOAT_EQ(q->positionFactors[1], 0.5f);
  ztUpDateQuadSpriteCoord(q, 1024, 768, 1);
  EXPECT_EQ(q->x, 512);
  EXPECT_EQ(q->y, 384);
  // A zero window side leaves its factor as it was.
  ztUpDateQuadSpriteCoord(q, 0, 0, 0);
  EXPECT_FLOAT_EQ(q->positionFactors[0], 0.5f);
  EXPECT_FLOAT_EQ(q->positionFactors[1], 0.5f);
  // Factors beyond int give clamped, defined centres.
  q->positionFactors[0] = 1e30f;
  ztUpDateQuadSpriteCoord(q, 1024, 768, 1);
  EXPECT_EQ(q->x, INT_MAX);
  // Without a texture, the pixel mode sets only the size and the percent mode does nothing.
  ztUpDateQuadSpriteLength(q, 32, 16, 1);
  EXPECT_EQ(q->width, 32);
  EXPECT_FLOAT_EQ(q->sizeFactors[0], 0.0f);
  ztUpDateQuadSpriteLength(q, 50, 50, 0);
  EXPECT_EQ(q->width, 32);
  EXPECT_FLOAT_EQ(q->sizeFactors[0], 0.0f);
  ztUpDateQuadSpriteCoord(nullptr, 1, 1, 1);
  ztUpDateQuadSpriteLength(nullptr, 1, 1, 1);
  ztDelete(ZT_TYPE_QUAD_SPRITE, q);
}

// Membership cases shared by the three lists: add, double add, stray and only removals.
template <class List, class Element>
void ExpectListMembership(void (*add)(List*, Element*), int (*sub)(List*, Element*)) {
  List list{}, other{};
  Element a{}, b{}, stray{};
  add(&list, &a);
  add(&list, &b);
  add(&list, &a);  // already in: ignored
  EXPECT_EQ(list.count, 2);
  add(&other, &a);  // in another list: ignored
  EXPECT_EQ(other.count, 0);
  EXPECT_EQ(sub(&list, &stray), ZT_ERR_INVALID_ARG);
  EXPECT_EQ(sub(&other, &a), ZT_ERR_INVALID_ARG);
  EXPECT_EQ(list.count, 2);
  EXPECT_EQ(sub(&list, &a), ZT_OK);
  EXPECT_EQ(list.first, &b);
  EXPECT_EQ(b.previous, nullptr);
  EXPECT_EQ(sub(&list, &a), ZT_ERR_INVALID_ARG);  // the only one left is b
  EXPECT_EQ(list.count, 1);
  EXPECT_EQ(sub(&list, &b), ZT_OK);
  EXPECT_EQ(list.count, 0);
  EXPECT_EQ(list.first, nullptr);
  EXPECT_EQ(list.last, nullptr);
  EXPECT_EQ(sub(&list, &b), ZT_ERR_INVALID_ARG);
  EXPECT_EQ(sub(nullptr, &b), ZT_ERR_INVALID_ARG);
  add(nullptr, &a);
  add(&list, nullptr);
  EXPECT_EQ(list.count, 0);
}

TEST(OverlayLists, SpritesQuadSpritesAndCallbacksKeepListMembership) {
  {
    SCOPED_TRACE("sprites");
    ExpectListMembership<ztSpriteListD, ztSpriteD>(ztAddSprite, ztSubSprite);
  }
  {
    SCOPED_TRACE("quad sprites");
    ExpectListMembership<ztQuadSpriteListD, ztQuadSpriteD>(ztAddQuadSprite, ztSubQuadSprite);
  }
  {
    SCOPED_TRACE("callbacks");
    ExpectListMembership<ztCR2DCallbackListD, ztCR2DCallbackD>(ztAddCR2DNode, ztSubCR2DNode);
  }
}

}  // namespace
