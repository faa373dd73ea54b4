// Tests of the default OpenGL state and of the clear operations, read back from the context.
#include <gtest/gtest.h>

#include <GL/gl.h>
#include <GL/glext.h>

#include "core/core.h"
#include "support/gl_entry.h"
#include "support/gl_fixture.h"

namespace {

using orvex::test::ActiveTexture;
using orvex::test::GLTest;

constexpr GLenum kRescaleNormal = 0x803A;

// Each test first spoils the state, then calls zt_InitOGL and reads the result back from GL.
// Without the spoiling, a check could pass on GL's own initial values or on what the fixture's
// engine had already set up.
class GLStateTest : public GLTest {
 protected:
  // Moves the state away from every default that zt_InitOGL sets.
  void DirtyState() {
    glDisable(GL_DEPTH_TEST);
    glDepthFunc(GL_ALWAYS);
    glEnable(GL_NORMALIZE);
    glEnable(GL_AUTO_NORMAL);
    glEnable(kRescaleNormal);
    glClearColor(0.5f, 0.5f, 0.5f, 0.5f);
    glEnable(GL_LIGHT0);
    glEnable(GL_LIGHT7);
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, 1);
    glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, 0);
    glDisable(GL_CULL_FACE);
    glFrontFace(GL_CW);
    glCullFace(GL_FRONT);
    glEnable(GL_BLEND);
    glEnable(GL_ALPHA_TEST);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glAlphaFunc(GL_GREATER, 0.5f);
    // The loop takes GL's own unit count, not the controller's caps.maxTextureUnits, so units that
    // zt_InitOGL is told to leave out are spoiled as well.
    for (GLenum u = 0; u < static_cast<GLenum>(GetInt(GL_MAX_TEXTURE_UNITS)); ++u) {
      ActiveTexture(GL_TEXTURE0 + u);
      glDisable(GL_TEXTURE_2D);
      // Filters and wraps belong to the bound texture object, while the enable and the environment
      // mode belong to the unit. With nothing bound, all units share texture object 0, so these
      // two writes reach the same object on every pass.
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
      glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    }
    // Unit 3 is left active so that a later read of GL_TEXTURE0 proves that zt_InitOGL switched
    // back.
    ActiveTexture(GL_TEXTURE3);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_FASTEST);
  }

  // The texture state of one unit.
  struct UnitState {
    bool texture2D;
    int binding, minFilter, magFilter, wrapS, wrapT, envMode;
  };
  // Reads go through the active unit, so the selector is moved for the queries and put back
  // afterwards. Callers can therefore still check which unit the code under test left active.
  UnitState Unit(GLenum unit) {
    GLint active = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
    ActiveTexture(GL_TEXTURE0 + unit);
    UnitState s{};
    s.texture2D = IsEnabled(GL_TEXTURE_2D);
    s.binding = GetInt(GL_TEXTURE_BINDING_2D);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &s.minFilter);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &s.magFilter);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &s.wrapS);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, &s.wrapT);
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &s.envMode);
    ActiveTexture(static_cast<GLenum>(active));
    return s;
  }

  // True when a unit carries the default texture set-up.
  bool UnitIsSetUp(GLenum unit) {
    const UnitState s = Unit(unit);
    return s.texture2D && s.binding == 0 && s.minFilter == GL_LINEAR && s.magFilter == GL_LINEAR &&
           s.wrapS == GL_REPEAT && s.wrapT == GL_REPEAT && s.envMode == GL_MODULATE;
  }
};

TEST_F(GLStateTest, DefaultStateReadsBack) {
  DirtyState();
  // Both values differ from what the last two checks expect, so those checks show that zt_InitOGL
  // applied the shading mode itself.
  gl_.controller()->shadingMode = ZT_SHADING_UNLIT;
  glDisable(GL_COLOR_MATERIAL);
  zt_InitOGL();
  EXPECT_EQ(TakeGLError(), static_cast<GLenum>(GL_NO_ERROR));
  EXPECT_TRUE(IsEnabled(GL_DEPTH_TEST));
  EXPECT_EQ(GetInt(GL_DEPTH_FUNC), GL_LEQUAL);
  EXPECT_FALSE(IsEnabled(GL_AUTO_NORMAL));
  EXPECT_FALSE(IsEnabled(GL_NORMALIZE));
  EXPECT_FALSE(IsEnabled(kRescaleNormal));
  EXPECT_EQ(GetFloat4(GL_COLOR_CLEAR_VALUE), (std::array<float, 4>{0, 0, 0, 0}));
  // DirtyState turned on lights 0 and 7 only; the loop covers every light the implementation has.
  for (int i = 0; i < GetInt(GL_MAX_LIGHTS); ++i) EXPECT_FALSE(IsEnabled(GL_LIGHT0 + i)) << "light " << i;
  EXPECT_EQ(GetFloat4(GL_LIGHT_MODEL_AMBIENT), (std::array<float, 4>{0, 0, 0, 1}));
  EXPECT_EQ(GetInt(GL_LIGHT_MODEL_TWO_SIDE), 0);
  EXPECT_EQ(GetInt(GL_LIGHT_MODEL_LOCAL_VIEWER), 1);
  EXPECT_TRUE(IsEnabled(GL_CULL_FACE));
  EXPECT_EQ(GetInt(GL_FRONT_FACE), GL_CCW);
  EXPECT_EQ(GetInt(GL_CULL_FACE_MODE), GL_BACK);
  EXPECT_FALSE(IsEnabled(GL_BLEND));
  EXPECT_FALSE(IsEnabled(GL_ALPHA_TEST));
  EXPECT_EQ(GetInt(GL_BLEND_SRC), GL_ONE);
  EXPECT_EQ(GetInt(GL_BLEND_DST), GL_ZERO);
  // Alpha is clamped to at most 1, so GL_LEQUAL against 1.0 lets every fragment pass if the alpha
  // test is enabled later without a new function.
  EXPECT_EQ(GetInt(GL_ALPHA_TEST_FUNC), GL_LEQUAL);
  EXPECT_FLOAT_EQ(GetFloat(GL_ALPHA_TEST_REF), 1.0f);
  const int units = gl_.controller()->caps.maxTextureUnits;
  // With a single unit the loop below would not show that the set-up goes beyond unit 0.
  ASSERT_GT(units, 1);
  for (int u = 0; u < units; ++u) EXPECT_TRUE(UnitIsSetUp(static_cast<GLenum>(u))) << "unit " << u;
  EXPECT_EQ(GetInt(GL_ACTIVE_TEXTURE), GL_TEXTURE0);
  EXPECT_EQ(GetInt(GL_PERSPECTIVE_CORRECTION_HINT), GL_NICEST);
  // The default shading mode ends the set-up.
  EXPECT_EQ(gl_.controller()->shadingMode, ZT_SHADING_AMBIENT_DIFFUSE);
  EXPECT_TRUE(IsEnabled(GL_COLOR_MATERIAL));
}

// The unit count comes from the controller's caps, so lowering it to 1 must leave unit 1 as
// DirtyState left it. Only the enable and the environment mode are compared there, because the
// filters and wraps sit in the texture object shared with unit 0.
TEST_F(GLStateTest, OneTextureUnitSetsUpUnitZeroOnly) {
  DirtyState();
  gl_.controller()->caps.maxTextureUnits = 1;
  zt_InitOGL();
  EXPECT_TRUE(UnitIsSetUp(0));
  const UnitState second = Unit(1);
  EXPECT_FALSE(second.texture2D);
  EXPECT_EQ(second.envMode, GL_REPLACE);
}

// A unit switch that does nothing, as without glActiveTextureARB.
void ZT_GLAPI NoUnitSwitch(unsigned int) {}

TEST_F(GLStateTest, WithoutAUnitSwitchTheSetUpGoesToTheActiveUnit) {
  DirtyState();
  // DirtyState ends on unit 3, and with the switch disabled below the set-up would land there
  // instead of on unit 0.
  ActiveTexture(GL_TEXTURE0);
  gl_.controller()->extensionProcs.glActiveTextureARB = &NoUnitSwitch;
  zt_InitOGL();
  EXPECT_EQ(TakeGLError(), static_cast<GLenum>(GL_NO_ERROR));
  EXPECT_TRUE(UnitIsSetUp(0));
  EXPECT_FALSE(Unit(1).texture2D);
}

// The GL context stays current while the controller is taken away, so a stray GL call would still
// take effect and turn the depth test on. The controller is put back before the check and the
// fixture's teardown.
TEST_F(GLStateTest, NoControllerNoChange) {
  ztZentraControlerD* c = orvex::CurrentController();
  glDisable(GL_DEPTH_TEST);
  orvex::SetCurrentController(nullptr);
  zt_InitOGL();
  orvex::SetCurrentController(c);
  EXPECT_FALSE(IsEnabled(GL_DEPTH_TEST));
}

struct ClearCase {
  int mask;
  bool colour;  // the colour buffer takes the clear colour
  bool depth;   // the depth buffer takes the clear depth
};

class ClearTest : public GLTest, public ::testing::WithParamInterface<ClearCase> {};

// The buffers are first filled through plain GL with green and depth 1, then ztClear runs with red
// and 0.25 as clear values. A buffer the mask leaves out keeps the first pair: with ZT_CLEAR_DEPTH
// alone the pixel reads red 0 and green 255, and the depth reads 0.25.
TEST_P(ClearTest, ClearsWhatTheMaskNames) {
  const ClearCase& k = GetParam();
  glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
  glClearDepth(1.0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  float red[4] = {1.0f, 0.0f, 0.0f, 1.0f};
  // Both values are set whatever the case's mask, so only the mask given to ztClear decides the
  // outcome.
  ztClearValue(ZT_CLEAR_COLOR | ZT_CLEAR_DEPTH, red, 0.25, 0);
  ztClear(k.mask);
  EXPECT_EQ(TakeGLError(), static_cast<GLenum>(GL_NO_ERROR));
  const std::array<uint8_t, 4> px = Pixel(width_ / 2, height_ / 2);
  EXPECT_EQ(px[0], k.colour ? 255 : 0);
  EXPECT_EQ(px[1], k.colour ? 0 : 255);
  // The tolerance absorbs the rounding of a fixed-point depth buffer; one step of a 16-bit buffer
  // is about 0.000015.
  EXPECT_NEAR(Depth(1, 1), k.depth ? 0.25f : 1.0f, 1e-4);
}

// The masks 0, 16 and stencil with accumulation must leave colour and depth alone. 0xFF must clear
// both and, like the others, raise no GL error.
INSTANTIATE_TEST_SUITE_P(Masks, ClearTest,
                         ::testing::Values(ClearCase{0, false, false}, ClearCase{16, false, false},
                                           ClearCase{ZT_CLEAR_DEPTH, false, true},
                                           ClearCase{ZT_CLEAR_COLOR, true, false},
                                           ClearCase{ZT_CLEAR_COLOR | ZT_CLEAR_DEPTH, true, true},
                                           ClearCase{ZT_CLEAR_STENCIL | ZT_CLEAR_ACCUM, false, false},
                                           ClearCase{0xFF, true, true}));

TEST_F(GLTest, ClearValueSetsWhatTheMaskNames) {
  float rgba[4] = {0.25f, 0.5f, 0.75f, 1.0f};
  glClearColor(0, 0, 0, 0);
  ztClearValue(ZT_CLEAR_COLOR, nullptr, 0.0, 0);  // no colour given: nothing changes
  EXPECT_EQ(GetFloat4(GL_COLOR_CLEAR_VALUE), (std::array<float, 4>{0, 0, 0, 0}));
  // A colour is passed without its mask bit, so the clear colour must stay at zero.
  ztClearValue(ZT_CLEAR_DEPTH | ZT_CLEAR_STENCIL, rgba, 0.5, 7);
  EXPECT_FLOAT_EQ(GetFloat(GL_DEPTH_CLEAR_VALUE), 0.5f);
  EXPECT_EQ(GetInt(GL_STENCIL_CLEAR_VALUE), 7);
  EXPECT_EQ(GetFloat4(GL_COLOR_CLEAR_VALUE), (std::array<float, 4>{0, 0, 0, 0}));
  ztClearValue(ZT_CLEAR_ACCUM, rgba, 0.0, 0);
  EXPECT_EQ(GetFloat4(GL_ACCUM_CLEAR_VALUE), (std::array<float, 4>{0.25f, 0.5f, 0.75f, 1.0f}));
  // The depth argument is 0.0 but its bit is not set, so the last check still finds the 0.5 from
  // before.
  ztClearValue(ZT_CLEAR_COLOR, rgba, 0.0, 0);
  EXPECT_EQ(GetFloat4(GL_COLOR_CLEAR_VALUE), (std::array<float, 4>{0.25f, 0.5f, 0.75f, 1.0f}));
  EXPECT_FLOAT_EQ(GetFloat(GL_DEPTH_CLEAR_VALUE), 0.5f);
}

}  // namespace

namespace {

using EngineInstanceTest = orvex::test::GLTest;

TEST_F(EngineInstanceTest, NewInstanceIsCurrentWithDefaultMaterialAndState) {
  ASSERT_NE(engine_, nullptr);
  const ztZentraControlerD* c = gl_.controller();
  EXPECT_EQ(c->currentEngine, engine_);
  ASSERT_GE(engine_->database->lists[0].count, 1);
  // The current material is the first entry of the database's list 0, the same pointer and not a
  // copy.
  EXPECT_EQ(c->currentMaterial, engine_->database->lists[0].entries[0]);
  // No light has taken a slot yet, so the free count equals the context's limit.
  EXPECT_EQ(c->lightSlotsFree, c->caps.maxLights);
  // A fresh context has the depth test off: the default state was applied.
  EXPECT_TRUE(IsEnabled(GL_DEPTH_TEST));
  EXPECT_EQ(GetInt(GL_DEPTH_FUNC), GL_LEQUAL);
}

TEST_F(EngineInstanceTest, ResizeGivesTheCurrentInstanceItsMainSize) {
  ASSERT_NE(engine_, nullptr);
  // The resize is made on the context alone; the new size must reach the current engine's viewport
  // list without a call on the engine.
  gl_.context().ResizeContext(100, 50);
  EXPECT_EQ(engine_->viewports.mainWidth, 100);
  EXPECT_EQ(engine_->viewports.mainHeight, 50);
}

}  // namespace
