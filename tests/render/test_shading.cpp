// The shading modes: the fixed-function material and switches each mode leaves, the four
// shading words of the controller, and how each mode's colour-apply function sends a colour
// block, all read back from the context; plus the normalisation switches.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <algorithm>
#include <array>

#include "core/core.h"
#include "support/gl_fixture.h"

namespace {

using orvex::test::GLTest;
using Color = std::array<float, 4>;

constexpr Color kBlack = {0, 0, 0, 1};
constexpr Color kWhite = {1, 1, 1, 1};
constexpr Color kGrey = {0.1f, 0.1f, 0.1f, 1};
// The colour block a pass carries in the bind cases.
constexpr Color kDiffuse = {0.9f, 0.2f, 0.3f, 0.8f};
constexpr Color kAmbient = {0.4f, 0.5f, 0.6f, 1};
constexpr Color kSpecular = {0.7f, 0.1f, 0.2f, 1};
constexpr Color kEmission = {0.05f, 0.06f, 0.07f, 1};
constexpr float kShininess = 20.0f;

// The fixed-function material of one face and the current colour.
struct MaterialState {
  Color ambient, diffuse, specular, emission;
  float shininess;
  Color color;
};

// What one mode leaves after its set-up and after binding the pass above.
struct ModeCase {
  int mode;
  bool lighting, colorMaterial;
  int vertexColorWord, lightingWord;
  MaterialState afterSetUp;
  MaterialState afterBind;
};

const ModeCase kModes[] = {
    {0, false, true, 1, 0, {kBlack, kBlack, kBlack, kBlack, 100, kBlack},
     {kBlack, kDiffuse, kBlack, kBlack, 100, kDiffuse}},
    {10, true, false, 0, 1, {kBlack, kBlack, kBlack, kBlack, 100, kBlack},
     {kBlack, kDiffuse, kBlack, kBlack, 100, kBlack}},
    {20, true, false, 0, 1, {kGrey, kWhite, kBlack, kBlack, 100, kBlack},
     {kAmbient, kDiffuse, kSpecular, kEmission, kShininess, kBlack}},
    // Diffuse tracks the current colour, which the set-up leaves black.
    {30, true, true, 1, 1, {kGrey, kBlack, kBlack, kBlack, 100, kBlack},
     {kAmbient, kDiffuse, kSpecular, kEmission, kShininess, kDiffuse}},
    // Ambient and diffuse are sent together while diffuse is tracked: ambient takes the
    // diffuse colour, and the current colour then sets diffuse.
    {40, true, true, 1, 1, {kWhite, kBlack, kBlack, kBlack, 100, kBlack},
     {kDiffuse, kDiffuse, kSpecular, kEmission, kShininess, kDiffuse}},
};

class ShadingTest : public GLTest {
 protected:
  // Leaves every state a mode sets somewhere else, with colour tracking off so that the
  // material writes of the mode are not masked by a tracked property.
  static void Scramble() {
    glDisable(GL_COLOR_MATERIAL);
    const GLfloat odd[4] = {0.3f, 0.4f, 0.5f, 0.6f};
    for (GLenum p : {GL_AMBIENT, GL_DIFFUSE, GL_SPECULAR, GL_EMISSION}) glMaterialfv(GL_FRONT_AND_BACK, p, odd);
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 7.0f);
    glColorMaterial(GL_FRONT, GL_SPECULAR);
    glColor4f(0.2f, 0.7f, 0.9f, 0.5f);
  }

  static Color MaterialOf(GLenum face, GLenum pname) {
    Color c{};
    glGetMaterialfv(face, pname, c.data());
    return c;
  }

  // Expects the material of both faces and the current colour. While colour tracking is on,
  // the tracked diffuse material is the current colour (the driver may update its stored
  // copy only at the next draw), so the current colour stands for it.
  static void ExpectMaterial(const MaterialState& s, int mode, bool diffuseTracked) {
    for (GLenum face : {GL_FRONT, GL_BACK}) {
      ExpectColor(MaterialOf(face, GL_AMBIENT), s.ambient, mode, "ambient");
      if (diffuseTracked) {
        ExpectColor(s.color, s.diffuse, mode, "tracked diffuse");
      } else {
        ExpectColor(MaterialOf(face, GL_DIFFUSE), s.diffuse, mode, "diffuse");
      }
      ExpectColor(MaterialOf(face, GL_SPECULAR), s.specular, mode, "specular");
      ExpectColor(MaterialOf(face, GL_EMISSION), s.emission, mode, "emission");
      GLfloat shininess = -1;
      glGetMaterialfv(face, GL_SHININESS, &shininess);
      EXPECT_FLOAT_EQ(shininess, s.shininess) << "mode " << mode;
    }
    ExpectColor(GetFloat4(GL_CURRENT_COLOR), s.color, mode, "current colour");
  }

  static void ExpectColor(const Color& actual, const Color& expected, int mode, const char* what) {
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(actual[i], expected[i], 1e-6) << "mode " << mode << " " << what << "[" << i << "]";
  }

  // A pass carrying the colour block of the bind cases.
  static ztOsrD* NewColouredPass() {
    ztOsrD* p = static_cast<ztOsrD*>(ztNew(ZT_TYPE_OSR));
    std::copy(kDiffuse.begin(), kDiffuse.end(), p->colors.diffuse);
    std::copy(kAmbient.begin(), kAmbient.end(), p->colors.ambient);
    std::copy(kSpecular.begin(), kSpecular.end(), p->colors.specular);
    std::copy(kEmission.begin(), kEmission.end(), p->colors.emission);
    p->colors.shininess = kShininess;
    return p;
  }
};

TEST_F(ShadingTest, EachModeSetsItsMaterialSwitchesAndWords) {
  ASSERT_NE(gl_.controller(), nullptr);
  for (const ModeCase& k : kModes) {
    Scramble();
    ztSetZentraShading(k.mode);
    EXPECT_EQ(IsEnabled(GL_LIGHTING), k.lighting) << "mode " << k.mode;
    EXPECT_EQ(IsEnabled(GL_COLOR_MATERIAL), k.colorMaterial) << "mode " << k.mode;
    EXPECT_EQ(GetInt(GL_COLOR_MATERIAL_FACE), GL_FRONT_AND_BACK) << "mode " << k.mode;
    EXPECT_EQ(GetInt(GL_COLOR_MATERIAL_PARAMETER), GL_DIFFUSE) << "mode " << k.mode;
    ExpectMaterial(k.afterSetUp, k.mode, k.colorMaterial);
    const ztZentraControlerD* c = gl_.controller();
    EXPECT_EQ(c->shadingMode, k.mode);
    EXPECT_EQ(c->vertexColor, k.vertexColorWord) << "mode " << k.mode;
    EXPECT_EQ(c->lighting, k.lightingWord) << "mode " << k.mode;
    EXPECT_NE(c->colorApply, nullptr) << "mode " << k.mode;
    EXPECT_EQ(TakeGLError(), static_cast<GLenum>(GL_NO_ERROR)) << "mode " << k.mode;
  }
}

TEST_F(ShadingTest, EachModeAppliesAPassColoursItsOwnWay) {
  ztOsrD* pass = NewColouredPass();
  for (const ModeCase& k : kModes) {
    Scramble();
    ztSetZentraShading(k.mode);
    ztBindOsrDassec(pass);
    ExpectMaterial(k.afterBind, k.mode, k.colorMaterial);
  }
  ztDelete(ZT_TYPE_OSR, pass);
}

// A black pass must draw black wherever it comes in the frame, and a colour of the same
// kind beside it keeps its own colour, in every lit mode that tracks the current colour.
TEST_F(ShadingTest, ABlackMaterialIsBlackFirstAndLast) {
  constexpr GLfloat kLightAlongZ[4] = {0, 0, 1, 0};
  const Color red = {1, 0, 0, 1};
  const Color nearBlack = {1.0f / 255, 1.0f / 255, 1.0f / 255, 1};
  // Four columns of the window, left to right: black, red, nearly black, black again.
  const Color columns[] = {kBlack, red, nearBlack, kBlack};
  constexpr int kColumns = 4;
  for (int mode : {ZT_SHADING_MATERIAL_COLOR, ZT_SHADING_AMBIENT_DIFFUSE}) {
    SCOPED_TRACE(mode);
    ztSetZentraShading(mode);  // as a new context leaves it, before any frame
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_LIGHT0);
    glLightfv(GL_LIGHT0, GL_POSITION, kLightAlongZ);
    const GLfloat noAmbient[4] = {0, 0, 0, 1};
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, noAmbient);
    glClearColor(0.5f, 0.5f, 0.5f, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    for (int i = 0; i < kColumns; ++i) {
      ztOsrD* pass = static_cast<ztOsrD*>(ztNew(ZT_TYPE_OSR));
      std::copy(columns[i].begin(), columns[i].end(), pass->colors.diffuse);
      std::copy(kBlack.begin(), kBlack.end(), pass->colors.ambient);
      ztBindOsrDassec(pass);
      const float x0 = -1.0f + 2.0f * i / kColumns;
      const float x1 = x0 + 2.0f / kColumns;
      glBegin(GL_QUADS);
        glNormal3f(0, 0, 1);
        glVertex2f(x0, -1);
        glVertex2f(x1, -1);
        glVertex2f(x1, 1);
        glVertex2f(x0, 1);
      glEnd();
      ztDelete(ZT_TYPE_OSR, pass);
    }
    for (int i = 0; i < kColumns; ++i) {
      const std::array<uint8_t, 4> p = Pixel(width_ * (2 * i + 1) / (2 * kColumns), height_ / 2);
      for (int channel = 0; channel < 3; ++channel) {
        EXPECT_NEAR(p[channel], columns[i][channel] * 255.0f, 1.0f) << "column " << i << " channel " << channel;
      }
    }
    glDisable(GL_LIGHT0);
  }
}

TEST_F(ShadingTest, UnknownModesChangeNothing) {
  ztSetZentraShading(40);
  const ztZentraControlerD before = *gl_.controller();
  glDisable(GL_LIGHTING);
  for (int mode : {15, -10, 50, 1}) {
    ztSetZentraShading(mode);
    const ztZentraControlerD* c = gl_.controller();
    EXPECT_EQ(c->shadingMode, before.shadingMode) << mode;
    EXPECT_EQ(c->colorApply, before.colorApply) << mode;
    EXPECT_FALSE(IsEnabled(GL_LIGHTING)) << mode;
  }
}

TEST_F(ShadingTest, ColoursWithoutASelectedModeOrPassDoNothing) {
  ztZentraControlerD* c = gl_.controller();
  c->colorApply = nullptr;  // as after an engine instance is made current, before mode 40
  ztOsrD* pass = NewColouredPass();
  const Color half = {0.5f, 0.5f, 0.5f, 0.5f};
  glColor4fv(half.data());
  ztBindOsrDassec(pass);
  ExpectColor(GetFloat4(GL_CURRENT_COLOR), half, -1, "current colour without a mode");
  ztSetZentraShading(0);
  ztBindOsrDassec(nullptr);
  ExpectColor(GetFloat4(GL_CURRENT_COLOR), kBlack, 0, "current colour after a null pass");
  ztDelete(ZT_TYPE_OSR, pass);
}

TEST_F(ShadingTest, NormalisationSwitches) {
  ztEnableNormalize();
  EXPECT_TRUE(IsEnabled(GL_NORMALIZE));
  ztDisableNormalize();
  EXPECT_FALSE(IsEnabled(GL_NORMALIZE));
}

}  // namespace
