// Image back end: file formats. Round trips per format, the bottom-left origin checked against
// files written and read by an independent codec (support/reference_png.h; hand-made BMP,
// PNM and PSD files), format lookup, and damaged or hostile input that must fail cleanly.
#include "test_backend_support.h"

#include "support/reference_png.h"

#include <cstdio>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace backend_test;
using Bytes = std::vector<uint8_t>;

// ---- Helpers ------------------------------------------------------------------------------

// Encodes a bitmap into a byte vector; empty when saving fails.
Bytes Encode(const img::Bitmap* bitmap, int format, int quality = 95) {
  img::SaveParams params;
  img::GetDefaultSaveParams(&params);
  params.formatIndex = format;
  params.quality = quality;
  uint8_t* data = nullptr;
  size_t size = 0;
  if (img::SaveBitmapMemory(bitmap, &params, &data, &size) != ZT_OK) return {};
  Bytes bytes(data, data + size);
  ztFree(data);
  return bytes;
}

// Encodes the standard test picture of a type in a format.
Bytes EncodedPicture(int type, int format, int width = 7, int height = 5) {
  BitmapHolder picture(MakePicture(type, width, height));
  return picture.get() != nullptr ? Encode(picture.get(), format) : Bytes{};
}

// Little-endian stores for hand-made headers.
void Put16(Bytes& b, size_t at, uint32_t v) {
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}
void Put32(Bytes& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}
// Big-endian store (PNG, PSD).
void PutBig32(Bytes& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (24 - 8 * i));
}
void PutBig16(Bytes& b, size_t at, uint32_t v) {
  b[at] = static_cast<uint8_t>(v >> 8);
  b[at + 1] = static_cast<uint8_t>(v);
}

// A 24-bit uncompressed BMP of 2 x 2 pixels; rows as given (top row first when topDown).
Bytes MakeBmp(bool topDown, const uint8_t rowsBgr[2][6]) {
  const size_t headerBytes = 54, rowBytes = 8;  // 6 bytes of pixels padded to 8
  Bytes b(headerBytes + 2 * rowBytes, 0);
  b[0] = 'B', b[1] = 'M';
  Put32(b, 2, static_cast<uint32_t>(b.size()));
  Put32(b, 10, headerBytes);
  Put32(b, 14, 40);
  Put32(b, 18, 2);
  Put32(b, 22, topDown ? static_cast<uint32_t>(-2) : 2u);
  Put16(b, 26, 1);
  Put16(b, 28, 24);
  Put32(b, 34, 2 * rowBytes);
  for (int r = 0; r < 2; ++r) std::memcpy(&b[headerBytes + r * rowBytes], rowsBgr[r], 6);
  return b;
}

// CRC-32 of PNG chunks (type and data).
uint32_t Crc32(const uint8_t* p, size_t n) {
  uint32_t c = 0xFFFFFFFFu;
  for (size_t i = 0; i < n; ++i) {
    c ^= p[i];
    for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
  }
  return c ^ 0xFFFFFFFFu;
}

// A PNG whose IHDR claims another size (CRC fixed up, so only the size is wrong).
Bytes WithPngSize(Bytes png, uint32_t width, uint32_t height) {
  const size_t ihdrType = 12, ihdrData = 16, ihdrLength = 13;
  PutBig32(png, ihdrData, width);
  PutBig32(png, ihdrData + 4, height);
  PutBig32(png, ihdrData + ihdrLength, Crc32(&png[ihdrType], 4 + ihdrLength));
  return png;
}

// Offset of the first byte of a JPEG marker's segment (after FF xx), or 0.
size_t FindJpegMarker(const Bytes& jpeg, uint8_t marker) {
  for (size_t i = 2; i + 1 < jpeg.size(); ++i) {
    if (jpeg[i] == 0xFF && jpeg[i + 1] == marker) return i + 2;
  }
  return 0;
}

// Offset of a PNG chunk's data, or 0.
size_t FindPngChunk(const Bytes& png, const char* type) {
  for (size_t at = 8; at + 8 <= png.size();) {
    const uint32_t length = (uint32_t{png[at]} << 24) | (png[at + 1] << 16) | (png[at + 2] << 8) | png[at + 3];
    if (std::memcmp(&png[at + 4], type, 4) == 0) return at + 8;
    at += 12 + length;
  }
  return 0;
}

// Path of a scratch file in the test's temporary folder.
std::string TempPath(const std::string& name) {
  return ::testing::TempDir() + "orvex_backend_" + std::to_string(getpid()) + "_" + name;
}

// True when a file exists.
bool FileExists(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0;
}

// ---- Round trips --------------------------------------------------------------------------

struct RoundTripCase {
  const char* name;
  int format;
  int type;         // type of the picture saved
  int loadedType;   // type the loader gives back
  int tolerance;    // largest channel difference allowed
  bool withAlpha;   // alpha survives the trip
};

// Names a case in test output.
void PrintTo(const RoundTripCase& c, std::ostream* os) { *os << c.name; }

class RoundTrip : public LeakCheckedTest, public ::testing::WithParamInterface<RoundTripCase> {};

// Saved to memory and loaded back, every pixel is where it was, within the format's loss.
TEST_P(RoundTrip, MemoryKeepsSizeOrientationAndColours) {
  const RoundTripCase& c = GetParam();
  BitmapHolder picture(MakePicture(c.type, 7, 5));
  ASSERT_NE(picture.get(), nullptr);
  const Bytes encoded = Encode(picture.get(), c.format);
  ASSERT_FALSE(encoded.empty());
  BitmapHolder loaded;
  ASSERT_EQ(img::LoadBitmapMemory(encoded.data(), encoded.size(), loaded.out()), ZT_OK);
  EXPECT_EQ(loaded->width, 7);
  EXPECT_EQ(loaded->height, 5);
  EXPECT_EQ(loaded->type, c.loadedType);
  EXPECT_EQ(loaded->formatIndex, c.format);
  EXPECT_EQ(loaded->stride, loaded->width * loaded->bytesPerPixel);
  int worst = 0;
  for (int y = 0; y < 5; ++y) {
    for (int x = 0; x < 7; ++x) {
      const int d = ColorDistance(ColorAt(picture.get(), x, y), ColorAt(loaded.get(), x, y), c.withAlpha);
      if (d > worst) worst = d;
    }
  }
  EXPECT_LE(worst, c.tolerance);
}

// Saved to a file named with the format's extension (no explicit format) and loaded back.
TEST_P(RoundTrip, FileFormatFollowsExtension) {
  const RoundTripCase& c = GetParam();
  static const char* const kExtensions[] = {"png", "jpg", "bmp", "tga"};
  const std::string path = TempPath(std::string(c.name) + "." + kExtensions[c.format]);
  BitmapHolder picture(MakePicture(c.type, 7, 5));
  img::SaveParams params;
  img::GetDefaultSaveParams(&params);  // format from the file name
  params.quality = 95;
  ASSERT_EQ(img::SaveBitmapFile(path.c_str(), picture.get(), &params), ZT_OK);
  BitmapHolder loaded;
  ASSERT_EQ(img::LoadBitmapFile(path.c_str(), loaded.out()), ZT_OK);
  EXPECT_EQ(loaded->formatIndex, c.format);
  EXPECT_EQ(loaded->width, 7);
  EXPECT_LE(ColorDistance(ColorAt(picture.get(), 6, 4), ColorAt(loaded.get(), 6, 4), c.withAlpha),
            c.tolerance);
  unlink(path.c_str());
}

// What a grey picture saved as JPEG loads back as. libjpeg-turbo writes one grey component;
// stb_image_write, the JPEG writer of a build with stb alone (the Windows build), always
// writes three colour components, so there the picture comes back as RGB of the same greys.
#if ORVEX_IMAGE_STB_ONLY
constexpr int kGreyJpegLoadsAs = img::kTypeRgb;
#else
constexpr int kGreyJpegLoadsAs = img::kTypeGrey;
#endif

const RoundTripCase kRoundTrips[] = {
    {"png_rgb", img::kFormatPng, img::kTypeRgb, img::kTypeRgb, 0, false},
    {"png_rgba", img::kFormatPng, img::kTypeRgba, img::kTypeRgba, 0, true},
    {"png_bgra", img::kFormatPng, img::kTypeBgra, img::kTypeRgba, 0, true},
    {"png_grey", img::kFormatPng, img::kTypeGrey, img::kTypeGrey, 0, false},
    {"png_colors", img::kFormatPng, img::kTypeColors, img::kTypeRgb, 0, false},
    {"jpeg_rgb", img::kFormatJpeg, img::kTypeRgb, img::kTypeRgb, 8, false},
    {"jpeg_bgr", img::kFormatJpeg, img::kTypeBgr, img::kTypeRgb, 8, false},
    {"jpeg_grey", img::kFormatJpeg, img::kTypeGrey, kGreyJpegLoadsAs, 8, false},
    {"bmp_rgb", img::kFormatBmp, img::kTypeRgb, img::kTypeRgb, 0, false},
    {"bmp_rgba", img::kFormatBmp, img::kTypeRgba, img::kTypeRgba, 0, true},
    {"tga_rgb", img::kFormatTga, img::kTypeRgb, img::kTypeRgb, 0, false},
    {"tga_bgra", img::kFormatTga, img::kTypeBgra, img::kTypeRgba, 0, true},
    {"tga_grey", img::kFormatTga, img::kTypeGrey, img::kTypeGrey, 0, false},
};

INSTANTIATE_TEST_SUITE_P(Formats, RoundTrip, ::testing::ValuesIn(kRoundTrips),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Origin against independent files -----------------------------------------------------

using Origin = LeakCheckedTest;

// An outside reader (see support/reference_png.h) sees our top row (row height-1) as the
// file's first row.
TEST_F(Origin, SavedPngStartsWithTheTopRow) {
  BitmapHolder picture(MakePicture(img::kTypeRgb, 4, 3));
  const Bytes encoded = Encode(picture.get(), img::kFormatPng);
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rows;
  ASSERT_TRUE(orvex::test::DecodeReferencePng(encoded, &width, &height, &rows));
  ASSERT_EQ(width, 4);
  ASSERT_EQ(height, 3);
  for (int fileRow = 0; fileRow < 3; ++fileRow) {
    const img::Color ours = ColorAt(picture.get(), 1, 2 - fileRow);
    const uint8_t* theirs = &rows[(fileRow * 4 + 1) * 3];
    EXPECT_EQ(theirs[0], ours.r) << "file row " << fileRow;
    EXPECT_EQ(theirs[1], ours.g) << "file row " << fileRow;
  }
}

// A PNG written by an outside writer (first row red, green; second blue, white) loads with
// its last row at the bottom.
TEST_F(Origin, LoadedPngPutsTheFirstRowOnTop) {
  const uint8_t pixels[] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255};
  const Bytes encoded = orvex::test::EncodeReferencePng(pixels, 2, 2);
  ASSERT_FALSE(encoded.empty());
  BitmapHolder loaded;
  ASSERT_EQ(img::LoadBitmapMemory(encoded.data(), encoded.size(), loaded.out()), ZT_OK);
  EXPECT_TRUE(SameColor(ColorAt(loaded.get(), 0, 1), img::Color{255, 0, 0, 255}));
  EXPECT_TRUE(SameColor(ColorAt(loaded.get(), 1, 1), img::Color{0, 255, 0, 255}));
  EXPECT_TRUE(SameColor(ColorAt(loaded.get(), 0, 0), img::Color{0, 0, 255, 255}));
  EXPECT_TRUE(SameColor(ColorAt(loaded.get(), 1, 0), img::Color{255, 255, 255, 255}));
}

// Stored bottom-up or top-down, a BMP shows its bottom-left pixel at (0, 0).
TEST_F(Origin, BmpRowOrderBothWays) {
  // Picture: bottom row red, green; top row blue, white (BGR bytes).
  const uint8_t bottomFirst[2][6] = {{0, 0, 255, 0, 255, 0}, {255, 0, 0, 255, 255, 255}};
  const uint8_t topFirst[2][6] = {{255, 0, 0, 255, 255, 255}, {0, 0, 255, 0, 255, 0}};
  for (bool topDown : {false, true}) {
    const Bytes bmp = MakeBmp(topDown, topDown ? topFirst : bottomFirst);
    BitmapHolder loaded;
    ASSERT_EQ(img::LoadBitmapMemory(bmp.data(), bmp.size(), loaded.out()), ZT_OK) << topDown;
    EXPECT_EQ(loaded->formatIndex, img::kFormatBmp);
    EXPECT_TRUE(SameColor(ColorAt(loaded.get(), 0, 0), img::Color{255, 0, 0, 255})) << topDown;
    EXPECT_TRUE(SameColor(ColorAt(loaded.get(), 1, 0), img::Color{0, 255, 0, 255})) << topDown;
    EXPECT_TRUE(SameColor(ColorAt(loaded.get(), 0, 1), img::Color{0, 0, 255, 255})) << topDown;
  }
}

// An uncompressed 24-bit TGA of 2 x 2 pixels, bottom-left or top-left origin in its descriptor.
TEST_F(Origin, TgaOriginBitBothWays) {
  // Picture: bottom row red, green; top row blue, white (BGR bytes in the file).
  const uint8_t bottom[6] = {0, 0, 255, 0, 255, 0};
  const uint8_t top[6] = {255, 0, 0, 255, 255, 255};
  for (bool topLeft : {false, true}) {
    Bytes tga(18 + 12, 0);
    tga[2] = 2;  // uncompressed true colour
    Put16(tga, 12, 2);
    Put16(tga, 14, 2);
    tga[16] = 24;
    tga[17] = topLeft ? 0x20 : 0x00;
    std::memcpy(&tga[18], topLeft ? top : bottom, 6);
    std::memcpy(&tga[24], topLeft ? bottom : top, 6);
    BitmapHolder loaded;
    ASSERT_EQ(img::LoadBitmapMemory(tga.data(), tga.size(), loaded.out()), ZT_OK) << topLeft;
    EXPECT_EQ(loaded->formatIndex, img::kFormatTga);
    EXPECT_TRUE(SameColor(ColorAt(loaded.get(), 0, 0), img::Color{255, 0, 0, 255})) << topLeft;
    EXPECT_TRUE(SameColor(ColorAt(loaded.get(), 1, 1), img::Color{255, 255, 255, 255})) << topLeft;
  }
}

// Binary PPM and PGM (top row first in the file) through the stb path.
TEST_F(Origin, PnmLoadsWithTheFirstRowOnTop) {
  const std::string ppm = std::string("P6\n2 2\n255\n") +
                          std::string("\xff\x00\x00\x00\xff\x00\x00\x00\xff\x10\x20\x30", 12);
  BitmapHolder colour;
  ASSERT_EQ(img::LoadBitmapMemory(ppm.data(), ppm.size(), colour.out()), ZT_OK);
  EXPECT_EQ(colour->type, img::kTypeRgb);
  EXPECT_EQ(colour->formatIndex, img::kFormatPnm);
  EXPECT_TRUE(SameColor(ColorAt(colour.get(), 0, 1), img::Color{255, 0, 0, 255}));
  EXPECT_TRUE(SameColor(ColorAt(colour.get(), 1, 0), img::Color{0x10, 0x20, 0x30, 255}));

  const std::string pgm = std::string("P5\n1 2\n255\n") + std::string("\x11\x99", 2);
  BitmapHolder grey;
  ASSERT_EQ(img::LoadBitmapMemory(pgm.data(), pgm.size(), grey.out()), ZT_OK);
  EXPECT_EQ(grey->type, img::kTypeGrey);
  EXPECT_EQ(grey->data[0], 0x99);  // row 0 is the file's last row
  EXPECT_EQ(grey->data[1], 0x11);
}

// An uncompressed RGB Photoshop file of 2 x 1 pixels (planar channels).
TEST_F(Origin, PsdCompositeLoads) {
  Bytes psd(26 + 4 + 4 + 4 + 2 + 6, 0);
  std::memcpy(psd.data(), "8BPS", 4);
  PutBig16(psd, 4, 1);    // version
  PutBig16(psd, 12, 3);   // channels
  PutBig32(psd, 14, 1);   // height
  PutBig32(psd, 18, 2);   // width
  PutBig16(psd, 22, 8);   // depth
  PutBig16(psd, 24, 3);   // RGB mode
  const uint8_t planes[6] = {10, 200, 20, 210, 30, 220};  // R R G G B B
  std::memcpy(&psd[40], planes, 6);
  BitmapHolder loaded;
  ASSERT_EQ(img::LoadBitmapMemory(psd.data(), psd.size(), loaded.out()), ZT_OK);
  EXPECT_EQ(loaded->formatIndex, img::kFormatPsd);
  EXPECT_EQ(loaded->width, 2);
  const img::Color right = ColorAt(loaded.get(), 1, 0);
  EXPECT_EQ(right.r, 200);
  EXPECT_EQ(right.g, 210);
  EXPECT_EQ(right.b, 220);
}

// The classic one-pixel transparent GIF.
TEST_F(Origin, GifFirstFrameLoads) {
  const uint8_t gif[] = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0, 0xff, 0xff, 0xff,
                         0, 0, 0, 0x21, 0xf9, 4, 1, 0, 0, 0, 0, 0x2c, 0, 0, 0, 0, 1, 0, 1, 0,
                         0, 2, 2, 0x44, 1, 0, 0x3b};
  BitmapHolder loaded;
  ASSERT_EQ(img::LoadBitmapMemory(gif, sizeof gif, loaded.out()), ZT_OK);
  EXPECT_EQ(loaded->formatIndex, img::kFormatGif);
  EXPECT_EQ(loaded->width, 1);
  EXPECT_EQ(loaded->height, 1);
  EXPECT_EQ(loaded->type, img::kTypeRgba);
}

// ---- Format lookup ------------------------------------------------------------------------

TEST(FormatLookup, ByExtensionAndByFileName) {
  struct Case { const char* name; int byName; int forFile; };
  const Case cases[] = {
      {"png", img::kFormatPng, img::kFormatPng},     {"JPG", img::kFormatJpeg, img::kFormatPng},
      {"jpeg", img::kFormatJpeg, img::kFormatPng},   {"bmp", img::kFormatBmp, img::kFormatPng},
      {"Tga", img::kFormatTga, img::kFormatPng},     {"gif", img::kFormatGif, img::kFormatPng},
      {"psd", img::kFormatPsd, img::kFormatPng},     {"ppm", img::kFormatPnm, img::kFormatPng},
      {"xyz", -1, img::kFormatPng},                  {"", -1, img::kFormatPng},
      {"shot.jpg", -1, img::kFormatJpeg},            {"a/b.c/shot.TGA", -1, img::kFormatTga},
      {"noextension", -1, img::kFormatPng},          {"ends.in.point.", -1, img::kFormatPng},
      {"dir.bmp/file", -1, img::kFormatPng},         {"weird.xyz", -1, img::kDefaultFormatIndex},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(img::FormatIndexByName(c.name), c.byName) << c.name;
    EXPECT_EQ(img::FormatIndexForFileName(c.name), c.forFile) << c.name;
  }
  EXPECT_EQ(img::FormatIndexByName(nullptr), -1);
  EXPECT_EQ(img::FormatIndexForFileName(nullptr), img::kDefaultFormatIndex);
  EXPECT_TRUE(img::FormatCanSave(img::kFormatTga));
  EXPECT_FALSE(img::FormatCanSave(img::kFormatGif));
}

// ---- Damaged and hostile input ------------------------------------------------------------

struct BadInput {
  std::string name;
  Bytes bytes;
};

// Every damaged block of one valid file: empty, cut at several points, and format-specific.
std::vector<BadInput> BadInputs() {
  std::vector<BadInput> cases;
  const Bytes png = EncodedPicture(img::kTypeRgb, img::kFormatPng, 16, 16);
  const Bytes jpeg = EncodedPicture(img::kTypeRgb, img::kFormatJpeg, 16, 16);
  const Bytes bmp = EncodedPicture(img::kTypeRgb, img::kFormatBmp, 16, 16);
  const Bytes tga = EncodedPicture(img::kTypeRgb, img::kFormatTga, 16, 16);
  struct Source { const char* name; const Bytes* bytes; };
  for (const Source& s : {Source{"png", &png}, Source{"jpeg", &jpeg}, Source{"bmp", &bmp}}) {
    for (size_t cut : {size_t{1}, size_t{3}, size_t{8}, size_t{20}, size_t{40}, s.bytes->size() / 2,
                       s.bytes->size() - 1}) {
      cases.push_back({std::string(s.name) + "_cut_" + std::to_string(cut),
                       Bytes(s.bytes->begin(), s.bytes->begin() + cut)});
    }
  }
  // PNG: a flipped bit in the pixel data (the chunk's CRC no longer matches).
  Bytes pngFlip = png;
  pngFlip[FindPngChunk(png, "IDAT") + 4] ^= 0x10;
  cases.push_back({"png_idat_bit", pngFlip});
  // PNG: a header claiming 100000 x 100000 and one within the side limit but far beyond 1 GiB.
  cases.push_back({"png_100000_square", WithPngSize(png, 100000, 100000)});
  cases.push_back({"png_65536_square", WithPngSize(png, 65536, 65536)});
  // JPEG: the Huffman tables overwritten, and a frame header claiming 65500 x 65500.
  Bytes jpegTables = jpeg;
  const size_t dht = FindJpegMarker(jpeg, 0xC4);
  for (size_t i = dht + 3; i < dht + 40 && i < jpegTables.size(); ++i) jpegTables[i] = 0xFF;
  cases.push_back({"jpeg_tables", jpegTables});
  Bytes jpegHuge = jpeg;
  const size_t sof = FindJpegMarker(jpeg, 0xC0);
  PutBig16(jpegHuge, sof + 3, 65500);
  PutBig16(jpegHuge, sof + 5, 65500);
  cases.push_back({"jpeg_65500_square", jpegHuge});
  // BMP: an impossible pixel size, and a header claiming 100000 x 100000.
  Bytes bmpDepth = bmp;
  Put16(bmpDepth, 28, 7);
  cases.push_back({"bmp_depth_7", bmpDepth});
  Bytes bmpHuge = bmp;
  Put32(bmpHuge, 18, 100000);
  Put32(bmpHuge, 22, 100000);
  cases.push_back({"bmp_100000_square", bmpHuge});
  // TGA: an unknown image type, and a cut file.
  Bytes tgaType = tga;
  tgaType[2] = 77;
  cases.push_back({"tga_type", tgaType});
  cases.push_back({"tga_cut", Bytes(tga.begin(), tga.begin() + tga.size() / 2)});
  // Headers found by fuzzing: each claims far more pixels than its bytes can hold, or has
  // numbers the decoder would overflow on.
  Bytes tgaShort(tga.begin(), tga.begin() + 17);  // header one byte short
  tgaShort[2] = 10;                               // run-length true colour
  Put16(tgaShort, 12, 65534);
  Put16(tgaShort, 14, 240);
  cases.push_back({"tga_short_header", tgaShort});
  Bytes tgaRuns(tga.begin(), tga.begin() + 40);
  tgaRuns[2] = 10;
  Put16(tgaRuns, 12, 60000);
  Put16(tgaRuns, 14, 4000);
  cases.push_back({"tga_runs_claim", tgaRuns});
  Bytes psdNoChannels(26 + 16, 0);
  std::memcpy(psdNoChannels.data(), "8BPS", 4);
  PutBig16(psdNoChannels, 4, 1);
  PutBig32(psdNoChannels, 14, 12033);
  PutBig32(psdNoChannels, 18, 12034);
  PutBig16(psdNoChannels, 22, 8);
  PutBig16(psdNoChannels, 24, 3);
  cases.push_back({"psd_no_channels", psdNoChannels});
  const std::string pnmLong = "P6\n# comment\n44444444444 2\n255\n\x01\x02\x03";
  cases.push_back({"pnm_long_number", Bytes(pnmLong.begin(), pnmLong.end())});
  const std::string pnmClaim = "P5 60000 60000 255 \x01\x02";
  cases.push_back({"pnm_claim", Bytes(pnmClaim.begin(), pnmClaim.end())});
  Bytes bmpIntMin = bmp;
  Put32(bmpIntMin, 22, 0x80000000u);
  cases.push_back({"bmp_height_int_min", bmpIntMin});
  Bytes bmpClaim = bmp;
  Put32(bmpClaim, 18, 30000);
  Put32(bmpClaim, 22, static_cast<uint32_t>(-2000));
  cases.push_back({"bmp_top_down_claim", bmpClaim});
  // Noise that matches no signature, and a signature with nothing after it.
  cases.push_back({"noise", Bytes{0x00, 0x13, 0x37, 0x42, 0x99, 0x01}});
  cases.push_back({"gif_signature_only", Bytes{'G', 'I', 'F', '8', '9', 'a'}});
  return cases;
}

using BadData = LeakCheckedTest;

// Each damaged block fails with the load error, hands back no bitmap and leaks nothing.
TEST_F(BadData, FailsCleanly) {
  const std::vector<BadInput> cases = BadInputs();
  ASSERT_GT(cases.size(), 30u);
  for (const BadInput& c : cases) {
    const long before = orvex::LiveAllocationCount();
    img::Bitmap* out = reinterpret_cast<img::Bitmap*>(&out);  // must be overwritten
    EXPECT_EQ(img::LoadBitmapMemory(c.bytes.data(), c.bytes.size(), &out), ZT_ERR_IMAGE_LOAD)
        << c.name;
    EXPECT_EQ(out, nullptr) << c.name;
    EXPECT_EQ(orvex::LiveAllocationCount(), before) << c.name;
  }
}

// Missing, empty and null sources.
TEST_F(BadData, EmptyAndMissingSources) {
  BitmapHolder out;
  const uint8_t byte = 0;
  EXPECT_EQ(img::LoadBitmapMemory(&byte, 0, out.out()), ZT_ERR_IMAGE_LOAD);
  EXPECT_EQ(img::LoadBitmapMemory(nullptr, 10, out.out()), ZT_ERR_INVALID_ARG);
  EXPECT_EQ(img::LoadBitmapMemory(&byte, 1, nullptr), ZT_ERR_INVALID_ARG);
  EXPECT_EQ(img::LoadBitmapFile(nullptr, out.out()), ZT_ERR_INVALID_ARG);
  EXPECT_EQ(img::LoadBitmapFile(TempPath("does_not_exist.png").c_str(), out.out()), ZT_ERR_IMAGE_LOAD);
  EXPECT_EQ(img::LoadBitmapFile(::testing::TempDir().c_str(), out.out()), ZT_ERR_IMAGE_LOAD);
  const std::string empty = TempPath("empty.png");
  std::fclose(std::fopen(empty.c_str(), "wb"));
  EXPECT_EQ(img::LoadBitmapFile(empty.c_str(), out.out()), ZT_ERR_IMAGE_LOAD);
  unlink(empty.c_str());
  EXPECT_EQ(out.get(), nullptr);
}

// Whenever an allocation fails part-way through a decode, nothing made so far survives.
TEST_F(BadData, AllocationFailureAtEveryStepOfADecode) {
  for (int format : {img::kFormatPng, img::kFormatJpeg, img::kFormatBmp, img::kFormatTga}) {
    const Bytes encoded = EncodedPicture(img::kTypeRgba, format, 9, 9);
    ASSERT_FALSE(encoded.empty());
    bool succeeded = false;
    for (long n = 1; n < 100 && !succeeded; ++n) {
      const long before = orvex::LiveAllocationCount();
      img::Bitmap* out = nullptr;
      orvex::FailAllocationAfter(n);
      const int result = img::LoadBitmapMemory(encoded.data(), encoded.size(), &out);
      orvex::FailAllocationAfter(0);
      succeeded = result == ZT_OK;
      if (!succeeded) {
        EXPECT_TRUE(result == ZT_ERR_ALLOC || result == ZT_ERR_IMAGE_LOAD) << format << " " << n;
        EXPECT_EQ(out, nullptr);
        EXPECT_EQ(orvex::LiveAllocationCount(), before) << format << " step " << n;
      }
      img::FreeBitmap(out);
    }
    EXPECT_TRUE(succeeded) << format;
  }
}

// Whenever an allocation fails part-way through an encode, the result is an error and no block
// is handed out or left behind.
TEST_F(BadData, AllocationFailureAtEveryStepOfAnEncode) {
  BitmapHolder picture(MakePicture(img::kTypeBgra, 9, 9));
  for (int format : {img::kFormatPng, img::kFormatJpeg, img::kFormatBmp, img::kFormatTga}) {
    img::SaveParams params;
    img::GetDefaultSaveParams(&params);
    params.formatIndex = format;
    bool succeeded = false;
    for (long n = 1; n < 100 && !succeeded; ++n) {
      const long before = orvex::LiveAllocationCount();
      uint8_t* data = nullptr;
      size_t size = 0;
      orvex::FailAllocationAfter(n);
      const int result = img::SaveBitmapMemory(picture.get(), &params, &data, &size);
      orvex::FailAllocationAfter(0);
      succeeded = result == ZT_OK;
      if (!succeeded) {
        EXPECT_TRUE(result == ZT_ERR_ALLOC || result == ZT_ERR_IMAGE_SAVE) << format << " " << n;
        EXPECT_EQ(data, nullptr);
        EXPECT_EQ(orvex::LiveAllocationCount(), before) << format << " step " << n;
      }
      ztFree(data);
    }
    EXPECT_TRUE(succeeded) << format;
  }
}

// ---- Save failures ------------------------------------------------------------------------

using SaveErrors = LeakCheckedTest;

TEST_F(SaveErrors, UnwritablePathsAndUnsavableRequests) {
  BitmapHolder picture(MakePicture(img::kTypeRgb, 4, 4));
  const std::string missingFolder = TempPath("no_such_folder/out.png");
  EXPECT_EQ(img::SaveBitmapFile(missingFolder.c_str(), picture.get(), nullptr), ZT_ERR_IMAGE_SAVE);
  EXPECT_FALSE(FileExists(missingFolder));
  EXPECT_EQ(img::SaveBitmapFile(::testing::TempDir().c_str(), picture.get(), nullptr),
            ZT_ERR_IMAGE_SAVE);
  EXPECT_EQ(img::SaveBitmapFile("", picture.get(), nullptr), ZT_ERR_IMAGE_SAVE);
  // A device that refuses the bytes: the save fails, and the device is not removed.
  if (FileExists("/dev/full")) {
    EXPECT_EQ(img::SaveBitmapFile("/dev/full", picture.get(), nullptr), ZT_ERR_IMAGE_SAVE);
    EXPECT_TRUE(FileExists("/dev/full"));
  }
  EXPECT_EQ(img::SaveBitmapFile(nullptr, picture.get(), nullptr), ZT_ERR_INVALID_ARG);
  EXPECT_EQ(img::SaveBitmapFile(TempPath("null.png").c_str(), nullptr, nullptr), ZT_ERR_INVALID_ARG);

  img::SaveParams params;
  img::GetDefaultSaveParams(&params);
  params.formatIndex = img::kFormatGif;
  const std::string gif = TempPath("read_only_format.gif");
  EXPECT_EQ(img::SaveBitmapFile(gif.c_str(), picture.get(), &params), ZT_ERR_IMAGE_SAVE);
  EXPECT_FALSE(FileExists(gif));
  params.formatIndex = img::kFormatCount;
  uint8_t* data = nullptr;
  size_t size = 0;
  EXPECT_EQ(img::SaveBitmapMemory(picture.get(), &params, &data, &size), ZT_ERR_INVALID_ARG);
  EXPECT_EQ(data, nullptr);
  EXPECT_EQ(img::SaveBitmapMemory(picture.get(), nullptr, nullptr, &size), ZT_ERR_INVALID_ARG);
}

// Without an extension the file is written in the default format (PNG).
TEST_F(SaveErrors, NameWithoutExtensionIsPng) {
  BitmapHolder picture(MakePicture(img::kTypeRgb, 3, 3));
  const std::string path = TempPath("no_extension");
  ASSERT_EQ(img::SaveBitmapFile(path.c_str(), picture.get(), nullptr), ZT_OK);
  BitmapHolder loaded;
  ASSERT_EQ(img::LoadBitmapFile(path.c_str(), loaded.out()), ZT_OK);
  EXPECT_EQ(loaded->formatIndex, img::kFormatPng);
  unlink(path.c_str());
}

// Padded rows and the BGR orders reach every encoder in the right layout.
TEST_F(SaveErrors, PaddedRowsSaveLikeTightOnes) {
  img::Bitmap* padded = nullptr;
  ASSERT_EQ(img::CreateBitmap(img::kTypeBgr, 3, 2, 8, nullptr, &padded), ZT_OK);
  BitmapHolder holder(padded);
  ASSERT_EQ(padded->stride, 16);
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 3; ++x) {
      const img::Color c = PictureColor(x, y);
      img::SetPixel(padded, x, y, &c);
    }
  }
  for (int format : {img::kFormatPng, img::kFormatBmp, img::kFormatTga}) {
    const Bytes encoded = Encode(padded, format);
    BitmapHolder loaded;
    ASSERT_EQ(img::LoadBitmapMemory(encoded.data(), encoded.size(), loaded.out()), ZT_OK) << format;
    for (int y = 0; y < 2; ++y) {
      for (int x = 0; x < 3; ++x) {
        EXPECT_EQ(ColorDistance(ColorAt(padded, x, y), ColorAt(loaded.get(), x, y), false), 0)
            << format << " at " << x << "," << y;
      }
    }
  }
}

}  // namespace
