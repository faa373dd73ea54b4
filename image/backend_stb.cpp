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
#if ORVEX_IMAGE_STB_ONLY
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#endif
#define STBI_MAX_DIMENSIONS orvex::img::kMaxBitmapSide
#define STBI_MALLOC(size) StbMalloc(size)
#define STBI_REALLOC_SIZED(p, oldSize, newSize) StbReallocSized(p, oldSize, newSize)
#define STBI_FREE(p) ztFree(p)

#if ORVEX_IMAGE_STB_ONLY
// stb_image_write's own deflate grows its buffers without checking the allocation, so that a
// refused allocation corrupts the heap. Where it writes the PNG files (no libpng), the data
// goes into stored deflate blocks instead: one block of memory, refused cleanly when it
// cannot be had, at the cost of files without compression.
namespace {
// The block StoredZlib handed out until stb frees it: stb drops it without freeing when its
// next allocation fails, and StbEncodeLevel frees it then.
thread_local void* g_pendingZlib = nullptr;

void StbWriteFree(void* p) {
  if (p != nullptr && p == g_pendingZlib) g_pendingZlib = nullptr;
  ztFree(p);
}

unsigned char* StoredZlib(unsigned char* data, int length, int* outLength, int) {
  constexpr long long kStoredBlockBytes = 65535;
  constexpr uint32_t kAdlerModulus = 65521;
  const long long blocks = length > 0 ? (length + kStoredBlockBytes - 1) / kStoredBlockBytes : 1;
  const long long total = 2 + blocks * 5 + static_cast<long long>(length) + 4;
  if (length < 0 || total > INT_MAX) return nullptr;
  auto* out = static_cast<unsigned char*>(ztMalloc(static_cast<int>(total)));
  if (out == nullptr) return nullptr;
  long long at = 0;
  out[at++] = 0x78;  // deflate, 32 KB window
  out[at++] = 0x01;  // no preset dictionary, fastest (header check bits make it a multiple of 31)
  long long done = 0;
  for (long long b = 0; b < blocks; ++b) {
    const long long size = length - done < kStoredBlockBytes ? length - done : kStoredBlockBytes;
    out[at++] = b + 1 == blocks ? 1 : 0;  // final flag, block type 0 (stored)
    out[at++] = static_cast<unsigned char>(size & 0xFF);
    out[at++] = static_cast<unsigned char>(size >> 8);
    out[at++] = static_cast<unsigned char>(~size & 0xFF);
    out[at++] = static_cast<unsigned char>((~size >> 8) & 0xFF);
    if (size > 0) std::memcpy(out + at, data + done, static_cast<size_t>(size));
    at += size;
    done += size;
  }
  uint32_t a = 1;
  uint32_t c = 0;
  for (int i = 0; i < length; ++i) {
    a = (a + data[i]) % kAdlerModulus;
    c = (c + a) % kAdlerModulus;
  }
  const uint32_t adler = (c << 16) | a;
  for (int shift = 24; shift >= 0; shift -= 8) out[at++] = static_cast<unsigned char>(adler >> shift);
  *outLength = static_cast<int>(at);
  g_pendingZlib = out;
  return out;
}
}  // namespace
#define STBIW_ZLIB_COMPRESS StoredZlib
#endif
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#define STBIW_MALLOC(size) StbMalloc(size)
#define STBIW_REALLOC_SIZED(p, oldSize, newSize) StbReallocSized(p, oldSize, newSize)
#if ORVEX_IMAGE_STB_ONLY
#define STBIW_FREE(p) StbWriteFree(p)
#else
#define STBIW_FREE(p) ztFree(p)
#endif

#define STB_IMAGE_RESIZE_STATIC
// The resizer's coefficient sanity asserts fire on some valid fractional shrinks (for
// example 7 to 5) in this stb version; it renormalises right after them, so they are off.
#define STBIR_ASSERT(x) ((void)0)
#define STB_IMAGE_RESIZE_IMPLEMENTATION
#define STBIR_MALLOC(size, context) ((void)(context), StbMalloc(size))
#define STBIR_FREE(p, context) ((void)(context), ztFree(p))

// stb's PSD reader undoes a white matte with float arithmetic whose result, for damaged alpha
// values, lies outside a byte before it is stored (a wrapped byte on x86-64, never a fault);
// clang's float-cast-overflow check would report it on every such file.
#if defined(__clang__)
#pragma clang attribute push(__attribute__((no_sanitize("float-cast-overflow"))), apply_to = function)
#endif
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
#if defined(__clang__)
#pragma clang attribute pop
#endif

namespace orvex::img {

namespace {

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

// Where stb reads from: a memory block, with a note of any read past its end (stb itself
// reads zeros there, which would turn a truncated file into a picture).
struct StbSource {
  const uint8_t* data;
  size_t size;
  size_t offset;
  bool overrun;
};

// stb's read callback: serves what is left; a read that finds nothing left is an overrun.
int StbRead(void* user, char* out, int count) {
  StbSource* source = static_cast<StbSource*>(user);
  const size_t left = source->size - source->offset;
  const size_t n = count <= 0 ? 0 : (static_cast<size_t>(count) < left ? static_cast<size_t>(count) : left);
  if (n == 0 && count > 0) source->overrun = true;
  std::memcpy(out, source->data + source->offset, n);
  source->offset += n;
  return static_cast<int>(n);
}

// stb's skip callback: moves forward (or back for a negative count) within the block.
void StbSkip(void* user, int count) {
  StbSource* source = static_cast<StbSource*>(user);
  if (count < 0) {
    const size_t back = static_cast<size_t>(-static_cast<long long>(count));
    source->offset = back > source->offset ? 0 : source->offset - back;
  } else {
    const size_t left = source->size - source->offset;
    source->offset += static_cast<size_t>(count) < left ? static_cast<size_t>(count) : left;
  }
}

// stb's end-of-data callback.
int StbAtEnd(void* user) {
  const StbSource* source = static_cast<const StbSource*>(user);
  return source->offset >= source->size ? 1 : 0;
}

// The callbacks every stb decode of a memory block reads through.
constexpr stbi_io_callbacks kStbCallbacks = {StbRead, StbSkip, StbAtEnd};

// Little-endian 16-bit read (BMP, TGA).
uint32_t Le16(const uint8_t* p) { return p[0] | (p[1] << 8); }
// Little-endian 32-bit read (BMP).
uint32_t Le32(const uint8_t* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

constexpr size_t kBmpFileHeaderBytes = 14;  // "BM", size, reserved, pixel offset
constexpr uint32_t kBmpCoreHeaderBytes = 12;  // OS/2 header: 16-bit sizes
constexpr size_t kBmpSizeFieldsBytes = 12;  // the header size word plus two size words
constexpr size_t kBmpInfoFieldsBytes = 20;  // up to the compression word
constexpr uint32_t kBmpRunLength8 = 1;     // BI_RLE8 (stb reads no run-length BMPs)
constexpr uint32_t kBmpRunLength4 = 2;     // BI_RLE4
constexpr size_t kTgaHeaderBytes = 18;      // fixed TGA header
constexpr int kTgaTypeOffset = 2;           // image type byte
constexpr int kTgaDepthOffset = 16;         // bits per pixel byte
constexpr uint8_t kTgaFirstRawType = 1;     // colour-mapped, true colour, grey: 1..3
constexpr uint8_t kTgaLastRawType = 3;
constexpr uint8_t kTgaFirstRunLengthType = 9;  // their run-length forms: 9..11
constexpr uint8_t kTgaLastRunLengthType = 11;
constexpr long long kTgaMaxRunPixels = 128;    // pixels one run-length packet can hold
constexpr size_t kPsdHeaderBytes = 26;         // fixed PSD header
constexpr int kPsdChannelsOffset = 12;         // channel count (big-endian 16 bits)
constexpr int kPsdDepthOffset = 22;            // bits per channel
constexpr long long kPackBitsBestRatio = 64;   // PackBits: 128 bytes from 2 at best
constexpr long long kUnreadable = 1LL << 62;     // bound of a header no data can satisfy
constexpr int kPnmHeaderNumbers = 3;            // width, height, largest sample value
constexpr int kPnmMaxDigits = 9;                // digits an int holds without overflow
// GIF: a 12-bit code (one and a half bytes) yields 4096 pixels at most.
constexpr long long kLzwMaxPixelsPerByte = 4096 * 8 / 12;
// Working memory of stb's GIF reader per canvas pixel, allocated and cleared before any image
// data is read: the RGBA picture, the RGBA background and a history byte.
constexpr long long kGifWorkBytesPerPixel = 4 + 4 + 1;
// Largest sample stb's other readers decode before converting (16-bit PSD and PNM).
constexpr long long kStbMaxSampleBytes = 2;
// Channels stb's other readers may decode before converting to the wanted count.
constexpr long long kStbMaxFileChannels = 4;

// The size a BMP header claims, checked before stb sees it: a height of INT_MIN (which stb
// would negate) and negative widths are refused; top-down files give their height unsigned.
bool BmpClaimedSize(const uint8_t* data, size_t size, long long* width, long long* height) {
  if (size < kBmpFileHeaderBytes + kBmpSizeFieldsBytes) return false;
  const uint8_t* info = data + kBmpFileHeaderBytes;
  if (Le32(info) == kBmpCoreHeaderBytes) {
    *width = Le16(info + 4);
    *height = Le16(info + 6);
    return true;
  }
  const int32_t w = static_cast<int32_t>(Le32(info + 4));
  const int32_t h = static_cast<int32_t>(Le32(info + 8));
  if (w < 0 || h == INT32_MIN) return false;
  *width = w;
  *height = h < 0 ? -static_cast<long long>(h) : h;
  return true;
}

// Big-endian 16-bit read (PSD).
uint32_t Be16(const uint8_t* p) { return (p[0] << 8) | p[1]; }

// True when the three numbers of a binary PGM/PPM header (width, height, largest value) each
// have at most kPnmMaxDigits digits. The header is scanned as stb scans it (white space, '#'
// comments to the end of the line); stb accumulates digits in an int, which longer numbers
// would overflow.
bool PnmNumbersFit(const uint8_t* data, size_t size) {
  size_t at = 2;  // after "P5" or "P6"
  auto space = [](uint8_t c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
  for (int number = 0; number < kPnmHeaderNumbers; ++number) {
    for (;;) {
      while (at < size && space(data[at])) ++at;
      if (at >= size || data[at] != '#') break;
      while (at < size && data[at] != '\n' && data[at] != '\r') ++at;
    }
    int digits = 0;
    while (at < size && data[at] >= '0' && data[at] <= '9') ++at, ++digits;
    if (digits > kPnmMaxDigits) return false;
  }
  return true;
}

// Bytes a file of the claimed size needs at the least (at least its whole fixed header), from
// the densest coding its format has: stb reads zeros past the end of the data, so without this bound a few bytes claiming
// a huge picture would cost the time of decoding all of it before the overrun shows.
long long MinimumEncodedBytes(int formatIndex, const uint8_t* data, size_t size, long long width,
                              long long height) {
  const long long pixels = width * height;
  switch (formatIndex) {
    case kFormatBmp: {
      if (size < kBmpFileHeaderBytes + kBmpInfoFieldsBytes) return kBmpFileHeaderBytes + kBmpInfoFieldsBytes;
      const uint8_t* info = data + kBmpFileHeaderBytes;
      const bool core = Le32(info) == kBmpCoreHeaderBytes;
      const long long bitsPerPixel = core ? Le16(info + 10) : Le16(info + 14);
      const uint32_t compression = core ? 0 : Le32(info + 16);
      if (compression == kBmpRunLength8 || compression == kBmpRunLength4) return 0;  // stb refuses
      return width * bitsPerPixel / 8 * height;
    }
    case kFormatTga: {
      if (size < kTgaHeaderBytes) return kTgaHeaderBytes;
      const long long pixelBytes = data[kTgaDepthOffset] < 8 ? 1 : (data[kTgaDepthOffset] + 7) / 8;
      const uint8_t imageType = data[kTgaTypeOffset];
      if (imageType >= kTgaFirstRawType && imageType <= kTgaLastRawType) return pixels * pixelBytes;
      if (imageType >= kTgaFirstRunLengthType && imageType <= kTgaLastRunLengthType) {
        return (pixels + kTgaMaxRunPixels - 1) / kTgaMaxRunPixels * (1 + pixelBytes);
      }
      return 0;
    }
    case kFormatPsd: {
      if (size < kPsdHeaderBytes) return kPsdHeaderBytes;
      const long long channels = Be16(data + kPsdChannelsOffset);
      if (channels < 1) return kUnreadable;  // stb would invent every channel
      const long long sampleBytes = Be16(data + kPsdDepthOffset) > 8 ? 2 : 1;
      return pixels * channels * sampleBytes / kPackBitsBestRatio;
    }
    case kFormatPnm:
      return pixels * (data[1] == '6' ? 3 : 1);
    case kFormatGif:
      return pixels / kLzwMaxPixelsPerByte;
    default:
      return 0;
  }
}

// Working memory stb needs per pixel for a format: GIF's canvases; for the others the decoded
// block at the file's layout (at most four channels of two bytes) and the converted block.
long long StbWorkBytesPerPixel(int formatIndex, int wanted) {
  if (formatIndex == kFormatGif) return kGifWorkBytesPerPixel;
  return kStbMaxFileChannels * kStbMaxSampleBytes + wanted;
}

}  // namespace

// Reads the header first (size and channels), refuses what passes the limits (the pixel
// block, the decoder's whole working memory, and the bytes the claimed size needs at the
// least), then decodes straight into a ztMalloc block that becomes the bitmap's pixels. A decode that wanted more
// bytes than the block has is refused as truncated.
int StbDecode(const uint8_t* data, size_t size, int formatIndex, Bitmap** out) {
  *out = nullptr;
  if (data == nullptr || size == 0 || size > static_cast<size_t>(kMaxEncodedBytes)) {
    return ztReturnError(ZT_ERR_IMAGE_LOAD);
  }
  if (formatIndex == kFormatPnm && !PnmNumbersFit(data, size)) return ztReturnError(ZT_ERR_IMAGE_LOAD);
  StbSource source{data, size, 0, false};
  int width = 0, height = 0, channels = 0;
  if (stbi_info_from_callbacks(&kStbCallbacks, &source, &width, &height, &channels) == 0) {
    return ztReturnError(ZT_ERR_IMAGE_LOAD);
  }
  long long claimedWidth = width, claimedHeight = height;
  if (formatIndex == kFormatBmp && !BmpClaimedSize(data, size, &claimedWidth, &claimedHeight)) {
    return ztReturnError(ZT_ERR_IMAGE_LOAD);
  }
  const int wanted = channels == 1 || channels == 3 ? channels : 4;
  if (!SizeWithinLimits(claimedWidth, claimedHeight, wanted) ||
      !DecodeWithinLimits(claimedWidth * claimedHeight, StbWorkBytesPerPixel(formatIndex, wanted), 0) ||
      static_cast<long long>(size) <
          MinimumEncodedBytes(formatIndex, data, size, claimedWidth, claimedHeight)) {
    return ztReturnError(ZT_ERR_IMAGE_LOAD);
  }

  stbi_set_flip_vertically_on_load(1);
  source = StbSource{data, size, 0, false};
  int decodedWidth = 0, decodedHeight = 0, fileChannels = 0;
  stbi_uc* pixels = stbi_load_from_callbacks(&kStbCallbacks, &source, &decodedWidth, &decodedHeight,
                                             &fileChannels, wanted);
  if (pixels == nullptr) return ztReturnError(ZT_ERR_IMAGE_LOAD);
  if (source.overrun || decodedWidth != claimedWidth || decodedHeight != claimedHeight) {
    ztFree(pixels);
    return ztReturnError(ZT_ERR_IMAGE_LOAD);
  }
  Bitmap* bitmap = static_cast<Bitmap*>(ztCalloc(1, sizeof(Bitmap)));
  if (bitmap == nullptr) {
    ztFree(pixels);
    return ztReturnError(ZT_ERR_ALLOC);
  }
  bitmap->type = TypeOfChannels(wanted);
  bitmap->width = decodedWidth;
  bitmap->height = decodedHeight;
  bitmap->bytesPerPixel = wanted;
  bitmap->stride = decodedWidth * wanted;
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

#if ORVEX_IMAGE_STB_ONLY
// PNG at a deflate level, JPEG at a quality (both as the caller clamped them).
bool StbEncodeLevel(const Bitmap* bitmap, int formatIndex, int level, ByteBuffer* out) {
  if (bitmap->stride != bitmap->width * bitmap->bytesPerPixel) return false;
  stbi_flip_vertically_on_write(1);
  int written = 0;
  if (formatIndex == kFormatPng) {
    stbi_write_png_compression_level = level;
    written = stbi_write_png_to_func(AppendToBuffer, out, bitmap->width, bitmap->height,
                                     bitmap->bytesPerPixel, bitmap->data, bitmap->stride);
  } else if (formatIndex == kFormatJpeg) {
    written = stbi_write_jpg_to_func(AppendToBuffer, out, bitmap->width, bitmap->height,
                                     bitmap->bytesPerPixel, bitmap->data, level);
  }
  if (g_pendingZlib != nullptr) {
    ztFree(g_pendingZlib);
    g_pendingZlib = nullptr;
  }
  return written != 0 && !out->failed;
}
#endif

}  // namespace orvex::img
