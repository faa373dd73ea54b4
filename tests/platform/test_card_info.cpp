// Tests of the card information record: what it reads from the driver, and that it is
// released whole, also when an allocation fails half way.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cstring>
#include <string>

#include "core/core.h"
#include "platform/winsys.h"
#include "support/gl_fixture.h"

namespace {

using orvex::test::GLTest;

constexpr GLenum kMaxRectangleTextureSize = 0x84F8;

// A driver text as a string ("" when absent).
std::string DriverText(GLenum name) {
  const char* t = reinterpret_cast<const char*>(glGetString(name));
  return t != nullptr ? t : "";
}

using CardInfoTest = GLTest;

TEST_F(CardInfoTest, DescribesTheCardBehindTheCurrentContext) {
  zt3DCID* info = ztCreate3DCI();
  ASSERT_NE(info, nullptr);
  // The text fields are compared by content and not by pointer, because DriverText returns a
  // std::string.
  EXPECT_EQ(info->vendor, DriverText(GL_VENDOR));
  EXPECT_EQ(info->renderer, DriverText(GL_RENDERER));
  EXPECT_EQ(info->version, DriverText(GL_VERSION));
  EXPECT_EQ(info->extensions, DriverText(GL_EXTENSIONS));
  const ztZentraControlerD* c = gl_.controller();
  ASSERT_NE(info->windowSystemExtensions, nullptr);
  const HDC dc = static_cast<HDC>(c->deviceContext);
  EXPECT_STREQ(info->windowSystemExtensions, c->swapProcs.wglGetExtensionsStringARB(dc));
  EXPECT_EQ(info->moreTexts[0], nullptr);
  EXPECT_EQ(info->moreTexts[1], nullptr);
  EXPECT_EQ(info->maxLights, GetInt(GL_MAX_LIGHTS));
  EXPECT_EQ(info->depthBits, 24);
  EXPECT_EQ(info->colorBits, info->redBits + info->greenBits + info->blueBits + info->alphaBits);
  // Four channels of 8 bits add up to 32; the 24 depth bits are not part of this sum.
  EXPECT_EQ(info->colorBits, 32);
  EXPECT_EQ(info->accumBits, info->accumRedBits + info->accumGreenBits + info->accumBlueBits + info->accumAlphaBits);
  EXPECT_EQ(info->maxTextureSize[0], GetInt(GL_MAX_TEXTURE_SIZE));
  EXPECT_EQ(info->maxTextureSize[1], info->maxTextureSize[0]);
  EXPECT_EQ(info->maxRectangleTextureSize[0], GetInt(kMaxRectangleTextureSize));
  EXPECT_EQ(info->maxTextureUnits, GetInt(GL_MAX_TEXTURE_UNITS));
  EXPECT_EQ(info->maxGeneralCombiners, 0);  // unanswered by Mesa: stays 0
  EXPECT_EQ(info->maxModelViewStackDepth, GetInt(GL_MAX_MODELVIEW_STACK_DEPTH));
  EXPECT_EQ(TakeGLError(), static_cast<GLenum>(GL_NO_ERROR));
  EXPECT_EQ(ztDestroy3DCI(info), ZT_OK);
}

TEST_F(CardInfoTest, CreatedAndReleasedWithoutLeaks) {
  const long before = orvex::LiveAllocationCount();
  // A null argument is answered with ZT_ERR_INVALID_ARG, so ZT_OK here also shows that the record
  // was created.
  EXPECT_EQ(ztDestroy3DCI(ztCreate3DCI()), ZT_OK);
  EXPECT_EQ(orvex::LiveAllocationCount(), before);
  EXPECT_EQ(ztDestroy3DCI(nullptr), ZT_ERR_INVALID_ARG);
}

TEST_F(CardInfoTest, AnAllocationFailureGivesNullAndLeavesNothing) {
  const long before = orvex::LiveAllocationCount();
  constexpr int kAllocations = 6;  // the record and its five texts
  // Each round lets one later allocation fail: n = 1 hits the record itself, n = 2 to 6 hit its
  // texts, when there is already something to give back.
  for (int n = 1; n <= kAllocations; ++n) {
    orvex::FailAllocationAfter(n);
    zt3DCID* info = ztCreate3DCI();
    // The failure seam is switched off at once, so that it cannot hit allocations made by the
    // checks below.
    orvex::FailAllocationAfter(0);
    EXPECT_EQ(info, nullptr) << "allocation " << n;
    // Normally null. Should creation succeed unexpectedly, this releases the record and keeps the
    // next rounds' counts meaningful.
    ztDestroy3DCI(info);
    EXPECT_EQ(orvex::LiveAllocationCount(), before) << "allocation " << n;
  }
}

TEST_F(CardInfoTest, WithoutAControllerTheWindowSystemTextIsNull) {
  ztZentraControlerD* c = orvex::CurrentController();
  // Only the controller is taken away; the GL context stays current, which is why the renderer
  // text is still filled in. The controller is put back before the first ASSERT, since a failed
  // ASSERT leaves the test at once.
  orvex::SetCurrentController(nullptr);
  zt3DCID* info = ztCreate3DCI();
  orvex::SetCurrentController(c);
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->windowSystemExtensions, nullptr);
  EXPECT_NE(info->renderer, nullptr);
  ztDestroy3DCI(info);
}

TEST_F(CardInfoTest, WithoutAContextEverythingStaysEmpty) {
  // With no context current there is no driver to ask, so texts stay null and numbers stay 0. The
  // fixture's context is made current again before the checks can leave the test early.
  orvex::win::wglMakeCurrent(nullptr, nullptr);
  zt3DCID* info = ztCreate3DCI();
  gl_.context().MakeCurrent();
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->renderer, nullptr);
  EXPECT_EQ(info->extensions, nullptr);
  EXPECT_EQ(info->maxLights, 0);
  EXPECT_EQ(info->colorBits, 0);
  ztDestroy3DCI(info);
}

}  // namespace
