// image_filters.cpp - pixel filters on images: the grey-level filters that write a grey value
// into the colour bytes of an RGB image or the alpha bytes of an RGBA image (the 3DS loader
// builds opacity maps with them), and the radial flare gradient. The grey filters work on the
// pixel arrays directly; the third alpha variant and the flare go through the pixel operations.
// None of them touches the change counter.
#include <cmath>

#include "image/image.h"

namespace {

// ---- Constants ----------------------------------------------------------------------------

// Offsets of the channels in an RGB or RGBA pixel.
constexpr int kRed = 0;
constexpr int kGreen = 1;
constexpr int kBlue = 2;
constexpr int kAlpha = 3;
// R + G + B of a white pixel: the base of the inverted average.
constexpr int kWhiteSum = 765;
// Luminance weights of the grey formula 0, and the third it is scaled by.
constexpr float kLumaRed = 0.299f;
constexpr float kLumaGreen = 0.587f;
constexpr float kLumaBlue = 0.114f;
constexpr float kLumaScale = 0.33333334f;
// Channels averaged by the average formulas.
constexpr int kAveragedChannels = 3;
// Ceiling of the capped average (ZT_GREY_CAPPED).
constexpr int kCappedGreyMaximum = 200;
// Largest grey formula of the colour filter, the alpha filter and the third alpha variant.
constexpr int kLastColorMethod = ZT_GREY_INVERTED;
constexpr int kLastAlphaMethod = ZT_GREY_THRESHOLD;
constexpr int kLastPixelMethod = ZT_GREY_CAPPED;
// Full intensity of the flare's grey levels, and its opaque alpha.
constexpr int kFullGrey = 255;
constexpr double kFlareFull = 255.0;
constexpr uint8_t kOpaque = 255;

// A float truncated toward zero and stored as a byte (low eight bits); values no int holds,
// and NaN, give 0.
uint8_t TruncatedByte(float value) {
  if (!(value > -2147483648.0f && value < 2147483648.0f)) return 0;
  return static_cast<uint8_t>(static_cast<int>(value));
}

// Average of three channels.
int Average(int r, int g, int b) { return (r + g + b) / kAveragedChannels; }

// Weighted mean of three channels; a zero or non-finite weight sum gives 0.
uint8_t WeightedGrey(int r, int g, int b, const ztRGBToGrayScaleParamsD* p, float scale) {
  const float divisor = (p->redWeight + p->greenWeight + p->blueWeight) * scale;
  if (divisor == 0.0f || !std::isfinite(divisor)) return 0;
  return TruncatedByte((p->redWeight * r + p->greenWeight * g + p->blueWeight * b) / divisor);
}

// Grey value of one pixel by formula. `weightScale` multiplies the weight sum of formula 2
// (1 for the colour filter, the parameters' scale for the alpha filter).
uint8_t GreyValue(int method, int r, int g, int b, const ztRGBToGrayScaleParamsD* p,
                  float weightScale) {
  switch (method) {
    case ZT_GREY_LUMINANCE:
      return TruncatedByte((kLumaRed * r + kLumaGreen * g + kLumaBlue * b) * kLumaScale);
    case ZT_GREY_AVERAGE:
      return static_cast<uint8_t>(Average(r, g, b));
    case ZT_GREY_WEIGHTED:
      return WeightedGrey(r, g, b, p, weightScale);
    case ZT_GREY_BRIGHTEST:
      return static_cast<uint8_t>(r > g ? (r > b ? r : b) : (g > b ? g : b));
    case ZT_GREY_INVERTED:
      return static_cast<uint8_t>((kWhiteSum - r - g - b) / kAveragedChannels);
    case ZT_GREY_THRESHOLD:
      if (r <= p->threshold && g <= p->threshold) return 0;
      if (p->divisor == 0) return 0;
      return static_cast<uint8_t>((kWhiteSum - r - g - b) / p->divisor);
    case ZT_GREY_CAPPED: {
      const int average = Average(r, g, b);
      return static_cast<uint8_t>(average < kCappedGreyMaximum ? average : kCappedGreyMaximum);
    }
    default:
      return 0;
  }
}

// True for an image with pixels of the format. When the image owns a bitmap, the record must
// still describe it (a record the host changed by hand could otherwise send the walk past it).
bool HasPixelsOfFormat(const ztImageD* image, int format) {
  if (image == nullptr || image->pixels == nullptr || image->format != format || image->width < 1 ||
      image->height < 1 || image->bytesPerPixel < 1) {
    return false;
  }
  const orvex::img::Bitmap* bitmap = static_cast<const orvex::img::Bitmap*>(image->bitmap);
  if (bitmap == nullptr) return true;
  return bitmap->data == image->pixels && bitmap->width == image->width &&
         bitmap->height == image->height && bitmap->bytesPerPixel == image->bytesPerPixel;
}

// Bytes of an image's pixel block as the filters walk it (width x height x bytes per pixel).
long long PixelBytes(const ztImageD* image) {
  return static_cast<long long>(image->width) * image->height * image->bytesPerPixel;
}

}  // namespace

// ---- Colour filter ------------------------------------------------------------------------

// Walks the pixels of two images of one format, handing each source pixel's grey value (by
// the parameters' method, up to lastMethod) and the destination pixel to write. The
// destination must hold at least the source's bytes.
template <class Write>
int ForEachGreyPixel(ztImageD* source, ztImageD* destination, int format, const ztRGBToGrayScaleParamsD* params,
                     int lastMethod, float weightScaleOf1, Write write) {
  if (!HasPixelsOfFormat(source, format) || !HasPixelsOfFormat(destination, format) ||
      PixelBytes(destination) < PixelBytes(source)) {
    return ztReturnError(ZT_ERR_INVALID_ARG);
  }
  ztRGBToGrayScaleParamsD defaults;
  if (params == nullptr) {
    ztInitRGBToGrayScaleParams(&defaults);
    params = &defaults;
  }
  if (params->method < 0 || params->method > lastMethod) return ZT_OK;
  const float weightScale = weightScaleOf1 > 0.0f ? 1.0f : params->weightScale;
  const long long bytes = PixelBytes(source);
  const int step = source->bytesPerPixel;
  for (long long i = 0; i + step <= bytes; i += step) {
    const uint8_t* from = source->pixels + i;
    write(destination->pixels + i, GreyValue(params->method, from[kRed], from[kGreen], from[kBlue], params, weightScale));
  }
  return ZT_OK;
}

// ztRgbToGrayXt with the defaults.
int ztRgbToGray(ztImageD* source, ztImageD* destination) {
  return ztRgbToGrayXt(source, destination, nullptr);
}

// Grey into red, green and blue at the same byte position; the destination must hold at
// least the source's bytes.
int ztRgbToGrayXt(ztImageD* source, ztImageD* destination, const ztRGBToGrayScaleParamsD* params) {
  return ForEachGreyPixel(source, destination, ZT_IMAGE_FORMAT_RGB, params, kLastColorMethod, 1.0f,
                          [](uint8_t* to, uint8_t grey) { to[kRed] = to[kGreen] = to[kBlue] = grey; });
}

// ---- Alpha filters ------------------------------------------------------------------------

// ztRgbToGrayInAlphaXt with the defaults.
ZT_API int ztRgbToGrayInAlpha(ztImageD* source, ztImageD* destination) {
  return ztRgbToGrayInAlphaXt(source, destination, nullptr);
}

// ztRgbToGrayInAlphaXt with the defaults and another formula.
ZT_API int ztRgbToGrayInAlpha2(ztImageD* source, ztImageD* destination, int method) {
  ztRGBToGrayScaleParamsD params;
  ztInitRGBToGrayScaleParams(&params);
  params.method = method;
  return ztRgbToGrayInAlphaXt(source, destination, &params);
}

// Grey into the alpha byte at the same position; colours of the destination stay.
ZT_API int ztRgbToGrayInAlphaXt(ztImageD* source, ztImageD* destination,
                                const ztRGBToGrayScaleParamsD* params) {
  return ForEachGreyPixel(source, destination, ZT_IMAGE_FORMAT_RGBA, params, kLastAlphaMethod, 0.0f,
                          [](uint8_t* to, uint8_t grey) { to[kAlpha] = grey; });
}

// Pixel by pixel through ztGetPixelImage and ztSetPixelImage, column by column. Formulas 2
// and 5 need parameters this form does not take: they, and unknown ones, change nothing.
ZT_API int ztRgbToGrayInAlpha3(ztImageD* source, ztImageD* destination, int method) {
  if (source == nullptr || destination == nullptr) return ztReturnError(ZT_ERR_INVALID_ARG);
  if (method < 0 || method > kLastPixelMethod || method == ZT_GREY_WEIGHTED ||
      method == ZT_GREY_THRESHOLD) {
    return ZT_OK;
  }
  ztRGBToGrayScaleParamsD params;
  ztInitRGBToGrayScaleParams(&params);
  for (int x = 0; x < source->width; ++x) {
    for (int y = 0; y < source->height; ++y) {
      uint8_t color[4];
      ztGetPixelImage(source, x, y, color);
      color[kAlpha] = GreyValue(method, color[kRed], color[kGreen], color[kBlue], &params, 1.0f);
      ztSetPixelImage(destination, x, y, color);
    }
  }
  return ZT_OK;
}

// ---- Flare --------------------------------------------------------------------------------

// Grey level 255 - (d ^ exponent) x 255 at the distance d from the centre, measured in
// half-diagonals; black beyond one half-diagonal. A single-pixel image is all centre.
ZT_API void ztCreateFlareImage(ztImageD* image, float exponent) {
  if (image == nullptr) return;
  const int cx = image->width / 2;
  const int cy = image->height / 2;
  const float radius = std::sqrt(
      static_cast<float>(static_cast<long long>(cx) * cx + static_cast<long long>(cy) * cy));
  for (int y = 0; y < image->height; ++y) {
    for (int x = 0; x < image->width; ++x) {
      const long long dx = x - cx;
      const long long dy = y - cy;
      const float d =
          radius > 0.0f ? std::sqrt(static_cast<float>(dx * dx + dy * dy)) / radius : 0.0f;
      uint8_t grey = 0;
      if (d <= 1.0f) {
        const double fall =
            std::pow(static_cast<double>(d), static_cast<double>(exponent)) * kFlareFull;
        if (fall <= kFlareFull) grey = static_cast<uint8_t>(kFullGrey - static_cast<int>(fall));
      }
      const uint8_t color[4] = {grey, grey, grey, kOpaque};
      ztSetPixelImage(image, x, y, color);
    }
  }
}
