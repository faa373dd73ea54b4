// image_ops.cpp - operations on image records that work on the pixels they already have: the
// pixel format table, keeping a record in line with its bitmap, the change counter, pixel
// reads and writes, drawing, mirrors, scaling, format conversion and copies. Each operation is
// one call into the image back end (image/backend.h) followed by a synchronise.
#include "image/image.h"

namespace img = orvex::img;

namespace {

// ---- Pixel formats ------------------------------------------------------------------------

// What the library knows of one pixel format.
struct FormatInfo {
  int format;         // ZT_IMAGE_FORMAT_...
  int bytesPerPixel;  // bytes of one pixel
  bool alpha;         // the format carries alpha
  int bitmapType;     // back-end bitmap type, 0 when images of the format cannot be allocated
  int depthMode;      // back-end colour-depth mode that converts to the format, 0 for none
};

// The format table, in code order.
constexpr FormatInfo kFormats[] = {
    {ZT_IMAGE_FORMAT_BINARY, 1, false, img::kTypeBinary, img::kDepthBinary},
    {ZT_IMAGE_FORMAT_GREY, 1, false, img::kTypeGrey, img::kDepthGrey},
    {ZT_IMAGE_FORMAT_PALETTE, 1, false, img::kTypeColors, img::kDepthColors},
    {ZT_IMAGE_FORMAT_RGB332, 1, false, 0, img::kDepthColors},
    {ZT_IMAGE_FORMAT_RGB565, 2, false, 0, 0},
    {ZT_IMAGE_FORMAT_RGBA4444, 2, true, 0, 0},
    {ZT_IMAGE_FORMAT_RGBA5551, 2, true, 0, 0},
    {ZT_IMAGE_FORMAT_BGR, 3, false, img::kTypeBgr, img::kDepthBgr},
    {ZT_IMAGE_FORMAT_RGB, 3, false, img::kTypeRgb, img::kDepthRgb},
    {ZT_IMAGE_FORMAT_BGRA, 4, true, img::kTypeBgra, img::kDepthBgra},
    {ZT_IMAGE_FORMAT_RGBA, 4, true, img::kTypeRgba, img::kDepthRgba},
};

// The image library's success code, which pixel and drawing operations hand back.
constexpr int kLibrarySuccess = 0;
// Colour-depth mode of a code outside the format table: no conversion.
constexpr int kNoDepthMode = 0;
// Bytes of a colour map (256 RGB entries) as the record reports it.
constexpr int kPaletteBytes = ZT_IMAGE_PALETTE_BYTES;
// Pixel format of a colour map's entries.
constexpr int kPaletteFormat = ZT_IMAGE_FORMAT_RGB;
// Opaque black, the colour of lines drawn without one.
constexpr img::Color kOpaqueBlack = {0, 0, 0, 255};
// Opaque white, the colour of text drawn without one.
constexpr img::Color kOpaqueWhite = {255, 255, 255, 255};
// Font of text drawn without a font name.
constexpr const char* kDefaultFont = "Arial";
// ztScaleImage ignores these low bits of its mode.
constexpr int kScaleModeIgnoredBits = 0x7;
// Back-end resize methods that filter (the others copy the nearest pixel).
constexpr int kFirstFilteredMethod = img::kResizeBilinear;
constexpr int kLastFilteredMethod = img::kResizeLanczos;

// The table entry of a format, or null.
const FormatInfo* FindFormat(int format) {
  for (const FormatInfo& info : kFormats) {
    if (info.format == format) return &info;
  }
  return nullptr;
}

// The bitmap an image record owns, or null.
img::Bitmap* BitmapOf(const ztImageD* image) {
  return image != nullptr ? static_cast<img::Bitmap*>(image->bitmap) : nullptr;
}

// Reads a 4-byte r, g, b, a colour.
img::Color ColorFromBytes(const uint8_t* bytes) {
  return img::Color{bytes[0], bytes[1], bytes[2], bytes[3]};
}

// The colour of the bytes, written into *out; null (no colour) when there are no bytes.
const img::Color* OptionalColor(const uint8_t* bytes, img::Color* out) {
  if (bytes == nullptr) return nullptr;
  *out = ColorFromBytes(bytes);
  return out;
}

// A pixel or drawing result in the image library's terms: 0 for success, else the error.
int LibraryResult(int backendResult) {
  return backendResult == ZT_OK ? kLibrarySuccess : backendResult;
}

// Back-end resize method of a ztScaleImage mode.
int ResizeMethodOfMode(int mode) {
  switch (mode & ~kScaleModeIgnoredBits) {
    case ZT_IMAGE_SCALE_QUICK:
      return img::kResizeQuick;
    case ZT_IMAGE_SCALE_BILINEAR:
    case ZT_IMAGE_SCALE_TRIANGLE:
      return img::kResizeBilinear;
    case ZT_IMAGE_SCALE_BELL:
      return img::kResizeBell;
    case ZT_IMAGE_SCALE_BSPLINE:
      return img::kResizeBSpline;
    case ZT_IMAGE_SCALE_LANCZOS:
      return img::kResizeLanczos;
    case ZT_IMAGE_SCALE_MITCHELL:
      return img::kResizeMitchell;
    default:
      return img::kResizeQuick;
  }
}

// One side of the detour size of a filtered resize: a shrink by a ratio that is not a whole
// number first grows to the next whole multiple of the target; any other change goes there
// directly.
int DetourSide(int from, int to) {
  if (to < 1 || to >= from || from % to == 0) return to;
  return (from / to + 1) * to;
}

// True when a filtered resize of the bitmap to width x height needs the detour, with its size.
bool NeedsDetour(const img::Bitmap* bitmap, int width, int height, int method, int* detourWidth,
                 int* detourHeight) {
  if (method < kFirstFilteredMethod || method > kLastFilteredMethod) return false;
  if (bitmap->type == img::kTypeColors || bitmap->type == img::kTypeBinary) return false;
  *detourWidth = DetourSide(bitmap->width, width);
  *detourHeight = DetourSide(bitmap->height, height);
  return *detourWidth != width || *detourHeight != height;
}

}  // namespace

// ---- Internal helpers shared by the folder ------------------------------------------------

namespace orvex {

// Bytes per pixel from the format table.
int FormatBytesPerPixel(int format) {
  const FormatInfo* info = FindFormat(format);
  return info != nullptr ? info->bytesPerPixel : -1;
}

// Back-end bitmap type of a format, 0 when images of it cannot be allocated.
int BitmapTypeOfFormat(int format) {
  const FormatInfo* info = FindFormat(format);
  return info != nullptr ? info->bitmapType : 0;
}

// The format whose bitmap type this is.
int FormatOfBitmapType(int type) {
  if (type == 0) return ZT_IMAGE_FORMAT_NONE;
  for (const FormatInfo& info : kFormats) {
    if (info.bitmapType == type) return info.format;
  }
  return ZT_IMAGE_FORMAT_NONE;
}

// Copies the bitmap's description into the record.
void SynchroniseImage(ztImageD* image) {
  if (image == nullptr) return;
  const img::Bitmap* bitmap = BitmapOf(image);
  if (bitmap == nullptr) {
    image->format = 0;
    image->bytesPerPixel = 0;
    image->width = 0;
    image->height = 0;
    image->pixels = nullptr;
    image->palette = nullptr;
    image->paletteBytes = 0;
    image->paletteFormat = 0;
    return;
  }
  image->format = FormatOfBitmapType(bitmap->type);
  image->bytesPerPixel = FormatBytesPerPixel(image->format);
  image->width = bitmap->width;
  image->height = bitmap->height;
  image->pixels = bitmap->data;
  image->palette = bitmap->colorMap;
  image->paletteBytes = bitmap->colorMap != nullptr ? kPaletteBytes : 0;
  image->paletteFormat = bitmap->colorMap != nullptr ? kPaletteFormat : 0;
}

// A filtered shrink by a ratio that is not a whole number trips an assertion inside the back
// end's resampler (debug builds abort; the resampler renormalises right after it, so the
// result itself would be sound). Whole-number shrinks and enlargements never do, so such a
// resize goes through a copy: enlarged to a whole multiple of the target, then shrunk by that
// whole number. The copy replaces the bitmap only when both steps succeeded. A detour beyond
// the back end's size limits falls back to the nearest-pixel method.
int ResizeImageBitmap(img::Bitmap** bitmap, int width, int height, int method) {
  img::Bitmap* source = bitmap != nullptr ? *bitmap : nullptr;
  if (source == nullptr) return ztReturnError(ZT_ERR_INVALID_ARG);
  int detourWidth = 0;
  int detourHeight = 0;
  if (width < 1 || height < 1 ||
      !NeedsDetour(source, width, height, method, &detourWidth, &detourHeight)) {
    return img::ResizeBitmap(source, width, height, method);
  }
  const long long detourBytes =
      static_cast<long long>(detourWidth) * detourHeight * source->bytesPerPixel;
  if (detourWidth > img::kMaxBitmapSide || detourHeight > img::kMaxBitmapSide ||
      detourBytes > img::kMaxBitmapBytes) {
    return img::ResizeBitmap(source, width, height, img::kResizeQuick);
  }
  img::Bitmap* copy = nullptr;
  int result = img::CropBitmap(source, 0, 0, source->width, source->height, &copy);
  if (result != ZT_OK) return result;
  result = img::ResizeBitmap(copy, detourWidth, detourHeight, method);
  if (result == ZT_OK) result = img::ResizeBitmap(copy, width, height, method);
  if (result != ZT_OK) {
    img::FreeBitmap(copy);
    return result;
  }
  img::FreeBitmap(source);
  *bitmap = copy;
  return ZT_OK;
}

// Adds an image to the current engine's database; true when it is there or there is none.
bool AddImageToCurrentDatabase(ztImageD* image) {
  ztEngineD* engine = CurrentEngine();
  if (engine == nullptr || engine->database == nullptr) return true;
  return ztAddResource(engine->database, image) == ZT_OK;
}

}  // namespace orvex

// ---- Formats and the change counter -------------------------------------------------------

// Alpha formats: RGBA, BGRA and the two packed ones.
ZT_API int ztImageGotAlpha(const ztImageD* image) {
  if (image == nullptr) return 0;
  const FormatInfo* info = FindFormat(image->format);
  return info != nullptr && info->alpha ? 1 : 0;
}

// One more change for the textures that show the image.
ZT_API void ztNotifyImageChanged(ztImageD* image) {
  if (image == nullptr) return;
  image->changeCounter += 1;
}

// ---- Pixels -------------------------------------------------------------------------------

// One pixel, refused outside the image.
ZT_API int ztSetPixelImage(ztImageD* image, int x, int y, const uint8_t* color) {
  if (image == nullptr || color == nullptr) return ztReturnError(ZT_ERR_INVALID_ARG);
  const img::Color c = ColorFromBytes(color);
  return LibraryResult(img::SetPixel(BitmapOf(image), x, y, &c));
}

// One pixel's colour; a pixel the image does not have reads as zero bytes.
ZT_API uint8_t* ztGetPixelImage(ztImageD* image, int x, int y, uint8_t* color) {
  if (color == nullptr) return nullptr;
  img::Color c = {0, 0, 0, 0};
  if (img::GetPixel(BitmapOf(image), x, y, &c) != ZT_OK) c = img::Color{0, 0, 0, 0};
  color[0] = c.r;
  color[1] = c.g;
  color[2] = c.b;
  color[3] = c.a;
  return color;
}

// ---- Drawing ------------------------------------------------------------------------------

// A line in the given colour or opaque black.
ZT_API int ztDrawLineImage(ztImageD* image, int x0, int y0, int x1, int y1, int width,
                           const uint8_t* color) {
  if (image == nullptr) return ztReturnError(ZT_ERR_INVALID_ARG);
  const img::Color c = color != nullptr ? ColorFromBytes(color) : kOpaqueBlack;
  return LibraryResult(img::DrawLine(BitmapOf(image), x0, y0, x1, y1, width, &c));
}

// A rectangle; a missing colour leaves out the line or the fill.
ZT_API int ztDrawRectangleImage(ztImageD* image, int x, int y, int width, int height, int lineWidth,
                                const uint8_t* lineColor, const uint8_t* fillColor) {
  if (image == nullptr) return ztReturnError(ZT_ERR_INVALID_ARG);
  img::Color line{};
  img::Color fill{};
  return LibraryResult(img::DrawRectangle(BitmapOf(image), x, y, width, height, lineWidth,
                                          OptionalColor(lineColor, &line), OptionalColor(fillColor, &fill)));
}

// A circle; a missing colour leaves out the line or the fill.
ZT_API int ztDrawCircleImage(ztImageD* image, int x, int y, int radius, int lineWidth,
                             const uint8_t* lineColor, const uint8_t* fillColor) {
  if (image == nullptr) return ztReturnError(ZT_ERR_INVALID_ARG);
  img::Color line{};
  img::Color fill{};
  return LibraryResult(img::DrawCircle(BitmapOf(image), x, y, radius, lineWidth,
                                       OptionalColor(lineColor, &line), OptionalColor(fillColor, &fill)));
}

// Text in the given colour or opaque white; the change counter grows by notify afterwards.
ZT_API void ztDrawTextImage(ztImageD* image, int x, int y, const char* text, const char* fontName,
                            int fontSize, int orientation, int italic, int bold, int strikeOut,
                            int underline, int antialias, uint8_t notify, const uint8_t* color) {
  if (image == nullptr) return;
  img::TextStyle style;
  img::InitTextStyle(&style);
  style.fontName = fontName != nullptr ? fontName : kDefaultFont;
  style.size = fontSize;
  style.orientation = orientation;
  style.italic = italic;
  style.bold = bold;
  style.strikeOut = strikeOut;
  style.underline = underline;
  style.antialias = antialias;
  const img::Color c = color != nullptr ? ColorFromBytes(color) : kOpaqueWhite;
  img::DrawTextAt(BitmapOf(image), x, y, text, &style, &c);
  image->changeCounter += notify;
}

// ---- Whole-image operations ---------------------------------------------------------------

// Left-right mirror.
ZT_API int ztXMirrorImage(ztImageD* image) {
  if (image == nullptr) return ztReturnError(ZT_ERR_INVALID_ARG);
  const int result = img::FlipHorizontal(BitmapOf(image));
  orvex::SynchroniseImage(image);
  return result;
}

// Top-bottom mirror.
ZT_API int ztYMirrorImage(ztImageD* image) {
  if (image == nullptr) return ztReturnError(ZT_ERR_INVALID_ARG);
  const int result = img::FlipVertical(BitmapOf(image));
  orvex::SynchroniseImage(image);
  return result;
}

// Resize with the mode's filter; a refused size leaves the image as it was.
ZT_API int ztScaleImage(ztImageD* image, int width, int height, int mode) {
  if (image == nullptr) return ztReturnError(ZT_ERR_INVALID_ARG);
  img::Bitmap* bitmap = BitmapOf(image);
  const int result = orvex::ResizeImageBitmap(&bitmap, width, height, ResizeMethodOfMode(mode));
  image->bitmap = bitmap;
  orvex::SynchroniseImage(image);
  return result;
}

// Format change through the format's colour-depth mode.
ZT_API int ztConvertImage(ztImageD* image, int format) {
  if (image == nullptr) return ztReturnError(ZT_ERR_INVALID_ARG);
  const FormatInfo* info = FindFormat(format);
  const int mode = info != nullptr ? info->depthMode : kNoDepthMode;
  const int result = img::ChangeColorDepth(BitmapOf(image), mode);
  orvex::SynchroniseImage(image);
  return result;
}

// A new record over the back end's crop of the rectangle.
ztImageD* ztCopyImage(ztImageD* image, int x, int y, int width, int height, unsigned flags) {
  const img::Bitmap* source = BitmapOf(image);
  if (source == nullptr) return nullptr;
  img::Bitmap* crop = nullptr;
  if (img::CropBitmap(source, x, y, width, height, &crop) != ZT_OK) return nullptr;
  ztImageD* copy = static_cast<ztImageD*>(ztNew(ZT_TYPE_IMAGE));
  if (copy == nullptr) {
    img::FreeBitmap(crop);
    return nullptr;
  }
  copy->bitmap = crop;
  orvex::SynchroniseImage(copy);
  if ((flags & ZT_IMAGE_NOT_IN_DATABASE) == 0 && !orvex::AddImageToCurrentDatabase(copy)) {
    ztDelete(ZT_TYPE_IMAGE, copy);
    return nullptr;
  }
  return copy;
}
