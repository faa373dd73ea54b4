// Image back end: bitmaps and whole-bitmap operations. Creation and its limits, pixel reads
// and writes per type, resizing, cropping, both mirrors and colour-depth changes, each on an
// asymmetric picture so that a shifted, mirrored or transposed result shows.
#include "test_backend_support.h"

#include <string>

namespace {

using namespace backend_test;

// BT.601 luminance in 8-bit fixed point, rounded: what grey conversion must give.
int Luma(img::Color c) { return (77 * c.r + 150 * c.g + 29 * c.b + 128) >> 8; }

// ---- Creation -----------------------------------------------------------------------------

using Create = LeakCheckedTest;

TEST_F(Create, TypesSizesAndStrides) {
  struct Case { int type; int bpp; int width; int padding; int stride; };
  const Case cases[] = {
      {img::kTypeBinary, 1, 5, 0, 5}, {img::kTypeGrey, 1, 5, 4, 8},  {img::kTypeColors, 1, 3, 1, 3},
      {img::kTypeRgb, 3, 3, 0, 9},    {img::kTypeRgb, 3, 3, 4, 12},  {img::kTypeBgr, 3, 3, 3, 9},
      {img::kTypeRgba, 4, 3, 0, 12},  {img::kTypeBgra, 4, 3, 8, 16},
  };
  for (const Case& c : cases) {
    BitmapHolder b;
    ASSERT_EQ(img::CreateBitmap(c.type, c.width, 2, c.padding, nullptr, b.out()), ZT_OK) << c.type;
    EXPECT_EQ(b->bytesPerPixel, c.bpp);
    EXPECT_EQ(img::BytesPerPixelOfType(c.type), c.bpp);
    EXPECT_EQ(b->stride, c.stride) << c.type << " padding " << c.padding;
    EXPECT_EQ(b->formatIndex, -1);
    EXPECT_EQ(b->colorMap != nullptr, c.type == img::kTypeColors);
  }
  EXPECT_EQ(img::BytesPerPixelOfType(0x0080), -1);
}

// A fill colour lands in every pixel, in the type's byte order.
TEST_F(Create, FillColourInTypeOrder) {
  const img::Color orange{250, 120, 10, 77};
  BitmapHolder bgra;
  ASSERT_EQ(img::CreateBitmap(img::kTypeBgra, 3, 2, 0, &orange, bgra.out()), ZT_OK);
  const uint8_t* last = bgra->data + bgra->stride + 2 * 4;
  EXPECT_EQ(last[0], 10);
  EXPECT_EQ(last[1], 120);
  EXPECT_EQ(last[2], 250);
  EXPECT_EQ(last[3], 77);
  BitmapHolder blank;
  ASSERT_EQ(img::CreateBitmap(img::kTypeRgb, 2, 2, 0, nullptr, blank.out()), ZT_OK);
  EXPECT_TRUE(SameColor(ColorAt(blank.get(), 1, 1), img::Color{0, 0, 0, 255}));
}

// Bad types and sizes, and sizes past the limits, are refused without allocating.
TEST_F(Create, RefusesBadArgumentsAndOversizedBitmaps) {
  struct Case { const char* what; int type; int width; int height; int padding; };
  const Case cases[] = {
      {"unknown type", 0x0008, 4, 4, 0},
      {"zero width", img::kTypeRgb, 0, 4, 0},
      {"negative height", img::kTypeRgb, 4, -1, 0},
      {"side past the limit", img::kTypeGrey, img::kMaxBitmapSide + 1, 1, 0},
      {"more than 1 GiB", img::kTypeRgba, img::kMaxBitmapSide, img::kMaxBitmapSide, 0},
      {"padding pushes past 1 GiB", img::kTypeGrey, 16385, 65536, 4096},
      {"negative padding", img::kTypeGrey, 4, 4, -2},
  };
  for (const Case& c : cases) {
    img::Bitmap* out = reinterpret_cast<img::Bitmap*>(&out);
    EXPECT_EQ(img::CreateBitmap(c.type, c.width, c.height, c.padding, nullptr, &out), ZT_ERR_INVALID_ARG)
        << c.what;
    EXPECT_EQ(out, nullptr) << c.what;
  }
  EXPECT_EQ(img::CreateBitmap(img::kTypeRgb, 2, 2, 0, nullptr, nullptr), ZT_ERR_INVALID_ARG);
  img::FreeBitmap(nullptr);
}

// Both allocations of a colour-map bitmap can fail; neither leaks.
TEST_F(Create, AllocationFailures) {
  for (long n = 1; n <= 3; ++n) {
    img::Bitmap* out = nullptr;
    orvex::FailAllocationAfter(n);
    const int result = img::CreateBitmap(img::kTypeColors, 4, 4, 0, nullptr, &out);
    orvex::FailAllocationAfter(0);
    EXPECT_EQ(result, ZT_ERR_ALLOC) << n;
    EXPECT_EQ(out, nullptr);
  }
}

// ---- Pixels -------------------------------------------------------------------------------

using Pixels = LeakCheckedTest;

// What each type keeps of a colour written into it.
TEST_F(Pixels, SetThenGetPerType) {
  const img::Color c{200, 100, 50, 128};
  const uint8_t grey = static_cast<uint8_t>(Luma(c));
  struct Case { int type; img::Color expected; };
  const Case cases[] = {
      {img::kTypeRgba, c},
      {img::kTypeBgra, c},
      {img::kTypeRgb, {200, 100, 50, 255}},
      {img::kTypeBgr, {200, 100, 50, 255}},
      {img::kTypeGrey, {grey, grey, grey, 255}},
      {img::kTypeBinary, {0, 0, 0, 255}},   // luminance 124: below half
      {img::kTypeColors, {117, 117, 117, 255}},  // nearest grey-ramp entry: the mean
  };
  for (const Case& k : cases) {
    BitmapHolder b;
    ASSERT_EQ(img::CreateBitmap(k.type, 3, 3, 0, nullptr, b.out()), ZT_OK);
    ASSERT_EQ(img::SetPixel(b.get(), 2, 1, &c), ZT_OK);
    EXPECT_TRUE(SameColor(ColorAt(b.get(), 2, 1), k.expected)) << k.type;
  }
  BitmapHolder binary;
  img::CreateBitmap(img::kTypeBinary, 1, 1, 0, nullptr, binary.out());
  const img::Color light{200, 200, 200, 255};
  img::SetPixel(binary.get(), 0, 0, &light);
  EXPECT_EQ(binary->data[0], 255);
}

// Row 0 is the first row in memory, and writes touch exactly one pixel.
TEST_F(Pixels, AddressingAndBounds) {
  BitmapHolder b;
  ASSERT_EQ(img::CreateBitmap(img::kTypeRgb, 4, 3, 4, nullptr, b.out()), ZT_OK);
  const img::Color red{255, 0, 0, 255};
  ASSERT_EQ(img::SetPixel(b.get(), 1, 2, &red), ZT_OK);
  EXPECT_EQ(b->data[2 * b->stride + 3], 255);
  int lit = 0;
  for (int i = 0; i < b->stride * b->height; ++i) lit += b->data[i] != 0;
  EXPECT_EQ(lit, 1);
  struct Spot { int x, y; };
  for (Spot s : {Spot{-1, 0}, Spot{0, -1}, Spot{4, 0}, Spot{0, 3}}) {
    img::Color out;
    EXPECT_EQ(img::SetPixel(b.get(), s.x, s.y, &red), ZT_ERR_INVALID_ARG);
    EXPECT_EQ(img::GetPixel(b.get(), s.x, s.y, &out), ZT_ERR_INVALID_ARG);
  }
  EXPECT_EQ(img::SetPixel(b.get(), 0, 0, nullptr), ZT_ERR_INVALID_ARG);
  EXPECT_EQ(img::GetPixel(b.get(), 0, 0, nullptr), ZT_ERR_INVALID_ARG);
  EXPECT_EQ(img::SetPixel(nullptr, 0, 0, &red), ZT_ERR_INVALID_ARG);
}

// ---- Resize -------------------------------------------------------------------------------

using Resize = LeakCheckedTest;

// Doubling by nearest pixel repeats each pixel in a 2 x 2 block.
TEST_F(Resize, QuickDoublingRepeatsPixels) {
  BitmapHolder picture(MakePicture(img::kTypeRgba, 4, 3));
  BitmapHolder original(MakePicture(img::kTypeRgba, 4, 3));
  ASSERT_EQ(img::ResizeBitmap(picture.get(), 8, 6, img::kResizeQuick), ZT_OK);
  EXPECT_EQ(picture->width, 8);
  EXPECT_EQ(picture->height, 6);
  EXPECT_EQ(picture->stride, 32);
  for (int y = 0; y < 6; ++y) {
    for (int x = 0; x < 8; ++x) {
      EXPECT_TRUE(SameColor(ColorAt(picture.get(), x, y), ColorAt(original.get(), x / 2, y / 2)))
          << x << "," << y;
    }
  }
}

// Every filter keeps a uniform picture uniform and keeps the picture's gradient direction.
TEST_F(Resize, FiltersKeepUniformColourAndOrientation) {
  const img::Color teal{0, 128, 128, 255};
  for (int method : {img::kResizeBilinear, img::kResizeHermite, img::kResizeGaussian,
                     img::kResizeBell, img::kResizeBSpline, img::kResizeMitchell, img::kResizeLanczos}) {
    BitmapHolder uniform;
    ASSERT_EQ(img::CreateBitmap(img::kTypeRgb, 9, 7, 0, &teal, uniform.out()), ZT_OK);
    ASSERT_EQ(img::ResizeBitmap(uniform.get(), 4, 13, method), ZT_OK) << method;
    EXPECT_LE(ColorDistance(ColorAt(uniform.get(), 3, 12), teal, true), 1) << method;
    EXPECT_LE(ColorDistance(ColorAt(uniform.get(), 0, 0), teal, true), 1) << method;

    BitmapHolder picture(MakePicture(img::kTypeBgra, 7, 9));
    ASSERT_EQ(img::ResizeBitmap(picture.get(), 14, 5, method), ZT_OK);
    EXPECT_GT(ColorAt(picture.get(), 13, 2).r, ColorAt(picture.get(), 0, 2).r) << method;
    EXPECT_GT(ColorAt(picture.get(), 7, 4).g, ColorAt(picture.get(), 7, 0).g) << method;
  }
}

// Colour-map pixels are never blended (they are indices), whatever the method.
TEST_F(Resize, ColourMapsResizeByNearestPixel) {
  BitmapHolder b;
  ASSERT_EQ(img::CreateBitmap(img::kTypeColors, 2, 1, 0, nullptr, b.out()), ZT_OK);
  b->data[0] = 10;
  b->data[1] = 250;
  ASSERT_EQ(img::ResizeBitmap(b.get(), 6, 2, img::kResizeLanczos), ZT_OK);
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 6; ++x) EXPECT_EQ(b->data[y * b->stride + x], x < 3 ? 10 : 250);
  }
  ASSERT_NE(b->colorMap, nullptr);
}

// A bad size leaves the bitmap as it was; so does an allocation failure.
TEST_F(Resize, FailuresLeaveTheBitmapUnchanged) {
  BitmapHolder b(MakePicture(img::kTypeRgb, 4, 4));
  const uint8_t* pixels = b->data;
  for (int w : {0, -3, img::kMaxBitmapSide + 1}) {
    EXPECT_EQ(img::ResizeBitmap(b.get(), w, 4, img::kResizeBilinear), ZT_ERR_INVALID_ARG);
  }
  orvex::FailAllocationAfter(1);
  EXPECT_EQ(img::ResizeBitmap(b.get(), 8, 8, img::kResizeBilinear), ZT_ERR_ALLOC);
  orvex::FailAllocationAfter(3);  // the filter's scratch block
  EXPECT_EQ(img::ResizeBitmap(b.get(), 8, 8, img::kResizeBilinear), ZT_ERR_ALLOC);
  orvex::FailAllocationAfter(0);
  EXPECT_EQ(b->width, 4);
  EXPECT_EQ(b->data, pixels);
  EXPECT_TRUE(SameColor(ColorAt(b.get(), 3, 2), [] {
    img::Color c = PictureColor(3, 2);
    c.a = 255;
    return c;
  }()));
  EXPECT_EQ(img::ResizeBitmap(nullptr, 4, 4, 0), ZT_ERR_INVALID_ARG);
}

// ---- Crop ---------------------------------------------------------------------------------

using Crop = LeakCheckedTest;

// The rectangle's lower-left corner becomes (0, 0); what lies outside is clipped away.
TEST_F(Crop, RectanglesInsideAndAcrossTheEdges) {
  BitmapHolder picture(MakePicture(img::kTypeRgba, 7, 5));
  struct Case { int x, y, w, h; int left, bottom, width, height; };
  const Case cases[] = {
      {2, 1, 3, 2, 2, 1, 3, 2},    // inside
      {0, 0, 7, 5, 0, 0, 7, 5},    // whole picture
      {-2, 3, 4, 10, 0, 3, 2, 2},  // across the left and top edges
      {5, -1, 10, 3, 5, 0, 2, 2},  // across the right and bottom edges
  };
  for (const Case& c : cases) {
    BitmapHolder crop;
    ASSERT_EQ(img::CropBitmap(picture.get(), c.x, c.y, c.w, c.h, crop.out()), ZT_OK) << c.x << "," << c.y;
    ASSERT_EQ(crop->width, c.width);
    ASSERT_EQ(crop->height, c.height);
    for (int y = 0; y < c.height; ++y) {
      for (int x = 0; x < c.width; ++x) {
        EXPECT_TRUE(SameColor(ColorAt(crop.get(), x, y), ColorAt(picture.get(), c.left + x, c.bottom + y)));
      }
    }
  }
}

TEST_F(Crop, EmptyOrOutsideRectanglesAreRefused) {
  BitmapHolder picture(MakePicture(img::kTypeColors, 4, 4));
  struct Case { int x, y, w, h; };
  for (Case c : {Case{4, 0, 2, 2}, Case{0, -5, 2, 5}, Case{1, 1, 0, 2}, Case{1, 1, 2, -1},
                 Case{0x7fffffff, 0, 0x7fffffff, 1}}) {
    img::Bitmap* out = nullptr;
    EXPECT_EQ(img::CropBitmap(picture.get(), c.x, c.y, c.w, c.h, &out), ZT_ERR_INVALID_ARG);
    EXPECT_EQ(out, nullptr);
  }
  BitmapHolder crop;
  ASSERT_EQ(img::CropBitmap(picture.get(), 1, 1, 2, 2, crop.out()), ZT_OK);
  ASSERT_NE(crop->colorMap, nullptr);
  EXPECT_TRUE(SameColor(ColorAt(crop.get(), 0, 0), ColorAt(picture.get(), 1, 1)));
}

// ---- Mirrors ------------------------------------------------------------------------------

using Mirror = LeakCheckedTest;

// Odd and even sizes: each pixel moves to the mirrored position, the middle column stays.
TEST_F(Mirror, HorizontalAndVertical) {
  for (int size : {4, 5}) {
    BitmapHolder original(MakePicture(img::kTypeBgr, size, size + 1));
    BitmapHolder h(MakePicture(img::kTypeBgr, size, size + 1));
    BitmapHolder v(MakePicture(img::kTypeBgr, size, size + 1));
    ASSERT_EQ(img::FlipHorizontal(h.get()), ZT_OK);
    ASSERT_EQ(img::FlipVertical(v.get()), ZT_OK);
    for (int y = 0; y <= size; ++y) {
      for (int x = 0; x < size; ++x) {
        EXPECT_TRUE(SameColor(ColorAt(h.get(), x, y), ColorAt(original.get(), size - 1 - x, y)));
        EXPECT_TRUE(SameColor(ColorAt(v.get(), x, y), ColorAt(original.get(), x, size - y)));
      }
    }
  }
  EXPECT_EQ(img::FlipHorizontal(nullptr), ZT_ERR_INVALID_ARG);
  EXPECT_EQ(img::FlipVertical(nullptr), ZT_ERR_INVALID_ARG);
}

// ---- Colour depth -------------------------------------------------------------------------

using Depth = LeakCheckedTest;

// RGB to grey takes the luminance; red, green, blue and white land on their known levels.
TEST_F(Depth, RgbToGreyTakesLuminance) {
  BitmapHolder b;
  ASSERT_EQ(img::CreateBitmap(img::kTypeRgb, 4, 1, 0, nullptr, b.out()), ZT_OK);
  const img::Color colours[4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 255}};
  for (int x = 0; x < 4; ++x) img::SetPixel(b.get(), x, 0, &colours[x]);
  ASSERT_EQ(img::ChangeColorDepth(b.get(), img::kDepthGrey), ZT_OK);
  EXPECT_EQ(b->type, img::kTypeGrey);
  EXPECT_EQ(b->bytesPerPixel, 1);
  EXPECT_EQ(b->stride, 4);
  const uint8_t expected[4] = {77, 149, 29, 255};  // (77, 150, 29) / 256 weights, rounded
  for (int x = 0; x < 4; ++x) EXPECT_EQ(b->data[x], expected[x]) << x;
}

// Every mode from every type: the size stays, the type follows the mode, and each type keeps
// what it can hold of the picture.
TEST_F(Depth, EveryModeFromEveryType) {
  struct Mode { int mode; int type; int tolerance; };
  const Mode modes[] = {{img::kDepthRgb, img::kTypeRgb, 0},     {img::kDepthRgba, img::kTypeRgba, 0},
                        {img::kDepthBgr, img::kTypeBgr, 0},     {img::kDepthBgra, img::kTypeBgra, 0},
                        {img::kDepthGrey, img::kTypeGrey, 255}, {img::kDepthBinary, img::kTypeBinary, 255},
                        {img::kDepthColors, img::kTypeColors, 43}};  // 3-3-2 levels
  const int types[] = {img::kTypeRgb, img::kTypeRgba, img::kTypeBgr, img::kTypeBgra};
  for (int from : types) {
    for (const Mode& m : modes) {
      BitmapHolder original(MakePicture(from, 7, 9));
      BitmapHolder b(MakePicture(from, 7, 9));
      ASSERT_EQ(img::ChangeColorDepth(b.get(), m.mode), ZT_OK) << from << " to " << m.mode;
      EXPECT_EQ(b->type, m.type);
      EXPECT_EQ(b->width, 7);
      EXPECT_EQ(b->height, 9);
      for (int y = 0; y < 9; ++y) {
        for (int x = 0; x < 7; ++x) {
          const img::Color want = ColorAt(original.get(), x, y);
          const img::Color got = ColorAt(b.get(), x, y);
          const bool alphaKept = (m.type == img::kTypeRgba || m.type == img::kTypeBgra) &&
                                 (from == img::kTypeRgba || from == img::kTypeBgra);
          EXPECT_LE(ColorDistance(want, got, alphaKept), m.tolerance) << from << " to " << m.mode;
          if (m.type == img::kTypeGrey) {
            EXPECT_EQ(got.r, Luma(want));
          }
        }
      }
    }
  }
}

// Grey pictures become colour maps of the grey ramp without any loss, and back.
TEST_F(Depth, GreyToColourMapIsExact) {
  BitmapHolder b(MakePicture(img::kTypeGrey, 7, 9));
  BitmapHolder original(MakePicture(img::kTypeGrey, 7, 9));
  ASSERT_EQ(img::ChangeColorDepth(b.get(), img::kDepthColors), ZT_OK);
  ASSERT_EQ(img::ChangeColorDepth(b.get(), img::kDepthGrey), ZT_OK);
  for (int i = 0; i < 7 * 9; ++i) EXPECT_EQ(b->data[i], original->data[i]);
}

// An unknown mode, or an allocation failure, changes nothing.
TEST_F(Depth, FailuresLeaveTheBitmapUnchanged) {
  BitmapHolder b(MakePicture(img::kTypeRgb, 3, 3));
  for (int mode : {0, 2, 22, 24, -1}) EXPECT_EQ(img::ChangeColorDepth(b.get(), mode), ZT_ERR_INVALID_ARG);
  orvex::FailAllocationAfter(1);
  EXPECT_EQ(img::ChangeColorDepth(b.get(), img::kDepthRgba), ZT_ERR_ALLOC);
  orvex::FailAllocationAfter(0);
  EXPECT_EQ(b->type, img::kTypeRgb);
  EXPECT_EQ(img::ChangeColorDepth(b.get(), img::kDepthRgb), ZT_OK);  // same type: no change
  EXPECT_EQ(b->type, img::kTypeRgb);
  EXPECT_EQ(img::ChangeColorDepth(nullptr, img::kDepthRgb), ZT_ERR_INVALID_ARG);
}

}  // namespace
