// backend_internal.h - what the image back end's sources share: bitmap allocation and pixel
// access by type, a growable byte buffer over ztMalloc, and the stb_image bridge (decoding of
// BMP, TGA, GIF, PSD and PNM, filtered resizing, BMP and TGA encoding). Not for other folders.
#pragma once

#include "image/backend.h"

#include <cstddef>
#include <cstdint>

namespace orvex::img {

// ---- Bitmap allocation ------------------------------------------------------------------

// True when a bitmap of this size and pixel size stays within the back end's limits.
bool SizeWithinLimits(long long width, long long height, int bytesPerPixel);
// True when a decode of this many pixels, needing bytesPerPixel of working memory each and
// extraBytes beside them, stays within kMaxDecodeBytes.
bool DecodeWithinLimits(long long pixels, long long bytesPerPixel, long long extraBytes);
// Makes a bitmap with uninitialised pixels (a colour-map bitmap gets a grey-ramp map).
int AllocateBitmap(int type, int width, int height, int linePadding, Bitmap** out);
// Moves the pixels and colour map of `replacement` into `target`, frees what target had and
// the replacement's shell. Used by the in-place operations once their result is complete.
void AdoptBitmap(Bitmap* target, Bitmap* replacement);
// True for a bitmap with a known type, a positive size and pixels.
bool BitmapUsable(const Bitmap* bitmap);
// Makes a new bitmap of another type (same size, rows padded to linePadding) from a source.
int ConvertToType(const Bitmap* source, int type, int linePadding, Bitmap** out);

// ---- Pixel access -----------------------------------------------------------------------

// Address of pixel (x, y); the caller has checked the coordinates.
inline uint8_t* PixelAddress(const Bitmap* bitmap, int x, int y) {
  return bitmap->data + static_cast<size_t>(y) * static_cast<size_t>(bitmap->stride) +
         static_cast<size_t>(x) * static_cast<size_t>(bitmap->bytesPerPixel);
}
// Colour of the pixel at `pixel` in a bitmap of this type.
Color ReadColor(const Bitmap* bitmap, const uint8_t* pixel);
// Stores a colour into the pixel at `pixel` (grey: luminance; colour map: nearest entry).
void WriteColor(const Bitmap* bitmap, uint8_t* pixel, Color color);
// Luminance of a colour (ITU-R BT.601 weights, rounded).
uint8_t Luminance(Color color);
// Index of the colour-map entry nearest to a colour.
int NearestColorIndex(const uint8_t* colorMap, Color color);
// Straight colour between two colours: c = a + (b - a) * coverage / 255 per channel.
Color MixColor(Color a, Color b, int coverage);

// ---- Byte buffer ------------------------------------------------------------------------

// A growable block over ztMalloc; `failed` sticks once an append could not allocate.
struct ByteBuffer {
  uint8_t* data;
  size_t size;
  size_t capacity;
  bool failed;
};

// Appends bytes; false (and failed set) when memory runs out or the block would pass the limit.
bool BufferAppend(ByteBuffer* buffer, const void* bytes, size_t count);
// Frees the block and empties the buffer.
void BufferRelease(ByteBuffer* buffer);

// ---- stb bridge -------------------------------------------------------------------------

// Resampling filters of the stb bridge.
enum class Filter { Box, Triangle, CubicBSpline, CatmullRom, Mitchell };

// Decodes BMP, TGA, GIF, PSD or PNM data into a new grey, RGB or RGBA bitmap, bottom row first.
int StbDecode(const uint8_t* data, size_t size, int formatIndex, Bitmap** out);
// Resamples 8-bit pixels with `channels` channels (alphaChannel -1: none); false on failure.
bool StbResize(const uint8_t* in, int inWidth, int inHeight, int inStride, uint8_t* out,
               int outWidth, int outHeight, int outStride, int channels, int alphaChannel,
               Filter filter);
// Encodes a grey, RGB or RGBA bitmap as BMP or TGA into the buffer; false on failure.
bool StbEncode(const Bitmap* bitmap, int formatIndex, bool runLength, ByteBuffer* out);
#if ORVEX_IMAGE_STB_ONLY
// Encodes a grey, RGB or RGBA bitmap without row padding as PNG (level: deflate level 0..9)
// or JPEG (level: quality 1..100); for builds without libpng and libjpeg-turbo.
bool StbEncodeLevel(const Bitmap* bitmap, int formatIndex, int level, ByteBuffer* out);
#endif

}  // namespace orvex::img
