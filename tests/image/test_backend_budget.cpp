// Image back end: what a file may make the decoders do. Headers that claim more working
// memory than the decoder may use, or more pixels than the file's bytes can code, are refused
// before the pixel block exists; the scans of a progressive JPEG may cost a few passes over the
// picture; PNG text chunks are skipped unread. Ordinary files of the same kinds still decode.
#include "io/hostile_files.h"
#include "test_backend_support.h"

#include <string>
#include <vector>

namespace {

using namespace backend_test;
using Bytes = std::vector<uint8_t>;
namespace t = orvex::test;

// Bytes a refused decode may allocate: its small bookkeeping, never a pixel block.
constexpr long long kRefusalBytes = 1 << 20;

struct Claim {
  const char* name;
  Bytes bytes;
};

// Files that must be refused, and why.
std::vector<Claim> RefusedClaims() {
  return {
      // stb's GIF reader clears 9 bytes per canvas pixel before it reads any image data.
      {"gif_canvas_beyond_working_memory", t::HugeCanvasGif(12000, 12000, 66000)},
      {"gif_canvas_beyond_the_largest_bitmap", t::HugeCanvasGif(16384, 16384, 66000)},
      // Image data that inflates to at most 1032 times its size cannot fill the rows.
      {"png_rows_beyond_deflate", t::HugeClaimPng(16384, 16384)},
      // A Huffman-coded block costs a bit at least.
      {"jpeg_blocks_beyond_its_bytes", t::HugeClaimJpeg(16000, 16000)},
      // 448 scans over 16384 blocks: 448 passes over the picture.
      {"jpeg_scans_beyond_a_few_passes", t::FlatJpeg(1024, 1024, 1, t::LongProgression(7))},
  };
}

using DecodeBudget = LeakCheckedTest;

TEST_F(DecodeBudget, ClaimsBeyondWhatTheFileCanHoldAreRefusedUnread) {
  for (const Claim& c : RefusedClaims()) {
    ASSERT_FALSE(c.bytes.empty()) << c.name;
    const long long before = orvex::TotalAllocatedBytes();
    BitmapHolder out;
    EXPECT_EQ(img::LoadBitmapMemory(c.bytes.data(), c.bytes.size(), out.out()), ZT_ERR_IMAGE_LOAD) << c.name;
    EXPECT_EQ(out.get(), nullptr) << c.name;
    EXPECT_LE(orvex::TotalAllocatedBytes() - before, kRefusalBytes) << c.name;
  }
}

// Files of the same kinds that must still decode, with their size.
struct Ordinary {
  const char* name;
  Bytes bytes;
  int width;
  int height;
};

TEST_F(DecodeBudget, OrdinaryFilesOfTheseKindsStillDecode) {
  const std::vector<Ordinary> cases = {
      {"jpeg_libjpeg_progression", t::FlatJpeg(1024, 768, 3, {}, true), 1024, 768},
      // Small pictures may have many scans: they cost little.
      {"jpeg_small_long_progression", t::FlatJpeg(64, 64, 1, t::LongProgression(7)), 64, 64},
      {"png_with_text_chunks", t::PngWithText(8, 100000), 1, 1},
  };
  for (const Ordinary& c : cases) {
    BitmapHolder out;
    ASSERT_EQ(img::LoadBitmapMemory(c.bytes.data(), c.bytes.size(), out.out()), ZT_OK) << c.name;
    EXPECT_EQ(out->width, c.width) << c.name;
    EXPECT_EQ(out->height, c.height) << c.name;
  }
}

TEST_F(DecodeBudget, PngTextChunksAreNotInflated) {
  const Bytes png = t::PngWithText(16, 4000000);  // 64 MB of text behind a few kilobytes
  const long long before = orvex::TotalAllocatedBytes();
  BitmapHolder out;
  ASSERT_EQ(img::LoadBitmapMemory(png.data(), png.size(), out.out()), ZT_OK);
  EXPECT_EQ(ColorAt(out.get(), 0, 0).r, 128);
  EXPECT_LE(orvex::TotalAllocatedBytes() - before, kRefusalBytes);
}

}  // namespace
