// test_backend_support.h - shared pieces of the image back end's tests: a fixture that proves
// no ztMalloc block outlives a test, an owning handle for bitmaps, and an asymmetric test
// picture whose every pixel tells where it is.
#pragma once

#include "core/core.h"
#include "image/backend.h"
#include "support/leak_check.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>

namespace backend_test {

namespace img = orvex::img;

// Every test of the back end ends with as many live library blocks as it began with.
using orvex::test::LeakCheckedTest;

// Owns one bitmap for the length of a test.
class BitmapHolder {
 public:
  BitmapHolder() = default;
  explicit BitmapHolder(img::Bitmap* bitmap) : bitmap_(bitmap) {}
  BitmapHolder(const BitmapHolder&) = delete;
  BitmapHolder& operator=(const BitmapHolder&) = delete;
  ~BitmapHolder() { img::FreeBitmap(bitmap_); }
  img::Bitmap** out() {
    img::FreeBitmap(bitmap_);
    bitmap_ = nullptr;
    return &bitmap_;
  }
  void reset() {
    img::FreeBitmap(bitmap_);
    bitmap_ = nullptr;
  }
  img::Bitmap* get() const { return bitmap_; }
  img::Bitmap* operator->() const { return bitmap_; }

 private:
  img::Bitmap* bitmap_ = nullptr;
};

// Colour of pixel (x, y) of the test picture: red grows to the right, green upward, blue and
// alpha vary with both, so any mirror, shift or transposition shows.
inline img::Color PictureColor(int x, int y) {
  return img::Color{static_cast<uint8_t>(20 + 30 * x), static_cast<uint8_t>(10 + 25 * y),
                    static_cast<uint8_t>(200 - 7 * x - 11 * y),
                    static_cast<uint8_t>(255 - 9 * x - 4 * y)};
}

// A smooth picture of the given type and size (at most 7 x 9 keeps the channels in range).
inline img::Bitmap* MakePicture(int type, int width, int height) {
  img::Bitmap* bitmap = nullptr;
  if (img::CreateBitmap(type, width, height, 0, nullptr, &bitmap) != ZT_OK) return nullptr;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const img::Color c = PictureColor(x, y);
      img::SetPixel(bitmap, x, y, &c);
    }
  }
  return bitmap;
}

// Colour at (x, y), or magenta when the read fails (so that comparisons fail visibly).
inline img::Color ColorAt(const img::Bitmap* bitmap, int x, int y) {
  img::Color c{255, 0, 255, 0};
  img::GetPixel(bitmap, x, y, &c);
  return c;
}

// Largest per-channel difference between two colours (alpha included when asked).
inline int ColorDistance(img::Color a, img::Color b, bool withAlpha) {
  int d = std::abs(a.r - b.r);
  if (std::abs(a.g - b.g) > d) d = std::abs(a.g - b.g);
  if (std::abs(a.b - b.b) > d) d = std::abs(a.b - b.b);
  if (withAlpha && std::abs(a.a - b.a) > d) d = std::abs(a.a - b.a);
  return d;
}

// True when the two colours are equal in all four bytes.
inline bool SameColor(img::Color a, img::Color b) {
  return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

}  // namespace backend_test
