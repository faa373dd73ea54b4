// Drawing particle systems, read back as pixels: each of the eight styles, the key colours
// and rotations, the sprite fall-back, the pass choice and statistics, the attached objects,
// systems that draw nothing, and the point, line and sprite state left after a draw.
#include <gtest/gtest.h>

#include <GL/gl.h>
#include <GL/glext.h>

#include <cmath>
#include <functional>
#include <vector>

#include "effects/effects.h"
#include "effects/particle_step.h"
#include "geometry/render_fixture.h"
#include "support/records.h"

namespace {

using geometry_test::Rgba;
using orvex::test::NewPass;

constexpr float kLifetime = 2.0f;
constexpr ztC4FD kRed = {1.0f, 0.0f, 0.0f, 1.0f};
constexpr ztC4FD kGreen = {0.0f, 1.0f, 0.0f, 1.0f};

// The key colour reaches the screen through blending and rounding, so the test for red leaves room
// on each channel. Black allows none: one stray level in a colour channel counts as drawn.
bool Red(const Rgba& p) { return p[0] > 200 && p[1] < 60 && p[2] < 60; }
bool Black(const Rgba& p) { return p[0] == 0 && p[1] == 0 && p[2] == 0; }

class ParticleDrawTest : public geometry_test::RenderTest {
 protected:
  // A model in the engine's database holding a system of the given particles, all half way
  // through their lives, coloured red by both colour keys, in a material with one white pass.
  ztParticleSystemD* MakeSystem(unsigned drawFlags, const std::vector<ztVector3D>& positions,
                                const std::function<void(ztParticleParamsD*)>& adjust = nullptr) {
    // Each call makes a fresh model and points model_ at it, so a later Draw shows only the newest
    // system. A test that needs two systems at once has to keep the first model itself.
    model_ = static_cast<ztModelNodeD*>(ztCreateNode(ZT_TYPE_MODEL_NODE));
    model_->body.material = NewMaterial();
    ztParticleParamsD p;
    ztInitParticleParams(&p);
    p.drawFlags = drawFlags;
    // Capacity and active count both equal the number of positions, so each slot written below
    // exists and is active.
    p.capacity = p.activeCount = static_cast<int>(positions.size());
    p.lifetime = kLifetime;
    p.behaviourFlags = 0;
    // The adjustment runs after the defaults and before the fill. It can therefore override the
    // settings above, and counts such as rotationKeyCount are in place when the fill sets up the
    // arrays.
    if (adjust) adjust(&p);
    ztParticleSystemD* s = ztAddParticleToModel(model_, static_cast<ztParticleSystemD*>(ztNew(ZT_TYPE_PARTICLE_SYSTEM)));
    // An EXPECT is used because the fatal ASSERT macros return without a value and cannot stand in
    // a function that returns a pointer.
    EXPECT_EQ(ztSetCustomParticle(s, &p), ZT_OK);
    // Keys are written after the fill, so a test that wants other colours must change them on the
    // returned system, not in its adjustment.
    for (int k = 0; k < s->colorKeyCount; ++k) s->colorKeys[k] = kRed;
    for (size_t i = 0; i < positions.size(); ++i) {
      s->positions[i] = positions[i];
      // A life is the time still left, not the age: 1 of 2 seconds puts the particle midway
      // between its first and last key.
      s->lives[i] = kLifetime / 2;
    }
    return s;
  }

  static ztMaterialD* NewMaterial(int passes = 1) {
    ztMaterialD* m = static_cast<ztMaterialD*>(ztCreateNode(ZT_TYPE_MATERIAL));
    for (int i = 0; i < passes; ++i) ztAddOsr(&m->passes, NewPass(1, 1, 1));
    return m;
  }

  void Draw(unsigned flags = ZT_RENDER_OPAQUE_PASS) { orvex::ParticleRender(model_, flags); }

  // Lit pixels of the whole window.
  int LitPixels() const {
    int n = 0;
    const std::vector<uint8_t> bytes = ReadPixels(0, 0, width_, height_);
    // ReadPixels gives four bytes a pixel. Alpha is left out of the test, so an opaque black pixel
    // does not count as lit.
    for (size_t i = 0; i < bytes.size(); i += 4) n += (bytes[i] | bytes[i + 1] | bytes[i + 2]) != 0 ? 1 : 0;
    return n;
  }

  // Null until MakeSystem or a test sets it; Draw renders whatever it points to at that moment.
  ztModelNodeD* model_ = nullptr;
};

// ---- Styles -------------------------------------------------------------------------------

struct StyleCase {
  const char* name;
  // The case's ZT_PARTICLE_DRAW bits, passed straight to MakeSystem.
  unsigned flags;
  std::vector<ztVector3D> particles;
  // Runs on the parameters before the fill, while the next member runs on the filled system.
  // Either may be null.
  std::function<void(ztParticleParamsD*)> adjust;
  std::function<void(ztParticleSystemD*)> after;  // keys set after the fill
  std::vector<std::array<float, 2>> lit;          // red there
  std::vector<std::array<float, 2>> dark;         // clear there
  bool passColour = false;                        // drawn in the pass's white, not the keys'
};

TEST_F(ParticleDrawTest, EveryStyleDrawsItsShapeInTheKeyColour) {
  // A size of 0.5 spans 0.25 to each side of the particle, which is why 0.2 is expected lit and
  // 0.3 clear. All the keys get the same size, so the age of the particle does not matter.
  const auto quarter = [](ztParticleSystemD* s) {
    for (int k = 0; k < s->sizeKeyCount; ++k) s->sizeKeys[k] = {0.5f, 0.5f, 0.5f};
  };
  // The sample points sit just inside and just outside each shape. The line strip case has three
  // particles but expects the midpoint between the second and third, (0.25, 0.25), to stay clear:
  // only the first two are joined.
  const StyleCase cases[] = {
      {"vertex-array points", ZT_PARTICLE_DRAW_POINTS, {{0, 0, 0}}, [](ztParticleParamsD* p) { p->pointSize = 5; },
       nullptr, {{0.0f, 0.0f}, {0.05f, 0.05f}}, {{0.2f, 0.0f}}, true},
      {"streaks", ZT_PARTICLE_DRAW_STREAKS, {{0.5f, 0, 0}}, [](ztParticleParamsD* p) { p->lineWidth = 3; },
       [](ztParticleSystemD* s) {
         // The streak trails from 0.5 back to about -0.5. Its length is the size key's 1, not the
         // speed of 2, or the point at -0.6 would be lit too.
         s->velocities[0] = {2.0f, 0.0f, 0.0f};
         for (int k = 0; k < s->sizeKeyCount; ++k) s->sizeKeys[k].x = 1.0f;
       },
       {{0.45f, 0.0f}, {0.0f, 0.0f}, {-0.45f, 0.0f}}, {{-0.6f, 0.0f}, {0.6f, 0.0f}, {0.0f, 0.2f}}},
      {"smooth points", ZT_PARTICLE_DRAW_SMOOTH_POINTS, {{0, 0, 0}},
       [](ztParticleParamsD* p) { p->maxPointSize = 9; }, nullptr, {{0.0f, 0.0f}, {0.1f, 0.0f}}, {{0.3f, 0.0f}}},
      {"quads", ZT_PARTICLE_DRAW_QUADS, {{0, 0, 0}}, nullptr, quarter, {{0.2f, 0.2f}, {-0.2f, -0.2f}},
       {{0.3f, 0.3f}, {0.0f, 0.35f}}},
      {"turned quads", ZT_PARTICLE_DRAW_QUADS, {{0, 0, 0}}, [](ztParticleParamsD* p) { p->rotationKeyCount = 2; },
       [&](ztParticleSystemD* s) {
         quarter(s);
         // Turned by 45 degrees, the square's corners lie on the axes at 0.25 x 1.414 = 0.354. So
         // (0, 0.3) becomes lit, while (0.2, 0.2) falls outside because 0.2 + 0.2 exceeds 0.354.
         // An angle read as degrees would leave the square almost unturned and fail both.
         for (int k = 0; k < 2; ++k) s->rotationKeys[k].x = static_cast<float>(M_PI / 4);  // radians
       },
       {{0.0f, 0.3f}, {0.3f, 0.0f}}, {{0.2f, 0.2f}, {-0.2f, -0.2f}}},
      {"point sprites", ZT_PARTICLE_DRAW_SPRITES, {{0, 0, 0}}, [](ztParticleParamsD* p) { p->pointSize = 9; }, nullptr,
       {{0.0f, 0.0f}, {0.1f, 0.1f}}, {{0.3f, 0.0f}}},
      {"triangles", ZT_PARTICLE_DRAW_TRIANGLES, {{0, 0, 0}}, nullptr, quarter, {{0.0f, -0.2f}, {0.0f, 0.15f}},
       {{0.2f, 0.2f}, {-0.2f, 0.2f}, {0.0f, 0.3f}}},
      {"line strips", ZT_PARTICLE_DRAW_LINE_STRIPS, {{-0.5f, 0, 0}, {0.5f, 0, 0}, {0, 0.5f, 0}},
       [](ztParticleParamsD* p) { p->lineWidth = 3; }, nullptr, {{0.0f, 0.0f}, {-0.45f, 0.0f}},
       {{0.0f, 0.25f}, {0.25f, 0.25f}, {-0.6f, 0.0f}}},
  };
  for (const StyleCase& c : cases) {
    Clear();
    ztParticleSystemD* s = MakeSystem(c.flags, c.particles, c.adjust);
    if (c.after) c.after(s);
    Draw();
    for (const auto& xy : c.lit) {
      const Rgba p = At(xy[0], xy[1]);
      // White needs a high green as well as a high red, so a point drawn in the red key colour
      // would fail the passColour case.
      EXPECT_TRUE(c.passColour ? p[0] > 200 && p[1] > 200 : Red(p)) << c.name << " lit at " << xy[0] << ", " << xy[1];
    }
    for (const auto& xy : c.dark) {
      EXPECT_TRUE(Black(At(xy[0], xy[1]))) << c.name << " clear at " << xy[0] << ", " << xy[1];
    }
    // The statistic counts one for the system's single pass, whatever the number of particles: the
    // line strip case has three and still expects 1. It adds up over draws, so it is set back for
    // the next case.
    EXPECT_EQ(world_->particlesDrawn, 1) << c.name;
    world_->particlesDrawn = 0;
    EXPECT_EQ(TakeGLError(), static_cast<GLenum>(GL_NO_ERROR)) << c.name;
  }
}

TEST_F(ParticleDrawTest, StreakTailsTakeTheSecondColourKeys) {
  ztParticleSystemD* s = MakeSystem(ZT_PARTICLE_DRAW_STREAKS, {{0.5f, 0, 0}}, [](ztParticleParamsD* p) {
    p->lineWidth = 3;
    // The count has to be set before the fill, since the second keys are written on the filled
    // system below.
    p->secondColorKeyCount = 2;
  });
  s->velocities[0] = {1.0f, 0.0f, 0.0f};
  for (int k = 0; k < 2; ++k) {
    s->sizeKeys[k].x = 1.0f;
    s->secondColorKeys[k] = kGreen;
  }
  Draw();
  // Both samples lie 0.05 inside the ends of a streak one unit long. A smooth blend there is still
  // 95 percent of the end's own colour, about 242 against 13, well clear of the limits of 200 and
  // 60.
  const Rgba head = At(0.45f, 0.0f);
  const Rgba tail = At(-0.45f, 0.0f);
  EXPECT_GT(head[0], 200);
  EXPECT_LT(head[1], 60);
  EXPECT_LT(tail[0], 60);
  EXPECT_GT(tail[1], 200);
}

TEST_F(ParticleDrawTest, ColourFollowsTheKeysAlongTheLife) {
  ztParticleSystemD* s = MakeSystem(ZT_PARTICLE_DRAW_QUADS, {{0, 0, 0}});
  s->sizeKeys[0] = s->sizeKeys[1] = {0.5f, 0.5f, 0.5f};
  // Key 0 keeps the red that MakeSystem wrote, so the life runs from red to blue.
  s->colorKeys[1] = {0.0f, 0.0f, 1.0f, 1.0f};
  const struct {
    float life;
    // A full life shows the first key, half a life the even mix of 0.5 x 255, about 128 in red and
    // blue, and an almost spent one the last key. The last step uses 0.001 rather than 0 because a
    // dead particle's quad is not drawn.
    Rgba expected;
  } steps[] = {{kLifetime, {255, 0, 0, 255}}, {kLifetime / 2, {128, 0, 128, 255}}, {0.001f, {0, 0, 255, 255}}};
  for (const auto& step : steps) {
    Clear();
    s->lives[0] = step.life;
    Draw();
    const Rgba p = At(0.0f, 0.0f);
    for (int ch = 0; ch < 3; ++ch) EXPECT_NEAR(p[ch], step.expected[ch], 2) << step.life << " channel " << ch;
  }
}

TEST_F(ParticleDrawTest, WithoutVertexColoursTheKeyColourIsTheMaterial) {
  ztSetZentraShading(ZT_SHADING_DIFFUSE);  // lit, colours not tracked
  // If the shading still tracked vertex colours, the test would pass without touching the material
  // path, so this is checked first.
  ASSERT_EQ(c_->vertexColor, 0);
  ztParticleSystemD* s = MakeSystem(ZT_PARTICLE_DRAW_QUADS, {{0, 0, 0}});
  s->sizeKeys[0] = s->sizeKeys[1] = {0.5f, 0.5f, 0.5f};
  const float white[4] = {1, 1, 1, 1};
  // A w of 0 makes the light directional, shining along the z axis onto the normal set below.
  const float towardsViewer[4] = {0, 0, 1, 0};
  glLightfv(GL_LIGHT0, GL_DIFFUSE, white);
  glLightfv(GL_LIGHT0, GL_POSITION, towardsViewer);
  glEnable(GL_LIGHT0);
  glNormal3f(0, 0, 1);
  Draw();
  // Light and shading go back to the unlit state before the checks, so a failed expectation cannot
  // leave them switched over.
  glDisable(GL_LIGHT0);
  ztSetZentraShading(ZT_SHADING_UNLIT);
  // The white pass alone would light every channel alike; the red key material lights red only.
  const Rgba p = At(0.0f, 0.0f);
  EXPECT_GT(p[0], 20);
  EXPECT_EQ(p[1], 0);
  EXPECT_EQ(p[2], 0);
}

TEST_F(ParticleDrawTest, DeadParticlesAreNotDrawnExceptAsVertexArrayPoints) {
  ztParticleSystemD* s = MakeSystem(ZT_PARTICLE_DRAW_QUADS, {{0, 0, 0}, {0.5f, 0.5f, 0}});
  s->sizeKeys[0] = s->sizeKeys[1] = {0.2f, 0.2f, 0.2f};
  // A life of 0 marks the second particle dead; its position stays in the arrays.
  s->lives[1] = 0.0f;
  Draw();
  EXPECT_TRUE(Red(At(0.0f, 0.0f)));
  EXPECT_TRUE(Black(At(0.5f, 0.5f)));
  Clear();
  // The style is switched on the filled system without a new fill, so the same dead slot is tried
  // under both styles.
  s->drawFlags = ZT_PARTICLE_DRAW_POINTS;
  s->pointSize = 3;
  Draw();
  EXPECT_FALSE(Black(At(0.5f, 0.5f)));  // every active slot
}

TEST_F(ParticleDrawTest, SpritesFallBackToQuadsWithoutTheExtension) {
  ztParticleSystemD* s = MakeSystem(ZT_PARTICLE_DRAW_SPRITES, {{0, 0, 0}}, [](ztParticleParamsD* p) {
    p->pointSize = 0.5f;  // half a unit: one pixel as a sprite, a quarter of the view as a quad
  });
  ASSERT_NE(c_->caps.arbPointSprite, 0);
  Draw();
  EXPECT_TRUE(Black(At(0.2f, 0.2f)));
  Clear();
  // The capability is cleared only around this one draw and set back before the expectations. The
  // fall-back reads pointSize as a size in world units, so 0.5 reaches 0.25 to each side: 0.2 is
  // lit and 0.3 clear.
  c_->caps.arbPointSprite = 0;
  Draw();
  c_->caps.arbPointSprite = 1;
  EXPECT_TRUE(Red(At(0.2f, 0.2f)));
  EXPECT_TRUE(Red(At(-0.2f, -0.2f)));
  EXPECT_TRUE(Black(At(0.3f, 0.3f)));
  (void)s;
}

TEST_F(ParticleDrawTest, SmoothPointsWithoutPointParametersKeepTheirSizeRangeUntouched) {
  MakeSystem(ZT_PARTICLE_DRAW_SMOOTH_POINTS, {{0, 0, 0}}, [](ztParticleParamsD* p) {
    p->pointSize = 20;
    p->maxPointSize = 9;
  });
  ASSERT_NE(c_->caps.arbPointParameters, 0);
  c_->caps.arbPointParameters = 0;
  Draw();
  c_->caps.arbPointParameters = 1;
  EXPECT_TRUE(Red(At(0.0f, 0.0f)));
  EXPECT_TRUE(Black(At(0.3f, 0.0f)));  // the minimum of 20 pixels was not applied
  // Zero is OpenGL's initial minimum. It shows that the size of 20 never reached the point
  // parameters while the capability was off.
  EXPECT_EQ(GetFloat(GL_POINT_SIZE_MIN_ARB), 0.0f);
  EXPECT_EQ(TakeGLError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(ParticleDrawTest, ActiveCountAboveTheCapacityDrawsOnlyTheArrays) {
  // Three styles are drawn together so that each of their loops meets the oversized count.
  ztParticleSystemD* s = MakeSystem(ZT_PARTICLE_DRAW_POINTS | ZT_PARTICLE_DRAW_QUADS | ZT_PARTICLE_DRAW_OBJECTS,
                                    {{0, 0, 0}, {0.5f, 0.5f, 0}}, [](ztParticleParamsD* p) { p->attachedCount = 1; });
  s->sizeKeys[0] = s->sizeKeys[1] = {0.2f, 0.2f, 0.2f};
  // Set after the fill, so the arrays keep their two entries while the count claims a million.
  s->activeCount = 1000000;  // far beyond the two particles allocated (the sanitizers watch)
  Draw();
  EXPECT_TRUE(Red(At(0.0f, 0.0f)));
  EXPECT_TRUE(Red(At(0.5f, 0.5f)));
  EXPECT_EQ(TakeGLError(), static_cast<GLenum>(GL_NO_ERROR));
}

// ---- The GL state after drawing -------------------------------------------------------------

TEST_F(ParticleDrawTest, PointLineAndSpriteStateIsRestoredAfterEveryStyle) {
  // The largest point size depends on the driver, so it is read before the draw. The other values
  // are compared with OpenGL's fixed initial state.
  const float maxBefore = GetFloat(GL_POINT_SIZE_MAX_ARB);
  // The mask sets the low nine flag bits and takes out the attached objects, so one draw runs the
  // remaining styles in turn and state left by one could leak into the next.
  ztParticleSystemD* s = MakeSystem(0x1FFu & ~ZT_PARTICLE_DRAW_OBJECTS, {{0, 0, 0}, {0.5f, 0.5f, 0}},
                                    [](ztParticleParamsD* p) {
                                      p->pointSize = 20;  // the smooth points' minimum
                                      p->maxPointSize = 30;
                                      p->lineWidth = 4;
                                      p->attenuation[1] = 0.5f;
                                    });
  // A velocity gives the first particle's streak a direction to trail along.
  s->velocities[0] = {1, 0, 0};
  Draw();
  EXPECT_EQ(GetFloat(GL_POINT_SIZE), 1.0f);
  EXPECT_EQ(GetFloat(GL_LINE_WIDTH), 1.0f);
  EXPECT_EQ(GetFloat(GL_POINT_SIZE_MIN_ARB), 0.0f);
  EXPECT_EQ(GetFloat(GL_POINT_SIZE_MAX_ARB), maxBefore);
  const std::array<float, 4> attenuation = GetFloat4(GL_POINT_DISTANCE_ATTENUATION_ARB);
  EXPECT_EQ(attenuation[0], 1.0f);
  EXPECT_EQ(attenuation[1], 0.0f);
  EXPECT_EQ(attenuation[2], 0.0f);
  EXPECT_FALSE(IsEnabled(GL_POINT_SMOOTH));
  EXPECT_FALSE(IsEnabled(GL_POINT_SPRITE_ARB));
  // Starts at 1 so that a query which writes nothing fails the check instead of passing by chance.
  GLint replace = 1;
  glGetTexEnviv(GL_POINT_SPRITE_ARB, GL_COORD_REPLACE_ARB, &replace);
  EXPECT_EQ(replace, 0);
  EXPECT_FALSE(IsEnabled(GL_VERTEX_ARRAY));
  EXPECT_FALSE(IsEnabled(GL_BLEND));
  EXPECT_FALSE(IsEnabled(GL_NORMALIZE));
  EXPECT_EQ(TakeGLError(), static_cast<GLenum>(GL_NO_ERROR));
  // A one-pixel point drawn afterwards covers one pixel.
  Clear();
  glColor4f(1, 1, 1, 1);
  glBegin(GL_POINTS);
    // Slightly off the origin, because in a window of even size four pixel corners meet exactly
    // there.
    glVertex3f(0.01f, 0.01f, 0.0f);
  glEnd();
  EXPECT_EQ(LitPixels(), 1);
}

TEST_F(ParticleDrawTest, WidthsOfZeroDrawOnePixelWideWithoutAGLError) {
  ztParticleSystemD* s = MakeSystem(ZT_PARTICLE_DRAW_STREAKS | ZT_PARTICLE_DRAW_LINE_STRIPS | ZT_PARTICLE_DRAW_POINTS,
                                    {{-0.5f, 0.01f, 0}, {0.5f, 0.01f, 0}}, [](ztParticleParamsD* p) {
                                      // OpenGL rejects a width or point size of 0 with
                                      // GL_INVALID_VALUE, so the draw must substitute a usable one
                                      // before setting it.
                                      p->lineWidth = 0;
                                      p->pointSize = 0;
                                    });
  s->velocities[0] = {1, 0, 0};
  Draw();
  EXPECT_EQ(TakeGLError(), static_cast<GLenum>(GL_NO_ERROR));
  // The red at the centre comes from the line strip between the two particles. The first
  // particle's streak trails to the left of -0.5, and neither point lies here.
  EXPECT_TRUE(Red(At(0.0f, 0.01f)));
}

// ---- Passes, statistics and systems that draw nothing ---------------------------------------

TEST_F(ParticleDrawTest, PassesFollowTheMaterialsBlendedFlag) {
  MakeSystem(ZT_PARTICLE_DRAW_POINTS, {{0, 0, 0}}, [](ztParticleParamsD* p) { p->pointSize = 5; });
  model_->body.material = NewMaterial(3);
  // Switches off the middle one of the three passes, which leaves the two that the statistic is
  // expected to count.
  model_->body.material->passes.first->next->enabled = 0;
  Draw(ZT_RENDER_BLENDED_PASS);  // an opaque material: not in the blended pass
  EXPECT_TRUE(WindowClear());
  EXPECT_EQ(world_->particlesDrawn, 0);
  Draw(ZT_RENDER_OPAQUE_PASS);
  EXPECT_TRUE(Red(At(0, 0)) || !Black(At(0, 0)));
  EXPECT_EQ(world_->particlesDrawn, 2);  // the enabled passes
  EXPECT_FALSE(IsEnabled(GL_BLEND));
  Clear();
  world_->particlesDrawn = 0;
  // The same model now belongs to the blended pass alone, so the opaque draw has to leave the
  // window clear.
  model_->body.material->transparent = 1;
  Draw(ZT_RENDER_OPAQUE_PASS);
  EXPECT_TRUE(WindowClear());
  Draw(ZT_RENDER_BLENDED_PASS);
  EXPECT_EQ(world_->particlesDrawn, 2);
}

TEST_F(ParticleDrawTest, StoppedEmptyInertOrUnmaterialisedSystemsDrawNothing) {
  const char* const cases[] = {"stopped", "no active particle", "inert after a failed fill", "no material"};
  // The last case clears the engine's current material. It is kept here and put back after each
  // round so that state does not carry over.
  ztMaterialD* current = c_->currentMaterial;
  for (int n = 0; n < 4; ++n) {
    ztParticleSystemD* s = MakeSystem(ZT_PARTICLE_DRAW_POINTS | ZT_PARTICLE_DRAW_QUADS, {{0, 0, 0}});
    switch (n) {
      case 0:
        s->state = ZT_PARTICLE_STOPPED;
        break;
      case 1:
        s->activeCount = 0;
        break;
      case 2:
        // Makes the fill run out of memory, which leaves the system without arrays. The call with
        // 0 ends the failures before the next round allocates.
        orvex::FailAllocationAfter(1);
        EXPECT_EQ(ztSetCustomParticle(s, nullptr), ZT_ERR_ALLOC);
        orvex::FailAllocationAfter(0);
        s->activeCount = 5;  // a count without arrays
        break;
      default:
        // Both materials are removed, so neither the model nor the current state can supply passes
        // to draw with.
        model_->body.material = nullptr;
        c_->currentMaterial = nullptr;
        break;
    }
    Draw();
    EXPECT_TRUE(WindowClear()) << cases[n];
    EXPECT_EQ(world_->particlesDrawn, 0) << cases[n];
    c_->currentMaterial = current;
  }
  // A null model must simply return; getting past this call is the whole check.
  orvex::ParticleRender(nullptr, 0);
}

TEST_F(ParticleDrawTest, SteppedPresetDrawsWithinItsKeyColours) {
  model_ = static_cast<ztModelNodeD*>(ztCreateNode(ZT_TYPE_MODEL_NODE));
  model_->body.material = NewMaterial();
  ztParticleSystemD* s = ztAddParticleToModel(model_, nullptr);
  ASSERT_EQ(ztSetPresetParticle(s, ZT_PARTICLE_PRESET_SMOKE), ZT_OK);
  orvex::SeedRandom(1);
  // At this scale 41 units become 0.82, inside the view that reaches 1 to each side.
  glScalef(0.02f, 0.02f, 0.02f);  // the preset's particles lie within about 41 units
  int lit = 0;
  for (int step = 0; step < 30; ++step) {
    orvex::StepParticleSystem(s, 0.1f);
    Clear();
    ztRenderModelNode(model_, ZT_RENDER_OPAQUE_PASS);
    // Four keys rise from black to (0.6, 0.54, 0.44) and fall back: no pixel leaves that range.
    const std::vector<uint8_t> bytes = ReadPixels(0, 0, width_, height_);
    for (size_t i = 0; i < bytes.size(); i += 4) {
      // The limits are the brightest key in bytes, rounded up with a little room: 0.6 x 255 = 153,
      // 0.54 x 255 = 137.7 and 0.44 x 255 = 112.2.
      ASSERT_LE(bytes[i], 154) << step;
      ASSERT_LE(bytes[i + 1], 139) << step;
      ASSERT_LE(bytes[i + 2], 113) << step;
      lit += bytes[i] != 0 ? 1 : 0;
    }
  }
  glLoadIdentity();
  // A blank window would satisfy the upper limits on every step, so some pixels must have been lit
  // over the thirty frames.
  EXPECT_GT(lit, 100);
  EXPECT_EQ(TakeGLError(), static_cast<GLenum>(GL_NO_ERROR));
}

// ---- Attached objects ---------------------------------------------------------------------

struct ObjectDraw {
  float translation[3];
  bool normalize;
  // The index left by beforeDrawObject, or -1 when the draw happened outside the two callbacks.
  int particle;
};
// Global because the render and draw callbacks are plain functions that can hold no state of their
// own.
std::vector<ObjectDraw> g_draws;
int g_currentParticle = -1;

// Records where a host model is drawn, and whether normals are renormalised there.
void RecordDraw(ztModelNodeD*, unsigned) {
  float m[16];
  glGetFloatv(GL_MODELVIEW_MATRIX, m);
  // OpenGL stores the matrix by columns, so elements 12 to 14 are the translation.
  g_draws.push_back({{m[12], m[13], m[14]}, glIsEnabled(GL_NORMALIZE) == GL_TRUE, g_currentParticle});
}

TEST_F(ParticleDrawTest, AttachedObjectsArePlacedOnTheirParticles) {
  ztParticleSystemD* s = MakeSystem(ZT_PARTICLE_DRAW_OBJECTS, {{0.1f, 0.2f, 0.3f}, {0.4f, 0.5f, 0.6f}, {0.7f, 0.8f, 0.9f}},
                                    [](ztParticleParamsD* p) { p->attachedCount = 3; });
  ztObjectNodeD* free = static_cast<ztObjectNodeD*>(ztCreateNode(ZT_TYPE_OBJECT_NODE));
  ztObjectNodeD* owned = static_cast<ztObjectNodeD*>(ztCreateNode(ZT_TYPE_OBJECT_NODE));
  for (ztObjectNodeD* o : {free, owned}) {
    ztModelNodeD* m = static_cast<ztModelNodeD*>(ztCreateNode(ZT_TYPE_MODEL_NODE));
    m->modelKind = ZT_MODEL_HOST;
    m->overrideRender = RecordDraw;
    ztLinkNodes(o, m);
  }
  // Only this object has a transform and a material, so the checks below can see the particle's
  // place and colour written into them. The other has neither and serves two slots.
  owned->body.transform = static_cast<ztTransformD*>(ztNew(ZT_TYPE_TRANSFORM));
  ASSERT_NE(owned->body.transform, nullptr);
  owned->body.material = NewMaterial();
  s->attachedObjects[0] = free;
  s->attachedObjects[1] = owned;
  s->attachedObjects[2] = free;
  s->attachedPlaced[0] = s->attachedPlaced[1] = 1;  // slot 2 is drawn where the system is
  // Dead, but marked to be drawn anyway, so this slot shows that the mark overrides the life.
  s->lives[2] = 0.0f;
  s->attachedDrawAlways[2] = 1;
  s->colorKeys[0] = s->colorKeys[1] = kGreen;
  s->beforeDrawObject = [](ztParticleSystemD*, int i) { g_currentParticle = i; };
  s->afterDrawObject = [](ztParticleSystemD*, int) { g_currentParticle = -1; };
  g_draws.clear();
  const int depth = GetInt(GL_MODELVIEW_STACK_DEPTH);
  Draw();
  ASSERT_EQ(g_draws.size(), 3u);
  const float expected[3][3] = {{0.1f, 0.2f, 0.3f}, {0.4f, 0.5f, 0.6f}, {0.0f, 0.0f, 0.0f}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(g_draws[i].particle, i);
    for (int a = 0; a < 3; ++a) EXPECT_NEAR(g_draws[i].translation[a], expected[i][a], 1e-6f) << i;
    // Normalising is expected only around the two placed objects; slot 2 is drawn without it.
    EXPECT_EQ(g_draws[i].normalize, i < 2) << i;
  }
  EXPECT_EQ(owned->body.transform->translation.y, 0.5f);
  EXPECT_EQ(owned->body.transform->scale.x, 1.0f);
  EXPECT_EQ(owned->body.material->passes.first->colors.diffuse[1], 1.0f);
  EXPECT_EQ(owned->body.material->passes.first->colors.diffuse[0], 0.0f);
  EXPECT_EQ(GetInt(GL_MODELVIEW_STACK_DEPTH), depth);
  EXPECT_FALSE(IsEnabled(GL_NORMALIZE));
  // Without draw-always a dead particle's object is skipped.
  s->attachedDrawAlways[2] = 0;
  g_draws.clear();
  Draw();
  EXPECT_EQ(g_draws.size(), 2u);
}

TEST_F(ParticleDrawTest, ObjectHoldingItsOwnSystemStopsAtTheStackDepth) {
  ztParticleSystemD* s = MakeSystem(ZT_PARTICLE_DRAW_OBJECTS, {{0.0f, 0.0f, 0.1f}}, [](ztParticleParamsD* p) {
    p->attachedCount = 1;
  });
  ztObjectNodeD* o = static_cast<ztObjectNodeD*>(ztCreateNode(ZT_TYPE_OBJECT_NODE));
  // Drawing the object draws the model, which draws the system, which draws the object again. Each
  // round needs a matrix push, and the finite stack is what ends it.
  ztLinkNodes(o, model_);  // the object holds the model that draws it
  s->attachedObjects[0] = o;
  s->attachedPlaced[0] = 1;
  const int depth = GetInt(GL_MODELVIEW_STACK_DEPTH);
  Draw();
  // An equal depth proves that each push on the way down was popped on the way back, and the
  // missing GL error that the stack was not overrun.
  EXPECT_EQ(GetInt(GL_MODELVIEW_STACK_DEPTH), depth);
  EXPECT_EQ(TakeGLError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
