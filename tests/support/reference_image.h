// reference_image.h - whole frames compared with a reference image under tests/data/: the
// frame read back as RGB rows, the reference loaded and saved through the library's image
// code, and the comparison within a per-channel tolerance and a count of differing pixels.
// With ORVEX_REGENERATE_REFERENCES=1 in the environment a test writes its frame as the new
// reference instead of comparing (see docs/testing.md).
#pragma once

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "Orvex.h"

namespace orvex::test {

constexpr int kReferenceChannelTolerance = 16;  // per channel, out of 255
constexpr int kReferenceRgb = 3;

// How many pixels of a width x height frame may differ from a reference made on Linux: 1
// percent. The Windows build runs under Wine, whose llvmpipe decides the depth ties of
// coplanar faces (the touching sides of neighbouring boxes) the other way in places; measured
// there: 2.4 percent of the default scene's frame, 3.1 percent with its diagnostic figures.
// 4 percent takes that and still catches a wrong picture.
inline int ReferenceMaxDifferingPixels(int width, int height) {
#if defined(_WIN32)
  constexpr int kPercent = 4;
#else
  constexpr int kPercent = 1;
#endif
  return width * height * kPercent / 100;
}

// True when the references are to be rewritten instead of compared.
inline bool RegeneratingReferences() {
  const char* value = std::getenv("ORVEX_REGENERATE_REFERENCES");
  return value != nullptr && std::strcmp(value, "1") == 0;
}

// The colour buffer's rectangle (0, 0, width, height) as RGB rows, bottom first.
inline std::vector<uint8_t> ReadFrameRgb(int width, int height) {
  glFinish();
  std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * kReferenceRgb);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  return rgb;
}

// Writes RGB rows (bottom first) as an image file through the library; true on success.
inline bool SaveRgb(const std::string& path, int width, int height, const std::vector<uint8_t>& rgb) {
  ztImageD* image = ztCreateImage(width, height, ZT_IMAGE_FORMAT_RGB, ZT_IMAGE_NOT_IN_DATABASE);
  if (image == nullptr) return false;
  std::memcpy(image->pixels, rgb.data(), rgb.size());
  const int saved = ztSaveImageFile(path.c_str(), image, nullptr);
  ztDelete(ZT_TYPE_IMAGE, image);
  return saved == ZT_OK;
}

// Loads an image file as RGB rows (bottom first); empty when it cannot be read or has
// another size.
inline std::vector<uint8_t> LoadRgb(const std::string& path, int width, int height) {
  ztCreateImageParamsD params;
  ztInitCreateImageParams(&params);
  params.fileName = path.c_str();
  params.addToDatabase = 0;
  ztImageD* image = ztCreateImageXt(&params);
  std::vector<uint8_t> rgb;
  if (image == nullptr) return rgb;
  if (image->width == width && image->height == height &&
      (image->format == ZT_IMAGE_FORMAT_RGB || ztConvertImage(image, ZT_IMAGE_FORMAT_RGB) == ZT_OK)) {
    rgb.assign(image->pixels, image->pixels + static_cast<size_t>(width) * height * kReferenceRgb);
  }
  ztDelete(ZT_TYPE_IMAGE, image);
  return rgb;
}

// The number of pixels of two equal-sized RGB pictures whose channels differ by more than
// tolerance somewhere; *largest (may be null) receives the largest channel difference.
inline int CountDifferingPixels(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int tolerance,
                                int* largest) {
  int differing = 0;
  int most = 0;
  const size_t size = std::min(a.size(), b.size());
  for (size_t i = 0; i + kReferenceRgb <= size; i += kReferenceRgb) {
    int worst = 0;
    for (int c = 0; c < kReferenceRgb; ++c) worst = std::max(worst, std::abs(a[i + c] - b[i + c]));
    most = std::max(most, worst);
    if (worst > tolerance) ++differing;
  }
  if (largest != nullptr) *largest = most;
  return differing;
}

// Compares a frame with the reference at path (or writes it there when regenerating, and
// skips): at most maxDiffering pixels may differ by more than the tolerance in a channel. On
// a mismatch the frame is written as actual in the working folder and named in the failure.
inline void ExpectMatchesReference(const std::string& path, const std::string& actual, int width, int height,
                                   const std::vector<uint8_t>& rgb, int maxDiffering) {
  if (RegeneratingReferences()) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    ASSERT_TRUE(SaveRgb(path, width, height, rgb)) << "could not write " << path;
    GTEST_SKIP() << "wrote the reference " << path;
  }
  const std::vector<uint8_t> reference = LoadRgb(path, width, height);
  ASSERT_FALSE(reference.empty()) << "cannot read a " << width << "x" << height << " reference " << path
                                  << "; run with ORVEX_REGENERATE_REFERENCES=1 to write it";
  int largest = 0;
  const int differing = CountDifferingPixels(rgb, reference, kReferenceChannelTolerance, &largest);
  if (differing > maxDiffering) SaveRgb(actual, width, height, rgb);
  EXPECT_LE(differing, maxDiffering) << differing << " pixels differ by more than " << kReferenceChannelTolerance
                                     << " (largest difference " << largest << "); the frame was written to "
                                     << std::filesystem::absolute(actual).string();
}

}  // namespace orvex::test
