// backend_transform.cpp - the image back end's whole-bitmap operations: conversion between
// bitmap types (colour depth), resizing (nearest pixel here, filters through stb_image_resize),
// cropping and the two mirrors. In-place operations build their result completely before it
// replaces the old pixels, so a failure leaves the bitmap as it was.
#include "image/backend_internal.h"

#include "core/core.h"

#include <cstring>

namespace orvex::img {

namespace {

// ---- Constants ----------------------------------------------------------------------------

constexpr int kColorMapEntries = 256;  // entries of a colour map
constexpr int kRedLevels = 8;          // 3-3-2 colour map: red levels (top three bits)
constexpr int kGreenLevels = 8;        // green levels (middle three bits)
constexpr int kBlueLevels = 4;         // blue levels (low two bits)
constexpr int kRedShift = 5;           // bit position of red in a 3-3-2 index
constexpr int kGreenShift = 2;         // bit position of green in a 3-3-2 index
constexpr int kChannelMax = 255;       // largest channel value
constexpr int kAlphaChannel = 3;       // alpha position in RGBA and BGRA pixels
constexpr size_t kSwapChunk = 256;     // bytes swapped at a time by the vertical mirror

// Bitmap type a colour-depth mode converts to; -1 for an unknown mode.
int TypeOfDepthMode(int mode) {
  switch (mode) {
    case kDepthBinary:
      return kTypeBinary;
    case kDepthGrey:
      return kTypeGrey;
    case kDepthColors:
      return kTypeColors;
    case kDepthRgb:
      return kTypeRgb;
    case kDepthRgba:
      return kTypeRgba;
    case kDepthBgr:
      return kTypeBgr;
    case kDepthBgra:
      return kTypeBgra;
    default:
      return -1;
  }
}

// Level (0..levels-1) nearest to a channel value.
int QuantiseChannel(int value, int levels) {
  return (value * (levels - 1) + kChannelMax / 2) / kChannelMax;
}

// Channel value of a level.
uint8_t LevelValue(int level, int levels) {
  return static_cast<uint8_t>((level * kChannelMax + (levels - 1) / 2) / (levels - 1));
}

// Fills a colour map with the uniform 3-3-2 palette (red, green, blue levels by index bits).
void FillUniformMap(uint8_t* colorMap) {
  for (int i = 0; i < kColorMapEntries; ++i) {
    colorMap[3 * i] = LevelValue(i >> kRedShift, kRedLevels);
    colorMap[3 * i + 1] = LevelValue((i >> kGreenShift) & (kGreenLevels - 1), kGreenLevels);
    colorMap[3 * i + 2] = LevelValue(i & (kBlueLevels - 1), kBlueLevels);
  }
}

// Index of a colour in the uniform 3-3-2 palette.
uint8_t UniformIndex(Color c) {
  return static_cast<uint8_t>((QuantiseChannel(c.r, kRedLevels) << kRedShift) |
                              (QuantiseChannel(c.g, kGreenLevels) << kGreenShift) |
                              QuantiseChannel(c.b, kBlueLevels));
}

// Copies the pixel rows of a bitmap into another of the same type and size.
void CopyRows(const Bitmap* from, Bitmap* to) {
  const size_t rowBytes = static_cast<size_t>(from->width) * from->bytesPerPixel;
  for (int y = 0; y < from->height; ++y) {
    std::memcpy(PixelAddress(to, 0, y), PixelAddress(from, 0, y), rowBytes);
  }
}

// Fills a colour-map bitmap from a source of another type.
void FillColorIndices(const Bitmap* source, Bitmap* target) {
  const bool grey = source->type == kTypeGrey || source->type == kTypeBinary;
  if (source->type == kTypeColors) {
    std::memcpy(target->colorMap, source->colorMap, 3 * kColorMapEntries);
    CopyRows(source, target);
    return;
  }
  if (!grey) FillUniformMap(target->colorMap);  // grey sources keep the grey ramp
  for (int y = 0; y < source->height; ++y) {
    for (int x = 0; x < source->width; ++x) {
      const uint8_t* from = PixelAddress(source, x, y);
      *PixelAddress(target, x, y) = grey ? from[0] : UniformIndex(ReadColor(source, from));
    }
  }
}

// Resizes by nearest pixel: each target pixel takes the source pixel under its centre.
void ResizeNearest(const Bitmap* source, Bitmap* target) {
  const int bpp = source->bytesPerPixel;
  for (int y = 0; y < target->height; ++y) {
    const long long sy = (2LL * y + 1) * source->height / (2LL * target->height);
    for (int x = 0; x < target->width; ++x) {
      const long long sx = (2LL * x + 1) * source->width / (2LL * target->width);
      std::memcpy(PixelAddress(target, x, y),
                  PixelAddress(source, static_cast<int>(sx), static_cast<int>(sy)),
                  static_cast<size_t>(bpp));
    }
  }
}

// Filter of a resize method; false for the nearest-pixel method and unknown ones.
bool FilterOfMethod(int method, Filter* filter) {
  switch (method) {
    case kResizeBilinear:
      *filter = Filter::Triangle;
      return true;
    case kResizeHermite:
    case kResizeLanczos:
      *filter = Filter::CatmullRom;
      return true;
    case kResizeGaussian:
    case kResizeBell:
    case kResizeBSpline:
      *filter = Filter::CubicBSpline;
      return true;
    case kResizeMitchell:
      *filter = Filter::Mitchell;
      return true;
    default:
      return false;
  }
}

// Swaps two equally long byte ranges through a small stack buffer.
void SwapBytes(uint8_t* a, uint8_t* b, size_t count) {
  uint8_t chunk[kSwapChunk];
  while (count > 0) {
    const size_t n = count < kSwapChunk ? count : kSwapChunk;
    std::memcpy(chunk, a, n);
    std::memcpy(a, b, n);
    std::memcpy(b, chunk, n);
    a += n;
    b += n;
    count -= n;
  }
}

}  // namespace

// ---- Conversion ---------------------------------------------------------------------------

// Same type copies; colour maps quantise (grey sources keep grey levels); others go through
// the colour of each pixel.
int ConvertToType(const Bitmap* source, int type, int linePadding, Bitmap** out) {
  if (out == nullptr) return ztReturnError(ZT_ERR_INVALID_ARG);
  *out = nullptr;
  if (!BitmapUsable(source)) return ztReturnError(ZT_ERR_INVALID_ARG);
  Bitmap* target = nullptr;
  const int made = AllocateBitmap(type, source->width, source->height, linePadding, &target);
  if (made != ZT_OK) return made;
  target->formatIndex = source->formatIndex;
  if (type == kTypeColors) {
    FillColorIndices(source, target);
  } else if (type == source->type) {
    CopyRows(source, target);
  } else {
    for (int y = 0; y < source->height; ++y) {
      for (int x = 0; x < source->width; ++x) {
        WriteColor(target, PixelAddress(target, x, y), ReadColor(source, PixelAddress(source, x, y)));
      }
    }
  }
  *out = target;
  return ZT_OK;
}

// Converts in place; converting to the type the bitmap has already changes nothing.
int ChangeColorDepth(Bitmap* bitmap, int mode) {
  const int type = TypeOfDepthMode(mode);
  if (!BitmapUsable(bitmap) || type < 0) return ztReturnError(ZT_ERR_INVALID_ARG);
  if (type == bitmap->type) return ZT_OK;
  Bitmap* converted = nullptr;
  const int result = ConvertToType(bitmap, type, bitmap->linePadding, &converted);
  if (result != ZT_OK) return result;
  AdoptBitmap(bitmap, converted);
  return ZT_OK;
}

// ---- Resize and crop ----------------------------------------------------------------------

// Colour maps and binary pixels resize by nearest pixel (filtering would invent indices).
int ResizeBitmap(Bitmap* bitmap, int width, int height, int method) {
  if (!BitmapUsable(bitmap) || !SizeWithinLimits(width, height, bitmap->bytesPerPixel)) {
    return ztReturnError(ZT_ERR_INVALID_ARG);
  }
  if (width == bitmap->width && height == bitmap->height) return ZT_OK;
  Bitmap* resized = nullptr;
  const int made = AllocateBitmap(bitmap->type, width, height, bitmap->linePadding, &resized);
  if (made != ZT_OK) return made;
  Filter filter = Filter::Triangle;
  const bool indexed = bitmap->type == kTypeColors || bitmap->type == kTypeBinary;
  if (indexed || !FilterOfMethod(method, &filter)) {
    ResizeNearest(bitmap, resized);
  } else {
    const bool alpha = bitmap->type == kTypeRgba || bitmap->type == kTypeBgra;
    if (!StbResize(bitmap->data, bitmap->width, bitmap->height, bitmap->stride, resized->data,
                   width, height, resized->stride, bitmap->bytesPerPixel,
                   alpha ? kAlphaChannel : -1, filter)) {
      FreeBitmap(resized);
      return ztReturnError(ZT_ERR_ALLOC);
    }
  }
  if (bitmap->type == kTypeColors) {
    std::memcpy(resized->colorMap, bitmap->colorMap, 3 * kColorMapEntries);
  }
  AdoptBitmap(bitmap, resized);
  return ZT_OK;
}

// Clips the rectangle to the source and copies what is left into a new bitmap.
int CropBitmap(const Bitmap* source, int x, int y, int width, int height, Bitmap** out) {
  if (out == nullptr) return ztReturnError(ZT_ERR_INVALID_ARG);
  *out = nullptr;
  if (!BitmapUsable(source) || width < 1 || height < 1) return ztReturnError(ZT_ERR_INVALID_ARG);
  const long long left = x < 0 ? 0 : x;
  const long long bottom = y < 0 ? 0 : y;
  long long right = static_cast<long long>(x) + width;
  long long top = static_cast<long long>(y) + height;
  if (right > source->width) right = source->width;
  if (top > source->height) top = source->height;
  if (right <= left || top <= bottom) return ztReturnError(ZT_ERR_INVALID_ARG);

  Bitmap* crop = nullptr;
  const int made = AllocateBitmap(source->type, static_cast<int>(right - left),
                                  static_cast<int>(top - bottom), source->linePadding, &crop);
  if (made != ZT_OK) return made;
  const size_t rowBytes = static_cast<size_t>(crop->width) * crop->bytesPerPixel;
  for (int row = 0; row < crop->height; ++row) {
    std::memcpy(PixelAddress(crop, 0, row),
                PixelAddress(source, static_cast<int>(left), static_cast<int>(bottom) + row),
                rowBytes);
  }
  if (source->type == kTypeColors) {
    std::memcpy(crop->colorMap, source->colorMap, 3 * kColorMapEntries);
  }
  crop->formatIndex = source->formatIndex;
  *out = crop;
  return ZT_OK;
}

// ---- Mirrors ------------------------------------------------------------------------------

// Swaps pixels x and width-1-x in every row.
int FlipHorizontal(Bitmap* bitmap) {
  if (!BitmapUsable(bitmap)) return ztReturnError(ZT_ERR_INVALID_ARG);
  const size_t bpp = static_cast<size_t>(bitmap->bytesPerPixel);
  for (int y = 0; y < bitmap->height; ++y) {
    for (int x = 0; x < bitmap->width / 2; ++x) {
      SwapBytes(PixelAddress(bitmap, x, y), PixelAddress(bitmap, bitmap->width - 1 - x, y), bpp);
    }
  }
  return ZT_OK;
}

// Swaps rows y and height-1-y.
int FlipVertical(Bitmap* bitmap) {
  if (!BitmapUsable(bitmap)) return ztReturnError(ZT_ERR_INVALID_ARG);
  const size_t rowBytes = static_cast<size_t>(bitmap->width) * bitmap->bytesPerPixel;
  for (int y = 0; y < bitmap->height / 2; ++y) {
    SwapBytes(PixelAddress(bitmap, 0, y), PixelAddress(bitmap, 0, bitmap->height - 1 - y), rowBytes);
  }
  return ZT_OK;
}

}  // namespace orvex::img
