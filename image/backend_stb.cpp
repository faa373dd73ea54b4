// backend_stb.cpp - the image back end's bridge to stb_image, stb_image_write and
// stb_image_resize: decoding of BMP, TGA, GIF, PSD and PNM, filtered resampling, and BMP and TGA
// encoding. The one place that compiles the stb implementations (static to this file); their
// memory comes from ztMalloc, and sizes are checked from the header before any pixel block.
#include "image/backend_internal.h"

#include "core/core.h"

#include <climits>
#include <cstring>

namespace {

// stb's allocations through the library's allocator; blocks above INT_MAX are refused.
void* StbMalloc(size_t size) {
  if (size > static_cast<size_t>(INT_MAX)) return nullptr;
  return ztMalloc(static_cast<int>(size));
}

// Reallocation by copy, since the allocator has no realloc of its own.
void* StbReallocSized(void* old, size_t oldSize, size_t newSize) {
  void* grown = StbMalloc(newSize);
  if (grown == nullptr) return nullptr;
  if (old != nullptr) {
    std::memcpy(grown, old, oldSize < newSize ? oldSize : newSize);
    ztFree(old);
  }
  return grown;
}

}  // namespace

// ---- stb implementations ------------------------------------------------------------------

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#define STBI_ONLY_BMP
#define STBI_ONLY_TGA
#define STBI_ONLY_GIF
#define STBI_ONLY_PSD
#define STBI_ONLY_PNM
#define STBI_MAX_DIMENSIONS orvex::img::kMaxBitmapSide
#define STBI_MALLOC(size) StbMalloc(size)
#define STBI_REALLOC_SIZED(p, oldSize, newSize) StbReallocSized(p, oldSize, newSize)
#define STBI_FREE(p) ztFree(p)

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#define STBIW_MALLOC(size) StbMalloc(size)
#define STBIW_REALLOC_SIZED(p, oldSize, newSize) StbReallocSized(p, oldSize, newSize)
#define STBIW_FREE(p) ztFree(p)

#define STB_IMAGE_RESIZE_STATIC
#define STB_IMAGE_RESIZE_IMPLEMENTATION
#define STBIR_MALLOC(size, context) ((void)(context), StbMalloc(size))
#define STBIR_FREE(p, context) ((void)(context), ztFree(p))

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wtype-limits"
#pragma GCC diagnostic ignored "-Wshadow"
#include <stb/stb_image.h>
#include <stb/stb_image_resize.h>
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace orvex::img {

namespace {

constexpr int kGreyAlphaChannels = 2;  // stb's grey + alpha, widened to RGBA here

// Bitmap type for a channel count that stb delivers (1, 3 or 4).
int TypeOfChannels(int channels) {
  switch (channels) {
    case 1:
      return kTypeGrey;
    case 3:
      return kTypeRgb;
    default:
      return kTypeRgba;
  }
}

// stb_image_write's output callback: appends to the ByteBuffer in context.
void AppendToBuffer(void* context, void* bytes, int count) {
  if (count > 0) BufferAppend(static_cast<ByteBuffer*>(context), bytes, static_cast<size_t>(count));
}

// stb_image_resize filter of a bridge filter.
stbir_filter StbFilterOf(Filter filter) {
  switch (filter) {
    case Filter::Box:
      return STBIR_FILTER_BOX;
    case Filter::Triangle:
      return STBIR_FILTER_TRIANGLE;
    case Filter::CubicBSpline:
      return STBIR_FILTER_CUBICBSPLINE;
    case Filter::CatmullRom:
      return STBIR_FILTER_CATMULLROM;
    case Filter::Mitchell:
      return STBIR_FILTER_MITCHELL;
  }
  return STBIR_FILTER_TRIANGLE;
}

}  // namespace

// Reads the header first (size and channels), refuses what passes the limits, then decodes
// straight into a ztMalloc block that becomes the bitmap's pixels.
int StbDecode(const uint8_t* data, size_t size, int formatIndex, Bitmap** out) {
  *out = nullptr;
  if (data == nullptr || size == 0 || size > static_cast<size_t>(kMaxEncodedBytes)) {
    return ztReturnError(ZT_ERR_IMAGE_LOAD);
  }
  const int length = static_cast<int>(size);
  int width = 0, height = 0, channels = 0;
  if (stbi_info_from_memory(data, length, &width, &height, &channels) == 0) {
    return ztReturnError(ZT_ERR_IMAGE_LOAD);
  }
  const int wanted = channels == kGreyAlphaChannels ? 4 : (channels < 1 || channels > 4 ? 4 : channels);
  if (!SizeWithinLimits(width, height, wanted)) return ztReturnError(ZT_ERR_IMAGE_LOAD);

  stbi_set_flip_vertically_on_load(1);
  int decodedWidth = 0, decodedHeight = 0, fileChannels = 0;
  stbi_uc* pixels =
      stbi_load_from_memory(data, length, &decodedWidth, &decodedHeight, &fileChannels, wanted);
  if (pixels == nullptr) return ztReturnError(ZT_ERR_IMAGE_LOAD);
  if (decodedWidth != width || decodedHeight != height) {
    ztFree(pixels);
    return ztReturnError(ZT_ERR_IMAGE_LOAD);
  }
  Bitmap* bitmap = static_cast<Bitmap*>(ztCalloc(1, sizeof(Bitmap)));
  if (bitmap == nullptr) {
    ztFree(pixels);
    return ztReturnError(ZT_ERR_ALLOC);
  }
  bitmap->type = TypeOfChannels(wanted);
  bitmap->width = width;
  bitmap->height = height;
  bitmap->bytesPerPixel = wanted;
  bitmap->stride = width * wanted;
  bitmap->linePadding = 0;
  bitmap->formatIndex = formatIndex;
  bitmap->data = pixels;
  *out = bitmap;
  return ZT_OK;
}

// Linear-space resampling with clamped edges; alpha-weighted when there is an alpha channel.
bool StbResize(const uint8_t* in, int inWidth, int inHeight, int inStride, uint8_t* out,
               int outWidth, int outHeight, int outStride, int channels, int alphaChannel,
               Filter filter) {
  const int alpha = alphaChannel < 0 ? STBIR_ALPHA_CHANNEL_NONE : alphaChannel;
  return stbir_resize_uint8_generic(in, inWidth, inHeight, inStride, out, outWidth, outHeight,
                                    outStride, channels, alpha, 0, STBIR_EDGE_CLAMP,
                                    StbFilterOf(filter), STBIR_COLORSPACE_LINEAR, nullptr) != 0;
}

// The writers read tight rows top row first: rows are flipped on write since ours start at the
// bottom. The caller hands over a grey, RGB or RGBA bitmap without row padding.
bool StbEncode(const Bitmap* bitmap, int formatIndex, bool runLength, ByteBuffer* out) {
  if (bitmap->stride != bitmap->width * bitmap->bytesPerPixel) return false;
  stbi_flip_vertically_on_write(1);
  int written = 0;
  if (formatIndex == kFormatBmp) {
    written = stbi_write_bmp_to_func(AppendToBuffer, out, bitmap->width, bitmap->height,
                                     bitmap->bytesPerPixel, bitmap->data);
  } else if (formatIndex == kFormatTga) {
    stbi_write_tga_with_rle = runLength ? 1 : 0;
    written = stbi_write_tga_to_func(AppendToBuffer, out, bitmap->width, bitmap->height,
                                     bitmap->bytesPerPixel, bitmap->data);
  }
  return written != 0 && !out->failed;
}

}  // namespace orvex::img
