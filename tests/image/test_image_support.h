// test_image_support.h - shared pieces of the image record tests: a fixture that proves no
// library block outlives a test, a stand-in controller with an engine instance (so that the
// database and the card's texture limits can be exercised without a GL context), a picture
// whose pixels tell where they are, and scratch files in a private temporary folder.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/core.h"
#include "image/image.h"
#include "support/leak_check.h"
#include "support/records.h"

namespace image_test {

// Four colour bytes.
struct Rgba {
  uint8_t r, g, b, a;
  bool operator==(const Rgba& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};

// Prints a colour in failure messages.
inline std::ostream& operator<<(std::ostream& os, const Rgba& c) {
  return os << "(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ", " << int(c.a) << ")";
}

// Colour of an image's pixel through ztGetPixelImage.
inline Rgba PixelAt(ztImageD* image, int x, int y) {
  uint8_t c[4] = {1, 2, 3, 4};
  ztGetPixelImage(image, x, y, c);
  return Rgba{c[0], c[1], c[2], c[3]};
}

// Sets a pixel through ztSetPixelImage.
inline int SetPixel(ztImageD* image, int x, int y, Rgba c) {
  const uint8_t bytes[4] = {c.r, c.g, c.b, c.a};
  return ztSetPixelImage(image, x, y, bytes);
}

// Colour of pixel (x, y) of the test picture: red grows to the right, green upward, blue and
// alpha vary with both, so mirrors, shifts and transpositions show (sides up to 8 x 8).
inline Rgba PictureColor(int x, int y) {
  return Rgba{static_cast<uint8_t>(20 + 30 * x), static_cast<uint8_t>(10 + 25 * y),
              static_cast<uint8_t>(200 - 7 * x - 11 * y),
              static_cast<uint8_t>(255 - 9 * x - 4 * y)};
}

// A picture image (not added to any database), or null.
inline ztImageD* MakePicture(int width, int height, int format) {
  ztImageD* image = ztCreateImage(width, height, format, ZT_IMAGE_NOT_IN_DATABASE);
  if (image == nullptr) return nullptr;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) SetPixel(image, x, y, PictureColor(x, y));
  }
  return image;
}

// Copy of the bytes an image's record points to (width x height x bytes per pixel).
inline std::vector<uint8_t> PixelBytes(const ztImageD* image) {
  if (image->pixels == nullptr) return {};
  const size_t n = static_cast<size_t>(image->width) * image->height * image->bytesPerPixel;
  return std::vector<uint8_t>(image->pixels, image->pixels + n);
}

using orvex::test::LeakCheckedTest;

// A stand-in controller without a GL context, current for the fixture's life, holding an
// engine instance and card limits the test chooses.
class WithEngine : public LeakCheckedTest {
 protected:
  void SetUp() override {
    LeakCheckedTest::SetUp();
    engine_ = orvex::test::NewDetachedEngine();
    ASSERT_NE(engine_, nullptr);
    controller_ = ztZentraControlerD{};
    controller_.currentEngine = engine_;
    orvex::SetCurrentController(&controller_);
  }
  void TearDown() override {
    orvex::FailAllocationAfter(0);
    ztDelete(ZT_TYPE_ENGINE, engine_);
    orvex::SetCurrentController(nullptr);
    LeakCheckedTest::TearDown();
  }

  // Sets all four maximum-texture-size words and the non-power-of-two flag of the card.
  void SetCard(int maxTextureSize, bool nonPowerOfTwo) {
    for (int& word : controller_.caps.maxTextureSize) word = maxTextureSize;
    controller_.caps.arbTextureNonPowerOfTwo = nonPowerOfTwo ? 1 : 0;
  }

  // Images in the engine's database.
  int ImagesInDatabase() const {
    return engine_->database->lists[ztResourceListIndex(ZT_TYPE_IMAGE)].count;
  }

  ztZentraControlerD controller_{};
  ztEngineD* engine_ = nullptr;
};

// A private scratch folder, removed with everything in it at the end of the test.
class ScratchFolder {
 public:
  ScratchFolder() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string("orvex-image-") + info->test_suite_name() + "-" + info->name();
    for (char& c : name) {
      if (c == '/') c = '_';
    }
    path_ = std::filesystem::temp_directory_path() / name;
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  ~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }

  // Path of a file in the folder.
  std::string File(const std::string& name) const { return (path_ / name).string(); }

  // Writes bytes into a file of the folder and returns its path.
  std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) const {
    const std::string file = File(name);
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    return file;
  }

 private:
  std::filesystem::path path_;
};

// The bytes of a file.
inline std::vector<uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Encodes an image as PNG (the format of a memory stream, which has no file name).
inline std::vector<uint8_t> EncodePng(ztImageD* image) {
  uint8_t placeholder = 0;
  ztStreamD* stream = ztStreamOpenMemory(static_cast<int>(ZT_STREAM_WRITE), &placeholder, 1);
  if (stream == nullptr) return {};
  std::vector<uint8_t> bytes;
  if (orvex::SaveImageToStream(stream, image, nullptr) == ZT_OK) {
    bytes.assign(stream->buffer, stream->buffer + stream->size);
  }
  ztStreamClose(stream);
  return bytes;
}

}  // namespace image_test
