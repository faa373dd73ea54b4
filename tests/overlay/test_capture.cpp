// Captures: the bytes a read writes for each image format (with guard bytes after the
// rectangle), formats that write nothing, the read buffer and pack state left as they were,
// and a screenshot of the current viewport.
#include "support/gl_fixture.h"

#include <GL/gl.h>

#include <vector>

namespace {

// Value of the bytes around a capture; no read writes it.
constexpr uint8_t kGuard = 0xA5;
// Bytes checked after the captured rectangle.
constexpr size_t kGuardBytes = 64;
// The colour the window is cleared to: (64, 128, 192, 255).
constexpr uint8_t kClear[4] = {64, 128, 192, 255};

// A 48 x 16 window cleared to a known colour.
class Capture : public orvex::test::GLTest {
 protected:
  Capture() : GLTest(48, 16) {}
  void SetUp() override {
    GLTest::SetUp();
    glClearColor(kClear[0] / 255.0f, kClear[1] / 255.0f, kClear[2] / 255.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glFinish();
    glPixelStorei(GL_PACK_ALIGNMENT, 4);  // the default a host leaves
  }
};

TEST_F(Capture, EachFormatWritesItsTightRowsAndNothingBeyond) {
  struct Case {
    int format;
    size_t bytesPerPixel;  // 0: nothing is written
    std::vector<uint8_t> firstPixel;
  };
  const Case cases[] = {
      {ZT_IMAGE_FORMAT_RGB, 3, {64, 128, 192}},
      {ZT_IMAGE_FORMAT_BGR, 3, {192, 128, 64}},
      {ZT_IMAGE_FORMAT_RGBA, 4, {64, 128, 192, 255}},
      {ZT_IMAGE_FORMAT_BGRA, 4, {192, 128, 64, 255}},
      {ZT_IMAGE_FORMAT_GREY, 1, {}},
      {ZT_IMAGE_FORMAT_RGB565, 2, {}},
      {ZT_IMAGE_FORMAT_RGBA4444, 2, {}},
      {ZT_IMAGE_FORMAT_RGB332, 1, {}},
      {ZT_IMAGE_FORMAT_PALETTE, 0, {}},
      {ZT_IMAGE_FORMAT_BINARY, 0, {}},
      {12345, 0, {}},
  };
  // An odd width: padded rows would overrun a tight buffer.
  constexpr int kWidth = 41, kHeight = 7;
  for (const Case& c : cases) {
    const size_t size = c.bytesPerPixel * kWidth * kHeight;
    std::vector<uint8_t> buffer(size + kGuardBytes, kGuard);
    ztCaptureImage(buffer.data(), c.format, kWidth, kHeight, 1);
    for (size_t i = size; i < buffer.size(); ++i) ASSERT_EQ(buffer[i], kGuard) << c.format << " byte " << i;
    if (c.bytesPerPixel > 0) {
      EXPECT_NE(buffer[size - 1], kGuard) << c.format << ": last byte not written";
    }
    for (size_t i = 0; i < c.firstPixel.size(); ++i) EXPECT_EQ(buffer[i], c.firstPixel[i]) << c.format;
    EXPECT_EQ(TakeGLError(), static_cast<GLenum>(GL_NO_ERROR)) << c.format;
  }
}

TEST_F(Capture, ReadBufferAndPackStateAreRestored) {
  glReadBuffer(GL_BACK);
  glPixelStorei(GL_PACK_ROW_LENGTH, 100);
  glPixelStorei(GL_PACK_SKIP_ROWS, 2);
  std::vector<uint8_t> buffer(3 * 5 * 5 + kGuardBytes, kGuard);
  ztCaptureImage(buffer.data(), ZT_IMAGE_FORMAT_RGB, 5, 5, 1);
  // The host's row length and skips do not apply to the capture.
  for (size_t i = 75; i < buffer.size(); ++i) ASSERT_EQ(buffer[i], kGuard) << i;
  EXPECT_EQ(GetInt(GL_READ_BUFFER), GL_BACK);
  EXPECT_EQ(GetInt(GL_PACK_ALIGNMENT), 4);
  EXPECT_EQ(GetInt(GL_PACK_ROW_LENGTH), 100);
  EXPECT_EQ(GetInt(GL_PACK_SKIP_ROWS), 2);
  ztCaptureImage(nullptr, ZT_IMAGE_FORMAT_RGB, 5, 5, 0);
  ztCaptureImage(buffer.data(), ZT_IMAGE_FORMAT_RGB, 0, 5, 0);
  EXPECT_EQ(TakeGLError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(Capture, ScreenShotHoldsTheViewportsPixels) {
  glViewport(8, 4, 30, 10);
  glEnable(GL_SCISSOR_TEST);
  glScissor(8, 4, 1, 1);  // the viewport's own bottom-left pixel turns white
  glClearColor(1, 1, 1, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  glDisable(GL_SCISSOR_TEST);
  ztImageD* shot = ztScreenShoot();
  ASSERT_NE(shot, nullptr);
  EXPECT_EQ(shot->width, 30);
  EXPECT_EQ(shot->height, 10);
  EXPECT_EQ(shot->format, ZT_IMAGE_FORMAT_RGBA);
  EXPECT_EQ(shot->slot, -1);
  const std::vector<uint8_t> white = {255, 255, 255, 255};
  EXPECT_EQ(std::vector<uint8_t>(shot->pixels, shot->pixels + 4), white);
  const uint8_t* last = shot->pixels + (30 * 10 - 1) * 4;
  EXPECT_EQ(std::vector<uint8_t>(last, last + 4), std::vector<uint8_t>(kClear, kClear + 4));
  ztDelete(ZT_TYPE_IMAGE, shot);
  ztImageD* blank = ztCreateImageForCapture(5, 3, ZT_IMAGE_FORMAT_GREY);
  ASSERT_NE(blank, nullptr);
  EXPECT_EQ(blank->slot, -1);
  EXPECT_EQ(blank->width * blank->height * blank->bytesPerPixel, 15);
  ztDelete(ZT_TYPE_IMAGE, blank);
}

}  // namespace
