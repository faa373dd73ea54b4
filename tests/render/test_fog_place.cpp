// Fog bind and unbind around a subtree, and the placement of transforms on the modelview
// matrix, read back from the context.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <array>
#include <cmath>

#include "core/core.h"
#include "render/render.h"
#include "support/gl_fixture.h"

namespace {

using orvex::test::GLTest;

class FogTest : public GLTest {
 protected:
  // Each value differs from GL's initial fog state (density 1, start 0, end 1, colour all 0), so a
  // matching read-back can only come from a bind. The numbers are also exact in binary, which
  // keeps float rounding out of the comparisons.
  static ztFogD MakeFog(uint8_t modeBits) {
    ztFogD f{};
    f.enabled = 1;
    f.modeBits = modeBits;
    f.color[0] = 0.25f;
    f.color[1] = 0.5f;
    f.color[2] = 0.75f;
    f.color[3] = 1.0f;
    f.density = 0.125f;
    f.start = 3.0f;
    f.end = 40.0f;
    return f;
  }
};

TEST_F(FogTest, ModeBitsHighestWins) {
  struct Case {
    uint8_t bits;
    GLenum mode;
  };
  // GL_EXP is the context's initial mode, so GL_LINEAR before each case shows "unchanged".
  const Case cases[] = {
      {0, GL_LINEAR},
      {ZT_FOG_LINEAR, GL_LINEAR},
      {ZT_FOG_EXP, GL_EXP},
      {ZT_FOG_EXP2, GL_EXP2},
      {ZT_FOG_LINEAR | ZT_FOG_EXP2, GL_EXP2},
      {ZT_FOG_LINEAR | ZT_FOG_EXP, GL_EXP},
      {0xF8, GL_LINEAR},  // bits without a mode
  };
  for (const Case& k : cases) {
    // Mode and enable are reset every round, otherwise the previous case's mode could pass for
    // this one's.
    glFogi(GL_FOG_MODE, GL_LINEAR);
    glDisable(GL_FOG);
    const ztFogD fog = MakeFog(k.bits);
    orvex::BindFog(&fog);
    EXPECT_EQ(GetInt(GL_FOG_MODE), static_cast<int>(k.mode)) << "bits " << int(k.bits);
    // Fog is expected on even for bits 0 and 0xF8: a record without a known mode bit still enables
    // fog and only leaves the mode as it was.
    EXPECT_TRUE(IsEnabled(GL_FOG)) << "bits " << int(k.bits);
    orvex::UnBindFog(&fog);
    EXPECT_FALSE(IsEnabled(GL_FOG)) << "bits " << int(k.bits);
  }
}

TEST_F(FogTest, BindSendsColourRangeAndDensity) {
  const ztFogD fog = MakeFog(ZT_FOG_LINEAR);
  orvex::BindFog(&fog);
  const std::array<float, 4> color = GetFloat4(GL_FOG_COLOR);
  for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(color[i], fog.color[i]) << i;
  EXPECT_FLOAT_EQ(GetFloat(GL_FOG_START), 3.0f);
  EXPECT_FLOAT_EQ(GetFloat(GL_FOG_END), 40.0f);
  EXPECT_FLOAT_EQ(GetFloat(GL_FOG_DENSITY), 0.125f);
}

TEST_F(FogTest, DisabledOrMissingFogTouchesNothing) {
  ztFogD fog = MakeFog(ZT_FOG_EXP2);
  // Only the enabled flag is cleared. The record still asks for GL_EXP2 and a start of 3, so a
  // bind that ignored the flag would show in the mode and start checks below.
  fog.enabled = 0;
  glFogi(GL_FOG_MODE, GL_LINEAR);
  orvex::BindFog(&fog);
  orvex::BindFog(nullptr);
  EXPECT_FALSE(IsEnabled(GL_FOG));
  EXPECT_EQ(GetInt(GL_FOG_MODE), GL_LINEAR);
  EXPECT_FLOAT_EQ(GetFloat(GL_FOG_START), 0.0f);
  // Unbinding fog that was never applied leaves fog a caller switched on.
  glEnable(GL_FOG);
  // The record is still disabled here, so the unbind has to look at the flag rather than simply
  // switch fog off.
  orvex::UnBindFog(&fog);
  orvex::UnBindFog(nullptr);
  EXPECT_TRUE(IsEnabled(GL_FOG));
}

// ---- Placement ----------------------------------------------------------------------------

using Vec = std::array<double, 3>;
constexpr double kDegrees = 3.14159265358979323846 / 180.0;

// Rotates v about one axis (0 x, 1 y, 2 z) by degrees, right-handed.
Vec RotateAbout(const Vec& v, int axis, double degrees) {
  const double c = std::cos(degrees * kDegrees), s = std::sin(degrees * kDegrees);
  // The two axes that turn into each other, taken cyclically to keep the rotation right-handed.
  // For axis 2, a is 0 and b is 1, so (1, 0, 0) turned by 90 degrees becomes (0, 1, 0).
  const int a = (axis + 1) % 3, b = (axis + 2) % 3;
  // The copy keeps the component along the axis. Both lines below read v and not r, so the second
  // one still sees the unrotated v[a].
  Vec r = v;
  r[a] = c * v[a] - s * v[b];
  r[b] = s * v[a] + c * v[b];
  return r;
}

// The modelview matrix applied to a point.
Vec Apply(const std::array<float, 16>& m, const Vec& p) {
  Vec r{};
  // GL stores matrices by column, so the translation sits in elements 12 to 14. The point's w is
  // taken as 1 and the bottom row is skipped, which is enough for moves, turns and scales.
  for (int row = 0; row < 3; ++row) r[row] = m[row] * p[0] + m[4 + row] * p[1] + m[8 + row] * p[2] + m[12 + row];
  return r;
}

class PlaceTest : public GLTest {
 protected:
  static std::array<float, 16> ModelView() {
    std::array<float, 16> m{};
    glGetFloatv(GL_MODELVIEW_MATRIX, m.data());
    return m;
  }
  // No two components of a field are equal, so swapped axes show up, and the uneven scale makes
  // the order of scaling and rotating matter.
  static ztTransformD Sample() {
    ztTransformD t{};
    t.translation = {5.0f, -2.0f, 7.0f};
    t.rotation = {30.0f, 45.0f, 60.0f};
    t.scale = {2.0f, 3.0f, 0.5f};
    return t;
  }
};

TEST_F(PlaceTest, EachFormMovesAPointInItsOrder) {
  const Vec p = {1.0, 2.0, 3.0};
  ztTransformD t = Sample();
  // For p = (1, 2, 3) this gives (2, 6, 1.5).
  const Vec scaled = {p[0] * 2.0, p[1] * 3.0, p[2] * 0.5};
  // Scale first, then rotate about x, y, z, then translate.
  const Vec rotated = RotateAbout(RotateAbout(RotateAbout(scaled, 0, 30.0), 1, 45.0), 2, 60.0);
  // ztPlaceR turns the unscaled point: the sample's translation and scale have no part in its
  // result. ztPlaceI uses the translation alone and moves p to (6, 0, 10).
  const Vec rotatedOnly = RotateAbout(RotateAbout(RotateAbout(p, 0, 30.0), 1, 45.0), 2, 60.0);
  struct Case {
    const char* name;
    void (*place)(ztTransformD*, int);
    Vec expected;
  };
  const Case cases[] = {
      {"ztPlace", ztPlace, {rotated[0] + 5.0, rotated[1] - 2.0, rotated[2] + 7.0}},
      {"ztPlaceI", ztPlaceI, {p[0] + 5.0, p[1] - 2.0, p[2] + 7.0}},
      {"ztPlaceR", ztPlaceR, rotatedOnly},
  };
  glMatrixMode(GL_MODELVIEW);
  // The expected points hold only for a placement on top of the identity.
  glLoadIdentity();
  for (const Case& k : cases) {
    const int depth = GetInt(GL_MODELVIEW_STACK_DEPTH);
    k.place(&t, 1);
    EXPECT_EQ(GetInt(GL_MODELVIEW_STACK_DEPTH), depth + 1) << k.name;
    const Vec q = Apply(ModelView(), p);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(q[i], k.expected[i], 1e-4) << k.name << " " << i;
    // The pop also brings the identity back, which the second placement below starts from.
    ztUnPlace(&t, 1);
    EXPECT_EQ(GetInt(GL_MODELVIEW_STACK_DEPTH), depth) << k.name;
    // Without the push the placement multiplies onto the current matrix.
    k.place(&t, 0);
    EXPECT_EQ(GetInt(GL_MODELVIEW_STACK_DEPTH), depth) << k.name;
    const Vec r = Apply(ModelView(), p);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(r[i], k.expected[i], 1e-4) << k.name << " no push " << i;
    // Nothing was pushed, so nothing can be popped: the placement is wiped by hand before the next
    // case.
    glLoadIdentity();
  }
}

TEST_F(PlaceTest, UnPlaceAliasesPopOnlyWhenAsked) {
  ztTransformD t = Sample();
  const int depth = GetInt(GL_MODELVIEW_STACK_DEPTH);
  for (void (*unplace)(ztTransformD*, int) : {ztUnPlace, ztUnPlaceI, ztUnPlaceR}) {
    // Pushed by hand, so the first call has a matrix it could wrongly pop and the second has one
    // to take. Each round ends at the starting depth.
    glPushMatrix();
    unplace(&t, 0);
    EXPECT_EQ(GetInt(GL_MODELVIEW_STACK_DEPTH), depth + 1);
    unplace(&t, 1);
    EXPECT_EQ(GetInt(GL_MODELVIEW_STACK_DEPTH), depth);
  }
}

TEST_F(PlaceTest, NullTransformPlacesAndPopsNothing) {
  glLoadIdentity();
  const int depth = GetInt(GL_MODELVIEW_STACK_DEPTH);
  for (void (*place)(ztTransformD*, int) : {ztPlace, ztPlaceI, ztPlaceR}) {
    place(nullptr, 1);
    EXPECT_EQ(GetInt(GL_MODELVIEW_STACK_DEPTH), depth);
  }
  // With a spare matrix on the stack, a pop made for a null transform would show as a lower depth.
  glPushMatrix();
  ztUnPlace(nullptr, 1);
  EXPECT_EQ(GetInt(GL_MODELVIEW_STACK_DEPTH), depth + 1);
  glPopMatrix();
  const std::array<float, 16> m = ModelView();
  // Indices 0, 5, 10 and 15 are the diagonal, so this compares the matrix with the identity.
  for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(m[i], i % 5 == 0 ? 1.0f : 0.0f) << i;
}

}  // namespace
