// reference_png.h - PNG files read and written by a codec other than the library's own code
// path, for tests that check row order against an outside reader or writer: libpng's
// simplified API on Linux; stb_image and stb_image_write in the Windows build, whose only
// codecs are stb's (there the check still holds the library's row order to what a PNG says,
// but the outside codec is the same family as the library's).
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#if defined(_WIN32)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#include <stb/stb_image.h>
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop
#else
#include <png.h>
#endif

namespace orvex::test {

// The RGB pixels of a PNG, the file's first row first; false when it does not decode.
inline bool DecodeReferencePng(const std::vector<uint8_t>& file, int* width, int* height,
                               std::vector<uint8_t>* rgb) {
#if defined(_WIN32)
  int channels = 0;
  stbi_uc* pixels = stbi_load_from_memory(file.data(), static_cast<int>(file.size()), width, height, &channels, 3);
  if (pixels == nullptr) return false;
  rgb->assign(pixels, pixels + static_cast<size_t>(*width) * *height * 3);
  stbi_image_free(pixels);
  return true;
#else
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_memory(&image, file.data(), file.size()) == 0) return false;
  image.format = PNG_FORMAT_RGB;
  rgb->resize(PNG_IMAGE_SIZE(image));
  if (png_image_finish_read(&image, nullptr, rgb->data(), 0, nullptr) == 0) return false;
  *width = static_cast<int>(image.width);
  *height = static_cast<int>(image.height);
  return true;
#endif
}

// A PNG of RGB pixels given first row first; empty when it cannot be written.
inline std::vector<uint8_t> EncodeReferencePng(const uint8_t* rgb, int width, int height) {
  std::vector<uint8_t> file;
#if defined(_WIN32)
  auto append = [](void* context, void* data, int size) {
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    out->insert(out->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
  };
  if (stbi_write_png_to_func(append, &file, width, height, 3, rgb, width * 3) == 0) file.clear();
#else
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGB;
  png_alloc_size_t size = 0;
  if (png_image_write_to_memory(&image, nullptr, &size, 0, rgb, 0, nullptr) == 0) return {};
  file.resize(size);
  if (png_image_write_to_memory(&image, file.data(), &size, 0, rgb, 0, nullptr) == 0) return {};
  file.resize(size);
#endif
  return file;
}

}  // namespace orvex::test
