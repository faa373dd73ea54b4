// Image back end: drawing. Shapes put their colour exactly where their pixels are (and nowhere
// else), clip at the bitmap's edges, refuse absurd coordinates, and text set with "Arial"
// inks pixels upright in the bottom-left-origin bitmap, with its styles making a difference.
#include "test_backend_support.h"

#include <string>

namespace {

using namespace backend_test;

const img::Color kBackground{10, 20, 30, 255};
const img::Color kRed{255, 0, 0, 255};
const img::Color kBlue{0, 0, 255, 200};

// A fresh bitmap of one colour for each drawing test.
class Canvas : public LeakCheckedTest {
 protected:
  void Reset(int type = img::kTypeRgba, int width = 32, int height = 24) {
    ASSERT_EQ(img::CreateBitmap(type, width, height, 0, &kBackground, canvas_.out()), ZT_OK);
  }
  void SetUp() override {
    LeakCheckedTest::SetUp();
    Reset();
  }
  void TearDown() override {
    canvas_.reset();
    reference_bitmap_.reset();
    LeakCheckedTest::TearDown();
  }
  img::Bitmap* bitmap() { return canvas_.get(); }
  img::Color At(int x, int y) { return ColorAt(canvas_.get(), x, y); }
  bool Untouched(int x, int y) { return SameColor(At(x, y), ColorAt(reference_(), x, y)); }

  // Pixels whose colour is no longer the background's.
  int ChangedPixels() {
    int n = 0;
    for (int y = 0; y < canvas_->height; ++y) {
      for (int x = 0; x < canvas_->width; ++x) n += !SameColor(At(x, y), background());
    }
    return n;
  }
  img::Color background() {
    img::Bitmap* probe = nullptr;
    img::CreateBitmap(canvas_->type, 1, 1, 0, &kBackground, &probe);
    const img::Color c = ColorAt(probe, 0, 0);
    img::FreeBitmap(probe);
    return c;
  }

 private:
  img::Bitmap* reference_() {
    if (reference_bitmap_.get() == nullptr || reference_bitmap_->type != canvas_->type) {
      img::CreateBitmap(canvas_->type, canvas_->width, canvas_->height, 0, &kBackground,
                        reference_bitmap_.out());
    }
    return reference_bitmap_.get();
  }
  BitmapHolder canvas_;
  BitmapHolder reference_bitmap_;
};

// ---- Shapes -------------------------------------------------------------------------------

using Shapes = Canvas;

// The fill covers x..x+w-1, y..y+h-1; the outline lies on the border pixels.
TEST_F(Shapes, RectangleFillAndOutline) {
  ASSERT_EQ(img::DrawRectangle(bitmap(), 4, 3, 10, 6, 1, &kBlue, &kRed), ZT_OK);
  EXPECT_TRUE(SameColor(At(9, 6), kRed));         // centre
  EXPECT_TRUE(SameColor(At(5, 4), kRed));         // just inside the outline
  EXPECT_TRUE(SameColor(At(4, 3), kBlue));        // lower-left corner
  EXPECT_TRUE(SameColor(At(13, 8), kBlue));       // upper-right corner
  EXPECT_TRUE(SameColor(At(9, 3), kBlue));        // bottom edge
  EXPECT_TRUE(SameColor(At(4, 6), kBlue));        // left edge
  EXPECT_TRUE(SameColor(At(3, 6), kBackground));  // left of it
  EXPECT_TRUE(SameColor(At(14, 6), kBackground)); // right of it
  EXPECT_TRUE(SameColor(At(9, 9), kBackground));  // above it
  EXPECT_TRUE(SameColor(At(9, 2), kBackground));  // below it
  EXPECT_EQ(ChangedPixels(), 60);
}

// A fill without an outline, and an outline without a fill.
TEST_F(Shapes, RectangleWithOneColourOnly) {
  ASSERT_EQ(img::DrawRectangle(bitmap(), 2, 2, 5, 4, 1, nullptr, &kRed), ZT_OK);
  EXPECT_EQ(ChangedPixels(), 20);
  Reset();
  ASSERT_EQ(img::DrawRectangle(bitmap(), 2, 2, 5, 4, 1, &kBlue, nullptr), ZT_OK);
  EXPECT_EQ(ChangedPixels(), 2 * 5 + 2 * 2);
  EXPECT_TRUE(SameColor(At(4, 3), kBackground));
  Reset();
  ASSERT_EQ(img::DrawRectangle(bitmap(), 2, 2, 5, 4, 3, nullptr, nullptr), ZT_OK);
  EXPECT_EQ(ChangedPixels(), 0);
}

// Lines cover both end pixels; a wider line grows to both sides of its centre line.
TEST_F(Shapes, LinesOfWidthOneAndThree) {
  ASSERT_EQ(img::DrawLine(bitmap(), 2, 5, 12, 5, 1, &kRed), ZT_OK);
  for (int x = 2; x <= 12; ++x) EXPECT_TRUE(SameColor(At(x, 5), kRed)) << x;
  EXPECT_TRUE(SameColor(At(1, 5), kBackground));
  EXPECT_TRUE(SameColor(At(13, 5), kBackground));
  EXPECT_TRUE(SameColor(At(7, 4), kBackground));
  EXPECT_TRUE(SameColor(At(7, 6), kBackground));
  EXPECT_EQ(ChangedPixels(), 11);

  Reset();
  ASSERT_EQ(img::DrawLine(bitmap(), 7, 2, 7, 20, 3, &kBlue), ZT_OK);
  for (int x = 6; x <= 8; ++x) EXPECT_TRUE(SameColor(At(x, 11), kBlue)) << x;
  EXPECT_TRUE(SameColor(At(5, 11), kBackground));
  EXPECT_TRUE(SameColor(At(9, 11), kBackground));

  Reset();
  ASSERT_EQ(img::DrawLine(bitmap(), 0, 0, 9, 9, 1, &kRed), ZT_OK);
  EXPECT_TRUE(SameColor(At(5, 5), kRed));
  EXPECT_TRUE(SameColor(At(0, 0), kRed));
  EXPECT_TRUE(SameColor(At(9, 9), kRed));
  EXPECT_TRUE(SameColor(At(5, 0), kBackground));
  EXPECT_TRUE(SameColor(At(0, 5), kBackground));
}

// Points: one pixel, or a square centred on it; a zero-length line is a point.
TEST_F(Shapes, Points) {
  ASSERT_EQ(img::DrawPoint(bitmap(), 3, 4, 1, &kRed), ZT_OK);
  EXPECT_TRUE(SameColor(At(3, 4), kRed));
  EXPECT_EQ(ChangedPixels(), 1);
  ASSERT_EQ(img::DrawPoint(bitmap(), 10, 10, 3, &kBlue), ZT_OK);
  EXPECT_TRUE(SameColor(At(9, 9), kBlue));
  EXPECT_TRUE(SameColor(At(11, 11), kBlue));
  EXPECT_EQ(ChangedPixels(), 10);
  ASSERT_EQ(img::DrawLine(bitmap(), 20, 20, 20, 20, 1, &kRed), ZT_OK);
  EXPECT_TRUE(SameColor(At(20, 20), kRed));
  EXPECT_EQ(ChangedPixels(), 11);
}

// The disc fills around the centre pixel; the circle line passes radius pixels away.
TEST_F(Shapes, CircleFillAndLine) {
  ASSERT_EQ(img::DrawCircle(bitmap(), 15, 11, 8, 1, &kBlue, &kRed), ZT_OK);
  EXPECT_TRUE(SameColor(At(15, 11), kRed));
  EXPECT_TRUE(SameColor(At(19, 11), kRed));
  EXPECT_TRUE(SameColor(At(23, 11), kBlue));  // on the line, right
  EXPECT_TRUE(SameColor(At(15, 19), kBlue));  // on the line, top
  EXPECT_TRUE(SameColor(At(7, 11), kBlue));   // on the line, left
  EXPECT_TRUE(SameColor(At(25, 11), kBackground));
  EXPECT_TRUE(SameColor(At(15, 22), kBackground));
  EXPECT_TRUE(SameColor(At(11, 7), kRed));    // inside, off the axes (5.7 from the centre)
  EXPECT_TRUE(SameColor(At(9, 5), kBlue));    // on the line at 45 degrees (8.5 from the centre)
  EXPECT_TRUE(SameColor(At(8, 4), kBackground));
  EXPECT_TRUE(SameColor(At(2, 2), kBackground));
}

// Other bitmap types get the colour in their own terms.
TEST_F(Shapes, GreyAndBgrBitmaps) {
  Reset(img::kTypeBgr);
  ASSERT_EQ(img::DrawRectangle(bitmap(), 1, 1, 4, 4, 1, nullptr, &kRed), ZT_OK);
  const uint8_t* pixel = bitmap()->data + 2 * bitmap()->stride + 2 * 3;
  EXPECT_EQ(pixel[0], 0);
  EXPECT_EQ(pixel[2], 255);
  Reset(img::kTypeGrey);
  const img::Color white{255, 255, 255, 255};
  ASSERT_EQ(img::DrawLine(bitmap(), 0, 3, 31, 3, 1, &white), ZT_OK);
  EXPECT_EQ(bitmap()->data[3 * bitmap()->stride + 16], 255);
  EXPECT_EQ(bitmap()->data[4 * bitmap()->stride + 16], (77 * 10 + 150 * 20 + 29 * 30 + 128) >> 8);
}

// Shapes reaching past every edge draw their visible part; wholly outside ones draw nothing.
TEST_F(Shapes, ClippingAtTheEdges) {
  ASSERT_EQ(img::DrawRectangle(bitmap(), -5, -5, 10, 10, 1, &kBlue, &kRed), ZT_OK);
  EXPECT_TRUE(SameColor(At(0, 0), kRed));
  EXPECT_TRUE(SameColor(At(4, 2), kBlue));
  ASSERT_EQ(img::DrawLine(bitmap(), -100, 12, 100, 12, 2, &kRed), ZT_OK);
  EXPECT_TRUE(SameColor(At(0, 12), kRed));
  EXPECT_TRUE(SameColor(At(31, 12), kRed));
  ASSERT_EQ(img::DrawCircle(bitmap(), 31, 23, 5, 1, &kBlue, &kRed), ZT_OK);
  EXPECT_TRUE(SameColor(At(31, 23), kRed));
  ASSERT_EQ(img::DrawPoint(bitmap(), 0, 23, 5, &kBlue), ZT_OK);
  EXPECT_TRUE(SameColor(At(0, 23), kBlue));

  Reset();
  ASSERT_EQ(img::DrawRectangle(bitmap(), 40, 0, 5, 5, 1, &kBlue, &kRed), ZT_OK);
  ASSERT_EQ(img::DrawLine(bitmap(), -50, -50, -10, -40, 4, &kRed), ZT_OK);
  ASSERT_EQ(img::DrawCircle(bitmap(), 100, 100, 20, 2, &kBlue, &kRed), ZT_OK);
  ASSERT_EQ(img::DrawPoint(bitmap(), -2, 5, 3, &kRed), ZT_OK);
  EXPECT_EQ(ChangedPixels(), 0);
}

// Coordinates past the drawing limit, negative sizes and missing colours are refused.
TEST_F(Shapes, BadArgumentsChangeNothing) {
  const int outside = img::kMaxDrawCoordinate + 1;
  EXPECT_EQ(img::DrawLine(bitmap(), 0, 0, outside, 0, 1, &kRed), ZT_ERR_INVALID_ARG);
  EXPECT_EQ(img::DrawLine(bitmap(), 0, 0, 5, 5, outside, &kRed), ZT_ERR_INVALID_ARG);
  EXPECT_EQ(img::DrawLine(bitmap(), 0, 0, 5, 5, 1, nullptr), ZT_ERR_INVALID_ARG);
  EXPECT_EQ(img::DrawRectangle(bitmap(), -outside, 0, 5, 5, 1, &kRed, nullptr), ZT_ERR_INVALID_ARG);
  EXPECT_EQ(img::DrawRectangle(bitmap(), 0, 0, -5, 5, 1, &kRed, nullptr), ZT_ERR_INVALID_ARG);
  EXPECT_EQ(img::DrawCircle(bitmap(), 0, 0, -1, 1, &kRed, nullptr), ZT_ERR_INVALID_ARG);
  EXPECT_EQ(img::DrawCircle(bitmap(), 0, 0, outside, 1, &kRed, nullptr), ZT_ERR_INVALID_ARG);
  EXPECT_EQ(img::DrawPoint(bitmap(), 0, 0, 1, nullptr), ZT_ERR_INVALID_ARG);
  EXPECT_EQ(img::DrawPoint(nullptr, 0, 0, 1, &kRed), ZT_ERR_INVALID_ARG);
  EXPECT_EQ(ChangedPixels(), 0);
  // Large but legal shapes still work (and stay within the bitmap).
  EXPECT_EQ(img::DrawLine(bitmap(), -img::kMaxDrawCoordinate, 3, img::kMaxDrawCoordinate, 3, 1, &kRed), ZT_OK);
  EXPECT_EQ(img::DrawCircle(bitmap(), 0, -img::kMaxDrawCoordinate, img::kMaxDrawCoordinate, 1, &kBlue, nullptr), ZT_OK);
  EXPECT_TRUE(SameColor(At(16, 3), kRed));
}

// A shape whose mask would pass one tile (4096 pixels wide, 4 MiB) is drawn tile by tile,
// seamlessly, also on bitmaps wider than any cairo surface can be.
TEST_F(Shapes, LargeShapesDrawInTiles) {
  Reset(img::kTypeGrey, 4100, 1100);  // tiles of 4096 x 1024 and their remainders
  const img::Color white{255, 255, 255, 255};
  auto grey = [this](int x, int y) { return bitmap()->data[static_cast<size_t>(y) * bitmap()->stride + x]; };
  ASSERT_EQ(img::DrawRectangle(bitmap(), 0, 0, 4100, 1100, 1, &white, nullptr), ZT_OK);
  for (int y : {0, 500, 1023, 1024, 1025, 1099}) {
    EXPECT_EQ(grey(0, y), 255) << y;
    EXPECT_EQ(grey(4099, y), 255) << y;
    if (y != 0 && y != 1099) {
      EXPECT_NE(grey(1, y), 255) << y;
    }
  }
  for (int x : {2000, 4095, 4096, 4097}) EXPECT_EQ(grey(x, 1099), 255) << x;
  ASSERT_EQ(img::DrawLine(bitmap(), 0, 0, 4099, 1099, 1, &white), ZT_OK);
  for (int y : {1022, 1023, 1024, 1025}) {
    const int centre = static_cast<int>(y * 4099.0 / 1099.0);
    int ink = 0;
    for (int x = centre - 4; x <= centre + 4; ++x) ink += grey(x, y) == 255;
    EXPECT_GT(ink, 0) << y;
  }

  Reset(img::kTypeGrey, 40000, 3);
  ASSERT_EQ(img::DrawLine(bitmap(), 0, 1, 39999, 1, 1, &white), ZT_OK);
  for (int x : {0, 4095, 4096, 32767, 32768, 39999}) EXPECT_EQ(grey(x, 1), 255) << x;
  EXPECT_NE(grey(39999, 2), 255);
}

// An allocation failure while drawing reports -120 and leaks nothing.
TEST_F(Shapes, AllocationFailure) {
  orvex::FailAllocationAfter(1);
  EXPECT_EQ(img::DrawCircle(bitmap(), 10, 10, 5, 1, &kRed, &kBlue), ZT_ERR_ALLOC);
  orvex::FailAllocationAfter(0);
  EXPECT_EQ(ChangedPixels(), 0);
}

// ---- Text ---------------------------------------------------------------------------------

class Text : public Canvas {
 protected:
  void SetUp() override {
    Canvas::SetUp();
    ASSERT_EQ(img::LibraryInit(), ZT_OK);
    img::InitTextStyle(&style_);
    style_.size = 20;
    Reset(img::kTypeRgba, 160, 48);
  }
  // Draws and returns the number of inked pixels.
  int Draw(const char* text, int x = 4, int y = 8) {
    EXPECT_EQ(img::DrawTextAt(bitmap(), x, y, text, &style_, &kRed), ZT_OK) << text;
    return ChangedPixels();
  }
  // Inked pixels in row y.
  int InkInRow(int y) {
    int n = 0;
    for (int x = 0; x < bitmap()->width; ++x) n += !SameColor(At(x, y), kBackground);
    return n;
  }
  // Lowest and highest inked rows, and leftmost and rightmost inked columns.
  void InkBox(int* bottom, int* top, int* left, int* right) {
    *bottom = *left = 1 << 30;
    *top = *right = -1;
    for (int y = 0; y < bitmap()->height; ++y) {
      for (int x = 0; x < bitmap()->width; ++x) {
        if (SameColor(At(x, y), kBackground)) continue;
        if (y < *bottom) *bottom = y;
        if (y > *top) *top = y;
        if (x < *left) *left = x;
        if (x > *right) *right = x;
      }
    }
  }
  img::TextStyle style_;
};

// "Arial" (whatever fontconfig gives for it) inks pixels above and right of (x, y).
TEST_F(Text, ArialInksPixelsAboveAndRightOfTheCorner) {
  style_.fontName = "Arial";
  ASSERT_GT(Draw("Orvex"), 40);
  int bottom, top, left, right;
  InkBox(&bottom, &top, &left, &right);
  EXPECT_GE(bottom, 8);
  EXPECT_GE(left, 4);
  EXPECT_LE(top, 8 + 22);
  EXPECT_GT(right, left + 30);
}

// With row 0 at the bottom, a "T" has its bar in its highest inked rows: the text is upright.
TEST_F(Text, GlyphsAreUpright) {
  Draw("T");
  int bottom, top, left, right;
  InkBox(&bottom, &top, &left, &right);
  ASSERT_GT(top, bottom + 5);
  EXPECT_GT(InkInRow(top), 3 * InkInRow(bottom));
}

// Rotated by 90 degrees the run climbs upward from the corner instead of going right.
TEST_F(Text, OrientationTurnsCounterClockwise) {
  Reset(img::kTypeRgba, 60, 120);
  style_.orientation = 90;
  Draw("Orvex", 40, 4);
  int bottom, top, left, right;
  InkBox(&bottom, &top, &left, &right);
  EXPECT_GT(top - bottom, 2 * (right - left));
  EXPECT_GE(bottom, 3);
  EXPECT_LE(right, 41);  // turned left about the corner
}

// Each style changes the ink; antialiasing decides whether in-between colours appear.
TEST_F(Text, StylesChangeTheInk) {
  const int plain = Draw("Styles");
  struct Case { const char* what; int img::TextStyle::*field; };
  const Case cases[] = {{"bold", &img::TextStyle::bold},
                        {"underline", &img::TextStyle::underline},
                        {"strikeOut", &img::TextStyle::strikeOut}};
  for (const Case& c : cases) {
    Reset(img::kTypeRgba, 160, 48);
    img::InitTextStyle(&style_);
    style_.size = 20;
    style_.*c.field = 1;
    EXPECT_GT(Draw("Styles"), plain + 10) << c.what;
  }
  Reset(img::kTypeRgba, 160, 48);
  img::InitTextStyle(&style_);
  style_.size = 20;
  style_.underline = 1;
  Draw("Hollow");  // no descenders: the bar is the lowest ink
  int bottom, top, left, right;
  InkBox(&bottom, &top, &left, &right);
  EXPECT_GT(InkInRow(bottom), 50);  // the underline is the lowest ink and spans the run

  Reset(img::kTypeRgba, 160, 48);
  img::InitTextStyle(&style_);
  style_.size = 20;
  style_.italic = 1;
  EXPECT_GT(Draw("Styles"), 0);

  for (int antialias : {0, 1}) {
    Reset(img::kTypeRgba, 160, 48);
    img::InitTextStyle(&style_);
    style_.size = 20;
    style_.antialias = antialias;
    Draw("Styles");
    int partial = 0;
    for (int y = 0; y < 48; ++y) {
      for (int x = 0; x < 160; ++x) {
        partial += !SameColor(At(x, y), kBackground) && !SameColor(At(x, y), kRed);
      }
    }
    if (antialias) {
      EXPECT_GT(partial, 0);
    } else {
      EXPECT_EQ(partial, 0);
    }
  }
}

// Text that is not UTF-8 is read as Latin-1; empty text, text off the bitmap and unknown font
// families draw without failing; bad sizes and missing arguments are refused.
TEST_F(Text, UnusualInput) {
  EXPECT_GT(Draw("caf\xe9 \xff\x80"), 0);
  Reset(img::kTypeRgba, 160, 48);
  EXPECT_EQ(Draw(""), 0);
  EXPECT_EQ(Draw("far away", 500, 500), 0);
  EXPECT_EQ(Draw("below", 10, -200), 0);
  style_.fontName = "No Such Family Anywhere";
  EXPECT_GT(Draw("fallback"), 0);
  img::TextStyle bad = style_;
  for (int size : {0, -4, img::kMaxFontSize + 1}) {
    bad.size = size;
    EXPECT_EQ(img::DrawTextAt(bitmap(), 0, 0, "x", &bad, &kRed), ZT_ERR_INVALID_ARG) << size;
  }
  EXPECT_EQ(img::DrawTextAt(bitmap(), 0, 0, nullptr, &style_, &kRed), ZT_ERR_INVALID_ARG);
  EXPECT_EQ(img::DrawTextAt(bitmap(), 0, 0, "x", &style_, nullptr), ZT_ERR_INVALID_ARG);
  EXPECT_EQ(img::DrawTextAt(nullptr, 0, 0, "x", &style_, &kRed), ZT_ERR_INVALID_ARG);
  Reset(img::kTypeGrey, 64, 32);
  EXPECT_EQ(img::DrawTextAt(bitmap(), 2, 2, "grey", nullptr, &kRed), ZT_OK);  // null: defaults
  EXPECT_GT(ChangedPixels(), 0);
}

}  // namespace
