// image_load.cpp - making images: the card's size limits and the size rule, loading pixels
// from a file or stream into a record (decoded, converted and resized on a private bitmap
// that replaces the record's only once everything succeeded), and creating image records
// blank, filled, from a file, a stream or scrambled content, optionally added to the current
// engine instance's database.
#include <climits>

#include "image/image.h"
#include "io/io.h"

namespace img = orvex::img;

namespace {

// ---- Constants ----------------------------------------------------------------------------

// The largest side any image can have: what "no card limit" means.
constexpr int kNoSizeLimit = img::kMaxBitmapSide;
// Rounding modes of the size rule.
constexpr int kRoundDown = 1;
constexpr int kRoundNearest = 2;
constexpr int kRoundUp = 4;
// Rows of blank bitmaps are not padded: the format's pixel size as padding (what the image
// library is given) lays rows out the same, and no padding also keeps rows tight when the
// bitmap is later converted to a format with another pixel size.
constexpr int kBlankLinePadding = 1;

// ---- Size rule ----------------------------------------------------------------------------

// A card's maximum-texture-size word as a limit (a card that reports none has no limit).
int CardLimit(int word) { return word > 0 ? word : kNoSizeLimit; }

// True for 1, 2, 4, 8, ...
bool IsPowerOfTwo(int v) { return v > 0 && (v & (v - 1)) == 0; }

// Rounding mode of the size rule for a set of load flags.
int RoundingMode(int flags) {
  if ((flags & ZT_IMAGE_LOAD_ROUND_NEAREST) != 0) return kRoundNearest;
  if ((flags & ZT_IMAGE_LOAD_ROUND_DOWN) != 0) return kRoundDown;
  if ((flags & ZT_IMAGE_LOAD_ROUND_UP) != 0) return kRoundUp;
  return kRoundNearest;
}

// One side rounded to a power of two; the lower power on a tie, and where the upper one
// would not fit an int.
int RoundSide(int side, int mode) {
  if (side < 1) return 1;
  if (IsPowerOfTwo(side)) return side;
  int lower = 1;
  while (lower <= side / 2) lower <<= 1;
  const long long upper = 2LL * lower;
  if (upper > INT_MAX || mode == kRoundDown) return lower;
  if (mode == kRoundUp) return static_cast<int>(upper);
  return upper - side < side - lower ? static_cast<int>(upper) : lower;
}

// Target size of a load: the size kept by a non-power-of-two card, or the size rule.
void LoadTargetSize(int width, int height, int flags, int* targetWidth, int* targetHeight) {
  *targetWidth = width;
  *targetHeight = height;
  if (flags == 0) return;
  const orvex::ImageSizeLimits limits = orvex::CurrentImageSizeLimits();
  if ((flags & ZT_IMAGE_LOAD_KEEP_SIZE) != 0 && limits.nonPowerOfTwo) {
    if (width <= limits.npotMaxWidth && height <= limits.npotMaxHeight) return;
    // The longer side goes to its maximum, the other keeps the ratio (exact, then truncated).
    if (width >= height) {
      *targetWidth = limits.npotMaxWidth;
      *targetHeight =
          static_cast<int>(static_cast<long long>(height) * limits.npotMaxWidth / width);
    } else {
      *targetHeight = limits.npotMaxHeight;
      *targetWidth =
          static_cast<int>(static_cast<long long>(width) * limits.npotMaxHeight / height);
    }
    if (*targetWidth < 1) *targetWidth = 1;
    if (*targetHeight < 1) *targetHeight = 1;
    return;
  }
  orvex::SizeRuleForLimits(width, height, flags, limits.ruleMaxWidth, limits.ruleMaxHeight,
                           targetWidth, targetHeight);
}

// ---- Loading ------------------------------------------------------------------------------

// Decodes what a stream holds: a memory stream's block, any other stream's file by name.
int DecodeStream(const ztStreamD* stream, img::Bitmap** out) {
  if ((stream->flags & ZT_STREAM_MEMORY) != 0) {
    if (stream->buffer == nullptr || stream->size <= 0) return ztReturnError(ZT_ERR_IMAGE_LOAD);
    return img::LoadBitmapMemory(stream->buffer, static_cast<size_t>(stream->size), out);
  }
  if (stream->fileName == nullptr) return ztReturnError(ZT_ERR_IMAGE_LOAD);
  return img::LoadBitmapFile(stream->fileName, out);
}

// Gives a decoded bitmap a pixel format and the size its load flags ask for (the bitmap may
// be replaced by a resized one).
int PrepareLoadedBitmap(img::Bitmap** loaded, int loadFlags) {
  img::Bitmap* bitmap = *loaded;
  if (orvex::FormatOfBitmapType(bitmap->type) == ZT_IMAGE_FORMAT_NONE) {
    const int converted = img::ChangeColorDepth(bitmap, img::kDepthRgb);
    if (converted != ZT_OK) return converted;
  }
  int width = 0;
  int height = 0;
  LoadTargetSize(bitmap->width, bitmap->height, loadFlags, &width, &height);
  if (width == bitmap->width && height == bitmap->height) return ZT_OK;
  const int method =
      (loadFlags & ZT_IMAGE_LOAD_ROUND_DOWN) != 0 ? img::kResizeQuick : img::kResizeBilinear;
  return orvex::ResizeImageBitmap(loaded, width, height, method);
}

// ---- Creation -----------------------------------------------------------------------------

// Loads pixels for a new image from scrambled content, a stream or a file, keeping the name of
// a file read by name; the error code of creation, or ZT_OK.
int LoadNewImage(ztImageD* image, const ztCreateImageParamsD* params) {
  bool fromFile = false;
  const int loaded = orvex::LoadImageFromSource(image, params->fileName, params->stream,
                                                params->scrambled, &fromFile);
  if (loaded != ZT_OK || !fromFile) return loaded;
  image->fileName = ztStrCopy(params->fileName);
  return image->fileName != nullptr ? ZT_OK : ztReturnError(ZT_ERR_ALLOC);
}

// Gives a new image a blank bitmap of the parameters' size and format, filled with a colour
// (null: zero bytes); ZT_OK or the allocation error.
int AllocateNewImage(ztImageD* image, const ztCreateImageParamsD* params, const img::Color* fill) {
  img::Bitmap* bitmap = nullptr;
  const int type = orvex::BitmapTypeOfFormat(params->format);
  if (img::CreateBitmap(type, params->width, params->height, kBlankLinePadding, fill, &bitmap) !=
      ZT_OK) {
    return ztReturnError(ZT_ERR_ALLOC);
  }
  image->bitmap = bitmap;
  orvex::SynchroniseImage(image);
  return ZT_OK;
}

// Creation shared by every form: a failure deletes what was made and reports in params.
ztImageD* CreateImage(ztCreateImageParamsD* params, const img::Color* fill) {
  ztImageD* image = static_cast<ztImageD*>(ztNew(ZT_TYPE_IMAGE));
  if (image == nullptr) {
    params->error = ztReturnError(ZT_ERR_ALLOC);
    return nullptr;
  }
  const bool load = params->stream != nullptr || params->fileName != nullptr;
  int error = load ? LoadNewImage(image, params) : AllocateNewImage(image, params, fill);
  if (error == ZT_OK && load && params->mirror != 0) ztYMirrorImage(image);
  if (error == ZT_OK && params->addToDatabase != 0 && !orvex::AddImageToCurrentDatabase(image)) {
    error = ztReturnError(ZT_ERR_ALLOC);
  }
  if (error != ZT_OK) {
    ztDelete(ZT_TYPE_IMAGE, image);
    params->error = error;
    return nullptr;
  }
  return image;
}

// Parameters of the short creation forms: defaults, a blank size and format, and the flags.
void BlankParams(int width, int height, int format, unsigned flags, ztCreateImageParamsD* params) {
  ztInitCreateImageParams(params);
  params->width = width;
  params->height = height;
  params->format = format;
  if ((flags & ZT_IMAGE_NO_MIRROR) != 0) {
    params->mirror = 0;
  } else if ((flags & ZT_IMAGE_MIRROR) != 0) {
    params->mirror = 1;
  }
  if ((flags & ZT_IMAGE_NOT_IN_DATABASE) != 0) params->addToDatabase = 0;
  if ((flags & ZT_IMAGE_SCRAMBLED) != 0) params->scrambled = 1;
}

}  // namespace

// ---- Size limits, the size rule and loading from a source ---------------------------------

namespace orvex {

// The four maximum-texture-size words and the non-power-of-two flag of the current card.
ImageSizeLimits CurrentImageSizeLimits() {
  ImageSizeLimits limits = {kNoSizeLimit, kNoSizeLimit, kNoSizeLimit, kNoSizeLimit, true};
  const ztZentraControlerD* controller = CurrentController();
  if (controller == nullptr) return limits;
  limits.ruleMaxWidth = CardLimit(controller->caps.maxTextureSize[0]);
  limits.ruleMaxHeight = CardLimit(controller->caps.maxTextureSize[1]);
  limits.npotMaxWidth = CardLimit(controller->caps.maxTextureSize[2]);
  limits.npotMaxHeight = CardLimit(controller->caps.maxTextureSize[3]);
  limits.nonPowerOfTwo = controller->caps.arbTextureNonPowerOfTwo != 0;
  return limits;
}

// Rounds both sides, then divides them by the larger side's excess over its maximum. Halving
// continues while a side is still too large (maxima that differ, or that are not powers of
// two), so the result always fits and the divisor is never zero.
void SizeRuleForLimits(int width, int height, int flags, int maxWidth, int maxHeight,
                       int* targetWidth, int* targetHeight) {
  const int mode = RoundingMode(flags);
  int w = RoundSide(width, mode);
  int h = RoundSide(height, mode);
  if ((flags & ZT_IMAGE_LOAD_NO_CLAMP) == 0) {
    if (maxWidth < 1) maxWidth = kNoSizeLimit;
    if (maxHeight < 1) maxHeight = kNoSizeLimit;
    if (w > maxWidth || h > maxHeight) {
      const int larger = w > h ? w : h;
      int divisor = larger / (w > h ? maxWidth : maxHeight);
      if (divisor < 1) divisor = 1;
      w /= divisor;
      h /= divisor;
      while ((w > maxWidth || h > maxHeight) && (w > 1 || h > 1)) {
        w = w > 1 ? w / 2 : 1;
        h = h > 1 ? h / 2 : 1;
      }
      if (w < 1) w = 1;
      if (h < 1) h = 1;
    }
  }
  *targetWidth = w;
  *targetHeight = h;
}

// Scrambled content first (descrambled into memory), then the stream, then the file by name.
int LoadImageFromSource(ztImageD* image, const char* fileName, ztStreamD* stream, int scrambled,
                        bool* fromFile) {
  if (fromFile != nullptr) *fromFile = false;
  ztStreamD* copy = ztStreamOpenDescrambled(fileName, stream, scrambled);
  if (copy != nullptr) {
    const int loaded = ztLoadImage(copy, image);
    ztStreamClose(copy);
    return loaded == ZT_OK ? ZT_OK : ztReturnError(ZT_ERR_IMAGE_STREAM);
  }
  if (stream != nullptr) {
    return ztLoadImage(stream, image) == ZT_OK ? ZT_OK : ztReturnError(ZT_ERR_IMAGE_STREAM);
  }
  if (ztLoadImageFile(fileName, image) != ZT_OK) return ztReturnError(ZT_ERR_IMAGE_FILE);
  if (fromFile != nullptr) *fromFile = true;
  return ZT_OK;
}

// The size rule within the current card's first two maxima.
void SizeRule(int width, int height, int flags, int* targetWidth, int* targetHeight) {
  const ImageSizeLimits limits = CurrentImageSizeLimits();
  SizeRuleForLimits(width, height, flags, limits.ruleMaxWidth, limits.ruleMaxHeight, targetWidth,
                    targetHeight);
}

}  // namespace orvex

// ---- Loading ------------------------------------------------------------------------------

// Decodes into a private bitmap, gives it a format and its size, then swaps it in.
ZT_API int ztLoadImage(ztStreamD* stream, ztImageD* image) {
  if (stream == nullptr || image == nullptr) return ztReturnError(ZT_ERR_INVALID_ARG);
  img::Bitmap* bitmap = nullptr;
  if (DecodeStream(stream, &bitmap) != ZT_OK) return ztReturnError(ZT_ERR_IMAGE_LOAD);
  const int loadedWidth = bitmap->width;
  const int loadedHeight = bitmap->height;
  const int loadedBytesPerPixel = bitmap->bytesPerPixel;
  if (PrepareLoadedBitmap(&bitmap, image->loadFlags) != ZT_OK) {
    img::FreeBitmap(bitmap);
    return ztReturnError(ZT_ERR_IMAGE_LOAD);
  }
  img::FreeBitmap(static_cast<img::Bitmap*>(image->bitmap));
  image->bitmap = bitmap;
  orvex::SynchroniseImage(image);
  image->loadedWidth = loadedWidth;
  image->loadedHeight = loadedHeight;
  image->loadedBytesPerPixel = loadedBytesPerPixel;
  return ZT_OK;
}

// Opens the file as a read stream for ztLoadImage.
ZT_API int ztLoadImageFile(const char* fileName, ztImageD* image) {
  if (fileName == nullptr || image == nullptr) return ztReturnError(ZT_ERR_INVALID_ARG);
  ztStreamD* stream = ztStreamOpenFile(static_cast<int>(ZT_STREAM_READ), fileName);
  if (stream == nullptr) return ztReturnError(ZT_ERR_IMAGE_LOAD);
  const int result = ztLoadImage(stream, image);
  ztStreamClose(stream);
  return result;
}

// ---- Creation -----------------------------------------------------------------------------

// Creates from the parameters; the error of a failure goes into them.
ZT_API ztImageD* ztCreateImageXt(ztCreateImageParamsD* params) {
  if (params == nullptr) return nullptr;
  return CreateImage(params, nullptr);
}

// A blank image of a size and format.
ZT_API ztImageD* ztCreateImage(int width, int height, int format, unsigned flags) {
  ztCreateImageParamsD params;
  BlankParams(width, height, format, flags, &params);
  return CreateImage(&params, nullptr);
}

// An image loaded from a file with the default parameters.
ZT_API ztImageD* ztCreateImageFromFile(const char* fileName) {
  if (fileName == nullptr) return nullptr;
  ztCreateImageParamsD params;
  ztInitCreateImageParams(&params);
  params.fileName = fileName;
  return CreateImage(&params, nullptr);
}

// A blank image whose one bitmap is made filled with the colour (opaque black for none).
ZT_API ztImageD* ztCreateFilledImage(int width, int height, int format, const uint8_t* color,
                                     unsigned flags) {
  static constexpr img::Color kOpaqueBlack = {0, 0, 0, 255};
  const img::Color fill =
      color != nullptr ? img::Color{color[0], color[1], color[2], color[3]} : kOpaqueBlack;
  ztCreateImageParamsD params;
  BlankParams(width, height, format, flags, &params);
  return CreateImage(&params, &fill);
}
