// Binding and unbinding passes: the blend block with its saved depth mask, the multitexture
// block's unit walk, a pass as a whole, and a material's first or n-th pass, read back from
// the context.
#include <gtest/gtest.h>

#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <array>
#include <initializer_list>
#include <string>
#include <utility>

#include "core/core.h"
#include "support/gl_entry.h"
#include "support/gl_fixture.h"

namespace {

using orvex::test::ActiveTexture;
using orvex::test::BlendEquation;
using orvex::test::GLTest;
using Color = std::array<float, 4>;

// Blend state that no bind or unbind sets, to see what they leave alone.
constexpr GLenum kSentinelSource = GL_DST_COLOR;
constexpr GLenum kSentinelDestination = GL_SRC_COLOR;
// GL_MAX ignores the blend factors when drawing, but the factors stay in the context and can still
// be queried, so all three sentinels read back independently.
constexpr GLenum kSentinelEquation = GL_MAX;

// The blend and depth-mask state that a bind or unbind leaves.
struct BlendState {
  bool depthMask;
  GLenum source, destination, equation;
};

// Each test puts known values into the context, binds, reads the context back, then unbinds and
// reads again. Nothing is drawn.
class PassBindTest : public GLTest {
 protected:
  void SetUp() override {
    GLTest::SetUp();
    // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests use the
    // controller without checking it again.
    ASSERT_NE(gl_.controller(), nullptr);
    ztSetZentraShading(ZT_SHADING_UNLIT);  // colours become the current colour: easy to read
  }

  // The depth mask has only two values and so no sentinel; the caller picks the one that would
  // reveal an unwanted change.
  static void SetSentinels(bool depthMask) {
    glDepthMask(depthMask ? GL_TRUE : GL_FALSE);
    glBlendFunc(kSentinelSource, kSentinelDestination);
    BlendEquation(kSentinelEquation);
  }

  static BlendState Read() {
    GLboolean mask = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &mask);
    // Only the RGB half of the factors and equation is queried; the separate alpha state is not
    // covered by these tests.
    return {mask == GL_TRUE, static_cast<GLenum>(GetInt(GL_BLEND_SRC_RGB)),
            static_cast<GLenum>(GetInt(GL_BLEND_DST_RGB)), static_cast<GLenum>(GetInt(GL_BLEND_EQUATION_RGB))};
  }

  // Non-fatal checks, so one mismatch does not hide the others. The name and moment are printed
  // because the reported line lies in this helper, not in the calling test.
  static void Expect(const BlendState& actual, const BlendState& expected, const char* name, const char* when) {
    EXPECT_EQ(actual.depthMask, expected.depthMask) << name << " " << when;
    EXPECT_EQ(actual.source, expected.source) << name << " " << when;
    EXPECT_EQ(actual.destination, expected.destination) << name << " " << when;
    EXPECT_EQ(actual.equation, expected.equation) << name << " " << when;
  }

  static void SetDiffuse(ztOsrD* p, const Color& c) { std::copy(c.begin(), c.end(), p->colors.diffuse); }

  // A material of the given pass colours; enabled[i] false disables pass i.
  static ztMaterialD* NewMaterial(std::initializer_list<std::pair<Color, bool>> passes) {
    ztMaterialD* m = static_cast<ztMaterialD*>(ztNew(ZT_TYPE_MATERIAL));
    for (const auto& [color, enabled] : passes) {
      ztOsrD* p = static_cast<ztOsrD*>(ztNew(ZT_TYPE_OSR));
      SetDiffuse(p, color);
      p->enabled = enabled ? 1 : 0;
      // These factors differ from the sentinels and from the GL_ONE, GL_ZERO that an unbind
      // leaves, so the source factor alone tells bound, unbound and untouched apart.
      p->blend.sourceFactor = GL_SRC_ALPHA;
      p->blend.destinationFactor = GL_ONE;
      // Appending keeps list order equal to argument order, which makes the position in the braces
      // the pass index. The material owns the passes from here on, so callers delete only the
      // material.
      ztAddOsr(&m->passes, p);
    }
    return m;
  }

  static void ExpectCurrentColor(const Color& expected, const std::string& what) {
    const Color actual = GetFloat4(GL_CURRENT_COLOR);
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(actual[i], expected[i]) << what << "[" << i << "]";
  }
};

// A block whose factors are both 0, or whose equation is 0, leaves that state alone in both
// directions. Where the block did set something, unbinding goes to GL_ONE, GL_ZERO or GL_FUNC_ADD,
// not back to the earlier values; only the depth mask is restored.
TEST_F(PassBindTest, BlendBindAndUnbindTable) {
  struct Case {
    const char* name;
    // 1 leaves the mask alone; 0 turns depth writes on while bound and puts the earlier mask back
    // on unbind.
    int keepDepthMask;
    GLenum source, destination, equation;
    bool depthMaskBefore;
    BlendState afterBind, afterUnbind;
  };
  // In the last row the mask goes false, true, false, while the factors go from the sentinels to
  // GL_ONE, GL_ONE and end at GL_ONE, GL_ZERO.
  const Case cases[] = {
      {"default block", 1, 0, 0, 0, false,
       {false, kSentinelSource, kSentinelDestination, kSentinelEquation},
       {false, kSentinelSource, kSentinelDestination, kSentinelEquation}},
      {"alpha blending", 1, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, 0, true,
       {true, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, kSentinelEquation},
       {true, GL_ONE, GL_ZERO, kSentinelEquation}},
      {"depth writes forced while bound", 0, 0, 0, 0, false,
       {true, kSentinelSource, kSentinelDestination, kSentinelEquation},
       {false, kSentinelSource, kSentinelDestination, kSentinelEquation}},
      {"depth writes already on", 0, 0, 0, 0, true,
       {true, kSentinelSource, kSentinelDestination, kSentinelEquation},
       {true, kSentinelSource, kSentinelDestination, kSentinelEquation}},
      {"equation only", 1, 0, 0, GL_FUNC_REVERSE_SUBTRACT, true,
       {true, kSentinelSource, kSentinelDestination, GL_FUNC_REVERSE_SUBTRACT},
       {true, kSentinelSource, kSentinelDestination, GL_FUNC_ADD}},
      {"everything", 0, GL_ONE, GL_ONE, GL_FUNC_SUBTRACT, false,
       {true, GL_ONE, GL_ONE, GL_FUNC_SUBTRACT}, {false, GL_ONE, GL_ZERO, GL_FUNC_ADD}},
  };
  for (const Case& k : cases) {
    ztBlendD* b = static_cast<ztBlendD*>(ztNew(ZT_TYPE_BLEND));
    b->keepDepthMask = k.keepDepthMask;
    b->sourceFactor = k.source;
    b->destinationFactor = k.destination;
    b->equation = k.equation;
    SetSentinels(k.depthMaskBefore);
    ztBindBlend(b);
    Expect(Read(), k.afterBind, k.name, "after bind");
    // The saved mask is compared only where the bind had to override the mask, since unbind relies
    // on it just then.
    if (k.keepDepthMask == 0) {
      EXPECT_EQ(b->savedDepthMask, k.depthMaskBefore ? GL_TRUE : GL_FALSE) << k.name;
    }
    ztUnBindBlend(b);
    Expect(Read(), k.afterUnbind, k.name, "after unbind");
    // Covers bind and unbind together; passing an equation of 0 on to GL, for instance, would
    // raise GL_INVALID_ENUM here.
    EXPECT_EQ(TakeGLError(), static_cast<GLenum>(GL_NO_ERROR)) << k.name;
    ztDelete(ZT_TYPE_BLEND, b);
  }
}

// Unbinding resets the blend factors but not the current colour, so whatever is drawn next must
// set its own colour.
TEST_F(PassBindTest, PassBindsColoursAndBlendButUnbindKeepsColours) {
  ztOsrD* p = static_cast<ztOsrD*>(ztNew(ZT_TYPE_OSR));
  SetDiffuse(p, {1, 0, 0, 1});
  p->blend.sourceFactor = GL_SRC_ALPHA;
  p->blend.destinationFactor = GL_ONE;
  SetSentinels(true);
  ztBindOsr(p);
  ExpectCurrentColor({1, 0, 0, 1}, "after bind");
  Expect(Read(), {true, GL_SRC_ALPHA, GL_ONE, kSentinelEquation}, "pass", "after bind");
  ztUnBindOsr(p);
  ExpectCurrentColor({1, 0, 0, 1}, "after unbind");
  Expect(Read(), {true, GL_ONE, GL_ZERO, kSentinelEquation}, "pass", "after unbind");
  ztDelete(ZT_TYPE_OSR, p);
}

// A disabled pass still occupies its index: index 1 binds nothing and index 2 is still blue.
// Indices past the end or below zero bind nothing either.
TEST_F(PassBindTest, MaterialBindsTheEnabledPassAtItsIndex) {
  const Color red = {1, 0, 0, 1}, green = {0, 1, 0, 1}, blue = {0, 0, 1, 1}, before = {0.5f, 0.5f, 0.5f, 1};
  ztMaterialD* m = NewMaterial({{red, true}, {green, false}, {blue, true}});
  struct Case {
    int index;
    bool binds;
    Color color;
  };
  const Case cases[] = {{0, true, red}, {1, false, before}, {2, true, blue}, {3, false, before}, {-1, false, before}};
  for (const Case& k : cases) {
    // Reset for every case, because an unbind keeps the pass colour; otherwise index 1 would start
    // with the red left by index 0.
    glColor4fv(before.data());
    SetSentinels(true);
    ztBindMaterial(m, k.index);
    ExpectCurrentColor(k.color, "index " + std::to_string(k.index));
    EXPECT_EQ(Read().source, k.binds ? static_cast<GLenum>(GL_SRC_ALPHA) : kSentinelSource) << k.index;
    ztUnBindMaterial(m, k.index);
    // Where nothing was bound, the unbind must not touch the factors either, so the sentinel has
    // to survive it.
    EXPECT_EQ(Read().source, k.binds ? static_cast<GLenum>(GL_ONE) : kSentinelSource) << k.index;
  }
  ztDelete(ZT_TYPE_MATERIAL, m);
}

TEST_F(PassBindTest, FirstPassBlendWithoutColours) {
  ztMaterialD* m = NewMaterial({{{1, 0, 0, 1}, true}, {{0, 1, 0, 1}, true}});
  glColor4f(0.5f, 0.5f, 0.5f, 1);
  SetSentinels(true);
  ztBindFirstMB(m);
  // The first pass is red, yet the grey stays: this bind applies the blend block alone.
  ExpectCurrentColor({0.5f, 0.5f, 0.5f, 1}, "after first-pass bind");
  Expect(Read(), {true, GL_SRC_ALPHA, GL_ONE, kSentinelEquation}, "first pass", "after bind");
  ztUnBindFirstMB(m);
  Expect(Read(), {true, GL_ONE, GL_ZERO, kSentinelEquation}, "first pass", "after unbind");
  ztDelete(ZT_TYPE_MATERIAL, m);
}

TEST_F(PassBindTest, MaterialWithoutPassesAndNullRecordsBindNothing) {
  ztMaterialD* empty = static_cast<ztMaterialD*>(ztNew(ZT_TYPE_MATERIAL));
  glColor4f(0.5f, 0.5f, 0.5f, 1);
  SetSentinels(false);
  ztBindMaterial(empty, 0);
  ztUnBindMaterial(empty, 0);
  ztBindFirstMB(empty);
  ztUnBindFirstMB(empty);
  ztBindMaterial(nullptr, 0);
  ztUnBindMaterial(nullptr, 0);
  ztBindFirstMB(nullptr);
  ztUnBindFirstMB(nullptr);
  ztBindOsr(nullptr);
  ztUnBindOsr(nullptr);
  ztBindBlend(nullptr);
  ztUnBindBlend(nullptr);
  ztBindMultiTexture(nullptr);
  ztUnBindMultiTexture(nullptr);
  ExpectCurrentColor({0.5f, 0.5f, 0.5f, 1}, "colour");
  // One read at the end is enough for the factors: a stray unbind would have left GL_ONE, GL_ZERO
  // in place of the sentinels.
  Expect(Read(), {false, kSentinelSource, kSentinelDestination, kSentinelEquation}, "nothing", "after all");
  EXPECT_EQ(TakeGLError(), static_cast<GLenum>(GL_NO_ERROR));
  ztDelete(ZT_TYPE_MATERIAL, empty);
}

TEST_F(PassBindTest, MultitextureEndsOnUnitZero) {
  // Zeroed, so with a count of 2 the walk meets only empty slots.
  ztMultiTextureD block{};
  for (int count : {0, 2}) {
    block.count = count;
    ActiveTexture(GL_TEXTURE3);
    ztBindMultiTexture(&block);
    EXPECT_EQ(GetInt(GL_ACTIVE_TEXTURE), GL_TEXTURE0) << "bind, count " << count;
    // The bind has just selected unit 0, so another unit is selected again; otherwise the unbind
    // check would pass without the unbind doing anything.
    ActiveTexture(GL_TEXTURE3);
    ztUnBindMultiTexture(&block);
    EXPECT_EQ(GetInt(GL_ACTIVE_TEXTURE), GL_TEXTURE0) << "unbind, count " << count;
  }
}

// The 2D texture bound on one unit.
int BindingOnUnit(int unit) {
  // Leaves this unit active, so callers check the active unit before calling and select unit 0
  // afterwards.
  ActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
  GLint name = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &name);
  return name;
}

TEST_F(PassBindTest, MultitextureBindsSlotsFromTheFrontUpToTheCardsUnits) {
  ztZentraControlerD* c = gl_.controller();
  // Units 0 to 2 are really selected and queried below, whatever limit a case pretends the card
  // has.
  ASSERT_GE(GetInt(GL_MAX_TEXTURE_UNITS), 3);
  GLuint names[3] = {};
  glGenTextures(3, names);
  ztTextureD* textures[3] = {};
  for (int i = 0; i < 3; ++i) {
    textures[i] = static_cast<ztTextureD*>(ztNew(ZT_TYPE_TEXTURE));
    textures[i]->glName = names[i];  // an uploaded texture: binding only binds its name
  }
  struct Case {
    const char* name;
    int cardUnits;
    bool middleEmpty;
    int bound[3];
  };
  const int n0 = static_cast<int>(names[0]), n1 = static_cast<int>(names[1]), n2 = static_cast<int>(names[2]);
  // With a limit of 2 the walk stops after units 0 and 1 although the count is 3. An empty slot
  // does not shift the later ones: the third texture stays on unit 2.
  const Case cases[] = {
      {"all units", 8, false, {n0, n1, n2}},
      {"card has two units", 2, false, {n0, n1, 0}},
      {"empty middle slot", 8, true, {n0, 0, n2}},
  };
  // The cases overwrite the controller's limit. The loop uses only non-fatal checks, so the
  // restore after it is always reached.
  const int units = c->caps.maxTextureUnits;
  for (const Case& k : cases) {
    ztMultiTextureD block{};
    block.count = 3;
    for (int i = 0; i < 3; ++i) block.textures[i] = textures[i];
    if (k.middleEmpty) block.textures[1] = nullptr;
    c->caps.maxTextureUnits = k.cardUnits;
    ztBindMultiTexture(&block);
    EXPECT_EQ(GetInt(GL_ACTIVE_TEXTURE), GL_TEXTURE0) << k.name;
    for (int u = 0; u < 3; ++u) EXPECT_EQ(BindingOnUnit(u), k.bound[u]) << k.name << " unit " << u;
    // Runs under the same limit as the bind, so both walk the same units. The zeros checked next
    // also give the following case clean units.
    ztUnBindMultiTexture(&block);
    EXPECT_EQ(GetInt(GL_ACTIVE_TEXTURE), GL_TEXTURE0) << k.name;
    for (int u = 0; u < 3; ++u) EXPECT_EQ(BindingOnUnit(u), 0) << k.name << " unit " << u << " after unbind";
    ActiveTexture(GL_TEXTURE0);
  }
  c->caps.maxTextureUnits = units;
  for (ztTextureD* t : textures) ztDelete(ZT_TYPE_TEXTURE, t);
}

TEST_F(PassBindTest, MultitextureCountBeyondTheSlotsStaysInTheBlock) {
  // A block allocated to its exact size: a walk past its 32 slots reads outside it.
  ztMultiTextureD* block = static_cast<ztMultiTextureD*>(ztCalloc(1, sizeof(ztMultiTextureD)));
  ASSERT_NE(block, nullptr);
  // Count and card limit both exceed 32, so neither can end the walk early and only the block's
  // own size bounds it.
  block->count = 1000;
  ztZentraControlerD* c = gl_.controller();
  const int units = c->caps.maxTextureUnits;
  c->caps.maxTextureUnits = 1000;  // a card claiming more units than a block has slots
  ztBindMultiTexture(block);
  ztUnBindMultiTexture(block);
  c->caps.maxTextureUnits = units;
  // A negative count must behave as an empty block, again ending on unit 0.
  block->count = -5;
  ztBindMultiTexture(block);
  ztUnBindMultiTexture(block);
  EXPECT_EQ(GetInt(GL_ACTIVE_TEXTURE), GL_TEXTURE0);
  ztFree(block);
}

}  // namespace
