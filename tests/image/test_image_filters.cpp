// Image filters: the grey formulas of the colour and alpha filters on one known pixel, the
// format and size checks, the pixel-by-pixel alpha variant and the flare gradient.
#include <cmath>
#include <limits>

#include "test_image_support.h"

namespace {

using namespace image_test;

// A 3 x 2 image of one format whose every pixel has one colour.
ztImageD* Uniform(int format, Rgba color, int width = 3, int height = 2) {
  // Format 60 holds no alpha, so color.a has no effect there and such a pixel reads back with
  // alpha 255. Format 70 keeps all four bytes.
  const uint8_t bytes[4] = {color.r, color.g, color.b, color.a};
  // The flag keeps the image out of any engine's database, so the test that asked for it owns the
  // record and has to pass it to ztDelete.
  return ztCreateFilledImage(width, height, format, bytes, ZT_IMAGE_NOT_IN_DATABASE);
}

// Default parameters with another formula.
ztRGBToGrayScaleParamsD Params(int method) {
  ztRGBToGrayScaleParamsD params;
  // The init call has to come before the method is set, since it fills in the defaults, the
  // weights among them, that the formulas read along with the method.
  ztInitRGBToGrayScaleParams(&params);
  params.method = method;
  return params;
}

// ---- Colour filter ------------------------------------------------------------------------

struct GreyCase {
  const char* name;
  int method;
  Rgba pixel;
  // With -1 the call still returns ZT_OK, but the destination must keep the colour it was created
  // with.
  int grey;  // -1: the formula changes nothing here
};

// The leak-checking base runs around each case, so both images have to be deleted before the test
// body ends.
class ColourFilter : public LeakCheckedTest, public ::testing::WithParamInterface<GreyCase> {};

// The grey value goes into red, green and blue of every destination pixel.
TEST_P(ColourFilter, WritesTheGreyValue) {
  const GreyCase c = GetParam();
  ztImageD* source = Uniform(60, c.pixel);
  // The start colour 1, 2, 3 differs from every grey in the case list, so a pixel the filter
  // skipped cannot pass for a written one.
  ztImageD* destination = Uniform(60, Rgba{1, 2, 3, 255});
  const ztRGBToGrayScaleParamsD params = Params(c.method);
  EXPECT_EQ(ztRgbToGrayXt(source, destination, &params), ZT_OK);
  // The casts are needed because braces refuse to narrow an int to a byte. Alpha is 255 on both
  // sides, since format 60 has none to store.
  const Rgba expected = c.grey < 0 ? Rgba{1, 2, 3, 255}
                                   : Rgba{uint8_t(c.grey), uint8_t(c.grey), uint8_t(c.grey), 255};
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 3; ++x) EXPECT_EQ(PixelAt(destination, x, y), expected);
  }
  // The last pixel of the source stands for the whole: the filter may read the source but not
  // write to it.
  EXPECT_EQ(PixelAt(source, 2, 1), (Rgba{c.pixel.r, c.pixel.g, c.pixel.b, 255}));
  // Creation leaves the counter at 1 and the filter does not raise it, so a caller who wants the
  // change noticed has to call ztNotifyImageChanged.
  EXPECT_EQ(destination->changeCounter, 1);
  ztDelete(ZT_TYPE_IMAGE, source);
  ztDelete(ZT_TYPE_IMAGE, destination);
}

// For pure red the average is 255 / 3 = 85 and method 4 gives its inverse, 255 - 85 = 170. Method
// 3 takes the largest channel, so (10, 200, 30) gives 200. Methods 5 and 6 do nothing in this
// filter: 5 works in the alpha filter and 6 in the pixel-by-pixel variant.
INSTANTIATE_TEST_SUITE_P(Formulas, ColourFilter,
                         ::testing::Values(GreyCase{"luminance_red", 0, {255, 0, 0, 255}, 25},
                                           GreyCase{"average_red", 1, {255, 0, 0, 255}, 85},
                                           GreyCase{"weighted", 2, {100, 200, 50, 255}, 155},
                                           GreyCase{"brightest_red", 3, {255, 0, 0, 255}, 255},
                                           GreyCase{"brightest_green", 3, {10, 200, 30, 255}, 200},
                                           GreyCase{"inverted_red", 4, {255, 0, 0, 255}, 170},
                                           GreyCase{"threshold_not_here", 5, {255, 0, 0, 255}, -1},
                                           GreyCase{"capped_not_here", 6, {255, 0, 0, 255}, -1},
                                           GreyCase{"negative_method", -1, {255, 0, 0, 255}, -1}),
                         [](const auto& info) { return std::string(info.param.name); });

// Null parameters mean the average; one image may be both source and destination.
TEST(ColourFilterDefaults, AverageInPlace) {
  // A plain TEST has no leak-checking fixture, so the live allocation count is compared by hand,
  // before the first image and after the last delete.
  const long live = orvex::LiveAllocationCount();
  ztImageD* image = Uniform(60, Rgba{30, 60, 90, 255});
  // Each pixel is read completely before it is overwritten: (30 + 60 + 90) / 3 = 60 in all three
  // channels. Had red been stored first and then read again, the sum would be off.
  EXPECT_EQ(ztRgbToGray(image, image), ZT_OK);
  EXPECT_EQ(PixelAt(image, 0, 0), (Rgba{60, 60, 60, 255}));
  ztDelete(ZT_TYPE_IMAGE, image);
  EXPECT_EQ(orvex::LiveAllocationCount(), live);
}

// ---- Alpha filter -------------------------------------------------------------------------

struct AlphaCase {
  const char* name;
  ztRGBToGrayScaleParamsD params;
  Rgba pixel;
  // As in GreyCase, -1 stands for a call that succeeds and writes nothing, so the destination
  // keeps its alpha of 44.
  int alpha;  // -1: unchanged
};

// Parameters of an alpha case: a formula and optional changes to the defaults.
ztRGBToGrayScaleParamsD AlphaParams(int method, float weightScale = 1.0f, int threshold = 255,
                                    int divisor = 3, float weights = 1.0f) {
  ztRGBToGrayScaleParamsD params = Params(method);
  // The weighted sum is divided by this scale: 155 with scale 2 gives 77, the fraction dropped,
  // and an infinite scale gives 0. With scale -1 the result -155 is stored as its low byte, 256 -
  // 155 = 101.
  params.weightScale = weightScale;
  // A channel has to be above the threshold, not equal to it. With 255 even a white pixel fails
  // the test and gets alpha 0.
  params.threshold = threshold;
  // Only method 5 cases change the divisor. A divisor of 0 has to give alpha 0 instead of a
  // division by zero.
  params.divisor = divisor;
  // The three weights are multiplied by one factor, so their ratio stays as the defaults have it.
  // A factor of 0 makes the weighted sum, and so the alpha, 0.
  params.redWeight *= weights;
  params.greenWeight *= weights;
  params.blueWeight *= weights;
  return params;
}

class AlphaFilter : public LeakCheckedTest, public ::testing::WithParamInterface<AlphaCase> {};

// The grey value goes into the destination's alpha; its colours stay.
TEST_P(AlphaFilter, WritesTheAlpha) {
  const AlphaCase& c = GetParam();
  ztImageD* source = Uniform(70, c.pixel);
  ztImageD* destination = Uniform(70, Rgba{1, 2, 3, 44});
  EXPECT_EQ(ztRgbToGrayInAlphaXt(source, destination, &c.params), ZT_OK);
  // Both branches are cast to a byte because a conditional of type int would be a narrowing
  // conversion inside the braces.
  const Rgba expected{1, 2, 3, c.alpha < 0 ? uint8_t(44) : uint8_t(c.alpha)};
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 3; ++x) EXPECT_EQ(PixelAt(destination, x, y), expected);
  }
  // The source alpha of 9 plays no part in the expected values and has to survive along with the
  // colours.
  EXPECT_EQ(PixelAt(source, 0, 0), c.pixel);
  ztDelete(ZT_TYPE_IMAGE, source);
  ztDelete(ZT_TYPE_IMAGE, destination);
}

// Method 5 gives (765 - (r + g + b)) / divisor once a tested channel passes the threshold: (50,
// 200, 10) sums to 260, and 505 / 3 gives 168. With divisor 1 the pixel (0, 10, 0) gives 755,
// which is stored as 755 % 256 = 243. Blue does not count for the threshold, as 250 against 100
// still gives 0.
INSTANTIATE_TEST_SUITE_P(
    Formulas, AlphaFilter,
    ::testing::Values(
        AlphaCase{"luminance", AlphaParams(0), {255, 0, 0, 9}, 25},
        AlphaCase{"average", AlphaParams(1), {255, 0, 0, 9}, 85},
        AlphaCase{"weighted", AlphaParams(2), {100, 200, 50, 9}, 155},
        AlphaCase{"weighted_scaled", AlphaParams(2, 2.0f), {100, 200, 50, 9}, 77},
        AlphaCase{
            "weighted_zero_weights", AlphaParams(2, 1.0f, 255, 3, 0.0f), {100, 200, 50, 9}, 0},
        AlphaCase{"weighted_infinite_scale",
                  AlphaParams(2, std::numeric_limits<float>::infinity()),
                  {100, 200, 50, 9},
                  0},
        AlphaCase{"weighted_negative", AlphaParams(2, -1.0f), {100, 200, 50, 9}, 256 - 155},
        AlphaCase{"brightest", AlphaParams(3), {255, 0, 0, 9}, 255},
        AlphaCase{"inverted", AlphaParams(4), {255, 0, 0, 9}, 170},
        AlphaCase{"threshold_default_clears", AlphaParams(5), {255, 255, 255, 9}, 0},
        AlphaCase{"threshold_green_above", AlphaParams(5, 1.0f, 100), {50, 200, 10, 9}, 168},
        AlphaCase{"threshold_both_below", AlphaParams(5, 1.0f, 100), {50, 60, 250, 9}, 0},
        AlphaCase{"threshold_divisor_one", AlphaParams(5, 1.0f, 0, 1), {0, 10, 0, 9}, 755 % 256},
        AlphaCase{"threshold_divisor_zero", AlphaParams(5, 1.0f, 0, 0), {0, 10, 0, 9}, 0},
        AlphaCase{"capped_not_here", AlphaParams(6), {255, 255, 255, 9}, -1},
        AlphaCase{"negative_method", AlphaParams(-3), {255, 255, 255, 9}, -1}),
    [](const auto& info) { return std::string(info.param.name); });

using AlphaFilterChecks = LeakCheckedTest;

// The short forms use the defaults; one image may be both source and destination.
TEST_F(AlphaFilterChecks, ShortFormsAndInPlace) {
  ztImageD* image = Uniform(70, Rgba{255, 0, 0, 9});
  EXPECT_EQ(ztRgbToGrayInAlpha(image, image), ZT_OK);
  EXPECT_EQ(PixelAt(image, 1, 1), (Rgba{255, 0, 0, 85}));
  // Each call overwrites the alpha of the one before, but the colours stay red, so every formula
  // starts from the same input: 255 - 85 = 170 here.
  EXPECT_EQ(ztRgbToGrayInAlpha2(image, image, 4), ZT_OK);
  EXPECT_EQ(PixelAt(image, 1, 1), (Rgba{255, 0, 0, 170}));
  // Red is 255 and the default threshold is not exceeded, so the alpha is cleared.
  EXPECT_EQ(ztRgbToGrayInAlpha2(image, image, 5), ZT_OK);
  EXPECT_EQ(PixelAt(image, 1, 1), (Rgba{255, 0, 0, 0}));
  // Null parameters select the average again, the same 85 that the short form without a method
  // gives.
  EXPECT_EQ(ztRgbToGrayInAlphaXt(image, image, nullptr), ZT_OK);
  EXPECT_EQ(PixelAt(image, 1, 1), (Rgba{255, 0, 0, 85}));
  ztDelete(ZT_TYPE_IMAGE, image);
}

// Wrong formats, a smaller destination and null images are refused before any write.
TEST_F(AlphaFilterChecks, FormatAndSizeChecks) {
  ztImageD* rgb = Uniform(60, Rgba{255, 0, 0, 255});
  ztImageD* rgba = Uniform(70, Rgba{255, 0, 0, 9});
  // Against the 3 x 2 source this one is too narrow, while the next one has the same width and
  // more rows and is accepted.
  ztImageD* small = Uniform(70, Rgba{1, 2, 3, 4}, 2, 2);
  ztImageD* large = Uniform(70, Rgba{1, 2, 3, 4}, 3, 4);
  ztImageD* smallRgb = Uniform(60, Rgba{1, 2, 3, 255}, 2, 2);
  EXPECT_EQ(ztRgbToGrayInAlpha(rgb, rgba), ZT_ERR_INVALID_ARG);
  EXPECT_EQ(ztRgbToGrayInAlpha(rgba, rgb), ZT_ERR_INVALID_ARG);
  EXPECT_EQ(ztRgbToGray(rgba, rgba), ZT_ERR_INVALID_ARG);
  EXPECT_EQ(ztRgbToGrayInAlpha(nullptr, rgba), ZT_ERR_INVALID_ARG);
  EXPECT_EQ(ztRgbToGrayInAlpha(rgba, nullptr), ZT_ERR_INVALID_ARG);

  // The bytes are kept to show that the size check comes before the loop: a late refusal would
  // leave some alphas already changed.
  const std::vector<uint8_t> before = PixelBytes(small);
  EXPECT_EQ(ztRgbToGrayInAlpha(rgba, small), ZT_ERR_INVALID_ARG);
  EXPECT_EQ(PixelBytes(small), before);
  EXPECT_EQ(ztRgbToGray(rgb, smallRgb), ZT_ERR_INVALID_ARG);
  EXPECT_EQ(ztRgbToGrayInAlpha(rgba, large), ZT_OK);
  EXPECT_EQ(PixelAt(large, 0, 0).a, 85);

  // A record changed by hand to claim more pixels than its bitmap has is refused.
  rgba->width = 300;
  // Source and destination are the same record, so comparing the two sizes finds nothing wrong.
  // Only a check against the bitmap's real size can refuse this.
  EXPECT_EQ(ztRgbToGrayInAlpha(rgba, rgba), ZT_ERR_INVALID_ARG);
  // The true width is put back before the record is deleted.
  rgba->width = 3;
  for (ztImageD* image : {rgb, rgba, small, large, smallRgb}) ztDelete(ZT_TYPE_IMAGE, image);
}

// ---- Pixel-by-pixel alpha variant -----------------------------------------------------------

struct Alpha3Case {
  int method;
  Rgba pixel;
  int alpha;  // -1: unchanged
};

class AlphaFilterByPixel : public LeakCheckedTest,
                           public ::testing::WithParamInterface<Alpha3Case> {};

// Any source format; the destination's colours become the source's, its alpha the grey.
TEST_P(AlphaFilterByPixel, WritesThroughThePixelOperations) {
  const Alpha3Case c = GetParam();
  ztImageD* source = Uniform(60, c.pixel);
  ztImageD* destination = Uniform(70, Rgba{1, 2, 3, 44});
  // Methods 2, 5 and 7 return ZT_OK as well, yet leave the whole destination pixel alone, colours
  // included.
  EXPECT_EQ(ztRgbToGrayInAlpha3(source, destination, c.method), ZT_OK);
  const Rgba expected =
      c.alpha < 0 ? Rgba{1, 2, 3, 44} : Rgba{c.pixel.r, c.pixel.g, c.pixel.b, uint8_t(c.alpha)};
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 3; ++x) EXPECT_EQ(PixelAt(destination, x, y), expected);
  }
  ztDelete(ZT_TYPE_IMAGE, source);
  ztDelete(ZT_TYPE_IMAGE, destination);
}

// Method 6 is the average capped at 200: white averages 255 and gives 200, while (30, 60, 90)
// averages 60 and passes unchanged.
INSTANTIATE_TEST_SUITE_P(
    Formulas, AlphaFilterByPixel,
    ::testing::Values(Alpha3Case{0, {255, 0, 0, 255}, 25}, Alpha3Case{1, {255, 0, 0, 255}, 85},
                      Alpha3Case{2, {255, 0, 0, 255}, -1}, Alpha3Case{3, {255, 0, 0, 255}, 255},
                      Alpha3Case{4, {255, 0, 0, 255}, 170}, Alpha3Case{5, {255, 0, 0, 255}, -1},
                      Alpha3Case{6, {255, 255, 255, 255}, 200},
                      Alpha3Case{6, {30, 60, 90, 255}, 60}, Alpha3Case{7, {255, 0, 0, 255}, -1}),
    [](const auto& info) {
      // Test names must be unique within the suite and method 6 occurs twice, so the case index is
      // added: 6_6 and 6_7.
      return std::to_string(info.param.method) + "_" + std::to_string(info.index);
    });

// A destination smaller than the source takes only the pixels it has.
TEST_F(AlphaFilterChecks, ByPixelIntoASmallerImage) {
  ztImageD* source = Uniform(70, Rgba{255, 255, 255, 255}, 6, 5);
  ztImageD* destination = Uniform(70, Rgba{1, 2, 3, 4}, 2, 2);
  // Unlike ztRgbToGrayInAlpha, which refuses a smaller destination, this variant works pixel by
  // pixel and simply leaves out what does not fit.
  EXPECT_EQ(ztRgbToGrayInAlpha3(source, destination, 1), ZT_OK);
  EXPECT_EQ(PixelAt(destination, 1, 1), (Rgba{255, 255, 255, 255}));
  ztDelete(ZT_TYPE_IMAGE, source);
  ztDelete(ZT_TYPE_IMAGE, destination);
}

// ---- Flare --------------------------------------------------------------------------------

struct FlareCase {
  const char* name;
  float exponent;
  int x, y;
  int grey;
};

class Flare : public LeakCheckedTest, public ::testing::WithParamInterface<FlareCase> {};

// White at the centre, black at the corners, shaped by the exponent; always opaque.
TEST_P(Flare, GreyLevel) {
  const FlareCase c = GetParam();
  ztImageD* image = ztCreateImage(64, 64, 70, 0);
  // The result depends on the distance from the centre divided by the distance of the corner,
  // raised to the exponent and taken from 1.
  ztCreateFlareImage(image, c.exponent);
  const uint8_t g = static_cast<uint8_t>(c.grey);
  EXPECT_EQ(PixelAt(image, c.x, c.y), (Rgba{g, g, g, 255}));
  EXPECT_EQ(image->changeCounter, 1);
  ztDelete(ZT_TYPE_IMAGE, image);
}

// The edge pixel (32, 0) is 32 from the centre and the corner about 45.25, a ratio of 0.707.
// Exponent 1 gives 0.293 x 255, rounded to 75, and exponent 2 gives 0.5 x 255, rounded to 128. At
// the centre the ratio is 0: to the power 0 it is 1, which gives black, and a negative power is
// infinite, which has to end at 0 too.
INSTANTIATE_TEST_SUITE_P(Cases, Flare,
                         ::testing::Values(FlareCase{"centre", 1.0f, 32, 32, 255},
                                           FlareCase{"corner", 1.0f, 0, 0, 0},
                                           FlareCase{"edge_linear", 1.0f, 32, 0, 75},
                                           FlareCase{"edge_squared", 2.0f, 32, 0, 128},
                                           FlareCase{"centre_exponent_zero", 0.0f, 32, 32, 0},
                                           FlareCase{"centre_negative_exponent", -1.0f, 32, 32, 0},
                                           FlareCase{"edge_nan_exponent", std::nanf(""), 32, 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// A one-pixel image is all centre; other formats go through the pixel operations too.
TEST_F(AlphaFilterChecks, FlareOnTinyAndRgbImages) {
  ztImageD* tiny = ztCreateImage(1, 1, 70, 0);
  // Here the centre is also the corner, so the largest distance is 0 and must not be used as a
  // divisor.
  ztCreateFlareImage(tiny, 1.0f);
  EXPECT_EQ(PixelAt(tiny, 0, 0), (Rgba{255, 255, 255, 255}));
  ztImageD* rgb = ztCreateImage(5, 3, 60, 0);
  ztCreateFlareImage(rgb, 1.0f);
  // The centre is found by whole division: 5 / 2 = 2 and 3 / 2 = 1.
  EXPECT_EQ(PixelAt(rgb, 2, 1), (Rgba{255, 255, 255, 255}));
  ztDelete(ZT_TYPE_IMAGE, tiny);
  ztDelete(ZT_TYPE_IMAGE, rgb);
}

}  // namespace
