// Image records: pixel reads and writes, drawing, mirrors, scaling, format conversion,
// copies, the change counter, saving to files and memory, and what every operation does with
// a null record or a record without pixels.
#include <climits>
#include <cstring>
#include <functional>

#include "test_image_support.h"

namespace {

using namespace image_test;

// ---- Pixels -----------------------------------------------------------------------------

struct PixelCase {
  int format;
  Rgba readBack;      // what (10, 200, 30, 128) reads back as
  // This tells the channel order apart: formats 70 and 60 begin with red, 10 in these cases, and
  // 65 and 55 with blue, 30.
  uint8_t firstByte;  // first byte of the pixel in memory
};

class Pixels : public LeakCheckedTest, public ::testing::WithParamInterface<PixelCase> {};

// A written colour reads back as the format holds it, at the right place in memory.
TEST_P(Pixels, SetThenGet) {
  const PixelCase c = GetParam();
  ztImageD* image = ztCreateImage(4, 3, c.format, 0);
  ASSERT_NE(image, nullptr);
  // Success is 0 and a refusal is negative, which PixelOutside relies on.
  EXPECT_EQ(SetPixel(image, 2, 1, Rgba{10, 200, 30, 128}), 0);
  EXPECT_EQ(PixelAt(image, 2, 1), c.readBack);
  // Rows follow each other without padding, so pixel (2, 1) of a 4-wide image is number 1 * 4 + 2
  // = 6. With 4 bytes per pixel it starts at byte 24.
  EXPECT_EQ(image->pixels[(1 * 4 + 2) * image->bytesPerPixel], c.firstByte);
  // The left neighbour was not written and has to hold the zeros of a new image. Formats without
  // alpha read back as opaque, so only 65 and 70 give alpha 0 here.
  EXPECT_EQ(PixelAt(image, 1, 1),
            c.format == 8 || c.format == 5 || c.format == 7 || c.format == 55 || c.format == 60
                ? (Rgba{0, 0, 0, 255})
                : (Rgba{0, 0, 0, 0}));
  EXPECT_EQ(image->changeCounter, 1) << "pixel writes do not notify";
  ztDelete(ZT_TYPE_IMAGE, image);
}

// The one-byte formats reduce the colour to a single value. For format 8 it is 80, equal to the
// mean (10 + 200 + 30) / 3, format 7 holds 124, and format 5 reads back black. The last two ignore
// the written alpha as the other formats without alpha do.
INSTANTIATE_TEST_SUITE_P(
    Formats, Pixels,
    ::testing::Values(PixelCase{70, {10, 200, 30, 128}, 10}, PixelCase{65, {10, 200, 30, 128}, 30},
                      PixelCase{60, {10, 200, 30, 255}, 10}, PixelCase{55, {10, 200, 30, 255}, 30},
                      PixelCase{7, {124, 124, 124, 255}, 124}, PixelCase{5, {0, 0, 0, 255}, 0},
                      PixelCase{8, {80, 80, 80, 255}, 80}),
    [](const auto& info) { return std::to_string(info.param.format); });

struct OutsideCase {
  const char* name;
  int x, y;
};

class PixelOutside : public LeakCheckedTest, public ::testing::WithParamInterface<OutsideCase> {};

// Pixels the image does not have are refused on write and read as zero bytes.
TEST_P(PixelOutside, IsRefused) {
  const OutsideCase c = GetParam();
  ztImageD* image = MakePicture(4, 3, 70);
  // Comparing the whole pixel array also catches a write that lands on some other pixel of the
  // image.
  const std::vector<uint8_t> before = PixelBytes(image);
  EXPECT_LT(SetPixel(image, c.x, c.y, Rgba{1, 2, 3, 4}), 0);
  EXPECT_EQ(PixelBytes(image), before);
  // The nines make sure the zeros below were written by the call and were not there before.
  uint8_t color[4] = {9, 9, 9, 9};
  // The caller's own array comes back as the result, also when the pixel does not exist.
  EXPECT_EQ(ztGetPixelImage(image, c.x, c.y, color), color);
  EXPECT_EQ((Rgba{color[0], color[1], color[2], color[3]}), (Rgba{0, 0, 0, 0}));
  ztDelete(ZT_TYPE_IMAGE, image);
}

// Valid are x from 0 to 3 and y from 0 to 2. Each coordinate needs its own check: (4, 0) would
// give offset 4, which is inside the array but belongs to pixel (0, 1). The extreme values must be
// refused before any offset is computed, since the multiplication could overflow an int.
INSTANTIATE_TEST_SUITE_P(Cases, PixelOutside,
                         ::testing::Values(OutsideCase{"left", -1, 0}, OutsideCase{"right", 4, 0},
                                           OutsideCase{"below", 0, -1}, OutsideCase{"above", 0, 3},
                                           OutsideCase{"int_min", INT_MIN, INT_MIN},
                                           OutsideCase{"int_max", INT_MAX, INT_MAX}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Drawing ------------------------------------------------------------------------------

class Drawing : public LeakCheckedTest {
 protected:
  void SetUp() override {
    // The base is set up first and torn down last, so the shared image is created and deleted
    // within the span the base covers.
    LeakCheckedTest::SetUp();
    image_ = ztCreateImage(8, 6, 70, 0);
    ASSERT_NE(image_, nullptr);
  }
  void TearDown() override {
    // This has to come before the base's TearDown, or the image would still be alive when the base
    // finishes.
    ztDelete(ZT_TYPE_IMAGE, image_);
    LeakCheckedTest::TearDown();
  }
  ztImageD* image_ = nullptr;
  // A new image is fully transparent black. Opaque black differs from it only in alpha, which the
  // line test uses.
  const Rgba none_{0, 0, 0, 0};
};

// A one-pixel line covers its row from end to end and nothing else.
TEST_F(Drawing, Line) {
  const uint8_t red[4] = {255, 0, 0, 255};
  EXPECT_EQ(ztDrawLineImage(image_, 1, 2, 6, 2, 1, red), 0);
  for (int x = 0; x < 8; ++x) {
    // Both end points belong to the line, so x runs from 1 to 6. The rows above and below are
    // checked too, because a line of width 1 must not spread into them.
    EXPECT_EQ(PixelAt(image_, x, 2), (x >= 1 && x <= 6 ? Rgba{255, 0, 0, 255} : none_)) << x;
    EXPECT_EQ(PixelAt(image_, x, 1), none_);
    EXPECT_EQ(PixelAt(image_, x, 3), none_);
  }
  // Without a colour the line is still drawn. Alpha 255 is what tells its black from the untouched
  // background.
  EXPECT_EQ(ztDrawLineImage(image_, 0, 5, 7, 5, 1, nullptr), 0);
  EXPECT_EQ(PixelAt(image_, 3, 5), (Rgba{0, 0, 0, 255})) << "no colour: opaque black";
}

// A filled rectangle covers its inside; without colours it draws nothing.
TEST_F(Drawing, Rectangle) {
  const uint8_t blue[4] = {0, 0, 255, 255};
  // The arguments after the corner are a width and a height, not a second corner: from (2, 1) with
  // size 3 x 2 the rectangle reaches (4, 2). The first colour is the outline and the second the
  // filling, and either may be null.
  EXPECT_EQ(ztDrawRectangleImage(image_, 2, 1, 3, 2, 1, nullptr, blue), 0);
  for (int y = 0; y < 6; ++y) {
    for (int x = 0; x < 8; ++x) {
      const bool inside = x >= 2 && x <= 4 && y >= 1 && y <= 2;
      EXPECT_EQ(PixelAt(image_, x, y), (inside ? Rgba{0, 0, 255, 255} : none_)) << x << "," << y;
    }
  }
  const std::vector<uint8_t> before = PixelBytes(image_);
  // Both colours missing is not an error: the call returns 0 and leaves every byte as it was.
  EXPECT_EQ(ztDrawRectangleImage(image_, 0, 0, 8, 6, 1, nullptr, nullptr), 0);
  EXPECT_EQ(PixelBytes(image_), before);
  const uint8_t white[4] = {255, 255, 255, 255};
  // An outline without a filling must leave the blue pixels of the first rectangle in place, so
  // the checks look at one border pixel and one inside pixel.
  EXPECT_EQ(ztDrawRectangleImage(image_, 0, 0, 8, 6, 1, white, nullptr), 0);
  EXPECT_EQ(PixelAt(image_, 0, 0), (Rgba{255, 255, 255, 255})) << "outline";
  EXPECT_EQ(PixelAt(image_, 3, 2), (Rgba{0, 0, 255, 255})) << "inside kept";
}

// A filled circle covers its centre and not the far corners.
TEST_F(Drawing, Circle) {
  const uint8_t green[4] = {0, 255, 0, 255};
  // With radius 2 around (4, 3) the corner (0, 0) is 5 away and (7, 5) about 3.6, so both stay
  // clear.
  EXPECT_EQ(ztDrawCircleImage(image_, 4, 3, 2, 1, nullptr, green), 0);
  EXPECT_EQ(PixelAt(image_, 4, 3), (Rgba{0, 255, 0, 255}));
  EXPECT_EQ(PixelAt(image_, 0, 0), none_);
  EXPECT_EQ(PixelAt(image_, 7, 5), none_);
}

// Text changes pixels within the image and adds its notify count to the change counter.
TEST_F(Drawing, TextNotifiesByItsCount) {
  // The text gets its own larger image, as the 8 x 6 one of the fixture has little room for
  // 20-high letters.
  ztImageD* image = ztCreateImage(64, 32, 70, 0);
  ASSERT_NE(image, nullptr);
  const std::vector<uint8_t> before = PixelBytes(image);
  // The 3 before the colour is the notify count. It is added to the starting counter of 1, and the
  // null font name selects some default font that must still draw.
  ztDrawTextImage(image, 2, 4, "Hi", nullptr, 20, 0, 0, 1, 0, 0, 1, 3, nullptr);
  EXPECT_NE(PixelBytes(image), before);
  EXPECT_EQ(image->changeCounter, 1 + 3);
  // With a notify count of 0 the text may change pixels without moving the counter, so it stays at
  // 4.
  ztDrawTextImage(image, 2, 4, "Hi", "Arial", 20, 0, 0, 0, 0, 0, 0, 0, nullptr);
  EXPECT_EQ(image->changeCounter, 4);
  ztDelete(ZT_TYPE_IMAGE, image);
}

struct ClipCase {
  const char* name;
  // A std::function lets calls with quite different arguments share one test body. Text drawing
  // has no int result, so its lambdas return a plain 0 to fit.
  std::function<int(ztImageD*)> draw;
  // True means that pixels may change, not that they must. Only false leads to a comparison of the
  // bytes.
  bool changes;  // some pixel inside may change (the shape crosses the image)
};

class DrawingClipped : public LeakCheckedTest, public ::testing::WithParamInterface<ClipCase> {};

// Shapes partly or wholly outside are clipped; nothing is written past the pixels.
TEST_P(DrawingClipped, StaysInside) {
  const ClipCase& c = GetParam();
  ztImageD* image = ztCreateImage(8, 6, 70, 0);
  ASSERT_NE(image, nullptr);
  const std::vector<uint8_t> before = PixelBytes(image);
  // The result is ignored, since these cases are about which pixels are touched and not about what
  // the call reports.
  c.draw(image);
  if (!c.changes) {
    EXPECT_EQ(PixelBytes(image), before);
  }
  ztDelete(ZT_TYPE_IMAGE, image);
}

// It stands at namespace scope so that the lambdas below can use it without a capture, as a
// std::function of a plain ztImageD* needs nothing else.
const uint8_t kRed[4] = {255, 0, 0, 255};

// The image covers x 0 to 7 and y 0 to 5. The outside shapes keep clear of it even with their line
// width or radius: the circle around (100, 100) with radius 5 comes no nearer than 95. The huge
// circle around (4, 3) covers every pixel, so its cost has to depend on the image and not on the
// radius of 1000000.
INSTANTIATE_TEST_SUITE_P(
    Cases, DrawingClipped,
    ::testing::Values(
        ClipCase{"line_across",
                 [](ztImageD* i) { return ztDrawLineImage(i, -100, -50, 100, 60, 3, kRed); }, true},
        ClipCase{"line_outside",
                 [](ztImageD* i) { return ztDrawLineImage(i, 20, 20, 40, 30, 5, kRed); }, false},
        ClipCase{"line_extreme",
                 [](ztImageD* i) {
                   // The difference INT_MAX - INT_MIN is 4294967295 and does not fit in an int, so
                   // lengths and slopes need a wider type. The line is the diagonal x = y and does
                   // cross the image.
                   return ztDrawLineImage(i, INT_MIN, INT_MIN, INT_MAX, INT_MAX, INT_MAX, kRed);
                 },
                 true},
        ClipCase{"rectangle_across",
                 [](ztImageD* i) { return ztDrawRectangleImage(i, -3, -3, 20, 20, 2, kRed, kRed); },
                 true},
        ClipCase{"rectangle_outside",
                 [](ztImageD* i) { return ztDrawRectangleImage(i, 50, 50, 3, 3, 1, kRed, kRed); },
                 false},
        ClipCase{"rectangle_negative_size",
                 [](ztImageD* i) { return ztDrawRectangleImage(i, 2, 2, -5, -5, 1, kRed, kRed); },
                 true},
        ClipCase{"rectangle_extreme",
                 [](ztImageD* i) {
                   // Left edge plus width is 4294967293, which would wrap to -3 in 32 bits and put
                   // the right edge left of the image. Clipping has to work with wider sums.
                   return ztDrawRectangleImage(i, INT_MAX - 1, 0, INT_MAX, INT_MAX, 1, kRed, kRed);
                 },
                 true},
        ClipCase{"circle_huge",
                 [](ztImageD* i) { return ztDrawCircleImage(i, 4, 3, 1000000, 1, kRed, kRed); },
                 true},
        ClipCase{"circle_outside",
                 [](ztImageD* i) { return ztDrawCircleImage(i, 100, 100, 5, 1, kRed, kRed); },
                 false},
        ClipCase{"circle_extreme",
                 [](ztImageD* i) {
                   // Centre minus radius and centre plus radius both leave the int range here:
                   // INT_MIN - INT_MAX on x and INT_MAX + INT_MAX on y.
                   return ztDrawCircleImage(i, INT_MIN, INT_MAX, INT_MAX, INT_MAX, kRed, kRed);
                 },
                 true},
        ClipCase{"text_far_away",
                 [](ztImageD* i) {
                   ztDrawTextImage(i, 5000, 5000, "far", nullptr, 12, 0, 0, 0, 0, 0, 1, 0, kRed);
                   return 0;
                 },
                 false},
        ClipCase{"text_extreme",
                 [](ztImageD* i) {
                   // Position, font height and the argument after it are all at the ends of the
                   // int range, so neither the glyph size nor the placement may be computed
                   // without limits.
                   ztDrawTextImage(i, INT_MIN, INT_MAX, "x", nullptr, INT_MAX, INT_MIN, 1, 1, 1, 1,
                                   1, 0, kRed);
                   return 0;
                 },
                 true},
        ClipCase{"text_null",
                 [](ztImageD* i) {
                   // A null text draws nothing, which is why this case demands unchanged bytes
                   // although the position is inside the image.
                   ztDrawTextImage(i, 0, 0, nullptr, nullptr, 12, 0, 0, 0, 0, 0, 1, 0, kRed);
                   return 0;
                 },
                 false}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Mirrors, scaling, conversion -----------------------------------------------------------

using Transforms = LeakCheckedTest;

// Each mirror moves every pixel to the other side and keeps the record in line.
TEST_F(Transforms, Mirrors) {
  ztImageD* image = MakePicture(3, 2, 70);
  // Column x now shows what stood in column 2 - x: the outer columns change places and the middle
  // one stays.
  ASSERT_EQ(ztXMirrorImage(image), ZT_OK);
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 3; ++x) EXPECT_EQ(PixelAt(image, x, y), PictureColor(2 - x, y));
  }
  // This mirrors the image that is already mirrored in x, so the expected colours are turned in
  // both directions.
  ASSERT_EQ(ztYMirrorImage(image), ZT_OK);
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 3; ++x) EXPECT_EQ(PixelAt(image, x, y), PictureColor(2 - x, 1 - y));
  }
  // Mirrors do not notify, so the counter still has its value from creation.
  EXPECT_EQ(image->changeCounter, 1);
  ztDelete(ZT_TYPE_IMAGE, image);
}

struct ScaleCase {
  // The mode numbers are single bits from 64 to 4096, apart from the mixed and unknown values that
  // are listed to show the fallback.
  int mode;
  bool nearest;  // the mode resizes by nearest pixel
};

class Scale : public LeakCheckedTest, public ::testing::WithParamInterface<ScaleCase> {};

// Every mode gives the asked size; the quick modes copy the nearest pixel exactly.
TEST_P(Scale, ResizesWithTheModesFilter) {
  const ScaleCase c = GetParam();
  ztImageD* image = MakePicture(4, 2, 70);
  // Doubling both sides makes the nearest pixel easy to name: each source pixel becomes a 2 x 2
  // block.
  ASSERT_EQ(ztScaleImage(image, 8, 4, c.mode), ZT_OK);
  EXPECT_EQ(image->width, 8);
  EXPECT_EQ(image->height, 4);
  EXPECT_EQ(image->format, 70);
  // The record repeats the bitmap's data pointer. The larger picture needs other storage, so the
  // pointer has to be refreshed or later reads would go to the old pixels.
  EXPECT_EQ(image->pixels, static_cast<orvex::img::Bitmap*>(image->bitmap)->data);
  if (c.nearest) {
    for (int y = 0; y < 4; ++y) {
      // For example (5, 3) has to show the source pixel (5 / 2, 3 / 2) = (2, 1).
      for (int x = 0; x < 8; ++x) EXPECT_EQ(PixelAt(image, x, y), PictureColor(x / 2, y / 2));
    }
  } else {
    // Nearest pixel would give (1, 0) the colour of source (0, 0), since 1 / 2 = 0. A differing
    // colour shows that a filter ran.
    EXPECT_NE(PixelAt(image, 1, 0), PictureColor(0, 0)) << "a filter blends neighbours";
  }
  ztDelete(ZT_TYPE_IMAGE, image);
}

// Mode 64 copies the nearest pixel, also with low bits set (64 | 7 is 71). A value that names no
// filter, such as 0 or 99, falls back to the same method instead of failing.
INSTANTIATE_TEST_SUITE_P(Modes, Scale,
                         ::testing::Values(ScaleCase{64, true}, ScaleCase{64 | 7, true},
                                           ScaleCase{128, false}, ScaleCase{256, false},
                                           ScaleCase{512, false}, ScaleCase{1024, false},
                                           ScaleCase{2048, false}, ScaleCase{4096, false},
                                           ScaleCase{0, true}, ScaleCase{99, true}),
                         [](const auto& info) { return std::to_string(info.param.mode); });

// Filtered shrinks by ratios that are not whole numbers give the size asked for, and a
// uniform picture stays uniform.
TEST_P(Scale, ShrinksByAnyRatio) {
  const ScaleCase c = GetParam();
  const uint8_t teal[4] = {10, 200, 180, 77};
  // Each row is old width, old height, new width, new height. From 13 to 9 the step is about 1.44
  // source pixels, so the number of pixels that a filter covers varies along the row.
  const int sizes[][4] = {{13, 17, 9, 11}, {7, 7, 5, 5}, {100, 60, 64, 32}, {60, 100, 41, 64}};
  for (const auto& size : sizes) {
    ztImageD* image = ztCreateFilledImage(size[0], size[1], 70, teal, 0);
    ASSERT_EQ(ztScaleImage(image, size[2], size[3], c.mode), ZT_OK);
    EXPECT_EQ(image->width, size[2]);
    EXPECT_EQ(image->height, size[3]);
    // The weights of a filter have to add up to one at each place. Otherwise the colour, alpha 77
    // included, would drift from the one the image was filled with.
    EXPECT_EQ(PixelAt(image, size[2] / 2, size[3] / 3), (Rgba{10, 200, 180, 77}));
    // At the last pixel a filter reaches past the edge of the source, so the weights that remain
    // have to be balanced again.
    EXPECT_EQ(PixelAt(image, size[2] - 1, size[3] - 1), (Rgba{10, 200, 180, 77}));
    ztDelete(ZT_TYPE_IMAGE, image);
  }
}

// Running out of memory in any step of a resize leaves the image as it was.
TEST_F(Transforms, ScaleAllocationFailures) {
  ztImageD* image = MakePicture(7, 8, 70);
  const std::vector<uint8_t> before = PixelBytes(image);
  // Each round lets a later allocation fail, until the resize needs fewer than n and succeeds.
  // That way every allocation in it fails once.
  for (long n = 1;; ++n) {
    // The limit ends the loop if the resize should keep failing for some other reason.
    ASSERT_LT(n, 100);
    const long live = orvex::LiveAllocationCount();
    orvex::FailAllocationAfter(n);
    const int result = ztScaleImage(image, 5, 3, 128);
    // The failure is switched off before anything else runs, so only the resize can meet it.
    orvex::FailAllocationAfter(0);
    if (result == ZT_OK) break;
    EXPECT_EQ(result, ZT_ERR_ALLOC);
    // The count is taken again in every round, so a leak is reported with the number of the
    // allocation that caused it.
    ASSERT_EQ(orvex::LiveAllocationCount(), live) << "allocation " << n;
    ASSERT_EQ(image->width, 7);
    // The new bitmap may replace the old one only when all steps have succeeded, which is why size
    // and bytes are still the old ones.
    ASSERT_EQ(PixelBytes(image), before);
  }
  // The loop ended with a success, so the image now has the size asked for.
  EXPECT_EQ(image->width, 5);
  EXPECT_EQ(image->height, 3);
  ztDelete(ZT_TYPE_IMAGE, image);
}

// Sizes no bitmap can have are refused and leave the image as it was.
TEST_F(Transforms, ScaleRefusesImpossibleSizes) {
  ztImageD* image = MakePicture(4, 2, 70);
  const std::vector<uint8_t> before = PixelBytes(image);
  // 70000 x 1 needs only 280000 bytes, so it is the side length that is refused. With 60000 x
  // 60000 the sides alone are no problem, but 3.6 billion pixels of 4 bytes overflow a 32-bit
  // size.
  const int sizes[][2] = {{0, 4}, {4, 0}, {-1, 4}, {70000, 1}, {60000, 60000}};
  for (const auto& size : sizes) {
    EXPECT_EQ(ztScaleImage(image, size[0], size[1], 64), ZT_ERR_INVALID_ARG);
    EXPECT_EQ(image->width, 4);
    EXPECT_EQ(PixelBytes(image), before);
  }
  ztDelete(ZT_TYPE_IMAGE, image);
}

struct ConvertCase {
  int format;
  // It differs from the requested format in one case: asking for 10 gives an image of format 8.
  int expectedFormat;
  int bytesPerPixel;
  bool keepsColour;  // r, g, b survive exactly
  bool keepsAlpha;
};

class Convert : public LeakCheckedTest, public ::testing::WithParamInterface<ConvertCase> {};

// Conversion changes the format and keeps colours; rows stay tight for any width.
TEST_P(Convert, ChangesTheFormat) {
  const ConvertCase c = GetParam();
  ztImageD* image = MakePicture(5, 3, 70);
  // The source has four channels, so each target shows what it drops.
  ASSERT_EQ(ztConvertImage(image, c.format), ZT_OK);
  EXPECT_EQ(image->format, c.expectedFormat);
  EXPECT_EQ(image->bytesPerPixel, c.bytesPerPixel);
  EXPECT_EQ(image->width, 5);
  // Only format 8 carries a palette, and the record's pointer and size must agree on that.
  EXPECT_EQ(image->palette != nullptr, c.expectedFormat == 8);
  // 768 is 256 entries of 3 bytes.
  EXPECT_EQ(image->paletteBytes, c.expectedFormat == 8 ? 768 : 0);
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 5; ++x) {
      const Rgba got = PixelAt(image, x, y);
      const Rgba want = PictureColor(x, y);
      if (c.keepsColour) {
        EXPECT_EQ(got.r, want.r);
        EXPECT_EQ(got.g, want.g);
        EXPECT_EQ(got.b, want.b);
        // The record's pixel array holds width x bytes per pixel per row, no padding.
        const uint8_t* p = image->pixels + (y * 5 + x) * image->bytesPerPixel;
        // Formats 55 and 65 store blue first, so red is the third byte of the pixel.
        const bool bgr = c.expectedFormat == 55 || c.expectedFormat == 65;
        // Width 5 makes padding visible: with 3 bytes per pixel a row has 15 bytes, so pixel (0,
        // 1) must start at byte 15 and not at 16, where rows aligned to 4 bytes would put it.
        EXPECT_EQ(p[bgr ? 2 : 0], want.r) << x << "," << y;
      }
      // Formats that store no alpha read back as opaque, whatever the source had.
      EXPECT_EQ(got.a, c.keepsAlpha ? want.a : 255);
    }
  }
  ztDelete(ZT_TYPE_IMAGE, image);
}

INSTANTIATE_TEST_SUITE_P(
    Formats, Convert,
    ::testing::Values(ConvertCase{60, 60, 3, true, false}, ConvertCase{55, 55, 3, true, false},
                      ConvertCase{65, 65, 4, true, true}, ConvertCase{70, 70, 4, true, true},
                      ConvertCase{7, 7, 1, false, false}, ConvertCase{8, 8, 1, false, false},
                      ConvertCase{10, 8, 1, false, false}, ConvertCase{5, 5, 1, false, false}),
    [](const auto& info) { return std::to_string(info.param.format); });

// Formats without a conversion are refused and change nothing.
TEST_F(Transforms, ConvertRefusesFormatsWithoutAMode) {
  ztImageD* image = MakePicture(5, 3, 60);
  const std::vector<uint8_t> before = PixelBytes(image);
  // The list mixes format codes that exist but cannot be a target (30, 40, 50) with values that
  // are no formats at all.
  for (int format : {30, 40, 50, 0, -1, 99}) {
    EXPECT_EQ(ztConvertImage(image, format), ZT_ERR_INVALID_ARG) << format;
    EXPECT_EQ(image->format, 60);
    EXPECT_EQ(PixelBytes(image), before);
  }
  ztDelete(ZT_TYPE_IMAGE, image);
}

// An RGB image converted back and forth keeps its pixels (tight rows both ways).
TEST_F(Transforms, ConvertRoundTripKeepsPixels) {
  ztImageD* image = MakePicture(7, 3, 60);
  const std::vector<uint8_t> before = PixelBytes(image);
  // The way leads through 4 bytes per pixel and then through the swapped channel order of 55. A
  // row of 7 x 3 = 21 bytes is no multiple of 4, so padding left in at either step would shift the
  // later rows.
  ASSERT_EQ(ztConvertImage(image, 70), ZT_OK);
  ASSERT_EQ(ztConvertImage(image, 55), ZT_OK);
  // Format 60 had no alpha to lose and the colours are only moved, so the comparison can ask for
  // equal bytes.
  ASSERT_EQ(ztConvertImage(image, 60), ZT_OK);
  EXPECT_EQ(PixelBytes(image), before);
  ztDelete(ZT_TYPE_IMAGE, image);
}

// ---- Copies -------------------------------------------------------------------------------

using Copy = WithEngine;

struct CopyCase {
  const char* name;
  int x, y, width, height;
  // These are the sizes after clipping. The test looks at expectedWidth alone to decide whether a
  // copy must exist.
  int expectedWidth, expectedHeight;  // 0: no copy
};

class CopyRectangle : public LeakCheckedTest, public ::testing::WithParamInterface<CopyCase> {};

// The copy holds the rectangle, clipped to the source; a rectangle outside gives no copy.
TEST_P(CopyRectangle, HoldsTheRectangle) {
  const CopyCase c = GetParam();
  ztImageD* source = MakePicture(6, 5, 70);
  // The flag makes the test the owner of the copy, so it is deleted below.
  ztImageD* copy = ztCopyImage(source, c.x, c.y, c.width, c.height, ZT_IMAGE_NOT_IN_DATABASE);
  if (c.expectedWidth == 0) {
    EXPECT_EQ(copy, nullptr);
  } else {
    // The rest of the branch reads through the pointer, so a missing copy has to end the test
    // here.
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->width, c.expectedWidth);
    EXPECT_EQ(copy->height, c.expectedHeight);
    EXPECT_EQ(copy->format, 70);
    EXPECT_EQ(copy->changeCounter, 1);
    // A negative start is cut to 0, so the first column of the copy is column 0 of the source and
    // not column c.x.
    const int left = c.x < 0 ? 0 : c.x;
    const int bottom = c.y < 0 ? 0 : c.y;
    for (int y = 0; y < copy->height; ++y) {
      for (int x = 0; x < copy->width; ++x) {
        EXPECT_EQ(PixelAt(copy, x, y), PictureColor(left + x, bottom + y));
      }
    }
  }
  // In the cases without a copy the pointer is null and goes to ztDelete like any other.
  ztDelete(ZT_TYPE_IMAGE, copy);
  ztDelete(ZT_TYPE_IMAGE, source);
}

// The source is 6 x 5. Over the corner, 6 - 4 = 2 columns and 5 - 3 = 2 rows remain. Below left, a
// width of 4 from -2 covers columns -2 to 1, of which 0 and 1 exist, and a height of 3 from -1
// leaves rows 0 and 1. In the extreme case the start plus the size overflows an int, so the
// clipping must not add them as they are.
INSTANTIATE_TEST_SUITE_P(
    Cases, CopyRectangle,
    ::testing::Values(CopyCase{"inside", 1, 2, 3, 2, 3, 2}, CopyCase{"whole", 0, 0, 6, 5, 6, 5},
                      CopyCase{"over_the_corner", 4, 3, 10, 10, 2, 2},
                      CopyCase{"below_left", -2, -1, 4, 3, 2, 2},
                      CopyCase{"outside", 10, 10, 2, 2, 0, 0}, CopyCase{"empty", 1, 1, 0, 3, 0, 0},
                      CopyCase{"negative", 1, 1, -2, 3, 0, 0},
                      CopyCase{"extreme", INT_MAX, INT_MAX, INT_MAX, INT_MAX, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// Copies go into the current engine's database unless bit 0 says not to; running out of
// memory at any step leaves nothing behind.
TEST_F(Copy, DatabaseAndAllocationFailures) {
  ztImageD* source = MakePicture(6, 5, 70);
  ztImageD* kept = ztCopyImage(source, 0, 0, 6, 5, ZT_IMAGE_NOT_IN_DATABASE);
  ASSERT_NE(kept, nullptr);
  // Slot -1 marks a record that belongs to no database.
  EXPECT_EQ(kept->slot, -1);
  EXPECT_EQ(PixelBytes(kept), PixelBytes(source));
  ztDelete(ZT_TYPE_IMAGE, kept);
  EXPECT_EQ(ztCopyImage(nullptr, 0, 0, 1, 1, 0), nullptr);
  // A new record has no bitmap, so there is nothing to copy, and the answer is null as for a null
  // source.
  ztImageD* blank = static_cast<ztImageD*>(ztNew(ZT_TYPE_IMAGE));
  EXPECT_EQ(ztCopyImage(blank, 0, 0, 1, 1, 0), nullptr);
  ztDelete(ZT_TYPE_IMAGE, blank);

  // The flags are 0 here, so each round also covers the step that enters the copy into the
  // database.
  for (long n = 1;; ++n) {
    ASSERT_LT(n, 100);
    const long live = orvex::LiveAllocationCount();
    orvex::FailAllocationAfter(n);
    ztImageD* copy = ztCopyImage(source, 1, 1, 3, 3, 0);
    orvex::FailAllocationAfter(0);
    if (copy != nullptr) {
      EXPECT_GE(copy->slot, 0);
      // The source is alive as well but is not counted, so the one entry is the copy.
      EXPECT_EQ(ImagesInDatabase(), 1);
      break;
    }
    // A failed copy must not stay in the database as an empty or half-built entry.
    EXPECT_EQ(ImagesInDatabase(), 0);
    ASSERT_EQ(orvex::LiveAllocationCount(), live) << "allocation " << n;
  }
  ztDelete(ZT_TYPE_IMAGE, source);
}

// ---- The change counter ---------------------------------------------------------------------

using ChangeCounter = LeakCheckedTest;

// Only ztNotifyImageChanged (and text, by its count) moves the counter.
TEST_F(ChangeCounter, GrowsOnlyWhenNotified) {
  ztImageD* image = MakePicture(4, 4, 70);
  EXPECT_EQ(image->changeCounter, 1);
  // Each call adds exactly one, whatever was done to the pixels before.
  ztNotifyImageChanged(image);
  EXPECT_EQ(image->changeCounter, 2);
  const uint8_t red[4] = {255, 0, 0, 255};
  ztDrawLineImage(image, 0, 0, 3, 3, 1, red);
  ztDrawRectangleImage(image, 0, 0, 2, 2, 1, red, red);
  ztDrawCircleImage(image, 2, 2, 1, 1, red, red);
  ztXMirrorImage(image);
  ztYMirrorImage(image);
  // Scaling and conversion exchange the bitmap behind the record, so the counter has to be carried
  // over and not start again at 1.
  ztScaleImage(image, 8, 8, 128);
  ztConvertImage(image, 60);
  EXPECT_EQ(image->changeCounter, 2);
  image->changeCounter = 0;  // as a texture's upload leaves it
  ztNotifyImageChanged(image);
  // Zero is a valid starting point: the call adds one and does not treat 0 as a special state.
  EXPECT_EQ(image->changeCounter, 1);
  // Nothing is checked after this call, which only has to accept null.
  ztNotifyImageChanged(nullptr);
  ztDelete(ZT_TYPE_IMAGE, image);
}

// ---- Saving -------------------------------------------------------------------------------

struct SaveCase {
  // The extension decides the file format. A missing or unknown one gives PNG.
  const char* file;
  int format;
  int tolerance;  // largest channel difference after the round trip
  // The first bytes the file must have. It is empty for TGA, a format that does not begin with a
  // fixed mark, and then the comparison passes trivially.
  std::vector<uint8_t> signature;
};

class SaveRoundTrip : public LeakCheckedTest, public ::testing::WithParamInterface<SaveCase> {};

// Saved under a name, loaded back: the format follows the extension, the pixels survive.
TEST_P(SaveRoundTrip, ThroughAFile) {
  const SaveCase& c = GetParam();
  ScratchFolder folder;
  ztImageD* image = MakePicture(7, 5, c.format);
  const std::string path = folder.File(c.file);
  ztSaveImageOptionsD options;
  ztInitSaveImageOptions(&options);
  ASSERT_EQ(ztSaveImageFile(path.c_str(), image, &options), ZT_OK);
  const std::vector<uint8_t> bytes = ReadFile(path);
  // This has to hold before the next line, which reads as many bytes of the file as the signature
  // has.
  ASSERT_GE(bytes.size(), c.signature.size());
  EXPECT_TRUE(std::equal(c.signature.begin(), c.signature.end(), bytes.begin()));
  // The loader gets only the path, so the pixels below come from what was really written.
  ztImageD* loaded = ztCreateImageFromFile(path.c_str());
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->width, 7);
  EXPECT_EQ(loaded->height, 5);
  for (int y = 0; y < 5; ++y) {
    for (int x = 0; x < 7; ++x) {
      const Rgba a = PixelAt(image, x, y);
      const Rgba b = PixelAt(loaded, x, y);
      // The bytes are promoted to int before the subtraction, so a negative difference is kept and
      // std::abs gives the true distance.
      EXPECT_LE(std::abs(a.r - b.r), c.tolerance);
      EXPECT_LE(std::abs(a.g - b.g), c.tolerance);
      EXPECT_LE(std::abs(a.b - b.b), c.tolerance);
      EXPECT_LE(std::abs(a.a - b.a), c.tolerance);
    }
  }
  ztDelete(ZT_TYPE_IMAGE, loaded);
  ztDelete(ZT_TYPE_IMAGE, image);
}

// These bytes are enough to tell the file kinds apart. The full PNG signature is longer.
const std::vector<uint8_t> kPngSignature = {0x89, 'P', 'N', 'G'};
const std::vector<uint8_t> kJpegSignature = {0xFF, 0xD8};

// JPEG loses detail, so its three cases allow a difference of 8 per channel, while the other
// formats must return the pixels exactly. The name upper.JPG shows that the case of the extension
// does not matter, and format 55 checks that blue and red do not change places on the way.
INSTANTIATE_TEST_SUITE_P(Formats, SaveRoundTrip,
                         ::testing::Values(SaveCase{"rgba.png", 70, 0, kPngSignature},
                                           SaveCase{"rgb.png", 60, 0, kPngSignature},
                                           SaveCase{"no_extension", 70, 0, kPngSignature},
                                           SaveCase{"unknown.extension", 70, 0, kPngSignature},
                                           SaveCase{"rgb.bmp", 60, 0, {'B', 'M'}},
                                           SaveCase{"rgba.tga", 70, 0, {}},
                                           SaveCase{"bgr.tga", 55, 0, {}},
                                           SaveCase{"rgb.jpg", 60, 8, kJpegSignature},
                                           SaveCase{"upper.JPG", 60, 8, kJpegSignature},
                                           SaveCase{"long.jpeg", 60, 8, kJpegSignature}),
                         [](const auto& info) {
                           // Test names may hold only letters, digits and underscores, so rgb.png
                           // becomes rgb_png.
                           std::string name = info.param.file;
                           for (char& ch : name) {
                             if (ch == '.') ch = '_';
                           }
                           return name;
                         });

using Save = LeakCheckedTest;

// A memory stream receives the encoded file as a block it owns (replacing an owned one).
TEST_F(Save, IntoAMemoryStream) {
  ztImageD* image = MakePicture(6, 4, 70);
  // The zeros are checked again at the end to show that the encoder did not write into the block
  // of the host.
  uint8_t hostBlock[16] = {};
  ztStreamD* stream =
      ztStreamOpenMemory(static_cast<int>(ZT_STREAM_WRITE), hostBlock, sizeof hostBlock);
  ASSERT_NE(stream, nullptr);
  ASSERT_EQ(orvex::SaveImageToStream(stream, image, nullptr), ZT_OK);
  // The stream now points to the encoded data instead of the block it was opened on. That one
  // still belongs to the host and must not be freed by the stream.
  ASSERT_NE(stream->buffer, hostBlock);
  // The position is back at the start, so the encoded file can be read from its first byte.
  EXPECT_EQ(stream->position, 0);
  EXPECT_TRUE(std::equal(kPngSignature.begin(), kPngSignature.end(), stream->buffer));
  const uint8_t* first = stream->buffer;
  ztSaveImageOptionsD options;
  ztInitSaveImageOptions(&options);
  // This time the stream already owns a block. It has to free that one when the new data takes its
  // place, or the leak check would find it.
  ASSERT_EQ(orvex::SaveImageToStream(stream, image, &options), ZT_OK);
  EXPECT_NE(stream->buffer, nullptr);
  (void)first;

  // The reader is opened on the block that the other stream owns, with the size of the encoded
  // file, so that stream has to stay open while the image is loaded.
  ztStreamD* reader =
      ztStreamOpenMemory(static_cast<int>(ZT_STREAM_READ), stream->buffer, stream->size);
  ztCreateImageParamsD params;
  ztInitCreateImageParams(&params);
  params.stream = reader;
  ztImageD* loaded = ztCreateImageXt(&params);
  ASSERT_NE(loaded, nullptr);
  // PNG loses nothing, so the loaded pixel array equals the original byte for byte.
  EXPECT_EQ(PixelBytes(loaded), PixelBytes(image));
  ztDelete(ZT_TYPE_IMAGE, loaded);
  // The reader is closed first, because closing the other stream frees the block it was opened on.
  ztStreamClose(reader);
  ztStreamClose(stream);  // frees the encoded block; the host's block is untouched
  for (uint8_t byte : hostBlock) EXPECT_EQ(byte, 0);
  ztDelete(ZT_TYPE_IMAGE, image);
}

// Only the low 16 bits of the options' quality reach the encoder.
TEST_F(Save, QualityUsesItsLow16Bits) {
  ScratchFolder folder;
  ztImageD* image = ztCreateImage(64, 64, 60, 0);
  // x * 4 and y * 4 reach 63 * 4 = 252 and do not wrap, which gives smooth ramps. The x ^ y in
  // blue adds fine detail, and a low quality saves many bytes on that.
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 64; ++x)
      SetPixel(image, x, y, Rgba{uint8_t(x * 4), uint8_t(y * 4), uint8_t(x ^ y), 255});
  }
  ztSaveImageOptionsD options;
  ztInitSaveImageOptions(&options);
  const std::string best = folder.File("best.jpg");
  const std::string worst = folder.File("worst.jpg");
  ASSERT_EQ(ztSaveImageFile(best.c_str(), image, &options), ZT_OK);
  // The value is 65541, whose low 16 bits are 5, a very low quality. If the upper bits counted as
  // well, the file would not shrink like this.
  options.quality = 0x10000 + 5;
  ASSERT_EQ(ztSaveImageFile(worst.c_str(), image, &options), ZT_OK);
  // Half the size leaves room for differences between encoders and still shows that the two
  // qualities are far apart.
  EXPECT_LT(ReadFile(worst).size(), ReadFile(best).size() / 2);
  ztDelete(ZT_TYPE_IMAGE, image);
}

// Unwritable places and unsavable requests give -32 and leave an existing file alone.
TEST_F(Save, FailuresGiveSaveError) {
  ScratchFolder folder;
  ztImageD* image = MakePicture(3, 3, 70);
  // The folder named in the path does not exist, and saving does not create it.
  EXPECT_EQ(ztSaveImageFile(folder.File("missing/folder.png").c_str(), image, nullptr),
            ZT_ERR_IMAGE_SAVE);
  EXPECT_EQ(ztSaveImageFile(folder.File("").c_str(), image, nullptr), ZT_ERR_IMAGE_SAVE);
  // An empty name is an ordinary failure to save. Only a null name counts as an invalid argument,
  // as checked further down.
  EXPECT_EQ(ztSaveImageFile("", image, nullptr), ZT_ERR_IMAGE_SAVE);

  const std::vector<uint8_t> precious = {1, 2, 3, 4, 5};
  // The file is there before the call, so the test can see whether saving opens it for writing
  // before it knows that the format can be written.
  const std::string gif = folder.Write("keep.gif", precious);
  EXPECT_EQ(ztSaveImageFile(gif.c_str(), image, nullptr), ZT_ERR_IMAGE_SAVE) << "read-only format";
  EXPECT_EQ(ReadFile(gif), precious);
  const std::string png = folder.Write("keep.png", precious);
  ztImageD* blank = static_cast<ztImageD*>(ztNew(ZT_TYPE_IMAGE));
  // Whether the record has pixels must be settled before the file is opened, since opening it for
  // writing would already empty it.
  EXPECT_EQ(ztSaveImageFile(png.c_str(), blank, nullptr), ZT_ERR_IMAGE_SAVE) << "no pixels";
  EXPECT_EQ(ReadFile(png), precious);

  EXPECT_EQ(ztSaveImageFile(nullptr, image, nullptr), ZT_ERR_INVALID_ARG);
  EXPECT_EQ(ztSaveImageFile(png.c_str(), nullptr, nullptr), ZT_ERR_INVALID_ARG);
  EXPECT_EQ(orvex::SaveImageToStream(nullptr, image, nullptr), ZT_ERR_INVALID_ARG);
  uint8_t block[4] = {};
  ztStreamD* stream = ztStreamOpenMemory(static_cast<int>(ZT_STREAM_WRITE), block, sizeof block);
  // The stream follows the same split as the file: a null record is an invalid argument, and a
  // record without pixels is a save error.
  EXPECT_EQ(orvex::SaveImageToStream(stream, nullptr, nullptr), ZT_ERR_INVALID_ARG);
  EXPECT_EQ(orvex::SaveImageToStream(stream, blank, nullptr), ZT_ERR_IMAGE_SAVE);
  // After both refusals the stream still has the host's block and has taken over nothing.
  EXPECT_EQ(stream->buffer, block);
  ztStreamClose(stream);
  ztDelete(ZT_TYPE_IMAGE, blank);
  ztDelete(ZT_TYPE_IMAGE, image);
}

// Running out of memory while saving reports -32 and frees what the encoder made.
TEST_F(Save, AllocationFailures) {
  ztImageD* image = MakePicture(6, 4, 70);
  uint8_t block[4] = {};
  ztStreamD* stream = ztStreamOpenMemory(static_cast<int>(ZT_STREAM_WRITE), block, sizeof block);
  for (long n = 1;; ++n) {
    // Encoding takes more allocations than a resize, so the limit is higher than in the tests
    // above.
    ASSERT_LT(n, 1000);
    const long live = orvex::LiveAllocationCount();
    orvex::FailAllocationAfter(n);
    const int result = orvex::SaveImageToStream(stream, image, nullptr);
    orvex::FailAllocationAfter(0);
    if (result == ZT_OK) break;
    // Running out of memory while encoding is reported as a save error and not as ZT_ERR_ALLOC,
    // which a resize gives.
    EXPECT_EQ(result, ZT_ERR_IMAGE_SAVE);
    // The block is exchanged only after the encoding has succeeded, so a failed round leaves the
    // stream ready for the next one.
    EXPECT_EQ(stream->buffer, block);
    ASSERT_EQ(orvex::LiveAllocationCount(), live) << "allocation " << n;
  }
  // After the successful round the stream owns the encoded data, and closing it frees that block.
  ztStreamClose(stream);
  ztDelete(ZT_TYPE_IMAGE, image);
}

// ---- Null records and records without pixels -----------------------------------------------

struct NullCase {
  const char* name;
  // The lambda receives the record to test and fills in the other arguments, which are valid, so a
  // refusal can only be due to the record.
  std::function<int(ztImageD*)> call;
};

class WithoutPixels : public LeakCheckedTest, public ::testing::WithParamInterface<NullCase> {};

// A null record gives -100; a record without a bitmap is refused the same way.
TEST_P(WithoutPixels, IsRefused) {
  const NullCase& c = GetParam();
  EXPECT_EQ(c.call(nullptr), ZT_ERR_INVALID_ARG);
  ztImageD* blank = static_cast<ztImageD*>(ztNew(ZT_TYPE_IMAGE));
  EXPECT_EQ(c.call(blank), ZT_ERR_INVALID_ARG);
  // A refused call must not give the record a bitmap or a pixel array on the side.
  EXPECT_EQ(blank->bitmap, nullptr);
  EXPECT_EQ(blank->pixels, nullptr);
  ztDelete(ZT_TYPE_IMAGE, blank);
}

// Like kRed, it is at namespace scope because the lambdas below have no captures.
const uint8_t kWhite[4] = {255, 255, 255, 255};

// The filters take the same record as source and destination, so both arguments are null, or both
// without pixels, at once.
INSTANTIATE_TEST_SUITE_P(
    Operations, WithoutPixels,
    ::testing::Values(
        NullCase{"set_pixel", [](ztImageD* i) { return ztSetPixelImage(i, 0, 0, kWhite); }},
        NullCase{"line", [](ztImageD* i) { return ztDrawLineImage(i, 0, 0, 1, 1, 1, kWhite); }},
        NullCase{
            "rectangle",
            [](ztImageD* i) { return ztDrawRectangleImage(i, 0, 0, 1, 1, 1, kWhite, kWhite); }},
        NullCase{"circle",
                 [](ztImageD* i) { return ztDrawCircleImage(i, 0, 0, 1, 1, kWhite, kWhite); }},
        NullCase{"x_mirror", [](ztImageD* i) { return ztXMirrorImage(i); }},
        NullCase{"y_mirror", [](ztImageD* i) { return ztYMirrorImage(i); }},
        NullCase{"scale", [](ztImageD* i) { return ztScaleImage(i, 2, 2, 64); }},
        NullCase{"convert", [](ztImageD* i) { return ztConvertImage(i, 60); }},
        NullCase{"grey", [](ztImageD* i) { return ztRgbToGray(i, i); }},
        NullCase{"grey_in_alpha", [](ztImageD* i) { return ztRgbToGrayInAlpha(i, i); }},
        NullCase{"grey_in_alpha_2", [](ztImageD* i) { return ztRgbToGrayInAlpha2(i, i, 3); }},
        NullCase{"grey_in_alpha_xt",
                 [](ztImageD* i) { return ztRgbToGrayInAlphaXt(i, i, nullptr); }}),
    [](const auto& info) { return std::string(info.param.name); });

// The operations without an int result, and the reads, take null and empty records quietly.
TEST(WithoutPixelsQuiet, NothingHappens) {
  const long live = orvex::LiveAllocationCount();
  ztImageD* blank = static_cast<ztImageD*>(ztNew(ZT_TYPE_IMAGE));
  // The cast gives both entries the type ztImageD*. With a bare nullptr the type of the list could
  // not be deduced.
  for (ztImageD* image : {static_cast<ztImageD*>(nullptr), blank}) {
    ztDrawTextImage(image, 0, 0, "x", nullptr, 12, 0, 0, 0, 0, 0, 1, 0, nullptr);
    ztCreateFlareImage(image, 1.0f);
    uint8_t color[4] = {7, 7, 7, 7};
    // Even without a record the caller's array is returned and its sevens are overwritten with
    // zeros, so the caller has no undefined colour to deal with.
    EXPECT_EQ(ztGetPixelImage(image, 0, 0, color), color);
    EXPECT_EQ(color[3], 0);
    EXPECT_EQ(ztImageGotAlpha(image), 0);
  }
  // With no array to fill, the result is the null pointer that was passed in.
  EXPECT_EQ(ztGetPixelImage(blank, 0, 0, nullptr), nullptr);
  EXPECT_EQ(ztSetPixelImage(blank, 0, 0, nullptr), ZT_ERR_INVALID_ARG);
  EXPECT_EQ(ztRgbToGrayInAlpha3(nullptr, blank, 1), ZT_ERR_INVALID_ARG);
  // This variant accepts a record without pixels, whereas the other alpha filters refuse it in the
  // cases above. Only a null record is an error here.
  EXPECT_EQ(ztRgbToGrayInAlpha3(blank, blank, 1), ZT_OK);
  ztDelete(ZT_TYPE_IMAGE, blank);
  EXPECT_EQ(orvex::LiveAllocationCount(), live);
}

// Alpha by format code, including the packed formats that images cannot be allocated in.
TEST(GotAlpha, ByFormat) {
  // The record lives on the stack and only its format is set. The answer must therefore come from
  // the format code alone, without a look at the bitmap or the pixels.
  ztImageD record{};
  const int withAlpha[] = {70, 65, 40, 50};
  // The values -1 and 0 name no format and have to count as having no alpha.
  const int without[] = {5, 7, 8, 10, 30, 55, 60, -1, 0};
  for (int format : withAlpha) {
    record.format = format;
    EXPECT_EQ(ztImageGotAlpha(&record), 1) << format;
  }
  for (int format : without) {
    record.format = format;
    EXPECT_EQ(ztImageGotAlpha(&record), 0) << format;
  }
}

}  // namespace
