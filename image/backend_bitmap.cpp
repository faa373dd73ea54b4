// backend_bitmap.cpp - the image back end's bitmaps: allocation within the size limits, pixel
// reads and writes for every bitmap type, colour helpers and the growable byte buffer that the
// encoders write into. All pixel memory comes from ztMalloc.
#include "image/backend_internal.h"

#include "core/core.h"

#include <climits>
#include <cstring>

namespace orvex::img {

namespace {

// ---- Constants ----------------------------------------------------------------------------

constexpr int kColorMapEntries = 256;         // entries of a colour map
constexpr int kColorMapBytes = 3 * kColorMapEntries;  // RGB triples
constexpr uint8_t kOpaque = 255;              // alpha of a colour without alpha
constexpr uint8_t kBinaryWhite = 255;         // byte of a white binary pixel
constexpr uint8_t kBinaryThreshold = 128;     // luminance from which a binary pixel is white
constexpr size_t kFirstBufferCapacity = 4096; // first block of a byte buffer

// Rows padded to a multiple of `padding` bytes; -1 when the row would not fit an int.
long long RowStride(int width, int bytesPerPixel, int padding) {
  long long row = static_cast<long long>(width) * bytesPerPixel;
  if (padding > 1) row = (row + padding - 1) / padding * padding;
  return row;
}

// Fills a colour map with a grey ramp (entry i is (i, i, i)).
void FillGreyRamp(uint8_t* colorMap) {
  for (int i = 0; i < kColorMapEntries; ++i) {
    colorMap[3 * i] = colorMap[3 * i + 1] = colorMap[3 * i + 2] = static_cast<uint8_t>(i);
  }
}

}  // namespace

// ---- Allocation ---------------------------------------------------------------------------

// True when the sides and the pixel block stay within kMaxBitmapSide and kMaxBitmapBytes.
bool SizeWithinLimits(long long width, long long height, int bytesPerPixel) {
  if (width < 1 || height < 1 || bytesPerPixel < 1) return false;
  if (width > kMaxBitmapSide || height > kMaxBitmapSide) return false;
  return width * height * bytesPerPixel <= kMaxBitmapBytes;
}

// Divides rather than multiplies, so that no claimed size can overflow the comparison.
bool DecodeWithinLimits(long long pixels, long long bytesPerPixel, long long extraBytes) {
  if (pixels < 0 || bytesPerPixel < 0 || extraBytes < 0 || extraBytes > kMaxDecodeBytes) return false;
  return pixels <= (kMaxDecodeBytes - extraBytes) / (bytesPerPixel < 1 ? 1 : bytesPerPixel);
}

// Bytes per pixel of each bitmap type; -1 for a type the back end does not know.
int BytesPerPixelOfType(int type) {
  switch (type) {
    case kTypeBinary:
    case kTypeGrey:
    case kTypeColors:
      return 1;
    case kTypeRgb:
    case kTypeBgr:
      return 3;
    case kTypeRgba:
    case kTypeBgra:
      return 4;
    default:
      return -1;
  }
}

// Allocates the record, the pixel block and (for colour maps) a grey-ramp map.
int AllocateBitmap(int type, int width, int height, int linePadding, Bitmap** out) {
  if (out == nullptr) return ztReturnError(ZT_ERR_INVALID_ARG);
  *out = nullptr;
  const int bpp = BytesPerPixelOfType(type);
  if (bpp < 0 || linePadding < 0 || linePadding > kMaxBitmapSide) {
    return ztReturnError(ZT_ERR_INVALID_ARG);
  }
  if (!SizeWithinLimits(width, height, bpp)) return ztReturnError(ZT_ERR_INVALID_ARG);
  const long long stride = RowStride(width, bpp, linePadding);
  if (stride * height > kMaxBitmapBytes) return ztReturnError(ZT_ERR_INVALID_ARG);

  Bitmap* bitmap = static_cast<Bitmap*>(ztCalloc(1, sizeof(Bitmap)));
  if (bitmap == nullptr) return ztReturnError(ZT_ERR_ALLOC);
  bitmap->type = type;
  bitmap->width = width;
  bitmap->height = height;
  bitmap->bytesPerPixel = bpp;
  bitmap->stride = static_cast<int>(stride);
  bitmap->linePadding = linePadding;
  bitmap->formatIndex = -1;
  bitmap->data = static_cast<uint8_t*>(ztMalloc(static_cast<int>(stride * height)));
  if (bitmap->data == nullptr) {
    ztFree(bitmap);
    return ztReturnError(ZT_ERR_ALLOC);
  }
  if (type == kTypeColors) {
    bitmap->colorMap = static_cast<uint8_t*>(ztMalloc(kColorMapBytes));
    if (bitmap->colorMap == nullptr) {
      FreeBitmap(bitmap);
      return ztReturnError(ZT_ERR_ALLOC);
    }
    FillGreyRamp(bitmap->colorMap);
  }
  *out = bitmap;
  return ZT_OK;
}

// Makes a bitmap and fills every pixel with the colour (or zero bytes for none).
int CreateBitmap(int type, int width, int height, int linePadding, const Color* fill,
                 Bitmap** out) {
  if (out == nullptr) return ztReturnError(ZT_ERR_INVALID_ARG);
  Bitmap* bitmap = nullptr;
  const int result = AllocateBitmap(type, width, height, linePadding, &bitmap);
  *out = nullptr;
  if (result != ZT_OK) return result;
  std::memset(bitmap->data, 0, static_cast<size_t>(bitmap->stride) * bitmap->height);
  if (fill != nullptr) {
    uint8_t pixel[4];
    WriteColor(bitmap, pixel, *fill);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        std::memcpy(PixelAddress(bitmap, x, y), pixel, static_cast<size_t>(bitmap->bytesPerPixel));
      }
    }
  }
  *out = bitmap;
  return ZT_OK;
}

// Frees the pixels, the colour map and the record.
void FreeBitmap(Bitmap* bitmap) {
  if (bitmap == nullptr) return;
  ztFree(bitmap->data);
  ztFree(bitmap->colorMap);
  ztFree(bitmap);
}

// Swaps the replacement's pixels into the target and frees the old ones with the shell.
void AdoptBitmap(Bitmap* target, Bitmap* replacement) {
  ztFree(target->data);
  ztFree(target->colorMap);
  const int formatIndex = target->formatIndex;
  *target = *replacement;
  target->formatIndex = formatIndex;
  ztFree(replacement);
}

// A bitmap the operations can work on: known type, consistent sizes, pixels present.
bool BitmapUsable(const Bitmap* bitmap) {
  if (bitmap == nullptr || bitmap->data == nullptr) return false;
  if (BytesPerPixelOfType(bitmap->type) != bitmap->bytesPerPixel) return false;
  if (bitmap->width < 1 || bitmap->height < 1) return false;
  if (bitmap->type == kTypeColors && bitmap->colorMap == nullptr) return false;
  return bitmap->stride >= bitmap->width * bitmap->bytesPerPixel;
}

// ---- Colours ------------------------------------------------------------------------------

// (77 R + 150 G + 29 B) / 256, rounded: the BT.601 weights in 8-bit fixed point.
uint8_t Luminance(Color c) {
  return static_cast<uint8_t>((77 * c.r + 150 * c.g + 29 * c.b + 128) >> 8);
}

// Smallest squared RGB distance over the 256 entries.
int NearestColorIndex(const uint8_t* colorMap, Color c) {
  int best = 0;
  int bestDistance = INT_MAX;
  for (int i = 0; i < kColorMapEntries && bestDistance != 0; ++i) {
    const int dr = colorMap[3 * i] - c.r;
    const int dg = colorMap[3 * i + 1] - c.g;
    const int db = colorMap[3 * i + 2] - c.b;
    const int distance = dr * dr + dg * dg + db * db;
    if (distance < bestDistance) {
      bestDistance = distance;
      best = i;
    }
  }
  return best;
}

// Per-channel interpolation, rounded; coverage 0 keeps a, 255 gives b.
Color MixColor(Color a, Color b, int coverage) {
  auto mix = [coverage](int from, int to) {
    return static_cast<uint8_t>(from + ((to - from) * coverage + (to >= from ? 127 : -127)) / 255);
  };
  return Color{mix(a.r, b.r), mix(a.g, b.g), mix(a.b, b.b), mix(a.a, b.a)};
}

// Reads one pixel by type.
Color ReadColor(const Bitmap* bitmap, const uint8_t* p) {
  switch (bitmap->type) {
    case kTypeBinary: {
      const uint8_t v = p[0] >= kBinaryThreshold ? kBinaryWhite : 0;
      return Color{v, v, v, kOpaque};
    }
    case kTypeGrey:
      return Color{p[0], p[0], p[0], kOpaque};
    case kTypeColors: {
      const uint8_t* entry = bitmap->colorMap + 3 * p[0];
      return Color{entry[0], entry[1], entry[2], kOpaque};
    }
    case kTypeRgb:
      return Color{p[0], p[1], p[2], kOpaque};
    case kTypeRgba:
      return Color{p[0], p[1], p[2], p[3]};
    case kTypeBgr:
      return Color{p[2], p[1], p[0], kOpaque};
    case kTypeBgra:
      return Color{p[2], p[1], p[0], p[3]};
    default:
      return Color{0, 0, 0, kOpaque};
  }
}

// Writes one pixel by type.
void WriteColor(const Bitmap* bitmap, uint8_t* p, Color c) {
  switch (bitmap->type) {
    case kTypeBinary:
      p[0] = Luminance(c) >= kBinaryThreshold ? kBinaryWhite : 0;
      break;
    case kTypeGrey:
      p[0] = Luminance(c);
      break;
    case kTypeColors:
      p[0] = static_cast<uint8_t>(NearestColorIndex(bitmap->colorMap, c));
      break;
    case kTypeRgb:
      p[0] = c.r, p[1] = c.g, p[2] = c.b;
      break;
    case kTypeRgba:
      p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
      break;
    case kTypeBgr:
      p[0] = c.b, p[1] = c.g, p[2] = c.r;
      break;
    case kTypeBgra:
      p[0] = c.b, p[1] = c.g, p[2] = c.r, p[3] = c.a;
      break;
    default:
      break;
  }
}

// ---- Pixel operations ---------------------------------------------------------------------

// Reads the pixel at (x, y); coordinates outside the bitmap are a bad argument.
int GetPixel(const Bitmap* bitmap, int x, int y, Color* out) {
  if (!BitmapUsable(bitmap) || out == nullptr) return ztReturnError(ZT_ERR_INVALID_ARG);
  if (x < 0 || y < 0 || x >= bitmap->width || y >= bitmap->height) {
    return ztReturnError(ZT_ERR_INVALID_ARG);
  }
  *out = ReadColor(bitmap, PixelAddress(bitmap, x, y));
  return ZT_OK;
}

// Writes the pixel at (x, y); coordinates outside the bitmap are a bad argument.
int SetPixel(Bitmap* bitmap, int x, int y, const Color* color) {
  if (!BitmapUsable(bitmap) || color == nullptr) return ztReturnError(ZT_ERR_INVALID_ARG);
  if (x < 0 || y < 0 || x >= bitmap->width || y >= bitmap->height) {
    return ztReturnError(ZT_ERR_INVALID_ARG);
  }
  WriteColor(bitmap, PixelAddress(bitmap, x, y), *color);
  return ZT_OK;
}

// ---- Byte buffer --------------------------------------------------------------------------

// Grows by doubling up to kMaxEncodedBytes; the old block is copied and freed.
bool BufferAppend(ByteBuffer* buffer, const void* bytes, size_t count) {
  if (buffer->failed) return false;
  if (count == 0) return true;
  const size_t limit = static_cast<size_t>(kMaxEncodedBytes);
  if (count > limit || buffer->size > limit - count) {
    buffer->failed = true;
    return false;
  }
  const size_t needed = buffer->size + count;
  if (needed > buffer->capacity) {
    size_t capacity = buffer->capacity == 0 ? kFirstBufferCapacity : buffer->capacity;
    while (capacity < needed) capacity *= 2;
    if (capacity > limit) capacity = limit;
    uint8_t* grown = static_cast<uint8_t*>(ztMalloc(static_cast<int>(capacity)));
    if (grown == nullptr) {
      buffer->failed = true;
      return false;
    }
    if (buffer->size != 0) std::memcpy(grown, buffer->data, buffer->size);
    ztFree(buffer->data);
    buffer->data = grown;
    buffer->capacity = capacity;
  }
  std::memcpy(buffer->data + buffer->size, bytes, count);
  buffer->size = needed;
  return true;
}

// Frees the block; the buffer can be used again afterwards.
void BufferRelease(ByteBuffer* buffer) {
  ztFree(buffer->data);
  *buffer = ByteBuffer{nullptr, 0, 0, false};
}

}  // namespace orvex::img
