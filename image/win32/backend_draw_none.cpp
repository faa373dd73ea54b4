// backend_draw_none.cpp - the drawing part of the image back end where Cairo, fontconfig and
// FreeType are not at hand (the 32-bit Windows build): bad arguments are still refused as
// such, every drawing call otherwise answers ZT_ERR_NOT_IMPLEMENTED and leaves the bitmap as
// it was. Loading, saving and the transforms are unaffected.
#include "image/backend_internal.h"

#include "core/core.h"

namespace orvex::img {

namespace {

constexpr int kDefaultFontSize = 12;

// The answer to a call with usable arguments.
int NotAvailable() { return ztReturnError(ZT_ERR_NOT_IMPLEMENTED); }

}  // namespace

int LibraryInit() { return ZT_OK; }

void LibraryExit() {}

int DrawPoint(Bitmap* bitmap, int, int, int, const Color* color) {
  if (!BitmapUsable(bitmap) || color == nullptr) return ztReturnError(ZT_ERR_INVALID_ARG);
  return NotAvailable();
}

int DrawLine(Bitmap* bitmap, int, int, int, int, int, const Color* color) {
  if (!BitmapUsable(bitmap) || color == nullptr) return ztReturnError(ZT_ERR_INVALID_ARG);
  return NotAvailable();
}

int DrawRectangle(Bitmap* bitmap, int, int, int width, int height, int, const Color*, const Color*) {
  if (!BitmapUsable(bitmap) || width < 0 || height < 0) return ztReturnError(ZT_ERR_INVALID_ARG);
  return NotAvailable();
}

int DrawCircle(Bitmap* bitmap, int, int, int radius, int, const Color*, const Color*) {
  if (!BitmapUsable(bitmap) || radius < 0) return ztReturnError(ZT_ERR_INVALID_ARG);
  return NotAvailable();
}

void InitTextStyle(TextStyle* style) {
  if (style == nullptr) return;
  *style = TextStyle{};
  style->size = kDefaultFontSize;
  style->antialias = 1;
}

int DrawTextAt(Bitmap* bitmap, int, int, const char* text, const TextStyle* style, const Color* color) {
  if (!BitmapUsable(bitmap) || text == nullptr || color == nullptr) {
    return ztReturnError(ZT_ERR_INVALID_ARG);
  }
  if (style != nullptr && (style->size < 1 || style->size > kMaxFontSize)) {
    return ztReturnError(ZT_ERR_INVALID_ARG);
  }
  return NotAvailable();
}

}  // namespace orvex::img
