// Image records: creation in every form, loading pixels (formats, load flags and the size
// rule with the card's limits), the engine database, and damaged or missing input that must
// fail with the creation's error code and leave nothing behind.
#include <algorithm>
#include <climits>
#include <cstring>

#include "io/io.h"
#include "test_image_support.h"

namespace {

using namespace image_test;

// ---- Blank and filled images ----------------------------------------------------------------

struct BlankCase {
  int format;
  int bytesPerPixel;
  // When set, the record must also expose 768 palette bytes, which is 256 entries of 3 bytes, in
  // format 60. Otherwise the pointer, byte count and palette format must all be empty.
  bool palette;
};

// No engine is set up by this fixture, so creation flags of 0 still leave the image outside a
// database and the test has to delete it. Under WithEngine the same flags give a slot.
class BlankImage : public LeakCheckedTest, public ::testing::WithParamInterface<BlankCase> {};

// A blank image of each allocatable format: its record describes a zeroed bitmap.
TEST_P(BlankImage, DescribesItsBitmap) {
  const BlankCase c = GetParam();
  ztImageD* image = ztCreateImage(5, 3, c.format, 0);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->format, c.format);
  EXPECT_EQ(image->bytesPerPixel, c.bytesPerPixel);
  EXPECT_EQ(image->width, 5);
  EXPECT_EQ(image->height, 3);
  // Creation itself counts as one change. Loading pixels into an existing record leaves the
  // counter alone, as LoadReplacesPixels checks.
  EXPECT_EQ(image->changeCounter, 1);
  EXPECT_EQ(image->slot, -1) << "no current engine: in no database";
  ASSERT_NE(image->pixels, nullptr);
  EXPECT_EQ(image->palette != nullptr, c.palette);
  EXPECT_EQ(image->paletteBytes, c.palette ? 768 : 0);
  EXPECT_EQ(image->paletteFormat, c.palette ? 60 : 0);
  // ASSERT leaves the test at the first non-zero byte, so a bitmap that was not cleared gives one
  // failure instead of up to 60 (5 x 3 x 4 bytes).
  for (uint8_t byte : PixelBytes(image)) ASSERT_EQ(byte, 0);
  ztDelete(ZT_TYPE_IMAGE, image);
}

// Format 8 is the one palette case. The format number doubles as the test name, so a format may
// appear only once in this list.
INSTANTIATE_TEST_SUITE_P(Formats, BlankImage,
                         ::testing::Values(BlankCase{5, 1, false}, BlankCase{7, 1, false},
                                           BlankCase{8, 1, true}, BlankCase{55, 3, false},
                                           BlankCase{60, 3, false}, BlankCase{65, 4, false},
                                           BlankCase{70, 4, false}),
                         [](const auto& info) { return std::to_string(info.param.format); });

struct RefusedBlank {
  const char* name;
  int width, height, format;
};

class RefusedBlankImage : public LeakCheckedTest,
                          public ::testing::WithParamInterface<RefusedBlank> {};

// Formats without a bitmap type and impossible sizes give -120 and no record.
TEST_P(RefusedBlankImage, GivesAllocationError) {
  const RefusedBlank c = GetParam();
  // The params form is needed here because it hands back an error code, while the short creation
  // calls show failure only through a null result.
  ztCreateImageParamsD params;
  ztInitCreateImageParams(&params);
  params.width = c.width;
  params.height = c.height;
  params.format = c.format;
  EXPECT_EQ(ztCreateImageXt(&params), nullptr);
  EXPECT_EQ(params.error, ZT_ERR_ALLOC);
}

// The last two cases fail for different reasons. 70000 x 1 at 3 bytes is only 210,000 bytes, so
// the side alone is refused. 60000 x 60000 keeps each side below 65536 but needs 14.4 billion
// bytes at 4 bytes per pixel, so the total is refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedBlankImage,
    ::testing::Values(RefusedBlank{"rgb332", 4, 4, 10}, RefusedBlank{"rgb565", 4, 4, 30},
                      RefusedBlank{"rgba4444", 4, 4, 40}, RefusedBlank{"rgba5551", 4, 4, 50},
                      RefusedBlank{"unknown", 4, 4, 99}, RefusedBlank{"zero_width", 0, 4, 70},
                      RefusedBlank{"negative_height", 4, -1, 70},
                      RefusedBlank{"side_too_long", 70000, 1, 60},
                      RefusedBlank{"too_many_bytes", 60000, 60000, 70}),
    [](const auto& info) { return std::string(info.param.name); });

using FilledImage = LeakCheckedTest;

// Every pixel has the colour; no colour means opaque black.
TEST_F(FilledImage, EveryPixelHasTheColour) {
  // The four components all differ, so swapped channels would show, and an alpha of 77 cannot be
  // mistaken for a default of 255.
  const uint8_t teal[4] = {10, 200, 180, 77};
  ztImageD* rgba = ztCreateFilledImage(4, 3, 70, teal, 0);
  ztImageD* rgb = ztCreateFilledImage(2, 2, 60, nullptr, 0);
  ASSERT_NE(rgba, nullptr);
  ASSERT_NE(rgb, nullptr);
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 4; ++x) EXPECT_EQ(PixelAt(rgba, x, y), (Rgba{10, 200, 180, 77}));
  }
  // Format 60 stores no alpha, so the 255 read here stands for an opaque pixel.
  EXPECT_EQ(PixelAt(rgb, 1, 1), (Rgba{0, 0, 0, 255}));
  EXPECT_EQ(rgb->pixels[0], 0);
  EXPECT_EQ(rgba->changeCounter, 1);
  ztDelete(ZT_TYPE_IMAGE, rgba);
  ztDelete(ZT_TYPE_IMAGE, rgb);
  // The size and colour are valid, so the null result can only come from format 40, which
  // RefusedBlankImage also lists as refused.
  EXPECT_EQ(ztCreateFilledImage(2, 2, 40, teal, 0), nullptr);
}

// ---- Creation from files, streams and scrambled content -----------------------------------

class CreateFromSource : public LeakCheckedTest {
 protected:
  // The base is set up first and torn down last, so the picture is created and deleted inside the
  // span that the leak check covers. A fatal failure here skips the test body, but TearDown still
  // runs.
  void SetUp() override {
    LeakCheckedTest::SetUp();
    picture_ = MakePicture(5, 4, 70);
    ASSERT_NE(picture_, nullptr);
    png_ = EncodePng(picture_);
    ASSERT_FALSE(png_.empty());
  }
  void TearDown() override {
    ztDelete(ZT_TYPE_IMAGE, picture_);
    LeakCheckedTest::TearDown();
  }

  // True when the image shows the picture (optionally mirrored top to bottom).
  void ExpectPicture(ztImageD* image, bool mirrored = false) {
    // A fatal assertion returns from this helper only, and the calling test goes on with its next
    // statement.
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(image->width, 5);
    ASSERT_EQ(image->height, 4);
    EXPECT_EQ(image->format, 70);
    // The loaded values describe the source content before any resize. They equal the image's own
    // size here because nothing is resized.
    EXPECT_EQ(image->loadedWidth, 5);
    EXPECT_EQ(image->loadedHeight, 4);
    EXPECT_EQ(image->loadedBytesPerPixel, 4);
    for (int y = 0; y < 4; ++y) {
      for (int x = 0; x < 5; ++x) {
        // The expected colour is that of picture row y, while the row read is 3 - y when mirrored,
        // so picture row 0 has to appear in image row 3.
        ASSERT_EQ(PixelAt(image, x, mirrored ? 3 - y : y), PictureColor(x, y)) << x << "," << y;
      }
    }
  }

  ScratchFolder folder_;
  ztImageD* picture_ = nullptr;
  // The encoded picture is shared by the tests. They damage or scramble copies, so it stays a
  // valid PNG, and it outlives the memory stream opened on it.
  std::vector<uint8_t> png_;
};

// A file's image keeps a copy of the file name.
TEST_F(CreateFromSource, File) {
  const std::string path = folder_.Write("picture.png", png_);
  ztImageD* image = ztCreateImageFromFile(path.c_str());
  ExpectPicture(image);
  ASSERT_NE(image->fileName, nullptr);
  EXPECT_STREQ(image->fileName, path.c_str());
  // This compares addresses, not text. With equal text confirmed above, different addresses show
  // that the record does not merely point at the caller's string.
  EXPECT_NE(image->fileName, path.c_str());
  ztDelete(ZT_TYPE_IMAGE, image);
  EXPECT_EQ(ztCreateImageFromFile(nullptr), nullptr);
}

// Memory and file streams; a stream wins over a file name, and mirror flips the rows.
TEST_F(CreateFromSource, Streams) {
  const std::string path = folder_.Write("picture.png", png_);
  ztStreamD* memory = ztStreamOpenMemory(static_cast<int>(ZT_STREAM_READ), png_.data(),
                                         static_cast<int64_t>(png_.size()));
  ztStreamD* file = ztStreamOpenFile(static_cast<int>(ZT_STREAM_READ), path.c_str());
  ASSERT_NE(memory, nullptr);
  ASSERT_NE(file, nullptr);

  ztCreateImageParamsD params;
  ztInitCreateImageParams(&params);
  params.stream = memory;
  // This path cannot be opened, so a successful creation proves that the stream was used and the
  // name ignored.
  params.fileName = "no/such/file.png";
  ztImageD* fromMemory = ztCreateImageXt(&params);
  ExpectPicture(fromMemory);
  // A stream source leaves the record without a file name, even though params carried one.
  EXPECT_EQ(fromMemory->fileName, nullptr);
  EXPECT_EQ(params.error, 0);

  // Initialising again clears the stream and file name of the first creation, so only the values
  // set below apply.
  ztInitCreateImageParams(&params);
  params.stream = file;
  params.mirror = 1;
  ztImageD* fromFile = ztCreateImageXt(&params);
  ExpectPicture(fromFile, true);

  ztDelete(ZT_TYPE_IMAGE, fromMemory);
  ztDelete(ZT_TYPE_IMAGE, fromFile);
  // The caller still owns both streams after creation and has to close them, even once the images
  // are gone.
  ztStreamClose(memory);
  ztStreamClose(file);
}

// Scrambled files and streams are descrambled first; read plainly they do not decode.
TEST_F(CreateFromSource, ScrambledContent) {
  std::vector<uint8_t> scrambled = png_;
  // Scrambling works in place and keeps the length, so it is applied to a copy and png_ stays
  // readable.
  orvex::ScrambleBuffer(scrambled.data(), static_cast<int64_t>(scrambled.size()));
  const std::string path = folder_.Write("scrambled.bin", scrambled);

  ztCreateImageParamsD params;
  ztInitCreateImageParams(&params);
  params.fileName = path.c_str();
  params.scrambled = 1;
  ztImageD* fromFile = ztCreateImageXt(&params);
  ExpectPicture(fromFile);
  ztDelete(ZT_TYPE_IMAGE, fromFile);

  ztStreamD* memory = ztStreamOpenMemory(static_cast<int>(ZT_STREAM_READ), scrambled.data(),
                                         static_cast<int64_t>(scrambled.size()));
  ASSERT_NE(memory, nullptr);
  ztInitCreateImageParams(&params);
  params.stream = memory;
  params.scrambled = 1;
  params.mirror = 1;
  ztImageD* fromStream = ztCreateImageXt(&params);
  ExpectPicture(fromStream, true);
  ztDelete(ZT_TYPE_IMAGE, fromStream);

  // Only this flag changes. The stream is still the source, so the failure carries the stream
  // code, while the file attempt below carries the file code.
  params.scrambled = 0;
  EXPECT_EQ(ztCreateImageXt(&params), nullptr);
  EXPECT_EQ(params.error, ZT_ERR_IMAGE_STREAM);
  ztStreamClose(memory);

  ztInitCreateImageParams(&params);
  params.fileName = path.c_str();
  EXPECT_EQ(ztCreateImageXt(&params), nullptr);
  EXPECT_EQ(params.error, ZT_ERR_IMAGE_FILE);
}

// Loading into an image that already has pixels replaces them (the old bitmap is freed).
TEST_F(CreateFromSource, LoadReplacesPixels) {
  const std::string path = folder_.Write("picture.png", png_);
  // Size and format both differ from the 5 x 4 picture in format 70, so a field left over from the
  // old bitmap would be noticed.
  ztImageD* image = ztCreateFilledImage(40, 30, 60, nullptr, ZT_IMAGE_NOT_IN_DATABASE);
  ASSERT_NE(image, nullptr);
  // Creation left the counter at 1. Clearing it makes a single unwanted notification visible after
  // the load.
  image->changeCounter = 0;
  ASSERT_EQ(ztLoadImageFile(path.c_str(), image), ZT_OK);
  ExpectPicture(image);
  EXPECT_EQ(image->changeCounter, 0) << "loading does not notify";
  ztDelete(ZT_TYPE_IMAGE, image);
  EXPECT_EQ(ztLoadImageFile(nullptr, picture_), ZT_ERR_INVALID_ARG);
  EXPECT_EQ(ztLoadImageFile(path.c_str(), nullptr), ZT_ERR_INVALID_ARG);
  EXPECT_EQ(ztLoadImage(nullptr, picture_), ZT_ERR_INVALID_ARG);
}

// ---- Formats of loaded files ----------------------------------------------------------------

struct LoadedFormatCase {
  const char* file;
  // The saved format is what the picture has in memory before writing. The loaded format is what
  // the loader picks from the file, so the two may differ.
  int savedFormat;
  int loadedFormat;
  int gotAlpha;
};

class LoadedFormat : public LeakCheckedTest,
                     public ::testing::WithParamInterface<LoadedFormatCase> {};

// 8-, 24- and 32-bit files and a JPEG load in the format their content has.
TEST_P(LoadedFormat, FollowsTheFile) {
  const LoadedFormatCase c = GetParam();
  ScratchFolder folder;
  ztImageD* saved = MakePicture(4, 4, c.savedFormat);
  ASSERT_NE(saved, nullptr);
  const std::string path = folder.File(c.file);
  ASSERT_EQ(ztSaveImageFile(path.c_str(), saved, nullptr), ZT_OK);
  ztImageD* loaded = ztCreateImageFromFile(path.c_str());
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->format, c.loadedFormat);
  EXPECT_EQ(ztImageGotAlpha(loaded), c.gotAlpha);
  ztDelete(ZT_TYPE_IMAGE, loaded);
  ztDelete(ZT_TYPE_IMAGE, saved);
}

// Two cases change format on the round trip: 65 comes back from the TGA as 70, and the palette
// image in format 8 comes back from the BMP as 60. Alpha is expected exactly where the loaded
// format is 70.
INSTANTIATE_TEST_SUITE_P(Files, LoadedFormat,
                         ::testing::Values(LoadedFormatCase{"grey.png", 7, 7, 0},
                                           LoadedFormatCase{"rgb.png", 60, 60, 0},
                                           LoadedFormatCase{"rgba.png", 70, 70, 1},
                                           LoadedFormatCase{"bgra.tga", 65, 70, 1},
                                           LoadedFormatCase{"rgb.jpg", 60, 60, 0},
                                           LoadedFormatCase{"palette.bmp", 8, 60, 0}),
                         [](const auto& info) {
                           std::string name = info.param.file;
                           // Test names may not contain a dot, so "grey.png" becomes "grey_png".
                           // Each file name in the list therefore needs a dot, or the index would
                           // be out of range.
                           name[name.find('.')] = '_';
                           return name;
                         });

// ---- The size rule --------------------------------------------------------------------------

struct SizeRuleCase {
  const char* name;
  // As the cases show, flag 1 rounds down, 2 to the nearest power of two, 4 up, and 8 switches off
  // the scaling to the maxima. When bits are combined, 2 is taken before 1, and 1 before 4. A
  // maximum of 0 means no limit.
  int width, height, flags, maxWidth, maxHeight;
  int expectedWidth, expectedHeight;
};

// The rule is tested as plain arithmetic with the limits passed in, so neither an engine nor a
// card is needed. Rounding treats each side on its own: 300 is 44 from 256 and 212 from 512, and
// 200 is 56 from 256 and 72 from 128, so nearest gives 256 x 256. For 96, both 64 and 128 are 32
// away, and the lower one wins.
class SizeRule : public ::testing::TestWithParam<SizeRuleCase> {};

// Rounding to powers of two and the scale-down within the maxima.
TEST_P(SizeRule, GivesTheTarget) {
  const SizeRuleCase c = GetParam();
  // No case expects -1, so an output that the rule fails to write is caught.
  int w = -1;
  int h = -1;
  orvex::SizeRuleForLimits(c.width, c.height, c.flags, c.maxWidth, c.maxHeight, &w, &h);
  EXPECT_EQ(w, c.expectedWidth);
  EXPECT_EQ(h, c.expectedHeight);
}

// Rounding comes first, then both sides shrink together: 1500 x 600 rounds up to 2048 x 1024 and
// is halved to 1024 x 512 to fit 1024. A side does not drop below 1, so 64 x 32 within a maximum
// of 1 gives 1 x 1 instead of a height of 0. Without maxima a side still stops at 65536: INT_MAX
// would round up to 2^31, which an int cannot hold, and shrinking by 32768 takes the height from 4
// to 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, SizeRule,
    ::testing::Values(
        SizeRuleCase{"nearest", 300, 200, 2, 4096, 4096, 256, 256},
        SizeRuleCase{"down", 300, 200, 1, 4096, 4096, 256, 128},
        SizeRuleCase{"up", 300, 200, 4, 4096, 4096, 512, 256},
        SizeRuleCase{"nearest_wins_over_down_and_up", 300, 200, 7, 4096, 4096, 256, 256},
        SizeRuleCase{"down_wins_over_up", 300, 200, 5, 4096, 4096, 256, 128},
        SizeRuleCase{"no_rounding_bit_is_nearest", 300, 200, 0x40000000, 4096, 4096, 256, 256},
        SizeRuleCase{"tie_takes_the_lower", 96, 48, 2, 4096, 4096, 64, 32},
        SizeRuleCase{"powers_of_two_stay", 64, 64, 4, 4096, 4096, 64, 64},
        SizeRuleCase{"one_pixel", 1, 1, 4, 4096, 4096, 1, 1},
        SizeRuleCase{"scaled_to_the_maximum", 1500, 600, 4, 1024, 1024, 1024, 512},
        SizeRuleCase{"tall_scaled_to_the_maximum", 600, 1500, 4, 1024, 1024, 512, 1024},
        SizeRuleCase{"no_clamp", 1500, 600, 4 | 8, 1024, 1024, 2048, 1024},
        SizeRuleCase{"within_the_maximum", 1000, 600, 1, 1024, 1024, 512, 512},
        SizeRuleCase{"narrow_height_maximum", 2048, 2048, 1, 4096, 1024, 1024, 1024},
        SizeRuleCase{"narrow_width_maximum", 2048, 2048, 1, 1024, 4096, 1024, 1024},
        SizeRuleCase{"maximum_not_a_power_of_two", 2048, 512, 1, 1500, 1500, 1024, 256},
        SizeRuleCase{"maximum_of_one", 64, 32, 1, 1, 1, 1, 1},
        SizeRuleCase{"no_maximum", 3000, 5, 4, 0, 0, 4096, 8},
        SizeRuleCase{"huge_side_within_the_largest_bitmap", INT_MAX, 3, 4, 0, 0, 65536, 1}),
    [](const auto& info) { return std::string(info.param.name); });

struct LoadSizeCase {
  const char* name;
  int width, height, loadFlags;
  int cardMaximum;  // 0: no controller at all
  // Tells whether the card accepts sides that are not powers of two. The cases with flag
  // 0x40000000 depend on it, because the size is kept only on such a card or with no controller.
  bool nonPowerOfTwo;
  int expectedWidth, expectedHeight;
};

class LoadSize : public WithEngine, public ::testing::WithParamInterface<LoadSizeCase> {};

// The load flags resize what is loaded, within the current card's limits.
TEST_P(LoadSize, FollowsTheLoadFlagsAndTheCard) {
  const LoadSizeCase c = GetParam();
  if (c.cardMaximum == 0) {
    // With no current controller there are no limits to read, which the two no_controller cases
    // rely on. The fixture's controller is put back at the end of the test.
    orvex::SetCurrentController(nullptr);
  } else {
    SetCard(c.cardMaximum, c.nonPowerOfTwo);
  }
  ScratchFolder folder;
  // A blank bitmap is enough because only the size matters. It stays out of the database, so the
  // test owns it and can delete it once the file is written.
  ztImageD* source = ztCreateImage(c.width, c.height, 60, ZT_IMAGE_NOT_IN_DATABASE);
  ASSERT_NE(source, nullptr);
  const std::string path = folder.File("source.png");
  ASSERT_EQ(ztSaveImageFile(path.c_str(), source, nullptr), ZT_OK);
  ztDelete(ZT_TYPE_IMAGE, source);

  // The flags have to be on the record before the load reads them, and ztCreateImageFromFile takes
  // only a name, so an empty record is made first and loaded afterwards.
  ztImageD* image = static_cast<ztImageD*>(ztNew(ZT_TYPE_IMAGE));
  image->loadFlags = c.loadFlags;
  ASSERT_EQ(ztLoadImageFile(path.c_str(), image), ZT_OK);
  EXPECT_EQ(image->width, c.expectedWidth);
  EXPECT_EQ(image->height, c.expectedHeight);
  // The record remembers the size found in the file even when the bitmap itself was resized.
  EXPECT_EQ(image->loadedWidth, c.width);
  EXPECT_EQ(image->loadedHeight, c.height);
  ztDelete(ZT_TYPE_IMAGE, image);
  orvex::SetCurrentController(&controller_);
}

// When the size is kept, an image too large for the card is scaled in proportion instead of being
// rounded: 1500 x 600 within 1024 gives a height of 600 * 1024 / 1500 = 409.6, cut to 409. On a
// card limited to powers of two the same flag has no such effect, and the accompanying flag 1
// rounds 300 x 200 down to 256 x 128.
INSTANTIATE_TEST_SUITE_P(
    Cases, LoadSize,
    ::testing::Values(
        LoadSizeCase{"no_flags", 300, 200, 0, 4096, false, 300, 200},
        LoadSizeCase{"nearest", 300, 200, 2, 4096, false, 256, 256},
        LoadSizeCase{"down", 300, 200, 1, 4096, false, 256, 128},
        LoadSizeCase{"up", 300, 200, 4, 4096, false, 512, 256},
        LoadSizeCase{"power_of_two_file", 64, 64, 4, 4096, false, 64, 64},
        LoadSizeCase{"card_maximum", 1500, 600, 4, 1024, false, 1024, 512},
        LoadSizeCase{"keep_size_on_npot_card", 300, 200, 0x40000000, 1024, true, 300, 200},
        LoadSizeCase{"keep_size_beyond_maximum", 1500, 600, 0x40000000, 1024, true, 1024, 409},
        LoadSizeCase{"keep_size_tall_beyond_maximum", 600, 1500, 0x40000000, 1024, true, 409, 1024},
        LoadSizeCase{"keep_size_without_npot", 300, 200, 0x40000000 | 1, 1024, false, 256, 128},
        LoadSizeCase{"no_controller_no_limit", 1500, 600, 4, 0, false, 2048, 1024},
        LoadSizeCase{"no_controller_keeps_size", 1500, 600, 0x40000000, 0, false, 1500, 600}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- The engine's database ------------------------------------------------------------------

using Database = WithEngine;

// Images go into the current engine's database unless asked not to; the database owns them.
TEST_F(Database, AddedUnlessAskedNot) {
  ztImageD* added = ztCreateImage(2, 2, 70, 0);
  ztImageD* notAdded = ztCreateImage(2, 2, 70, ZT_IMAGE_NOT_IN_DATABASE);
  ztCreateImageParamsD params;
  ztInitCreateImageParams(&params);
  // This is the params form's counterpart of ZT_IMAGE_NOT_IN_DATABASE. The other values keep their
  // defaults, which already describe a valid blank image.
  params.addToDatabase = 0;
  ztImageD* notAddedXt = ztCreateImageXt(&params);
  ASSERT_NE(added, nullptr);
  ASSERT_NE(notAdded, nullptr);
  ASSERT_NE(notAddedXt, nullptr);
  EXPECT_GE(added->slot, 0);
  EXPECT_EQ(notAdded->slot, -1);
  EXPECT_EQ(notAddedXt->slot, -1);
  EXPECT_EQ(ImagesInDatabase(), 1);
  // The database does not own these two, so the test has to delete them.
  ztDelete(ZT_TYPE_IMAGE, notAdded);
  ztDelete(ZT_TYPE_IMAGE, notAddedXt);
  // `added` goes with the engine instance.
}

// ---- Damaged and missing input ----------------------------------------------------------------

struct DamagedCase {
  const char* name;
  // Receives a valid PNG and returns the bytes to test with; several makers ignore the input. It
  // is a plain function pointer, so a lambda in the table must not capture anything.
  std::vector<uint8_t> (*make)(const std::vector<uint8_t>& good);
};

// A header and nothing else of a binary PPM claiming a size no bitmap may have.
std::vector<uint8_t> HugePnm(const std::vector<uint8_t>&) {
  const char header[] = "P6\n100000 100000\n255\n";
  // The - 1 drops the string's terminating zero, which would otherwise count as the first pixel
  // byte.
  std::vector<uint8_t> bytes(header, header + sizeof header - 1);
  // The 64 filler bytes are far short of the 30 GB that 100000 x 100000 pixels of 3 bytes would
  // need.
  bytes.resize(bytes.size() + 64, 0x7f);
  return bytes;
}

// A BMP header claiming 40000 x 40000 pixels of 32 bits (6.4 GB) with a few bytes of pixels.
std::vector<uint8_t> HugeBmp(const std::vector<uint8_t>&) {
  // 54 bytes are the two BMP headers, 14 + 40, and the 16 after them make only four 32-bit pixels.
  // Each claimed side stays below 65536, so this case depends on the total byte count being
  // refused, unlike the PNM, whose sides are already too long.
  std::vector<uint8_t> bytes(54 + 16, 0);
  // Writes the value lowest byte first, as BMP requires, whatever the byte order of the host.
  auto put32 = [&bytes](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(v >> (8 * i));
  };
  bytes[0] = 'B';
  bytes[1] = 'M';
  put32(2, static_cast<uint32_t>(bytes.size()));
  // Offset 10 holds where the pixels start, and offset 14 the size of the info header. Width and
  // height follow at 18 and 22.
  put32(10, 54);
  put32(14, 40);
  put32(18, 40000);
  put32(22, 40000);
  // The plane count, which BMP fixes at 1. The bits per pixel follow at offset 28.
  bytes[26] = 1;
  bytes[28] = 32;
  return bytes;
}

const DamagedCase kDamaged[] = {
    {"empty", [](const std::vector<uint8_t>&) { return std::vector<uint8_t>(); }},
    {"signature_only",
     [](const std::vector<uint8_t>& good) {
       // Eight bytes are exactly the PNG signature, so the type is recognisable but no chunk
       // follows.
       return std::vector<uint8_t>(good.begin(), good.begin() + 8);
     }},
    {"cut_in_the_middle",
     [](const std::vector<uint8_t>& good) {
       return std::vector<uint8_t>(good.begin(), good.begin() + good.size() / 2);
     }},
    {"wrong_magic",
     [](const std::vector<uint8_t>& good) {
       std::vector<uint8_t> bad = good;
       // Bytes 1 and 2 are the "P" and "N" of the signature. XOR with a non-zero value is certain
       // to change them.
       bad[1] ^= 0x55;
       bad[2] ^= 0x55;
       return bad;
     }},
    {"corrupt_pixel_data",
     [](const std::vector<uint8_t>& good) {
       std::vector<uint8_t> bad = good;
       // The signature and the IHDR chunk take 8 + 25 = 33 bytes and stay intact, as does the
       // 12-byte IEND chunk at the end. The header thus still reads as valid and the damage lies
       // in what comes between.
       for (size_t i = 40; i < bad.size() - 12; ++i) bad[i] ^= 0xA5;
       return bad;
     }},
    {"text",
     [](const std::vector<uint8_t>&) {
       const char text[] = "this is not an image at all";
       return std::vector<uint8_t>(text, text + sizeof text);
     }},
    {"huge_pnm_header", HugePnm},
    {"huge_bmp_header", HugeBmp},
};

class DamagedInput : public WithEngine, public ::testing::WithParamInterface<DamagedCase> {
 protected:
  void SetUp() override {
    WithEngine::SetUp();
    // The tests expect an empty database after a failed creation, which relies on this picture not
    // being entered in it.
    picture_ = MakePicture(6, 5, 60);
    ASSERT_NE(picture_, nullptr);
    bytes_ = GetParam().make(EncodePng(picture_));
    // The name ends in .png for each case, so the PNM and BMP data arrive under an extension that
    // does not match their content.
    path_ = folder_.Write("damaged.png", bytes_);
  }
  void TearDown() override {
    ztDelete(ZT_TYPE_IMAGE, picture_);
    WithEngine::TearDown();
  }

  ScratchFolder folder_;
  ztImageD* picture_ = nullptr;
  std::vector<uint8_t> bytes_;
  std::string path_;
};

// From a file: -170, no record left, nothing in the database, nothing allocated.
TEST_P(DamagedInput, FileGivesImageFileError) {
  // Taken after SetUp, so the picture and the fixture's own allocations are part of the baseline
  // and only what the failed creations leave behind would change it.
  const long live = orvex::LiveAllocationCount();
  ztCreateImageParamsD params;
  ztInitCreateImageParams(&params);
  params.fileName = path_.c_str();
  EXPECT_EQ(ztCreateImageXt(&params), nullptr);
  EXPECT_EQ(params.error, ZT_ERR_IMAGE_FILE);
  EXPECT_EQ(ztCreateImageFromFile(path_.c_str()), nullptr);
  EXPECT_EQ(ImagesInDatabase(), 0);
  EXPECT_EQ(orvex::LiveAllocationCount(), live);
}

// From memory (also scrambled): -180, nothing left behind.
TEST_P(DamagedInput, StreamGivesImageStreamError) {
  const long live = orvex::LiveAllocationCount();
  uint8_t placeholder = 0;
  // An empty vector may return a null data pointer. The placeholder gives the stream a real
  // address, while the length passed is still 0.
  uint8_t* data = bytes_.empty() ? &placeholder : bytes_.data();
  ztStreamD* stream = ztStreamOpenMemory(static_cast<int>(ZT_STREAM_READ), data,
                                         static_cast<int64_t>(bytes_.size()));
  ASSERT_NE(stream, nullptr);
  // Both rounds use the same stream, so a failed creation must leave it open. With the flag set,
  // the damaged bytes are descrambled into different ones, which must fail with the same code.
  for (int scrambled : {0, 1}) {
    ztCreateImageParamsD params;
    ztInitCreateImageParams(&params);
    params.stream = stream;
    params.scrambled = scrambled;
    EXPECT_EQ(ztCreateImageXt(&params), nullptr);
    EXPECT_EQ(params.error, ZT_ERR_IMAGE_STREAM);
  }
  // The baseline was taken before the stream was opened, so the stream has to be closed before the
  // counts are compared.
  ztStreamClose(stream);
  EXPECT_EQ(ImagesInDatabase(), 0);
  EXPECT_EQ(orvex::LiveAllocationCount(), live);
}

// Loading into an existing image gives -30 and leaves its pixels as they were.
TEST_P(DamagedInput, LoadKeepsTheImage) {
  // A copy of the bytes, so the comparison below also notices a bitmap that was partly overwritten
  // in place.
  const std::vector<uint8_t> before = PixelBytes(picture_);
  EXPECT_EQ(ztLoadImageFile(path_.c_str(), picture_), ZT_ERR_IMAGE_LOAD);
  EXPECT_EQ(picture_->width, 6);
  EXPECT_EQ(picture_->height, 5);
  EXPECT_EQ(PixelBytes(picture_), before);
}

INSTANTIATE_TEST_SUITE_P(Cases, DamagedInput, ::testing::ValuesIn(kDamaged),
                         [](const auto& info) { return std::string(info.param.name); });

using MissingInput = WithEngine;

// Missing files, folders and streams without a source fail like damaged ones.
TEST_F(MissingInput, FailsCleanly) {
  ScratchFolder folder;
  const std::string missing = folder.File("missing.png");
  EXPECT_EQ(ztCreateImageFromFile(missing.c_str()), nullptr);
  ztCreateImageParamsD params;
  ztInitCreateImageParams(&params);
  params.fileName = missing.c_str();
  params.scrambled = 1;
  EXPECT_EQ(ztCreateImageXt(&params), nullptr);
  EXPECT_EQ(params.error, ZT_ERR_IMAGE_FILE);

  ztImageD* image = static_cast<ztImageD*>(ztNew(ZT_TYPE_IMAGE));
  EXPECT_EQ(ztLoadImageFile(missing.c_str(), image), ZT_ERR_IMAGE_LOAD);
  // An empty name yields the path of the folder itself, which exists but cannot be read as an
  // image.
  EXPECT_EQ(ztLoadImageFile(folder.File("").c_str(), image), ZT_ERR_IMAGE_LOAD);
  // The record started without a bitmap, and neither failed load may leave a partial one attached.
  EXPECT_EQ(image->bitmap, nullptr);
  ztDelete(ZT_TYPE_IMAGE, image);

  // A write-only file stream opened on the missing name holds no image.
  ztStreamD* empty = ztStreamOpenFile(static_cast<int>(ZT_STREAM_WRITE), missing.c_str());
  ASSERT_NE(empty, nullptr);
  ztInitCreateImageParams(&params);
  params.stream = empty;
  EXPECT_EQ(ztCreateImageXt(&params), nullptr);
  EXPECT_EQ(params.error, ZT_ERR_IMAGE_STREAM);
  ztStreamClose(empty);
  // Without params there is nowhere to put an error code, so the null result is the only sign.
  EXPECT_EQ(ztCreateImageXt(nullptr), nullptr);
  EXPECT_EQ(ImagesInDatabase(), 0);
}

// ---- Allocation failures --------------------------------------------------------------------

class AllocationFailure : public WithEngine {
 protected:
  // Makes the n-th allocation of `create` fail for n = 1, 2, ... until it succeeds. Each
  // failure must report an expected code, leave the database as it was and free everything.
  template <typename Create>
  void Sweep(Create create, const std::vector<int>& codes) {
    const int imagesBefore = ImagesInDatabase();
    // If creation makes k allocations and needs each of them, rounds 1 to k fail and round k + 1
    // succeeds. The upper bound ends the loop when creation keeps failing, and the failure after
    // the loop reports that.
    for (long n = 1; n < 1000; ++n) {
      const long live = orvex::LiveAllocationCount();
      int error = 0;
      orvex::FailAllocationAfter(n);
      ztImageD* image = create(&error);
      // Passing 0 switches the failure off again. After a successful round it may still be armed,
      // and would then hit a later allocation that has nothing to do with the creation.
      orvex::FailAllocationAfter(0);
      if (image != nullptr) {
        // The successful image is not deleted here. It stays in the database, which owns it, so a
        // following sweep starts with one image more.
        EXPECT_EQ(ImagesInDatabase(), imagesBefore + 1) << "allocation " << n;
        return;
      }
      EXPECT_NE(std::find(codes.begin(), codes.end(), error), codes.end())
          << "allocation " << n << " gave " << error;
      EXPECT_EQ(ImagesInDatabase(), imagesBefore) << "allocation " << n;
      ASSERT_EQ(orvex::LiveAllocationCount(), live) << "allocation " << n << " leaked";
    }
    ADD_FAILURE() << "never succeeded";
  }

  ScratchFolder folder_;
};

// Blank and filled creation, also when the database list must grow for the new image.
TEST_F(AllocationFailure, BlankAndFilled) {
  Sweep(
      [](int* error) {
        ztCreateImageParamsD params;
        ztInitCreateImageParams(&params);
        ztImageD* image = ztCreateImageXt(&params);
        *error = params.error;
        return image;
      },
      {ZT_ERR_ALLOC});
  // Starts from the current count because the sweep above left an image behind. Once the list
  // holds ZT_DATABASE_GROWTH entries, adding the next one has to enlarge it, which brings that
  // allocation into the sweep below.
  for (int i = ImagesInDatabase(); i < ZT_DATABASE_GROWTH; ++i) ztCreateImage(1, 1, 70, 0);
  ASSERT_EQ(ImagesInDatabase(), ZT_DATABASE_GROWTH);
  const uint8_t red[4] = {255, 0, 0, 255};
  Sweep(
      [&red](int* error) {
        *error = ZT_ERR_ALLOC;  // the short forms report through their null result only
        return ztCreateFilledImage(3, 3, 60, red, 0);
      },
      {ZT_ERR_ALLOC});
}

// Creation from a file, a memory stream and scrambled content.
TEST_F(AllocationFailure, LoadedImages) {
  ztImageD* picture = MakePicture(7, 3, 70);
  std::vector<uint8_t> png = EncodePng(picture);
  ztDelete(ZT_TYPE_IMAGE, picture);
  const std::string path = folder_.Write("picture.png", png);
  std::vector<uint8_t> scrambled = png;
  orvex::ScrambleBuffer(scrambled.data(), static_cast<int64_t>(scrambled.size()));
  const std::string scrambledPath = folder_.Write("scrambled.bin", scrambled);
  // Opened once, before the sweeps, so its memory belongs to each round's baseline. The rounds
  // share it, so a failed creation must leave it usable for the next one.
  ztStreamD* memory = ztStreamOpenMemory(static_cast<int>(ZT_STREAM_READ), png.data(),
                                         static_cast<int64_t>(png.size()));
  ASSERT_NE(memory, nullptr);

  struct Source {
    const char* name;
    const char* fileName;
    ztStreamD* stream;
    int mirror;
    int scrambled;
    // More than one code is allowed because the result depends on which step the failing
    // allocation belongs to.
    std::vector<int> codes;  // the errors a failed allocation may give
  };
  const Source sources[] = {
      {"mirrored file", path.c_str(), nullptr, 1, 0, {ZT_ERR_ALLOC, ZT_ERR_IMAGE_FILE}},
      {"memory stream", nullptr, memory, 0, 0, {ZT_ERR_ALLOC, ZT_ERR_IMAGE_STREAM}},
      {"scrambled file", scrambledPath.c_str(), nullptr, 0, 1,
       {ZT_ERR_ALLOC, ZT_ERR_IMAGE_FILE, ZT_ERR_IMAGE_STREAM}},
  };
  for (const Source& source : sources) {
    // Adds the source's name to failure messages, which would otherwise show only the allocation
    // number.
    SCOPED_TRACE(source.name);
    Sweep(
        [&source](int* error) {
          ztCreateImageParamsD params;
          // The params are built afresh in each round, so an error left by the previous one cannot
          // be mistaken for a new result.
          ztInitCreateImageParams(&params);
          params.fileName = source.fileName;
          params.stream = source.stream;
          params.mirror = source.mirror;
          params.scrambled = source.scrambled;
          ztImageD* image = ztCreateImageXt(&params);
          *error = params.error;
          return image;
        },
        source.codes);
  }
  ztStreamClose(memory);
}

// A load whose resize runs out of memory leaves the image as it was.
TEST_F(AllocationFailure, LoadWithResizeKeepsTheImage) {
  ztImageD* source = ztCreateImage(30, 20, 60, ZT_IMAGE_NOT_IN_DATABASE);
  const std::string path = folder_.File("source.png");
  ASSERT_EQ(ztSaveImageFile(path.c_str(), source, nullptr), ZT_OK);
  ztDelete(ZT_TYPE_IMAGE, source);
  ztImageD* image = MakePicture(3, 2, 70);
  // Flag 4 rounds up, so the 30 x 20 file cannot be used at its own size and the load has to
  // allocate for a resize as well.
  image->loadFlags = 4;
  const std::vector<uint8_t> before = PixelBytes(image);
  // Sweep does not fit here because it expects a new image per success, while this test reuses one
  // record. If no round succeeds, the width is still 3 and the check for 32 after the loop fails.
  for (long n = 1; n < 1000; ++n) {
    const long live = orvex::LiveAllocationCount();
    orvex::FailAllocationAfter(n);
    const int result = ztLoadImageFile(path.c_str(), image);
    orvex::FailAllocationAfter(0);
    if (result == ZT_OK) break;
    // The load reports the same code whether decoding or resizing ran out of memory.
    EXPECT_EQ(result, ZT_ERR_IMAGE_LOAD);
    ASSERT_EQ(orvex::LiveAllocationCount(), live) << "allocation " << n;
    ASSERT_EQ(image->width, 3);
    ASSERT_EQ(PixelBytes(image), before);
  }
  // 30 and 20 both round up to 32, so the successful round ends with a square image.
  EXPECT_EQ(image->width, 32);
  EXPECT_EQ(image->height, 32);
  ztDelete(ZT_TYPE_IMAGE, image);
}

}  // namespace
