// The star field of an animated ground: fixed stars placed once, dots that fly out and are
// born again, streaks that grow a tail and start again, one step per call or draw whatever
// the time step, grounds whose arrays are missing, and the field on screen with the client
// arrays, point size and line width given back.
#include "effects/test_xground_support.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using namespace xground_test;

using XGroundStars = XGroundGLTest;

// A star-field ground (out of any database) with counts and the third preset's values.
ztXGroundD* StarField(int fixed, int dots, int streaks) {
  ztXGroundParamsD p;
  orvex::FillXGroundPreset(3, &p);
  p.fixedStarCount = fixed;
  p.dotCount = dots;
  p.streakCount = streaks;
  return ztCreateXGround(&p, ZT_XGROUND_NOT_IN_DATABASE);
}

// The field's centre and half diagonal for a GL viewport of w x h.
struct Field {
  float cx, cy, radius;
};
Field FieldOf(int w, int h) {
  const float cx = static_cast<float>(w / 2);
  const float cy = static_cast<float>(h / 2);
  return {cx, cy, std::sqrt(cx * cx + cy * cy)};
}

// The brightness byte of a point at p in the field with a factor, as a step computes it.
uint8_t Brightness(const Field& f, ztVector2D p, float factor) {
  const float dx = p.x - f.cx;
  const float dy = p.y - f.cy;
  const float b = std::sqrt(dx * dx + dy * dy) * factor / f.radius * 255.0f;
  return b >= 255.0f ? 255 : static_cast<uint8_t>(b);
}

// Colour bytes as an array, for comparisons.
Rgba Bytes(const ztC4UBD& c) { return {c.r, c.g, c.b, c.a}; }

// ---- Step ---------------------------------------------------------------------------------

TEST_F(XGroundStars, FixedStarsArePlacedOnceInTheGLViewport) {
  glViewport(0, 0, 200, 100);
  ztXGroundD* g = StarField(50, 0, 0);
  ASSERT_NE(g, nullptr);
  ztNextStepXGround(g, 0.0f);
  EXPECT_EQ(g->starsPlaced, 1);
  std::vector<ztVector2D> placed(g->fixedStarPositions, g->fixedStarPositions + 50);
  for (int i = 0; i < 50; ++i) {
    const ztVector2D& p = g->fixedStarPositions[i];
    EXPECT_TRUE(p.x >= 0 && p.x <= 200 && p.y >= 0 && p.y <= 100) << i;
    const ztC4UBD& c = g->fixedStarColors[i];
    EXPECT_TRUE(c.r == c.g && c.g == c.b && c.a == 255) << i << ": an opaque grey";
  }
  glViewport(0, 0, 640, 480);
  ztNextStepXGround(g, 0.0f);
  for (int i = 0; i < 50; ++i) {
    EXPECT_EQ(g->fixedStarPositions[i].x, placed[i].x) << "fixed stars stay where they are";
    EXPECT_EQ(g->fixedStarPositions[i].y, placed[i].y);
  }
  ztDelete(ZT_TYPE_XGROUND, g);
}

TEST_F(XGroundStars, DotsFlyOutDieOutsideAndAreBornAgainAtTheCentre) {
  glViewport(0, 0, 640, 480);
  const Field f = FieldOf(640, 480);
  ztXGroundD* g = StarField(0, 1, 0);
  ASSERT_NE(g, nullptr);
  ztNextStepXGround(g, 0.0f);  // every dot starts dead: it is born
  EXPECT_EQ(g->dotAlive[0], 1);
  EXPECT_EQ(g->dotPositions[0].x, f.cx);
  EXPECT_EQ(g->dotPositions[0].y, f.cy);
  EXPECT_EQ(Bytes(g->dotColors[0]), kClear);
  for (float v : {g->dotVelocities[0].x, g->dotVelocities[0].y}) {
    EXPECT_TRUE((v >= -2.0f && v <= 2.0f && v != 0.0f) || v == 4.0f) << v;
  }

  // One step per call whatever the time step.
  g->dotVelocities[0] = {6, 8};
  for (float dt : {0.0f, 1000.0f}) {
    const ztVector2D before = g->dotPositions[0];
    ztNextStepXGround(g, dt);
    EXPECT_FLOAT_EQ(g->dotPositions[0].x, before.x + 6) << dt;
    EXPECT_FLOAT_EQ(g->dotPositions[0].y, before.y + 8) << dt;
  }
  const uint8_t b = Brightness(f, g->dotPositions[0], g->dotBrightness);
  EXPECT_EQ(b, 39) << "20 pixels out: 20 * 3.1 / 400 * 255";
  EXPECT_EQ(Bytes(g->dotColors[0]), (Rgba{b, b, b, b}));
  EXPECT_EQ(g->dotAlive[0], 1);

  g->dotPositions[0] = {636, 300};  // the next step leaves the field
  ztNextStepXGround(g, 0.0f);
  EXPECT_EQ(g->dotAlive[0], 0);
  EXPECT_EQ(Bytes(g->dotColors[0]), (Rgba{255, 255, 255, 255})) << "far out: full brightness";
  ztNextStepXGround(g, 0.0f);
  EXPECT_EQ(g->dotAlive[0], 1);
  EXPECT_EQ(g->dotPositions[0].x, f.cx);
  EXPECT_EQ(Bytes(g->dotColors[0]), kClear);
  ztDelete(ZT_TYPE_XGROUND, g);
}

TEST_F(XGroundStars, StreaksStartOnTheirCircleGrowATailAndStartAgain) {
  glViewport(0, 0, 640, 480);
  const Field f = FieldOf(640, 480);
  ztXGroundD* g = StarField(0, 0, 1);
  ASSERT_NE(g, nullptr);
  ztVector2D* head = &g->streakPositions[0];
  ztVector2D* tail = &g->streakPositions[1];
  ztNextStepXGround(g, 0.0f);  // dead at first: started
  EXPECT_EQ(g->streakAlive[0], 1);
  EXPECT_NEAR(std::hypot(head->x - f.cx, head->y - f.cy), 48.0f, 1e-3f) << "on the start circle";
  const ztVector2D v = g->streakVelocities[0];
  EXPECT_NEAR((head->x - f.cx) * v.y - (head->y - f.cy) * v.x, 0.0f, 1e-2f) << "along the velocity";
  EXPECT_EQ(tail->x, head->x);
  EXPECT_EQ(tail->y, head->y);
  EXPECT_EQ(Bytes(g->streakColors[0]), kClear);
  EXPECT_EQ(Bytes(g->streakColors[1]), kClear);

  // Near the centre the tail stays behind while the head moves on.
  g->streakVelocities[0] = {3, 4};
  *head = {f.cx + 28.8f, f.cy + 38.4f};  // 48 out along (3, 4)
  *tail = *head;
  const ztVector2D start = *head;
  ztNextStepXGround(g, 5.0f);
  EXPECT_FLOAT_EQ(head->x, start.x + 3);
  EXPECT_FLOAT_EQ(head->y, start.y + 4);
  EXPECT_EQ(tail->x, start.x);
  const uint8_t b = Brightness(f, *head, g->streakBrightness);
  EXPECT_EQ(b, 87) << "53 pixels out: 53 * 2.6 / 400 * 255";
  EXPECT_EQ(Bytes(g->streakColors[0]), (Rgba{b, b, uint8_t(b + 100), b}));
  EXPECT_EQ(Bytes(g->streakColors[1]), kClear) << "the tail stays dark";

  // Beyond |v| * tail + start radius (5 * 34 + 48) the tail trails by 34 velocities.
  *head = {f.cx + 300, f.cy};
  ztNextStepXGround(g, 0.0f);
  EXPECT_FLOAT_EQ(tail->x, f.cx + 300 - 34 * 3);
  EXPECT_FLOAT_EQ(tail->y, f.cy - 34 * 4);
  EXPECT_FLOAT_EQ(head->x, f.cx + 303);
  EXPECT_EQ(g->streakColors[0].b, 255) << "bright far out, blue at most 255";

  // A tail outside the field ends the streak; the next step starts it again.
  *head = {f.cx + 10, f.cy};
  *tail = {-5, 10};
  ztNextStepXGround(g, 0.0f);
  EXPECT_EQ(g->streakAlive[0], 0);
  ztNextStepXGround(g, 0.0f);
  EXPECT_EQ(g->streakAlive[0], 1);
  EXPECT_NEAR(std::hypot(head->x - f.cx, head->y - f.cy), 48.0f, 1e-3f);
  EXPECT_EQ(Bytes(g->streakColors[0]), kClear);
  ztDelete(ZT_TYPE_XGROUND, g);
}

TEST_F(XGroundStars, StillFieldsAndEmptyViewportsStayInRange) {
  struct Case {
    const char* name;
    int w, h;
    float speed;  // dot and streak speed
  };
  const Case cases[] = {
      {"no speed", 640, 480, 0.0f}, {"1 x 1 viewport", 1, 1, 4.0f}, {"0 x 0 viewport", 0, 0, 4.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    glViewport(0, 0, c.w, c.h);
    ztXGroundD* g = StarField(3, 3, 3);
    ASSERT_NE(g, nullptr);
    g->dotSpeed = g->streakSpeed = c.speed;
    for (int step = 0; step < 4; ++step) ztNextStepXGround(g, 0.0f);
    for (int i = 0; i < 3; ++i) {
      EXPECT_FALSE(std::isnan(g->streakPositions[2 * i].x)) << "a still streak starts at the centre";
      EXPECT_FALSE(std::isnan(g->dotPositions[i].x));
    }
    ztDelete(ZT_TYPE_XGROUND, g);
  }
}

TEST_F(XGroundStars, MissingArraysOrFlagLeaveTheGroundAlone) {
  CurrentViewPort(0, 0, kWidth, kHeight);
  ztXGroundD* bare = static_cast<ztXGroundD*>(ztNew(ZT_TYPE_XGROUND));
  ASSERT_NE(bare, nullptr);
  bare->flags = ZT_XGROUND_STARS;
  bare->fixedStarCount = bare->dotCount = bare->streakCount = 1000;  // counts with no arrays
  ztNextStepXGround(bare, 0.0f);
  orvex::DrawXGround(bare);
  EXPECT_EQ(Pixel(320, 240), kClear);
  ztDelete(ZT_TYPE_XGROUND, bare);

  ztXGroundD* g = StarField(2, 2, 2);
  ASSERT_NE(g, nullptr);
  g->flags = ZT_XGROUND_QUAD;
  ztNextStepXGround(g, 0.0f);
  EXPECT_EQ(g->starsPlaced, 0);
  EXPECT_EQ(g->dotAlive[0], 0) << "without the star flag nothing steps";
  ztNextStepXGround(nullptr, 0.0f);
  ztDelete(ZT_TYPE_XGROUND, g);
}

// ---- On screen ----------------------------------------------------------------------------

TEST_F(XGroundStars, FixedStarsAreDrawnAtTheirSize) {
  CurrentViewPort(0, 0, kWidth, kHeight);
  ztXGroundD* g = StarField(1, 0, 0);
  ASSERT_NE(g, nullptr);
  g->fixedStarSize = 3.0f;
  orvex::DrawXGround(g);  // places the star
  g->fixedStarPositions[0] = {100.5f, 100.5f};
  g->fixedStarColors[0] = {255, 255, 255, 255};
  ClearWindow();
  orvex::DrawXGround(g);
  EXPECT_EQ(Pixel(100, 100), (Rgba{255, 255, 255, 255}));
  EXPECT_EQ(Pixel(99, 101), (Rgba{255, 255, 255, 255}));
  EXPECT_EQ(Pixel(103, 100), kClear);
  EXPECT_FLOAT_EQ(GetFloat(GL_POINT_SIZE), 1.0f);
  ztDelete(ZT_TYPE_XGROUND, g);
}

TEST_F(XGroundStars, StreaksAreLinesFromABrightHeadToADarkTail) {
  CurrentViewPort(0, 0, kWidth, kHeight);
  ztXGroundD* g = StarField(0, 0, 1);
  ASSERT_NE(g, nullptr);
  orvex::DrawXGround(g);  // starts the streak
  g->streakStartRadius = 1000.0f;  // the tail stays where it is put
  g->streakBrightness = 1000.0f;   // the head at full brightness
  g->streakVelocities[0] = {0, 0};
  g->streakPositions[0] = {400, 240};
  g->streakPositions[1] = {340, 240};
  ClearWindow();
  orvex::DrawXGround(g);
  EXPECT_GT(Pixel(398, 240)[0], 200);
  EXPECT_LT(Pixel(342, 240)[0], 40);
  EXPECT_EQ(Pixel(370, 245), kClear);
  EXPECT_FLOAT_EQ(GetFloat(GL_LINE_WIDTH), 1.0f);
  ztDelete(ZT_TYPE_XGROUND, g);
}

TEST_F(XGroundStars, EachDrawStepsOnce) {
  CurrentViewPort(0, 0, kWidth, kHeight);
  ztXGroundD* g = StarField(0, 1, 0);
  ASSERT_NE(g, nullptr);
  orvex::DrawXGround(g);  // born at the centre
  g->dotVelocities[0] = {2, 1};
  orvex::DrawXGround(g);
  EXPECT_FLOAT_EQ(g->dotPositions[0].x, 322.0f);
  EXPECT_FLOAT_EQ(g->dotPositions[0].y, 241.0f);
  ztDelete(ZT_TYPE_XGROUND, g);
}

TEST_F(XGroundStars, AFrameWithAStarFieldLeavesTheClientArraysOff) {
  ztViewPortD* vp = CurrentViewPort(0, 0, kWidth, kHeight);
  vp->clearMask = 3;
  ztXGroundD* g = ztCreatePresetXGround(3, 0);
  ASSERT_NE(g, nullptr);
  ztAddXGround(&vp->background, g);
  ztRender(engine_, 0);
  EXPECT_FALSE(IsEnabled(GL_VERTEX_ARRAY));
  EXPECT_FALSE(IsEnabled(GL_COLOR_ARRAY));
  EXPECT_EQ(GetInt(GL_DEPTH_WRITEMASK), GL_TRUE);
  const std::vector<uint8_t> pixels = ReadPixels(0, 0, kWidth, kHeight);
  int lit = 0;
  for (size_t i = 0; i < pixels.size(); i += 4) lit += pixels[i] != 0 ? 1 : 0;
  EXPECT_GT(lit, 500) << "a thousand fixed stars and more";
}

}  // namespace
