// reference_image.cpp - reference pictures through the library's own image files.
#include "support/reference_image.h"

#include <GL/gl.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "Orvex.h"

namespace orvex::test {

constexpr int kRgb = 3;

// The variable set to exactly "1".
bool RegeneratingReferences() {
  const char* value = std::getenv("ORVEX_REGENERATE_REFERENCES");
  return value != nullptr && std::strcmp(value, "1") == 0;
}

// Through an RGB image kept out of the database.
bool SaveRgb(const char* path, int width, int height, const std::vector<uint8_t>& rgb) {
  if (rgb.size() != static_cast<size_t>(width) * height * kRgb) return false;
  ztImageD* image = ztCreateImage(width, height, ZT_IMAGE_FORMAT_RGB, ZT_IMAGE_NOT_IN_DATABASE);
  if (image == nullptr) return false;
  std::memcpy(image->pixels, rgb.data(), rgb.size());
  const int saved = ztSaveImageFile(path, image, nullptr);
  ztDelete(ZT_TYPE_IMAGE, image);
  return saved == ZT_OK;
}

// Loads the file, converted to RGB when it holds another format.
std::vector<uint8_t> LoadRgb(const char* path, int width, int height) {
  ztCreateImageParamsD params;
  ztInitCreateImageParams(&params);
  params.fileName = path;
  params.addToDatabase = 0;
  ztImageD* image = ztCreateImageXt(&params);
  std::vector<uint8_t> rgb;
  if (image == nullptr) return rgb;
  if (image->width == width && image->height == height &&
      (image->format == ZT_IMAGE_FORMAT_RGB || ztConvertImage(image, ZT_IMAGE_FORMAT_RGB) == ZT_OK)) {
    rgb.assign(image->pixels, image->pixels + static_cast<size_t>(width) * height * kRgb);
  }
  ztDelete(ZT_TYPE_IMAGE, image);
  return rgb;
}

// Tightly packed rows (pack alignment 1).
std::vector<uint8_t> ReadFrameRgb(int width, int height) {
  glFinish();
  std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * kRgb);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
  return rgb;
}

// Pixel by pixel over the shorter of the two.
int CountDifferingPixels(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int tolerance,
                         int* largest) {
  int differing = 0;
  int most = 0;
  const size_t size = std::min(a.size(), b.size());
  for (size_t i = 0; i + kRgb <= size; i += kRgb) {
    int worst = 0;
    for (int c = 0; c < kRgb; ++c) worst = std::max(worst, std::abs(a[i + c] - b[i + c]));
    most = std::max(most, worst);
    if (worst > tolerance) ++differing;
  }
  if (largest != nullptr) *largest = most;
  return differing;
}

}  // namespace orvex::test
