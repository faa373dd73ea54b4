// The system fonts on the library's own glyph sheet: CreateSystemFont finds the sheet drawn at
// build time, appends one font per call, refuses missing sheets, and a caption written with
// it in a 2D projection matches the reference image tests/data/font_caption.png.
//
// To regenerate the reference after an intended change of the sheet or of text drawing, run
// this test with ORVEX_REGENERATE_REFERENCES=1 in the environment (see docs/testing.md).
#include "support/environment.h"
#include "support/gl_fixture.h"
#include "support/reference_image.h"
#include "overlay/test_font_support.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

namespace {

constexpr int kWidth = 128;                     // the reference's size
constexpr int kHeight = 32;
constexpr int kGlyph = 16;                      // glyph quads of 16 x 16 over 32-pixel cells
constexpr int kSpacing = -6;                    // proportional glyphs sit close in fixed cells
constexpr int kRgb = 3;
constexpr int kLit = 128;                       // a channel value that counts as text
constexpr int kChannelTolerance = 16;           // per channel, out of 255
constexpr int kMaxDifferingPixels = kWidth * kHeight / 100;
constexpr const char* kCaption = "Orvex \xE9t\xE9";  // Latin-1: one byte per glyph
constexpr const char* kReference = ORVEX_SOURCE_DIR "/tests/data/font_caption.png";
constexpr const char* kActual = "font_caption.actual.png";
constexpr const char* kSheetVariable = "ORVEX_FONT_SHEET";

class SystemFontTest : public orvex::test::GLTest {
 protected:
  SystemFontTest() : GLTest(kWidth, kHeight) {}

  // Writes the caption in white on black, in a pixel-exact 2D projection with blending on,
  // and reads the window back as RGB rows.
  std::vector<uint8_t> DrawCaption(ztFont2DD* font) {
    font_test::SetPixelProjection(kWidth, kHeight);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    ztWriteFont2D(kCaption, 4, 8, nullptr, 0, font);
    return orvex::test::ReadFrameRgb(kWidth, kHeight);
  }
};

TEST_F(SystemFontTest, TheShippedSheetMakesOneFontPerCall) {
  CZentraOgl& context = gl_.context();
  EXPECT_EQ(context.CreateSystemFont(nullptr, kGlyph, kGlyph, kSpacing), 0);
  EXPECT_EQ(context.CreateSystemFont("", 8, 8, 0), 1);
  ztFont2DD* first = context.GetSystemFont(0);
  ztFont2DD* second = context.GetSystemFont(1);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(first->glyphWidth, kGlyph);
  EXPECT_EQ(second->glyphWidth, 8);
  EXPECT_EQ(first->slot, -1) << "system fonts stay outside the database";
  ASSERT_NE(first->texture, nullptr);
  ASSERT_NE(first->texture->image, nullptr);
  EXPECT_EQ(first->texture->image->width, first->texture->image->height) << "16 x 16 square cells";
  EXPECT_EQ(context.GetSystemFont(2), nullptr);
}

TEST_F(SystemFontTest, AMissingSheetIsRefused) {
  CZentraOgl& context = gl_.context();
  EXPECT_EQ(context.CreateSystemFont("/nonexistent/sheet.png", 8, 8, 0), ZT_ERR_ALLOC);
  {
    const orvex::test::ScopedEnvironment missing(kSheetVariable, "/nonexistent/sheet.png");
    ASSERT_TRUE(missing.done());
    EXPECT_EQ(context.CreateSystemFont(nullptr, 8, 8, 0), ZT_ERR_ALLOC);
  }
  EXPECT_EQ(context.GetSystemFont(0), nullptr) << "failed calls add no font";
  EXPECT_EQ(context.CreateSystemFont(nullptr, 8, 8, 0), 0);
}

TEST_F(SystemFontTest, ACaptionShowsTheGlyphsInTheirPlaces) {
  ASSERT_EQ(gl_.context().CreateSystemFont(nullptr, kGlyph, kGlyph, kSpacing), 0);
  const std::vector<uint8_t> rgb = DrawCaption(gl_.context().GetSystemFont(0));
  const int textRight = 4 + static_cast<int>(std::strlen(kCaption)) * (kGlyph + kSpacing) + kGlyph;
  int inside = 0;
  int outside = 0;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      if (rgb[(static_cast<size_t>(y) * kWidth + x) * kRgb] < kLit) continue;
      if (x >= 4 && x < textRight && y >= 8 && y < 8 + kGlyph) {
        ++inside;
      } else {
        ++outside;
      }
    }
  }
  EXPECT_GT(inside, kGlyph * 4) << "lit text pixels";
  EXPECT_EQ(outside, 0) << "lit pixels outside the glyph quads";
}

TEST_F(SystemFontTest, ACaptionMatchesTheReferenceImage) {
  ASSERT_EQ(gl_.context().CreateSystemFont(nullptr, kGlyph, kGlyph, kSpacing), 0);
  const std::vector<uint8_t> rgb = DrawCaption(gl_.context().GetSystemFont(0));
  if (orvex::test::RegeneratingReferences()) {
    ASSERT_TRUE(orvex::test::SaveRgb(kReference, kWidth, kHeight, rgb)) << "could not write " << kReference;
    GTEST_SKIP() << "wrote the reference " << kReference;
  }
  const std::vector<uint8_t> reference = orvex::test::LoadRgb(kReference, kWidth, kHeight);
  ASSERT_FALSE(reference.empty()) << "cannot read a " << kWidth << "x" << kHeight << " reference " << kReference
                                  << "; run with ORVEX_REGENERATE_REFERENCES=1 to write it";
  const int differing = orvex::test::CountDifferingPixels(rgb, reference, kChannelTolerance, nullptr);
  if (differing > kMaxDifferingPixels) orvex::test::SaveRgb(kActual, kWidth, kHeight, rgb);
  EXPECT_LE(differing, kMaxDifferingPixels)
      << differing << " pixels differ; the caption was written to " << std::filesystem::absolute(kActual).string();
}

}  // namespace
