// Tests of the card-capability block (against the driver, and the version rule on forced
// texts) and of the entry-point tables with and without the driver's functions.
#include <gtest/gtest.h>

#include <GL/gl.h>
#include <GL/glext.h>

#include <cstring>
#include <string>

#include "core/core.h"
#include "platform/platform.h"
#include "support/gl_fixture.h"

namespace {

using orvex::test::GLTest;
using orvex::test::OffscreenContext;

// True when name occurs in the driver's extension text.
bool DriverHas(const char* name) {
  const char* ext = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
  return ext != nullptr && std::strstr(ext, name) != nullptr;
}

using CapsTest = GLTest;

TEST_F(CapsTest, CapabilitiesAgreeWithTheDriver) {
  const ztCardCapsD& caps = gl_.controller()->caps;
  EXPECT_EQ(caps.depthBits, GetInt(GL_DEPTH_BITS));
  EXPECT_EQ(caps.stencilBits, GetInt(GL_STENCIL_BITS));
  EXPECT_EQ(caps.redBits, 8);
  EXPECT_EQ(caps.colorBits, GetInt(GL_RED_BITS) + GetInt(GL_GREEN_BITS) + GetInt(GL_BLUE_BITS) + GetInt(GL_ALPHA_BITS));
  EXPECT_EQ(caps.accumBits, caps.accumRedBits + caps.accumGreenBits + caps.accumBlueBits + caps.accumAlphaBits);
  for (int size : caps.maxTextureSize) EXPECT_EQ(size, GetInt(GL_MAX_TEXTURE_SIZE));
  for (int size : caps.maxTextureSizeMore) EXPECT_EQ(size, GetInt(GL_MAX_TEXTURE_SIZE));
  EXPECT_EQ(caps.maxLights, GetInt(GL_MAX_LIGHTS));
  EXPECT_EQ(caps.maxTextureUnits, GetInt(GL_MAX_TEXTURE_UNITS));
  EXPECT_GE(caps.maxTextureUnits, 1);
  // Mesa does not know the register-combiner limit: the query is unanswered and stays 0.
  EXPECT_EQ(caps.maxGeneralCombiners, 0);
  EXPECT_EQ(TakeGLError(), static_cast<GLenum>(GL_NO_ERROR)) << "the unanswered query left its error behind";

  const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  EXPECT_FLOAT_EQ(caps.glVersion, std::stof(version));
  EXPECT_EQ(caps.arbMultitexture, DriverHas("GL_ARB_multitexture") ? 1 : 0);
  EXPECT_EQ(caps.arbVertexBufferObject, DriverHas("GL_ARB_vertex_buffer_object") ? 1 : 0);
  EXPECT_EQ(caps.arbTextureEnvDot3, DriverHas("GL_ARB_texture_env_dot3") ? 1 : 0);
  EXPECT_EQ(caps.nvTexgenReflection, DriverHas("GL_NV_texgen_reflection") ? 1 : 0);
  EXPECT_EQ(caps.nvRegisterCombiners, DriverHas("GL_NV_register_combiners") ? 1 : 0);
  EXPECT_EQ(caps.extBlendMinmax, DriverHas("GL_EXT_blend_minmax") ? 1 : 0);
  EXPECT_EQ(caps.pixelAbgr, 0);  // the name tested never occurs in an extension text
  // A 4.5 driver is past 1.2: the version rule holds.
  ASSERT_GE(caps.glVersion, 1.2f);
  EXPECT_EQ(caps.extTexture3D, 1);
  EXPECT_EQ(caps.extRescaleNormal, 1);
  EXPECT_EQ(caps.pixelBgra, 1);
  EXPECT_EQ(caps.pixelPacked[2], 1);
}

struct TextsCase {
  const char* version;
  const char* extensions;
  float expectedVersion;
  int bgra, bgraSecond, abgr, packed;  // pixel-format words
  int texture3D, anisotropic, envAdd, multitexture;
};

class CapsTextsTest : public ::testing::TestWithParam<TextsCase> {};

TEST_P(CapsTextsTest, FlagsFollowTheSubstringTestsAndTheVersionRule) {
  const TextsCase& k = GetParam();
  ztCardCapsD caps{};
  orvex::ApplyCapsTexts(&caps, k.version, k.extensions);
  EXPECT_FLOAT_EQ(caps.glVersion, k.expectedVersion);
  EXPECT_EQ(caps.pixelBgra, k.bgra);
  EXPECT_EQ(caps.pixelBgraSecond, k.bgraSecond);
  EXPECT_EQ(caps.pixelAbgr, k.abgr);
  for (int word : caps.pixelPacked) EXPECT_EQ(word, k.packed);
  EXPECT_EQ(caps.extTexture3D, k.texture3D);
  EXPECT_EQ(caps.extSeparateSpecularColor, k.texture3D);
  EXPECT_EQ(caps.extRescaleNormal, k.texture3D);
  EXPECT_EQ(caps.extTextureFilterAnisotropic, k.anisotropic);
  EXPECT_EQ(caps.extTextureEnvAdd, k.envAdd);
  EXPECT_EQ(caps.arbMultitexture, k.multitexture);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, CapsTextsTest,
    ::testing::Values(
        // 1.1 with BGRA: pixel-format words 1 and 3, nothing of the version rule.
        TextsCase{"1.1", "GL_EXT_bgra", 1.1f, 1, 1, 0, 0, 0, 0, 0, 0},
        // 1.2 sets anisotropic filtering (and the rest of the rule) without the extension.
        TextsCase{"1.2", "", 1.2f, 1, 1, 0, 1, 1, 1, 0, 0},
        TextsCase{"1.2.1 Vendor", nullptr, 1.2f, 1, 1, 0, 1, 1, 1, 0, 0},
        // Substring tests: a longer name that starts with the one tested still counts.
        TextsCase{"1.1", "GL_EXT_texture_env_add_more GL_EXT_packed_pixels", 1.1f, 0, 0, 0, 1, 0, 0, 1, 0},
        TextsCase{"1.1", "GL_ARB_texture_env_add GL_ABGR_EXT", 1.1f, 0, 0, 1, 0, 0, 0, 1, 0},
        TextsCase{"1.1", "XGL_ARB_multitexture_v2 GL_EXT_texture_filter_anisotropic", 1.1f, 0, 0, 0, 0, 0, 1, 0, 1},
        // No texts at all.
        TextsCase{nullptr, nullptr, 0.0f, 0, 0, 0, 0, 0, 0, 0, 0}));

TEST(CapsVersionTest, VersionIsReadUpToTheSecondPoint) {
  struct Case {
    const char* text;
    float expected;
  };
  for (const Case& k : {Case{"4.5 (Compatibility Profile) Mesa 22.3.6", 4.5f}, Case{"1.2.1", 1.2f},
                        Case{"2.1 Mesa", 2.1f}, Case{"3", 3.0f}, Case{"10.25.3", 10.25f}, Case{"", 0.0f},
                        Case{"OpenGL 4.5", 0.0f}, Case{nullptr, 0.0f}}) {
    EXPECT_FLOAT_EQ(orvex::ReadGLVersion(k.text), k.expected) << (k.text ? k.text : "null");
  }
}

// The version seam reaches the controller made by a real context creation.
TEST(CapsForcedVersionTest, ForcedTextsReachTheController) {
  orvex::ForceGLTextsForTesting("1.1", "GL_EXT_bgra");
  OffscreenContext gl;
  const int result = gl.Open(32, 32);
  orvex::ForceGLTextsForTesting(nullptr, nullptr);
  ASSERT_TRUE(result == ZT_CONTEXT_ACCELERATED || result == ZT_CONTEXT_NOT_ACCELERATED);
  const ztCardCapsD& caps = gl.controller()->caps;
  EXPECT_FLOAT_EQ(caps.glVersion, 1.1f);
  EXPECT_EQ(caps.pixelBgra, 1);
  EXPECT_EQ(caps.extTextureFilterAnisotropic, 0);
  EXPECT_EQ(caps.arbMultitexture, 0);
  // The limits still come from the driver.
  EXPECT_EQ(caps.maxLights, 8);
}

// ---- Entry points ---------------------------------------------------------------------------

// True when no slot of a table is null.
template <class Table>
bool NoNullSlot(const Table& t) {
  constexpr size_t kSlots = sizeof(Table) / sizeof(void (*)());
  void (*slots[kSlots])();
  std::memcpy(slots, &t, sizeof(Table));
  for (auto* s : slots) {
    if (s == nullptr) return false;
  }
  return true;
}

using ProcsTest = GLTest;

TEST_F(ProcsTest, TablesOfARealContextHaveNoNullSlot) {
  const ztZentraControlerD* c = gl_.controller();
  EXPECT_TRUE(NoNullSlot(c->vertexArrayProcs));
  EXPECT_TRUE(NoNullSlot(c->extensionProcs));
  EXPECT_TRUE(NoNullSlot(c->swapProcs));
}

TEST_F(ProcsTest, OfferedEntryPointsAreTheDriversOwn) {
  const ztZentraControlerD* c = gl_.controller();
  c->extensionProcs.glActiveTextureARB(GL_TEXTURE1);
  EXPECT_EQ(GetInt(GL_ACTIVE_TEXTURE), GL_TEXTURE1);
  c->extensionProcs.glActiveTextureARB(GL_TEXTURE0);
  GLuint buffer = 0;
  c->extensionProcs.glGenBuffersARB(1, &buffer);
  EXPECT_NE(buffer, 0u);
  c->extensionProcs.glDeleteBuffersARB(1, &buffer);
  GLuint texture = 0;
  c->extensionProcs.glGenTexturesEXT(1, &texture);
  c->extensionProcs.glBindTextureEXT(GL_TEXTURE_2D, texture);
  EXPECT_EQ(GetInt(GL_TEXTURE_BINDING_2D), static_cast<int>(texture));
  EXPECT_TRUE(c->extensionProcs.glIsTextureEXT(texture));
  c->extensionProcs.glDeleteTexturesEXT(1, &texture);
  c->vertexArrayProcs.glDepthMask(GL_FALSE);
  EXPECT_EQ(GetInt(GL_DEPTH_WRITEMASK), GL_FALSE);
  c->vertexArrayProcs.glDepthMask(GL_TRUE);
  // The window system's extension text is the EGL display's (WGL's on Windows).
  const char* text = c->swapProcs.wglGetExtensionsStringARB(static_cast<HDC>(c->deviceContext));
  ASSERT_NE(text, nullptr);
#if defined(_WIN32)
  EXPECT_NE(std::strstr(text, "WGL_"), nullptr);
#else
  EXPECT_NE(std::strstr(text, "EGL_"), nullptr);
#endif
  EXPECT_EQ(TakeGLError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(ProcsTest, EntryPointsOfAbsentExtensionsAreQuietNoOps) {
  const ztZentraControlerD* c = gl_.controller();
  ASSERT_FALSE(DriverHas("GL_NV_register_combiners"));
  ASSERT_FALSE(DriverHas("GL_NV_vertex_program"));
  c->extensionProcs.glCombinerParameteriNV(0x854E, 1);
  GLuint programs[1] = {1};
  GLboolean resident[1] = {GL_TRUE};
  EXPECT_FALSE(c->extensionProcs.glAreProgramsResidentNV(1, programs, resident));
  EXPECT_FALSE(c->extensionProcs.glIsProgramNV(1));
  c->swapProcs.glAddSwapHintRectWIN(0, 0, 1, 1);
  EXPECT_EQ(TakeGLError(), static_cast<GLenum>(GL_NO_ERROR)) << "a driver stub ran instead of the no-op";
}

// A lookup that finds nothing.
orvex::GLProc FindNothing(const char*) { return nullptr; }
// A function that only marks a slot.
void Marker() {}
// A lookup that offers the marker for every name except the first of two groups.
orvex::GLProc FindAllButGroupLeaders(const char* name) {
  if (std::strcmp(name, "glEnableClientState") == 0 || std::strcmp(name, "glGenTexturesEXT") == 0) return nullptr;
  return &Marker;
}
// A lookup that offers the marker for everything but two group members.
orvex::GLProc FindAllButGroupMembers(const char* name) {
  if (std::strcmp(name, "glDisableClientState") == 0 || std::strcmp(name, "glIsTextureEXT") == 0) return nullptr;
  return &Marker;
}

// Fills a fresh set of tables with a test lookup in force.
struct Tables {
  ztVertexArrayProcsD vertexArrays{};
  ztExtensionProcsD extensions{};
  ztSwapProcsD swaps{};
  explicit Tables(orvex::ProcLookup lookup) {
    orvex::SetProcLookupForTesting(lookup);
    orvex::FillVertexArrayProcs(&vertexArrays);
    orvex::FillExtensionProcs(&extensions);
    orvex::FillSwapProcs(&swaps);
    orvex::SetProcLookupForTesting(nullptr);
  }
};

// The marker as a slot of a given type.
template <class F>
F MarkerAs() {
  return reinterpret_cast<F>(&Marker);
}

TEST_F(ProcsTest, WithoutTheDriversFunctionsEverySlotGetsItsFallBack) {
  const Tables t(&FindNothing);
  EXPECT_TRUE(NoNullSlot(t.vertexArrays));
  EXPECT_TRUE(NoNullSlot(t.extensions));
  EXPECT_TRUE(NoNullSlot(t.swaps));
  EXPECT_EQ(t.vertexArrays.glDrawElements, &glDrawElements);
  EXPECT_EQ(t.vertexArrays.glDepthMask, &glDepthMask);
  EXPECT_EQ(t.extensions.glBindTextureEXT, &glBindTexture);
  EXPECT_EQ(t.extensions.glTexSubImage2D, &glTexSubImage2D);
  // Without multitexture the unit is ignored and unit 0 takes the coordinates.
  t.extensions.glMultiTexCoord2fARB(GL_TEXTURE3, 0.25f, 0.75f);
  std::array<float, 4> tc = GetFloat4(GL_CURRENT_TEXTURE_COORDS);
  EXPECT_FLOAT_EQ(tc[0], 0.25f);
  EXPECT_FLOAT_EQ(tc[1], 0.75f);
  const float st[2] = {0.5f, 0.125f};
  t.extensions.glMultiTexCoord2fvARB(GL_TEXTURE3, st);
  tc = GetFloat4(GL_CURRENT_TEXTURE_COORDS);
  EXPECT_FLOAT_EQ(tc[1], 0.125f);
  // The unit switch is a no-op.
  t.extensions.glActiveTextureARB(GL_TEXTURE2);
  EXPECT_EQ(GetInt(GL_ACTIVE_TEXTURE), GL_TEXTURE0);
  EXPECT_FALSE(t.extensions.glIsProgramNV(3));
  EXPECT_EQ(t.swaps.wglGetExtensionsStringARB(nullptr), nullptr);
  GLuint buffer = 7;
  t.extensions.glGenBuffersARB(1, &buffer);
  EXPECT_EQ(buffer, 7u);
  EXPECT_EQ(TakeGLError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(ProcsTest, AGroupTakesTheLibraryFunctionsWhenItsFirstIsMissing) {
  const Tables t(&FindAllButGroupLeaders);
  EXPECT_EQ(t.vertexArrays.glEnableClientState, &glEnableClientState);
  EXPECT_EQ(t.vertexArrays.glDisableClientState, &glDisableClientState);  // found, yet not taken
  EXPECT_EQ(t.vertexArrays.glVertexPointer, MarkerAs<decltype(t.vertexArrays.glVertexPointer)>());
  EXPECT_EQ(t.extensions.glGenTexturesEXT, &glGenTextures);
  EXPECT_EQ(t.extensions.glIsTextureEXT, &glIsTexture);
  EXPECT_EQ(t.extensions.glActiveTextureARB, MarkerAs<decltype(t.extensions.glActiveTextureARB)>());
}

TEST_F(ProcsTest, AMemberMissingOnItsOwnTakesItsLibraryFunction) {
  const Tables t(&FindAllButGroupMembers);
  EXPECT_EQ(t.vertexArrays.glEnableClientState, MarkerAs<decltype(t.vertexArrays.glEnableClientState)>());
  EXPECT_EQ(t.vertexArrays.glDisableClientState, &glDisableClientState);
  EXPECT_EQ(t.extensions.glGenTexturesEXT, MarkerAs<decltype(t.extensions.glGenTexturesEXT)>());
  EXPECT_EQ(t.extensions.glIsTextureEXT, &glIsTexture);
}

}  // namespace
