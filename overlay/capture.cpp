// capture.cpp - reading the frame buffer into caller memory or a new image. Rows are read
// tightly packed (pack alignment 1) in the image format's own layout, and the read buffer
// and pixel pack state are put back afterwards. Formats without a readable layout in an RGBA
// context (binary, palette, unknown codes) write nothing.
#include "overlay/overlay.h"

#include <GL/gl.h>
#include <GL/glext.h>

namespace {

// How the rows of one image format are read back.
struct ReadFormat {
  int imageFormat;  // ZT_IMAGE_FORMAT_...
  GLenum format;    // pixel format of the rows
  GLenum type;      // pixel type of the rows
};

// The read table: one entry for each format whose pixels a read can fill as they are stored.
constexpr ReadFormat kReadFormats[] = {
    {ZT_IMAGE_FORMAT_GREY, GL_LUMINANCE, GL_UNSIGNED_BYTE},
    {ZT_IMAGE_FORMAT_RGB332, GL_RGB, GL_UNSIGNED_BYTE_3_3_2},
    {ZT_IMAGE_FORMAT_RGB565, GL_RGB, GL_UNSIGNED_SHORT_5_6_5},
    {ZT_IMAGE_FORMAT_RGBA4444, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4},
    {ZT_IMAGE_FORMAT_RGBA5551, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1},
    {ZT_IMAGE_FORMAT_BGR, GL_BGR_EXT, GL_UNSIGNED_BYTE},
    {ZT_IMAGE_FORMAT_RGB, GL_RGB, GL_UNSIGNED_BYTE},
    {ZT_IMAGE_FORMAT_BGRA, GL_BGRA_EXT, GL_UNSIGNED_BYTE},
    {ZT_IMAGE_FORMAT_RGBA, GL_RGBA, GL_UNSIGNED_BYTE},
};

// The read table entry of an image format, or null.
const ReadFormat* FindReadFormat(int imageFormat) {
  for (const ReadFormat& entry : kReadFormats)
    if (entry.imageFormat == imageFormat) return &entry;
  return nullptr;
}

// Reads a rectangle of the front or back buffer, tightly packed, restoring what it changes.
void ReadRectangle(void* pixels, const ReadFormat& f, int x, int y, int width, int height, bool front) {
  GLint readBuffer = GL_BACK;
  glGetIntegerv(GL_READ_BUFFER, &readBuffer);
  glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glPixelStorei(GL_PACK_ROW_LENGTH, 0);
  glPixelStorei(GL_PACK_SKIP_ROWS, 0);
  glPixelStorei(GL_PACK_SKIP_PIXELS, 0);
  glPixelStorei(GL_PACK_SWAP_BYTES, GL_FALSE);
  glPixelStorei(GL_PACK_LSB_FIRST, GL_FALSE);
  glReadBuffer(front ? GL_FRONT : GL_BACK);
  glReadPixels(x, y, width, height, f.format, f.type, pixels);
  glReadBuffer(static_cast<GLenum>(readBuffer));
  glPopClientAttrib();
}

}  // namespace

// A blank image for captures, kept out of the database.
ZT_API ztImageD* ztCreateImageForCapture(int width, int height, int format) {
  return ztCreateImage(width, height, format, ZT_IMAGE_NOT_IN_DATABASE);
}

// Reads (0, 0, width, height) of the front (front != 0) or back buffer into pixels.
ZT_API void ztCaptureImage(void* pixels, int format, int width, int height, int front) {
  const ReadFormat* f = FindReadFormat(format);
  if (pixels == nullptr || f == nullptr || width <= 0 || height <= 0) return;
  ReadRectangle(pixels, *f, 0, 0, width, height, front != 0);
}

// A new RGBA image of the current GL viewport, read from the front buffer; null on failure.
ZT_API ztImageD* ztScreenShoot() {
  GLint viewport[4] = {0, 0, 0, 0};
  glGetIntegerv(GL_VIEWPORT, viewport);
  if (viewport[2] <= 0 || viewport[3] <= 0) return nullptr;
  ztImageD* image = ztCreateImage(viewport[2], viewport[3], ZT_IMAGE_FORMAT_RGBA, ZT_IMAGE_NOT_IN_DATABASE);
  if (image == nullptr || image->pixels == nullptr) return image;
  ReadRectangle(image->pixels, *FindReadFormat(ZT_IMAGE_FORMAT_RGBA), viewport[0], viewport[1], viewport[2],
                viewport[3], true);
  return image;
}
